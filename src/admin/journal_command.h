#pragma once
// The journal's long options: "--undo" (with "--force") and "--history". Like --help they are
// spelled exactly so and end the run; they stand alone on the command line.
#include <string>
#include <string_view>
#include <vector>

namespace dv::admin {

enum class JournalCommand { none, undo, history, usage_error };

struct JournalRequest {
  JournalCommand command = JournalCommand::none;
  bool force = false;
  std::string problem;  // usage_error: what is wrong
};

// none when the arguments name neither option (nor --force).
JournalRequest find_journal_command(const std::vector<std::string>& args);

struct CommandOutcome {
  int exit_code = 0;  // undo: 0, 1 or 2 (undo.h); history: 0; usage error: 2
  std::string out, err;
};
CommandOutcome run_journal_command(const JournalRequest& request, std::string_view program_directory,
                                   const std::vector<std::string>& args);

}  // namespace dv::admin
