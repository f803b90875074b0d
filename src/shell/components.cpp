// The controller's tables: one entry per notebook section, in notebook order, and the
// unattended actions in the order they are tried.
//
// Plugging a component in: fill its entry below with its page rows (slot, tab string, page
// type, dialog, procedure), leave checks, focus rows, discard slot and hooks, and give its
// unattended action its `run` function.
#include "shell/sections.h"

#include "shell/devadodu.h"
#include "notebook/globals.h"
#include "response/cid_component.h"
#include "response/unattended.h"
#include "netbeui/mrv_component.h"
#include "sip/sip_component.h"
#include "sockets/snaini.h"
#include "sockets/sockets_component.h"

namespace dv::shell {

using notebook::Component;

std::vector<Component> default_components() {
  std::vector<Component> list;

  // Response-file page: its entry is filled by its own layer.
  list.push_back(cid_component());
  list.back().pages_wanted = cid_page_wanted;

  // Sockets over SNA: its entry is filled by its own layer; the look for its programs runs in
  // every run (the other sections read quillet_bin_directory), and its layer asks the
  // installed checks through the shell.
  set_qlt_installed_checks({.gateway = sna_gateway_is_installed, .quillet = quillet_is_installed});
  list.push_back(sockets_component());
  list.back().general_info = locate_quillet_programs;
  list.back().pages_wanted = sockets_pages_wanted;

  // SNA over TCP/IP: its entry is filled by its own layer.
  list.push_back(sip_component());
  list.back().pages_wanted = sip_pages_wanted;

  // NetBEUI over SNA: its entry is filled by its own layer.
  list.push_back(netbeui_component());
  list.back().pages_wanted = morvel_pages_wanted;
  return list;
}


namespace {
bool quillet_flags() { return ProcessingQuilletCID || ProcessingSnaGatewayCID; }
bool devar_flags() { return ProcessingDevarV1CID || ProcessingDevarV2CID; }
bool deleting_flag() { return DeletingMorvelCID; }
bool morvel_flag() { return ProcessingMorvelCID; }
}  // namespace

std::vector<UnattendedAction> default_unattended_actions() {
  return {
      {.name = "Sockets over SNA", .applies = quillet_flags, .run = quillet_unattended_run},
      {.name = "SNA over TCP/IP", .applies = devar_flags, .run = devar_unattended_run},
      {.name = "NetBEUI over SNA removal", .applies = deleting_flag, .run = morvel_removal_run},
      {.name = "NetBEUI over SNA", .applies = morvel_flag, .run = morvel_unattended_run},
  };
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
  for (const Component& c : default_components())
    if (c.reset_state != nullptr) c.reset_state();
}

void install_default_sections() {
  if (notebook::components().empty()) notebook::components() = default_components();
}

}  // namespace dv::shell
