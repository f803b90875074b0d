// The SNA over TCP/IP section's entry in the controller's tables: its pages, the checks run
// when one of them is left, the field that gets the focus, and its set-up and close hooks.
#include "platform/files/files.h"
#include "platform/window/window.h"
#include "notebook/component.h"
#include "sip/sip_component.h"
#include "notebook/globals.h"
#include "notebook/runmode.h"
#include "sip/sipfields.h"
#include "sip/sipini.h"
#include "sip/sippages.h"
#include "sip/sipcid.h"

namespace dv {
namespace {

using namespace notebook;

// Once per run: the program's directory, the settings at their defaults and, in a run that
// configures this workstation, what its CONFIG.SYS says.
void sip_model_setup() {
  reset_sip_state();
  SIP_make_changes = false;
  get_general_sip_info();
  init_sip_data();
  if (run_mode().interactive && !run_mode().response_file_run()) read_config_sys_file(win::kDesktop, *sip_data);
}

// The end of the run completes the settings, writes them and releases them.
std::function<void()> keep_sip_state() {
  return [kept = sip_state] { sip_state = kept; };
}

}  // namespace

bool snip_is_installed(win::Window) {
  return run_mode().adds_pages("sip") || files::search_path("DORIRI.EXE", "PATH").has_value();
}

notebook::Component sip_component() {
  Component c;
  c.switch_ids = {"sip"};
  c.installed = {snip_is_installed};
  c.unattended_run = devar_unattended_run;
  c.name = "SNA over TCP/IP";
  c.ids = ulPageSipId.data();
  c.windows = hwndPageSip.data();
  c.slots = kPageSlots;
  c.any_change = &SIP_any_change;
  c.make_changes = &SIP_make_changes;
  c.pages = {
      {.slot = kSectionSlot, .tab_string = 3210, .type = PageType::section, .dialog = 2508, .proc = DoNothingProc},
      {.slot = 0, .tab_string = 3211, .type = PageType::working, .dialog = kSipBasicDialog, .proc = Page1SIPDlgProc},
      {.slot = 1, .tab_string = 3212, .type = PageType::working, .dialog = kSipAdvancedDialog,
       .proc = Page2SIPDlgProc},
      {.slot = 2, .tab_string = 0, .type = PageType::continuation, .dialog = kSipContinuedDialog,
       .proc = Page3SIPDlgProc},
  };
  c.leave_checks = {{0, leave_by_table<sip_fields, 0>}, {1, leave_by_table<sip_fields, 1>},
                    {2, leave_by_table<sip_fields, 2>}};
  c.focus = {{.slot = 0, .focus = ID_SIP_SUFFIX}, {.slot = 1, .focus = ID_SIP_PORT}, {.slot = 2, .focus = ID_SIP_UNACKED}};
  c.skip_section_page = true;
  c.discard_slot = 0;
  c.model_setup = sip_model_setup;
  c.save_step = sip_save_step;
  c.end_of_run = sip_end_of_run;
  c.reset_state = reset_sip_state;
  c.keep_state = keep_sip_state;
  return c;
}

}  // namespace dv
