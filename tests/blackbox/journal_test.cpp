// The run journal seen from outside: the program run on copies of the demo workstation, each
// component's unattended run taken back with --undo byte for byte, refused after a later edit,
// --history, and runs and undos killed at random instants.
//   DV_JOURNAL_KILL_ROUNDS=<n> sets the number of kills of each test (default 25).
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "admin/journal_entry.h"
#include "blackbox/run_program.h"
#include "support/tree.h"

namespace {

using bbshell::DemoCopy;
using bbshell::Outcome;
using bbshell::slurp;
using testsupport::tree_difference;

// Relative to the copy's root and with the host's slashes. tree() leaves this directory out and
// entries() reads the files in it.
constexpr const char* kJournal = "C/VELTRO/DEVADODU.JNL";

// KORVO_DELAYS gets no value here, so ordinary runs go undelayed. The kill tests overwrite that
// one key after the call.
testsupport::Env env_for(const DemoCopy& demo) {
  return {{"KORVO_ROOT", demo.root()},  {"DISPLAY", std::nullopt},     {"WAYLAND_DISPLAY", std::nullopt},
          {"KORVO_ANSWERS", std::nullopt}, {"KORVO_FAULTS", std::nullopt}, {"KORVO_CWD", std::nullopt},
          {"KORVO_DELAYS", std::nullopt}};
}

// A demo workstation copy with the example NetBEUI over SNA response file as C:\CID\MRV.RSP.
struct DemoRuns {
  // The response file goes in before any snapshot is taken, so it is on both sides of each tree
  // comparison and no undo is expected to remove it.
  DemoRuns() { demo_.put("C:\\CID\\MRV.RSP", slurp(std::string(DEVADODU_SOURCE_DIR) + "/examples/responses/MRV.RSP")); }
  Outcome run(const std::vector<std::string>& args) const { return bbshell::run_program(args, env_for(demo_)); }
  // The journal is left out because an undo adds an entry of its own: with it, the tree after an
  // undo could not equal the tree before the run.
  std::map<std::string, std::string> tree() const { return testsupport::tree_of(demo_.root(), {kJournal}); }
  // The journal's entries, each read as --undo reads it; the test fails on one that is not whole.
  std::vector<dv::admin::JournalEntry> entries() const {
    std::vector<dv::admin::JournalEntry> all;
    // tree_of gives a map ordered by path, so the entries come in the order of their file names.
    // Tests that index the result rely on a later run's entry sorting after an earlier one's.
    for (const auto& [path, bytes] : testsupport::tree_of(demo_.root() + "/" + kJournal)) {
      dv::admin::JournalEntry e;
      std::string error;
      // An ASSERT cannot stand in a function that returns a value, so a bad entry fails the test
      // but is still pushed; the size of the result is the number of files found.
      EXPECT_TRUE(dv::admin::parse_entry(bytes, e, &error)) << path << ": " << error;
      all.push_back(std::move(e));
    }
    return all;
  }

