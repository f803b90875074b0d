// Workstation paths: making them full, and finding the host file they name. Every component
// is matched without case against the host directory; what does not exist yet keeps the
// spelling the program gave it.
#include <dirent.h>
#include <fnmatch.h>
#include <locale.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "platform/files/internal.h"

namespace files {
namespace detail {

// fnmatch(3) held to the workstation's wildcards: "*" and "?" only, so a "[" is a letter (the
// one-letter set "[[]"), a backslash separates and escapes nothing, and case is ignored for
// ASCII letters alone whatever locale the toolkit set (the C locale for the call).
bool wildcard_match(std::string_view p, std::string_view s) {
  static const locale_t c_locale = ::newlocale(LC_ALL_MASK, "C", locale_t{});
  std::string pattern;
  pattern.reserve(p.size());
  for (char c : p) {
    if (c == '[') pattern += "[[]";
    else pattern += c;
  }
  const std::string name(s);
  const locale_t before = ::uselocale(c_locale);
  const bool match = ::fnmatch(pattern.c_str(), name.c_str(), FNM_NOESCAPE | FNM_CASEFOLD) == 0;
  ::uselocale(before);
  return match;
}

std::string trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
  return std::string(s.substr(b, e - b));
}

namespace {

bool is_sep(char c) { return c == '\\' || c == '/'; }

// Appends the components of `rest`, between the separators `sep` accepts (a workstation
// path's unless told), to `parts`, resolving "." and ".." (never above the root).
template <class IsSep = bool (*)(char)>
void push_parts(std::vector<std::string>& parts, std::string_view rest, IsSep sep = is_sep) {
  size_t i = 0;
  while (i <= rest.size()) {
    size_t j = i;
    while (j < rest.size() && !sep(rest[j])) ++j;
    std::string_view c = rest.substr(i, j - i);
    if (c.empty() || c == ".") {
    } else if (c == "..") {
      if (!parts.empty()) parts.pop_back();
    } else {
      parts.emplace_back(c);
    }
    i = j + 1;
  }
}

}  // namespace

std::optional<WsPath> parse_full(std::string_view full) {
  if (full.size() < 2 || full[1] != ':' || !ascii::is_letter(full[0])) return std::nullopt;
  WsPath p;
  p.drive = ascii::upper(full[0]);
  push_parts(p.parts, full.substr(2));
  return p;
}

std::string join(const WsPath& p) {
  std::string r;
  r += p.drive;
  r += ":\\";
  for (size_t i = 0; i < p.parts.size(); ++i) {
    if (i) r += '\\';
    r += p.parts[i];
  }
  return r;
}

std::string normalize_host(std::string_view host) {
  std::vector<std::string> parts;
  push_parts(parts, host, [](char c) { return c == '/'; });
  std::string r;
  for (auto& c : parts) r += "/" + c;
  return r.empty() ? "/" : r;
}

std::optional<std::string> match_entry(const std::string& dir, std::string_view name) {
  if (name.empty()) return std::nullopt;
  std::string exact = dir + "/" + std::string(name);
  struct stat st;
  if (::lstat(exact.c_str(), &st) == 0) return std::string(name);
  DIR* d = ::opendir(dir.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* e = ::readdir(d)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    if (ascii::equal_ignoring_case(n, name) && (!best || n < *best)) best = std::string(n);
  }
  ::closedir(d);
  return best;
}

namespace {

// Host directory of drive `drive` (upper case), or nothing when the drive does not exist.
std::optional<std::string> drive_dir(char drive) {
  const std::string& root = state().root;
  if (root.empty()) return std::nullopt;
  auto m = match_entry(root, std::string_view(&drive, 1));
  if (!m) return std::nullopt;
  std::string d = root + "/" + *m;
  struct stat st;
  if (::stat(d.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  return d;
}

Target resolve_host(std::string_view host) {
  Target t;
  std::string h = normalize_host(host);
  t.ws = h;
  t.host = h;
  if (h == "/") {
    t.dir = "/";
    t.name.clear();
    t.is_root = true;
  } else {
    size_t slash = h.rfind('/');
    t.dir = slash == 0 ? "/" : h.substr(0, slash);
    t.name = h.substr(slash + 1);
  }
  struct stat dst;
  if (::stat(t.dir.c_str(), &dst) != 0 || !S_ISDIR(dst.st_mode)) {
    t.error = FileError::path_not_found;
    return t;
  }
  if (::stat(t.host.c_str(), &t.st) == 0) t.exists = true;
  return t;
}

}  // namespace

namespace {

std::string last_of(const std::string& host) { return host.substr(host.rfind('/') + 1); }
std::string dir_of(const std::string& host) {
  size_t slash = host.rfind('/');
  return slash == 0 ? "/" : host.substr(0, slash);
}

void refuse_outside(Target& t, const std::string& where) {
  t.error = FileError::outside_root;
  t.exists = false;
  tell_outside(t.ws, where);
}

// Follows the links of a target found in the tree: its directory is taken by its canonical
// name, and a last component that is a link is replaced by what it names, so that a rewrite
// replaces the file the link names and leaves the link. Whatever leads out of the workstation
// is refused.
void confine(Target& t) {
  if (t.error != FileError::none || state().real_root.empty()) return;
  if (t.is_root) {
    auto c = canonical(t.host);
    if (!c) return;
    if (!inside_root(*c)) return refuse_outside(t, *c);
    t.host = *c;
    return;
  }
  auto dir = canonical(t.dir);
  if (!dir) {
    t.error = FileError::path_not_found;
    t.exists = false;
    return;
  }
  if (!inside_root(*dir)) return refuse_outside(t, *dir);
  std::string host = (*dir == "/" ? std::string() : *dir) + "/" + t.name;
  struct stat lst;
  if (::lstat(host.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    auto target = canonical(host);
    if (!target) {  // a loop of links, or one into a directory that does not exist
      t.error = FileError::path_not_found;
      t.exists = false;
      return;
    }
    if (!inside_root(*target)) return refuse_outside(t, *target);
    host = *target;
    t.exists = ::stat(host.c_str(), &t.st) == 0;
  }
  t.dir = dir_of(host);
  t.name = last_of(host);
  t.host = host;
}

Target resolve_ws(std::string_view path) {
  std::string full = files::full_path(path);
  if (!full.empty() && full[0] == '/') return resolve_host(full);
  Target t;
  t.ws = full;
  auto p = parse_full(full);
  if (!p) {
    t.error = FileError::path_not_found;
    return t;
  }
  auto dd = drive_dir(p->drive);
  if (!dd) {
    t.error = FileError::path_not_found;
    t.dir = state().root + "/" + std::string(1, p->drive);
    return t;
  }
  std::string dir = *dd;
  if (p->parts.empty()) {
    t.dir = state().root;
    t.name = dir.substr(dir.rfind('/') + 1);
    t.host = dir;
    t.is_root = true;
    t.exists = ::stat(dir.c_str(), &t.st) == 0;
    return t;
  }
  for (size_t i = 0; i + 1 < p->parts.size(); ++i) {
    auto m = match_entry(dir, p->parts[i]);
    struct stat st;
    if (!m || ::stat((dir + "/" + *m).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      t.error = FileError::path_not_found;
      t.dir = dir;
      for (size_t k = i; k + 1 < p->parts.size(); ++k) t.dir += "/" + p->parts[k];
      t.name = p->parts.back();
      t.host = t.dir + "/" + t.name;
      // A directory of the path that leads out of the workstation is told as such.
      if (m) {
        auto c = canonical(dir + "/" + *m);
        if (c && !inside_root(*c)) refuse_outside(t, *c);
      }
      return t;
    }
    dir += "/" + *m;
  }
  t.dir = dir;
  const std::string& last = p->parts.back();
  auto m = match_entry(dir, last);
  t.name = m ? *m : last;
  t.host = dir + "/" + t.name;
  if (m && ::stat(t.host.c_str(), &t.st) == 0) t.exists = true;
  return t;
}

}  // namespace

Target resolve(std::string_view path) {
  ensure_init();
  Target t = resolve_ws(path);
  if (!t.ws.empty() && t.ws[0] != '/') confine(t);
  return t;
}

FileError missing_error(const Target& t) {
  if (t.error != FileError::none) return t.error;
  struct stat st;
  if (::stat(t.dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return FileError::not_found;
  return FileError::path_not_found;
}

}  // namespace detail

using namespace detail;

std::string full_path(std::string_view path) {
  ensure_init();
  const State& s = state();
  if (!path.empty() && path[0] == '/') {
    if (auto ws = workstation_path(path)) return *ws;
    return normalize_host(path);
  }
  WsPath base;
  if (auto c = parse_full(s.cwd)) base = *c;
  else base.drive = s.boot;
  if (path.empty()) return join(base);
  if (path.size() >= 2 && path[1] == ':' && ascii::is_letter(path[0])) {
    char drive = ascii::upper(path[0]);
    std::string_view rest = path.substr(2);
    WsPath p;
    p.drive = drive;
    // "X:\..." is absolute; "X:name" is relative to the current directory on its own
    // drive and starts at the root of any other drive.
    bool absolute = !rest.empty() && is_sep(rest[0]);
    if (!absolute && drive == base.drive) p.parts = base.parts;
    push_parts(p.parts, rest);
    return join(p);
  }
  WsPath p;
  p.drive = base.drive;
  if (!is_sep(path[0])) p.parts = base.parts;
  push_parts(p.parts, path);
  return join(p);
}

std::optional<std::string> host_path(std::string_view ws_path) {
  ensure_init();
  std::string full = full_path(ws_path);
  if (!full.empty() && full[0] == '/') return full;
  auto p = parse_full(full);
  if (!p || state().root.empty()) return std::nullopt;
  Target t = resolve(full);
  if (t.error == FileError::outside_root) return std::nullopt;
  if (!t.host.empty()) return t.host;
  return state().root + "/" + std::string(1, p->drive);
}

std::optional<std::string> workstation_path(std::string_view host) {
  ensure_init();
  const std::string& root = state().root;
  if (root.empty() || host.empty() || host[0] != '/') return std::nullopt;
  std::string h = normalize_host(host);
  auto under = [&](const std::string& r) -> std::optional<std::string> {
    if (h.size() <= r.size() || h.compare(0, r.size(), r) != 0 || h[r.size()] != '/')
      return std::nullopt;
    return h.substr(r.size() + 1);
  };
  std::optional<std::string> rest = under(normalize_host(root));
  if (!rest) {
    // The root may be reached through a symbolic link (/tmp on some systems).
    char buf[PATH_MAX];
    if (::realpath(root.c_str(), buf)) rest = under(normalize_host(buf));
  }
  if (!rest) return std::nullopt;
  size_t slash = rest->find('/');
  std::string drive = rest->substr(0, slash);
  if (drive.size() != 1 || !ascii::is_letter(drive[0])) return std::nullopt;
  WsPath p;
  p.drive = ascii::upper(drive[0]);
  if (slash != std::string::npos) {
    std::string tail = rest->substr(slash + 1);
    std::replace(tail.begin(), tail.end(), '/', '\\');
    push_parts(p.parts, tail);
  }
  return join(p);
}

}  // namespace files
