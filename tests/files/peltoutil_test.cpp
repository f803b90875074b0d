// Safe rewriting: numbered backup names and their rotation, the backup-and-replace opening
// with every dialog and its answers, reading the old contents back, the guarded write, the
// canonical line and sibling backups.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "notebook/rewrite.h"
#include "fixture.h"
#include "platform/files/files.h"
#include "platform/window/window.h"
#include "resources/strings.h"

using namespace dv;
using files::FileError;
namespace fs = std::filesystem;

namespace {

// The same words appear in kNotSaved, kNoBackup and the disk-space message expected further down,
// so a change here has to be matched against those texts.
constexpr const char* kDesc = "configuration data";
// The first line is 7 bytes long, as long as "ADDED\r\n". The case that writes over the old text
// without create relies on this: kOld.substr(7) is then exactly "SET X=1\r\n".
const std::string kOld = "REM A\r\nSET X=1\r\n";
// What rewrite() makes of kOld: each old line with "NEW " in front, then the added line. Finding
// kNew in a file therefore proves both that the old text could be read and that the new text was
// stored.
const std::string kNew = "NEW REM A\r\nNEW SET X=1\r\nADDED\r\n";

// The texts of the dialogs, as the user sees them.
std::string backup_read_only(const std::string& name) {
  // Dialog texts are compared character by character, so spacing counts. This text has two spaces
  // before "Otherwise" where file_read_only() has three; do not merge the two functions without
  // keeping that difference.
  return "The backup file:\n\n\"" + name +
         "\"\n\nis either marked as read only or is being accessed by another process.  If another process "
         "has opened this file, make sure that the process has completed before you retry.  Otherwise, use "
         "the Drives utility (found in the Korvo System folder on your Desktop) to disable the file's "
         "\"Property\" of READ ONLY.\n\nDo you want to retry?";
}
std::string file_read_only(const std::string& name) {
  return "The file:\n\n\"" + name +
         "\"\n\nis either marked as read only or is being accessed by another process.  If another process "
         "has opened this file, make sure that the process has completed before you retry.   Otherwise, use "
         "the Drives utility (found in the Korvo System folder on your Desktop) to disable the file's "
         "\"Property\" of READ ONLY.\n\nDo you want to retry?";
}
std::string not_created(const std::string& name) {
  // The three choices lead to different results in the open_write table: YES tries again, NO ends
  // with -1 and the kNotSaved notice, CANCEL ends with -2 and no further box.
  return "The file:\n\n\"" + name +
         "\"\n\ncould not be created.\n\n If you want to retry select YES;\n\n If you want to continue "
         "without saving the data select NO;\n\nTo return to the Configuration menu select CANCEL.";
}
// The number is part of the visible text. The cases that inject FileError::other expect 31 here.
std::string open_error(const std::string& name, int number) {
  return "The file:\n\n\"" + name + "\"\n\ncouldn't be opened at this time for writing.  The open returned an "
         "error value of " + std::to_string(number) + ".\n\nDo you want to retry?";
}
const std::string kNotSaved = "The configuration data were not saved.";
const std::string kNoBackup =
    "The configuration data will be saved without retaining a backup copy of the original data.";

// Styles are compared for equality, not for single bits, so a dialog that gains or loses one flag
// fails the test.
constexpr unsigned kQuestion = win::mb_yesno | win::mb_icon_error | win::mb_moveable;
constexpr unsigned kThreeWay = win::mb_yesnocancel | win::mb_icon_error | win::mb_moveable;
constexpr unsigned kTell = win::mb_ok | win::mb_icon_warning;

// One expected message box. The answer is checked too, so a script applied to the wrong box shows
// up even when the texts agree.
struct Box {
  std::string text;
  unsigned style;
  win::Answer answer;
};

// Compares the whole message log in order. All boxes of one call share a title, so it is passed
// once; the label tells which table case failed.
void expect_boxes(const std::vector<Box>& want, const std::string& title, const std::string& label) {
  const auto& log = win::message_box_log();
  // The fatal check leaves this helper when the counts differ, which keeps log[i] below from
  // reading past the end. It does not end the calling test, which goes on with its own checks.
  ASSERT_EQ(log.size(), want.size()) << label;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(log[i].title, title) << label << " box " << i;
    EXPECT_EQ(log[i].text, want[i].text) << label << " box " << i;
    EXPECT_EQ(log[i].style, want[i].style) << label << " box " << i;
    EXPECT_EQ(log[i].answer, want[i].answer) << label << " box " << i;
  }
}

// A writer as the statement writers are built: open, copy every old line from the backup with
// "NEW " in front, add one line, close. Returns what open_write returned.
int rewrite(const std::string& path, std::string* pattern, bool create = true) {
  // When a pattern is given, open_write replaces its "*" with the chosen character, so afterwards
  // the string is the name under which the old contents can be read.
  int h = open_write(0, kDesc, path, pattern, create);
  // 0 means there was no file and create was off, -1 that the user gave up, -2 that the user
  // cancelled. None of these is a handle, so nothing may be written or closed.
  if (h <= 0) return h;
  if (pattern) {
    // A file that did not exist before has no old contents; open_read then gives an empty result
    // and the new file holds just the added line.
    if (auto old = open_read(0, kDesc, *pattern)) {
      std::string line;
      while (old->read_line(line)) mywrite(h, "NEW " + line);
    }
  }
  // Written with a bare line feed; the handle turns it into CR LF, which is why the tables expect
  // "ADDED\r\n".
  mywrite(h, "ADDED\n");
  // The close puts the new text in place under the real name, so its result has to be checked
  // before any test looks at the file.
  EXPECT_EQ(files::close_handle(h), FileError::none);
  return h;
}

class Peltoutil : public filestest::WorkstationTest {
 protected:
  // Each backup holds its own original digit, so after a rotation the content tells where a file
  // came from: "b5" found in CONFIG.BK4 has moved down by one.
  void put_backups(const std::string& digits) const {
    for (char d : digits) put(std::string("C:\\CONFIG.BK") + d, std::string("b") + d + "\r\n");
  }
  // Looks for names that begin with ".dv-", directly in the given directory and not below it. A
  // rewrite must leave none behind, whether it succeeded or was given up.
  bool no_temporaries(const std::string& ws_dir) const {
    for (auto& e : fs::directory_iterator(host(ws_dir)))
      if (e.path().filename().string().rfind(".dv-", 0) == 0) return false;
    return true;
  }
};

}  // namespace

// ---- Backup names ------------------------------------------------------------------

