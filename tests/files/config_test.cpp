// The system files: boot-drive names, reading and writing CONFIG.SYS and STARTUP.CMD in place
// (with the .TRB copy) or to the .UPD side file, and the directory-list edits.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/config.h"
#include "files/startup.h"
#include "fixture.h"
#include "platform/files/files.h"

using namespace dv;
namespace fs = std::filesystem;

namespace {

// Follows the next pointers from first_entry and copies each text, so the result keeps file order
// and is empty for a description without entries.
std::vector<std::string> texts(const File_Description& fd) {
  std::vector<std::string> v;
  for (File_Entry* e = fd.first_entry; e; e = e->next) v.push_back(e->text);
  return v;
}

class SystemFiles : public filestest::WorkstationTest {
 protected:
  // The environment belongs to the whole process: a drive left at D would carry over into later
  // tests.
  void TearDown() override {
    ::unsetenv("KORVO_BOOT_DRIVE");
    filestest::WorkstationTest::TearDown();
  }
};

}  // namespace

TEST_F(SystemFiles, NamesOnTheBootDrive) {
  // A null setting means the variable is unset, which gives drive C. A lower-case letter is
  // accepted but comes back in upper case.
  struct Case { const char* setting; char letter; const char* config; const char* startup; } cases[] = {
      {nullptr, 'C', "C:\\CONFIG.SYS", "C:\\STARTUP.CMD"},
      {"D", 'D', "D:\\CONFIG.SYS", "D:\\STARTUP.CMD"},
      {"d", 'D', "D:\\CONFIG.SYS", "D:\\STARTUP.CMD"},
  };
  for (const auto& c : cases) {
    if (c.setting) ::setenv("KORVO_BOOT_DRIVE", c.setting, 1);
    else ::unsetenv("KORVO_BOOT_DRIVE");
    // The tests call this after each change of KORVO_BOOT_DRIVE, before they ask for names or
    // files.
    reinit();
    EXPECT_EQ(Get_Boot_Drive(), c.letter);
    // Starting from junk shows that the getter replaces the string instead of appending to it. The
    // second getter likewise gets the string still holding the first name.
    std::string name = "junk";
    Get_CONFIG_SYS_file_name(name);
    EXPECT_EQ(name, c.config);
    Get_STARTUP_CMD_file_name(name);
    EXPECT_EQ(name, c.startup);
  }
}

// Both files are read into one description: the second adds its lines behind those of the first,
// while file_name keeps only the last name.
TEST_F(SystemFiles, ReadingAppendsAndMissingGivesNothing) {
  put("C:\\CONFIG.SYS", "A\r\nB\r\n");
  put("C:\\STARTUP.CMD", "S\r\n");
  File_Description fd;
  Initialize_File_Description(fd);
  Read_CONFIG_SYS(fd);
  Read_STARTUP_CMD(fd);
  EXPECT_EQ(texts(fd), (std::vector<std::string>{"A", "B", "S"}));
  EXPECT_EQ(fd.file_name, "C:\\STARTUP.CMD");

  ::setenv("KORVO_BOOT_DRIVE", "D", 1);
  // The files on C still have content here, so an empty result shows that the reads went to D,
  // where neither file exists.
  reinit();
  File_Description none;
  Read_CONFIG_SYS(none);
  Read_STARTUP_CMD(none);
  EXPECT_EQ(none.entry_count, 0u);
}

