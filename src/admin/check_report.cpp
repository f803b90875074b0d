#include "admin/check_report.h"

#include "admin/check.h"
#include "admin/diff.h"
#include "admin/json.h"
#include "admin/sha256.h"
#include "text/ascii.h"

namespace dv::admin {

CheckReport make_report(std::string switch_name, std::optional<std::string> response_file,
                        std::vector<Diagnostic> diagnostics, const std::vector<files::Change>& changes,
                        bool with_hashes, const std::vector<files::CapturedBackup>& backups) {
  CheckReport r;
  r.switch_name = std::move(switch_name);
  r.response_file = std::move(response_file);
  r.diagnostics = std::move(diagnostics);
  // Each file before the backup it makes; the other changes in the order they were made.
  auto same_path = [](const std::string& a, const std::string& b) { return ascii::equal_ignoring_case(a, b); };
  // Each change with the file it is the backup of (nullptr: not a backup).
  std::vector<std::pair<const files::Change*, const std::string*>> order;
  auto listed_after_its_file = [&](const files::Change& c) {
    for (const files::Change& f : changes)
      if (!f.backup.empty() && same_path(f.backup, c.path)) return true;
    return false;
  };
  // The file a change is a backup of, when that file is not listed with it (its bytes end as
  // they began, or a later backup of it is the one it names).
  auto backup_of = [&](const files::Change& c) -> const std::string* {
    for (const files::CapturedBackup& b : backups)
      if (same_path(b.backup, c.path)) return &b.file;
    return nullptr;
  };
  for (const files::Change& c : changes) {
    if (listed_after_its_file(c)) continue;
    order.emplace_back(&c, backup_of(c));
    if (c.backup.empty()) continue;
    for (const files::Change& b : changes)
      if (same_path(b.path, c.backup)) order.emplace_back(&b, &c.path);
  }
  // A backup holds the bytes its file had: each text is hashed once.
  struct Hashes {
    std::vector<std::pair<const std::string*, std::string>> done;
    std::string of(const std::string& bytes) {
      for (const auto& [seen, hex] : done)
        if (seen->size() == bytes.size() && *seen == bytes) return hex;
      done.emplace_back(&bytes, sha256_hex(bytes));
      return done.back().second;
    }
  } hashes;
  for (const auto& [cp, backup_of] : order) {
    const files::Change& c = *cp;
    r.changed = true;
    if (c.directory) continue;
    auto hash = [&](const std::optional<std::string>& bytes) {
      return bytes && with_hashes ? std::optional<std::string>(hashes.of(*bytes)) : std::nullopt;
    };
    r.changes.push_back({c.path, !c.before ? "create" : !c.after ? "remove" : "modify", hash(c.before),
                         hash(c.after), unified_diff(c.path, c.before, c.after),
                         backup_of != nullptr ? *backup_of : std::string()});
  }
  r.exit_code = !r.diagnostics.empty() ? kCheckDiagnostics : r.changed ? kCheckChanges : kCheckNothing;
  return r;
}

std::string report_text(const CheckReport& r) {
  std::string out;
  for (const Diagnostic& d : r.diagnostics) out += diagnostic_text(d) + "\n";
  for (const CheckedChange& c : r.changes) out += c.diff;
  return out;
}

std::string report_json(const CheckReport& r) {
  JsonWriter w;
  w.begin_object();
  w.key("switch");
  w.string(r.switch_name);
  w.key("response_file");
  w.string_or_null(r.response_file);
  w.key("diagnostics");
  w.begin_array();
  for (const Diagnostic& d : r.diagnostics) {
    w.begin_object();
    w.key("file");
    w.string(d.file);
    w.key("line");
    w.number(static_cast<long>(d.line));
    w.key("keyword");
    w.string(d.keyword);
    w.key("message");
    w.string(d.message);
    w.end_object();
  }
  w.end_array();
  w.key("changes");
  w.begin_array();
  for (const CheckedChange& c : r.changes) {
    w.begin_object();
    w.key("path");
    w.string(c.path);
    w.key("action");
    w.string(c.action);
    w.key("old_sha256");
    w.string_or_null(c.old_sha256);
    w.key("new_sha256");
    w.string_or_null(c.new_sha256);
    w.key("diff");
    w.string(c.diff);
    w.key("backup_of");
    w.string_or_null(c.backup_of.empty() ? std::nullopt : std::optional<std::string>(c.backup_of));
    w.end_object();
  }
  w.end_array();
  w.key("changed");
  w.boolean(r.changed);
  w.key("exit_code");
  w.number(r.exit_code);
  w.end_object();
  return w.json() + "\n";
}

}  // namespace dv::admin
