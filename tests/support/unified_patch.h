#pragma once
// Applies the hunks of a unified diff to a text, checking every context and removed line on
// the way: what a diff claims is checked by doing it. Header lines ("--- ", "+++ ") are passed
// over. Nothing when the diff does not fit the text or is malformed.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

inline std::vector<std::string> diff_lines_of(std::string_view text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = text.find('\n', i);
    size_t end = j == std::string_view::npos ? text.size() : j + 1;
    out.emplace_back(text.substr(i, end - i));
    i = end;
  }
  return out;
}

inline std::optional<std::string> apply_unified(std::string_view old_text, std::string_view diff) {
  const std::vector<std::string> old_lines = diff_lines_of(old_text);
  const std::vector<std::string> d = diff_lines_of(diff);
  std::string out;
  size_t pos = 0;  // next line of the old text
  size_t k = 0;
  while (k < d.size() && (d[k].rfind("--- ", 0) == 0 || d[k].rfind("+++ ", 0) == 0)) ++k;
  while (k < d.size()) {
    unsigned long a = 0, b = 1, c = 0, e = 1;
    const std::string& h = d[k];
    if (std::sscanf(h.c_str(), "@@ -%lu,%lu +%lu,%lu @@", &a, &b, &c, &e) != 4) {
      b = e = 1;
      if (std::sscanf(h.c_str(), "@@ -%lu +%lu,%lu @@", &a, &c, &e) != 3 &&
          std::sscanf(h.c_str(), "@@ -%lu,%lu +%lu @@", &a, &b, &c) != 3 &&
          std::sscanf(h.c_str(), "@@ -%lu +%lu @@", &a, &c) != 2)
        return std::nullopt;
    }
    const size_t start = b == 0 ? a : a - 1;
    if (start < pos || start > old_lines.size()) return std::nullopt;
    for (; pos < start; ++pos) out += old_lines[pos];
    ++k;
    unsigned long seen_old = 0, seen_new = 0;
    while (k < d.size() && d[k].rfind("@@ ", 0) != 0) {
      const std::string& l = d[k];
      if (l.empty()) return std::nullopt;
      std::string text = l.substr(1);
      if (k + 1 < d.size() && d[k + 1].rfind("\\ No newline at end of file", 0) == 0) {
        if (text.empty() || text.back() != '\n') return std::nullopt;
        text.pop_back();
        ++k;
      }
      ++k;
      if (l[0] == ' ' || l[0] == '-') {
        if (pos >= old_lines.size() || old_lines[pos] != text) return std::nullopt;
        ++pos;
        ++seen_old;
      }
      if (l[0] == ' ' || l[0] == '+') {
        out += text;
        ++seen_new;
      }
      if (l[0] != ' ' && l[0] != '-' && l[0] != '+') return std::nullopt;
    }
    if (seen_old != b || seen_new != e) return std::nullopt;
  }
  for (; pos < old_lines.size(); ++pos) out += old_lines[pos];
  return out;
}

}  // namespace testsupport
