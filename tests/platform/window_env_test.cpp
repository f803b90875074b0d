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

bool g_started = false;

class WindowSystem : public ::testing::Environment {
 public:
  void SetUp() override { start_window_system(); }
  void TearDown() override { win::terminate(); }
};
[[maybe_unused]] auto* const g_env = ::testing::AddGlobalTestEnvironment(new WindowSystem);

}  // namespace

bool start_window_system() {
  if (g_started) return true;
  const char* platform = std::getenv("DEVADODU_TEST_PLATFORM");
  setenv("QT_QPA_PLATFORM", platform && *platform ? platform : "offscreen", 1);
  static int argc = 1;
  static char arg0[] = "test_platform";
  static char* argv[] = {arg0, nullptr};
  g_started = win::initialize(win::Mode::interactive, argc, argv);
  return g_started;
}

std::string mode_name(const ::testing::TestParamInfo<win::Mode>& info) {
  return info.param == win::Mode::interactive ? "widgets" : "headless";
}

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
  for (auto it = made_.rbegin(); it != made_.rend(); ++it) win::destroy_window(*it);
  made_.clear();
  win::process_pending();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  win::set_pointer(win::Pointer::arrow);
  use_mode(win::Mode::interactive);
}

void HelpTest::SetUp() {
  WindowTest::SetUp();
  std::string err;
  ASSERT_TRUE(ws_.start(&err)) << err;
  help::Tables t;
  ASSERT_EQ(help::parse_tables(tables_, t), 0) << tables_;
  help::replace_program_tables(t);
}

void HelpTest::TearDown() {
  help::destroy_instance();
  help::replace_program_tables(std::nullopt);
  WindowTest::TearDown();
}

void WindowTest::use_mode(win::Mode m) { ASSERT_TRUE(win::initialize(m)); }

win::Window WindowTest::load(int number, const std::string& text, win::WindowProc proc, win::Window owner) {
  win::register_template(number, text);
  win::Window d = win::load_dialog(win::kDesktop, owner, proc, number);
  if (d) keep(d);
  return d;
}

void WindowTest::activate(win::Window dlg) {
  win::show(dlg, true);
  if (QWidget* w = qw(dlg)) {
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
  }
}

bool in_child_process(const EnvList& env) {
  if (const char* c = std::getenv("DEVADODU_TEST_CHILD"); c && *c == '1') return true;
  const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string filter = std::string("--gtest_filter=") + t->test_suite_name() + "." + t->name();
  std::string out = ::testing::TempDir() + "devadodu-child-" + std::to_string(getpid()) + ".txt";
  // Everything the child needs is made before the fork: it only redirects and executes.
  EnvList all = env;
  all.push_back({"DEVADODU_TEST_CHILD", "1"});
  std::vector<std::string> vars;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    bool replaced = false;
    for (const auto& [k, x] : all) replaced |= v.rfind(k + "=", 0) == 0;
    if (!replaced) vars.push_back(v);
  }
  for (const auto& [k, v] : all) vars.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (std::string& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string name = "test_platform";
  char* argv[] = {name.data(), filter.data(), nullptr};
  int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = fork();
  if (pid == 0) {
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
    }
    execve("/proc/self/exe", argv, envp.data());
    _exit(127);
  }
  if (fd >= 0) close(fd);
  int status = -1;
  if (pid > 0) waitpid(pid, &status, 0);
  std::ifstream f(out);
  std::stringstream said;
  said << f.rdbuf();
  std::remove(out.c_str());
  EXPECT_TRUE(pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child run failed:\n" << said.str();
  // A filter that matched nothing would pass without checking anything.
  EXPECT_NE(said.str().find("[  PASSED  ] 1 test"), std::string::npos) << said.str();
  return false;
}

XServer::XServer() {
  int fds[2];
  if (pipe(fds) != 0) return;
  std::string fd = std::to_string(fds[1]);
  int null = open("/dev/null", O_WRONLY);
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    if (null >= 0) {
      dup2(null, 1);
      dup2(null, 2);
    }
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1280x1024x24",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  if (null >= 0) close(null);
  close(fds[1]);
  // Xvfb writes the number of the display it took once it accepts connections.
  std::string number;
  char c;
  while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (!number.empty()) display_ = ":" + number;
}

EnvList XServer::env() const {
  const char* lsan = std::getenv("LSAN_OPTIONS");
  std::string options = std::string(lsan && *lsan ? std::string(lsan) + ":" : "") + "suppressions=" +
                        DEVADODU_SOURCE_DIR "/tests/platform/window_lsan.supp";
  return {{"DISPLAY", display_}, {"DEVADODU_TEST_PLATFORM", "xcb"}, {"LSAN_OPTIONS", options}};
}

XServer::~XServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

namespace {
// One private X server at a time across the test processes ctest runs side by side: two
// servers starting at once raced for a display, and a child then found none to connect to.
class XServerTurn {
 public:
  XServerTurn() : fd_(open("/tmp/devadodu-test-xserver.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  ~XServerTurn() {
    if (fd_ >= 0) close(fd_);
  }
  XServerTurn(const XServerTurn&) = delete;
  XServerTurn& operator=(const XServerTurn&) = delete;

 private:
  int fd_;
};

// Xvfb names its display before every way of reaching it is there: wait for its socket.
void wait_for_socket(const std::string& display) {
  const std::string path = "/tmp/.X11-unix/X" + display.substr(1);
  for (int i = 0; i < 200 && access(path.c_str(), F_OK) != 0; ++i) usleep(10000);
}
}  // namespace

bool in_child_on_x_server(const EnvList& more) {
  if (const char* c = std::getenv("DEVADODU_TEST_CHILD"); c && *c == '1') return true;
  XServerTurn turn;
  XServer x;
  if (!x.display().empty()) wait_for_socket(x.display());
  EXPECT_NE(x.display(), "") << "Xvfb cannot be started";
  if (x.display().empty()) return false;
  EnvList env = x.env();
  env.insert(env.end(), more.begin(), more.end());
  return in_child_process(env);
}

std::vector<Received>& received() {
  static std::vector<Received> r;
  return r;
}

win::Result recorder_proc(win::Window w, win::Msg m, win::Param p1, win::Param p2) {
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
