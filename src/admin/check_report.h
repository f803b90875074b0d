#pragma once
// The report of a check, made from what it captured and found, as text and as JSON.
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "admin/diagnostics.h"
#include "platform/files/files.h"

namespace dv::admin {

struct CheckedChange {
  std::string path;
  std::string action;  // "create", "modify", "remove"
  std::optional<std::string> old_sha256, new_sha256;
  std::string diff;
  std::string backup_of;  // the file this is the run's backup of; empty: not a backup
};

// Calls its argument with every diagnostic of a report, in the report's order, each made as it
// is needed: a long response file's findings are never all held at once.
using DiagnosticSource = std::function<void(const DiagnosticSink& each)>;

struct CheckReport {
  std::string switch_name;
  std::optional<std::string> response_file;
  DiagnosticSource diagnostics;
  std::vector<CheckedChange> changes;
  bool changed = false;
};

// The report of the captured changes (directories made count as a change but are not listed:
// the files in them are) and the diagnostics. The hashes are left out unless asked for (the
// text form does not show them).
CheckReport make_report(std::string switch_name, std::optional<std::string> response_file,
                        DiagnosticSource diagnostics, const std::vector<files::Change>& changes,
                        bool with_hashes = true, const std::vector<files::CapturedBackup>& backups = {});

// Writes the report to `out` piece by piece, so that a long one is never held twice: as text
// the diagnostics, one a line, then the diffs; as JSON one document on one line,
// {"switch": ..., "response_file": ..., "diagnostics": [...], "changes": [...], "changed": ...,
//  "exit_code": ...}. The exit code (0 nothing to tell, 1 diagnostics, 3 changes only), or
// none when `out` did not take it all.
std::optional<int> write_report(std::FILE* out, const CheckReport& r, bool json);

}  // namespace dv::admin