TEST_F(Peltoutil, BackupNameNumbering) {
  // The next name comes from the highest last character among the matching files, plus one. With
  // BK1 and BK3 present the result is BK4: the gap at 2 is not filled, so a later character still
  // means a newer backup.
  struct Case {
    const char* name;
    std::vector<std::string> existing;  // files of C:\ before
    const char* chosen;
    std::vector<std::string> after;     // files of C:\ after (the chosen one is not made here)
  } cases[] = {
      {"none yet", {}, "C:\\CONFIG.BK1", {}},
      {"after three", {"CONFIG.BK1", "CONFIG.BK2", "CONFIG.BK3"}, "C:\\CONFIG.BK4",
       {"CONFIG.BK1", "CONFIG.BK2", "CONFIG.BK3"}},
      {"gap stays", {"CONFIG.BK1", "CONFIG.BK3"}, "C:\\CONFIG.BK4", {"CONFIG.BK1", "CONFIG.BK3"}},
      {"letter", {"CONFIG.BKA"}, "C:\\CONFIG.BKB", {"CONFIG.BKA"}},
      {"letter above digits", {"CONFIG.BK1", "CONFIG.BK2", "CONFIG.BKA"}, "C:\\CONFIG.BKB",
       {"CONFIG.BK1", "CONFIG.BK2", "CONFIG.BKA"}},
      {"case ignored", {"config.bk3"}, "C:\\CONFIG.BK4", {"config.bk3"}},
      {"last character of every match", {"CONFIG.BK1", "CONFIG.BK12"}, "C:\\CONFIG.BK3",
       {"CONFIG.BK1", "CONFIG.BK12"}},
      {"first name counts below 0", {"CONFIG.BK$"}, "C:\\CONFIG.BK%", {"CONFIG.BK$"}},
      {"other files ignored", {"CONFIG.SYS", "CONFIG.TRB", "STARTUP.BK5"}, "C:\\CONFIG.BK1",
       {"CONFIG.SYS", "CONFIG.TRB", "STARTUP.BK5"}},
      // Characters that cannot end a file name are passed over: ')' + 1 is '*'.
      {"wildcard skipped", {"CONFIG.BK)"}, "C:\\CONFIG.BK+", {"CONFIG.BK)"}},
      // 'a' would name CONFIG.BKA, an older backup.
      {"lower case of a taken letter", {"CONFIG.BKA", "CONFIG.BK`"}, "C:\\CONFIG.BKb",
       {"CONFIG.BKA", "CONFIG.BK`"}},
  };
  for (const auto& c : cases) {
    // All cases run in one test and share C:\, and a file left over from the case before would
    // change the highest character found.
    for (const auto& n : listing("C:\\")) fs::remove(host("C:\\" + n));
    for (const auto& n : c.existing) put("C:\\" + n, n);
    std::string pattern = "C:\\CONFIG.BK*";
    // The return value is the zero-based position of the replaced character: "C:\CONFIG.BK" takes
    // up 0 to 11, so the "*" stood at 12.
    EXPECT_EQ(get_backup_file_name(pattern), 12u) << c.name;  // where the "*" was
    EXPECT_EQ(pattern, c.chosen) << c.name;
    // Choosing a name must not create, rename or remove anything as long as the highest character
    // is not 9.
    EXPECT_EQ(listing("C:\\"), c.after) << c.name;
  }
}

TEST_F(Peltoutil, BackupNameRotationAtNine) {
  // Once a backup 9 exists, each backup moves down by one and the name 9 becomes free. A backup 1
  // is dropped, because there is no lower number for it.
  struct Case {
    const char* name;
    std::string present;   // digits of the backups before, each holding "b<digit>"
    // Gaps are not closed, they move along: 2, 5, 7 and 9 become 1, 4, 6 and 8.
    std::vector<std::pair<char, std::string>> after;  // digit -> content ("" missing)
  } cases[] = {
      {"one to nine", "123456789",
       {{'1', "b2"}, {'2', "b3"}, {'3', "b4"}, {'4', "b5"}, {'5', "b6"}, {'6', "b7"}, {'7', "b8"}, {'8', "b9"},
        {'9', ""}}},
      {"only nine", "9", {{'1', ""}, {'7', ""}, {'8', "b9"}, {'9', ""}}},
      {"gaps", "2579", {{'1', "b2"}, {'2', ""}, {'4', "b5"}, {'6', "b7"}, {'8', "b9"}, {'9', ""}}},
  };
  for (const auto& c : cases) {
    for (const auto& n : listing("C:\\")) fs::remove(host("C:\\" + n));
    put_backups(c.present);
    std::string pattern = "C:\\CONFIG.BK*";
    // The return value is not needed here; the call is made for the renames it does on disk.
    get_backup_file_name(pattern);
    EXPECT_EQ(pattern, "C:\\CONFIG.BK9") << c.name;
    for (const auto& [d, content] : c.after) {
      std::string name = std::string("C:\\CONFIG.BK") + d;
      // An empty expected content stands for a missing file, which get() reports as "<missing>".
      // For the others the line end that put_backups() wrote is added back.
      EXPECT_EQ(get(name), content.empty() ? "<missing>" : content + "\r\n") << c.name << " " << name;
    }
  }
}

TEST_F(Peltoutil, BackupNameOnTheBootDrive) {
  ::setenv("KORVO_BOOT_DRIVE", "D", 1);
  // The fixture is set up again after the variable is set, so that files::boot_drive() below gives
  // D.
  reinit();
  std::string pattern = res::format("%c:\\CONFIG.BK*", files::boot_drive());
  get_backup_file_name(pattern);
  EXPECT_EQ(pattern, "D:\\CONFIG.BK1");
  ::unsetenv("KORVO_BOOT_DRIVE");
}

// Nine rewrites and more: at most nine backups, the newest always 9, the oldest dropped.
TEST_F(Peltoutil, RepeatedRewritesKeepNineBackups) {
  put("C:\\CONFIG.SYS", "GEN 0\r\n");
  // Rewrite number gen saves the text of generation gen - 1. Twelve rounds are enough to fill all
  // nine names and then rotate three times.
  for (int gen = 1; gen <= 12; ++gen) {
    std::string pattern = "C:\\CONFIG.BK*";
    int h = open_write(0, kDesc, "C:\\CONFIG.SYS", &pattern, true);
    ASSERT_GT(h, 0);
    mywrite(h, "GEN " + std::to_string(gen) + "\n");
    ASSERT_EQ(files::close_handle(h), FileError::none);
    // The names count up from 1 to 9 and then stay at 9, since from the tenth rewrite on the
    // rotation frees that name each time.
    EXPECT_EQ(pattern, "C:\\CONFIG.BK" + std::to_string(std::min(gen, 9)));
  }
  EXPECT_EQ(get("C:\\CONFIG.SYS"), "GEN 12\r\n");
  // Backups 1 to 9 hold generations 3 to 11. Generations 0, 1 and 2 were dropped by rewrites 10,
  // 11 and 12, hence the offset of 2.
  for (int d = 1; d <= 9; ++d)
    EXPECT_EQ(get("C:\\CONFIG.BK" + std::to_string(d)), "GEN " + std::to_string(d + 2) + "\r\n");
  EXPECT_TRUE(win::message_box_log().empty());
}

