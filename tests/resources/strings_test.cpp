/*
 * Checks the string-table parser on small sources, then on the string files embedded in the
 * program. The parser hands each number and text to a callback and returns 0, or the line it could
 * not read. The first test gathers entries in a map; the second shares one set across the files,
 * so a number reused in another file is caught too.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "resources/embedded.h"
#include "resources/strings.h"

namespace {

TEST(StringTable, ParsesEntriesAndEscapes) {
  struct Case {
    const char* source;
    std::map<int, std::string> entries;
    int bad_line;
  };
  const Case cases[] = {
      {"100 Veltro Configuration\n", {{100, "Veltro Configuration"}}, 0},
      {"# comment\n\n1 a\\nb\r\n2 say \"%s\"\n", {{1, "a\nb"}, {2, "say \"%s\""}}, 0},
      {"3 C:\\\\X and \\q stays\n", {{3, "C:\\X and \\q stays"}}, 0},
      {"4 tab\\tend", {{4, "tab\tend"}}, 0},
      {"5\n", {}, 1},            // number without a text
      {"1 ok\nx y\n", {{1, "ok"}}, 2},
  };
  for (const Case& c : cases) {
    std::map<int, std::string> got;
    int bad = dv::res::parse_string_table(c.source, [&](int id, std::string t) { got[id] = std::move(t); });
    EXPECT_EQ(bad, c.bad_line) << c.source;
    EXPECT_EQ(got, c.entries) << c.source;
  }
}

// Every shipped string file parses and no number is defined twice (the loader would abort).
TEST(StringTable, ShippedTablesAreWellFormedAndUnique) {
  std::set<int> seen;
  for (const auto& f : dv::res::embedded_files()) {
    if (!f.name.starts_with("strings/")) continue;
    int bad = dv::res::parse_string_table(f.data, [&](int id, const std::string&) {
      EXPECT_TRUE(seen.insert(id).second) << "string " << id << " defined twice, again in " << f.name;
    });
    EXPECT_EQ(bad, 0) << f.name;
  }
  // An undefined number yields an empty text.
  EXPECT_EQ(dv::res::load_string(-12345), "");
}

}  // namespace
