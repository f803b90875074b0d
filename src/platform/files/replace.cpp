// Low-level host I/O shared by the file operations: owned descriptors, whole reads and
// writes, the sharing probe, and the crash-safe replace (exclusive temporary in the same
// directory, synced, renamed into place, directory synced).
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <set>
#include <vector>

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

FileError sync_file(int fd) {
  if (!syncing()) return FileError::none;
  return ::fsync(fd) == 0 ? FileError::none : from_errno(errno);
}

void sync_directory(const std::string& dir) {
  if (!syncing()) return;
  Fd d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (d.ok()) ::fsync(d.get());
}

FileError read_all(int fd, std::string& out) {
  out.clear();
  struct stat st {};
  size_t want = 65536;
  // Read straight into the string, as much as the file holds at once (plus one byte, to see
  // its end without another call in the common case).
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) want = static_cast<size_t>(st.st_size) + 1;
  for (;;) {
    const size_t have = out.size();
    out.resize(have + want);
    ssize_t n = ::read(fd, out.data() + have, want);
    if (n < 0) {
      out.resize(have);
      if (errno == EINTR) continue;
      return from_errno(errno);
    }
    out.resize(have + static_cast<size_t>(n));
    if (n == 0 || (static_cast<size_t>(n) < want && S_ISREG(st.st_mode))) return FileError::none;
    want = 65536;
  }
}

