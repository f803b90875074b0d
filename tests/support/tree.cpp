/*
 * Reads a directory tree into a map sorted by path and compares two such maps, so that a test can
 * take one before and one after a run.
 */
#include "support/tree.h"

#include <filesystem>

#include "support/workstation.h"

namespace fs = std::filesystem;

namespace testsupport {

std::map<std::string, std::string> tree_of(const std::string& root, const std::vector<std::string>& leave_out) {
  std::map<std::string, std::string> tree;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::string rel = fs::relative(it->path(), root).generic_string();
    bool out = it->path().filename().string().rfind(".dv-", 0) == 0;
    // This compares text, not path parts: "C/TMP" also leaves out "C/TMPX".
    for (const std::string& l : leave_out) out = out || rel.rfind(l, 0) == 0;
    if (out) {
      // What lies inside a ".dv-" directory need not bear that prefix itself, so the walk must not
      // enter it.
      if (it->is_directory() && !it->is_symlink()) it.disable_recursion_pending();
      continue;
    }
    // The link test comes first because is_directory() follows links.
    if (it->is_symlink()) tree[rel] = "<link> " + fs::read_symlink(it->path()).string();
    else if (it->is_directory()) tree[rel] = "<directory>";
    else tree[rel] = slurp(it->path().string());
  }
  return tree;
}

std::string tree_difference(const std::map<std::string, std::string>& was, const std::map<std::string, std::string>& now) {
  std::string out;
  for (const auto& [path, content] : now) {
    auto it = was.find(path);
    if (it == was.end()) out += "+ " + path + "\n";
    else if (it->second != content) out += "~ " + path + "\n";
  }
  for (const auto& [path, content] : was)
    if (!now.count(path)) out += "- " + path + "\n";
  return out;
}

}  // namespace testsupport