  // Public, as the kill helpers need the copy itself to build an environment around it.
  DemoCopy demo_;
};

// DemoRuns is kept apart from the fixture so that the kill tests can make a new workstation in
// each round, where a fixture gives one for the whole test.
class Journal : public ::testing::Test, public DemoRuns {};

struct ComponentRun {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::string> backups;  // made by the run, gone after the undo
  // The run again on what it left changes nothing (a second removal of NetBEUI over SNA finds no
  // TARBO.INI and writes one of defaults, as the removal reads a missing one).
  bool again_changes_nothing = true;
};

class JournalUndo : public Journal, public ::testing::WithParamInterface<ComponentRun> {};

TEST_P(JournalUndo, TheSameRunAgainChangesNothingAndLeavesNoEntry) {
  if (!GetParam().again_changes_nothing) GTEST_SKIP() << "the run again changes something";
  ASSERT_EQ(run(GetParam().args).exit_code, 0);
  auto after = tree();
  Outcome o = run(GetParam().args);
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(tree(), after) << "no new backup pushes an older one out: " << tree_difference(after, tree());
  EXPECT_EQ(entries().size(), 1u);
}

// The comparison takes in the whole tree outside the journal, so a leftover backup or a new file
// fails it just as a changed byte does.
TEST_P(JournalUndo, PutsTheWorkstationBackByteForByte) {
  auto before = tree();
  Outcome o = run(GetParam().args);
  ASSERT_EQ(o.exit_code, 0) << o.err;
  auto after = tree();
  // Had the run changed nothing, the comparison after the undo would pass without proving
  // anything.
  ASSERT_NE(after, before);
  for (const std::string& b : GetParam().backups) EXPECT_TRUE(after.count(b)) << b;
  // Asserted before the indexing below, which would read past the end of an empty journal. Each
  // call of entries() reads the files anew.
  ASSERT_EQ(entries().size(), 1u);
  EXPECT_EQ(entries()[0].args, GetParam().args);

  o = run({"--undo"});
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_NE(o.out.find("Undone: run 1 ("), std::string::npos) << o.out;
  EXPECT_EQ(tree(), before) << tree_difference(before, tree());
}

TEST_P(JournalUndo, TwoRunsAreTakenBackOneUndoAtATime) {
  auto before = tree();
  ASSERT_EQ(run(GetParam().args).exit_code, 0);
  auto after_first = tree();
  // A second run that changes something again (the same run again would change nothing).
  demo_.put("C:\\CID\\AGAIN.RSP", "DevarInactTimer = 123\r\n");
  ASSERT_EQ(run({"/XCIDSIP", "C:\\CID\\AGAIN.RSP"}).exit_code, 0);
  ASSERT_EQ(entries().size(), 2u);
  demo_.put("C:\\CID\\AGAIN.RSP", "");
  after_first["C/CID/AGAIN.RSP"] = "";
  EXPECT_EQ(run({"--undo"}).exit_code, 0);
  EXPECT_EQ(tree(), after_first) << tree_difference(after_first, tree());
  EXPECT_EQ(run({"--undo"}).exit_code, 0);
  auto now = tree();
  now.erase("C/CID/AGAIN.RSP");
  EXPECT_EQ(now, before) << tree_difference(before, now);
  Outcome o = run({"--undo"});
  EXPECT_EQ(o.exit_code, 2);
  EXPECT_NE(o.err.find("holds no run to undo"), std::string::npos) << o.err;
}

INSTANTIATE_TEST_SUITE_P(
    Components, JournalUndo,
    ::testing::Values(
        ComponentRun{"SnaOverTcpIp", {"/XCIDSIP", "C:\\CID\\SIP.RSP"}, {"C/CONFIG.BK1"}},
        ComponentRun{"SocketsOverSna", {"/XCIDQLT", "C:\\CID\\QLT.RSP"}, {"C/CONFIG.BK1", "C/SOCKSNA/QXSTART.BK1", "C/KORVO/DESKTOP.INI"}},
        ComponentRun{"Gateway", {"/XCIDSGW", "C:\\CID\\QLT.RSP"}, {"C/CONFIG.BK1", "C/KORVO/DESKTOP.INI"}},
        ComponentRun{"NetbeuiOverSna", {"/XCIDMRV", "C:\\CID\\MRV.RSP"}, {"C/CONFIG.TRB", "C/VELTRO/TARBO.TRB"}},
        ComponentRun{"NetbeuiOverSnaTrb", {"/xcidtrb", "C:\\CID\\MRV.RSP"}, {"C/ZEKCOM/PROTOCOL.TRB"}},
        ComponentRun{"NetbeuiRemoval", {"/XTRBDEL"}, {"C/STARTUP.TRB", "C/ZEKLAN/ZEKLAN.TRB"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Journal, RefusedAfterALaterEditAndDoneWithForce) {
  auto before = tree();
  ASSERT_EQ(run({"/XCIDQLT", "C:\\CID\\QLT.RSP"}).exit_code, 0);
  // Appending to what the run wrote keeps the file plausible, while its bytes no longer match what
  // the run left there.
  std::string edited = demo_.get("C:\\SOCKSNA\\QXSTART.CMD") + "REM edited by hand\r\n";
  demo_.put("C:\\SOCKSNA\\QXSTART.CMD", edited);
  // Taken after the hand edit, so the refused undo is held to a tree that includes the edit.
  auto now = tree();

  Outcome o = run({"--undo"});
  EXPECT_EQ(o.exit_code, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_NE(o.err.find("devadodu: C:\\SOCKSNA\\QXSTART.CMD has changed since that run"), std::string::npos) << o.err;
  EXPECT_EQ(tree(), now) << "nothing was changed:\n" << tree_difference(now, tree());
  // A refusal is not recorded, so the forced undo below becomes the second entry.
  EXPECT_EQ(entries().size(), 1u);

  o = run({"--undo", "--force"});
  EXPECT_EQ(o.exit_code, 0) << o.err;
  // The edit is gone as well: --force goes back to the bytes from before the run and merges
  // nothing.
  EXPECT_EQ(tree(), before) << tree_difference(before, tree());
  // What --force wrote over stays in the journal.
  auto e = entries();
  ASSERT_EQ(e.size(), 2u);
  bool kept = false;
  // The copies are keyed by hash, but the search goes by content, so the test does not depend on
  // how the hash is made.
  for (const auto& [hash, bytes] : e[1].copies) kept = kept || bytes == edited;
  EXPECT_TRUE(kept);
}

// The SNA over TCP/IP run becomes entry 1 and the NetBEUI run entry 2. "/X" takes no number, so
// the undo is entry 3 and takes back 2, the newest run. The list therefore reads 3, 2, 1.
TEST_F(Journal, HistoryListsTheRunsNewestFirstWithTheUndoneMarked) {
  EXPECT_EQ(run({"--history"}).out, "The journal is empty.\n");
  ASSERT_EQ(run({"/XCIDSIP", "C:\\CID\\SIP.RSP"}).exit_code, 0);
  ASSERT_EQ(run({"/XCIDMRV", "C:\\CID\\MRV.RSP"}).exit_code, 0);
  ASSERT_EQ(run({"/X"}).exit_code, 0);  // changes nothing: no entry
  ASSERT_EQ(run({"--undo"}).exit_code, 0);
  Outcome o = run({"--history"});
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_EQ(o.err, "");
  // Only the form of the time is checked, since its value differs from one test run to the next.
  const std::string t = "20[0-9]{2}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z";
  // regex_match must cover the whole output, so an extra line or a shifted column fails. Four
  // backslashes in the source are two in the pattern and match one in the output. The undo counts
  // the same 10 files as the run it takes back.
  EXPECT_TRUE(std::regex_match(o.out, std::regex("Entry  Time \\(UTC\\)            State           Files  Switches\n"
                                                 "    3  " + t + "  undoes 2           10  --undo\n"
                                                 "    2  " + t + "  undone             10  /XCIDMRV C:\\\\CID\\\\MRV.RSP\n"
                                                 "    1  " + t + "  -                   2  /XCIDSIP C:\\\\CID\\\\SIP.RSP\n")))
      << o.out;
}

// Exit code 3 shows that the check did find changes to make, so the unchanged tree and empty
// journal are not due to an idle run. With no entry to take back, --undo ends with 2.
TEST_F(Journal, ACheckOrARunThatChangesNothingLeavesNoEntry) {
  auto before = tree();
  Outcome o = run({"--check", "/XCIDSIP", "C:\\CID\\SIP.RSP"});
  EXPECT_EQ(o.exit_code, 3) << o.err;  // changes only
  EXPECT_EQ(run({"/X"}).exit_code, 0);
  EXPECT_EQ(tree(), before);
  EXPECT_TRUE(testsupport::tree_of(demo_.root() + "/" + kJournal).empty());
  EXPECT_EQ(run({"--undo"}).exit_code, 2);
}

TEST_F(Journal, TheOptionsNeedNoDisplayAndRefuseOtherArguments) {
  auto before = tree();
  Outcome o = run({"--undo", "/XCIDSIP", "C:\\CID\\SIP.RSP"});
  EXPECT_EQ(o.exit_code, 2);
  // This run's outcome is not stored in o, so the message compared next still belongs to the first
  // command.
  EXPECT_EQ(run({"--check", "--undo"}).exit_code, 2);
  EXPECT_EQ(o.err, "devadodu: --undo takes no other argument (/XCIDSIP); nothing was done. devadodu --help tells the options.\n");
  EXPECT_EQ(tree(), before);
  // The one run here without a root: with no workstation there is no journal to list, and the
  // program must refuse instead of calling it empty.
  o = bbshell::run_program({"--history"}, {{"KORVO_ROOT", std::nullopt}});
  EXPECT_EQ(o.exit_code, 2) << "the journal is the workstation's";
}

// ---- Kills at random instants ----------------------------------------------------------

int kill_rounds() {
  const char* v = std::getenv("DV_JOURNAL_KILL_ROUNDS");
  int n = v ? std::atoi(v) : 0;
  // atoi gives 0 for text that is no number, so an unset variable, "abc", "0" and "-3" all lead to
  // 25, while "100" gives 100.
  return n > 0 ? n : 25;
}

// Starts the program and kills it after a random time up to `most`; false when it ended first.
bool killed_at_random(const DemoCopy& demo, const std::vector<std::string>& args, std::chrono::microseconds most,
                      std::mt19937& rng) {
  testsupport::Launch l;
  l.args = args;
  l.env = env_for(demo);
  // Replaces the nullopt from env_for. duration_of must use the same value, or the measured time
  // would not fit the runs being killed.
  l.env["KORVO_DELAYS"] = "commit:0-2";  // wider windows between the steps of each commit
  testsupport::Running r(l);
  // The range starts at 0, so a kill may come before the program has done anything. SIGKILL cannot
  // be caught, so no cleanup runs either.
  std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<long>(0, most.count())(rng)));
  ::kill(r.pid(), SIGKILL);
  // A process ended by a signal is reported as 128 plus its number, here 137. Both callers ignore
  // the result and go by the entries found in the journal.
  return r.wait().exit_code == 128 + SIGKILL;
}

// How long a run takes here, with the delays the kills get (after the run `before`, if any).
std::chrono::microseconds duration_of(const std::vector<std::string>& args, const std::vector<std::string>& before = {}) {
  // The measurement has a workstation of its own, so it leaves nothing behind in the rounds.
  DemoRuns scratch;
  // Runs ahead of the clock's start: timing an undo needs a finished run to take back, but that
  // run's time must not count.
  if (!before.empty()) scratch.run(before);
  testsupport::Launch l;
  l.args = args;
  l.env = env_for(scratch.demo_);
  l.env["KORVO_DELAYS"] = "commit:0-2";
  auto start = std::chrono::steady_clock::now();
  testsupport::run(l);
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
}

TEST(JournalKills, AKilledRunLeavesOnlyWholeEntriesAndUndoWorksFromThere) {
  const std::vector<std::string> first = {"/XCIDSIP", "C:\\CID\\SIP.RSP"}, second = {"/XCIDQLT", "C:\\CID\\QLT.RSP"};
  // Half as much again as the measured time: a run of 200 ms is killed between 0 and 300 ms, so
  // some kills come after its last step even when it is slower than the measured one.
  const auto most = duration_of(second) * 3 / 2;
  // Seeded afresh each time, so a failing round does not come back with the same delays.
  std::mt19937 rng(std::random_device{}());
  int journalled = 0;
  for (int round = 0; round < kill_rounds(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    DemoRuns j;
    auto original = j.tree();
    ASSERT_EQ(j.run(first).exit_code, 0);
    auto after_first = j.tree();
    // Copied out, because the vector returned by entries() is gone at the end of this statement.
    // Read before the kill, it names the files the later check looks at.
    const std::vector<dv::admin::JournalFile> first_files = j.entries().at(0).files;
    killed_at_random(j.demo_, second, most, rng);

    auto entries = j.entries();  // fails the test on an entry that is not whole
    ASSERT_GE(entries.size(), 1u);
    // One entry is the first run's alone, two mean that the killed run was recorded. Both are
    // allowed, and the count decides what the undo must do.
    ASSERT_LE(entries.size(), 2u);
    if (entries.size() == 2) {
      // The second run got as far as its entry: both come back, one at a time.
      ++journalled;
      EXPECT_EQ(j.run({"--undo"}).exit_code, 0);
      EXPECT_EQ(j.tree(), after_first) << tree_difference(after_first, j.tree());
      EXPECT_EQ(j.run({"--undo"}).exit_code, 0);
      EXPECT_EQ(j.tree(), original) << tree_difference(original, j.tree());
      continue;
    }
    // Killed before its entry: what it changed of the first run's files makes --undo refuse,
    // untouched; --force then puts the first run's files back.
    auto killed = j.tree();
    Outcome o = j.run({"--undo"});
    // Both codes are right here. A kill that came before any of the first run's files changed lets
    // the plain undo succeed with 0; a kill after such a change gives 1 and needs --force.
    if (o.exit_code == 1) {
      EXPECT_NE(o.err.find("has changed since that run"), std::string::npos) << o.err;
      EXPECT_EQ(j.tree(), killed) << tree_difference(killed, j.tree());
      o = j.run({"--undo", "--force"});
    }
    ASSERT_EQ(o.exit_code, 0) << o.err;
    auto now = j.tree();
    // The whole tree cannot be compared, since files that the unrecorded second run created may
    // stay. The first run's files must be as they were before it.
    for (const dv::admin::JournalFile& f : first_files) {
      // Turns a journal path into a key of tree(): "C:\SOCKSNA\QXSTART.CMD" loses its first three
      // characters and becomes "C/SOCKSNA/QXSTART.CMD". This holds for paths on drive C only.
      std::string rel = "C/" + f.path.substr(3);
      for (char& c : rel) c = c == '\\' ? '/' : c;
      // count() comes first because operator[] would insert an empty file. The placeholder makes a
      // file that did not exist before the first run count as right only when it is absent again.
      EXPECT_EQ(now.count(rel) ? now[rel] : "<missing>", original.count(rel) ? original[rel] : "<missing>") << rel;
    }
  }
  // Printed and not asserted, as the split depends on chance and on the machine. A count near 0 or
  // near the total shows that one of the two branches was hardly tried.
  std::printf("%d of %d kills came after the entry was written\n", journalled, kill_rounds());
}

// An interrupted undo may have put back some files and not others. Doing it again without --force
// must work, so files already put back must not count as later edits. Either way the tree has to
// end as the original.
TEST(JournalKills, AKilledUndoCanBeDoneAgain) {
  const std::vector<std::string> mrv = {"/XCIDMRV", "C:\\CID\\MRV.RSP"};
  const auto most = duration_of({"--undo"}, mrv) * 3 / 2;
  std::mt19937 rng(std::random_device{}());
  for (int round = 0; round < kill_rounds(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    DemoRuns j;
    auto original = j.tree();
    ASSERT_EQ(j.run(mrv).exit_code, 0);
    killed_at_random(j.demo_, {"--undo"}, most, rng);
    auto entries = j.entries();
    ASSERT_GE(entries.size(), 1u);
    Outcome o = j.run({"--undo"});
    // With two entries the killed undo had already been recorded, so the run counts as undone and
    // nothing is left to undo. With one, the new undo does the whole job.
    if (entries.size() == 2) {
      EXPECT_EQ(o.exit_code, 2) << "the killed undo was done and recorded:\n" << o.err;
    } else {
      EXPECT_EQ(o.exit_code, 0) << o.err;
    }
    EXPECT_EQ(j.tree(), original) << tree_difference(original, j.tree());
  }
}

}  // namespace
