// Buttons, check boxes, radio groups and list boxes: what the program sets, what a user's
// click or key does, the notifications both send, and what the widgets show and are named.
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "window_test_env.h"

namespace wt {
namespace {

using namespace win;

// Loads one dialog with each kind of control and drives it from both sides, by program calls and
// by clicks and keys. What happened is then read from the control's state, from the messages that
// recorder_proc collects in received() and, in interactive mode, from the Qt widgets. SetUp
// empties received() last, so the counts in a test cover its own actions. Controls runs in both
// modes; ControlWidgets adds tests that need real widgets.
const char* kControls =
    "DIALOG 91300 \"Controls\" 0 0 200 120 FRAME VISIBLE\n"
    "PUSHBUTTON 51 \"~Apply\" 4 4 40 12\n"
    "CHECKBOX 52 \"~Remember\" 4 20 80 10\n"
    "RADIOBUTTON 53 \"Red\" 4 34 40 10 GROUP\n"
    "RADIOBUTTON 54 \"Green\" 4 44 40 10\n"
    "RADIOBUTTON 55 \"Blue\" 4 54 40 10\n"
    "RADIOBUTTON 56 \"Small\" 60 34 40 10 GROUP\n"
    "RADIOBUTTON 57 \"Large\" 60 44 40 10\n"
    "LTEXT -1 \"~Items:\" 110 4 40 8\n"
    "LISTBOX 58 \"\" 110 14 80 40\n"
    "LISTBOX 59 \"\" 110 60 80 40 MULTIPLESEL\n"
    "PUSHBUTTON 60 \"Off\" 4 70 40 12 DISABLED\n"
    "END\n";

class Controls : public BothModes {
 protected:
  // Each test gets a fresh dialog, so checks, list items and selections do not carry over from one
  // test to the next.
  void SetUp() override {
    BothModes::SetUp();
    d = load(91300, kControls, recorder_proc);
    ASSERT_NE(d, 0u);
    if (widgets()) activate(d);
    received().clear();
  }
  Window c(int id) const { return window_from_id(d, id); }
  // A user's click: the mouse on the widget, or without widgets the space bar.
  void click(int id) {
    // qw() gives null without widgets, and that chooses the way: the mouse on the real widget, or
    // the space bar sent to the window. Tests can so expect the same result in both modes.
    if (QWidget* w = qw(c(id))) QTest::mouseClick(w, Qt::LeftButton);
    else press(c(id), vk_space);
  }
  Window d = 0;
};

TEST_P(Controls, PushButtonsSendTheirCommand) {
  click(51);
  // The first press came through click(), this one from the keyboard; both must give the same
  // command with cmdsrc_pushbutton, hence two in all.
  press(c(51), vk_space);
  int commands = 0;
  for (const Received& r : received())
    if (r.m == msg_command) {
      ++commands;
      EXPECT_EQ(r.p1, 51);
      EXPECT_EQ(r.p2, cmdsrc_pushbutton);
    }
  EXPECT_EQ(commands, 2);
  // A disabled button does nothing: no command, no click (a key press may still move the
  // focus there, which is told as focus, not as an action).
  received().clear();
  // The template creates 60 as DISABLED, so no call is needed to switch it off.
  click(60);
  for (const Received& r : received()) {
    EXPECT_NE(r.m, msg_command);
    EXPECT_FALSE(r.m == msg_control && control_code(r.p1) == bn_clicked);
  }
}

TEST_P(Controls, CheckBoxesToggleAndReportTheNewState) {
  click(52);
  EXPECT_EQ(checked(c(52)), 1);
  click(52);
  EXPECT_EQ(checked(c(52)), 0);
  // Each notification carries the state after the click, 1 and then 0, not the state before it.
  EXPECT_EQ(received_clicks(), (std::vector<std::pair<int, Param>>{{52, 1}, {52, 0}}));
  set_checked(c(52), 1);
  EXPECT_EQ(checked(c(52)), 1);
  if (widgets()) { EXPECT_TRUE(static_cast<QCheckBox*>(qw(c(52)))->isChecked()); }
}

// A check box may be partly checked (a parent of options some of which are on); a click
// checks it, as a tri-state parent's does. A radio button has no third state.
TEST_P(Controls, APartlyCheckedBoxShowsItAndAClickChecksIt) {
  set_checked(c(52), 2);
  EXPECT_EQ(checked(c(52)), 2);
  if (widgets()) { EXPECT_EQ(static_cast<QCheckBox*>(qw(c(52)))->checkState(), Qt::PartiallyChecked); }
  click(52);
  EXPECT_EQ(checked(c(52)), 1);
  if (widgets()) { EXPECT_EQ(static_cast<QCheckBox*>(qw(c(52)))->checkState(), Qt::Checked); }
  click(52);
  EXPECT_EQ(checked(c(52)), 0);
  EXPECT_EQ(received_clicks(), (std::vector<std::pair<int, Param>>{{52, 1}, {52, 0}}));
  set_checked(c(56), 2);
  EXPECT_EQ(checked(c(56)), 1);
}

TEST_P(Controls, OneRadioButtonOfAGroupIsChecked) {
  click(54);
  click(57);
  // The group is asked for by its first button, and the answer is the id of the checked one. GROUP
  // in the template starts a group: 53 to 55 are one, 56 and 57 the other.
  EXPECT_EQ(checked_radio(d, 53), 54);
  EXPECT_EQ(checked_radio(d, 56), 57);  // the second group is its own
  click(55);
  EXPECT_EQ(checked_radio(d, 53), 55);
  EXPECT_EQ(checked(c(54)), 0);
  click(55);  // clicking the checked one keeps it checked
  EXPECT_EQ(checked(c(55)), 1);
  // Checking by the program must clear 55 just as a click would, and leave the other group's 57
  // alone.
  set_checked(c(53), 1);
  EXPECT_EQ(checked_radio(d, 53), 53);
  EXPECT_EQ(checked_radio(d, 56), 57);
  if (widgets()) {
    EXPECT_TRUE(static_cast<QRadioButton*>(qw(c(53)))->isChecked());
    EXPECT_FALSE(static_cast<QRadioButton*>(qw(c(55)))->isChecked());
  }
  // 0 is also the answer for a group with nothing checked, as the arrow test sees for 56.
  EXPECT_EQ(checked_radio(d, 52), 0);  // not a radio button
}

TEST_P(Controls, ArrowsMoveThroughARadioGroupAndCheck) {
  set_checked(c(53), 1);
  set_focus(c(53));
  // One key moves the focus and the check together. The keys run 53, 54, 55, 53, and then up from
  // the first goes round to 55.
  press(c(53), vk_down);
  EXPECT_EQ(focus_window(), c(54));
  EXPECT_EQ(checked_radio(d, 53), 54);
  press(c(54), vk_down);
  press(c(55), vk_down);  // round to the first of the group, not into the next group
  EXPECT_EQ(checked_radio(d, 53), 53);
  press(c(53), vk_up);
  EXPECT_EQ(checked_radio(d, 53), 55);
  EXPECT_EQ(checked_radio(d, 56), 0);
  if (widgets()) { EXPECT_TRUE(qw(c(55))->hasFocus()); }
}

TEST_P(Controls, ListBoxItemsAndSelection) {
  Window l = c(58);
  EXPECT_EQ(list_insert(l, list_end, "beta"), 0);
  EXPECT_EQ(list_insert(l, 0, "alpha"), 0);
  // A position past the end appends: with two items in the list, 99 becomes 2. The return value is
  // the place the item really got.
  EXPECT_EQ(list_insert(l, 99, "gamma"), 2);
  EXPECT_EQ(list_count(l), 3);
  EXPECT_EQ(list_item_text(l, 1), "beta");
  list_set_item_text(l, 1, "BETA");
  list_select(l, 1, true);
  list_select(l, 2, true);  // single selection: replaces
  EXPECT_EQ(list_selection(l), 2);
  // The second argument is the item to search after, so asking after 2 finds nothing more and
  // gives -1.
  EXPECT_EQ(list_selection(l, 2), -1);
  EXPECT_TRUE(list_delete(l, 0));
  EXPECT_FALSE(list_delete(l, 5));
  EXPECT_EQ(list_item_text(l, 0), "BETA");
  // alpha at 0 is gone, so the selected gamma moves from 2 to 1.
  EXPECT_EQ(list_selection(l), 1);  // the selection moved with its item
  int selects = 0;
  for (const Received& r : received())
    if (r.m == msg_control && control_code(r.p1) == ln_select) ++selects;
  // The two list_select calls account for both; the selection shifting with the delete sends none.
  EXPECT_EQ(selects, 2);
  if (widgets()) {
    auto* w = static_cast<QListWidget*>(qw(l));
    ASSERT_EQ(w->count(), 2);
    EXPECT_EQ(w->item(0)->text(), "BETA");
    EXPECT_TRUE(w->item(1)->isSelected());
    // The list has no text of its own and takes its name from the label before it in the template,
    // without the tilde.
    EXPECT_EQ(w->accessibleName(), "Items:");
  }
  list_clear(l);
  EXPECT_EQ(list_count(l), 0);
  EXPECT_EQ(list_selection(l), -1);
}

TEST_P(Controls, MultipleSelectionKeepsEachItem) {
  Window l = c(59);
  for (const char* s : {"a", "b", "c"}) list_insert(l, list_end, s);
  list_select(l, 0, true);
  list_select(l, 2, true);
  EXPECT_EQ(list_selection(l), 0);
  // Starting after item 0 gives the next selected one, 2. Passing each result back in walks
  // through the whole selection until -1.
  EXPECT_EQ(list_selection(l, 0), 2);
  list_select(l, 0, false);
  // Taking back item 0 must leave item 2 selected, which makes it the first found.
  EXPECT_EQ(list_selection(l), 2);
}

TEST_P(Controls, EnterOnAListBoxReportsIt) {
  Window l = c(58);
  list_insert(l, list_end, "x");
  set_focus(l);
  // Enter on a list is reported as ln_enter from the list's own id, even with no item selected by
  // the test.
  press(l, vk_newline);
  int enters = 0;
  for (const Received& r : received())
    if (r.m == msg_control && control_code(r.p1) == ln_enter && control_id(r.p1) == 58) ++enters;
  EXPECT_EQ(enters, 1);
}

TEST_P(Controls, EnableAndShowReachTheWidgets) {
  enable(c(51), false);
  show(c(52), false);
  EXPECT_FALSE(is_enabled(c(51)));
  EXPECT_FALSE(is_visible(c(52)));
  if (widgets()) {
    EXPECT_FALSE(qw(c(51))->isEnabled());
    EXPECT_FALSE(qw(c(52))->isVisible());
    // This one was disabled by the template and never by a call, so the initial state has to reach
    // the widget too.
    EXPECT_FALSE(qw(c(60))->isEnabled());
  }
  enable(c(51), true);
  show(c(52), true);
  EXPECT_TRUE(is_enabled(c(51)));
  if (widgets()) { EXPECT_TRUE(qw(c(52))->isVisible()); }
}

INSTANTIATE_TEST_SUITE_P(Modes, Controls, ::testing::Values(Mode::interactive, Mode::headless), mode_name);

// ---- With widgets ------------------------------------------------------------------------

class ControlWidgets : public Controls {};

TEST_P(ControlWidgets, AUserSelectionInTheListIsTheRecords) {
  Window l = c(58);
  for (const char* s : {"one", "two"}) list_insert(l, list_end, s);
  auto* w = static_cast<QListWidget*>(qw(l));
  QRect second = w->visualItemRect(w->item(1));
  // Qt's item views take mouse events on their viewport, and visualItemRect is in the viewport's
  // coordinates, so the click must go there and not to the list widget.
  QTest::mouseClick(w->viewport(), Qt::LeftButton, {}, second.center());
  EXPECT_EQ(list_selection(l), 1);
  QTest::mouseDClick(w->viewport(), Qt::LeftButton, {}, second.center());
  int selects = 0, enters = 0;
  for (const Received& r : received())
    if (r.m == msg_control && control_id(r.p1) == 58) {
      selects += control_code(r.p1) == ln_select;
      enters += control_code(r.p1) == ln_enter;
    }
  // The double click falls on the item already selected, so it adds an ln_enter but no second
  // ln_select.
  EXPECT_EQ(selects, 1);
  EXPECT_EQ(enters, 1);
}

TEST_P(ControlWidgets, ControlsAreNamedByTheirTexts) {
  struct Row {
    int id;
    const char* shown;
    const char* name;
  } rows[] = {{51, "&Apply", "Apply"}, {52, "&Remember", "Remember"}, {53, "Red", "Red"}};
  for (const Row& r : rows) {
    auto* b = qobject_cast<QAbstractButton*>(qw(c(r.id)));
    ASSERT_NE(b, nullptr) << r.id;
    EXPECT_EQ(b->text(), r.shown);
    EXPECT_EQ(b->accessibleName(), r.name);
  }
  // An ampersand in the program's text is a plain character but a mnemonic mark to Qt, so it is
  // doubled, while the tilde turns into a single one. The accessible name keeps the plain
  // ampersand and drops the tilde.
  set_text(c(51), "R&D ~now");
  EXPECT_EQ(static_cast<QPushButton*>(qw(c(51)))->text(), "R&&D &now");
  EXPECT_EQ(qw(c(51))->accessibleName(), "R&D now");
  EXPECT_EQ(qw(d)->accessibleName(), "Controls");
}

// Only interactive mode, since these tests use the widgets without asking widgets() first.
INSTANTIATE_TEST_SUITE_P(Widgets, ControlWidgets, ::testing::Values(Mode::interactive), mode_name);

}  // namespace
}  // namespace wt
