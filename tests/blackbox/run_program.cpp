/*
 * Turns a directory tree into one text per relative path, so two states compare with ==, and fills
 * the scratch workstation from the example tree plus the help library.
 */
#include "run_program.h"

#include <sys/stat.h>

#include <filesystem>

#include "support/help_library.h"

namespace fs = std::filesystem;

namespace bbshell {

std::map<std::string, std::string> snapshot(const std::string& host_dir) {
  std::map<std::string, std::string> shot;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(host_dir, ec)) {
    struct stat st {};
    if (::lstat(e.path().c_str(), &st) != 0) continue;
    // The change time goes in too, so a file rewritten with the same bytes still differs.
    std::string what = std::to_string(st.st_mode) + " " + std::to_string(st.st_ctim.tv_sec) + "." +
                       std::to_string(st.st_ctim.tv_nsec);
    if (S_ISREG(st.st_mode)) what += "\n" + slurp(e.path().string());
    shot[fs::relative(e.path(), host_dir).string()] = what;
  }
  return shot;
}

DemoCopy::DemoCopy() {
  ws_.copy_from(std::string(DEVADODU_SOURCE_DIR) + "/examples/workstation");
  testsupport::put_help_library(ws_);
}

}  // namespace bbshell