FileError read_from_start(int fd, std::string& out) {
  if (::lseek(fd, 0, SEEK_SET) < 0) return from_errno(errno);
  return read_all(fd, out);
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

namespace {

// Opens a leftover temporary for locking, without following a link or blocking on a FIFO.
Fd open_leftover(const std::string& path) {
  for (int how : {O_RDONLY, O_WRONLY}) {
    Fd fd(::open(path.c_str(), how | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (fd.ok()) return fd;
    if (errno != EACCES) break;
  }
  return Fd();
}

bool names_same_file(int fd, const std::string& path) {
  struct stat a, b;
  return ::fstat(fd, &a) == 0 && ::lstat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

void sweep_temporaries(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    std::string_view n = e->d_name;
    if (n.substr(0, kTempPrefix.size()) == kTempPrefix) names.emplace_back(n);
  }
  ::closedir(d);
  for (const auto& n : names) {
    std::string path = dir + "/" + n;
    Fd fd = open_leftover(path);
    if (!fd.ok()) continue;
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // Every living run holds its temporaries locked: one we can lock belongs to nobody.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
    if (names_same_file(fd.get(), path)) ::unlink(path.c_str());
  }
}

std::set<std::string>& swept() {
  static std::set<std::string> s;
  return s;
}

void sweep_once(const std::string& dir) {
  if (swept().insert(dir).second) sweep_temporaries(dir);
}

void mark_swept(const std::string& dir) { swept().insert(dir); }

Fd make_temp(const std::string& dir, std::string& path, FileError& err) {
  sweep_once(dir);
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string tmpl = dir + "/" + std::string(kTempPrefix) + "XXXXXX";
    // mkostemp opens with O_CREAT | O_EXCL: the temporary is never someone else's file.
    int raw = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (raw < 0) {
      err = from_errno(errno);
      if (err == FileError::not_found) err = FileError::path_not_found;
      return Fd();
    }
    Fd fd(raw);
    while (::flock(fd.get(), LOCK_EX) != 0 && errno == EINTR) {
    }
    // Another run's sweep may have taken it for a leftover before the lock: then it is gone.
    if (names_same_file(fd.get(), tmpl)) {
      err = FileError::none;
      path = tmpl;
      return fd;
    }
  }
  err = FileError::other;
  return Fd();
}

namespace {

FileError wait_flock(int fd, int how) {
  struct timespec start;
  ::clock_gettime(CLOCK_MONOTONIC, &start);
  const long limit = lock_wait_ms();
  int step = 1;
  for (;;) {
    if (::flock(fd, how | LOCK_NB) == 0) return FileError::none;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return from_errno(errno);
    struct timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    long waited = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
    if (waited >= limit) return FileError::sharing_violation;
    sleep_ms(static_cast<int>(std::min<long>(step, limit - waited)));
    step = std::min(step * 2, 16);
  }
}

}  // namespace

FileError wait_lock(int fd) { return wait_flock(fd, LOCK_EX); }
FileError wait_lock_shared(int fd) { return wait_flock(fd, LOCK_SH); }

FileError probe_lock(const Target& t, bool exclusive, Fd* keep) {
  if (handle_holds_path(t.host)) return FileError::sharing_violation;
  // The same inode under another name (a backup link of a file being rewritten) is a
  // different file on the workstation: our own lock on it does not count.
  if (handle_holds_inode(t.st.st_dev, t.st.st_ino)) return FileError::none;
  Fd fd(::open(t.host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY));
  if (!fd.ok()) {
    // A file we may not read cannot be probed; changing it is decided by its mode bits.
    return exclusive ? FileError::none : from_errno(errno);
  }
  if (::flock(fd.get(), (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) return FileError::none;
    // A run's transaction reads what it will write from: a file another program holds for a
    // moment is waited for, not taken as missing.
    if (exclusive || !transaction_active() || wait_lock_shared(fd.get()) != FileError::none)
      return FileError::sharing_violation;
  }
  if (keep) *keep = std::move(fd);
  return FileError::none;
}

Ownership ownership_of(const struct stat& st) {
  Ownership o;
  o.mode = st.st_mode & 07777;
  o.has_owner = true;
  o.uid = st.st_uid;
  o.gid = st.st_gid;
  return o;
}

Ownership ownership_for(const Target& t) {
  if (t.exists) return ownership_of(t.st);
  Ownership o;
  o.mode = default_file_mode();
  return o;
}

namespace {

// Every extended attribute the old file has that this process may set (ACLs, user attributes,
// and as root the trusted and security ones).
void copy_attributes(int from, int to) {
  ssize_t len = ::flistxattr(from, nullptr, 0);
  if (len <= 0) return;
  std::string names(static_cast<size_t>(len), '\0');
  len = ::flistxattr(from, names.data(), names.size());
  if (len <= 0) return;
  names.resize(static_cast<size_t>(len));
  std::string value;
  for (size_t i = 0; i < names.size();) {
    const char* name = names.c_str() + i;
    i += std::char_traits<char>::length(name) + 1;
    ssize_t vlen = ::fgetxattr(from, name, nullptr, 0);
    if (vlen < 0) continue;
    value.resize(static_cast<size_t>(vlen));
    vlen = ::fgetxattr(from, name, value.data(), value.size());
    if (vlen < 0) continue;
    (void)::fsetxattr(to, name, value.data(), static_cast<size_t>(vlen), 0);
  }
}

}  // namespace

FileError apply_ownership(int fd, const Ownership& own, int attrs_from) {
  // Owner first: giving a file away clears its setuid and setgid bits, which the mode then sets.
  // Only root may give a file away; otherwise it stays the writer's, as any rewrite would.
  if (own.has_owner) (void)!::fchown(fd, own.uid, own.gid);
  if (attrs_from >= 0) copy_attributes(attrs_from, fd);
  if (::fchmod(fd, own.mode) != 0) return from_errno(errno);
  return FileError::none;
}

FileError write_temporary(const std::string& dir, std::string_view bytes, const Ownership& own, int attrs_from,
                          const std::function<FileError(const std::string& tmp)>& move_into_place) {
  std::string tmp;
  FileError err;
  Fd fd = make_temp(dir, tmp, err);
  if (!fd.ok()) return err;
  err = write_all(fd.get(), bytes);
  if (err == FileError::none) err = apply_ownership(fd.get(), own, attrs_from);
  if (err == FileError::none) err = sync_file(fd.get());
  if (err == FileError::none) err = move_into_place(tmp);
  if (err != FileError::none) ::unlink(tmp.c_str());
  return err;
}

FileError replace_contents(const Target& t, std::string_view bytes, const Ownership& own, int attrs_from) {
  FileError err = write_temporary(t.dir, bytes, own, attrs_from, [&](const std::string& tmp) {
    if (FileError f = take_fault("commit", t.ws); f != FileError::none) return f;
    return ::rename(tmp.c_str(), t.host.c_str()) != 0 ? from_errno(errno) : FileError::none;
  });
  if (err == FileError::none) sync_directory(t.dir);
  return err;
}

}  // namespace files::detail
