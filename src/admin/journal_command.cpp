// The journal's long options on the command line.
#include "admin/journal_command.h"

#include "admin/history.h"
#include "admin/undo.h"

namespace dv::admin {

// Finds the journal's options wherever they stand among the arguments, and runs the command they
// ask for. Without such an option the request goes back as constructed; a faulty combination
// becomes a usage_error, which run_journal_command answers with text alone.
JournalRequest find_journal_command(const std::vector<std::string>& args) {
  JournalRequest r;
  int undo = 0, history = 0, force = 0;
  // The first argument that is none of the options, kept for the message. An empty one is stored
  // as two quotes, or it would count as no argument at all.
  std::string other;
  for (const std::string& a : args) {
    if (a == "--undo") ++undo;
    else if (a == "--history") ++history;
    else if (a == "--force") ++force;
    else if (other.empty()) other = a.empty() ? "\"\"" : a;
  }
  if (undo + history + force == 0) return r;
  // Stands unless the last branch below replaces it. By then exactly one of undo and history is 1,
  // since --force alone has already stopped at the third test.
  r.command = JournalCommand::usage_error;
  if (undo && history) r.problem = "--undo and --history go one at a time";
  else if (undo > 1 || history > 1 || force > 1) r.problem = "an option is given twice";
  else if (force && !undo) r.problem = "--force goes with --undo only";
  else if (!other.empty()) r.problem = std::string(undo ? "--undo" : "--history") + " takes no other argument (" + other + ")";
  else r.command = undo ? JournalCommand::undo : JournalCommand::history;
  r.force = force > 0;
  return r;
}

CommandOutcome run_journal_command(const JournalRequest& request, std::string_view program_directory,
                                   const std::vector<std::string>& args) {
  CommandOutcome o;
  switch (request.command) {
    case JournalCommand::undo: {
      UndoOutcome u = undo_last_run(program_directory, args, request.force);
      o = {u.exit_code, std::move(u.out), std::move(u.err)};
      break;
    }
    case JournalCommand::history:
      o.out = history_of(program_directory);
      break;
    case JournalCommand::usage_error:
      o.exit_code = 2;
      o.err = "devadodu: " + request.problem + "; nothing was done. devadodu --help tells the options.\n";
      break;
    case JournalCommand::none:
      break;
  }
  return o;
}

}  // namespace dv::admin
