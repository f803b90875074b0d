// A run's transaction: all of its files or none, its entry made from the commit's plan, and a
// run killed during its commit finished by the next start.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "admin/run_transaction.h"
#include "admin/sha256.h"
#include "files/peltoutil.h"
#include "journal_fixture.h"
#include "platform/files/files.h"
#include "support/tree.h"

namespace admintest {
namespace {

using files::FileError;
using testsupport::tree_difference;

// Needs no workstation: entry_of makes the entry from the plan alone and reads no file, so the
// paths here need not exist.
TEST(RunEntry, HashesEachSideAndCopiesOnlyWhatNoFileHoldsAfterTheRun) {
  files::TxPlan plan;
  plan.directories = {"C:\\D"};
  // The three kinds of step: CONFIG.SYS is replaced (before and after), CONFIG.BK1 is made (no
  // before), STARTUP.CMD is removed (no after).
  plan.steps = {{.path = "C:\\CONFIG.SYS", .before = "old", .after = "new", .backup = "C:\\CONFIG.BK1",
                 .staged = "C:\\.dv-aaaaaa", .kept = "C:\\.dv-bbbbbb"},
                {.path = "C:\\CONFIG.BK1", .after = "old", .staged = "C:\\.dv-cccccc"},
                {.path = "C:\\STARTUP.CMD", .before = "start", .kept = "C:\\.dv-dddddd"}};
  dv::admin::JournalEntry e = dv::admin::entry_of(plan, {"/XTRBDEL"}, "2026-02-03T04:05:06Z", 5);
  EXPECT_EQ(e.undoes, 5);
  EXPECT_EQ(e.directories, (std::vector<std::string>{"C:\\D"}));
  ASSERT_EQ(e.files.size(), 3u);
  EXPECT_EQ(e.files[0].backup, "C:\\CONFIG.BK1");
  EXPECT_EQ(e.files[0].before_hash, dv::admin::sha256_hex("old"));
  EXPECT_EQ(e.files[0].after_hash, dv::admin::sha256_hex("new"));
  // The entry carries the names of the temporaries, because the same format serves as the intent
  // from which an interrupted commit is finished.
  EXPECT_EQ(e.files[0].staged, "C:\\.dv-aaaaaa");
  EXPECT_EQ(e.files[1].before_hash, std::nullopt);
  EXPECT_EQ(e.files[2].after_hash, std::nullopt);
  // The old CONFIG.SYS is its backup: only the removed STARTUP.CMD needs a copy.
  EXPECT_EQ(e.copies, (std::map<std::string, std::string>{{dv::admin::sha256_hex("start"), "start"}}));
  std::string holder;
  // No copy in the entry means a null result, and `holder` then names the file that has the old
  // content.
  EXPECT_EQ(dv::admin::copy_of(e, e.files[0], &holder), nullptr);
  EXPECT_EQ(holder, "C:\\CONFIG.BK1");
  dv::admin::JournalEntry back;
  std::string error;
  // Written and read again, the entry has to be equal in every field, the undone number, the
  // directories and the temporaries' names included.
  ASSERT_TRUE(dv::admin::parse_entry(dv::admin::format_entry(e), back, &error)) << error;
  EXPECT_EQ(back, e);
}

// Three files with known content, one for each kind of change the tests make: CONFIG.SYS is
// rewritten with a backup, STARTUP.CMD without one, and TARBO.INI is removed.
class Transaction : public JournalWorkstation {
 protected:
  void SetUp() override {
    JournalWorkstation::SetUp();
    put("C:\\CONFIG.SYS", "REM old\r\n");
    put("C:\\STARTUP.CMD", "START OLD\r\n");
    put("C:\\VELTRO\\TARBO.INI", "[TARBO]\r\n");
    reinit();
  }
  // Takes the lock for the whole run. The test of a file changed by another program meanwhile
  // calls begin_run itself, with at_commit.
  void begin() const {
    std::string why;
    ASSERT_TRUE(dv::admin::begin_run(files::TxLock::exclusive, kProgramDir, &why)) << why;
  }
  // Three files changed and one made, in this order.
  void three_files_and_one_new() const {
    // The text is given with bare line feeds and written with CR LF. This step also makes the
    // backup CONFIG.BK1, so the commit has more files to make than the calls here show.
    rewrite_config_sys("REM new\n");
    ASSERT_EQ(files::write_file("C:\\STARTUP.CMD", "START NEW\r\n"), FileError::none);
    // Third on purpose: a fault at this file strikes when CONFIG.SYS and STARTUP.CMD come before
    // it and have to be taken back.
    ASSERT_EQ(files::remove_file("C:\\VELTRO\\TARBO.INI"), FileError::none);
    ASSERT_EQ(files::write_file("C:\\VELTRO\\NEW.CMD", "made\r\n"), FileError::none);
  }
};

TEST_F(Transaction, NothingReachesTheDiskBeforeTheCommitAndEverythingAfter) {
  auto before = tree();
  begin();
  three_files_and_one_new();
  std::string staged;
  EXPECT_EQ(files::read_file("C:\\STARTUP.CMD", staged), FileError::none);
  EXPECT_EQ(staged, "START NEW\r\n") << "the run reads what it staged";
  // Inside the run the file layer answers with the staged content, as the read above shows, so the
  // tree under the root is compared instead. The journal directory is left out of the comparison.
  EXPECT_EQ(testsupport::tree_of(root(), {"C/VELTRO/DEVADODU.JNL"}), before) << "the disk is untouched";
  dv::admin::RunCommit c = dv::admin::commit_run(kProgramDir, {"/XCIDMRV"});
  EXPECT_EQ(c.error, FileError::none) << c.problem;
  EXPECT_EQ(c.entry, 1);
  EXPECT_EQ(::access((root() + "/C/CONFIG.SYS").c_str(), F_OK), 0);
  EXPECT_EQ(get("C:\\CONFIG.SYS"), "REM new\r\n");
  EXPECT_EQ(get("C:\\CONFIG.BK1"), "REM old\r\n");
  EXPECT_FALSE(present("C:\\VELTRO\\TARBO.INI"));
  EXPECT_EQ(get("C:\\VELTRO\\NEW.CMD"), "made\r\n");
  // PENDING.JNP is the intent written before the files are replaced. If it stayed, the next start
  // would take this run for an interrupted one.
  EXPECT_FALSE(present("C:\\VELTRO\\DEVADODU.JNL\\PENDING.JNP"));
  // No temporaries stay, in any directory.
  for (const auto& [path, bytes] : tree()) EXPECT_EQ(path.find(".dv-"), std::string::npos) << path;
}

TEST_F(Transaction, TheBackupIsTheOldFileItselfNotACopy) {
  // The inode number is noted before the run, since afterwards CONFIG.SYS is a new file under the
  // old name.
  struct stat old_st {};
  ASSERT_EQ(::stat(host("C:\\CONFIG.SYS").c_str(), &old_st), 0);
  begin();
  rewrite_config_sys("REM new\n");
  ASSERT_EQ(files::copy_file("C:\\STARTUP.CMD", "C:\\STARTUP.TRB"), FileError::none);
  ASSERT_EQ(dv::admin::commit_run(kProgramDir, {"/X"}).error, FileError::none);
  struct stat bk {};
  ASSERT_EQ(::stat(host("C:\\CONFIG.BK1").c_str(), &bk), 0);
  // The same inode shows that the old file itself got the backup's name, and no second copy of its
  // bytes was written.
  EXPECT_EQ(bk.st_ino, old_st.st_ino);
  struct stat a {}, b {};
  ASSERT_EQ(::stat(host("C:\\STARTUP.CMD").c_str(), &a), 0);
  ASSERT_EQ(::stat(host("C:\\STARTUP.TRB").c_str(), &b), 0);
  EXPECT_EQ(a.st_ino, b.st_ino) << "a copy of a file the run leaves alone shares its inode";
  // The entry points at the backup instead of copying CONFIG.SYS.
  auto j = journal();
  ASSERT_EQ(j.size(), 1u);
  // Nothing to carry: the old CONFIG.SYS lives on as CONFIG.BK1, and STARTUP.TRB is new, with no
  // content before.
  EXPECT_TRUE(j[0].entry.copies.empty());
}

TEST_F(Transaction, AFailedReplaceTakesBackTheFilesAlreadyReplacedAndNamesTheFile) {
  auto before = tree();
  begin();
  three_files_and_one_new();
  // The "apply" fault strikes while the commit replaces files, after everything was staged, so
  // this tests the way back and not a refusal beforehand.
  files::inject_fault("apply", "C:\\VELTRO\\TARBO.INI", FileError::disk_full);
  dv::admin::RunCommit c = dv::admin::commit_run(kProgramDir, {"/XCIDMRV"});
  EXPECT_EQ(c.error, FileError::disk_full);
  EXPECT_EQ(c.problem,
            "C:\\VELTRO\\TARBO.INI cannot be replaced (disk_full); the run's changes were not made, and every file "
            "holds what it held.");
  // The whole tree is compared, so the backup CONFIG.BK1 and the new NEW.CMD must be gone too,
  // along with any temporary.
  EXPECT_EQ(tree(), before) << tree_difference(before, tree());
  EXPECT_TRUE(journal().empty());
}

TEST_F(Transaction, AFileThatCouldNotBeReadIsNeverCommittedAsIfEmpty) {
  ::setenv("KORVO_LOCK_WAIT", "50", 1);
  reinit();
  auto before = tree();
  begin();
  {
    // The lock lives only in this block. By the time of the commit the file is free again, so the
    // commit fails because the run remembers the failed read.
    testsupport::ForeignLock lock(host("C:\\STARTUP.CMD"));
    ASSERT_TRUE(lock.held());
    std::string bytes;
    EXPECT_EQ(files::read_file("C:\\STARTUP.CMD", bytes), FileError::sharing_violation);
  }
  // The case to prevent: a caller that overlooks the failed read goes on from an empty text and
  // writes that over the user's file. Staging it still succeeds; the commit refuses.
  ASSERT_EQ(files::write_file("C:\\STARTUP.CMD", "REWRITTEN FROM NOTHING\r\n"), FileError::none);
  rewrite_config_sys("REM new\n");
  dv::admin::RunCommit c = dv::admin::commit_run(kProgramDir, {"/XTRBDEL"});
  // The error is the one the read had, passed on by the commit.
  EXPECT_EQ(c.error, FileError::sharing_violation);
  EXPECT_NE(c.problem.find("C:\\STARTUP.CMD cannot be read (sharing_violation)"), std::string::npos) << c.problem;
  EXPECT_EQ(tree(), before) << "not even the other files";
}

TEST_F(Transaction, AUserAskedAboutAReadAnotherProgramStandsInTheWayOfMayTryItAgain) {
  ::setenv("KORVO_LOCK_WAIT", "20", 1);
  reinit();
  struct Case {
    const char* name;
    bool retry;        // the user's answer
    bool fault;        // an injected read fault instead of another program's lock
    int asked;         // times the user is asked
    FileError read;    // what the read ends with
    FileError commit;  // ... and the commit of a change made from it
  };
  const Case cases[] = {
      {"retry after the other program let go", true, false, 1, FileError::none, FileError::none},
      {"cancel", false, false, 1, FileError::sharing_violation, FileError::sharing_violation},
      {"an injected fault is not asked about", true, true, 0, FileError::access_denied, FileError::access_denied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The retry case changes the file, so each case starts by putting back the old content.
    put("C:\\STARTUP.CMD", "START OLD\r\n");
    reinit();
    if (c.fault) files::inject_fault("read", "C:\\STARTUP.CMD", FileError::access_denied);
    // Held through a pointer so that the handler can let go of it in the middle of the read.
    auto lock = std::make_unique<testsupport::ForeignLock>(host("C:\\STARTUP.CMD"));
    ASSERT_TRUE(lock->held());
    // With the lock gone at once, the injected fault is the only thing that stands in the way of
    // the read.
    if (c.fault) lock.reset();
    int asked = 0;
    std::string asked_about;
    // The lock is released whatever the answer. In the cancel case the file could therefore be
    // read, and the read fails only because the user said no.
    files::set_read_failure_handler([&](std::string_view ws, FileError) {
      ++asked;
      asked_about = std::string(ws);
      lock.reset();  // the other program is done
      return c.retry;
    });
    begin();
    std::string bytes;
    EXPECT_EQ(files::read_file("C:\\STARTUP.CMD", bytes), c.read);
    EXPECT_EQ(asked, c.asked);
    if (c.asked) {
      EXPECT_EQ(asked_about, "C:\\STARTUP.CMD");
    }
    // Builds on what was read. After a retry that gives START OLD and START NEW; after a failed
    // read the old line would be lost, and the commit must refuse.
    ASSERT_EQ(files::write_file("C:\\STARTUP.CMD", bytes + "START NEW\r\n"), FileError::none);
    dv::admin::RunCommit commit = dv::admin::commit_run(kProgramDir, {});
    EXPECT_EQ(commit.error, c.commit) << commit.problem;
    EXPECT_EQ(get("C:\\STARTUP.CMD"), c.commit == FileError::none ? "START OLD\r\nSTART NEW\r\n" : "START OLD\r\n");
    // The handler refers to this round's local variables, so it has to be taken out before they
    // end.
    files::set_read_failure_handler({});
    // The next case needs a file layer with no open transaction and no fault waiting.
    files::abort_transaction();
    files::clear_faults();
  }
}

TEST_F(Transaction, AReadWaitsForAFileAnotherProgramHoldsForAMoment) {
  ::setenv("KORVO_LOCK_WAIT", "5000", 1);
  reinit();
  begin();
  // Taken before the thread starts, so the read is sure to find the file locked unless the release
  // comes first.
  testsupport::ForeignLock lock(host("C:\\STARTUP.CMD"));
  ASSERT_TRUE(lock.held());
  // Released while the read waits.
  std::thread later([&] {
    ::usleep(100 * 1000);
    lock.release();
  });
  std::string bytes;
  // EXPECT and not ASSERT: returning from here would destroy the thread before it is joined, which
  // ends the whole test program.
  EXPECT_EQ(files::read_file("C:\\STARTUP.CMD", bytes), FileError::none);
  later.join();
  EXPECT_EQ(bytes, "START OLD\r\n");
}

TEST_F(Transaction, AFileAnotherProgramChangedSinceTheRunReadItIsNotWrittenOver) {
  auto before_conf = get("C:\\CONFIG.SYS");
  std::string why;
  // With at_commit the files are not locked while the run goes on, as in an interactive run that
  // may stay open for long, so other programs can write in the meantime.
  ASSERT_TRUE(dv::admin::begin_run(files::TxLock::at_commit, kProgramDir, &why)) << why;
  // The run never reads this file explicitly; staging the write is enough for the file layer to
  // know which content the change was based on.
  ASSERT_EQ(files::write_file("C:\\STARTUP.CMD", "START MINE\r\n"), FileError::none);
  rewrite_config_sys("REM mine\n");
  put("C:\\STARTUP.CMD", "START THEIRS\r\n");  // another program, meanwhile
  dv::admin::RunCommit c = dv::admin::commit_run(kProgramDir, {});
  EXPECT_EQ(c.error, FileError::sharing_violation);
  EXPECT_NE(c.problem.find("C:\\STARTUP.CMD was changed by another program since the run read it"), std::string::npos)
      << c.problem;
  EXPECT_EQ(get("C:\\STARTUP.CMD"), "START THEIRS\r\n");
  // CONFIG.SYS was changed by nobody else, yet it stays as it was too: one conflict stops the
  // whole run.
  EXPECT_EQ(get("C:\\CONFIG.SYS"), before_conf);
}

TEST_F(Transaction, TheSameBytesAgainAreNoChangeNoBackupAndNoEntry) {
  auto before = tree();
  begin();
  // With its line end turned into CR LF this is exactly what CONFIG.SYS holds, so the backup that
  // the rewrite would make is dropped as well.
  rewrite_config_sys("REM old\n");
  ASSERT_EQ(files::write_file("C:\\STARTUP.CMD", "START OLD\r\n"), FileError::none);
  dv::admin::RunCommit c = dv::admin::commit_run(kProgramDir, {"/XCIDSIP"});
  EXPECT_EQ(c.error, FileError::none);
  // No error and no change: a caller has to look at `changed` to learn that the commit had nothing
  // to do.
  EXPECT_FALSE(c.changed);
  EXPECT_EQ(tree(), before) << tree_difference(before, tree());
  EXPECT_FALSE(present(kJournalDir));
}

// What a kill between the intent and its completion leaves: the intent, the staged temporary
// and the second name of the old file; `replaced` when the kill came after the replacement.
class Interrupted : public Transaction {
 protected:
  void leave_interrupted(bool replaced, const std::string& staged_bytes) {
    const std::string dir = root() + "/C";
    // A hard link, so the old content stays reachable under this name when the rename below puts
    // the new file in place of CONFIG.SYS.
    ASSERT_EQ(::link((dir + "/CONFIG.SYS").c_str(), (dir + "/.dv-KEPT01").c_str()), 0);
    ws().put("C:\\.dv-STAGE1", staged_bytes);
    if (replaced) {
      // The rename uses up the staged temporary: after it only the kept name and the new
      // CONFIG.SYS are there.
      ASSERT_EQ(::rename((dir + "/.dv-STAGE1").c_str(), (dir + "/CONFIG.SYS").c_str()), 0);
    }
    files::TxPlan plan;
    old_ = "REM old\r\n";
    // `after` is the full new content even when other bytes were staged, so the intent's hash
    // shows whether the staged file is whole.
    plan.steps = {{.path = "C:\\CONFIG.SYS", .before = old_, .after = new_, .staged = "C:\\.dv-STAGE1",
                   .kept = "C:\\.dv-KEPT01"}};
    ws().make_dir(kJournalDir);
    ws().put(std::string(kJournalDir) + "\\PENDING.JNP",
             dv::admin::format_entry(dv::admin::entry_of(plan, {"/XCIDSIP", "C:\\SIP.RSP"}, "2027-01-02T03:04:05Z")));
  }
  std::string old_, new_ = "REM new\r\n";
};

class InterruptedWhole : public Interrupted, public ::testing::WithParamInterface<bool> {};

TEST_P(InterruptedWhole, IsCompletedBeforeOrAfterItsReplace) {
  // Before the replace the new content is still in the temporary, after it in CONFIG.SYS itself.
  // In both cases it matches the intent's hash, so the run can be completed and the same message
  // is expected.
  leave_interrupted(GetParam(), new_);
  std::string said = dv::admin::finish_interrupted_run(kProgramDir);
  EXPECT_EQ(said,
            "devadodu: the run of 2027-01-02T03:04:05Z (/XCIDSIP C:\\SIP.RSP) was cut short during its commit; its "
            "changes are now complete.\n");
  EXPECT_EQ(get("C:\\CONFIG.SYS"), new_);
  auto j = journal();
  // The intent has become the run's entry, so a run finished this way can be found in the journal
  // like any other.
  ASSERT_EQ(j.size(), 1u);
  EXPECT_TRUE(j[0].readable) << j[0].error;
  EXPECT_FALSE(present("C:\\.dv-KEPT01"));
  EXPECT_FALSE(present("C:\\.dv-STAGE1"));
  EXPECT_EQ(dv::admin::finish_interrupted_run(kProgramDir), "") << "once only";
}

INSTANTIATE_TEST_SUITE_P(Kill, InterruptedWhole, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "AfterTheReplace" : "BeforeTheReplace"; });

TEST_F(Interrupted, IsTakenBackWhenANewContentIsTorn) {
  // Six of the nine bytes of "REM new\r\n" are there, so the hash does not match and the new
  // content cannot be had from anywhere. CONFIG.SYS was not replaced yet and keeps the old text.
  leave_interrupted(false, "REM ne");  // cut short while it was written
  std::string said = dv::admin::finish_interrupted_run(kProgramDir);
  EXPECT_NE(said.find("its changes are taken back"), std::string::npos) << said;
  EXPECT_EQ(get("C:\\CONFIG.SYS"), "REM old\r\n");
  EXPECT_TRUE(journal().empty());
  EXPECT_FALSE(present("C:\\.dv-STAGE1"));
}

TEST_F(Interrupted, HostileRecordsTouchNothingOutsideTheirTemporaries) {
  // A sibling of the workstation's root, with the process number in its name so that tests running
  // side by side do not meet.
  const std::string outside = root() + "/../outside-" + std::to_string(::getpid());
  ASSERT_EQ(::mkdir(outside.c_str(), 0755), 0);
  // In order: a file path that climbs out of the root, a temporary that does so, a temporary on
  // another drive than its file, and a temporary whose name is not one of the file layer's .dv-
  // names.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"C:\\..\\..\\" + outside.substr(outside.rfind('/') + 1) + "\\VICTIM", "C:\\.dv-STAGE1"},
      {"C:\\CONFIG.SYS", "C:\\..\\.dv-STAGE1"},
      {"C:\\CONFIG.SYS", "D:\\.dv-STAGE1"},
      {"C:\\CONFIG.SYS", "C:\\AUTOEXEC.BAT"},
  };
  auto before = tree();
  for (const auto& [path, staged] : cases) {
    SCOPED_TRACE(path + " " + staged);
    const std::string entry = "DEVADODU JOURNAL 2\r\nTIME 2027-01-02T03:04:05Z\r\nFILE " + path +
                              "\r\nNONE\r\nBEFORE -\r\nAFTER " + dv::admin::sha256_hex("x") + "\r\nSTAGED " + staged +
                              "\r\nEND 1\r\n";
    ws().make_dir(kJournalDir);
    ws().put(std::string(kJournalDir) + "\\PENDING.JNP", entry);
    std::string said = dv::admin::finish_interrupted_run(kProgramDir);
    EXPECT_NE(said.find("set aside"), std::string::npos) << said;
    EXPECT_FALSE(present(std::string(kJournalDir) + "\\PENDING.JNP"));
    // The refused intent was renamed to PENDING.BAD. Removing it proves that it was there and
    // clears the way for the next case and the comparison of the trees.
    ASSERT_EQ(::unlink(host(std::string(kJournalDir) + "\\PENDING.BAD").c_str()), 0);
  }
  // rmdir succeeds only on an empty directory, so this also shows that no VICTIM was made in it.
  EXPECT_EQ(::rmdir(outside.c_str()), 0) << "nothing was made outside the workstation";
  EXPECT_EQ(tree(), before) << tree_difference(before, tree());
}

}  // namespace
}  // namespace admintest
