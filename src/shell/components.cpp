// The controller's tables: one entry per notebook section, in notebook order, and the
// unattended actions in the order they are tried.
//
// Plugging a component in: fill its entry below with its page rows (slot, tab string, page
// type, dialog, procedure), leave checks, focus rows, discard slot and hooks, and give its
// unattended action its `run` function. Sections whose pages do not exist yet have
// conditions but no rows, so they add nothing to the notebook.
#include "shell/components.h"

#include "shell/devadodu.h"
#include "shell/globals.h"
#include "response/unattended.h"

namespace dv::shell {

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

  // NetBEUI over SNA: section page 14206 and pages 13001..13018 come with their issue.
  list.push_back(Component{
      .name = "NetBEUI over SNA",
      .ids = ulPageMrvId.data(),
      .windows = hwndPageMrv.data(),
      .slots = kPageSlots,
      .pages_wanted = morvel_pages_wanted,
  });
  return list;
}

std::vector<Component>& components() {
  static std::vector<Component> list = default_components();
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
      {.name = "NetBEUI over SNA removal", .applies = deleting_flag},
      {.name = "NetBEUI over SNA", .applies = morvel_flag},
  };
}

std::vector<UnattendedAction>& unattended_actions() {
  static std::vector<UnattendedAction> list = default_unattended_actions();
  return list;
}

win::PageId page_id(const Component& c, int slot) {
  return slot >= 0 && slot < c.slots && c.ids != nullptr ? c.ids[slot] : 0;
}

win::Window page_window(const Component& c, int slot) {
  return slot >= 0 && slot < c.slots && c.windows != nullptr ? c.windows[slot] : 0;
}

PageRef find_page(win::PageId id) {
  if (id == 0) return {};
  for (const Component& c : components())
    for (int s = 0; s < c.slots; ++s)
      if (page_id(c, s) == id) return PageRef{&c, s};
  return {};
}

PageRef find_window(win::Window w) {
  if (w == 0) return {};
  for (const Component& c : components())
    for (int s = 0; s < c.slots; ++s)
      if (page_window(c, s) == w) return PageRef{&c, s};
  return {};
}

bool any_component_first_page() {
  for (const Component& c : components())
    if (c.slots == kPageSlots && page_id(c, 0) != 0) return true;
  return false;
}

void turn_back(LeaveContext& ctx) {
  if (ctx.notification == nullptr) return;
  ctx.notification->selected = ctx.notification->left;
  win::nb_turn_to_page(ctx.notification->notebook, ctx.notification->left, false);
}

}  // namespace dv::shell
