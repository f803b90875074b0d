/*
 * Keeps two process-wide records of file trouble and turns error codes into message text. Unread
 * files pile up in a list until it is cleared, while a write failure sits in a single slot that
 * the next one overwrites. A writer clears the slot, notes its failure there, and the caller takes
 * it out and has it worded.
 */
#include "files/fileproblem.h"

#include "resources/message.h"
#include "resources/strings.h"

namespace dv {
namespace {

std::vector<UnreadFile>& unread() {
  static std::vector<UnreadFile> list;
  return list;
}

FileFailure& last_failure() {
  static FileFailure f;
  return f;
}

const res::Message<std::string_view, std::string_view> kCouldNotWrite{3693};  // "The file %s could not be written: %s."
// "The file %s, or its backup %s, could not be written: %s."
const res::Message<std::string_view, std::string_view, std::string_view> kCouldNotWriteEither{3694};

}  // namespace

std::string file_error_reason(files::FileError e) {
  using files::FileError;
  switch (e) {
    case FileError::not_found: return res::load_string(2170);
    case FileError::path_not_found: return res::load_string(2171);
    case FileError::access_denied: return res::load_string(2172);
    case FileError::sharing_violation: return res::load_string(2173);
    case FileError::is_directory: return res::load_string(2174);
    case FileError::disk_full: return res::load_string(2167);
    case FileError::not_a_file: return res::load_string(2168);
    case FileError::outside_root: return res::load_string(2169);
    // Also reached by none, which an UnreadFile carries for invalid syntax, so check syntax_line
    // before asking for a reason.
    default: return res::load_string(2181);
  }
}

void note_unread_file(std::string_view path, files::FileError error, unsigned long syntax_line) {
  unread().push_back({std::string(path), error, syntax_line});
}

// A reference to the live list: later notes or a clearing change what the caller sees.
const std::vector<UnreadFile>& unread_files() { return unread(); }

void forget_unread_files() { unread().clear(); }

void note_file_failure(std::string_view path, files::FileError error, std::string_view or_backup) {
  last_failure() = FileFailure{std::string(path), error, std::string(or_backup)};
}

void forget_file_failure() { last_failure() = FileFailure{}; }

FileFailure take_file_failure() {
  FileFailure f = std::move(last_failure());
  // The move leaves the error code in place, so the slot needs a full reset.
  forget_file_failure();
  return f;
}

std::string file_failure_text(const FileFailure& f) {
  // The path, not the error code, marks an empty failure.
  if (f.path.empty()) return {};
  if (!f.or_backup.empty()) return kCouldNotWriteEither.format(f.path, f.or_backup, file_error_reason(f.error));
  return kCouldNotWrite.format(f.path, file_error_reason(f.error));
}

}  // namespace dv
