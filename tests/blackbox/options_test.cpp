// The program's own options from outside: a mistyped one does nothing, --root names the
// workstation over KORVO_ROOT, --strict keeps a run with anything to tell from writing, a real
// run tells what a check finds, and a repeated run is nothing to do for a check either.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "run_program.h"

namespace bbshell {
namespace {

namespace fs = std::filesystem;
using Env = std::map<std::string, std::optional<std::string>>;

// Each test gets its own scratch workstation in ws, and env() points the program at it. Tests that
// need several untouched workstations make further DemoCopy objects and pass their roots as
// KORVO_ROOT.
class Options : public ::testing::Test {
 protected:
  // The base environment unsets the program's other KORVO_ variables and the display settings, so
  // what the tester's shell holds cannot steer a run. An empty optional unsets a variable, which
  // differs from setting it to an empty string.
  Env env(Env extra = {}) const {
    Env e = {{"KORVO_ROOT", ws.root()}, {"KORVO_BOOT_DRIVE", {}},    {"KORVO_PROGRAM", {}},
             {"KORVO_CWD", {}},         {"KORVO_FAULTS", {}},        {"KORVO_ANSWERS", {}},
             {"KORVO_QUIT_AFTER_SHOW", {}}, {"DISPLAY", {}},         {"WAYLAND_DISPLAY", {}},
             {"QT_QPA_PLATFORM", {}},   {"XDG_CONFIG_HOME", config_home()}};
    // Assigned last, so a test's entry replaces the base one: {"KORVO_ROOT", {}} turns the root of
    // ws into no root at all.
    for (auto& [k, v] : extra) e[k] = v;
    return e;
  }
  // The user's configuration of these runs, beside the workstation's drives.
  std::string config_home() const { return ws.root() + "/xdg"; }
  // Writes the configuration file that runs find through the XDG_CONFIG_HOME of env(). It lies
  // under ws.root() and so shows in snapshots: call this before taking the one to compare with.
  void remember(const std::string& root) const {
    fs::create_directories(config_home() + "/devadodu");
    // The temporary stream is closed at the end of this statement, so the line is on disk before a
    // program starts.
    std::ofstream(config_home() + "/devadodu/devadodu.conf") << "root=" << root << "\n";
  }
  // Counts the direct entries of the journal directory, without descending into them.
  size_t journal_entries() const {
    const fs::path dir = ws.host("C:\\VELTRO\\DEVADODU.JNL");
    // Iterating a directory that does not exist would throw; a workstation without a journal
    // counts as 0 entries.
    if (!fs::exists(dir)) return 0;
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }
  DemoCopy ws;
};

TEST_F(Options, AMistypedOptionIsAUsageErrorThatDoesNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string told;  // standard error names it
  };
  // The wrong option stands first, last, between a switch and its file, or alone, since its place
  // must not matter. Each text is searched for as a part of standard error.
  const std::vector<Case> cases = {
      {{"--chek", "/XCIDSIP", "C:\\CID\\SIP.RSP"}, "--chek is not an option of devadodu (did you mean --check?)"},
      {{"/XCIDSIP", "C:\\CID\\SIP.RSP", "--stirct"}, "--stirct is not an option of devadodu (did you mean --strict?)"},
      // Between the switch and its file, where the scan would take it for the file's name.
      {{"/XCIDQLT", "--josn", "C:\\CID\\QLT.RSP"}, "--josn is not an option of devadodu (did you mean --json?)"},
      {{"--HELP"}, "--HELP is not an option of devadodu (did you mean --help?)"},
      {{"--undo", "--froce"}, "--froce is not an option of devadodu (did you mean --force?)"},
      {{"--export", "sip", "--verbose"}, "--verbose is not an option of devadodu; nothing was done."},
      {{"--", "/XTRBDEL"}, "-- is not an option of devadodu"},
  };
  // One snapshot serves all cases because none may change the tree. It holds change times too, so
  // rewriting a file with the same bytes would also fail, and comparing inside the loop shows
  // which case did it.
  const auto before = snapshot(ws.root());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    const Outcome o = run_program(c.args, env());
    EXPECT_EQ(o.exit_code, 2) << o.err;
    // The complaint belongs on standard error; a caller reading standard output gets nothing.
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find(c.told), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("See devadodu --help"), std::string::npos) << o.err;
    EXPECT_EQ(snapshot(ws.root()), before);
  }
}

