// Texts, flags, check states and list items of windows: kept in the record, mirrored by
// the widget when there is one.
#include <algorithm>

#include "platform/window/widget_side.h"

namespace win {
namespace detail {
namespace {
// Stays null until set_help_hook is called; default_dialog_proc tests it before the call, so a
// help request without a hook is consumed with no effect.
HelpHook g_help_hook = nullptr;
}
HelpHook help_hook() { return g_help_hook; }

// The list's own handle travels as the second parameter, and notify_owner falls back to the parent
// when the record has no owner.
void notify_list_select(Record& r) { notify_owner(r, ln_select, r.handle); }

// A dialog unit is a quarter of the average character width across and an eighth of the
// character height down; without widgets a character box of 8 by 16 pixels stands in.
Rect units_to_pixels(const Record& dlg, Rect u) {
  int cw = 8, ch = 16;
  if (interactive()) widget_side()->char_box(cw, ch);
  // Multiplying before dividing keeps the fraction until the end: with a width of 7, 10 units give
  // 70 / 4 = 17 pixels, while 7 / 4 * 10 would give only 10.
  return {u.x * cw / 4, u.y * ch / 8, u.cx * cw / 4, u.cy * ch / 8};
}
}  // namespace detail

using namespace detail;

void set_help_hook(HelpHook hook) { g_help_hook = hook; }

// An empty record will do here, since the conversion reads nothing from the dialog it is given.
Rect units_to_pixels(Rect units) { return detail::units_to_pixels(Record{}, units); }

void set_text(Window w, std::string_view text) {
  Record* r = find(w);
  if (!r) return;
  if (r->kind == Kind::entry) {
    // Entries take their new text through this call alone; the plain store and sync below are for
    // the other kinds.
    entry_replace_text(*r, std::string(text));
    return;
  }
  r->text = std::string(text);
  if (r->widget) widget_side()->sync(*r);
}

std::string get_text(Window w, size_t max_chars) {
  Record* r = find(w);
  if (!r) return {};
  return r->text.substr(0, std::min(max_chars, r->text.size()));
}

// An id that is not found gives window 0, which no record has because handles start at 0x10000, so
// the call then does nothing.
void set_item_text(Window dlg, int id, std::string_view text) { set_text(window_from_id(dlg, id), text); }
std::string get_item_text(Window dlg, int id, size_t max_chars) {
  return get_text(window_from_id(dlg, id), max_chars);
}

void enable(Window w, bool on) {
  Record* r = find(w);
  if (!r || r->enabled == on) return;
  r->enabled = on;
  if (r->widget) widget_side()->sync(*r);
}
bool is_enabled(Window w) {
  Record* r = find(w);
  return r && r->enabled;
}

void show(Window w, bool on) {
  Record* r = find(w);
  if (!r) return;
  // Only this window's own flag changes; is_visible reports that flag without looking at the
  // parents.
  r->visible = on;
  if (r->widget) widget_side()->sync(*r);
}
bool is_visible(Window w) {
  Record* r = find(w);
  return r && r->visible;
}

// Sends no notification; click_button adds bn_clicked itself. State 2 stays 2 on a check box but
// becomes 1 on a radio button, as does any other nonzero state.
void set_checked(Window button, int state) {
  Record* r = find(button);
  if (!r || (r->kind != Kind::checkbox && r->kind != Kind::radiobutton)) return;
  // A check box may be partly checked (2): the parent of options some of which are on.
  r->check = state == 2 && r->kind == Kind::checkbox ? 2 : state ? 1 : 0;
  if (r->widget) widget_side()->sync(*r);
  // One radio button of a group is checked at a time, however it got checked.
  if (r->kind == Kind::radiobutton && r->check)
    for (Window o : radio_group(*r))
      if (Record* x = find(o); x && o != button && x->check) {
        x->check = 0;
        if (x->widget) widget_side()->sync(*x);
      }
}

int checked(Window button) {
  Record* r = find(button);
  return r ? r->check : 0;
}

// Any member's id will do as first_id, because radio_group walks back to the start of the group.
// With 101 to 103 in a group and 102 checked, the result is 102; 0 means none is checked.
int checked_radio(Window dlg, int first_id) {
  Record* first = find(window_from_id(dlg, first_id));
  if (!first || first->kind != Kind::radiobutton) return 0;
  for (Window w : radio_group(*first))
    if (Record* r = find(w); r && r->check) return r->id;
  return 0;
}

int list_insert(Window list, int index, std::string_view text) {
  Record* r = find(list);
  if (!r) return -1;
  int n = static_cast<int>(r->items.size());
  // An index out of range appends: -1 on a list of two items inserts at 2 and returns 2.
  if (index < 0 || index > n) index = n;
  r->items.insert(r->items.begin() + index, std::string(text));
  // The selection flags run parallel to the items, so both must be inserted and erased at the same
  // index.
  r->selected.insert(r->selected.begin() + index, false);
  if (r->widget) widget_side()->sync(*r);
  return index;
}

bool list_delete(Window list, int index) {
  Record* r = find(list);
  if (!r || index < 0 || index >= static_cast<int>(r->items.size())) return false;
  r->items.erase(r->items.begin() + index);
  r->selected.erase(r->selected.begin() + index);
  // Keeps the top on an existing item: with three items and top 2, a deletion leaves two and top
  // becomes 1. The inner max keeps the upper bound at 0 when the list becomes empty.
  r->top = std::clamp(r->top, 0, std::max(0, static_cast<int>(r->items.size()) - 1));
  if (r->widget) widget_side()->sync(*r);
  return true;
}

void list_clear(Window list) {
  Record* r = find(list);
  if (!r) return;
  r->items.clear();
  r->selected.clear();
  r->top = 0;
  if (r->widget) widget_side()->sync(*r);
}

int list_count(Window list) {
  Record* r = find(list);
  return r ? static_cast<int>(r->items.size()) : 0;
}

std::string list_item_text(Window list, int index) {
  Record* r = find(list);
  if (!r || index < 0 || index >= static_cast<int>(r->items.size())) return {};
  return r->items[index];
}

void list_set_item_text(Window list, int index, std::string_view text) {
  Record* r = find(list);
  if (!r || index < 0 || index >= static_cast<int>(r->items.size())) return;
  r->items[index] = std::string(text);
  if (r->widget) widget_side()->sync(*r);
}

void list_select(Window list, int index, bool on) {
  Record* r = find(list);
  if (!r || index < 0 || index >= static_cast<int>(r->items.size())) return;
  // Compared after both changes, so selecting the sole selected item again, which clears and
  // restores its flag, notifies nobody.
  auto before = r->selected;
  if (on && !r->multisel) std::fill(r->selected.begin(), r->selected.end(), false);
  r->selected[index] = on;
  if (r->selected == before) return;
  if (r->widget) widget_side()->sync(*r);
  // Comes last because the owner's handler runs inside this call and may change or destroy the
  // list; the record is not touched afterwards.
  notify_list_select(*r);
}

// Start with -1 and pass each result back in: with items 1 and 3 selected, the calls return 1, 3
// and then -1.
int list_selection(Window list, int after) {
  Record* r = find(list);
  if (!r) return -1;
  for (int i = std::max(after + 1, 0); i < static_cast<int>(r->selected.size()); ++i)
    if (r->selected[i]) return i;
  return -1;
}

void list_set_top(Window list, int index) {
  Record* r = find(list);
  // An empty list must leave here, since the clamp below would get an upper bound of -1, under its
  // lower bound.
  if (!r || r->kind != Kind::listbox || r->items.empty()) return;
  r->top = std::clamp(index, 0, static_cast<int>(r->items.size()) - 1);
  if (r->widget) widget_side()->sync(*r);
}

int list_top(Window list) {
  Record* r = find(list);
  return r ? r->top : 0;
}

Rect window_rect(Window w) {
  Record* r = find(w);
  if (!r) return {};
  // The widget's own rectangle takes precedence; the stored one answers only when there is no
  // widget.
  if (r->widget) return widget_side()->window_rect(*r);
  return r->px;
}

void move_window(Window w, int x, int y) {
  Record* r = find(w);
  if (!r) return;
  r->px.x = x;
  r->px.y = y;
  if (r->widget) widget_side()->move(*r, x, y);
}

void set_window_list_title(Window frame, std::string_view title) {
  Record* r = find(frame);
  if (!r) return;
  r->list_title = std::string(title);
  if (r->widget) widget_side()->sync(*r);
}

}  // namespace win
