// Rewrites: one exclusive flock on the file from the open to the commit. The old file stays in
// place, locked, while the new content grows in a locked temporary beside it; the commit moves
// the other files it was asked to (backup rotation), gives the old file its backup name and
// renames the temporary over the file, in that order, undoing the done steps when one fails.
// A process killed at any moment therefore leaves the old content or the new one, never a torn
// file, and every backup a complete earlier version.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/files/capture.h"
#include "platform/files/internal.h"

namespace files {

using namespace detail;

namespace {

// How often the lock is taken again when the path turns out to name another file than the
// one locked (each time another writer replaced it meanwhile).
constexpr int kMaxRelocks = 64;

struct Backup {
  std::string ws;       // workstation path, for faults
  std::string dir;      // host directory
  std::string host;     // host path the backup gets
  bool replace = false; // a sibling copy over an older one (parked first, see the moves)
};

// The lock on a directory that every rewrite in it holds first, shared by this process's open
// rewrites there: runs of the program take their turns at the directory, so that none of them
// ever holds a lock on a file another run is moving (a backup it just made, say), and a file
// not there yet is locked too.
struct DirHold {
  Fd fd;
};

std::map<std::string, std::weak_ptr<DirHold>>& dir_holds() {
  static std::map<std::string, std::weak_ptr<DirHold>> h;
  return h;
}

std::shared_ptr<DirHold> hold_directory(const std::string& dir, FileError& e) {
  e = FileError::none;
  auto& slot = dir_holds()[dir];
  if (auto held = slot.lock()) return held;
  auto held = std::make_shared<DirHold>();
  held->fd = Fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A directory we may not list cannot be locked; the lock on the file must do then.
  if (!held->fd.ok()) return errno == EACCES ? held : (e = from_errno(errno), nullptr);
  delay_at("lock");
  if ((e = wait_lock(held->fd.get())) != FileError::none) return nullptr;
  slot = held;
  return held;
}

struct Handle {
  std::string ws;      // workstation path, for faults
  std::string dir;     // host directory
  std::string target;  // host path the content goes to on commit
  std::string temp;    // host path of the temporary
  std::shared_ptr<DirHold> dir_lock;  // its directory, locked
  Fd old_lock;         // the old file, locked (open for reading unless it may not be read)
  Fd out;              // the temporary, locked
  struct stat old_st {};
  bool had_old = false;
  bool old_readable = false;
  bool prepared = false;  // the temporary has its owner and mode and is synced
  FileError spoiled = FileError::none;  // a read of the old content failed
  Ownership own;
  off_t pos = 0;          // where `pending` goes in the temporary
  std::string pending;    // written, not yet in the temporary
  bool last_cr = false;   // the last byte written was "\r"
  std::vector<Move> moves;
  std::vector<std::string> move_hosts;  // host paths the moves take away (captured: keys)
  std::optional<Backup> backup;
  // Capture mode: the new content stays here and the commit goes to the overlay. The disk's
  // file (when the overlay has no word on it) is locked all the same, as the real run locks it.
  bool captured = false;
  std::string key;                         // the overlay's key of the file
  std::string mem;                         // the new content
  std::optional<std::string> overlay_old;  // the old content, when the overlay holds it
  std::string overlay_origin;              // ... and the disk file it came from, if any
};

struct Table {
  std::map<int, Handle> open;
  int next = 1;
  // Handles still open when the program ends are abandoned: their files keep the old
  // content, and the temporaries go.
  ~Table() {
    for (auto& [id, h] : open)
      if (!h.temp.empty()) ::unlink(h.temp.c_str());
  }
};

Table& table() {
  static Table t;
  return t;
}

Handle* find_handle(int handle) {
  auto it = table().open.find(handle);
  return it == table().open.end() ? nullptr : &it->second;
}

bool same_inode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

FileError read_whole(int fd, std::string& out) { return read_from_start(fd, out); }

// A copy of `bytes` under `dest` in `dir`, with the given owner, mode and attributes, synced;
// it never replaces a file unless `replace`.
FileError write_copy(const std::string& dir, const std::string& dest, std::string_view bytes, const Ownership& own,
                     int attrs_from, bool replace) {
  return write_temporary(dir, bytes, own, attrs_from, [&](const std::string& tmp) {
    if (!replace) return rename_noreplace(tmp, dest);
    return ::rename(tmp.c_str(), dest.c_str()) != 0 ? from_errno(errno) : FileError::none;
  });
}

// A name in the file's directory that shares the locked file's data is what a run killed in
// the instant between the two steps of its commit leaves (its backup link): it becomes a copy
// of its own, so that writing over the file in place cannot change that backup too.
void separate_shared_names(const Handle& h) {
  if (h.old_st.st_nlink < 2 || !h.old_readable) return;
  std::string bytes;
  if (read_whole(h.old_lock.get(), bytes) != FileError::none) return;
  std::vector<std::string> sharing;
  if (DIR* d = ::opendir(h.dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      if (e->d_ino != h.old_st.st_ino) continue;
      std::string path = h.dir + "/" + e->d_name;
      struct stat st;
      if (path != h.target && ::lstat(path.c_str(), &st) == 0 && same_inode(st, h.old_st)) sharing.push_back(path);
    }
    ::closedir(d);
  }
  for (const auto& path : sharing)
    (void)write_copy(h.dir, path, bytes, ownership_of(h.old_st), h.old_lock.get(), true);
  if (!sharing.empty()) sync_directory(h.dir);
}

// Locks the existing file `t` into `h`: false with `again` when the path names another file by
// the time the lock is held (the caller resolves and locks again).
FileError lock_existing(const Target& t, const RewriteOptions& o, Handle& h, bool& again, bool& unreadable) {
  again = false;
  if (read_only_mode(t.st.st_mode)) return FileError::access_denied;
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  h.old_lock = Fd(::open(t.host.c_str(), O_RDONLY | kFlags));
  h.old_readable = h.old_lock.ok();
  if (!h.old_lock.ok() && errno == EACCES) {
    // A file we may write but not read can still be locked and replaced, but not kept.
    if (o.need_old || o.keep_old) {
      unreadable = true;
      return FileError::access_denied;
    }
    h.old_lock = Fd(::open(t.host.c_str(), O_WRONLY | kFlags));
  }
  if (!h.old_lock.ok()) {
    if (errno == ENOENT || errno == ELOOP) {  // replaced or removed since it was looked up
      again = true;
      return FileError::none;
    }
    return from_errno(errno);
  }
  if (FileError e = wait_lock(h.old_lock.get()); e != FileError::none) return e;
  struct stat st, now;
  if (::fstat(h.old_lock.get(), &st) != 0) return from_errno(errno);
  // Whoever held the lock before us may have put a new file in its place: that one counts.
  if (::lstat(t.host.c_str(), &now) != 0 || !same_inode(st, now)) {
    again = true;
    return FileError::none;
  }
  if (!S_ISREG(st.st_mode)) return not_file_error(st.st_mode);
  if (read_only_mode(st.st_mode)) return FileError::access_denied;
  if (t.ws[0] != '/' && !fd_inside_root(h.old_lock.get())) return FileError::outside_root;
  h.old_st = st;
  h.had_old = true;
  h.own = ownership_of(st);
  return FileError::none;
}

// A file `t` that does not exist yet, under its directory's lock: `again` when it exists by then.
FileError lock_missing(const Target& t, Handle& h, bool& again) {
  struct stat st;
  again = ::lstat(t.host.c_str(), &st) == 0;
  h.own = ownership_for(t);
  return FileError::none;
}

}  // namespace

namespace detail {

bool handle_holds_path(const std::string& host) {
  // Names without case: two spellings of a file not yet created are still one file.
  size_t slash = host.rfind('/');
  for (auto& [id, h] : table().open) {
    size_t s = h.target.rfind('/');
    if (s == slash && h.target.compare(0, s, host, 0, slash) == 0 &&
        ascii::equal_ignoring_case(std::string_view(h.target).substr(s + 1), std::string_view(host).substr(slash + 1)))
      return true;
  }
  return false;
}

bool handle_holds_key(const std::string& key) {
  for (auto& [id, h] : table().open)
    if (h.captured && h.key == key) return true;
  return false;
}

void abort_captured_handles() { std::erase_if(table().open, [](const auto& kv) { return kv.second.captured; }); }

bool handle_holds_inode(dev_t dev, ino_t ino) {
  for (auto& [id, h] : table().open)
    if (h.had_old && h.old_st.st_dev == dev && h.old_st.st_ino == ino) return true;
  if (capture::on())
    if (capture::overlay().held_inodes.count({dev, ino})) return true;
  return false;
}

}  // namespace detail

namespace {

int enter(Handle&& h) {
  Table& tab = table();
  int id = tab.next++;
  if (tab.next <= 0) tab.next = 1;
  tab.open.emplace(id, std::move(h));
  return id;
}

OpenResult unreadable_result(FileError e) {
  OpenResult r{0, e};
  r.unreadable = true;
  return r;
}

// Capture mode: the same checks, locks and faults as the real open, no temporary.
OpenResult open_captured(std::string_view path, const RewriteOptions& o) {
  bool fault_checked = false;
  for (int attempt = 0; attempt < kMaxRelocks; ++attempt) {
    capture::View v = capture::look(path);
    if (FileError e = capture::note_attempt(v.key); e != FileError::none) return {0, e};
    if (v.error != FileError::none) return {0, v.error};
    if (v.is_root) return {0, FileError::is_directory};
    if (v.exists && !v.is_file)
      return {0, v.from_disk() ? not_file_error(v.disk.st.st_mode) : FileError::is_directory};
    if (!fault_checked) {
      fault_checked = true;
      if (FileError f = take_fault("open", v.ws); f != FileError::none) return {0, f};
      if (!v.exists && !o.create) return {0, capture::missing_error(v)};
      if (!v.exists)
        if (FileError f = take_fault("create", v.ws); f != FileError::none) return {0, f};
    }
    if (!v.exists && !o.create) return {0, capture::missing_error(v)};
    if (handle_holds_key(v.key) || (v.from_disk() && handle_holds_path(v.disk.host)))
      return {0, FileError::sharing_violation};
    Handle h;
    h.captured = true;
    h.key = v.key;
    h.ws = v.ws;
    if (v.from_disk()) {
      h.dir = v.disk.dir;
      h.target = v.disk.host;
      if (FileError e = FileError::none; !(h.dir_lock = hold_directory(h.dir, e))) return {0, e};
      bool again = false, unreadable = false;
      FileError e = v.exists ? lock_existing(v.disk, o, h, again, unreadable) : lock_missing(v.disk, h, again);
      if (unreadable) return unreadable_result(e);
      if (e != FileError::none) return {0, e};
      if (again) {
        cache_resolutions(true);  // another file stands at the path now: look again
        continue;
      }
    } else if (v.exists) {
      if (v.read_only) return {0, FileError::access_denied};
      h.had_old = h.old_readable = true;
      h.overlay_old = capture::content(*v.node);
      h.overlay_origin = v.node->origin;
    }
    if (h.had_old && (o.need_old || o.keep_old))
      if (FileError f = take_fault("read", h.ws); f != FileError::none) return unreadable_result(f);
    // The new content is about as long as the old: grown in place, not by doubling.
    if (h.had_old && v.from_disk()) h.mem.reserve(static_cast<size_t>(v.disk.st.st_size) + v.disk.st.st_size / 8 + 64);
    if (h.had_old && o.keep_old) {
      if (h.overlay_old) {
        h.mem = *h.overlay_old;
      } else if (FileError e = read_whole(h.old_lock.get(), h.mem); e != FileError::none) {
        return unreadable_result(e);
      }
    }
    return {enter(std::move(h)), FileError::none};
  }
  return {0, FileError::sharing_violation};
}

}  // namespace

OpenResult open_rewrite(std::string_view path, const RewriteOptions& o) {
  if (capture::on()) return open_captured(path, o);
  bool fault_checked = false;
  for (int attempt = 0; attempt < kMaxRelocks; ++attempt) {
    Target t = resolve(path);
    if (t.error != FileError::none) return {0, t.error};
    if (t.is_root) return {0, FileError::is_directory};
    if (t.exists && !S_ISREG(t.st.st_mode)) return {0, not_file_error(t.st.st_mode)};
    if (!fault_checked) {
      fault_checked = true;
      if (FileError f = take_fault("open", t.ws); f != FileError::none) return {0, f};
      if (!t.exists && !o.create) return {0, missing_error(t)};
      if (!t.exists)
        if (FileError f = take_fault("create", t.ws); f != FileError::none) return {0, f};
    }
    if (!t.exists && !o.create) return {0, missing_error(t)};
    if (handle_holds_path(t.host)) return {0, FileError::sharing_violation};
    Handle h;
    h.ws = t.ws;
    h.dir = t.dir;
    h.target = t.host;
    if (FileError e = FileError::none; !(h.dir_lock = hold_directory(t.dir, e))) return {0, e};
    bool again = false, unreadable = false;
    FileError e = t.exists ? lock_existing(t, o, h, again, unreadable) : lock_missing(t, h, again);
    if (unreadable) {
      OpenResult r{0, e};
      r.unreadable = true;
      return r;
    }
    if (e != FileError::none) return {0, e};
    if (again) continue;
    if (h.had_old && (o.need_old || o.keep_old)) {
      if (FileError f = take_fault("read", h.ws); f != FileError::none) {
        OpenResult r{0, f};
        r.unreadable = true;
        return r;
      }
    }
    separate_shared_names(h);
    FileError err;
    h.out = make_temp(h.dir, h.temp, err);
    if (!h.out.ok()) return {0, err};
    if (h.had_old && o.keep_old) {
      // Writing starts at the beginning over the old text; what lies beyond the new end stays.
      std::string old;
      err = read_whole(h.old_lock.get(), old);
      if (err == FileError::none) err = write_all(h.out.get(), old, 0);
      if (err != FileError::none) {
        ::unlink(h.temp.c_str());
        OpenResult r{0, err};
        r.unreadable = true;
        return r;
      }
    }
    return {enter(std::move(h)), FileError::none};
  }
  return {0, FileError::sharing_violation};
}

OpenResult open_exclusive(std::string_view path, bool create) {
  RewriteOptions o;
  o.create = create;
  o.keep_old = !create;
  return open_rewrite(path, o);
}

bool had_old_content(int handle) {
  Handle* h = find_handle(handle);
  return h && h->had_old;
}

FileError read_old(int handle, std::string& bytes, std::string_view as_path) {
  bytes.clear();
  Handle* h = find_handle(handle);
  if (!h) return FileError::invalid_handle;
  if (!h->had_old) return FileError::not_found;
  FileError e = take_fault("read", as_path.empty() ? std::string_view(h->ws) : as_path);
  if (e == FileError::none && !h->old_readable) e = FileError::access_denied;
  if (e == FileError::none) {
    if (h->overlay_old) bytes = *h->overlay_old;
    else e = read_whole(h->old_lock.get(), bytes);
  }
  if (e != FileError::none) {
    // What could not be read cannot be kept: this rewrite must not go in.
    h->spoiled = e;
    bytes.clear();
  }
  return e;
}

FileError read_old_kept(int handle, std::string_view& kept, std::string_view as_path) {
  kept = {};
  Handle* h = find_handle(handle);
  if (!h || !h->captured || !transaction_active() || h->overlay_old || !h->old_readable) return FileError::invalid_handle;
  if (!h->had_old) return FileError::not_found;
  FileError e = take_fault("read", as_path.empty() ? std::string_view(h->ws) : as_path);
  if (e == FileError::none) {
    capture::record_source(capture::look(h->ws));
    if (capture::overlay().disk[h->key].unread) e = FileError::access_denied;
  }
  if (e != FileError::none) {
    h->spoiled = e;
    return e;
  }
  kept = capture::before_bytes(h->key);
  return FileError::none;
}

FileError read_old(int handle, TextLines& out, std::string_view as_path) {
  std::string bytes;
  out = TextLines{};
  if (FileError e = read_old(handle, bytes, as_path); e != FileError::none) return e;
  split_lines(bytes, out);
  return FileError::none;
}

FileError plan_move(int handle, std::string_view from, std::string_view to) {
  Handle* h = find_handle(handle);
  if (!h) return FileError::invalid_handle;
  if (h->captured) {
    capture::View f = capture::look(from);
    if (f.error != FileError::none) return f.error;
    h->moves.push_back({std::string(from), std::string(to)});
    h->move_hosts.push_back(f.key);
    return FileError::none;
  }
  Target f = resolve(from);
  if (f.error != FileError::none) return f.error;
  h->moves.push_back({std::string(from), std::string(to)});
  h->move_hosts.push_back(f.host);
  return FileError::none;
}

namespace {

FileError plan_captured_backup(Handle& h, std::string_view backup, bool replace, std::string* failed) {
  capture::View b = capture::look(backup);
  auto fail = [&](FileError e, const std::string& which) {
    if (failed) *failed = which;
    return e;
  };
  if (b.error != FileError::none) return fail(b.error, b.ws);
  if (b.is_root) return fail(FileError::is_directory, b.ws);
  if (FileError f = take_fault("rename", h.ws, b.ws); f != FileError::none) return fail(f, h.ws);
  if (b.key == h.key) return fail(FileError::access_denied, b.ws);
  if (!b.exists && handle_holds_key(b.key)) return fail(FileError::sharing_violation, b.ws);
  bool freed = false;
  for (const auto& m : h.move_hosts) freed = freed || m == b.key;
  if (b.exists && !freed) {
    if (!replace) {
      FileError e = b.is_file ? FileError::access_denied
                              : b.from_disk() ? not_file_error(b.disk.st.st_mode) : FileError::is_directory;
      return fail(e, b.ws);
    }
    Fd probe;
    if (FileError e = capture::check_changeable(b, probe); e != FileError::none) return fail(e, b.ws);
    h.moves.push_back({std::string(backup), std::string()});
    h.move_hosts.push_back(b.key);
  }
  if (b.from_disk() && ::faccessat(AT_FDCWD, b.disk.dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
    return fail(from_errno(errno), b.ws);
  h.backup = Backup{b.ws, b.from_disk() ? b.disk.dir : std::string(), {}, replace};
  return FileError::none;
}

}  // namespace

FileError plan_backup(int handle, std::string_view backup, bool replace, std::string* failed) {
  Handle* h = find_handle(handle);
  if (!h) return FileError::invalid_handle;
  if (!h->had_old) return FileError::not_found;  // nothing to back up
  if (h->captured) return plan_captured_backup(*h, backup, replace, failed);
  Target b = resolve(backup);
  auto fail = [&](FileError e, const std::string& which) {
    if (failed) *failed = which;
    return e;
  };
  if (b.error != FileError::none) return fail(b.error, b.ws);
  if (b.is_root) return fail(FileError::is_directory, b.ws);
  // The backup stands for renaming the file to the backup name.
  if (FileError f = take_fault("rename", h->ws, b.ws); f != FileError::none) return fail(f, h->ws);
  if (b.host == h->target) return fail(FileError::access_denied, b.ws);
  if (being_written(b)) return fail(FileError::sharing_violation, b.ws);
  bool freed = false;
  for (const auto& m : h->move_hosts) freed = freed || m == b.host;
  if (b.exists && !freed) {
    if (!replace)
      return fail(S_ISREG(b.st.st_mode) ? FileError::access_denied : not_file_error(b.st.st_mode), b.ws);
    Fd probe;
    if (FileError e = check_changeable(b, probe); e != FileError::none) return fail(e, b.ws);
    // The older copy steps aside at the commit and comes back if the commit fails.
    h->moves.push_back({std::string(backup), std::string()});
    h->move_hosts.push_back(b.host);
  }
  if (::faccessat(AT_FDCWD, b.dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return fail(from_errno(errno), b.ws);
  h->backup = Backup{b.ws, b.dir, b.dir + "/" + last_component(b.ws), replace};
  return FileError::none;
}

void forget_plan(int handle) {
  if (Handle* h = find_handle(handle)) {
    h->moves.clear();
    h->move_hosts.clear();
    h->backup.reset();
  }
}

namespace {

// Writers hand over a line at a time; the temporary gets blocks.
constexpr size_t kBlock = 64 * 1024;

// Bytes at `pos` of the new content: into the temporary, or the captured content.
FileError put_at(Handle& h, std::string_view bytes, off_t pos) {
  if (!h.captured) return write_all(h.out.get(), bytes, pos);
  const size_t at = static_cast<size_t>(pos);
  if (h.mem.size() < at + bytes.size()) h.mem.resize(at + bytes.size());
  h.mem.replace(at, bytes.size(), bytes);
  return FileError::none;
}

FileError flush(Handle& h) {
  if (h.pending.empty()) return FileError::none;
  if (FileError e = put_at(h, h.pending, h.pos); e != FileError::none) return e;
  h.pos += static_cast<off_t>(h.pending.size());
  h.pending.clear();
  return FileError::none;
}

}  // namespace

FileError write_raw(int handle, std::string_view bytes, size_t* written) {
  if (written) *written = 0;
  Handle* h = find_handle(handle);
  if (!h) return FileError::invalid_handle;
  if (FileError f = take_fault("write", h->ws); f != FileError::none) return f;
  // A failure takes nothing of these bytes, so that a retry writes them all again.
  if (h->pending.size() + bytes.size() > kBlock)
    if (FileError e = flush(*h); e != FileError::none) return e;
  if (bytes.size() >= kBlock) {
    if (FileError e = put_at(*h, bytes, h->pos); e != FileError::none) return e;
    h->pos += static_cast<off_t>(bytes.size());
  } else {
    h->pending.append(bytes);
  }
  if (!bytes.empty()) h->last_cr = bytes.back() == '\r';
  if (written) *written = bytes.size();
  return FileError::none;
}

FileError write_text(int handle, std::string_view text, size_t* written) {
  if (written) *written = 0;
  Handle* h = find_handle(handle);
  if (!h) return FileError::invalid_handle;
  std::string buf;
  buf.reserve(text.size() + text.size() / 16 + 2);
  bool prev_cr = h->last_cr;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = text.find('\n', i);
    if (j == std::string_view::npos) j = text.size();
    if (j > i) prev_cr = text[j - 1] == '\r';
    buf.append(text, i, j - i);
    if (j == text.size()) break;
    if (!prev_cr) buf += '\r';
    buf += '\n';
    prev_cr = false;
    i = j + 1;
  }
  FileError e = write_raw(handle, buf);
  if (e == FileError::none && written) *written = text.size();
  return e;
}

namespace {

// Capture mode: the commit's steps, checks and faults, made in the overlay; a failed step leaves
// the overlay as it was and the handle open.
FileError commit_captured(int handle, Handle& h) {
  if (!h.target.empty()) {
    struct stat now;
    bool there = ::lstat(h.target.c_str(), &now) == 0;
    if (h.had_old && !h.overlay_old ? (!there || !same_inode(now, h.old_st)) : (!h.had_old && there))
      return FileError::sharing_violation;
  }
  delay_at("commit");
  capture::Step step;
  auto fail = [&](FileError e) {
    step.rollback();
    return e;
  };
  // The old content as the overlay keeps it for the run: read once, never copied again.
  static const std::string kNothing;
  const std::string* old = &kNothing;
  if (h.had_old) {
    if (h.overlay_old) {
      old = &*h.overlay_old;
    } else if (h.old_readable) {
      capture::record_source(capture::look(h.ws));
      old = &capture::before_bytes(h.key);
    }
  }
  auto keep_lock = [&] {
    if (transaction_active() && h.old_lock.ok() && !h.overlay_old)
      capture::hold(h.key, std::move(h.old_lock));
  };
  // New bytes equal to the current ones are no change: no rewrite, no backup, no rotation.
  if (h.had_old && h.old_readable && *old == h.mem) {
    keep_lock();
    table().open.erase(handle);
    return FileError::none;
  }
  for (const Move& m : h.moves)
    if (FileError e = capture::move_step(m, nullptr); e != FileError::none) return fail(e);
  if (h.backup) {
    const Backup& b = *h.backup;
    if (FileError e = take_fault("commit", b.ws); e != FileError::none) return fail(e);
    (void)take_fault("link", h.ws, b.ws);  // a link made as a copy: the same either way
    capture::View bv = capture::look(b.ws);
    if (bv.error != FileError::none) return fail(bv.error);
    if (bv.exists) return fail(FileError::access_denied);
    // The backup is the old file under a second name: the commit links it.
    if (!h.overlay_old && h.old_readable) capture::put_shared(bv, h.key, false);
    else capture::put_file(bv, *old, false, h.overlay_old ? h.overlay_origin : std::string());
  }
  if (FileError e = take_fault("commit", h.ws); e != FileError::none) return fail(e);
  capture::View fv = capture::look(h.ws);
  if (!h.had_old && fv.exists) return fail(FileError::sharing_violation);  // made meanwhile
  capture::put_file(fv, std::move(h.mem), false);
  if (h.backup) capture::note_backup(fv, h.backup->ws);
  // A run's transaction keeps the file locked until the whole run is committed.
  keep_lock();
  table().open.erase(handle);
  return FileError::none;
}

}  // namespace

FileError commit_handle(int handle) {
  Handle* hp = find_handle(handle);
  if (!hp) return FileError::invalid_handle;
  Handle& h = *hp;
  if (h.spoiled != FileError::none) return h.spoiled;
  if (FileError e = flush(h); e != FileError::none) return e;
  if (h.captured) return commit_captured(handle, h);
  // The new content complete and durable before anything else moves, so that the backup and
  // the new content then go in one right after the other.
  if (!h.prepared) {
    int attrs = h.had_old ? h.old_lock.get() : -1;
    if (FileError e = apply_ownership(h.out.get(), h.own, attrs); e != FileError::none) return e;
    if (FileError e = sync_file(h.out.get()); e != FileError::none) return e;
    h.prepared = true;
  }
  // A tool that does not take the lock may have replaced or made the file meanwhile: its
  // version is not written over.
  struct stat now;
  bool there = ::lstat(h.target.c_str(), &now) == 0;
  if (h.had_old ? (!there || !same_inode(now, h.old_st)) : there) return FileError::sharing_violation;
  delay_at("commit");

  // What the observer is told once everything is in: read now, while all is as it was.
  const bool observed = observing();
  std::optional<std::string> old_bytes, new_bytes;
  bool old_unread = false;
  if (observed) {
    if (h.had_old) {
      old_unread = !h.old_readable;
      old_bytes = h.old_readable ? bytes_for_change(h.target, h.ws, h.old_lock.get(), old_unread) : std::string();
    }
    std::string bytes;
    (void)read_whole(h.out.get(), bytes);
    new_bytes = std::move(bytes);
  }

  MoveLog moves;
  std::string failed;
  if (FileError e = moves.run(h.moves, &failed); e != FileError::none) return e;
  bool backed_up = false;
  if (h.backup) {
    const Backup& b = *h.backup;
    FileError e = take_fault("commit", b.ws);
    if (e == FileError::none) {
      bool linked = false;
      // A replacing backup is linked too: its older namesake has stepped aside with the moves,
      // and the new content is renamed over the file right after, so the two never share data.
      if (take_fault("link", h.ws, b.ws) == FileError::none) {
        // The locked file itself, by its descriptor: never another file now at its name.
        char self[64];
        std::snprintf(self, sizeof self, "/proc/self/fd/%d", h.old_lock.get());
        int rc = ::linkat(AT_FDCWD, self, AT_FDCWD, b.host.c_str(), AT_SYMLINK_FOLLOW);
        if (rc != 0 && errno == ENOENT) rc = ::link(h.target.c_str(), b.host.c_str());
        if (rc == 0) {
          linked = true;
        } else if (errno != EPERM && errno != EXDEV && errno != EMLINK && errno != ENOTSUP && errno != EOPNOTSUPP) {
          e = errno == EEXIST ? FileError::access_denied : from_errno(errno);
        }
      }
      if (!linked && e == FileError::none) {
        // No hard links here: a complete copy appears in one step.
        std::string bytes;
        e = h.old_readable ? read_whole(h.old_lock.get(), bytes) : FileError::access_denied;
        if (e == FileError::none) e = write_copy(b.dir, b.host, bytes, h.own, h.old_lock.get(), false);
      }
    }
    if (e != FileError::none) return e;  // the moves undo themselves
    backed_up = true;
  }
  auto undo_backup = [&] {
    if (backed_up) ::unlink(h.backup->host.c_str());
  };
  FileError e = take_fault("commit", h.ws);
  if (e == FileError::none) {
    if (h.had_old) {
      if (::rename(h.temp.c_str(), h.target.c_str()) != 0) e = from_errno(errno);
    } else {
      e = rename_noreplace(h.temp, h.target);
      if (e == FileError::access_denied) e = FileError::sharing_violation;  // made meanwhile
    }
  }
  if (e != FileError::none) {
    undo_backup();
    return e;  // the moves undo themselves
  }
  std::vector<Change> told;
  moves.finish(observed ? &told : nullptr);
  sync_directory(h.dir);
  if (h.backup && h.backup->dir != h.dir) sync_directory(h.backup->dir);
  if (observed) {
    if (backed_up) told.push_back({.path = h.backup->ws, .after = old_bytes, .after_unread = old_unread});
    told.push_back({.path = h.ws, .before = old_bytes, .after = new_bytes,
                    .backup = backed_up ? h.backup->ws : std::string(), .before_unread = old_unread});
  }
  table().open.erase(handle);
  tell_changes(told);
  return FileError::none;
}

void abort_handle(int handle) {
  auto& open = table().open;
  auto it = open.find(handle);
  if (it == open.end()) return;
  if (!it->second.temp.empty()) ::unlink(it->second.temp.c_str());
  open.erase(it);
}

FileError close_handle(int handle) {
  FileError e = commit_handle(handle);
  if (e != FileError::none) abort_handle(handle);
  return e;
}

bool is_open_handle(int handle) { return table().open.count(handle) != 0; }

}  // namespace files
