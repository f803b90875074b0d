#pragma once
// A run's transaction and its journal entry: the shell begins the transaction before the run's
// set-up and commits it after the run's last write; the commit's intent is the run's journal
// entry, so that what the journal says and what the workstation holds never part. Every start
// first finishes a run that was killed during its commit.
#include <string>
#include <string_view>
#include <vector>

#include "admin/journal_entry.h"
#include "platform/files/files.h"

namespace dv::admin {

// The intent's name in the journal directory while a commit runs.
inline constexpr std::string_view kPendingName = "PENDING.JNP";

// The entry for a commit's plan: each content hashed once; a copy of an old content only when
// no file of the run holds it afterwards.
JournalEntry entry_of(const files::TxPlan& plan, std::vector<std::string> args, std::string time, int undoes = 0);

// Begins the run's transaction. A run that takes the workstation's lock now first finishes a
// run that was killed during its commit while it waited; what that says goes to `said`.
bool begin_run(files::TxLock lock, std::string_view program_directory, std::string* why,
               std::string* said = nullptr);

struct RunCommit {
  files::FileError error = files::FileError::none;  // none: committed (or nothing to commit)
  bool changed = false;
  bool retry = false;   // a failed commit may succeed when made again
  int entry = 0;        // the journal entry's number, 0: none kept
  std::string problem;  // what standard error is to say, one or more lines without "devadodu: "
  std::string said;     // the lines of a run killed earlier that the commit finished first
};
// Commits the run's transaction: its entry goes into the journal of the program's directory; a
// workstation without that directory keeps none. The oldest entries beyond the journal's
// length go afterwards.
RunCommit commit_run(std::string_view program_directory, const std::vector<std::string>& args, int undoes = 0);

// Finishes the transaction of a run killed during its commit, forward or back; the line that
// says so (empty when there was none). Takes the workstation's lock for the while.
std::string finish_interrupted_run(std::string_view program_directory);

}  // namespace dv::admin
