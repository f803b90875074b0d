#pragma once
// What the fuzz targets share: a broken property aborts with its name, host files read and
// written whole, lines as the program's readers split them, and the scratch workstation that
// lives as long as the process.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/workstation.h"

namespace fuzz {

[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}
inline void check(bool ok, const char* what) {
  if (!ok) fail(what);
}

// A host file's bytes ("" when it cannot be read), and a host file written with `bytes`.
inline std::string read_host(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
inline void write_host(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The lines of a text as the readers take them: CR LF or LF ends a line; `final_newline` is
// false when the last line has no line end.
struct Lines {
  std::vector<std::string> lines;
  bool final_newline = true;
};
inline Lines split_lines(std::string_view s) {
  Lines r;
  size_t i = 0;
  while (i < s.size()) {
    size_t j = s.find('\n', i);
    if (j == std::string_view::npos) {
      r.lines.emplace_back(s.substr(i));
      r.final_newline = false;
      break;
    }
    size_t end = (j > i && s[j - 1] == '\r') ? j - 1 : j;
    r.lines.emplace_back(s.substr(i, end - i));
    i = j + 1;
  }
  return r;
}

// Drive C: of a scratch workstation that lives as long as the process, started with the
// settings `env` (KORVO_SYNC, say) on top of a clean set of KORVO_* variables; its host
// directory. fuzz/run points TMPDIR at a directory of its own, so what a crash leaves behind
// is removed too. Called once, from LLVMFuzzerInitialize.
inline std::string start_workstation(std::initializer_list<std::pair<const char*, const char*>> env = {}) {
  static testsupport::ScratchRoot workstation("C");
  for (const auto& [name, value] : env) ::setenv(name, value, 1);
  std::string error;
  if (!workstation.start(&error)) fail(("no scratch workstation: " + error).c_str());
  return workstation.root() + "/C";
}

}  // namespace fuzz
