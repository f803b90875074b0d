/*
 * Holds the numbered texts of the embedded "strings/" files in one map, built at the first lookup
 * and unchanged from then on. load_string and has_string both go through table(), and a malformed
 * line or a number defined twice ends the program while the map is being built.
 */
#include "resources/strings.h"

#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "resources/embedded.h"

namespace dv::res {
namespace {

const std::unordered_map<int, std::string>& table() {
  static const std::unordered_map<int, std::string> t = [] {
    std::unordered_map<int, std::string> m;
    for (const auto& f : embedded_files()) {
      if (!f.name.starts_with("strings/")) continue;
      int bad = parse_string_table(f.data, [&](int id, std::string text) {
        // One map serves the files together, so a number used in two of them is caught as well.
        if (!m.emplace(id, std::move(text)).second) {
          std::fprintf(stderr, "devadodu: string %d is defined twice (%.*s)\n", id,
                       static_cast<int>(f.name.size()), f.name.data());
          std::abort();  // a build defect, caught by every test run
        }
      });
      if (bad) {
        std::fprintf(stderr, "devadodu: malformed line %d in %.*s\n", bad, static_cast<int>(f.name.size()),
                     f.name.data());
        std::abort();
      }
    }
    return m;
  }();
  return t;
}

}  // namespace

// A backslash before any other character, or at the very end, stays as it is: "\q" gives both
// characters.
std::string unescape_string(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\' && i + 1 < raw.size()) {
      char n = raw[i + 1];
      if (n == 'n') { out += '\n'; ++i; continue; }
      if (n == 't') { out += '\t'; ++i; continue; }
      if (n == 'r') { out += '\r'; ++i; continue; }
      if (n == '\\') { out += '\\'; ++i; continue; }
    }
    out += raw[i];
  }
  return out;
}

// The reference stays valid until the program's statics are destroyed.
const std::string& load_string(int id) {
  static const std::string empty;
  auto it = table().find(id);
  return it == table().end() ? empty : it->second;
}

bool has_string(int id) { return table().count(id) != 0; }

}  // namespace dv::res
