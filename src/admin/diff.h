#pragma once
// Unified diffs ("diff -u") of two texts, line by line. A line is the bytes up to and with its
// line feed, so a carriage return before it stays in the line and the diff shows the bytes as
// they are; a last line without a line feed is followed by "\ No newline at end of file".
#include <optional>
#include <string>
#include <string_view>

namespace dv::admin {

inline constexpr int kDiffContext = 3;

// The hunks that turn `before` into `after` (empty when they are equal): a shortest edit
// script (Myers), three lines of context, hunks closer than twice the context joined, headers
// "@@ -start,count +start,count @@" as diff writes them.
std::string unified_hunks(std::string_view before, std::string_view after, int context = kDiffContext);

// The whole diff of one file: "--- <path>" and "+++ <path>" ("/dev/null" for a side that does
// not exist), then the hunks. Empty when both sides are the same.
std::string unified_diff(std::string_view path, const std::optional<std::string>& before,
                         const std::optional<std::string>& after, int context = kDiffContext);

}  // namespace dv::admin
