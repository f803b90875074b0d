// Text files as lines: CR LF and a bare LF both end a line; every other byte is kept.
#include "platform/files/internal.h"

namespace files {

FileError read_lines(std::string_view path, TextLines& out) {
  out.lines.clear();
  out.final_newline = true;
  std::string bytes;
  if (FileError e = read_file(path, bytes); e != FileError::none) return e;
  detail::split_lines(bytes, out);
  return FileError::none;
}

void detail::split_lines(std::string_view s, TextLines& out) {
  out.lines.clear();
  out.final_newline = true;
  size_t i = 0;
  while (i < s.size()) {
    size_t j = s.find('\n', i);
    if (j == std::string_view::npos) {
      out.lines.emplace_back(s.substr(i));
      out.final_newline = false;
      break;
    }
    size_t end = (j > i && s[j - 1] == '\r') ? j - 1 : j;
    out.lines.emplace_back(s.substr(i, end - i));
    i = j + 1;
  }
}

}  // namespace files
