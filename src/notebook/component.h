#pragma once
// The controller's contract with the sections of the notebook. Every section (the
// response-file page and the three components) is described by one Component entry; the
// controller walks these entries at set-up, on every page turn, in ShowCursor, at close and
// at the end of the run, so a component plugs in by filling its entry, never by new control
// flow in the controller. The shell is the one place that lists the sections.
#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "notebook/globals.h"
#include "platform/window/window.h"

namespace dv::notebook {

// What the controller and the close test know of a section, kept in the section's own state
// record: its page table and its change flags.
struct SectionState {
  std::array<win::PageId, kPageSlots> page_ids{};
  std::array<win::Window, kPageSlots> pages{};
  bool any_change = false;    // something of the section changed in this run
  bool make_changes = false;  // a page holds edits not yet in the model
};

enum class PageType {
  section,              // major tab, sized to the notebook
  section_with_status,  // major tab and a status line (the response-file page)
  working,              // minor tab and a status line
  continuation,         // no tab, status line; follows the page before it under the same tab
};

struct PageRow {
  int slot = 0;           // 0..5 working pages, 9 the section page; 0 for a single-page section
  int tab_string = 0;     // string id of the tab text, 0: no tab
  PageType type = PageType::working;
  int dialog = 0;         // dialog template number
  win::WindowProc proc = nullptr;
  bool (*present)() = nullptr;  // extra condition for this one page, nullptr: always
};

// What a leave check decided.
enum class Leave {
  accept,       // send page left to the left page and page entered to the selected one
  stand,        // the change of page stands, no notification is sent
  turned_back,  // the check called turn_back(); the handling ends there
};

struct LeaveContext {
  win::PageSelected* notification = nullptr;
  win::Window left_page = 0;      // dialog window of the page left
  win::Window selected_page = 0;  // dialog window of the page selected (0: not one of ours)
  int faulty_control = 0;         // set by a failed check: the control whose message is shown
};
using LeaveCheck = Leave (*)(LeaveContext& ctx);

// Records the left page as the selected one and turns the notebook back to it without a
// notification. Leave checks call it before re-running their checks with report.
void turn_back(LeaveContext& ctx);

// The field whose failed check last turned the notebook back, while the turn is being
// handled (0 otherwise): the page keeps the focus there instead of moving it.
win::Window failed_leave_field();
void set_failed_leave_field(win::Window field);

// A save check that failed shows its page: the notebook turns to `id` (no notification) and
// control `field` of `page` takes the focus, before the check tells its fault there. Either
// step is left out for a page that is not in the notebook.
void turn_to_field(win::PageId id, win::Window page, int field);

struct LeaveRow {
  int slot = 0;
  LeaveCheck check = nullptr;
};

inline constexpr int kSameAsFocus = 0;  // FocusRow::cursor: the focus control shows the cursor
inline constexpr int kNoCursor = -1;    // FocusRow::cursor: no text cursor

struct FocusRow {
  int slot = 0;
  int focus = 0;                  // control id that gets the focus
  int cursor = kSameAsFocus;      // control id that shows the text cursor, or the two above
  int (*focus_of)() = nullptr;    // when set, decides the focus control at the time
};

// Qt's "slots" keyword macro must not eat the field of that name where a file includes Qt
// first (tests).
#pragma push_macro("slots")
#undef slots
struct Component {
  const char* name = "";
  // The page table: `slots` ids and windows (10 for a component, 1 for the response file).
  win::PageId* ids = nullptr;
  win::Window* windows = nullptr;
  int slots = 0;
  // The section's change flags (nullptr: none). What the set-up did to them is forgotten
  // when it ends, unless reading the section's files is itself a change to save.
  bool* any_change = nullptr;
  bool* make_changes = nullptr;
  bool reading_changes_stay = false;

  std::vector<PageRow> pages{};       // in notebook order
  std::vector<LeaveRow> leave_checks{}; // slots without a row need no check: accept
  std::vector<FocusRow> focus{};      // ShowCursor's table; slots without a row are left alone
  bool skip_section_page = false;     // the section page (slot 9) is never shown by itself
  int discard_slot = -1;              // page told to discard by "Exit without saving"

