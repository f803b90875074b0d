#include "files/peltoutil.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

#include "files/fileproblem.h"
#include "files/parser.h"
#include "platform/files/files.h"
#include "resources/strings.h"
#include "notebook/globals.h"
#include "notebook/runmode.h"
#include "text/ascii.h"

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
bool missing(FileError e) { return e == FileError::not_found || e == FileError::path_not_found; }

constexpr const char* kNotAFile = "The file:\n\n\"%s\"\n\nis a %s, not an ordinary file, so it can be neither backed up nor rewritten.  Remove it or give it another name, then retry.\n\nDo you want to retry?";
constexpr const char* kOutsideRoot = "The file:\n\n\"%s\"\n\nis reached through a symbolic link that leads out of the workstation, so it is neither read nor written.\n\nDo you want to retry?";

// Paths are compared as the workstation does: full, without case.
std::string key_of(std::string_view path) {
  std::string k = files::full_path(path);
  Upper_Case(k);
  return k;
}

// What the backup name of an open rewrite reads as, until the rewrite is committed.
enum class OldLines {
  backup,   // the old file, which the commit turns into the backup
  current,  // no backup is made: the file's current content all the same
  nothing,  // the file did not exist: there is nothing to copy
};

struct Session {
  std::string file;  // the file being rewritten
  std::string backup_key;
  OldLines source = OldLines::nothing;
};

std::map<int, Session>& sessions() {
  static std::map<int, Session> s;
  return s;
}

// The file of every handle open_write gave out, for the messages of a failed write.
std::map<int, std::string>& handle_files() {
  static std::map<int, std::string> f;
  return f;
}

void forget_finished_sessions() {
  std::erase_if(sessions(), [](const auto& kv) { return !files::is_open_handle(kv.first); });
  std::erase_if(handle_files(), [](const auto& kv) { return !files::is_open_handle(kv.first); });
}

std::string name_with(const std::string& pattern, std::size_t pos, char c) {
  std::string n = pattern;
  n[pos] = c;
  return n;
}

// Characters a backup name may not end in: they would make another path or an invalid name.
bool usable_name_char(unsigned c) {
  if (c < 0x20 || c > 0xFF) return false;
  switch (c) {
    case '\\': case '/': case ':': case '*': case '?': case '"': case '<': case '>': case '|': case 0x7F:
      return false;
    default:
      return true;
  }
}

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
  if (handle > 0) files::abort_handle(handle);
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

// The name of the next numbered backup and what must move to free it.
struct BackupPlan {
  std::size_t pos = std::string::npos;  // of the "*"
  std::string name;                    // the backup name
  std::vector<files::Move> moves;      // made at the commit, before the backup
  bool rotates = false;
  bool rotation_blocked = false;       // the backups cannot all be moved down
  std::string blocker;                 // a file that keeps the plan from working ...
  FileError error = FileError::none;   // ... and why
};

