// Capture mode: a run made while capturing sees every answer the real run would get (results,
// reads, listings, the path search, refusals and faults), leaves the disk exactly as it was, and
// what it captured, applied to the tree, is what the real run leaves.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "support/workstation_fixture.h"

using files::FileError;
using testsupport::ForeignLock;

namespace {

namespace fs = std::filesystem;

using Trace = std::vector<std::string>;

// Results go into the traces by name, so two runs compare as plain text and a mismatch can be read
// in the test output.
std::string said(FileError e) { return files::error_name(e); }

// Upper-case workstation path -> bytes ("<dir>" for a directory) and read-only mark.
using Tree = std::map<std::string, std::string>;

// The cast to unsigned char is needed because std::toupper is undefined for negative char values
// other than EOF. Tree keys and change paths both pass through here, so they match whatever their
// case.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

class FilesCapture : public testsupport::WorkstationTest {
 protected:
  // The base fixture comes first, then the variables, then reinit(), so that both are set when it
  // runs. C:\NEWBIN is on the search path although it does not exist yet: a script creates it and
  // then expects the search to take notice.
  void SetUp() override {
    testsupport::WorkstationTest::SetUp();
    ::setenv("KORVO_LOCK_WAIT", "0", 1);
    ::setenv("KORVO_ENV_PATH", "C:\\BIN;C:\\NEWBIN", 1);
    reinit();
  }
  void TearDown() override {
    // Capturing is switched off before the base teardown, so a test that stopped at an ASSERT does
    // not leave the mode on for the next one.
    files::set_capture(false);
    ::unsetenv("KORVO_ENV_PATH");
    testsupport::WorkstationTest::TearDown();
  }

