#pragma once
// The rewrite of a workstation file as the user meets it: the steps of files/peltoutil run in
// order, and every file that stands in the way asked about here, in one place, with Retry (a
// read-only or locked file, a backup that cannot be made, a full disk). A rewrite goes like this:
//
//   std::string backup = "C:\\CONFIG.BK*";
//   int h = open_write(owner, "configuration data", "C:\\CONFIG.SYS", &backup, true);
//   if (h > 0) {
//     auto old = open_read(owner, "configuration data", backup);
//     std::string line;
//     while (old && old->read_line(line)) mywrite(h, line);   // changed, dropped or added
//     close_write(h);                                          // the new content takes over
//   }
//
// A rewrite whose old lines cannot be read is never committed: the program says so and ends
// (exit code 1), the file as it was. In an unattended run a file with a backup pattern is never
// rewritten without a backup: another free name is taken where the numbering allows it,
// otherwise the run says why on standard error and ends with exit code 1, the file as it was.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "files/peltoutil.h"
#include "platform/window/window.h"

namespace dv {

inline constexpr const char* kSaveTitle = "Save Configuration Data";

// `backup`: a numbered backup pattern, changed in place into the backup name; nullptr for no
// backup. `description` names the data in the messages ("The %s were not saved."). A handle,
// or kOpenNoFile, kOpenGaveUp, kOpenCancelled.
int open_write(win::Window owner, std::string_view description, std::string_view path, std::string* backup,
               bool create);

// The file as a read stream, or none when it cannot be opened (read_lines); old content of an
// open rewrite that cannot be read ends the program (exit code 1), the file as it was.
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

}  // namespace dv
