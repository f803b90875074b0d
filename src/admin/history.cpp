// --history.
#include "admin/history.h"

#include <cstdio>

namespace dv::admin {

// Builds the listing as one string and prints nothing. history_of reads the journal and hands its
// entries to history_text, which walks them from the back and lets shown_arguments fill the last
// column.
std::string shown_arguments(const std::vector<std::string>& args) {
  std::string out;
  for (const std::string& a : args) {
    if (!out.empty()) out += ' ';
    std::string shown = escape_text(a);
    // The raw argument decides on the quotes. An empty one becomes "", which also leaves out
    // non-empty, so the next argument gets its separator.
    if (a.empty() || a.find(' ') != std::string::npos) shown = "\"" + shown + "\"";
    out += shown;
  }
  return out;
}

std::string history_text(const std::vector<StoredEntry>& entries) {
  std::set<int> undone = undone_numbers(entries);
  std::string out = "Entry  Time (UTC)            State           Files  Switches\n";
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    // Holds the fixed columns only. snprintf cuts an overlong time short; paths and switches are
    // appended outside and keep their full length.
    char head[96];
    if (!it->readable) {
      std::snprintf(head, sizeof head, "%5d  ", it->number);
      out += head + it->path + ": not a whole journal entry (" + it->error + ")\n";
      continue;
    }
    const JournalEntry& e = it->entry;
    // The first test wins: an undo that was itself taken back still shows "undoes N".
    std::string state = e.undoes > 0 ? "undoes " + std::to_string(e.undoes) : undone.count(it->number) ? "undone" : "-";
    std::snprintf(head, sizeof head, "%5d  %-20s  %-14s  %5zu  ", it->number, e.time.c_str(), state.c_str(),
                  e.files.size());
    out += head + (e.args.empty() ? std::string("(none)") : shown_arguments(e.args)) + "\n";
  }
  return out;
}

std::string history_of(std::string_view program_directory) {
  auto entries = read_journal(journal_directory(program_directory));
  if (entries.empty()) return "The journal is empty.\n";
  return history_text(entries);
}

}  // namespace dv::admin
