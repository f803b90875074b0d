#pragma once
// The run journal on the workstation: a directory in the program's directory holding one file
// per entry, "00000001.JNL", "00000002.JNL", ..., numbered in the order the runs ended. Each
// entry is written through the file layer's crash-safe path, so it is whole or absent; the
// oldest are removed in the same step as a new one goes in, so that at most kJournalKeep stay.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "admin/journal_entry.h"

namespace dv::admin {

inline constexpr int kJournalKeep = 20;

// "C:\VELTRO" -> "C:\VELTRO\DEVADODU.JNL".
std::string journal_directory(std::string_view program_directory);

struct StoredEntry {
  int number = 0;
  std::string path;       // workstation path of its file
  bool readable = false;  // it read as a whole entry
  JournalEntry entry;     // when readable
  std::string error;      // why not
};

// The entries, oldest first. None when the directory does not exist; files whose names are not
// entry names are not looked at.
// Their copies are checked, not kept (read_entry with the copies for the entry to use them).
std::vector<StoredEntry> read_journal(std::string_view dir);

// The numbers of the entries a later --undo entry names.
std::set<int> undone_numbers(const std::vector<StoredEntry>& entries);

// Adds `entry` under the next free number (making the directory when needed), removing the
// oldest entries beyond kJournalKeep with it. Its number, or 0 with the reason in `error`.
// Called with no change observer set: the journal's own files are not a run's changes.
int append_entry(std::string_view dir, const JournalEntry& entry, std::string* error);

// The file name of the next entry ("00000013.JNL"), empty when the numbers are used up; and the
// number of an entry's file name (0 when it is none).
std::string next_entry_name(std::string_view dir);
int entry_number(std::string_view name);
// Removes the oldest entries beyond kJournalKeep.
void prune_journal(std::string_view dir);

}  // namespace dv::admin