// ---- open_write --------------------------------------------------------------------

TEST_F(Peltoutil, OpenWriteDialogsAndResults) {
  // Handle numbers are not fixed, so this value marks "some handle" in the table, and the loop
  // then checks for a positive result instead of equality.
  constexpr int kHandle = 1;  // any handle
  // Declared outside the table so that the lock a setup takes is still held while rewrite() runs;
  // a local in the setup would release it at once.
  std::optional<testsupport::ForeignLock> lock;
  struct Case {
    const char* name;
    std::function<void()> setup;   // CONFIG.SYS holds kOld before it
    // Holds answers to the questions alone. The notices with a single OK button need no scripted
    // answer, which is why boxes can be longer than answers.
    std::vector<win::Answer> answers;
    int result;                    // kHandle, 0, -1 or -2
    std::vector<Box> boxes;
    // In this table the questions about a backup are silent, while each question about the file
    // itself and each notice beeps once. Two backup questions followed by the kNoBackup notice
    // thus give 1, and two file questions followed by kNotSaved give 3.
    int beeps;
    std::vector<std::pair<std::string, std::string>> after;  // path -> content ("<missing>")
    // The last three members have defaults, so most cases can leave them out. They are filled by
    // position: to set create or with_backup, a case must also spell out the path.
    std::string path = "C:\\CONFIG.SYS";
    bool create = true;
    bool with_backup = true;
  } cases[] = {
      {"first backup", [] {}, {}, kHandle, {}, 0, {{"C:\\CONFIG.SYS", kNew}, {"C:\\CONFIG.BK1", kOld}}},
      {"missing file is created", [&] { fs::remove(host("C:\\CONFIG.SYS")); }, {}, kHandle, {}, 0,
       {{"C:\\CONFIG.SYS", "ADDED\r\n"}, {"C:\\CONFIG.BK1", "<missing>"}}},
      {"missing file, no create", [&] { fs::remove(host("C:\\CONFIG.SYS")); }, {}, 0, {}, 0,
       {{"C:\\CONFIG.SYS", "<missing>"}, {"C:\\CONFIG.BK1", "<missing>"}}, "C:\\CONFIG.SYS", false},
      {"no backup pattern", [] {}, {}, kHandle, {}, 0, {{"C:\\CONFIG.SYS", "ADDED\r\n"}}, "C:\\CONFIG.SYS",
       true, false},
      // Without create the new text goes over the start of the old one.
      {"old text beyond the new end stays without create", [] {}, {}, kHandle, {}, 0,
       {{"C:\\CONFIG.SYS", "ADDED\r\n" + kOld.substr(7)}}, "C:\\CONFIG.SYS", false, false},

      // The rotation cannot move a read-only backup: nothing is moved or dropped, and the user
      // may go on without a backup.
      {"read-only backup: retry, then go on without it",
       [&] {
         // All nine names have to be taken, otherwise there is no rotation and the read-only file
         // would not be touched.
         put_backups("123456789");
         make_read_only("C:\\CONFIG.BK9", true);
       },
       {win::answer_yes, win::answer_no}, kHandle,
       {{backup_read_only("C:\\CONFIG.BK9"), kQuestion, win::answer_yes},
        {backup_read_only("C:\\CONFIG.BK9"), kQuestion, win::answer_no},
        {kNoBackup, kTell, win::answer_ok}},
       1,
       // The new file is made from the current contents, not from the older file under the name.
       {{"C:\\CONFIG.SYS", kNew}, {"C:\\CONFIG.BK9", "b9\r\n"}, {"C:\\CONFIG.BK8", "b8\r\n"},
        {"C:\\CONFIG.BK1", "b1\r\n"}}},
      {"read-only backup in the middle: nothing moves",
       [&] {
         // Backup 4 is the one that cannot move, yet 1 to 3 must also keep their contents. The
         // rotation is all or nothing, and backup 1 is not lost for a rewrite that makes no
         // backup.
         put_backups("123456789");
         make_read_only("C:\\CONFIG.BK4", true);
       },
       {win::answer_no}, kHandle,
       {{backup_read_only("C:\\CONFIG.BK4"), kQuestion, win::answer_no}, {kNoBackup, kTell, win::answer_ok}}, 1,
       {{"C:\\CONFIG.SYS", kNew}, {"C:\\CONFIG.BK1", "b1\r\n"}, {"C:\\CONFIG.BK3", "b3\r\n"},
        {"C:\\CONFIG.BK4", "b4\r\n"}, {"C:\\CONFIG.BK5", "b5\r\n"}, {"C:\\CONFIG.BK9", "b9\r\n"}}},
      {"backup in use once: retried",
       [&] {
         put_backups("123456789");
         // The last argument, 1, makes a single rename fail, so the retry gets through. The
         // expected contents show that each backup moved down exactly once, although the rotation
         // was started twice.
         files::inject_fault("rename", "C:\\CONFIG.BK5", FileError::sharing_violation, 1);
       },
       {win::answer_yes}, kHandle, {{backup_read_only("C:\\CONFIG.BK5"), kQuestion, win::answer_yes}}, 0,
       {{"C:\\CONFIG.SYS", kNew}, {"C:\\CONFIG.BK9", kOld}, {"C:\\CONFIG.BK4", "b5\r\n"},
        {"C:\\CONFIG.BK1", "b2\r\n"}}},
      {"directory where the backup goes: go on without it",
       [&] { fs::create_directories(host("C:\\CONFIG.BK1")); }, {win::answer_no}, kHandle,
       {{backup_read_only("C:\\CONFIG.BK1"), kQuestion, win::answer_no}, {kNoBackup, kTell, win::answer_ok}}, 1,
       {{"C:\\CONFIG.SYS", kNew}}},

      {"read-only file: retried, then given up", [&] { make_read_only("C:\\CONFIG.SYS", true); },
       {win::answer_yes, win::answer_no}, -1,
       {{file_read_only("C:\\CONFIG.SYS"), kQuestion, win::answer_yes},
        {file_read_only("C:\\CONFIG.SYS"), kQuestion, win::answer_no},
        {kNotSaved, kTell, win::answer_ok}},
       3, {{"C:\\CONFIG.SYS", kOld}, {"C:\\CONFIG.BK1", "<missing>"}}},
      {"file in use by another process", [&] { lock.emplace(host("C:\\CONFIG.SYS")); }, {win::answer_no}, -1,
       {{file_read_only("C:\\CONFIG.SYS"), kQuestion, win::answer_no}, {kNotSaved, kTell, win::answer_ok}}, 2,
       {{"C:\\CONFIG.SYS", kOld}, {"C:\\CONFIG.BK1", "<missing>"}}},
      {"file in use once: retried",
       [&] { files::inject_fault("rename", "C:\\CONFIG.SYS", FileError::sharing_violation, 1); },
       {win::answer_yes}, kHandle, {{file_read_only("C:\\CONFIG.SYS"), kQuestion, win::answer_yes}}, 1,
       {{"C:\\CONFIG.SYS", kNew}, {"C:\\CONFIG.BK1", kOld}}},
      {"read-only without a backup pattern",
       [&] { make_read_only("C:\\CONFIG.SYS", true); }, {win::answer_no}, -1,
       {{file_read_only("C:\\CONFIG.SYS"), kQuestion, win::answer_no}, {kNotSaved, kTell, win::answer_ok}}, 2,
       {{"C:\\CONFIG.SYS", kOld}}, "C:\\CONFIG.SYS", true, false},

      {"disk full on create: cancel",
       [&] {
         // With the file gone there is nothing to move to a backup, so the call goes straight to
         // creating the file, where the fault waits.
         fs::remove(host("C:\\CONFIG.SYS"));
         files::inject_fault("create", "C:\\CONFIG.SYS", FileError::disk_full, 0);
       },
       {win::answer_cancel}, -2, {{not_created("C:\\CONFIG.SYS"), kThreeWay, win::answer_cancel}}, 1,
       {{"C:\\CONFIG.SYS", "<missing>"}}},
      {"disk full on create: give up",
       [&] {
         fs::remove(host("C:\\CONFIG.SYS"));
         files::inject_fault("create", "C:\\CONFIG.SYS", FileError::disk_full, 0);
       },
       {win::answer_no}, -1,
       {{not_created("C:\\CONFIG.SYS"), kThreeWay, win::answer_no}, {kNotSaved, kTell, win::answer_ok}}, 2,
       {{"C:\\CONFIG.SYS", "<missing>"}}},
      {"create fails once: retried",
       [&] {
         // Same start as the two cases above, but the fault is used up after one attempt, so a Yes
         // leads to a new file with just the added line.
         fs::remove(host("C:\\CONFIG.SYS"));
         files::inject_fault("create", "C:\\CONFIG.SYS", FileError::disk_full, 1);
       },
       {win::answer_yes}, kHandle, {{not_created("C:\\CONFIG.SYS"), kThreeWay, win::answer_yes}}, 1,
       {{"C:\\CONFIG.SYS", "ADDED\r\n"}}},
      {"directory in the way of the file",
       [&] {
         fs::remove(host("C:\\CONFIG.SYS"));
         // A directory under the file's name gives the "could not be created" question, not the
         // read-only one, and it must not be renamed to CONFIG.BK1 as if it were the old file.
         fs::create_directories(host("C:\\CONFIG.SYS"));
       },
       {win::answer_yes, win::answer_no}, -1,
       {{not_created("C:\\CONFIG.SYS"), kThreeWay, win::answer_yes},
        {not_created("C:\\CONFIG.SYS"), kThreeWay, win::answer_no},
        {kNotSaved, kTell, win::answer_ok}},
       3, {{"C:\\CONFIG.BK1", "<missing>"}}},
      {"missing drive", [] {}, {win::answer_no}, -1,
       {{not_created("Q:\\CONFIG.SYS"), kThreeWay, win::answer_no}, {kNotSaved, kTell, win::answer_ok}}, 2, {},
       "Q:\\CONFIG.SYS"},
      {"open error without create: retried",
       [&] { files::inject_fault("open", "C:\\CONFIG.SYS", FileError::other, 1); }, {win::answer_yes}, kHandle,
       {{open_error("C:\\CONFIG.SYS", 31), kQuestion, win::answer_yes}}, 1, {{"C:\\CONFIG.SYS", kNew}},
       "C:\\CONFIG.SYS", false},
      {"open error without create: given up",
       [&] { files::inject_fault("open", "C:\\CONFIG.SYS", FileError::other, 0); }, {win::answer_no}, -1,
       {{open_error("C:\\CONFIG.SYS", 31), kQuestion, win::answer_no}, {kNotSaved, kTell, win::answer_ok}}, 2,
       {{"C:\\CONFIG.SYS", kOld}}, "C:\\CONFIG.SYS", false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& n : listing("C:\\")) {
      // Earlier cases leave read-only files behind; the owner's rights are given back first so
      // that the clean-up and the next put() are not hindered.
      fs::permissions(host("C:\\" + n), fs::perms::owner_all, fs::perm_options::add);
      // Some cases leave a directory where a file belongs, so the removal has to handle both.
      fs::remove_all(host("C:\\" + n));
    }
    // Faults outlive the case that injected them, for instance when it ended before using them up,
    // and would hit the next one.
    files::clear_faults();
    // The old file is written before the setup runs, because several setups remove it, lock it or
    // make it read-only.
    put("C:\\CONFIG.SYS", kOld);
    c.setup();
    // Script, log and beep counter are set after the setup and right before the call, so that they
    // cover this one rewrite.
    win::script_answers(c.answers);
    win::clear_message_box_log();
    win::reset_beep_count();

    // Drops the three letters of the extension: "C:\CONFIG.SYS" becomes "C:\CONFIG.BK*", and the
    // case on drive Q looks for its backups on Q.
    std::string pattern = c.path.substr(0, c.path.size() - 3) + "BK*";
    int r = rewrite(c.path, c.with_backup ? &pattern : nullptr, c.create);
    // The other process holds the file for the length of the rewrite and lets go before the
    // contents are checked.
    lock.reset();
    if (c.result == kHandle) EXPECT_GT(r, 0);
    else EXPECT_EQ(r, c.result);
    expect_boxes(c.boxes, "Save Configuration Data", c.name);
    EXPECT_EQ(win::beep_count(), c.beeps);
    for (const auto& [path, content] : c.after) EXPECT_EQ(get(path), content) << path;
    // Checked for the failed cases as well: a rewrite that was given up has to clear away whatever
    // it had begun.
    EXPECT_TRUE(no_temporaries("C:\\"));
  }
}

