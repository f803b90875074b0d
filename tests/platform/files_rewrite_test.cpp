// The rewrite transaction of the file layer: the lock waited for and taken again when another
// writer replaced the file meanwhile, the commit's moves undone when a step fails, old content
// that could not be read keeping the commit out, links out of the workstation and special files
// refused, extended attributes kept.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/files.h"
#include "support/workstation_fixture.h"

using files::FileError;
using testsupport::ForeignLock;

namespace {

namespace fs = std::filesystem;

// The tests put files in a scratch workstation, take them through the rewrite calls and then read
// the host tree back to see what really happened. The usual path is open_rewrite, which locks the
// file and with need_old makes its old content readable, then planned moves and a planned backup,
// then write_text. Nothing reaches the real names until commit_handle or close_handle;
// abort_handle gives the work up. Faults are injected by operation and path ahead of the call that
// should meet them.
class FilesRewrite : public testsupport::WorkstationTest {
 protected:
  void SetUp() override {
    testsupport::WorkstationTest::SetUp();
    ::setenv("KORVO_LOCK_WAIT", "3000", 1);
    // The lock wait is read when the layer starts, so it has to start again after the variable is
    // set. 3000 leaves ample room beside the 100 ms for which the other writer sleeps.
    reinit();
  }

  // A failed read is reported without ending the test, so the caller's comparison still runs and
  // shows which bytes did arrive.
  std::string old_of(int handle) {
    std::string bytes;
    EXPECT_EQ(files::read_old(handle, bytes), FileError::none);
    return bytes;
  }

};

TEST_F(FilesRewrite, TheLockIsWaitedForAndTheFileThatIsThereThenIsTheOneRewritten) {
  ws().put("C:\\CONFIG.SYS", "old\r\n");
  // Taken before the thread starts, so open_rewrite cannot slip in ahead of the other writer.
  auto admin = std::make_unique<ForeignLock>(ws().host("C:\\CONFIG.SYS"));
  ASSERT_TRUE(admin->held());
  // Another tool, holding the lock, puts a new file in its place and lets go.
  std::thread tool([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::ofstream(ws().host("C:\\NEW.TMP"), std::ios::binary) << "changed meanwhile\r\n";
    // The lock is still held here, so a waiter that had opened the old file would end up with a
    // lock on a file no longer reachable by this name. Keeping that one would yield "old" below.
    fs::rename(ws().host("C:\\NEW.TMP"), ws().host("C:\\CONFIG.SYS"));
    admin->release();
  });
  files::RewriteOptions o;
  o.need_old = true;
  auto r = files::open_rewrite("C:\\CONFIG.SYS", o);
  // Joined before the first ASSERT that follows: an ASSERT returns from the test, and destroying a
  // thread that is still joinable ends the whole program.
  tool.join();
  ASSERT_EQ(r.error, FileError::none);
  EXPECT_EQ(old_of(r.handle), "changed meanwhile\r\n");
  ASSERT_EQ(files::plan_backup(r.handle, "C:\\CONFIG.BK1", false), FileError::none);
  files::write_text(r.handle, "new\n");
  ASSERT_EQ(files::close_handle(r.handle), FileError::none);
  // The backup, too, must come from the file found after the wait, not from the one that was there
  // when the wait began.
  EXPECT_EQ(ws().get("C:\\CONFIG.BK1"), "changed meanwhile\r\n");

  // A lock held for longer than the wait is "in use".
  ::setenv("KORVO_LOCK_WAIT", "50", 1);
  std::string err;
  ASSERT_TRUE(files::init_workstation(&err)) << err;
  // Held until the test ends, so the shortened wait has to run out.
  ForeignLock held(ws().host("C:\\CONFIG.SYS"));
  EXPECT_EQ(files::open_rewrite("C:\\CONFIG.SYS", o).error, FileError::sharing_violation);
}

TEST_F(FilesRewrite, AFailedStepOfTheCommitUndoesTheStepsBefore) {
  // All nine numbers are taken, so a backup fits only after the whole row has moved down. Each
  // content names its slot ("b4" in BK4), which makes a file left in the wrong place visible.
  for (char d = '1'; d <= '9'; ++d) ws().put(std::string("C:\\CONFIG.BK") + d, std::string("b") + d);
  ws().put("C:\\CONFIG.SYS", "old\r\n");
  // The faults strike at later and later points: among the moves, at the backup once the moves are
  // done, and at the new content when everything else is in place. The later the fault, the more
  // there is to undo.
  struct Case {
    const char* name;
    const char* op;
    const char* path;
  } cases[] = {
      {"a move in the middle", "rename", "C:\\CONFIG.BK6"},
      {"the backup", "commit", "C:\\CONFIG.BK9"},
      {"the new content", "commit", "C:\\CONFIG.SYS"},
  };
  const std::vector<std::string> before = ws().listing("C:\\");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    files::RewriteOptions o;
    o.need_old = true;
    auto r = files::open_rewrite("C:\\CONFIG.SYS", o);
    ASSERT_EQ(r.error, FileError::none);
    ASSERT_EQ(files::plan_move(r.handle, "C:\\CONFIG.BK1", ""), FileError::none);
    // Upwards from BK2, so each target has just been given up: BK1 goes first, BK2 takes its name,
    // and at last BK9 becomes BK8. The other way round, BK9 would meet a BK8 still in place.
    for (char d = '2'; d <= '9'; ++d)
      ASSERT_EQ(files::plan_move(r.handle, std::string("C:\\CONFIG.BK") + d,
                                 std::string("C:\\CONFIG.BK") + static_cast<char>(d - 1)),
                FileError::none);
    // Planned after the move of BK9, because with false a backup is refused where another file has
    // the name.
    ASSERT_EQ(files::plan_backup(r.handle, "C:\\CONFIG.BK9", false), FileError::none);
    files::write_text(r.handle, "new\n");
    files::inject_fault(c.op, c.path, FileError::disk_full);
    // commit_handle and not close_handle, as the handle is looked at after the failure and then
    // given up by abort_handle.
    EXPECT_EQ(files::commit_handle(r.handle), FileError::disk_full);
    EXPECT_TRUE(files::is_open_handle(r.handle)) << "a failed commit can be retried";
    EXPECT_EQ(ws().get("C:\\CONFIG.SYS"), "old\r\n");
    for (char d = '1'; d <= '9'; ++d) EXPECT_EQ(ws().get(std::string("C:\\CONFIG.BK") + d), std::string("b") + d);
    files::abort_handle(r.handle);
    EXPECT_EQ(ws().listing("C:\\"), before) << "the parked backup and the temporaries are gone";
  }
  // The same as one step of its own, and then done for real.
  files::inject_fault("rename", "C:\\CONFIG.BK4", FileError::access_denied);
  std::string failed;
  EXPECT_EQ(files::move_files({{"C:\\CONFIG.BK1", ""}, {"C:\\CONFIG.BK2", "C:\\CONFIG.BK1"},
                               {"C:\\CONFIG.BK3", "C:\\CONFIG.BK2"}, {"C:\\CONFIG.BK4", "C:\\CONFIG.BK3"}},
                              &failed),
            FileError::access_denied);
  // The step is named by its source, BK4, not by its target BK3.
  EXPECT_EQ(failed, "C:\\CONFIG.BK4");
  EXPECT_EQ(ws().listing("C:\\"), before);
  EXPECT_EQ(ws().get("C:\\CONFIG.BK1"), "b1");
  // Without a fault the same first two moves stay: "b1" is dropped and "b2" takes its name.
  EXPECT_EQ(files::move_files({{"C:\\CONFIG.BK1", ""}, {"C:\\CONFIG.BK2", "C:\\CONFIG.BK1"}}), FileError::none);
  EXPECT_EQ(ws().get("C:\\CONFIG.BK1"), "b2");
  EXPECT_FALSE(ws().present("C:\\CONFIG.BK2"));
}

