// --undo on a scratch workstation: runs recorded as the shell records them, made of the file
// layer's own operations (the writers' rewrites with numbered and sibling backups, whole-file
// writes, removals, renames, copies, the desktop store), then taken back.
#include <gtest/gtest.h>

#include <unistd.h>

#include "admin/history.h"
#include "admin/sha256.h"
#include "files/peltoutil.h"
#include "journal_fixture.h"
#include "platform/desktop/desktop.h"
#include "platform/files/files.h"
#include "support/tree.h"

namespace admintest {
namespace {

using testsupport::tree_difference;

// Each test follows one path: tree() is taken, run() records a run made of the operations in its
// lambda, undo() takes the run back, and the tree is compared with the earlier one. The state a
// test holds lies in the scratch workstation and its journal, so the order of calls matters: a
// put() outside run() stands for a change the journal knows nothing of, and tree() has to be taken
// before the step it is to be compared with.
class Undo : public JournalWorkstation {
 protected:
  // The base fixture has to be set up first, as put() writes into its workstation. TARBO.TRB is
  // there from the start, so the run's sibling backup overwrites a file that must come back too.
  // There is no CONFIG.BK1, so the run makes it and the undo has to remove it. KEEP.ME is empty on
  // purpose: an empty file must come back as a file and not as an absence.
  void SetUp() override {
    JournalWorkstation::SetUp();
    put("C:\\CONFIG.SYS", "REM old\r\nSET PATH=C:\\VELTRO\r\n");
    put("C:\\VELTRO\\TARBO.INI", "[TARBO]\r\nA=1\r\n");
    put("C:\\VELTRO\\TARBO.TRB", "an older sibling backup\r\n");
    put("C:\\ZEKCOM\\PROTOCOL.INI", "[PROT]\r\n");
    put("C:\\STARTUP.CMD", "START OLD\r\n");
    put("C:\\KORVO\\KEEP.ME", "");
    reinit();
  }

