#pragma once
// --history: the journal's entries, newest first, one line each.
#include <string>
#include <string_view>
#include <vector>

#include "admin/journal_store.h"

namespace dv::admin {

// How a run's arguments are shown: separated by blanks, an argument with blanks (or an empty
// one) in double quotes, bytes that cannot be shown as %XX.
std::string shown_arguments(const std::vector<std::string>& args);

// The listing: a heading, then per entry its number, time (UTC), state ("undone" when a later
// --undo took it back, "undoes N" for an --undo, "-" otherwise), number of files and switches;
// an entry that does not read as a whole one is shown with its file and the reason instead.
std::string history_text(const std::vector<StoredEntry>& entries);

// The listing of the journal in the program's directory; "The journal is empty." without entries.
std::string history_of(std::string_view program_directory);

}  // namespace dv::admin
