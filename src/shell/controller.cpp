// The notebook controller: the main window's procedure. It builds the models and pages at
// set-up (or runs the one unattended action), checks every page the user leaves, skips the
// empty section pages and hands the close request on.
#include <vector>

#include "platform/window/window.h"
#include "resources/strings.h"
#include "notebook/component.h"
#include "shell/sections.h"
#include "shell/devadodu.h"
#include "notebook/globals.h"
#include "notebook/runmode.h"

namespace dv {
namespace {

using notebook::Component;
using notebook::PageRef;
using notebook::PageRow;
using notebook::PageType;
using notebook::components;

unsigned page_kind(PageType t) {
  switch (t) {
    case PageType::section: return win::page_major;
    case PageType::section_with_status: return win::page_major | win::page_status_line;
    case PageType::working: return win::page_minor | win::page_status_line;
    case PageType::continuation: return win::page_status_line;
  }
  return win::page_status_line;
}

void insert_page(Component& c, const PageRow& row) {
  if (row.slot < 0 || row.slot >= c.slots) return;
  MessageString = row.tab_string != 0 ? res::load_string(row.tab_string) : std::string();
  win::PageId id = win::nb_insert_page(hwndNotebook, page_kind(row.type));
  if (id == 0) return;
  if (row.tab_string != 0) win::nb_set_tab_text(hwndNotebook, id, MessageString);
  win::Window dlg = win::load_dialog(hwndMainWindow, hwndMainWindow, row.proc, row.dialog);
  if (dlg == 0 || !win::nb_set_page_window(hwndNotebook, id, dlg)) {
    // An empty page would only confuse; the template error has been told already.
    if (dlg != 0) win::destroy_window(dlg);
    win::nb_delete_page(hwndNotebook, id);
    return;
  }
  c.ids[row.slot] = id;
  c.windows[row.slot] = dlg;
  if (c.after_page_inserted) c.after_page_inserted(row.slot);
}

void insert_pages(Component& c) {
  if (c.before_pages) c.before_pages();
  for (const PageRow& row : c.pages)
    if (row.present == nullptr || row.present()) insert_page(c, row);
  if (c.after_pages) c.after_pages();
}

void run_unattended_action() {
  for (const shell::UnattendedAction& a : shell::unattended_actions()) {
    if (a.applies == nullptr || !a.applies()) continue;
    // A component that has no unattended action yet does nothing; the run still ends well.
    if (a.run != nullptr) a.run();
    break;
  }
}

// A run that covers no component says so on a page of its own instead of showing an empty
// notebook.
void show_nothing_to_configure() {
  constexpr int kNothingDialog = 99;
  constexpr int kNothingTab = 105;
  win::PageId id = win::nb_insert_page(hwndNotebook, page_kind(PageType::section));
  if (id == 0) return;
  win::nb_set_tab_text(hwndNotebook, id, res::load_string(kNothingTab));
  win::Window dlg = win::load_dialog(hwndMainWindow, hwndMainWindow, DoNothingProc, kNothingDialog);
  if (dlg == 0 || !win::nb_set_page_window(hwndNotebook, id, dlg)) {
    if (dlg != 0) win::destroy_window(dlg);
    win::nb_delete_page(hwndNotebook, id);
  }
}

void set_up() {
  if (!win::nb_set_major_tab_size(hwndNotebook, 90, 30) || !win::nb_set_minor_tab_size(hwndNotebook, 140, 30) ||
      !win::nb_set_page_button_size(hwndNotebook, 25, 25))
    return;

  std::vector<Component>& list = components();
  for (Component& c : list)
    if (c.general_info) c.general_info();
  for (Component& c : list)
    if (c.model_first && c.model_setup) c.model_setup();
  for (Component& c : list) {
    if (!c.model_first && c.model_setup) c.model_setup();
    if (section_pages_wanted(c)) insert_pages(c);
  }

  for (Component& c : list)
    if (c.any_change != nullptr && !c.reading_changes_stay) *c.any_change = false;
  if (run_mode().interactive) {
    if (win::nb_pages(hwndNotebook).empty()) show_nothing_to_configure();
    return;
  }
  run_unattended_action();
  closing = true;
  win::post_quit();
}

const notebook::LeaveRow* leave_row(const PageRef& ref) {
  if (!ref) return nullptr;
  for (const notebook::LeaveRow& row : ref.component->leave_checks)
    if (row.slot == ref.slot) return &row;
  return nullptr;
}

// The page that comes before the section page `section` in the notebook, passing over other
// skipped section pages; 0 when there is none.
win::PageId page_before(win::PageId section) {
  std::vector<win::PageId> pages = win::nb_pages(hwndNotebook);
  win::PageId before = 0;
  for (win::PageId id : pages) {
    if (id == section) return before;
    PageRef ref = notebook::find_page(id);
    bool skipped = ref && ref.slot == kSectionSlot && ref.component->skip_section_page;
    if (!skipped) before = id;
  }
  return 0;
}

// A section page that carries nothing of its own is never left on top: forwards it gives
// way to the section's first page, backwards to the page before the section.
void skip_section_page(win::PageId left, win::PageId selected) {
  PageRef sel = notebook::find_page(selected);
  if (!sel || sel.slot != kSectionSlot || !sel.component->skip_section_page) return;
  win::PageId first = notebook::page_id(*sel.component, 0);
  PageRef from = notebook::find_page(left);
  bool backwards = from && from.component == sel.component && from.slot == 0;
  win::PageId target = first;
  if (backwards) {
    win::PageId before = page_before(selected);
    if (before != 0) target = before;
  }
  if (target != 0) win::nb_turn_to_page(hwndNotebook, target, true);
}

// However the user tried to leave (mouse, tab, keys, mnemonic), a failed check leaves its
// message in the status line and the focus, with the text selected, in the faulty field.
void keep_user_on_fault(const notebook::LeaveContext& ctx, win::PageId left) {
  if (ctx.faulty_control == 0 || ctx.left_page == 0) return;
  win::Window field = win::window_from_id(ctx.left_page, ctx.faulty_control);
  if (field == 0) return;
  std::string message = win::nb_status_text(hwndNotebook, left);
  win::set_focus(field);
  win::set_selection(field, 0, static_cast<int>(win::get_text(field, 1024).size()));
  win::nb_set_status_text(hwndNotebook, left, message);
  notebook::set_failed_leave_field(field);
}

// Returns true when the handling ended with a turn back.
bool page_selected(win::PageSelected* ps) {
  notebook::set_failed_leave_field(0);
  notebook::LeaveContext ctx;
  ctx.notification = ps;
  ctx.left_page = win::nb_page_window(ps->notebook, ps->left);
  ctx.selected_page = win::nb_page_window(ps->notebook, ps->selected);
  win::PageId left = ps->left, selected = ps->selected;

  notebook::Leave outcome = notebook::Leave::accept;
  if (const notebook::LeaveRow* row = leave_row(notebook::find_page(left)); row != nullptr && row->check != nullptr)
    outcome = row->check(ctx);
  if (outcome == notebook::Leave::turned_back) {
    keep_user_on_fault(ctx, left);
    return true;
  }
  if (outcome == notebook::Leave::accept) {
    if (ctx.left_page != 0) win::send_message(ctx.left_page, UM_PAGE_LEFT);
    if (ctx.selected_page != 0) win::send_message(ctx.selected_page, UM_PAGE_ENTERED);
  }
  skip_section_page(left, selected);
  ShowCursor();
  return false;
}

}  // namespace

void skip_section_page_on_top() {
  if (hwndNotebook == 0) return;
  skip_section_page(0, win::nb_top_page(hwndNotebook));
}

win::Result ClientWndProc(win::Window w, win::Msg m, win::Param p1, win::Param p2) {
  switch (m) {
    case win::msg_init_dialog:
      return 0;  // no focus set: main gives it once the pages exist
    case UM_SETUP:
      set_up();
      return 0;
    case win::msg_control:
      if (win::control_code(p1) == win::nb_page_selected && p2 != 0) {
        if (page_selected(reinterpret_cast<win::PageSelected*>(p2))) return 0;
      }
      return win::default_dialog_proc(w, m, p1, p2);
    case win::msg_close:
      close_request();
      return 0;
    default:
      return win::default_dialog_proc(w, m, p1, p2);
  }
}

}  // namespace dv
