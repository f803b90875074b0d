// The first two Sockets over SNA pages: Local node (the local node's SNA mapping and the
// automatic start) and Remote nodes (the remote-node list, one node at a time), the checks
// that copy their fields into the record, and the save at the end of the run.
#include "sockets/snapages.h"

#include "notebook/component.h"
#include "notebook/runmode.h"
#include "platform/window/help.h"
#include "resources/message.h"
#include "resources/strings.h"
#include "text/ascii.h"
#include "validation/validators.h"

namespace dv {

QltPageState qlt_pages;

void reset_qlt_pages() { qlt_pages = QltPageState{}; }

namespace {

constexpr std::size_t kFocusReadChars = 19;  // address and mask as the focus steps read them
constexpr int kMaskLabel = 1610;             // "Address Mask:"
constexpr int kDefaultMaskLabel = 1611;      // "Address Mask (Default):"
constexpr int kTemplateLabel = 1612;         // "LU Template:"
const res::Message<int, int> kCounterText{1620};  // "Address %.0i of %.0i"
constexpr int kNextCaption = 1630;
constexpr int kNewCaption = 1631;
constexpr int kNotSavedMessage = 1723;

win::Window item(win::Window page, int id) { return win::window_from_id(page, id); }
std::string text_of(win::Window page, int id, std::size_t chars) { return win::get_item_text(page, id, chars); }

void beep() { win::beep(1000, 70); }

// A fault of a required field: beep, message in the status line and the focus there.
int fault(win::Window page, int id, int message, bool beep_on, bool report) {
  if (beep_on) beep();
  if (report) {
    // The focus first: the message must outlast the field's hint.
    win::set_focus(item(page, id));
    MessageString = res::load_string(message);
    show_page_status(page, MessageString);
  }
  return 1;
}

void show_hint(win::Window page, int hint) {
  MessageString = res::load_string(hint);
  show_page_status(page, MessageString);
}

// By the template: while a page is being created it is not in the page table yet.
bool is_local(win::Window page) { return win::template_id(page) == kQltLocalDialog; }
int address_field(win::Window page) { return is_local(page) ? ID_QLT_IP_ADDRESS : ID_QLT_IP_NETWORK; }

qlt_node& current_node() {
  if (quillet->remote_nodes.empty()) quillet->remote_nodes.push_back(init_qlt_node());
  if (cfg_qlt_node >= quillet->remote_nodes.size()) cfg_qlt_node = quillet->remote_nodes.size() - 1;
  return quillet->remote_nodes[cfg_qlt_node];
}

// The four texts of a local or remote node, and where they go.
struct NodeTexts {
  std::string* address;
  std::string* mask;
  std::string* name;
  std::string* tmpl;
};

// The common part of cfg_qlt_retain and extra_qlt_retain.
int retain_checked(win::Window page, const NodeTexts& t, std::string_view kind, bool beep_on, bool report,
                   bool partial);

// A check that reports moves the focus to the faulty field; that is no visit of the field.
int retain_node(win::Window page, const NodeTexts& t, std::string_view kind, bool beep_on, bool report,
                bool partial) {
  const bool was = qlt_pages.reporting;
  qlt_pages.reporting = was || report;
  int r = retain_checked(page, t, kind, beep_on, report, partial);
  qlt_pages.reporting = was;
  return r;
}

int retain_checked(win::Window page, const NodeTexts& t, std::string_view kind, bool beep_on, bool report,
                   bool partial) {
  const int addr_id = address_field(page);
  *t.address = text_of(page, addr_id, kQltAddressChars);
  *t.mask = text_of(page, ID_QLT_MASK, kQltAddressChars);
  *t.name = ascii::upper(text_of(page, ID_QLT_NETWORK_NAME, kQltNameChars));
  *t.tmpl = ascii::upper(text_of(page, ID_QLT_TEMPLATE, kQltNameChars));
  std::uint32_t value = 0;
  const bool converted = ip_char_to_ul(*t.address, value) == 0;
  if (t.address->empty() && t.mask->empty() && t.name->empty() && t.tmpl->empty()) return 0;
  if (!partial && t.address->empty()) return fault(page, addr_id, 1101, beep_on, report);
  if (!t.address->empty() && !qlt_verdict(valid_ip_address(*t.address, kind), item(page, addr_id), beep_on, report))
    return 1;
  if (!partial && t.name->empty()) return fault(page, ID_QLT_NETWORK_NAME, 1403, beep_on, report);
  if (!t.name->empty() &&
      !qlt_verdict(valid_network_name(*t.name), item(page, ID_QLT_NETWORK_NAME), beep_on, report))
    return 1;
  if (!qlt_verdict(valid_subnet_mask(*t.mask), item(page, ID_QLT_MASK), beep_on, report)) return 1;
  if (!qlt_verdict(valid_template(*t.tmpl, *t.mask), item(page, ID_QLT_TEMPLATE), beep_on, report)) return 1;
  // An empty mask is the class's default; the pages never store a node without a mask. Only
  // an address that reads as one has a class.
  if (t.mask->empty() && converted) {
    get_default_subnet_mask(value, *t.mask);
    if (!is_local(page)) qlt_fill(page, ID_QLT_MASK, *t.mask);
  }
  return 0;
}

// ---- The kits -----------------------------------------------------------------------------

void local_undo(const notebook::PageKit& kit, win::Window page);
void remote_undo(const notebook::PageKit& kit, win::Window page);
void node_page_hooks(notebook::PageKit& kit);

notebook::PageKit make_kit(int slot);

}  // namespace

const notebook::PageKit& qlt_kit(int slot) { return notebook::kit_cache<make_kit, kQltSecondSlot + 1>(slot); }

void qlt_fill(win::Window page, int id, const std::string& text) {
  bool was = qlt_pages.filling;
  qlt_pages.filling = true;
  win::set_item_text(page, id, text);
  qlt_pages.filling = was;
}

const QltField& qlt_choice_row(int slot, int control) {
  return *notebook::choice_by_control(qlt_fields(), slot, control);
}

// ---- Fill and retain ------------------------------------------------------------------------

void cfg_qlt_init(win::Window page, const qlt_config& rec) {
  for (const QltField& row : qlt_fields())
    if (row.page == kQltLocalSlot && row.limit > 0) win::set_text_limit(item(page, row.control), row.limit);
  qlt_fill(page, ID_QLT_IP_ADDRESS, rec.ip_address);
  qlt_fill(page, ID_QLT_MASK, rec.address_mask);
  qlt_fill(page, ID_QLT_NETWORK_NAME, rec.network_name);
  qlt_fill(page, ID_QLT_TEMPLATE, rec.lu_template);
  notebook::fill_choice(qlt_choice_row(kQltLocalSlot, ID_QLT_AUTOSTART), page, rec);
}

int cfg_qlt_retain(win::Window page, qlt_config& rec, bool beep_on, bool report, bool partial) {
  if (page == 0) return 0;
  notebook::take_choice(qlt_choice_row(kQltLocalSlot, ID_QLT_AUTOSTART), page, rec);
  return retain_node(page, {&rec.ip_address, &rec.address_mask, &rec.network_name, &rec.lu_template},
                     kKindIpAddress, beep_on, report, partial);
}

void extra_qlt_init(win::Window page, const qlt_node& node) {
  for (const QltNodeField& row : qlt_node_fields()) {
    win::set_text_limit(item(page, row.control), row.limit);
    qlt_fill(page, row.control, row.get(node));
  }
}

int extra_qlt_retain(win::Window page, qlt_node& node, bool beep_on, bool report, bool partial) {
  if (page == 0) return 0;
  return retain_node(page, {&node.ip_network, &node.address_mask, &node.network_name, &node.lu_template},
                     kKindIpNetwork, beep_on, report, partial);
}

bool insert_defaults(win::Window page, bool beep_on) {
  const int addr_id = address_field(page);
  std::string address = text_of(page, addr_id, kFocusReadChars);
  if (address.empty()) return false;
  std::string mask = text_of(page, ID_QLT_MASK, kFocusReadChars);
  if (!qlt_verdict(valid_ip_address(address, kKindIpAddress), item(page, addr_id), beep_on, false)) return false;
  if (mask.empty()) {
    std::uint32_t value = 0;
    ip_char_to_ul(address, value);
    get_default_subnet_mask(value, mask);
    qlt_fill(page, ID_QLT_MASK, mask);
    win::set_item_text(page, ID_QLT_MASK_LABEL, res::load_string(kDefaultMaskLabel));
  }
  return true;
}

bool qlt_verdict(const Verdict& v, win::Window field, bool beep_on, bool report) {
  if (v || v.message == 0) return static_cast<bool>(v);
  if (beep_on) beep();
  if (!report) return false;
  // Only the two node pages tell a field's fault in their status lines.
  const win::Window page = page_of(field);
  const bool node_page = page != 0 && (page == hwndPageSna[kQltLocalSlot] || page == hwndPageSna[kQltRemoteSlot]);
  show_refusal(v, field, node_page ? page : 0);
  return false;
}

namespace {

// The local node's part of cfg_qlt_errors: the field of its first fault, 0 for none.
int local_node_fault(bool beep_on, bool report) {
  const win::Window local = hwndPageSna[kQltLocalSlot];
  // What the Local node page shows, or the record when the page is not there.
  std::string address = local ? text_of(local, ID_QLT_IP_ADDRESS, kFocusReadChars) : quillet->ip_address;
  std::string mask = local ? text_of(local, ID_QLT_MASK, kFocusReadChars) : quillet->address_mask;
  std::string name = local ? ascii::upper(text_of(local, ID_QLT_NETWORK_NAME, 9)) : quillet->network_name;
  std::string tmpl = local ? ascii::upper(text_of(local, ID_QLT_TEMPLATE, 9)) : quillet->lu_template;
  auto told = [&](const Verdict& v, int id) { return qlt_verdict(v, item(local, id), beep_on, report); };
  if (!told(valid_ip_address(address, kKindIpAddress), ID_QLT_IP_ADDRESS)) return ID_QLT_IP_ADDRESS;
  if (!told(valid_network_name(name), ID_QLT_NETWORK_NAME)) return ID_QLT_NETWORK_NAME;
  if (!told(valid_subnet_mask(mask), ID_QLT_MASK)) return ID_QLT_MASK;
  if (!told(valid_template(tmpl, mask), ID_QLT_TEMPLATE)) return ID_QLT_TEMPLATE;
  return 0;
}

}  // namespace

bool cfg_qlt_errors(bool beep_on, bool report) {
  if (!quillet) return true;
  delete_empty_nodes();
  if (local_node_fault(beep_on, report) != 0) return true;
  bool failed = false;
  const win::Window remote = hwndPageSna[kQltRemoteSlot];
  for (const qlt_node& n : quillet->remote_nodes) {
    // Every node is examined.
    auto told = [&](const Verdict& v, int id) { return qlt_verdict(v, item(remote, id), beep_on, report); };
    bool ok = told(valid_ip_address(n.ip_network, kKindIpNetwork), ID_QLT_IP_NETWORK);
    ok = told(valid_network_name(n.network_name), ID_QLT_NETWORK_NAME) && ok;
    ok = told(valid_subnet_mask(n.address_mask), ID_QLT_MASK) && ok;
    ok = told(valid_template(n.lu_template, n.address_mask), ID_QLT_TEMPLATE) && ok;
    failed = failed || !ok;
  }
  return failed;
}

// ---- Shared by both pages ---------------------------------------------------------------------

namespace {

notebook::PageKit make_kit(int slot) {
  notebook::PageKit kit;
  kit.slot = slot;
  kit.filling = &qlt_pages.filling;
  switch (slot) {
    case kQltRemoteSlot:
      notebook::kit_add_fields(kit, qlt_node_fields());
      kit.help_panel = kQltRemoteDialog;
      kit.undo = remote_undo;
      node_page_hooks(kit);
      break;
    case kQltLocalSlot:
      notebook::kit_add_fields(kit, qlt_fields());
      kit.help_panel = kQltLocalDialog;
      kit.undo = local_undo;
      node_page_hooks(kit);
      break;
    case kQltStartSlot:
      notebook::kit_add_fields(kit, qlt_fields());
      kit.help_panel = kQltStartDialog;
      kit.first_field = ID_QLT_SESSIONS;
      qlt_options_hooks(kit, slot);
      break;
    case kQltSecondSlot:
      notebook::kit_add_fields(kit, qlt_fields(), true);
      kit.help_panel = kQltSecondDialog;
      qlt_options_hooks(kit, slot);
      break;
    case kQltModesSlot:
      notebook::kit_add_fields(kit, qlt_fields());
      kit.help_panel = kQltModesDialog;
      qlt_modes_hooks(kit);
      break;
    default:
      break;  // no page
  }
  kit.changed = &qlt_pages.changed[static_cast<std::size_t>(slot)];
  kit.any_change = &SNA_any_change;
  kit.make_changes = &SNA_make_changes;
  return kit;
}

bool is_node_field(int id) {
  return id == ID_QLT_IP_ADDRESS || id == ID_QLT_IP_NETWORK || id == ID_QLT_MASK || id == ID_QLT_TEMPLATE ||
         id == ID_QLT_NETWORK_NAME;
}

int retain_page(win::Window page, bool beep_on, bool report, bool partial) {
  if (!quillet) return 0;
  if (is_local(page)) return cfg_qlt_retain(page, *quillet, beep_on, report, partial);
  return extra_qlt_retain(page, current_node(), beep_on, report, partial);
}

// A field of either page gains the focus: the default mask, the template's length, the
// field's check, the partial retain, then its hint.
void field_focus(win::Window page, int slot, int id) {
  if (qlt_pages.reporting) return;
  if (id == ID_QLT_MASK) insert_defaults(page, false);
  if (id == ID_QLT_TEMPLATE) {
    std::string mask = text_of(page, ID_QLT_MASK, kFocusReadChars);
    if (!mask.empty() && qlt_verdict(valid_subnet_mask(mask), item(page, ID_QLT_MASK), true, true))
      find_template_length(mask);
    else
      TemplateCharacters = 8;
  }
  const win::Window f = item(page, id);
  const std::string text = win::get_text(f, 32);
  if (!text.empty()) {
    Verdict v;
    switch (id) {
      case ID_QLT_IP_ADDRESS:
      case ID_QLT_IP_NETWORK: v = valid_ip_address(text, kKindIpAddress); break;
      case ID_QLT_MASK: v = valid_subnet_mask(text); break;
      case ID_QLT_TEMPLATE: v = valid_template(text, text_of(page, ID_QLT_MASK, kFocusReadChars)); break;
      default: v = valid_network_name(text); break;
    }
    if (!qlt_verdict(v, f, true, true)) return;
    if (retain_page(page, true, false, true) == 1) return;
  }
  if (const notebook::KitField* k = notebook::kit_field(qlt_kit(slot), id)) show_hint(page, k->hint);
  if (id == ID_QLT_TEMPLATE && slot == kQltRemoteSlot)
    win::set_selection(f, static_cast<int>(text.size()), static_cast<int>(text.size()));
}

void reset_labels(win::Window page) {
  win::set_item_text(page, ID_QLT_MASK_LABEL, res::load_string(kMaskLabel));
  win::set_item_text(page, ID_QLT_TEMPLATE_LABEL, res::load_string(kTemplateLabel));
}

// Messages both pages handle before the kit: the focus steps and the changes of their fields.
bool node_page_control(const notebook::PageKit& kit, win::Window page, int id, win::Notify code) {
  if (!is_node_field(id)) return false;
  switch (code) {
    case win::en_setfocus:
      field_focus(page, kit.slot, id);
      return true;
    case win::en_change:
      if (id == ID_QLT_MASK || id == ID_QLT_TEMPLATE)
        win::set_item_text(page, ID_QLT_MASK_LABEL, res::load_string(kMaskLabel));
      return false;  // the kit marks the change
    default:
      return false;
  }
}

// ---- Local node page --------------------------------------------------------------------------

void local_undo(const notebook::PageKit& kit, win::Window page) {
  if (!qlt_pages.changed[kQltLocalSlot] || !local_undo_copy) return;
  cfg_qlt_init(page, *local_undo_copy);
  notebook::kit_filled(kit, page);
}

void local_fill(win::Window page) {
  if (!quillet) return;
  if (!qlt_pages.local_created) {
    qlt_pages.local_created = true;
    local_undo_copy = std::make_unique<qlt_config>();
    cfg_init_working_qlt(*quillet, *local_undo_copy);
  }
  const bool on = qlt_startup_object_exists() || (run_mode().response_file_run() && quillet->autostart == 'Y');
  quillet->autostart = on ? 'Y' : 'N';
  cfg_qlt_init(page, *quillet);
}

void local_entered(const notebook::PageKit& kit, win::Window page) {
  notebook::kit_filled(kit, page);
  if (quillet) {
    if (!local_undo_copy) local_undo_copy = std::make_unique<qlt_config>();
    cfg_init_working_qlt(*quillet, *local_undo_copy);
  }
  reset_labels(page);
  win::set_focus(item(page, kit.first_field));
}

// ---- Remote nodes page ------------------------------------------------------------------------

void show_counter(win::Window page) {
  win::set_item_text(page, ID_QLT_COUNTER, kCounterText.format(qlt_pages.node_index, NodeCounter));
}

// "~New" on the last node, "~Next" before it; Previous only after the first.
void caption_rule(win::Window page) {
  const bool last = !quillet || cfg_qlt_node + 1 >= quillet->remote_nodes.size();
  win::set_item_text(page, ID_QLT_NEXT, res::load_string(last ? kNewCaption : kNextCaption));
  win::enable(item(page, ID_QLT_PREVIOUS), qlt_pages.node_index > 1);
}

// The node on view becomes the one Undo goes back to, and the page shows it.
void show_node(win::Window page) {
  node_undo_copy = current_node();
  extra_qlt_init(page, node_undo_copy);
  notebook::kit_filled(qlt_kit(kQltRemoteSlot), page);
  show_counter(page);
  caption_rule(page);
  win::set_focus(item(page, ID_QLT_IP_NETWORK));
}

void remote_undo(const notebook::PageKit& kit, win::Window page) {
  if (!qlt_pages.changed[kQltRemoteSlot]) return;
  extra_qlt_init(page, node_undo_copy);
  notebook::kit_filled(kit, page);
}

void remote_fill(win::Window) {
  if (!quillet) return;
  cfg_qlt_node = 0;
  qlt_pages.node_index = 1;
  NodeCounter = static_cast<int>(std::max<std::size_t>(quillet->remote_nodes.size(), 1));
}

void remote_entered(win::Window page) {
  reset_labels(page);
  if (quillet) show_node(page);
}

void next_node(win::Window page) {
  if (!quillet) return;
  if (extra_qlt_retain(page, current_node(), true, true, false) == 1) return;
  if (text_of(page, ID_QLT_IP_NETWORK, kQltAddressChars).empty()) {
    win::set_focus(item(page, ID_QLT_IP_NETWORK));
    return;
  }
  if (cfg_qlt_node + 1 >= quillet->remote_nodes.size()) {
    quillet->remote_nodes.push_back(init_qlt_node());
    NodeCounter = static_cast<int>(quillet->remote_nodes.size());
  }
  ++cfg_qlt_node;
  ++qlt_pages.node_index;
  show_node(page);
}

void previous_node(win::Window page) {
  if (!quillet) return;
  if (extra_qlt_retain(page, current_node(), true, true, false) == 1) return;
  if (cfg_qlt_node > 0) {
    --cfg_qlt_node;
    --qlt_pages.node_index;
  }
  show_node(page);
}

void delete_node(win::Window page) {
  if (!quillet) return;
  auto& nodes = quillet->remote_nodes;
  current_node();
  if (cfg_qlt_node + 1 < nodes.size()) {
    // The successor takes its place (and is the new head when the head went).
    nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(cfg_qlt_node));
    SNA_any_change = true;
  } else if (nodes.size() > 1) {
    nodes.pop_back();
    --cfg_qlt_node;
    --qlt_pages.node_index;
    SNA_any_change = true;
  } else {
    if (!empty_node(nodes[0])) SNA_any_change = true;
    init_current_node();
    qlt_pages.node_index = 1;
  }
  NodeCounter = static_cast<int>(nodes.size());
  show_node(page);
}

// ---- What both pages declare -----------------------------------------------------------------

void node_page_hooks(notebook::PageKit& kit) {
  const bool local = kit.slot == kQltLocalSlot;
  notebook::PageHooks& h = kit.hooks;
  h.control_first = node_page_control;
  if (local) {
    h.fill = [](const notebook::PageKit&, win::Window w) { local_fill(w); };
    h.created = notebook::kit_focus_first;
    h.entered = local_entered;
    h.control = [](const notebook::PageKit& k, win::Window w, int id, win::Notify code) {
      if (id == ID_QLT_AUTOSTART && code == win::bn_clicked && quillet) {
        cfg_qlt_retain(w, *quillet, true, false, true);
        notebook::kit_mark_changed(k, w);
      }
    };
  } else {
    h.fill = [](const notebook::PageKit&, win::Window w) { remote_fill(w); };
    h.created = [](const notebook::PageKit&, win::Window w) {
      if (quillet) show_node(w);
    };
    h.entered = [](const notebook::PageKit&, win::Window w) { remote_entered(w); };
    // The captions follow what the node's fields hold.
    h.after_kit = [](const notebook::PageKit&, win::Window w, win::Msg m, win::Param p1) {
      if (m == win::msg_control && win::control_code(p1) == win::en_change) caption_rule(w);
    };
    h.command = [](const notebook::PageKit&, win::Window w, int id) {
      switch (id) {
        case ID_QLT_NEXT: next_node(w); break;
        case ID_QLT_PREVIOUS: previous_node(w); break;
        case ID_QLT_DELETE: delete_node(w); break;
        default: break;
      }
    };
  }
  h.left = [](const notebook::PageKit&, win::Window w) {
    if (SNA_make_changes) {
      retain_page(w, false, true, false);
      SNA_make_changes = false;
    }
  };
  h.discarded = [](const notebook::PageKit&, win::Window) { qlt_pages.not_discarded = false; };
}

}  // namespace

