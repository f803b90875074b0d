// The help instance: tables, the parsed library and, interactively, one help window
// (platform/qt/help.cpp, through the window layer's Qt table).
#include "platform/window/help.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "text/ascii.h"
#include "platform/files/files.h"
#include "platform/window/widget_side.h"
#include "resources/embedded.h"

namespace help {
namespace {

// Returns a view into the caller's text and copies nothing. A carriage return is dropped only at
// the end, where CRLF lines leave one.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Reads a decimal number at the start of `s` (after blanks); advances `s` past it.
std::optional<int> take_number(std::string_view& s) {
  s = trim(s);
  size_t i = 0;
  long v = 0;
  while (i < s.size() && ascii::is_digit(s[i]) && i < 9) v = v * 10 + (s[i++] - '0');
  // The loop stops after nine digits, which fit an int, so a tenth digit lands here and the number
  // is refused, as is "12a". On failure `s` has lost its outer blanks but no digits.
  if (i == 0 || (i < s.size() && s[i] != ' ' && s[i] != '\t')) return std::nullopt;
  s.remove_prefix(i);
  return static_cast<int>(v);
}

// Calls `f` with the line number, counted from 1, and the line; `f` returns false to stop early,
// as the parsers do at their first bad line.
template <class F>
void for_each_line(std::string_view text, F f) {
  int n = 0;
  while (!text.empty())
    if (!f(++n, ascii::take_line(text))) return;
}

// Works character by character on the input, so the ampersand of an escape just written is not
// escaped again.
std::string html_escape(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// What lives from create_instance to destroy_instance. The window handles are only remembered: a
// window may be gone while its handle is still here, which is why show_panel asks is_window before
// using one as owner.
struct Instance {
  std::string title;
  Library lib;
  win::Window frame = 0;
  win::Window active = 0;
  win::Window context = 0;  // dialog of the last F1, for keys help
};

std::unique_ptr<Instance> g_instance;
// Kept outside Instance so that last_panel still answers after destroy_instance; create_instance
// sets it back to 0.
int g_last_panel = 0;

void on_help_key(win::Window focus) { show_help_for(focus); }

}  // namespace

// ---- Tables --------------------------------------------------------------------------

int Tables::subtable_of(int dialog) const {
  // The first matching row wins. 0 means none, which cannot clash with a parsed row because
  // parse_tables accepts only positive numbers.
  for (const Row& r : table1)
    if (r.dialog == dialog) return r.subtable;
  return 0;
}

int Tables::panel_of(int subtable, int control) const {
  // A subtable of 0, as subtable_of gives for an unknown dialog, matches no parsed row, so the two
  // lookups can be chained without a check between them.
  for (const SubRow& r : subtables)
    if (r.subtable == subtable && r.control == control) return r.panel;
  return 0;
}

// Returns 0, or the number of the first bad line, where it stops. Rows are added to `out`, which
// is not cleared, so several files can be gathered into one table and the rows before a bad line
// stay.
int parse_tables(std::string_view text, Tables& out) {
  int bad = 0;
  for_each_line(text, [&](int n, std::string_view line) {
    line = trim(line);
    if (line.empty() || line.front() == '#') return true;
    std::string_view rest;
    bool is_help = line.starts_with("help ");
    bool is_sub = line.starts_with("sub ");
    if (!is_help && !is_sub) { bad = n; return false; }
    rest = line.substr(is_help ? 5 : 4);
    auto a = take_number(rest);
    auto b = take_number(rest);
    std::optional<int> c = is_sub ? take_number(rest) : std::optional<int>(0);
    if (!a || !b || !c || !trim(rest).empty() || *a <= 0 || *b <= 0 || (is_sub && *c <= 0)) { bad = n; return false; }
    if (is_help) out.table1.push_back({*a, *b});
    else out.subtables.push_back({*a, *b, *c});
    return true;
  });
  return bad;
}

namespace {
// When set, used in place of the embedded tables; nullopt brings those back.
std::optional<Tables> g_replaced;
}

// program_tables hands out a reference into the replacement while one is set, so do not hold that
// reference across this call.
void replace_program_tables(std::optional<Tables> tables) { g_replaced = std::move(tables); }

const Tables& program_tables() {
  if (g_replaced) return *g_replaced;
  static const Tables t = [] {
    Tables all;
    for (const auto& f : dv::res::embedded_files()) {
      if (!f.name.starts_with("help/") || !f.name.ends_with(".tbl")) continue;
      // A malformed line costs only the rest of its own file: the rows before it are kept and the
      // next file is still read.
      if (int bad = parse_tables(f.data, all)) {
        std::fprintf(stderr, "devadodu: malformed line %d in %.*s\n", bad, static_cast<int>(f.name.size()),
                     f.name.data());
      }
    }
    return all;
  }();
  return t;
}

// ---- Library -------------------------------------------------------------------------

const Panel* Library::find(int number) const {
  // The pointer leads into the `panels` vector and is good only until that changes. parse_library
  // refuses duplicate numbers, so the first match is the only one in a parsed library.
  for (const Panel& p : panels)
    if (p.number == number) return &p;
  return nullptr;
}

// Returns 0, or the number of the first bad line; panels read before it stay in `out`. Text lines
// are joined into blocks: "- a" followed by "b" gives one list item "a b", while a blank line
// between them gives an item and a paragraph.
int parse_library(std::string_view text, Library& out) {
  int bad = 0, last = 0;
  // The panel that body lines go to. It points into out.panels, so it must be taken anew after
  // each push_back, which may move the elements.
  Panel* cur = nullptr;
  bool paragraph_open = false;
  for_each_line(text, [&](int n, std::string_view line) {
    last = n;
    // A comment counts only at the very start of a line. It does not end a paragraph, so the text
    // lines around it are still joined.
    if (line.starts_with(".#")) return true;
    if (line.starts_with(".panel")) {
      std::string_view rest = line.substr(6);
      // A blank must follow the keyword, so ".panels 5 X" is an error and not panel 5.
      if (rest.empty() || (rest.front() != ' ' && rest.front() != '\t')) { bad = n; return false; }
      auto num = take_number(rest);
      std::string_view title = trim(rest);
      if (!num || *num <= 0 || title.empty() || out.find(*num) != nullptr) { bad = n; return false; }
      out.panels.push_back(Panel{*num, std::string(title), {}});
      cur = &out.panels.back();
      paragraph_open = false;
      return true;
    }
    std::string_view t = trim(line);
    // Before the first panel only blank lines and comments are allowed, as text there would belong
    // to no panel.
    if (cur == nullptr) {
      if (!t.empty()) { bad = n; return false; }
      return true;
    }
    if (t.empty()) { paragraph_open = false; return true; }
    if (t.starts_with("- ")) {
      cur->body.push_back(Block{true, std::string(trim(t.substr(2)))});
      paragraph_open = true;  // a continuation line belongs to the item
      return true;
    }
    if (paragraph_open && !cur->body.empty()) {
      cur->body.back().text += ' ';
      cur->body.back().text += t;
    } else {
      cur->body.push_back(Block{false, std::string(t)});
      paragraph_open = true;
    }
    return true;
  });
  // A library without panels is an error too, reported one past the last line; an empty text gives
  // 1.
  if (bad == 0 && out.panels.empty()) bad = last + 1;
  return bad;
}

// Neighbouring list items share one list, opened at the first item and closed at the next
// paragraph or after the loop. Titles and texts are escaped, so markup in the library shows as
// plain text.
std::string panel_html(const Panel& panel) {
  std::string html = "<h2>" + html_escape(panel.title) + "</h2>";
  bool in_list = false;
  for (const Block& b : panel.body) {
    if (b.list_item && !in_list) { html += "<ul>"; in_list = true; }
    if (!b.list_item && in_list) { html += "</ul>"; in_list = false; }
    html += b.list_item ? "<li>" + html_escape(b.text) + "</li>" : "<p>" + html_escape(b.text) + "</p>";
  }
  if (in_list) html += "</ul>";
  return html;
}

// ---- Instance ------------------------------------------------------------------------

CreateStatus create_instance(std::string_view window_title, std::string_view library_path) {
  // The old instance goes before the new file is read, so when reading fails there is none at all.
  destroy_instance();
  g_last_panel = 0;
  std::string bytes;
  if (files::read_file(library_path, bytes) != files::FileError::none) return CreateStatus::not_found;
  auto in = std::make_unique<Instance>();
  in->title = std::string(window_title);
  // A malformed library still becomes the instance, with the panels read before the bad line; only
  // the status returned tells the caller.
  bool parsed = parse_library(bytes, in->lib) == 0;
  g_instance = std::move(in);
  win::set_help_hook(&on_help_key);
  return parsed ? CreateStatus::created : CreateStatus::error;
}

// Does nothing without an instance, so it may be called repeatedly. The help key is unhooked and
// the window closed before the data they draw on is freed.
void destroy_instance() {
  if (!g_instance) return;
  win::set_help_hook(nullptr);
  if (win::detail::WidgetSide* qt = win::detail::widget_side()) qt->help_close();
  g_instance.reset();
}

bool has_instance() { return g_instance != nullptr; }
// The pointer is good only until the instance is destroyed or replaced.
const Library* library() { return g_instance ? &g_instance->lib : nullptr; }

void associate(win::Window frame) {
  if (g_instance) g_instance->frame = frame;
}
win::Window associated_window() { return g_instance ? g_instance->frame : 0; }

void set_active_window(win::Window page) {
  if (g_instance) g_instance->active = page;
}
win::Window active_window() { return g_instance ? g_instance->active : 0; }

// Returns whether the library has the panel. The number is remembered and a notice shown even when
// it does not, and without a widget side the answer is the same.
bool show_panel(int number) {
  if (!g_instance) return false;
  g_last_panel = number;
  const Panel* p = g_instance->lib.find(number);
  if (win::detail::WidgetSide* qt = win::detail::widget_side()) {
    std::string html = p != nullptr ? panel_html(*p)
                                    : "<p>No help is available for this item (panel " + std::to_string(number) + ").</p>";
    // A help window is made only interactively; one made before goes on showing panels.
    // Beside the window help was asked from.
    win::Window owner = 0;
    // Takes the first of the three that still exists; 0 is passed when none does.
    for (win::Window w : {g_instance->context, g_instance->active, g_instance->frame})
      if (owner == 0 && w != 0 && win::is_window(w)) owner = w;
    qt->help_show(owner, g_instance->title, html, p != nullptr ? p->title : g_instance->title,
                  win::detail::interactive());
  }
  return p != nullptr;
}

// Climbs from the focus to the nearest window whose template the tables know, else takes the
// active window, then the frame. If that dialog is 100, its subtable 5, and control 12 has panel
// 210 there, the result is 210; a control without a row gives 100.
int show_help_for(win::Window focus) {
  if (!g_instance) return 0;
  const Tables& t = program_tables();
  win::Window dialog = 0;
  // The search stops below the desktop.
  for (win::Window w = focus; w != 0 && w != win::kDesktop; w = win::parent_of(w)) {
    if (t.has_dialog(win::template_id(w))) { dialog = w; break; }
  }
  if (dialog == 0) dialog = g_instance->active;
  if (dialog == 0) dialog = g_instance->frame;
  if (dialog == 0) return 0;
  g_instance->context = dialog;
  int number = win::template_id(dialog);
  int panel = 0;
  // With the focus on the dialog itself there is no control to look up, so its own panel is used.
  if (focus != 0 && focus != dialog) panel = t.panel_of(t.subtable_of(number), win::window_id(focus));
  if (panel == 0) panel = number;  // the extended help panel has the dialog's own number
  if (panel == 0) return 0;
  // The number is returned even if the library lacks that panel, so a nonzero result does not mean
  // the panel was found.
  show_panel(panel);
  return panel;
}

// The window itself says which panel describes its keys, in reply to a message; an answer of 0 or
// less means none. If the dialog of the last F1 is gone, the active window is asked instead.
int show_keys_help() {
  if (!g_instance) return 0;
  win::Window w = g_instance->context != 0 && win::is_window(g_instance->context) ? g_instance->context
                                                                                    : g_instance->active;
  if (w == 0) return 0;
  int panel = static_cast<int>(win::send_message(w, win::msg_query_keys_help));
  if (panel > 0) show_panel(panel);
  return panel > 0 ? panel : 0;
}

int last_panel() { return g_last_panel; }

bool help_window_visible() {
  win::detail::WidgetSide* qt = win::detail::widget_side();
  return g_instance && qt && qt->help_visible();
}

}  // namespace help