TEST_F(Options, DashHIsHelpWithoutAWorkstation) {
  // The output of --help, with no root set, is the reference that both uses of -h must match byte
  // for byte.
  const Outcome help = run_program({"--help"}, env({{"KORVO_ROOT", {}}}));
  // The first list spells out its type because the element type of the loop's list cannot be
  // deduced from nested braces. The second shows that -h wins over an unattended switch, even one
  // without its file.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-h"}, {"/XCIDSIP", "-h"}}) {
    const Outcome o = run_program(args, env({{"KORVO_ROOT", {}}}));
    EXPECT_EQ(o.exit_code, 0) << o.err;
    EXPECT_EQ(o.out, help.out);
  }
  EXPECT_NE(help.out.find("--root DIR"), std::string::npos);
  EXPECT_NE(help.out.find("--strict"), std::string::npos);
}

TEST_F(Options, RootWinsOverKorvoRootForEveryKindOfRun) {
  struct Case {
    std::vector<std::string> args;
    int exit_code;
  };
  // The cases share ws and their order counts: --check finds nothing to do because the first case
  // has already made the same SIP run. The option is tried before, between and after the other
  // arguments.
  const std::vector<Case> cases = {
      {{"--root", ws.root(), "/XCIDSIP", "C:\\CID\\SIP.RSP"}, 0},
      {{"/XCIDQLT", "--root", ws.root(), "C:\\CID\\QLT.RSP"}, 0},
      {{"--history", "--root", ws.root()}, 0},
      {{"--root", ws.root(), "--export", "sip"}, 0},
      {{"--root", ws.root(), "--check", "/XCIDSIP", "C:\\CID\\SIP.RSP"}, 0},  // nothing left to do
      {{"--root", ws.root(), "/X"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    // KORVO_ROOT names a directory that does not exist, so a run that used it in place of --root
    // could not end with 0.
    const Outcome o = run_program(c.args, env({{"KORVO_ROOT", "/nonexistent/korvo-root"}}));
    EXPECT_EQ(o.exit_code, c.exit_code) << o.err;
    EXPECT_EQ(o.err.find("KORVO_ROOT"), std::string::npos) << o.err;
  }
  // The two runs changed the workstation, each in its journal.
  EXPECT_EQ(journal_entries(), 2u);
  // The backups show that both writing runs landed in the workstation given by --root: CONFIG.SYS
  // and the start file were each replaced there.
  EXPECT_NE(ws.get("C:\\CONFIG.BK1"), "<missing>");
  EXPECT_NE(ws.get("C:\\SOCKSNA\\QXSTART.BK1"), "<missing>");
}

TEST_F(Options, ABadRootIsToldAsTheRootOptionsAndDoesNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string told;
  };
  const std::string missing = ws.root() + "/no-such-dir";
  // The first case has --root as the last argument, with no value after it. The last one names
  // something that exists but is a file, which is refused like a missing directory.
  const std::vector<Case> cases = {
      {{"/XCIDSIP", "C:\\CID\\SIP.RSP", "--root"}, "--root needs the host directory"},
      {{"--root", missing, "/XCIDSIP", "C:\\CID\\SIP.RSP"}, "--root " + missing + ": that is not an existing directory"},
      {{"--root", missing, "/X"}, "--root " + missing + ": that is not an existing directory"},
      {{"--root", missing, "--undo"}, "--root " + missing + ": that is not an existing directory"},
      {{"--root", ws.host("C:\\CONFIG.SYS"), "--export", "sip"}, "that is not an existing directory"},
  };
  const auto before = snapshot(ws.root());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    // env() still names a good workstation in KORVO_ROOT, so exit code 2 also shows that a bad
    // --root does not fall back to it.
    const Outcome o = run_program(c.args, env());
    EXPECT_EQ(o.exit_code, 2) << o.err;
    EXPECT_NE(o.err.find(c.told), std::string::npos) << o.err;
    EXPECT_EQ(snapshot(ws.root()), before);
  }
}

TEST_F(Options, UnattendedRunsNeverTakeTheWorkstationTheUserChose) {
  // Comes before the snapshot, as the configuration file is itself part of the tree compared at
  // the end.
  remember(ws.root());
  const auto before = snapshot(ws.root());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"/XCIDSIP", "C:\\CID\\SIP.RSP"}, {"/X"}, {"--history"}, {"--export", "sip"}}) {
    // With KORVO_ROOT unset, the remembered root is the one place left that names a workstation.
    // Each of these runs must refuse it and point to both ways of naming one.
    const Outcome o = run_program(args, env({{"KORVO_ROOT", {}}}));
    EXPECT_EQ(o.exit_code, 2) << args[0] << "\n" << o.err;
    EXPECT_NE(o.err.find("KORVO_ROOT is not set"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("--root DIR"), std::string::npos) << o.err;
  }
  EXPECT_EQ(snapshot(ws.root()), before);
}

