// The Start options page (session limit, log file, trace options), its second page (SNA
// buffer, idle time-out, data chaining) and the trace options dialog.
#include <algorithm>
#include <cstdio>

#include "notebook/component.h"
#include "platform/window/help.h"
#include "resources/strings.h"
#include "sockets/snapages.h"
#include "validation/validators.h"

namespace dv {
namespace {

// Moves the start options between two notebook pages, the trace options dialog and the shared
// record quillet. qlt_options_hooks connects the functions here to the page kit, which drives both
// pages through filling, entering, leaving, saving and undoing. Leaving a page can send its
// numbers through their checks, whereas Save takes the texts unchecked. Trace flags are no text
// field: the dialog edits them in the record, with one copy kept for Cancel and another for the
// page's Undo.
constexpr int kSelectLogTitle = 3300;   // "Select Log File"
constexpr int kLogButtonHint = 1811;
constexpr int kTraceButtonHint = 1812;
constexpr int kTraceListHint = 1813;
// Bits 15 and 16, together 0x18000: the two options beyond kPlainTraceOptions.
constexpr std::uint32_t kGatewayBits = (1u << 15) | (1u << 16);
// Bits 0 to 16, one for each trace option. ALL_TRACEFLAG is bit 31 and lies outside this mask.
constexpr std::uint32_t kOptionBits = 0x1FFFFu;
constexpr int kLogFileEntryChars = 259;

win::Window item(win::Window page, int id) { return win::window_from_id(page, id); }
std::string text_of(win::Window page, int id, std::size_t chars) { return win::get_item_text(page, id, chars); }

void show_hint(win::Window page, int id) {
  MessageString = res::load_string(id);
  show_page_status(page, MessageString);
}

// The hints of the page's buttons and trace list, shown when they get the focus (a click
// gives it first, so a button's hint is there while its dialog runs).
void show_focus_hint(win::Window page, int control, win::Notify code) {
  struct FocusHint {
    int control;
    win::Notify code;
    int hint;
  };
  static constexpr FocusHint kHints[] = {
      {ID_QLT_SELECT_LOG, win::bn_setfocus, kLogButtonHint},
      {ID_QLT_CHANGE_TRACE, win::bn_setfocus, kTraceButtonHint},
      {ID_QLT_TRACE_LIST, win::ln_setfocus, kTraceListHint},
  };
  for (const FocusHint& h : kHints)
    if (control == h.control && code == h.code) show_hint(page, h.hint);
}

std::string whole(long double v) {
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "%.0Lf", v);
  // snprintf returns the length the text needs, so a result of 64 or more means it was cut off;
  // "0" is returned then, not a shortened number.
  return n > 0 && n < static_cast<int>(sizeof buf) ? std::string(buf, static_cast<std::size_t>(n)) : std::string("0");
}

std::int32_t leading_int32(std::string_view t) {
  long double v = leading_number(t);
  // The limits are applied before the cast, because converting a floating value that does not fit
  // the integer type is undefined. 3000000000 becomes 2147483647.
  if (v > 2147483647.0L) return 2147483647;
  if (v < -2147483648.0L) return -2147483647 - 1;
  return static_cast<std::int32_t>(v);
}

void fill_trace_list(win::Window page) {
  win::Window list = item(page, ID_QLT_TRACE_LIST);
  // Cleared before the record is tested, so a missing record shows an empty list and not old
  // entries.
  win::list_clear(list);
  if (!quillet) return;
  for (const std::string& s : qlt_trace_list_items(quillet->trace_flags)) win::list_insert(list, win::list_end, s);
}

// ---- Start options page ---------------------------------------------------------------------

void start_fill(win::Window page, const std::string& sessions, const std::string& log_file, const std::string& size) {
  qlt_fill(page, ID_QLT_SESSIONS, sessions);
  qlt_fill(page, ID_QLT_LOG_FILE, log_file);
  qlt_fill(page, ID_QLT_LOG_SIZE, size);
}

void start_undo(const notebook::PageKit& kit, win::Window page) {
  if (!quillet) return;
  // The list only displays the record, so the flags go back first and the list is rebuilt from
  // them; the kit then restores the fields.
  quillet->trace_flags = qlt_pages.start_trace;
  fill_trace_list(page);
  notebook::kit_undo_to_entry(kit, page);
}

void start_defaults(const notebook::PageKit& kit, win::Window page) {
  // The trace options stay.
  win::set_item_text(page, ID_QLT_LOG_FILE, res::load_string(kQltLogFileString));
  win::set_item_text(page, ID_QLT_LOG_SIZE, kQltDefaultLogSize);
  win::set_item_text(page, ID_QLT_SESSIONS, kQltDefaultSessions);
  notebook::kit_mark_changed(kit, page);
}

void start_created(const notebook::PageKit&, win::Window page) {
  if (!quillet) return;
  // The default log file name goes into the record at once, while the session and size defaults
  // below are only shown and the record keeps its 0 until the page is committed or saved.
  if (quillet->log_file.empty()) quillet->log_file = res::load_string(kQltLogFileString);
  start_fill(page, quillet->sessions != 0 ? std::to_string(quillet->sessions) : kQltDefaultSessions,
             quillet->log_file, quillet->log_size != 0 ? whole(quillet->log_size) : kQltDefaultLogSize);
  // Must run before the list is filled. Outside gateway mode, flags of 0x18040 become 0x40.
  if (!qlt_gateway_mode()) quillet->trace_flags &= ~kGatewayBits;
  fill_trace_list(page);
}

void start_entered(const notebook::PageKit& kit, win::Window page) {
  // Taken at each entry, so Undo returns to the options as they were when the page was last
  // entered.
  qlt_pages.start_trace = quillet ? quillet->trace_flags : 0;
  notebook::kit_entered(kit, page);
}

void select_log_file(win::Window page) {
  std::string current = text_of(page, ID_QLT_LOG_FILE, kQltLogFileChars);
  bool error = false;
  // With no name in the field, the dialog starts from the pattern "*.LOG".
  std::string chosen = win::file_open_dialog(page, res::load_string(kSelectLogTitle),
                                             current.empty() ? std::string("*.LOG") : current, &error);
  if (error) win::beep(1000, 70);
  // An empty result, after a cancel or an error, leaves the field and the change mark alone.
  if (chosen.empty()) return;
  win::set_item_text(page, ID_QLT_LOG_FILE, chosen.substr(0, kQltLogFileChars));
  notebook::kit_mark_changed(qlt_kit(kQltStartSlot), page);
}

void change_trace_options(win::Window page) {
  if (win::dialog_box(win::kDesktop, page, TraceOptionsDlgProc, kQltTraceDialog) == 1) {
    notebook::kit_mark_changed(qlt_kit(kQltStartSlot), page);
    // The page's leaving hook commits only while this flag is set.
    SNA_make_changes = true;
    fill_trace_list(page);
  }
  // Done after OK and Cancel alike, because the dialog made itself the active help window when it
  // opened.
  help::set_active_window(page);
}

// "~Save": the three texts go into the record as they are; the close dialog checks.
void start_save(const notebook::PageKit&, win::Window page) {
  if (!quillet) return;
  quillet->log_file = text_of(page, ID_QLT_LOG_FILE, kQltLogFileChars);
  // Ten digits can exceed 32 bits, as 9999999999 does, so the size stays a long double and does
  // not go through leading_int32.
  quillet->log_size = leading_number(text_of(page, ID_QLT_LOG_SIZE, 10));
  quillet->sessions = leading_int32(text_of(page, ID_QLT_SESSIONS, 5));
}

// ---- Second page --------------------------------------------------------------------------------

const QltField& chaining() { return qlt_choice_row(kQltSecondSlot, ID_QLT_CHAIN_YES); }

void second_fill(win::Window page, const std::string& sendbuf, const std::string& dgtimeout, std::string_view chain) {
  qlt_fill(page, ID_QLT_SENDBUF, sendbuf);
  qlt_fill(page, ID_QLT_DGTIMEOUT, dgtimeout);
  notebook::show_choice(chaining(), page, chain);
}

void second_defaults(const notebook::PageKit& kit, win::Window page) {
  notebook::show_choice(chaining(), page, chaining().default_value);
  win::set_item_text(page, ID_QLT_DGTIMEOUT, kQltDefaultDgtimeoutText);
  win::set_item_text(page, ID_QLT_SENDBUF, kQltDefaultSendbufText);
  notebook::kit_mark_changed(kit, page);
}

void second_created(const notebook::PageKit&, win::Window page) {
  if (!quillet) return;
  const qlt_config& c = *quillet;
  // A stored value outside its range is shown as the default, but the record is not corrected
  // here: a sendbuf of 40 is below 55 and stays 40 until the page is committed or saved.
  second_fill(page, c.sendbuf >= 55 && c.sendbuf <= 32767 ? std::to_string(c.sendbuf) : kQltDefaultSendbufText,
              c.dgtimeout >= 60 && c.dgtimeout <= 65535 ? std::to_string(c.dgtimeout) : kQltDefaultDgtimeoutText,
              chaining().get(c));
}

void second_save(const notebook::PageKit&, win::Window page) {
  if (!quillet) return;
  // No range check here, unlike qlt_commit_second_page, so a number outside the limits reaches the
  // record.
  quillet->sendbuf = leading_int32(text_of(page, ID_QLT_SENDBUF, 5));
  quillet->dgtimeout = leading_int32(text_of(page, ID_QLT_DGTIMEOUT, 5));
  notebook::take_choice(chaining(), page, *quillet);
}

// A number field left: a text must pass its row's check and goes into the record; an empty
// field shows the row's default again and the record takes that.
bool commit_number(win::Window page, int slot, int id) {
  // Callers must have tested quillet, and the slot and id must name an existing row, since both
  // are used below without a test.
  const QltField* row = qlt_field(slot, id);
  std::string t = text_of(page, id, 10);
  if (t.empty()) {
    qlt_fill(page, id, row->default_value);
    row->set(*quillet, row->default_value);
    return true;
  }
  // On failure the record keeps its earlier value and the text stays in the field.
  if (!notebook::run_check(row->check, t, page)) return false;
  row->set(*quillet, t);
  return true;
}


// ---- Trace options dialog ----------------------------------------------------------------------

struct TraceGroup {
  int box;                 // the text-less check box of the group
  std::vector<int> bits;   // its options
};

const std::vector<TraceGroup>& trace_groups() {
  // Each of the bits 0 to 16 stands in exactly one group, so the click handler can stop at the
  // first match. A new option needs a place here, or clicks on it would not reach the record.
  static const std::vector<TraceGroup> g = {
      {2429, {5, 9, 2, 3}}, {2430, {11, 13, 0, 1}}, {2431, {12, 10}},
      {2432, {7, 4}},       {2433, {6, 14, 8}},     {ID_QLT_GATEWAY_GROUP, {15, 16}},
  };
  return g;
}

// The option boxes have consecutive ids in bit order, which lets a bit number stand for its
// control.
win::Window option_box(win::Window dlg, int bit) { return item(dlg, ID_QLT_TRACE_OPTION + bit); }

// Changes the boxes only; callers set the flags themselves.
void check_all(win::Window dlg, int state) {
  for (int bit = 0; bit < kTraceOptions; ++bit) win::set_checked(option_box(dlg, bit), state);
  for (const TraceGroup& g : trace_groups()) win::set_checked(item(dlg, g.box), state);
}

void trace_cancel(win::Window dlg) {
  // Clicks on single options have already changed the record, so leaving without OK must put the
  // opening flags back.
  if (quillet) quillet->trace_flags = qlt_pages.trace_on_open;
  win::dismiss_dialog(dlg, 0);
}

}  // namespace

