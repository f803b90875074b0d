// The steps of a safe rewrite as values: what stands in the way comes back as the file and
// why, and no step asks the user or shows a window.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "files/peltoutil.h"
#include "fixture.h"
#include "platform/files/files.h"
#include "platform/window/window.h"

namespace {

using dv::kOpenGaveUp;
using dv::kOpenNoFile;
using files::FileError;

// Runs the steps of a rewrite one by one inside the test process and compares what each hands
// back. lock_for_rewrite opens the way with a handle, stage_backup proposes a backup name for it,
// keep_rewrite settles what becomes of the old lines, and then write_bytes and commit_rewrite put
// the new text in place or abort_rewrite gives it up. The handle ties the steps together, so each
// test ends its rewrite before it locks the same file again.
class RewriteSteps : public filestest::WorkstationTest {};

TEST_F(RewriteSteps, TheLockSaysWhatStandsInTheWay) {
  put("C:\\CONFIG.SYS", "REM old\r\n");
  put("C:\\RO.SYS", "REM read only\r\n");
  make_read_only("C:\\RO.SYS", true);
  struct Row {
    const char* path;
    bool create;
    int handle;  // 1: a handle
    FileError error;
  };
  // NONE.SYS and NEW.SYS are both missing and differ only in the create flag: without it the
  // answer is kOpenNoFile and no fault, with it a handle. RO.SYS exists but is read-only, so it
  // gives kOpenGaveUp with access_denied.
  for (const Row& r : {Row{"C:\\CONFIG.SYS", false, 1, FileError::none}, Row{"C:\\NONE.SYS", false, kOpenNoFile, FileError::none},
                       Row{"C:\\NEW.SYS", true, 1, FileError::none}, Row{"C:\\RO.SYS", false, kOpenGaveUp, FileError::access_denied}}) {
    SCOPED_TRACE(r.path);
    const dv::RewriteLock l = dv::lock_for_rewrite(r.path, true, r.create);
    if (r.handle == 1) {
      EXPECT_GT(l.handle, 0);
      EXPECT_FALSE(l.fault);
      EXPECT_EQ(dv::rewritten_file(l.handle), r.path);
      dv::abort_rewrite(l.handle);
    } else {
      EXPECT_EQ(l.handle, r.handle);
      EXPECT_EQ(l.fault.error, r.error);
      // A fault carries a path only together with an error, so the missing file, which is no
      // fault, must give an empty one.
      EXPECT_EQ(l.fault.path, r.error == FileError::none ? "" : r.path);
    }
    EXPECT_FALSE(l.unreadable);
  }
  EXPECT_TRUE(win::message_box_log().empty()) << "a step asks nobody";
  EXPECT_EQ(get("C:\\RO.SYS"), "REM read only\r\n");
  EXPECT_FALSE(present("C:\\NEW.SYS")) << "an aborted rewrite leaves nothing";
}

TEST_F(RewriteSteps, TheBackupStepNamesTheNextBackupOrWhatBlocksIt) {
  put("C:\\CONFIG.SYS", "REM old\r\n");
  put("C:\\CONFIG.BK1", "one\r\n");
  dv::RewriteLock l = dv::lock_for_rewrite("C:\\CONFIG.SYS", true, false);
  ASSERT_GT(l.handle, 0);
  dv::BackupStep s = dv::stage_backup(l.handle, "C:\\CONFIG.BK*", std::nullopt);
  EXPECT_EQ(s.name, "C:\\CONFIG.BK2");
  EXPECT_FALSE(s.in_the_way);
  EXPECT_FALSE(s.failed);
  EXPECT_FALSE(s.nothing_to_keep);
  dv::keep_rewrite(l.handle, s.name, dv::OldLines::backup);
  // The backup name reads the old lines through the lock until the commit.
  dv::ReadResult old = dv::read_lines("C:\\CONFIG.BK2");
  ASSERT_NE(old.stream, nullptr);
  std::string line;
  ASSERT_TRUE(old.stream->read_line(line));
  EXPECT_EQ(line, "REM old\n");
  std::size_t written = 0;
  // read_line gave the line with a bare \n, while write_bytes takes the bytes as they will stand
  // in the file, so the CR has to be put back first.
  const std::string out = dv::text_mode_bytes("REM new\n");
  EXPECT_EQ(out, "REM new\r\n");
  EXPECT_EQ(dv::write_bytes(l.handle, out, &written), FileError::none);
  EXPECT_EQ(dv::commit_rewrite(l.handle), FileError::none);
  EXPECT_EQ(get("C:\\CONFIG.SYS"), "REM new\r\n");
  EXPECT_EQ(get("C:\\CONFIG.BK2"), "REM old\r\n");
  EXPECT_EQ(dv::commit_rewrite(l.handle), FileError::invalid_handle) << "a handle is committed once";

  // A read-only older backup is not in the way of the next name; a read-only 9, where the
  // backups must move down, is.
  put("C:\\CONFIG.BK3", "three\r\n");
  make_read_only("C:\\CONFIG.BK3", true);
  // BK2 is written after BK3, yet the next name is still expected to be BK4: the numbers taken
  // decide, not which file is newest.
  put("C:\\CONFIG.BK2", "two\r\n");
  l = dv::lock_for_rewrite("C:\\CONFIG.SYS", true, false);
  ASSERT_GT(l.handle, 0);
  s = dv::stage_backup(l.handle, "C:\\CONFIG.BK*", std::nullopt);
  EXPECT_EQ(s.name, "C:\\CONFIG.BK4");
  EXPECT_FALSE(s.in_the_way);
  dv::abort_rewrite(l.handle);
  make_read_only("C:\\CONFIG.BK3", false);
  put("C:\\CONFIG.BK9", "nine\r\n");
  make_read_only("C:\\CONFIG.BK9", true);
  l = dv::lock_for_rewrite("C:\\CONFIG.SYS", true, false);
  ASSERT_GT(l.handle, 0);
  s = dv::stage_backup(l.handle, "C:\\CONFIG.BK*", std::nullopt);
  EXPECT_TRUE(s.in_the_way);
  EXPECT_EQ(s.in_the_way.path, "C:\\CONFIG.BK9");
  EXPECT_TRUE(s.renumbering_blocked);
  EXPECT_EQ(dv::free_backup_name(s), std::nullopt) << "a blocked renumbering has no way round";
  dv::abort_rewrite(l.handle);
  EXPECT_EQ(get("C:\\CONFIG.SYS"), "REM new\r\n");
  EXPECT_TRUE(win::message_box_log().empty());
}

TEST_F(RewriteSteps, NothingToKeepForAFileThatIsNew) {
  dv::RewriteLock l = dv::lock_for_rewrite("C:\\NEW.SYS", true, true);
  ASSERT_GT(l.handle, 0);
  const dv::BackupStep s = dv::stage_backup(l.handle, "C:\\NEW.BK*", std::nullopt);
  EXPECT_TRUE(s.nothing_to_keep);
  EXPECT_EQ(s.name, "C:\\NEW.BK1");
  // With OldLines::nothing the name given here stays unreadable, unlike the OldLines::backup case
  // above, where it shows the old lines before the commit.
  dv::keep_rewrite(l.handle, s.name, dv::OldLines::nothing);
  EXPECT_EQ(dv::read_lines("C:\\NEW.BK1").stream, nullptr);
  dv::abort_rewrite(l.handle);
}

}  // namespace