// The backup is the old file itself: its mode and its content, and the new file keeps the mode.
TEST_F(Peltoutil, BackupIsTheOldFile) {
  put("C:\\CONFIG.SYS", kOld);
  ::chmod(host("C:\\CONFIG.SYS").c_str(), 0640);
  // A mode of 0640 is used because it is unlikely to come from default creation rights, so finding
  // it on both files shows that it was carried over.
  std::string pattern = "C:\\CONFIG.BK*";
  ASSERT_GT(rewrite("C:\\CONFIG.SYS", &pattern), 0);
  struct stat a {}, b {};
  ASSERT_EQ(::stat(host("C:\\CONFIG.BK1").c_str(), &a), 0);
  ASSERT_EQ(::stat(host("C:\\CONFIG.SYS").c_str(), &b), 0);
  EXPECT_EQ(a.st_mode & 0777, 0640u);
  EXPECT_EQ(b.st_mode & 0777, 0640u);
  // Different inode numbers show two separate files. If both names were links to one file, a later
  // write to CONFIG.SYS could change the backup too.
  EXPECT_NE(a.st_ino, b.st_ino);
  EXPECT_EQ(get("C:\\CONFIG.BK1"), kOld);
}

// While the handle is open the file keeps its old content and nobody else may have it.
TEST_F(Peltoutil, OldContentStaysUntilClose) {
  put("C:\\CONFIG.SYS", kOld);
  std::string pattern = "C:\\CONFIG.BK*";
  int h = open_write(0, kDesc, "C:\\CONFIG.SYS", &pattern, true);
  ASSERT_GT(h, 0);
  mywrite(h, "NEW\n");
  // The text already handed to mywrite() is not visible under the real name; a reader sees the
  // complete old file until the close.
  EXPECT_EQ(get("C:\\CONFIG.SYS"), kOld);
  // A second writer is refused as in use.
  win::script_answers({win::answer_no});
  // A separate pattern is needed because open_write puts a name into the string, and the first one
  // already carries the name chosen for the first rewrite.
  std::string p2 = "C:\\CONFIG.BK*";
  EXPECT_EQ(open_write(0, kDesc, "C:\\CONFIG.SYS", &p2, true), -1);
  EXPECT_EQ(win::message_box_log().front().text, file_read_only("C:\\CONFIG.SYS"));
  ASSERT_EQ(files::close_handle(h), FileError::none);
  // The refused second call must not disturb the first one, whose text still takes the file's
  // place at its close.
  EXPECT_EQ(get("C:\\CONFIG.SYS"), "NEW\r\n");
}

