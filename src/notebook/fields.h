#pragma once
// A component's field table: one row per setting, the single place that says which control
// shows it, on which page, with which limit, filter and hint, how its value is checked, and
// under which response-file keyword it travels. The page kit, the controller's leave checks,
// the close-time checks, the unattended value checks and the response-file rows are all
// derived from it, so a rule or a message number is written once.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "notebook/component.h"
#include "platform/window/window.h"
#include "text/ascii.h"
#include "validation/filters.h"

namespace dv {

// How the response-file reader takes a keyword's value.
enum class CidRule {
  word,   // up to the next blank or the end, at most max_chars
  token,  // blanks and "=" skipped first, then up to the next blank or "=", at most max_chars
  digit,  // the first character's code minus the code of "0"
  rest,   // the whole remainder after the separator; the row's store function splits it
  yes_no, // "YES" when the value begins with "Y", else "NO" (also when missing)
};

namespace notebook {

// How a field's text is checked. An empty text passes every kind.
struct Check {
  enum Kind { none, number, custom } kind = none;
  long double smallest = 0, largest = 0;
  int too_large = 0;  // message of a number above `largest`; `too_large + 1` below `smallest`
  // custom: the message of the first rule the text breaks, or 0.
  int (*problem)(std::string_view text) = nullptr;
  // custom: the window whose status line shows the message (the check's own page).
  win::Window (*report_page)() = nullptr;
  // Values from outside the pages (a response file): a rule checked before the others, for
  // what the page's keystroke filter would have refused; the message number, or 0.
  int (*outside_problem)(std::string_view text) = nullptr;
};

inline constexpr Check number_check(long double smallest, long double largest, int too_large) {
  return Check{Check::number, smallest, largest, too_large, nullptr, nullptr, nullptr};
}
inline constexpr Check custom_check(int (*problem)(std::string_view), win::Window (*report_page)(),
                                    int (*outside_problem)(std::string_view) = nullptr) {
  return Check{Check::custom, 0, 0, 0, problem, report_page, outside_problem};
}
inline constexpr Check outside_check(int (*outside_problem)(std::string_view)) {
  return Check{Check::none, 0, 0, 0, nullptr, nullptr, outside_problem};
}

// Runs a check on `text` as the pages do: a number check shows its message with the beep in
// the status line of `page`; a custom check shows its message, without a beep, on its own
// page. True when the text passes.
bool run_check(const Check& check, std::string_view text, win::Window page);
// The same check, silently: the message number of the fault, or 0.
int check_problem(const Check& check, std::string_view text);

// A value that came from outside the pages (a response file) held to the same rule; numbers
// must also be 1 to `max_chars` digits, else message `not_number`. The reason as a text, or
// none.
std::optional<std::string> value_problem(const Check& check, std::string_view value, std::size_t max_chars,
                                         int not_number);

// A radio button or check box that shows a field table row's setting on the row's page.
struct Button {
  int control = 0;
  const char* value = "";  // what picking it stores; it is checked when the setting begins
                           // with this text (case-blind)
  int hint = 0;            // the page's hint when the user picks it, 0: none
  bool otherwise = false;  // checked instead when no other button of the setting is
};
inline constexpr std::size_t kButtonsPerRow = 3;

// One row of a component's field table. `Model` is the component's record; the row reaches
// its setting through `get`/`set` so text, character and number settings fit alike.
template <class Model>
struct Field {
  int var = -1;                   // the component's own index of the setting
  int page = -1;                  // the page (slot) that shows it, -1: none
  int control = 0;                // control id on that page, 0: none
  int limit = 0;                  // text limit of an entry field, 0: not an entry field
  win::WindowProc filter = nullptr;  // keystroke filter of the entry field
  int hint = 0;                   // string shown in the status line on focus, 0: none
  Check check{};
  std::string (*get)(const Model&) = nullptr;
  void (*set)(Model&, std::string_view) = nullptr;
  const char* default_value = "";
  std::string_view keyword{};     // response-file keyword, empty: none
  CidRule rule = CidRule::word;
  std::size_t max_chars = 0;      // longest value the reader takes
  const char* write_format = nullptr;  // the writer's line, nullptr: "<keyword> = %s\n"
  FilterRule filter_rule{};       // what the filter needs beyond a number check's bounds
  // Instead of an entry field: the radio buttons of the setting, or a check box (one button
  // and `off`, the value stored when it is cleared).
  std::array<Button, kButtonsPerRow> buttons{};
  const char* off = nullptr;
  std::string_view file_key{};    // the key of the setting in the component's own file, empty: none
};

// The rule the row's keystroke filter works by: the row's own, with a number check's largest
// value and message unless the row names a limit itself.
template <class Model>
FilterRule filter_rule_of(const Field<Model>& row) {
  FilterRule r = row.filter_rule;
  if (r.too_large == 0 && row.check.kind == Check::number) {
    r.largest = row.check.largest;
    r.too_large = row.check.too_large;
  }
  return r;
}

// The row's buttons on a page, the empty ones left out.
template <class Model, class F>
void for_each_button(const Field<Model>& row, F f) {
  for (const Button& b : row.buttons)
    if (b.control != 0) f(b);
}

// Whether button `b` of `row` is checked when the setting holds `value`.
template <class Model>
bool button_shows(const Field<Model>& row, const Button& b, std::string_view value) {
  const auto holds = [&](const Button& x) { return !x.otherwise && ascii::starts_with_ignoring_case(value, x.value); };
  if (!b.otherwise) return holds(b);
  bool other = false;
  for_each_button(row, [&](const Button& x) { other = other || (&x != &b && holds(x)); });
  return !other;
}

// A row's buttons checked as the setting's `value` says.
template <class Model>
void show_choice(const Field<Model>& row, win::Window page, std::string_view value) {
  for_each_button(row, [&](const Button& b) {
    win::set_checked(win::window_from_id(page, b.control), button_shows(row, b, value) ? 1 : 0);
  });
}
template <class Model>
void fill_choice(const Field<Model>& row, win::Window page, const Model& m) {
  show_choice(row, page, row.get(m));
}

// The value of the button the user checked (a check box: its value or `off`), or nullptr
// when none of the row's buttons is checked.
template <class Model>
const char* picked_value(const Field<Model>& row, win::Window page) {
  const char* picked = nullptr;
  for_each_button(row, [&](const Button& b) {
    if (picked != nullptr) return;
    const bool on = win::checked(win::window_from_id(page, b.control)) != 0;
    if (on || row.off != nullptr) picked = on ? b.value : row.off;
  });
  return picked;
}
// The value picked stored into `m`; false when none of the row's buttons is checked.
template <class Model>
bool take_choice(const Field<Model>& row, win::Window page, Model& m) {
  const char* v = picked_value(row, page);
  if (v != nullptr) row.set(m, v);
  return v != nullptr;
}

// The row of page `page` one of whose buttons is `control`, with the button, or nullptr.
template <class Model>
const Field<Model>* choice_by_control(std::span<const Field<Model>> table, int page, int control,
                                      const Button** button = nullptr) {
  for (const Field<Model>& row : table) {
    if (row.page != page) continue;
    for (const Button& b : row.buttons)
      if (b.control != 0 && b.control == control) {
        if (button) *button = &b;
        return &row;
      }
  }
  return nullptr;
}

// The response-file line of a row for `value`: its writer's format with the value in place of
// "%s" ("Port = 397\n"), or "<keyword> = <value>\n"; empty for a row without a
// keyword.
template <class Model>
std::string keyword_line(const Field<Model>& row, std::string_view value) {
  if (row.keyword.empty()) return {};
  if (row.write_format == nullptr) return std::string(row.keyword) + " = " + std::string(value) + "\n";
  std::string line(row.write_format);
  if (std::size_t at = line.find("%s"); at != std::string::npos) line.replace(at, 2, value);
  return line;
}

// ---- What the pages and the controller derive from the table ---------------------------

// Leave checks read a field's text as the controller does: at least 100 characters, a longer
// field whole.
inline constexpr int kLeaveReadChars = 100;

// The rows of `table` shown on `page`, in table order.
template <class Model, class F>
void for_each_on_page(std::span<const Field<Model>> table, int page, F f) {
  for (const Field<Model>& row : table)
    if (row.page == page) f(row);
}

template <class Model>
const Field<Model>* field_by_control(std::span<const Field<Model>> table, int page, int control) {
  for (const Field<Model>& row : table)
    if (row.page == page && row.control == control) return &row;
  return nullptr;
}

template <class Model>
const Field<Model>* field_by_keyword(std::span<const Field<Model>> table, std::string_view keyword) {
  for (const Field<Model>& row : table)
    if (row.keyword == keyword) return &row;
  return nullptr;
}

// Accessors for a text member, for the rows' get and set.
template <class Model, std::string Model::*Member>
std::string get_text(const Model& m) {
  return m.*Member;
}
template <class Model, std::string Model::*Member>
void set_text(Model& m, std::string_view v) {
  m.*Member = std::string(v);
}

// The page's entry fields shown from `m` (limit and text), and its choices.
template <class Model>
void fill_page(std::span<const Field<Model>> table, int page_slot, win::Window page, const Model& m) {
  for_each_on_page(table, page_slot, [&](const Field<Model>& row) {
    fill_choice(row, page, m);
    if (row.control == 0 || row.limit == 0) return;
    win::Window f = win::window_from_id(page, row.control);
    win::set_text_limit(f, row.limit);
    win::set_text(f, row.get(m).substr(0, static_cast<std::size_t>(row.limit)));
  });
}

// The page's entry fields taken into `m` (at most their limits), and its choices.
template <class Model>
void take_page(std::span<const Field<Model>> table, int page_slot, win::Window page, Model& m) {
  for_each_on_page(table, page_slot, [&](const Field<Model>& row) {
    take_choice(row, page, m);
    if (row.control == 0 || row.limit == 0) return;
    row.set(m, win::get_item_text(page, row.control, static_cast<std::size_t>(row.limit)));
  });
}

// The settings of a page copied from one record to another (Undo's working copies).
template <class Model>
void copy_page(std::span<const Field<Model>> table, int page_slot, const Model& from, Model& to) {
  for_each_on_page(table, page_slot, [&](const Field<Model>& row) { row.set(to, row.get(from)); });
}

// The settings of a page set to their defaults.
template <class Model>
void default_page(std::span<const Field<Model>> table, int page_slot, Model& m) {
  for_each_on_page(table, page_slot, [&](const Field<Model>& row) { row.set(m, row.default_value); });
}

// Every empty setting given its default.
template <class Model>
void complete_defaults(std::span<const Field<Model>> table, Model& m) {
  for (const Field<Model>& row : table)
    if (row.get(m).empty()) row.set(m, row.default_value);
}

// The controller's leave check of a page: each field's text, read from the page, checked in
// table order up to the first fault (which shows its message). The faulty control, or 0 when
// all pass.
template <class Model>
int leave_fault(std::span<const Field<Model>> table, int page_slot, win::Window page) {
  for (const Field<Model>& row : table) {
    if (row.page != page_slot || row.control == 0 || row.check.kind == Check::none) continue;
    std::size_t chars = static_cast<std::size_t>(row.limit > kLeaveReadChars ? row.limit : kLeaveReadChars);
    if (!run_check(row.check, win::get_item_text(page, row.control, chars), page)) return row.control;
  }
  return 0;
}

// The controller's leave check of page `Slot` from the table `Fields()` returns: the first
// faulty field keeps the user on the page (see the controller) and the notebook turns back.
template <auto Fields, int Slot>
Leave leave_by_table(LeaveContext& ctx) {
  ctx.faulty_control = leave_fault(Fields(), Slot, ctx.left_page);
  if (ctx.faulty_control == 0) return Leave::accept;
  turn_back(ctx);
  return Leave::turned_back;
}

}  // namespace notebook
}  // namespace dv
