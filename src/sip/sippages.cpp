// The SNA over TCP/IP pages: Basic (suffix and critical workstation), Advanced (port and
// three timers) and its continuation (three more timers). Each page fills itself from
// sip_data, takes its fields back when it is left, and the Basic page writes the settings
// when it is destroyed at the end of the run.
#include "sip/sippages.h"

#include <cstdio>

#include "platform/window/help.h"
#include "resources/strings.h"
#include "notebook/component.h"
#include "notebook/globals.h"
#include "validation/filters.h"
#include "validation/validators.h"

namespace dv {

bool sip_page_changed[3] = {false, false, false};
bool sip_save_at_end = true;
bool sip_written = false;
bool Initialized = false;
SipResponseWriter sip_response_writer = nullptr;

namespace {

constexpr int kOverflowMessage = 1001;   // "You can't enter more than %.0i characters ..."
constexpr int kNotSavedMessage = 2144;   // the settings had errors at the end of the run
constexpr int kKeysHelpPanel = 10;

struct FieldInfo {
  int id;
  int hint;
  int limit;
};

struct PageInfo {
  int dialog;
  int help_panel;
  int first_field;                 // gets the focus when the page is entered
  std::unique_ptr<SipSettings>* working;
  void (*init)(win::Window, const SipSettings&);
  bool (*retain)(win::Window, SipSettings&, bool);
  void (*copy)(const SipSettings&, SipSettings&);
  void (*defaults)(SipSettings&);
  std::initializer_list<FieldInfo> fields;
};

const PageInfo kPages[3] = {
    {kSipBasicDialog, 12500, ID_SIP_SUFFIX, &working_sip1, cfg_sip1_init, cfg_sip1_retain, init_working_sip1,
     init_1st_sip_screen_defaults, {{ID_SIP_SUFFIX, 2124, kSipSuffixLimit}}},
    {kSipAdvancedDialog, 12501, ID_SIP_CONNWAIT, &working_sip2, cfg_sip2_init, cfg_sip2_retain, init_working_sip2,
     init_2nd_sip_screen_defaults,
     {{ID_SIP_PORT, 2104, kSipNumberLimit},
      {ID_SIP_TCPWAIT, 2107, kSipNumberLimit},
      {ID_SIP_CONNWAIT, 2101, kSipNumberLimit},
      {ID_SIP_CONNRETRY, 2121, kSipNumberLimit}}},
    {kSipContinuedDialog, 12501, ID_SIP_UNACKED, &working_sip3, cfg_sip3_init, cfg_sip3_retain, init_working_sip3,
     init_3rd_sip_screen_defaults,
     {{ID_SIP_UNACKED, 2110, kSipNumberLimit},
      {ID_SIP_UNSENT, 2113, kSipNumberLimit},
      {ID_SIP_INACTIVITY, 2118, kSipNumberLimit}}},
};

const FieldInfo* field_info(int page, int id) {
  for (const FieldInfo& f : kPages[page].fields)
    if (f.id == id) return &f;
  return nullptr;
}

void show_status(win::Window page, const std::string& text) {
  MessageString = text;
  show_page_status(page, MessageString);
}

std::string field_text(win::Window page, int id, size_t limit) { return win::get_item_text(page, id, limit); }

void set_field(win::Window page, int id, int limit, const std::string& value) {
  win::Window f = win::window_from_id(page, id);
  win::set_text_limit(f, limit);
  win::set_text(f, value.substr(0, static_cast<size_t>(limit)));
}

void enable_undo(win::Window page, bool on) { win::enable(win::window_from_id(page, ID_SIP_UNDO), on); }

void mark_changed(int page, win::Window w) {
  sip_page_changed[page] = true;
  SIP_any_change = true;
  enable_undo(w, true);
}

// Reads a number field as the pages hold it: at most five characters.
std::string number_field(win::Window page, int id) { return field_text(page, id, kSipNumberLimit); }

bool check_number(const std::string& value, win::Window page, int message) {
  return valid_number(value, 65535, 1, page, message);
}

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

void page_created(int index, win::Window w) {
  const PageInfo& p = kPages[index];
  if (!*p.working && sip_data) {
    *p.working = std::make_unique<SipSettings>();
    p.copy(*sip_data, **p.working);
    for (const FieldInfo& f : p.fields) {
      win::Window field = win::window_from_id(w, f.id);
      install_filter(field, f.id == ID_SIP_SUFFIX ? check_suffix_field_proc : check_number_field_proc);
    }
  }
  if (sip_data) p.init(w, *sip_data);
  center_dialog_box(w);
  // Filling the fields looked like edits; the page holds none yet.
  sip_page_changed[index] = false;
  SIP_any_change = false;
  SIP_make_changes = false;
  enable_undo(w, false);
  help::set_active_window(w);
  if (index == 0) Initialized = true;
}

void page_entered(int index, win::Window w) {
  sip_page_changed[index] = false;
  enable_undo(w, false);
  help::set_active_window(w);
  win::Window first = win::window_from_id(w, kPages[index].first_field);
  win::set_focus(first);
  if (index > 0) win::show_text_cursor(first);
}

void page_left(int index, win::Window w) {
  if (!SIP_make_changes || !sip_data) return;
  kPages[index].retain(w, *sip_data, true);
  SIP_make_changes = false;
}

void undo(int index, win::Window w) {
  const PageInfo& p = kPages[index];
  if (!sip_page_changed[index] || !*p.working || !sip_data) return;
  p.copy(*sip_data, **p.working);
  p.init(w, **p.working);
  sip_page_changed[index] = false;
  enable_undo(w, false);
}

void defaults(int index, win::Window w) {
  const PageInfo& p = kPages[index];
  if (!*p.working || !sip_data) return;
  // What the page showed goes into the settings first, so Undo brings it back.
  p.retain(w, *sip_data, false);
  p.defaults(**p.working);
  p.init(w, **p.working);
  mark_changed(index, w);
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

void end_of_run(win::Window w) {
  if (SIP_make_changes && sip_save_at_end && SIP_any_change) retain_all_pages(true);
  if (!sip_written && sip_save_at_end && SIP_any_change && sip_data) {
    if (!cfg_sip_errors()) {
      if (ProcessingCID) {
        if (sip_response_writer) sip_response_writer(w);
      } else {
        write_config_sys_file(w, *sip_data);
      }
    } else {
      // Only a close that skipped the save checks gets here; say that nothing was written
      // rather than end as if it had been.
      MessageString = res::load_string(kNotSavedMessage);
      win::message_box(win::kDesktop, MessageString, res::load_string(100), win::mb_ok | win::mb_icon_warning);
    }
    sip_written = true;
  }
  sip_data.reset();
  working_sip1.reset();
}

win::Result page_proc(int index, win::Window w, win::Msg m, win::Param p1, win::Param p2) {
  if (index == 0 && Initialized && m != win::msg_init_dialog) {
    Initialized = false;
    win::set_focus(win::window_from_id(w, ID_SIP_SUFFIX));
  }
  win::Result result = 0;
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
      sip_save_at_end = false;
      break;

    case win::msg_control: {
      const int id = win::control_id(p1);
      switch (win::control_code(p1)) {
        case win::en_setfocus:
          if (const FieldInfo* f = field_info(index, id)) show_status(w, res::load_string(f->hint));
          break;
        case win::en_overflow:
          if (const FieldInfo* f = field_info(index, id)) {
            win::beep(1000, 70);
            show_status(w, res::format(res::load_string(kOverflowMessage), f->limit));
          }
          break;
        case win::en_change:
          if (field_info(index, id)) mark_changed(index, w);
          break;
        case win::bn_clicked:
          if (index == 0 && (id == ID_SIP_CRIT_YES || id == ID_SIP_CRIT_NO)) mark_changed(index, w);
          break;
        default:
          break;
      }
      break;
    }

    case win::msg_command:
      switch (static_cast<int>(p1)) {
        case ID_SIP_UNDO:
          undo(index, w);
          break;
        case ID_SIP_DEFAULTS:
          defaults(index, w);
          break;
        case ID_SIP_HELP:
          help::show_panel(kPages[index].help_panel);
          break;
        case ID_SIP_SAVE:
          win::send_message(hwndMainWindow, win::msg_close);
          break;
        default:
          break;
      }
      break;

    case win::msg_key: {
      win::KeyEvent k = win::decode_key(p1, p2);
      if (k.is_virtual() && k.vk == win::vk_esc) {
        result = 1;  // a page is never dismissed
      } else if (k.is_virtual() && k.vk == win::vk_pagedown && (k.flags & win::kc_alt)) {
        result = win::default_dialog_proc(w, m, p1, p2);
        // When the notebook turned away, the page now on top has been given its focus.
        if (win::is_window(w) && hwndNotebook != 0 && win::nb_top_page(hwndNotebook) == ulPageSipId[index])
          win::set_focus(win::window_from_id(w, kPages[index].first_field));
      } else if (index == 0) {
        win::set_focus(win::window_from_id(w, ID_SIP_SUFFIX));
        result = 1;
      } else {
        result = win::default_dialog_proc(w, m, p1, p2);
      }
      break;
    }

    case win::msg_query_keys_help:
      return kKeysHelpPanel;

    case win::msg_destroy:
      if (index == 0) {
        end_of_run(w);
      } else {
        if (SIP_make_changes && sip_save_at_end && SIP_any_change && sip_data)
          kPages[index].retain(w, *sip_data, true);
        kPages[index].working->reset();
      }
      return win::default_dialog_proc(w, m, p1, p2);

    default:
      return win::default_dialog_proc(w, m, p1, p2);
  }
  if (sip_page_changed[index]) SIP_make_changes = true;
  return result;
}

}  // namespace

// ---- Fill and retain -------------------------------------------------------------------

void cfg_sip1_init(win::Window page, const SipSettings& s) {
  set_field(page, ID_SIP_SUFFIX, kSipSuffixLimit, s.snasuffix);
  // The page shows what the settings say, so a critical workstation stays one when saved;
  // CONFIG.SYS may spell it in lower case.
  bool yes = upper(s.critical_ws.substr(0, 3)) == "YES";
  win::set_checked(win::window_from_id(page, ID_SIP_CRIT_YES), yes ? 1 : 0);
  win::set_checked(win::window_from_id(page, ID_SIP_CRIT_NO), yes ? 0 : 1);
}

bool cfg_sip1_retain(win::Window page, SipSettings& s, bool strict) {
  s.snasuffix = upper(field_text(page, ID_SIP_SUFFIX, kSipSuffixLimit));
  s.critical_ws = win::checked(win::window_from_id(page, ID_SIP_CRIT_NO)) ? "NO" : "YES";
  return valid_snasuffix(s.snasuffix) || !strict;
}

void cfg_sip2_init(win::Window page, const SipSettings& s) {
  set_field(page, ID_SIP_PORT, kSipNumberLimit, s.mptn_well_known_port);
  set_field(page, ID_SIP_TCPWAIT, kSipNumberLimit, s.tcpwait_mins);
  set_field(page, ID_SIP_CONNWAIT, kSipNumberLimit, s.connwait_secs);
  set_field(page, ID_SIP_CONNRETRY, kSipNumberLimit, s.conn_retry_secs);
}

bool cfg_sip2_retain(win::Window page, SipSettings& s, bool strict) {
  s.mptn_well_known_port = number_field(page, ID_SIP_PORT);
  s.tcpwait_mins = number_field(page, ID_SIP_TCPWAIT);
  s.connwait_secs = number_field(page, ID_SIP_CONNWAIT);
  s.conn_retry_secs = number_field(page, ID_SIP_CONNRETRY);
  bool ok = true;
  // All of them, so the last fault found is the one in the status line.
  ok = check_number(s.connwait_secs, page, 2102) && ok;
  ok = check_number(s.conn_retry_secs, page, 2122) && ok;
  ok = check_number(s.tcpwait_mins, page, 2108) && ok;
  ok = valid_wk_port(s.mptn_well_known_port) && ok;
  return ok || !strict;
}

void cfg_sip3_init(win::Window page, const SipSettings& s) {
  set_field(page, ID_SIP_UNACKED, kSipNumberLimit, s.unacked_dg_retry_secs);
  set_field(page, ID_SIP_UNSENT, kSipNumberLimit, s.unsent_dg_retry_secs);
  set_field(page, ID_SIP_INACTIVITY, kSipNumberLimit, s.inactivity_timer_secs);
}

bool cfg_sip3_retain(win::Window page, SipSettings& s, bool strict) {
  s.unacked_dg_retry_secs = number_field(page, ID_SIP_UNACKED);
  s.unsent_dg_retry_secs = number_field(page, ID_SIP_UNSENT);
  s.inactivity_timer_secs = number_field(page, ID_SIP_INACTIVITY);
  bool ok = true;
  ok = check_number(s.unacked_dg_retry_secs, page, 2111) && ok;
  ok = check_number(s.unsent_dg_retry_secs, page, 2114) && ok;
  ok = check_number(s.inactivity_timer_secs, page, 2119) && ok;
  return ok || !strict;
}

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
        win::nb_turn_to_page(hwndNotebook, ulPageSipId[i], false);
        // The faulty field takes the focus (and its hint) before the fault's message is shown
        // again, so the message is what stays in the status line.
        win::set_focus(win::window_from_id(hwndPageSip[i], id));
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

void reset_sip_state() {
  sip_page_changed[0] = sip_page_changed[1] = sip_page_changed[2] = false;
  sip_save_at_end = true;
  sip_written = false;
  Initialized = false;
  working_sip1.reset();
  working_sip2.reset();
  working_sip3.reset();
}

}  // namespace dv
