#pragma once
// --undo: the last run the journal holds that is not undone yet is taken back. Every file it
// changed must still hold what the run left (or already hold again what it found) before any
// file is touched; --force puts back files changed since, too. The files get their old
// contents from the journal's copies through the crash-safe write, files the run created are
// removed, and the undo is recorded as an entry of its own that names the entry it undid. A
// second --undo takes back the run before that one; an undo itself is never undone.
#include <string>
#include <string_view>
#include <vector>

namespace dv::admin {

// Exit codes: 0 undone; 1 refused (a file changed since, or one that cannot be changed now:
// nothing was touched) or failed part way (what was put back was taken back again); 2 nothing
// to undo.
struct UndoOutcome {
  int exit_code = 0;
  std::string out, err;  // what goes to standard output and standard error
};
UndoOutcome undo_last_run(std::string_view program_directory, const std::vector<std::string>& args, bool force);

}  // namespace dv::admin
