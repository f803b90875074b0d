// The program's lists: the switch table, one entry per notebook section in notebook order,
// the response-file keyword tables, and the unattended action.
//
// Plugging a component in: its entry (page rows, leave checks, focus rows, discard slot, switch
// ids, installed checks and hooks, its unattended run among them) comes from its own folder;
// it is listed below, its switches in the switch table, its keyword table in
// response_tables().
#include "shell/sections.h"

#include <array>

#include "shell/devadodu.h"
#include "notebook/globals.h"
#include "notebook/runmode.h"
#include "response/cid_component.h"
#include "netbeui/mrv_component.h"
#include "netbeui/mrvcid.h"
#include "response/cidread.h"
#include "sip/sip_component.h"
#include "sip/sipcid.h"
#include "sockets/snacid.h"
#include "sockets/snaini.h"
#include "sockets/sockets_component.h"

namespace dv::shell {

using notebook::Component;

namespace {

using enum RunAction;
// Response-file page texts shared by the documentation kinds.
constexpr int kReaderHeading = 3815, kReaderFirst = 3327, kReaderSecond = 3328, kReaderProduct = 3630;
constexpr int kPsHeading = 3816, kPsFirst = 3329, kPsProduct = 3640;

// The switches in the order the scan compares them. The rows that create a response-file
// kind come first, in the order the kinds are tested.
constexpr std::array<RunSwitch, 25> kSwitches{{
    // names, stops, action, component, kinds, reader, adds pages; heading, first label and
    // default, second label and default, product, COMP line
    {{"/CIDQLT"}, true, response_file, "qlt", {"/CIDQLT"}, "Quillet", true, 3810, 3310, 3311, 0, 0, 3626, 0},
    {{"/CIDSGW"}, true, response_file, "sgw", {"/CIDSGW"}, "SnaGateway", true, 3811, 3312, 3311, 0, 0, 3625, 0},
    {{"/CIDSIPV1"}, true, response_file, "sip", {"/CIDSIPV1"}, "Devar", true, 3812, 3314, 3315, 0, 0, 3627, 0},
    {{"/CIDSIPV2"}, true, response_file, "sip", {"/CIDSIPV2"}, "Devar", true, 3813, 3313, 3315, 3314, 3316, 3628, 0},
    {{"/CIDMRV", "/CIDTRB"}, true, response_file, "mrv", {"/CIDMRV"}, "Morvel", true, 3814, 3317, 3319, 0, 0, 3629, 0},
    {{"/CIDLFW"}, true, documentation, "", {"/CIDLFW"}, "", false, kReaderHeading, kReaderFirst, 0, kReaderSecond, 0, kReaderProduct, 3631},
    {{"/CIDSGWBK"}, true, documentation, "", {"/CIDSGWBK"}, "", false, kReaderHeading, kReaderFirst, 0, kReaderSecond, 0, kReaderProduct, 3632},
    {{"/CIDQLTBK"}, true, documentation, "", {"/CIDQLTBK"}, "", false, kReaderHeading, kReaderFirst, 0, kReaderSecond, 0, kReaderProduct, 3633},
    {{"/CIDSIPBK"}, true, documentation, "", {"/CIDSIPBK"}, "", false, kReaderHeading, kReaderFirst, 0, kReaderSecond, 0, kReaderProduct, 3634},
    {{"/CIDMRVBK", "/CIDTRBBK"}, true, documentation, "", {"/CIDMRVBK"}, "", false, kReaderHeading, kReaderFirst, 0, kReaderSecond, 0, kReaderProduct, 3635},
    {{"/CIDSGWPS"}, false, documentation, "", {"/CIDSGWPS"}, "", false, kPsHeading, kPsFirst, 0, 0, 0, kPsProduct, 3636},
    {{"/CIDQLTPS"}, false, documentation, "", {"/CIDQLTPS"}, "", false, kPsHeading, kPsFirst, 0, 0, 0, kPsProduct, 3637},
    {{"/CIDSIPPS"}, false, documentation, "", {"/CIDSIPPS"}, "", false, kPsHeading, kPsFirst, 0, 0, 0, kPsProduct, 3638},
    {{"/CIDMRVPS", "/CIDTRBPS"}, false, documentation, "", {"/CIDMRVPS"}, "", false, kPsHeading, kPsFirst, 0, 0, 0, kPsProduct, 3639},
    {{"/XCIDQLT"}, true, unattended, "qlt", {"/CIDQLT"}, "Quillet", true},
    {{"/XCIDSGW"}, true, unattended, "sgw", {"/CIDSGW"}, "SnaGateway", true},
    {{"/XCIDSIP"}, true, unattended, "sip", {"/CIDSIPV1", "/CIDSIPV2"}, "Devar", false},
    {{"/XCIDMRV", "/XCIDTRB"}, true, unattended, "mrv", {"/CIDMRV"}, "Morvel", false},
    {{"/XTRBDEL"}, false, removal, "mrv", {"/CIDMRV"}, "", false},
    {{"/SGW"}, true, pages, "sgw", {}, "", true},
    {{"/QLT"}, true, pages, "qlt", {}, "", true},
    {{"/SIP"}, true, pages, "sip", {}, "", true},
    {{"/TRB", "/MRV"}, true, pages, "mrv", {}, "", true},
    {{"/LFWMGR", "/BOOKS", "/PSCRIPT"}, false, all_pages},
    {{"/X"}, true, nothing},
}};

// The response-file keyword tables, each in its component's folder. "Quillet" and "SnaGateway"
// both name the Sockets over SNA rows.
CidTables response_tables() {
  static const std::array<CidTable, 4> t{{
      {"Devar", devar_cid_keywords(), devar_cid_begin, devar_response_lines, devar_response_refusal},
      {"Quillet", quillet_cid_keywords(), quillet_cid_begin, quillet_response_lines, quillet_response_refusal},
      {"SnaGateway", quillet_cid_keywords(), quillet_cid_begin, quillet_response_lines, quillet_response_refusal},
      {"Morvel", morvel_cid_keywords(), morvel_cid_begin, morvel_response_lines, morvel_response_refusal},
  }};
  return t;
}

// Registered before main: the response-file kinds and tables are asked for also without a
// scan (--export).
[[maybe_unused]] const bool kRegistered =
    (register_switch_table(kSwitches), register_cid_tables(response_tables), true);

}  // namespace

std::span<const RunSwitch> switch_table() { return kSwitches; }

std::vector<Component> default_components() {
  std::vector<Component> list;

  // Response-file page: its entry is filled by its own layer.
  list.push_back(cid_component());
  list.back().pages_wanted = cid_page_wanted;

  // Sockets over SNA: its entry is filled by its own layer.
  list.push_back(sockets_component());

  // SNA over TCP/IP: its entry is filled by its own layer.
  list.push_back(sip_component());

  // NetBEUI over SNA: its entry is filled by its own layer.
  list.push_back(netbeui_component());
  return list;
}


UnattendedTarget unattended_target() {
  const RunSwitch* row = run_mode().unattended_row();
  if (row == nullptr) return {};
  for (const Component& c : notebook::components())
    for (std::string_view id : c.switch_ids)
      if (id == row->component) return {.section = &c, .removal = row->action == RunAction::removal};
  return {};
}

namespace {
bool has_unattended_switch() { return run_mode().unattended_row() != nullptr; }
void run_unattended_switch() {
  const UnattendedTarget t = unattended_target();
  if (t.section == nullptr) return;
  void (*run)() = t.removal ? t.section->removal_run : t.section->unattended_run;
  if (run != nullptr) run();
}
}  // namespace

std::vector<UnattendedAction> default_unattended_actions() {
  // The action of the run's unattended switch, by the section that names its component.
  return {{.name = "the unattended switch", .applies = has_unattended_switch, .run = run_unattended_switch}};
}

std::vector<UnattendedAction>& unattended_actions() {
  static std::vector<UnattendedAction> list = default_unattended_actions();
  return list;
}

bool unattended_action_applies() {
  for (const UnattendedAction& a : unattended_actions())
    if (a.applies != nullptr && a.applies()) return true;
  return false;
}

}  // namespace dv::shell

namespace dv::shell {

using notebook::Component;

void reset_program_state() {
  reset_globals();
  register_switch_table(switch_table());
  register_cid_tables(response_tables);
  reset_run_mode();
  for (const Component& c : default_components())
    if (c.reset_state != nullptr) c.reset_state();
}

void install_default_sections() {
  if (notebook::components().empty()) notebook::components() = default_components();
}

}  // namespace dv::shell
