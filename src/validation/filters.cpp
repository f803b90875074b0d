#include "validation/filters.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "resources/message.h"
#include "resources/strings.h"
#include "text/ascii.h"
#include "validation/validators.h"

namespace dv {

win::WindowProc prevWindowProc = nullptr;

namespace {

// The rules their owners gave with the filters, by field; a field's entry goes with it.
std::map<win::Window, FilterRule>& rules() {
  static std::map<win::Window, FilterRule> by_field;
  return by_field;
}

FilterRule rule_of(win::Window field) {
  auto it = rules().find(field);
  return it != rules().end() ? it->second : FilterRule{};
}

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

win::Window status_page_of(win::Window field) {
  const FilterRule r = rule_of(field);
  return r.status_page != 0 ? r.status_page : win::nb_page_dialog_of(field);
}

win::Result pass(win::Window field, win::Msg m, win::Param p1, win::Param p2) {
  if (m == win::msg_destroy) rules().erase(field);
  if (prevWindowProc == nullptr || is_our_filter(prevWindowProc)) return win::default_window_proc(field, m, p1, p2);
  return prevWindowProc(field, m, p1, p2);
}

// Passes the key on and marks the component changed only when the field's text changed: a
// cursor key or a key release is no edit, and must not make the run rewrite its files.
win::Result pass_marking(win::Window field, win::Msg m, win::Param p1, win::Param p2) {
  const std::string before = win::get_text(field, kWholeText);
  win::Result r = pass(field, m, p1, p2);
  bool* changed = rule_of(field).changed;
  if (changed != nullptr && win::get_text(field, kWholeText) != before) *changed = true;
  return r;
}

win::Result refuse_text(win::Window field, const std::string& text) {
  win::nb_show_page_status(status_page_of(field), text);
  refusal_beep();
  return 0;
}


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

FieldView view_of(win::Window field, bool with_mask) {
  FieldView v{win::get_text(field, kWholeText), win::get_selection(field), {}};
  if (with_mask) {
    win::Window dlg = dialog_of_field(field);
    if (dlg) v.mask = win::get_item_text(dlg, kAddressMaskId, kWholeText);
  }
  return v;
}

// The character that becomes the first one when Delete or Backspace is pressed, or -1 when
// the key does not change the first character.
int first_after_erase(const FieldView& f, win::VKey vk) {
  const win::Selection s = f.sel;
  int at = -1;
  if (vk == win::vk_delete && s.start == 0) {
    at = s.end < 2 ? 1 : s.end;
  } else if (vk == win::vk_backspace && ((s.start == 0 && s.end > 0) || (s.start == s.end && s.start == 1))) {
    at = s.end;
  }
  if (at < 0 || at >= static_cast<int>(f.text.size())) return -1;
  return static_cast<unsigned char>(f.text[at]);
}

KeyVerdict refused_with(int message) { return {res::load_string(message)}; }
KeyVerdict passed(int ch = -1) { return {std::nullopt, ch}; }

using Judge = KeyVerdict (*)(const Keys& k, const FieldView& f, const FilterRule& rule);

// The filters' one tail: the judge's verdict told (status line and beep) or the key passed on,
// marking the change where the filter marks.
win::Result filter_key(win::Window field, win::Msg m, win::Param p1, win::Param p2, Judge judge, bool marking,
                       bool with_mask = false) {
  if (m != win::msg_key) return pass(field, m, p1, p2);
  const Keys k = classify(p1, p2);
  const KeyVerdict v = judge(k, view_of(field, with_mask), rule_of(field));
  if (v.refusal) return refuse_text(field, *v.refusal);
  if (v.ch >= 0) p2 = win::with_char(p2, static_cast<unsigned char>(v.ch));
  return marking ? pass_marking(field, m, p1, p2) : pass(field, m, p1, p2);
}

// Filters that refuse only characters from a fixed set and upper-case the rest.
template <bool Refused(unsigned char)>
KeyVerdict judge_char_set(const Keys& k, const FieldView&, const FilterRule&) {
  if (k.space) return refused_with(3101);
  if (k.typed) {
    if (Refused(k.k.ch)) return {kCharacterNotValid.format(static_cast<char>(k.k.ch))};
    return passed(ascii::upper(k.k.ch));
  }
  return passed();
}

bool refused_in_path(unsigned char c) { return std::string_view("\"/[]*|<>+=,;?&-").find(static_cast<char>(c)) != std::string_view::npos; }
bool refused_in_filename(unsigned char c) { return refused_in_path(c) || c == '.' || c == '\\'; }

}  // namespace

bool path_character_refused(unsigned char c) { return refused_in_path(c); }

int first_character_after_erase(win::Window field, win::VKey vk) { return first_after_erase(view_of(field, false), vk); }

win::Result pass_to_entry_field(win::Window field, win::Msg m, win::Param p1, win::Param p2) {
  return pass(field, m, p1, p2);
}

win::WindowProc install_filter(win::Window field, win::WindowProc filter, const FilterRule& rule) {
  rules()[field] = rule;
  win::WindowProc current = win::window_proc(field);
  if (current == filter) return current;
  win::WindowProc prev = win::subclass_window(field, filter);
  if (prevWindowProc == nullptr && prev != nullptr && !is_our_filter(prev)) prevWindowProc = prev;
  return prev;
}

FilterRule filter_rule(win::Window field) { return rule_of(field); }

namespace {

KeyVerdict judge_number(const Keys& k, const FieldView& f, const FilterRule& rule) {
  if (k.space) return refused_with(3101);
  if (!k.typed) return passed();
  if (!ascii::is_digit(k.k.ch)) return refused_with(3001);
  const size_t a = std::min(static_cast<size_t>(std::max(f.sel.start, 0)), f.text.size());
  const size_t b = std::min(static_cast<size_t>(std::max(f.sel.end, f.sel.start)), f.text.size());
  const std::string after = f.text.substr(0, a) + static_cast<char>(k.k.ch) + f.text.substr(b);
  if (rule.too_large != 0 && leading_number(after) > rule.largest) return refused_with(rule.too_large);
  return passed();
}

KeyVerdict judge_address(const Keys& k, const FieldView&, const FilterRule&) {
  if (k.space) return refused_with(3101);
  if (k.typed && !ascii::is_digit(k.k.ch) && k.k.ch != '.') return refused_with(3001);
  return passed();
}

KeyVerdict judge_network_name(const Keys& k, const FieldView& f, const FilterRule& rule) {
  if (k.space) return refused_with(3101);
  if (k.press_vk && (k.k.vk == win::vk_delete || k.k.vk == win::vk_backspace)) {
    int c = first_after_erase(f, k.k.vk);
    if (c >= 0 && ascii::is_digit(static_cast<char>(c))) return refused_with(rule.first_digit);
  }
  if (!k.typed) return passed();
  const unsigned char c = ascii::upper(k.k.ch);
  if (!ascii::is_upper(c) && !ascii::is_digit(c) && c != '@' && c != '#' && c != '$') return refused_with(1401);
  if (ascii::is_digit(c) && f.sel.start == 0) return refused_with(rule.first_digit);
  return passed(c);
}

KeyVerdict judge_template(const Keys& k, const FieldView& f, const FilterRule&) {
  if (k.space) return refused_with(3101);
  if (k.press_vk && (k.k.vk == win::vk_delete || k.k.vk == win::vk_backspace)) {
    int c = first_after_erase(f, k.k.vk);
    if (c >= 0 && (ascii::is_digit(static_cast<char>(c)) || c == '.')) return refused_with(1301);
  }
  if (!k.typed) return passed();
  const unsigned char c = ascii::upper(k.k.ch);
  if (!ascii::is_upper(c) && !ascii::is_digit(c) && c != '@' && c != '#' && c != '$' && c != '.') return refused_with(1302);
  if (c != '.') {
    const int n = find_template_length(f.mask);
    // Count what stays of the text around the selection: a character typed over a selected
    // period must not take the template past the limit.
    const std::string& text = f.text;
    const size_t a = std::min(static_cast<size_t>(std::max(f.sel.start, 0)), text.size());
    const size_t b = std::min(static_cast<size_t>(std::max(f.sel.end, f.sel.start)), text.size());
    const auto count = std::count_if(text.begin(), text.begin() + a, [](char x) { return x != '.'; }) +
                       std::count_if(text.begin() + b, text.end(), [](char x) { return x != '.'; });
    if (count >= n) return n > 1 ? KeyVerdict{kTemplateTooLong.format(n)} : refused_with(1303);
  }
  if (f.sel.start == 0 && (ascii::is_digit(c) || c == '.')) return refused_with(1301);
  return passed(c);
}

KeyVerdict judge_suffix(const Keys& k, const FieldView&, const FilterRule&) {
  if (k.space) return refused_with(3101);
  if (!k.typed) return passed();
  const unsigned char c = ascii::upper(k.k.ch);
  if (!ascii::is_upper(c) && c != '.' && c != '-') return refused_with(2001);
  return passed(c);
}

}  // namespace

KeyVerdict key_verdict(win::WindowProc filter, const win::KeyEvent& key, const FieldView& f, const FilterRule& rule) {
  const auto [p1, p2] = win::encode_key(key);
  const Keys k = classify(p1, p2);
  struct Row {
    win::WindowProc filter;
    Judge judge;
  };
  const Row rows[] = {{check_number_field_proc, judge_number},     {check_address_field_proc, judge_address},
                      {check_network_name_proc, judge_network_name}, {check_template_field_proc, judge_template},
                      {check_suffix_field_proc, judge_suffix},     {check_filename_proc, judge_char_set<refused_in_filename>},
                      {check_pathname_proc, judge_char_set<refused_in_path>}};
  for (const Row& r : rows)
    if (r.filter == filter) return r.judge(k, f, rule);
  return {};
}

win::Result check_number_field_proc(win::Window field, win::Msg m, win::Param p1, win::Param p2) {
  return filter_key(field, m, p1, p2, judge_number, false);
}

win::Result check_address_field_proc(win::Window field, win::Msg m, win::Param p1, win::Param p2) {
  return filter_key(field, m, p1, p2, judge_address, true);
}

win::Result check_network_name_proc(win::Window field, win::Msg m, win::Param p1, win::Param p2) {
  return filter_key(field, m, p1, p2, judge_network_name, true);
}

win::Result check_template_field_proc(win::Window field, win::Msg m, win::Param p1, win::Param p2) {
  return filter_key(field, m, p1, p2, judge_template, true, true);
}

win::Result check_suffix_field_proc(win::Window field, win::Msg m, win::Param p1, win::Param p2) {
  return filter_key(field, m, p1, p2, judge_suffix, true);
}

win::Result check_filename_proc(win::Window field, win::Msg m, win::Param p1, win::Param p2) {
  return filter_key(field, m, p1, p2, judge_char_set<refused_in_filename>, false);
}

win::Result check_pathname_proc(win::Window field, win::Msg m, win::Param p1, win::Param p2) {
  return filter_key(field, m, p1, p2, judge_char_set<refused_in_path>, false);
}

}  // namespace dv
