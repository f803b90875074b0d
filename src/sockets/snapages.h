#pragma once
// The Sockets over SNA pages: Local node (2501), Remote nodes (2502), Start options (2504)
// and its second page (2507), Define modes (2505), the trace options (2506) and Add Mode
// (2550) dialogs, the checks the pages and the controller run, and the save at the end of the
// run.
#include <array>
#include <cstdint>
#include <string>

#include "notebook/globals.h"
#include "notebook/kit.h"
#include "platform/window/window.h"
#include "sockets/snafields.h"
#include "sockets/snaini.h"
#include "validation/validators.h"

namespace dv {

// What the pages keep between messages, in one record; reset_qlt_pages() starts afresh.
struct QltPageState {
  std::array<bool, kPageSlots> changed{};  // per slot: edits since the page was filled
  bool saved = false;                      // the files of this run are written
  bool not_discarded = true;               // "Exit without saving" was not chosen
  int node_index = 1;                      // 1-based position of the node on view
  bool filling = false;                    // the page's own texts are going in: no edit
  bool reporting = false;                  // a check is telling a fault: its focus is no visit
  bool local_created = false;              // the Local node page's Undo copy is taken
  // Undo of the Start options page and of its second page: what they showed when entered,
  // and the trace options then.
  notebook::EntrySnapshot start_entry, second_entry;
  std::uint32_t start_trace = 0;
  std::uint32_t trace_on_open = 0;  // trace options when the trace dialog opened
};
extern QltPageState qlt_pages;
void reset_qlt_pages();

// ---- Fill, retain and the final check -------------------------------------------------------
// Retain operations copy the page's fields into the record first and return 0 when the page
// is acceptable, 1 when it is not. partial: the address and the network name may be empty.
void cfg_qlt_init(win::Window page, const qlt_config& rec);
int cfg_qlt_retain(win::Window page, qlt_config& rec, bool beep, bool report, bool partial);
void extra_qlt_init(win::Window page, const qlt_node& node);
int extra_qlt_retain(win::Window page, qlt_node& node, bool beep, bool report, bool partial);
// The default mask of the address's class into an empty mask field (label "Address Mask
// (Default):"). True when a usable address is present.
bool insert_defaults(win::Window page, bool beep);
// Empty nodes removed, then the Local node page's fields and every remote node checked. True
// when the configuration must not be written.
bool cfg_qlt_errors(bool beep, bool report);
// A validator's verdict on `field` told as the pages tell it: with beep, the warning beep;
// with report, the reason in the status line of the Local node or Remote nodes page when the
// field lies on one of them (no text for any other field), the field in focus and the
// offending characters selected. A refusal without a reason is told nothing. True when the
// verdict accepts.
bool qlt_verdict(const Verdict& v, win::Window field, bool beep, bool report);
// The trace options the Start options page lists, in alphabetical order.
std::vector<std::string> qlt_trace_list_items(std::uint32_t flags);
// The text of a mode list item: "<port>: <mode>".
std::string qlt_mode_item(const qlt_mode& m);

// ---- Dialog procedures ------------------------------------------------------------------
win::Result Page1QLTDlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2);
win::Result Page2QLTDlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2);
win::Result Page4QLTDlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2);
win::Result Page5QLTDlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2);
win::Result Page6QLTDlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2);
win::Result TraceOptionsDlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2);
win::Result AddModeDlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2);

// ---- What each page does when left, at the close and at the end of the run -----------------
// Each commits what the page shows into the record as leaving it does; false when a check
// stopped it (the record keeps what was taken up to there).
bool qlt_commit_start_page(win::Window page);
bool qlt_commit_second_page(win::Window page);
void qlt_commit_modes_page(win::Window page);

// The controller's hooks.
bool qlt_save_step();   // "Save changes and exit"
void qlt_end_of_run();  // the save sequence: commits, final check, the files, the release
// The save sequence's commits: what every page still shows reaches the record, unless the
// user discarded it or changed nothing. A response file written from the record calls it
// first.
void qlt_take_pages();
void qlt_after_pages(); // the plain wording outside gateway mode

// Sets the page's fields without their change counting as an edit.
void qlt_fill(win::Window field_or_page, int id, const std::string& text);

// The field table's row of a choice of a page (its button `control`).
const QltField& qlt_choice_row(int slot, int control);

// The kit of a slot's page.
const notebook::PageKit& qlt_kit(int slot);
// What the Start options pages (slot 3 and 5) and the Define modes page declare of their own.
void qlt_options_hooks(notebook::PageKit& kit, int slot);
void qlt_modes_hooks(notebook::PageKit& kit);

}  // namespace dv
