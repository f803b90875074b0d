// The journal directory: numbering, the bound on its size, entries that do not read, runs
// ending at the same time, and the recording of a run around it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "admin/run_transaction.h"
#include "admin/sha256.h"
#include "journal_fixture.h"
#include "platform/files/files.h"

namespace admintest {
namespace {

// Gives an entry that makes one file: no content before, the hash of "x" after. As nothing was
// there before, it needs no copy of old content. C:\X itself is never put on the workstation, so
// these tests show the store alone; `args` is what tells one entry from another.
dv::admin::JournalEntry entry_with_args(std::vector<std::string> args) {
  dv::admin::JournalEntry e;
  e.time = "2026-01-01T00:00:00Z";
  e.args = std::move(args);
  e.files = {{"C:\\X", "", std::nullopt, dv::admin::sha256_hex("x")}};
  return e;
}

using JournalStore = JournalWorkstation;

TEST_F(JournalStore, EntriesAreNumberedOnAndOnlyTheLastTwentyStay) {
  // The file layer runs no transaction here: the entries go straight into the journal directory,
  // each append returning the number it took.
  for (int i = 1; i <= 25; ++i) {
    std::string error;
    ASSERT_EQ(dv::admin::append_entry(kJournalDir, entry_with_args({"run", std::to_string(i)}), &error), i) << error;
  }
  auto j = journal();
  ASSERT_EQ(j.size(), size_t(dv::admin::kJournalKeep));
  for (size_t k = 0; k < j.size(); ++k) {
    // 25 entries less the 20 kept means that 1 to 5 were pruned, so index 0 holds number 6 and
    // index 19 holds number 25.
    int n = int(k) + 6;
    EXPECT_EQ(j[k].number, n);
    EXPECT_TRUE(j[k].readable) << j[k].error;
    EXPECT_EQ(j[k].entry.args, (std::vector<std::string>{"run", std::to_string(n)}));
    // The file name is the number filled up with zeros to eight digits: 6 gives 00000006.JNL, 25
    // gives 00000025.JNL.
    EXPECT_EQ(j[k].path, std::string(kJournalDir) + "\\" + std::string(8 - std::to_string(n).size(), '0') +
                             std::to_string(n) + ".JNL");
  }
  EXPECT_EQ(listing(kJournalDir).size(), size_t(dv::admin::kJournalKeep)) << "nothing else is left in the directory";
}

TEST_F(JournalStore, NumbersGoOnAfterTheHighestEvenWhenEntriesWereRemoved) {
  // The number is taken from the name alone, so a file whose content is no entry still counts: 41
  // is the highest, and the next is 42. Going by the readable entries would start again at 1.
  put(std::string(kJournalDir) + "\\00000041.JNL", "not an entry");
  EXPECT_EQ(dv::admin::append_entry(kJournalDir, entry_with_args({}), nullptr), 42);
}

TEST_F(JournalStore, EntriesThatDoNotReadAreListedWithTheirReasonAndOtherFilesIgnored) {
  ASSERT_EQ(dv::admin::append_entry(kJournalDir, entry_with_args({"a"}), nullptr), 1);
  std::string whole = get(std::string(kJournalDir) + "\\00000001.JNL");
  // The last three bytes belong to the END line that closes an entry, so this one is cut short at
  // its very end and the reason given has to name END.
  put(std::string(kJournalDir) + "\\00000002.JNL", whole.substr(0, whole.size() - 3));
  // A lower-case extension counts as well, so this empty file is listed as entry 3 and fails on
  // its first line.
  put(std::string(kJournalDir) + "\\00000003.jnl", "");
  // Each name misses the form of eight digits and .JNL: no number at all, too few digits, a letter
  // among them, nine digits. They are left out without a reason, unlike the two damaged entries.
  for (const char* other : {"README.TXT", "1.JNL", "0000000X.JNL", "000000001.JNL"})
    put(std::string(kJournalDir) + "\\" + other, "x");
  auto j = journal();
  ASSERT_EQ(j.size(), 3u);
  EXPECT_TRUE(j[0].readable);
  EXPECT_FALSE(j[1].readable);
  EXPECT_NE(j[1].error.find("END"), std::string::npos) << j[1].error;
  EXPECT_FALSE(j[2].readable);
  EXPECT_EQ(j[2].error, "line 1: not a journal entry (no \"DEVADODU JOURNAL 2\")");
}

TEST_F(JournalStore, TheDirectoryIsMadeWhenMissingAndAMissingProgramDirectoryIsTold) {
  ASSERT_FALSE(present(kJournalDir));
  EXPECT_EQ(dv::admin::append_entry(kJournalDir, entry_with_args({}), nullptr), 1);
  EXPECT_TRUE(present(std::string(kJournalDir) + "\\00000001.JNL"));
  std::string error;
  // Here the parent directory is missing too, and it is not made along with the journal's. The
  // result is then 0, which is never an entry's number, since numbering starts at 1.
  EXPECT_EQ(dv::admin::append_entry("C:\\NOWHERE\\DEVADODU.JNL", entry_with_args({}), &error), 0);
  EXPECT_EQ(error, "the directory C:\\NOWHERE\\DEVADODU.JNL cannot be made (path_not_found)");
}

TEST_F(JournalStore, RunsEndingAtOnceTakeOneNumberEach) {
  constexpr int kRuns = 4, kEach = 5;  // 20 entries: none pruned
  std::vector<pid_t> children;
  for (int c = 0; c < kRuns; ++c) {
    // Real processes, not threads, so that the runs share nothing but the directory on the disk,
    // as separate starts of the program would.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // A failed assertion in a child would not reach the parent's test result, so failures are
      // counted and handed over as the exit status. The child leaves with _exit, otherwise it
      // would go on through the rest of the test as a second test program.
      int bad = 0;
      for (int i = 0; i < kEach; ++i)
        if (dv::admin::append_entry(kJournalDir, entry_with_args({std::to_string(c), std::to_string(i)}), nullptr) == 0)
          ++bad;
      ::_exit(bad);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  auto j = journal();
  ASSERT_EQ(j.size(), size_t(kRuns * kEach));
  // The order in which the children get their numbers is open, so the arguments are collected in a
  // set: 20 different pairs of child and round prove that no entry was overwritten.
  std::set<std::vector<std::string>> seen;
  for (size_t k = 0; k < j.size(); ++k) {
    // The numbers run from 1 to 20 without a gap, so no child skipped one while it waited for
    // another.
    EXPECT_EQ(j[k].number, int(k) + 1);
    ASSERT_TRUE(j[k].readable) << j[k].error;
    seen.insert(j[k].entry.args);
  }
  EXPECT_EQ(seen.size(), size_t(kRuns * kEach)) << "no entry took the place of another";
}

TEST_F(JournalStore, UndoneAreTheEntriesALaterUndoNames) {
  // Built in memory only: undone_numbers works on the list it is given and needs no journal on the
  // disk.
  std::vector<dv::admin::StoredEntry> entries(4);
  for (int i = 0; i < 4; ++i) {
    entries[i].number = i + 1;
    entries[i].readable = true;
  }
  // Entry 3 is an undo of entry 2, so 2 is in the result and 3, the undo itself, is not.
  entries[2].entry.undoes = 2;
  entries[3].entry.undoes = 9;  // names no earlier entry
  EXPECT_EQ(dv::admin::undone_numbers(entries), (std::set<int>{2}));
  entries[2].readable = false;  // an undo that does not read marks nothing
  EXPECT_TRUE(dv::admin::undone_numbers(entries).empty());
}

TEST_F(JournalStore, ARunsEntryHoldsItsChangesAndNotTheJournalsOwnFiles) {
  put("C:\\A.TXT", "old");
  reinit();
  run({"/XCIDSIP", "C:\\CID\\SIP.RSP"}, [] {
    ASSERT_EQ(files::write_file("C:\\A.TXT", "new"), files::FileError::none);
    ASSERT_EQ(files::write_file("C:\\B.TXT", "made"), files::FileError::none);
  });
  EXPECT_FALSE(files::in_transaction());
  // The run has ended, so this write goes to the disk at once and belongs to no entry, neither the
  // first run's nor the second's.
  ASSERT_EQ(files::write_file("C:\\C.TXT", "after the run"), files::FileError::none);
  run({"/XCIDSIP", "C:\\CID\\SIP.RSP"}, [] { ASSERT_EQ(files::write_file("C:\\A.TXT", "newer"), files::FileError::none); });

  auto j = journal();
  ASSERT_EQ(j.size(), 2u);
  ASSERT_TRUE(j[0].readable) << j[0].error;
  const dv::admin::JournalEntry& e = j[0].entry;
  EXPECT_EQ(e.args, (std::vector<std::string>{"/XCIDSIP", "C:\\CID\\SIP.RSP"}));
  ASSERT_EQ(e.files.size(), 2u) << "neither the journal's entries nor what came after the run";
  EXPECT_EQ(e.files[0].path, "C:\\A.TXT");
  EXPECT_EQ(e.files[0].before_hash, dv::admin::sha256_hex("old"));
  EXPECT_EQ(e.files[0].after_hash, dv::admin::sha256_hex("new"));
  // A.TXT was overwritten without a backup, so after the run no file holds "old" any more and the
  // entry has to carry it for an undo.
  EXPECT_EQ(e.copies.at(dv::admin::sha256_hex("old")), "old");
  EXPECT_EQ(e.files[1].path, "C:\\B.TXT");
  // No hash before means that the run made the file; taking it back is removing it.
  EXPECT_EQ(e.files[1].before_hash, std::nullopt);
  ASSERT_EQ(j[1].entry.files.size(), 1u) << "the second run's entry was written while the first's was there";
}

TEST_F(JournalStore, ARunThatChangedNothingLeavesNoEntry) {
  put("C:\\A.TXT", "same");
  reinit();
  // What counts is the difference between start and end: A.TXT ends with the bytes it had, and
  // T.TMP is made and removed within the run.
  run({"/XCIDSIP", "X"}, [] {
    ASSERT_EQ(files::write_file("C:\\A.TXT", "same"), files::FileError::none);  // the same bytes again
    ASSERT_EQ(files::write_file("C:\\T.TMP", "gone again"), files::FileError::none);
    ASSERT_EQ(files::remove_file("C:\\T.TMP"), files::FileError::none);
  });
  run({}, [] {});
  // Not even the directory is made, so a run without changes leaves no trace.
  EXPECT_FALSE(present(kJournalDir));
}

TEST_F(JournalStore, AWorkstationWithoutTheProgramsDirectoryKeepsNoJournal) {
  ASSERT_TRUE(dv::admin::begin_run(files::TxLock::exclusive, kProgramDir, nullptr));
  ASSERT_EQ(files::write_file("C:\\A.TXT", "x"), files::FileError::none);
  // The commit is given a program directory that does not exist. That is no failure: the changes
  // are made, no problem is told, and the directory is not created for the journal's sake.
  dv::admin::RunCommit c = dv::admin::commit_run("C:\\NOT\\INSTALLED", {"/X"});
  EXPECT_EQ(c.problem, "");
  EXPECT_TRUE(c.changed);
  EXPECT_EQ(get("C:\\A.TXT"), "x");
  EXPECT_FALSE(present("C:\\NOT"));
  EXPECT_FALSE(files::in_transaction());
}

TEST_F(JournalStore, AJournalThatCannotBeWrittenKeepsNoEntryButTheRunIsMadeAsOne) {
  // The pattern covers every file made in the journal directory, so the commit fails at the first
  // one it needs there, PENDING.JNP.
  files::inject_fault("create", std::string(kJournalDir) + "\\*", files::FileError::disk_full);
  ASSERT_TRUE(dv::admin::begin_run(files::TxLock::exclusive, kProgramDir, nullptr));
  ASSERT_EQ(files::write_file("C:\\A.TXT", "x"), files::FileError::none);
  dv::admin::RunCommit c = dv::admin::commit_run(kProgramDir, {"/X"});
  // `error` tells whether the changes were made and `problem` what the user should hear. Here the
  // first is none and the second is not empty, so a caller that looks at only one of them misses
  // half.
  EXPECT_EQ(c.error, files::FileError::none);
  EXPECT_TRUE(c.changed);
  EXPECT_EQ(c.problem,
            "the run's changes are made, but the journal keeps no entry of them: "
            "C:\\VELTRO\\DEVADODU.JNL\\PENDING.JNP cannot be written (disk_full).");
  EXPECT_EQ(get("C:\\A.TXT"), "x");
  EXPECT_TRUE(journal().empty());
  EXPECT_FALSE(std::filesystem::exists(root() + "/.devadodu-pending")) << "the root's intent is gone once complete";
}

}  // namespace
}  // namespace admintest

namespace admintest {
namespace {

TEST_F(JournalStore, EntriesAreCheckedWholeButTheirCopiesAreNotHeld) {
  // An entry whose copy is far larger than the pieces it is read in.
  const std::string big(5 * 1024 * 1024 + 17, 'x');
  dv::admin::JournalEntry e;
  e.time = "2027-01-02T03:04:05Z";
  // TARBO.INI was removed by the run (no hash after), so its old content exists only as the
  // entry's copy.
  e.files = {{"C:\\VELTRO\\TARBO.INI", "", dv::admin::sha256_hex(big), std::nullopt}};
  e.copies = {{dv::admin::sha256_hex(big), big}};
  ws().make_dir(kJournalDir);
  put(std::string(kJournalDir) + "\\00000001.JNL", dv::admin::format_entry(e));
  std::string torn = dv::admin::format_entry(e);
  // The copy makes up nearly the whole entry, so the middle byte lies inside it. The length stays
  // the same, and only the hash can show the change.
  torn[torn.size() / 2] = 'y';  // one byte of the copy changed
  put(std::string(kJournalDir) + "\\00000002.JNL", torn);

  // read_journal is called directly, because the fixture's journal() would load the copies again
  // and hide that they are not held.
  auto j = dv::admin::read_journal(kJournalDir);
  ASSERT_EQ(j.size(), 2u);
  EXPECT_TRUE(j[0].readable) << j[0].error;
  EXPECT_TRUE(j[0].entry.copies.empty());
  EXPECT_FALSE(j[1].readable);
  EXPECT_NE(j[1].error.find("the copy's bytes do not have its SHA-256"), std::string::npos) << j[1].error;
  dv::admin::JournalEntry with;
  std::string error;
  // The last argument asks for the copies; with them the entry equals the one that was written,
  // the 5 MB included.
  ASSERT_TRUE(dv::admin::read_entry(j[0].path, with, &error, true)) << error;
  EXPECT_EQ(with, e);
}

}  // namespace
}  // namespace admintest
