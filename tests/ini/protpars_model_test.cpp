// The INI model without files: reading, rewriting with its normalisations, syntax errors,
// refused edits and the round-trip property.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ini/protpars.h"

using namespace std::string_literals;
namespace m = dv::ini_model;

namespace {

// Uses EXPECT because an ASSERT macro can stand only in a function that returns void. When the
// parse fails the test still goes on, with the model as the parse left it.
dv::ProtocolIniFile parsed(const std::string& text) {
  dv::ProtocolIniFile f;
  EXPECT_EQ(m::parse(text, f), dv::ini_rc::ok) << text;
  return f;
}

// ---- Reading -----------------------------------------------------------------------
struct ReadCase {
  const char* name;
  std::string text, section, key;
  // Longest value the caller accepts: abcd fits a limit of 4 and is refused with code 7 at 3. A
  // key without a value needs a limit of at least 1.
  size_t max_len;
  dv::IniResult rc;
  std::string value;  // expected value; "<unchanged>" where the buffer must keep its content
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

const std::string kUnchanged = "<unchanged>";

class ReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadTest, Value) {
  const ReadCase& c = GetParam();
  dv::ProtocolIniFile f = parsed(c.text);
  std::string out = kUnchanged;
  EXPECT_EQ(m::get(f, c.section, c.key, out, c.max_len), c.rc);
  EXPECT_EQ(out, c.value);
  EXPECT_FALSE(f.modified);
}

// Code 5 is a missing section, 6 a missing key, 7 a value that is too long. Names are compared
// without regard to case, but blanks inside the brackets count. The search stops at the first
// section of a name: in first_section_without_key the second [S] holds K, and the result is still
// 6. An empty quoted value fits a limit of 0, while Flag without a value gives 7 there. Quotes
// around a single item are removed; "a","b" is two items and comes back as written.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadTest,
    testing::Values(
        ReadCase{"plain", "[S]\nK=v\n", "S", "K", 10, 0, "v"},
        ReadCase{"blanks_around_equals", "[S]\n  K \t=\t v w \t\n", "S", "K", 10, 0, "v w"},
        ReadCase{"quoted", "[S]\nK = \"a b\"\n", "S", "K", 10, 0, "a b"},
        ReadCase{"quoted_empty_fits_zero", "[S]\nK=\"\"\n", "S", "K", 0, 0, ""},
        ReadCase{"two_quoted_items", "[S]\nK=\"a\",\"b\"\n", "S", "K", 20, 0, "\"a\",\"b\""},
        ReadCase{"bare_key", "[S]\nFlag\n", "S", "Flag", 1, 0, ""},
        ReadCase{"bare_key_max_zero", "[S]\nFlag\n", "S", "Flag", 0, 7, kUnchanged},
        ReadCase{"equals_nothing", "[S]\nFlag =  \n", "S", "Flag", 1, 0, ""},
        ReadCase{"equals_nothing_max_zero", "[S]\nFlag=\n", "S", "Flag", 0, 7, kUnchanged},
        ReadCase{"bare_word_drops_rest", "[S]\nword rest 1\n", "S", "word", 5, 0, ""},
        ReadCase{"bare_word_rest_not_a_key", "[S]\nword rest\n", "S", "rest", 5, 6, kUnchanged},
        ReadCase{"lower_case_section", "[netbeui_nif]\nBindings=X\n", "NETBEUI_nif", "BINDINGS", 9, 0, "X"},
        ReadCase{"section_name_not_trimmed", "[ S ]\nK=v\n", "S", "K", 9, 5, kUnchanged},
        ReadCase{"section_name_as_written", "[ S ]\nK=v\n", " S ", "K", 9, 0, "v"},
        ReadCase{"header_junk_dropped", "  [S] junk\nK=v\n", "S", "K", 9, 0, "v"},
        ReadCase{"too_long", "[S]\nK=abcd\n", "S", "K", 3, 7, kUnchanged},
        ReadCase{"exactly_fits", "[S]\nK=abcd\n", "S", "K", 4, 0, "abcd"},
        ReadCase{"no_section", "[S]\nK=v\n", "T", "K", 9, 5, kUnchanged},
        ReadCase{"no_key", "[S]\nK=v\n", "S", "L", 9, 6, kUnchanged},
        ReadCase{"first_duplicate_wins", "[S]\nK=1\n[S]\nK=2\nK=3\n", "S", "K", 9, 0, "1"},
        ReadCase{"first_section_without_key", "[S]\nA=1\n[S]\nK=2\n", "S", "K", 9, 6, kUnchanged},
        ReadCase{"comment_is_no_entry", "[S]\n  ; K=v\n", "S", "K", 9, 6, kUnchanged},
        ReadCase{"number_sign_is_entry", "[S]\n#K=v\n", "S", "#K", 9, 0, "v"},
        ReadCase{"leading_comments_and_blanks", "; top\n\n  ;x\n[S]\nK=v\n", "S", "K", 9, 0, "v"},
        ReadCase{"crlf", "[S]\r\nK=v\r\n", "S", "K", 9, 0, "v"},
        ReadCase{"no_final_line_end", "[S]\nK=v", "S", "K", 9, 0, "v"},
        ReadCase{"nul_and_high_bytes", "[S]\nK=a\0b\xff\xe9\n"s, "S", "K", 9, 0, "a\0b\xff\xe9"s},
        ReadCase{"second_equals_in_value", "[S]\nK = =x\n", "S", "K", 9, 0, "=x"},
        ReadCase{"key_with_blank", "[S]\nMy Key = v\n", "S", "my key", 9, 0, "v"},
        ReadCase{"long_line", "[S]\nK=" + std::string(5000, 'x') + "\n", "S", "K", 5000, 0, std::string(5000, 'x')},
        ReadCase{"empty_file", "", "S", "K", 9, 5, kUnchanged}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Rewriting ---------------------------------------------------------------------
enum class Op { update, remove };
struct EditCase {
  const char* name;
  std::string text;
  Op op;
  std::string section, key, value;
  dv::IniResult rc;
  std::string expected;  // the whole rewritten file
};
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class EditTest : public testing::TestWithParam<EditCase> {};

TEST_P(EditTest, Rewrite) {
  const EditCase& c = GetParam();
  dv::ProtocolIniFile f = parsed(c.text);
  dv::IniResult rc = c.op == Op::update ? m::update(f, c.section, c.key, c.value)
                                        : m::remove(f, c.section, c.key);
  ASSERT_EQ(rc, c.rc);
  // The flag must follow the result: if a refused or missed edit set it, the close of a handle
  // would rewrite a file that nobody changed.
  EXPECT_EQ(f.modified, rc == dv::ini_rc::ok);
  // The model is written out after refused edits too, which shows that it still holds the old
  // lines. The output is normalised even then: in delete_missing_key A = 1 comes out as A=1
  // although nothing was removed.
  EXPECT_EQ(m::serialize(f), c.expected);
}

// A new key goes after the last line of its section, blank and comment lines included. After "
// K=v" it takes the same indent, after a blank line it gets none. A key read as "B =  " is written
// as B, yet an update to the empty value writes K=. An open quote is refused for K=v, because
// K="abc would not parse, but accepted for K="v", where the kept quotes give K=""abc". Refusals
// return 3 and serialise to the unedited lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditTest,
    testing::Values(
        EditCase{"quoted_stays_quoted", "[S]\nK = \"old\"\n", Op::update, "S", "K", "new", 0,
                 "[S]\r\nK=\"new\"\r\n"},
        EditCase{"two_quoted_items_kept", "[S]\nK=\"a\",\"b\"\nL=1\n", Op::update, "S", "L", "2", 0,
                 "[S]\r\nK=\"a\",\"b\"\r\nL=2\r\n"},
        EditCase{"bare_keys_normalised", "[S]\nA\nB =  \nC  = 1  \nD rest\n", Op::update, "S", "C", "2", 0,
                 "[S]\r\nA\r\nB\r\nC=2\r\nD\r\n"},
        // Written bare, these would read back as another key (its first word) or as a blank line.
        EditCase{"equals_kept_where_bare_would_change", "[S]\nMy Key =\n  =  \nK=v\n", Op::update, "S", "K", "w", 0,
                 "[S]\r\nMy Key=\r\n  =\r\nK=w\r\n"},
        EditCase{"indent_kept", "[S]\n \t K  =  v  \n", Op::update, "S", "K", "w", 0,
                 "[S]\r\n \t K=w\r\n"},
        EditCase{"comments_blanks_survive", "; top \n\n[S]\n  ; in  dented \n\t\nK=v\n", Op::update, "S", "K", "w", 0,
                 "; top \r\n\r\n[S]\r\n  ; in  dented \r\n\t\r\nK=w\r\n"},
        EditCase{"number_sign_line_is_entry", "[S]\n# note here\nK=v\n", Op::update, "S", "K", "w", 0,
                 "[S]\r\n#\r\nK=w\r\n"},
        EditCase{"header_normalised", "  [S]  ; c\nK=v\n", Op::update, "S", "K", "w", 0,
                 "[S]\r\nK=w\r\n"},
        EditCase{"lower_case_section_kept", "[netbeui_nif]\nbindings=a\n", Op::update, "NETBEUI_nif", "Bindings", "b", 0,
                 "[netbeui_nif]\r\nbindings=b\r\n"},
        EditCase{"bare_key_gets_value", "[S]\nA\n", Op::update, "S", "a", "x", 0, "[S]\r\nA=x\r\n"},
        EditCase{"empty_value", "[S]\nK=v\n", Op::update, "S", "K", "", 0, "[S]\r\nK=\r\n"},
        EditCase{"first_duplicate_updated", "[S]\nK=1\nK=2\n", Op::update, "S", "k", "9", 0,
                 "[S]\r\nK=9\r\nK=2\r\n"},
        EditCase{"add_after_blank_line", "[S]\n  K=v\n\n[T]\nX=1\n", Op::update, "S", "N", "1", 0,
                 "[S]\r\n  K=v\r\n\r\nN=1\r\n[T]\r\nX=1\r\n"},
        EditCase{"add_after_comment_line", "[S]\nK=v\n; end\n", Op::update, "S", "N", "1", 0,
                 "[S]\r\nK=v\r\n; end\r\nN=1\r\n"},
        EditCase{"add_takes_last_indent", "[S]\n  K=v\n", Op::update, "S", "N", "1", 0,
                 "[S]\r\n  K=v\r\n  N=1\r\n"},
        EditCase{"add_to_empty_section", "[S]\n[T]\n", Op::update, "s", "N", "1", 0,
                 "[S]\r\nN=1\r\n[T]\r\n"},
        EditCase{"add_section_at_end", "; c\n[S]\nK=v\n", Op::update, "NEW", "N", "1", 0,
                 "; c\r\n[S]\r\nK=v\r\n[NEW]\r\nN=1\r\n"},
        EditCase{"add_to_empty_file", "", Op::update, "TARBO", "Key", "Yes", 0, "[TARBO]\r\nKey=Yes\r\n"},
        EditCase{"add_key_with_blank", "[S]\n", Op::update, "S", "My Key", "", 0, "[S]\r\nMy Key=\r\n"},
        EditCase{"bytes_kept", "[S]\nA=x\0y\xff\nK=v"s, Op::update, "S", "K", "w", 0,
                 "[S]\r\nA=x\0y\xff\r\nK=w\r\n"s},
        EditCase{"long_line_kept", "[S]\nA=" + std::string(3000, 'q') + "\nK=v\n", Op::update, "S", "K", "w", 0,
                 "[S]\r\nA=" + std::string(3000, 'q') + "\r\nK=w\r\n"},
        EditCase{"delete", "[S]\nA=1\nB=2\n", Op::remove, "s", "a", "", 0, "[S]\r\nB=2\r\n"},
        EditCase{"delete_first_duplicate", "[S]\nA=1\nA=2\n", Op::remove, "S", "A", "", 0, "[S]\r\nA=2\r\n"},
        EditCase{"delete_missing_key", "[S]\nA = 1\n", Op::remove, "S", "B", "", 6, "[S]\r\nA=1\r\n"},
        EditCase{"delete_missing_section", "[S]\nA = 1\n", Op::remove, "T", "A", "", 5, "[S]\r\nA=1\r\n"},
        // Edits that would not read back as meant are refused and change nothing.
        EditCase{"refuse_line_break_value", "[S]\nK=v\n", Op::update, "S", "K", "a\r\n[X]", 3, "[S]\r\nK=v\r\n"},
        EditCase{"refuse_open_quote_new", "[S]\n", Op::update, "S", "K", "\"abc", 3, "[S]\r\n"},
        EditCase{"refuse_open_quote_after_blanks", "[S]\nK=v\n", Op::update, "S", "K", "  \"abc  ", 3, "[S]\r\nK=v\r\n"},
        EditCase{"refuse_open_quote_existing", "[S]\nK=v\n", Op::update, "S", "K", "\"abc", 3, "[S]\r\nK=v\r\n"},
        EditCase{"quote_inside_quoted_ok", "[S]\nK=\"v\"\n", Op::update, "S", "K", "\"abc", 0, "[S]\r\nK=\"\"abc\"\r\n"},
        EditCase{"refuse_key_with_equals", "[S]\n", Op::update, "S", "a=b", "1", 3, "[S]\r\n"},
        EditCase{"refuse_comment_key", "[S]\n", Op::update, "S", ";a", "1", 3, "[S]\r\n"},
        EditCase{"refuse_header_key", "[S]\n", Op::update, "S", "[a", "1", 3, "[S]\r\n"},
        EditCase{"refuse_blank_edged_key", "[S]\n", Op::update, "S", " a", "1", 3, "[S]\r\n"},
        EditCase{"refuse_empty_key", "[S]\n", Op::update, "S", "", "1", 3, "[S]\r\n"},
        EditCase{"refuse_bracket_section", "[S]\n", Op::update, "a]b", "K", "1", 3, "[S]\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Syntax errors -----------------------------------------------------------------
struct SyntaxCase {
  const char* name;
  std::string text;
  dv::IniResult rc;
  // On success this is the number of lines, the last one counted even without a line end; on an
  // error it is the number of the line where the parse stopped.
  unsigned long lines;
};
void PrintTo(const SyntaxCase& c, std::ostream* os) { *os << c.name; }

class SyntaxTest : public testing::TestWithParam<SyntaxCase> {};

TEST_P(SyntaxTest, CodeAndLineCount) {
  const SyntaxCase& c = GetParam();
  dv::ProtocolIniFile f;
  f.sections.emplace_back();
  f.sections.back().name = "untouched";
  unsigned long n = 12345;
  EXPECT_EQ(m::parse(c.text, f, &n), c.rc);
  EXPECT_EQ(n, c.lines);
  if (c.rc != dv::ini_rc::ok) {  // a failed parse leaves the model alone
    ASSERT_EQ(f.sections.size(), 1u);
    EXPECT_EQ(f.sections.front().name, "untouched");
  }
}

// A comment or blank line may stand before the first header, an entry may not, so
// entry_after_comments fails at its third line. unclosed_header has four lines but reports 3. In
// unclosed_quote the blanks after "abc do not make up for the missing quote. In
// ok_quote_in_bare_word the quote is part of a key without a value, so the rule about closing
// quotes does not apply.
INSTANTIATE_TEST_SUITE_P(
    Cases, SyntaxTest,
    testing::Values(SyntaxCase{"entry_before_header", "K=v\n[S]\n", 3, 1},
                    SyntaxCase{"entry_after_comments", "; c\n\nword\n[S]\n", 3, 3},
                    SyntaxCase{"unclosed_header", "[S]\nK=v\n  [T\nL=1\n", 3, 3},
                    SyntaxCase{"unclosed_quote", "[S]\nA=1\nK = \"abc  \nL=2\n", 3, 3},
                    SyntaxCase{"lone_quote", "[S]\nK=\"\n", 3, 2},
                    SyntaxCase{"ok_counts_lines", "[S]\nK=v\n", 0, 2},
                    SyntaxCase{"ok_no_final_line_end", "[S]\nK=v", 0, 2},
                    SyntaxCase{"ok_crlf", "\r\n[S]\r\n", 0, 2},
                    SyntaxCase{"ok_empty", "", 0, 0},
                    SyntaxCase{"ok_quote_in_bare_word", "[S]\n\"abc\n", 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Model structure ---------------------------------------------------------------
TEST(ProtparsModel, LinesAreRecordedAsRead) {
  dv::ProtocolIniFile f = parsed("; lead\n[S] x\n  K = \"q\"\nB\n \t; c\n");
  ASSERT_EQ(f.sections.size(), 2u);
  const auto& lead = f.sections.front();
  EXPECT_FALSE(lead.name.has_value());
  ASSERT_EQ(lead.lines.size(), 1u);
  // The fields are key, quoted, bare key, indent and text. A comment has no key, and its whole
  // line is kept as the text.
  EXPECT_EQ(lead.lines.front(), (dv::ProtocolIniLine{std::nullopt, false, false, std::nullopt, "; lead"}));
  const auto& s = f.sections.back();
  EXPECT_EQ(s.name, "S");
  // The quotes around q are removed and remembered in the second field, which lets a rewrite put
  // them back. A missing indent is recorded as nullopt, not as an empty string. The indented
  // comment keeps its blanks in the text instead of in the indent field.
  std::vector<dv::ProtocolIniLine> want{
      {"K", true, false, "  ", "q"},
      {"B", false, true, std::nullopt, ""},
      {std::nullopt, false, false, std::nullopt, " \t; c"}};
  EXPECT_EQ(std::vector<dv::ProtocolIniLine>(s.lines.begin(), s.lines.end()), want);
}

TEST(ProtparsModel, ReadingNeverMarksModified) {
  dv::ProtocolIniFile f = parsed("[S]\nK=v\n");
  std::string out;
  m::get(f, "S", "K", out, 9);
  m::get(f, "S", "X", out, 9);
  m::get(f, "X", "K", out, 9);
  m::remove(f, "S", "X");
  m::remove(f, "X", "K");
  EXPECT_FALSE(f.modified);
}

// ---- Round trip --------------------------------------------------------------------
// parse -> serialise -> parse gives the same model, and serialising again the same bytes.
void expect_round_trip(const std::string& text) {
  dv::ProtocolIniFile a;
  // Text that does not parse is skipped without a failure, so a caller that feeds doubtful text
  // has to count the accepted ones itself, as RoundTripRandom does.
  if (m::parse(text, a) != dv::ini_rc::ok) return;
  std::string once = m::serialize(a);
  dv::ProtocolIniFile b;
  ASSERT_EQ(m::parse(once, b), dv::ini_rc::ok) << testing::PrintToString(text);
  EXPECT_EQ(b.sections, a.sections) << testing::PrintToString(text);
  // The second output is compared with the first and not with the input, because serialising
  // normalises: "K = v" with \n becomes K=v with \r\n. From then on the bytes must no longer
  // change.
  EXPECT_EQ(m::serialize(b), once) << testing::PrintToString(text);
}

TEST(ProtparsModel, RoundTripSamples) {
  for (const std::string& t :
       {"; c\n\n[S]\n  K = v \nB\nC=\nD rest\n\"x\n[T] j\nQ=\"a b\"\nR=\"a\",\"b\"\n"s,
        "[S]\n  =v\n  =\n a b = \n\r\n\r"s, "[S]\r\n\tK\t=\t\"\"\t\r\nx\0y=\xff\r\r\n"s,
        "[]\n=\n[\r]\n\v;\f\n"s})
    expect_round_trip(t);
}

TEST(ProtparsModel, RoundTripRandom) {
  // The line feed is listed twice to double its share to 2 in 16, which makes for shorter lines.
  // The array has no terminating zero, so sizeof gives exactly the 16 choices.
  const char alphabet[] = {'[', ']', '=', '"', ';', ' ', '\t', '\r', '\n', '\n', 'a', 'B', '#', '\0', '\xff', '\v'};
  // With a fixed seed mt19937 yields the same sequence on each run, so a failing text can be
  // reproduced.
  std::mt19937 rng(20240611);
  int parsed_ok = 0;
  for (int i = 0; i < 20000; ++i) {
    // The text starts inside a section, since an entry before the first header is a syntax error
    // and would cause many random texts to be rejected.
    std::string t = "[S]\n";
    size_t n = rng() % 40;
    for (size_t j = 0; j < n; ++j) t += alphabet[rng() % sizeof alphabet];
    dv::ProtocolIniFile probe;
    if (m::parse(t, probe) == dv::ini_rc::ok) ++parsed_ok;
    expect_round_trip(t);
    // An ASSERT in expect_round_trip leaves only that function, so the loop has to check for a
    // failure itself; otherwise one fault could be reported thousands of times.
    if (HasFailure()) break;
  }
  EXPECT_GT(parsed_ok, 1000);  // the generator must reach the interesting cases
}

// After any accepted update, the rewritten file parses and yields the new value.
TEST(ProtparsModel, UpdatedValueReadsBack) {
  // Several values look like syntax: an equals sign, a comment, a header, a lone quote. They have
  // to come back as text or be refused.
  const std::vector<std::string> values{"x", "", "a b", "\"q\"", "\"a\",\"b\"", "=", ";x", "[x]", "\"", "a\0b"s};
  for (const std::string& base : {"[S]\nK=\"v\"\n"s, "[S]\nK=v\n"s, "[S]\n"s, ""s}) {
    for (const std::string& v : values) {
      dv::ProtocolIniFile f = parsed(base);
      dv::IniResult rc = m::update(f, "S", "K", v);
      if (rc != dv::ini_rc::ok) {
        EXPECT_EQ(rc, dv::ini_rc::syntax_error);
        EXPECT_FALSE(f.modified);
        continue;
      }
      dv::ProtocolIniFile g;
      ASSERT_EQ(m::parse(m::serialize(f), g), dv::ini_rc::ok) << base << " / " << v;
      std::string out;
      ASSERT_EQ(m::get(g, "S", "K", out, 100), dv::ini_rc::ok);
      // Quoting rules may show a quoted value's quotes, but never lose or add other text.
      if (v.find('"') == std::string::npos) {
        // Values with quotes are left out because K="q" reads back as q, without the quotes.
        EXPECT_EQ(out, v) << base << " / " << v;
      }
    }
  }
}

// Writing back what a file reads gives the same bytes: a value written with blanks at its
// edges (a list item "A " left by an edit) is stored as the next read sees it, so a second
// save does not rewrite the file.
TEST(ProtparsModel, WritingBackWhatIsReadChangesNoByte) {
  const std::vector<std::string> values{"A ", " A", "A ,B", "\tA\t", "A , ", "  ", "x", "a b"};
  for (const std::string& base : {"[S]\nK=\"v\"\n"s, "[S]\nK=v\n"s, "[S]\n"s, ""s}) {
    for (const std::string& v : values) {
      SCOPED_TRACE(base + " / [" + v + "]");
      dv::ProtocolIniFile f = parsed(base);
      ASSERT_EQ(m::update(f, "S", "K", v), dv::ini_rc::ok);
      const std::string first = m::serialize(f);
      dv::ProtocolIniFile g = parsed(first);
      std::string read;
      ASSERT_EQ(m::get(g, "S", "K", read, 100), dv::ini_rc::ok);
      std::string now;
      ASSERT_EQ(m::get(f, "S", "K", now, 100), dv::ini_rc::ok);
      EXPECT_EQ(now, read) << "the model holds what the file reads back";
      ASSERT_EQ(m::update(g, "S", "K", read), dv::ini_rc::ok);
      EXPECT_EQ(m::serialize(g), first);
    }
  }
}

}  // namespace
