#pragma once
// Notebook structure shared by the record API and the widget: which tab a page sits under.
#include "platform/window/records.h"

namespace win::detail {

// Index of the page whose major tab covers page i (nearest major page at or before it), or -1.
int section_start(const Notebook& nb, int i);
// Index of the page whose tab covers page i: continuation pages (no tab) share the tab of
// the page before them.
int tab_start(const Notebook& nb, int i);
// Position of page i among the working pages of its section: "Page n of m" (0 of 0 for a
// section page).
struct PagePos {
  int n = 0, m = 0;
};
PagePos page_position(const Notebook& nb, int i);
// A turn made by the user (tab, page button, keys): always notifies.
void nb_user_turn(Window nb, PageId page);
// Turns one page back (-1) or forward (+1); false when there is no page there.
bool nb_step(Window nb, int delta);

}  // namespace win::detail
