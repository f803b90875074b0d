// The notebook: pages of three kinds in order, tab and status texts per page, turning by the
// program and by the user with the page-selected notification, turning back from it, and with
// widgets where the tabs, status line and page buttons are and what they are named.
#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <cstdlib>
#include <functional>

#include "window_test_env.h"

namespace wt {
namespace {

using namespace win;

// The main window holds one notebook, id 800, and no pages: the fixture loads this dialog, looks
// the notebook up by that id and then attaches separately loaded page dialogs to it. Tests drive
// it through the nb_ calls, key presses or mouse clicks, and compare the page on top with the
// turns recorded in page_turns(). The notebook is 390 units wide, which the tab sizes chosen in
// the tests have to be measured against.
const char* kMain =
    "DIALOG 91500 \"Notebook test\" 0 0 400 190 FRAME\n"
    "NOTEBOOK 800 \"\" 0 0 390 188\n"
    "END\n";

// Builds the dialog text of one page: page_template(91511, 911) gives dialog 91511 titled "Page
// 91511" with the label "Field 911:" and entry field 911. The entry has to stay the last control,
// because field() takes the last child of the page as its field.
std::string page_template(int number, int field) {
  return "DIALOG " + std::to_string(number) + " \"Page " + std::to_string(number) + "\" 0 0 290 140\n" +
         "LTEXT -1 \"Field " + std::to_string(field) + ":\" 4 4 50 8\n" + "ENTRY " + std::to_string(field) +
         " \"\" 60 4 100 10\nEND\n";
}

// Sets up the same six pages for each test, in whichever mode the test parameter selects. Tests
// may rely on sec_a being on top and on the message log being empty when they begin.
class Notebook : public BothModes {
 protected:
  void SetUp() override {
    BothModes::SetUp();
    main = load(91500, kMain, turn_recorder_proc);
    ASSERT_NE(main, 0u);
    nb = window_from_id(main, 800);
    ASSERT_NE(nb, 0u);
    // Sizes are in dialog units, not pixels; the widget tests convert them with units_to_pixels
    // before comparing.
    ASSERT_TRUE(nb_set_major_tab_size(nb, 90, 30));
    ASSERT_TRUE(nb_set_minor_tab_size(nb, 70, 15));
    ASSERT_TRUE(nb_set_page_button_size(nb, 25, 25));
    // Section A: its own page, two tabs, the first with a continuation page; section B.
    sec_a = add(91510, 901, page_major, "Sec ~A");
    // Sections come only from the order of insertion: pages added after sec_a and before sec_b
    // belong to section A, so moving one of these lines changes what the tests expect.
    local = add(91511, 911, page_minor | page_status_line, "~Local");
    // Neither page_major nor page_minor, and no tab text: this page continues "Local" and is
    // reached by paging, not by a tab of its own.
    more = add(91512, 912, page_status_line, "");
    start = add(91513, 913, page_minor | page_status_line, "Start");
    sec_b = add(91514, 902, page_major | page_status_line, "Sec ~B");
    basic = add(91515, 921, page_minor | page_status_line, "Basic");
    show(main, true);
    // Only with widgets is there a real window to activate; the focus tests need it active.
    if (widgets()) activate(main);
    // Loading and showing may already have logged messages; dropping them leaves each test with
    // only what it causes itself.
    received().clear();
  }
  // Registers and loads the page dialog, then inserts a page, names its tab and attaches the
  // dialog. The checks are EXPECT because ASSERT cannot be used in a function that returns a
  // value, so a failure is reported but the remaining steps still run. An empty tab text is not
  // set at all.
  PageId add(int tid, int field, unsigned kind, const char* tab) {
    register_template(tid, page_template(tid, field));
    Window dlg = load_dialog(main, main, recorder_proc, tid);
    EXPECT_NE(dlg, 0u);
    PageId id = nb_insert_page(nb, kind);
    EXPECT_NE(id, 0u);
    if (*tab) { EXPECT_TRUE(nb_set_tab_text(nb, id, tab)); }
    EXPECT_TRUE(nb_set_page_window(nb, id, dlg));
    return id;
  }
  Window page(PageId id) const { return nb_page_window(nb, id); }
  // Gives the entry field as the last child of the page's dialog, or 0 when the dialog has no
  // record or no children.
  Window field(PageId id) const {
    Window p = page(id);
    Record* r = detail::find(p);
    return r && !r->children.empty() ? r->children.back() : 0;
  }
  using Record = detail::Record;
  Window main = 0, nb = 0;
  PageId sec_a = 0, local = 0, more = 0, start = 0, sec_b = 0, basic = 0;
};

TEST_P(Notebook, PagesKeepTheirOrderTabsAndDialogs) {
  EXPECT_EQ(nb_pages(nb), (std::vector<PageId>{sec_a, local, more, start, sec_b, basic}));
  EXPECT_EQ(nb_top_page(nb), sec_a);  // the first page inserted is on top
  EXPECT_EQ(nb_tab_text(nb, local), "~Local");
  EXPECT_EQ(nb_tab_text(nb, more), "");
  Window p = page(start);
  EXPECT_EQ(template_id(p), 91513);
  // The lookup works in both directions, and a window that is no page of the notebook gives 0.
  EXPECT_EQ(nb_page_of_window(nb, p), start);
  EXPECT_EQ(parent_of(p), nb);  // attached pages hand unused keys to the notebook
  EXPECT_EQ(nb_page_of_window(nb, main), 0u);
  EXPECT_FALSE(nb_set_tab_text(main, local, "x"));  // not a notebook
  EXPECT_FALSE(nb_set_major_tab_size(main, 1, 1));
  // Only the top page is visible.
  EXPECT_TRUE(is_visible(page(sec_a)));
  EXPECT_FALSE(is_visible(page(local)));
}

TEST_P(Notebook, EachPageHasItsOwnStatusLine) {
  EXPECT_TRUE(nb_set_status_text(nb, local, "Type the node name."));
  EXPECT_TRUE(nb_set_status_text(nb, basic, "Type the suffix."));
  // sec_a was inserted without page_status_line, so setting a text is refused. Reading it gives an
  // empty string, the same as for a page such as more whose text was never set.
  EXPECT_FALSE(nb_set_status_text(nb, sec_a, "no status line"));
  EXPECT_EQ(nb_status_text(nb, local), "Type the node name.");
  EXPECT_EQ(nb_status_text(nb, basic), "Type the suffix.");
  EXPECT_EQ(nb_status_text(nb, more), "");
  EXPECT_EQ(nb_status_text(nb, sec_a), "");
}

TEST_P(Notebook, ProgramTurnsNotifyTheOwnerWithLeftAndSelected) {
  EXPECT_TRUE(nb_turn_to_page(nb, local));
  EXPECT_TRUE(nb_turn_to_page(nb, start, false));  // quietly
  EXPECT_TRUE(nb_turn_to_page(nb, start));         // already on top: nothing happens
  EXPECT_FALSE(nb_turn_to_page(nb, 999));
  // Of the three successful turns only sec_a to local is recorded: the next is quiet and the last
  // changes nothing. ASSERT stops here on a wrong count, since the lines below index the list.
  ASSERT_EQ(page_turns().turns.size(), 1u);
  EXPECT_EQ(page_turns().turns[0].left, sec_a);
  EXPECT_EQ(page_turns().turns[0].selected, local);
  EXPECT_EQ(nb_top_page(nb), start);
  EXPECT_TRUE(is_visible(page(start)));
  EXPECT_FALSE(is_visible(page(local)));
}

TEST_P(Notebook, AltPageDownAndUpTurnFromAField) {
  // A quiet turn, so that the count below covers only the turns made by keys.
  nb_turn_to_page(nb, local, false);
  Window f = field(local);
  ASSERT_NE(f, 0u);
  set_focus(f);
  press(f, vk_pagedown, kc_alt);
  EXPECT_EQ(nb_top_page(nb), more);
  press(field(more), vk_pageup, kc_alt);
  EXPECT_EQ(nb_top_page(nb), local);
  ASSERT_EQ(page_turns().turns.size(), 2u);
  EXPECT_EQ(page_turns().turns[0].left, local);
  EXPECT_EQ(page_turns().turns[0].selected, more);
  EXPECT_EQ(page_turns().turns[1].left, more);
  EXPECT_EQ(page_turns().turns[1].selected, local);
  // At the ends there is nothing to turn to.
  nb_turn_to_page(nb, basic, false);
  press(field(basic), vk_pagedown, kc_alt);
  EXPECT_EQ(nb_top_page(nb), basic);
}

// With local locked, a turn to start must end with local on top again, and with its dialog visible
// rather than that of start.
TEST_P(Notebook, TheOwnerCanTurnBack) {
  nb_turn_to_page(nb, local, false);
  page_turns().locked = local;
  nb_turn_to_page(nb, start);
  EXPECT_EQ(nb_top_page(nb), local);
  ASSERT_EQ(page_turns().turns.size(), 1u);  // the turn back itself is quiet
  EXPECT_TRUE(is_visible(page(local)));
  EXPECT_FALSE(is_visible(page(start)));
}

TEST_P(Notebook, DeletingThePageOnTopShowsTheNext) {
  nb_turn_to_page(nb, more, false);
  // Fetched before the delete, while the id still leads to the dialog; afterwards the test checks
  // that the dialog no longer belongs to any page.
  Window dlg = page(more);
  EXPECT_TRUE(nb_delete_page(nb, more));
  // The order is sec_a, local, more, start, so start moves up when more goes. A second delete of
  // the same id fails and leaves five of the six pages.
  EXPECT_EQ(nb_top_page(nb), start);
  EXPECT_EQ(nb_page_of_window(nb, dlg), 0u);
  EXPECT_FALSE(nb_delete_page(nb, more));
  EXPECT_EQ(nb_pages(nb).size(), 5u);
}

INSTANTIATE_TEST_SUITE_P(Modes, Notebook, ::testing::Values(Mode::interactive, Mode::headless), mode_name);

// ---- The widget ---------------------------------------------------------------------------

class NotebookWidget : public Notebook {
 protected:
  QWidget* nbw() const { return qw(nb); }
  // Finds a button by its accessible name, which has no mnemonic mark ("Sec A" for "Sec ~A").
  // Hidden buttons are passed over, so nullptr also means that the tab is not showing at present.
  QPushButton* tab(const QString& name) const {
    for (auto* b : nbw()->findChildren<QPushButton*>())
      if (b->accessibleName() == name && b->isVisible()) return b;
    return nullptr;
  }
  // Found by description and regardless of visibility, so a test can also check that the label is
  // hidden.
  QLabel* status() const {
    for (auto* l : nbw()->findChildren<QLabel*>())
      if (l->accessibleDescription() == "Status line") return l;
    return nullptr;
  }
  QLabel* position() const {
    for (auto* l : nbw()->findChildren<QLabel*>())
      if (l->accessibleDescription() == "Place of the page under its tab") return l;
    return nullptr;
  }
  QStackedWidget* stack() const { return nbw()->findChild<QStackedWidget*>(); }
  // Maps a widget's rectangle to notebook coordinates, so that widgets with different parents can
  // be compared.
  QRect in_notebook(QWidget* w) const { return QRect(w->mapTo(nbw(), QPoint(0, 0)), w->size()); }
};

TEST_P(NotebookWidget, MajorTabsOnTheRightMinorTabsOfTheSectionOnTop) {
  QPushButton* a = tab("Sec A");
  QPushButton* b = tab("Sec B");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // The tilde of the tab text becomes Qt's ampersand mnemonic in the button text.
  EXPECT_EQ(a->text(), "Sec &A");
  EXPECT_EQ(a->accessibleDescription(), "Section tab");
  QRect pages = in_notebook(stack());
  // QRect::right() is the last column inside the rectangle (left + width - 1), so GE lets the tab
  // begin right at the edge of the pages.
  EXPECT_GE(in_notebook(a).left(), pages.right());
  EXPECT_GT(in_notebook(b).top(), in_notebook(a).top());
  Rect major = units_to_pixels(Rect{0, 0, 90, 30});
  EXPECT_EQ(a->size(), QSize(major.cx, major.cy));
  // Section A's minor tabs above its pages; section B's appear when B is on top.
  ASSERT_NE(tab("Local"), nullptr);
  ASSERT_NE(tab("Start"), nullptr);
  EXPECT_EQ(tab("Basic"), nullptr);
  EXPECT_LT(in_notebook(tab("Local")).bottom(), pages.top());
  EXPECT_EQ(tab("Local")->accessibleDescription(), "Page tab");
  EXPECT_TRUE(a->isChecked());
  nb_turn_to_page(nb, basic, false);
  EXPECT_EQ(tab("Local"), nullptr);
  ASSERT_NE(tab("Basic"), nullptr);
  // Both levels are marked: the minor tab of the page on top and the major tab of the section it
  // lies in.
  EXPECT_TRUE(tab("Basic")->isChecked());
  EXPECT_TRUE(tab("Sec B")->isChecked());
  EXPECT_FALSE(tab("Sec A")->isChecked());
}

TEST_P(NotebookWidget, TabsThatDoNotFitShareTheEdge) {
  // The program's own sizes: three minor tabs of 140 units do not fit beside the major tabs.
  nb_set_minor_tab_size(nb, 140, 30);
  // Added at the end, so both pages join Basic in section B. Three tabs of 140 units need 420,
  // more than the whole notebook's 390, of which the major tabs take another 90.
  add(91516, 922, page_minor | page_status_line, "Advanced");
  add(91517, 923, page_minor | page_status_line, "Central Services");
  nb_turn_to_page(nb, basic, false);
  // Lets pending layout events run before any geometry is read.
  QApplication::processEvents();
  QRect all = nbw()->rect();
  for (const char* name : {"Basic", "Advanced", "Central Services", "Sec A", "Sec B"}) {
    QPushButton* t = tab(name);
    ASSERT_NE(t, nullptr) << name;
    EXPECT_TRUE(all.contains(in_notebook(t))) << name;
  }
  EXPECT_LT(in_notebook(tab("Central Services")).right(), in_notebook(tab("Sec A")).left());
  Rect minor = units_to_pixels(Rect{0, 0, 140, 30});
  // Only the height is compared with the requested size, because the width has to give way for the
  // tabs to fit.
  EXPECT_EQ(tab("Basic")->height(), minor.cy);
}

TEST_P(NotebookWidget, ClicksOnTabsAndPageButtonsAreUserTurns) {
  QTest::mouseClick(tab("Local"), Qt::LeftButton);
  EXPECT_EQ(nb_top_page(nb), local);
  QPushButton* next = nullptr;
  for (auto* b : nbw()->findChildren<QPushButton*>())
    if (b->accessibleName() == "Next page") next = b;
  ASSERT_NE(next, nullptr);
  QTest::mouseClick(next, Qt::LeftButton);
  EXPECT_EQ(nb_top_page(nb), more);
  // A click on a section tab goes to the section's own page, sec_b, not to the first page with a
  // minor tab.
  QTest::mouseClick(tab("Sec B"), Qt::LeftButton);
  EXPECT_EQ(nb_top_page(nb), sec_b);
  ASSERT_EQ(page_turns().turns.size(), 3u);
  EXPECT_EQ(page_turns().turns[2].left, more);
  EXPECT_EQ(page_turns().turns[2].selected, sec_b);
  Rect button = units_to_pixels(Rect{0, 0, 25, 25});
  EXPECT_EQ(next->size(), QSize(button.cx, button.cy));
}

TEST_P(NotebookWidget, TheStatusLineAndPlaceAreThoseOfThePageOnTop) {
  nb_set_status_text(nb, local, "Local hint");
  nb_set_status_text(nb, more, "More hint");
  nb_turn_to_page(nb, local, false);
  ASSERT_NE(status(), nullptr);
  EXPECT_TRUE(status()->isVisible());
  EXPECT_EQ(status()->text(), "Local hint");
  // Section A has four pages, but its major page is not counted: local, more and start are 1, 2
  // and 3 of 3, and sec_a shows no place at all.
  EXPECT_EQ(position()->text(), "Page 1 of 3");  // counted through the section
  EXPECT_EQ(stack()->currentWidget(), qw(page(local)));
  EXPECT_EQ(stack()->accessibleName(), "Local");
  nb_turn_to_page(nb, more, false);
  EXPECT_EQ(status()->text(), "More hint");
  EXPECT_EQ(position()->text(), "Page 2 of 3");
  EXPECT_EQ(stack()->accessibleName(), "Local");  // a continuation page is under its tab
  // A new text for the page already on top must reach the label at once, without a turn.
  nb_set_status_text(nb, more, "Changed");
  EXPECT_EQ(status()->text(), "Changed");
  nb_turn_to_page(nb, start, false);
  EXPECT_EQ(position()->text(), "Page 3 of 3");
  nb_turn_to_page(nb, sec_a, false);
  EXPECT_FALSE(status()->isVisible());  // the section page has none
  EXPECT_EQ(position()->text(), "");
}

TEST_P(NotebookWidget, TurningTakesTheFocusOffTheLeftPageWithoutGivingItAway) {
  nb_turn_to_page(nb, local, false);
  set_focus(field(local));
  ASSERT_EQ(QApplication::focusWidget(), qw(field(local)));
  // Setting the focus may itself be logged, so the log is emptied just before the turn under test.
  received().clear();
  nb_turn_to_page(nb, more);
  QApplication::processEvents();
  // Any en_setfocus in the log means the turn put the focus into some control, which is left to
  // the program.
  for (const Received& r : received())
    if (r.m == msg_control && control_code(r.p1) == en_setfocus) ADD_FAILURE() << "focus went to " << control_id(r.p1);
  EXPECT_FALSE(qw(field(local))->hasFocus());
}

// A click on what turns nothing (the tab of the page on top, the status line, the place
// label) leaves the focus where it was: the notebook does not take it.
TEST_P(NotebookWidget, AClickThatTurnsNothingKeepsTheFocus) {
  struct Target {
    const char* what;
    // A function rather than a pointer, so the widget is looked up in each round after the turn to
    // local.
    std::function<QWidget*()> widget;
  };
  const Target targets[] = {
      {"the tab of the page on top", [&]() -> QWidget* { return tab("Local"); }},
      {"the status line", [&]() -> QWidget* { return status(); }},
      {"the place label", [&]() -> QWidget* { return position(); }},
  };
  for (const Target& t : targets) {
    // Each round restores page, focus and an empty turn list, so one target cannot affect the
    // next.
    nb_turn_to_page(nb, local, false);
    set_focus(field(local));
    ASSERT_EQ(QApplication::focusWidget(), qw(field(local)));
    page_turns().turns.clear();
    QWidget* w = t.widget();
    ASSERT_NE(w, nullptr) << t.what;
    QTest::mouseClick(w, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), qw(field(local))) << t.what;
    EXPECT_EQ(focus_window(), field(local)) << t.what;
    EXPECT_EQ(nb_top_page(nb), local) << t.what;
    EXPECT_TRUE(page_turns().turns.empty()) << t.what;
    // A click can toggle a checkable button off; the tab of the page on top must stay checked.
    EXPECT_TRUE(tab("Local")->isChecked()) << t.what;
  }
}

// Rendered once for a look at it: NOTEBOOK_PNG=<file> writes the picture.
TEST_P(NotebookWidget, RendersOffscreen) {
  nb_set_status_text(nb, local, "Type the name of the local node: the name this workstation has in the SNA network.");
  nb_turn_to_page(nb, local, false);
  set_text(field(local), "NODE1");
  QPixmap shot = qw(main)->grab();
  EXPECT_FALSE(shot.isNull());
  EXPECT_EQ(shot.size(), qw(main)->size());
  if (const char* out = std::getenv("NOTEBOOK_PNG")) { EXPECT_TRUE(shot.save(out)); }
}

// What a screen reader reads of the status line: a status bar whose name and text are the
// message of the page on top.
TEST_P(NotebookWidget, TheStatusLineIsAStatusBarThatReadsItsMessage) {
  nb_turn_to_page(nb, local, false);
  // The interface is fetched once and kept through the steps, so it has to follow later changes of
  // the text.
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(status());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::StatusBar);
  ASSERT_NE(a->textInterface(), nullptr);
  // The middle step sets the text of more while local is on top, so the status bar must go on
  // reading the first message.
  struct Step {
    PageId page;
    const char* text;
    const char* read;  // what the status bar then reads
  } steps[] = {
      {local, "You can enter only digits (0-9) in this field.", "You can enter only digits (0-9) in this field."},
      {more, "Not on top.", "You can enter only digits (0-9) in this field."},
      {local, "The path must contain a backslash (as in C:\\TCPIP).", "The path must contain a backslash (as in C:\\TCPIP)."},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.text);
    nb_set_status_text(nb, s.page, s.text);
    EXPECT_EQ(a->text(QAccessible::Name), s.read);
    QAccessibleTextInterface* t = a->textInterface();
    // From 0 to characterCount() is the whole text, which must equal the accessible name.
    EXPECT_EQ(t->text(0, t->characterCount()), s.read);
  }
}

// Interactive mode only, since these tests look at real widgets. The tests of the base fixture are
// not repeated here; they run under their own instantiation.
INSTANTIATE_TEST_SUITE_P(Widgets, NotebookWidget, ::testing::Values(Mode::interactive), mode_name);

}  // namespace
}  // namespace wt