TEST_F(Options, AnInteractiveStartWithoutARootTakesTheOneChosenBefore) {
  remember(ws.root());
  // Qt's offscreen platform needs no display, so the window can be shown in a test. No root is
  // given by option or variable, which leaves the one written by remember().
  const Outcome o = run_program({"/SIP"}, env({{"KORVO_ROOT", {}},
                                               {"QT_QPA_PLATFORM", "offscreen"},
                                               {"KORVO_QUIT_AFTER_SHOW", "1"}}));
  EXPECT_EQ(o.exit_code, 0) << o.err;
  // Without a display nobody can choose: both are told.
  const Outcome none = run_program({}, env({{"KORVO_ROOT", {}}, {"QT_QPA_PLATFORM", "xcb"},
                                            {"XDG_CONFIG_HOME", ws.root() + "/nothing-kept"}}));
  // DISPLAY stays unset by env(), and the configuration directory named here holds nothing, so the
  // root remembered above is out of reach.
  EXPECT_EQ(none.exit_code, 2);
  EXPECT_NE(none.err.find("KORVO_ROOT is not set"), std::string::npos) << none.err;
  EXPECT_NE(none.err.find("No display is available"), std::string::npos) << none.err;
}

// A response file with one finding of each kind a run tells: a keyword misspelt, a value the
// pages would refuse.
const char* kFlawed =
    "DevarInactTimr = 180\r\n"
    "DevarMPTNWKPort = 398\r\n"
    "DevarTCPWaitMins = 20\r\n";

TEST_F(Options, ARealRunTellsWhatACheckFindsAndWritesTheSame) {
  ws.put("C:\\CID\\FLAWED.RSP", kFlawed);
  // A second workstation gets just the usable line of kFlawed, to serve as the expected result.
  DemoCopy plain;
  plain.put("C:\\CID\\FLAWED.RSP", "DevarTCPWaitMins = 20\r\n");  // only what the run uses
  const std::vector<std::string> args = {"/XCIDSIP", "C:\\CID\\FLAWED.RSP"};
  // The check comes first, while the workstation is still unchanged; it writes nothing, so the
  // real run after it starts from the same state.
  const std::string findings = check_findings(args, env());
  const Outcome o = run_program(args, env());
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_NE(o.err.find("C:\\CID\\FLAWED.RSP:1: DevarInactTimr: DevarInactTimr is not a keyword of SNA over TCP/IP "
                       "response files, so the line is not read. Did you mean DevarInactTimer?\n"),
            std::string::npos)
      << o.err;
  EXPECT_NE(o.err.find("line 2: DevarMPTNWKPort 398 is not used."), std::string::npos) << o.err;
  // Looked for in the check's report as well, so that the comparison of first lines below has a
  // real finding to compare.
  EXPECT_NE(findings.find("Did you mean DevarInactTimer?"), std::string::npos) << findings;
  // The finding of the file's own lines is told as the check prints it.
  EXPECT_EQ(o.err.substr(0, o.err.find('\n') + 1), findings.substr(0, findings.find('\n') + 1));
  ASSERT_EQ(run_program(args, env({{"KORVO_ROOT", plain.root()}})).exit_code, 0);
  // Equal files mean that the misspelt and the refused line had no effect on CONFIG.SYS beyond
  // being told.
  EXPECT_EQ(ws.get("C:\\CONFIG.SYS"), plain.get("C:\\CONFIG.SYS"));
}

