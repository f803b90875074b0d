// Focus notifications of list boxes and buttons (entry fields have theirs in the entry tests)
// and the top item of a list box: in both modes, and with widgets driven by real events.
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

#include "window_test_env.h"

namespace wt {
namespace {

using namespace win;

const char* kControls =
    "DIALOG 91300 \"Focus\" 0 0 200 120 FRAME VISIBLE\n"
    "ENTRY 51 \"\" 4 4 100 10\n"
    "LISTBOX 52 \"\" 4 18 100 40\n"
    "PUSHBUTTON 53 \"~Press\" 4 62 40 12\n"
    "CHECKBOX 54 \"~Check\" 4 78 60 10\n"
    "RADIOBUTTON 55 \"~Radio\" 4 92 60 10 GROUP\n"
    "END\n";

bool is_focus_code(Notify c) {
  return c == en_setfocus || c == en_killfocus || c == ln_setfocus || c == ln_killfocus || c == bn_setfocus ||
         c == bn_killfocus;
}

// The focus notifications the dialog got, in order.
std::vector<std::pair<Notify, int>> focus_seen() {
  std::vector<std::pair<Notify, int>> seen;
  for (const Received& r : received())
    if (r.m == msg_control && is_focus_code(control_code(r.p1))) seen.push_back({control_code(r.p1), control_id(r.p1)});
  return seen;
}

class FocusList : public BothModes {
 protected:
  void SetUp() override {
    BothModes::SetUp();
    d = load(91300, kControls, recorder_proc);
    ASSERT_NE(d, 0u);
    if (widgets()) activate(d);
    list = window_from_id(d, 52);
    for (int i = 0; i < 30; ++i) list_insert(list, list_end, "item " + std::to_string(i));
    received().clear();
  }
  Window c(int id) const { return window_from_id(d, id); }
  Window d = 0, list = 0;
};

TEST_P(FocusList, TabReportsEveryControlThatLosesAndGetsTheFocus) {
  ASSERT_EQ(focus_window(), c(51));
  std::vector<std::pair<Notify, int>> want = {
      {en_killfocus, 51}, {ln_setfocus, 52},  {ln_killfocus, 52}, {bn_setfocus, 53},
      {bn_killfocus, 53}, {bn_setfocus, 54},  {bn_killfocus, 54}, {bn_setfocus, 55},
  };
  for (int i = 0; i < 4; ++i) press(focus_window(), vk_tab);
  EXPECT_EQ(focus_seen(), want);
  EXPECT_EQ(focus_window(), c(55));
  // The notification carries the control's window, as the entries' does.
  for (const Received& r : received())
    if (r.m == msg_control && control_code(r.p1) == bn_setfocus && control_id(r.p1) == 53) {
      EXPECT_EQ(r.p2, static_cast<Param>(c(53)));
    }
  received().clear();
  set_focus(c(55));  // already there: nothing to report
  set_focus(list);
  EXPECT_EQ(focus_seen(), (std::vector<std::pair<Notify, int>>{{bn_killfocus, 55}, {ln_setfocus, 52}}));
}

TEST_P(FocusList, TheTopItemIsKeptAndClampedToTheList) {
  list_set_top(list, 7);
  EXPECT_EQ(list_top(list), 7);
  if (widgets()) {
    auto* l = static_cast<QListWidget*>(qw(list));
    EXPECT_EQ(l->indexAt(QPoint(1, 1)).row(), 7);
  }
  // Selecting an item in view keeps the top; list_top(-3) is the first item.
  list_select(list, 9, true);
  EXPECT_EQ(list_top(list), 7);
  list_set_top(list, -3);
  EXPECT_EQ(list_top(list), 0);
  // The last item: headless it is the top; a list with widgets goes as far as it can.
  list_set_top(list, 100);
  if (widgets()) {
    EXPECT_GT(list_top(list), 7);
    EXPECT_LT(list_top(list), 29);
    EXPECT_EQ(static_cast<QListWidget*>(qw(list))->indexAt(QPoint(1, 1)).row(), list_top(list));
  } else {
    EXPECT_EQ(list_top(list), 29);
  }
  list_delete(list, 29);
  EXPECT_LE(list_top(list), 28);
  list_clear(list);
  EXPECT_EQ(list_top(list), 0);
  list_set_top(list, 3);  // nothing to show
  EXPECT_EQ(list_top(list), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, FocusList, ::testing::Values(Mode::interactive, Mode::headless), mode_name);

// ---- With widgets ----------------------------------------------------------------------------

class FocusListWidget : public FocusList {};

TEST_P(FocusListWidget, AMouseClickReportsTheFocusBeforeTheClick) {
  // A check box: a push button's command would end the dialog.
  QTest::mouseClick(qw(c(54)), Qt::LeftButton);
  std::vector<std::pair<Notify, int>> seen;
  for (const Received& r : received())
    if (r.m == msg_control && (is_focus_code(control_code(r.p1)) || control_code(r.p1) == bn_clicked))
      seen.push_back({control_code(r.p1), control_id(r.p1)});
  EXPECT_EQ(seen, (std::vector<std::pair<Notify, int>>{{en_killfocus, 51}, {bn_setfocus, 54}, {bn_clicked, 54}}));
  received().clear();
  auto* l = static_cast<QListWidget*>(qw(list));
  QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(1)).center());
  EXPECT_EQ(focus_seen(), (std::vector<std::pair<Notify, int>>{{bn_killfocus, 54}, {ln_setfocus, 52}}));
  EXPECT_EQ(list_selection(list), 1);
  received().clear();
  QTest::mouseClick(qw(c(53)), Qt::LeftButton);
  EXPECT_EQ(focus_seen(), (std::vector<std::pair<Notify, int>>{{ln_killfocus, 52}, {bn_setfocus, 53}}));
}

TEST_P(FocusListWidget, TheUsersScrollingMovesTheTop) {
  auto* l = static_cast<QListWidget*>(qw(list));
  set_focus(list);
  list_select(list, 0, true);
  for (int i = 0; i < 15; ++i) QTest::keyClick(l, Qt::Key_Down);
  EXPECT_EQ(list_selection(list), 15);
  EXPECT_GT(list_top(list), 0);
  EXPECT_EQ(l->indexAt(QPoint(1, 1)).row(), list_top(list));
  l->verticalScrollBar()->setValue(0);
  EXPECT_EQ(list_top(list), 0);
  // A program's selection out of view is scrolled into it, as before there was a top.
  list_select(list, 25, true);
  EXPECT_GT(list_top(list), 15);
}

INSTANTIATE_TEST_SUITE_P(Widgets, FocusListWidget, ::testing::Values(Mode::interactive), mode_name);

}  // namespace
}  // namespace wt
