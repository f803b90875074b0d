// Small window utilities every page relies on: the focus of the page on top, centring a
// dialog, and the procedure of a section page that has nothing of its own.
#include "platform/window/help.h"
#include "platform/window/window.h"
#include "notebook/component.h"
#include "notebook/globals.h"

namespace dv {

void ShowCursor() {
  if (hwndNotebook == 0) return;
  notebook::PageRef ref = notebook::find_page(win::nb_top_page(hwndNotebook));
  if (!ref) return;
  const notebook::FocusRow* row = nullptr;
  for (const notebook::FocusRow& r : ref.component->focus)
    if (r.slot == ref.slot) row = &r;
  if (row == nullptr) return;  // pages without a row keep whatever focus they have

  win::Window page = notebook::page_window(*ref.component, ref.slot);
  help::set_active_window(page);
  int focus_id = row->focus_of != nullptr ? row->focus_of() : row->focus;
  win::Window field = win::window_from_id(page, focus_id);
  if (field == 0) return;
  if (row->cursor == notebook::kSameAsFocus) {
    win::show_text_cursor(field);
    return;
  }
  win::set_focus(field);
  if (row->cursor == notebook::kNoCursor) return;
  // The text cursor shows at the end of its field's text while the focus is elsewhere, so
  // the user sees where typing will go after a Tab or a click.
  if (win::Window entry = win::window_from_id(page, row->cursor)) {
    int end = static_cast<int>(win::get_text(entry, 1024).size());
    win::set_selection(entry, end, end);
    win::show_cursor_elsewhere(entry);
  }
}

void center_dialog_box(win::Window w) {
  win::Rect r = win::window_rect(w);
  win::Rect s = win::screen_rect();
  // The halves round toward zero and are measured from the left and the bottom of the
  // screen, so an odd pixel of spare height stays above the window.
  int spare_height = s.cy - r.cy;
  win::move_window(w, s.x + (s.cx - r.cx) / 2, s.y + spare_height - spare_height / 2);
}

win::Result DoNothingProc(win::Window w, win::Msg m, win::Param p1, win::Param p2) {
  switch (m) {
    case UM_PAGE_ENTERED: {
      // Whichever section page is on top gives way to its section's first working page.
      notebook::PageRef top = notebook::find_page(win::nb_top_page(hwndNotebook));
      if (top && top.slot == kSectionSlot) {
        win::PageId first = notebook::page_id(*top.component, 0);
        if (first != 0) win::nb_turn_to_page(hwndNotebook, first, true);
      }
      return 0;
    }
    case win::msg_key: {
      win::KeyEvent k = win::decode_key(p1, p2);
      if (k.is_virtual() && k.vk == win::vk_esc) return 1;  // a page is never dismissed
      return win::default_dialog_proc(w, m, p1, p2);
    }
    default:
      return win::default_dialog_proc(w, m, p1, p2);
  }
}

namespace {
const notebook::Component* section_of(win::Window w) {
  notebook::PageRef ref = notebook::find_window(w);
  return ref ? ref.component : nullptr;
}
}  // namespace

win::Result IntroPanelConfigProc(win::Window w, win::Msg m, win::Param p1, win::Param p2) {
  const notebook::Component* c = section_of(w);
  switch (m) {
    case win::msg_init_dialog:
      return 1;  // not in its section's table yet: the section hears of it from after_page_inserted
    case UM_PAGE_ENTERED:
      if (c != nullptr && c->section_entered) c->section_entered();
      return 0;
    case win::msg_command:
      if (static_cast<int>(p1) == 2408) {
        if (c == nullptr || c->section_done_allowed == nullptr || c->section_done_allowed(w))
          win::send_message(hwndMainWindow, win::msg_close);
        return 0;
      }
      return win::default_dialog_proc(w, m, p1, p2);
    case win::msg_key: {
      win::KeyEvent k = win::decode_key(p1, p2);
      if (k.is_virtual() && k.vk == win::vk_esc) return 1;  // a page is never dismissed
      return win::default_dialog_proc(w, m, p1, p2);
    }
    case win::msg_query_keys_help:
      return 10;
    case win::msg_destroy:
      if (c != nullptr && c->section_closed) c->section_closed();
      return win::default_dialog_proc(w, m, p1, p2);
    default:
      return win::default_dialog_proc(w, m, p1, p2);
  }
}

}  // namespace dv
