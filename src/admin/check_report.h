#pragma once
// The report of a check, made from what it captured and found, as text and as JSON.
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

struct CheckReport {
  std::string switch_name;
  std::optional<std::string> response_file;
  std::vector<Diagnostic> diagnostics;
  std::vector<CheckedChange> changes;
  bool changed = false;
  int exit_code = 0;
};

// The report of the captured changes (directories made count as a change but are not listed:
// the files in them are) and the diagnostics; the exit code 0, 1 or 3. The hashes are left out
// unless asked for (the text form does not show them).
CheckReport make_report(std::string switch_name, std::optional<std::string> response_file,
                        std::vector<Diagnostic> diagnostics, const std::vector<files::Change>& changes,
                        bool with_hashes = true, const std::vector<files::CapturedBackup>& backups = {});

// The diagnostics, one a line, then the diffs.
std::string report_text(const CheckReport& r);
// {"switch": ..., "response_file": ..., "diagnostics": [...], "changes": [...], "changed": ...,
//  "exit_code": ...} on one line.
std::string report_json(const CheckReport& r);

}  // namespace dv::admin
