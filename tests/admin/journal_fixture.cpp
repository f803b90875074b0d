/*
 * Gives journal tests a workstation on which they can make journaled runs, undo them and compare
 * the files. A run opens a transaction, lets the test's body change files and then commits under
 * the given arguments; undo takes the last run back. The two rewrite helpers change files through
 * the program's own writing code.
 */
#include "journal_fixture.h"

#include "admin/run_transaction.h"
#include "notebook/rewrite.h"
#include "platform/files/files.h"
#include "support/tree.h"

namespace admintest {

void JournalWorkstation::SetUp() {
  testsupport::WorkstationTest::SetUp();
  ws().make_dir(kProgramDir);
  reinit();
}

// A transaction that a test left open is ended first, before the base class takes the workstation
// down.
void JournalWorkstation::TearDown() {
  files::abort_transaction();
  testsupport::WorkstationTest::TearDown();
}

// A fatal assertion inside the body leaves only the body, so the commit still follows it.
void JournalWorkstation::run(const std::vector<std::string>& args, const std::function<void()>& body) const {
  std::string why;
  ASSERT_TRUE(dv::admin::begin_run(files::TxLock::exclusive, kProgramDir, &why)) << why;
  body();
  EXPECT_EQ(dv::admin::commit_run(kProgramDir, args).problem, "");
}

dv::admin::UndoOutcome JournalWorkstation::undo(bool force) const {
  std::vector<std::string> args = {"--undo"};
  if (force) args.push_back("--force");
  return dv::admin::undo_last_run(kProgramDir, args, force);
}

std::map<std::string, std::string> JournalWorkstation::tree() const {
  return testsupport::tree_of(root(), {"C/VELTRO/DEVADODU.JNL"});
}

// The backup is planned on the open handle before the commit that puts the new bytes in place.
void rewrite_with_backup(const std::string& path, const std::string& bytes, const std::string& backup, bool replace) {
  files::RewriteOptions o;
  o.need_old = true;
  files::OpenResult r = files::open_rewrite(path, o);
  ASSERT_GT(r.handle, 0) << path << ": " << files::error_name(r.error);
  ASSERT_EQ(files::plan_backup(r.handle, backup, replace), files::FileError::none) << backup;
  ASSERT_EQ(files::write_raw(r.handle, bytes), files::FileError::none);
  ASSERT_EQ(files::commit_handle(r.handle), files::FileError::none) << path;
}

// Takes the configuration writer's path with a wildcard for the backup name, where the helper
// above names one exact file.
void rewrite_config_sys(const std::string& text) {
  std::string pattern = "C:\\CONFIG.BK*";
  int h = dv::open_write(0, "configuration data", "C:\\CONFIG.SYS", &pattern, true);
  ASSERT_GT(h, 0);
  dv::mywrite(h, text);
  ASSERT_EQ(dv::close_write(h), 0);
}

}  // namespace admintest
