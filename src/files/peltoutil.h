#pragma once
// Safe rewriting of workstation files, the steps: the numbered backup (CONFIG.BK1 .. CONFIG.BK9)
// chosen and staged, the file locked for its rewrite, the old contents read back, the writes and
// the commit, the canonical line the statement readers compare against, and sibling backups
// (.TRB). Each step returns what it came to; asking the user about a file that stands in the way,
// and the Retry of a failed write, are the program's dialogs above this layer
// (notebook/rewrite.h: open_write, open_read, mywrite, close_write), which run these steps.
//
// A rewrite is one transaction of the file layer (files::open_rewrite): the file is locked from
// lock_for_rewrite to the commit, so runs on one workstation serialise on it, and the old lines
// are read through that lock. The backup is the old file itself under its new name, made by the
// commit together with the new content, after the backups before it were moved down, so a crash
// at any instant leaves the old or the new content and every backup in place.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/files.h"

namespace dv {

// Result of open_write besides a handle (> 0).
inline constexpr int kOpenNoFile = 0;      // the file does not exist and creation was not asked
inline constexpr int kOpenGaveUp = -1;     // the user gave up: nothing written
inline constexpr int kOpenCancelled = -2;  // the user chose to return to the pages

// Resolves the "*" of `pattern` (its last character) into the next backup character, rotating
// backups 2..9 down to 1..8 when 9 exists. Returns the position of the character, or npos when
// the pattern has no "*" or the rotation cannot be made (a backup is read-only, in use or not a
// file): then nothing is changed and the pattern keeps its "*".
std::size_t get_backup_file_name(std::string& pattern);

// Something that stands in the way of a step: the file (the one to rewrite, or a backup) and
// why. None when the step went.
struct RewriteFault {
  std::string path;
  files::FileError error = files::FileError::none;
  explicit operator bool() const { return error != files::FileError::none; }
};

// Step 1: the file locked for its whole rewrite. A handle (> 0); kOpenNoFile when it does not
// exist and creation was not asked; else kOpenGaveUp with the fault, `unreadable` when the file
// is there but its old content cannot be read back (a rewrite that cannot keep it is never made).
struct RewriteLock {
  int handle = kOpenNoFile;
  RewriteFault fault;
  bool unreadable = false;
};
RewriteLock lock_for_rewrite(std::string_view path, bool with_backup, bool create);

// Step 2: the old content of the locked file staged as its backup under the next name of
// `pattern` (or under `forced`), with the moves of the older backups. The name it went to (or
// would have gone to); else what stands in the way: a file at the name or among the backups to
// move down that may not go (`in_the_way`; `renumbering_blocked` when the backups could not all
// be moved down), or the staging that failed (`failed`). Nothing is staged for a file without
// old content (`nothing_to_keep`).
struct BackupStep {
  std::string name;
  RewriteFault in_the_way;
  RewriteFault failed;
  bool renumbering_blocked = false;
  bool nothing_to_keep = false;
  std::size_t pos = std::string::npos;  // of the character the numbering changes
};
BackupStep stage_backup(int handle, std::string_view pattern, const std::optional<std::string>& forced);
// For a name taken by something that may not go: a free name after it that the numbering still
// allows (up to 9 after a digit), or none.
std::optional<std::string> free_backup_name(const BackupStep& step);

// What the backup name of an open rewrite reads as, until the rewrite is committed.
enum class OldLines {
  backup,   // the old file, which the commit turns into the backup
  current,  // no backup is made: the file's current content all the same
  nothing,  // the file did not exist: there is nothing to copy
};
// The rewrite on `handle` goes on: read_lines of `backup_name` reads `source`.
void keep_rewrite(int handle, std::string_view backup_name, OldLines source);
// Drops the rewrite: the file stays as it was.
void abort_rewrite(int handle);
// The file a rewrite's handle is for, "" for none.
std::string rewritten_file(int handle);
// Paths as the workstation compares them (full, without case).
std::string backup_key_of(std::string_view path);

// Lines of a file opened for reading, in text mode: each line comes with its "\n" (CR LF and a
// bare LF both end a line), except a last line that had none. Lines are whole, whatever their
// length.
class ReadStream {
 public:
  explicit ReadStream(std::string bytes) : owned_(std::move(bytes)), bytes_(owned_) {}
  // Bytes that outlive the stream (a rewrite's old content as the run's transaction keeps it).
  explicit ReadStream(std::string_view kept) : bytes_(kept) {}
  bool read_line(std::string& line);
  bool at_end() const { return next_ >= bytes_.size(); }

 private:
  std::string owned_;
  std::string_view bytes_;
  std::size_t next_ = 0;
};

// Step 3: the file's lines as a read stream, or none when it cannot be opened. While a rewrite
// is open, its backup name reads the old content through the rewrite's lock (also when it went
// on without a backup; nothing when the file did not exist), never an older file that carries
// that name; when that old content cannot be read, `unreadable` says so (for the rewrite of
// `handle`), since the rewrite could not keep it.
struct ReadResult {
  std::unique_ptr<ReadStream> stream;
  RewriteFault unreadable;
  int handle = 0;
};
ReadResult read_lines(std::string_view path);

// Step 4: the text as it goes to the file (every "\n" as CR LF), and those bytes written;
// `written` tells how many went before a failure.
std::string text_mode_bytes(std::string_view text);
files::FileError write_bytes(int handle, std::string_view bytes, std::size_t* written);

// Step 5: the rewrite committed: the backup and the new content go in. invalid_handle for a
// handle that is no longer open.
files::FileError commit_rewrite(int handle);

// Leading whitespace removed, every other run of whitespace one space (a line end included).
void normalize_line(std::string& text);

// Copies the file to `sibling` (a bare name) in its directory. 0 on success or when there is
// nothing to back up, 1 on failure.
int BackupFile(std::string_view path, std::string_view sibling);

}  // namespace dv
