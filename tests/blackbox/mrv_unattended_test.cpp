// "/XCIDMRV <file>", "/XCIDTRB <file>" and "/XTRBDEL": the program run as a separate process on
// a copy of the demo workstation, configuring or removing NetBEUI over SNA without a window.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "blackbox/run_program.h"

namespace {

using bbshell::DemoCopy;
using bbshell::Outcome;
using bbshell::slurp;

// The files whose content the tests compare before and after a run. Backups are not among them, so
// a test that cares about one names it itself.
const char* kFiles[] = {"C:\\CONFIG.SYS", "C:\\STARTUP.CMD", "C:\\VELTRO\\TARBO.INI", "C:\\ZEKCOM\\PROTOCOL.INI",
                        "C:\\ZEKLAN\\ZEKLAN.INI", "C:\\VELTRO\\CS\\VAVEVI.INI"};

class MrvUnattended : public ::testing::Test {
 protected:
  void SetUp() override {
    // A file that does not exist is stored as "<missing>", so comparisons also notice one that
    // appears or goes. Keys not in kFiles give an empty string from operator[], so look up listed
    // paths only.
    for (const char* f : kFiles) before_[f] = file(f);
  }
  Outcome run(const std::vector<std::string>& args, const std::map<std::string, std::optional<std::string>>& more = {}) {
    std::map<std::string, std::optional<std::string>> env = {
        {"KORVO_ROOT", demo_.root()},     {"DISPLAY", std::nullopt},      {"WAYLAND_DISPLAY", std::nullopt},
        {"KORVO_ANSWERS", std::nullopt}, {"KORVO_FAULTS", std::nullopt}, {"KORVO_CWD", std::nullopt},
        {"KORVO_CS_KEYWORD", std::nullopt}};
    // Assigned after the defaults, so a caller's value wins over the one set above.
    for (const auto& [k, v] : more) env[k] = v;
    return bbshell::run_program(args, env);
  }
  // The path is the same in each call: a second call overwrites the first text, and the expected
  // messages in the tests name this file.
  Outcome run_rsp(const std::string& text, const std::string& option = "/XCIDMRV") {
    demo_.put("C:\\CID\\TEST.RSP", text);
    return run({option, "C:\\CID\\TEST.RSP"});
  }
  std::string file(const std::string& ws) const { return slurp(demo_.host(ws)); }
  // A plain search for a part of the text. Callers put "\r\n" on both sides to match a whole line,
  // which also means that the very first line of a file cannot be found that way.
  bool has(const std::string& ws, const std::string& text) const { return file(ws).find(text) != std::string::npos; }

