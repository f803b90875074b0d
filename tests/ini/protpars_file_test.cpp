// The INI handle calls against real workstation files: open results, live-handle checks,
// when a file is rewritten and when it is left alone, failed rewrites, and the file-level
// round trip.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ini/ini_fixture.h"
#include "ini/protpars.h"
#include "platform/files/files.h"

using namespace std::string_literals;

namespace {

class ProtparsFile : public ini_test::Workstation {
 protected:
  // Names in a directory, temporaries included, to see that none was left behind.
  std::vector<std::string> names(const std::string& dir) const { return ws().listing(dir); }
};

// ---- Opening -----------------------------------------------------------------------
struct OpenCase {
  const char* name;
  const char* setup;  // "file", "none", "dir", "syntax", "locked"
  const char* path;
  bool create;
  dv::IniResult rc;
  // On success this is the number of lines in the file, on a syntax error the number of the line
  // that failed, and 0 where nothing could be read.
  unsigned long lines;
};
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class OpenTest : public ProtparsFile, public testing::WithParamInterface<OpenCase> {};

TEST_P(OpenTest, ResultAndFileLeftAlone) {
  const OpenCase& c = GetParam();
  const std::string setup = c.setup;
  const std::string good = "; c\n[S]\nK=v\n";
  const std::string bad = "; c\n[S]\nK=v\n[T\nL=1\n";
  if (setup == "file" || setup == "locked") put("C:\\VELTRO\\P.INI", good);
  if (setup == "syntax") put("C:\\VELTRO\\P.INI", bad);
  if (setup == "dir") ws().make_dir("C:\\VELTRO\\P.INI");
  std::optional<testsupport::ForeignLock> lock;
  if (setup == "locked") lock.emplace(host("C:\\VELTRO\\P.INI"));
  if (lock) { ASSERT_TRUE(lock->held()); }
  Stamp before = setup == "file" || setup == "syntax" || setup == "locked" ? stamp("C:\\VELTRO\\P.INI") : Stamp{};

  dv::ProtocolIniFile* h = reinterpret_cast<dv::ProtocolIniFile*>(&before);  // must be reset
  // No case expects 999, so a match with 0 shows that the count is written on failure too and not
  // just left alone.
  unsigned long n = 999;
  ASSERT_EQ(dv::OpenProtocolIni(c.path, &h, &n, c.create), c.rc);
  EXPECT_EQ(n, c.lines);
  if (c.rc == dv::ini_rc::ok) {
    ASSERT_NE(h, nullptr);
    // The handle reports the name as the caller spelled it. In name_case_ignored the file was put
    // as P.INI, yet the expected name is the lower-case one that was passed in.
    EXPECT_EQ(dv::GetProtocolIniFileName(h), std::string(c.path));
    EXPECT_EQ(dv::CloseProtocolIni(h), dv::ini_rc::ok);
  } else {
    EXPECT_EQ(h, nullptr);
  }
  if (!before.bytes.empty()) {
    // Open and close without an edit must not touch the file. For existing_with_create this also
    // shows that the create flag does not empty a file that is already there.
    EXPECT_EQ(stamp("C:\\VELTRO\\P.INI"), before);
  }
}

// Code 1 means that no such file was found, code 2 that the file could not be opened or created,
// as with a directory, a lock or a missing parent directory under create. In syntax_error the bad
// text has five lines, but the count is 4, because reading stops at the unclosed header [T. The
// case names become test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenTest,
    testing::Values(OpenCase{"existing", "file", "C:\\VELTRO\\P.INI", false, 0, 3},
                    OpenCase{"name_case_ignored", "file", "c:\\veltro\\p.ini", false, 0, 3},
                    OpenCase{"existing_with_create", "file", "C:\\VELTRO\\P.INI", true, 0, 3},
                    OpenCase{"missing", "none", "C:\\VELTRO\\P.INI", false, 1, 0},
                    OpenCase{"missing_drive", "none", "Q:\\P.INI", false, 1, 0},
                    OpenCase{"missing_dir_with_create", "none", "C:\\NODIR\\P.INI", true, 2, 0},
                    OpenCase{"directory", "dir", "C:\\VELTRO\\P.INI", false, 2, 0},
                    OpenCase{"syntax_error", "syntax", "C:\\VELTRO\\P.INI", false, 3, 4},
                    OpenCase{"in_use", "locked", "C:\\VELTRO\\P.INI", false, 2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProtparsFile, CreateMakesAnEmptyFileUnderTheGivenName) {
  dv::ProtocolIniFile* h = nullptr;
  ASSERT_EQ(dv::OpenProtocolIni("C:\\VELTRO\\New.Ini", &h, nullptr, true), dv::ini_rc::ok);
  EXPECT_TRUE(has("C:\\VELTRO\\New.Ini"));
  EXPECT_EQ(bytes("C:\\VELTRO\\New.Ini"), "");
  ASSERT_EQ(h->sections.size(), 1u);  // only the unnamed leading part
  EXPECT_EQ(dv::CloseProtocolIni(h), dv::ini_rc::ok);
  EXPECT_EQ(bytes("C:\\VELTRO\\New.Ini"), "");
}

TEST_F(ProtparsFile, BytesAlreadyReadAreTiedToTheFileWithoutReadingItAgain) {
  // The file on disk says otherwise: the bytes given are the ones the handle holds.
  put("C:\\VELTRO\\P.INI", "[S]\r\nK=on disk\r\n");
  dv::ProtocolIniFile* h = nullptr;
  unsigned long lines = 0;
  ASSERT_EQ(dv::OpenProtocolIniBytes("C:\\VELTRO\\P.INI", "[S]\r\nK=given\r\n", &h, &lines), dv::ini_rc::ok);
  EXPECT_EQ(lines, 2u);
  EXPECT_EQ(dv::GetProtocolIniFileName(h), "C:\\VELTRO\\P.INI");
  std::string out;
  ASSERT_EQ(dv::GetProtocolIniValue(h, "S", "K", out, 100), dv::ini_rc::ok);
  EXPECT_EQ(out, "given");
  // The edit goes into the model built from the given bytes, and the close writes that model to
  // the tied name. The text K=on disk is therefore replaced without having been read.
  ASSERT_EQ(dv::UpdateProtocolIniValue(h, "S", "K", "new"), dv::ini_rc::ok);
  ASSERT_EQ(dv::CloseProtocolIni(h), dv::ini_rc::ok);
  EXPECT_EQ(bytes("C:\\VELTRO\\P.INI"), "[S]\r\nK=new\r\n");
  // Bytes that do not parse give the open's error and no handle, as a file holding them would.
  dv::ProtocolIniFile* from_file = nullptr;
  dv::ProtocolIniFile* from_bytes = nullptr;
  unsigned long file_line = 0, bytes_line = 0;
  put("C:\\VELTRO\\BAD.INI", "[S]\r\n[broken\r\n");
  const dv::IniResult rc = dv::OpenProtocolIni("C:\\VELTRO\\BAD.INI", &from_file, &file_line);
  ASSERT_NE(rc, dv::ini_rc::ok);
  EXPECT_EQ(dv::OpenProtocolIniBytes("C:\\VELTRO\\BAD.INI", "[S]\r\n[broken\r\n", &from_bytes, &bytes_line), rc);
  EXPECT_EQ(from_bytes, nullptr);
  EXPECT_EQ(bytes_line, file_line);
}

// ---- Live handles ------------------------------------------------------------------
TEST_F(ProtparsFile, OnlyLiveHandlesAreServed) {
  put("C:\\VELTRO\\P.INI", "[S]\nK=v\n");
  Stamp before = stamp("C:\\VELTRO\\P.INI");
  dv::ProtocolIniFile* h = nullptr;
  ASSERT_EQ(dv::OpenProtocolIni("C:\\VELTRO\\P.INI", &h), dv::ini_rc::ok);
  // Leaves an unsaved edit in the live handle, so the unchanged stamp further down also shows that
  // updates stay in memory until the close.
  ASSERT_EQ(dv::UpdateProtocolIniValue(h, "S", "K", "w"), dv::ini_rc::ok);

  // A record that claims to be a handle but was never handed out.
  dv::ProtocolIniFile forged;
  // The record passes a self-pointer check, names a real file and claims to be modified. Code that
  // relied on these fields would rewrite P.INI on close, so a handle has to be recognised by
  // something outside the record.
  forged.self = &forged;
  forged.file_name = "C:\\VELTRO\\P.INI";
  forged.modified = true;
  std::string out = "keep";
  for (dv::ProtocolIniFile* bad : {static_cast<dv::ProtocolIniFile*>(nullptr), &forged}) {
    EXPECT_EQ(dv::GetProtocolIniFileName(bad), std::nullopt);
    EXPECT_EQ(dv::GetProtocolIniValue(bad, "S", "K", out, 9), dv::ini_rc::bad_handle);
    EXPECT_EQ(dv::UpdateProtocolIniValue(bad, "S", "K", "x"), dv::ini_rc::bad_handle);
    EXPECT_EQ(dv::DeleteProtocolIniValue(bad, "S", "K"), dv::ini_rc::bad_handle);
    EXPECT_EQ(dv::CloseProtocolIni(bad), dv::ini_rc::bad_handle);
  }
  EXPECT_EQ(out, "keep");
  EXPECT_EQ(stamp("C:\\VELTRO\\P.INI"), before);  // the forged close wrote nothing

  ASSERT_EQ(dv::CloseProtocolIni(h), dv::ini_rc::ok);
  EXPECT_EQ(bytes("C:\\VELTRO\\P.INI"), "[S]\r\nK=w\r\n");
  // The closed handle is gone: every call refuses it and the file stays as closed.
  Stamp closed = stamp("C:\\VELTRO\\P.INI");
  // h still holds the old address, but the record behind it has been released. The calls have to
  // refuse it by its address, without reading through it.
  EXPECT_EQ(dv::GetProtocolIniFileName(h), std::nullopt);
  EXPECT_EQ(dv::UpdateProtocolIniValue(h, "S", "K", "x"), dv::ini_rc::bad_handle);
  EXPECT_EQ(dv::CloseProtocolIni(h), dv::ini_rc::bad_handle);
  EXPECT_EQ(stamp("C:\\VELTRO\\P.INI"), closed);
  dv::ProtocolIniFile** null_out = nullptr;
  EXPECT_EQ(dv::OpenProtocolIni("C:\\VELTRO\\P.INI", null_out), dv::ini_rc::bad_handle);
}

// ---- Rewrite or not ----------------------------------------------------------------
// What a session does to an open file, and whether the file must then be rewritten.
struct SessionCase {
  const char* name;
  // Words are split at single blanks, so section, key and value cannot contain one. "u other X 1"
  // updates key X in section other to 1.
  std::vector<std::string> ops;  // "g S K", "u S K V", "d S K"
  bool rewritten;
  std::string expected;  // the file after close when rewritten
};
void PrintTo(const SessionCase& c, std::ostream* os) { *os << c.name; }

// Holds several things that a rewrite alters: plain \n line ends, blanks around equals signs, an
// equals sign with nothing after it and a last line without a line end. An unneeded rewrite would
// therefore show in the bytes.
const std::string kFile =
    "; TARBO settings \n\n[TARBO]\n  Key1 = One  \nFlag\nEmpty =\nQ = \"a b\"\n\n[other]\nX=1";

class SessionTest : public ProtparsFile, public testing::WithParamInterface<SessionCase> {};

TEST_P(SessionTest, RewrittenOnlyWhenChanged) {
  const SessionCase& c = GetParam();
  put("C:\\VELTRO\\TARBO.INI", kFile);
  Stamp before = stamp("C:\\VELTRO\\TARBO.INI");
  dv::ProtocolIniFile* h = nullptr;
  ASSERT_EQ(dv::OpenProtocolIni("C:\\VELTRO\\TARBO.INI", &h), dv::ini_rc::ok);
  for (const std::string& op : c.ops) {
    std::vector<std::string> w;
    // The last word has no blank after it, so q is set to the end of the text and the next p lies
    // past it, which ends the loop. For "g S K" of length 5, p takes 0, 2 and 4 and stops at 6.
    for (size_t p = 0, q; p <= op.size(); p = q + 1) {
      q = op.find(' ', p);
      if (q == std::string::npos) q = op.size();
      w.push_back(op.substr(p, q - p));
    }
    std::string out;
    if (w[0] == "g") dv::GetProtocolIniValue(h, w[1], w[2], out, 100);
    if (w[0] == "u") {
      EXPECT_EQ(dv::UpdateProtocolIniValue(h, w[1], w[2], w[3]), dv::ini_rc::ok) << op;
    }
    if (w[0] == "d") dv::DeleteProtocolIniValue(h, w[1], w[2]);
  }
  ASSERT_EQ(dv::CloseProtocolIni(h), dv::ini_rc::ok);
  if (c.rewritten) {
    EXPECT_EQ(bytes("C:\\VELTRO\\TARBO.INI"), c.expected);
  } else {
    EXPECT_EQ(stamp("C:\\VELTRO\\TARBO.INI"), before);
  }
  EXPECT_EQ(names("C:\\VELTRO"), std::vector<std::string>{"TARBO.INI"});
}

// In update, "  Key1 = One  " becomes "  Key1=Two": the indent stays, the other blanks go, and
// Empty loses its equals sign. Writing the value that is already there still counts as a change.
// In the last case New=5 follows the blank line because that line belongs to TARBO, and [other]
// keeps its header after losing its only key.
INSTANTIATE_TEST_SUITE_P(
    Cases, SessionTest,
    testing::Values(
        SessionCase{"nothing", {}, false, ""},
        SessionCase{"reads_only", {"g TARBO Key1", "g tarbo q", "g TARBO Nope", "g Nope X", "g OTHER X"}, false, ""},
        SessionCase{"missing_deletes", {"d TARBO Nope", "d Nope Key1", "g TARBO Flag"}, false, ""},
        SessionCase{"update",
                    {"u TARBO Key1 Two"},
                    true,
                    "; TARBO settings \r\n\r\n[TARBO]\r\n  Key1=Two\r\nFlag\r\nEmpty\r\nQ=\"a b\"\r\n\r\n"
                    "[other]\r\nX=1\r\n"},
        SessionCase{"same_value_still_rewrites",
                    {"u other X 1"},
                    true,
                    "; TARBO settings \r\n\r\n[TARBO]\r\n  Key1=One\r\nFlag\r\nEmpty\r\nQ=\"a b\"\r\n\r\n"
                    "[other]\r\nX=1\r\n"},
        SessionCase{"add_after_blank_and_new_section",
                    {"u TARBO New 5", "u Added K v", "d other X"},
                    true,
                    "; TARBO settings \r\n\r\n[TARBO]\r\n  Key1=One\r\nFlag\r\nEmpty\r\nQ=\"a b\"\r\n\r\n"
                    "New=5\r\n[other]\r\n[Added]\r\nK=v\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Failed rewrites ---------------------------------------------------------------
// A rewrite that cannot be done returns 2, releases the handle and leaves the old file whole.
struct FailCase {
  const char* name;
  const char* cause;  // "read_only", "locked", "disk_full", "removed_dir"
};
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class FailTest : public ProtparsFile, public testing::WithParamInterface<FailCase> {};

TEST_P(FailTest, OldFileStaysWhole) {
  const std::string cause = GetParam().cause;
  put("C:\\VELTRO\\P.INI", "[S]\nK=v\n");
  Stamp before = stamp("C:\\VELTRO\\P.INI");
  dv::ProtocolIniFile* h = nullptr;
  ASSERT_EQ(dv::OpenProtocolIni("C:\\VELTRO\\P.INI", &h), dv::ini_rc::ok);
  ASSERT_EQ(dv::UpdateProtocolIniValue(h, "S", "K", "new"), dv::ini_rc::ok);
  // The obstacle is put in place after the open and the update, so the close is the first call to
  // meet it.
  std::optional<testsupport::ForeignLock> lock;
  if (cause == "read_only") {
    ASSERT_EQ(files::set_read_only("C:\\VELTRO\\P.INI", true), files::FileError::none);
  }
  if (cause == "locked") lock.emplace(host("C:\\VELTRO\\P.INI"));
  if (lock) { ASSERT_TRUE(lock->held()); }
  if (cause == "disk_full") files::inject_fault("write", "C:\\VELTRO\\P.INI", files::FileError::disk_full);
  // The handle is released even when the rewrite fails, so the edit is gone with it. A caller has
  // to open the file again and repeat the edit, as the end of this test does.
  EXPECT_EQ(dv::CloseProtocolIni(h), dv::ini_rc::cannot_open);
  EXPECT_EQ(dv::GetProtocolIniFileName(h), std::nullopt);
  EXPECT_EQ(bytes("C:\\VELTRO\\P.INI"), before.bytes);
  EXPECT_EQ(names("C:\\VELTRO"), std::vector<std::string>{"P.INI"});

  // With the cause gone, the same edit goes through.
  lock.reset();
  files::clear_faults();
  files::set_read_only("C:\\VELTRO\\P.INI", false);
  ASSERT_EQ(dv::OpenProtocolIni("C:\\VELTRO\\P.INI", &h), dv::ini_rc::ok);
  ASSERT_EQ(dv::UpdateProtocolIniValue(h, "S", "K", "new"), dv::ini_rc::ok);
  EXPECT_EQ(dv::CloseProtocolIni(h), dv::ini_rc::ok);
  EXPECT_EQ(bytes("C:\\VELTRO\\P.INI"), "[S]\r\nK=new\r\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, FailTest,
                         testing::Values(FailCase{"read_only", "read_only"}, FailCase{"locked", "locked"},
                                         FailCase{"disk_full", "disk_full"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProtparsFile, ReadOnlyFileCanBeRead) {
  put("C:\\VELTRO\\P.INI", "[S]\nK = v\n");
  ASSERT_EQ(files::set_read_only("C:\\VELTRO\\P.INI", true), files::FileError::none);
  Stamp before = stamp("C:\\VELTRO\\P.INI");
  dv::ProtocolIniFile* h = nullptr;
  ASSERT_EQ(dv::OpenProtocolIni("C:\\VELTRO\\P.INI", &h), dv::ini_rc::ok);
  std::string out;
  EXPECT_EQ(dv::GetProtocolIniValue(h, "s", "k", out, 5), dv::ini_rc::ok);
  EXPECT_EQ(out, "v");
  EXPECT_EQ(dv::DeleteProtocolIniValue(h, "S", "missing"), dv::ini_rc::no_key);
  // Neither the read nor the failed delete marks the model as modified, so the close has nothing
  // to write. A rewrite attempt would return 2 here, as the read_only case above shows.
  EXPECT_EQ(dv::CloseProtocolIni(h), dv::ini_rc::ok);
  EXPECT_EQ(stamp("C:\\VELTRO\\P.INI"), before);
}

// ---- Round trip through the file ---------------------------------------------------
// Open, edit, close; the rewritten file opens to the edited model, and closing that copy
// after the same edit again gives the same bytes.
TEST_F(ProtparsFile, RewriteReadsBackAsTheEditedModel) {
  // kFile, the lone comment and the last two texts have no section S, so the update adds one at
  // the end. The third has [S] and [s], and only the first is changed. Its s suffix keeps the
  // bytes after the \0, which a plain literal would cut off.
  const std::vector<std::string> texts{
      kFile,
      "; only a comment",
      "[S]\r\n  \tK\t=\t\"\"\t\r\nx\0y=\xff\r\r\n[s]\nK=dup\n"s,
      "[A]\nB rest of line\nC  =  \"q\",\"r\"  \n  ;  c  \n[ B ] junk\n=orphan\n   =\n",
      "[L]\nK=" + std::string(20000, 'z') + "\n"};
  for (const std::string& t : texts) {
    put("C:\\VELTRO\\R.INI", t);
    dv::ProtocolIniFile* h = nullptr;
    ASSERT_EQ(dv::OpenProtocolIni("C:\\VELTRO\\R.INI", &h), dv::ini_rc::ok) << t;
    ASSERT_EQ(dv::UpdateProtocolIniValue(h, "S", "K", "edited"), dv::ini_rc::ok);
    // This is a copy, because the close below releases the handle and its sections.
    auto edited = h->sections;
    ASSERT_EQ(dv::CloseProtocolIni(h), dv::ini_rc::ok);
    const std::string once = bytes("C:\\VELTRO\\R.INI");

    ASSERT_EQ(dv::OpenProtocolIni("C:\\VELTRO\\R.INI", &h), dv::ini_rc::ok) << once;
    EXPECT_EQ(h->sections, edited) << testing::PrintToString(t);
    EXPECT_FALSE(h->modified);
    // Repeats the edit to mark the model as modified. Without it the close would leave the file
    // alone, and the comparison of bytes would hold without a second rewrite.
    ASSERT_EQ(dv::UpdateProtocolIniValue(h, "S", "K", "edited"), dv::ini_rc::ok);
    ASSERT_EQ(dv::CloseProtocolIni(h), dv::ini_rc::ok);
    EXPECT_EQ(bytes("C:\\VELTRO\\R.INI"), once) << testing::PrintToString(t);
  }
}

}  // namespace
