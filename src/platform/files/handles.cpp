// Exclusive write handles. The old file stays in place, locked, while the new content grows in
// a locked temporary beside it; close_handle renames the temporary over the file. A process
// killed at any moment therefore leaves the old content or the new one, never a torn file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>

#include "platform/files/internal.h"

namespace files {

using namespace detail;

namespace {

struct Handle {
  std::string ws;      // workstation path, for faults
  std::string dir;     // host directory
  std::string target;  // host path the content goes to on close
  std::string temp;    // host path of the temporary
  Fd old_lock;         // the old file, locked (not open when the file is new)
  Fd out;              // the temporary, locked
  dev_t dev = 0;
  ino_t ino = 0;       // inode of the old file
  bool had_old = false;
  Ownership own;
  off_t pos = 0;
  bool last_cr = false;  // the last byte written was "\r"
};

struct Table {
  std::map<int, Handle> open;
  int next = 1;
  // Handles still open when the program ends are abandoned: their files keep the old
  // content, and the temporaries go.
  ~Table() {
    for (auto& [id, h] : open) ::unlink(h.temp.c_str());
  }
};

Table& table() {
  static Table t;
  return t;
}

}  // namespace

namespace detail {

bool handle_holds_path(const std::string& host) {
  // Names without case: two spellings of a file not yet created are still one file.
  size_t slash = host.rfind('/');
  for (auto& [id, h] : table().open) {
    size_t s = h.target.rfind('/');
    if (s == slash && h.target.compare(0, s, host, 0, slash) == 0 &&
        iequals(std::string_view(h.target).substr(s + 1), std::string_view(host).substr(slash + 1)))
      return true;
  }
  return false;
}

bool handle_holds_inode(dev_t dev, ino_t ino) {
  for (auto& [id, h] : table().open)
    if (h.had_old && h.dev == dev && h.ino == ino) return true;
  return false;
}

}  // namespace detail

OpenResult open_exclusive(std::string_view path, bool create) {
  OpenResult r;
  Target t = resolve(path);
  if (t.error != FileError::none) return {0, t.error};
  if (t.is_root || (t.exists && S_ISDIR(t.st.st_mode))) return {0, FileError::is_directory};
  if (FileError f = take_fault("open", t.ws); f != FileError::none) return {0, f};
  if (!t.exists && !create) return {0, missing_error(t)};
  if (!t.exists)
    if (FileError f = take_fault("create", t.ws); f != FileError::none) return {0, f};
  Handle h;
  h.ws = t.ws;
  h.dir = t.dir;
  h.target = t.host;
  if (t.exists) {
    if (!S_ISREG(t.st.st_mode) || read_only_mode(t.st.st_mode)) return {0, FileError::access_denied};
    if (handle_holds_path(t.host)) return {0, FileError::sharing_violation};
    h.old_lock = Fd(::open(t.host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    // A file we may write but not read can still be locked and replaced (not read back).
    if (!h.old_lock.ok() && errno == EACCES && create)
      h.old_lock = Fd(::open(t.host.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK));
    if (!h.old_lock.ok()) return {0, from_errno(errno)};
    if (::flock(h.old_lock.get(), LOCK_EX | LOCK_NB) != 0)
      return {0, errno == EWOULDBLOCK ? FileError::sharing_violation : from_errno(errno)};
    struct stat st;
    if (::fstat(h.old_lock.get(), &st) != 0) return {0, from_errno(errno)};
    h.dev = st.st_dev;
    h.ino = st.st_ino;
    h.had_old = true;
    t.st = st;
  } else if (handle_holds_path(t.host)) {
    return {0, FileError::sharing_violation};
  }
  h.own = ownership_for(t);
  FileError err;
  h.out = make_temp(t.dir, h.temp, err);
  if (!h.out.ok()) return {0, err};
  ::flock(h.out.get(), LOCK_EX | LOCK_NB);
  if (t.exists && !create) {
    // Writing starts at the beginning over the old text; what lies beyond the new end stays.
    std::string old;
    err = read_all(h.old_lock.get(), old);
    if (err == FileError::none) err = write_all(h.out.get(), old, 0);
    if (err != FileError::none) {
      ::unlink(h.temp.c_str());
      return {0, err};
    }
  }
  Table& tab = table();
  int id = tab.next++;
  if (tab.next <= 0) tab.next = 1;
  tab.open.emplace(id, std::move(h));
  r.handle = id;
  return r;
}

FileError write_text(int handle, std::string_view text, size_t* written) {
  if (written) *written = 0;
  auto it = table().open.find(handle);
  if (it == table().open.end()) return FileError::invalid_handle;
  Handle& h = it->second;
  if (FileError f = take_fault("write", h.ws); f != FileError::none) return f;
  std::string buf;
  buf.reserve(text.size() + text.size() / 16 + 2);
  bool prev_cr = h.last_cr;
  for (char c : text) {
    if (c == '\n' && !prev_cr) buf += '\r';
    buf += c;
    prev_cr = c == '\r';
  }
  if (FileError e = write_all(h.out.get(), buf, h.pos); e != FileError::none) return e;
  h.pos += static_cast<off_t>(buf.size());
  if (!text.empty()) h.last_cr = text.back() == '\r';
  if (written) *written = text.size();
  return FileError::none;
}

FileError close_handle(int handle) {
  auto& open = table().open;
  auto it = open.find(handle);
  if (it == open.end()) return FileError::invalid_handle;
  Handle h = std::move(it->second);
  open.erase(it);
  auto fail = [&](FileError e) {
    ::unlink(h.temp.c_str());
    return e;
  };
  if (::fchmod(h.out.get(), h.own.mode) != 0) return fail(from_errno(errno));
  if (h.own.has_owner) (void)!::fchown(h.out.get(), h.own.uid, h.own.gid);
  if (::fsync(h.out.get()) != 0) return fail(from_errno(errno));
  if (::rename(h.temp.c_str(), h.target.c_str()) != 0) return fail(from_errno(errno));
  sync_directory(h.dir);
  return FileError::none;
}

bool is_open_handle(int handle) { return table().open.count(handle) != 0; }

}  // namespace files
