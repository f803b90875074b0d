#pragma once
// The window system for the window-layer tests: one QApplication on the offscreen platform for
// the whole test binary, and a fixture that runs a test in either mode of the layer, cleans up
// the windows it made and resets the counters the layer keeps.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/window/records.h"

namespace wt {

// Starts the interactive window system once per process; false when Qt cannot start.
bool start_window_system();

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Switches this test to the given mode (interactive is the default).
  void use_mode(win::Mode m);
  bool widgets() const { return win::mode() == win::Mode::interactive; }
  // Loads a template registered under `number` as a top-level dialog; destroyed at the end.
  win::Window load(int number, const std::string& text, win::WindowProc proc = nullptr, win::Window owner = win::kDesktop);
  win::Window keep(win::Window w) {
    made_.push_back(w);
    return w;
  }
  QWidget* qw(win::Window w) const { return win::widget_of(w); }
  // Shows a top-level widget and waits until Qt made it the active window (keys need it).
  void activate(win::Window dlg);

 private:
  std::vector<win::Window> made_;
};

// A test parameterised over the two modes.
class BothModes : public WindowTest, public ::testing::WithParamInterface<win::Mode> {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    use_mode(GetParam());
  }
};
std::string mode_name(const ::testing::TestParamInfo<win::Mode>& info);

// Key input for a window: real Qt key events on its widget with widgets, else the same key
// events sent to its window procedure.
void type(win::Window w, const std::string& text);
void press(win::Window w, win::VKey vk, std::uint16_t mods = 0);

// Records every message a window procedure gets, for tests that check what arrived in which
// order. Install with `recorder_proc`; the user data of the window is not used.
struct Received {
  win::Window w;
  win::Msg m;
  win::Param p1, p2;
};
std::vector<Received>& received();
win::Result recorder_proc(win::Window w, win::Msg m, win::Param p1, win::Param p2);

}  // namespace wt
