// Every way text reaches an entry field besides its keys (the context menu, a drop, an input
// method, assistive technology) goes through the field's key-handler chain like typed text,
// with its filters and its limit, and the field shows what its record holds.
#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <functional>

#include "support/entry_input.h"
#include "window_test_env.h"

namespace wt {
namespace {

using namespace win;

// The limit of 3 on field 71 is short enough for the test text to overflow it. The label in front
// of each entry matters too: the accessible name of field 71 is expected to be "Port:".
const char* kFields =
    "DIALOG 91700 \"Fields\" 0 0 160 60 FRAME VISIBLE\n"
    "LTEXT -1 \"Port:\" 4 4 30 8\n"
    "ENTRY 71 \"\" 40 4 100 10 LIMIT=3\n"
    "LTEXT -1 \"Name:\" 4 18 30 8\n"
    "ENTRY 72 \"\" 40 18 100 10 LIMIT=20 READONLY\n"
    "END\n";

// Loads the dialog with a recording procedure and puts a filter on the port field only. The filter
// turns letters into capitals and refuses digits with a beep; the name field keeps its plain
// handling and is read-only.
class FieldInput : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    d = load(91700, kFields, recorder_proc);
    ASSERT_NE(d, 0u);
    activate(d);
    port = window_from_id(d, 71);
    name = window_from_id(d, 72);
    // The result of subclass_window is kept in filter_next, so this has to come after the window
    // is looked up and before any test sends text to the field.
    filter_next = subclass_window(port, upper_no_digits);
    filter_releases = 0;
    set_focus(port);
    // Cleared last, so that notifications from activating the dialog and setting the focus do not
    // count in a test.
    received().clear();
  }
  QLineEdit* edit(Window w) const { return static_cast<QLineEdit*>(qw(w)); }
  QAccessibleInterface* a11y(Window w) const { return QAccessible::queryAccessibleInterface(qw(w)); }
  int overflows() const {
    int n = 0;
    // Adds the truth value of the test, so n grows by one for each overflow notification from
    // either field.
    for (const Received& r : received()) n += r.m == msg_control && control_code(r.p1) == en_overflow;
    return n;
  }
  Window d = 0, port = 0, name = 0;
};

using testsupport::click_menu_item;
using testsupport::open_context_menu;

// One route for text into a field. It gets the Qt widget rather than the window handle, because
// each route starts from what Qt or a user would touch.
struct Way {
  const char* what;
  std::function<void(QLineEdit*, const QString&)> put;
};

// Each route is given "a1bcdef". The a becomes A, the 1 is refused with the single beep, b and c
// fill the field to its limit of 3, d causes the single overflow notification, and e and f are
// dropped without another.
TEST_F(FieldInput, EveryWayOfPuttingTextInIsFilteredAndLimitedLikeTyping) {
  const Way ways[] = {
      {"Ctrl+V", [](QLineEdit* e, const QString& t) {
         QApplication::clipboard()->setText(t);
         QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
       }},
      {"context menu Paste", [](QLineEdit* e, const QString& t) {
         QApplication::clipboard()->setText(t);
         click_menu_item(e, "&Paste");
       }},
      {"drop", testsupport::drop_text},
      {"input method", [](QLineEdit* e, const QString& t) {
         // The composing text is sent before the commit, as an input method does. Only the commit
         // may reach the record: if the preedit were taken as typed text too, the beep and
         // overflow counts would no longer be 1.
         QInputMethodEvent preedit(t, {});
         QApplication::sendEvent(e, &preedit);
         QInputMethodEvent commit;
         commit.setCommitString(t);
         QApplication::sendEvent(e, &commit);
       }},
      {"accessible insert", [](QLineEdit* e, const QString& t) {
         QAccessibleEditableTextInterface* et = QAccessible::queryAccessibleInterface(e)->editableTextInterface();
         // A failed fatal assertion returns only from this lambda, not from the test, so the
         // expectations after the call still run. It also requires the lambda to return void.
         ASSERT_NE(et, nullptr);
         et->insertText(0, t);
       }},
      {"accessible replace", [](QLineEdit* e, const QString& t) {
         QAccessibleEditableTextInterface* et = QAccessible::queryAccessibleInterface(e)->editableTextInterface();
         ASSERT_NE(et, nullptr);
         // The range from 0 to 0 is empty, so the replacement is a pure insertion and must give
         // the same result as the other routes.
         et->replaceText(0, 0, t);
       }},
      {"accessible set value", [](QLineEdit* e, const QString& t) {
         QAccessible::queryAccessibleInterface(e)->setText(QAccessible::Value, t);
       }},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.what);
    // The field and both counters start afresh for each route. The record of messages is cleared
    // after set_text, so nothing that call may send is counted.
    set_text(port, "");
    reset_beep_count();
    received().clear();
    w.put(edit(port), QStringLiteral("a1bcdef"));
    // Lets queued events run first, so the widget is compared with the record once any delayed
    // update is done.
    QApplication::processEvents();
    EXPECT_EQ(get_text(port, 100), "ABC");           // filtered, then stopped at the limit
    EXPECT_EQ(edit(port)->text(), "ABC");             // shown as held
    EXPECT_EQ(a11y(port)->text(QAccessible::Value), "ABC");
    EXPECT_EQ(beep_count(), 1);                      // the digit
    EXPECT_EQ(overflows(), 1);                       // once, then the rest is dropped
  }
}