// The choice of the next backup name: the character after the greatest last character of the
// matching files, and once 9 exists backup 1 dropped and 2 to 9 moved down. Nothing changes
// here; every file the plan moves or drops is checked to be changeable first, so a plan that
// cannot be carried out stops before the first step.
BackupPlan plan_backup_name(const std::string& pattern, bool may_rotate) {
  BackupPlan p;
  p.pos = pattern.rfind('*');
  auto clear_the_way = [&] {
    if (files::kind_of(p.name).empty()) return;
    // Whatever already has the name goes at the commit, if it may.
    FileError c = files::changeable(p.name, "remove");
    if (c == FileError::none) {
      p.moves.push_back({p.name, ""});
    } else if (!missing(c)) {
      p.blocker = p.name;
      p.error = c;
    }
  };
  if (p.pos == std::string::npos) {  // the pattern is the backup name itself
    p.name = pattern;
    clear_the_way();
    return p;
  }
  std::vector<std::string> names = files::find_files(pattern);
  unsigned greatest = '0';
  if (!names.empty()) {
    greatest = static_cast<unsigned char>(names.front().back());
    for (const auto& n : names)
      if (!n.empty() && static_cast<unsigned char>(n.back()) > greatest) greatest = static_cast<unsigned char>(n.back());
  }
  // A lower-case letter names the same file as its capital, which may be an older backup.
  auto taken = [&](unsigned c) {
    for (const auto& n : names)
      if (!n.empty() && ascii::upper(n.back()) == ascii::upper(static_cast<char>(c))) return true;
    return false;
  };
  unsigned next = greatest + 1;
  while (next <= 0xFF && (!usable_name_char(next) || taken(next))) ++next;
  if ((greatest == '9' || next > 0xFF) && may_rotate) {
    // Drop backup 1 and move 2..9 down by one; the new backup is 9.
    for (char d = '1'; d <= '9'; ++d) {
      std::string n = name_with(pattern, p.pos, d);
      FileError c = files::changeable(n, d == '1' ? "remove" : "rename");
      if (c == FileError::none || missing(c)) continue;
      p.name = name_with(pattern, p.pos, '9');  // where the backup would have gone
      p.rotation_blocked = true;
      p.blocker = n;
      p.error = c;
      return p;
    }
    p.moves.push_back({name_with(pattern, p.pos, '1'), ""});
    for (char d = '2'; d <= '9'; ++d)
      p.moves.push_back({name_with(pattern, p.pos, d), name_with(pattern, p.pos, static_cast<char>(d - 1))});
    p.rotates = true;
    next = '9';
  } else if (greatest == '9' || next > 0xFF) {
    next = '9';
  }
  p.name = name_with(pattern, p.pos, static_cast<char>(next));
  if (!p.rotates) clear_the_way();
  return p;
}

// The free names after `name` that the numbering still allows (up to 9 after a digit), for an
// unattended run whose chosen name is taken by something it may not remove.
std::optional<std::string> next_free_name(const std::string& name, std::size_t pos) {
  if (pos == std::string::npos) return std::nullopt;
  unsigned c = static_cast<unsigned char>(name[pos]);
  const unsigned last = c <= '9' ? '9' : 0xFF;
  for (++c; c <= last; ++c) {
    if (!usable_name_char(c)) continue;
    std::string n = name_with(name, pos, static_cast<char>(c));
    if (files::kind_of(n).empty() && files::find_files(n).empty()) return n;
  }
  return std::nullopt;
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

// Step 1: the file locked for the whole rewrite. A handle, or 0 / -1 / -2 as open_write.
int lock_file(win::Window owner, const std::string& file, const std::string& desc, bool with_backup, bool create) {
  files::RewriteOptions o;
  o.create = create;
  o.need_old = with_backup;
  o.keep_old = !create;
  for (;;) {
    files::OpenResult r = files::open_rewrite(file, o);
    if (r.handle > 0) return r.handle;
    if (!create && missing(r.error)) return kOpenNoFile;
    if (r.unreadable) end_unreadable(0, file, r.error);
    warning_beep();
    // The dialogs name a refusal and what is no file; any other error is named here as well,
    // since "could not be created" does not say why.
    if (!refused(r.error) && r.error != FileError::outside_root && r.error != FileError::not_a_file)
      tell(file + " cannot be opened for writing: " + files::error_name(r.error) + " (error " +
           std::to_string(files::error_number(r.error)) + ").");
    win::Answer a = ask_about(owner, file, r.error, false, create);
    if (a == win::answer_yes) {
      files::pause_before_retry();
      continue;
    }
    if (a == win::answer_cancel) return kOpenCancelled;
    tell_not_saved(owner, desc);
    return kOpenGaveUp;
  }
}

}  // namespace

std::size_t get_backup_file_name(std::string& pattern) {
  BackupPlan p = plan_backup_name(pattern, true);
  // No "*", or a rotation that one of the backups keeps from being made.
  if (p.pos == std::string::npos || p.rotation_blocked) return std::string::npos;
  if (p.rotates && files::move_files(p.moves) != FileError::none) return std::string::npos;
  pattern = p.name;
  return p.pos;
}

