// Injected faults: the KORVO_FAULTS setting and inject_fault make chosen file operations fail
// the way a full disk or a refused create would.
#include <gtest/gtest.h>

#include <clocale>

#include <string>

#include "platform/files/files.h"
#include "support/workstation_fixture.h"

using files::FileError;
using testsupport::EnvVar;

namespace {

// Before each test this lays out two files, CONFIG.SYS and TARBO.INI. Each test then sets its own
// rules through start_with() and tries operations on those files.
class FilesFaults : public testsupport::WorkstationTest {
 protected:
  void SetUp() override {
    testsupport::WorkstationTest::SetUp();
    put("C:\\CONFIG.SYS", "SET PATH=C:\\OS2\r\n");
    put("C:\\VELTRO\\TARBO.INI", "[TARBO]\r\n");
  }
  // Puts `rules` in KORVO_FAULTS and calls reinit() while the variable is set, because it is the
  // restart that reads the setting. An empty string gives a start with no rules from the setting.
  void start_with(const std::string& rules) {
    EnvVar faults("KORVO_FAULTS", rules);
    reinit();
  }

  // Runs operation `op` once on `path` and gives its result.
  static FileError run(const std::string& op, const std::string& path) {
    std::string bytes;
    // The handle is closed again on success. A handle left open would turn the next run() on this
    // path into a sharing violation that no rule asked for.
    if (op == "open") {
      auto r = files::open_exclusive(path, false);
      if (r.error == FileError::none) files::close_handle(r.handle);
      return r.error;
    }
    if (op == "create") return files::write_file(path, "x");
    // Opens with create, so a refused open is reported as the result too. Otherwise the result is
    // that of write_text(); what close_handle() returns is not looked at.
    if (op == "write") {
      auto r = files::open_exclusive(path, true);
      if (r.error != FileError::none) return r.error;
      FileError e = files::write_text(r.handle, "x\n");
      files::close_handle(r.handle);
      return e;
    }
    if (op == "read") return files::read_file(path, bytes);
    // Moves the file back after a success, so that the next run() finds it under its first name.
    // The way back could match a rule as well, as with "rename:*", but the first rename succeeds
    // only once such a rule is used up.
    if (op == "rename") {
      FileError e = files::rename_file(path, path + ".MOV");
      if (e == FileError::none) files::rename_file(path + ".MOV", path);
      return e;
    }
    // Keeps the bytes first and writes them back after a success, so the file is there for later
    // runs.
    if (op == "remove") {
      files::read_file(path, bytes);
      FileError e = files::remove_file(path);
      if (e == FileError::none) files::write_file(path, bytes);
      return e;
    }
    if (op == "copy") return files::copy_file(path, path + ".CPY");
    // ADD_FAILURE() marks the test as failed but does not leave the function, so a value must
    // still be returned.
    ADD_FAILURE() << "unknown op " << op;
    return FileError::other;
  }

};

TEST_F(FilesFaults, EachOperationFailsAsTheRuleSaysAndAsOftenAsItSays) {
  struct Case {
    std::string rules, op, path;
    FileError error;
    int times;  // -1: every time
  };
  // A rule reads operation:path:error[:count]. The path may hold a colon itself, as in C:\\, and
  // may have wildcards. Letter case and blanks around the parts do not matter, and rules are
  // separated by semicolons, where empty ones do no harm. A missing count means once and 0 means
  // every time, which `times` writes as -1.
  const Case cases[] = {
      {"open:C:\\CONFIG.SYS:sharing_violation", "open", "C:\\CONFIG.SYS", FileError::sharing_violation, 1},
      {"write:c:\\config.sys:disk_full:2", "write", "C:\\CONFIG.SYS", FileError::disk_full, 2},
      {"create:C:\\NEW.RSP:access_denied:0", "create", "C:\\NEW.RSP", FileError::access_denied, -1},
      {"read:C:\\VELTRO\\*.INI:other", "read", "C:\\VELTRO\\TARBO.INI", FileError::other, 1},
      {"rename:*:access_denied:3", "rename", "C:\\CONFIG.SYS", FileError::access_denied, 3},
      {" remove : C:\\CONFIG.SYS : sharing_violation ", "remove", "C:\\CONFIG.SYS", FileError::sharing_violation, 1},
      {"COPY:C:\\CONFIG.SYS:DISK_FULL", "copy", "C:\\CONFIG.SYS", FileError::disk_full, 1},
      // Several rules; only the one for this operation and file counts.
      {"write:C:\\OTHER:disk_full:0;open:C:\\CONFIG.SYS:other:1;;", "open", "C:\\CONFIG.SYS", FileError::other, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rules);
    start_with(c.rules);
    // Endless rules are tried five times, the others exactly as often as they should fail. For
    // disk_full:2 that is two failures, and the third run below must succeed.
    int n = c.times < 0 ? 5 : c.times;
    for (int i = 0; i < n; ++i) EXPECT_EQ(run(c.op, c.path), c.error) << "time " << i + 1;
    if (c.times >= 0) { EXPECT_EQ(run(c.op, c.path), FileError::none) << "after the faults"; }
    // A rule with count 0 never runs out, so it is cleared before the next case.
    files::clear_faults();
  }
}

TEST_F(FilesFaults, ARulesPathMatchesWithTheWorkstationsWildcardsOnly) {
  struct Case {
    const char* pattern;
    const char* path;
    bool fires;
  };
  const Case cases[] = {
      {"C:\\CONFIG.BK?", "C:\\config.bk1", true},
      {"C:\\CONFIG.BK?", "C:\\CONFIG.BK10", false},
      {"C:\\*\\NEW.INI", "C:\\VELTRO\\NEW.INI", true},
      {"C:\\*.INI", "C:\\VELTRO\\NEW.INI", true},  // "*" runs over separators too
      {"C:\\*.INI", "C:\\CONFIG.NEW", false},
      {"C:\\A*B*C", "C:\\AXXBYYBZZC", true},
      {"C:\\A*B*C", "C:\\AXXBYYBZZ", false},
      {"C:\\[AB].TXT", "C:\\[AB].TXT", true},  // brackets are letters of a name
      {"C:\\[AB].TXT", "C:\\A.TXT", false},
      {"C:\\GR\xdc\xdf*", "C:\\GR\xdc\xdf" "E.TXT", true},  // bytes that are no UTF-8, as they are
      {"C:\\\xc9T\xc9.TXT", "C:\\\xe9T\xe9.TXT", false},   // case is ASCII's alone, in Latin-1
      {"C:\\\xc3\x89T\xc3\x89.TXT", "C:\\\xc3\xa9T\xc3\xa9.TXT", false},  // and in UTF-8
  };
  // The toolkit of an interactive run sets the user's locale; the rules do not change with it.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  for (const char* locale : {"C", "C.UTF-8"}) {
    ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(locale) + " " + c.pattern + " " + c.path);
      files::clear_faults();
      start_with(std::string("create:") + c.pattern + ":other");
      EXPECT_EQ(run("create", c.path), c.fires ? FileError::other : FileError::none);
    }
  }
  std::setlocale(LC_ALL, before.c_str());
  files::clear_faults();
}

