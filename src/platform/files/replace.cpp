// Low-level host I/O shared by the file operations: owned descriptors, whole reads and
// writes, the sharing probe, and the crash-safe replace (exclusive temporary in the same
// directory, synced, renamed into place, directory synced).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/files/internal.h"

namespace files::detail {

Fd& Fd::operator=(Fd&& o) noexcept {
  if (this != &o) {
    reset();
    fd_ = std::exchange(o.fd_, -1);
  }
  return *this;
}

Fd::~Fd() { reset(); }

void Fd::reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

mode_t default_file_mode() {
  // umask can only be read by setting it; the program has one thread doing file work.
  mode_t m = ::umask(0);
  ::umask(m);
  return 0666 & ~m;
}

void sync_directory(const std::string& dir) {
  Fd d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (d.ok()) ::fsync(d.get());
}

FileError read_all(int fd, std::string& out) {
  out.clear();
  struct stat st;
  if (::fstat(fd, &st) == 0 && st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return from_errno(errno);
    }
    if (n == 0) return FileError::none;
    out.append(buf, static_cast<size_t>(n));
  }
}

FileError write_all(int fd, std::string_view data, off_t offset) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = offset < 0 ? ::write(fd, data.data() + done, data.size() - done)
                           : ::pwrite(fd, data.data() + done, data.size() - done,
                                      offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return from_errno(errno);
    }
    if (n == 0) return FileError::disk_full;
    done += static_cast<size_t>(n);
  }
  return FileError::none;
}

Fd make_temp(const std::string& dir, std::string& path, FileError& err) {
  std::string tmpl = dir + "/" + std::string(kTempPrefix) + "XXXXXX";
  // mkostemp opens with O_CREAT | O_EXCL: the temporary is never someone else's file.
  int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) {
    err = from_errno(errno);
    if (err == FileError::not_found) err = FileError::path_not_found;
    return Fd();
  }
  err = FileError::none;
  path = tmpl;
  return Fd(fd);
}

FileError probe_lock(const Target& t, bool exclusive, Fd* keep) {
  if (handle_holds_path(t.host)) return FileError::sharing_violation;
  // The same inode under another name (a backup link of a file being rewritten) is a
  // different file on the workstation: our own lock on it does not count.
  if (handle_holds_inode(t.st.st_dev, t.st.st_ino)) return FileError::none;
  Fd fd(::open(t.host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.ok()) {
    // A file we may not read cannot be probed; changing it is decided by its mode bits.
    return exclusive ? FileError::none : from_errno(errno);
  }
  if (::flock(fd.get(), (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    return errno == EWOULDBLOCK ? FileError::sharing_violation : FileError::none;
  }
  if (keep) *keep = std::move(fd);
  return FileError::none;
}

Ownership ownership_for(const Target& t) {
  Ownership o;
  if (t.exists) {
    o.mode = t.st.st_mode & 07777;
    o.has_owner = true;
    o.uid = t.st.st_uid;
    o.gid = t.st.st_gid;
  } else {
    o.mode = default_file_mode();
  }
  return o;
}

FileError replace_contents(const Target& t, std::string_view bytes, const Ownership& own) {
  std::string tmp;
  FileError err;
  Fd fd = make_temp(t.dir, tmp, err);
  if (!fd.ok()) return err;
  // Locked from birth: once renamed into place the new file is still ours until we finish.
  ::flock(fd.get(), LOCK_EX | LOCK_NB);
  auto fail = [&](FileError e) {
    ::unlink(tmp.c_str());
    return e;
  };
  if ((err = write_all(fd.get(), bytes)) != FileError::none) return fail(err);
  if (::fchmod(fd.get(), own.mode) != 0) return fail(from_errno(errno));
  if (own.has_owner) {
    // Only root may give a file away; otherwise it stays the writer's, as any rewrite would.
    (void)!::fchown(fd.get(), own.uid, own.gid);
  }
  if (::fsync(fd.get()) != 0) return fail(from_errno(errno));
  if (::rename(tmp.c_str(), t.host.c_str()) != 0) return fail(from_errno(errno));
  sync_directory(t.dir);
  return FileError::none;
}

}  // namespace files::detail
