// The SNA over TCP/IP pages: Basic (suffix and critical workstation), Advanced (port and
// three timers) and its continuation (three more timers). Each page fills itself from
// sip_data, takes its fields back when it is left, and the Basic page writes the settings
// when it is destroyed at the end of the run.
#include "sip/sippages.h"


#include "notebook/component.h"
#include "notebook/globals.h"
#include "notebook/kit.h"
#include "platform/window/help.h"
#include "resources/strings.h"
#include "sip/sipfields.h"
#include "text/ascii.h"

namespace dv {

SipResponseWriter sip_response_writer = nullptr;

namespace {

constexpr int kNotSavedMessage = 2144;   // the settings had errors at the end of the run

using ascii::upper;

struct PageInfo {
  int dialog;
  void (*init)(win::Window, const SipSettings&);
  bool (*retain)(win::Window, SipSettings&, bool);
};

const PageInfo kPages[3] = {
    {kSipBasicDialog, cfg_sip1_init, cfg_sip1_retain},
    {kSipAdvancedDialog, cfg_sip2_init, cfg_sip2_retain},
    {kSipContinuedDialog, cfg_sip3_init, cfg_sip3_retain},
};

int index_of(win::Window page) {
  for (int i = 0; i < 3; ++i)
    if (hwndPageSip[static_cast<size_t>(i)] == page) return i;
  return -1;
}

void undo(win::Window w);
void defaults(win::Window w);

// The kit's view of a page: its entry fields from the field table, its buttons and flags.
notebook::PageKit make_kit(int index) {
  notebook::PageKit kit;
  kit.help_panel = index == 0 ? 12500 : 12501;
  for (const SipField& row : sip_fields()) {
    if (row.page != index || row.control == 0) continue;
    if (kit.first_field == 0) kit.first_field = row.control;
    kit.fields.push_back({row.control, row.limit, row.hint, row.filter});
  }
  if (index == 1) kit.first_field = ID_SIP_CONNWAIT;  // the page's first field on entry
  if (index == 0) kit.choices = {ID_SIP_CRIT_YES, ID_SIP_CRIT_NO};
  kit.changed = &sip_state.page_changed[static_cast<size_t>(index)];
  kit.any_change = &SIP_any_change;
  kit.make_changes = &SIP_make_changes;
  kit.undo = undo;
  kit.defaults = defaults;
  kit.keys_to_first_field = index == 0;
  return kit;
}

const notebook::PageKit& kit_of(int index) {
  static const notebook::PageKit kits[3] = {make_kit(0), make_kit(1), make_kit(2)};
  return kits[index];
}

void undo(win::Window w) {
  int index = index_of(w);
  if (index < 0) return;
  auto& working = sip_state.working[static_cast<size_t>(index)];
  if (!sip_state.page_changed[static_cast<size_t>(index)] || !working || !sip_data) return;
  notebook::copy_page(sip_fields(), index, *sip_data, *working);
  kPages[index].init(w, *working);
  notebook::kit_filled(kit_of(index), w);
}

void defaults(win::Window w) {
  int index = index_of(w);
  if (index < 0) return;
  auto& working = sip_state.working[static_cast<size_t>(index)];
  if (!working || !sip_data) return;
  // What the page showed goes into the settings first, so Undo brings it back.
  kPages[index].retain(w, *sip_data, false);
  notebook::default_page(sip_fields(), index, *working);
  kPages[index].init(w, *working);
  notebook::kit_mark_changed(kit_of(index), w);
}

void page_created(int index, win::Window w) {
  auto& working = sip_state.working[static_cast<size_t>(index)];
  if (!working && sip_data) {
    working.emplace();
    notebook::copy_page(sip_fields(), index, *sip_data, *working);
    notebook::kit_install_fields(kit_of(index), w);
  }
  if (sip_data) kPages[index].init(w, *sip_data);
  center_dialog_box(w);
  // Filling the fields looked like edits; the page holds none yet.
  notebook::kit_filled(kit_of(index), w);
  SIP_any_change = false;
  SIP_make_changes = false;
  help::set_active_window(w);
  if (index == 0) sip_state.initialized = true;
}

void page_entered(int index, win::Window w) {
  notebook::kit_filled(kit_of(index), w);
  help::set_active_window(w);
  win::Window first = win::window_from_id(w, kit_of(index).first_field);
  win::set_focus(first);
  if (index > 0) win::show_text_cursor(first);
}

void page_left(int index, win::Window w) {
  if (!SIP_make_changes || !sip_data) return;
  kPages[index].retain(w, *sip_data, true);
  SIP_make_changes = false;
}

// The edits of every page that still exists, taken into the settings.
bool retain_all_pages(bool strict) {
  bool ok = true;
  for (int i = 0; i < 3; ++i) {
    if (hwndPageSip[i] != 0 && win::is_window(hwndPageSip[i]) && sip_data)
      ok = kPages[i].retain(hwndPageSip[i], *sip_data, strict) && ok;
  }
  return ok;
}

win::Result page_proc(int index, win::Window w, win::Msg m, win::Param p1, win::Param p2) {
  if (index == 0 && sip_state.initialized && m != win::msg_init_dialog) {
    sip_state.initialized = false;
    win::set_focus(win::window_from_id(w, ID_SIP_SUFFIX));
  }
  const notebook::PageKit& kit = kit_of(index);
  win::Result result = 0;
  if (notebook::page_kit(kit, w, m, p1, p2, result)) return result;
  switch (m) {
    case win::msg_init_dialog:
      page_created(index, w);
      return 1;  // the focus is given when the page is entered

    case UM_PAGE_ENTERED:
      page_entered(index, w);
      break;

    case UM_PAGE_LEFT:
      page_left(index, w);
      break;

    case UM_DISCARD:
      sip_state.save_at_end = false;
      break;

    case win::msg_control:
    case win::msg_command:
      break;  // nothing else of the page's controls needs handling

    case win::msg_destroy:
      // The end of the run has saved already; the page only releases what it holds.
      sip_state.working[static_cast<size_t>(index)].reset();
      return win::default_dialog_proc(w, m, p1, p2);

    default:
      return win::default_dialog_proc(w, m, p1, p2);
  }
  notebook::kit_after(kit);
  return result;
}

}  // namespace

void sip_end_of_run() {
  if (SIP_make_changes && sip_state.save_at_end && SIP_any_change) retain_all_pages(true);
  if (!sip_state.written && sip_state.save_at_end && SIP_any_change && sip_data) {
    if (!cfg_sip_errors()) {
      if (ProcessingCID) {
        if (sip_response_writer) sip_response_writer(hwndPageSip[0]);
      } else {
        write_config_sys_file(hwndPageSip[0], *sip_data);
      }
    } else {
      // Only a close that skipped the save checks gets here; say that nothing was written
      // rather than end as if it had been.
      MessageString = res::load_string(kNotSavedMessage);
      win::message_box(win::kDesktop, MessageString, res::load_string(100), win::mb_ok | win::mb_icon_warning);
    }
    sip_state.written = true;
  }
  sip_data.reset();
}

// ---- Fill and retain -------------------------------------------------------------------

void cfg_sip1_init(win::Window page, const SipSettings& s) {
  notebook::fill_page(sip_fields(), 0, page, s);
  // The page shows what the settings say, so a critical workstation stays one when saved;
  // CONFIG.SYS may spell it in lower case.
  bool yes = upper(s.critical_ws.substr(0, 3)) == "YES";
  win::set_checked(win::window_from_id(page, ID_SIP_CRIT_YES), yes ? 1 : 0);
  win::set_checked(win::window_from_id(page, ID_SIP_CRIT_NO), yes ? 0 : 1);
}

bool cfg_sip1_retain(win::Window page, SipSettings& s, bool strict) {
  notebook::take_page(sip_fields(), 0, page, s);
  s.snasuffix = upper(s.snasuffix);
  s.critical_ws = win::checked(win::window_from_id(page, ID_SIP_CRIT_NO)) ? "NO" : "YES";
  return valid_snasuffix(s.snasuffix) || !strict;
}

namespace {
// Takes the page's fields and checks them all, in the close-time order, so the last fault
// found is the one in the status line.
bool retain_checked(int index, win::Window page, SipSettings& s, bool strict) {
  notebook::take_page(sip_fields(), index, page, s);
  bool ok = true;
  for (SipVar v : sip_check_order()) {
    const SipField& row = sip_field_row(v);
    if (row.page == index) ok = notebook::run_check(row.check, row.get(s), page) && ok;
  }
  return ok || !strict;
}
}  // namespace

void cfg_sip2_init(win::Window page, const SipSettings& s) { notebook::fill_page(sip_fields(), 1, page, s); }
bool cfg_sip2_retain(win::Window page, SipSettings& s, bool strict) { return retain_checked(1, page, s, strict); }
void cfg_sip3_init(win::Window page, const SipSettings& s) { notebook::fill_page(sip_fields(), 2, page, s); }
bool cfg_sip3_retain(win::Window page, SipSettings& s, bool strict) { return retain_checked(2, page, s, strict); }

// ---- The save step of the close dialog ---------------------------------------------------

bool sip_save_step() {
  if (!SIP_any_change || !sip_data) return true;
  // The checks look at what the pages show, not only at what was last taken from them: a
  // field never left, or a faulty value read from CONFIG.SYS on a page never left, would
  // otherwise pass here and make the end-of-run write give up without a word.
  SipSettings before = *sip_data;
  retain_all_pages(false);
  SipSettings shown = *sip_data;
  if (!cfg_sip_errors()) return true;
  *sip_data = before;
  // The messages are in the status lines of their pages; when the page on top is not one of
  // them, show the first page that has one.
  if (hwndNotebook != 0) {
    win::PageId top = win::nb_top_page(hwndNotebook);
    int on_top = -1;
    for (int i = 0; i < 3; ++i)
      if (ulPageSipId[i] != 0 && ulPageSipId[i] == top) on_top = i;
    if (on_top < 0 || sip_faulty_field(on_top, shown) == 0) {
      for (int i = 0; i < 3; ++i) {
        int id = ulPageSipId[i] != 0 ? sip_faulty_field(i, shown) : 0;
        if (id == 0) continue;
        // The faulty field takes the focus (and its hint) before the fault's message is shown
        // again, so the message is what stays in the status line.
        notebook::turn_to_field(ulPageSipId[i], hwndPageSip[i], id);
        SipSettings again = shown;
        kPages[i].retain(hwndPageSip[i], again, true);
        break;
      }
    }
  }
  return false;
}

// ---- Dialog procedures -----------------------------------------------------------------

win::Result Page1SIPDlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2) {
  return page_proc(0, w, m, p1, p2);
}
win::Result Page2SIPDlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2) {
  return page_proc(1, w, m, p1, p2);
}
win::Result Page3SIPDlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2) {
  return page_proc(2, w, m, p1, p2);
}

}  // namespace dv
