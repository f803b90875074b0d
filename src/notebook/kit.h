#pragma once
// The page kit: what every notebook page of every component does the same way. A page
// declares itself (its kit: fields from its component's field table, buttons, flags and the
// hooks of what is its own) and its named procedure hands every message to drive_page. The
// kit runs the window procedure: it fills the page's fields' limits and filters when the page
// is created, shows a field's hint when it gets the focus, beeps and shows message 1001 when
// typing overflows a field, marks the page changed when a field's text or a choice changes,
// runs the Undo, Defaults, Help and Save buttons, swallows Esc, keeps the focus on the page
// after Alt+Page Down, opens the field's help on F1, answers the keys-help request, and sets
// the component's make-changes flag after every message. The page's hooks do the rest:
// filling from the model, what it does when entered and left, its own controls and buttons.
#include <array>
#include <span>
#include <vector>

#include "notebook/component.h"
#include "notebook/fields.h"
#include "platform/window/window.h"
#include "validation/filters.h"

namespace dv::notebook {

// A page's entry field as the kit sees it (from the field table).
struct KitField {
  int control = 0;
  int limit = 0;
  int hint = 0;
  win::WindowProc filter = nullptr;
  FilterRule rule{};  // the filter's rule; an edit marks the kit's any_change unless it names a flag
  int entry_chars = 0;  // how much of its text the page's entry snapshot keeps, 0: the limit
};

// Standard buttons of a working page.
inline constexpr int kUndoButton = 2402;
inline constexpr int kDefaultsButton = 2403;
inline constexpr int kHelpButton = 2404;
inline constexpr int kSaveButton = 2408;
inline constexpr int kKeysHelpPanel = 10;
inline constexpr int kOverflowMessage = 1001;  // "You can't enter more than %.0i characters ..."

struct PageKit;

// What a page showed when it was entered, for an Undo that puts it back: its fields' texts
// and its choices' states. Kept in the component's state record.
struct EntrySnapshot {
  std::vector<std::string> texts;  // in the kit's field order
  std::vector<int> checks;         // in the kit's choice order
};

// What a page does of its own; the kit calls each at its moment. nullptr: nothing to do.
struct PageHooks {
  // Every message, before anything else.
  void (*before)(const PageKit& kit, win::Window page, win::Msg m) = nullptr;
  // Creation: `fill` shows the model (after the kit put in the limits and filters); the kit
  // then centres the page (PageKit::center) and makes it help's active window, `created` does
  // the rest (the focus), and the kit marks the page unchanged.
  void (*fill)(const PageKit& kit, win::Window page) = nullptr;
  void (*created)(const PageKit& kit, win::Window page) = nullptr;
  // The page was turned to (help's active window already), was left, was told to discard
  // its edits, is being destroyed.
  void (*entered)(const PageKit& kit, win::Window page) = nullptr;
  void (*left)(const PageKit& kit, win::Window page) = nullptr;
  void (*discarded)(const PageKit& kit, win::Window page) = nullptr;
  void (*destroyed)(const PageKit& kit, win::Window page) = nullptr;
  // A control's notification or a button before the kit sees it; true: the page handled it.
  bool (*control_first)(const PageKit& kit, win::Window page, int control, win::Notify code) = nullptr;
  bool (*command_first)(const PageKit& kit, win::Window page, int command) = nullptr;
  // A notification or a button the kit left alone.
  void (*control)(const PageKit& kit, win::Window page, int control, win::Notify code) = nullptr;
  void (*command)(const PageKit& kit, win::Window page, int command) = nullptr;
  // After the kit handled a notification or a button.
  void (*after_kit)(const PageKit& kit, win::Window page, win::Msg m, win::Param p1) = nullptr;
};

struct PageKit {
  int slot = 0;                       // the page's slot in its component's page table
  int help_panel = 0;                 // Help button
  int first_field = 0;                // gets the focus when the page is entered
  std::vector<KitField> fields;       // the page's entry fields
  std::vector<int> choices;           // radio buttons and check boxes whose click is a change
  bool* changed = nullptr;            // the page holds edits since it was filled
  bool* any_change = nullptr;         // the component changed in this run
  bool* make_changes = nullptr;       // a page of the component holds edits (nullptr: none)
  // Buttons; nullptr leaves the button to the page. `take` brings the page's edits into the
  // model when Save is pressed, before the close request.
  void (*undo)(const PageKit& kit, win::Window page) = nullptr;
  void (*defaults)(const PageKit& kit, win::Window page) = nullptr;
  void (*take)(const PageKit& kit, win::Window page) = nullptr;
  // Keys that reach the page itself and would do nothing there put the focus back on the
  // first field (a page that asks for it); Tab, F1 and the rest work as anywhere.
  bool keys_to_first_field = false;
  bool center = true;                 // a page just created is centred on the screen
  // When set, kit_entered keeps what the page shows, and kit_undo_to_entry puts it back.
  EntrySnapshot* entry = nullptr;
  // Up while the page's own texts go in (the fill at creation, an Undo to the entry, and
  // whatever the page fills itself): their changes are no edit, and reach neither the kit
  // nor the page's hooks.
  bool* filling = nullptr;
  PageHooks hooks{};
};

// The window procedure of a page declared by `kit`: the page's named procedure returns it.
win::Result drive_page(const PageKit& kit, win::Window page, win::Msg m, win::Param p1, win::Param p2);

// The focus on the page's first field (a hook of its own on most pages' creation).
void kit_focus_first(const PageKit& kit, win::Window page);
// What most pages do when entered: the entry snapshot taken (PageKit::entry), unchanged,
// Undo off, the focus on the first field.
void kit_entered(const PageKit& kit, win::Window page);
// Undo to what the page showed when it was entered: the snapshot back, unchanged, Undo off.
void kit_undo_to_entry(const PageKit& kit, win::Window page);

// The kit's entry fields of page `kit.slot` from its component's field table: every row with
// a control, in table order, the first of them the page's first field unless the kit names
// one; with `choices`, the rows' buttons too, whose click is an edit of the page.
template <class Model>
void kit_add_fields(PageKit& kit, std::span<const Field<Model>> table, bool choices = false) {
  for_each_on_page(table, kit.slot, [&](const Field<Model>& row) {
    if (choices) for_each_button(row, [&](const Button& b) { kit.choices.push_back(b.control); });
    if (row.control == 0) return;
    if (kit.first_field == 0) kit.first_field = row.control;
    kit.fields.push_back({row.control, row.limit, row.hint, row.filter, filter_rule_of(row)});
  });
}

// The kits of a component's slots 0 .. Count-1, made once by `Make(slot)` (which sets the
// kit's slot).
template <PageKit (*Make)(int), int Count>
const PageKit& kit_cache(int slot) {
  static const std::array<PageKit, Count> kits = [] {
    std::array<PageKit, Count> k{};
    for (int s = 0; s < Count; ++s) k[static_cast<std::size_t>(s)] = Make(s);
    return k;
  }();
  return kits[static_cast<std::size_t>(slot)];
}

// Handles `m` for the page when it is kit business; true when it was, with the page's
// result in `result`. Call it first in a page procedure, and call kit_after at the end.
bool page_kit(const PageKit& kit, win::Window page, win::Msg m, win::Param p1, win::Param p2, win::Result& result);
// After every message the page handled: the make-changes flag follows the changed flag.
void kit_after(const PageKit& kit);

// Fills the kit's fields into a page just created: limits and keystroke filters.
void kit_install_fields(const PageKit& kit, win::Window page);
// The page shows what it was filled with: not changed, Undo off.
void kit_filled(const PageKit& kit, win::Window page);
// Marks the page changed (Undo on, the component changed).
void kit_mark_changed(const PageKit& kit, win::Window page);

// The kit field of `control`, or nullptr.
const KitField* kit_field(const PageKit& kit, int control);

}  // namespace dv::notebook