win::Result Page1QLTDlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2) {
  return notebook::drive_page(qlt_kit(kQltLocalSlot), w, m, p1, p2);
}
win::Result Page2QLTDlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2) {
  return notebook::drive_page(qlt_kit(kQltRemoteSlot), w, m, p1, p2);
}

// ---- Closing and the end of the run -------------------------------------------------------------

bool qlt_save_step() {
  if (!(SNA_make_changes || SNA_any_change) || !quillet) return true;
  if (cfg_qlt_retain(hwndPageSna[kQltLocalSlot], *quillet, true, true, false) == 1) return false;
  if (extra_qlt_retain(hwndPageSna[kQltRemoteSlot], current_node(), true, true, false) == 1) return false;
  // The end of the run checks more than the pages do (a local node never given, a node read
  // from the start file): what it would refuse is shown now, while the user can still mend
  // it, instead of the run ending unsaved. A response-file run writes no file of this section.
  if (run_mode().response_file_run() || !SNA_any_change) return true;
  const std::vector<qlt_node> nodes = quillet->remote_nodes;  // the check drops empty nodes
  const int local_field = local_node_fault(false, false);
  const bool faulty = local_field != 0 || cfg_qlt_errors(false, false);
  quillet->remote_nodes = nodes;
  if (!faulty) return true;
  const std::size_t at = local_field != 0 ? kQltLocalSlot : kQltRemoteSlot;
  // The faulty field takes the focus (and its hint) before the fault is told, so that the
  // fault is what stays in the status line.
  notebook::turn_to_field(ulPageSnaId[at], hwndPageSna[at], local_field != 0 ? local_field : ID_QLT_IP_NETWORK);
  cfg_qlt_errors(true, true);
  quillet->remote_nodes = nodes;
  return false;
}

