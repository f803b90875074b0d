#pragma once
// What a run changed, as the file layer tells it, turned into a journal entry. The shell starts
// the recording before the run's set-up and ends it after the run's last write.
#include <string>
#include <string_view>
#include <vector>

#include "admin/journal_entry.h"
#include "platform/files/files.h"

namespace dv::admin {

// The net change of a run: per file (names compared without case, in the order of their first
// change) the content before its first change and after its last, and the first backup made
// of it; files that end as they began are left out. Directories made are listed apart.
struct NetChanges {
  std::vector<files::Change> files;
  std::vector<std::string> directories;
};
NetChanges net_changes(const std::vector<files::Change>& told);

// The entry for `changes`: hashes, and a copy of every old content.
JournalEntry make_entry(const NetChanges& changes, std::vector<std::string> args, std::string time, int undoes = 0);

// Sets the change observer and collects what it is told, until stop_recording, which takes
// the observer away again and hands over what was told, in order.
void start_recording();
std::vector<files::Change> stop_recording();
bool recording();

// ---- The hook of a run ------------------------------------------------------------------
// The shell starts the recording (start_recording) before the set-up of a run that may write:
// not under --check, whose writes are captured and never reach the workstation.
//
// end_run_journal ends the recording: when the run changed anything, its entry goes into the
// journal of the program's directory; a workstation without that directory keeps none. Empty
// on success (or with nothing to record), else what standard error is to say.
std::string end_run_journal(std::string_view program_directory, const std::vector<std::string>& args);

}  // namespace dv::admin
