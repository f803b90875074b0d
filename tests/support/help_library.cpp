/*
 * Joins the help sources into one text in memory and writes it into a scratch workstation for
 * tests that need the library.
 */
#include "support/help_library.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace testsupport {

std::string help_library_text() {
  std::vector<fs::path> sources;
  for (const auto& e : fs::directory_iterator(std::string(DEVADODU_SOURCE_DIR) + "/src/resources/help"))
    if (e.path().extension() == ".hlp") sources.push_back(e.path());
  // Directory iteration has no specified order; sorting makes the text the same on every run.
  std::sort(sources.begin(), sources.end());
  std::string text;
  for (const fs::path& p : sources) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    std::string part = s.str();
    // Keeps one source's last line from running into the next source's first.
    if (!part.empty() && part.back() != '\n') part += '\n';
    text += part;
  }
  return text;
}

void put_help_library(const ScratchRoot& root, std::string_view ws_path) { root.put(ws_path, help_library_text()); }

}  // namespace testsupport
