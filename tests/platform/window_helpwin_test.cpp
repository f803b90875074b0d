// The help window as a user meets it: it opens beside the window help was asked from (or
// over it where there is no room beside it), Esc closes it, and over a modal dialog it can
// still be scrolled and closed.
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>

#include "platform/files/files.h"
#include "platform/window/help.h"
#include "window_test_env.h"

namespace wt {
namespace {

using namespace win;

std::string long_library() {
  std::string text = ".panel 91650 Owner\nThe owner.\n.panel 51 A long panel\n";
  for (int i = 0; i < 200; ++i) text += "Line " + std::to_string(i) + " of a long panel.\n\n";
  return text + ".panel 91651 Question\nThe question.\n";
}

class HelpWindow : public HelpTest {
 protected:
  HelpWindow() : HelpTest("help 91650 7100\nsub 7100 51 51\nhelp 91651 7101\nsub 7101 52 51\n") {}
  void SetUp() override {
    HelpTest::SetUp();
    ws_.put("C:\\VELTRO\\DEVADODU.HLP", long_library());
    ASSERT_EQ(help::create_instance("Help", "C:\\VELTRO\\DEVADODU.HLP"), help::CreateStatus::created);
    owner = load(91650, "DIALOG 91650 \"Owner\" 0 0 120 60 FRAME\nENTRY 51 \"\" 4 4 60 10\nEND\n");
    ASSERT_NE(owner, 0u);
  }
  static QWidget* help_window() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->findChild<QTextBrowser*>()) return w;
    return nullptr;
  }
  static QPushButton* close_button() {
    QWidget* w = help_window();
    for (auto* b : w ? w->findChildren<QPushButton*>() : QList<QPushButton*>())
      if (b->accessibleName() == "Close") return b;
    return nullptr;
  }
  // F1 in the owner's field, with the owner where `x`, `y` put it.
  void ask_at(int x, int y) {
    move_window(owner, x, y);
    activate(owner);
    set_focus(window_from_id(owner, 51));
    press(window_from_id(owner, 51), vk_f1);
    ASSERT_TRUE(help::help_window_visible());
  }
  Window owner = 0;
};

TEST_F(HelpWindow, ItOpensBesideItsOwnerOrOverItWhereThereIsNoRoom) {
  Rect screen = screen_rect();
  Rect me = window_rect(owner);
  ASSERT_GT(screen.cx, 0);
  struct Case {
    const char* what;
    int x, y;
    char where;  // r: right of the owner, l: left of it, c: centred over it
  } cases[] = {
      {"room on the right", 0, 10, 'r'},
      {"room on the left only", screen.cx - me.cx, 10, 'l'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ask_at(c.x, c.y);
    QWidget* h = help_window();
    ASSERT_NE(h, nullptr);
    QRect got = h->frameGeometry(), by = qw(owner)->frameGeometry();
    if (c.where == 'r') {
      EXPECT_GT(got.left(), by.right());
    } else {
      EXPECT_LT(got.right(), by.left());
    }
    EXPECT_EQ(got.top(), by.top());
    EXPECT_TRUE(QRect(screen.x, screen.y, screen.cx, screen.cy).contains(got));
    h->hide();
  }
  // No room on either side: centred over the owner.
  QWidget* h = help_window();
  int wide = screen.cx - h->width() / 2;
  qw(owner)->setFixedSize(std::max(me.cx, wide), me.cy);
  ask_at(0, 10);
  QRect got = h->frameGeometry(), by = qw(owner)->frameGeometry();
  EXPECT_LE(std::abs(got.center().x() - by.center().x()), 1);
  // Once open it stays where it is while it shows other panels.
  h->move(got.topLeft() + QPoint(5, 5));
  help::show_panel(91650);
  EXPECT_EQ(h->frameGeometry().topLeft(), got.topLeft() + QPoint(5, 5));
}

TEST_F(HelpWindow, EscClosesIt) {
  ask_at(0, 10);
  QWidget* h = help_window();
  ASSERT_NE(h, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(h));
  QTest::keyClick(h->windowHandle(), Qt::Key_Escape);
  EXPECT_FALSE(help::help_window_visible());
}

// What the user does in the help window while a modal dialog runs, by events that come the
// way the display's do (a modal window's blocking holds them back).
TEST_F(HelpWindow, OverAModalDialogItCanBeScrolledAndClosed) {
  ask_at(0, 10);  // open before the dialog starts
  Window ask = load(91651, "DIALOG 91651 \"Question\" 0 0 100 40 FRAME\nENTRY 52 \"\" 4 4 60 10\nEND\n", nullptr, owner);
  ASSERT_NE(ask, 0u);
  bool scrolled = false, closed = false, reopened = false, esc = false;
  QTimer::singleShot(0, [&] {
    QWidget* h = help_window();
    QTextBrowser* b = h->findChild<QTextBrowser*>();
    b->setFocus();
    h->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(h));
    QTest::keyClick(h->windowHandle(), Qt::Key_PageDown);
    scrolled = b->verticalScrollBar()->value() > 0;
    QPushButton* close = close_button();
    QTest::mouseClick(h->windowHandle(), Qt::LeftButton, {}, close->mapTo(h, close->rect().center()));
    closed = !help::help_window_visible();
    // Asked again from the dialog itself.
    set_focus(window_from_id(ask, 52));
    press(window_from_id(ask, 52), vk_f1);
    reopened = help::help_window_visible();
    h->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(h));
    QTest::keyClick(h->windowHandle(), Qt::Key_Escape);
    esc = !help::help_window_visible();
    dismiss_dialog(ask, 1);
  });
  EXPECT_EQ(process_dialog(ask), 1);
  EXPECT_TRUE(scrolled);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(reopened);
  EXPECT_TRUE(esc);
}

}  // namespace
}  // namespace wt