// One fault hits the making of a file, the other a step inside a rewrite. In both cases the disk
// must look as it did before the call.
TEST_F(FilesFaults, AFaultLeavesTheFilesAsTheyWere) {
  start_with("create:C:\\CONFIG.UPD:access_denied;rename:C:\\CONFIG.SYS:sharing_violation");
  EXPECT_EQ(files::open_exclusive("C:\\CONFIG.UPD", true).error, FileError::access_denied);
  EXPECT_FALSE(ws().present("C:\\CONFIG.UPD"));
  // The backup of a rewrite stands for the rename of the file to its backup name.
  auto r = files::open_rewrite("C:\\CONFIG.SYS", {});
  ASSERT_GT(r.handle, 0);
  // The rename rule names CONFIG.SYS, the file being moved, and not the backup name. It already
  // strikes while the backup is planned, so the rewrite is given up before any commit.
  EXPECT_EQ(files::plan_backup(r.handle, "C:\\CONFIG.BK1", false), FileError::sharing_violation);
  files::abort_handle(r.handle);
  EXPECT_FALSE(ws().present("C:\\CONFIG.BK1"));
  EXPECT_EQ(ws().get("C:\\CONFIG.SYS"), "SET PATH=C:\\OS2\r\n");
}

// Whether a create rule applies depends on the file being absent, not on the call used.
// write_file() passes on CONFIG.SYS but fails on NEW.TXT, and open_exclusive() with create fails
// there too.
TEST_F(FilesFaults, CreateRulesDoNotTouchExistingFiles) {
  start_with("create:*:disk_full:0");
  EXPECT_EQ(files::write_file("C:\\CONFIG.SYS", "ok"), FileError::none);
  EXPECT_EQ(files::write_file("C:\\NEW.TXT", "no"), FileError::disk_full);
  EXPECT_EQ(files::open_exclusive("C:\\NEW.TXT", true).error, FileError::disk_full);
}

