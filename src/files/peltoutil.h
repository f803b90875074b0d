#pragma once
// Safe rewriting of workstation files: the numbered backup (CONFIG.BK1 .. CONFIG.BK9) and the
// opening of the new file with its dialogs, reading the old contents back, the guarded write,
// the canonical line the statement readers compare against, and sibling backups (.TRB).
//
// A rewrite goes like this:
//   std::string backup = "C:\\CONFIG.BK*";
//   int h = open_write(owner, "configuration data", "C:\\CONFIG.SYS", &backup, true);
//   if (h > 0) {
//     auto old = open_read(owner, "configuration data", backup);
//     std::string line;
//     while (old && old->read_line(line)) mywrite(h, line);   // changed, dropped or added
//     close_write(h);                                          // the new content takes over
//   }
// It is one transaction of the file layer (files::open_rewrite): the file is locked from
// open_write to close_write, so runs on one workstation serialise on it, and the old lines are
// read through that lock. The backup is the old file itself under its new name, made by the
// commit together with the new content, after the backups before it were moved down, so a
// crash at any instant leaves the old or the new content and every backup in place. A rewrite
// whose old lines cannot be read is never committed: the program says so and ends (exit code 1),
// the file as it was. In an unattended run a file with a backup pattern is never rewritten
// without a backup: another free name is taken where the numbering allows it, otherwise the run
// says why on standard error and ends with exit code 1, the file as it was.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/window/window.h"

namespace dv {

inline constexpr const char* kSaveTitle = "Save Configuration Data";

// Result of open_write besides a handle (> 0).
inline constexpr int kOpenNoFile = 0;      // the file does not exist and creation was not asked
inline constexpr int kOpenGaveUp = -1;     // the user gave up: nothing written
inline constexpr int kOpenCancelled = -2;  // the user chose to return to the pages

// Resolves the "*" of `pattern` (its last character) into the next backup character, rotating
// backups 2..9 down to 1..8 when 9 exists. Returns the position of the character, or npos when
// the pattern has no "*" or the rotation cannot be made (a backup is read-only, in use or not a
// file): then nothing is changed and the pattern keeps its "*".
std::size_t get_backup_file_name(std::string& pattern);

// `backup`: a numbered backup pattern, changed in place into the backup name; nullptr for no
// backup. `description` names the data in the messages ("The %s were not saved.").
int open_write(win::Window owner, std::string_view description, std::string_view path, std::string* backup,
               bool create);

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

// The file as a read stream, or none when it cannot be opened. While a rewrite is open, its
// backup name reads the old content through the rewrite's lock (also when it went on without a
// backup; nothing when the file did not exist), never an older file that carries that name; when
// that old content cannot be read, the program tells so and ends (exit code 1), the file as it
// was, since the rewrite could not keep it.
std::unique_ptr<ReadStream> open_read(win::Window owner, std::string_view description, std::string_view path);
std::unique_ptr<ReadStream> open2_read(win::Window owner, std::string_view description, std::string_view path);

// Writes the first `length` characters of `text`; on failure tells the user and, except for a
// full disk that the user clears, ends the program with exit code 1.
std::size_t mywrite(int handle, std::string_view text, std::size_t length);
std::size_t mywrite(int handle, std::string_view text);

// Commits the rewrite open_write opened: the backup and the new content go in. A failure is
// told as a failed write is (and the file stays as it was): a full disk can be retried,
// anything else ends the program with exit code 1. 0 when the new content is in place.
int close_write(int handle);

// Leading whitespace removed, every other run of whitespace one space (a line end included).
void normalize_line(std::string& text);

// Copies the file to `sibling` (a bare name) in its directory. 0 on success or when there is
// nothing to back up, 1 on failure.
int BackupFile(std::string_view path, std::string_view sibling);

}  // namespace dv