TEST_F(SystemFiles, WriteTable) {
  // The function pointer lets one table of cases serve both writers; each case runs once per file.
  struct File {
    const char* sys;
    const char* trb;
    const char* upd;
    int (*write)(File_Description&, bool);
  } files_[] = {
      {"C:\\CONFIG.SYS", "C:\\CONFIG.TRB", "C:\\CONFIG.UPD", &Write_CONFIG_SYS},
      {"C:\\STARTUP.CMD", "C:\\STARTUP.TRB", "C:\\STARTUP.UPD", &Write_STARTUP_CMD},
  };
  const std::string kOld = "OLD\r\n", kNew = "NEW 1\r\nNEW 2\r\n";
  // What get() is expected to return for a file that does not exist.
  constexpr const char* kMissing = "<missing>";
  // Lives outside the table because a setup callback fills it and the lock must still be held when
  // the writer runs.
  std::optional<testsupport::ForeignLock> lock;
  // In each row with result 1 the system file keeps its old content, and an existing .TRB copy
  // stays as it was.
  struct Case {
    const char* name;
    bool replace;
    std::function<void(const File&)> setup;  // the system file holds kOld before it
    int result;
    std::string sys, trb, upd;               // contents after; "" stands for kMissing
  } cases[] = {
      {"replace: copy, then rewrite", true, [](const File&) {}, 0, kNew, kOld, ""},
      {"replace an older copy", true, [&](const File& f) { put(f.trb, "older\r\n"); }, 0, kNew, kOld, ""},
      {"replace, no system file yet", true, [&](const File& f) { fs::remove(host(f.sys)); }, 0, kNew, "", ""},
      {"side file", false, [](const File&) {}, 0, kOld, "", kNew},
      {"side file replaces an older one", false, [&](const File& f) { put(f.upd, "older\r\n"); }, 0, kOld, "",
       kNew},
      {"copy cannot be made: nothing written", true,
       [&](const File& f) {
         // The older copy is written before it is protected. It has to survive, and since no new
         // copy can be made, the system file must not be rewritten either.
         put(f.trb, "older\r\n");
         make_read_only(f.trb, true);
       },
       1, kOld, "older\r\n", ""},
      {"system file in use by another process", true, [&](const File& f) { lock.emplace(host(f.sys)); }, 1,
       kOld, "", ""},
      // The copy and the rewrite are one step: a file that cannot be rewritten gets no copy.
      {"system file read-only", true, [&](const File& f) { make_read_only(f.sys, true); }, 1, kOld, "", ""},
      {"side file cannot be created", false,
       [&](const File& f) { files::inject_fault("create", f.upd, files::FileError::disk_full, 1); }, 1, kOld, "",
       ""},
      {"directory in the way of the side file", false,
       [&](const File& f) { fs::create_directories(host(f.upd)); }, 1, kOld, "", ""},
  };
  for (const auto& f : files_) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(f.sys) + ": " + c.name);
      // Empties the drive between rows. Owner rights are given back first because a row may have
      // left a read-only file; remove_all also takes the directory that the last row creates.
      for (const auto& n : listing("C:\\")) {
        fs::permissions(host("C:\\" + n), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(host("C:\\" + n));
      }
      // A fault that was not used up would otherwise strike in the next row.
      files::clear_faults();
      // Comes before setup, which may delete, lock or protect this very file.
      put(f.sys, kOld);
      c.setup(f);
      File_Description fd;
      Initialize_File_Description(fd);
      fd.file_name = "C:\\ELSEWHERE.TXT";  // the writer names the file itself
      Add_New_Line(fd, "NEW 1");
      Add_New_Line(fd, "NEW 2");
      EXPECT_EQ(f.write(fd, c.replace), c.result);
      // Ends the lock before the files are read back; in rows that took none it does nothing.
      lock.reset();
      // Checked in failing rows too: the name is set whether or not the write succeeds.
      EXPECT_EQ(fd.file_name, c.replace ? f.sys : f.upd);
      // Since "" is turned into the missing marker, a row cannot ask for a file that exists but is
      // empty.
      auto want = [&](const std::string& s) { return s.empty() ? std::string(kMissing) : s; };
      // In the last row a directory has this name, so there is no content to compare.
      if (!fs::is_directory(host(f.upd))) {
        EXPECT_EQ(get(f.upd), want(c.upd));
      }
      EXPECT_EQ(get(f.sys), want(c.sys));
      EXPECT_EQ(get(f.trb), want(c.trb));
      EXPECT_FALSE(present("C:\\ELSEWHERE.TXT"));
    }
  }
}

