// The Define modes page (the default mode of every port and the list of per-port modes) and
// its Add Mode dialog.
#include <algorithm>
#include <array>
#include <cstdio>

#include "notebook/component.h"
#include "platform/window/help.h"
#include "resources/strings.h"
#include "sockets/snapages.h"
#include "text/ascii.h"
#include "validation/filters.h"
#include "validation/validators.h"

namespace dv {
namespace {

constexpr int kPortTooLarge = 1456;    // "This value can't be larger than 32767."
// Runs the page that edits the default mode and the per-port modes, and the dialog for a single
// entry. The list box is only a view: an edit changes the record, and refill then rebuilds the
// list from it in the same order. Page and dialog pass an entry through NewPort and NewMode, which
// the page sets before opening the dialog and uses after it returns 1. The default mode moves from
// its field into the record when the page is left.
constexpr int kPortAtLeastOne = 1457;  // "This value must be at least 1."

win::Window item(win::Window page, int id) { return win::window_from_id(page, id); }

std::string default_mode_text() { return res::load_string(kQltDefaultModeString); }

void enable_edit(win::Window page, bool on) {
  win::enable(item(page, ID_QLT_EDIT_MODE), on);
  win::enable(item(page, ID_QLT_DELETE_MODE), on);
}

// The list again from the record; `select`: the index to select, -1 none.
void refill(win::Window page, int select) {
  win::Window list = item(page, ID_QLT_MODE_LIST);
  win::list_clear(list);
  if (!quillet) return;
  for (const qlt_mode& m : quillet->modes) win::list_insert(list, win::list_end, qlt_mode_item(m));
  // An index outside the list selects nothing, and the buttons below then follow the actual
  // selection.
  if (select >= 0 && select < win::list_count(list)) win::list_select(list, select, true);
  enable_edit(page, win::list_selection(list) >= 0);
}

int index_of_port(std::uint32_t port) {
  if (!quillet) return -1;
  for (std::size_t i = 0; i < quillet->modes.size(); ++i)
    if (quillet->modes[i].port == port) return static_cast<int>(i);
  return -1;
}

int selected(win::Window page) { return win::list_selection(item(page, ID_QLT_MODE_LIST)); }

// The item at `at` is shown with up to three items above it.
void scroll_to(win::Window page, int at) {
  if (at >= 0) win::list_set_top(item(page, ID_QLT_MODE_LIST), std::max(0, at - 3));
}

// "21: #BATCH" gives "21". Text without the separator comes back whole, because substr accepts
// npos as its length.
std::string port_text_of(const std::string& item_text) { return item_text.substr(0, item_text.find(": ")); }

// ---- Add Mode dialog: its fields' filters report to the modes page, which the dialog
// covers; what they report while it is open shows in the dialog's own status line as well.

struct AddModeChain {
  int id;
  win::WindowProc next;
};
std::array<AddModeChain, 2> add_mode_chain{{{ID_QLT_ADD_PORT, nullptr}, {ID_QLT_ADD_MODE, nullptr}}};

std::string modes_page_status() {
  win::Window page = hwndPageSna[kQltModesSlot];
  win::PageId id = page && hwndNotebook ? win::nb_page_of_window(hwndNotebook, page) : 0;
  return id ? win::nb_status_text(hwndNotebook, id) : std::string();
}

void show_add_mode_status(win::Window dlg, const std::string& text) {
  win::set_item_text(dlg, ID_QLT_ADD_STATUS, text);
  show_page_status(hwndPageSna[kQltModesSlot], text);
}

win::Result add_mode_field_proc(win::Window field, win::Msg m, win::Param p1, win::Param p2) {
  win::WindowProc next = nullptr;
  for (const AddModeChain& c : add_mode_chain)
    if (c.id == win::window_id(field)) next = c.next;
  const std::string before = modes_page_status();
  const int beeps = win::beep_count();
  win::Result r = next ? next(field, m, p1, p2) : win::default_window_proc(field, m, p1, p2);
  // A refusal repeated shows the same text again: the beep tells it came.
  if (modes_page_status() != before || win::beep_count() != beeps)
    win::set_item_text(win::parent_of(field), ID_QLT_ADD_STATUS, modes_page_status());
  return r;
}

bool run_add_mode(win::Window page) {
  return win::dialog_box(win::kDesktop, page, AddModeDlgProc, kQltAddModeDialog) == 1;
}

void new_mode(win::Window page) {
  // Port 0 makes the dialog open with its port field unset.
  NewPort = 0;
  NewMode.clear();
  if (!run_add_mode(page)) return;
  SNA_any_change = true;
  add_mode_list_item(NewPort, NewMode);
  // If add_mode_list_item refused the name and the port is new, the index is -1: nothing is
  // selected and scroll_to does nothing.
  refill(page, index_of_port(NewPort));
  scroll_to(page, index_of_port(NewPort));
}

void edit_mode(win::Window page) {
  int at = selected(page);
  if (at < 0) return;
  std::string text = win::list_item_text(item(page, ID_QLT_MODE_LIST), at);
  // A negative number is raised to 0 before the cast, since converting it to an unsigned type
  // would be undefined.
  NewPort = static_cast<std::uint32_t>(std::max<long double>(0, leading_number(port_text_of(text))));
  std::size_t colon = text.find(": ");
  NewMode = colon == std::string::npos ? std::string() : text.substr(colon + 2);
  if (run_add_mode(page)) {
    SNA_any_change = true;
    // A changed port adds an entry; the old one stays.
    add_mode_list_item(NewPort, NewMode);
    refill(page, index_of_port(NewPort));
  }
  // After a cancel NewPort still holds the port set above, because the dialog writes it only when
  // it accepts.
  scroll_to(page, index_of_port(NewPort));  // cancelled too: the entry that was edited
}

void delete_mode(win::Window page) {
  int at = selected(page);
  if (at < 0 || !quillet) return;
  SNA_any_change = true;
  std::string port_text = port_text_of(win::list_item_text(item(page, ID_QLT_MODE_LIST), at));
  // The number is kept to choose the next selection; the deletion itself matches the port as text.
  NewPort = static_cast<std::uint32_t>(std::max<long double>(0, leading_number(port_text)));
  delete_mode_list_item(port_text);
  // The last entry whose port is not above the deleted one, or the first.
  int select = quillet->modes.empty() ? -1 : 0;
  // Ports ascend, so the last match wins. With 21, 23 and 80, deleting 23 selects 21; deleting 21
  // matches nothing and leaves index 0, now 23.
  for (std::size_t i = 0; i < quillet->modes.size(); ++i)
    if (quillet->modes[i].port <= NewPort) select = static_cast<int>(i);
  refill(page, select);
  scroll_to(page, select);
}

void modes_defaults(const notebook::PageKit&, win::Window page) {
  SNA_any_change = true;
  win::set_item_text(page, ID_QLT_DEFAULT_MODE, default_mode_text());
}

void modes_fill(const notebook::PageKit&, win::Window page) {
  if (!quillet) return;
  qlt_fill(page, ID_QLT_DEFAULT_MODE, quillet->default_mode.empty() ? default_mode_text() : quillet->default_mode);
  refill(page, quillet->modes.empty() ? -1 : 0);
}

void modes_control(const notebook::PageKit&, win::Window page, int id, win::Notify code) {
  if (id != ID_QLT_MODE_LIST) return;
  if (code == win::ln_select) enable_edit(page, selected(page) >= 0);
  if (code == win::ln_enter) edit_mode(page);
}

void modes_command(const notebook::PageKit&, win::Window page, int id) {
  switch (id) {
    case ID_QLT_NEW_MODE: new_mode(page); break;
    case ID_QLT_EDIT_MODE: edit_mode(page); break;
    case ID_QLT_DELETE_MODE: delete_mode(page); break;
    default: break;
  }
}

}  // namespace

// port_text_of and edit_mode take this text apart at the first ": ", so the separator must change
// in all three places.
std::string qlt_mode_item(const qlt_mode& m) { return std::to_string(m.port) + ": " + m.mode; }

// Page 0, a page that does not exist, leaves the record alone. Upper-casing here keeps the
// record's rule for mode names however the text was entered.
void qlt_commit_modes_page(win::Window page) {
  if (!quillet || page == 0) return;
  std::string text = ascii::upper(win::get_item_text(page, ID_QLT_DEFAULT_MODE, kQltModeChars));
  if (!text.empty())
    quillet->default_mode = text;
  else
    qlt_fill(page, ID_QLT_DEFAULT_MODE, default_mode_text());  // the record keeps its value
}

void qlt_modes_hooks(notebook::PageKit& kit) {
  notebook::PageHooks& h = kit.hooks;
  kit.defaults = modes_defaults;
  h.fill = modes_fill;
  h.created = notebook::kit_focus_first;
  // Entering the page keeps what it holds, Undo's state too.
  h.entered = notebook::kit_focus_first;
  h.left = [](const notebook::PageKit&, win::Window w) { qlt_commit_modes_page(w); };
  h.control = modes_control;
  h.command = modes_command;
}

win::Result Page5QLTDlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2) {
  return notebook::drive_page(qlt_kit(kQltModesSlot), w, m, p1, p2);
}

