#pragma once
// --check: an unattended run made with every change captured in memory (files::set_capture),
// so that nothing on the workstation changes, and then told: the diagnostics of its response
// file and a unified diff of every file it would change, create or remove (the desktop store
// and the backups included), as text or, with --json, as one JSON document, on standard output.
//
// The shell calls begin_check just before the run's set-up and end_check after the run, which
// goes as an unattended run always goes (its notes and message boxes on standard error as
// ever). A run that ends the program early (a file it may not rewrite without a backup) is
// told all the same, with what it would have done until then.
#include <string>

namespace dv::admin {

// Exit codes of a check.
inline constexpr int kCheckNothing = 0;      // nothing would change, nothing to say
inline constexpr int kCheckDiagnostics = 1;  // something to say about the response file or the run
inline constexpr int kCheckUsage = 2;        // no unattended switch, a switch without its file, or
                                             // standard output that cannot take the report
inline constexpr int kCheckChanges = 3;      // only changes

struct CheckRequest {
  std::string switch_name;  // the unattended switch whose action runs, upper case ("/XCIDQLT")
  bool json = false;
};

// The run mode is set (the scan): the workstation's lock is taken (shared with other
// readers), capture starts, and the response file the action reads is looked over. false with
// the reason in `why` when the lock cannot be had.
bool begin_check(const CheckRequest& request, std::string* why);
// Whether a check runs (its capture is never committed).
bool checking();
// The run did not start after all: capture ends and nothing is told.
void abandon_check();
// The run is over: capture ends, the report goes to standard output; the exit code.
int end_check();

// A real unattended run tells the same on standard error: once its transaction has begun, what
// the look over the response file of its action finds, each finding as a check prints it (the
// run tells its own notes as it goes). Nothing for a run that reads no response file.
void tell_response_file_findings();
// The program is ending the run early (the exit handler of a run under --strict).
void note_early_end();
// Whether the real run has so far anything a check of it would list: a finding of that look,
// a note of the run, a write that failed, an early end. --strict ends such a run unwritten.
bool run_has_diagnostics();

}  // namespace dv::admin
