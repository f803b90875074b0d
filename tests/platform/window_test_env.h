#pragma once
// The window system for the window-layer tests: one QApplication on the offscreen platform for
// the whole test binary, and a fixture that runs a test in either mode of the layer, cleans up
// the windows it made and resets the counters the layer keeps.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

#include "platform/window/records.h"
#include "support/child_run.h"
#include "support/keys.h"
#include "support/workstation.h"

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

// A window test on a scratch workstation (drive C) with the help tables `tables` in force; the
// help instance and the tables are gone after it.
class HelpTest : public WindowTest {
 protected:
  explicit HelpTest(std::string tables) : tables_(std::move(tables)) {}
  void SetUp() override;
  void TearDown() override;
  testsupport::ScratchRoot ws_{"C"};

 private:
  std::string tables_;
};

// Key input for a window (support/keys.h): real Qt key events on its widget with widgets,
// else the key events the widget would send its window procedure.
using testsupport::press;
using testsupport::type;

// Records every message a window procedure gets, for tests that check what arrived in which
// order. Install with `recorder_proc`; the user data of the window is not used.
struct Received {
  win::Window w;
  win::Msg m;
  win::Param p1, p2;
};
std::vector<Received>& received();
win::Result recorder_proc(win::Window w, win::Msg m, win::Param p1, win::Param p2);

// The bn_clicked notifications among the messages received, as (control id, second parameter).
std::vector<std::pair<int, win::Param>> received_clicks();

// A keystroke filter written as the program's are, installed with subclass_window: digits are
// refused with a beep, letters pass on upper-cased, and releases are counted in
// `filter_releases` (pages note changes on them). It hands every message on to `filter_next`,
// which the test sets to what subclass_window gave back.
extern win::WindowProc filter_next;
extern int filter_releases;
win::Result upper_no_digits(win::Window w, win::Msg m, win::Param p1, win::Param p2);

// Page turns as the owner of a notebook sees them (nb_page_selected), in order; a turn away
// from `locked` is turned back, as a failed leave check does. WindowTest::SetUp clears them.
struct PageTurn {
  win::PageId left, selected;
};
struct PageTurns {
  std::vector<PageTurn> turns;
  win::PageId locked = 0;
};
PageTurns& page_turns();
// The owner procedure of a notebook: records the page turns, and every other message as
// recorder_proc does.
win::Result turn_recorder_proc(win::Window w, win::Msg m, win::Param p1, win::Param p2);

// Runs in a child process of this binary, on an X server of its own (support/child_run.h).
using testsupport::EnvList;
using testsupport::in_child_on_x_server;
using testsupport::in_child_process;
using testsupport::XServer;

}  // namespace wt