win::Result AddModeDlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2) {
  switch (m) {
    case win::msg_init_dialog: {
      win::Window port = item(w, ID_QLT_ADD_PORT), mode = item(w, ID_QLT_ADD_MODE);
      // The dialog's refusals are told on the modes page that opened it.
      const win::Window modes = hwndPageSna[kQltModesSlot];
      install_filter(port, check_number_field_proc, {.largest = 32767, .too_large = kPortTooLarge, .status_page = modes});
      install_filter(mode, check_network_name_proc,
                     {.first_digit = kQltModeFirstDigitMessage, .changed = &SNA_any_change, .status_page = modes});
      for (AddModeChain& c : add_mode_chain) c.next = win::subclass_window(item(w, c.id), add_mode_field_proc);
      win::set_text_limit(port, 5);
      win::set_text_limit(mode, static_cast<int>(kQltModeChars));
      if (NewPort != 0) win::set_text(port, std::to_string(NewPort));
      win::set_text(mode, NewMode);
      center_dialog_box(w);
      win::set_focus(port);
      help::set_active_window(w);
      return 1;
    }
    case win::msg_command:
      switch (static_cast<int>(p1)) {
        case 1: {
          long double port = leading_number(win::get_item_text(w, ID_QLT_ADD_PORT, 5));
          if (port < 1) {
            MessageString = res::load_string(kPortAtLeastOne);
            show_add_mode_status(w, MessageString);
            win::beep(1000, 70);
            return 0;  // the dialog stays
          }
          NewPort = static_cast<std::uint32_t>(port);
          NewMode = ascii::upper(win::get_item_text(w, ID_QLT_ADD_MODE, kQltModeChars));  // pasted text too
          win::dismiss_dialog(w, 1);
          return 0;
        }
        case 2:
          win::dismiss_dialog(w, 0);
          return 0;
        default:
          return 0;
      }
    default:
      return win::default_dialog_proc(w, m, p1, p2);
  }
}

}  // namespace dv
