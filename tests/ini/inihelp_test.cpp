// Component INI files: locating a file (DPATH before the program's directory, creation in
// the program's directory), the three value calls with their result codes, and the three
// directory lookups. The scratch workstation has DPATH = C:\KRV;C:\MISSING;C:\OTHER and the
// program in C:\VELTRO; the current directory C:\CUR is never searched.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ini/ini_fixture.h"
#include "ini/inihelp.h"
#include "platform/files/files.h"

namespace {

// Checks the component INI calls by their result code, their out parameter and what is on disk
// afterwards. put_all and set_env prepare files and environment; then tables of cases drive the
// locating, reading, changing and directory lookups, and single tests cover what takes several
// calls in a row. Out parameters start with a marker such as "junk" where it matters whether the
// call writes them. The calls are given a bare file name, and the directory follows from DPATH and
// the program's directory, so where a file is put is part of the case.
class IniHelp : public ini_test::Workstation {
 protected:
  // Files "C:\KRV\TARBO.INI" etc., each with its own text; a trailing "\" makes a directory.
  void put_all(const std::vector<std::string>& paths) {
    // Paths must not be empty, since back() needs a last character. The text repeats the path, so
    // files of one name in different directories have different content.
    for (const std::string& p : paths) {
      if (p.back() == '\\') ws().make_dir(p);
      else put(p, "[TARBO]\nWhere=" + p + "\n");
    }
  }
  // A null value removes the variable. reinit() follows so that the change is taken up, as in the
  // fixture's SetUp.
  void set_env(const char* name, const char* value) {
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
    reinit();
  }
};

// ---- Locating ----------------------------------------------------------------------
struct FindCase {
  const char* name;
  std::vector<std::string> files;  // files (a trailing "\" makes a directory)
  bool create;
  int rc;               // 0, or -1 for "not zero"
  std::string path;     // expected out path
  std::string created;  // host file that must now exist empty, if any
};
void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

class FindTest : public IniHelp, public testing::WithParamInterface<FindCase> {};

TEST_P(FindTest, PathAndResult) {
  const FindCase& c = GetParam();
  put_all(c.files);
  // Starts as junk because a failing call must set the path too: the expected one is then the
  // place in the program's directory.
  std::string path = "junk";
  int rc = dv::find_general_ini_file("TARBO.INI", path, c.create);
  if (c.rc == 0) {
    EXPECT_EQ(rc, 0);
  } else {
    EXPECT_NE(rc, 0);
  }
  EXPECT_EQ(path, c.path);
  if (!c.created.empty()) {
    ASSERT_TRUE(has(c.created));
    EXPECT_EQ(bytes(c.created), "");
  } else {
    // Nothing created: the program's directory holds the file only if the case put it there.
    bool put_there = std::any_of(c.files.begin(), c.files.end(),
                                 [](const std::string& f) { return f.rfind("C:\\VELTRO\\TARBO.INI", 0) == 0; });
    EXPECT_EQ(has("C:\\VELTRO\\TARBO.INI"), put_there);
  }
}

// missing_entry_skipped asks for creation but finds the file in C:\OTHER, so nothing may appear in
// the program's directory. stored_name_case expects the name as it is stored, tarbo.ini, although
// TARBO.INI was asked for.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindTest,
    testing::Values(
        FindCase{"dpath_wins_over_program_dir", {"C:\\KRV\\TARBO.INI", "C:\\VELTRO\\TARBO.INI"}, false, 0, "C:\\KRV\\TARBO.INI", ""},
        FindCase{"dpath_order", {"C:\\OTHER\\TARBO.INI", "C:\\KRV\\TARBO.INI"}, false, 0, "C:\\KRV\\TARBO.INI", ""},
        FindCase{"missing_entry_skipped", {"C:\\OTHER\\TARBO.INI"}, true, 0, "C:\\OTHER\\TARBO.INI", ""},
        FindCase{"stored_name_case", {"C:\\OTHER\\tarbo.ini"}, false, 0, "C:\\OTHER\\tarbo.ini", ""},
        FindCase{"directory_is_not_a_file", {"C:\\KRV\\TARBO.INI\\", "C:\\OTHER\\TARBO.INI"}, false, 0, "C:\\OTHER\\TARBO.INI", ""},
        FindCase{"program_dir", {"C:\\VELTRO\\TARBO.INI"}, false, 0, "C:\\VELTRO\\TARBO.INI", ""},
        FindCase{"current_dir_not_searched", {"C:\\CUR\\TARBO.INI"}, false, -1, "C:\\VELTRO\\TARBO.INI", ""},
        FindCase{"nowhere", {}, false, -1, "C:\\VELTRO\\TARBO.INI", ""},
        FindCase{"nowhere_created", {}, true, 0, "C:\\VELTRO\\TARBO.INI", "C:\\VELTRO\\TARBO.INI"},
        FindCase{"directory_in_the_way", {"C:\\VELTRO\\TARBO.INI\\"}, true, -1, "C:\\VELTRO\\TARBO.INI", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The program's directory C:\GONE does not exist, and the attempt to create the file must not make
// it. The path is still filled in.
TEST_F(IniHelp, CreationFailsWithoutProgramDirectory) {
  set_env("KORVO_PROGRAM", "C:\\GONE\\DEVADODU.EXE");
  std::string path;
  EXPECT_EQ(dv::find_general_ini_file("TARBO.INI", path, true), 1);
  EXPECT_EQ(path, "C:\\GONE\\TARBO.INI");
  EXPECT_FALSE(has("C:\\GONE"));
}

TEST_F(IniHelp, NoDpathMeansProgramDirectory) {
  set_env("KORVO_ENV_DPATH", nullptr);
  put_all({"C:\\KRV\\TARBO.INI", "C:\\VELTRO\\TARBO.INI"});
  std::string path;
  EXPECT_EQ(dv::find_general_ini_file("TARBO.INI", path, false), 0);
  EXPECT_EQ(path, "C:\\VELTRO\\TARBO.INI");
}

TEST_F(IniHelp, DpathEntriesWithBlanksAndTrailingBackslash) {
  // Blanks around an entry are dropped, the empty entry between the two semicolons is passed over,
  // and the last backslash is not doubled in the resulting path.
  set_env("KORVO_ENV_DPATH", " C:\\MISSING ;;C:\\OTHER\\ ");
  put_all({"C:\\OTHER\\ZEKLAN.INI"});
  std::string path;
  EXPECT_EQ(dv::find_general_ini_file("ZEKLAN.INI", path, false), 0);
  EXPECT_EQ(path, "C:\\OTHER\\ZEKLAN.INI");
}

// ---- Reading one value -------------------------------------------------------------
struct GetCase {
  const char* name;
  std::string text;  // content of C:\KRV\P.INI
  std::string section, key;
  // Counts the characters of the value after the quotes are taken off: " a " fits in 3, 12345 does
  // not fit in 4, and an empty value fits in 1 but not in 0.
  size_t max_len;
  // 0 is a value, 1 no such section or key, 2 a value longer than max_len allows, 3 a file that
  // cannot be read or parsed.
  std::uint16_t rc;
  std::string value;  // "<unchanged>" when the buffer must keep its content
};
void PrintTo(const GetCase& c, std::ostream* os) { *os << c.name; }

class GetTest : public IniHelp, public testing::WithParamInterface<GetCase> {};

TEST_P(GetTest, CodeMappingAndFileLeftAlone) {
  const GetCase& c = GetParam();
  put("C:\\KRV\\P.INI", c.text);
  Stamp before = stamp("C:\\KRV\\P.INI");
  std::string out = "<unchanged>";
  EXPECT_EQ(dv::get_general_ini_config_string("P.INI", c.section, c.key, out, c.max_len, true), c.rc);
  EXPECT_EQ(out, c.value);
  // Neither the create flag nor a failing parse may touch the file: its inode is compared along
  // with its bytes, so even a rewrite with equal text would show.
  EXPECT_EQ(stamp("C:\\KRV\\P.INI"), before);
  EXPECT_FALSE(has("C:\\VELTRO\\P.INI"));
}

// In syntax_error the wanted section and key are well formed, but the entry ahead of the first
// header spoils the whole file, so the code is 3 and not 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetTest,
    testing::Values(
        GetCase{"found", "[TARBO]\nKey = Yes \n", "tarbo", "KEY", 1024, 0, "Yes"},
        GetCase{"quoted", "[TARBO]\nKey=\" a \"\n", "TARBO", "Key", 3, 0, " a "},
        GetCase{"bare_key", "[TARBO]\nKey\n", "TARBO", "Key", 1, 0, ""},
        GetCase{"bare_key_max_zero", "[TARBO]\nKey\n", "TARBO", "Key", 0, 2, "<unchanged>"},
        GetCase{"no_section", "[TARBO]\nKey=1\n", "OTHER", "Key", 9, 1, "<unchanged>"},
        GetCase{"no_key", "[TARBO]\nKey=1\n", "TARBO", "Nope", 9, 1, "<unchanged>"},
        GetCase{"too_long", "[TARBO]\nKey=12345\n", "TARBO", "Key", 4, 2, "<unchanged>"},
        GetCase{"syntax_error", "Key=1\n[TARBO]\nKey=1\n", "TARBO", "Key", 9, 3, "<unchanged>"},
        GetCase{"open_quote", "[TARBO]\nKey=\"1\n", "TARBO", "Key", 9, 3, "<unchanged>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniHelp, ReadWithCreateMakesEmptyFileInProgramDirectory) {
  std::string out = "<unchanged>";
  EXPECT_EQ(dv::get_general_ini_config_string("TARBO.INI", "TARBO", "Key", out, 1024, false), 3);
  EXPECT_FALSE(has("C:\\VELTRO\\TARBO.INI"));
  // 1 and not 3: the file now exists, made empty by this call, and only the section is missing in
  // it.
  EXPECT_EQ(dv::get_general_ini_config_string("TARBO.INI", "TARBO", "Key", out, 1024, true), 1);
  EXPECT_EQ(out, "<unchanged>");
  ASSERT_TRUE(has("C:\\VELTRO\\TARBO.INI"));
  EXPECT_EQ(bytes("C:\\VELTRO\\TARBO.INI"), "");
}

TEST_F(IniHelp, ReadOfFileInUseFails) {
  put("C:\\KRV\\P.INI", "[S]\nK=v\n");
  testsupport::ForeignLock lock(host("C:\\KRV\\P.INI"));
  ASSERT_TRUE(lock.held());
  std::string out;
  EXPECT_EQ(dv::get_general_ini_config_string("P.INI", "S", "K", out, 9, false), 3);
  lock.release();
  EXPECT_EQ(dv::get_general_ini_config_string("P.INI", "S", "K", out, 9, false), 0);
  EXPECT_EQ(out, "v");
}

// ---- Writing and deleting one value ------------------------------------------------
struct ChangeCase {
  const char* name;
  const char* setup;  // "", "ro" (read-only), "full" (disk full on rewrite)
  std::string text;   // content of C:\KRV\P.INI; "<none>" for no file anywhere
  bool write;         // write (section, key, value) or delete (section, key)
  std::string section, key, value;
  std::uint16_t rc;
  std::string after;  // expected content; "<same>": the file was not touched
  std::string created;  // expected content of C:\VELTRO\P.INI; "<none>": must not exist
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class ChangeTest : public IniHelp, public testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeTest, ResultAndFiles) {
  const ChangeCase& c = GetParam();
  const std::string setup = c.setup;
  bool file = c.text != "<none>";
  Stamp before;
  if (file) {
    put("C:\\KRV\\P.INI", c.text);
    if (setup == "ro") {
      ASSERT_EQ(files::set_read_only("C:\\KRV\\P.INI", true), files::FileError::none);
    }
    // The fault strikes when the new text is written, so the call must give up midway and leave
    // the old file in place.
    if (setup == "full") files::inject_fault("write", "C:\\KRV\\P.INI", files::FileError::disk_full, 0);
    before = stamp("C:\\KRV\\P.INI");
  }
  std::uint16_t rc = c.write ? dv::write_general_ini_config_string("P.INI", c.section, c.key, c.value)
                             : dv::delete_general_ini_config_string("P.INI", c.section, c.key);
  EXPECT_EQ(rc, c.rc);
  if (file) {
    if (c.after == "<same>") {
      EXPECT_EQ(stamp("C:\\KRV\\P.INI"), before);
    } else {
      EXPECT_EQ(bytes("C:\\KRV\\P.INI"), c.after);
    }
  }
  if (c.created == "<none>") {
    EXPECT_FALSE(has("C:\\VELTRO\\P.INI"));
  } else {
    EXPECT_EQ(bytes("C:\\VELTRO\\P.INI"), c.created);
  }
}

// A change writes the whole file anew in one form: lines end in CR LF and blanks around = go, so
// "B = 2" becomes "B=2" though only A was deleted. Indentation and the spelling of an existing key
// stay. The value in write_refused_value would bring in a line of its own, [X].
// delete_missing_read_only gives 1, not 3: with nothing to delete, the read-only mark does not
// matter.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeTest,
    testing::Values(
        ChangeCase{"write_existing", "", "[TARBO]\n  Key = 1 \n", true, "tarbo", "key", "2", 0, "[TARBO]\r\n  Key=2\r\n", "<none>"},
        ChangeCase{"write_adds_key", "", "[TARBO]\nA=1\n\n", true, "TARBO", "B", "2", 0, "[TARBO]\r\nA=1\r\n\r\nB=2\r\n", "<none>"},
        ChangeCase{"write_adds_section", "", "[X]\n", true, "TARBO", "B", "2", 0, "[X]\r\n[TARBO]\r\nB=2\r\n", "<none>"},
        ChangeCase{"write_creates_file", "", "<none>", true, "TARBO", "Key", "Yes", 0, "", "[TARBO]\r\nKey=Yes\r\n"},
        ChangeCase{"write_syntax_error", "", "[TARBO\nKey=1\n", true, "TARBO", "Key", "2", 3, "<same>", "<none>"},
        ChangeCase{"write_entry_before_header", "", "Key=1\n", true, "TARBO", "Key", "2", 3, "<same>", "<none>"},
        ChangeCase{"write_read_only", "ro", "[TARBO]\nKey=1\n", true, "TARBO", "Key", "2", 3, "<same>", "<none>"},
        ChangeCase{"write_disk_full", "full", "[TARBO]\nKey=1\n", true, "TARBO", "Key", "2", 3, "<same>", "<none>"},
        ChangeCase{"write_refused_value", "", "[TARBO]\nKey=1\n", true, "TARBO", "Key", "2\r\n[X]", 3, "<same>", "<none>"},
        ChangeCase{"delete_existing", "", "[TARBO]\nA=1\nB = 2\n", false, "TARBO", "a", "", 0, "[TARBO]\r\nB=2\r\n", "<none>"},
        ChangeCase{"delete_missing_key", "", "[TARBO]\nA = 1\n", false, "TARBO", "B", "", 1, "<same>", "<none>"},
        ChangeCase{"delete_missing_section", "", "[TARBO]\nA = 1\n", false, "X", "A", "", 1, "<same>", "<none>"},
        ChangeCase{"delete_no_file", "", "<none>", false, "TARBO", "A", "", 3, "", "<none>"},
        ChangeCase{"delete_syntax_error", "", "[TARBO]\nA=\"1\n", false, "TARBO", "A", "", 3, "<same>", "<none>"},
        ChangeCase{"delete_read_only", "ro", "[TARBO]\nA=1\n", false, "TARBO", "A", "", 3, "<same>", "<none>"},
        ChangeCase{"delete_missing_read_only", "ro", "[TARBO]\nA=1\n", false, "TARBO", "B", "", 1, "<same>", "<none>"},
        ChangeCase{"delete_disk_full", "full", "[TARBO]\nA=1\n", false, "TARBO", "A", "", 3, "<same>", "<none>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniHelp, EachCallSeesTheLastWrite) {
  put("C:\\VELTRO\\TARBO.INI", "; kept\n[TARBO]\n");
  for (const char* k : {"A", "B", "C"})
    ASSERT_EQ(dv::write_general_ini_config_string("TARBO.INI", "TARBO", k, k), 0);
  // b finds the key written as B and changes it in place, so the final text has B=two ahead of C.
  ASSERT_EQ(dv::write_general_ini_config_string("TARBO.INI", "TARBO", "b", "two"), 0);
  ASSERT_EQ(dv::delete_general_ini_config_string("TARBO.INI", "TARBO", "A"), 0);
  std::string out;
  EXPECT_EQ(dv::get_general_ini_config_string("TARBO.INI", "TARBO", "B", out, 1024, true), 0);
  EXPECT_EQ(out, "two");
  EXPECT_EQ(dv::get_general_ini_config_string("TARBO.INI", "TARBO", "A", out, 1024, true), 1);
  EXPECT_EQ(bytes("C:\\VELTRO\\TARBO.INI"), "; kept\r\n[TARBO]\r\nB=two\r\nC=C\r\n");
}

// ---- Directory lookups -------------------------------------------------------------
struct DirCase {
  const char* name;
  std::vector<std::string> files;
  std::string quorl, requester;
};
void PrintTo(const DirCase& c, std::ostream* os) { *os << c.name; }

class DirTest : public IniHelp, public testing::WithParamInterface<DirCase> {};

TEST_P(DirTest, FoundDirectories) {
  const DirCase& c = GetParam();
  put_all(c.files);
  // junk must be gone in every case: a lookup that finds nothing leaves an empty string.
  std::string q = "junk", r = "junk";
  // The result is a reference to the string passed in. The names are tried in the order given,
  // each through all of DPATH before the next one.
  EXPECT_EQ(&dv::dpath_directory(q, {"QUORL.EXE", "VANDEL.EXE", "PROTMAN.KRV"}), &q);
  EXPECT_EQ(&dv::dpath_directory(r, {"ZEKLAN.INI"}), &r);
  EXPECT_EQ(q, c.quorl);
  EXPECT_EQ(r, c.requester);
}

// Under name_order_before_dpath_order, VANDEL.EXE in C:\OTHER beats PROTMAN.KRV in C:\KRV,
// although C:\KRV comes first in DPATH. The case none shows that the program's and the current
// directory are not looked in.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirTest,
    testing::Values(
        DirCase{"none", {"C:\\VELTRO\\QUORL.EXE", "C:\\CUR\\ZEKLAN.INI"}, "", ""},
        DirCase{"quorl_exe", {"C:\\OTHER\\QUORL.EXE"}, "C:\\OTHER", ""},
        DirCase{"name_order_before_dpath_order", {"C:\\KRV\\PROTMAN.KRV", "C:\\OTHER\\VANDEL.EXE"}, "C:\\OTHER", ""},
        DirCase{"first_name_wins", {"C:\\KRV\\VANDEL.EXE", "C:\\OTHER\\QUORL.EXE"}, "C:\\OTHER", ""},
        DirCase{"protman_only", {"C:\\KRV\\protman.krv"}, "C:\\KRV", ""},
        DirCase{"requester", {"C:\\OTHER\\ZEKLAN.INI", "C:\\KRV\\QUORL.EXE"}, "C:\\KRV", "C:\\OTHER"},
        DirCase{"directory_not_a_file", {"C:\\KRV\\ZEKLAN.INI\\", "C:\\KRV\\QUORL.EXE\\"}, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniHelp, ProgramDirectoryIsTheProgramFilesDirectory) {
  // A program in the root gives "C:" without a backslash, so a caller can add one and a name in
  // the same way as for other directories.
  const std::vector<std::pair<const char*, std::string>> cases{
      {nullptr, "C:\\VELTRO"},
      {"D:\\NB\\SUB\\DEVADODU.EXE", "D:\\NB\\SUB"},
      {"C:\\DEVADODU.EXE", "C:"},
  };
  for (const auto& [program, want] : cases) {
    set_env("KORVO_PROGRAM", program);
    std::string out = "junk";
    EXPECT_EQ(&dv::program_directory(out), &out);
    EXPECT_EQ(out, want) << (program ? program : "(default)");
  }
  set_env("KORVO_PROGRAM", nullptr);
  // KORVO_PROGRAM is unset first, so the default program path applies and follows the boot drive.
  set_env("KORVO_BOOT_DRIVE", "E");
  std::string out;
  EXPECT_EQ(dv::program_directory(out), "E:\\VELTRO");
}

}  // namespace