int open_write(win::Window owner, std::string_view description, std::string_view path, std::string* backup,
               bool create) {
  const std::string file(path);
  const std::string desc(description);
  forget_finished_sessions();
  // A backup name that is the file itself would destroy what it should keep.
  const bool with_backup = backup && !backup->empty() && key_of(*backup) != key_of(file);

  int h = lock_file(owner, file, desc, with_backup, create);
  if (h > 0) handle_files()[h] = file;
  if (h <= 0 || !backup) return h;
  if (!with_backup) return h;

  const std::string pattern = *backup;
  if (!files::had_old_content(h)) {
    // Nothing to back up: the name is only told, and reads as nothing while the rewrite is open.
    *backup = plan_backup_name(pattern, false).name;
    sessions()[h] = Session{file, key_of(*backup), OldLines::nothing};
    return h;
  }

  // Under the lock, so that no other run picks the same name or moves the backups meanwhile.
  std::optional<std::string> forced_name;  // an unattended run's way round a taken name
  for (;;) {
    files::forget_plan(h);
    BackupPlan p = plan_backup_name(pattern, true);
    if (forced_name) {
      p.name = *forced_name;
      p.moves.clear();
      p.rotates = p.rotation_blocked = false;
      p.blocker.clear();
      p.error = FileError::none;
    }
    if (p.blocker.empty()) {
      std::string failed;
      FileError e = FileError::none;
      for (const auto& m : p.moves)
        if (e == FileError::none) e = files::plan_move(h, m.from, m.to);
      if (e == FileError::none) e = files::plan_backup(h, p.name, false, &failed);
      if (e == FileError::none) {
        *backup = p.name;
        sessions()[h] = Session{file, key_of(p.name), OldLines::backup};
        return h;
      }
      // Making the backup failed. Only "nothing to back up" would have let the rewrite go on
      // without one; a refusal is asked about, any other error named.
      if (failed.empty()) failed = file;
      warning_beep();
      win::Answer a = ask_about(owner, failed, e, false, false);
      if (a == win::answer_yes) {
        files::pause_before_retry();
        continue;
      }
      tell_not_saved(owner, desc);
      if (unattended())
        end_run(h, kMsgSystemError,
                file + " was left as it was: its backup " + p.name + " cannot be made (" + files::error_name(e) +
                    "), and an unattended run never rewrites it without one.");
      files::abort_handle(h);
      return kOpenGaveUp;
    }
    // Something at the backup name (or among the backups to move down) that may not go.
    win::Answer a = ask_about(owner, p.blocker, p.error, true, false);
    if (a == win::answer_yes) {
      files::pause_before_retry();
      continue;
    }
    if (unattended()) {
      std::optional<std::string> other =
          p.rotation_blocked || p.blocker != p.name ? std::nullopt : next_free_name(p.name, p.pos);
      if (other) {
        tell("the backup of " + file + " goes to " + *other + ", since " + p.blocker + " cannot be replaced (" +
             files::error_name(p.error) + ").");
        forced_name = other;
        continue;
      }
      end_run(h, kMsgSystemError,
              file + " was left as it was: no backup of it can be made, since " + p.blocker +
                  " cannot be replaced (" + files::error_name(p.error) +
                  "), and an unattended run never rewrites it without one.");
    }
    warning_beep();
    win::message_box(owner, res::format(kNoBackup, desc.c_str()), kSaveTitle, win::mb_ok | win::mb_icon_warning);
    *backup = p.name;
    sessions()[h] = Session{file, key_of(p.name), OldLines::current};
    return h;
  }
}

bool ReadStream::read_line(std::string& line) {
  if (next_ >= bytes_.size()) return false;
  std::size_t end = bytes_.find('\n', next_);
  if (end == std::string::npos) {
    line.assign(bytes_, next_);
    next_ = bytes_.size();
    return true;
  }
  std::size_t stop = (end > next_ && bytes_[end - 1] == '\r') ? end - 1 : end;
  line.assign(bytes_, next_, stop - next_);
  line += '\n';
  next_ = end + 1;
  return true;
}

