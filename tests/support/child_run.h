#pragma once
// Tests that need a window system this process does not have (an X server, another scale):
// the current test run again in a child process of its binary, and X servers of their own.
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// For a test that needs a window system this process does not have (an X server, another
// scale): runs the current test again in a child process of this binary with `env` added,
// and tells which side the caller is on. True in the child, which does the checks; false in
// the parent, which has failed the test when the child failed. DEVADODU_TEST_PLATFORM in
// `env` names the child's Qt platform (offscreen otherwise): the test binaries' window systems
// start on it.
using EnvList = std::vector<std::pair<std::string, std::string>>;
bool in_child_process(const EnvList& env);

// An X server of its own (Xvfb on a free display) for as long as it lives; `display` is ""
// when it could not be started.
class XServer {
 public:
  XServer();
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  const std::string& display() const { return display_; }
  // What a child needs to run on it with Qt's xcb platform (whose system libraries' leaks
  // LeakSanitizer is told to leave out).
  EnvList env() const;

 private:
  int pid_ = -1;
  std::string display_;
};

// in_child_process on an X server of its own: true in the child, which runs on it.
bool in_child_on_x_server(const EnvList& more = {});

}  // namespace testsupport
