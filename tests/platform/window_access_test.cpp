// What assistive technology reads and does through Qt's accessibility interface: radio
// buttons as one group named by its question, activated as a click activates them; fields
// named by the whole of a label of several lines; windows as frames and dialogs that say
// when they are modal.
#include <QAccessible>
#include <QRadioButton>
#include <QTimer>

#include "support/keys.h"
#include "window_test_env.h"

namespace wt {
namespace {

using namespace win;

const char* kChoices =
    "DIALOG 91800 \"Choices\" 0 0 240 150 FRAME VISIBLE\n"
    "CTEXT -1 \"Configure the thing\" 6 2 228 9\n"
    "CTEXT -1 \"Change these only with permission.\" 6 12 228 8\n"
    "LTEXT -1 \"Maximum number of seconds to wait for \" 14 26 150 8\n"
    "LTEXT -1 \"a connection:\" 14 34 150 8\n"
    "ENTRY 81 \"\" 170 29 50 11\n"
    "LTEXT -1 \"Maximum number of seconds to retry\" 14 46 150 8\n"
    "LTEXT -1 \"a connection:\" 14 54 150 8\n"
    "ENTRY 82 \"\" 170 49 50 11\n"
    "LTEXT -1 \"Wait for\\nthe ~answer:\" 14 66 150 16\n"
    "ENTRY 83 \"\" 170 68 50 11\n"
    "LTEXT -1 \"Is this a critical workstation?\" 14 86 200 8\n"
    "RADIOBUTTON 84 \"~Yes\" 20 96 50 10 GROUP\n"
    "RADIOBUTTON 85 \"~No\" 80 96 50 10\n"
    "GROUPBOX 86 \"Size\" 14 108 200 24\n"
    "RADIOBUTTON 87 \"Small\" 20 116 50 10 GROUP\n"
    "RADIOBUTTON 88 \"Large\" 80 116 50 10\n"
    "PUSHBUTTON 89 \"~Save\" 14 134 60 14\n"
    "END\n";

class Access : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    d = load(91800, kChoices, recorder_proc);
    ASSERT_NE(d, 0u);
    activate(d);
    set_checked(c(84), 1);
    set_checked(c(88), 1);
    received().clear();
  }
  Window c(int id) const { return window_from_id(d, id); }
  QAccessibleInterface* a11y(int id) const { return QAccessible::queryAccessibleInterface(qw(c(id))); }
  Window d = 0;
};

TEST_F(Access, FieldsAreNamedByTheWholeOfTheirLabel) {
  struct Row {
    int id;
    const char* name;
  } rows[] = {
      {81, "Maximum number of seconds to wait for a connection:"},
      {82, "Maximum number of seconds to retry a connection:"},
      {83, "Wait for the answer:"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    QAccessibleInterface* a = a11y(r.id);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name), r.name);
  }
  // The label of two lines reads as one line too.
  QAccessibleInterface* wrapped = QAccessible::queryAccessibleInterface(qw(c(83))->parentWidget());
  ASSERT_NE(wrapped, nullptr);
  bool found = false;
  for (int i = 0; i < wrapped->childCount(); ++i)
    found |= wrapped->child(i)->role() == QAccessible::StaticText && wrapped->child(i)->text(QAccessible::Name) == "Wait for the answer:";
  EXPECT_TRUE(found);
}

TEST_F(Access, RadioButtonsAreOneGroupNamedByItsQuestion) {
  struct Row {
    int first, second;
    const char* question;
  } rows[] = {{84, 85, "Is this a critical workstation?"}, {87, 88, "Size"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.question);
    QAccessibleInterface* one = a11y(r.first);
    QAccessibleInterface* other = a11y(r.second);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(one->role(), QAccessible::RadioButton);
    EXPECT_EQ(other->role(), QAccessible::RadioButton);
    EXPECT_TRUE(one->state().checkable);
    // Both in one group, which is named by the question; each says it too.
    QAccessibleInterface* group = one->parent();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name), r.question);
    EXPECT_EQ(other->parent(), group);
    EXPECT_EQ(group->childCount(), 2);
    EXPECT_EQ(one->text(QAccessible::Description), r.question);
    EXPECT_EQ(group->parent(), QAccessible::queryAccessibleInterface(qw(d)));
  }
  EXPECT_NE(a11y(84)->parent(), a11y(87)->parent());
  EXPECT_EQ(a11y(81)->parent(), QAccessible::queryAccessibleInterface(qw(d)));  // fields are not grouped
}