  // One run with every kind of change the writers make.
  void every_kind_of_change() {
    // NEW.CMD has to be written before it is copied. An ASSERT that fails in the lambda leaves the
    // lambda alone, so the calling test goes on and its own checks run on whatever was changed by
    // then.
    run({"/XCIDMRV", "C:\\CID\\MRV.RSP"}, [] {
      rewrite_config_sys("REM new\r\n");
      rewrite_with_backup("C:\\VELTRO\\TARBO.INI", "[TARBO]\r\nA=2\r\n", "C:\\VELTRO\\TARBO.TRB", true);
      ASSERT_EQ(files::write_file("C:\\ZEKCOM\\PROTOCOL.INI", "[PROT]\r\nNEW=1\r\n"), files::FileError::none);
      ASSERT_EQ(files::remove_file("C:\\STARTUP.CMD"), files::FileError::none);
      ASSERT_EQ(files::write_file("C:\\VELTRO\\NEW.CMD", "made by the run\r\n"), files::FileError::none);
      // A rename counts as two changed paths: KEEP.ME, which is gone afterwards, and MOVED.ME,
      // which is new.
      ASSERT_EQ(files::rename_file("C:\\KORVO\\KEEP.ME", "C:\\KORVO\\MOVED.ME"), files::FileError::none);
      ASSERT_EQ(files::copy_file("C:\\VELTRO\\NEW.CMD", "C:\\VELTRO\\COPY.CMD"), files::FileError::none);
      // The object is kept in the desktop store's own file, so this step reaches the journal as a
      // change of DESKTOP.INI and is undone by putting that file back.
      ASSERT_TRUE(desktop::create_object(desktop::kFolderClass, "Veltro", "OBJECTID=<VLFOLDER>",
                                         desktop::kDesktopFolder, desktop::IfExists::fail));
    });
  }
};

TEST_F(Undo, PutsBackEveryKindOfChangeByteForByte) {
  auto before = tree();
  every_kind_of_change();
  auto after = tree();
  // Without this the comparison after the undo would also hold for a run that had changed nothing.
  ASSERT_NE(before, after);
  ASSERT_EQ(journal().size(), 1u);
  // Eight operations give eleven paths: the two rewrites and the rename touch two each, which
  // makes six, and the other five touch one each.
  EXPECT_EQ(journal()[0].entry.files.size(), 11u) << "CONFIG.SYS and BK1, TARBO.INI and .TRB, PROTOCOL.INI, "
                                                    "STARTUP.CMD, NEW.CMD, KEEP.ME and MOVED.ME, COPY.CMD, DESKTOP.INI";

  dv::admin::UndoOutcome o = undo();
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(o.err, "");
  // By now the journal has gained two entries, so this can hold only because tree() leaves the
  // journal out of the comparison.
  EXPECT_EQ(tree(), before) << tree_difference(before, tree());
  EXPECT_FALSE(desktop::object_exists("<VLFOLDER>")) << "the desktop store put back takes the object away";
  // The run is named by its journal number, its recorded time and its arguments joined by spaces.
  EXPECT_NE(o.out.find("Undone: run 1 (" + journal()[0].entry.time + ", /XCIDMRV C:\\CID\\MRV.RSP)."), std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find("  C:\\CONFIG.BK1: removed (the run made it)\n"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("  C:\\STARTUP.CMD: put back\n"), std::string::npos) << o.out;

  // The undo is an entry of its own, which marks the run undone.
  auto j = journal();
  ASSERT_EQ(j.size(), 2u);
  // undoes holds the number of the run taken back. Numbers start at 1, while the vector starts at
  // 0, so run 1 is j[0] and its undo is j[1].
  EXPECT_EQ(j[1].entry.undoes, 1);
  EXPECT_EQ(j[1].entry.args, (std::vector<std::string>{"--undo"}));
  // The undo changes the same eleven paths back, and its entry lists them as that of a run does.
  EXPECT_EQ(j[1].entry.files.size(), 11u);
  EXPECT_EQ(dv::admin::undone_numbers(j), (std::set<int>{1}));
}

TEST_F(Undo, PutsBackTheDesktopObjectsARunDestroyed) {
  // Both objects are created outside run(), so they belong to the state before the run and no
  // entry tells of them.
  ASSERT_TRUE(desktop::create_object(desktop::kFolderClass, "Old", "OBJECTID=<OLDFOLDER>", desktop::kDesktopFolder,
                                     desktop::IfExists::fail));
  ASSERT_TRUE(desktop::create_object(desktop::kProgramClass, "Prog", "OBJECTID=<OLDPROG>;EXENAME=X.EXE",
                                     "<OLDFOLDER>", desktop::IfExists::fail));
  auto before = tree();
  // Destroying the folder takes the program object inside it along, so one call has to bring two
  // objects back.
  run({"/XCIDQLT", "Q.RSP"}, [] { ASSERT_TRUE(desktop::destroy_object("<OLDFOLDER>")); });
  ASSERT_FALSE(desktop::object_exists("<OLDPROG>"));
  EXPECT_EQ(undo().exit_code, 0);
  EXPECT_EQ(tree(), before);
  ASSERT_TRUE(desktop::find_object("<OLDPROG>").has_value());
  // The object has to be back inside its folder and not merely exist.
  EXPECT_EQ(desktop::find_object("<OLDPROG>")->location, "<OLDFOLDER>");
}

TEST_F(Undo, PutsBackAFullRotationOfNumberedBackups) {
  // All nine numbers are taken, so every further rewrite of CONFIG.SYS has to move the backups
  // down.
  for (char d = '1'; d <= '9'; ++d) put(std::string("C:\\CONFIG.BK") + d, std::string("backup ") + d + "\r\n");
  auto before = tree();
  run({"/XCIDSIP", "S.RSP"}, [] {
    rewrite_config_sys("REM first\r\n");
    rewrite_config_sys("REM second\r\n");
  });
  // Each rewrite moves the contents down one number: BK1 holds backup 2 after the first and backup
  // 3 after the second. The undo therefore has to give every numbered file its own earlier bytes
  // back across both moves.
  ASSERT_EQ(get("C:\\CONFIG.BK1"), "backup 3\r\n") << "two rotations";
  dv::admin::UndoOutcome o = undo();
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(tree(), before) << tree_difference(before, tree());
}

TEST_F(Undo, RefusedAfterALaterEditChangesNothingAndForceStillPutsBack) {
  auto before = tree();
  every_kind_of_change();
  put("C:\\ZEKCOM\\PROTOCOL.INI", "[PROT]\r\nEDITED=BY HAND\r\n");  // an edit after the run
  // A refusal is measured against this tree, with the hand edit in it, and not against the tree
  // the run left.
  auto edited = tree();

  dv::admin::UndoOutcome o = undo();
  EXPECT_EQ(o.exit_code, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_NE(o.err.find("devadodu: C:\\ZEKCOM\\PROTOCOL.INI has changed since that run"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("--undo --force"), std::string::npos) << o.err;
  // The run changed CONFIG.SYS as well, but it is still as the run left it and gives no reason to
  // refuse.
  EXPECT_EQ(o.err.find("C:\\CONFIG.SYS"), std::string::npos) << "only the changed file is named";
  EXPECT_EQ(tree(), edited) << tree_difference(edited, tree());
  EXPECT_EQ(journal().size(), 1u) << "a refusal records nothing";

  o = undo(true);
  EXPECT_EQ(o.exit_code, 0) << o.err;
  // With force the hand edit is written over as well: the result is the tree before the run.
  EXPECT_EQ(tree(), before) << tree_difference(before, tree());
  // What the forced undo wrote over is kept in its own entry.
  auto j = journal();
  ASSERT_EQ(j.size(), 2u);
  EXPECT_EQ(j[1].entry.args, (std::vector<std::string>{"--undo", "--force"}));
  // The entry's copies are keyed by the SHA-256 of their bytes, so the text edited by hand can be
  // found there after the forced undo has replaced it.
  EXPECT_EQ(j[1].entry.copies.count(dv::admin::sha256_hex("[PROT]\r\nEDITED=BY HAND\r\n")), 1u);
}

TEST_F(Undo, RefusedWhenAFileIsOtherThanTheRunLeftIt) {
  every_kind_of_change();
  // In each case the file matches neither what the run left nor what was there before it. The
  // second part matters: a file that is already as before the run is passed over and would cause
  // no refusal.
  struct Case {
    const char* path;
    std::optional<std::string> now;  // nothing: the file is gone
  } cases[] = {{"C:\\VELTRO\\NEW.CMD", "made by the run, then edited\r\n"},
               {"C:\\STARTUP.CMD", "START SOMETHING ELSE\r\n"},  // removed by the run, made again
               {"C:\\ZEKCOM\\PROTOCOL.INI", std::nullopt}};       // changed by the run, then deleted
  for (const Case& c : cases) {
    // This is what the run left, to be put back at the end of the round so that the next case
    // differs in its own file alone. It is empty for STARTUP.CMD, which the run removed; that file
    // is then deleted again.
    std::optional<std::string> was = ws().get(c.path);
    if (c.now) put(c.path, *c.now);
    else ASSERT_EQ(::unlink(host(c.path).c_str()), 0);
    auto edited = tree();
    dv::admin::UndoOutcome o = undo();
    EXPECT_EQ(o.exit_code, 1) << c.path;
    EXPECT_NE(o.err.find(std::string(c.path) + " has changed since that run"), std::string::npos) << o.err;
    EXPECT_EQ(tree(), edited) << c.path;
    if (was) put(c.path, *was);
    else ASSERT_EQ(::unlink(host(c.path).c_str()), 0);
  }
  // Three refusals have neither used up the run nor marked it undone.
  EXPECT_EQ(undo().exit_code, 0) << "as the run left them, the files can be put back";
}

TEST_F(Undo, RefusedWhileAFileCannotBeChangedEvenWithForce) {
  auto before = tree();
  every_kind_of_change();
  auto after = tree();
  {
    // Held by a program of the workstation: not even read.
    testsupport::ForeignLock lock(host("C:\\CONFIG.SYS"));
    // Without the lock the undo would go through, and the checks below would fail for the wrong
    // reason.
    ASSERT_TRUE(lock.held());
    // Force sets aside the question whether a file was edited, but it cannot make a held file
    // readable.
    for (bool force : {false, true}) {
      dv::admin::UndoOutcome o = undo(force);
      EXPECT_EQ(o.exit_code, 1) << force;
      EXPECT_NE(o.err.find("C:\\CONFIG.SYS cannot be read (sharing_violation)"), std::string::npos) << o.err;
      EXPECT_EQ(tree(), after) << "every file is looked at before any is changed";
    }
  }
  // Read-only: read, but not to be changed.
  ws().set_mode("C:\\VELTRO\\TARBO.INI", 0444);
  // Taken again after the change of mode, so that the read-only file is part of the state a
  // refusal must leave.
  after = tree();
  for (bool force : {false, true}) {
    dv::admin::UndoOutcome o = undo(force);
    EXPECT_EQ(o.exit_code, 1) << force;
    EXPECT_NE(o.err.find("C:\\VELTRO\\TARBO.INI cannot be changed now (access_denied)"), std::string::npos) << o.err;
    EXPECT_EQ(tree(), after);
  }
  // The mode has to be given back before the last undo, which could not replace the file
  // otherwise.
  ws().set_mode("C:\\VELTRO\\TARBO.INI", 0644);
  EXPECT_EQ(undo().exit_code, 0);
  EXPECT_EQ(tree(), before);
}

TEST_F(Undo, AFileWhoseOldBytesCouldNotBeReadIsNeverPutBackEmpty) {
  // Files the run could write but not read (as root the read can only be made to fail): the
  // journal has no old bytes for them, so the run is not undone rather than undone wrongly.
  run({"/XCIDMRV", "C:\\CID\\MRV.RSP"}, [] {
    // The faults are set inside the run, so they strike when the old bytes are wanted, while the
    // writes and the rename themselves succeed.
    files::inject_fault("read", "C:\\ZEKCOM\\PROTOCOL.INI", files::FileError::access_denied);
    files::inject_fault("read", "C:\\KORVO\\KEEP.ME", files::FileError::access_denied);
    ASSERT_EQ(files::write_file("C:\\ZEKCOM\\PROTOCOL.INI", "[PROT]\r\nNEW=1\r\n"), files::FileError::none);
    ASSERT_EQ(files::rename_file("C:\\KORVO\\KEEP.ME", "C:\\KORVO\\MOVED.ME"), files::FileError::none);
    ASSERT_EQ(files::write_file("C:\\VELTRO\\NEW.CMD", "made by the run\r\n"), files::FileError::none);
  });
  auto entries = journal();
  ASSERT_EQ(entries.size(), 1u);
  // The entry is whole even so: bytes that could not be read are marked in it and do not make it
  // unreadable.
  ASSERT_TRUE(entries[0].readable) << entries[0].error;
  int unread_before = 0, unread_after = 0;
  for (const dv::admin::JournalFile& f : entries[0].entry.files) {
    // The marks are added up over all files of the entry. PROTOCOL.INI counts before the run but
    // not after it, since its new bytes were written by the run. MOVED.ME counts after it, since
    // it got its content from the unread KEEP.ME. NEW.CMD adds nothing to either sum.
    unread_before += f.before_unread;
    unread_after += f.after_unread;
  }
  EXPECT_EQ(unread_before, 2);  // PROTOCOL.INI and KEEP.ME
  EXPECT_EQ(unread_after, 1);   // MOVED.ME
  auto after = tree();
  // Force cannot help here, as the bytes to put back are not in the journal. Both files are named
  // in the one refusal, and NEW.CMD, which could be removed, stays as well.
  for (bool force : {false, true}) {
    dv::admin::UndoOutcome o = undo(force);
    EXPECT_EQ(o.exit_code, 1) << force;
    for (const char* p : {"C:\\ZEKCOM\\PROTOCOL.INI", "C:\\KORVO\\KEEP.ME"})
      EXPECT_NE(o.err.find(std::string(p) + " cannot be put back: what it held before that run could not be read"),
                std::string::npos)
          << o.err;
    EXPECT_EQ(tree(), after) << force;
  }
}

TEST_F(Undo, AFailureDuringItsCommitLeavesEveryFileAsTheRunLeftIt) {
  auto before = tree();
  every_kind_of_change();
  auto after = tree();
  // The undo's replacements go in as one commit: CONFIG.SYS, the last of them, fails.
  files::inject_fault("apply", "C:\\CONFIG.SYS", files::FileError::disk_full);
  dv::admin::UndoOutcome o = undo();
  EXPECT_EQ(o.exit_code, 1);
  EXPECT_NE(o.err.find("devadodu: C:\\CONFIG.SYS cannot be replaced (disk_full); the run's changes were not made"),
            std::string::npos)
      << o.err;
  EXPECT_NE(o.err.find("is not undone"), std::string::npos) << o.err;
  // The other replacements of the same commit must not show either: all of them go in or none
  // does.
  EXPECT_EQ(tree(), after) << tree_difference(after, tree());
  EXPECT_EQ(journal().size(), 1u) << "nothing was changed, so nothing is recorded";
  // The same undo now succeeds without the fault being cleared, so the injected fault strikes
  // once.
  EXPECT_EQ(undo().exit_code, 0);
  EXPECT_EQ(tree(), before);
}

TEST_F(Undo, FilesAlreadyBackArePassedOverSoAnUndoCutShortCanBeDoneAgain) {
  auto before = tree();
  every_kind_of_change();
  // What an undo killed part way leaves: some files back, the others as the run left them.
  put("C:\\CONFIG.SYS", get("C:\\CONFIG.BK1"));
  // The run made NEW.CMD, so its absence is the state before the run. CONFIG.SYS was set back from
  // CONFIG.BK1, which holds the bytes the run replaced.
  ASSERT_EQ(::unlink(host("C:\\VELTRO\\NEW.CMD").c_str()), 0);
  // No force is needed: a file that differs from what the run left is accepted if it is as before
  // the run.
  dv::admin::UndoOutcome o = undo();
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_NE(o.out.find("  C:\\CONFIG.SYS: already as before the run\n"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("  C:\\VELTRO\\NEW.CMD: already as before the run\n"), std::string::npos) << o.out;
  EXPECT_EQ(tree(), before) << tree_difference(before, tree());
}

TEST_F(Undo, EachUndoTakesBackTheRunBeforeTheLastUndoneUntilNoneIsLeft) {
  auto original = tree();
  // Entries 1 and 2 are the two runs. The first undo takes back run 2 and becomes entry 3, the
  // second takes back run 1 and becomes entry 4.
  run({"/XCIDSIP", "ONE.RSP"}, [] { rewrite_config_sys("REM one\r\n"); });
  auto after_one = tree();
  run({"/XCIDSIP", "TWO.RSP"}, [] { rewrite_config_sys("REM two\r\n"); });

  EXPECT_EQ(undo().exit_code, 0);
  EXPECT_EQ(tree(), after_one);
  // The newest entry is now the undo itself. It is not taken back in turn; the search goes on to
  // the newest run that is not yet undone.
  EXPECT_EQ(undo().exit_code, 0);
  EXPECT_EQ(tree(), original);
  dv::admin::UndoOutcome o = undo();
  // Exit code 2 says that there is no run to undo, while 1 is a refusal or a failure.
  EXPECT_EQ(o.exit_code, 2);
  EXPECT_EQ(o.err, "devadodu: the journal C:\\VELTRO\\DEVADODU.JNL holds no run to undo; nothing was changed.\n");
  EXPECT_EQ(tree(), original);
  auto j = journal();
  // The third call found nothing to undo and added no entry.
  ASSERT_EQ(j.size(), 4u);
  EXPECT_EQ(j[2].entry.undoes, 2);
  EXPECT_EQ(j[3].entry.undoes, 1);
}

TEST_F(Undo, NothingToUndoOnAWorkstationWithoutJournal) {
  auto before = tree();
  dv::admin::UndoOutcome o = undo();
  EXPECT_EQ(o.exit_code, 2);
  EXPECT_NE(o.err.find("holds no run to undo"), std::string::npos);
  EXPECT_EQ(tree(), before);
  EXPECT_FALSE(present(kJournalDir)) << "asking makes no journal";
}

TEST_F(Undo, AnEntryThatDoesNotReadIsPassedOverAndNamed) {
  auto original = tree();
  run({"/XCIDSIP", "ONE.RSP"}, [] { rewrite_config_sys("REM one\r\n"); });
  std::string second = std::string(kJournalDir) + "\\00000002.JNL";
  put(second, "DEVADODU JOURNAL 1\r\nTIME 2026-01-01T00:00:00Z\r\n");  // cut short
  dv::admin::UndoOutcome o = undo();
  // The damaged entry is reported on the error output but does not spoil the exit code, as run 1
  // is still undone.
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(o.err, "devadodu: " + second + " is not a whole journal entry (line 3: END expected): passed over.\n");
  EXPECT_EQ(tree(), original);
  EXPECT_EQ(get(second), "DEVADODU JOURNAL 1\r\nTIME 2026-01-01T00:00:00Z\r\n") << "left as it is";
}

TEST_F(Undo, DirectoriesTheRunMadeAreNamedAndLeft) {
  run({"/X"}, [] {
    ASSERT_EQ(files::make_directory("C:\\NEWDIR"), files::FileError::none);
    ASSERT_EQ(files::write_file("C:\\NEWDIR\\A.TXT", "a"), files::FileError::none);
  });
  dv::admin::UndoOutcome o = undo();
  // A directory left behind does not count as a failure, so the tree may differ from the one
  // before the run although the code is 0.
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_NE(o.out.find("  C:\\NEWDIR: the directory the run made is left in place\n"), std::string::npos) << o.out;
  EXPECT_FALSE(present("C:\\NEWDIR\\A.TXT"));
  EXPECT_TRUE(present("C:\\NEWDIR"));
}

}  // namespace
}  // namespace admintest
