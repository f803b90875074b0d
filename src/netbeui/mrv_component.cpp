// The NetBEUI over SNA section's entry in the controller's tables: its seven pages, the field
// that gets the focus on each, and its set-up, section-page and close hooks.
#include "netbeui/mrv_component.h"

#include "netbeui/mrvconfig.h"
#include "netbeui/mrvdata.h"
#include "netbeui/mrvfields.h"
#include "netbeui/mrvini.h"
#include "netbeui/mrvpages.h"
#include "notebook/globals.h"
#include "platform/files/files.h"
#include "notebook/runmode.h"
#include "netbeui/mrvcid.h"

namespace dv {
namespace {

using namespace notebook;

// The pages were added in this run (the set-up adds them when its page condition holds).
bool pages_added = false;
bool pages_in_run() { return pages_added || run_mode().adds_pages("mrv"); }

bool central_services_pages() { return global_central_services_present; }

// Advanced page 1 opens on adapter 0's button in use.
int adapter_page_focus() {
  switch (morvel.adapter[0]) {
    case kAssignMorvel: return ID_MRV_ADAPTER_MORVEL;
    case kAssignNative: return ID_MRV_ADAPTER_NATIVE;
    default: return ID_MRV_ADAPTER_NEITHER;
  }
}

// The pages edit the workstation's configuration, read when they are added.
void before_pages() {
  pages_added = true;
  mrv_title();
  Init_Morvel_Data(morvel);
  Read_MORVEL_Configuration_Data(hwndMainWindow, morvel);
  Copy_Morvel_Data(original_morvel_data, morvel);
  global_central_services_present = Is_Central_Services_Present();
}

void after_page_inserted(int slot) {
  if (slot == kSectionSlot) current_page = kMrvIntroPage;
  // In a run about a response file the section page is the one on top when set-up ends.
  if (run_mode().about("mrv") && slot != kSectionSlot && ulPageMrvId[kSectionSlot] != 0)
    win::nb_turn_to_page(hwndNotebook, ulPageMrvId[kSectionSlot], false);
}

void after_pages() {
  if (hwndPageMrv[kSectionSlot] != 0) win::send_message(hwndPageMrv[kSectionSlot], UM_PAGE_ENTERED);
}

void section_entered() { current_page = kMrvIntroPage; }
bool section_done_allowed(win::Window page) { return Its_OK_To_Close(page, morvel); }
void section_closed() { Validate_LAN_Adapter_Setting(morvel); }

void close_request() {
  if (!pages_in_run()) return;
  if (Different_Morvel_Datas(morvel, original_morvel_data)) MRV_any_change = true;
  // The save also puts the component's directory in front of the protocol libraries.
  if (run_mode().interactive && !run_mode().response_file_run() && !MRV_any_change && !MORVEL_Ahead_Of_QUORL(hwndMainWindow, morvel))
    MRV_any_change = true;
}

bool save_step() {
  if (pages_in_run()) return Write_MORVEL_Configuration(hwndMainWindow) == 0;
  return true;
}

void reset_state() {
  reset_morvel_state();
  reset_mrv_pages();
  pages_added = false;
  MORVEL_directory.clear();
}

// The save asks whether the system files may be changed and writes from the record.
std::function<void()> keep_state() {
  return [data = morvel, original = original_morvel_data, undo = undo_morvel_data, quorl = QUORL_directory,
          requester = LAN_Requester_directory, requester_present = LANRequesterPresent,
          protocol_anyway = update_protocol_ini_anyway, overwrite = overwrite_old_files,
          central = global_central_services_present, unreadable = morvel_unreadable_files,
          directory = MORVEL_directory] {
    morvel = data;
    original_morvel_data = original;
    undo_morvel_data = undo;
    QUORL_directory = quorl;
    LAN_Requester_directory = requester;
    LANRequesterPresent = requester_present;
    update_protocol_ini_anyway = protocol_anyway;
    overwrite_old_files = overwrite;
    global_central_services_present = central;
    morvel_unreadable_files = unreadable;
    MORVEL_directory = directory;
  };
}

}  // namespace

bool mrv_removal_run() { return run_mode().has(RunAction::removal, "mrv"); }

void morvel_model_setup() {
  undo_morvel_data = Morvel_Data{};
  Init_Morvel_Data(undo_morvel_data);
  morvel_unreadable_files.clear();
  if (!mrv_removal_run()) return;
  mrv_title();
  Init_Morvel_Data(morvel);
  Init_Morvel_Data(original_morvel_data);
  // A file whose settings cannot be read is not read as having none: the removal is not made.
  morvel_unreadable_files = MORVEL_Files_Not_Readable(win::kDesktop);
  if (!morvel_unreadable_files.empty()) return;
  Read_MORVEL_Configuration_Data(win::kDesktop, morvel);
  Copy_Morvel_Data(original_morvel_data, morvel);
  Apply_Removal_Rule(morvel);
}

bool morvel_is_installed(win::Window) {
  return run_mode().adds_pages("mrv") || files::search_path("TARBO.EXE", "PATH").has_value();
}

notebook::Component netbeui_component() {
  Component c;
  c.switch_ids = {"mrv"};
  c.installed = {morvel_is_installed};
  c.unattended_run = morvel_unattended_run;
  c.removal_run = morvel_removal_run;
  c.name = "NetBEUI over SNA";
  c.ids = ulPageMrvId.data();
  c.windows = hwndPageMrv.data();
  c.slots = kPageSlots;
  c.any_change = &MRV_any_change;
  // Reading TARBO.INI may already have changed what the save writes.
  c.reading_changes_stay = true;
  c.pages = {
      {.slot = kSectionSlot, .tab_string = 3220, .type = PageType::section, .dialog = kMrvIntroDialog,
       .proc = IntroPanelConfigProc},
      {.slot = kMrvBasic, .tab_string = 3222, .type = PageType::working, .dialog = kMrvBasicDialog,
       .proc = BasicMRVConfigDlgProc},
      {.slot = kMrvAdapters, .tab_string = 3223, .type = PageType::working, .dialog = kMrvAdaptersDialog,
       .proc = AdvancedMRVConfigDlgProc},
      {.slot = kMrvParameters, .type = PageType::continuation, .dialog = kMrvParametersDialog,
       .proc = AdvancedMRVConfig2DlgProc},
      {.slot = kMrvAppc, .type = PageType::continuation, .dialog = kMrvAppcDialog, .proc = AdvancedMRVConfig3DlgProc},
      {.slot = kMrvCs1, .tab_string = 3224, .type = PageType::working, .dialog = kMrvCs1Dialog,
       .proc = ConfigMRVCentralServicesDlgProc, .present = central_services_pages},
      {.slot = kMrvCs2, .type = PageType::continuation, .dialog = kMrvCs2Dialog,
       .proc = ConfigMRVCentralServices2DlgProc, .present = central_services_pages},
  };
  // Leaving a NetBEUI over SNA page never fails: the pages hold their fields in range as
  // they are typed and left.
  c.focus = {
      {.slot = kSectionSlot, .focus = ID_MRV_DONE, .cursor = kNoCursor},
      {.slot = kMrvBasic, .focus = ID_MRV_AVAILABLE_YES, .cursor = ID_MRV_LU_NAME},
      {.slot = kMrvAdapters, .focus = ID_MRV_ADAPTER_NATIVE, .focus_of = adapter_page_focus},
      {.slot = kMrvParameters, .focus = ID_MRV_NATIVE_PATH},
      {.slot = kMrvAppc, .focus = ID_MRV_RU_SIZE},
      {.slot = kMrvCs1, .focus = ID_MRV_ADMINISTRATOR},
      {.slot = kMrvCs2, .focus = ID_MRV_BACKUP_YES},
  };
  c.model_setup = morvel_model_setup;
  c.before_pages = before_pages;
  c.after_page_inserted = after_page_inserted;
  c.after_pages = after_pages;
  c.section_entered = section_entered;
  c.section_done_allowed = section_done_allowed;
  c.section_closed = section_closed;
  c.close_request = close_request;
  c.save_step = save_step;
  c.reset_state = reset_state;
  c.keep_state = keep_state;
  return c;
}

}  // namespace dv