void qlt_take_pages() {
  if (!quillet || !qlt_pages.not_discarded || !SNA_any_change) return;
  // What every page still shows reaches the record before anything is written, whichever
  // page the user left it on.
  const auto page = [](int slot) { return hwndPageSna[static_cast<std::size_t>(slot)]; };
  if (page(kQltRemoteSlot)) extra_qlt_retain(page(kQltRemoteSlot), current_node(), false, true, false);
  if (page(kQltStartSlot)) qlt_commit_start_page(page(kQltStartSlot));
  if (page(kQltSecondSlot)) qlt_commit_second_page(page(kQltSecondSlot));
  if (page(kQltModesSlot)) qlt_commit_modes_page(page(kQltModesSlot));
  if (page(kQltLocalSlot)) cfg_qlt_retain(page(kQltLocalSlot), *quillet, false, true, false);
}

void qlt_end_of_run() {
  if (!quillet) return;
  qlt_take_pages();
  if (!qlt_pages.saved && qlt_pages.not_discarded && SNA_any_change) {
    if (!cfg_qlt_errors(false, true)) {
      if (!run_mode().response_file_run()) write_quillet_files(hwndPageSna[kQltLocalSlot], bin_directory);
    } else if (!run_mode().response_file_run()) {
      // Only a close that went round the save checks gets here: say that nothing was
      // written rather than end as if it had been. A response-file run writes no file of
      // this section, so it has nothing here to call unsaved.
      MessageString = res::load_string(kNotSavedMessage);
      win::message_box(win::kDesktop, MessageString, res::load_string(100), win::mb_ok | win::mb_icon_warning);
    }
    qlt_pages.saved = true;
  }
  if (!run_mode().response_file_run()) free_qlt_data();
}

void qlt_after_pages() {
  if (qlt_gateway_mode()) return;
  struct Title {
    int slot, text;
  };
  static constexpr Title kTitles[] = {{kQltLocalSlot, 1461}, {kQltRemoteSlot, 1462}, {kQltStartSlot, 1463},
                                      {kQltSecondSlot, 1463}, {kQltModesSlot, 1464}};
  for (const Title& t : kTitles)
    if (win::Window page = hwndPageSna[static_cast<std::size_t>(t.slot)])
      win::set_item_text(page, ID_QLT_TITLE, res::load_string(t.text));
  if (win::Window page = hwndPageSna[kQltLocalSlot]) win::set_item_text(page, ID_QLT_AUTOSTART, res::load_string(1465));
}

}  // namespace dv
