// The controller's tables: one entry per notebook section, in notebook order, and the
// unattended actions in the order they are tried.
//
// Plugging a component in: fill its entry below with its page rows (slot, tab string, page
// type, dialog, procedure), leave checks, focus rows, discard slot and hooks, and give its
// unattended action its `run` function. Sections whose pages do not exist yet have
// conditions but no rows, so they add nothing to the notebook.
#include "shell/sections.h"

#include "shell/devadodu.h"
#include "notebook/globals.h"
#include "response/unattended.h"
#include "netbeui/mrv_component.h"
#include "sip/sip_component.h"

namespace dv::shell {

using notebook::Component;

std::vector<Component> default_components() {
  std::vector<Component> list;

  // Response-file page (template 2725, CidPageDlgProc): added with the response-file issue.
  list.push_back(Component{
      .name = "response file",
      .ids = &ulPageCidId,
      .windows = &hwndPageCid,
      .slots = 1,
      .pages_wanted = cid_page_wanted,
  });

  // Sockets over SNA: section page 2508 (IntroPanelConfigProc) and pages 2501..2507 come
  // with their issue; its model hooks run before the response-file page is inserted. The
  // look for its programs runs in every run: the other sections read quillet_bin_directory.
  list.push_back(Component{
      .name = "Sockets over SNA",
      .ids = ulPageSnaId.data(),
      .windows = hwndPageSna.data(),
      .slots = kPageSlots,
      .skip_section_page = true,
      .discard_slot = 0,
      .general_info = locate_quillet_programs,
      .model_first = true,
      .pages_wanted = sockets_pages_wanted,
  });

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
      {.name = "Sockets over SNA", .applies = quillet_flags},
      {.name = "SNA over TCP/IP", .applies = devar_flags, .run = devar_unattended_run},
      {.name = "NetBEUI over SNA removal", .applies = deleting_flag, .run = morvel_removal_run},
      {.name = "NetBEUI over SNA", .applies = morvel_flag, .run = morvel_unattended_run},
  };
}

std::vector<UnattendedAction>& unattended_actions() {
  static std::vector<UnattendedAction> list = default_unattended_actions();
  return list;
}

}  // namespace dv::shell

namespace dv::shell {

void install_default_sections() {
  if (notebook::components().empty()) notebook::components() = default_components();
}

}  // namespace dv::shell
