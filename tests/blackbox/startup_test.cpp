// Runs of the built program: exit codes, runs without a display, and runs that must change
// nothing on the workstation.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "run_program.h"

namespace bbshell {
namespace {

using Env = std::map<std::string, std::optional<std::string>>;

class Startup : public ::testing::Test {
 protected:
  // No display of any kind unless a test asks for one, and no platform settings but the root.
  Env env(Env extra = {}) const {
    // An empty {} is an entry without a value. Listing the variables here keeps settings of the
    // shell that starts the tests from reaching the program.
    Env e = {{"KORVO_ROOT", ws.root()},  {"KORVO_BOOT_DRIVE", {}}, {"KORVO_PROGRAM", {}},
             {"KORVO_CWD", {}},          {"KORVO_FAULTS", {}},     {"KORVO_ANSWERS", {}},
             {"KORVO_QUIT_AFTER_SHOW", {}}, {"DISPLAY", {}},       {"WAYLAND_DISPLAY", {}},
             {"QT_QPA_PLATFORM", {}}};
    // Entries of `extra` win over the ones above, so a test can also take away the root by passing
    // KORVO_ROOT without a value.
    for (auto& [k, v] : extra) e[k] = v;
    return e;
  }
  DemoCopy ws;
};

struct UnchangedCase {
  const char* what;
  std::vector<std::string> args;
  int exit_code;
};

// GoogleTest finds this by the type's namespace and prints the description instead of the raw
// bytes of the struct.
void PrintTo(const UnchangedCase& c, std::ostream* os) { *os << c.what; }

class RunsThatChangeNothing : public Startup, public ::testing::WithParamInterface<UnchangedCase> {};

TEST_P(RunsThatChangeNothing, LeaveTheWorkstationAsItWas) {
  const UnchangedCase& c = GetParam();
  // Taken before the run and compared afterwards, so that a file added, changed or removed by the
  // run is noticed.
  auto before = snapshot(ws.root());
  Outcome o = run_program(c.args, env());
  EXPECT_EQ(o.exit_code, c.exit_code) << c.what << "\n" << o.err;
  EXPECT_EQ(o.out, "") << c.what;
  EXPECT_EQ(snapshot(ws.root()), before) << c.what;
}

// An unattended switch needs a file name behind it, so as the last argument it gives 1, in either
// case and also after an unknown argument. /X ends the run with 0 before a later switch is acted
// on.
INSTANTIATE_TEST_SUITE_P(
    Runs, RunsThatChangeNothing,
    ::testing::Values(
        UnchangedCase{"an unattended switch as the last argument", {"/XCIDQLT"}, 1},
        UnchangedCase{"the same in lower case after other arguments", {"junk", "/xcidsip"}, 1},
        UnchangedCase{"/X", {"/X"}, 0},
        UnchangedCase{"/X stops before /QLT", {"/x", "/QLT"}, 0}));

// The paths beneath the workstation's root that a run's file system calls name, as strace
// sees them, relative to the root (the root itself, which every run checks, left out).
std::vector<std::string> paths_touched(const DemoCopy& ws, const std::vector<std::string>& args, const Env& env,
                                       int* exit_code) {
  const std::string log = ws.root() + ".strace";  // beside the workstation, not in it
  // -f follows child processes too, trace=file limits the log to calls that take a file name, and
  // -o keeps it apart from the program's own standard error.
  std::vector<std::string> traced = {"-f", "-qq", "-e", "trace=file", "-o", log, testsupport::program_path()};
  traced.insert(traced.end(), args.begin(), args.end());
  // The leak checker of a sanitizer build cannot work under a tracer: it is not the test here.
  Env traced_env = env;
  traced_env["ASAN_OPTIONS"] = "detect_leaks=0";
  *exit_code = bbshell::run_program_at("/usr/bin/strace", traced, traced_env).exit_code;
  std::set<std::string> touched;
  std::istringstream lines(slurp(log));
  // The opening quote and the final slash make the match strict: neither the root itself nor the
  // log, whose name only begins like the root, is counted.
  const std::string beneath = "\"" + ws.root() + "/";
  for (std::string line; std::getline(lines, line);) {
    std::size_t at = line.find(beneath);
    if (at == std::string::npos) continue;
    // The search starts behind the opening quote and so finds the closing one. With the root
    // /tmp/w, a call on "/tmp/w/C/CONFIG.SYS" gives C/CONFIG.SYS. Only the first such path of a
    // log line is taken, and the set drops repeats.
    std::size_t end = line.find('"', at + 1);
    touched.insert(line.substr(at + beneath.size(), end == std::string::npos ? end : end - at - beneath.size()));
  }
  std::remove(log.c_str());
  return {touched.begin(), touched.end()};
}

TEST_F(Startup, SlashXReadsNoFileOfTheWorkstation) {
  if (!std::filesystem::exists("/usr/bin/strace")) GTEST_SKIP() << "strace (scripts/deps installs it) is missing";
  int code = -1;
  // A run that does read shows up, so that an empty list means something.
  EXPECT_FALSE(paths_touched(ws, {"/XCIDSIP", "C:\\CID\\SIP.RSP"}, env(), &code).empty());
  // /X must have this effect in lower case, before or after another switch, and with --check in
  // front.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"/X"}, {"/x", "/QLT"}, {"/CIDQLTPS", "/X"}, {"--check", "/X"}, {"--check", "--json", "/X"}}) {
    std::vector<std::string> touched = paths_touched(ws, args, env(), &code);
    EXPECT_EQ(code, 0) << args.back();
    EXPECT_EQ(touched, std::vector<std::string>{}) << args.front() << " " << args.back();
  }
}

TEST_F(Startup, AMissingFileNameIsAnsweredBeforeTheWorkstationIsLookedAt) {
  // Without a root a run ends with code 2, as the BadRoot cases show. Code 1 here therefore proves
  // that the missing file name is noticed first.
  Outcome o = run_program({"/XCIDMRV"}, env({{"KORVO_ROOT", {}}}));
  EXPECT_EQ(o.exit_code, 1) << o.err;
}

TEST_F(Startup, UnattendedRunsNeedNoDisplay) {
  // QT_QPA_PLATFORM is unset as well, so no offscreen setting hides a need for a display. The runs
  // share one workstation, each working on what the one before it left.
  const std::vector<std::string> runs[] = {
      {"/XCIDSIP", "C:\\CID\\SIP.RSP"}, {"/XCIDSGW", "C:\\CID\\SGW.RSP"}, {"/XTRBDEL"}, {"/XCIDTRB", "C:\\CID\\T.RSP"}};
  for (const auto& args : runs) {
    Outcome o = run_program(args, env());
    EXPECT_EQ(o.exit_code, 0) << args[0] << "\n" << o.err;
    EXPECT_EQ(o.err.find("display"), std::string::npos) << args[0] << "\n" << o.err;
  }
}

TEST_F(Startup, AResponseFileThatCannotBeReadIsToldInEveryUnattendedRun) {
  for (const char* sw : {"/XCIDQLT", "/XCIDSGW", "/XCIDSIP", "/XCIDMRV", "/XCIDTRB"}) {
    Outcome o = run_program({sw, "C:\\CID\\NONE.RSP"}, env());
    // Installation procedures rely on the exit code: the run still ends well.
    EXPECT_EQ(o.exit_code, 0) << sw << "\n" << o.err;
    EXPECT_NE(o.err.find("devadodu: C:\\CID\\NONE.RSP: the response file could not be read (it does not exist)."),
              std::string::npos)
        << sw << "\n" << o.err;
  }
}

// `root` without a value means that KORVO_ROOT is not set, which differs from a path that does not
// exist. `platform` is offscreen by default, so that a missing display is not the reason for code
// 2 in the cases that keep it.
struct RootCase {
  const char* what;
  std::optional<std::string> root;
  std::vector<std::string> args;
  const char* platform = "offscreen";
};

void PrintTo(const RootCase& c, std::ostream* os) { *os << c.what; }

class BadRoot : public Startup, public ::testing::WithParamInterface<RootCase> {};

TEST_P(BadRoot, EndsWithCodeTwoAndSaysWhy) {
  const RootCase& c = GetParam();
  Outcome o = run_program(c.args, env({{"KORVO_ROOT", c.root}, {"QT_QPA_PLATFORM", c.platform}}));
  EXPECT_EQ(o.exit_code, 2) << c.what;
  EXPECT_NE(o.err.find("KORVO_ROOT"), std::string::npos) << c.what << ": " << o.err;
}

// The "missing" case uses /X, which reads nothing of the workstation: the root is checked even
// then. /etc/hostname stands for a path that exists but is no directory.
INSTANTIATE_TEST_SUITE_P(Roots, BadRoot,
                         // With a display an interactive start without a root lets the user
                         // choose one (tests/shell/root_choice_test.cpp); without one it cannot.
                         ::testing::Values(RootCase{"unset, interactive, no display", std::nullopt, {}, "xcb"},
                                           RootCase{"unset, unattended", std::nullopt, {"/XCIDSIP", "S.RSP"}},
                                           RootCase{"missing", "/nonexistent/korvo-root", {"/X"}},
                                           RootCase{"a file", "/etc/hostname", {}}));

TEST_F(Startup, AnInteractiveRunWithoutADisplayEndsWithCodeTwoAndChangesNothing) {
  auto before = snapshot(ws.root());
  for (const char* platform : {"xcb", ""}) {
    Env e = env();
    // The empty string stands for leaving QT_QPA_PLATFORM unset, as env() has it. Both ways must
    // end with the same message.
    if (*platform) e["QT_QPA_PLATFORM"] = platform;
    Outcome o = run_program({"/SIP"}, e);
    EXPECT_EQ(o.exit_code, 2) << o.err;
    EXPECT_NE(o.err.find("No display is available"), std::string::npos) << o.err;
  }
  EXPECT_EQ(snapshot(ws.root()), before);
}

TEST_F(Startup, AnInteractiveRunClosedAfterTheFirstShowChangesNothing) {
  auto before = snapshot(ws.root());
  Outcome o = run_program({}, env({{"QT_QPA_PLATFORM", "offscreen"}, {"KORVO_QUIT_AFTER_SHOW", "1"}}));
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(snapshot(ws.root()), before);
}

// The dynamic loader names every library it loads (LD_DEBUG=libs, on standard error).
TEST_F(Startup, UnattendedRunsLoadNoQtLibrary) {
  const std::vector<std::string> runs[] = {{"/X"}, {"/XCIDSIP", "C:\\CID\\SIP.RSP"}};
  for (const auto& args : runs) {
    Outcome o = run_program(args, env({{"LD_DEBUG", "libs"}}));
    EXPECT_EQ(o.exit_code, 0) << args[0] << "\n" << o.err;
    // A control: if the loader's output were missing, the two checks below would pass without
    // proving anything.
    EXPECT_NE(o.err.find("libstdc++"), std::string::npos) << args[0] << ": the loader said nothing\n" << o.err;
    EXPECT_EQ(o.err.find("libQt6"), std::string::npos) << args[0] << "\n" << o.err;
    EXPECT_EQ(o.err.find("libdevadodu-qt"), std::string::npos) << args[0] << "\n" << o.err;
  }
}

TEST_F(Startup, AnInteractiveRunLoadsQtFromBesideTheProgram) {
  Outcome o = run_program({}, env({{"QT_QPA_PLATFORM", "offscreen"}, {"KORVO_QUIT_AFTER_SHOW", "1"}, {"LD_DEBUG", "libs"}}));
  EXPECT_EQ(o.exit_code, 0) << o.err;
  // The full path is looked for, not just the file name, so a module loaded from another directory
  // does not pass.
  std::string module = std::filesystem::path(DEVADODU_BINARY).parent_path().string() + "/libdevadodu-qt.so";
  EXPECT_NE(o.err.find(module), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("libQt6Widgets"), std::string::npos) << o.err;
}

TEST_F(Startup, AnInteractiveRunWithoutItsQtModuleEndsWithCodeTwoAndSaysWhy) {
  namespace fs = std::filesystem;
  // The program is copied alone into a directory beside the workstation, so its Qt module is not
  // next to it. Being outside the root, the directory and the error file in it do not disturb the
  // snapshots.
  fs::path dir = fs::path(ws.root()).parent_path() / (fs::path(ws.root()).filename().string() + "-bin");
  fs::create_directories(dir);
  fs::copy_file(DEVADODU_BINARY, dir / "devadodu", fs::copy_options::overwrite_existing);
  auto before = snapshot(ws.root());
  std::string err = (dir / "err").string();
  // The paths are put in single quotes for the shell, so they must not contain one themselves.
  // Variables not named here are inherited from the test process.
  std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u KORVO_QUIT_AFTER_SHOW KORVO_ROOT='" + ws.root() +
                    "' QT_QPA_PLATFORM=offscreen '" + (dir / "devadodu").string() + "' 2>'" + err + "' </dev/null";
  int status = std::system(cmd.c_str());
  std::ifstream f(err);
  std::stringstream said;
  said << f.rdbuf();
  // The error text is already in `said`, and removing the directory before the first ASSERT means
  // that a failure leaves nothing behind.
  fs::remove_all(dir);
  // WEXITSTATUS has a meaning only if the command ended normally, so a failure here must stop the
  // test.
  ASSERT_TRUE(WIFEXITED(status)) << said.str();
  EXPECT_EQ(WEXITSTATUS(status), 2) << said.str();
  EXPECT_NE(said.str().find("libdevadodu-qt.so"), std::string::npos) << said.str();
  EXPECT_EQ(snapshot(ws.root()), before);
}

TEST_F(Startup, AMissingHelpLibraryIsToldAndTheRunGoesOn) {
  // std::remove returns 0 on success. If the help file were not there to begin with, the test
  // would stop here.
  ASSERT_EQ(std::remove(ws.host("C:\\VELTRO\\DEVADODU.HLP").c_str()), 0);
  // The error is a message that waits for an answer, which "ok" gives; the run then goes on to
  // show its window and ends with 0.
  Outcome o = run_program({}, env({{"QT_QPA_PLATFORM", "offscreen"},
                                   {"KORVO_QUIT_AFTER_SHOW", "1"},
                                   {"KORVO_ANSWERS", "ok"}}));
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_NE(o.err.find("Veltro Help Creation Error: Help is not available because the DEVADODU help file could not be "
                       "found."),
            std::string::npos)
      << o.err;
}

}  // namespace
}  // namespace bbshell
