// The registry of the notebook's sections and the lookups over their page tables.
#include "notebook/component.h"

#include "notebook/globals.h"

namespace dv::notebook {

// Created at the first call and shared by reference. A PageRef points into this list, so adding a
// section can invalidate results found earlier.
std::vector<Component>& components() {
  static std::vector<Component> list;
  return list;
}

// Gives 0 for a slot outside the table and for a section without a table, so callers need no range
// check.
win::PageId page_id(const Component& c, int slot) {
  return slot >= 0 && slot < c.slots && c.ids != nullptr ? c.ids[slot] : 0;
}

win::Window page_window(const Component& c, int slot) {
  return slot >= 0 && slot < c.slots && c.windows != nullptr ? c.windows[slot] : 0;
}

PageRef find_page(win::PageId id) {
  // An empty slot reads as 0 as well; without this test, looking up 0 would find the first such
  // slot.
  if (id == 0) return {};
  for (const Component& c : components())
    for (int s = 0; s < c.slots; ++s)
      if (page_id(c, s) == id) return PageRef{&c, s};
  return {};
}

PageRef find_window(win::Window w) {
  if (w == 0) return {};
  for (const Component& c : components())
    for (int s = 0; s < c.slots; ++s)
      if (page_window(c, s) == w) return PageRef{&c, s};
  return {};
}

bool any_section_changed() {
  for (const Component& c : components())
    if (c.any_change != nullptr && *c.any_change) return true;
  return false;
}

bool write_response_file(win::Window owner) {
  // The first section in the list that has the hook decides the result; later ones are not asked.
  for (const Component& c : components())
    if (c.write_response != nullptr) return c.write_response(owner);
  return true;
}

bool any_component_first_page() {
  // A single-page section has 1 slot and fails the size test, although its page also sits in slot
  // 0.
  for (const Component& c : components())
    if (c.slots == kPageSlots && page_id(c, 0) != 0) return true;
  return false;
}

namespace {
win::Window g_failed_field = 0;
}  // namespace

win::Window failed_leave_field() { return g_failed_field; }
void set_failed_leave_field(win::Window field) { g_failed_field = field; }

void turn_back(LeaveContext& ctx) {
  if (ctx.notification == nullptr) return;
  ctx.notification->selected = ctx.notification->left;
  win::nb_turn_to_page(ctx.notification->notebook, ctx.notification->left, false);
}

// The page is turned before the focus is set, so the field is on top when it receives it.
void turn_to_field(win::PageId id, win::Window page, int field) {
  if (hwndNotebook != 0 && id != 0) win::nb_turn_to_page(hwndNotebook, id, false);
  if (page != 0) win::set_focus(win::window_from_id(page, field));
}

}  // namespace dv::notebook
