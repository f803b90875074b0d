// The install command files run under a real REXX interpreter (Regina, package regina-rexx,
// which scripts/deps installs). A stand-in "@install" first on PATH records each call; the
// exact command a script issues is read from Regina's trace of intermediate results, since
// the host shell that Regina hands commands to eats the backslashes before the stand-in sees
// them. A machine without Regina fails these tests: they must never pass unseen.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "notebook/globals.h"
#include "response/cidwrite.h"
#include "response/cidwrite_fixture.h"
#include "support/workstation.h"

// Writes install command files to the scratch workstation and executes each one in a child
// interpreter, with a chosen answer waiting on standard input. SetUp finds the interpreter and
// builds a temporary directory whose @install script logs its arguments; run() puts that directory
// first on the child's PATH and gathers exit code, output, trace and logged calls into a
// ScriptRun. The tests then hold two views against each other: the log shows how often the command
// ran, and issued_command() takes from the trace what it said.
extern char** environ;

namespace cidtest {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Goes through PATH in order and tries "rexx" before "regina" in each directory. An empty entry
// stands for the current directory, so "/usr/bin::/bin" tries "./rexx" second. An unset PATH gives
// nullopt.
std::optional<std::string> find_rexx() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':'))
    for (const char* name : {"rexx", "regina"}) {
      std::string p = (dir.empty() ? "." : dir) + "/" + name;
      if (::access(p.c_str(), X_OK) == 0) return p;
    }
  return std::nullopt;
}

struct ScriptRun {
  int exit_code = -1;
  std::string out, trace;
  std::vector<std::string> calls;  // the stand-in's arguments, one line per call
};

class CidRexx : public CidWriteTest {
 protected:
  void SetUp() override {
    CidWriteTest::SetUp();
    std::optional<std::string> rexx = find_rexx();
    ASSERT_TRUE(rexx.has_value()) << "Regina REXX is not installed (Debian package regina-rexx): run scripts/deps";
    rexx_ = *rexx;
    char tmpl[] = "/tmp/cidrexx-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    fs::create_directories(dir_ + "/bin");
    const std::string stand_in = dir_ + "/bin/@install";
    // It ends with the code in the file "rc" when there is one.
    std::ofstream(stand_in) << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" << dir_ << "/calls'\n"
                            << "[ -f '" << dir_ << "/rc' ] && exit \"$(cat '" << dir_ << "/rc')\"\nexit 0\n";
    fs::permissions(stand_in, fs::perms::owner_all);
  }
  // The code the stand-in ends with; none: 0. Without the stand-in, no "@install" is found.
  void install_returns(std::optional<int> code) {
    fs::remove(dir_ + "/rc");
    if (code) std::ofstream(dir_ + "/rc") << *code << "\n";
  }
  void remove_stand_in() { fs::remove(dir_ + "/bin/@install"); }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
    CidWriteTest::TearDown();
  }

  // Runs the workstation's command file `ws_cmd` with `answer` typed at its question.
  ScriptRun run(const std::string& ws_cmd, const std::string& answer) {
    ScriptRun r;
    // An empty answer still writes the line feed, which is what pressing Enter alone gives.
    std::ofstream(dir_ + "/answer") << answer << "\n";
    // The log is appended to, so lines of an earlier run in the same test would be counted again.
    // When the script issues nothing the file stays absent and r.calls ends up empty.
    fs::remove(dir_ + "/calls");
    const std::string script = host(ws_cmd);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, (dir_ + "/answer").c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, (dir_ + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, 2, (dir_ + "/trace").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> env;
    // The old PATH is left out because with two entries of that name it would be uncertain which
    // one the child uses.
    for (char** e = environ; *e; ++e)
      if (std::string_view(*e).rfind("PATH=", 0) != 0) env.emplace_back(*e);
    const char* path = std::getenv("PATH");
    env.push_back("PATH=" + dir_ + "/bin:" + (path ? path : "/usr/bin:/bin"));
    std::vector<char*> envp;
    // These pointers reach into the strings of env, so env must not grow or change until
    // posix_spawn has returned.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string a0 = rexx_, a1 = "-ti", a2 = script;
    char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, rexx_.c_str(), &fa, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&fa);
    EXPECT_EQ(rc, 0);
    // A function that returns a value cannot use ASSERT_EQ, hence the check and the early return;
    // without a child there is nothing to wait for, and exit_code stays -1.
    if (rc != 0) return r;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal reports 128 plus its number, as shells do: signal 9 gives 137.
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = testsupport::slurp(dir_ + "/out");
    r.trace = testsupport::slurp(dir_ + "/trace");
    std::ifstream calls(dir_ + "/calls");
    for (std::string line; std::getline(calls, line);) r.calls.push_back(line);
    return r;
  }

  std::string rexx_, dir_;
};

// The command clause's final value in the trace: the last intermediate result traced after the
// clause that starts with "@install, before the next clause.
std::optional<std::string> issued_command(const std::string& trace) {
  std::stringstream s(trace);
  std::optional<std::string> command;
  bool in_clause = false;
  for (std::string line; std::getline(s, line);) {
    if (line.find("*-*") != std::string::npos) {
      if (in_clause) break;
      in_clause = line.find("*-* \"@install") != std::string::npos;
      continue;
    }
    // Taking the first and the last quote of the line keeps the quotes inside the value, such as
    // those around the product name after /P:.
    std::size_t open = line.find('"'), close = line.rfind('"');
    if (in_clause && line.find('>') != std::string::npos && open != std::string::npos && close > open)
      command = line.substr(open + 1, close - open - 1);
  }
  return command;
}

