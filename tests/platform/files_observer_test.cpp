// The observer of the file layer's changes: each operation that changes the workstation tells
// what it changed, after it took effect, with the bytes before and after; failed operations and
// the layer's own temporaries tell nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "support/workstation_fixture.h"

using files::FileError;

namespace {

using Bytes = std::optional<std::string>;
// Means that there is no file. An empty string would instead be a file without any bytes.
const Bytes kNone = std::nullopt;

// A copy of one reported change, kept so that the whole sequence can be compared after the
// operation has returned.
struct Told {
  std::string path;
  Bytes before, after;
  std::string backup;
  bool directory = false;
};

// Lets EXPECT_EQ compare whole vectors of changes, so their order and number count as well as
// their content.
bool operator==(const Told& a, const Told& b) {
  return a.path == b.path && a.before == b.before && a.after == b.after && a.backup == b.backup &&
         a.directory == b.directory;
}

// Used by gtest to print a mismatch. Contents are put in quotes, so that an empty file does not
// look like a missing one.
std::ostream& operator<<(std::ostream& os, const Told& t) {
  auto show = [](const Bytes& b) { return b ? "\"" + *b + "\"" : std::string("none"); };
  return os << "{" << t.path << " " << show(t.before) << " -> " << show(t.after) << " backup=" << t.backup
            << (t.directory ? " dir" : "") << "}";
}

class FilesObserver : public testsupport::WorkstationTest {
 protected:
  void SetUp() override {
    testsupport::WorkstationTest::SetUp();
    ::setenv("KORVO_LOCK_WAIT", "0", 1);
    reinit();
  }
  // The observer holds `this`, so it must be taken away before the fixture is torn down and
  // destroyed.
  void TearDown() override {
    files::set_change_observer({});
    testsupport::WorkstationTest::TearDown();
  }

  // Records every change and checks, as it is told, that the disk already shows it.
  void observe() {
    files::set_change_observer([this](const files::Change& c) {
      told_.push_back({c.path, c.before, c.after, c.backup, c.directory});
      // A directory has no bytes to compare, so only its presence is checked.
      if (c.directory) {
        EXPECT_TRUE(std::filesystem::is_directory(host(c.path))) << c.path << " is told before it took effect";
      } else if (!disk_checked_after_.count(c.path)) {
        // A later change of the same path (a rename chain) may have moved it on already.
        EXPECT_EQ(ws().get(c.path), c.after) << c.path << " is told before it took effect";
      }
    });
  }

