// The SNA over TCP/IP pages: Basic (suffix and critical workstation), Advanced (port and
// three timers) and its continuation (three more timers). Each page fills itself from
// sip_data, takes its fields back when it is left, and the Basic page writes the settings
// when it is destroyed at the end of the run.
#include "sip/sippages.h"


#include "notebook/component.h"
#include "notebook/globals.h"
#include "notebook/runmode.h"
#include "notebook/kit.h"
#include "resources/strings.h"
#include "sip/sipfields.h"
#include "text/ascii.h"

namespace dv {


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

void undo(const notebook::PageKit& kit, win::Window w);
void defaults(const notebook::PageKit& kit, win::Window w);
void fill(const notebook::PageKit& kit, win::Window w);
void created(const notebook::PageKit& kit, win::Window w);
void entered(const notebook::PageKit& kit, win::Window w);
void left(const notebook::PageKit& kit, win::Window w);

// The Basic page takes the focus to the suffix after the first message that follows its
// creation, once the notebook has settled.
void first_focus(const notebook::PageKit&, win::Window w, win::Msg m) {
  if (sip_state.initialized && m != win::msg_init_dialog) {
    sip_state.initialized = false;
    win::set_focus(win::window_from_id(w, ID_SIP_SUFFIX));
  }
}

// The kit's view of a page: its entry fields from the field table, its buttons and flags.
notebook::PageKit make_kit(int index) {
  notebook::PageKit kit;
  kit.slot = index;
  kit.filling = &sip_state.filling;
  kit.help_panel = index == 0 ? 12500 : 12501;
  if (index == 1) kit.first_field = ID_SIP_CONNWAIT;  // the page's first field on entry
  notebook::kit_add_fields(kit, sip_fields(), true);
  kit.changed = &sip_state.page_changed[static_cast<size_t>(index)];
  kit.any_change = &SIP_any_change;
  kit.make_changes = &SIP_make_changes;
  kit.undo = undo;
  kit.defaults = defaults;
  kit.keys_to_first_field = index == 0;
  if (index == 0) kit.hooks.before = first_focus;
  kit.hooks.fill = fill;
  kit.hooks.created = created;
  kit.hooks.entered = entered;
  kit.hooks.left = left;
  kit.hooks.discarded = [](const notebook::PageKit&, win::Window) { sip_state.save_at_end = false; };
  // The end of the run has saved already; the page only releases what it holds.
  kit.hooks.destroyed = [](const notebook::PageKit& k, win::Window) {
    sip_state.working[static_cast<size_t>(k.slot)].reset();
  };
  return kit;
}

const notebook::PageKit& kit_of(int index) { return notebook::kit_cache<make_kit, 3>(index); }

void undo(const notebook::PageKit& kit, win::Window w) {
  const int index = kit.slot;
  auto& working = sip_state.working[static_cast<size_t>(index)];
  if (!sip_state.page_changed[static_cast<size_t>(index)] || !working || !sip_data) return;
  notebook::copy_page(sip_fields(), index, *sip_data, *working);
  kPages[index].init(w, *working);
  notebook::kit_filled(kit, w);
}

void defaults(const notebook::PageKit& kit, win::Window w) {
  const int index = kit.slot;
  auto& working = sip_state.working[static_cast<size_t>(index)];
  if (!working || !sip_data) return;
  // What the page showed goes into the settings first, so Undo brings it back.
  kPages[index].retain(w, *sip_data, false);
  notebook::default_page(sip_fields(), index, *working);
  kPages[index].init(w, *working);
  notebook::kit_mark_changed(kit, w);
}

void fill(const notebook::PageKit& kit, win::Window w) {
  auto& working = sip_state.working[static_cast<size_t>(kit.slot)];
  if (!working && sip_data) {
    working.emplace();
    notebook::copy_page(sip_fields(), kit.slot, *sip_data, *working);
  }
  if (sip_data) kPages[kit.slot].init(w, *sip_data);
}

void created(const notebook::PageKit& kit, win::Window) {
  if (kit.slot == 0) sip_state.initialized = true;
}

void entered(const notebook::PageKit& kit, win::Window w) {
  notebook::kit_entered(kit, w);
  if (kit.slot > 0) win::show_text_cursor(win::window_from_id(w, kit.first_field));
}

void left(const notebook::PageKit& kit, win::Window w) {
  if (!SIP_make_changes || !sip_data) return;
  kPages[kit.slot].retain(w, *sip_data, true);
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

}  // namespace

void sip_end_of_run() {
  if (SIP_make_changes && sip_state.save_at_end && SIP_any_change) retain_all_pages(true);
  if (!sip_state.written && sip_state.save_at_end && SIP_any_change && sip_data) {
    if (!cfg_sip_errors()) {
      if (run_mode().response_file_run()) {
        notebook::write_response_file(hwndPageSip[0]);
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
}

bool cfg_sip1_retain(win::Window page, SipSettings& s, bool strict) {
  notebook::take_page(sip_fields(), 0, page, s);
  s.snasuffix = upper(s.snasuffix);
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
  return notebook::drive_page(kit_of(0), w, m, p1, p2);
}
win::Result Page2SIPDlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2) {
  return notebook::drive_page(kit_of(1), w, m, p1, p2);
}
win::Result Page3SIPDlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2) {
  return notebook::drive_page(kit_of(2), w, m, p1, p2);
}

}  // namespace dv
