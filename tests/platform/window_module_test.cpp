// The Qt module is taken only when it was built from the same sources as the program: a
// module of another build is refused before any call through its widget side, and the
// program then ends with code 2 and says why.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/window/widget_side.h"
#include "support/program.h"
#include "support/workstation.h"

namespace {

namespace fs = std::filesystem;
using win::detail::program_build_id;
using win::detail::same_build;

// Built by the test build with the module's entry points and another id; its side aborts.
const std::string kForeignModule = std::string(DEVADODU_BUILD_DIR) + "/foreign/libdevadodu-qt.so";

TEST(QtModule, OnlyTheProgramsOwnBuildIdIsAccepted) {
  std::string other = program_build_id();
  other.back() = other.back() == '0' ? '1' : '0';  // one character off
  struct Case {
    const char* what;
    const char* id;
    bool accepted;
    const char* said;
  } cases[] = {
      {"the program's id", program_build_id(), true, ""},
      {"an id one character off", other.c_str(), false, "was built from other sources than this program"},
      {"an empty id", "", false, "was built from other sources than this program"},
      {"no id at all (a module from before build ids)", nullptr, false, "was not built with this program"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string why;
    EXPECT_EQ(same_build(c.id, "/opt/x/libdevadodu-qt.so", why), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(why, "");
    } else {
      EXPECT_EQ(why.rfind("/opt/x/libdevadodu-qt.so ", 0), 0u) << why;
      EXPECT_NE(why.find(c.said), std::string::npos) << why;
    }
  }
  EXPECT_EQ(std::string(program_build_id()).size(), 64u);  // a SHA-256 in hex
}

TEST(QtModule, AModuleOfAnotherBuildIsRefusedWithoutTakingItsSide) {
  ASSERT_TRUE(fs::exists(kForeignModule)) << kForeignModule;
  win::detail::WidgetSide* linked = win::detail::widget_side();
  std::string why;
  // Taking the foreign side would abort the test binary.
  EXPECT_EQ(win::detail::open_widget_side(kForeignModule, why), nullptr);
  EXPECT_NE(why.find(kForeignModule + " was built from other sources than this program (module build 0123456789ab"),
            std::string::npos)
      << why;
  EXPECT_EQ(win::detail::widget_side(), linked);  // the side in use stays

  EXPECT_EQ(win::detail::open_widget_side("/nonexistent/libdevadodu-qt.so", why), nullptr);
  EXPECT_NE(why.find("/nonexistent/libdevadodu-qt.so"), std::string::npos) << why;
}

struct Outcome {
  int exit_code = -1;
  std::string err;
};

// The built program, copied beside `module` as its libdevadodu-qt.so, run interactively.
Outcome run_beside(const std::string& module, const std::string& root, const fs::path& dir,
                   const std::string& env = "") {
  fs::create_directories(dir);
  fs::copy_file(DEVADODU_BINARY, dir / "devadodu", fs::copy_options::overwrite_existing);
  fs::copy_file(module, dir / "libdevadodu-qt.so", fs::copy_options::overwrite_existing);
  std::string err = (dir / "err").string();
  std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + env + " KORVO_ROOT='" + root +
                    "' QT_QPA_PLATFORM=offscreen KORVO_QUIT_AFTER_SHOW=1 KORVO_ANSWERS=ok '" +
                    (dir / "devadodu").string() + "' 2>'" + err + "' >/dev/null </dev/null";
  int status = std::system(cmd.c_str());
  Outcome r;
  std::ifstream f(err);
  std::stringstream said;
  said << f.rdbuf();
  r.err = said.str();
  if (WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
  return r;
}

TEST(QtModule, TheProgramEndsWithCodeTwoOnAModuleOfAnotherBuild) {
  testsupport::ScratchRoot ws("C");
  fs::path dir = fs::path(ws.root()).parent_path() / (fs::path(ws.root()).filename().string() + "-bin");

  Outcome foreign = run_beside(kForeignModule, ws.root(), dir);
  EXPECT_EQ(foreign.exit_code, 2) << foreign.err;
  EXPECT_NE(foreign.err.find("devadodu: the Qt window system cannot be loaded: " + (dir / "libdevadodu-qt.so").string() +
                             " was built from other sources than this program"),
            std::string::npos)
      << foreign.err;

  // The same copy with the module built beside the program starts and ends normally.
  Outcome own = run_beside(std::string(DEVADODU_BUILD_DIR) + "/libdevadodu-qt.so", ws.root(), dir);
  EXPECT_EQ(own.exit_code, 0) << own.err;
  EXPECT_EQ(own.err.find("cannot be loaded"), std::string::npos) << own.err;
  fs::remove_all(dir);
}

// The program exports only what the module calls back: bound all at once when the module
// loads, every call finds its function, and the module itself shows nothing of ours but its
// two entry points.
TEST(QtModule, EveryFunctionTheModuleCallsIsExportedAndNothingElseOfItsOwnShows) {
  testsupport::ScratchRoot ws("C");
  fs::path dir = fs::path(ws.root()).parent_path() / (fs::path(ws.root()).filename().string() + "-now");
  const std::string module = std::string(DEVADODU_BUILD_DIR) + "/libdevadodu-qt.so";
  Outcome now = run_beside(module, ws.root(), dir, "LD_BIND_NOW=1");
  EXPECT_EQ(now.exit_code, 0) << now.err;
  EXPECT_EQ(now.err.find("undefined symbol"), std::string::npos) << now.err;
  fs::remove_all(dir);

  std::string ours = testsupport::command_output("nm -D --defined-only '" + module + "' | grep ' T ' | sed 's/.* //'");
  EXPECT_EQ(ours, "devadodu_qt_build_id\ndevadodu_qt_widget_side\n");
}

}  // namespace
