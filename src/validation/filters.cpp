#include "validation/filters.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "resources/message.h"
#include "resources/strings.h"
#include "notebook/globals.h"
#include "text/ascii.h"
#include "validation/validators.h"

namespace dv {

win::WindowProc prevWindowProc = nullptr;

namespace {

// Dialog numbers and control ids the filters need to know.
constexpr int kModesPage = 2505;
constexpr int kAddModeDialog = 2550;
constexpr int kModesSlot = 4;

// Field texts are read whole: judging a cut-off text could let an invalid value through.
constexpr size_t kWholeText = std::string::npos;

const res::Message<char> kCharacterNotValid{3650};  // "The character %c is not valid in this field."
const res::Message<int> kTemplateTooLong{1304};     // "... you can enter only %.0i characters."

bool is_our_filter(win::WindowProc p) {
  return p == check_number_field_proc || p == check_address_field_proc || p == check_network_name_proc ||
         p == check_template_field_proc || p == check_suffix_field_proc || p == check_filename_proc ||
         p == check_pathname_proc;
}

// The dialog (page or modal dialog) that holds a field.
win::Window dialog_of_field(win::Window field) {
  for (win::Window w = win::parent_of(field); w != 0 && w != win::kDesktop; w = win::parent_of(w))
    if (win::template_id(w) != 0) return w;
  return 0;
}

int dialog_template_of(win::Window field) {
  win::Window d = dialog_of_field(field);
  return d ? win::template_id(d) : 0;
}

// The Add Mode dialog is a modal dialog of the modes page; its reports go to that page.
win::Window status_page_of(win::Window field) {
  if (dialog_template_of(field) == kAddModeDialog) return hwndPageSna[kModesSlot];
  return page_of(field);
}

win::Result pass(win::Window field, win::Msg m, win::Param p1, win::Param p2) {
  if (prevWindowProc == nullptr || is_our_filter(prevWindowProc)) return win::default_window_proc(field, m, p1, p2);
  return prevWindowProc(field, m, p1, p2);
}

// Passes the key on and marks the component changed only when the field's text changed: a
// cursor key or a key release is no edit, and must not make the run rewrite its files.
win::Result pass_marking(win::Window field, win::Msg m, win::Param p1, win::Param p2, bool& changed) {
  const std::string before = win::get_text(field, kWholeText);
  win::Result r = pass(field, m, p1, p2);
  if (win::get_text(field, kWholeText) != before) changed = true;
  return r;
}

win::Result refuse_text(win::Window field, const std::string& text) {
  MessageString = text;
  show_page_status(status_page_of(field), text);
  win::beep(1000, 70);
  return 0;
}

win::Result refuse(win::Window field, int message) { return refuse_text(field, res::load_string(message)); }

struct Keys {
  win::KeyEvent k;
  bool press_vk = false;   // a virtual key that is not a release
  bool typed = false;      // a character that the standard handler would insert
  bool neither = false;    // no character and no virtual key (a release, say)
  bool space = false;      // the Space key or a typed blank
};

Keys classify(win::Param p1, win::Param p2) {
  Keys r;
  r.k = win::decode_key(p1, p2);
  const bool release = r.k.is_release();
  if (r.k.is_virtual()) {
    r.press_vk = !release;
    r.space = r.press_vk && r.k.vk == win::vk_space;
  } else if (r.k.is_char() && !release) {
    // Ctrl and Alt combinations insert nothing; they go on to the handler as they are.
    r.typed = !(r.k.flags & (win::kc_ctrl | win::kc_alt));
    r.space = r.typed && r.k.ch == ' ';
  } else if (!r.k.is_char() || release) {
    r.neither = true;
  }
  return r;
}

// The character that becomes the first one when Delete or Backspace is pressed, or -1 when
// the key does not change the first character.
int new_first_char(win::Window field, win::VKey vk) {
  const win::Selection s = win::get_selection(field);
  const std::string text = win::get_text(field, kWholeText);
  int at = -1;
  if (vk == win::vk_delete && s.start == 0) {
    at = s.end < 2 ? 1 : s.end;
  } else if (vk == win::vk_backspace && ((s.start == 0 && s.end > 0) || (s.start == s.end && s.start == 1))) {
    at = s.end;
  }
  if (at < 0 || at >= static_cast<int>(text.size())) return -1;
  return static_cast<unsigned char>(text[at]);
}

// Filters that refuse only characters from a fixed set and upper-case the rest.
template <bool Refused(unsigned char)>
win::Result char_set_filter(win::Window field, win::Msg m, win::Param p1, win::Param p2) {
  if (m != win::msg_key) return pass(field, m, p1, p2);
  Keys k = classify(p1, p2);
  if (k.space) return refuse(field, 3101);
  if (k.typed) {
    if (Refused(k.k.ch)) return refuse_text(field, kCharacterNotValid.format(static_cast<char>(k.k.ch)));
    p2 = win::with_char(p2, ascii::upper(k.k.ch));
  }
  return pass(field, m, p1, p2);
}

bool refused_in_path(unsigned char c) { return std::string_view("\"/[]*|<>+=,;?&-").find(static_cast<char>(c)) != std::string_view::npos; }
bool refused_in_filename(unsigned char c) { return refused_in_path(c) || c == '.' || c == '\\'; }

struct NumberRow {
  int dialog, id;
  long double largest;
  int message;
};

constexpr std::array<NumberRow, 21> kNumberFields{{
    {12501, 2512, 65535, 2105},       // well-known port for MPTN
    {12501, 2514, 65535, 2108},       // minutes to wait for TCP/IP to start
    {12501, 2510, 65535, 2102},       // seconds to wait for a connection
    {12501, 2523, 65535, 2122},       // seconds to retry a connection
    {12502, 2515, 65535, 2111},       // unacknowledged datagrams
    {12502, 2516, 65535, 2114},       // unsent datagrams
    {12502, 2522, 65535, 2119},       // idle seconds before the remote node is queried
    {2504, 2436, 32767, 1656},        // sessions per SNA destination
    {2504, 2437, 2147483648.0L, 1654},  // maximum log file size
    {2507, 2700, 32767, 1452},        // SNA data buffer size
    {2507, 2703, 65535, 1450},        // idle seconds before SNA closes a conversation
    {13018, 14152, 1440, 2203},       // database backup interval
    {13018, 14162, 168, 2205},        // name verification interval
    {13018, 14193, 60, 3777},         // timeout for link failure
    {13016, 14169, 200, 3723},        // NameServer trace level
    {13016, 14167, 43200, 3727},      // connection timeout
    {13016, 14178, 30720, 3717},      // maximum datagram size
    {13016, 14179, 1440, 3720},       // directory viewer refresh
    {13017, 14172, 32767, 3732},      // session limit
    {13017, 14173, 16384, 3711},      // RU size
    {13017, 14174, 63, 3714},         // pacing window
}};
constexpr NumberRow kOtherNumberField{0, 0, 32767, 1456};  // "For port:" of Add Mode

}  // namespace

bool path_character_refused(unsigned char c) { return refused_in_path(c); }

win::WindowProc install_filter(win::Window field, win::WindowProc filter) {
  win::WindowProc current = win::window_proc(field);
  if (current == filter) return current;
  win::WindowProc prev = win::subclass_window(field, filter);
  if (prevWindowProc == nullptr && prev != nullptr && !is_our_filter(prev)) prevWindowProc = prev;
  return prev;
}

NumberFieldLimit number_field_limit(win::Window field) {
  const int dialog = dialog_template_of(field);
  const int id = win::window_id(field);
  for (const NumberRow& r : kNumberFields)
    if (r.dialog == dialog && r.id == id) return {r.largest, r.message};
  return {kOtherNumberField.largest, kOtherNumberField.message};
}

win::Result check_number_field_proc(win::Window field, win::Msg m, win::Param p1, win::Param p2) {
  if (m != win::msg_key) return pass(field, m, p1, p2);
  Keys k = classify(p1, p2);
  if (k.space) return refuse(field, 3101);
  if (k.typed) {
    if (!ascii::is_digit(k.k.ch)) return refuse(field, 3001);
    const std::string text = win::get_text(field, kWholeText);
    const win::Selection s = win::get_selection(field);
    const size_t a = std::min(static_cast<size_t>(std::max(s.start, 0)), text.size());
    const size_t b = std::min(static_cast<size_t>(std::max(s.end, s.start)), text.size());
    const std::string after = text.substr(0, a) + static_cast<char>(k.k.ch) + text.substr(b);
    const NumberFieldLimit lim = number_field_limit(field);
    if (leading_number(after) > lim.largest) return refuse(field, lim.message);
  }
  return pass(field, m, p1, p2);
}

win::Result check_address_field_proc(win::Window field, win::Msg m, win::Param p1, win::Param p2) {
  if (m != win::msg_key) return pass(field, m, p1, p2);
  Keys k = classify(p1, p2);
  if (k.space) return refuse(field, 3101);
  if (k.typed && !ascii::is_digit(k.k.ch) && k.k.ch != '.') return refuse(field, 3001);
  return pass_marking(field, m, p1, p2, SNA_any_change);
}

win::Result check_network_name_proc(win::Window field, win::Msg m, win::Param p1, win::Param p2) {
  if (m != win::msg_key) return pass(field, m, p1, p2);
  Keys k = classify(p1, p2);
  const int tmpl = dialog_template_of(field);
  const int first_digit = (tmpl == kModesPage || tmpl == kAddModeDialog) ? 1466 : 1402;
  if (k.space) return refuse(field, 3101);
  if (k.press_vk && (k.k.vk == win::vk_delete || k.k.vk == win::vk_backspace)) {
    int c = new_first_char(field, k.k.vk);
    if (c >= 0 && ascii::is_digit(static_cast<char>(c))) return refuse(field, first_digit);
  }
  if (k.typed) {
    const unsigned char c = ascii::upper(k.k.ch);
    if (!ascii::is_upper(c) && !ascii::is_digit(c) && c != '@' && c != '#' && c != '$') return refuse(field, 1401);
    if (ascii::is_digit(c) && win::get_selection(field).start == 0) return refuse(field, first_digit);
    p2 = win::with_char(p2, c);
  }
  return pass_marking(field, m, p1, p2, SNA_any_change);
}

win::Result check_template_field_proc(win::Window field, win::Msg m, win::Param p1, win::Param p2) {
  if (m != win::msg_key) return pass(field, m, p1, p2);
  Keys k = classify(p1, p2);
  if (k.space) return refuse(field, 3101);
  if (k.press_vk && (k.k.vk == win::vk_delete || k.k.vk == win::vk_backspace)) {
    int c = new_first_char(field, k.k.vk);
    if (c >= 0 && (ascii::is_digit(static_cast<char>(c)) || c == '.')) return refuse(field, 1301);
  }
  if (k.typed) {
    const unsigned char c = ascii::upper(k.k.ch);
    if (!ascii::is_upper(c) && !ascii::is_digit(c) && c != '@' && c != '#' && c != '$' && c != '.') return refuse(field, 1302);
    const win::Selection s = win::get_selection(field);
    if (c != '.') {
      win::Window dlg = dialog_of_field(field);
      const std::string mask = dlg ? win::get_item_text(dlg, kAddressMaskId, kWholeText) : std::string();
      const int n = find_template_length(mask);
      // Count what stays of the text around the selection: a character typed over a
      // selected period must not take the template past the limit.
      const std::string text = win::get_text(field, kWholeText);
      const size_t a = std::min(static_cast<size_t>(std::max(s.start, 0)), text.size());
      const size_t b = std::min(static_cast<size_t>(std::max(s.end, s.start)), text.size());
      const auto count = std::count_if(text.begin(), text.begin() + a, [](char x) { return x != '.'; }) +
                         std::count_if(text.begin() + b, text.end(), [](char x) { return x != '.'; });
      if (count >= n) {
        if (n > 1) return refuse_text(field, kTemplateTooLong.format(n));
        return refuse(field, 1303);
      }
    }
    if (s.start == 0 && (ascii::is_digit(c) || c == '.')) return refuse(field, 1301);
    p2 = win::with_char(p2, c);
  }
  return pass_marking(field, m, p1, p2, SNA_any_change);
}

win::Result check_suffix_field_proc(win::Window field, win::Msg m, win::Param p1, win::Param p2) {
  if (m != win::msg_key) return pass(field, m, p1, p2);
  Keys k = classify(p1, p2);
  if (k.space) return refuse(field, 3101);
  if (k.typed) {
    const unsigned char c = ascii::upper(k.k.ch);
    if (!ascii::is_upper(c) && c != '.' && c != '-') return refuse(field, 2001);
    p2 = win::with_char(p2, c);
  }
  return pass_marking(field, m, p1, p2, SIP_any_change);
}

win::Result check_filename_proc(win::Window field, win::Msg m, win::Param p1, win::Param p2) {
  return char_set_filter<refused_in_filename>(field, m, p1, p2);
}

win::Result check_pathname_proc(win::Window field, win::Msg m, win::Param p1, win::Param p2) {
  return char_set_filter<refused_in_path>(field, m, p1, p2);
}

}  // namespace dv
