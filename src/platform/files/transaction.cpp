// A run's transaction: its changes wait in the capture overlay until the commit puts them on the
// disk all or nothing. The order on disk is what makes a kill at any instant recoverable:
//   staged temporaries and second names of the old files (synced with their directories),
//   then the intent (synced), then the replacements (their directories synced), then the intent
//   marked complete. Until the intent is durable nothing visible has changed; once it is, the
//   next start finds it and completes the run (every new content is whole) or takes it back.
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>

#include "platform/files/capture.h"
#include "platform/files/internal.h"

namespace files {

using namespace detail;

namespace {

constexpr std::string_view kRootIntent = ".devadodu-pending";

struct TxState {
  bool active = false;
  TxLock mode = TxLock::exclusive;
  Fd lock;  // the root directory, under flock
  bool exclusive_held = false;
  unsigned long generation = 0;  // counts the times the exclusive lock was taken
};

TxState& tx() {
  static TxState t;
  return t;
}

FileError take_root_lock(bool exclusive) {
  ensure_init();
  TxState& t = tx();
  if (!t.lock.ok()) {
    const std::string& root = state().root;
    if (root.empty()) return FileError::path_not_found;
    t.lock = Fd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!t.lock.ok()) return from_errno(errno);
  }
  delay_at("lock");
  FileError e = exclusive ? wait_lock(t.lock.get()) : wait_lock_shared(t.lock.get());
  if (e != FileError::none) {
    t.lock.reset();
    return e;
  }
  if (exclusive && !t.exclusive_held) {
    ++t.generation;
    end_listing_trust();  // what was listed before the lock may have changed meanwhile
  }
  t.exclusive_held = exclusive;
  return FileError::none;
}

std::string lock_problem(FileError e) {
  if (e == FileError::sharing_violation)
    return "another run of the program is changing the workstation, and its lock was not free within " +
           std::to_string(lock_wait_ms()) + " ms";
  return std::string("the workstation's lock cannot be taken (") + error_name(e) + ")";
}

std::string parent_ws(const std::string& ws) {
  size_t p = ws.rfind('\\');
  if (p == std::string::npos) return {};
  return ws.substr(0, p == 2 ? 3 : p);
}

std::string child_ws(const std::string& dir, std::string_view name) {
  std::string out = dir;
  if (out.empty() || out.back() != '\\') out += '\\';
  return out + std::string(name);
}

// A fresh temporary name in `dir` that links to the open file `fd`: a second name of its inode,
// no bytes copied. Empty when the file system makes no links.
std::string link_temporary(int fd, const std::string& dir) {
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  sweep_once(dir);
  for (int attempt = 0; attempt < 16; ++attempt) {
    unsigned char r[6];
    if (::getrandom(r, sizeof r, 0) != static_cast<ssize_t>(sizeof r)) return {};
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = dir + "/" + std::string(kTempPrefix);
    for (unsigned char c : r) name += kChars[c % 62];
    if (::linkat(AT_FDCWD, self, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return name;
    if (errno != EEXIST) return {};
  }
  return {};
}

bool same_file(const struct stat& a, const capture::DiskState& d) {
  return a.st_dev == d.dev && a.st_ino == d.ino && a.st_size == d.size && a.st_mtim.tv_sec == d.mtime.tv_sec &&
         a.st_mtim.tv_nsec == d.mtime.tv_nsec;
}

// One path the commit changes.
struct Planned {
  std::string key, ws;
  Target t;                          // resolved at the commit
  const capture::Node* node = nullptr;
  const capture::DiskState* disk = nullptr;
  const std::optional<std::string>* before = nullptr;
  bool existed = false;
  bool removal = false;
  std::string staged, kept;  // host paths of the temporaries
  Fd staged_fd;              // a written temporary, locked until the end
  bool applied = false;
};

class Commit {
 public:
  explicit Commit(const TxJournal& j) : j_(j) {}
  TxOutcome run();

 private:
  // `retry`: the same commit again may succeed (a full disk freed); a file read wrongly or
  // changed by another program stays so.
  TxOutcome fail(FileError e, const std::string& ws, std::string why, bool retry = true) {
    rollback();
    TxOutcome o;
    o.error = e;
    o.failed = ws;
    o.why = std::move(why);
    o.retry = retry;
    return o;
  }
  FileError plan(std::string& failed, std::string& why);
  FileError lock_sources(std::string& failed, std::string& why);
  FileError stage(std::string& failed);
  FileError write_intent(const TxPlan& plan, std::string& failed);
  FileError write_intent_in(const std::string& dir, const std::string& name, const std::string& bytes);
  FileError apply(std::string& failed);
  void rollback();
  void sync_dirs(const std::set<std::string>& dirs) {
    if (!syncing()) return;
    for (const auto& d : dirs) {
      // The handle the path was resolved through, when it may be synced; else by its path.
      auto h = dir_fds_.find(d);
      if (h == dir_fds_.end() || !h->second || ::fsync(h->second->get()) != 0) sync_directory(d);
    }
  }
  bool unread_origin(const Planned& p) const {
    if (p.removal || p.node->origin.empty()) return false;
    auto d = capture::overlay().disk.find(p.node->origin);
    return d != capture::overlay().disk.end() && d->second.unread;
  }
  int fd_of(const std::string& key) {
    auto it = locks_.find(key);
    return it == locks_.end() ? -1 : it->second;
  }

  const TxJournal& j_;
  std::vector<Planned> steps_;
  std::vector<std::string> dirs_made_;     // workstation paths
  std::map<std::string, int> locks_;       // key -> locked descriptor of the old file
  std::vector<Fd> own_locks_;              // locks this commit took itself
  std::string intent_;                     // host path of the intent, once written
  std::string intent_dir_;
  bool held_ = false;                      // a file to change was held by another program
  std::string journal_problem_;            // why the journal could not take the intent
  std::vector<Fd> kept_fds_;               // copies of old contents where links fail
  std::set<std::string> touched_dirs_;     // host directories of every step
  std::map<std::string, std::shared_ptr<const Fd>> dir_fds_;  // ... and their handles
};

FileError Commit::plan(std::string& failed, std::string& why) {
  capture::Overlay& o = capture::overlay();
  // A file the run read to change and could not read: whatever the run made of it rests on
  // nothing, so nothing of the run goes in.
  for (const auto& [key, e] : o.failed_reads)
    if (o.attempted.count(key)) {
      auto n = o.nodes.find(key);
      failed = n != o.nodes.end() ? n->second.ws : key;
      why = std::string("cannot be read (") + error_name(e) + "), so what the run would write to it rests on nothing";
      return e;
    }
  for (const std::string& key : capture::changed_keys()) {
    const capture::Node& node = o.nodes.at(key);
    const capture::DiskState& disk = o.disk.at(key);
    if (node.kind == capture::Node::Kind::directory) {
      dirs_made_.push_back(node.ws);
      continue;
    }
    if (disk.exists && !disk.is_file) {
      // The overlay never puts a file over a directory of the disk.
      failed = node.ws;
      why = "is a directory";
      return FileError::is_directory;
    }
    Planned p;
    p.key = key;
    p.ws = node.ws;
    p.node = &node;
    p.disk = &disk;
    p.before = &o.before.at(key);
    p.existed = disk.exists;
    p.removal = node.kind == capture::Node::Kind::gone;
    steps_.push_back(std::move(p));
  }
  return FileError::none;
}

FileError Commit::lock_sources(std::string& failed, std::string& why) {
  capture::Overlay& o = capture::overlay();
  std::set<std::string> keys;
  for (const Planned& p : steps_) {
    if (p.existed) keys.insert(p.key);
    if (!p.removal && !p.node->origin.empty()) keys.insert(p.node->origin);
  }
  // One order for every run: sorted workstation paths.
  std::map<std::string, Target> found;  // what the checks resolved, for the steps below
  for (const std::string& key : keys) {
    auto d = o.disk.find(key);
    if (d == o.disk.end() || !d->second.exists) continue;
    Target& t = found[key] = resolve(key);
    auto changed = [&](FileError e) {
      failed = t.ws.empty() ? key : t.ws;
      why = "was changed by another program since the run read it";
      return e;
    };
    if (t.error != FileError::none || !t.exists) return changed(FileError::sharing_violation);
    int fd = -1;
    if (auto h = o.held.find(key); h != o.held.end()) {
      fd = h->second.get();
    } else {
      Fd own(::open(t.host.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
      if (!own.ok() && errno == EACCES) own = Fd(::open(t.host.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
      if (!own.ok()) return changed(from_errno(errno));
      if (FileError e = wait_lock(own.get()); e != FileError::none) {
        failed = t.ws;
        why = "is held by another program";
        held_ = true;  // it may be let go
        return e;
      }
      fd = own.get();
      own_locks_.push_back(std::move(own));
    }
    struct stat st, now;
    if (::fstat(fd, &st) != 0 || !same_file(st, d->second) || ::lstat(t.host.c_str(), &now) != 0 ||
        now.st_ino != st.st_ino || now.st_dev != st.st_dev)
      return changed(FileError::sharing_violation);
    locks_[key] = fd;
  }
  for (Planned& p : steps_) {
    auto f = found.find(p.key);
    p.t = f != found.end() ? std::move(f->second) : resolve(p.ws);
    if (p.t.error != FileError::none) {
      failed = p.ws;
      why = std::string("cannot be reached (") + error_name(p.t.error) + ")";
      return p.t.error;
    }
    if (!p.existed && p.t.exists) {
      failed = p.ws;
      why = "was made by another program meanwhile";
      return FileError::sharing_violation;
    }
    touched_dirs_.insert(p.t.dir);
    if (p.t.dir_fd) dir_fds_.emplace(p.t.dir, p.t.dir_fd);
    // A directory the run listed under the lock it still holds, with no temporaries in it,
    // has no leftovers to sweep.
    if (listed_without_temporaries(p.t.dir_key)) mark_swept(p.t.dir);
  }
  return FileError::none;
}

// A synced temporary in `dir` with `bytes`, locked while `fd` lives; its host path in `path`.
FileError write_staged(const std::string& dir, std::string_view bytes, const Ownership& own, int attrs_from,
                       std::string& path, Fd& fd) {
  FileError err;
  fd = make_temp(dir, path, err);
  if (!fd.ok()) return err;
  if ((err = write_all(fd.get(), bytes, 0)) != FileError::none) return err;
  if ((err = apply_ownership(fd.get(), own, attrs_from)) != FileError::none) return err;
  return sync_file(fd.get());
}

FileError Commit::stage(std::string& failed) {
  for (Planned& p : steps_) {
    failed = p.ws;
    const int old_fd = fd_of(p.key);
    if (p.existed) {
      if (old_fd >= 0) p.kept = link_temporary(old_fd, p.t.dir);
      if (p.kept.empty() && *p.before && !p.disk->unread) {
        // No links here: the old content is kept as a copy.
        Fd fd;
        if (FileError e = write_staged(p.t.dir, **p.before, ownership_of(p.t.st), old_fd, p.kept, fd);
            e != FileError::none)
          return e;
        kept_fds_.push_back(std::move(fd));
      }
    }
    if (p.removal) continue;
    if (!p.node->origin.empty())
      if (int src = fd_of(p.node->origin); src >= 0) p.staged = link_temporary(src, p.t.dir);
    if (!p.staged.empty()) continue;
    // The bytes of a file that could not be read are not in the overlay: only a link has them.
    if (unread_origin(p)) return FileError::access_denied;
    Ownership own = p.existed ? ownership_of(p.t.st) : ownership_for(p.t);
    if (p.node->read_only) own.mode &= ~mode_t(0222);
    if (FileError e = write_staged(p.t.dir, capture::content(*p.node), own, old_fd, p.staged, p.staged_fd); e != FileError::none)
      return e;
  }
  failed.clear();
  sync_dirs(touched_dirs_);
  return FileError::none;
}

FileError Commit::write_intent_in(const std::string& dir, const std::string& name, const std::string& bytes) {
  std::string tmp;
  Fd fd;
  Ownership own;
  own.mode = default_file_mode();
  if (FileError e = write_staged(dir, bytes, own, -1, tmp, fd); e != FileError::none) {
    if (!tmp.empty()) ::unlink(tmp.c_str());
    return e;
  }
  const std::string path = dir + "/" + name;
  if (FileError e = rename_noreplace(tmp, path); e != FileError::none) {
    ::unlink(tmp.c_str());
    return e;
  }
  intent_ = path;
  intent_dir_ = dir;
  sync_directory(dir);
  return FileError::none;
}

FileError Commit::write_intent(const TxPlan& plan, std::string& failed) {
  const std::string bytes = j_.format(plan);
  if (!j_.directory.empty()) {
    // The journal's directory first: the intent becomes its entry.
    const std::string ws = child_ws(j_.directory, j_.pending_name);
    FileError e = take_fault("create", ws);
    Target d = resolve(j_.directory);
    if (e == FileError::none && d.error == FileError::none && !d.exists) {
      if (::mkdir(d.host.c_str(), 0777) != 0 && errno != EEXIST) e = from_errno(errno);
      sync_directory(d.dir);
      d = resolve(j_.directory);
    }
    if (e == FileError::none)
      e = d.error != FileError::none ? d.error : !d.exists || !S_ISDIR(d.st.st_mode) ? FileError::path_not_found : FileError::none;
    if (e == FileError::none) e = write_intent_in(d.host, j_.pending_name, bytes);
    if (e == FileError::none) return FileError::none;
    // A journal that cannot be written keeps no entry of the run, but the run still commits as
    // one: its intent goes to the root for the while.
    journal_problem_ = ws + " cannot be written (" + error_name(e) + ")";
  }
  const std::string root = state().root;
  failed = root + "/" + std::string(kRootIntent);
  if (FileError e = write_intent_in(root, std::string(kRootIntent), bytes); e != FileError::none) return e;
  failed.clear();
  return FileError::none;
}

FileError Commit::apply(std::string& failed) {
  delay_at("commit");
  for (Planned& p : steps_) {
    failed = p.ws;
    if (FileError f = take_fault("apply", p.ws); f != FileError::none) return f;
    if (p.removal) {
      if (::unlink(p.t.host.c_str()) != 0) return from_errno(errno);
    } else if (p.existed) {
      if (::rename(p.staged.c_str(), p.t.host.c_str()) != 0) return from_errno(errno);
    } else if (FileError e = rename_noreplace(p.staged, p.t.host); e != FileError::none) {
      return e == FileError::access_denied ? FileError::sharing_violation : e;  // made meanwhile
    }
    p.applied = true;
  }
  failed.clear();
  sync_dirs(touched_dirs_);
  return FileError::none;
}

void Commit::rollback() {
  for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
    Planned& p = *it;
    if (p.applied) {
      if (p.existed && !p.kept.empty()) {
        if (::rename(p.kept.c_str(), p.t.host.c_str()) == 0) p.kept.clear();
      } else if (!p.existed) {
        ::unlink(p.t.host.c_str());
      }
      p.applied = false;
    } else if (!p.staged.empty()) {
      ::unlink(p.staged.c_str());
    }
    if (!p.kept.empty()) ::unlink(p.kept.c_str());
    p.staged.clear();
    p.kept.clear();
  }
  sync_dirs(touched_dirs_);
  if (!intent_.empty()) {
    ::unlink(intent_.c_str());
    sync_directory(intent_dir_);
    intent_.clear();
  }
}

TxOutcome Commit::run() {
  // From here on the disk changes: every path is looked up afresh.
  cache_resolutions(false);
  std::string failed, why;
  if (FileError e = plan(failed, why); e != FileError::none) return fail(e, failed, why, false);
  if (steps_.empty() && dirs_made_.empty()) return {};
  // Directories first: they hold what is staged. Taking back a run leaves them, as --undo does.
  std::set<std::string> parents;
  for (const std::string& ws : dirs_made_) {
    Target t = resolve(ws);
    if (t.error != FileError::none) return fail(t.error, ws, std::string("cannot be made (") + error_name(t.error) + ")");
    if (t.exists && S_ISDIR(t.st.st_mode)) continue;
    if (::mkdir(t.host.c_str(), 0777) != 0) {
      FileError e = from_errno(errno);
      return fail(e, ws, std::string("cannot be made (") + error_name(e) + ")");
    }
    parents.insert(t.dir);
  }
  sync_dirs(parents);
  if (FileError e = lock_sources(failed, why); e != FileError::none) return fail(e, failed, why, held_);
  if (FileError e = stage(failed); e != FileError::none)
    return fail(e, failed, std::string("cannot be written (") + error_name(e) + ")");

  TxPlan plan;
  plan.directories = dirs_made_;
  capture::Overlay& o = capture::overlay();
  for (const Planned& p : steps_) {
    TxStep s;
    s.path = p.ws;
    if (p.existed && !p.disk->unread && *p.before) s.before = **p.before;
    s.before_unread = p.existed && p.disk->unread;
    if (!p.removal) {
      s.after_unread = unread_origin(p);
      if (!s.after_unread) s.after = capture::content(*p.node);
    }
    if (auto b = o.backups.find(p.key); b != o.backups.end()) s.backup = b->second;
    const std::string dir = parent_ws(p.ws);
    if (!p.staged.empty()) s.staged = child_ws(dir, last_component(p.staged));
    if (!p.kept.empty()) s.kept = child_ws(dir, last_component(p.kept));
    plan.steps.push_back(std::move(s));
  }
  if (FileError e = write_intent(plan, failed); e != FileError::none)
    return fail(e, failed, std::string("cannot be written (") + error_name(e) + ")");
  if (FileError e = apply(failed); e != FileError::none)
    return fail(e, failed, std::string("cannot be replaced (") + error_name(e) + ")");

  TxOutcome out;
  out.changed = true;
  // The second names of the old files go before the intent is complete, so that a kill leaves
  // none behind: an intent whose every file is new is completed without them.
  for (Planned& p : steps_)
    if (!p.kept.empty()) {
      ::unlink(p.kept.c_str());
      p.kept.clear();
    }
  // Complete: the intent becomes the journal's entry, or goes. A kill before this leaves an
  // intent whose every file is new, which the next start completes the same way.
  out.journal_problem = journal_problem_;
  if (journal_problem_.empty() && !j_.directory.empty() && j_.final_name) {
    std::string final_name = j_.final_name();
    const std::string to = intent_dir_ + "/" + final_name;
    if (!final_name.empty() && rename_noreplace(intent_, to) == FileError::none)
      out.entry = child_ws(j_.directory, final_name);
  } else {
    ::unlink(intent_.c_str());
  }
  intent_.clear();
  return out;
}

// Whether `staged` is a name the commit makes for a temporary in the directory of `path`.
bool temporary_beside(const std::string& path, const std::string& staged) {
  if (staged.empty()) return true;
  const std::string dir = parent_ws(path);
  if (dir.empty() || parent_ws(staged) != dir) return false;
  const std::string name = last_component(staged);
  if (name.size() != kTempPrefix.size() + 6 || name.compare(0, kTempPrefix.size(), kTempPrefix) != 0) return false;
  return std::all_of(name.begin() + kTempPrefix.size(), name.end(), [](char c) { return ascii::is_alnum(c); });
}

std::optional<std::string> host_of(const std::string& ws) {
  Target t = resolve(ws);
  if (t.error != FileError::none) return std::nullopt;
  return t.host;
}

bool read_host(const std::string& host, std::string& bytes) {
  Fd fd(::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  return fd.ok() && read_all(fd.get(), bytes) == FileError::none;
}

bool there(const std::string& host) {
  struct stat st;
  return ::lstat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

namespace detail {
bool transaction_active() { return tx().active; }

unsigned long lock_generation() { return holds_workstation_lock() ? tx().generation : 0; }

FileError lock_for_change() {
  TxState& t = tx();
  if (!t.active || t.mode != TxLock::at_commit || t.exclusive_held) return FileError::none;
  return take_root_lock(true);
}
}  // namespace detail


bool lock_workstation(bool exclusive, std::string* why) {
  FileError e = take_root_lock(exclusive);
  if (e != FileError::none && why) *why = lock_problem(e);
  return e == FileError::none;
}

bool holds_workstation_lock() { return tx().lock.ok() && tx().exclusive_held; }

void unlock_workstation() {
  end_listing_trust();
  tx().lock.reset();
  tx().exclusive_held = false;
}

bool begin_transaction(TxLock lock, std::string* why) {
  TxState& t = tx();
  if (lock != TxLock::at_commit && !lock_workstation(lock == TxLock::exclusive, why)) return false;
  set_capture(true);
  t.active = true;
  t.mode = lock;
  return true;
}

bool in_transaction() { return tx().active; }

void abort_transaction() {
  TxState& t = tx();
  if (!t.active) return;
  set_capture(false);
  capture::overlay() = capture::Overlay{};
  t.active = false;
  unlock_workstation();
}

TxOutcome commit_transaction(const TxJournal& journal) {
  TxState& t = tx();
  TxOutcome out;
  if (!t.active) return out;
  if (!t.exclusive_held) {
    std::string why;
    if (!lock_workstation(true, &why)) {
      abort_transaction();
      out.error = FileError::sharing_violation;
      out.why = why;
      return out;
    }
  }
  // Rewrites the run left open are not its changes.
  abort_captured_handles();
  {
    Commit c(journal);
    out = c.run();
  }
  abort_transaction();
  return out;
}

std::vector<PendingIntent> pending_intents(std::string_view journal_directory, std::string_view pending_name) {
  ensure_init();
  std::vector<PendingIntent> found;
  if (!journal_directory.empty()) {
    const std::string ws = child_ws(std::string(journal_directory), pending_name);
    Target t = resolve(ws);
    PendingIntent p;
    if (t.error == FileError::none && t.exists && read_host(t.host, p.bytes)) {
      p.path = t.ws;
      found.push_back(std::move(p));
    }
  }
  const std::string root_intent = state().root + "/" + std::string(kRootIntent);
  PendingIntent p;
  if (there(root_intent) && read_host(root_intent, p.bytes)) {
    p.path = root_intent;
    found.push_back(std::move(p));
  }
  return found;
}

FileError settle_intent(const PendingIntent& intent, std::string_view to) {
  std::string host = intent.path;
  if (host.empty() || host[0] != '/') {
    auto h = host_of(intent.path);
    if (!h) return FileError::path_not_found;
    host = *h;
  }
  const std::string dir = host.substr(0, host.rfind('/'));
  FileError e = FileError::none;
  if (to.empty()) {
    if (::unlink(host.c_str()) != 0) e = from_errno(errno);
  } else {
    e = rename_noreplace(host, dir + "/" + std::string(to));
  }
  sync_directory(dir);
  cache_resolutions(capture::on());
  return e;
}

FileError finish_interrupted(const std::vector<TxRecord>& records,
                             const std::function<std::string(std::string_view)>& hash, Finished& how,
                             std::string* why) {
  auto refuse = [&](const std::string& text) {
    if (why) *why = text;
    return FileError::access_denied;
  };
  struct Resolved {
    const TxRecord* r;
    std::string host, staged, kept, dir;
  };
  std::vector<Resolved> rs;
  for (const TxRecord& r : records) {
    if (!is_workstation_path(r.path)) return refuse(r.path + " is not a workstation path");
    if (!temporary_beside(r.path, r.staged)) return refuse(r.staged + " is not a temporary beside " + r.path);
    if (!temporary_beside(r.path, r.kept)) return refuse(r.kept + " is not a temporary beside " + r.path);
    Target t = resolve(r.path);
    if (t.error != FileError::none) return refuse(r.path + " cannot be reached (" + error_name(t.error) + ")");
    Resolved x{&r, t.host, {}, {}, t.dir};
    if (!r.staged.empty()) x.staged = t.dir + "/" + last_component(r.staged);
    if (!r.kept.empty()) x.kept = t.dir + "/" + last_component(r.kept);
    rs.push_back(std::move(x));
  }
  // Forward only when every new content is whole: in its temporary, or in place already.
  bool forward = true;
  for (const Resolved& x : rs) {
    if (!x.r->after_hash) continue;
    std::string bytes;
    const std::string& from = there(x.staged) ? x.staged : x.host;
    if (!there(from) || !read_host(from, bytes) || hash(bytes) != *x.r->after_hash) {
      forward = false;
      break;
    }
  }
  std::set<std::string> dirs;
  for (const Resolved& x : rs) {
    dirs.insert(x.dir);
    if (forward) {
      if (x.r->after_hash) {
        if (there(x.staged) && ::rename(x.staged.c_str(), x.host.c_str()) != 0) return refuse(x.r->path + " cannot be replaced");
      } else if (there(x.host) && ::unlink(x.host.c_str()) != 0) {
        return refuse(x.r->path + " cannot be removed");
      }
      if (there(x.kept)) ::unlink(x.kept.c_str());
    } else {
      if (there(x.kept)) {
        if (::rename(x.kept.c_str(), x.host.c_str()) != 0) return refuse(x.r->path + " cannot be put back");
      } else if (!x.r->before_hash && there(x.host)) {
        std::string bytes;
        if (read_host(x.host, bytes) && x.r->after_hash && hash(bytes) == *x.r->after_hash) ::unlink(x.host.c_str());
      }
      if (there(x.staged)) ::unlink(x.staged.c_str());
    }
  }
  for (const auto& d : dirs) sync_directory(d);
  cache_resolutions(capture::on());
  how = forward ? Finished::forward : Finished::back;
  return FileError::none;
}

}  // namespace files
