#include "files/peltoutil.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>

#include "files/fileproblem.h"
#include "files/parser.h"
#include "platform/files/files.h"
#include "resources/strings.h"
#include "text/ascii.h"

namespace dv {
namespace {

using files::FileError;

bool missing(FileError e) { return e == FileError::not_found || e == FileError::path_not_found; }

// Paths are compared as the workstation does: full, without case.
std::string key_of(std::string_view path) {
  std::string k = files::full_path(path);
  Upper_Case(k);
  return k;
}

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

}  // namespace

std::size_t get_backup_file_name(std::string& pattern) {
  BackupPlan p = plan_backup_name(pattern, true);
  // No "*", or a rotation that one of the backups keeps from being made.
  if (p.pos == std::string::npos || p.rotation_blocked) return std::string::npos;
  if (p.rotates && files::move_files(p.moves) != FileError::none) return std::string::npos;
  pattern = p.name;
  return p.pos;
}

std::string backup_key_of(std::string_view path) { return key_of(path); }

RewriteLock lock_for_rewrite(std::string_view path, bool with_backup, bool create) {
  forget_finished_sessions();
  const std::string file(path);
  files::RewriteOptions o;
  o.create = create;
  o.need_old = with_backup;
  o.keep_old = !create;
  files::OpenResult r = files::open_rewrite(file, o);
  RewriteLock l;
  if (r.handle > 0) {
    handle_files()[r.handle] = file;
    l.handle = r.handle;
    return l;
  }
  if (!create && missing(r.error)) return l;  // kOpenNoFile
  l.handle = kOpenGaveUp;
  l.fault = {file, r.error};
  l.unreadable = r.unreadable;
  return l;
}

BackupStep stage_backup(int handle, std::string_view pattern_text, const std::optional<std::string>& forced) {
  const std::string pattern(pattern_text);
  BackupStep step;
  if (!files::had_old_content(handle)) {
    step.name = plan_backup_name(pattern, false).name;
    step.nothing_to_keep = true;
    return step;
  }
  files::forget_plan(handle);
  BackupPlan p = plan_backup_name(pattern, true);
  if (forced) {
    p.name = *forced;
    p.moves.clear();
    p.rotates = p.rotation_blocked = false;
    p.blocker.clear();
    p.error = FileError::none;
  }
  step.name = p.name;
  if (!p.blocker.empty()) {
    step.in_the_way = {p.blocker, p.error};
    step.renumbering_blocked = p.rotation_blocked;
    step.pos = p.pos;
    return step;
  }
  std::string failed;
  FileError e = FileError::none;
  for (const auto& m : p.moves)
    if (e == FileError::none) e = files::plan_move(handle, m.from, m.to);
  if (e == FileError::none) e = files::plan_backup(handle, p.name, false, &failed);
  if (e != FileError::none) step.failed = {failed.empty() ? rewritten_file(handle) : failed, e};
  return step;
}

std::optional<std::string> free_backup_name(const BackupStep& step) {
  if (step.renumbering_blocked || step.in_the_way.path != step.name) return std::nullopt;
  return next_free_name(step.name, step.pos);
}

void keep_rewrite(int handle, std::string_view backup_name, OldLines source) {
  sessions()[handle] = Session{rewritten_file(handle), key_of(backup_name), source};
}

void abort_rewrite(int handle) {
  if (handle > 0) files::abort_handle(handle);
}

std::string rewritten_file(int handle) {
  auto f = handle_files().find(handle);
  return f != handle_files().end() ? f->second : std::string();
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

ReadResult read_lines(std::string_view path) {
  ReadResult r;
  const std::string key = key_of(path);
  for (const auto& [handle, session] : sessions()) {
    if (session.backup_key != key || !files::is_open_handle(handle)) continue;
    if (session.source == OldLines::nothing) return r;
    // Inside a run the old content is kept until the commit: the stream reads it in place.
    std::string_view kept;
    FileError e = files::read_old_kept(handle, kept, path);
    if (e == FileError::none) {
      r.stream = std::make_unique<ReadStream>(kept);
      return r;
    }
    std::string bytes;
    if (e == FileError::invalid_handle) e = files::read_old(handle, bytes, path);
    if (e != FileError::none) {
      r.unreadable = {session.file, e};
      r.handle = handle;
      return r;
    }
    r.stream = std::make_unique<ReadStream>(std::move(bytes));
    return r;
  }
  std::string bytes;
  if (FileError e = files::read_file(path, bytes); e != FileError::none) {
    if (!missing(e)) note_unread_file(path, e);
    return r;
  }
  r.stream = std::make_unique<ReadStream>(std::move(bytes));
  return r;
}

std::string text_mode_bytes(std::string_view text) {
  // Every "\n" goes out as "\r\n", also after a "\r", so a line that ends in a carriage
  // return of its own ("A\r\r\n" on disk, read back as "A\r\n") is copied unchanged.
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
  return out;
}

FileError write_bytes(int handle, std::string_view bytes, std::size_t* written) {
  return files::write_raw(handle, bytes, written);
}

FileError commit_rewrite(int handle) {
  FileError e = files::commit_handle(handle);
  if (e != FileError::none && !files::is_open_handle(handle)) return FileError::invalid_handle;
  return e;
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