TEST_F(SystemFiles, WritesGoToTheBootDrive) {
  ::setenv("KORVO_BOOT_DRIVE", "D", 1);
  reinit();
  put("D:\\CONFIG.SYS", "OLD\r\n");
  File_Description fd;
  Add_New_Line(fd, "NEW");
  EXPECT_EQ(Write_CONFIG_SYS(fd, true), 0);
  EXPECT_EQ(get("D:\\CONFIG.SYS"), "NEW\r\n");
  EXPECT_EQ(get("D:\\CONFIG.TRB"), "OLD\r\n");
  // Nothing may be created on C when the boot drive is D.
  EXPECT_FALSE(present("C:\\CONFIG.SYS"));
}

// Lines nobody edits come back as they were, whatever their length or bytes.
TEST_F(SystemFiles, UntouchedLinesSurviveAnEdit) {
  // 2009 characters in all, to catch a fixed-size line buffer.
  std::string long_line = "SET LONG=" + std::string(2000, 'L');
  // The length 12 must be given: without it the string would end at the zero byte after "REM ".
  // Adjust it when the literal changes.
  std::string odd("REM \0\x80\xff caf\xe9", 12);
  put("C:\\CONFIG.SYS", long_line + "\r\n" + odd + "\r\nSET PATH=C:\\A\r\nlast");
  File_Description fd;
  Read_CONFIG_SYS(fd);
  // The edit works on a copy of the text, which reaches the description only through
  // Substitute_Entry_Text below.
  std::string line = Find_Entry(fd, "SET PATH=")->text;
  std::string dir = "c:\\new";
  Add_To_Front_Of_Path(line, dir);
  Substitute_Entry_Text(Find_Entry(fd, "SET PATH="), line);
  ASSERT_EQ(Write_CONFIG_SYS(fd, true), 0);
  // The writer ends each line with CR LF, so "last" gains one here, while the .TRB copy keeps the
  // old bytes without it. The directory goes in upper-cased.
  EXPECT_EQ(get("C:\\CONFIG.SYS"), long_line + "\r\n" + odd + "\r\nSET PATH=C:\\NEW;C:\\A\r\nlast\r\n");
  EXPECT_EQ(get("C:\\CONFIG.TRB"), long_line + "\r\n" + odd + "\r\nSET PATH=C:\\A\r\nlast");
}

// ---- Directory lists ---------------------------------------------------------------