  // What the section's page condition asks: its components by their ids in the switch table
  // ("qlt"), and its installed checks in the order they are tried (a check may record where it
  // found the programs, so the first that holds ends the test).
  std::vector<std::string_view> switch_ids{};
  std::vector<bool (*)(win::Window)> installed{};

  // Set-up hooks, in set-up order. nullptr: nothing to do.
  void (*general_info)() = nullptr;   // with the installed checks, before any model
  void (*model_setup)() = nullptr;    // builds the model (every run, also unattended)
  bool model_first = false;           // model_setup before any page of the run is inserted
  bool (*pages_wanted)() = nullptr;   // a page condition of its own; nullptr: the rule over the above
  void (*before_pages)() = nullptr;   // when pages_wanted, before the first page
  void (*after_page_inserted)(int slot) = nullptr;
  void (*after_pages)() = nullptr;    // when pages_wanted, after the last page

  // The section page's own moments, for IntroPanelConfigProc; nullptr: nothing to do.
  void (*section_entered)() = nullptr;               // entered (creation: after_page_inserted)
  bool (*section_done_allowed)(win::Window page) = nullptr;  // Quit pressed: may the run close?
  void (*section_closed)() = nullptr;                // the section page is destroyed

  // The section's program-wide state back to its start (a fresh run; tests run several).
  void (*reset_state)() = nullptr;
  // A review of the save makes the save and then takes it back: called before it, this returns
  // what puts the section's program-wide state back as it is now. nullptr: nothing to keep.
  std::function<void()> (*keep_state)() = nullptr;

  // Closing hooks.
  void (*close_request)() = nullptr;  // brings the change flags up to date before the test
  bool (*save_step)() = nullptr;      // "Save changes and exit": false keeps the notebook open
  // The end of the run, in notebook order, before any window is destroyed: the section
  // writes what it has to (unless told to discard). Destroying a page only releases it.
  void (*end_of_run)() = nullptr;
  // The unattended run of the section's switch: configuring it from the run's response file,
  // and removing it. nullptr: the section has none; such a run does nothing and ends well.
  void (*unattended_run)() = nullptr;
  void (*removal_run)() = nullptr;
  // The section that writes the run's response file: a response-file run saves the other
  // sections' settings through it (write_response_file). True when the file was written.
  bool (*write_response)(win::Window owner) = nullptr;
};
#pragma pop_macro("slots")

// The sections in notebook order, as the shell installed them (tests install their own).
std::vector<Component>& components();

// Lookups over the tables.
struct PageRef {
  const Component* component = nullptr;
  int slot = -1;
  explicit operator bool() const { return component != nullptr; }
};
PageRef find_page(win::PageId id);
PageRef find_window(win::Window page_window);
win::PageId page_id(const Component& c, int slot);
win::Window page_window(const Component& c, int slot);
// True when a component section (not the single response-file page) has a slot-0 page.
bool any_component_first_page();
// True when a section's change flag is up: the close dialog is asked.
bool any_section_changed();
// A response-file run saves a section's settings into the response file, through the section
// that writes it (`owner` owns its messages): true when written, or when no section writes one.
bool write_response_file(win::Window owner);

}  // namespace dv::notebook

namespace dv {
// The shared page procedures and window utilities of every section.
// The focus of the page on top, by its section's focus rows.
void ShowCursor();
// Centres a dialog on the screen (the bottom edge half the spare height up).
void center_dialog_box(win::Window w);
// A section page with nothing of its own: on page entered it gives way to the first working
// page of the section on top; Esc is swallowed.
win::Result DoNothingProc(win::Window w, win::Msg m, win::Param p1, win::Param p2);
// A section page with texts only: its Quit button (2408)
// sends the close request when the section allows it; creation, entry and destruction are
// told to the section's hooks; Esc is swallowed.
win::Result IntroPanelConfigProc(win::Window w, win::Msg m, win::Param p1, win::Param p2);
}  // namespace dv
