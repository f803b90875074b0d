#pragma once
// The page kit: what every notebook page of every component does the same way, driven by
// the page's rows of its component's field table. A page procedure calls page_kit first and
// keeps for itself only what is its own (creation, page entered and left, discard, end of
// the run). The kit shows a field's hint when it gets the focus, beeps and shows message 1001
// when typing overflows a field, marks the page changed when a field's text or a choice
// changes, runs the Undo, Defaults, Help and Save buttons, swallows Esc, keeps the focus on
// the page after Alt+Page Down, opens the field's help on F1, answers the keys-help request,
// and sets the component's make-changes flag after every message.
#include <span>
#include <vector>

#include "notebook/component.h"
#include "platform/window/window.h"

namespace dv::notebook {

// A page's entry field as the kit sees it (from the field table).
struct KitField {
  int control = 0;
  int limit = 0;
  int hint = 0;
  win::WindowProc filter = nullptr;
};

// Standard buttons of a working page.
inline constexpr int kUndoButton = 2402;
inline constexpr int kDefaultsButton = 2403;
inline constexpr int kHelpButton = 2404;
inline constexpr int kSaveButton = 2408;
inline constexpr int kKeysHelpPanel = 10;
inline constexpr int kOverflowMessage = 1001;  // "You can't enter more than %.0i characters ..."

struct PageKit {
  int help_panel = 0;                 // Help button
  int first_field = 0;                // gets the focus when the page is entered
  std::vector<KitField> fields;       // the page's entry fields
  std::vector<int> choices;           // radio buttons and check boxes whose click is a change
  bool* changed = nullptr;            // the page holds edits since it was filled
  bool* any_change = nullptr;         // the component changed in this run
  bool* make_changes = nullptr;       // a page of the component holds edits (nullptr: none)
  // Buttons; nullptr leaves the button to the page.
  void (*undo)(win::Window page) = nullptr;
  void (*defaults)(win::Window page) = nullptr;
  // Keys that reach the page itself and would do nothing there put the focus back on the
  // first field (the Basic page of SNA over TCP/IP); Tab, F1 and the rest work as anywhere.
  bool keys_to_first_field = false;
};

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
