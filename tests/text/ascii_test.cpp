// The ASCII helpers: every byte value against the spelled-out classes, and the case-blind
// comparisons on a table of texts.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "text/ascii.h"

namespace {

constexpr std::string_view kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kLower = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kSpace = " \t\n\v\f\r";

bool in(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }

// Usable where the program needs constants (keyword tables, switch tables).
static_assert(ascii::upper('q') == 'Q' && ascii::lower('Q') == 'q' && ascii::upper('1') == '1');
static_assert(ascii::equal_ignoring_case("Set Path", "SET PATH"));
static_assert(ascii::starts_with_ignoring_case("DevarConwaitSecs=5", "DEVARCONWAITSECS"));

TEST(Ascii, EveryByteIsClassifiedAsTheAsciiTablesSay) {
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    SCOPED_TRACE(b);
    EXPECT_EQ(ascii::is_upper(c), in(kUpper, c));
    EXPECT_EQ(ascii::is_lower(c), in(kLower, c));
    EXPECT_EQ(ascii::is_letter(c), in(kUpper, c) || in(kLower, c));
    EXPECT_EQ(ascii::is_digit(c), in(kDigits, c));
    EXPECT_EQ(ascii::is_alnum(c), in(kUpper, c) || in(kLower, c) || in(kDigits, c));
    EXPECT_EQ(ascii::is_hex_digit(c), in(kDigits, c) || in("ABCDEFabcdef", c));
    EXPECT_EQ(ascii::is_space(c), in(kSpace, c));
    const size_t lo = kLower.find(c), up = kUpper.find(c);
    EXPECT_EQ(ascii::upper(c), lo != std::string_view::npos ? kUpper[lo] : c);
    EXPECT_EQ(ascii::lower(c), up != std::string_view::npos ? kLower[up] : c);
  }
}

TEST(Ascii, TextsChangeOnlyTheirAsciiLetters) {
  const std::string mixed = "c:\\Veltro\\Bin;\xE9\xC9\xFF z=1";
  EXPECT_EQ(ascii::upper(mixed), "C:\\VELTRO\\BIN;\xE9\xC9\xFF Z=1");
  EXPECT_EQ(ascii::lower(mixed), "c:\\veltro\\bin;\xE9\xC9\xFF z=1");
  EXPECT_EQ(ascii::upper(""), "");
  EXPECT_EQ(ascii::upper(std::string_view("ab\0cd", 5)), std::string("AB\0CD", 5));
}

struct CompareCase {
  const char* a;
  const char* b;
  bool equal;        // a equals b ignoring case
  bool starts_with;  // a starts with b ignoring case
};

TEST(Ascii, CaseBlindComparisons) {
  const CompareCase cases[] = {
      {"", "", true, true},
      {"abc", "", false, true},
      {"", "a", false, false},
      {"SET SNASUFFIX=X", "set snasuffix=", false, true},
      {"set", "SET", true, true},
      {"se", "SET", false, false},
      {"SET", "SEX", false, false},
      {"[Section]", "[SECTION]", true, true},
      // Only a-z and A-Z pair up; other bytes, those above 127 too, must match exactly.
      {"\xE9t\xE9", "\xC9T\xC9", false, false},
      {"\xE9t\xE9", "\xE9T\xE9", true, true},
      {"@", "`", false, false},
      {"[", "{", false, false},
  };
  for (const CompareCase& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(ascii::equal_ignoring_case(c.a, c.b), c.equal);
    EXPECT_EQ(ascii::equal_ignoring_case(c.b, c.a), c.equal);
    EXPECT_EQ(ascii::starts_with_ignoring_case(c.a, c.b), c.starts_with);
  }
}

TEST(Ascii, LinesAreTakenOffTheFrontWithoutTheirEnds) {
  struct Case {
    std::string_view text;
    std::vector<std::string_view> lines;
  } cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\n", {"one"}},
      {"one\r\ntwo\nthree", {"one", "two", "three"}},
      {"\n\r\n\n", {"", "", ""}},
      // Only a CR right before the LF, or at the very end, belongs to the line end.
      {"a\rb\r\r\nc\r", {"a\rb\r", "c"}},
      {std::string_view("x\0y\nz", 5), {std::string_view("x\0y", 3), "z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    std::vector<std::string_view> got;
    for (std::string_view rest = c.text; !rest.empty();) got.push_back(ascii::take_line(rest));
    EXPECT_EQ(got, c.lines);
  }
}

}  // namespace
