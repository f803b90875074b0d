#pragma once
// The program's string table: every user-visible text is a numbered entry.
// Source: src/resources/strings/*.txt, one entry a line: "<number> <text>", where in the
// text "\n" is a line break, "\t" a tab and "\\" a backslash; any other character, quotes
// included, stands for itself. Lines that are empty or start with "#" are ignored.
#include <string>
#include <string_view>

#include "resources/format.h"  // res::format, for the texts loaded here
#include "text/ascii.h"

namespace dv::res {

// The text of entry `id`, or the empty text when there is none.
const std::string& load_string(int id);
bool has_string(int id);

// Parses one string-table source; used by the loader and by the build check for duplicates.
// Calls `entry` for every entry; returns the 1-based line of the first malformed line, or 0.
template <class F>
int parse_string_table(std::string_view text, F entry);

std::string unescape_string(std::string_view raw);

}  // namespace dv::res

template <class F>
int dv::res::parse_string_table(std::string_view text, F entry) {
  int line_no = 0;
  while (!text.empty()) {
    const std::string_view line = ascii::take_line(text);
    ++line_no;
    if (line.empty() || line.front() == '#') continue;
    size_t i = 0;
    int id = 0;
    while (i < line.size() && ascii::is_digit(line[i]) && i < 9) id = id * 10 + (line[i++] - '0');
    if (i == 0 || i >= line.size() || line[i] != ' ') return line_no;
    entry(id, unescape_string(line.substr(i + 1)));
  }
  return 0;
}
