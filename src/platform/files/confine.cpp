// Keeping the program inside the workstation: a symbolic link in the tree may lead anywhere on
// the host, and following one out of KORVO_ROOT would let a hostile tree make the program read
// or rewrite a host file. Paths are opened beneath a handle of the root with the kernel holding
// every step inside (openat2 RESOLVE_BENEATH), or, on a kernel without it, walked one directory
// handle at a time with each link resolved here; an open file is checked once more by the
// kernel's own name for it, so a link swapped in between is caught too.
#include <fcntl.h>
#include <limits.h>
#include <linux/openat2.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <deque>
#include <set>

#include "platform/files/internal.h"

namespace files::detail {

namespace {

constexpr int kMaxLinks = 40;  // as the kernel allows

std::string parent_of(const std::string& p) {
  size_t slash = p.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : p.substr(0, slash);
}

}  // namespace

std::optional<std::string> canonical(const std::string& host) {
  std::string p = normalize_host(host);
  char buf[PATH_MAX];
  for (int hops = 0; hops < kMaxLinks; ++hops) {
    if (::realpath(p.c_str(), buf)) return std::string(buf);
    // The last component does not exist (or is a link to nothing): resolve its directory and
    // follow the link by hand, so that a file not made yet is still placed where it will be.
    if (p == "/") return std::nullopt;
    std::string name = p.substr(p.rfind('/') + 1);
    if (!::realpath(parent_of(p).c_str(), buf)) return std::nullopt;
    std::string dir = buf;
    std::string joined = (dir == "/" ? "" : dir) + "/" + name;
    struct stat st;
    if (::lstat(joined.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return joined;
    ssize_t n = ::readlink(joined.c_str(), buf, sizeof buf - 1);
    if (n <= 0) return std::nullopt;
    std::string target(buf, static_cast<size_t>(n));
    p = normalize_host(target[0] == '/' ? target : dir + "/" + target);
  }
  return std::nullopt;
}

std::string host_of_rel(const std::string& rel) {
  const std::string& r = state().real_root;
  if (rel.empty()) return r;
  return (r == "/" ? std::string() : r) + "/" + rel;
}

namespace {

// The part of a host path beneath `r` ("" for `r` itself), or nothing.
std::optional<std::string> beneath(const std::string& host, const std::string& r) {
  if (r.empty()) return std::nullopt;
  if (host == r) return std::string();
  if (r == "/") return host.substr(1);
  if (host.size() > r.size() && host.compare(0, r.size(), r) == 0 && host[r.size()] == '/')
    return host.substr(r.size() + 1);
  return std::nullopt;
}

void split_into(std::deque<std::string>& todo, std::string_view path) {
  // Pushed in front, last piece first, so that they come before what was left.
  std::vector<std::string> pieces;
  for_each_piece(path, '/', [&](std::string_view p) { pieces.emplace_back(p); });
  for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) todo.push_front(std::move(*it));
}

bool only_dots(const std::deque<std::string>& todo) {
  for (const auto& c : todo)
    if (!c.empty() && c != ".") return false;
  return true;
}

std::string joined(const std::vector<std::string>& names, const std::string& last = {}) {
  std::string r;
  for (const auto& n : names) r += (r.empty() ? "" : "/") + n;
  if (!last.empty()) r += (r.empty() ? "" : "/") + last;
  return r;
}

std::optional<std::string> read_link_at(int dir, const std::string& name) {
  char buf[PATH_MAX];
  ssize_t n = ::readlinkat(dir, name.c_str(), buf, sizeof buf);
  if (n < 0 || static_cast<size_t>(n) >= sizeof buf) return std::nullopt;
  return std::string(buf, static_cast<size_t>(n));
}

// Whether the kernel resolves beneath a handle; false once it said it cannot.
bool& kernel_beneath() {
  static bool yes = true;
  return yes;
}

}  // namespace

Fd walk_beneath(const std::string& rel, int flags, int& err, std::string* where, std::string* reached) {
  err = 0;
  const State& s = state();
  if (!s.root_dir || !s.root_dir->ok()) {
    err = ENOENT;
    return Fd();
  }
  const int root = s.root_dir->get();
  std::vector<Fd> dirs;  // the directories below the root gone through, each a real directory
  std::vector<std::string> names;
  std::deque<std::string> todo;
  split_into(todo, rel);
  int links = 0;
  auto here = [&] { return dirs.empty() ? root : dirs.back().get(); };
  auto out_to = [&](std::string host) {
    err = EXDEV;
    if (where) *where = normalize_host(host);
    return Fd();
  };
  while (!todo.empty()) {
    std::string c = std::move(todo.front());
    todo.pop_front();
    if (c.empty() || c == ".") continue;
    if (c == "..") {
      if (names.empty()) {
        std::string rest;
        for (const auto& t : todo) rest += "/" + t;
        return out_to(host_of_rel("") + "/.." + rest);
      }
      names.pop_back();
      dirs.pop_back();
      continue;
    }
    const bool last = only_dots(todo);
    struct stat st;
    if (::fstatat(here(), c.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      err = errno;
      // A link to a file not made yet: where it would be.
      if (err == ENOENT && last && reached) *reached = joined(names, c);
      return Fd();
    }
    if (S_ISLNK(st.st_mode)) {
      if (++links > kMaxLinks) {
        err = ELOOP;
        return Fd();
      }
      std::optional<std::string> target = read_link_at(here(), c);
      if (!target || target->empty()) {
        err = target ? ENOENT : errno;
        return Fd();
      }
      if ((*target)[0] == '/') {
        // An absolute link counts as inside when it names the root by either of its names;
        // what it passes through outside the root is not followed.
        std::string h = normalize_host(*target);
        std::optional<std::string> in = beneath(h, s.real_root);
        if (!in) in = beneath(h, s.root);
        if (!in) return out_to(h);
        dirs.clear();
        names.clear();
        split_into(todo, *in);
      } else {
        split_into(todo, *target);
      }
      continue;
    }
    if (last) {
      Fd fd(::openat(here(), c.c_str(), flags | O_NOFOLLOW | O_CLOEXEC));
      struct stat now;
      const bool swapped = fd.ok() ? (flags & O_PATH) && ::fstat(fd.get(), &now) == 0 && S_ISLNK(now.st_mode)
                                   : errno == ELOOP;
      if (swapped && ++links <= kMaxLinks) {  // made a link since it was looked at: follow it
        todo.push_front(std::move(c));
        continue;
      }
      if (!fd.ok()) {
        err = errno;
        return Fd();
      }
      if (reached) *reached = joined(names, c);
      return fd;
    }
    if (!S_ISDIR(st.st_mode)) {
      err = ENOTDIR;
      return Fd();
    }
    Fd d(::openat(here(), c.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!d.ok()) {
      if (errno == ENOTDIR && ++links <= kMaxLinks) {  // a link now: look again
        todo.push_front(std::move(c));
        continue;
      }
      err = errno;
      return Fd();
    }
    dirs.push_back(std::move(d));
    names.push_back(std::move(c));
  }
  // Nothing left to go to: the directory reached itself.
  Fd fd(::openat(here(), ".", flags | O_CLOEXEC));
  if (!fd.ok()) {
    err = errno;
    return Fd();
  }
  if (reached) *reached = joined(names);
  return fd;
}

Fd open_beneath(const std::string& rel, int flags, int& err, std::string* where, std::string* reached) {
  err = 0;
  const State& s = state();
  if (!s.root_dir || !s.root_dir->ok()) {
    err = ENOENT;
    return Fd();
  }
  if (kernel_beneath()) {
    struct open_how how {};
    how.flags = static_cast<unsigned long long>(flags | O_CLOEXEC);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const char* p = rel.empty() ? "." : rel.c_str();
    for (int attempt = 0;; ++attempt) {
      long fd = ::syscall(SYS_openat2, s.root_dir->get(), p, &how, sizeof how);
      if (fd >= 0) {
        Fd r(static_cast<int>(fd));
        if (reached) {
          // Where it is, by the kernel's name for it (links on the path resolved).
          std::optional<std::string> at = rel_of_fd(r.get());
          if (!at) return walk_beneath(rel, flags, err, where, reached);
          *reached = *at;
        }
        return r;
      }
      // A rename or mount elsewhere while the kernel walked: it asks to try again.
      if ((errno == EAGAIN || errno == EINTR) && attempt < 16) continue;
      break;
    }
    if (errno == ENOSYS || errno == EINVAL || errno == E2BIG || errno == EPERM) {
      kernel_beneath() = false;  // an older kernel (or a filter that hides the call)
    } else if (errno != EXDEV && !(errno == ENOENT && reached)) {
      err = errno;
      return Fd();
    }
    // EXDEV: an absolute link may still name a place inside, which the walk follows; it also
    // tells where a link that leads out goes. A missing last component: where it would be.
  }
  return walk_beneath(rel, flags, err, where, reached);
}

std::optional<std::string> rel_of_fd(int fd) {
  char link[64], buf[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = ::readlink(link, buf, sizeof buf - 1);
  if (n <= 0 || buf[0] != '/') return std::nullopt;
  return beneath(std::string(buf, static_cast<size_t>(n)), state().real_root);
}

bool inside_root(const std::string& c) {
  const std::string& r = state().real_root;
  if (r.empty()) return true;  // no workstation: nothing to confine to
  if (r == "/") return true;
  return c == r || (c.size() > r.size() && c.compare(0, r.size(), r) == 0 && c[r.size()] == '/');
}

bool fd_inside_root(int fd) {
  if (state().real_root.empty()) return true;
  char link[64], buf[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = ::readlink(link, buf, sizeof buf - 1);
  if (n <= 0) return true;  // no /proc: the path checks stand alone
  std::string name(buf, static_cast<size_t>(n));
  if (name.empty() || name[0] != '/') return true;  // not a path (pipe, anonymous file)
  return inside_root(name);
}

void tell_outside(const std::string& ws, const std::string& where) {
  static std::set<std::string> told;
  if (!told.insert(ascii::upper(ws)).second) return;
  std::fprintf(stderr,
               "devadodu: %s leads out of the workstation (to %s): a symbolic link on it points outside "
               "KORVO_ROOT, so it is neither read nor written.\n",
               ws.c_str(), where.c_str());
}

}  // namespace files::detail
