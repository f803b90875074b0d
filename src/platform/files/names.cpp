// The names of the workstation's directories, kept by upper-case name so that a name in any
// case costs no listing of its directory once that directory has been read. The listing is
// a hint, never the truth: what it names is looked at on the disk before it is used, and what
// it lacks is looked for again in a new listing unless the directory provably has not changed
// since it was read, so that other processes may change the tree.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <unordered_map>
#include <unordered_set>

#include "platform/files/internal.h"

namespace files::detail {

namespace {

struct Listing {
  // By upper-case name; the names of one key in byte order (a Linux tree may hold several).
  std::unordered_map<std::string, std::vector<DirEntry>> by_upper;
  std::vector<DirEntry> all;  // every entry, for listings; rebuilt lazily
  bool all_valid = false;
  unsigned long listed_in = 0;  // the resolution it was read in (or last found unchanged in)
  // The directory as it was just before it was read; `settled` when any change made after
  // that shows in its times (its last change lay more than a clock step back).
  struct stat st {};
  bool settled = false;
  unsigned long trusted_in = 0;  // the trust it was read in (end_listing_trust)
  unsigned long locked_in = 0;   // the taking of the workstation's lock it was read under
  bool temporaries = false;      // it held temporaries of the program (left out of it)
};

struct Names {
  std::unordered_map<std::string, Listing> dirs;
  unsigned long resolution = 1;
  unsigned long trust = 1;
};

Names& names() {
  static Names n;
  return n;
}

unsigned long trust_now() { return resolutions_cached() && holds_workstation_lock() ? names().trust : 0; }

bool trusted(const Listing& l) { return l.trusted_in != 0 && l.trusted_in == trust_now(); }

// A tree walked by many programs is still a few hundred directories; a bound keeps a long
// session over a huge tree from holding all of it.
constexpr size_t kMaxDirs = 4096;

void insert(Listing& l, DirEntry e) {
  auto& v = l.by_upper[ascii::upper(e.name)];
  auto at = std::lower_bound(v.begin(), v.end(), e.name, [](const DirEntry& a, const std::string& n) { return a.name < n; });
  if (at != v.end() && at->name == e.name) {
    at->type = e.type;
  } else {
    v.insert(at, std::move(e));
  }
  l.all_valid = false;
}

// Reads the directory behind `fd` from its start; false when it cannot be read (a handle
// that may only be searched, say).
bool later(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// Whether a change of the directory made from now on gets other times than `st` shows. The
// kernel stamps a change with its coarse clock (or later), truncated to the file system's
// granularity: a stamp more than a step of that clock behind it cannot be given again. Whole
// seconds stand for a file system that keeps no more (FAT keeps two).
bool settled(const struct stat& st) {
  static const long clock_step_ns = [] {
    struct timespec r;
    if (::clock_getres(CLOCK_REALTIME_COARSE, &r) != 0 || r.tv_sec != 0) return 20000000L;
    return std::max(r.tv_nsec, 1000000L);
  }();
  struct timespec now;
  if (::clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0) return false;
  struct timespec last = later(st.st_ctim, st.st_mtim) ? st.st_ctim : st.st_mtim;
  const bool whole_seconds = st.st_mtim.tv_nsec == 0 && st.st_ctim.tv_nsec == 0;
  const long step_ns = whole_seconds ? 2000000000L : clock_step_ns;
  last.tv_sec += step_ns / 1000000000L;
  last.tv_nsec += step_ns % 1000000000L;
  if (last.tv_nsec >= 1000000000L) {
    last.tv_sec += 1;
    last.tv_nsec -= 1000000000L;
  }
  return later(now, last);
}

bool same_times(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
         a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

bool read_listing(int fd, Listing& out) {
  Listing l;
  // The times first: a change made while the entries are read shows in them afterwards.
  if (::fstat(fd, &l.st) != 0) return false;
  l.settled = settled(l.st);
  // A directory read before through this descriptor is read again from its start; a fresh
  // descriptor stands there already.
  static std::unordered_set<int> read_before;
  if (!read_before.insert(fd).second && ::lseek(fd, 0, SEEK_SET) < 0) return false;
  alignas(dirent64) char buf[32768];
  for (;;) {
    ssize_t n = ::getdents64(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    for (ssize_t off = 0; off < n;) {
      auto* d = reinterpret_cast<dirent64*>(buf + off);
      off += d->d_reclen;
      std::string_view name = d->d_name;
      // Our own temporaries are never asked for by name.
      if (name == "." || name == "..") continue;
      if (name.substr(0, kTempPrefix.size()) == kTempPrefix) {
        l.temporaries = true;
        continue;
      }
      insert(l, {std::string(name), d->d_type});
    }
  }
  l.listed_in = names().resolution;
  l.trusted_in = trust_now();
  l.locked_in = lock_generation();
  out = std::move(l);
  return true;
}

Listing* listing(const std::string& key, const DirHandle& dir, bool fresh) {
  Names& n = names();
  auto it = n.dirs.find(key);
  if (it != n.dirs.end() && (!fresh || it->second.listed_in == n.resolution || trusted(it->second))) return &it->second;
  Listing l;
  const int fd = dir();
  if (fd < 0) return nullptr;
  if (!read_listing(fd, l)) {
    if (it != n.dirs.end()) n.dirs.erase(it);
    return nullptr;
  }
  if (it == n.dirs.end()) {
    if (n.dirs.size() >= kMaxDirs) n.dirs.clear();
    it = n.dirs.emplace(key, Listing{}).first;
  }
  it->second = std::move(l);
  return &it->second;
}

std::optional<DirEntry> pick(const Listing& l, std::string_view name) {
  auto it = l.by_upper.find(ascii::upper(name));
  if (it == l.by_upper.end() || it->second.empty()) return std::nullopt;
  for (const DirEntry& e : it->second)
    if (e.name == name) return e;
  return it->second.front();
}

// A directory that cannot be listed may still be searched: the name as spelled, looked at.
std::optional<DirEntry> look_exact(const DirHandle& dir, std::string_view name) {
  struct stat st;
  const int fd = dir();
  if (fd < 0 || ::fstatat(fd, std::string(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  unsigned char type = S_ISLNK(st.st_mode) ? DT_LNK : S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
  return DirEntry{std::string(name), type};
}

// Whether the listing is known to be the directory's content now: read in this resolution, or
// found unchanged since it was read (which then counts for the rest of the resolution).
bool current(Listing& l, const DirHandle& dir) {
  if (l.listed_in == names().resolution || trusted(l)) return true;
  if (!l.settled) return false;
  struct stat now;
  const int fd = dir();
  if (fd < 0 || ::fstat(fd, &now) != 0 || !same_times(now, l.st)) return false;
  l.listed_in = names().resolution;
  return true;
}

}  // namespace

void begin_resolution() { ++names().resolution; }

std::optional<DirEntry> find_name(const std::string& key, const DirHandle& dir, std::string_view name) {
  if (name.empty()) return std::nullopt;
  Listing* l = listing(key, dir, false);
  if (!l) return look_exact(dir, name);
  // Found in its own spelling: the disk is asked about it anyway. Missing, or only in another
  // spelling while the one asked for may have been made since: the listing must be current.
  std::optional<DirEntry> e = pick(*l, name);
  if ((e && e->name == name) || current(*l, dir)) return e;
  l = listing(key, dir, true);
  if (!l) return look_exact(dir, name);
  return pick(*l, name);
}

std::optional<DirEntry> listed_name(const std::string& key, std::string_view name) {
  auto it = names().dirs.find(key);
  if (it == names().dirs.end()) return std::nullopt;
  return pick(it->second, name);
}

bool missing_by_listing(const std::string& key, std::string_view name, const std::function<bool(struct stat&)>& look) {
  auto it = names().dirs.find(key);
  if (it == names().dirs.end() || pick(it->second, name)) return false;
  if (trusted(it->second)) return true;
  if (!it->second.settled) return false;
  struct stat now;
  if (!look(now) || !same_times(now, it->second.st)) return false;
  it->second.listed_in = names().resolution;
  return true;
}

bool refresh_names(const std::string& key, const DirHandle& dir) {
  auto it = names().dirs.find(key);
  if (it != names().dirs.end() && (it->second.listed_in == names().resolution || trusted(it->second))) return false;
  return listing(key, dir, true) != nullptr;
}

const std::vector<DirEntry>* list_names(const std::string& key, const DirHandle& dir) {
  Listing* l = listing(key, dir, true);
  if (!l) return nullptr;
  if (!l->all_valid) {
    l->all.clear();
    for (const auto& [upper, v] : l->by_upper) l->all.insert(l->all.end(), v.begin(), v.end());
    l->all_valid = true;
  }
  return &l->all;
}

// The layer's own change shows in the directory's times as another process's would: the
// next miss reads the directory again.
void note_made(const std::string& key, const std::string& name, unsigned char type) {
  auto it = names().dirs.find(key);
  if (it == names().dirs.end() || name.empty()) return;
  insert(it->second, {name, type});
  it->second.settled = false;
}

void note_gone(const std::string& key, const std::string& name) {
  auto it = names().dirs.find(key);
  if (it == names().dirs.end()) return;
  auto v = it->second.by_upper.find(ascii::upper(name));
  if (v == it->second.by_upper.end()) return;
  std::erase_if(v->second, [&](const DirEntry& e) { return e.name == name; });
  if (v->second.empty()) it->second.by_upper.erase(v);
  it->second.all_valid = false;
  it->second.settled = false;
}

void forget_listing(const std::string& key) { names().dirs.erase(key); }

namespace {
bool keyed(const Target& t) { return t.error == FileError::none && !t.ws.empty() && t.ws[0] != '/'; }
}  // namespace

void note_made(const Target& t, const std::string& name, unsigned char type) {
  if (keyed(t)) note_made(t.dir_key, name, type);
}

void note_gone(const Target& t, const std::string& name) {
  if (keyed(t)) note_gone(t.dir_key, name);
}

void forget_names() { names().dirs.clear(); }

void end_listing_trust() { ++names().trust; }

unsigned long listing_trust() { return trust_now(); }

bool listed_without_temporaries(const std::string& key) {
  auto it = names().dirs.find(key);
  if (it == names().dirs.end()) return false;
  const Listing& l = it->second;
  return l.locked_in != 0 && l.locked_in == lock_generation() && !l.temporaries;
}

}  // namespace files::detail
