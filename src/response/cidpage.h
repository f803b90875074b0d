#pragma once
// The response-file page (dialog 2725): the response file's name, the installation action and
// the rows it asks for, the installer's Yes/No options and the target directories; the check
// that the page is complete enough to write, and the controller's hooks for the page.
#include "notebook/component.h"
#include "platform/window/window.h"
#include "response/cidkind.h"

namespace dv {

// Control ids of the page.
enum CidControl : int {
  ID_CID_HEADING = 2726,
  ID_CID_NAME_LABEL = 2727,
  ID_CID_ACTION_BOX = 2728,
  ID_CID_NAME = 2729,
  ID_CID_CONFIG_LABEL = 2730,      // "Update the CONFIG.SYS file?"
  ID_CID_CONFIG_YES = 2731,
  ID_CID_CONFIG_NO = 2732,
  ID_CID_OVERWRITE_LABEL = 2733,   // "Overwrite existing files?"
  ID_CID_OVERWRITE_YES = 2734,
  ID_CID_OVERWRITE_NO = 2735,
  ID_CID_BACKUP_LABEL = 2736,      // "Back up existing files?"
  ID_CID_BACKUP_YES = 2737,
  ID_CID_BACKUP_NO = 2738,
  ID_CID_DELBACKUP_LABEL = 2739,   // "Delete backup files only?"
  ID_CID_DELBACKUP_YES = 2740,
  ID_CID_DELBACKUP_NO = 2741,
  ID_CID_IGNORE_LABEL = 2742,      // "Ignore dependencies" / "on other products?"
  ID_CID_IGNORE_LABEL2 = 2743,
  ID_CID_IGNORE_YES = 2744,
  ID_CID_IGNORE_NO = 2745,
  ID_CID_NO_INFO = 2746,           // "(No information required)"
  ID_CID_INSTALL = 2747,
  ID_CID_UPDATE = 2748,
  ID_CID_RESTORE = 2749,
  ID_CID_DELETE = 2750,
  ID_CID_FIRST_LABEL = 2751,
  ID_CID_FIRST_PATH = 2752,
  ID_CID_SECOND_LABEL = 2753,
  ID_CID_SECOND_PATH = 2754,
  ID_CID_DEFAULTS = 2403,
  ID_CID_HELP = 2404,
  ID_CID_SAVE = 2408,
};

inline constexpr int kCidPageDialog = 2725;
inline constexpr int kCidNameLimit = 8;
inline constexpr int kCidPathLimit = 259;

// The page's own state for a run.
struct CidPageState {
  bool changed = false;  // a field was edited since the page was filled
  bool written = false;  // the response file of this run has been written
  notebook::SectionState section;  // its one page (slot 0) and its change flag
};
extern CidPageState cid_state;
inline win::PageId& ulPageCidId = cid_state.section.page_ids[0];
inline win::Window& hwndPageCid = cid_state.section.pages[0];
inline bool& CID_any_change = cid_state.section.any_change;
// Action back to 'I', the page's state and the writers the other sections call cleared.
void reset_cid_state();

// True when the page's data is complete enough to write: a name and, for an Install file,
// paths of the form "D:\..." (both for two-path kinds). Otherwise the first rule broken shows
// its message in the page's status line; with `report` its field gets the focus and the text
// cursor, with `beep` the warning beep follows the message. False without the page.
bool valid_cid_data(win::Window owner, bool beep, bool report);

// What the page holds, as the writer takes it.
CidPageData cid_page_data();

// Writes the response file, the install command file and the objects from the page, when
// its data is complete (else says that nothing was written). True when the files were
// written. The section's response-file writer (notebook::write_response_file).
bool write_cid_page(win::Window owner);

win::Result CidPageDlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2);

// ---- The controller's hooks ----------------------------------------------------------------
// Leaving the page for another page.
notebook::Leave cid_leave_check(notebook::LeaveContext& ctx);
// "Save changes and exit": the page's checks, and the component data an Install file needs.
bool cid_save_step();
// The end of the run: the files are written once, unless the user left without saving.
void cid_end_of_run();

}  // namespace dv