  DemoCopy demo_;
  std::map<std::string, std::string> before_;
};

TEST_F(MrvUnattended, ExampleResponseFileConfiguresTheDemo) {
  std::string example = slurp(std::string(DEVADODU_SOURCE_DIR) + "/examples/responses/MRV.RSP");
  // slurp returns this text for an absent file, and without the check it would be passed on as the
  // content of the response file.
  ASSERT_NE(example, "<missing>");
  Outcome o = run_rsp(example);
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(o.err, "") << "a sound response file on a sound workstation tells nothing";
  const char* tarbo = "C:\\VELTRO\\TARBO.INI";
  for (const char* line : {"\r\nConnectTimeout=300\r\n", "\r\nSessionLimit=512\r\n", "\r\nRUSize=2048\r\n",
                           "\r\nPacingWindow=12\r\n", "\r\nMaxDatagramSize=8192\r\n",
                           "\r\nCentralServicesBackupInterval=120\r\n", "\r\nVerificationInterval=12\r\n",
                           "\r\nUncontactedLUTimeout=10\r\n", "\r\nDirectoryRefreshInterval=10\r\n",
                           "\r\nStartNetBEUIOverSNAAutomatically=Yes\r\n", "\r\nVeltroAdapters=1\r\n",
                           "\r\nVeltroNetBIOS=C:\\VELTRO\\VELTROB.DLL\r\n"})
    EXPECT_TRUE(has(tarbo, line)) << line;
  // The keyword is left out altogether when off, not written with a value of No; its START line in
  // STARTUP.CMD goes with it.
  EXPECT_FALSE(has(tarbo, "StartCentralServicesAutomatically"));
  // The requester's numbers reach PROTOCOL.INI (plus 25) and ZEKLAN.INI.
  for (const char* line : {"\r\n   SESSIONS=65\r\n   NCBS=85\r\n   NAMES=45\r\n",
                           "\r\n   DEVSESSIONS=73\r\n   DEVNCBS=89\r\n   DEVNAMES=49\r\n"})
    EXPECT_TRUE(has("C:\\ZEKCOM\\PROTOCOL.INI", line)) << line;
  // The three last numbers of each net are sessions, NCBs and names. For net1, 40, 60 and 20
  // become 65, 85 and 45 in PROTOCOL.INI; for net2, 48, 64 and 24 become 73, 89 and 49.
  EXPECT_TRUE(has("C:\\ZEKLAN\\ZEKLAN.INI",
                  "\r\nnet1=NETBEUI$, 0, LM10, 40, 60, 20\r\nnet2=MORVEL$, 1, LM10, 48, 64, 24\r\n"));
  EXPECT_FALSE(has("C:\\STARTUP.CMD", "START TARBOCS"));
  // The line end is part of the search because "START TARBO" alone would also be found in "START
  // TARBOCS".
  EXPECT_TRUE(has("C:\\STARTUP.CMD", "START TARBO\r\n"));
  // Every rewritten file kept a backup of what it held.
  EXPECT_EQ(file("C:\\VELTRO\\TARBO.TRB"), before_["C:\\VELTRO\\TARBO.INI"]);
  // A backup has the name of its file with the extension TRB, in the same directory.
  EXPECT_EQ(file("C:\\ZEKCOM\\PROTOCOL.TRB"), before_["C:\\ZEKCOM\\PROTOCOL.INI"]);
  EXPECT_EQ(file("C:\\ZEKLAN\\ZEKLAN.TRB"), before_["C:\\ZEKLAN\\ZEKLAN.INI"]);
  EXPECT_EQ(file("C:\\STARTUP.TRB"), before_["C:\\STARTUP.CMD"]);
  EXPECT_EQ(file("C:\\CONFIG.TRB"), before_["C:\\CONFIG.SYS"]);
  // The one watched file that the run leaves alone.
  EXPECT_EQ(file("C:\\VELTRO\\CS\\VAVEVI.INI"), before_["C:\\VELTRO\\CS\\VAVEVI.INI"]);
}

// The first run uses one spelling and the second the other, in lower case, so equal files show
// both that the two switches do the same and that settings already in place are not added twice.
TEST_F(MrvUnattended, BothSpellingsRunTheSameAndASecondRunChangesNoFile) {
  std::string example = slurp(std::string(DEVADODU_SOURCE_DIR) + "/examples/responses/MRV.RSP");
  ASSERT_EQ(run_rsp(example, "/XCIDTRB").exit_code, 0);
  std::map<std::string, std::string> after;
  for (const char* f : kFiles) after[f] = file(f);
  Outcome o = run_rsp(example, "/xcidmrv");
  EXPECT_EQ(o.exit_code, 0) << o.err;
  for (const char* f : kFiles) EXPECT_EQ(file(f), after[f]) << f;
}

// Settings the file does not name come from the workstation: the manager LU name and the automatic
// start of central services stay. With its own automatic start off, STARTUP.CMD starts TARBOCS in
// place of TARBO.
TEST_F(MrvUnattended, AResponseFileNamesOnlyWhatChanges) {
  Outcome o = run_rsp("TarboAutostart = 0\r\n");
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_FALSE(has("C:\\VELTRO\\TARBO.INI", "StartNetBEUIOverSNAAutomatically"));
  EXPECT_TRUE(has("C:\\VELTRO\\TARBO.INI", "\r\nManagerLUName=NORDNET.CSLU01\r\n"));
  EXPECT_TRUE(has("C:\\VELTRO\\TARBO.INI", "\r\nStartCentralServicesAutomatically=Yes\r\n"));
  EXPECT_FALSE(has("C:\\STARTUP.CMD", "START TARBO\r\n"));
  EXPECT_TRUE(has("C:\\STARTUP.CMD", "START TARBOCS\r\n"));
  // The requester reaches its servers through SNA as well, so the run says why it should start.
  EXPECT_NE(o.err.find("NetBEUI over SNA must be started before you can logon"), std::string::npos) << o.err;
}

// Three kinds of bad value: 10 is below the lowest allowed 30, so the workstation's 120 stays; a
// name that starts with a digit is refused whole; "300 sessions" gives its leading number and only
// the rest is dropped. The messages show the values in upper case. None of this changes the exit
// code.
TEST_F(MrvUnattended, RefusedValuesKeepTheWorkstationsAndAreTold) {
  Outcome o = run_rsp("TarboConnectTimeout = 10\r\nTarboLUName = 9LIVES\r\nTarboSessionLimit = 300 sessions\r\n");
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_NE(o.err.find("devadodu: C:\\CID\\TEST.RSP, line 1: TarboConnectTimeout \"10\" is not used. The value must be "
                       "a number from 30 to 43200. The value \"120\" is kept."),
            std::string::npos)
      << o.err;
  EXPECT_NE(o.err.find("line 2: TarboLUName \"9LIVES\" is not used."), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("line 3: TarboSessionLimit \"300 SESSIONS\" is read as 300; the rest (\" SESSIONS\") is not used."),
            std::string::npos)
      << o.err;
  EXPECT_TRUE(has("C:\\VELTRO\\TARBO.INI", "\r\nConnectTimeout=120\r\n"));
  EXPECT_TRUE(has("C:\\VELTRO\\TARBO.INI", "\r\nManagerLUName=NORDNET.CSLU01\r\n"));
  EXPECT_TRUE(has("C:\\VELTRO\\TARBO.INI", "\r\nSessionLimit=300\r\n"));
}

// With no adapter on NetBEUI over SNA the name is not examined: a period at its end stays, in
// TARBO.INI and in the NameServer's name derived from it.
TEST_F(MrvUnattended, ACentralServicesNameEndingWithAPeriodIsKeptWhereNoAdapterRunsIt) {
  Outcome o = run_rsp("TarboAdapter1 = 2\r\nTarboLUName = NETA.\r\n");
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(o.err.find("period"), std::string::npos) << o.err;
  EXPECT_TRUE(has("C:\\VELTRO\\TARBO.INI", "\r\nManagerLUName=NETA.\r\nNameServerLUName=NETA.\r\n"))
      << file("C:\\VELTRO\\TARBO.INI");

  // Where an adapter runs it, the name is refused as the pages refuse it, and the name the
  // workstation had is kept.
  o = run_rsp("TarboLUName = NETB.\r\nTarboAdapter1 = 0\r\n");
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_NE(o.err.find("line 1: TarboLUName \"NETB.\" is not used. The Central Services name cannot end with a "
                       "period. The value \"NETA.\" is kept."),
            std::string::npos)
      << o.err;
  EXPECT_TRUE(has("C:\\VELTRO\\TARBO.INI", "\r\nManagerLUName=NETA.\r\n"));
}

TEST_F(MrvUnattended, AMissingResponseFileStillWritesTheWorkstationsConfiguration) {
  Outcome o = run({"/XCIDMRV", "C:\\CID\\NONE.RSP"});
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_EQ(file("C:\\VELTRO\\TARBO.INI"), before_["C:\\VELTRO\\TARBO.INI"]);
  // TARBO.INI is the same as before, so this backup is what shows that the run went on to rewrite
  // files and did not stop at the missing response file.
  EXPECT_NE(file("C:\\ZEKCOM\\PROTOCOL.TRB"), "<missing>");
}

// Unlike a file that is named but absent, a switch without a name ends the run with 1 before any
// work.
TEST_F(MrvUnattended, MissingFileNameEndsWithOneAndChangesNothing) {
  for (const char* option : {"/XCIDMRV", "/XCIDTRB"}) {
    Outcome o = run({option});
    EXPECT_EQ(o.exit_code, 1) << option;
  }
  for (const char* f : kFiles) EXPECT_EQ(file(f), before_[f]) << f;
  // Not even a backup was made, so the run ended before it came to write.
  EXPECT_EQ(file("C:\\CONFIG.TRB"), "<missing>");
}

// An INI file of the component that cannot be read is not read as a configuration without
// settings (no adapter on NetBEUI over SNA, which would take the driver out of CONFIG.SYS): the
// run, and the removal as well, changes nothing, says why and ends with exit code 1.
struct Unreadable {
  const char* what;
  const char* file;       // workstation path
  const char* appended;   // to the file; "" with a fault instead
  const char* fault;      // KORVO_FAULTS, or ""
  const char* why;        // in the run's line
  const char* box;        // told before it, "" for none
};

void PrintTo(const Unreadable& c, std::ostream* os) { *os << c.what; }

class UnreadableIniFile : public MrvUnattended, public ::testing::WithParamInterface<Unreadable> {};

TEST_P(UnreadableIniFile, EndsTheRunBeforeAnythingChanges) {
  const Unreadable& c = GetParam();
  if (*c.appended) demo_.put(c.file, before_[c.file] + c.appended);
  demo_.put("C:\\CID\\TEST.RSP", "TarboRUSize = 1024\r\n");
  const auto before = bbshell::snapshot(demo_.root());
  std::map<std::string, std::optional<std::string>> env;
  if (*c.fault) env["KORVO_FAULTS"] = c.fault;
  for (const std::vector<std::string>& args : {std::vector<std::string>{"/XCIDMRV", "C:\\CID\\TEST.RSP"},
                                               std::vector<std::string>{"/XTRBDEL"}}) {
    SCOPED_TRACE(args.front());
    Outcome o = run(args, env);
    EXPECT_EQ(o.exit_code, 1) << o.err;
    const std::string line = std::string("devadodu: NetBEUI over SNA is not ") +
                             (args.front() == "/XTRBDEL" ? "removed" : "configured") + ": " + c.file +
                             " cannot be read (" + c.why;
    EXPECT_NE(o.err.find(line), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("and its settings are not taken for none.  No file was changed."), std::string::npos)
        << o.err;
    EXPECT_NE(o.err.find(c.box), std::string::npos) << o.err;
    EXPECT_EQ(bbshell::snapshot(demo_.root()), before);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableIniFile,
    ::testing::Values(
        Unreadable{"PROTOCOL.INI with an unclosed section", "C:\\ZEKCOM\\PROTOCOL.INI", "[unclosed\r\n", "", "line ",
                   "Your C:\\ZEKCOM\\PROTOCOL.INI file cannot be read: line "},
        Unreadable{"TARBO.INI with an unclosed section", "C:\\VELTRO\\TARBO.INI", "[unclosed\r\n", "", "line ",
                   "Your C:\\VELTRO\\TARBO.INI file cannot be read: line "},
        Unreadable{"ZEKLAN.INI with an unclosed section", "C:\\ZEKLAN\\ZEKLAN.INI", "[unclosed\r\n", "",
                   "line 33 is not a valid line", "Your C:\\ZEKLAN\\ZEKLAN.INI file cannot be read: line 33 "},
        Unreadable{"PROTOCOL.INI that cannot be read", "C:\\ZEKCOM\\PROTOCOL.INI", "",
                   "read:C:\\ZEKCOM\\PROTOCOL.INI:access_denied:0", "access to it is denied", ""}));

// The response file asks for automatic start, yet the removal wins: no START line is left.
TEST_F(MrvUnattended, RemovalLeavesNothingThatLoadsOrStartsIt) {
  demo_.put("C:\\CID\\TEST.RSP", "TarboAutostart = 1\r\n");
  Outcome o = run({"/XTRBDEL", "C:\\CID\\TEST.RSP"});
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_FALSE(has("C:\\CONFIG.SYS", "MORVEL.KRV"));
  EXPECT_FALSE(has("C:\\CONFIG.SYS", "LIBPATH=C:\\VELTRO"));
  EXPECT_FALSE(has("C:\\STARTUP.CMD", "TARBO"));
  EXPECT_FALSE(has("C:\\STARTUP.CMD", "TRBLINK"));
  // The search minds case, so the upper-case name and the lower-case "morvel$" need a check each.
  EXPECT_FALSE(has("C:\\ZEKCOM\\PROTOCOL.INI", "MORVEL"));
  EXPECT_FALSE(has("C:\\ZEKCOM\\PROTOCOL.INI", "morvel$"));
  EXPECT_FALSE(has("C:\\ZEKCOM\\PROTOCOL.INI", "TARBODLC"));
  EXPECT_FALSE(has("C:\\ZEKLAN\\ZEKLAN.INI", "MORVEL$"));
  EXPECT_TRUE(has("C:\\ZEKLAN\\ZEKLAN.INI", "  wrknets=net1\r\n"));
  EXPECT_EQ(file("C:\\VELTRO\\TARBO.INI"), "<missing>");
  // TARBO.INI is deleted and gets no backup, unlike the four files below, which are rewritten and
  // keep theirs.
  EXPECT_EQ(file("C:\\VELTRO\\TARBO.TRB"), "<missing>");
  for (auto [saved, backup] : {std::pair{"C:\\CONFIG.SYS", "C:\\CONFIG.TRB"}, std::pair{"C:\\STARTUP.CMD", "C:\\STARTUP.TRB"},
                               std::pair{"C:\\ZEKCOM\\PROTOCOL.INI", "C:\\ZEKCOM\\PROTOCOL.TRB"},
                               std::pair{"C:\\ZEKLAN\\ZEKLAN.INI", "C:\\ZEKLAN\\ZEKLAN.TRB"}})
    EXPECT_EQ(file(backup), before_[saved]) << backup;
}

// A file the removal must delete that cannot be deleted is found before anything is written:
// the removal is not made at all, and the installation procedure learns it from the exit code.
struct Undeletable {
  const char* what;
  const char* file;  // workstation path
  const char* why;
};

void PrintTo(const Undeletable& c, std::ostream* os) { *os << c.what; }

class RemovalThatCannotDelete : public MrvUnattended, public ::testing::WithParamInterface<Undeletable> {
 protected:
  // Makes `c.file` undeletable the way the case says; the environment the run needs for it.
  std::map<std::string, std::optional<std::string>> block(const Undeletable& c) {
    const std::string what = c.what;
    if (std::string(c.file).ends_with(".TRB")) demo_.put(c.file, "an older backup\r\n");
    if (what.starts_with("read-only")) {
      std::filesystem::permissions(demo_.host(c.file), std::filesystem::perms::owner_write |
                                                           std::filesystem::perms::group_write |
                                                           std::filesystem::perms::others_write,
                                   std::filesystem::perm_options::remove);
    } else if (what.starts_with("in use")) {
      lock_.emplace(demo_.host(c.file));
      EXPECT_TRUE(lock_->held());
    } else {
      return {{"KORVO_FAULTS", std::string("remove:") + c.file + ":access_denied"}};
    }
    return {};
  }
  std::optional<testsupport::ForeignLock> lock_;
};

TEST_P(RemovalThatCannotDelete, ChangesNothingAndNamesTheFile) {
  const Undeletable& c = GetParam();
  auto env = block(c);
  const auto before = bbshell::snapshot(demo_.root());
  const std::string told = std::string("devadodu: NetBEUI over SNA is not removed: ") + c.file + " cannot be removed (" +
                           c.why + ").  No file was changed.";
  Outcome o = run({"/XTRBDEL"}, env);
  EXPECT_EQ(o.exit_code, 1) << o.err;
  EXPECT_NE(o.err.find(told), std::string::npos) << o.err;
  EXPECT_EQ(bbshell::snapshot(demo_.root()), before);

  // The check of the same run says so too, and shows no change.
  Outcome k = run({"--check", "/XTRBDEL"}, env);
  EXPECT_EQ(k.exit_code, 1) << k.err;
  EXPECT_NE(k.out.find(told.substr(std::string("devadodu: ").size())), std::string::npos) << k.out;
  EXPECT_EQ(k.out.find("+++ "), std::string::npos) << k.out;
  EXPECT_EQ(bbshell::snapshot(demo_.root()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RemovalThatCannotDelete,
    ::testing::Values(Undeletable{"a refused removal of TARBO.INI", "C:\\VELTRO\\TARBO.INI", "access to it is denied"},
                      Undeletable{"read-only TARBO.INI", "C:\\VELTRO\\TARBO.INI", "access to it is denied"},
                      Undeletable{"in use TARBO.INI", "C:\\VELTRO\\TARBO.INI", "another program is using it"},
                      Undeletable{"read-only TARBO.TRB of an earlier save", "C:\\VELTRO\\TARBO.TRB",
                                  "access to it is denied"}));

// A removal that fails only once the run is under way (here of the backup the run itself made)
// is told and ends with exit code 1; what was done until then stays done.
TEST_F(MrvUnattended, ARemovalThatFailsUnderWayIsToldAndEndsWithCodeOne) {
  ASSERT_EQ(file("C:\\VELTRO\\TARBO.TRB"), "<missing>");
  Outcome o = run({"/XTRBDEL"}, {{"KORVO_FAULTS", "remove:C:\\VELTRO\\TARBO.TRB:access_denied"}});
  EXPECT_EQ(o.exit_code, 1) << o.err;
  EXPECT_NE(o.err.find("Unable to remove your C:\\VELTRO\\TARBO.TRB file (access to it is denied).  WARNING!  "
                       "NetBEUI over SNA is not removed completely."),
            std::string::npos)
      << o.err;
  EXPECT_EQ(file("C:\\VELTRO\\TARBO.INI"), "<missing>");
  EXPECT_EQ(file("C:\\VELTRO\\TARBO.TRB"), before_["C:\\VELTRO\\TARBO.INI"]);
  EXPECT_FALSE(has("C:\\CONFIG.SYS", "MORVEL.KRV"));
}

// With both switches on one command line the removal is not done: the four files it would have
// changed keep their bytes. CONFIG.SYS is left out of the list because a Sockets run rewrites its
// mode statements.
TEST_F(MrvUnattended, RemovalFollowedBySocketsRunsSocketsOnly) {
  demo_.put("C:\\CID\\QLT.RSP", "QuilletAutostart = NO\r\n");
  Outcome o = run({"/XTRBDEL", "/XCIDQLT", "C:\\CID\\QLT.RSP"});
  EXPECT_EQ(o.exit_code, 0) << o.err;
  for (const char* f : {"C:\\STARTUP.CMD", "C:\\VELTRO\\TARBO.INI", "C:\\ZEKCOM\\PROTOCOL.INI", "C:\\ZEKLAN\\ZEKLAN.INI"})
    EXPECT_EQ(file(f), before_[f]) << f;
}

}  // namespace

namespace {

// A system file that cannot be backed up is left as it was, and the installation procedure
// learns it from the exit code, not only from standard error.
TEST_F(MrvUnattended, ASystemFileThatCannotBeBackedUpEndsTheRunWithCodeOne) {
  std::string example = slurp(std::string(DEVADODU_SOURCE_DIR) + "/examples/responses/MRV.RSP");
  // Must be there before the run. No file can be created under this name, so the backup fails for
  // real, without an injected fault.
  demo_.make_dir("C:\\CONFIG.TRB");  // a directory on the backup's name
  Outcome o = run_rsp(example);
  EXPECT_EQ(o.exit_code, 1) << o.err;
  EXPECT_NE(o.err.find("CONFIG.SYS"), std::string::npos) << o.err;
  // Unchanged, because the rewrite must not go ahead without a backup to fall back on.
  EXPECT_EQ(file("C:\\CONFIG.SYS"), before_["C:\\CONFIG.SYS"]);
}

}  // namespace
