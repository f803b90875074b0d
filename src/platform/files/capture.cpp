// Capture mode: the overlay that takes every change instead of the disk, and the view of a path
// through it. The disk is only read (and its files locked as a real run locks them), so a run
// made while capturing behaves as the real one would and leaves the workstation as it was.
#include "platform/files/capture.h"

#include "text/ascii.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {
namespace detail::capture {
namespace {

// Changes go to the overlay only while this is set; set_capture is what switches it.
bool g_on = false;
// The step now recording, or null. While it is set, put hands it each key before changing that
// key, which is what makes rollback possible.
Step* g_step = nullptr;

std::string last_part(const std::string& ws) {
  size_t p = ws.find_last_of("\\/");
  return p == std::string::npos ? ws : ws.substr(p + 1);
}

// The disk's bytes of the path before the overlay's first word on it.
void record(const View& v, bool changed = true) {
  Overlay& o = overlay();
  if (changed && o.ordered.insert(v.key).second) o.order.push_back(v.key);
  if (auto b = o.before.find(v.key); b != o.before.end()) {
    // The first record of a kept read stands for the read a change makes without one: the
    // same fault point, no disk read.
    if (o.kept_only.erase(v.key) && transaction_active() && take_fault("read", v.ws) != FileError::none) {
      o.disk.at(v.key).unread = true;
      b->second = std::string();
    }
    return;
  }
  std::optional<std::string> before;
  DiskState d;
  if (v.from_disk() && v.exists) {
    d.exists = true;
    d.is_file = v.is_file;
    d.read_only = v.read_only;
    d.dev = v.disk.st.st_dev;
    d.ino = v.disk.st.st_ino;
    d.size = v.disk.st.st_size;
    d.mtime = v.disk.st.st_mtim;
  }
  // No fault point: the overlay's own read is one a run without it does not make. A preview
  // shows a file it cannot read as empty before; a transaction never commits a change of it.
  if (v.from_disk() && v.is_file) {
    auto held = o.held.find(v.key);
    // The state and bytes of the file there now, through one descriptor: the path may have
    // been looked up before another program put a new file in its place.
    Fd own;
    int fd = held == o.held.end() ? -1 : held->second.get();
    if (fd < 0) {
      own = Fd(::open(v.disk.host.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
      fd = own.get();
    }
    struct stat st;
    if (fd >= 0 && ::fstat(fd, &st) == 0) {
      d.dev = st.st_dev;
      d.ino = st.st_ino;
      d.size = st.st_size;
      d.mtime = st.st_mtim;
      d.read_only = read_only_mode(st.st_mode);
    }
    // A run's transaction reads as the run does (a read fault stands for a file it may write
    // but not read); a preview's read is one no real run makes.
    const std::string_view fault_path = transaction_active() ? std::string_view(v.ws) : std::string_view();
    before = bytes_for_change(v.disk.host, fault_path, fd, d.unread);
  }
  o.before.emplace(v.key, std::move(before));
  o.disk.emplace(v.key, d);
}

// The order matters: keep must see the overlay before record adds a `before` entry and before
// nodes[] creates the node, or a rollback would take both for old state and leave them behind.
Node& put(const View& v, Node::Kind kind) {
  if (g_step) g_step->keep(v.key);
  record(v);
  Node& n = overlay().nodes[v.key];
  if (n.ws.empty()) n.ws = v.ws;
  // A file that is there keeps its stored name; a new one takes the name as spelled.
  n.name = v.exists ? v.name : last_part(v.ws);
  n.kind = kind;
  return n;
}

}  // namespace

bool on() { return g_on; }

// One step records at a time, through g_step. Destroying it without a rollback leaves its changes
// in the overlay.
Step::Step() : saved_() { g_step = this; }
Step::~Step() { g_step = nullptr; }

void Step::keep(const std::string& key) {
  if (saved_.count(key)) return;
  Overlay& o = overlay();
  Saved s;
  if (auto it = o.nodes.find(key); it != o.nodes.end()) s.node = it->second;
  s.recorded = o.before.count(key) != 0;
  s.ordered = o.ordered.count(key) != 0;
  saved_.emplace(key, std::move(s));
}

void Step::rollback() {
  Overlay& o = overlay();
  for (auto& [key, s] : saved_) {
    if (s.node) o.nodes[key] = std::move(*s.node);
    else o.nodes.erase(key);
    if (!s.recorded) {
      o.before.erase(key);
      o.disk.erase(key);
    }
    if (!s.ordered && o.ordered.erase(key)) std::erase(o.order, key);
  }
  saved_.clear();
}

Overlay& overlay() {
  static Overlay o;
  return o;
}

// Workstation paths ignore case, so "C:\Config.sys" and "C:\CONFIG.SYS" share one key. A path
// starting with "/" keeps its case.
std::string key_of(std::string_view full) {
  if (!full.empty() && full[0] == '/') return std::string(full);
  return ascii::upper(full);
}

std::string parent_key(const std::string& key) {
  if (key.empty() || key[0] == '/') return {};
  size_t p = key.rfind('\\');
  if (p == std::string::npos || p + 1 >= key.size()) return {};  // a drive's root
  // A root keeps its backslash: "C:\A.TXT" has p == 2 and gives "C:\", while "C:\DIR\A.TXT" has p
  // == 6 and gives "C:\DIR".
  return key.substr(0, p == 2 ? 3 : p);
}

const Node* node_at(const std::string& key) {
  auto& nodes = overlay().nodes;
  auto it = nodes.find(key);
  return it == nodes.end() ? nullptr : &it->second;
}

// Asks the overlay about the path, then about its parent, and the disk last, so a captured change
// hides what the disk still holds. The view points into the overlay through `node` and must not
// outlive that node.
View look(std::string_view path) {
  ensure_init();
  View v;
  v.ws = full_path(path);
  v.key = key_of(v.ws);
  v.name = last_part(v.ws);
  if (const Node* n = node_at(v.key)) {
    v.node = n;
    v.name = n->kind == Node::Kind::gone ? v.name : n->name;
    v.exists = n->kind != Node::Kind::gone;
    v.is_file = n->kind == Node::Kind::file;
    v.is_directory = n->kind == Node::Kind::directory;
    v.read_only = v.is_file && n->read_only;
    return v;
  }
  if (const Node* p = node_at(parent_key(v.key))) {
    // Only a directory the overlay made can hold what the overlay has not seen yet.
    if (p->kind != Node::Kind::directory) v.error = FileError::path_not_found;
    v.under_overlay = true;
    return v;
  }
  v.disk = resolve(v.ws);
  v.error = v.disk.error;
  if (v.error != FileError::none) return v;
  v.name = v.disk.name;
  v.is_root = v.disk.is_root;
  v.exists = v.disk.exists;
  if (v.exists) {
    v.is_file = S_ISREG(v.disk.st.st_mode);
    v.is_directory = S_ISDIR(v.disk.st.st_mode);
    v.read_only = v.is_file && read_only_mode(v.disk.st.st_mode);
  }
  return v;
}

FileError missing_error(const View& v) {
  if (v.error != FileError::none) return v.error;
  if (v.from_disk()) return detail::missing_error(v.disk);
  return FileError::not_found;
}

FileError check_changeable(const View& v, Fd& lock) {
  if (v.from_disk()) {
    if (transaction_active() && overlay().held.count(v.key)) {
      // The run holds the file already: what its lock would tell is known.
      if (!S_ISREG(v.disk.st.st_mode)) return not_file_error(v.disk.st.st_mode);
      if (read_only_mode(v.disk.st.st_mode)) return FileError::access_denied;
      return handle_holds_path(v.disk.host) ? FileError::sharing_violation : FileError::none;
    }
    FileError e = detail::check_changeable(v.disk, lock);
    // A file the run sets out to change stays held off from others until its commit.
    if (e == FileError::none && transaction_active() && lock.ok()) hold(v.key, std::move(lock));
    return e;
  }
  if (v.is_directory) return FileError::is_directory;
  if (v.read_only) return FileError::access_denied;
  if (handle_holds_key(v.key)) return FileError::sharing_violation;
  return FileError::none;
}

std::string child_key(const std::string& dir_key, std::string_view name) {
  std::string k = dir_key;
  if (k.empty() || (k.back() != '\\' && k.back() != '/')) k += k.empty() || k[0] != '/' ? '\\' : '/';
  return k + key_of(name);
}

FileError move_step(const Move& m, std::string* failed) {
  auto fail = [&](FileError e, const std::string& which) {
    if (failed) *failed = which;
    return e;
  };
  View f = look(m.from);
  if (f.error != FileError::none) return fail(f.error, m.from);
  View g;
  if (!m.to.empty()) {
    g = look(m.to);
    if (g.error != FileError::none) return fail(g.error, m.to);
    if (FileError e = take_fault("rename", f.ws, g.ws); e != FileError::none) return fail(e, m.from);
  } else if (FileError e = take_fault("remove", f.ws); e != FileError::none) {
    return fail(e, m.from);
  }
  if (!f.exists) return handle_holds_key(f.key) ? fail(FileError::sharing_violation, m.from) : FileError::none;
  Fd lock;
  if (FileError e = check_changeable(f, lock); e != FileError::none) return fail(e, m.from);
  std::string bytes;
  (void)bytes_of(f, bytes);
  if (m.to.empty()) {
    put_gone(f);
    return FileError::none;
  }
  const bool same = g.exists && g.key == f.key;  // only the spelling changes
  if (g.exists && !same) return fail(FileError::access_denied, m.to);
  if (!g.exists && handle_holds_key(g.key)) return fail(FileError::sharing_violation, m.to);
  if (!same) {
    const bool read_only = f.read_only;
    std::string origin = origin_of(f);
    const bool from_disk = f.from_disk();
    put_gone(f);
    if (from_disk) put_shared(g, origin, read_only);
    else put_file(g, std::move(bytes), read_only, std::move(origin));
  }
  return FileError::none;
}

FileError bytes_of(const View& v, std::string& out) {
  out.clear();
  if (!v.from_disk()) {
    if (!v.is_file) return v.exists ? FileError::is_directory : FileError::not_found;
    out = content(*v.node);
    return FileError::none;
  }
  Fd fd(::open(v.disk.host.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  if (!fd.ok()) return from_errno(errno);
  return read_all(fd.get(), out);
}

void put_file(const View& v, std::string bytes, bool read_only, std::string origin) {
  Node& n = put(v, Node::Kind::file);
  n.bytes = std::move(bytes);
  n.read_only = read_only;
  n.origin = std::move(origin);
  n.shared = false;
  n.sibling_backup = false;
}

void put_shared(const View& v, const std::string& origin, bool read_only) {
  Node& n = put(v, Node::Kind::file);
  n.bytes.clear();
  n.read_only = read_only;
  n.origin = origin;
  n.shared = true;
  n.sibling_backup = false;
}

const std::string& before_bytes(const std::string& key) {
  static const std::string kNone;
  auto it = overlay().before.find(key);
  return it == overlay().before.end() || !it->second ? kNone : *it->second;
}

const std::string& content(const Node& n) { return n.shared ? before_bytes(n.origin) : n.bytes; }

void put_gone(const View& v) {
  Node& n = put(v, Node::Kind::gone);
  n.bytes.clear();
  n.read_only = false;
  n.origin.clear();
  n.shared = false;
  n.sibling_backup = false;
}

void mark_sibling_backup(const std::string& key, bool backup) {
  if (auto it = overlay().nodes.find(key); it != overlay().nodes.end()) it->second.sibling_backup = backup;
}

void record_source(const View& v) {
  if (v.from_disk() && v.is_file) record(v, false);
}

std::string origin_of(const View& v) {
  if (v.from_disk()) return v.is_file ? v.key : std::string();
  return v.node ? v.node->origin : std::string();
}

void hold(const std::string& key, Fd fd) {
  Overlay& o = overlay();
  if (!fd.ok() || o.held.count(key)) return;
  struct stat st;
  if (::fstat(fd.get(), &st) == 0) o.held_inodes.emplace(st.st_dev, st.st_ino);
  o.held.emplace(key, std::move(fd));
}

bool keeps_reads() { return on() && transaction_active() && holds_workstation_lock(); }

const std::string* kept_read(const View& v) {
  if (!keeps_reads() || !v.from_disk() || !v.is_file) return nullptr;
  const Overlay& o = overlay();
  auto b = o.before.find(v.key);
  if (b == o.before.end() || !b->second) return nullptr;
  auto d = o.disk.find(v.key);
  if (d == o.disk.end() || d->second.unread) return nullptr;
  return &*b->second;
}

void keep_read(const View& v, int fd, const std::string& bytes) {
  if (!keeps_reads() || !v.from_disk() || !v.is_file) return;
  Overlay& o = overlay();
  if (o.before.count(v.key)) return;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
  DiskState d;
  d.exists = d.is_file = true;
  d.read_only = read_only_mode(st.st_mode);
  d.dev = st.st_dev;
  d.ino = st.st_ino;
  d.size = st.st_size;
  d.mtime = st.st_mtim;
  if (static_cast<size_t>(st.st_size) != bytes.size()) return;  // changing while read: not kept
  if (g_step) g_step->keep(v.key);
  o.before.emplace(v.key, bytes);
  o.disk.emplace(v.key, d);
  o.kept_only.insert(v.key);
}

void forget_failed_read(const std::string& key) { overlay().failed_reads.erase(key); }

void note_failed_read(const std::string& key, FileError e) {
  if (on()) overlay().failed_reads.emplace(key, e);
}

FileError note_attempt(const std::string& key) {
  if (!on()) return FileError::none;
  overlay().attempted.insert(key);
  return lock_for_change();
}

void put_directory(const View& v) { put(v, Node::Kind::directory); }

void note_backup(const View& file, const std::string& backup_ws) { overlay().backups[file.key] = backup_ws; }

// Finds direct children only. `dir_key` must have the form parent_key gives: "C:\" for a root,
// otherwise no trailing backslash.
std::vector<const Node*> files_in(const std::string& dir_key) {
  std::vector<const Node*> out;
  for (const auto& [key, node] : overlay().nodes)
    if (node.kind == Node::Kind::file && parent_key(key) == dir_key) out.push_back(&node);
  return out;
}

std::vector<std::string> changed_keys() {
  const Overlay& o = overlay();
  std::vector<std::string> keys;
  std::set<std::string> changed;
  for (const std::string& key : o.order) {
    auto n = o.nodes.find(key);
    if (n == o.nodes.end()) continue;
    const Node& node = n->second;
    const DiskState& disk = o.disk.at(key);
    const std::optional<std::string>& before = o.before.at(key);
    const bool was_file = disk.exists && disk.is_file;
    switch (node.kind) {
      case Node::Kind::directory:
        if (disk.exists) continue;
        break;
      case Node::Kind::gone:
        if (!was_file) continue;
        break;
      case Node::Kind::file:
        if (was_file && !disk.unread && before && *before == content(node) && node.read_only == disk.read_only)
          continue;
        break;
    }
    keys.push_back(key);
    changed.insert(key);
  }
  std::erase_if(keys, [&](const std::string& key) {
    const Node& node = o.nodes.at(key);
    return node.kind == Node::Kind::file && node.sibling_backup && !node.origin.empty() &&
           !changed.count(node.origin) && o.disk.count(node.origin) && o.disk.at(node.origin).exists;
  });
  return keys;
}

}  // namespace detail::capture

void set_capture(bool on) {
  using namespace detail::capture;
  if (on) overlay() = Overlay{};
  detail::abort_captured_handles();
  detail::capture::g_on = on;
  detail::cache_resolutions(on);
}

bool capturing() { return detail::capture::on(); }

std::vector<Change> captured_changes() {
  using namespace detail::capture;
  const Overlay& o = overlay();
  std::vector<Change> out;
  for (const std::string& key : changed_keys()) {
    const Node& node = o.nodes.at(key);
    const std::optional<std::string>& before = o.before.at(key);
    if (node.kind == Node::Kind::directory) {
      out.push_back({node.ws, std::nullopt, std::nullopt, {}, true});
      continue;
    }
    std::optional<std::string> after;
    if (node.kind == Node::Kind::file) after = content(node);
    if (after == before) continue;  // a file it could not read, made again with nothing
    auto b = o.backups.find(key);
    out.push_back({node.ws, before, std::move(after), b == o.backups.end() ? std::string() : b->second});
  }
  return out;
}

struct CaptureSnapshot::Kept {
  detail::capture::Overlay overlay;  // without its held locks: those are the run's
  std::set<std::string> held;        // the keys whose disk files the run held locked
  bool workstation_locked = false;
};

CaptureSnapshot::CaptureSnapshot() = default;
CaptureSnapshot::~CaptureSnapshot() = default;
CaptureSnapshot::CaptureSnapshot(CaptureSnapshot&&) noexcept = default;
CaptureSnapshot& CaptureSnapshot::operator=(CaptureSnapshot&&) noexcept = default;

CaptureSnapshot capture_snapshot() {
  using namespace detail::capture;
  const Overlay& o = overlay();
  CaptureSnapshot s;
  s.kept_ = std::make_unique<CaptureSnapshot::Kept>();
  CaptureSnapshot::Kept& k = *s.kept_;
  k.overlay.nodes = o.nodes;
  k.overlay.order = o.order;
  k.overlay.ordered = o.ordered;
  k.overlay.before = o.before;
  k.overlay.backups = o.backups;
  k.overlay.disk = o.disk;
  k.overlay.failed_reads = o.failed_reads;
  k.overlay.attempted = o.attempted;
  k.overlay.kept_only = o.kept_only;
  k.overlay.held_inodes = o.held_inodes;  // the files of the locks a restore keeps
  for (const auto& entry : o.held) k.held.insert(entry.first);
  k.workstation_locked = holds_workstation_lock();
  return s;
}

void capture_restore(CaptureSnapshot snapshot) {
  using namespace detail::capture;
  if (!snapshot.kept_) return;
  CaptureSnapshot::Kept& k = *snapshot.kept_;
  // Nothing stays open between a run's steps, so what is open now the look opened.
  detail::abort_captured_handles();
  Overlay& o = overlay();
  std::map<std::string, detail::Fd> held = std::move(o.held);
  std::erase_if(held, [&](const auto& entry) { return !k.held.count(entry.first); });
  o = std::move(k.overlay);
  o.held = std::move(held);
  if (!k.workstation_locked && holds_workstation_lock()) unlock_workstation();
}

// Unlike captured_changes, this also lists a backup whose file ended with its old contents.
std::vector<CapturedBackup> captured_backups() {
  using namespace detail::capture;
  const Overlay& o = overlay();
  std::vector<CapturedBackup> out;
  for (const std::string& key : o.order) {
    auto b = o.backups.find(key);
    auto n = o.nodes.find(key);
    if (b != o.backups.end() && n != o.nodes.end()) out.push_back({n->second.ws, b->second});
  }
  return out;
}

}  // namespace files