  // Every file and directory of the tree, with its bytes and whether it is read-only.
  Tree tree() const {
    Tree t;
    for (const auto& e : fs::recursive_directory_iterator(root())) {
      std::string rel = fs::relative(e.path(), root()).string();
      // Rebuilds the workstation path from the host path: C/BIN/TOOL.EXE gives the drive letter C,
      // then ":\", then everything after the first slash, and the loop below turns the remaining
      // slashes into backslashes.
      std::string ws = rel.substr(0, 1) + ":\\" + (rel.size() > 2 ? rel.substr(2) : "");
      for (char& c : ws)
        if (c == '/') c = '\\';
      if (rel.size() == 1) continue;  // a drive
      if (e.is_directory()) {
        t[upper(ws)] = "<dir>";
      } else {
        // A file counts as read-only when its owner lacks write permission, which is what mode
        // 0444 brings about for C:\RO.TXT.
        bool ro = (e.status().permissions() & fs::perms::owner_write) == fs::perms::none;
        // The "this->" is required: the local string ws hides the fixture's ws() method. The mark
        // is put after the bytes, so a change of the attribute alone still makes two trees differ.
        t[upper(ws)] = *this->ws().get(ws) + (ro ? "<ro>" : "");
      }
    }
    return t;
  }
};

// What a script sees of the workstation after each step: the step's result, then for each
// path of interest what the queries answer, and the listings and the path search.
void look_around(Trace& t, const std::vector<std::string>& paths) {
  // Each path gives one line holding every answer, so a single wrong query makes the traces
  // differ. The buffer is declared inside the loop, so a failed read cannot show the bytes of the
  // path before it.
  for (const std::string& p : paths) {
    std::string bytes;
    FileError e = files::read_file(p, bytes);
    auto size = files::file_size(p);
    t.push_back(p + ": exists=" + std::to_string(files::exists(p)) + " file=" + std::to_string(files::is_file(p)) +
                " dir=" + std::to_string(files::is_directory(p)) + " ro=" + std::to_string(files::is_read_only(p)) +
                " kind=" + files::kind_of(p) + " size=" + (size ? std::to_string(*size) : "-") + " read=" + said(e) +
                " [" + bytes + "] changeable=" + said(files::changeable(p, "remove")));
  }
  // Names are joined in the order they are returned, so a captured listing must match the real one
  // in order as well as in content.
  for (const char* pattern : {"C:\\*", "C:\\CONFIG.BK*", "C:\\NEWBIN\\*", "C:\\BIN\\*.EXE"}) {
    std::string names;
    for (const std::string& n : files::find_files(pattern)) names += n + " ";
    t.push_back(std::string(pattern) + " -> " + names);
  }
  for (const char* name : {"TOOL.EXE", "NEW.EXE"}) t.push_back(std::string(name) + " at " + files::search_path(name).value_or("-"));
}

// Several of these paths do not exist at the start, such as the numbered backups, C:\NEWBIN and
// C:\B.TXT, so the answers for missing files are compared too.
const std::vector<std::string> kPaths = {"C:\\CONFIG.SYS", "C:\\CONFIG.BK1", "C:\\CONFIG.BK2", "C:\\CONFIG.BK3",
                                         "C:\\P.INI",      "C:\\P.TRB",      "C:\\RO.TXT",     "C:\\NEWBIN",
                                         "C:\\NEWBIN\\NEW.EXE", "C:\\BIN\\TOOL.EXE", "C:\\A.TXT", "C:\\B.TXT"};

// A rewrite through a handle, traced step by step.
void rewrite(Trace& t, const std::string& path, const std::string& text, const std::vector<files::Move>& moves,
             const std::string& backup, bool replace = false, bool keep_old = false) {
  // A backup needs the old content, so need_old follows from a backup name being given. Creating
  // is allowed except with keep_old; the script that uses it on C:\NONE.TXT therefore tries to
  // open a missing file without leave to create it.
  files::RewriteOptions o;
  o.need_old = !backup.empty();
  o.keep_old = keep_old;
  o.create = !keep_old;
  auto r = files::open_rewrite(path, o);
  t.push_back("open " + path + " " + said(r.error) + " unreadable=" + std::to_string(r.unreadable));
  // A refused open gives no handle to work with, so the trace ends with the refusal, which both
  // runs must share.
  if (r.handle <= 0) return;
  t.push_back("had old " + std::to_string(files::had_old_content(r.handle)));
  std::string old;
  t.push_back("read old " + said(files::read_old(r.handle, old)) + " [" + old + "]");
  // The file is in use while its rewrite is open.
  std::string other;
  t.push_back("read meanwhile " + said(files::read_file(path, other)));
  t.push_back("changeable meanwhile " + said(files::changeable(path, "remove")));
  // Moves are planned before the backup because the rotation needs it: C:\CONFIG.BK2 is moved away
  // first and then named as the new backup with replace off.
  for (const auto& m : moves) t.push_back("move " + said(files::plan_move(r.handle, m.from, m.to)));
  if (!backup.empty()) {
    std::string failed;
    t.push_back("backup " + said(files::plan_backup(r.handle, backup, replace, &failed)) + " " + failed);
  }
  t.push_back("write " + said(files::write_text(r.handle, text)));
  // A failed commit leaves the handle usable, so the same handle can be committed again below. If
  // that fails too, it is aborted, or the file would stay in use for the steps that follow.
  FileError e = files::commit_handle(r.handle);
  t.push_back("commit " + said(e));
  if (e != FileError::none) {
    // Once more, as a user who answers Retry would: the fault fired once.
    e = files::commit_handle(r.handle);
    t.push_back("commit again " + said(e));
    if (e != FileError::none) files::abort_handle(r.handle);
  }
}

// The steps are run twice from the same starting tree, first captured and then for real. They must
// depend on nothing but that tree and the trace they fill, or the two runs would differ for
// reasons of their own.
struct Script {
  const char* name;
  std::function<void(Trace&)> steps;
};

// The labels say what is attempted, not what should come of it. No outcome is written down here:
// the test only asks that both runs report the same one, so a new script needs no expected values.
const std::vector<Script>& scripts() {
  static const std::vector<Script> s = {
      {"numbered backups rotate",
       [](Trace& t) {
         for (int i = 0; i < 3; ++i) {
           // The count must include backups made earlier in the same run. Round 0 finds none and
           // uses BK1; round 1 finds one and uses BK2; round 2 finds two, so BK1 is dropped, BK2
           // becomes BK1 and BK2 is used again.
           std::vector<std::string> names = files::find_files("C:\\CONFIG.BK*");
           std::string next = "C:\\CONFIG.BK" + std::to_string(names.size() + 1);
           std::vector<files::Move> moves;
           if (names.size() >= 2) {
             moves = {{"C:\\CONFIG.BK1", ""}, {"C:\\CONFIG.BK2", "C:\\CONFIG.BK1"}};
             next = "C:\\CONFIG.BK2";
           }
           rewrite(t, "C:\\CONFIG.SYS", "REM run " + std::to_string(i) + "\n", moves, next);
           look_around(t, kPaths);
         }
       }},
      {"a new directory, its file, the listing and the path search",
       [](Trace& t) {
         t.push_back("mkdir " + said(files::make_directory("C:\\NEWBIN")));
         t.push_back("mkdir again " + said(files::make_directory("C:\\NEWBIN")));
         t.push_back("write " + said(files::write_file("C:\\NEWBIN\\NEW.EXE", "MZ")));
         // The directory C:\NEWBIN\NO was never made, so this write has no parent to go into,
         // although C:\NEWBIN itself exists by now.
         t.push_back("write deeper " + said(files::write_file("C:\\NEWBIN\\NO\\X.EXE", "MZ")));
         look_around(t, kPaths);
         // The first look has TOOL.EXE present, and the second follows its removal, so the path
         // search and the C:\BIN listing are compared in both states.
         t.push_back("remove " + said(files::remove_file("C:\\BIN\\TOOL.EXE")));
         t.push_back("remove a directory " + said(files::remove_file("C:\\NEWBIN")));
         look_around(t, kPaths);
       }},
      {"renames, copies, removals and the read-only attribute",
       [](Trace& t) {
         t.push_back("rename " + said(files::rename_file("C:\\A.TXT", "C:\\B.TXT")));
         t.push_back("rename onto a file " + said(files::rename_file("C:\\P.INI", "C:\\B.TXT")));
         t.push_back("rename a missing file " + said(files::rename_file("C:\\A.TXT", "C:\\C.TXT")));
         // The rename above freed the name C:\A.TXT, so this copy creates a file, while the next
         // one lands on a file that is already there.
         t.push_back("copy " + said(files::copy_file("C:\\B.TXT", "C:\\A.TXT")));
         t.push_back("copy over " + said(files::copy_file("C:\\P.INI", "C:\\A.TXT")));
         t.push_back("write read-only " + said(files::write_file("C:\\RO.TXT", "no")));
         t.push_back("remove read-only " + said(files::remove_file("C:\\RO.TXT")));
         look_around(t, kPaths);
         // C:\RO.TXT is tried before and after its mark is cleared, so the attribute set during
         // the run, not the one on disk, has to decide.
         t.push_back("clear read-only " + said(files::set_read_only("C:\\RO.TXT", false)));
         t.push_back("write " + said(files::write_file("C:\\RO.TXT", "yes")));
         t.push_back("set read-only " + said(files::set_read_only("C:\\B.TXT", true)));
         t.push_back("remove " + said(files::remove_file("C:\\B.TXT")));
         t.push_back("remove gone " + said(files::remove_file("C:\\B.TXT")));
         look_around(t, kPaths);
       }},
      {"sibling backups, writing over the old content, rewriting a file twice",
       [](Trace& t) {
         // C:\P.TRB already exists, hence replace is on. The second rewrite must back up "[one]",
         // the content left by the first, and not the "[p]" that is still on disk while capturing.
         rewrite(t, "C:\\P.INI", "[one]\n", {}, "C:\\P.TRB", true);
         rewrite(t, "C:\\P.INI", "[two]\n", {}, "C:\\P.TRB", true);
         rewrite(t, "C:\\A.TXT", "xy", {}, "", false, true);  // "xy" over the start of the old text
         rewrite(t, "C:\\NONE.TXT", "z", {}, "", false, true);
         rewrite(t, "C:\\RO.TXT", "z", {}, "");
         look_around(t, kPaths);
       }},
      {"faults fire in the same places",
       [](Trace& t) {
         files::inject_fault("commit", "C:\\CONFIG.SYS", FileError::disk_full);
         rewrite(t, "C:\\CONFIG.SYS", "new\n", {}, "C:\\CONFIG.BK1");
         files::inject_fault("rename", "C:\\P.INI", FileError::access_denied);
         // The fault is on the second move of the pair, so the runs must also agree on what
         // becomes of the first. The look at the end shows it through C:\A.TXT and the listing of
         // C:\.
         t.push_back("moves " + said(files::move_files({{"C:\\A.TXT", "C:\\C.TXT"}, {"C:\\P.INI", "C:\\Q.INI"}})));
         files::inject_fault("create", "C:\\NEW.TXT", FileError::disk_full);
         t.push_back("create " + said(files::write_file("C:\\NEW.TXT", "n")));
         files::inject_fault("read", "C:\\A.TXT", FileError::other);
         std::string b;
         t.push_back("read " + said(files::read_file("C:\\A.TXT", b)));
         look_around(t, kPaths);
         // Clearing here keeps a fault that did not fire from carrying over into the real run or
         // the next script.
         files::clear_faults();
       }},
      {"a file another process holds",
       [](Trace& t) {
         // Held by pointer so the lock can be let go halfway: the steps up to reset() meet a file
         // in use, and the last rewrite meets the same file free.
         auto lock = std::make_unique<ForeignLock>(*files::host_path("C:\\P.INI"));
         t.push_back("held " + std::to_string(lock->held()));
         rewrite(t, "C:\\P.INI", "x\n", {}, "C:\\P.TRB", true);
         t.push_back("write " + said(files::write_file("C:\\P.INI", "y")));
         t.push_back("changeable " + said(files::changeable("C:\\P.INI")));
         lock.reset();
         rewrite(t, "C:\\P.INI", "z\n", {}, "C:\\P.TRB", true);
       }},
  };
  return s;
}

// The order matters: the disk is compared before the real run, since that run changes it, and the
// real run starts from the untouched tree that the captured run also saw.
TEST_F(FilesCapture, ACapturedRunSeesWhatTheRealRunSeesAndLeavesTheDiskAlone) {
  for (const Script& script : scripts()) {
    SCOPED_TRACE(script.name);
    // A fresh tree for each script.
    for (const auto& e : fs::directory_iterator(host("C:\\"))) fs::remove_all(e.path());
    put("C:\\CONFIG.SYS", "REM first\r\n");
    put("C:\\P.INI", "[p]\r\n");
    put("C:\\P.TRB", "[older]\r\n");
    put("C:\\A.TXT", "abcdef");
    put("C:\\RO.TXT", "kept");
    // The mode is set after the bytes are put, since a read-only file could refuse them.
    ws().set_mode("C:\\RO.TXT", 0444);
    put("C:\\BIN\\TOOL.EXE", "MZ");
    const Tree start = tree();

    files::set_capture(true);
    ASSERT_TRUE(files::capturing());
    Trace captured;
    script.steps(captured);
    files::set_capture(false);
    // The changes stay available after capturing ends; they are taken here, before the real run
    // makes its own.
    std::vector<files::Change> changes = files::captured_changes();
    EXPECT_EQ(tree(), start) << "capturing changed the disk";

    Trace real;
    script.steps(real);
    EXPECT_EQ(captured, real);

    // The captured changes, applied to the tree as it was, give the tree the real run left
    // (the read-only mark is no part of a change's bytes: it is left out here).
    auto strip = [](Tree t) {
      // The tree is passed by value, so the caller's copy keeps its marks. The mark is four
      // characters long: "kept<ro>" becomes "kept".
      for (auto& [k, v] : t)
        if (v.ends_with("<ro>")) v.resize(v.size() - 4);
      return t;
    };
    const Tree before = strip(start);
    Tree expected = before;
    for (const files::Change& c : changes) {
      std::string key = upper(c.path);
      // A change with earlier bytes must quote the disk's content from before the run. One without
      // them must be for a path that was missing or was a directory.
      if (c.before) {
        EXPECT_EQ(before.count(key) ? before.at(key) : "<none>", *c.before) << c.path;
      } else {
        EXPECT_TRUE(!before.count(key) || before.at(key) == "<dir>") << c.path;
      }
      // A directory is tested for first, since it is recorded by its flag rather than by bytes. A
      // change that is no directory and has no bytes afterwards is a removal, so its key is
      // erased.
      if (c.directory) expected[key] = "<dir>";
      else if (c.after) expected[key] = *c.after;
      else expected.erase(key);
    }
    Tree after = tree();
    EXPECT_EQ(strip(expected), strip(after));
  }
}

// Two commits to one file merge into a single change, from the bytes on disk to the last bytes
// written; the content in between survives only as a backup.
TEST_F(FilesCapture, CapturedChangesTellTheDisksBeforeTheFinalAfterAndTheBackup) {
  put("C:\\CONFIG.SYS", "one\r\n");
  put("C:\\GONE.TXT", "x");
  files::set_capture(true);
  for (const char* text : {"two\n", "three\n"}) {
    files::RewriteOptions o;
    o.need_old = true;
    auto r = files::open_rewrite("C:\\CONFIG.SYS", o);
    ASSERT_EQ(r.error, FileError::none);
    // The number is the count of existing backups plus one. The second round gets BK2 only because
    // the listing includes the BK1 that was captured, not written.
    std::string backup = "C:\\CONFIG.BK" + std::to_string(files::find_files("C:\\CONFIG.BK*").size() + 1);
    ASSERT_EQ(files::plan_backup(r.handle, backup, false), FileError::none);
    ASSERT_EQ(files::write_text(r.handle, text), FileError::none);
    ASSERT_EQ(files::commit_handle(r.handle), FileError::none);
  }
  ASSERT_EQ(files::write_file("C:\\TEMP.TXT", "t"), FileError::none);
  ASSERT_EQ(files::remove_file("C:\\TEMP.TXT"), FileError::none);  // made and gone: no change
  ASSERT_EQ(files::write_file("C:\\GONE.TXT", "y"), FileError::none);
  ASSERT_EQ(files::write_file("C:\\GONE.TXT", "x"), FileError::none);  // back as it was: no change
  files::set_capture(false);
  std::vector<files::Change> c = files::captured_changes();
  // Three remain: two backups and C:\CONFIG.SYS. C:\TEMP.TXT and C:\GONE.TXT ended as they began
  // and are left out.
  ASSERT_EQ(c.size(), 3u);
  // In the order first touched: the first commit made its backup before the new content.
  EXPECT_EQ(c[0].path, "C:\\CONFIG.BK1");
  EXPECT_EQ(c[0].before, std::nullopt);
  EXPECT_EQ(c[0].after, "one\r\n");
  EXPECT_EQ(c[1].path, "C:\\CONFIG.SYS");
  EXPECT_EQ(c[1].before, "one\r\n");
  EXPECT_EQ(c[1].after, "three\r\n");
  // The backup named is that of the latest commit, not the first.
  EXPECT_EQ(c[1].backup, "C:\\CONFIG.BK2");
  EXPECT_EQ(c[2].path, "C:\\CONFIG.BK2");
  // The text was written as "two\n" through write_text and is expected with CRLF, so the line end
  // is converted on the way.
  EXPECT_EQ(c[2].after, "two\r\n");
  EXPECT_EQ(get("C:\\CONFIG.SYS"), "one\r\n");
  EXPECT_EQ(listing("C:\\"), (std::vector<std::string>{"CONFIG.SYS", "GONE.TXT"}));
}

TEST_F(FilesCapture, NothingIsToldToTheObserverWhileCapturingAndARewriteLeftOpenIsDropped) {
  int told = 0;
  // The observer holds a reference to the local counter, so it must be replaced before the test
  // returns, as is done near the end.
  files::set_change_observer([&](const files::Change&) { ++told; });
  files::set_capture(true);
  ASSERT_EQ(files::write_file("C:\\A.TXT", "a"), FileError::none);
  auto r = files::open_rewrite("C:\\B.TXT", {});
  ASSERT_GT(r.handle, 0);
  // Ending the capture must also close the rewrite of C:\B.TXT: its handle is no longer open, and
  // the final listing shows no such file.
  files::set_capture(false);
  EXPECT_FALSE(files::is_open_handle(r.handle));
  EXPECT_EQ(told, 0);
  // The same write once more, now for real: the observer hears of this one, which shows that the
  // silence before came from capturing.
  ASSERT_EQ(files::write_file("C:\\A.TXT", "a"), FileError::none);
  EXPECT_EQ(told, 1);
  files::set_change_observer({});
  EXPECT_EQ(listing("C:\\"), (std::vector<std::string>{"A.TXT"}));
}

}  // namespace

