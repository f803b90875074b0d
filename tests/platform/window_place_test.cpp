// Where windows open and how large buttons are: a window its template puts in the corner of
// the screen opens centred (over its owner when it has one), other positions are kept, and
// push buttons leave the padding the style asks for around their text at any scale.
#include <QPushButton>

#include "window_test_env.h"

namespace wt {
namespace {

using namespace win;

QPoint centre_of(const QRect& r) { return {r.x() + r.width() / 2, r.y() + r.height() / 2}; }
// Centred within the few pixels a window frame, unknown before the first show, may add.
constexpr int kFrameSlack = 8;

TEST_F(WindowTest, AWindowInTheCornerOfItsTemplateOpensCentred) {
  Window main = load(91950, "DIALOG 91950 \"Main\" 0 0 200 100 FRAME\nEND\n");
  ASSERT_NE(main, 0u);
  show(main, true);
  Rect s = screen_rect();
  QRect screen = qw(main)->screen()->availableGeometry();
  QRect got = qw(main)->frameGeometry();
  EXPECT_NE(got.topLeft(), QPoint(0, 0));
  EXPECT_LE((centre_of(got) - centre_of(screen)).manhattanLength(), kFrameSlack) << got.x() << "," << got.y();
  EXPECT_GT(s.cx, 0);

  // Owned: centred over its owner, wherever that is.
  move_window(main, 30, 40);
  Window owned = load(91951, "DIALOG 91951 \"Owned\" 0 0 80 40 FRAME\nEND\n", nullptr, main);
  ASSERT_NE(owned, 0u);
  show(owned, true);
  EXPECT_LE((centre_of(qw(owned)->frameGeometry()) - centre_of(qw(main)->frameGeometry())).manhattanLength(), kFrameSlack);
  // Shown again, it stays where it was.
  move_window(owned, 50, 60);
  show(owned, false);
  show(owned, true);
  EXPECT_EQ(qw(owned)->frameGeometry().topLeft(), QPoint(50, 60));
}

TEST_F(WindowTest, APositionTheTemplateOrTheProgramGivesIsKept) {
  Window placed = load(91952, "DIALOG 91952 \"Placed\" 10 20 80 40 FRAME\nEND\n");
  ASSERT_NE(placed, 0u);
  show(placed, true);
  Rect u = units_to_pixels(Rect{10, 20, 80, 40});
  EXPECT_EQ(qw(placed)->geometry().topLeft(), QPoint(u.x, u.y));

  Window moved = load(91953, "DIALOG 91953 \"Moved\" 0 0 80 40 FRAME\nEND\n");
  ASSERT_NE(moved, 0u);
  move_window(moved, 7, 9);  // as a dialog procedure centres its window before it is shown
  show(moved, true);
  EXPECT_EQ(window_rect(moved).x, 7);
  EXPECT_EQ(window_rect(moved).y, 9);
}

// The close dialog's buttons at twice the scale, where the fonts need more room than the
// template's dialog units give.
TEST_F(WindowTest, PushButtonsKeepTheStylesPaddingAtTwiceTheScale) {
  if (!in_child_process({{"QT_SCALE_FACTOR", "2"}})) return;
  ASSERT_EQ(qgetenv("QT_SCALE_FACTOR"), "2");
  Window d = load_dialog(kDesktop, kDesktop, nullptr, 3100);
  ASSERT_NE(d, 0u);
  keep(d);
  show(d, true);
  std::vector<QPushButton*> buttons;
  for (int id : {28, 1, 2}) {
    auto* b = qobject_cast<QPushButton*>(qw(window_from_id(d, id)));
    ASSERT_NE(b, nullptr) << id;
    buttons.push_back(b);
    SCOPED_TRACE(b->text().toStdString());
    EXPECT_GE(b->width(), b->sizeHint().width());
    EXPECT_GE(b->height(), b->sizeHint().height());
    EXPECT_TRUE(qw(d)->rect().contains(b->geometry()));
  }
  for (size_t i = 1; i < buttons.size(); ++i) { EXPECT_LT(buttons[i - 1]->geometry().right(), buttons[i]->geometry().left()); }
  // A text set later is measured again.
  set_text(window_from_id(d, 2), "~Return to the configuration program");
  EXPECT_GE(buttons[2]->width(), buttons[2]->sizeHint().width());
}

}  // namespace
}  // namespace wt
