// Workstation paths: making them full, and finding the host file they name. Every component
// is matched without case against its directory's listing (names.cpp); what does not exist yet
// keeps the spelling the program gave it. A path is found beneath the root's handle, each
// directory by the kernel's walk beneath it, so no link on it reaches outside.
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <locale.h>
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

namespace {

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

void refuse_outside(Target& t, const std::string& where) {
  t.error = FileError::outside_root;
  t.exists = false;
  tell_outside(t.ws, where);
}

bool may_be_link(unsigned char type) { return type == DT_LNK || type == DT_UNKNOWN; }

std::string rel_join(const std::string& dir, const std::string& name) { return dir.empty() ? name : dir + "/" + name; }

std::string parent_rel(const std::string& rel) {
  size_t slash = rel.rfind('/');
  return slash == std::string::npos ? std::string() : rel.substr(0, slash);
}

// A directory beneath the root, opened for listing; one that may only be searched is opened
// for that (its names are then looked at one by one).
std::shared_ptr<const Fd> open_dir(const std::string& rel, int& err, std::string* where) {
  // While the listings are trusted the directories are too: each is opened once.
  static unsigned long kept_in = 0;
  static std::unordered_map<std::string, std::shared_ptr<const Fd>> kept;
  const unsigned long trust = listing_trust();
  if (trust != kept_in) {
    kept.clear();
    kept_in = trust;
  }
  if (trust)
    if (auto it = kept.find(rel); it != kept.end()) return it->second;
  Fd fd = open_beneath(rel, O_RDONLY | O_DIRECTORY, err, where);
  if (!fd.ok() && err == EACCES) fd = open_beneath(rel, O_PATH | O_DIRECTORY, err, where);
  if (!fd.ok()) return nullptr;
  auto out = std::make_shared<const Fd>(std::move(fd));
  if (trust) kept.emplace(rel, out);
  return out;
}

// The directory that holds the last component of a path.
struct Held {
  std::shared_ptr<const Fd> fd;
  std::string rel;     // beneath the root, as walked (stored names): its listing's key
  bool links = false;  // a link may lie on the way
};

enum class Walk { found, missing, outside, again };

// Finds the directories of `comps` (drive letter first) but the last component. Quick: the
// names come from the listings and only the last directory is opened (again: that failed, a
// listing is out of date). Careful: each directory is opened on the way, so that the one that
// is missing or leads out is known (`failed_at`, with h.rel the directory above it).
Walk find_directory(const std::vector<std::string>& comps, bool careful, Held& h, size_t& failed_at,
                    std::string& where) {
  std::shared_ptr<const Fd> cur = state().root_dir;  // the handle of h.rel, when opened
  h.rel.clear();
  h.links = false;
  bool unopenable = false;
  auto handle = [&]() -> int {
    if (!cur) {
      int err;
      cur = open_dir(h.rel, err, &where);
      if (!cur) {
        unopenable = true;
        return -1;
      }
    }
    return cur->get();
  };
  for (size_t i = 0; i + 1 < comps.size(); ++i) {
    std::optional<DirEntry> e = find_name(h.rel, handle, comps[i]);
    if (unopenable) return Walk::again;
    if (!e) {
      failed_at = i;
      return Walk::missing;
    }
    std::string next = rel_join(h.rel, e->name);
    if (careful) {
      int err = 0;
      std::shared_ptr<const Fd> fd = open_dir(next, err, &where);
      if (!fd && err == ENOENT && refresh_names(h.rel, handle)) {
        // Gone since it was listed: the listing of today may name it otherwise.
        e = find_name(h.rel, handle, comps[i]);
        if (e) fd = open_dir(next = rel_join(h.rel, e->name), err, &where);
      }
      if (!fd) {
        failed_at = i;
        return err == EXDEV ? Walk::outside : Walk::missing;
      }
      cur = std::move(fd);
    } else {
      cur.reset();
    }
    h.rel = std::move(next);
    h.links = h.links || may_be_link(e->type);
  }
  if (handle() < 0) return Walk::again;
  h.fd = cur;
  return Walk::found;
}

// A name that is not there, told by the listings alone and one look at its directory (the
// commonest question of a path search): the component missing (its index) and the path of its
// directory beneath the root, when every directory before it is a listed one without links
// and that directory is unchanged since it was listed without the name.
std::optional<std::pair<size_t, std::string>> missing_quickly(const std::vector<std::string>& comps) {
  std::string rel;
  for (size_t i = 0; i < comps.size(); ++i) {
    std::optional<DirEntry> e = listed_name(rel, comps[i]);
    if (!e) {
      if (i == 0) return std::nullopt;  // a drive that is missing is told the long way
      const int root = state().root_dir->get();
      auto look = [&](struct stat& now) {
        return ::fstatat(root, rel.empty() ? "." : rel.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0;
      };
      if (!missing_by_listing(rel, comps[i], look)) return std::nullopt;
      return std::make_pair(i, rel);
    }
    // In another spelling the one asked for may have been made since: the long way.
    if (i + 1 == comps.size() || e->type != DT_DIR || e->name != comps[i]) return std::nullopt;
    rel = rel_join(rel, e->name);
  }
  return std::nullopt;
}

// The last component, a link in the directory beneath the root `dir_rel`: `t` becomes the
// file it names (so that a rewrite replaces that file and leaves the link), or is refused when
// it leads out.
void follow_last_link(Target& t, const std::string& dir_rel, const std::string& name) {
  int err = 0;
  std::string where, reached;
  Fd fd = open_beneath(rel_join(dir_rel, name), O_PATH, err, &where, &reached);
  if (err == EXDEV) return refuse_outside(t, where);
  if (!fd.ok() && !(err == ENOENT && !reached.empty())) {
    // A loop of links, or one into a directory that does not exist.
    t.error = FileError::path_not_found;
    t.exists = false;
    return;
  }
  t.exists = fd.ok() && ::fstat(fd.get(), &t.st) == 0;
  t.host = host_of_rel(reached);
  t.dir_key = parent_rel(reached);
  t.dir = host_of_rel(t.dir_key);
  t.name = reached.substr(reached.rfind('/') + 1);
  int derr;
  t.dir_fd = open_dir(t.dir_key, derr, nullptr);
}

// A directory of the path is missing (or leads out): `failed_at` is the component, h.rel the
// directory that lacks it.
Target not_found_at(Target& t, const std::vector<std::string>& comps, const Held& h, size_t failed_at, Walk w,
                    const std::string& where) {
  t.error = FileError::path_not_found;
  if (failed_at == 0) {
    t.dir = state().root + "/" + comps[0];
  } else {
    t.dir = host_of_rel(h.rel);
    for (size_t k = failed_at; k + 1 < comps.size(); ++k) t.dir += "/" + comps[k];
    t.name = comps.back();
    t.host = t.dir + "/" + t.name;
  }
  // A directory of the path that leads out of the workstation is told as such.
  if (w == Walk::outside) refuse_outside(t, where);
  return t;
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
  const State& s = state();
  const std::string drive(1, p->drive);
  if (!s.root_dir || !s.root_dir->ok()) {
    t.error = FileError::path_not_found;
    t.dir = s.root + "/" + drive;
    return t;
  }
  begin_resolution();
  std::vector<std::string> comps;
  comps.reserve(p->parts.size() + 1);
  comps.push_back(drive);
  for (auto& c : p->parts) comps.push_back(std::move(c));

  Held h;
  size_t failed_at = 0;
  std::string where;
  if (auto missing = missing_quickly(comps)) {
    // Known missing from its directory, which is still the one listed: nothing to open.
    auto& [at, rel] = *missing;
    if (at + 1 == comps.size()) {
      t.dir_key = rel;
      t.dir = host_of_rel(rel);
      t.name = t.entry = comps.back();
      t.host = (t.dir == "/" ? std::string() : t.dir) + "/" + t.name;
      return t;
    }
    h.rel = rel;
    failed_at = at;
    return not_found_at(t, comps, h, failed_at, Walk::missing, where);
  }
  Walk w = find_directory(comps, false, h, failed_at, where);
  if (w == Walk::again) w = find_directory(comps, true, h, failed_at, where);
  if (w == Walk::again) w = Walk::missing;  // not even the root could be opened
  if (w != Walk::found) return not_found_at(t, comps, h, failed_at, w, where);

  // The directory's own name beneath the root, with the links on the way resolved.
  std::string dir_rel = h.rel;
  if (h.links) {
    if (auto r = rel_of_fd(h.fd->get())) {
      dir_rel = *r;
    } else {
      int err;
      (void)walk_beneath(h.rel, O_PATH | O_DIRECTORY, err, nullptr, &dir_rel);
    }
  }
  const std::string& last = comps.back();
  const int dfd = h.fd->get();
  auto handle = [&] { return dfd; };
  std::optional<DirEntry> e = find_name(h.rel, handle, last);
  struct stat lst {};
  bool there = false;
  for (int tries = 0; e && tries < 2 && !there; ++tries) {
    there = ::fstatat(dfd, e->name.c_str(), &lst, AT_SYMLINK_NOFOLLOW) == 0;
    // Gone since it was listed: the directory is read again (once), the name may be another.
    if (!there && (errno != ENOENT || !refresh_names(h.rel, handle))) break;
    if (!there) e = find_name(h.rel, handle, last);
  }
  if (!there) e.reset();
  const std::string name = e ? e->name : last;
  t.entry = name;

  if (comps.size() == 1) {
    // The drive's own directory.
    Target r = t;
    r.dir_key = dir_rel;
    if (there && S_ISLNK(lst.st_mode)) {
      follow_last_link(r, dir_rel, name);
      if (r.error == FileError::outside_root) return r;
    } else if (there) {
      r.exists = true;
      r.st = lst;
      r.host = host_of_rel(rel_join(dir_rel, name));
    }
    if (r.error != FileError::none || !r.exists || !S_ISDIR(r.st.st_mode)) {
      t.error = FileError::path_not_found;
      t.dir = s.root + "/" + drive;
      return t;
    }
    t.dir = s.root;
    t.name = name;
    t.host = r.host;
    t.is_root = true;
    t.exists = true;
    t.st = r.st;
    t.dir_fd = h.fd;
    t.dir_key = h.rel;
    return t;
  }

  t.dir_key = h.rel;
  t.dir_fd = h.fd;
  t.dir = host_of_rel(dir_rel);
  t.name = name;
  t.host = (t.dir == "/" ? std::string() : t.dir) + "/" + name;
  if (there && S_ISLNK(lst.st_mode)) {
    follow_last_link(t, dir_rel, name);
  } else if (there) {
    t.exists = true;
    t.st = lst;
  }
  return t;
}

}  // namespace

namespace {

// While a run captures, nothing it does reaches the disk, so a path resolves as it did the
// first time: the run's many looks at the same few files cost one lookup each. What another
// program changes meanwhile the commit finds, as it checks every file against the disk.
struct ResolveCache {
  bool enabled = false;
  std::unordered_map<std::string, Target> by_path;
};

ResolveCache& resolve_cache() {
  static ResolveCache c;
  return c;
}

}  // namespace

void cache_resolutions(bool on) {
  resolve_cache().enabled = on;
  resolve_cache().by_path.clear();
  end_listing_trust();
}

bool resolutions_cached() { return resolve_cache().enabled; }

Target resolve(std::string_view path) {
  ensure_init();
  ResolveCache& c = resolve_cache();
  if (!c.enabled) return resolve_ws(path);
  std::string key = ascii::upper(path);
  if (auto it = c.by_path.find(key); it != c.by_path.end()) return it->second;
  Target t = resolve_ws(path);
  c.by_path.emplace(std::move(key), t);
  return t;
}

FileError missing_error(const Target& t) {
  if (t.error != FileError::none) return t.error;
  // The directory was found by its handle when the path was resolved.
  if (t.dir_fd) return FileError::not_found;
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

bool is_workstation_path(std::string_view ws) {
  if (ws.size() < 4 || !ascii::is_letter(ws[0]) || ws[1] != ':' || ws[2] != '\\') return false;
  size_t i = 3;
  while (i <= ws.size()) {
    size_t j = ws.find('\\', i);
    if (j == std::string_view::npos) j = ws.size();
    std::string_view c = ws.substr(i, j - i);
    if (c.empty() || c == "." || c == ".." || c.find('/') != std::string_view::npos ||
        c.find('\0') != std::string_view::npos)
      return false;
    i = j + 1;
  }
  return true;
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
  // The root may be reached through a symbolic link (/tmp on some systems).
  if (!rest && !state().real_root.empty()) rest = under(state().real_root);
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