namespace {

// What the overlay says of the paths a run touches: the changes it would commit, its backups
// and what its reads see.
std::string overlay_seen(const std::vector<std::string>& paths) {
  // Everything is gathered into one string, so two states of the overlay can be compared with a
  // single check. The reads are included because the list of changes alone would not show what a
  // script gets back for each path.
  std::string out;
  for (const files::Change& c : files::captured_changes())
    out += c.path + " " + c.before.value_or("<none>") + " -> " + c.after.value_or("<none>") + " backup=" + c.backup +
           (c.directory ? " <dir>" : "") + "\n";
  for (const files::CapturedBackup& b : files::captured_backups()) out += "backup " + b.file + " " + b.backup + "\n";
  for (const std::string& p : paths) {
    std::string bytes;
    out += p + ": " + said(files::read_file(p, bytes)) + " " + bytes + "\n";
  }
  return out;
}

// Returns void because the ASSERT macros need it; a failed one ends this helper, not the test that
// called it. Replace is off, so callers pass a backup name that is not yet taken.
void rewrite_with_backup(const std::string& file, const std::string& backup, const std::string& text) {
  files::RewriteOptions o;
  o.need_old = true;
  auto r = files::open_rewrite(file, o);
  ASSERT_EQ(r.error, FileError::none) << file;
  ASSERT_EQ(files::plan_backup(r.handle, backup, false), FileError::none);
  ASSERT_EQ(files::write_text(r.handle, text), FileError::none);
  ASSERT_EQ(files::commit_handle(r.handle), FileError::none);
}

}  // namespace