// Going on without a backup: the caller reads the file as it was, and only while its rewrite
// is open; afterwards the name again means the file that carries it.
TEST_F(Peltoutil, WithoutBackupTheOldContentIsServedDuringTheRewrite) {
  put_backups("123456789");
  // Backup 9 blocks the rotation, and the scripted No then makes open_write go on without a
  // backup.
  make_read_only("C:\\CONFIG.BK9", true);
  put("C:\\CONFIG.SYS", "CURRENT\r\nlast");
  win::script_answers({win::answer_no});
  std::string pattern = "C:\\CONFIG.BK*";
  int h = open_write(0, kDesc, "C:\\CONFIG.SYS", &pattern, true);
  ASSERT_GT(h, 0);
  // The pattern still receives a name although no backup was made. It is the name of an existing,
  // older file, and this is what makes the next reads worth checking.
  ASSERT_EQ(pattern, "C:\\CONFIG.BK9");
  // While the rewrite is open, this name gives the old text of CONFIG.SYS and not the "b9" stored
  // in the file. Otherwise a writer that copies its old lines would bring back an outdated
  // configuration.
  auto old = open2_read(0, kDesc, pattern);
  ASSERT_TRUE(old);
  std::string line;
  std::vector<std::string> lines;
  while (old->read_line(line)) lines.push_back(line);
  // CR LF arrives as a single line feed, and a last line without a line end arrives without one,
  // so the caller can tell the two apart.
  EXPECT_EQ(lines, (std::vector<std::string>{"CURRENT\n", "last"}));
  ASSERT_EQ(files::close_handle(h), FileError::none);
  auto after = open_read(0, kDesc, pattern);
  ASSERT_TRUE(after);
  ASSERT_TRUE(after->read_line(line));
  EXPECT_EQ(line, "b9\n");
}

// The retry answers with the real causes: the box is shown (Qt, offscreen), the cause is taken
// away while it is up, and Yes makes the retry succeed.
class RetryOnceTheCauseIsGone : public Peltoutil {
 protected:
  // The base fixture comes first, then the platform variable, then the window layer, which needs
  // the variable when it starts Qt. The final 0 of setenv keeps a platform that was already chosen
  // outside.
  void SetUp() override {
    Peltoutil::SetUp();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ASSERT_TRUE(win::initialize(win::Mode::interactive));
  }
  void TearDown() override {
    // Taken down in the reverse order of SetUp(), so the window layer is gone before the files of
    // the base fixture are.
    win::terminate();
    Peltoutil::TearDown();
  }

  // Answers every box shown while `run` runs: the first with `fix` and a click on Yes, any
  // further one with its give-up button (so a failing retry ends instead of waiting).
  void answer_after(const std::function<void()>& fix, const std::function<void()>& run) {
    int seen = 0;
    QTimer driver;
    // With an interval of 0 the timer fires whenever the event loop has nothing else to do. A
    // modal box runs its own event loop inside run(), which is how the driver gets its turn while
    // run() itself is waiting.
    driver.setInterval(0);
    QObject::connect(&driver, &QTimer::timeout, [&] {
      // Gives null when no modal widget is up or when it is not a message box; the timer then
      // simply tries again on its next round.
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || box->property("dv_answered").toBool()) return;
      // The timer can fire again before a clicked box has closed. The mark on the box keeps it
      // from being counted and answered twice.
      box->setProperty("dv_answered", true);
      if (seen++ == 0) {
        // The cause must be gone before the click, because Yes starts the retry immediately.
        fix();
        box->button(QMessageBox::Yes)->click();
      } else {
        box->escapeButton()->click();
      }
    });
    driver.start();
    run();
    // The lambda holds references to locals of this function; the timer is a local as well, so it
    // cannot fire after they are gone.
    driver.stop();
  }
};