TEST_F(Options, StrictEndsARunWithAnythingToTellBeforeItWritesAnything) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string rsp;  // C:\CID\T.RSP
    int exit_code;
    // Whether the tree must differ from its snapshot after the run.
    bool changes;
  };
  // Exit code 1 stands for a run stopped by --strict, 0 for one with nothing to tell, and 2 for a
  // command line where --strict has no unattended run to apply to.
  const std::vector<Case> cases = {
      {"a keyword misspelt", {"--strict", "/XCIDSIP", "C:\\CID\\T.RSP"}, "DevarInactTimr = 180\r\n", 1, false},
      {"a value refused", {"/XCIDSIP", "C:\\CID\\T.RSP", "--strict"}, "DevarMPTNWKPort = 398\r\n", 1, false},
      {"text after a value", {"--strict", "/XCIDQLT", "C:\\CID\\T.RSP"}, "QuilletMaxSessions = 4 sessions\r\n", 1,
       false},
      {"a line of another component", {"--strict", "/XCIDMRV", "C:\\CID\\T.RSP"}, "DevarTCPWaitMins = 20\r\n", 1,
       false},
      {"a file that cannot be read", {"--strict", "/XCIDSIP", "C:\\CID\\NONE.RSP"}, "", 1, false},
      {"nothing to tell", {"--strict", "/XCIDSIP", "C:\\CID\\T.RSP"}, "DevarTCPWaitMins = 20\r\n", 0, true},
      {"nothing to do", {"--strict", "/X"}, "", 0, false},
      {"no unattended switch", {"--strict", "/SIP"}, "", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, since the case that writes would otherwise change the starting
    // point of those after it.
    DemoCopy demo;
    // Written before the snapshot, so the response file itself does not count as a change.
    demo.put("C:\\CID\\T.RSP", c.rsp);
    const auto before = snapshot(demo.root());
    const Outcome o = run_program(c.args, env({{"KORVO_ROOT", demo.root()}}));
    EXPECT_EQ(o.exit_code, c.exit_code) << o.err;
    EXPECT_EQ(snapshot(demo.root()) != before, c.changes) << o.err;
    if (c.exit_code == 1) {
      EXPECT_NE(o.err.find("--strict: the run has something to tell"), std::string::npos) << o.err;
    }
  }
}

TEST_F(Options, StrictEndsARunThatEndsEarlyUnwrittenToo) {
  // No backup of CONFIG.SYS can be made: the Sockets over SNA run ends early with exit code 1,
  // after its start file. Without --strict the start file is kept; with it nothing is.
  for (const bool strict : {false, true}) {
    SCOPED_TRACE(strict ? "--strict" : "without --strict");
    DemoCopy demo;
    // Directories take the names CONFIG.BK1 to CONFIG.BK9, which leaves no name for a backup file.
    for (char n = '1'; n <= '9'; ++n) demo.make_dir(std::string("C:\\CONFIG.BK") + n);
    std::vector<std::string> args = {"/XCIDQLT", "C:\\CID\\QLT.RSP"};
    if (strict) args.insert(args.begin(), "--strict");
    const Outcome o = run_program(args, env({{"KORVO_ROOT", demo.root()}}));
    EXPECT_EQ(o.exit_code, 1) << o.err;
    // Compares two truths: without --strict the backup must exist (false == false), with it the
    // backup must be missing (true == true).
    EXPECT_EQ(demo.get("C:\\SOCKSNA\\QXSTART.BK1") == "<missing>", strict) << o.err;
    EXPECT_EQ(o.err.find("--strict: the run has something to tell") != std::string::npos, strict) << o.err;
  }
}

TEST_F(Options, ARepeatedRunIsNothingToDoForACheck) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"/XCIDSIP", "C:\\CID\\SIP.RSP"},
                                               {"/XCIDQLT", "C:\\CID\\QLT.RSP"},
                                               {"/XCIDMRV", "C:\\CID\\MRV.RSP"}}) {
    SCOPED_TRACE(args[0]);
    DemoCopy demo;
    // The MRV response file is copied in from the examples; the other two runs use files the demo
    // already has.
    if (args[0] == "/XCIDMRV") demo.put(args[1], slurp(DEVADODU_SOURCE_DIR "/examples/responses/MRV.RSP"));
    const Env e = env({{"KORVO_ROOT", demo.root()}});
    ASSERT_EQ(run_program(args, e).exit_code, 0);
    // Taken after the first run, so it includes that run's backups and journal entry; the check
    // and the repeated run must both leave it as it is.
    const auto after_first = snapshot(demo.root());
    std::vector<std::string> checked = {"--check"};
    checked.insert(checked.end(), args.begin(), args.end());
    const Outcome check = run_program(checked, e);
    EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
    // Empty output means that the check reports neither findings nor diffs.
    EXPECT_EQ(check.out, "");
    const Outcome again = run_program(args, e);
    EXPECT_EQ(again.exit_code, 0) << again.err;
    EXPECT_EQ(snapshot(demo.root()), after_first);  // no backup, no journal entry
  }
}

}  // namespace
}  // namespace bbshell