TEST_F(FieldInput, AssistiveTechnologyEditsThroughTheChainAndNotAReadOnlyField) {
  QAccessibleInterface* a = a11y(port);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::EditableText);
  EXPECT_EQ(a->text(QAccessible::Name), "Port:");
  EXPECT_TRUE(a->state().editable);
  set_text(port, "AB");
  QAccessibleEditableTextInterface* et = a->editableTextInterface();
  QAccessibleTextInterface* tt = a->textInterface();
  ASSERT_NE(et, nullptr);
  ASSERT_NE(tt, nullptr);
  // Replaces only the A. Of the new text, z becomes Z and 9 is refused, so "AB" turns into "ZB".
  et->replaceText(0, 1, "z9");
  EXPECT_EQ(get_text(port, 100), "ZB");
  filter_releases = 0;
  // The end offset is exclusive: 1 to 2 removes just the B. The filter sees one key release, which
  // shows the deletion went through as a key.
  et->deleteText(1, 2);  // Delete, pressed and released
  EXPECT_EQ(get_text(port, 100), "Z");
  EXPECT_EQ(filter_releases, 1);
  EXPECT_EQ(tt->characterCount(), 1);
  // The first argument is the index of the selection, the other two its offsets. The change must
  // arrive both in the window's own selection and in the widget's.
  tt->setSelection(0, 0, 1);
  EXPECT_EQ(get_selection(port).start, 0);
  EXPECT_EQ(get_selection(port).end, 1);
  EXPECT_EQ(edit(port)->selectedText(), "Z");

  // The program itself may still set the text of a read-only field; only the edits through
  // accessibility below must leave it alone.
  set_text(name, "keep");
  QAccessibleInterface* ro = a11y(name);
  EXPECT_TRUE(ro->state().readOnly);
  EXPECT_FALSE(ro->state().editable);
  ro->editableTextInterface()->insertText(0, "x");
  ro->setText(QAccessible::Value, "gone");
  EXPECT_EQ(get_text(name, 100), "keep");
  EXPECT_EQ(edit(name)->text(), "keep");
}

TEST_F(FieldInput, TextQtPutsInByAWayOfItsOwnIsNotShownOverTheRecord) {
  set_text(port, "AB");
  // This changes the widget behind the record's back. Once events have run, the widget must show
  // "AB" again and the record must not have taken the "zz".
  edit(port)->insert("zz");  // as any path of Qt's that does not go through the chain
  QApplication::processEvents();
  EXPECT_EQ(edit(port)->text(), "AB");
  EXPECT_EQ(get_text(port, 100), "AB");
}

TEST_F(FieldInput, TheContextMenuCutsAndDeletesThroughTheChain) {
  set_text(port, "ABC");
  // Selects the A and B, so the cut leaves "C" and puts "AB" on the clipboard.
  set_selection(port, 0, 2);
  filter_releases = 0;
  click_menu_item(edit(port), "Cu&t");
  EXPECT_EQ(get_text(port, 100), "C");
  EXPECT_EQ(QApplication::clipboard()->text(), "AB");
  EXPECT_EQ(filter_releases, 1);  // the Delete, released as a typed one is
  set_selection(port, 0, 1);
  click_menu_item(edit(port), "Delete");
  EXPECT_EQ(get_text(port, 100), "");
  // No Undo: it would put back text the filters never saw.
  QMenu* menu = open_context_menu(edit(port));
  ASSERT_NE(menu, nullptr);
  // An Undo entry may exist as long as it is hidden. Only the start of the text is compared, so a
  // shortcut shown after the name makes no difference.
  for (QAction* a : menu->actions()) EXPECT_FALSE(a->isVisible() && a->text().startsWith("&Undo"));
  menu->close();
}

// Only an X server has a primary selection; the test runs on one of its own.
TEST_F(FieldInput, TheMiddleButtonPastesTheSelectionThroughTheChain) {
  // The checks below run only in the process for which this returns true; otherwise the test ends
  // here without touching the clipboard.
  if (!in_child_on_x_server()) return;
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  ASSERT_TRUE(QApplication::clipboard()->supportsSelection());
  // Written to the primary selection and not the ordinary clipboard, since that is what a middle
  // click pastes.
  QApplication::clipboard()->setText("a1bcdef", QClipboard::Selection);
  set_text(port, "");
  reset_beep_count();
  QTest::mouseClick(edit(port), Qt::MiddleButton, {}, edit(port)->rect().center());
  QApplication::processEvents();
  EXPECT_EQ(get_text(port, 100), "ABC");
  EXPECT_EQ(edit(port)->text(), "ABC");
  EXPECT_EQ(beep_count(), 1);
  EXPECT_EQ(overflows(), 1);
  // A read-only field takes nothing.
  QTest::mouseClick(edit(name), Qt::MiddleButton, {}, edit(name)->rect().center());
  // No text was ever put in this field during the test, so it must still be empty in both the
  // record and the widget.
  EXPECT_EQ(get_text(name, 100), "");
  EXPECT_EQ(edit(name)->text(), "");
}

}  // namespace
}  // namespace wt
