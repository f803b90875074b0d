// The window utilities of the shell: centring a dialog on the screen.
#include <gtest/gtest.h>

#include "fixture.h"
#include "platform/window/window.h"
#include "platform/window/records.h"
#include "notebook/component.h"
#include "shell/devadodu.h"

namespace shelltest {
namespace {

struct CentreCase {
  const char* what;
  int cx, cy;  // window size in pixels
  int x, y;    // top left corner afterwards, on the 1024 by 768 screen of a run without display
};

void PrintTo(const CentreCase& c, std::ostream* os) { *os << c.what; }

class Centring : public ShellWorkstation, public ::testing::WithParamInterface<CentreCase> {
 protected:
  // Window records without widgets keep exactly the size and place they are given.
  void SetUp() override {
    ShellWorkstation::SetUp();
    was_ = win::mode();
    win::initialize(win::Mode::headless);
  }
  void TearDown() override {
    win::initialize(was_);
    ShellWorkstation::TearDown();
  }
  win::Mode was_ = win::Mode::headless;
};

win::Result plain_proc(win::Window w, win::Msg m, win::Param p1, win::Param p2) {
  return win::default_dialog_proc(w, m, p1, p2);
}

// The bottom edge is half the spare height above the bottom of the screen, halves rounded
// toward zero, so an odd pixel left over goes above the window.
TEST_P(Centring, PutsTheBottomEdgeHalfTheSpareHeightUp) {
  const CentreCase& c = GetParam();
  win::Window dlg = win::load_dialog(win::kDesktop, win::kDesktop, plain_proc, 3100);
  ASSERT_NE(dlg, 0u);
  ASSERT_EQ(win::screen_rect().cx, 1024);
  ASSERT_EQ(win::screen_rect().cy, 768);
  win::detail::find(dlg)->px = {7, 9, c.cx, c.cy};
  dv::center_dialog_box(dlg);
  win::Rect r = win::window_rect(dlg);
  EXPECT_EQ(r.x, c.x) << c.what;
  EXPECT_EQ(r.y, c.y) << c.what;
  EXPECT_EQ(r.cx, c.cx) << c.what;
  EXPECT_EQ(r.cy, c.cy) << c.what;
  win::destroy_window(dlg);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Centring,
                         ::testing::Values(CentreCase{"even spare room", 200, 100, 412, 334},
                                           CentreCase{"odd spare height", 200, 101, 412, 334},
                                           CentreCase{"odd spare width", 201, 100, 411, 334},
                                           CentreCase{"larger than the screen", 1030, 771, -3, -2},
                                           CentreCase{"the size of the screen", 1024, 768, 0, 0}));

}  // namespace
}  // namespace shelltest