TEST_F(FilesRewrite, OldContentThatCouldNotBeReadKeepsTheCommitOut) {
  ws().put("C:\\CONFIG.SYS", "old\r\n");
  files::RewriteOptions o;
  o.need_old = true;
  auto r = files::open_rewrite("C:\\CONFIG.SYS", o);
  ASSERT_EQ(r.error, FileError::none);
  // CONFIG.BK1 was not put in the tree; it is the name under which read_old is called next, so the
  // fault hits that read and not the one done while opening.
  files::inject_fault("read", "C:\\CONFIG.BK1", FileError::other);
  std::string bytes;
  EXPECT_EQ(files::read_old(r.handle, bytes, "C:\\CONFIG.BK1"), FileError::other);
  files::write_text(r.handle, "only the new lines\n");
  // The handle remembers the failed read and returns its error here. Committing would have
  // replaced "old" with the new line alone.
  EXPECT_EQ(files::close_handle(r.handle), FileError::other);
  EXPECT_EQ(ws().get("C:\\CONFIG.SYS"), "old\r\n");

  // A file that may be written but not read cannot be opened for a rewrite that keeps it.
  if (::geteuid() != 0) {
    // Mode 0200 lets the owner write but not read. Root passes such checks, so this part runs for
    // other users, while the injected fault below covers both.
    ws().set_mode("C:\\CONFIG.SYS", 0200);
    auto w = files::open_rewrite("C:\\CONFIG.SYS", o);
    EXPECT_TRUE(w.unreadable);
    EXPECT_EQ(w.handle, 0);
  }
  files::inject_fault("read", "C:\\CONFIG.SYS", FileError::other);
  auto f = files::open_rewrite("C:\\CONFIG.SYS", o);
  EXPECT_TRUE(f.unreadable);
  EXPECT_EQ(f.error, FileError::other);
}

