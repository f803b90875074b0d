#pragma once
// Files a run found but could not use, and the words the messages give for why.
//
// The readers of the workstation's configuration go on with defaults where a file cannot be
// read, as the notebook must; a caller that may not pass defaults off as the workstation's
// values (--export) looks here afterwards and refuses instead.
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.h"

namespace dv {

// Why a file cannot be used, as the messages put it ("access to it is denied").
std::string file_error_reason(files::FileError e);

struct UnreadFile {
  std::string path{};                                // workstation path
  files::FileError error = files::FileError::none;  // none: its text is not valid (syntax_line)
  unsigned long syntax_line = 0;                     // an INI file: the line that is not valid
};
// Noted by the readers: a file that is there but whose content could not be read, or an INI
// file that is no valid one. A file that does not exist is not noted: its defaults are meant.
void note_unread_file(std::string_view path, files::FileError error, unsigned long syntax_line = 0);
const std::vector<UnreadFile>& unread_files();
void forget_unread_files();

// The failure a writer of this layer (a rewrite, a whole-file write, a sibling backup, an INI
// file's rewrite) met last: the file it concerns, which need not be the one the caller wrote
// (a backup CONFIG.TRB of CONFIG.SYS), and why. Each writer forgets the one before when it
// starts, so a caller that asks right after a failed call gets that call's.
struct FileFailure {
  std::string path{};                                // workstation path
  files::FileError error = files::FileError::none;
  // A commit that puts a file and its backup in together does not say which of the two failed:
  // then the backup is named as well.
  std::string or_backup{};
};
void note_file_failure(std::string_view path, files::FileError error, std::string_view or_backup = {});
void forget_file_failure();
// The failure noted (and forgets it), or an empty path when none was.
FileFailure take_file_failure();
// "The file C:\CONFIG.TRB could not be written: access to it is denied." for the messages whose
// own text names no file; empty for an empty failure.
std::string file_failure_text(const FileFailure& f);

}  // namespace dv