// Both cases use the same disk files, which works because the transaction is aborted at the end of
// each round and so leaves them as they were put.
TEST_F(FilesCapture, ARestoredSnapshotIsTheOverlayAsItWasAndLetsGoOfWhatTheLookTook) {
  put("C:\\CONFIG.SYS", "one\r\n");
  put("C:\\P.INI", "[p]\r\n");
  put("C:\\GONE.TXT", "x");
  const std::vector<std::string> paths = {"C:\\CONFIG.SYS", "C:\\CONFIG.BK1", "C:\\CONFIG.BK2", "C:\\P.INI",
                                          "C:\\GONE.TXT",   "C:\\NEW\\N.TXT", "C:\\LEFT.TXT"};
  struct Case {
    const char* name;
    bool changed_before;  // the run changed a file (and so took the workstation's lock) before the look
  };
  for (const Case& c : {Case{"a look before any change", false}, Case{"a look after a change", true}}) {
    SCOPED_TRACE(c.name);
    std::string why;
    // No call to set_capture is needed: work inside the transaction is captured, as the check
    // after the restore confirms.
    ASSERT_TRUE(files::begin_transaction(files::TxLock::at_commit, &why)) << why;
    if (c.changed_before) rewrite_with_backup("C:\\CONFIG.SYS", "C:\\CONFIG.BK1", "two\n");
    const std::string before = overlay_seen(paths);
    const bool locked_before = files::holds_workstation_lock();
    // Beginning the transaction with at_commit takes no workstation lock; the first change does.
    // The two cases therefore start the look without and with it.
    EXPECT_EQ(locked_before, c.changed_before);

    files::CaptureSnapshot snapshot = files::capture_snapshot();
    // The look: a rewrite with its backup, a write, a removal, a directory made, and a rewrite
    // left open, each of which locks its file.
    rewrite_with_backup("C:\\CONFIG.SYS", "C:\\CONFIG.BK2", "three\n");
    rewrite_with_backup("C:\\P.INI", "C:\\P.TRB", "[q]\n");
    ASSERT_EQ(files::remove_file("C:\\GONE.TXT"), FileError::none);
    ASSERT_EQ(files::make_directory("C:\\NEW"), FileError::none);
    ASSERT_EQ(files::write_file("C:\\NEW\\N.TXT", "n"), FileError::none);
    auto left_open = files::open_rewrite("C:\\LEFT.TXT", {});
    ASSERT_GT(left_open.handle, 0);
    // Guards the comparison after the restore: had the look altered nothing, an equal string there
    // would prove nothing.
    ASSERT_NE(overlay_seen(paths), before);
    EXPECT_TRUE(files::holds_workstation_lock());
    EXPECT_FALSE(testsupport::other_process_can_lock(host("C:\\P.INI")));

    // The snapshot is moved in, so it serves for one restore; another look would need a new one.
    files::capture_restore(std::move(snapshot));
    EXPECT_TRUE(files::capturing());
    EXPECT_EQ(overlay_seen(paths), before);
    EXPECT_FALSE(files::is_open_handle(left_open.handle));
    // The look alone had touched C:\P.INI, so its lock goes. The workstation lock goes too unless
    // the run already had it.
    EXPECT_TRUE(testsupport::other_process_can_lock(host("C:\\P.INI")));
    EXPECT_EQ(files::holds_workstation_lock(), locked_before);
    // The file the run changed before the look stays held for its commit.
    EXPECT_EQ(testsupport::other_process_can_lock(host("C:\\CONFIG.SYS")), !c.changed_before);

    // The run goes on as if the look had not been made.
    rewrite_with_backup("C:\\CONFIG.SYS", c.changed_before ? "C:\\CONFIG.BK2" : "C:\\CONFIG.BK1", "four\n");
    std::vector<files::Change> changes = files::captured_changes();
    ASSERT_FALSE(changes.empty());
    // Changes are listed in the order first touched. After an earlier change the list is BK1,
    // CONFIG.SYS, BK2, so BK2 is last; otherwise it is BK1, CONFIG.SYS. Had traces of the look
    // remained, C:\P.INI or C:\NEW would be in the list as well.
    EXPECT_EQ(changes.back().path, c.changed_before ? "C:\\CONFIG.BK2" : "C:\\CONFIG.SYS");
    files::abort_transaction();
    EXPECT_EQ(get("C:\\CONFIG.SYS"), "one\r\n");
    EXPECT_FALSE(files::exists("C:\\CONFIG.BK1"));
  }
}