std::vector<std::string> qlt_trace_list_items(std::uint32_t flags) {
  std::vector<std::string> items;
  // The order of the tests matters: with the all marker set, one entry stands for the whole list
  // and the single bits are not looked at.
  if (flags == 0) {
    items.push_back(res::load_string(kTraceNoneString));
  } else if (flags & ALL_TRACEFLAG) {
    items.push_back(res::load_string(kTraceAllString));
  } else {
    // Bits beyond the listed count are passed over, so flags of 0x8000 alone give an empty list
    // outside gateway mode, not the entry for none.
    for (int bit = 0; bit < qlt_trace_option_count(); ++bit)
      if (flags & TraceFlagValues[bit]) items.push_back(trace_display_name(bit));
    // Sorted by displayed name, so a position in the list says nothing about the bit.
    std::sort(items.begin(), items.end());
  }
  return items;
}

bool qlt_commit_start_page(win::Window page) {
  if (!quillet || page == 0) return true;
  // Stops at the first field that fails. If the log size is refused, the session limit is already
  // in the record, but the log file name is not taken.
  if (!commit_number(page, kQltStartSlot, ID_QLT_SESSIONS) || !commit_number(page, kQltStartSlot, ID_QLT_LOG_SIZE))
    return false;
  quillet->log_file = text_of(page, ID_QLT_LOG_FILE, kQltLogFileChars);
  return true;
}

