#include "files/peltoutil.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>

#include "files/parser.h"
#include "platform/files/files.h"
#include "resources/strings.h"
#include "notebook/globals.h"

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

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool refused(FileError e) { return e == FileError::access_denied || e == FileError::sharing_violation; }
// Deleting a directory that stands where the backup should go is refused like a read-only
// file: the user can move it away and retry.
bool deletion_refused(FileError e) { return refused(e) || e == FileError::is_directory; }
bool missing(FileError e) { return e == FileError::not_found || e == FileError::path_not_found; }

// Paths are compared as the workstation does: full, without case.
std::string key_of(std::string_view path) {
  std::string k = files::full_path(path);
  Upper_Case(k);
  return k;
}

// The contents a file had when open_write went on without a backup, served to open_read under
// the backup name while the rewrite's handle is open; none when the file did not exist.
struct Snapshot {
  int handle = 0;
  std::optional<files::TextLines> lines;
};

std::map<std::string, Snapshot>& snapshots() {
  static std::map<std::string, Snapshot> s;
  return s;
}

void forget_finished_snapshots() {
  std::erase_if(snapshots(), [](const auto& kv) { return !files::is_open_handle(kv.second.handle); });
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

}  // namespace

std::size_t get_backup_file_name(std::string& pattern) {
  std::size_t pos = pattern.rfind('*');
  if (pos == std::string::npos) return pos;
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
      if (!n.empty() && upper(static_cast<char>(n.back())) == upper(static_cast<char>(c))) return true;
    return false;
  };
  unsigned next = greatest + 1;
  while (next <= 0xFF && (!usable_name_char(next) || taken(next))) ++next;
  if (greatest == '9' || next > 0xFF) {
    // Drop backup 1 and move 2..9 down by one; the new backup is 9.
    for (char d = '2'; d <= '9'; ++d) {
      files::remove_file(name_with(pattern, pos, static_cast<char>(d - 1)));
      files::rename_file(name_with(pattern, pos, d), name_with(pattern, pos, static_cast<char>(d - 1)));
    }
    next = '9';
  }
  pattern[pos] = static_cast<char>(next);
  return pos;
}

int open_write(win::Window owner, std::string_view description, std::string_view path, std::string* backup,
               bool create) {
  const std::string file(path);
  const std::string desc(description);
  std::string bname;
  bool want_backup = false;
  if (backup) {
    get_backup_file_name(*backup);
    bname = *backup;
    forget_finished_snapshots();
    snapshots().erase(key_of(bname));
    // A backup name that is the file itself would destroy what it should keep.
    want_backup = !bname.empty() && key_of(bname) != key_of(file);
  }

  // Clear the way for the backup.
  bool keep_backup = want_backup;
  while (want_backup) {
    FileError e = files::remove_file(bname);
    if (!deletion_refused(e)) break;
    win::Answer a = win::message_box(owner, res::format(kBackupReadOnly, bname.c_str()), kSaveTitle,
                                     win::mb_yesno | win::mb_icon_error | win::mb_moveable);
    if (a == win::answer_yes) continue;
    warning_beep();
    win::message_box(owner, res::format(kNoBackup, desc.c_str()), kSaveTitle, win::mb_ok | win::mb_icon_warning);
    keep_backup = false;
    break;
  }

  // The backup is the old file under its new name; the file itself stays until the rewrite
  // is committed.
  bool backed_up = false;
  while (keep_backup) {
    FileError e = files::link_backup(file, bname);  // refused like the rename it stands for
    if (e == FileError::none) {
      backed_up = true;
      break;
    }
    if (!refused(e)) break;  // usually: the file does not exist yet
    warning_beep();
    win::Answer a = win::message_box(owner, res::format(kFileReadOnly, file.c_str()), kSaveTitle,
                                     win::mb_yesno | win::mb_icon_error | win::mb_moveable);
    if (a == win::answer_yes) continue;
    warning_beep();
    win::message_box(owner, res::format(kNotSaved, desc.c_str()), kSaveTitle, win::mb_ok | win::mb_icon_warning);
    return kOpenGaveUp;
  }

  // Without a backup the caller still reads the current contents under the backup name.
  const bool need_snapshot = want_backup && !backed_up;

  for (;;) {
    std::optional<files::TextLines> snap;
    FileError e = FileError::none;
    if (need_snapshot) {
      files::TextLines lines;
      FileError r = files::read_lines(file, lines);
      if (r == FileError::none) snap = std::move(lines);
      else if (!missing(r)) e = r;  // never open for writing what could not be kept
    }
    if (e == FileError::none) {
      files::OpenResult o = files::open_exclusive(file, create);
      if (o.handle > 0) {
        if (need_snapshot) snapshots()[key_of(bname)] = Snapshot{o.handle, std::move(snap)};
        return o.handle;
      }
      e = o.error;
      if (!create && missing(e)) return kOpenNoFile;
    }
    warning_beep();
    win::Answer a;
    if (refused(e)) {
      a = win::message_box(owner, res::format(kFileReadOnly, file.c_str()), kSaveTitle,
                           win::mb_yesno | win::mb_icon_error | win::mb_moveable);
    } else if (create) {
      a = win::message_box(owner, res::format(kNotCreated, file.c_str()), kSaveTitle,
                           win::mb_yesnocancel | win::mb_icon_error | win::mb_moveable);
    } else {
      a = win::message_box(owner, res::format(kOpenError, file.c_str(), files::error_number(e)), kSaveTitle,
                           win::mb_yesno | win::mb_icon_error | win::mb_moveable);
    }
    if (a == win::answer_yes) continue;
    if (a == win::answer_cancel) return kOpenCancelled;
    warning_beep();
    win::message_box(owner, res::format(kNotSaved, desc.c_str()), kSaveTitle, win::mb_ok | win::mb_icon_warning);
    return kOpenGaveUp;
  }
}

