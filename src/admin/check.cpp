#include "admin/check.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "admin/check_report.h"
#include "admin/diagnostics.h"
#include "notebook/globals.h"
#include "notebook/runmode.h"
#include "platform/files/files.h"
#include "resources/message.h"
#include "response/cidread.h"
#include "response/unattended.h"

namespace dv::admin {
namespace {

const res::Message<int> kEndsEarly{4411};  // "The run ends before it is complete, with exit code %i: ..."
constexpr int kWriteFailed = 4412;
constexpr int kNoOutput = 4413;  // "Standard output cannot be written: ..."
// The program ends a run early only this way (a file it may not rewrite without a backup, a
// write that cannot be retried).
constexpr int kEarlyExitCode = 1;

struct Session {
  bool active = false;
  CheckRequest request;
  std::optional<std::string> response_file;  // as named, when the action reads one
  std::string component;                     // its reader's table
  std::optional<std::string> bytes;          // its bytes as the run began, when they could be read
};

Session& session() {
  static Session s;
  return s;
}

// The reader table of the unattended action the run carries out, by its switch; none for a
// removal, which reads no file.
std::optional<std::string> component_of_run() {
  const RunSwitch* row = run_mode().unattended_row();
  if (row == nullptr || row->reader.empty()) return std::nullopt;
  return std::string(row->reader);
}

CheckReport report(std::optional<int> ended_early) {
  Session& s = session();
  s.active = false;
  files::set_capture(false);
  // The run's own diagnostics are few; the look over the file's lines is made while the report
  // is written, and merged in: by line, those of the run first.
  std::vector<Diagnostic> run;
  const std::string file = s.response_file.value_or("");
  for (const RunNote& n : unattended_notes()) run.push_back(diagnostic_from_note(file, n));
  if (WriteFailed) run.push_back({"", 0, "", res::load_string(kWriteFailed)});
  if (ended_early) run.push_back({"", 0, "", kEndsEarly.format(*ended_early)});
  std::stable_sort(run.begin(), run.end(), [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
  DiagnosticSource diagnostics = [run = std::move(run), &s](const DiagnosticSink& each) {
    size_t next = 0;
    if (s.bytes)
      look_over_response_file(s.component, *s.response_file, *s.bytes, [&](Diagnostic d) {
        while (next < run.size() && run[next].line <= d.line) each(run[next++]);
        each(std::move(d));
      });
    while (next < run.size()) each(run[next++]);
  };
  CheckReport r = make_report(s.request.switch_name, s.response_file, std::move(diagnostics),
                              files::captured_changes(), s.request.json, files::captured_backups());
  files::abort_transaction();
  return r;
}

// The exit code, or none when standard output cannot take the report.
std::optional<int> print(const CheckReport& r, bool json) { return write_report(stdout, r, json); }

// A run that ends the program before it is over is told with what it did until then.
void report_at_exit() {
  if (!session().active) return;
  (void)print(report(kEarlyExitCode), session().request.json);
}

}  // namespace

bool checking() { return session().active; }

bool begin_check(const CheckRequest& request, std::string* why) {
  Session& s = session();
  s = Session{};
  s.request = request;
  // A check reads as the run would, under the same lock, and never commits; one that reads
  // nothing (/X) needs no lock.
  const files::TxLock lock = run_mode().unattended_row() != nullptr ? files::TxLock::shared : files::TxLock::at_commit;
  if (!files::begin_transaction(lock, why)) return false;
  if (std::optional<std::string> component = component_of_run()) {
    s.response_file = run_mode().response_file_name;
    s.component = *component;
    std::string bytes;
    // What cannot be read is told by the run itself.
    if (files::read_file(files::full_path(run_mode().response_file_name), bytes) == files::FileError::none) s.bytes = std::move(bytes);
    // The look over the lines is made at the end, perhaps from the exit handler: the tables
    // and texts it uses are made now (a line of no component, a near miss of every table).
    std::string near_misses = "X\n";
    for (const CidTable& t : cid_tables())
      if (!t.rows.empty()) near_misses.append(t.rows.front().keyword.substr(0, t.rows.front().keyword.size() - 1)) += '\n';
    look_over_response_file(s.component, run_mode().response_file_name, near_misses, [](Diagnostic) {});
  }
  // Everything the report needs at exit exists before the handler is registered, so that it is
  // still there when the handler runs.
  (void)res::load_string(kWriteFailed);
  (void)unattended_notes();
  (void)files::captured_changes();
  static const bool registered = std::atexit(report_at_exit) == 0;
  (void)registered;
  s.active = true;
  return true;
}

void abandon_check() {
  session().active = false;
  files::abort_transaction();
}

namespace {
struct RealRun {
  size_t findings = 0;
  bool ended_early = false;
};
RealRun& real_run() {
  static RealRun r;
  return r;
}
}  // namespace

void tell_response_file_findings() {
  real_run() = RealRun{};
  std::optional<std::string> component = component_of_run();
  if (!component) return;
  std::string bytes;
  // A file that cannot be read is told by the run itself.
  if (files::read_file(files::full_path(run_mode().response_file_name), bytes) != files::FileError::none) return;
  look_over_response_file(*component, run_mode().response_file_name, bytes, [](Diagnostic d) {
    std::fprintf(stderr, "%s\n", diagnostic_text(d).c_str());
    ++real_run().findings;
  });
}

void note_early_end() { real_run().ended_early = true; }

bool run_has_diagnostics() {
  const RealRun& r = real_run();
  return r.findings > 0 || r.ended_early || WriteFailed || !unattended_notes().empty();
}

int end_check() {
  const std::optional<int> exit_code = print(report(std::nullopt), session().request.json);
  if (!exit_code) {
    std::fprintf(stderr, "devadodu: %s\n", res::load_string(kNoOutput).c_str());
    return kCheckUsage;
  }
  return *exit_code;
}

}  // namespace dv::admin
