/*
 * Turns the changes a check captured into a CheckReport, then writes that report as text or JSON.
 * make_report puts the changes in listing order and gives each its action, hashes and diff; the
 * diagnostics stay an uncalled source. write_report runs that source while writing, counting what
 * it yields, so the exit code is known only after the diagnostics are out.
 */
#include "admin/check_report.h"

#include "admin/check.h"
#include "admin/diff.h"
#include "admin/json.h"
#include "admin/sha256.h"
#include "text/ascii.h"

namespace dv::admin {

// The report copies what it needs from `changes` and `backups`, but `diagnostics` runs only in
// write_report, so whatever it refers to must live until then.
CheckReport make_report(std::string switch_name, std::optional<std::string> response_file,
                        DiagnosticSource diagnostics, const std::vector<files::Change>& changes,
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
    // Skipped here because the inner loop below adds it. With a.ini naming a.bak as its backup,
    // the order is a.ini, then a.bak marked as the backup of a.ini, wherever a.bak stood in
    // `changes`.
    if (listed_after_its_file(c)) continue;
    order.emplace_back(&c, backup_of(c));
    if (c.backup.empty()) continue;
    for (const files::Change& b : changes)
      if (same_path(b.path, c.backup)) order.emplace_back(&b, &c.path);
  }
  // A backup holds the bytes its file had: each text is hashed once.
  struct Hashes {
    // Keyed by pointers into `changes`, which outlives this table; a temporary string must not be
    // passed to of().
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
    // Set before directories are skipped, so a run that only made a directory lists no changes yet
    // still counts as changed.
    r.changed = true;
    if (c.directory) continue;
    auto hash = [&](const std::optional<std::string>& bytes) {
      return bytes && with_hashes ? std::optional<std::string>(hashes.of(*bytes)) : std::nullopt;
    };
    r.changes.push_back({c.path, !c.before ? "create" : !c.after ? "remove" : "modify", hash(c.before),
                         hash(c.after), unified_diff(c.path, c.before, c.after),
                         backup_of != nullptr ? *backup_of : std::string()});
  }
  return r;
}

namespace {

Json diagnostic_json(const Diagnostic& d) {
  Json j = Json::object();
  j["file"] = json_bytes(d.file);
  j["line"] = d.line;
  j["keyword"] = json_bytes(d.keyword);
  j["message"] = json_bytes(d.message);
  return j;
}

Json optional_json(const std::optional<std::string>& text) { return text ? json_bytes(*text) : Json(); }

Json change_json(const CheckedChange& c) {
  Json j = Json::object();
  j["path"] = json_bytes(c.path);
  j["action"] = json_bytes(c.action);
  j["old_sha256"] = optional_json(c.old_sha256);
  j["new_sha256"] = optional_json(c.new_sha256);
  j["diff"] = json_bytes(c.diff);
  j["backup_of"] = c.backup_of.empty() ? Json() : json_bytes(c.backup_of);
  return j;
}

class Output {
 public:
  explicit Output(std::FILE* f) : f_(f) {}
  // After one short write nothing more is written, and the failure sticks until done(). An empty
  // text counts as written, since 0 of 0 bytes went out.
  void put(std::string_view s) { ok_ = ok_ && std::fwrite(s.data(), 1, s.size(), f_) == s.size(); }
  // The flush brings out errors that buffered writes have not shown yet.
  bool done() { return ok_ && std::fflush(f_) == 0; }

 private:
  std::FILE* f_;
  bool ok_ = true;
};

}  // namespace

std::optional<int> write_report(std::FILE* f, const CheckReport& r, bool json) {
  Output out(f);
  size_t diagnostics = 0;
  // Reads the count by reference, so call it only after the diagnostics have run. Diagnostics
  // outrank changes: two diagnostics and a changed file give kCheckDiagnostics.
  auto exit_code = [&] { return diagnostics != 0 ? kCheckDiagnostics : r.changed ? kCheckChanges : kCheckNothing; };
  if (!json) {
    r.diagnostics([&](Diagnostic d) { out.put(diagnostic_text(d) + "\n"), ++diagnostics; });
    for (const CheckedChange& c : r.changes) out.put(c.diff);
    return out.done() ? std::optional<int>(exit_code()) : std::nullopt;
  }
  // Member by member, and the two lists element by element.
  out.put("{" + json_string("switch") + ": " + json_string(r.switch_name) + ", " + json_string("response_file") +
          ": " + json_text(optional_json(r.response_file)) + ", " + json_string("diagnostics") + ": [");
  // The count doubles as the separator test: it is 0 for the first element, which gets no comma,
  // and ends as the total that exit_code needs.
  r.diagnostics([&](Diagnostic d) { out.put((diagnostics++ ? ", " : "") + json_text(diagnostic_json(d))); });
  out.put("], " + json_string("changes") + ": [");
  for (size_t i = 0; i < r.changes.size(); ++i) out.put((i ? ", " : "") + json_text(change_json(r.changes[i])));
  out.put("], " + json_string("changed") + ": " + json_text(r.changed) + ", " + json_string("exit_code") + ": " +
          json_text(exit_code()) + "}\n");
  return out.done() ? std::optional<int>(exit_code()) : std::nullopt;
}

}  // namespace dv::admin
