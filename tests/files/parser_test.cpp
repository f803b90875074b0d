// The line model: normalised matching, ordering, insertion and deletion, values, extensions,
// and byte-exact round trips through the workstation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/parser.h"
#include "fixture.h"

using namespace dv;

namespace {

// Follows only the forward links and copies each text, so a comparison with its result proves
// content and order but tells nothing of `previous`, `last_entry` or the count. Tests that change
// the list therefore mostly pair it with expect_consistent.
std::vector<std::string> texts(const File_Description& fd) {
  std::vector<std::string> v;
  for (File_Entry* e = fd.first_entry; e; e = e->next) v.push_back(e->text);
  return v;
}

// Links, count, numbering and the backward chain all agree.
void expect_consistent(const File_Description& fd) {
  // Numbering starts at 0 and has no gaps: a list of four lines must carry 0, 1, 2 and 3. An
  // insertion or deletion that does not renumber the entries behind it fails here.
  std::uint32_t n = 0;
  const File_Entry* prev = nullptr;
  for (const File_Entry* e = fd.first_entry; e; e = e->next) {
    EXPECT_EQ(e->line_number, n);
    EXPECT_EQ(e->previous, prev);
    prev = e;
    ++n;
  }
  // For an empty list the loop body never runs, so `prev` is still null and `n` is 0; the two
  // checks then demand a null last_entry and a count of zero.
  EXPECT_EQ(fd.last_entry, prev);
  EXPECT_EQ(fd.entry_count, n);
}

// Appends to what the description already holds, so a second call extends the list. The ASSERT
// leaves only this helper when a line cannot be added; the calling test goes on.
void fill(File_Description& fd, const std::vector<std::string>& lines) {
  for (const auto& l : lines) ASSERT_EQ(Add_New_Line(fd, l), 0);
}

}  // namespace

// Without "=" a run of blanks shrinks to its first character, even at the end of the line. With
// "=" the blanks on both sides of each one and at the end go altogether: " \t x = y \t= z\r\n"
// loses its leading run, the blanks at both signs and the line end, and becomes "X=Y=Z".
TEST(NormalizedForm, Table) {
  struct Case { const char* line; const char* form; } cases[] = {
      {"  set   Path = C:\\A;C:\\B ", "SET PATH=C:\\A;C:\\B"},
      {"SET PATH= C:\\X", "SET PATH=C:\\X"},
      {"a\t \tb", "A\tB"},              // a run shrinks to its first character
      {" \t x = y \t= z\r\n", "X=Y=Z"},  // every "=" and the end
      {"", ""},
      {"   ", ""},
      {"=", "="},
      {"x =", "X="},
      {"net  start \t", "NET START "},  // no "=": the trailing run shrinks like any other
      {"a = b  ", "A=B"},
      {"caf\xe9 = \x01", "CAF\xe9=\x01"},  // only ASCII letters change case
  };
  for (const auto& c : cases) EXPECT_EQ(Normalized_Form(c.line), c.form) << c.line;
}

// The line is compared in its normalised form, the key as it stands except for letter case. "net
// start  " becomes "NET START " and so begins with that key, while "X=1  " becomes "X=1", which is
// shorter than the key "X=1 " and cannot match.
TEST(FindEntry, PrefixMatchTable) {
  struct Case { const char* line; const char* key; bool match; } cases[] = {
      {"   Set    PATH =C:\\X", "SET PATH=", true},
      {"SET PATH= C:\\X", "SET PATH=", true},
      {"set path = x", "set path=", true},
      {"SETPATH=C:\\X", "SET PATH=", false},
      {"SET PATH=X", "PATH=", false},           // plain prefixes
      {"SET PATHX=1", "SET PATH", true},
      {"SET PATH=X", "SET PATH =", false},       // keys are not normalised
      {"SET\tPATH=X", "SET PATH=", false},       // the run keeps its tab
      {"DEVICE=C:\\X.SYS", "DEVICE=C:\\X.SYS", true},
      {"DEVICE", "DEVICE=", false},              // line shorter than the key
      {"net start  ", "NET START ", true},        // trailing blanks stay without "="
      {"X=1  ", "X=1 ", false},                   // and go with it
      {"anything", "", true},
  };
  for (const auto& c : cases) {
    File_Description fd;
    Initialize_File_Description(fd);
    // The line under test comes second, so a hit needs the search to step past an entry that does
    // not fit.
    fill(fd, {"REM first", c.line});
    // `out` starts at a real entry, not at null. In the cases without a match the two checks
    // together then prove that Find_Entry resets it.
    File_Entry* out = fd.first_entry;
    File_Entry* r = Find_Entry(fd, out, c.key);
    EXPECT_EQ(r, out);
    // An empty key is a prefix of every line and stops at "REM first", not at the line of the
    // case, so it needs a branch of its own.
    if (std::string(c.key).empty()) {
      EXPECT_EQ(r, fd.first_entry);
    } else if (c.match) {
      ASSERT_NE(r, nullptr) << c.line << " / " << c.key;
      // Matching leaves the entry alone: its text keeps the spelling and blanks it was added with.
      EXPECT_EQ(r->text, c.line);
    } else {
      EXPECT_EQ(r, nullptr) << c.line << " / " << c.key;
    }
  }
}

