#include "admin/check.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "admin/check_report.h"
#include "admin/diagnostics.h"
#include "notebook/globals.h"
#include "platform/files/files.h"
#include "resources/message.h"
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
  std::vector<Diagnostic> found;             // the look over its lines
};

Session& session() {
  static Session s;
  return s;
}

// The reader table of the action the flags choose, as the unattended actions choose it: Sockets
// over SNA (or its Gateway), SNA over TCP/IP, the removal of NetBEUI over SNA (which reads no
// file), NetBEUI over SNA.
std::optional<std::string> component_of_run() {
  if (ProcessingQuilletCID || ProcessingSnaGatewayCID) return ProcessingSnaGatewayCID ? "SnaGateway" : "Quillet";
  if (ProcessingDevarV1CID || ProcessingDevarV2CID) return "Devar";
  if (DeletingMorvelCID) return std::nullopt;
  if (ProcessingMorvelCID) return "Morvel";
  return std::nullopt;
}

CheckReport report(std::optional<int> ended_early) {
  Session& s = session();
  s.active = false;
  files::set_capture(false);
  const std::string file = s.response_file.value_or("");
  std::vector<Diagnostic> run = diagnostics_from_notes(file, unattended_notes());
  if (WriteFailed) run.push_back({"", 0, "", res::load_string(kWriteFailed)});
  if (ended_early) run.push_back({"", 0, "", kEndsEarly.format(*ended_early)});
  CheckReport r = make_report(s.request.switch_name, s.response_file, sorted(std::move(run), std::move(s.found)),
                              files::captured_changes(), s.request.json, files::captured_backups());
  files::abort_transaction();
  return r;
}

// false when standard output cannot take the report.
bool print(const CheckReport& r, bool json) {
  std::string text = json ? report_json(r) : report_text(r);
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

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
  if (std::optional<std::string> component = component_of_run()) {
    s.response_file = CIDFilename;
    std::string bytes;
    // What cannot be read is told by the run itself.
    if (files::read_file(files::full_path(CIDFilename), bytes) == files::FileError::none)
      s.found = look_over_response_file(*component, CIDFilename, bytes);
  }
  // Everything the report needs at exit exists before the handler is registered, so that it is
  // still there when the handler runs.
  (void)res::load_string(kWriteFailed);
  (void)unattended_notes();
  // A check reads as the run would, under the same lock, and never commits; one that reads
  // nothing (/X) needs no lock.
  const files::TxLock lock = component_of_run() || DeletingMorvelCID ? files::TxLock::shared : files::TxLock::at_commit;
  if (!files::begin_transaction(lock, why)) return false;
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

int end_check() {
  CheckReport r = report(std::nullopt);
  if (!print(r, session().request.json)) {
    std::fprintf(stderr, "devadodu: %s\n", res::load_string(kNoOutput).c_str());
    return kCheckUsage;
  }
  return r.exit_code;
}

}  // namespace dv::admin