bool ReadStream::read_line(std::string& line) {
  if (next_ >= lines_.size()) return false;
  line = lines_[next_++];
  if (next_ < lines_.size() || final_newline_) line += '\n';
  return true;
}

std::unique_ptr<ReadStream> open_read(win::Window, std::string_view, std::string_view path) {
  auto& snaps = snapshots();
  auto it = snaps.find(key_of(path));
  if (it != snaps.end()) {
    if (files::is_open_handle(it->second.handle)) {
      const auto& lines = it->second.lines;
      if (!lines) return nullptr;
      return std::make_unique<ReadStream>(lines->lines, lines->final_newline);
    }
    snaps.erase(it);
  }
  files::TextLines lines;
  if (files::read_lines(path, lines) != FileError::none) return nullptr;
  return std::make_unique<ReadStream>(std::move(lines.lines), lines.final_newline);
}

std::unique_ptr<ReadStream> open2_read(win::Window owner, std::string_view description, std::string_view path) {
  return open_read(owner, description, path);
}

std::size_t mywrite(int handle, std::string_view text, std::size_t length) {
  if (length < text.size()) text = text.substr(0, length);
  // Text mode: every "\n" goes out as "\r\n", also after a "\r", so a line that ends in a
  // carriage return of its own ("A\r\r\n" on disk, read back as "A\r\n") is copied unchanged.
  std::string out;
  out.reserve(text.size() + text.size() / 16 + 1);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  std::string_view rest = out;
  for (;;) {
    std::size_t written = 0;
    FileError e = files::write_text(handle, rest, &written);
    if (e == FileError::none) return text.size();
    // Only what did not reach the file is written again after a retry.
    rest.remove_prefix(std::min(written, rest.size()));
    warning_beep();
    const unsigned style = win::mb_icon_error | win::mb_moveable;
    if (e == FileError::invalid_handle) {
      win::message_box(hwndMainWindow, res::load_string(kMsgCannotOpen), message_title(), win::mb_ok | style);
      std::exit(1);
    }
    if (e == FileError::disk_full) {
      win::Answer a = win::message_box(hwndMainWindow, res::load_string(kMsgDiskFull), message_title(),
                                       win::mb_retrycancel | style);
      if (a == win::answer_retry) continue;
      std::exit(1);
    }
    win::message_box(hwndMainWindow, res::load_string(kMsgSystemError), message_title(), win::mb_ok | style);
    std::exit(1);
  }
}

std::size_t mywrite(int handle, std::string_view text) { return mywrite(handle, text, text.size()); }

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
  if (!files::exists(path)) return 0;  // nothing to back up (the file or its directory is missing)
  FileError e = files::copy_file(path, target);
  return (e == FileError::none || missing(e)) ? 0 : 1;
}

}  // namespace dv
