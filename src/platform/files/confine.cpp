// Keeping the program inside the workstation: a symbolic link in the tree may lead anywhere on
// the host, and following one out of KORVO_ROOT would let a hostile tree make the program read
// or rewrite a host file. Paths are checked after every link on them is resolved, and an open
// file once more by the kernel's own name for it, so a link swapped in between is caught too.
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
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