bool qlt_commit_second_page(win::Window page) {
  if (!quillet || page == 0) return true;
  if (!commit_number(page, kQltSecondSlot, ID_QLT_SENDBUF) || !commit_number(page, kQltSecondSlot, ID_QLT_DGTIMEOUT))
    return false;
  notebook::take_choice(chaining(), page, *quillet);
  return true;
}

void qlt_options_hooks(notebook::PageKit& kit, int slot) {
  notebook::PageHooks& h = kit.hooks;
  h.created = notebook::kit_focus_first;
  const bool start = slot == kQltStartSlot;
  kit.undo = start ? start_undo : notebook::kit_undo_to_entry;
  kit.entry = start ? &qlt_pages.start_entry : &qlt_pages.second_entry;
  // Undo keeps no more of the log file's name than a path holds.
  for (notebook::KitField& f : kit.fields)
    if (f.control == ID_QLT_LOG_FILE) f.entry_chars = kLogFileEntryChars;
  kit.defaults = start ? start_defaults : second_defaults;
  kit.take = start ? start_save : second_save;
  h.fill = start ? start_created : second_created;
  h.entered = start ? start_entered : notebook::kit_entered;
  if (start) {
    h.left = [](const notebook::PageKit&, win::Window w) {
      // Without a pending change nothing is committed. If a check fails the flag stays set, so the
      // next time the page is left the commit is tried again.
      if (SNA_make_changes && qlt_commit_start_page(w)) SNA_make_changes = false;
    };
    h.control = [](const notebook::PageKit&, win::Window w, int id, win::Notify code) {
      show_focus_hint(w, id, code);
    };
    h.command = [](const notebook::PageKit&, win::Window w, int id) {
      if (id == ID_QLT_SELECT_LOG) select_log_file(w);
      if (id == ID_QLT_CHANGE_TRACE) change_trace_options(w);
    };
  } else {
    // The result is dropped: a refused number does not hold the user on the page, and the record
    // keeps its former value for that field.
    h.left = [](const notebook::PageKit&, win::Window w) { qlt_commit_second_page(w); };
  }
}