// Tab reaches a radio group once, on its checked button (or the one the arrows moved to),
// as in native dialogs; Shift+Tab goes back the same way.
TEST_F(Access, ARadioGroupIsOneTabStop) {
  set_focus(c(83));
  const int forward[] = {84, 88, 89, 81};
  for (int id : forward) {
    testsupport::press(focus_window(), vk_tab);
    EXPECT_EQ(window_id(focus_window()), id);
  }
  set_focus(c(89));
  testsupport::press(focus_window(), vk_backtab, kc_shift);
  EXPECT_EQ(window_id(focus_window()), 88);
  testsupport::press(focus_window(), vk_left);  // the arrow moves inside and checks
  EXPECT_EQ(window_id(focus_window()), 87);
  testsupport::press(focus_window(), vk_backtab, kc_shift);
  EXPECT_EQ(window_id(focus_window()), 84);
  testsupport::press(focus_window(), vk_tab);
  EXPECT_EQ(window_id(focus_window()), 87);
}

TEST_F(Access, ActivatingARadioButtonChecksItAloneAndNotifiesAsAClick) {
  for (const QString& action : {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction()}) {
    SCOPED_TRACE(action.toStdString());
    set_checked(c(84), 1);
    received().clear();
    QAccessibleActionInterface* no = a11y(85)->actionInterface();
    ASSERT_NE(no, nullptr);
    ASSERT_TRUE(no->actionNames().contains(action));
    no->doAction(action);
    QApplication::processEvents();
    EXPECT_EQ(checked_radio(d, 84), 85);
    EXPECT_EQ(checked(c(84)), 0);
    EXPECT_TRUE(a11y(85)->state().checked);
    EXPECT_FALSE(a11y(84)->state().checked);
    EXPECT_FALSE(static_cast<QRadioButton*>(qw(c(84)))->isChecked());
    EXPECT_EQ(received_clicks(), (std::vector<std::pair<int, Param>>{{85, 1}}));
    // Again on the one that is checked: it stays checked, as a click leaves it.
    no->doAction(action);
    EXPECT_EQ(checked_radio(d, 84), 85);
    EXPECT_TRUE(static_cast<QRadioButton*>(qw(c(85)))->isChecked());
  }
  // The mouse does the same, and the group's other buttons stay clickable around it.
  QTest::mouseClick(qw(c(84)), Qt::LeftButton);
  EXPECT_EQ(checked_radio(d, 84), 84);
  EXPECT_EQ(window_rect(c(85)).x, units_to_pixels(Rect{80, 96, 50, 10}).x);
}

TEST_F(Access, WindowsAreFramesOrDialogsAndAModalOneSaysSo) {
  QAccessibleInterface* main = QAccessible::queryAccessibleInterface(qw(d));
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->role(), QAccessible::Window);  // a frame
  EXPECT_EQ(main->text(QAccessible::Name), "Choices");
  EXPECT_FALSE(main->state().modal);

  Window dlg = load(91801, "DIALOG 91801 \"Ask\" 0 0 100 40 FRAME\nPUSHBUTTON 1 \"OK\" 4 4 40 12\nEND\n",
                    recorder_proc, d);
  ASSERT_NE(dlg, 0u);
  QAccessibleInterface* ask = QAccessible::queryAccessibleInterface(qw(dlg));
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->role(), QAccessible::Dialog);
  bool seen_modal = false;
  QTimer::singleShot(0, [&] {
    seen_modal = ask->state().modal && !main->state().modal;
    dismiss_dialog(dlg, 1);
  });
  EXPECT_EQ(process_dialog(dlg), 1);
  EXPECT_TRUE(seen_modal);
}

}  // namespace
}  // namespace wt
