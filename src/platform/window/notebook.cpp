// The notebook's pages as records: order, top page, tab and status texts, attached dialogs.
#include "platform/window/notebook.h"
#include "platform/window/widget_side.h"

#include <algorithm>

namespace win {
namespace detail {
namespace {
// Keeps a notebook's pages in its record and changes them there first; a widget, when there is
// one, is then synced from the record. Callers name pages by id, while order and neighbours are
// worked out by index. Whatever can change the top page or its dialog ends in resync, which also
// sets the visibility of the attached dialogs. User turns, by Alt+PageUp/PageDown or nb_step, end
// in nb_turn_to_page, the one place that tells the owner. Handles are checked through nb_record,
// so one that is no notebook yields false, 0 or an empty result.
Record* nb_record(Window nb) {
  Record* r = find(nb);
  return r && r->kind == Kind::notebook && r->nb ? r : nullptr;
}

bool has_tab(const NbPage& p) { return p.kind & (page_major | page_minor); }

// Only the top page's dialog is visible; the others wait behind it.
void update_page_visibility(Record& nb) {
  // The dialog is looked up afresh on each pass; a page whose dialog has no record is skipped.
  for (const NbPage& p : nb.nb->pages)
    if (Record* d = find(p.window)) d->visible = p.id == nb.nb->top;
}

// Visibility is settled first, so the widget is synced from records that already agree with the
// top page.
void resync(Record& nb) {
  update_page_visibility(nb);
  if (nb.widget) widget_side()->sync_notebook(nb);
}
}  // namespace

int section_start(const Notebook& nb, int i) {
  // An index past the end is taken as the last page; with no pages k starts at -1 and the result
  // is -1.
  for (int k = std::min(i, static_cast<int>(nb.pages.size()) - 1); k >= 0; --k)
    if (nb.pages[k].kind & page_major) return k;
  return -1;
}

int tab_start(const Notebook& nb, int i) {
  int k = std::min(i, static_cast<int>(nb.pages.size()) - 1);
  while (k > 0 && !has_tab(nb.pages[k])) --k;
  // The walk stops at page 0 even if that page has no tab. An empty notebook gives -1.
  return k;
}

PagePos page_position(const Notebook& nb, int i) {
  const int count = static_cast<int>(nb.pages.size());
  if (i < 0 || i >= count) return {};
  // Pages are counted through their section: the pages after the section page up to the
  // next one ("Page 3 of 5"); the section page itself carries no number.
  int section = section_start(nb, i);
  if (section == i) return {};
  int end = i + 1;
  while (end < count && !(nb.pages[end].kind & page_major)) ++end;
  // With section pages at 0 and 6, page 3 gives 3 of 5. Pages before the first section page have
  // section -1, so two of them count as 1 of 2 and 2 of 2.
  return {i - section, end - section - 1};
}

void nb_user_turn(Window nb, PageId page) { nb_turn_to_page(nb, page, true); }

bool nb_step(Window nb, int delta) {
  Record* r = nb_record(nb);
  if (!r) return false;
  int i = r->nb->index_of(r->nb->top) + delta;
  // There is no wrapping: a step before the first page or past the last one is refused.
  if (i < 0 || i >= static_cast<int>(r->nb->pages.size())) return false;
  return nb_turn_to_page(nb, r->nb->pages[i].id, true);
}

Result notebook_proc(Window w, Msg m, Param p1, Param p2) {
  Record* r = find(w);
  if (!r) return 0;
  if (m == msg_key) {
    KeyEvent k = decode_key(p1, p2);
    // Only the press counts; acting on the release as well would turn two pages for one keystroke.
    if (!k.is_release() && k.is_virtual() && (k.flags & kc_alt) && (k.vk == vk_pageup || k.vk == vk_pagedown)) {
      nb_step(w, k.vk == vk_pageup ? -1 : 1);
      // The key counts as handled even at either end, where nb_step turns nothing.
      return 1;
    }
    return 0;
  }
  return default_window_proc(w, m, p1, p2);
}

}  // namespace detail

using namespace detail;

namespace {
// The member pointers choose which pair of sizes is set; a negative value is refused before either
// is written.
bool set_size(Window nb, int cx, int cy, int Notebook::*x, int Notebook::*y) {
  Record* r = nb_record(nb);
  if (!r || cx < 0 || cy < 0) return false;
  r->nb.get()->*x = cx;
  r->nb.get()->*y = cy;
  if (r->widget) widget_side()->sync_notebook(*r);
  return true;
}
}  // namespace

bool nb_set_major_tab_size(Window nb, int cx, int cy) { return set_size(nb, cx, cy, &Notebook::major_cx, &Notebook::major_cy); }
bool nb_set_minor_tab_size(Window nb, int cx, int cy) { return set_size(nb, cx, cy, &Notebook::minor_cx, &Notebook::minor_cy); }
bool nb_set_page_button_size(Window nb, int cx, int cy) { return set_size(nb, cx, cy, &Notebook::button_cx, &Notebook::button_cy); }

PageId nb_insert_page(Window nb, unsigned kind) {
  Record* r = nb_record(nb);
  if (!r) return 0;
  NbPage p;
  // Ids start at 1 and are not reused after a deletion, so 0 can mean "no page" and an old id
  // cannot name a newer page.
  p.id = r->nb->next_id++;
  p.kind = kind;
  r->nb->pages.push_back(p);
  // The first page becomes the top page without a notification to the owner.
  if (r->nb->top == 0) r->nb->top = p.id;
  resync(*r);
  return p.id;
}

bool nb_delete_page(Window nb, PageId page) {
  Record* r = nb_record(nb);
  if (!r) return false;
  int i = r->nb->index_of(page);
  if (i < 0) return false;
  auto& pages = r->nb->pages;
  // Taken before the erase, which destroys the page entry.
  Window dlg = pages[i].window;
  pages.erase(pages.begin() + i);
  if (r->nb->top == page) {
    if (pages.empty()) r->nb->top = 0;
    else r->nb->top = pages[std::min<size_t>(i, pages.size() - 1)].id;
  }
  // The page has left the list, so resync would no longer reach its dialog to hide it. The dialog
  // itself is not destroyed.
  if (Record* d = find(dlg)) d->visible = false;
  resync(*r);
  return true;
}

bool nb_set_tab_text(Window nb, PageId page, std::string_view text) {
  Record* r = nb_record(nb);
  NbPage* p = r ? r->nb->find(page) : nullptr;
  if (!p) return false;
  p->tab = std::string(text);
  if (r->widget) widget_side()->sync_notebook(*r);
  return true;
}

std::string nb_tab_text(Window nb, PageId page) {
  Record* r = nb_record(nb);
  NbPage* p = r ? r->nb->find(page) : nullptr;
  return p ? p->tab : std::string();
}

bool nb_set_status_text(Window nb, PageId page, std::string_view text) {
  Record* r = nb_record(nb);
  NbPage* p = r ? r->nb->find(page) : nullptr;
  // A page inserted without page_status_line refuses the text, and nb_show_page_status then
  // returns false too.
  if (!p || !(p->kind & page_status_line)) return false;
  p->status = std::string(text);
  if (r->widget) widget_side()->sync_notebook(*r);
  return true;
}

std::string nb_status_text(Window nb, PageId page) {
  Record* r = nb_record(nb);
  NbPage* p = r ? r->nb->find(page) : nullptr;
  return p ? p->status : std::string();
}

bool nb_set_page_window(Window nb, PageId page, Window dlg) {
  Record* r = nb_record(nb);
  NbPage* p = r ? r->nb->find(page) : nullptr;
  Record* d = find(dlg);
  if (!p || !d || dlg == nb) return false;
  p->window = dlg;
  // The page becomes the notebook's child, so keys it leaves unhandled reach the notebook.
  if (d->parent != nb) {
    // The old parent must let go of the dialog, or it would be listed as a child of two windows.
    if (Record* old = find(d->parent)) std::erase(old->children, dlg);
    d->parent = nb;
    r->children.push_back(dlg);
  }
  if (r->widget && d->widget) widget_side()->attach_page(*r, *d);
  resync(*r);
  return true;
}

Window nb_page_window(Window nb, PageId page) {
  Record* r = nb_record(nb);
  NbPage* p = r ? r->nb->find(page) : nullptr;
  // The stored handle can outlive its dialog, so it is returned only while a record still exists.
  return p && find(p->window) ? p->window : 0;
}

PageId nb_page_of_window(Window nb, Window dlg) {
  Record* r = nb_record(nb);
  // Pages without a dialog store 0, so a search for 0 would wrongly match one of them.
  if (!r || dlg == 0) return 0;
  for (const NbPage& p : r->nb->pages)
    if (p.window == dlg) return p.id;
  return 0;
}

Window nb_page_dialog_of(Window w) {
  for (; w != 0 && w != kDesktop; w = parent_of(w)) {
    // An attached dialog is its notebook's child (nb_set_page_window).
    Window nb = parent_of(w);
    if (nb_record(nb) != nullptr && nb_page_of_window(nb, w) != 0) return w;
  }
  return 0;
}

bool nb_show_page_status(Window page_dialog, std::string_view text) {
  if (page_dialog == 0) return false;
  Window nb = parent_of(page_dialog);
  PageId id = nb_page_of_window(nb, page_dialog);
  return id != 0 && nb_set_status_text(nb, id, text);
}

PageId nb_top_page(Window nb) {
  Record* r = nb_record(nb);
  return r ? r->nb->top : 0;
}

std::vector<PageId> nb_pages(Window nb) {
  std::vector<PageId> out;
  if (Record* r = nb_record(nb))
    for (const NbPage& p : r->nb->pages) out.push_back(p.id);
  return out;
}

bool nb_turn_to_page(Window nb, PageId page, bool notify) {
  Record* r = nb_record(nb);
  if (!r || !r->nb->find(page)) return false;
  // Turning to the page already on top succeeds without a notification.
  if (r->nb->top == page) return true;
  PageSelected ps;
  ps.notebook = nb;
  ps.left = r->nb->top;
  ps.selected = page;
  // Set before the owner is told, so a handler that asks for the top page gets the new one.
  r->nb->top = page;
  resync(*r);
  if (notify) {
    Window owner = r->owner ? r->owner : r->parent;
    int id = r->id;
    // The parameter points to a local, so the receiver must copy what it wants to keep.
    send_message(owner, msg_control, control_param(id, nb_page_selected), reinterpret_cast<Param>(&ps));
  }
  return true;
}

}  // namespace win
