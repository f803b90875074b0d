// The shared test window system and fixture (window_test_env.h), and the mode switch itself.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/window/help.h"
#include "text/ascii.h"
#include "window_test_env.h"

namespace wt {
namespace {

// Both the global environment and each fixture ask for the start; this flag makes the full
// initialization happen once.
bool g_started = false;

class WindowSystem : public ::testing::Environment {
 public:
  void SetUp() override { start_window_system(); }
  void TearDown() override { win::terminate(); }
};
// The environment is registered during static initialization, before the tests run. GoogleTest
// takes ownership of the object, so nothing deletes it here.
[[maybe_unused]] auto* const g_env = ::testing::AddGlobalTestEnvironment(new WindowSystem);

}  // namespace

bool start_window_system() {
  if (g_started) return true;
  const char* platform = std::getenv("DEVADODU_TEST_PLATFORM");
  // Qt reads this variable when the application is created, so it must be set before the
  // initialization. An unset or empty override gives "offscreen", and the 1 replaces a value
  // already in the environment.
  setenv("QT_QPA_PLATFORM", platform && *platform ? platform : "offscreen", 1);
  // QApplication refers to argc and argv for as long as it lives, so they are static and not
  // locals of this call.
  static int argc = 1;
  static char arg0[] = "test_platform";
  static char* argv[] = {arg0, nullptr};
  g_started = win::initialize(win::Mode::interactive, argc, argv);
  return g_started;
}

std::string mode_name(const ::testing::TestParamInfo<win::Mode>& info) {
  return info.param == win::Mode::interactive ? "widgets" : "headless";
}

// Every test begins in interactive mode with scripted answers, logs and counters emptied, because
// all of these outlive a single test in the process.
void WindowTest::SetUp() {
  ASSERT_TRUE(start_window_system()) << "Qt cannot start on the offscreen platform";
  use_mode(win::Mode::interactive);
  win::script_answers({});
  win::clear_message_box_log();
  win::reset_beep_count();
  received().clear();
  page_turns() = PageTurns{};
}

void WindowTest::TearDown() {
  // Windows are destroyed in reverse order of creation, so a dialog goes before an owner that was
  // loaded earlier.
  for (auto it = made_.rbegin(); it != made_.rend(); ++it) win::destroy_window(*it);
  made_.clear();
  win::process_pending();
  // Widgets awaiting deferred deletion are removed now, so they do not linger into the next test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  win::set_pointer(win::Pointer::arrow);
  use_mode(win::Mode::interactive);
}

void HelpTest::SetUp() {
  WindowTest::SetUp();
  std::string err;
  ASSERT_TRUE(ws_.start(&err)) << err;
  // The test's own tables must parse with result 0 before they take the place of the program's.
  help::Tables t;
  ASSERT_EQ(help::parse_tables(tables_, t), 0) << tables_;
  help::replace_program_tables(t);
}

void HelpTest::TearDown() {
  // The help instance goes first, while the tables it was created with are still in place.
  help::destroy_instance();
  help::replace_program_tables(std::nullopt);
  WindowTest::TearDown();
}

void WindowTest::use_mode(win::Mode m) { ASSERT_TRUE(win::initialize(m)); }

win::Window WindowTest::load(int number, const std::string& text, win::WindowProc proc, win::Window owner) {
  win::register_template(number, text);
  win::Window d = win::load_dialog(win::kDesktop, owner, proc, number);
  // Only a dialog that was loaded is kept for tear-down. On failure the caller gets 0 and has to
  // check it.
  if (d) keep(d);
  return d;
}

void WindowTest::activate(win::Window dlg) {
  win::show(dlg, true);
  if (QWidget* w = qw(dlg)) {
    w->activateWindow();
    // Activation is asynchronous in Qt, so the call waits for it; focus checks made earlier could
    // find no active window.
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
  }
}

std::vector<Received>& received() {
  static std::vector<Received> r;
  return r;
}

win::Result recorder_proc(win::Window w, win::Msg m, win::Param p1, win::Param p2) {
  // The message is recorded before the default handling, so messages sent from within that
  // handling appear after it.
  received().push_back({w, m, p1, p2});
  return win::default_dialog_proc(w, m, p1, p2);
}

std::vector<std::pair<int, win::Param>> received_clicks() {
  std::vector<std::pair<int, win::Param>> out;
  for (const Received& r : received())
    if (r.m == win::msg_control && win::control_code(r.p1) == win::bn_clicked) out.push_back({win::control_id(r.p1), r.p2});
  return out;
}

win::WindowProc filter_next = nullptr;
int filter_releases = 0;

win::Result upper_no_digits(win::Window w, win::Msg m, win::Param p1, win::Param p2) {
  // Characters are filtered on the press alone. A digit returns 0 and goes no further, a
  // lower-case letter has its character replaced within p2, and releases are counted and passed
  // on, those of digits included.
  if (m == win::msg_key) {
    win::KeyEvent k = win::decode_key(p1, p2);
    if (k.is_release()) {
      ++filter_releases;
    } else if (k.is_char()) {
      if (ascii::is_digit(static_cast<char>(k.ch))) {
        win::beep(1000, 70);
        return 0;
      }
      if (ascii::is_lower(static_cast<char>(k.ch))) p2 = win::with_char(p2, static_cast<unsigned char>(ascii::upper(static_cast<char>(k.ch))));
    }
  }
  return filter_next(w, m, p1, p2);
}

PageTurns& page_turns() {
  static PageTurns t;
  return t;
}

win::Result turn_recorder_proc(win::Window w, win::Msg m, win::Param p1, win::Param p2) {
  if (m == win::msg_control && win::control_code(p1) == win::nb_page_selected) {
    auto* ps = reinterpret_cast<win::PageSelected*>(p2);
    page_turns().turns.push_back({ps->left, ps->selected});
    // For the locked page the turn is undone: the selection in the structure is put back and the
    // notebook is turned to the page being left. The attempt is still listed in turns.
    if (ps->left == page_turns().locked) {
      ps->selected = ps->left;
      win::nb_turn_to_page(ps->notebook, ps->left, false);
    }
    return 0;
  }
  return recorder_proc(w, m, p1, p2);
}

// Every BothModes test runs once with widgets and once without.
INSTANTIATE_TEST_SUITE_P(Modes, BothModes, ::testing::Values(win::Mode::interactive, win::Mode::headless), mode_name);

namespace {

// A headless phase makes records without widgets even while the application lives; the
// interactive phase after it makes widgets again.
TEST_F(WindowTest, ModesSwitchWithinOneProcess) {
  const char* t = "DIALOG 91001 \"Mode\" 0 0 100 50 FRAME\nENTRY 10 \"\" 4 4 60 12\nEND\n";
  // The first dialog must have no widgets although the application is running. It stays loaded
  // while the mode changes, and the second one, made from the same template, has them again.
  use_mode(win::Mode::headless);
  win::Window a = load(91001, t);
  ASSERT_NE(a, 0u);
  EXPECT_EQ(qw(a), nullptr);
  EXPECT_EQ(qw(win::window_from_id(a, 10)), nullptr);
  use_mode(win::Mode::interactive);
  win::Window b = load(91001, t);
  ASSERT_NE(b, 0u);
  ASSERT_NE(qw(b), nullptr);
  EXPECT_NE(qw(win::window_from_id(b, 10)), nullptr);
  EXPECT_EQ(win::window_of(qw(b)), b);
}

}  // namespace
}  // namespace wt
