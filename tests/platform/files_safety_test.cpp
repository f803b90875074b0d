// No workstation file is ever torn or missing: rewrites go through a temporary beside the file
// with the old owner and mode, backups are second names of the old file made by the commit (and
// never share its data after the run), and a process killed in the middle of a rewrite leaves
// the old content.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "support/workstation_fixture.h"

using files::FileError;

namespace {

class FilesSafety : public testsupport::WorkstationTest {
 protected:
  struct stat info(const std::string& path) const {
    struct stat st {};
    EXPECT_EQ(::stat(host(path).c_str(), &st), 0) << path;
    return st;
  }
};

TEST_F(FilesSafety, EveryKindOfRewriteKeepsTheModeOfTheOldFile) {
  // One row per way the program replaces a file's content.
  struct Way {
    const char* what;
    FileError (*rewrite)();
  };
  const Way ways[] = {
      {"write_file", [] { return files::write_file("C:\\CONFIG.SYS", "new\r\n"); }},
      {"handle, create", [] {
         auto r = files::open_exclusive("C:\\CONFIG.SYS", true);
         if (r.error != FileError::none) return r.error;
         files::write_text(r.handle, "new\n");
         return files::close_handle(r.handle);
       }},
      {"copy over", [] {
         if (FileError e = files::write_file("C:\\SOURCE.TXT", "new\r\n"); e != FileError::none) return e;
         return files::copy_file("C:\\SOURCE.TXT", "C:\\CONFIG.SYS");
       }},
  };
  for (const Way& w : ways) {
    for (mode_t mode : {0640, 0600, 0664, 0200}) {
      ws().put("C:\\CONFIG.SYS", "old\r\n");
      ws().set_mode("C:\\CONFIG.SYS", mode);
      ino_t before = info("C:\\CONFIG.SYS").st_ino;
      ASSERT_EQ(w.rewrite(), FileError::none) << w.what << " " << std::oct << mode;
      EXPECT_EQ(ws().get("C:\\CONFIG.SYS"), "new\r\n") << w.what;
      EXPECT_EQ(ws().mode("C:\\CONFIG.SYS"), mode) << w.what;
      // A new inode: the content was never written into the old file in place.
      EXPECT_NE(info("C:\\CONFIG.SYS").st_ino, before) << w.what;
      ::unlink(ws().host("C:\\SOURCE.TXT").c_str());
      std::vector<std::string> names = ws().listing("C:\\");
      EXPECT_EQ(names, std::vector<std::string>{"CONFIG.SYS"}) << w.what;
    }
  }
}

TEST_F(FilesSafety, ARewriteKeepsTheOwnerOfTheOldFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another owner";
  // Giving a file away clears its setuid and setgid bits: the owner must go first.
  for (mode_t mode : {0644, 04755, 02750, 06711}) {
    ws().put("C:\\CONFIG.SYS", "old\r\n");
    ASSERT_EQ(::chown(ws().host("C:\\CONFIG.SYS").c_str(), 4321, 8765), 0);
    ws().set_mode("C:\\CONFIG.SYS", mode);
    ASSERT_EQ(files::write_file("C:\\CONFIG.SYS", "new\r\n"), FileError::none);
    EXPECT_EQ(info("C:\\CONFIG.SYS").st_uid, 4321u);
    EXPECT_EQ(info("C:\\CONFIG.SYS").st_gid, 8765u);
    EXPECT_EQ(ws().mode("C:\\CONFIG.SYS"), mode) << std::oct << mode;
    auto r = files::open_exclusive("C:\\CONFIG.SYS", false);
    ASSERT_EQ(r.error, FileError::none);
    ASSERT_EQ(files::close_handle(r.handle), FileError::none);
    EXPECT_EQ(info("C:\\CONFIG.SYS").st_uid, 4321u);
    EXPECT_EQ(ws().mode("C:\\CONFIG.SYS"), mode) << std::oct << mode;
  }
}

TEST_F(FilesSafety, NewFilesTakeTheUsualModeOfTheHost) {
  mode_t old = ::umask(022);
  ASSERT_EQ(files::write_file("C:\\NEW.TXT", "n"), FileError::none);
  auto r = files::open_exclusive("C:\\NEW2.TXT", true);
  ASSERT_EQ(r.error, FileError::none);
  ASSERT_EQ(files::close_handle(r.handle), FileError::none);
  ::umask(old);
  EXPECT_EQ(ws().mode("C:\\NEW.TXT"), 0644u);
  EXPECT_EQ(ws().mode("C:\\NEW2.TXT"), 0644u);
}

// A rewrite of `path` that backs it up under `backup` and prefixes every old line with "NEW ".
FileError rewrite_with_backup(const std::string& path, const std::string& backup, bool sibling = false) {
  files::RewriteOptions o;
  o.need_old = true;
  auto r = files::open_rewrite(path, o);
  if (r.error != FileError::none) return r.error;
  if (FileError e = files::plan_backup(r.handle, backup, sibling); e != FileError::none) {
    files::abort_handle(r.handle);
    return e;
  }
  files::TextLines old;
  if (FileError e = files::read_old(r.handle, old); e != FileError::none) {
    files::abort_handle(r.handle);
    return e;
  }
  for (const std::string& l : old.lines) files::write_text(r.handle, "NEW " + l + "\n");
  return files::close_handle(r.handle);
}

TEST_F(FilesSafety, TheBackupIsTheOldFileUnderASecondName) {
  // A numbered backup takes a free name; a replacing one takes the place of an older backup.
  struct Case {
    const char* backup;
    bool sibling;
    const char* older;  // content of an earlier backup under that name, or null
  };
  for (const Case& c : {Case{"C:\\CONFIG.BK1", false, nullptr}, Case{"C:\\CONFIG.TRB", true, nullptr},
                        Case{"C:\\CONFIG.TRB", true, "older\r\n"}}) {
    SCOPED_TRACE(c.backup + std::string(c.older ? " over an older one" : ""));
    for (const char* name : {"C:\\CONFIG.BK1", "C:\\CONFIG.TRB"}) ::unlink(ws().host(name).c_str());
    ws().put("C:\\CONFIG.SYS", "old\r\n");
    ws().set_mode("C:\\CONFIG.SYS", 0640);
    if (c.older) ws().put(c.backup, c.older);
    const ino_t old_inode = info("C:\\CONFIG.SYS").st_ino;
    ASSERT_EQ(rewrite_with_backup("c:\\config.sys", c.backup, c.sibling), FileError::none);
    struct stat sys = info("C:\\CONFIG.SYS"), bk = info(c.backup);
    EXPECT_EQ(bk.st_ino, old_inode);
    EXPECT_NE(sys.st_ino, old_inode);
    // After the run the two never share their data: writing over the file in place leaves the
    // backup as it was.
    EXPECT_EQ(sys.st_nlink, 1u);
    EXPECT_EQ(bk.st_nlink, 1u);
    EXPECT_EQ(ws().get("C:\\CONFIG.SYS"), "NEW old\r\n");
    EXPECT_EQ(ws().get(c.backup), "old\r\n");
    EXPECT_EQ(ws().mode("C:\\CONFIG.SYS"), 0640u);
    std::vector<std::string> names{c.backup + 3, "CONFIG.SYS"};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(ws().listing("C:\\"), names);
  }
}

TEST_F(FilesSafety, ABackupIsNeverMadeOverAnotherFile) {
  ws().put("C:\\CONFIG.SYS", "now\r\n");
  ws().put("C:\\config.bk1", "older\r\n");
  EXPECT_EQ(rewrite_with_backup("C:\\CONFIG.SYS", "C:\\CONFIG.BK1"), FileError::access_denied);
  EXPECT_EQ(ws().get("C:\\config.bk1"), "older\r\n");
  EXPECT_EQ(ws().get("C:\\CONFIG.SYS"), "now\r\n");
  // A file that is not there yet has nothing to back up.
  auto r = files::open_rewrite("C:\\NONE.SYS", {});
  ASSERT_GT(r.handle, 0);
  EXPECT_EQ(files::plan_backup(r.handle, "C:\\NONE.BK1", false), FileError::not_found);
  files::abort_handle(r.handle);
  EXPECT_FALSE(ws().present("C:\\NONE.BK1"));
  EXPECT_FALSE(ws().present("C:\\NONE.SYS"));
}

TEST_F(FilesSafety, ASecondNameOfAFileIsAFileOfItsOwn) {
  ws().put("C:\\CONFIG.SYS", "old\r\n");
  ASSERT_EQ(::link(ws().host("C:\\CONFIG.SYS").c_str(), ws().host("C:\\CONFIG.BK1").c_str()), 0);
  // Renaming a file onto another existing name is refused, also when both names share one
  // inode; nothing may claim success while both names stay.
  EXPECT_EQ(files::rename_file("C:\\CONFIG.SYS", "C:\\CONFIG.BK1"), FileError::access_denied);
  EXPECT_EQ(ws().listing("C:\\"), (std::vector<std::string>{"CONFIG.BK1", "CONFIG.SYS"}));
  // Removing one name leaves the other with the content.
  EXPECT_EQ(files::remove_file("C:\\CONFIG.BK1"), FileError::none);
  EXPECT_EQ(ws().get("C:\\CONFIG.SYS"), "old\r\n");
  EXPECT_EQ(info("C:\\CONFIG.SYS").st_nlink, 1u);
}

TEST_F(FilesSafety, WhereLinksFailTheBackupIsACompleteCopy) {
  const std::string old("old\0\xFF\r\n", 7);
  ws().put("C:\\CONFIG.SYS", old);
  ws().set_mode("C:\\CONFIG.SYS", 0604);
  files::inject_fault("link", "C:\\CONFIG.SYS", FileError::other);
  ASSERT_EQ(rewrite_with_backup("C:\\CONFIG.SYS", "C:\\CONFIG.BK2"), FileError::none);
  EXPECT_NE(info("C:\\CONFIG.SYS").st_ino, info("C:\\CONFIG.BK2").st_ino);
  EXPECT_EQ(ws().get("C:\\CONFIG.BK2"), old);
  EXPECT_EQ(ws().mode("C:\\CONFIG.BK2"), 0604u);
  EXPECT_EQ(ws().listing("C:\\"), (std::vector<std::string>{"CONFIG.BK2", "CONFIG.SYS"}));
}

// A run killed in the instant between the backup link and the rename leaves two names on the
// old data; the next rewrite of the file gives the backup data of its own before anything else.
TEST_F(FilesSafety, ABackupLeftSharingTheFileGetsItsOwnCopy) {
  ws().put("C:\\CONFIG.SYS", "v1\r\n");
  ASSERT_EQ(::link(ws().host("C:\\CONFIG.SYS").c_str(), ws().host("C:\\CONFIG.BK1").c_str()), 0);
  auto r = files::open_rewrite("C:\\CONFIG.SYS", {});
  ASSERT_GT(r.handle, 0);
  EXPECT_NE(info("C:\\CONFIG.SYS").st_ino, info("C:\\CONFIG.BK1").st_ino);
  files::abort_handle(r.handle);
  // Even when that rewrite is given up, the backup no longer follows the file.
  ws().put("C:\\CONFIG.SYS", "written over in place\r\n");
  EXPECT_EQ(ws().get("C:\\CONFIG.BK1"), "v1\r\n");
}

TEST_F(FilesSafety, ASiblingBackupReplacesTheOlderCopy) {
  ws().put("C:\\CONFIG.SYS", "now\r\n");
  ws().put("C:\\CONFIG.TRB", "older\r\n");
  ASSERT_EQ(rewrite_with_backup("C:\\CONFIG.SYS", "C:\\CONFIG.TRB", true), FileError::none);
  EXPECT_EQ(ws().get("C:\\CONFIG.TRB"), "now\r\n");
  EXPECT_EQ(ws().get("C:\\CONFIG.SYS"), "NEW now\r\n");
  EXPECT_EQ(info("C:\\CONFIG.TRB").st_nlink, 1u);
  // A commit that fails brings the older copy back.
  files::inject_fault("commit", "C:\\CONFIG.SYS", FileError::other);
  EXPECT_EQ(rewrite_with_backup("C:\\CONFIG.SYS", "C:\\CONFIG.TRB", true), FileError::other);
  EXPECT_EQ(ws().get("C:\\CONFIG.TRB"), "now\r\n");
  EXPECT_EQ(ws().get("C:\\CONFIG.SYS"), "NEW now\r\n");
  EXPECT_EQ(ws().listing("C:\\"), (std::vector<std::string>{"CONFIG.SYS", "CONFIG.TRB"}));
}

TEST_F(FilesSafety, AProcessKilledDuringARewriteLeavesTheOldContent) {
  ws().put("C:\\CONFIG.SYS", "old\r\n");
  ws().put("C:\\STARTUP.CMD", "old start\r\n");
  int status = testsupport::run_in_child([] {
    auto r = files::open_exclusive("C:\\CONFIG.SYS", true);
    if (r.error != FileError::none) return 1;
    files::write_text(r.handle, "half of the new");
    files::RewriteOptions o;
    o.create = false;
    o.keep_old = true;
    auto s = files::open_rewrite("C:\\STARTUP.CMD", o);
    if (s.error != FileError::none) return 3;
    if (files::plan_backup(s.handle, "C:\\STARTUP.BK1", false) != FileError::none) return 2;
    files::write_text(s.handle, "NEW");
    ::kill(::getpid(), SIGKILL);
    return 4;
  });
  EXPECT_EQ(status, 128 + SIGKILL);
  EXPECT_EQ(ws().get("C:\\CONFIG.SYS"), "old\r\n");
  EXPECT_EQ(ws().get("C:\\STARTUP.CMD"), "old start\r\n");
  // The backup is made by the commit, which never came.
  EXPECT_FALSE(ws().present("C:\\STARTUP.BK1"));
  // The dead process's locks went with it.
  EXPECT_EQ(files::write_file("C:\\CONFIG.SYS", "after\r\n"), FileError::none);
  // Its temporaries may stay behind, but they are no workstation files.
  EXPECT_EQ(files::find_files("C:\\*"), (std::vector<std::string>{"CONFIG.SYS", "STARTUP.CMD"}));
}

// The other half of the next test, run in a process of its own: it opens CONFIG.SYS of the
// tree named by DV_TEST_OPEN_HANDLE_ROOT, writes to it and ends without closing the handle.
TEST(FilesSafetyProcess, DISABLED_EndsWithAHandleOpen) {
  const char* root = std::getenv("DV_TEST_OPEN_HANDLE_ROOT");
  if (!root) GTEST_SKIP() << "started by AHandleNeverClosedLeavesTheOldContentWhenTheProgramEnds";
  ::setenv("KORVO_ROOT", root, 1);
  std::string err;
  ASSERT_TRUE(files::init_workstation(&err)) << err;
  auto r = files::open_exclusive("C:\\CONFIG.SYS", true);
  ASSERT_EQ(r.error, FileError::none);
  ASSERT_EQ(files::write_text(r.handle, "abandoned\n"), FileError::none);
}

TEST_F(FilesSafety, AHandleNeverClosedLeavesTheOldContentWhenTheProgramEnds) {
  ws().put("C:\\CONFIG.SYS", "old\r\n");
  // A fresh process, not a fork: the program's normal end runs every teardown there is.
  int status = testsupport::run_in_child([&] {
    ::setenv("DV_TEST_OPEN_HANDLE_ROOT", ws().root().c_str(), 1);
    if (int quiet = ::open("/dev/null", O_WRONLY); quiet >= 0) ::dup2(quiet, 1);
    ::execl("/proc/self/exe", "test_platform", "--gtest_also_run_disabled_tests",
            "--gtest_filter=FilesSafetyProcess.DISABLED_EndsWithAHandleOpen", static_cast<char*>(nullptr));
    return 126;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ws().get("C:\\CONFIG.SYS"), "old\r\n");
  EXPECT_EQ(ws().listing("C:\\"), std::vector<std::string>{"CONFIG.SYS"});
}

TEST_F(FilesSafety, AFailedWriteLeavesNeitherATornFileNorATemporary) {
  ws().put("C:\\CONFIG.SYS", "old\r\n");
  files::inject_fault("write", "C:\\CONFIG.SYS", FileError::disk_full);
  EXPECT_EQ(files::write_file("C:\\CONFIG.SYS", "new"), FileError::disk_full);
  EXPECT_EQ(ws().get("C:\\CONFIG.SYS"), "old\r\n");

  auto r = files::open_exclusive("C:\\CONFIG.SYS", true);
  ASSERT_EQ(r.error, FileError::none);
  files::inject_fault("write", "C:\\CONFIG.SYS", FileError::disk_full);
  size_t written = 99;
  EXPECT_EQ(files::write_text(r.handle, "new\n", &written), FileError::disk_full);
  EXPECT_EQ(written, 0u);
  ASSERT_EQ(files::write_text(r.handle, "retried\n"), FileError::none);  // a retry goes on
  ASSERT_EQ(files::close_handle(r.handle), FileError::none);
  EXPECT_EQ(ws().get("C:\\CONFIG.SYS"), "retried\r\n");
  EXPECT_EQ(ws().listing("C:\\"), std::vector<std::string>{"CONFIG.SYS"});
}

}  // namespace