  std::vector<Told> told_;
  // Paths that change more than once in the current case. The observer skips them, and the test
  // checks their final state when the operation is over.
  std::set<std::string> disk_checked_after_;
};

// A rewrite through a handle: the new text, the moves and the backup planned before the commit.
FileError rewrite(const std::string& path, const std::string& text, std::vector<files::Move> moves = {},
                  std::string backup = {}, bool replace = false) {
  files::RewriteOptions o;
  // The old content is asked for only when a backup is wanted.
  o.need_old = !backup.empty();
  auto r = files::open_rewrite(path, o);
  if (r.error != FileError::none) return r.error;
  // Moves are planned before the backup because they may free its name. When backups rotate,
  // CONFIG.BK2 first moves to CONFIG.BK1, and only then can the current file be kept as
  // CONFIG.BK2.
  for (const auto& m : moves)
    if (FileError e = files::plan_move(r.handle, m.from, m.to); e != FileError::none) return e;
  if (!backup.empty())
    if (FileError e = files::plan_backup(r.handle, backup, replace); e != FileError::none) return e;
  if (FileError e = files::write_raw(r.handle, text); e != FileError::none) return e;
  // Nothing planned so far has to be on disk before this call. If it fails, the handle is still
  // open and must be aborted.
  FileError e = files::commit_handle(r.handle);
  if (e != FileError::none) files::abort_handle(r.handle);
  return e;
}

TEST_F(FilesObserver, EveryOperationTellsWhatItChangedOnceItTookEffect) {
  // `files` is laid out first, `op` is run, and `expected` must match what the observer was told,
  // entry by entry.
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // laid out first
    std::function<FileError()> op;
    std::vector<Told> expected;
  };
  // A rename is told as the old name losing its bytes and then the new name getting them. In
  // move_files() an empty target means removal, and removing a missing file, such as C:\\A.9, is
  // neither an error nor a change. Only the change of the rewritten file itself names the backup.
  const std::vector<Case> cases = {
      {"write_file makes a file", {}, [] { return files::write_file("C:\\new.txt", "abc"); },
       {{"C:\\new.txt", kNone, "abc", "", false}}},
      {"write_file replaces a file", {{"C:\\A.TXT", "old"}}, [] { return files::write_file("C:\\A.TXT", "new"); },
       {{"C:\\A.TXT", "old", "new", "", false}}},
      {"remove_file", {{"C:\\A.TXT", "gone"}}, [] { return files::remove_file("C:\\A.TXT"); },
       {{"C:\\A.TXT", "gone", kNone, "", false}}},
      {"rename_file is two changes", {{"C:\\A.TXT", "x\r\n"}},
       [] { return files::rename_file("C:\\A.TXT", "C:\\B.TXT"); },
       {{"C:\\A.TXT", "x\r\n", kNone, "", false}, {"C:\\B.TXT", kNone, "x\r\n", "", false}}},
      {"rename_file changing the spelling alone changes no file", {{"C:\\A.TXT", "x"}},
       [] { return files::rename_file("C:\\A.TXT", "C:\\a.txt"); }, {}},
      {"copy_file over a file", {{"C:\\A.TXT", "src"}, {"C:\\B.TXT", "dst"}},
       [] { return files::copy_file("C:\\A.TXT", "C:\\B.TXT"); }, {{"C:\\B.TXT", "dst", "src", "", false}}},
      {"copy_file onto a new name", {{"C:\\A.TXT", "src"}},
       [] { return files::copy_file("C:\\A.TXT", "C:\\B.TRB"); }, {{"C:\\B.TRB", kNone, "src", "", false}}},
      {"move_files: renames and removals in order", {{"C:\\A.1", "one"}, {"C:\\A.2", "two"}},
       [] { return files::move_files({{"C:\\A.1", ""}, {"C:\\A.2", "C:\\A.1"}, {"C:\\A.9", ""}}); },
       {{"C:\\A.1", "one", kNone, "", false},
        {"C:\\A.2", "two", kNone, "", false},
        {"C:\\A.1", kNone, "two", "", false}}},
      {"make_directory", {}, [] { return files::make_directory("C:\\KORVO"); },
       {{"C:\\KORVO", kNone, kNone, "", true}}},
      {"a rewrite of a new file", {}, [] { return rewrite("C:\\STARTUP.CMD", "new\r\n"); },
       {{"C:\\STARTUP.CMD", kNone, "new\r\n", "", false}}},
      {"a rewrite with a numbered backup", {{"C:\\CONFIG.SYS", "old\r\n"}},
       [] { return rewrite("C:\\CONFIG.SYS", "new\r\n", {}, "C:\\CONFIG.BK1"); },
       {{"C:\\CONFIG.BK1", kNone, "old\r\n", "", false}, {"C:\\CONFIG.SYS", "old\r\n", "new\r\n", "C:\\CONFIG.BK1", false}}},
      {"a rewrite that rotates the backups",
       {{"C:\\CONFIG.SYS", "v3"}, {"C:\\CONFIG.BK1", "v1"}, {"C:\\CONFIG.BK2", "v2"}},
       [] {
         // Rotation with two backups: BK1 (v1) is removed, BK2 (v2) becomes BK1, the current v3
         // becomes BK2, and v4 is written as CONFIG.SYS. That is five changes, with BK1 and BK2
         // told twice each.
         return rewrite("C:\\CONFIG.SYS", "v4", {{"C:\\CONFIG.BK1", ""}, {"C:\\CONFIG.BK2", "C:\\CONFIG.BK1"}},
                        "C:\\CONFIG.BK2");
       },
       {{"C:\\CONFIG.BK1", "v1", kNone, "", false},
        {"C:\\CONFIG.BK2", "v2", kNone, "", false},
        {"C:\\CONFIG.BK1", kNone, "v2", "", false},
        {"C:\\CONFIG.BK2", kNone, "v3", "", false},
        {"C:\\CONFIG.SYS", "v3", "v4", "C:\\CONFIG.BK2", false}}},
      {"a rewrite with a sibling backup over an older one", {{"C:\\P.INI", "now"}, {"C:\\P.TRB", "older"}},
       [] { return rewrite("C:\\P.INI", "next", {}, "C:\\P.TRB", true); },
       {{"C:\\P.TRB", "older", kNone, "", false},
        {"C:\\P.TRB", kNone, "now", "", false},
        {"C:\\P.INI", "now", "next", "C:\\P.TRB", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [path, bytes] : c.files) put(path, bytes);
    told_.clear();
    // Chains of changes of one path are checked on disk only by their last change.
    disk_checked_after_.clear();
    // Counts the expected changes per path. In the rotation CONFIG.BK1 comes to 2 and is held back
    // from the check in the observer, while CONFIG.SYS comes to 1 and is checked as it is told.
    std::map<std::string, int> count;
    for (const Told& t : c.expected) ++count[t.path];
    for (const auto& [p, n] : count)
      if (n > 1) disk_checked_after_.insert(p);
    // Set only after the files are laid out, and removed again right after the operation, so that
    // neither the preparation nor the clearing up can be recorded.
    observe();
    EXPECT_EQ(c.op(), FileError::none);
    files::set_change_observer({});
    EXPECT_EQ(told_, c.expected);
    for (const auto& [p, n] : count) {
      // Ends as the `after` of the last change of this path, which is what must be on disk now.
      // For CONFIG.BK1 in the rotation that is "v2" and not the removal told before it.
      Bytes last;
      for (const Told& t : c.expected)
        if (t.path == p) last = t.after;
      if (n > 1) {
        EXPECT_EQ(ws().get(p), last) << p;
      }
    }
    // A fresh tree for the next case.
    for (const std::string& name : listing("C:\\")) {
      // unlink() does not remove directories, so the one made by the make_directory case needs its
      // own call.
      if (name == "KORVO") std::filesystem::remove_all(host("C:\\KORVO"));
      else ::unlink(host("C:\\" + name).c_str());
    }
  }
}

TEST_F(FilesObserver, AFailedOperationTellsNothing) {
  put("C:\\RO.TXT", "kept");
  ws().set_mode("C:\\RO.TXT", 0444);
  put("C:\\CONFIG.SYS", "old");
  put("C:\\W.TXT", "stays");
  // Observes from here on, after the files are in place. told_ is never cleared between the cases,
  // as it has to stay empty throughout.
  observe();
  struct Case {
    const char* name;
    std::function<FileError()> op;
  };
  const std::vector<Case> cases = {
      {"write_file on a read-only file", [] { return files::write_file("C:\\RO.TXT", "x"); }},
      {"remove_file on a read-only file", [] { return files::remove_file("C:\\RO.TXT"); }},
      {"rename_file onto a taken name", [] { return files::rename_file("C:\\CONFIG.SYS", "C:\\RO.TXT"); }},
      {"a rewrite whose commit fails",
       [] {
         // The fault strikes at the commit, when the backup has already been planned. Not even the
         // backup may be told, since it did not come to stay.
         files::inject_fault("commit", "C:\\CONFIG.SYS", FileError::disk_full);
         return rewrite("C:\\CONFIG.SYS", "new", {}, "C:\\CONFIG.BK1");
       }},
      {"move_files whose second step fails",
       [] {
         // The first step, removing W.TXT, is in order by itself; only the second one fails. The
         // call must then undo or hold back the first, so W.TXT is still there below and its
         // removal is not told.
         files::inject_fault("rename", "C:\\CONFIG.SYS", FileError::access_denied);
         return files::move_files({{"C:\\W.TXT", ""}, {"C:\\CONFIG.SYS", "C:\\X.SYS"}});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(c.op(), FileError::none);
    // gtest evaluates the message only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(told_.empty()) << told_.size() << " changes told, the first " << told_.front();
  }
  EXPECT_EQ(get("C:\\CONFIG.SYS"), "old");
  EXPECT_EQ(get("C:\\RO.TXT"), "kept");
  EXPECT_EQ(get("C:\\W.TXT"), "stays");
  EXPECT_FALSE(present("C:\\X.SYS"));
}

TEST_F(FilesObserver, WithoutAnObserverNothingIsToldAndAnObserverCanBeReplaced) {
  int first = 0, second = 0;
  // The counters are locals captured by reference, so the observers must be gone before the test
  // returns; the empty observer set below sees to that.
  files::set_change_observer([&](const files::Change&) { ++first; });
  ASSERT_EQ(files::write_file("C:\\A.TXT", "1"), FileError::none);
  // A new observer takes the place of the old one and is not added to it, so `first` stays at 1.
  files::set_change_observer([&](const files::Change&) { ++second; });
  ASSERT_EQ(files::write_file("C:\\A.TXT", "2"), FileError::none);
  files::set_change_observer({});
  // Without an observer the write still takes place; it is just not told to anyone.
  ASSERT_EQ(files::write_file("C:\\A.TXT", "3"), FileError::none);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(get("C:\\A.TXT"), "3");
}

}  // namespace
