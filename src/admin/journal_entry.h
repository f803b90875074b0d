#pragma once
// One entry of the run journal: what one run of the program changed on the workstation, and
// where the bytes are that put it back. An entry is one file, written whole or not at all; it is
// first the run's intent, written before the run replaces its first file, and becomes the
// journal's entry once every file is in. Its text is plain ASCII lines with CR LF ends, the
// copies of old contents length-counted blocks of raw bytes between them:
//
//   DEVADODU JOURNAL 2
//   TIME 2026-12-22T13:43:18Z
//   ARG /XCIDSIP
//   ARG C:\CID\SIP.RSP
//   UNDOES 12                       (only in the entry of an --undo: the entry it undid)
//   DIRECTORY C:\KORVO              (a directory the run made; any number)
//   FILE C:\CONFIG.SYS
//   BACKUP C:\CONFIG.BK1            (or CREATED: it did not exist before; or NONE)
//   BEFORE <sha-256 | - | ?>        ("-": the file did not exist; "?": it could not be read)
//   AFTER <sha-256 | - | ?>
//   STAGED C:\.dv-Ab12Cd            (the intent only: the temporary that holds the new content)
//   KEPT C:\.dv-Ef34Gh              (the intent only: the second name of the old content)
//   COPY <sha-256> <size>           (an old content no file of the entry holds after the run)
//   <size bytes>
//   END <number of FILE records>
//
// An old content is found in its COPY or, when none, in the file of the entry whose AFTER has
// its hash (the backup the run made, a backup moved down), checked against the hash when used.
// Version 1 entries, which copy every old content, read the same. Texts (arguments, paths)
// have the bytes below 32, 127 and "%" written as "%XX". Paths are workstation paths only.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.h"

namespace dv::admin {

struct JournalFile {
  std::string path;                        // workstation path
  std::string backup;                      // the backup the run made of it; empty: none
  std::optional<std::string> before_hash;  // nullopt: the run created the file
  std::optional<std::string> after_hash;   // nullopt: the run removed it
  bool before_unread = false;              // it was there, but could not be read (no hash, no copy)
  bool after_unread = false;               // the run left it, but it could not be read (no hash)
  std::string staged{};                    // the intent's temporary with the new content
  std::string kept{};                      // the intent's second name of the old content

  bool operator==(const JournalFile&) const = default;
};

struct JournalEntry {
  std::string time;               // UTC, "YYYY-MM-DDTHH:MM:SSZ"
  std::vector<std::string> args;  // the run's arguments after the program name
  int undoes = 0;                 // the number of the entry this --undo put back; 0: a run
  std::vector<std::string> directories;
  std::vector<JournalFile> files;
  std::map<std::string, std::string> copies;  // old contents by their hash

  bool operator==(const JournalEntry&) const = default;
};

// The entry's bytes. The entry must be sound (every before hash has its copy or an after).
std::string format_entry(const JournalEntry& entry);

// Reads an entry; false with the line and reason in `error` ("line 4: ...") when the bytes
// are not one whole, sound entry: a copy whose bytes do not have its hash, an old content
// found nowhere, a path that is not a workstation path, a missing END, anything after it.
bool parse_entry(std::string_view bytes, JournalEntry& entry, std::string* error);
// The same from a file, read in pieces; without `with_copies` the copies are checked against
// their hashes but not kept (entry.copies stays empty), so that an entry with large copies
// costs no more memory than its lines. `read_error`: why the file could not be read, if so.
bool read_entry(std::string_view path, JournalEntry& entry, std::string* error, bool with_copies,
                files::FileError* read_error = nullptr);

// Where the old content of `f` is: its copy, or the path of the entry's file that holds it
// after the run (nullptr and empty when the entry has neither).
const std::string* copy_of(const JournalEntry& e, const JournalFile& f, std::string* holder);

// "%XX" for the bytes that cannot stand in a line, and back.
std::string escape_text(std::string_view text);
std::optional<std::string> unescape_text(std::string_view text);

// Now, in the form of JournalEntry::time.
std::string utc_now();

}  // namespace dv::admin