TEST_F(FilesRewrite, LinksOutOfTheWorkstationAndSpecialFilesAreRefused) {
  char tmpl[] = "/tmp/dv-out-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string out = tmpl;
  std::ofstream(out + "/F.TXT", std::ios::binary) << "outside\r\n";
  fs::create_symlink(out + "/F.TXT", ws().host("C:\\OUT.TXT"));
  fs::create_directory_symlink(out, ws().host("C:\\OUTDIR"));
  ASSERT_EQ(::mkfifo(ws().host("C:\\PIPE").c_str(), 0644), 0);
  std::string bytes;
  // Three ways out: a link to a file, a file behind a linked directory, and a name that does not
  // exist there yet, which a write would otherwise create outside.
  for (const char* path : {"C:\\OUT.TXT", "C:\\OUTDIR\\F.TXT", "C:\\OUTDIR\\NEW.TXT"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(files::read_file(path, bytes), FileError::outside_root);
    EXPECT_EQ(files::write_file(path, "x"), FileError::outside_root);
    EXPECT_EQ(files::open_rewrite(path, {}).error, FileError::outside_root);
    EXPECT_FALSE(files::exists(path));
    EXPECT_FALSE(files::host_path(path).has_value());
  }
  EXPECT_EQ(files::error_number(FileError::outside_root), 3);
  {
    std::ifstream f(out + "/F.TXT", std::ios::binary);
    std::string s((std::istreambuf_iterator<char>(f)), {});
    EXPECT_EQ(s, "outside\r\n");
  }
  EXPECT_FALSE(fs::exists(out + "/NEW.TXT"));
  // A FIFO is neither opened (which could block) nor taken for read-only.
  EXPECT_EQ(files::read_file("C:\\PIPE", bytes), FileError::not_a_file);
  EXPECT_EQ(files::open_rewrite("C:\\PIPE", {}).error, FileError::not_a_file);
  EXPECT_EQ(files::kind_of("C:\\PIPE"), "named pipe (FIFO)");
  EXPECT_EQ(files::kind_of("C:\\OUTDIR"), "");
  EXPECT_EQ(files::error_number(FileError::not_a_file), 5);
  // Inside the workstation a link is followed; rewriting it rewrites its target.
  ws().put("C:\\BOOT\\REAL.SYS", "old\r\n");
  // A relative target counts from the link's own directory, so this one stays on drive C.
  fs::create_symlink("BOOT/REAL.SYS", ws().host("C:\\CONFIG.SYS"));
  EXPECT_EQ(files::write_file("C:\\CONFIG.SYS", "new\r\n"), FileError::none);
  // A rename onto the link's own name would have left a plain file here and the old content in
  // REAL.SYS.
  EXPECT_TRUE(fs::is_symlink(ws().host("C:\\CONFIG.SYS")));
  EXPECT_EQ(ws().get("C:\\BOOT\\REAL.SYS"), "new\r\n");
  fs::remove_all(out);
}

TEST_F(FilesRewrite, ExtendedAttributesGoWithTheNewContentAndTheBackup) {
  ws().put("C:\\CONFIG.SYS", "old\r\n");
  const std::string host = ws().host("C:\\CONFIG.SYS");
  if (::setxattr(host.c_str(), "user.dv.note", "kept", 4, 0) != 0)
    GTEST_SKIP() << "no user extended attributes on this file system";
  files::RewriteOptions o;
  o.need_old = true;
  auto r = files::open_rewrite("C:\\CONFIG.SYS", o);
  ASSERT_EQ(r.error, FileError::none);
  // A hard link shares the inode and so has the attributes anyway; forcing a copy tests that they
  // are carried over.
  files::inject_fault("link", "*", FileError::other);  // the backup as a copy
  ASSERT_EQ(files::plan_backup(r.handle, "C:\\CONFIG.BK1", false), FileError::none);
  files::write_text(r.handle, "new\n");
  ASSERT_EQ(files::close_handle(r.handle), FileError::none);
  for (const char* name : {"C:\\CONFIG.SYS", "C:\\CONFIG.BK1"}) {
    // Only the four bytes of "kept" were stored, without a terminator; the zeroed rest of the
    // buffer ends the string for the comparison.
    char value[8] = {};
    EXPECT_EQ(::getxattr(ws().host(name).c_str(), "user.dv.note", value, sizeof value), 4) << name;
    EXPECT_STREQ(value, "kept") << name;
  }
}

}  // namespace
