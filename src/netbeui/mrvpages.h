#pragma once
// The NetBEUI over SNA pages: the introduction (14206, the section page), Basic (13002), the
// three Advanced pages (13001 LAN adapters, 13016 NetBEUI over SNA parameters, 13017 APPC
// parameters) and, on the Central Services workstation, the two Central Services pages
// (13003, 13018). They edit `morvel` directly; Undo brings back `undo_morvel_data`, the copy
// taken when the page was entered. Nothing is written until the close dialog saves.
#include <array>
#include <cstdint>

#include "netbeui/mrvdata.h"
#include "platform/window/window.h"

namespace dv {

// Dialogs, in notebook order.
inline constexpr int kMrvIntroDialog = 14206;
inline constexpr int kMrvBasicDialog = 13002;
inline constexpr int kMrvAdaptersDialog = 13001;
inline constexpr int kMrvParametersDialog = 13016;
inline constexpr int kMrvAppcDialog = 13017;
inline constexpr int kMrvCs1Dialog = 13003;
inline constexpr int kMrvCs2Dialog = 13018;
inline constexpr int kMrvIntroPage = 9;  // the page number of the introduction

// Controls besides the entry fields of the field table (netbeui/mrvfields.h).
enum MrvPageControl : int {
  ID_MRV_DONE = 2408, ID_MRV_UNDO = 2402, ID_MRV_HELP = 2404,
  // Basic
  ID_MRV_AVAILABLE_YES = 14165, ID_MRV_AVAILABLE_NO = 14166,
  ID_MRV_LU_NAME_LABEL = 13009,
  ID_MRV_START_LABEL = 14182, ID_MRV_START_YES = 14180, ID_MRV_START_NO = 14181,
  ID_MRV_SERVERS_LABEL1 = 14198, ID_MRV_SERVERS_LABEL2 = 14199,
  ID_MRV_SERVERS_LOCAL = 14203, ID_MRV_SERVERS_SNA = 14204, ID_MRV_SERVERS_BOTH = 14201,
  ID_MRV_HELP_NOTES = 14001, ID_MRV_HELP_OTHER = 14004,
  // Advanced 1: one row per adapter n
  ID_MRV_ADAPTER_NATIVE = 13030, ID_MRV_ADAPTER_MORVEL = 13020, ID_MRV_ADAPTER_NEITHER = 13100,
  // Advanced 2
  ID_MRV_TIMEOUT_YES = 14104, ID_MRV_TIMEOUT_NO = 14105,
  // Central Services 1
  ID_MRV_NAME_SERVER = 14196, ID_MRV_NAME_SERVER_LABEL = 14197,
  ID_MRV_CS_START_LABEL = 13139, ID_MRV_CS_START_YES = 13140, ID_MRV_CS_START_NO = 13141,
  ID_MRV_BUILTIN_LABEL = 13144, ID_MRV_BUILTIN_YES = 13142, ID_MRV_BUILTIN_NO = 13143,
  // Central Services 2
  ID_MRV_BACKUP_GROUP = 14157, ID_MRV_BACKUP_YES = 14155, ID_MRV_BACKUP_NO = 14156,
  ID_MRV_BACKUP_LABEL1 = 14153, ID_MRV_BACKUP_LABEL2 = 14154, ID_MRV_BACKUP_DIR_LABEL = 14151,
  ID_MRV_VERIFY_GROUP = 14159, ID_MRV_VERIFY_YES = 14160, ID_MRV_VERIFY_NO = 14161,
  ID_MRV_VERIFY_LABEL1 = 14163, ID_MRV_VERIFY_LABEL2 = 14164,
  ID_MRV_LINK_LABEL1 = 14194, ID_MRV_LINK_LABEL2 = 14195,
};

// What the pages keep between messages, in one record; reset_mrv_pages() starts afresh.
struct MrvPageState {
  int current_page = kMrvIntroPage;  // the page shown last (0 to 5, or 9 for the introduction)
  std::array<bool, 6> changed{};     // per page: edits since it was filled
  bool filling = false;              // a page is being filled: its edits are not the user's
};
extern MrvPageState mrv_pages;
inline int& current_page = mrv_pages.current_page;

// ---- Page procedures ------------------------------------------------------------------
win::Result BasicMRVConfigDlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2);
win::Result AdvancedMRVConfigDlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2);
win::Result AdvancedMRVConfig2DlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2);
win::Result AdvancedMRVConfig3DlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2);
win::Result ConfigMRVCentralServicesDlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2);
win::Result ConfigMRVCentralServices2DlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2);

// ---- The rules the pages share ----------------------------------------------------------
// Shows string `message` in the hint line of page `page_number` (0 to 5, or 9).
void DisplayHint(win::Window main_window, int message, int page_number);
// Fills the controls of page `page_number` from `d` and sets their enabled state. The enabling
// rules keep the record in step: the quick configuration flag follows the adapters, and a
// workstation that is not the Central Services machine does not start Central Services.
void Display_Morvel_Data(win::Window page, int page_number, Morvel_Data& d);
// 0 and the lowest adapter assigned to neither, or 1 when there is none.
int Find_First_Unused_Adapter(int& adapter);
// Applies or refuses one change of an adapter's assignment (the hints go to Advanced page 1).
void Verify_Adapter_Change(win::Window page, Morvel_Data& d, int adapter, std::uint8_t wanted);
void Set_Adapter(win::Window page, Morvel_Data& d, int adapter, std::uint8_t assignment);
// The enabling rules of the Basic page.
void Test_Basic_Configuration_Screen_Validity(win::Window basic_page, Morvel_Data& d);
void Display_Basic_Panel(win::Window basic_page, Morvel_Data& d);
// Undo is enabled exactly when `morvel` differs from `snapshot`.
void Update_UNDO_Button(win::Window page, const Morvel_Data& snapshot);
// True when the notebook may close: no adapter runs NetBEUI over SNA, or the Central Services
// name is acceptable (else its message, a beep, and the focus in the Basic page's name field).
bool Its_OK_To_Close(win::Window page, const Morvel_Data& d);
// The Central Services settings can be edited: the administrator keyword is the Central
// Services keyword.
bool Is_Central_Services_Machine(const Morvel_Data& d);
// The keyword rule on the first Central Services page: on any other machine Central Services
// does not start, and the page's other settings cannot be changed.
void Apply_Keyword_Rule(win::Window cs1_page, Morvel_Data& d);

// The keystroke filter of the Central Services LU name fields.
win::Result check_LU_name_proc(win::Window field, win::Msg m, win::Param p1, win::Param p2);

// The pages' own state back to the start of a run.
void reset_mrv_pages();

}  // namespace dv