TEST(DirectoryLists, Tokenizer) {
  struct Case {
    std::optional<std::string> list;
    char delimiter;
    std::vector<std::string> items;
  } cases[] = {
      {"P; Q;R", ';', {"P", "Q", "R"}},
      {"", ';', {""}},
      {"A;", ';', {"A", ""}},
      {"P ;\tQ \t", ';', {"P ", "Q \t"}},  // trailing whitespace stays
      {"  ;x", ';', {"", "x"}},             // leading whitespace stops at a delimiter
      {";;", ';', {"", "", ""}},
      {"a b,c", ',', {"a b", "c"}},
      {"  a b", ' ', {"", "", "a", "b"}},   // a blank delimiter is not skipped as whitespace
      {std::nullopt, ';', {""}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    std::optional<std::string_view> cur;
    // The view points into the table's own string, which outlives the loop. With no list, cur
    // stays empty, and that still yields one empty item.
    if (c.list) cur = std::string_view(*c.list);
    std::string item = "junk";
    std::optional<std::string_view> rest;
    // An empty rest ends the loop, but a rest holding "" does not. For "A;" the first call gives
    // "A" and leaves "", and the second gives "" and leaves nothing: two items.
    do {
      Find_Next_Delimited_String(cur, item, c.delimiter, rest);
      got.push_back(item);
      cur = rest;
    } while (rest);
    EXPECT_EQ(got, c.items) << c.list.value_or("<none>");
  }
}

TEST(DirectoryLists, AddToFrontOfPath) {
  // In the first row "d:\x " matches D:\X despite case and blank, leaves together with its ";" and
  // returns at the front. In the last row the item without its blank is D:\MYDIR, which does not
  // equal D:\MY DIR, so the directory is added again.
  struct Case { const char* line; const char* dir; const char* out; } cases[] = {
      {"SET PATH=D:\\P;d:\\x ;D:\\Q", "D:\\X", "SET PATH=D:\\X;D:\\P;D:\\Q"},
      {"LIBPATH=D:\\P;D:\\Q", "D:\\R", "LIBPATH=D:\\R;D:\\P;D:\\Q"},
      {"LIBPATH=", "D:\\R", "LIBPATH=D:\\R;"},
      {"LIBPATH=D:\\R", "d:\\r", "LIBPATH=D:\\R;"},           // the only item: moved, list emptied
      {"PATH=D:\\P;D:\\R", "D:\\R", "PATH=D:\\R;D:\\P;"},      // the last item leaves its ";" behind
      {"PATH=D:\\R;D:\\P", "D:\\R", "PATH=D:\\R;D:\\P"},
      {"PATH=D:\\X;D:\\P;D:\\X", "D:\\X", "PATH=D:\\X;D:\\P;D:\\X"},  // only the first goes
      {"PATH=D:\\X\\;D:\\P", "D:\\X", "PATH=D:\\X;D:\\X\\;D:\\P"},    // a trailing "\" differs
      {"PATH= D: \\ P ;D:\\Q", "D:\\P", "PATH=D:\\P;D:\\Q"},          // the item's blanks are ignored
      {"PATH= D:\\Q", "D:\\P", "PATH=D:\\P; D:\\Q"},                  // blanks before the list stay
      {"SET DPATH=A=B;C", "C", "SET DPATH=C;A=B;"},                 // the first "=" starts the list
      {"REM no list here", "D:\\P", "REM no list here"},
      {"PATH=D:\\MY DIR;D:\\P", "D:\\MY DIR", "PATH=D:\\MY DIR;D:\\MY DIR;D:\\P"},  // never matches
  };
  for (const auto& c : cases) {
    // Copies, because the call changes both arguments.
    std::string line = c.line, dir = c.dir;
    Add_To_Front_Of_Path(line, dir);
    EXPECT_EQ(line, c.out) << c.line << " + " << c.dir;
    // The caller's directory comes back in upper case, even from a line without "=", which itself
    // stays unchanged.
    std::string upper_dir = c.dir;
    Upper_Case(upper_dir);
    EXPECT_EQ(dir, upper_dir);
  }
}

TEST(DirectoryLists, DeleteFromPath) {
  // An item goes together with the ";" after it. The last item has none, so removing D:\R from
  // D:\P;D:\Q;D:\R leaves D:\P;D:\Q; with its final ";". A line without "=" is left alone.
  struct Case { const char* line; const char* dir; const char* out; } cases[] = {
      {"PATH=D:\\P;D:\\Q;D:\\R", "D:\\R", "PATH=D:\\P;D:\\Q;"},
      {"PATH=D:\\P;D:\\Q;D:\\R", "D:\\P", "PATH=D:\\Q;D:\\R"},
      {"PATH=D:\\P;D:\\Q;D:\\R", "d:\\q", "PATH=D:\\P;D:\\R"},
      {"PATH=D:\\P;D:\\Q;D:\\P", "D:\\P", "PATH=D:\\Q;D:\\P"},  // first occurrence only
      {"PATH=D:\\P;D:\\Q", "D:\\Z", "PATH=D:\\P;D:\\Q"},
      {"PATH=D:\\P ; D:\\Q", "D:\\Q", "PATH=D:\\P ;"},
      {"PATH=D:\\P", "D:\\P", "PATH="},
      {"PATH", "D:\\P", "PATH"},
  };
  for (const auto& c : cases) {
    std::string line = c.line, dir = c.dir;
    Delete_From_Path(line, dir);
    EXPECT_EQ(line, c.out) << c.line << " - " << c.dir;
  }
}
