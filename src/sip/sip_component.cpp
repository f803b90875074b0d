// The SNA over TCP/IP section's entry in the controller's tables: its pages, the checks run
// when one of them is left, the field that gets the focus, and its set-up and close hooks.
#include "platform/window/window.h"
#include "notebook/component.h"
#include "sip/sip_component.h"
#include "notebook/globals.h"
#include "sip/sipini.h"
#include "sip/sippages.h"
#include "validation/validators.h"

namespace dv {
namespace {

using namespace notebook;

// Fields are read as the controller reads them, at most 100 characters; the suffix is read
// whole, so the part of a long suffix beyond 100 characters is checked too.
constexpr size_t kLeaveReadChars = 100;

std::string text_of(const LeaveContext& ctx, int id, size_t chars = kLeaveReadChars) {
  return win::get_item_text(ctx.left_page, id, chars);
}

Leave turned_back(LeaveContext& ctx) {
  turn_back(ctx);
  return Leave::turned_back;
}

Leave leave_basic(LeaveContext& ctx) {
  if (valid_snasuffix(text_of(ctx, ID_SIP_SUFFIX, kSipSuffixLimit))) return Leave::accept;
  return turned_back(ctx);
}

// A number field of 1..65535; its own message pair on failure.
bool number_ok(const LeaveContext& ctx, int id, int message) {
  return valid_number(text_of(ctx, id), 65535, 1, ctx.left_page, message);
}

Leave leave_advanced(LeaveContext& ctx) {
  if (valid_wk_port(text_of(ctx, ID_SIP_PORT)) && number_ok(ctx, ID_SIP_TCPWAIT, 2108) &&
      number_ok(ctx, ID_SIP_CONNWAIT, 2102) && number_ok(ctx, ID_SIP_CONNRETRY, 2122))
    return Leave::accept;
  return turned_back(ctx);
}

Leave leave_continued(LeaveContext& ctx) {
  if (number_ok(ctx, ID_SIP_UNACKED, 2111) && number_ok(ctx, ID_SIP_UNSENT, 2114) &&
      number_ok(ctx, ID_SIP_INACTIVITY, 2119))
    return Leave::accept;
  return turned_back(ctx);
}

// Once per run: the program's directory, the settings at their defaults and, in a run that
// configures this workstation, what its CONFIG.SYS says.
void sip_model_setup() {
  reset_sip_state();
  SIP_make_changes = false;
  get_general_sip_info();
  init_sip_data();
  if (Interactive && !ProcessingCID) read_config_sys_file(win::kDesktop, *sip_data);
}

}  // namespace

notebook::Component sip_component() {
  Component c;
  c.name = "SNA over TCP/IP";
  c.ids = ulPageSipId.data();
  c.windows = hwndPageSip.data();
  c.slots = kPageSlots;
  c.pages = {
      {.slot = kSectionSlot, .tab_string = 3210, .type = PageType::section, .dialog = 2508, .proc = DoNothingProc},
      {.slot = 0, .tab_string = 3211, .type = PageType::working, .dialog = kSipBasicDialog, .proc = Page1SIPDlgProc},
      {.slot = 1, .tab_string = 3212, .type = PageType::working, .dialog = kSipAdvancedDialog,
       .proc = Page2SIPDlgProc},
      {.slot = 2, .tab_string = 0, .type = PageType::continuation, .dialog = kSipContinuedDialog,
       .proc = Page3SIPDlgProc},
  };
  c.leave_checks = {{0, leave_basic}, {1, leave_advanced}, {2, leave_continued}};
  c.focus = {{.slot = 0, .focus = ID_SIP_SUFFIX}, {.slot = 1, .focus = ID_SIP_PORT}, {.slot = 2, .focus = ID_SIP_UNACKED}};
  c.skip_section_page = true;
  c.discard_slot = 0;
  c.model_setup = sip_model_setup;
  c.save_step = sip_save_step;
  return c;
}

}  // namespace dv