std::unique_ptr<ReadStream> open_read(win::Window, std::string_view, std::string_view path) {
  const std::string key = key_of(path);
  for (const auto& [handle, session] : sessions()) {
    if (session.backup_key != key || !files::is_open_handle(handle)) continue;
    if (session.source == OldLines::nothing) return nullptr;
    // Inside a run the old content is kept until the commit: the stream reads it in place.
    std::string_view kept;
    FileError e = files::read_old_kept(handle, kept, path);
    if (e == FileError::none) return std::make_unique<ReadStream>(kept);
    std::string bytes;
    if (e == FileError::invalid_handle) e = files::read_old(handle, bytes, path);
    if (e != FileError::none) end_unreadable(handle, session.file, e);
    return std::make_unique<ReadStream>(std::move(bytes));
  }
  std::string bytes;
  if (FileError e = files::read_file(path, bytes); e != FileError::none) {
    if (!missing(e)) note_unread_file(path, e);
    return nullptr;
  }
  return std::make_unique<ReadStream>(std::move(bytes));
}

std::unique_ptr<ReadStream> open2_read(win::Window owner, std::string_view description, std::string_view path) {
  return open_read(owner, description, path);
}

namespace {

// The message text of a failed write with the file and why: the box says which file it was, and
// an interactive run tells it on standard error as well (an unattended one writes the box there).
std::string failure_text(int message, int handle, FileError e) {
  std::string text = res::load_string(message);
  auto f = handle_files().find(handle);
  if (f == handle_files().end()) return text;
  const std::string detail = file_failure_text({f->second, e});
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

std::size_t mywrite(int handle, std::string_view text, std::size_t length) {
  if (length < text.size()) text = text.substr(0, length);
  // Text mode: every "\n" goes out as "\r\n", also after a "\r", so a line that ends in a
  // carriage return of its own ("A\r\r\n" on disk, read back as "A\r\n") is copied unchanged.
  std::string out;
  out.reserve(text.size() + text.size() / 16 + 1);
  for (std::size_t i = 0; i < text.size();) {
    std::size_t j = text.find('\n', i);
    if (j == std::string_view::npos) {
      out.append(text, i);
      break;
    }
    out.append(text, i, j - i);
    out += "\r\n";
    i = j + 1;
  }
  std::string_view rest = out;
  for (;;) {
    std::size_t written = 0;
    FileError e = files::write_raw(handle, rest, &written);
    if (e == FileError::none) return text.size();
    // Only what did not reach the file is written again after a retry.
    rest.remove_prefix(std::min(written, rest.size()));
    write_failed(handle, e);
  }
}

std::size_t mywrite(int handle, std::string_view text) { return mywrite(handle, text, text.size()); }

int close_write(int handle) {
  for (;;) {
    FileError e = files::commit_handle(handle);
    if (e == FileError::none) return 0;
    if (!files::is_open_handle(handle)) write_failed(handle, FileError::invalid_handle);
    write_failed(handle, e);
  }
}

void normalize_line(std::string& text) {
  Strip_Leading_Blanks(text);
  std::size_t o = 0;
  bool in_run = false;
  for (char c : text) {
    if (Is_Whitespace(c)) {
      if (!in_run) text[o++] = ' ';
      in_run = true;
    } else {
      text[o++] = c;
      in_run = false;
    }
  }
  text.resize(o);
}

int BackupFile(std::string_view path, std::string_view sibling) {
  std::size_t bs = path.rfind('\\');
  std::string target(bs == std::string_view::npos ? std::string_view{} : path.substr(0, bs + 1));
  target += sibling;
  forget_file_failure();
  if (!files::exists(path)) return 0;  // nothing to back up (the file or its directory is missing)
  FileError e = files::copy_file(path, target, true);
  if (e == FileError::none || missing(e)) return 0;
  // The copy's own failure is mostly the backup's (read-only, in use); a source that cannot be
  // read is told as such by its readers.
  note_file_failure(target, e);
  return 1;
}

}  // namespace dv
