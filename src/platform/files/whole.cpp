// Whole-file operations: read, crash-safe write, remove, rename, copy and the backup link.
// Read-only files (no write bit) are refused by their mode bits, not by the kernel, so the
// refusal holds for root too; files another process has locked are refused as in use.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/capture.h"
#include "platform/files/internal.h"

namespace files {

using namespace detail;

namespace {

// Opens an existing ordinary file for reading under a shared lock.
FileError open_for_read(const Target& t, Fd& fd) {
  // An open handle can hold a path before any file stands there, so this test comes before the
  // missing check; otherwise a file still being made would be reported as missing instead of in
  // use.
  if (being_written(t)) return FileError::sharing_violation;
  if (!t.exists) return missing_error(t);
  if (!S_ISREG(t.st.st_mode)) return not_file_error(t.st.st_mode);
  if (FileError e = probe_lock(t, false, &fd); e != FileError::none) return e;
  if (!fd.ok()) {
    // Opened here only when the lock probe left no descriptor behind. The path may have changed
    // since it was looked up: O_NOFOLLOW refuses a symbolic link put in its place, and O_NONBLOCK
    // keeps the open from hanging on a FIFO.
    fd = Fd(::open(t.host.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (!fd.ok()) return from_errno(errno);
  }
  // A host path named on purpose may lie anywhere; a workstation path stays inside.
  if (t.ws.empty() || t.ws[0] != '/')
    if (!fd_inside_root(fd.get())) return FileError::outside_root;
  return FileError::none;
}

}  // namespace

namespace detail {

// True only for a path with no file on disk that an open handle already holds. A file that exists
// gives false here, even when locked; its lock is probed separately.
bool being_written(const Target& t) { return !t.exists && handle_holds_path(t.host); }

// Takes both separators: "a\b/c.txt" gives "c.txt", a name without a separator comes back whole,
// and a trailing separator gives an empty string.
std::string last_component(const std::string& ws) {
  size_t p = ws.find_last_of("\\/");
  return p == std::string::npos ? ws : ws.substr(p + 1);
}

// The target must exist, since the answer comes from its stat data. The lock is handed back
// through the argument, so the caller has to keep it in scope until its change is done.
FileError check_changeable(const Target& t, Fd& lock) {
  if (!S_ISREG(t.st.st_mode)) return not_file_error(t.st.st_mode);
  if (read_only_mode(t.st.st_mode)) return FileError::access_denied;
  return probe_lock(t, true, &lock);
}

FileError rename_noreplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return FileError::none;
  // EINVAL and ENOSYS mean the flag or the call is not supported, and only these lead to the
  // fallback. Other errors, such as EEXIST for a taken name, are final.
  if (errno != EINVAL && errno != ENOSYS) return from_errno(errno);
  // File systems without RENAME_NOREPLACE: check, then rename (one thread does file work).
  struct stat st;
  // lstat rather than stat, so that a dangling symbolic link at the destination also counts as a
  // taken name; the plain rename below would replace it.
  if (::lstat(to.c_str(), &st) == 0) return FileError::access_denied;
  if (::rename(from.c_str(), to.c_str()) != 0) return from_errno(errno);
  return FileError::none;
}

}  // namespace detail

namespace {

// Capture mode: a file the overlay has its word on. Nothing when the disk answers.
std::optional<FileError> read_captured(std::string_view path, std::string& bytes, std::optional<capture::View>& seen) {
  capture::View v = capture::look(path);
  if (v.from_disk()) {
    if (const std::string* kept = capture::kept_read(v)) {
      // Bytes kept from an earlier read still pass the fault check, so an injected read fault
      // strikes a repeated read just as it does a first one.
      if (FileError f = take_fault("read", v.ws); f != FileError::none) {
        capture::note_failed_read(v.key, f);
        return f;
      }
      bytes = *kept;
      return FileError::none;
    }
    // The view goes back to the caller, which reads the disk and then files the bytes under this
    // view; the next read of the path is answered from them above.
    seen = std::move(v);
    return std::nullopt;
  }
  if (v.error != FileError::none) return v.error;
  if (FileError f = take_fault("read", v.ws); f != FileError::none) {
    // A fault on a file that does not exist is returned but not recorded as a failed read, as
    // there is no content that could be mistaken for empty.
    if (v.exists) capture::note_failed_read(v.key, f);
    return f;
  }
  if (handle_holds_key(v.key)) return FileError::sharing_violation;
  if (!v.exists) return capture::missing_error(v);
  if (!v.is_file) return FileError::is_directory;
  bytes = capture::content(*v.node);
  return FileError::none;
}

FileError write_captured(std::string_view path, std::string_view bytes) {
  capture::View v = capture::look(path);
  // The attempt is noted before any check can refuse the write, so refused writes are on record
  // too, even those whose path did not resolve.
  if (FileError e = capture::note_attempt(v.key); e != FileError::none) return e;
  if (v.error != FileError::none) return v.error;
  if (v.is_root) return FileError::is_directory;
  if (!v.exists)
    if (FileError f = take_fault("create", v.ws); f != FileError::none) return f;
  if (FileError f = take_fault("write", v.ws); f != FileError::none) return f;
  // Matters only for a new file. One that exists gets its answer from check_changeable below,
  // whose lock stays held until the overlay has been updated.
  if (!v.exists && handle_holds_key(v.key)) return FileError::sharing_violation;
  Fd lock;
  if (v.exists)
    if (FileError e = capture::check_changeable(v, lock); e != FileError::none) return e;
  capture::put_file(v, std::string(bytes), false);
  return FileError::none;
}

FileError remove_captured(std::string_view path) {
  capture::View v = capture::look(path);
  if (FileError e = capture::note_attempt(v.key); e != FileError::none) return e;
  if (v.error != FileError::none) return v.error;
  if (FileError f = take_fault("remove", v.ws); f != FileError::none) return f;
  if (!v.exists) return capture::missing_error(v);
  Fd lock;
  if (FileError e = capture::check_changeable(v, lock); e != FileError::none) return e;
  capture::put_gone(v);
  return FileError::none;
}

FileError rename_captured(std::string_view from, std::string_view to) {
  capture::View f = capture::look(from);
  if (FileError e = capture::note_attempt(f.key); e != FileError::none) return e;
  if (f.error != FileError::none) return f.error;
  capture::View g = capture::look(to);
  if (g.error != FileError::none) return g.error;
  if (FileError e = take_fault("rename", f.ws, g.ws); e != FileError::none) return e;
  if (!f.exists) return capture::missing_error(f);
  if (f.is_root || g.is_root) return FileError::access_denied;
  if (f.is_directory) return FileError::other;  // a directory moves whole: not while capturing
  Fd lock;
  if (FileError e = capture::check_changeable(f, lock); e != FileError::none) return e;
  // Compared by key, so two spellings of one file count as the same. Any other existing
  // destination is refused: a rename does not overwrite.
  const bool same = g.exists && g.key == f.key;
  if (g.exists && !same) return FileError::access_denied;
  if (!g.exists && handle_holds_key(g.key)) return FileError::sharing_violation;
  if (same) return FileError::none;  // a change of spelling changes no file
  // Contents, read-only state and origin are all gathered before put_gone, because after it the
  // overlay has the source down as gone.
  std::string bytes;
  (void)capture::bytes_of(f, bytes);
  const bool read_only = f.read_only;
  std::string origin = capture::origin_of(f);
  const bool from_disk = f.from_disk();
  capture::put_gone(f);
  // A file still answered by the disk is passed on by reference to its origin; one that lives in
  // the overlay has its bytes moved under the new name.
  if (from_disk) capture::put_shared(g, origin, read_only);
  else capture::put_file(g, std::move(bytes), read_only, std::move(origin));
  return FileError::none;
}

FileError copy_captured(std::string_view from, std::string_view to, bool as_backup) {
  capture::View f = capture::look(from);
  if (f.error != FileError::none) return f.error;
  capture::View g = capture::look(to);
  if (FileError e = capture::note_attempt(g.key); e != FileError::none) return e;
  if (g.error != FileError::none) return g.error;
  if (FileError e = take_fault("copy", f.ws, g.ws); e != FileError::none) return e;
  std::string bytes;
  if (f.from_disk()) {
    // The copy is made from the disk file itself at the commit: here it need only be readable,
    // which a read the run made already showed.
    if (handle_holds_path(f.disk.host)) return FileError::sharing_violation;
    if (!capture::kept_read(f)) {
      Fd in;
      if (FileError e = open_for_read(f.disk, in); e != FileError::none) return e;
      if (FileError e = read_all(in.get(), bytes); e != FileError::none) return e;
      // Keeps what was read, so that a later read or copy of the same source finds it through
      // kept_read and need not open the file again.
      capture::keep_read(f, in.get(), bytes);
    }
  } else {
    if (handle_holds_key(f.key)) return FileError::sharing_violation;
    if (!f.exists) return capture::missing_error(f);
    if (!f.is_file) return FileError::is_directory;
    bytes = capture::content(*f.node);
  }
  if (g.is_root) return FileError::is_directory;
  if (!g.exists && handle_holds_key(g.key)) return FileError::sharing_violation;
  Fd lock;
  if (g.exists) {
    // Same device and inode means source and destination are one file, perhaps under two
    // hard-linked names. There is nothing to copy, and success is returned before the destination
    // is checked for being changeable.
    if (f.from_disk() && g.from_disk() && g.disk.st.st_dev == f.disk.st.st_dev && g.disk.st.st_ino == f.disk.st.st_ino)
      return FileError::none;
    if (FileError e = capture::check_changeable(g, lock); e != FileError::none) return e;
  }
  capture::record_source(f);
  // The false is the read-only flag: a copy starts out writable even if its source is read-only,
  // whereas a rename carries the flag over.
  if (f.from_disk() && f.is_file) capture::put_shared(g, f.key, false);
  else capture::put_file(g, std::move(bytes), false, capture::origin_of(f));
  capture::mark_sibling_backup(g.key, as_backup);
  return FileError::none;
}

// Asks whether a change would be allowed without making it. The lock is local, so nothing stays
// held for the caller and the answer describes only the moment of the call. An empty op skips the
// fault check.
FileError changeable_captured(std::string_view path, std::string_view op) {
  capture::View v = capture::look(path);
  if (v.error != FileError::none) return v.error;
  if (!op.empty() && v.exists)
    if (FileError f = take_fault(op, v.ws); f != FileError::none) return f;
  if (!v.exists) return handle_holds_key(v.key) ? FileError::sharing_violation : capture::missing_error(v);
  Fd lock;
  return capture::check_changeable(v, lock);
}

}  // namespace

namespace {

// The handler sits in a function-local static, built on first use, so it can be set during
// start-up whatever the order in which other globals are initialised.
ReadFailureHandler& read_failure_handler() {
  static ReadFailureHandler h;
  return h;
}

// One read; `refused` when the disk refused a file that is there (no injected fault).
FileError read_file_once(std::string_view path, std::string& bytes, std::string& refused) {
  bytes.clear();
  refused.clear();
  std::optional<capture::View> seen;
  if (capture::on())
    if (std::optional<FileError> e = read_captured(path, bytes, seen)) return *e;
  Target t = resolve(path);
  if (t.error != FileError::none) return t.error;
  if (FileError f = take_fault("read", t.ws); f != FileError::none) {
    // The refused name stays empty here, so read_file returns an injected fault at once and does
    // not offer it to the handler for another try.
    if (t.exists && capture::on()) capture::note_failed_read(capture::key_of(t.ws), f);
    return f;
  }
  Fd fd;
  FileError e = open_for_read(t, fd);
  if (e == FileError::none) e = read_all(fd.get(), bytes);
  // The bytes are kept only if this lookup led to the same host path as the overlay's view;
  // otherwise they would be filed under the wrong file.
  if (e == FileError::none && seen && seen->disk.host == t.host) capture::keep_read(*seen, fd.get(), bytes);
  // Inside a run's transaction a file that is there but cannot be read is never taken for
  // empty: whatever the run then writes to it is not committed.
  if (e != FileError::none && t.exists && capture::on()) {
    capture::note_failed_read(capture::key_of(t.ws), e);
    refused = t.ws;
  }
  return e;
}

}  // namespace

// An empty handler turns retrying off: read_file then returns the first error.
void set_read_failure_handler(ReadFailureHandler handler) { read_failure_handler() = std::move(handler); }

// Reads until it succeeds or the handler gives up. The handler is asked last, only for a file the
// disk refused during an active transaction; true from it means try again, and there is no limit
// on the tries.
FileError read_file(std::string_view path, std::string& bytes) {
  for (;;) {
    std::string refused;
    FileError e = read_file_once(path, bytes, refused);
    if (e == FileError::none || refused.empty() || !transaction_active() || !read_failure_handler() ||
        !read_failure_handler()(refused, e))
      return e;
    // The failure recorded by the last try must go before the next one, or a read that then
    // succeeds would still count as failed. If the next try fails, it is recorded anew.
    capture::forget_failed_read(capture::key_of(refused));
  }
}

FileReader::~FileReader() {
  if (fd_ >= 0) ::close(fd_);
}

// May be called again on a reader already in use: the old descriptor is closed and reset to -1
// first, so after a failed open read gives invalid_handle and the destructor does not close a
// stale number.
FileError FileReader::open(std::string_view path) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  Target t = resolve(path);
  if (t.error != FileError::none) return t.error;
  if (FileError f = take_fault("read", t.ws); f != FileError::none) return f;
  Fd fd;
  if (FileError e = open_for_read(t, fd); e != FileError::none) return e;
  // The local Fd gives up its descriptor on return; the duplicate refers to the same open file,
  // and a flock lock lasts until the last such descriptor is closed.
  fd_ = ::dup(fd.get());  // the shared lock stays with the open file
  return fd_ < 0 ? from_errno(errno) : FileError::none;
}

// Success with got at 0 means end of file, given a non-zero n. Fewer than n bytes may arrive
// before that, so callers loop until 0. A read interrupted by a signal is repeated.
FileError FileReader::read(char* buf, size_t n, size_t& got) {
  got = 0;
  if (fd_ < 0) return FileError::invalid_handle;
  for (;;) {
    ssize_t r = ::read(fd_, buf, n);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return from_errno(errno);
    got = static_cast<size_t>(r);
    return FileError::none;
  }
}

FileError write_file(std::string_view path, std::string_view bytes) {
  if (capture::on()) return write_captured(path, bytes);
  Target t = resolve(path);
  if (t.error != FileError::none) return t.error;
  if (t.is_root) return FileError::is_directory;
  // A new file passes two fault checks, create and then write; an existing one passes only write.
  if (!t.exists)
    if (FileError f = take_fault("create", t.ws); f != FileError::none) return f;
  if (FileError f = take_fault("write", t.ws); f != FileError::none) return f;
  if (being_written(t)) return FileError::sharing_violation;
  Fd lock;
  if (t.exists)
    if (FileError e = check_changeable(t, lock); e != FileError::none) return e;
  std::optional<std::string> before;
  bool unread = false;
  // The old bytes have to be fetched before the replacement, and only if someone observes. For a
  // new file before stays unset, which sets a creation apart from a change to an empty file.
  if (t.exists && observing()) before = bytes_for_change(t.host, t.ws, lock.get(), unread);
  if (FileError e = replace_contents(t, bytes, ownership_for(t), lock.get()); e != FileError::none) return e;
  if (!t.exists) note_made(t, t.name, DT_REG);
  if (observing()) tell_change({.path = t.ws, .before = std::move(before), .after = std::string(bytes), .before_unread = unread});
  return FileError::none;
}

FileError remove_file(std::string_view path) {
  if (capture::on()) return remove_captured(path);
  Target t = resolve(path);
  if (t.error != FileError::none) return t.error;
  if (FileError f = take_fault("remove", t.ws); f != FileError::none) return f;
  if (!t.exists) return missing_error(t);
  Fd lock;
  if (FileError e = check_changeable(t, lock); e != FileError::none) return e;
  std::optional<std::string> before;
  bool unread = false;
  // Read while the file still has its name; after the unlink there would be no path left to read
  // from.
  if (observing()) before = bytes_for_change(t.host, t.ws, lock.get(), unread);
  if (::unlink(t.host.c_str()) != 0) return from_errno(errno);
  note_gone(t, t.name);
  sync_directory(t.dir);
  if (observing()) tell_change({.path = t.ws, .before = std::move(before), .before_unread = unread});
  return FileError::none;
}

FileError rename_file(std::string_view from, std::string_view to) {
  if (capture::on()) return rename_captured(from, to);
  Target f = resolve(from);
  if (f.error != FileError::none) return f.error;
  Target g = resolve(to);
  if (g.error != FileError::none) return g.error;
  if (FileError e = take_fault("rename", f.ws, g.ws); e != FileError::none) return e;
  if (!f.exists) return missing_error(f);
  if (f.is_root || g.is_root) return FileError::access_denied;
  Fd lock;
  // Directories skip this check because check_changeable refuses whatever is not an ordinary file.
  if (!S_ISDIR(f.st.st_mode))
    if (FileError e = check_changeable(f, lock); e != FileError::none) return e;
  // The same entry under another spelling is a change of spelling. Another name of the same
  // inode (a backup link) is another file on the workstation: rename(2) would do nothing and
  // report success, leaving both names.
  bool same = g.exists && g.host == f.host;
  if (g.exists && !same) return FileError::access_denied;
  if (being_written(g)) return FileError::sharing_violation;
  // The name comes from the spelling asked for, not from g.host. Renaming readme.txt to
  // README.TXT, where both resolve to the one entry, leaves g.host equal to f.host; only dest
  // carries the new spelling.
  std::string dest = g.dir + "/" + last_component(g.ws);
  // What the observer is told: a file's bytes; a directory is moved as a whole and told as
  // a directory made.
  std::optional<std::string> bytes;
  bool unread = false;
  if (observing() && !same && !S_ISDIR(f.st.st_mode)) bytes = bytes_for_change(f.host, f.ws, lock.get(), unread);
  FileError e;
  // Plain rename is needed here: if the spelling is identical too, source and destination are one
  // path, which the no-replace form would refuse as taken, while rename succeeds and does nothing.
  if (same) {
    // Only the spelling changes (or nothing at all).
    e = ::rename(f.host.c_str(), dest.c_str()) == 0 ? FileError::none : from_errno(errno);
  } else {
    e = rename_noreplace(f.host, dest);
  }
  if (e != FileError::none) return e;
  // Gone is noted before made. With an identical spelling the reverse order would finish by noting
  // as gone a name that is still there.
  note_gone(f, f.name);
  note_made(g, last_component(g.ws), S_ISDIR(f.st.st_mode) ? DT_DIR : DT_REG);
  sync_directory(g.dir);
  if (f.dir != g.dir) sync_directory(f.dir);
  if (observing() && !same) {
    if (S_ISDIR(f.st.st_mode)) {
      tell_change({g.ws, std::nullopt, std::nullopt, {}, true});
    } else {
      // A moved file is told as two changes, a removal and a creation with the same bytes, so
      // bytes is copied, not moved. The unread flag goes with the old contents in the first and
      // the new contents in the second.
      tell_change({.path = f.ws, .before = bytes, .before_unread = unread});
      tell_change({.path = g.ws, .after = bytes, .after_unread = unread});
    }
  }
  return FileError::none;
}

FileError copy_file(std::string_view from, std::string_view to, bool as_backup) {
  if (capture::on()) return copy_captured(from, to, as_backup);
  Target f = resolve(from);
  if (f.error != FileError::none) return f.error;
  Target g = resolve(to);
  if (g.error != FileError::none) return g.error;
  if (FileError e = take_fault("copy", f.ws, g.ws); e != FileError::none) return e;
  Fd in;
  if (FileError e = open_for_read(f, in); e != FileError::none) return e;
  std::string bytes;
  if (FileError e = read_all(in.get(), bytes); e != FileError::none) return e;
  if (g.is_root) return FileError::is_directory;
  if (being_written(g)) return FileError::sharing_violation;
  Fd lock;
  if (g.exists) {
    // Source and destination are the same inode, so the copy is already done. Returning here also
    // spares a read-only file the refusal that check_changeable would give.
    if (g.st.st_dev == f.st.st_dev && g.st.st_ino == f.st.st_ino) return FileError::none;
    if (FileError e = check_changeable(g, lock); e != FileError::none) return e;
  }
  std::optional<std::string> before;
  bool unread = false;
  if (g.exists && observing()) before = bytes_for_change(g.host, g.ws, lock.get(), unread);
  if (FileError e = replace_contents(g, bytes, ownership_for(g), lock.get()); e != FileError::none) return e;
  if (!g.exists) note_made(g, g.name, DT_REG);
  // Only the destination is told, since the source has not changed. The bytes can be moved out
  // because this is their last use.
  if (observing()) tell_change({.path = g.ws, .before = std::move(before), .after = std::move(bytes), .before_unread = unread});
  return FileError::none;
}

FileError changeable(std::string_view path, std::string_view op) {
  if (capture::on()) return changeable_captured(path, op);
  Target t = resolve(path);
  if (t.error != FileError::none) return t.error;
  if (!op.empty() && t.exists)
    if (FileError f = take_fault(op, t.ws); f != FileError::none) return f;
  // For an absent file the answer tells a name held by an open handle, which is in use, from one
  // that is simply missing.
  if (!t.exists) return being_written(t) ? FileError::sharing_violation : missing_error(t);
  Fd lock;
  return check_changeable(t, lock);
}

}  // namespace files