win::Result Page4QLTDlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2) {
  return notebook::drive_page(qlt_kit(kQltStartSlot), w, m, p1, p2);
}
win::Result Page6QLTDlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2) {
  return notebook::drive_page(qlt_kit(kQltSecondSlot), w, m, p1, p2);
}

win::Result TraceOptionsDlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2) {
  switch (m) {
    case win::msg_init_dialog: {
      const std::uint32_t flags = quillet ? quillet->trace_flags : 0;
      // The copy trace_cancel restores; it must be taken before a click can change the record.
      qlt_pages.trace_on_open = flags;
      if (!qlt_gateway_mode())
        for (int id : {ID_QLT_TRACE_OPTION + 15, ID_QLT_TRACE_OPTION + 16, int(ID_QLT_GATEWAY_FRAME),
                       int(ID_QLT_GATEWAY_GROUP)})
          win::show(item(w, id), false);
      // The all marker checks every box, whatever the single bits say.
      for (int bit = 0; bit < kTraceOptions; ++bit)
        win::set_checked(option_box(w, bit), (flags & ALL_TRACEFLAG) || (flags & TraceFlagValues[bit]) ? 1 : 0);
      // Group boxes start clear even when all their options are on; they act as switches for the
      // group and do not report its state.
      for (const TraceGroup& g : trace_groups()) win::set_checked(item(w, g.box), 0);
      center_dialog_box(w);
      help::set_active_window(w);
      win::set_focus(option_box(w, 5));  // the first option, "Input"
      return 1;
    }
    case win::msg_control: {
      if (win::control_code(p1) != win::bn_clicked) break;
      const int id = win::control_id(p1);
      for (const TraceGroup& g : trace_groups()) {
        if (id == g.box) {
          // The group's new state goes to all its options; the record waits for OK.
          const int state = win::checked(item(w, g.box));
          // Only boxes change here. For group 2431 these are bits 12 and 10, which OK later
          // collects as 0x1400.
          for (int bit : g.bits) win::set_checked(option_box(w, bit), state);
          return 0;
        }
        for (int bit : g.bits) {
          if (id != ID_QLT_TRACE_OPTION + bit) continue;
          const bool on = win::checked(option_box(w, bit)) != 0;
          // Only the clicked bit changes. An all marker set earlier stays in the record until OK
          // builds the flags anew from the boxes.
          if (quillet) {
            if (on) quillet->trace_flags |= TraceFlagValues[bit];
            else quillet->trace_flags &= ~TraceFlagValues[bit];
          }
          // Clearing an option clears its group; setting one never sets it.
          if (!on) win::set_checked(item(w, g.box), 0);
          return 0;
        }
      }
      break;
    }
    case win::msg_command:
      switch (static_cast<int>(p1)) {
        case ID_QLT_TRACE_ALL:
          // The marker and all options give 0x8001FFFF.
          if (quillet) quillet->trace_flags = ALL_TRACEFLAG | kOptionBits;
          check_all(w, 1);
          // Without the Gateway its two options are taken out again, which leaves 0x80007FFF. This
          // asks whether it is installed, not whether the run is in gateway mode.
          if (!qlt_gateway_installed()) {
            for (int id : {int(ID_QLT_GATEWAY_GROUP), ID_QLT_TRACE_OPTION + 15, ID_QLT_TRACE_OPTION + 16})
              win::set_checked(item(w, id), 0);
            if (quillet) quillet->trace_flags &= ~kGatewayBits;
          }
          return 0;
        case ID_QLT_TRACE_NONE:
          if (quillet) quillet->trace_flags = 0;
          check_all(w, 0);
          return 0;
        case 1: {  // OK: the options checked, without the all marker
          // Built from the boxes and not from the record, because group clicks changed boxes
          // alone. After All with the Gateway installed this gives 0x1FFFF, so the page then lists
          // the options by name.
          std::uint32_t flags = 0;
          for (int bit = 0; bit < kTraceOptions; ++bit)
            if (win::checked(option_box(w, bit))) flags |= TraceFlagValues[bit];
          if (quillet) quillet->trace_flags = flags;
          win::dismiss_dialog(w, 1);
          return 0;
        }
        case 2:
          trace_cancel(w);
          return 0;
        default:
          return 0;
      }
    case win::msg_key: {
      win::KeyEvent k = win::decode_key(p1, p2);
      // Acts on the press and ignores the release, so one Esc cancels once.
      if (!k.is_release() && k.is_virtual() && k.vk == win::vk_esc) {
        trace_cancel(w);
        return 1;
      }
      break;
    }
    case win::msg_close:
      // Closing the window counts as Cancel, so the flags are restored here too.
      trace_cancel(w);
      return 0;
    default:
      break;
  }
  return win::default_dialog_proc(w, m, p1, p2);
}

}  // namespace dv