TEST_F(RetryOnceTheCauseIsGone, EachCause) {
  std::optional<testsupport::ForeignLock> lock;
  struct Case {
    const char* name;
    std::function<void()> cause;
    // Removes what cause set up, while the first box is on screen. For the missing drive there is
    // no cause to set up, and the fix creates the drive's directory.
    std::function<void()> fix;
    std::string first_box;
    std::vector<std::pair<std::string, std::string>> after;
    std::string path = "C:\\CONFIG.SYS";
  } cases[] = {
      {"read-only file", [&] { make_read_only("C:\\CONFIG.SYS", true); },
       [&] { make_read_only("C:\\CONFIG.SYS", false); }, file_read_only("C:\\CONFIG.SYS"),
       {{"C:\\CONFIG.SYS", kNew}, {"C:\\CONFIG.BK1", kOld}}},
      {"file in use by another process", [&] { lock.emplace(host("C:\\CONFIG.SYS")); }, [&] { lock.reset(); },
       file_read_only("C:\\CONFIG.SYS"), {{"C:\\CONFIG.SYS", kNew}, {"C:\\CONFIG.BK1", kOld}}},
      {"directory in the way of the file",
       [&] {
         fs::remove(host("C:\\CONFIG.SYS"));
         // The fix removes this directory again and puts no file back, so the retry creates a new
         // one: just the added line, and no backup.
         fs::create_directories(host("C:\\CONFIG.SYS"));
       },
       [&] { fs::remove(host("C:\\CONFIG.SYS")); }, not_created("C:\\CONFIG.SYS"),
       {{"C:\\CONFIG.SYS", "ADDED\r\n"}, {"C:\\CONFIG.BK1", "<missing>"}}},
      {"missing drive", [] {}, [&] { fs::create_directories(root() + "/Q"); }, not_created("Q:\\CONFIG.SYS"),
       {{"Q:\\CONFIG.SYS", "ADDED\r\n"}}, "Q:\\CONFIG.SYS"},
      {"read-only backup",
       [&] {
         put_backups("123456789");
         // Unlike the scripted table, the rotation goes through here once the mark is cleared: 9
         // moves to 8, 2 moves to 1, and the old file becomes the new 9.
         make_read_only("C:\\CONFIG.BK9", true);
       },
       [&] { make_read_only("C:\\CONFIG.BK9", false); }, backup_read_only("C:\\CONFIG.BK9"),
       {{"C:\\CONFIG.SYS", kNew}, {"C:\\CONFIG.BK9", kOld}, {"C:\\CONFIG.BK8", "b9\r\n"},
        {"C:\\CONFIG.BK1", "b2\r\n"}}},
      {"backup in use by another process",
       [&] {
         put_backups("123456789");
         lock.emplace(host("C:\\CONFIG.BK9"));
       },
       [&] { lock.reset(); }, backup_read_only("C:\\CONFIG.BK9"),
       {{"C:\\CONFIG.SYS", kNew}, {"C:\\CONFIG.BK9", kOld}}},
      {"directory where the backup goes", [&] { fs::create_directories(host("C:\\CONFIG.BK1")); },
       [&] { fs::remove(host("C:\\CONFIG.BK1")); }, backup_read_only("C:\\CONFIG.BK1"),
       {{"C:\\CONFIG.SYS", kNew}, {"C:\\CONFIG.BK1", kOld}}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& n : listing("C:\\")) {
      fs::permissions(host("C:\\" + n), fs::perms::owner_all, fs::perm_options::add);
      fs::remove_all(host("C:\\" + n));
    }
    // Drive Q is a directory under root(). It has to be absent at the start of its case, or the
    // first open would succeed without a box.
    fs::remove_all(root() + "/Q");
    put("C:\\CONFIG.SYS", kOld);
    c.cause();
    win::clear_message_box_log();
    std::string pattern = c.path.substr(0, c.path.size() - 3) + "BK*";
    // Starts as 0, which is no handle, so the check below also fails if the rewrite did not set
    // it.
    int r = 0;
    answer_after(c.fix, [&] { r = rewrite(c.path, &pattern); });
    // Normally the fix has already done this. It matters when no box came up and the fix did not
    // run.
    lock.reset();
    EXPECT_GT(r, 0);
    const auto& log = win::message_box_log();
    // Exactly one box means that the first retry succeeded; a retry that failed would have added a
    // second question, which the driver gives up.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, c.first_box);
    EXPECT_EQ(log[0].answer, win::answer_yes);
    for (const auto& [path, content] : c.after) EXPECT_EQ(get(path), content) << path;
  }
}

// ---- Reading ------------------------------------------------------------------------

TEST_F(Peltoutil, OpenReadLines) {
  // Long enough to show that lines are not cut or split at a small fixed buffer size.
  std::string long_line(3000, 'x');
  // Bytes with a NUL in them are built with an explicit length, since a plain literal would end at
  // the NUL.
  struct Case { const char* name; std::string bytes; std::vector<std::string> lines; } cases[] = {
      {"CR LF", "A\r\nB\r\n", {"A\n", "B\n"}},
      {"no final line end", "A\r\nB", {"A\n", "B"}},
      {"bare LF", "A\nB\n", {"A\n", "B\n"}},
      {"long, NUL, 8-bit", long_line + "\r\n" + std::string("\0\xe9", 2) + "\r\n",
       {long_line + "\n", std::string("\0\xe9\n", 3)}},
      {"empty", "", {}},
  };
  for (const auto& c : cases) {
    put("C:\\T.CMD", c.bytes);
    // Both readers must give the same lines, so each case runs through both by way of function
    // pointers. The list needs their signatures to be identical.
    for (auto* open : {&open_read, &open2_read}) {
      auto in = open(0, kDesc, "C:\\T.CMD");
      ASSERT_TRUE(in) << c.name;
      std::vector<std::string> got;
      std::string line;
      while (in->read_line(line)) got.push_back(line);
      EXPECT_EQ(got, c.lines) << c.name;
    }
  }
  // A missing file and a missing drive both give an empty result, which callers have to test
  // before reading.
  EXPECT_FALSE(open_read(0, kDesc, "C:\\MISSING.CMD"));
  EXPECT_FALSE(open_read(0, kDesc, "Q:\\T.CMD"));
  // The file still exists from the last case and could be opened a moment ago, so the refusal
  // below can come only from the lock.
  testsupport::ForeignLock held(host("C:\\T.CMD"));
  EXPECT_FALSE(open2_read(0, kDesc, "C:\\T.CMD"));
}

