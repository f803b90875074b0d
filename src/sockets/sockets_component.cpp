// The Sockets over SNA section's entry in the controller's tables: its pages, the checks run
// when one of them is left, the fields that get the focus, and its set-up, close and
// end-of-run hooks. Its model is built before any page of the run is inserted, in every run
// (the unattended run writes from it too).
#include "sockets/sockets_component.h"

#include "notebook/globals.h"
#include "sockets/snafields.h"
#include "sockets/snaini.h"
#include "sockets/snapages.h"
#include "validation/validators.h"
#include "sockets/snacid.h"

namespace dv {
namespace {

using namespace notebook;

Leave turned_back(LeaveContext& ctx) {
  turn_back(ctx);
  return Leave::turned_back;
}

// The control of the left page that a report put the focus on, so the controller keeps it.
int focused_control(const LeaveContext& ctx) {
  win::Window f = win::focus_window();
  return f != 0 && win::parent_of(f) == ctx.left_page ? win::window_id(f) : 0;
}

Leave leave_local(LeaveContext& ctx) {
  if (!quillet || cfg_qlt_retain(ctx.left_page, *quillet, false, false, false) == 0) return Leave::accept;
  turned_back(ctx);
  cfg_qlt_retain(ctx.left_page, *quillet, true, true, false);
  ctx.faulty_control = focused_control(ctx);
  return Leave::turned_back;
}

Leave leave_remote(LeaveContext& ctx) {
  if (!quillet || quillet->remote_nodes.empty()) return Leave::accept;
  qlt_node& node = quillet->remote_nodes[std::min(cfg_qlt_node, quillet->remote_nodes.size() - 1)];
  if (extra_qlt_retain(ctx.left_page, node, false, false, false) == 0) return Leave::accept;
  turned_back(ctx);
  extra_qlt_retain(ctx.left_page, node, false, true, false);
  ctx.faulty_control = focused_control(ctx);
  return Leave::turned_back;
}

// The default mode and every listed mode must be mode names. An empty default mode field
// passes: leaving the page shows the default again. A fault is told in the status line.
Leave leave_modes(LeaveContext& ctx) {
  std::string text = win::get_item_text(ctx.left_page, ID_QLT_DEFAULT_MODE, kLeaveReadChars);
  const Verdict name = text.empty() ? Verdict{} : valid_network_name(text);
  if (name && quillet && valid_mode_list(quillet->modes)) return Leave::accept;
  turned_back(ctx);
  if (!name) {
    refusal_beep();
    show_refusal(name, 0, ctx.left_page);
    ctx.faulty_control = ID_QLT_DEFAULT_MODE;
  }
  return Leave::turned_back;
}

void model_setup() {
  reset_qlt_pages();
  qlt_model_setup();
}

void reset_state() {
  reset_qlt_state();
  reset_qlt_pages();
  quillet_bin_directory.clear();
}

// The end of the run takes the pages into the record, writes it and releases it.
std::function<void()> keep_state() {
  auto copy = [](const std::unique_ptr<qlt_config>& p) {
    return p ? std::make_unique<qlt_config>(*p) : std::unique_ptr<qlt_config>();
  };
  return [config = std::shared_ptr<qlt_config>(copy(quillet)), undo = std::shared_ptr<qlt_config>(copy(local_undo_copy)),
          node_undo = node_undo_copy, node = cfg_qlt_node, counter = NodeCounter, port = NewPort, mode = NewMode,
          pages = qlt_pages, programs = quillet_bin_directory] {
    quillet = config ? std::make_unique<qlt_config>(*config) : nullptr;
    local_undo_copy = undo ? std::make_unique<qlt_config>(*undo) : nullptr;
    node_undo_copy = node_undo;
    cfg_qlt_node = node;
    NodeCounter = counter;
    NewPort = port;
    NewMode = mode;
    qlt_pages = pages;
    quillet_bin_directory = programs;
  };
}

}  // namespace

notebook::Component sockets_component() {
  Component c;
  c.name = "Sockets over SNA";
  c.ids = ulPageSnaId.data();
  c.windows = hwndPageSna.data();
  c.slots = kPageSlots;
  c.any_change = &SNA_any_change;
  c.make_changes = &SNA_make_changes;
  c.switch_ids = {"qlt", "sgw"};
  c.installed = {quillet_is_installed, sna_gateway_is_installed};
  // The look for its programs runs in every run: the other sections read quillet_bin_directory.
  c.general_info = locate_quillet_programs;
  c.unattended_run = quillet_unattended_run;
  c.pages = {
      {.slot = kSectionSlot, .tab_string = 3200, .type = PageType::section, .dialog = 2508,
       .proc = IntroPanelConfigProc},
      {.slot = kQltLocalSlot, .tab_string = 3201, .type = PageType::working, .dialog = kQltLocalDialog,
       .proc = Page1QLTDlgProc},
      {.slot = kQltRemoteSlot, .tab_string = 3202, .type = PageType::working, .dialog = kQltRemoteDialog,
       .proc = Page2QLTDlgProc},
      {.slot = kQltStartSlot, .tab_string = 3204, .type = PageType::working, .dialog = kQltStartDialog,
       .proc = Page4QLTDlgProc},
      {.slot = kQltSecondSlot, .tab_string = 0, .type = PageType::continuation, .dialog = kQltSecondDialog,
       .proc = Page6QLTDlgProc},
      {.slot = kQltModesSlot, .tab_string = 3205, .type = PageType::working, .dialog = kQltModesDialog,
       .proc = Page5QLTDlgProc},
  };
  c.leave_checks = {{kQltLocalSlot, leave_local},
                    {kQltRemoteSlot, leave_remote},
                    {kQltStartSlot, leave_by_table<qlt_fields, kQltStartSlot>},
                    {kQltModesSlot, leave_modes},
                    {kQltSecondSlot, leave_by_table<qlt_fields, kQltSecondSlot>}};
  c.focus = {{.slot = kQltLocalSlot, .focus = ID_QLT_IP_ADDRESS},
             {.slot = kQltRemoteSlot, .focus = ID_QLT_IP_NETWORK},
             {.slot = kQltStartSlot, .focus = ID_QLT_SESSIONS},
             {.slot = kQltModesSlot, .focus = ID_QLT_DEFAULT_MODE},
             {.slot = kQltSecondSlot, .focus = ID_QLT_SENDBUF}};
  c.skip_section_page = true;
  c.discard_slot = kQltLocalSlot;
  c.model_setup = model_setup;
  c.model_first = true;
  c.after_pages = qlt_after_pages;
  c.save_step = qlt_save_step;
  c.end_of_run = qlt_end_of_run;
  c.reset_state = reset_state;
  c.keep_state = keep_state;
  return c;
}

}  // namespace dv
