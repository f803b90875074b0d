#include "notebook/rewrite.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "files/fileproblem.h"
#include "notebook/globals.h"
#include "notebook/runmode.h"
#include "platform/files/files.h"
#include "resources/strings.h"

namespace dv {
namespace {

using files::FileError;

constexpr const char* kBackupReadOnly = "The backup file:\n\n\"%s\"\n\nis either marked as read only or is being accessed by another process.  If another process has opened this file, make sure that the process has completed before you retry.  Otherwise, use the Drives utility (found in the Korvo System folder on your Desktop) to disable the file's \"Property\" of READ ONLY.\n\nDo you want to retry?";
constexpr const char* kNoBackup = "The %s will be saved without retaining a backup copy of the original data.";
constexpr const char* kFileReadOnly = "The file:\n\n\"%s\"\n\nis either marked as read only or is being accessed by another process.  If another process has opened this file, make sure that the process has completed before you retry.   Otherwise, use the Drives utility (found in the Korvo System folder on your Desktop) to disable the file's \"Property\" of READ ONLY.\n\nDo you want to retry?";
constexpr const char* kNotSaved = "The %s were not saved.";
constexpr const char* kNotCreated = "The file:\n\n\"%s\"\n\ncould not be created.\n\n If you want to retry select YES;\n\n If you want to continue without saving the data select NO;\n\nTo return to the Configuration menu select CANCEL.";
constexpr const char* kOpenError = "The file:\n\n\"%s\"\n\ncouldn't be opened at this time for writing.  The open returned an error value of %d.\n\nDo you want to retry?";

constexpr int kMsgCannotOpen = 3690;
constexpr int kMsgDiskFull = 3691;
constexpr int kMsgSystemError = 3692;

void warning_beep() { win::beep(1000, 70); }

bool refused(FileError e) { return e == FileError::access_denied || e == FileError::sharing_violation; }

constexpr const char* kNotAFile = "The file:\n\n\"%s\"\n\nis a %s, not an ordinary file, so it can be neither backed up nor rewritten.  Remove it or give it another name, then retry.\n\nDo you want to retry?";
constexpr const char* kOutsideRoot = "The file:\n\n\"%s\"\n\nis reached through a symbolic link that leads out of the workstation, so it is neither read nor written.\n\nDo you want to retry?";

const std::string& message_title() {
  if (MessageTitle.empty()) MessageTitle = res::load_string(100);
  return MessageTitle;
}

bool unattended() { return !run_mode().interactive; }

// Why a run leaves a file alone, for the administrator who reads standard error.
void tell(const std::string& text) { std::fprintf(stderr, "devadodu: %s\n", text.c_str()); }

// The end of a run that could not rewrite a file safely: told as a failed write is, the file left
// as it was.
[[noreturn]] void end_run(int handle, int message, const std::string& why) {
  abort_rewrite(handle);
  warning_beep();
  tell(why);
  win::message_box(hwndMainWindow, res::load_string(message), message_title(),
                   win::mb_ok | win::mb_icon_error | win::mb_moveable);
  win::end_program(1);
}

[[noreturn]] void end_unreadable(int handle, const std::string& file, FileError e) {
  end_run(handle, kMsgCannotOpen,
          file + " was left as it was: its content cannot be read (" + files::error_name(e) +
              "), and a rewrite that cannot keep the old lines is never made.");
}

// Asks about a file that stands in the way (the one to rewrite or a backup), by what is wrong.
win::Answer ask_about(win::Window owner, const std::string& path, FileError e, bool is_backup, bool may_cancel) {
  const unsigned q = win::mb_yesno | win::mb_icon_error | win::mb_moveable;
  // A FIFO, a device or a socket is told as what it is; a directory is told as the program's own
  // dialogs tell it (where the backup should go it is refused like a read-only file).
  if (e == FileError::not_a_file) {
    std::string kind = files::kind_of(path);
    if (kind.empty() || kind == "file") kind = "special file";
    return win::message_box(owner, res::format(kNotAFile, path.c_str(), kind.c_str()), kSaveTitle, q);
  }
  if (e == FileError::outside_root)
    return win::message_box(owner, res::format(kOutsideRoot, path.c_str()), kSaveTitle, q);
  if (refused(e) || (e == FileError::is_directory && is_backup))
    return win::message_box(owner, res::format(is_backup ? kBackupReadOnly : kFileReadOnly, path.c_str()), kSaveTitle, q);
  if (may_cancel)
    return win::message_box(owner, res::format(kNotCreated, path.c_str()), kSaveTitle,
                            win::mb_yesnocancel | win::mb_icon_error | win::mb_moveable);
  return win::message_box(owner, res::format(kOpenError, path.c_str(), files::error_number(e)), kSaveTitle, q);
}

void tell_not_saved(win::Window owner, const std::string& desc) {
  warning_beep();
  win::message_box(owner, res::format(kNotSaved, desc.c_str()), kSaveTitle, win::mb_ok | win::mb_icon_warning);
}

// The file locked for the whole rewrite, asking while something stands in the way. A handle,
// or 0 / -1 / -2 as open_write.
int lock_file(win::Window owner, const std::string& file, const std::string& desc, bool with_backup, bool create) {
  for (;;) {
    RewriteLock r = lock_for_rewrite(file, with_backup, create);
    if (r.handle != kOpenGaveUp) return r.handle;
    const FileError e = r.fault.error;
    if (r.unreadable) end_unreadable(0, file, e);
    warning_beep();
    // The dialogs name a refusal and what is no file; any other error is named here as well,
    // since "could not be created" does not say why.
    if (!refused(e) && e != FileError::outside_root && e != FileError::not_a_file)
      tell(file + " cannot be opened for writing: " + files::error_name(e) + " (error " +
           std::to_string(files::error_number(e)) + ").");
    win::Answer a = ask_about(owner, file, e, false, create);
    if (a == win::answer_yes) {
      files::pause_before_retry();
      continue;
    }
    if (a == win::answer_cancel) return kOpenCancelled;
    tell_not_saved(owner, desc);
    return kOpenGaveUp;
  }
}

// The message text of a failed write with the file and why: the box says which file it was, and
// an interactive run tells it on standard error as well (an unattended one writes the box there).
std::string failure_text(int message, int handle, FileError e) {
  std::string text = res::load_string(message);
  const std::string file = rewritten_file(handle);
  if (file.empty()) return text;
  const std::string detail = file_failure_text({file, e});
  if (run_mode().interactive) tell(detail);
  return text + "\n\n" + detail;
}

// Tells a failed write and, unless the user frees disk space and retries, ends the program.
// Returns only for a retry.
void write_failed(int handle, FileError e) {
  warning_beep();
  const unsigned style = win::mb_icon_error | win::mb_moveable;
  if (e == FileError::invalid_handle) {
    win::message_box(hwndMainWindow, failure_text(kMsgCannotOpen, handle, e), message_title(), win::mb_ok | style);
    win::end_program(1);
  }
  if (e == FileError::disk_full) {
    win::Answer a = win::message_box(hwndMainWindow, failure_text(kMsgDiskFull, handle, e), message_title(),
                                     win::mb_retrycancel | style);
    if (a == win::answer_retry) {
      files::pause_before_retry();
      return;
    }
    win::end_program(1);
  }
  win::message_box(hwndMainWindow, failure_text(kMsgSystemError, handle, e), message_title(), win::mb_ok | style);
  win::end_program(1);
}

}  // namespace

int open_write(win::Window owner, std::string_view description, std::string_view path, std::string* backup,
               bool create) {
  const std::string file(path);
  const std::string desc(description);
  // A backup name that is the file itself would destroy what it should keep.
  const bool with_backup = backup && !backup->empty() && backup_key_of(*backup) != backup_key_of(file);

  int h = lock_file(owner, file, desc, with_backup, create);
  if (h <= 0 || !backup) return h;
  if (!with_backup) return h;

  const std::string pattern = *backup;
  // Under the lock, so that no other run picks the same name or moves the backups meanwhile.
  std::optional<std::string> forced_name;  // an unattended run's way round a taken name
  for (;;) {
    BackupStep step = stage_backup(h, pattern, forced_name);
    if (step.nothing_to_keep) {
      // Nothing to back up: the name is only told, and reads as nothing while the rewrite is open.
      *backup = step.name;
      keep_rewrite(h, step.name, OldLines::nothing);
      return h;
    }
    if (!step.in_the_way) {
      if (!step.failed) {
        *backup = step.name;
        keep_rewrite(h, step.name, OldLines::backup);
        return h;
      }
      // Making the backup failed. Only "nothing to back up" would have let the rewrite go on
      // without one; a refusal is asked about, any other error named.
      warning_beep();
      win::Answer a = ask_about(owner, step.failed.path, step.failed.error, false, false);
      if (a == win::answer_yes) {
        files::pause_before_retry();
        continue;
      }
      tell_not_saved(owner, desc);
      if (unattended())
        end_run(h, kMsgSystemError,
                file + " was left as it was: its backup " + step.name + " cannot be made (" +
                    files::error_name(step.failed.error) + "), and an unattended run never rewrites it without one.");
      abort_rewrite(h);
      return kOpenGaveUp;
    }
    // Something at the backup name (or among the backups to move down) that may not go.
    const RewriteFault& blocker = step.in_the_way;
    win::Answer a = ask_about(owner, blocker.path, blocker.error, true, false);
    if (a == win::answer_yes) {
      files::pause_before_retry();
      continue;
    }
    if (unattended()) {
      if (std::optional<std::string> other = free_backup_name(step)) {
        tell("the backup of " + file + " goes to " + *other + ", since " + blocker.path +
             " cannot be replaced (" + files::error_name(blocker.error) + ").");
        forced_name = other;
        continue;
      }
      end_run(h, kMsgSystemError,
              file + " was left as it was: no backup of it can be made, since " + blocker.path +
                  " cannot be replaced (" + files::error_name(blocker.error) +
                  "), and an unattended run never rewrites it without one.");
    }
    warning_beep();
    win::message_box(owner, res::format(kNoBackup, desc.c_str()), kSaveTitle, win::mb_ok | win::mb_icon_warning);
    *backup = step.name;
    keep_rewrite(h, step.name, OldLines::current);
    return h;
  }
}

std::unique_ptr<ReadStream> open_read(win::Window, std::string_view, std::string_view path) {
  ReadResult r = read_lines(path);
  if (r.unreadable) end_unreadable(r.handle, r.unreadable.path, r.unreadable.error);
  return std::move(r.stream);
}

std::unique_ptr<ReadStream> open2_read(win::Window owner, std::string_view description, std::string_view path) {
  return open_read(owner, description, path);
}

std::size_t mywrite(int handle, std::string_view text, std::size_t length) {
  if (length < text.size()) text = text.substr(0, length);
  const std::string out = text_mode_bytes(text);
  std::string_view rest = out;
  for (;;) {
    std::size_t written = 0;
    FileError e = write_bytes(handle, rest, &written);
    if (e == FileError::none) return text.size();
    // Only what did not reach the file is written again after a retry.
    rest.remove_prefix(std::min(written, rest.size()));
    write_failed(handle, e);
  }
}

std::size_t mywrite(int handle, std::string_view text) { return mywrite(handle, text, text.size()); }

int close_write(int handle) {
  for (;;) {
    FileError e = commit_rewrite(handle);
    if (e == FileError::none) return 0;
    write_failed(handle, e);
  }
}

}  // namespace dv