TEST(FindEntry, EarlierOfTwoAndErasing) {
  File_Description fd;
  fill(fd, {"x", "SET A=1", "y", "set a = 2", "z"});
  EXPECT_EQ(Find_Entry(fd, "SET A=")->text, "SET A=1");

  // The result tells whether a line was erased: 1 here, 0 in the last check, where no match is
  // left. Only the first match goes, so "set a = 2" stays.
  EXPECT_EQ(Erase_Text_Line(fd, "SET A="), 1);
  EXPECT_EQ(texts(fd), (std::vector<std::string>{"x", "y", "set a = 2", "z"}));
  expect_consistent(fd);

  fill(fd, {"SET A=3"});
  // Two lines go here, "set a = 2" and the new "SET A=3", and the result is still 0: it is not a
  // count of erased lines.
  EXPECT_EQ(Erase_All_Matching_Text_Lines(fd, "SET A="), 0);
  EXPECT_EQ(texts(fd), (std::vector<std::string>{"x", "y", "z"}));
  expect_consistent(fd);
  EXPECT_EQ(Erase_Text_Line(fd, "SET A="), 0);
}

TEST(FindEntry, EraseAllNeighboursAndEnds) {
  File_Description fd;
  // The matches stand at both ends and in neighbouring pairs. A loop that skipped the entry after
  // an erased one would leave "K2" or "K4" behind.
  fill(fd, {"K1", "K2", "a", "K3", "K4", "b", "K5"});
  Erase_All_Matching_Text_Lines(fd, "K");
  EXPECT_EQ(texts(fd), (std::vector<std::string>{"a", "b"}));
  expect_consistent(fd);
  Erase_All_Matching_Text_Lines(fd, "");
  EXPECT_EQ(fd.entry_count, 0u);
  EXPECT_EQ(fd.first_entry, nullptr);
  EXPECT_EQ(fd.last_entry, nullptr);
}

TEST(Ordering, BeforeAndAfterEntry) {
  File_Description fd;
  fill(fd, {"REM", "B=1", "A=1", "C=1"});
  File_Entry* before = nullptr;
  // Before_Entry moves its pointer only to an earlier line. From null it takes "A=1" (number 2),
  // then "B=1" (number 1), and a key without a match changes nothing. After_Entry below is the
  // mirror image: it takes "A=1" and stays there, because "B=1" comes earlier.
  Before_Entry(fd, before, "A=");
  Before_Entry(fd, before, "B=");
  Before_Entry(fd, before, "MISSING=");
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(before->text, "B=1");

  File_Entry* after = nullptr;
  After_Entry(fd, after, "A=");
  After_Entry(fd, after, "B=");
  After_Entry(fd, after, "MISSING=");
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->text, "A=1");

  File_Entry* none = nullptr;
  Before_Entry(fd, none, "MISSING=");
  EXPECT_EQ(none, nullptr);

  // Insert before the earliest, as the writers do.
  ASSERT_EQ(Insert_Entry_Before(fd, before, "NEW=1"), 0);
  EXPECT_EQ(texts(fd), (std::vector<std::string>{"REM", "NEW=1", "B=1", "A=1", "C=1"}));
  expect_consistent(fd);
}

TEST(Insertion, EveryPosition) {
  File_Description fd;
  Initialize_File_Description(fd);
  // A null position means "append". On an empty list the new entry has to become both first and
  // last.
  ASSERT_EQ(Insert_Entry_Before(fd, nullptr, "b"), 0);   // empty list
  ASSERT_EQ(Insert_Entry_Before(fd, fd.first_entry, "a"), 0);  // before the first
  ASSERT_EQ(Insert_Entry_Before(fd, nullptr, "d"), 0);   // at the end
  ASSERT_EQ(Insert_Entry_Before(fd, fd.last_entry, "c"), 0);  // in between
  EXPECT_EQ(texts(fd), (std::vector<std::string>{"a", "b", "c", "d"}));
  expect_consistent(fd);
}

