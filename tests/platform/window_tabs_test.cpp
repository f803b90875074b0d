// Notebook tabs as assistive technology and the eye find them: page tabs of a page-tab list
// on each edge, the tab on top selected and drawn as the running style draws the selected
// tab of its own tab bars, and activating a tab a user turn with the owner's checks.
#include <QAccessible>
#include <QPushButton>
#include <QTabBar>

#include "window_test_env.h"

namespace wt {
namespace {

using namespace win;

class Tabs : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    main = load(91900, "DIALOG 91900 \"Tabs\" 0 0 400 190 FRAME\nNOTEBOOK 800 \"\" 0 0 390 188\nEND\n", turn_recorder_proc);
    ASSERT_NE(main, 0u);
    nb = window_from_id(main, 800);
    nb_set_major_tab_size(nb, 90, 30);
    nb_set_minor_tab_size(nb, 70, 15);
    sec_a = add(91901, page_major, "Sec ~A");
    local = add(91902, page_minor | page_status_line, "~Local");
    start = add(91903, page_minor | page_status_line, "Start");
    sec_b = add(91904, page_major | page_status_line, "Sec ~B");
    show(main, true);
    activate(main);
    nb_turn_to_page(nb, local, false);
    page_turns().turns.clear();
  }
  PageId add(int tid, unsigned kind, const char* tab) {
    register_template(tid, "DIALOG " + std::to_string(tid) + " \"Page\" 0 0 290 140\nENTRY 10 \"\" 4 4 100 10\nEND\n");
    Window dlg = load_dialog(main, main, default_dialog_proc, tid);
    PageId id = nb_insert_page(nb, kind);
    nb_set_tab_text(nb, id, tab);
    nb_set_page_window(nb, id, dlg);
    return id;
  }
  QPushButton* tab(const QString& name) const {
    for (auto* b : qw(nb)->findChildren<QPushButton*>())
      if (b->accessibleName() == name && b->isVisible()) return b;
    return nullptr;
  }
  QAccessibleInterface* a11y(const QString& name) const {
    QPushButton* b = tab(name);
    return b ? QAccessible::queryAccessibleInterface(b) : nullptr;
  }
  Window main = 0, nb = 0;
  PageId sec_a = 0, local = 0, start = 0, sec_b = 0;
};

TEST_F(Tabs, TabsArePageTabsOfOneListPerEdgeAndTheTopOneIsSelected) {
  struct Row {
    const char* name;
    const char* list;
    bool selected;
  } rows[] = {
      {"Sec A", "Section tabs", true}, {"Sec B", "Section tabs", false},
      {"Local", "Page tabs", true},    {"Start", "Page tabs", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    QAccessibleInterface* t = a11y(r.name);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->role(), QAccessible::PageTab);
    EXPECT_EQ(t->text(QAccessible::Name), r.name);
    EXPECT_TRUE(t->state().selectable);
    EXPECT_EQ(t->state().selected, r.selected);
    EXPECT_FALSE(t->state().checkable);  // not a check box
    QAccessibleInterface* list = t->parent();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::PageTabList);
    EXPECT_EQ(list->text(QAccessible::Name), r.list);
  }
  EXPECT_EQ(a11y("Sec A")->parent()->childCount(), 2);
}

TEST_F(Tabs, ActivatingATabIsAUserTurnWhoseCheckCanRefuseIt) {
  QAccessibleActionInterface* start_tab = a11y("Start")->actionInterface();
  ASSERT_NE(start_tab, nullptr);
  ASSERT_TRUE(start_tab->actionNames().contains(QAccessibleActionInterface::pressAction()));
  start_tab->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(nb_top_page(nb), start);
  ASSERT_EQ(page_turns().turns.size(), 1u);
  EXPECT_EQ(page_turns().turns[0].left, local);
  EXPECT_EQ(page_turns().turns[0].selected, start);
  EXPECT_TRUE(a11y("Start")->state().selected);
  EXPECT_FALSE(a11y("Local")->state().selected);

  // The page's check fails: the turn is told and turned back, and the tabs say so.
  page_turns().locked = start;
  a11y("Local")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(nb_top_page(nb), start);
  ASSERT_EQ(page_turns().turns.size(), 2u);
  EXPECT_EQ(page_turns().turns[1].selected, local);
  EXPECT_TRUE(a11y("Start")->state().selected);
  EXPECT_FALSE(a11y("Local")->state().selected);
  EXPECT_TRUE(tab("Start")->isChecked());
  EXPECT_FALSE(tab("Local")->isChecked());

  // Activating the tab on top turns nothing and leaves it selected.
  a11y("Start")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(page_turns().turns.size(), 2u);
  EXPECT_TRUE(a11y("Start")->state().selected);
}

// How light an image is on average, 0 to 255.
double lightness(const QImage& image) {
  double sum = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) sum += QColor(image.pixel(x, y)).lightness();
  return sum / std::max(1, image.width() * image.height());
}

TEST_F(Tabs, TheTabOnTopIsDrawnAsTheStyleDrawsTheSelectedTabOfItsTabBars) {
  // The running style's own tab bar, in both shapes the notebook uses: which way does the
  // selected tab differ from the others?
  for (QTabBar::Shape shape : {QTabBar::RoundedNorth, QTabBar::RoundedEast}) {
    QTabBar bar;
    bar.setShape(shape);
    bar.addTab("Sec A");
    bar.addTab("Sec B");
    bar.setCurrentIndex(0);
    bar.resize(bar.sizeHint());
    QImage own = bar.grab().toImage();
    double own_selected = lightness(own.copy(bar.tabRect(0)));
    double own_other = lightness(own.copy(bar.tabRect(1)));
    ASSERT_NE(own_selected, own_other);

    QPushButton* on = tab(shape == QTabBar::RoundedNorth ? "Local" : "Sec A");
    QPushButton* off = tab(shape == QTabBar::RoundedNorth ? "Start" : "Sec B");
    ASSERT_NE(on, nullptr);
    ASSERT_NE(off, nullptr);
    double selected = lightness(on->grab().toImage());
    double other = lightness(off->grab().toImage());
    SCOPED_TRACE(shape == QTabBar::RoundedNorth ? "page tabs" : "section tabs");
    EXPECT_EQ(selected > other, own_selected > own_other) << selected << " " << other;
  }
}

}  // namespace
}  // namespace wt