TEST_F(CidRexx, EveryKindsCommandFileRunsTheInstallationWithItsResponseFileOnYes) {
  int n = 0;
  for (const KindCase& k : kKinds) {
    const char action = kActions[n++ % 4];
    const dv::CidPageData page = page_for(k, action);
    SCOPED_TRACE(page.name);
    ASSERT_TRUE(dv::write_cid_files(win::kDesktop, page, k.kind)) << boxes();
    ScriptRun r = run("C:\\VELTRO\\" + page.name + ".CMD", "YES");
    EXPECT_EQ(r.exit_code, 0) << r.trace;
    EXPECT_EQ(r.calls.size(), 1u) << r.trace;
    const std::string& n8 = page.name;
    EXPECT_EQ(issued_command(r.trace), "@install /X /R:C:\\VELTRO\\" + n8 + ".RSP /L1:" + n8 + ".ERR /L2:" + n8 +
                                           ".HST /L3:" + n8 + ".LOG /A:" + action + " /P:\"" + k.product +
                                           "\" /O:DRIVE")
        << r.trace;
    EXPECT_EQ(r.out, std::string("This command file installs ") + k.installs +
                         "\non your workstation.  Do you want to continue?\n\nType YES and press Enter to continue.\n"
                         "To cancel, just press Enter.\n");
  }
}

TEST_F(CidRexx, OnlyAnAnswerBeginningWithYRunsTheInstallation) {
  const dv::CidPageData page = page_for(kKinds[0], 'I');
  ASSERT_TRUE(dv::write_cid_files(win::kDesktop, page, CidKind::quillet)) << boxes();
  struct Answer {
    const char* typed;
    std::size_t calls;
  };
  // "OK YES" holds a Y but starts with O, and the last answer starts with the quote character
  // itself, so neither counts as a yes.
  for (const Answer& a : {Answer{"YES", 1}, Answer{"yes", 1}, Answer{"Y", 1}, Answer{"NO", 0}, Answer{"", 0},
                          Answer{"N", 0}, Answer{"OK YES", 0}, Answer{"\"Y\"", 0}}) {
    SCOPED_TRACE(a.typed);
    ScriptRun r = run("C:\\VELTRO\\QLTI.CMD", a.typed);
    EXPECT_EQ(r.exit_code, 0) << r.trace;
    EXPECT_EQ(r.calls.size(), a.calls) << r.trace;
    EXPECT_EQ(issued_command(r.trace).has_value(), a.calls == 1) << r.trace;
  }
}

TEST_F(CidRexx, TheCharactersANameAndDirectoryMayHoldReachTheInstallationUnchanged) {
  dv::quillet_bin_directory = "C:\\VEL-TRO_1\\X.Y#@!~{}+,=\\BIN";
  ws().make_dir("C:\\VEL-TRO_1\\X.Y#@!~{}+,=");
  dv::CidPageData page = page_for(kKinds[1], 'U');
  page.name = "A_#@!~9-";
  ASSERT_TRUE(dv::write_cid_files(win::kDesktop, page, CidKind::gateway)) << boxes();
  ScriptRun r = run("C:\\VEL-TRO_1\\X.Y#@!~{}+,=\\A_#@!~9-.CMD", "YES");
  EXPECT_EQ(r.calls.size(), 1u) << r.trace;
  EXPECT_EQ(issued_command(r.trace),
            "@install /X /R:C:\\VEL-TRO_1\\X.Y#@!~{}+,=\\A_#@!~9-.RSP /L1:A_#@!~9-.ERR /L2:A_#@!~9-.HST "
            "/L3:A_#@!~9-.LOG /A:U /P:\"Veltro Sockets over SNA Gateway\" /O:DRIVE")
      << r.trace;
  // The shell handed the stand-in the arguments the command meant (without the backslashes).
  ASSERT_EQ(r.calls.size(), 1u);
  // The match starts at /L1: because the /R: path before it lost its backslashes. The quotes
  // around the product name are gone too, used up by the shell.
  EXPECT_THAT(r.calls[0], HasSubstr("/L1:A_#@!~9-.ERR /L2:A_#@!~9-.HST /L3:A_#@!~9-.LOG /A:U /P:Veltro Sockets over SNA "
                                    "Gateway /O:DRIVE"));
}

// The file ends with the installation's return code, so that a failed or missing installation
// is not taken for success; an answer that runs nothing ends with 0.
TEST_F(CidRexx, TheCommandFileEndsWithTheInstallationsReturnCode) {
  const dv::CidPageData page = page_for(kKinds[0], 'I');
  ASSERT_TRUE(dv::write_cid_files(win::kDesktop, page, CidKind::quillet)) << boxes();
  struct Case {
    const char* what;
    std::optional<int> code;  // what the installation ends with
    const char* answer;
    int exit_code;
  };
  for (const Case& c : {Case{"installed", 0, "YES", 0}, Case{"failed", 5, "YES", 5}, Case{"failed badly", 99, "Y", 99},
                        Case{"cancelled", 5, "NO", 0}, Case{"nothing typed", 5, "", 0}}) {
    SCOPED_TRACE(c.what);
    install_returns(c.code);
    ScriptRun r = run("C:\\VELTRO\\QLTI.CMD", c.answer);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.trace;
  }
  // No installation procedure at all: the shell's "not found" comes back.
  remove_stand_in();
  ScriptRun r = run("C:\\VELTRO\\QLTI.CMD", "YES");
  EXPECT_NE(r.exit_code, 0) << r.trace;
  EXPECT_EQ(r.calls.size(), 0u);
}

}  // namespace
}  // namespace cidtest
