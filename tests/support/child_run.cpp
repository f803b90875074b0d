#include "support/child_run.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace testsupport {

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
  std::string name = "test_child";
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
    // -noreset: a server left by its last client resets, and a client connecting meanwhile
    // (the readiness probe below is one such last client) is turned away.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset", "-screen", "0", "1280x1024x24",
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

// Xvfb names its display before every way of reaching it is there: wait until its socket
// takes a connection (a socket file alone may be one a server before it left behind).
bool accepts_connections(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return ok;
}
void wait_for_socket(const std::string& display) {
  const std::string path = "/tmp/.X11-unix/X" + display.substr(1);
  for (int i = 0; i < 200 && !accepts_connections(path); ++i) usleep(10000);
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

}  // namespace testsupport