TEST(Deletion, EveryPositionAndRefill) {
  File_Description fd;
  fill(fd, {"a", "b", "c", "d"});
  Delete_Entry(fd, fd.first_entry->next);  // middle
  EXPECT_EQ(texts(fd), (std::vector<std::string>{"a", "c", "d"}));
  expect_consistent(fd);
  Delete_Entry(fd, fd.first_entry);  // first
  Delete_Entry(fd, fd.last_entry);   // last
  EXPECT_EQ(texts(fd), (std::vector<std::string>{"c"}));
  expect_consistent(fd);
  // Removing the only entry must clear both ends. The refill below would otherwise link its line
  // to an entry that no longer exists.
  Delete_Entry(fd, fd.first_entry);  // only
  EXPECT_EQ(fd.entry_count, 0u);
  EXPECT_EQ(fd.first_entry, nullptr);
  EXPECT_EQ(fd.last_entry, nullptr);
  fill(fd, {"again"});
  EXPECT_EQ(texts(fd), (std::vector<std::string>{"again"}));
  expect_consistent(fd);
}

TEST(Deletion, ClearKeepsNameAndReleasesLongLists) {
  File_Description fd;
  fd.file_name = "C:\\CONFIG.SYS";
  // 70000 entries go past 65535, so a line number or count kept in 16 bits would wrap. The last
  // number is 69999 because counting starts at 0.
  for (int i = 0; i < 70000; ++i) ASSERT_EQ(Add_New_Line(fd, "x"), 0);
  EXPECT_EQ(fd.last_entry->line_number, 69999u);
  Clear_File_Description(fd);
  EXPECT_EQ(fd.entry_count, 0u);
  EXPECT_EQ(fd.first_entry, nullptr);
  EXPECT_EQ(fd.file_name, "C:\\CONFIG.SYS");
}

TEST(Values, FindEntryValue) {
  struct Case { const char* line; const char* value; } cases[] = {
      {"THREADS = 256", "256"},
      {"THREADS=256 ", "256 "},
      {"REM no value", ""},
      {"A= \t", ""},
      {"A==B", "=B"},
  };
  for (const auto& c : cases) {
    File_Entry e;
    e.text = c.line;
    // 99 lies beyond every text in the table, so substr would throw if Find_Entry_Value left the
    // position unset. For a line without a value the position must be the length of the text,
    // which makes substr return "".
    std::size_t pos = 99;
    Find_Entry_Value(&e, pos);
    EXPECT_EQ(e.text.substr(pos), c.value) << c.line;
    EXPECT_EQ(Entry_Value(&e), c.value);
    EXPECT_EQ(e.text, c.line);
  }
}

TEST(Values, SubstituteEntryText) {
  File_Description fd;
  fill(fd, {"a", "b"});
  Substitute_Entry_Text(fd.last_entry, "SET X=1");
  EXPECT_EQ(texts(fd), (std::vector<std::string>{"a", "SET X=1"}));
}

// The new extension replaces what follows the last ".", and the "." itself stays, so "C:\\TRAIL."
// gains "UPD" directly behind it. A name without any "." comes back unchanged.
TEST(Names, ChangeFileExtension) {
  struct Case { const char* name; const char* result; } cases[] = {
      {"C:\\CONFIG.SYS", "C:\\CONFIG.UPD"},
      {"C:\\DIR.X\\CONFIG", "C:\\DIR.UPD"},  // only the last "." counts
      {"C:\\NODOT", "C:\\NODOT"},
      {"C:\\TRAIL.", "C:\\TRAIL.UPD"},
  };
  for (const auto& c : cases) {
    File_Description fd;
    fd.file_name = c.name;
    Change_File_Extension(fd, "UPD");
    EXPECT_EQ(fd.file_name, c.result);
  }
}

TEST(StringUtilities, Table) {
  std::string s = " \t x y ";
  Strip_Leading_Blanks(s);
  EXPECT_EQ(s, "x y ");
  s = " a \tb\r\n";
  Strip_All_Whitespace(s);
  EXPECT_EQ(s, "ab");
  s = "a  b\t\tc d \n";
  Compress_Whitespace(s);
  EXPECT_EQ(s, "a b\tc d ");
  s = " KEY \t= \tvalue  \r\n";
  // The caller passes the position of the "=". Blanks on both sides of it and at the end of the
  // line go, but the leading blank before "KEY" stays.
  Strip_Whitespace(s, s.find('='));
  EXPECT_EQ(s, " KEY=value");
  s = "KEY = ";
  Strip_Whitespace(s, s.find('='));
  EXPECT_EQ(s, "KEY=");
}

// ---- Through the workstation ------------------------------------------------------

class LineFiles : public filestest::WorkstationTest {};

