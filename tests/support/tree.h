#pragma once
// A whole workstation tree as host paths with their contents, to see that a run (or its undo)
// left everything else exactly as it was.
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// Every file and directory under `root`, by its path relative to `root` ("C/CONFIG.SYS"):
// a file's bytes, "<directory>" for a directory, "<link> target" for a symbolic link. Paths
// that start with one of `leave_out` are left out (with everything under them), and so are
// the writers' temporaries (".dv-*").
std::map<std::string, std::string> tree_of(const std::string& root, const std::vector<std::string>& leave_out = {});

// The paths that differ between two trees, for a failure message: "+ C/CONFIG.BK1" (only in
// `now`), "- C/X" (only in `was`), "~ C/CONFIG.SYS" (other contents).
std::string tree_difference(const std::map<std::string, std::string>& was, const std::map<std::string, std::string>& now);

}  // namespace testsupport
