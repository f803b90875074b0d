// Whole-file operations: read, crash-safe write, remove, rename, copy and the backup link.
// Read-only files (no write bit) are refused by their mode bits, not by the kernel, so the
// refusal holds for root too; files another process has locked are refused as in use.
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/internal.h"

namespace files {

using namespace detail;

namespace {

// A file the program has open for writing does not exist on disk until the handle is closed;
// it is in use all the same, whatever the operation.
bool being_written(const Target& t) { return !t.exists && handle_holds_path(t.host); }

// Opens an existing ordinary file for reading under a shared lock.
FileError open_for_read(const Target& t, Fd& fd) {
  if (being_written(t)) return FileError::sharing_violation;
  if (!t.exists) return missing_error(t);
  if (S_ISDIR(t.st.st_mode)) return FileError::is_directory;
  if (!S_ISREG(t.st.st_mode)) return FileError::access_denied;
  if (FileError e = probe_lock(t, false, &fd); e != FileError::none) return e;
  if (!fd.ok()) {
    fd = Fd(::open(t.host.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.ok()) return from_errno(errno);
  }
  return FileError::none;
}

// Checks that an existing file may be changed (written over, renamed, removed) and holds
// the other processes off with an exclusive lock kept in `lock`.
FileError check_changeable(const Target& t, Fd& lock) {
  if (S_ISDIR(t.st.st_mode)) return FileError::is_directory;
  if (!S_ISREG(t.st.st_mode)) return FileError::access_denied;
  if (read_only_mode(t.st.st_mode)) return FileError::access_denied;
  return probe_lock(t, true, &lock);
}

// rename(2) that never replaces an existing file.
FileError rename_noreplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return FileError::none;
  if (errno != EINVAL && errno != ENOSYS) return from_errno(errno);
  // File systems without RENAME_NOREPLACE: check, then rename (one thread does file work).
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) return FileError::access_denied;
  if (::rename(from.c_str(), to.c_str()) != 0) return from_errno(errno);
  return FileError::none;
}

std::string last_component(const std::string& ws) {
  size_t p = ws.find_last_of("\\/");
  return p == std::string::npos ? ws : ws.substr(p + 1);
}

}  // namespace

FileError read_file(std::string_view path, std::string& bytes) {
  bytes.clear();
  Target t = resolve(path);
  if (t.error != FileError::none) return t.error;
  if (FileError f = take_fault("read", t.ws); f != FileError::none) return f;
  Fd fd;
  if (FileError e = open_for_read(t, fd); e != FileError::none) return e;
  return read_all(fd.get(), bytes);
}

FileError write_file(std::string_view path, std::string_view bytes) {
  Target t = resolve(path);
  if (t.error != FileError::none) return t.error;
  if (t.is_root) return FileError::is_directory;
  if (!t.exists)
    if (FileError f = take_fault("create", t.ws); f != FileError::none) return f;
  if (FileError f = take_fault("write", t.ws); f != FileError::none) return f;
  if (being_written(t)) return FileError::sharing_violation;
  Fd lock;
  if (t.exists)
    if (FileError e = check_changeable(t, lock); e != FileError::none) return e;
  return replace_contents(t, bytes, ownership_for(t));
}

FileError remove_file(std::string_view path) {
  Target t = resolve(path);
  if (t.error != FileError::none) return t.error;
  if (FileError f = take_fault("remove", t.ws); f != FileError::none) return f;
  if (!t.exists) return missing_error(t);
  Fd lock;
  if (FileError e = check_changeable(t, lock); e != FileError::none) return e;
  if (::unlink(t.host.c_str()) != 0) return from_errno(errno);
  sync_directory(t.dir);
  return FileError::none;
}

FileError rename_file(std::string_view from, std::string_view to) {
  Target f = resolve(from);
  if (f.error != FileError::none) return f.error;
  Target g = resolve(to);
  if (g.error != FileError::none) return g.error;
  if (FileError e = take_fault("rename", f.ws, g.ws); e != FileError::none) return e;
  if (!f.exists) return missing_error(f);
  if (f.is_root || g.is_root) return FileError::access_denied;
  Fd lock;
  if (!S_ISDIR(f.st.st_mode))
    if (FileError e = check_changeable(f, lock); e != FileError::none) return e;
  // The same entry under another spelling is a change of spelling. Another name of the same
  // inode (a backup link) is another file on the workstation: rename(2) would do nothing and
  // report success, leaving both names.
  bool same = g.exists && g.host == f.host;
  if (g.exists && !same) return FileError::access_denied;
  if (being_written(g)) return FileError::sharing_violation;
  std::string dest = g.dir + "/" + last_component(g.ws);
  FileError e;
  if (same) {
    // Only the spelling changes (or nothing at all).
    e = ::rename(f.host.c_str(), dest.c_str()) == 0 ? FileError::none : from_errno(errno);
  } else {
    e = rename_noreplace(f.host, dest);
  }
  if (e != FileError::none) return e;
  sync_directory(g.dir);
  if (f.dir != g.dir) sync_directory(f.dir);
  return FileError::none;
}

FileError copy_file(std::string_view from, std::string_view to) {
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
    if (g.st.st_dev == f.st.st_dev && g.st.st_ino == f.st.st_ino) return FileError::none;
    if (FileError e = check_changeable(g, lock); e != FileError::none) return e;
  }
  return replace_contents(g, bytes, ownership_for(g));
}

FileError link_backup(std::string_view path, std::string_view backup) {
  Target p = resolve(path);
  if (p.error != FileError::none) return p.error;
  Target b = resolve(backup);
  if (b.error != FileError::none) return b.error;
  // This stands for renaming the file to its backup name, so it is refused like that rename.
  if (FileError e = take_fault("rename", p.ws, b.ws); e != FileError::none) return e;
  if (!p.exists) return missing_error(p);
  if (p.is_root || b.is_root) return FileError::access_denied;
  Fd lock;
  if (FileError e = check_changeable(p, lock); e != FileError::none) return e;
  if (b.exists) return FileError::access_denied;
  if (being_written(b)) return FileError::sharing_violation;
  std::string dest = b.dir + "/" + b.name;
  bool forced_copy = take_fault("link", p.ws, b.ws) != FileError::none;
  if (!forced_copy && ::link(p.host.c_str(), dest.c_str()) == 0) {
    sync_directory(b.dir);
    return FileError::none;
  }
  if (!forced_copy && errno == EEXIST) return FileError::access_denied;
  // No hard links here: a complete copy appears under the backup name in one step.
  Fd in(::open(p.host.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in.ok()) return from_errno(errno);
  std::string bytes;
  if (FileError e = read_all(in.get(), bytes); e != FileError::none) return e;
  std::string tmp;
  FileError err;
  Fd out = make_temp(b.dir, tmp, err);
  if (!out.ok()) return err;
  Ownership own = ownership_for(p);
  auto fail = [&](FileError e) {
    ::unlink(tmp.c_str());
    return e;
  };
  if ((err = write_all(out.get(), bytes)) != FileError::none) return fail(err);
  if (::fchmod(out.get(), own.mode) != 0) return fail(from_errno(errno));
  (void)!::fchown(out.get(), own.uid, own.gid);
  if (::fsync(out.get()) != 0) return fail(from_errno(errno));
  if ((err = rename_noreplace(tmp, dest)) != FileError::none) return fail(err);
  sync_directory(b.dir);
  return FileError::none;
}

}  // namespace files