TEST_F(FilesFaults, MalformedRulesAreIgnoredAndTheRestApply) {
  const char* bad[] = {
      "nonsense",
      "open:C:\\CONFIG.SYS",              // no error
      "open:C:\\CONFIG.SYS:no_such_error",
      "open:C:\\CONFIG.SYS:none",
      "fly:C:\\CONFIG.SYS:other",         // no such operation
      "open::other",                      // no path
      "open:C:\\CONFIG.SYS:other:1234567",  // count out of range
  };
  for (const char* rule : bad) {
    // Capturing has to begin before start_with(), since the complaint about a bad rule is printed
    // while the setting is read. The captured text is fetched in each round because gtest allows
    // one capture at a time.
    testing::internal::CaptureStderr();
    start_with(std::string(rule) + ";write:C:\\CONFIG.SYS:disk_full");
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("KORVO_FAULTS"), std::string::npos) << rule;
    // The bad rules that can be told apart at all aim at opening CONFIG.SYS, so an open that works
    // shows that none was applied in part. The good write rule after the semicolon must still take
    // effect.
    EXPECT_EQ(run("open", "C:\\CONFIG.SYS"), FileError::none) << rule;
    EXPECT_EQ(run("write", "C:\\CONFIG.SYS"), FileError::disk_full) << rule;
    files::clear_faults();
  }
}

TEST_F(FilesFaults, RulesFromCodeAddToTheSettingAndRestartingReloadsTheSetting) {
  start_with("read:C:\\CONFIG.SYS:other:0");
  // Count 1 is used up by the copy two lines below. The later failures of the same copy therefore
  // come from the endless rule added after it.
  files::inject_fault("copy", "C:\\CONFIG.SYS", FileError::disk_full, 1);
  EXPECT_EQ(run("read", "C:\\CONFIG.SYS"), FileError::other);
  EXPECT_EQ(files::copy_file("C:\\CONFIG.SYS", "C:\\CONFIG.TRB"), FileError::disk_full);
  // A restart drops what is left of the setting's rules and reads them afresh; rules from
  // code stay until cleared.
  files::inject_fault("copy", "C:\\CONFIG.SYS", FileError::disk_full, 0);
  // Restarts with an empty setting. The endless read rule came from the setting and is gone, while
  // the endless copy rule came from code and still applies.
  start_with("");
  EXPECT_EQ(run("read", "C:\\CONFIG.SYS"), FileError::none);
  EXPECT_EQ(files::copy_file("C:\\CONFIG.SYS", "C:\\CONFIG.TRB"), FileError::disk_full);
  files::clear_faults();
  EXPECT_EQ(files::copy_file("C:\\CONFIG.SYS", "C:\\CONFIG.TRB"), FileError::none);
  // Counts below zero and "none" are no faults at all.
  files::inject_fault("read", "*", FileError::none, 0);
  // In inject_fault() a count of 0 means every time, so a negative count must not be taken for
  // endless.
  files::inject_fault("read", "*", FileError::other, -1);
  EXPECT_EQ(run("read", "C:\\CONFIG.SYS"), FileError::none);
}

}  // namespace