// A writer that copies every line it reads gives back the file byte for byte (line ends as
// CR LF): long lines, NUL and 8-bit bytes, carriage returns of the lines' own, no final line end.
TEST_F(Peltoutil, CopiedLinesComeBackByteForByte) {
  // An empty out means that the result equals bytes. Only bare line feeds change, because each
  // line feed is written as CR LF. The carriage returns survive: "a\r\r\n" is read as "a\r\n" and
  // written as "a\r\r\n" again.
  struct Case { const char* name; std::string bytes; std::string out; } cases[] = {
      {"plain", "A\r\nB\r\n", ""},
      {"no final line end", "A\r\nB", ""},
      {"long line", std::string(5000, 'x') + "\r\n" + std::string(1023, 'y') + "\r\n", ""},
      {"NUL and 8-bit", std::string("\0\x01\x80\xff\r\n\xe9t\xe9\r\n", 11), ""},
      {"carriage returns", "a\r\r\n\rb\r\n\r", ""},
      {"bare line feeds", "a\nb\n", "a\r\nb\r\n"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    put("C:\\CONFIG.SYS", c.bytes);
    // Without this the names would count on from case to case, and CONFIG.BK1 would still hold the
    // bytes of an earlier case.
    for (const auto& n : listing("C:\\"))
      if (n != "CONFIG.SYS") fs::remove(host("C:\\" + n));
    std::string pattern = "C:\\CONFIG.BK*";
    int h = open_write(0, kDesc, "C:\\CONFIG.SYS", &pattern, true);
    ASSERT_GT(h, 0) << c.name;
    auto old = open_read(0, kDesc, pattern);
    ASSERT_TRUE(old) << c.name;
    std::string line;
    while (old->read_line(line)) mywrite(h, line);
    ASSERT_EQ(files::close_handle(h), FileError::none);
    EXPECT_EQ(get("C:\\CONFIG.SYS"), c.out.empty() ? c.bytes : c.out) << c.name;
    // The backup keeps the original bytes, bare line feeds included, even where the rewritten file
    // got new line ends.
    EXPECT_EQ(get("C:\\CONFIG.BK1"), c.bytes) << c.name;
  }
}

// ---- Guarded write -----------------------------------------------------------------

class Mywrite : public Peltoutil {
 protected:
  static std::string title() { return res::load_string(100); }
};

TEST_F(Mywrite, WritesTextModeAndCounts) {
  // Without a pattern no backup is wanted; the tests of the write itself need just a handle.
  int h = open_write(0, kDesc, "C:\\OUT.TXT", nullptr, true);
  ASSERT_GT(h, 0);
  // The count is that of the characters handed in, not of the bytes on disk: these 8 become 10
  // once both line feeds are written as CR LF.
  EXPECT_EQ(mywrite(h, "one\ntwo\n"), 8u);
  // The explicit length cuts the text after "three\n", so "four" must not reach the file.
  EXPECT_EQ(mywrite(h, "three\nfour", 6), 6u);
  EXPECT_EQ(mywrite(h, std::string("\0\xff\n", 3)), 3u);
  EXPECT_EQ(mywrite(h, "cr\r\n"), 4u);  // a carriage return of the line's own stays
  ASSERT_EQ(files::close_handle(h), FileError::none);
  // The length 26 is the sum of 5 and 5 for the first two lines, 7 for "three", 4 for the line
  // with the NUL and 5 for the last one. It must be given because of the NUL.
  EXPECT_EQ(get("C:\\OUT.TXT"), std::string("one\r\ntwo\r\nthree\r\n\0\xff\r\ncr\r\r\n", 26));
  EXPECT_EQ(win::beep_count(), 0);
}

TEST_F(Mywrite, DiskFullRetriedOnceSpaceIsFree) {
  put("C:\\CONFIG.SYS", kOld);
  std::string pattern = "C:\\CONFIG.BK*";
  int h = open_write(0, kDesc, "C:\\CONFIG.SYS", &pattern, true);
  ASSERT_GT(h, 0);
  mywrite(h, "FIRST\n");
  // The write fails twice and succeeds at the third attempt, which matches the two scripted Retry
  // answers.
  files::inject_fault("write", "C:\\CONFIG.SYS", FileError::disk_full, 2);
  win::script_answers({win::answer_retry, win::answer_retry});
  // The caller sees one complete write, and the retries happen inside it. The file content below
  // shows that the text was neither lost nor written twice.
  EXPECT_EQ(mywrite(h, "SECOND\n"), 7u);
  ASSERT_EQ(files::close_handle(h), FileError::none);
  EXPECT_EQ(get("C:\\CONFIG.SYS"), "FIRST\r\nSECOND\r\n");
  // The message's own text, then the file and why.
  const std::string text =
      "There is not enough disk space to write configuration data to disk.  Clear off some disk space in another "
      "window, then press Retry to try again.  If you press Cancel, you must reenter your data.\n\n"
      "The file C:\\CONFIG.SYS could not be written: the disk is full.";
  // Here the buttons are Retry and Cancel, not Yes and No, and the title is that of the program
  // instead of "Save Configuration Data".
  const unsigned style = win::mb_retrycancel | win::mb_icon_error | win::mb_moveable;
  expect_boxes({{text, style, win::answer_retry}, {text, style, win::answer_retry}}, "Veltro Configuration",
               "disk full");
  EXPECT_EQ(win::beep_count(), 2);
}

// The failures that end the program: exit code 1 after the message (shown on standard error,
// as every box of a run without a window).
TEST_F(Mywrite, FailuresEndTheProgram) {
  // On standard error a box appears as title, colon, text, the buttons in brackets and the answer
  // given. Matching the whole form checks all of these at once.
  const std::string not_open =
      "Veltro Configuration: The Veltro Configuration utility could not open the necessary configuration files.  "
      "You must reenter your configuration data. [OK] -> OK";
  // A handle of no file names none; the others name the file and why after the message's own text.
  const std::string disk_full =
      "Veltro Configuration: There is not enough disk space to write configuration data to disk.  Clear off some "
      "disk space in another window, then press Retry to try again.  If you press Cancel, you must reenter your "
      "data.\n\nThe file C:\\OUT.TXT could not be written: the disk is full. [Retry/Cancel] -> Cancel";
  // This failure offers no retry: the box has just an OK button, and the program ends after it.
  auto system_error = [](const std::string& file) {
    return "Veltro Configuration: A system error occurred while the Veltro Configuration utility was writing data.  "
           "You must restart the configuration tool and reenter your data.\n\nThe file " + file +
           " could not be written: the file system reported an error. [OK] -> OK";
  };

  // EXPECT_EXIT runs its statement in a child process and matches that child's standard error.
  // Faults and scripted answers set inside therefore do not reach the following checks, while
  // changes to files on disk do.
  EXPECT_EXIT(mywrite(4711, "x\n"), testing::ExitedWithCode(1), testing::HasSubstr(not_open));
  EXPECT_EXIT(
      {
        int h = open_write(0, kDesc, "C:\\OUT.TXT", nullptr, true);
        files::inject_fault("write", "C:\\OUT.TXT", FileError::disk_full, 0);
        win::script_answers({win::answer_cancel});
        mywrite(h, "x\n");
      },
      testing::ExitedWithCode(1), testing::HasSubstr(disk_full));
  EXPECT_EXIT(
      {
        int h = open_write(0, kDesc, "C:\\OUT.TXT", nullptr, true);
        files::inject_fault("write", "C:\\OUT.TXT", FileError::other, 0);
        mywrite(h, "x\n");
      },
      testing::ExitedWithCode(1), testing::HasSubstr(system_error("C:\\OUT.TXT")));
  // The program ended with the rewrite open: the file keeps its old content.
  put("C:\\KEEP.TXT", "OLD\r\n");
  // The first write succeeds and the second one fails, so the child ends with part of the new text
  // already handed over and the handle not closed.
  EXPECT_EXIT(
      {
        int h = open_write(0, kDesc, "C:\\KEEP.TXT", nullptr, true);
        mywrite(h, "NEW\n");
        files::inject_fault("write", "C:\\KEEP.TXT", FileError::other, 0);
        mywrite(h, "MORE\n");
      },
      testing::ExitedWithCode(1), testing::HasSubstr(system_error("C:\\KEEP.TXT")));
  EXPECT_EQ(get("C:\\KEEP.TXT"), "OLD\r\n");
  // Also covers the children above that ended with C:\OUT.TXT open: ending the program has to
  // remove the unfinished new files too.
  EXPECT_TRUE(no_temporaries("C:\\"));
}

// ---- Canonical line ----------------------------------------------------------------

TEST(NormalizeLine, Table) {
  // Each run of white space becomes one blank, whether it holds spaces, tabs or line ends. A run
  // at the start is dropped, but one at the end stays as a blank, so "X\n" gives "X " while "X"
  // stays "X". Upper and lower case are left alone.
  struct Case { const char* in; const char* out; } cases[] = {
      {"   SET    PATH = X\n", "SET PATH = X "},
      {"SET PATH = X", "SET PATH = X"},
      {"a\t\tb\v\fc", "a b c"},
      {"set Path=x\r\n", "set Path=x "},
      {"  \t\n", ""},
      {"", ""},
      {"x", "x"},
  };
  for (const auto& c : cases) {
    std::string s = c.in;
    // Works on the string in place, so the literal from the table is copied first and stays
    // available for the failure message.
    normalize_line(s);
    EXPECT_EQ(s, c.out) << c.in;
  }
}

// ---- Sibling backups ---------------------------------------------------------------

TEST_F(Peltoutil, BackupFileTable) {
  std::optional<testsupport::ForeignLock> lock;
  struct Case {
    const char* name;
    std::function<void()> setup;
    const char* path;
    // A bare file name, not a path: the copy goes into the directory of path, as the MUGLIB case
    // shows by finding nothing in the root.
    const char* sibling;
    // 0 means that the copy was made or that there was nothing to copy, including a missing
    // directory or drive. 1 means that the file exists but could not be copied.
    int result;
    std::vector<std::pair<std::string, std::string>> after;
  } cases[] = {
      {"copy made", [&] { put("C:\\CONFIG.SYS", kOld); }, "C:\\CONFIG.SYS", "CONFIG.TRB", 0,
       {{"C:\\CONFIG.TRB", kOld}, {"C:\\CONFIG.SYS", kOld}}},
      {"older copy replaced",
       [&] {
         put("C:\\CONFIG.SYS", kOld);
         put("C:\\CONFIG.TRB", "older\r\n");
       },
       "C:\\CONFIG.SYS", "CONFIG.TRB", 0, {{"C:\\CONFIG.TRB", kOld}}},
      {"in a subdirectory", [&] { put("C:\\MUGLIB\\PROTOCOL.INI", "[X]\r\n"); }, "C:\\MUGLIB\\PROTOCOL.INI",
       "PROTOCOL.TRB", 0, {{"C:\\MUGLIB\\PROTOCOL.TRB", "[X]\r\n"}, {"C:\\PROTOCOL.TRB", "<missing>"}}},
      {"file missing", [] {}, "C:\\CONFIG.SYS", "CONFIG.TRB", 0, {{"C:\\CONFIG.TRB", "<missing>"}}},
      {"directory missing", [] {}, "C:\\NODIR\\X.INI", "X.TRB", 0, {}},
      {"drive missing", [] {}, "Q:\\X.INI", "X.TRB", 0, {}},
      {"read-only copy in the way",
       [&] {
         put("C:\\CONFIG.SYS", kOld);
         put("C:\\CONFIG.TRB", "older\r\n");
         // An older copy that cannot be replaced must stay whole, with its old content.
         make_read_only("C:\\CONFIG.TRB", true);
       },
       "C:\\CONFIG.SYS", "CONFIG.TRB", 1, {{"C:\\CONFIG.TRB", "older\r\n"}}},
      {"directory in the way",
       [&] {
         put("C:\\CONFIG.SYS", kOld);
         fs::create_directories(host("C:\\CONFIG.TRB"));
       },
       "C:\\CONFIG.SYS", "CONFIG.TRB", 1, {}},
      {"file in use by another process",
       [&] {
         put("C:\\CONFIG.SYS", kOld);
         // Here the lock is on the source and not on the copy; a file in use counts as a failure,
         // not as a missing one.
         lock.emplace(host("C:\\CONFIG.SYS"));
       },
       "C:\\CONFIG.SYS", "CONFIG.TRB", 1, {{"C:\\CONFIG.TRB", "<missing>"}}},
      {"disk full",
       [&] {
         put("C:\\CONFIG.SYS", kOld);
         // The fault is attached to the source's path. Afterwards there must be no CONFIG.TRB at
         // all, not even a partly written one.
         files::inject_fault("copy", "C:\\CONFIG.SYS", FileError::disk_full, 1);
       },
       "C:\\CONFIG.SYS", "CONFIG.TRB", 1, {{"C:\\CONFIG.TRB", "<missing>"}}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& n : listing("C:\\")) {
      fs::permissions(host("C:\\" + n), fs::perms::owner_all, fs::perm_options::add);
      fs::remove_all(host("C:\\" + n));
    }
    // Keeps a copy fault that its case did not use up from failing a later one.
    files::clear_faults();
    c.setup();
    EXPECT_EQ(BackupFile(c.path, c.sibling), c.result);
    lock.reset();
    for (const auto& [path, content] : c.after) EXPECT_EQ(get(path), content) << path;
    // Unlike open_write, BackupFile asks nothing and reports by its result alone. The log is not
    // cleared between cases, so a box from any earlier case would show up here as well.
    EXPECT_TRUE(win::message_box_log().empty());
  }
}