TEST_F(LineFiles, RoundTripsLineForLine) {
  std::string long_line(5000, 'L');
  long_line[1023] = '=';
  // `out` empty: the file comes back byte for byte.
  struct Case { const char* name; std::string bytes; std::vector<std::string> lines; std::string out; } cases[] = {
      {"empty", "", {}, ""},
      {"blank lines", "a\r\n\r\n\r\nb\r\n", {"a", "", "", "b"}, ""},
      {"no final line end", "a\r\nlast", {"a", "last"}, "a\r\nlast\r\n"},
      {"NUL and 8-bit", std::string("x\0y\r\n\xe9\xff\r\n", 9), {std::string("x\0y", 3), "\xe9\xff"}, ""},
      {"long line", "REM\r\n" + long_line + "\r\nEND\r\n", {"REM", long_line, "END"}, ""},
      {"stray CR inside", "a\rb\r\n", {"a\rb"}, ""},
      {"bare line feeds", "a\nb\n", {"a", "b"}, "a\r\nb\r\n"},
      {"CR before CR LF", "a\r\r\n", {"a\r"}, ""},
  };
  for (const auto& c : cases) {
    put("C:\\T.TXT", c.bytes);
    File_Description fd;
    Initialize_File_Description(fd);
    ASSERT_EQ(Read_File(fd, "C:\\T.TXT"), 0) << c.name;
    EXPECT_EQ(texts(fd), c.lines) << c.name;
    expect_consistent(fd);
    // No name is passed: Write_File writes to the name that Read_File stored in the description.
    ASSERT_EQ(Write_File(fd), 0);
    EXPECT_EQ(get("C:\\T.TXT"), c.out.empty() ? c.bytes : c.out) << c.name;
  }
}

TEST_F(LineFiles, AnUnterminatedLastLineGetsItsLineEndBeforeAddedLines) {
  put("C:\\T.TXT", "a\r\nlast");
  File_Description fd;
  ASSERT_EQ(Read_File(fd, "C:\\T.TXT"), 0);
  Add_New_Line(fd, "added");
  ASSERT_EQ(Write_File(fd), 0);
  EXPECT_EQ(get("C:\\T.TXT"), "a\r\nlast\r\nadded\r\n");

  // Reading appends; the description then names the second file.
  File_Description fd2;
  ASSERT_EQ(Read_File(fd2, "C:\\T.TXT"), 0);
  put("C:\\U.TXT", "x\r\ny");
  ASSERT_EQ(Read_File(fd2, "C:\\U.TXT"), 0);
  // By now fd2 holds the three lines of T.TXT followed by "x" and "y". Without "y" four are left,
  // and they go to U.TXT, the file read last.
  Delete_Entry(fd2, fd2.last_entry);
  ASSERT_EQ(Write_File(fd2), 0);
  EXPECT_EQ(get("C:\\U.TXT"), "a\r\nlast\r\nadded\r\nx\r\n");
}

TEST_F(LineFiles, ManyLinesInOrder) {
  std::string bytes;
  for (int i = 0; i < 700; ++i) bytes += "LINE " + std::to_string(i) + "\r\n";
  put("C:\\CONFIG.SYS", bytes);
  File_Description fd;
  ASSERT_EQ(Read_File(fd, "C:\\CONFIG.SYS"), 0);
  EXPECT_EQ(fd.entry_count, 700u);
  expect_consistent(fd);
  EXPECT_EQ(Find_Entry(fd, "line 699")->line_number, 699u);
  ASSERT_EQ(Write_File(fd), 0);
  EXPECT_EQ(get("C:\\CONFIG.SYS"), bytes);
}

TEST_F(LineFiles, OpenAndCreateFailures) {
  File_Description fd;
  EXPECT_EQ(Read_File(fd, "C:\\MISSING.TXT"), 1);
  // The name is stored even when the open fails, while the list stays empty.
  EXPECT_EQ(fd.file_name, "C:\\MISSING.TXT");
  EXPECT_EQ(fd.entry_count, 0u);
  EXPECT_EQ(Read_File(fd, "Q:\\NODRIVE.TXT"), 1);

  fill(fd, {"keep"});
  fd.file_name = "C:\\NO\\SUCH\\DIR\\X.TXT";
  EXPECT_EQ(Write_File(fd), 1);
  put("C:\\RO.TXT", "old\r\n");
  make_read_only("C:\\RO.TXT", true);
  fd.file_name = "C:\\RO.TXT";
  EXPECT_EQ(Write_File(fd), 1);
  // A refused write costs nothing on either side: the file keeps its old bytes, and the
  // description keeps its lines for another try.
  EXPECT_EQ(get("C:\\RO.TXT"), "old\r\n");
  EXPECT_EQ(texts(fd), (std::vector<std::string>{"keep"}));
}

TEST_F(LineFiles, EmptyDescriptionWritesEmptyFile) {
  File_Description fd;
  fd.file_name = "C:\\NEW.TXT";
  ASSERT_EQ(Write_File(fd), 0);
  // get() returns "<missing>" for a file that is not there, so "" proves that an empty file was
  // made.
  EXPECT_EQ(get("C:\\NEW.TXT"), "");
}
