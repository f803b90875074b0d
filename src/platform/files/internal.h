#pragma once
// Shared pieces of the implementation in this folder: workstation state, path resolution against
// the host tree, lock probing, the crash-safe replace and fault lookup. Not for use outside
// src/platform/.
#include "platform/files/files.h"
#include "text/ascii.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace files::detail {

// An owned file descriptor.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  Fd& operator=(Fd&& o) noexcept;
  ~Fd();
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  void reset();

 private:
  int fd_ = -1;
};

// ---- Workstation state (workstation.cpp) -------------------------------------
struct State {
  bool initialized = false;
  std::string root;          // host directory, no trailing slash; empty: no workstation
  std::string real_root;     // the same with every symbolic link resolved
  // A handle of real_root, opened once: every workstation path is resolved beneath it.
  std::shared_ptr<const Fd> root_dir;
  char boot = 'C';
  std::string program;       // workstation path of the program file
  std::string cwd;           // workstation current directory
  // The environment: the KORVO_ENV_<NAME> overrides, and CONFIG.SYS as read at start, in which
  // each variable is looked up when first asked for (`env` keeps the answers; upper-case names).
  std::map<std::string, std::string> overrides;
  std::string config_text;
  std::unordered_map<std::string, std::optional<std::string>> env;
};
State& state();
// Reads the settings once if nobody called init_workstation yet.
void ensure_init();

// ---- Small text helpers (case and character classes: text/ascii.h) ---------------
// "*" any run of characters, "?" exactly one; case ignored.
bool wildcard_match(std::string_view pattern, std::string_view name);
std::string trim(std::string_view s);
// Calls fn with each piece of `text` between the separators `sep` (the last piece needs no
// separator after it). Split at line feeds, a piece loses the CR that ends its line.
template <class F>
void for_each_piece(std::string_view text, char sep, F&& fn) {
  size_t i = 0;
  while (i < text.size()) {
    size_t j = text.find(sep, i);
    if (j == std::string_view::npos) j = text.size();
    std::string_view piece = text.substr(i, j - i);
    i = j + 1;
    if (sep == '\n' && !piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    fn(piece);
  }
}

// ---- Paths -------------------------------------------------------------------------
// A workstation path split into drive and components (already made absolute).
struct WsPath {
  char drive = 0;  // upper case
  std::vector<std::string> parts;
};
// Parses a full workstation path ("C:\A\B"); nothing when it has no drive.
std::optional<WsPath> parse_full(std::string_view full);
std::string join(const WsPath& p);
// Lexically normalised host path (collapses "//", ".", "..").
std::string normalize_host(std::string_view host);

// A path resolved against the host tree.
struct Target {
  FileError error = FileError::none;  // path_not_found: drive or directory missing
  std::string ws;                     // full workstation path (or the host path outside the root)
  std::string dir;                    // host directory that holds the last component
  std::string name;                   // last component: as stored when it exists, else as spelled
  std::string host;                   // dir + "/" + name
  bool exists = false;
  bool is_root = false;               // the path names a drive's root directory
  struct stat st {};                  // valid when exists (stat, links followed)
  // A handle of `dir` when it was found (a workstation path whose directory exists), and the
  // name under which the layer keeps that directory's listing (names.cpp).
  std::shared_ptr<const Fd> dir_fd{};
  std::string dir_key{};
  std::string entry{};  // the last component as its directory holds it (a link's own name)
};
Target resolve(std::string_view path);
// Resolutions kept (on) or not (off); either way those kept so far are forgotten. Capture keeps
// them, since the disk does not change through a captured run; whatever changes the disk
// during capture (a commit, the finishing of an interrupted run) forgets them.
void cache_resolutions(bool on);
bool resolutions_cached();

// ---- Names in the workstation's directories (names.cpp) ------------------------
// Each directory's entries are listed once and kept by upper-case name, so that a name in any
// case is found without reading the directory again. Other processes change the tree too: a
// name not found, or one found that is no longer there, lists the directory again, at most
// once per resolution. Directories are named by their path beneath the root as walked
// ("C/VELTRO"; "" the root itself).
struct DirEntry {
  std::string name;
  unsigned char type = 0;  // DT_* of the listing (DT_UNKNOWN when it did not say)
};
// The directory's handle, asked for only when the directory must be read (-1: cannot be had).
using DirHandle = std::function<int()>;
// Starts a resolution: listings read from now on count as fresh for it.
void begin_resolution();
// The entry of directory `key` (open as `dir`) that matches `name` without case: the exact
// spelling if it is there, else the first such name in byte order. Lists the directory when it
// was not listed yet, or when `name` is missing and the listing was not read in this resolution.
std::optional<DirEntry> find_name(const std::string& key, const DirHandle& dir, std::string_view name);
// The entry the listing of directory `key` holds for `name`, if any, without reading anything.
std::optional<DirEntry> listed_name(const std::string& key, std::string_view name);
// Whether `name` is surely not in directory `key`: its listing lacks it, and the directory's
// identity and times now (`look` stats it) are those it had when it was read, at a time that
// any later change would show in them.
bool missing_by_listing(const std::string& key, std::string_view name, const std::function<bool(struct stat&)>& look);
// Lists directory `key` again, unless that was done in this resolution; false when it was, or
// when it cannot be listed.
bool refresh_names(const std::string& key, const DirHandle& dir);
// Every entry of directory `key`, as listed in this resolution (listing it now if need be);
// nothing when it cannot be listed.
const std::vector<DirEntry>* list_names(const std::string& key, const DirHandle& dir);
// The layer's own changes in a directory it resolved (t.dir_key): a name made or gone, or
// changes not followed one by one (the directory is read again when next asked).
void note_made(const std::string& key, const std::string& name, unsigned char type);
void note_gone(const std::string& key, const std::string& name);
void forget_listing(const std::string& key);
// The same for a resolved target: its directory's listing, when it is the workstation's.
void note_made(const Target& t, const std::string& name, unsigned char type);
void note_gone(const Target& t, const std::string& name);
// Forgets every listing (a new workstation).
void forget_names();
// While a run holds the workstation's lock and the disk does not change under it (resolutions
// are kept), a listing read then is current until that ends: the run's own changes keep it
// so. Whatever changes the disk (a commit) ends the trust.
void end_listing_trust();
// The trust the listings are read in now, 0 when none.
unsigned long listing_trust();
// The directory (by listing key) was listed under the workstation's lock the process still
// holds, and held none of the program's temporaries then.
bool listed_without_temporaries(const std::string& key);

// ---- Confinement (confine.cpp) -----------------------------------------------
// The canonical host path of `host` (links resolved; a last component that does not exist is
// kept as spelled), or nothing when a directory of it does not exist.
std::optional<std::string> canonical(const std::string& host);
// Whether a canonical host path lies in the workstation (the root or beneath it).
bool inside_root(const std::string& canonical_host);
// Whether the open file behind `fd` lies in the workstation (the kernel's own name for it).
bool fd_inside_root(int fd);
// Opens `rel`, a path beneath the root (stored names, "/" between them; "" the root itself), with
// open(2) `flags`, following the links on it as long as they stay beneath the root. The kernel
// enforces that (openat2 RESOLVE_BENEATH); where it cannot, the path is walked from the root's
// handle one directory handle at a time. `err` is the errno: EXDEV when the path leads out of
// the workstation (`where` then tells where to, when known). `reached`, when given, gets the
// path beneath the root of what was opened with every link resolved, also when only its last
// component is missing (a link to a file not made yet).
Fd open_beneath(const std::string& rel, int flags, int& err, std::string* where = nullptr,
                std::string* reached = nullptr);
// The same, always walking the path by hand (reached is always known then).
Fd walk_beneath(const std::string& rel, int flags, int& err, std::string* where = nullptr,
                std::string* reached = nullptr);
// The path beneath the root of the open directory `fd`, or nothing when it is not beneath.
std::optional<std::string> rel_of_fd(int fd);
// Host path of a path beneath the root.
std::string host_of_rel(const std::string& rel);
// Says once per path on standard error that a path leads out of the workstation.
void tell_outside(const std::string& ws, const std::string& where);

// ---- Errors, modes -----------------------------------------------------------------
FileError from_errno(int e);
// The error for something that is not an ordinary file: is_directory or not_a_file.
FileError not_file_error(mode_t m);
// not_found when the file's directory exists, else path_not_found.
FileError missing_error(const Target& t);
inline bool read_only_mode(mode_t m) { return (m & 0222) == 0; }
mode_t default_file_mode();
void sync_directory(const std::string& dir);
// fsync, unless KORVO_SYNC=0 says the disk need not be waited for.
FileError sync_file(int fd);

// ---- Locks and own handles (handles.cpp) -------------------------------------
// True when one of this process's open handles is for the file at host path `host`.
bool handle_holds_path(const std::string& host);
// True when one of this process's open handles holds a lock on that inode.
bool handle_holds_inode(dev_t dev, ino_t ino);
// Capture mode: true when one of the captured rewrites is for the overlay's key `key`.
bool handle_holds_key(const std::string& key);
// Drops every captured rewrite still open (capture mode ends or starts afresh).
void abort_captured_handles();


// Is another process using the existing file `t`? Takes a shared (reading) or exclusive
// (changing) lock without waiting; sharing_violation when it cannot be had. The lock is
// kept in `keep` when given, so the caller holds it for the rest of the operation.
FileError probe_lock(const Target& t, bool exclusive, Fd* keep = nullptr);
// Takes an exclusive flock on `fd`, waiting up to the lock wait; sharing_violation when another
// process still holds it then.
FileError wait_lock(int fd);

// Writes `bytes` as the whole new content of t.host (t.dir / t.name): exclusive temporary in
// the same directory, given mode and owner, synced, renamed into place, directory synced.
struct Ownership {
  mode_t mode = 0644;
  bool has_owner = false;
  uid_t uid = 0;
  gid_t gid = 0;
};
Ownership ownership_for(const Target& t);
Ownership ownership_of(const struct stat& st);
// Gives the temporary `fd` the owner and then the mode (the other way round a change of owner
// would clear setuid and setgid), and the extended attributes of `attrs_from` (-1: none).
FileError apply_ownership(int fd, const Ownership& own, int attrs_from);
FileError replace_contents(const Target& t, std::string_view bytes, const Ownership& own, int attrs_from = -1);
// The steps of every rewrite and copy through a temporary: `bytes` in a new temporary in `dir`
// with the owner, mode and attributes given, synced, then `move_into_place` with its host
// path. The temporary is removed when a step fails.
FileError write_temporary(const std::string& dir, std::string_view bytes, const Ownership& own, int attrs_from,
                          const std::function<FileError(const std::string& tmp)>& move_into_place);
// Creates an exclusive temporary file in `dir`, locked from its birth so that no other run
// takes it for a leftover; its host path goes to `path`. The first temporary a process makes
// in a directory first removes the temporaries killed runs left there.
Fd make_temp(const std::string& dir, std::string& path, FileError& err);
// Removes the temporaries in `dir` that no living process holds.
void sweep_temporaries(const std::string& dir);
// The same, the first time a process asks about `dir`: before it makes temporaries of its own
// there, so that the sweep need not look at them.
void sweep_once(const std::string& dir);
// `dir` needs no sweep in this process (it is known to hold no leftovers).
void mark_swept(const std::string& dir);
// Writes all of `data` at `offset` (or appends when offset < 0).
FileError write_all(int fd, std::string_view data, off_t offset = -1);
// Reads the whole file behind `fd` (from where it stands; read_from_start from its start).
FileError read_all(int fd, std::string& out);
FileError read_from_start(int fd, std::string& out);
// Temporary files of this program start with this prefix; listings skip them.
inline constexpr std::string_view kTempPrefix = ".dv-";

// A file the program has open for writing does not exist on disk until the handle is closed;
// it is in use all the same, whatever the operation.
bool being_written(const Target& t);
// The last component of a workstation or host path.
std::string last_component(const std::string& path);

// Renames and removals made as one step (moves.cpp): run() makes them in order and, when one
// fails, undoes those done; a removed file is only parked under a temporary name until
// finish(), so that undo() can still bring everything back after run() succeeded.
class MoveLog {
 public:
  FileError run(const std::vector<Move>& moves, std::string* failed);
  void undo();
  // Removes the parked files and syncs the directories; with `told`, appends the changes made
  // (an observer is set: run() kept the bytes of the files it moved).
  void finish(std::vector<Change>* told = nullptr);
  ~MoveLog() { undo(); }

 private:
  struct Done {
    std::string from, to;  // host paths: where the file was, where it is now
    bool removed = false;  // `to` is the temporary it is parked under
    Fd lock;               // the file, held off from other processes meanwhile
    std::string from_ws, to_ws;        // the same as workstation paths, for the observer
    std::optional<std::string> bytes;  // the file's bytes, kept while an observer is set
    bool unread = false;               // ... which could not be read
  };
  std::vector<Done> done_;
  std::vector<std::string> dirs_;
  std::vector<std::string> listings_;  // the directories' listing keys, read again after undo
};

// rename(2) that never replaces an existing file.
FileError rename_noreplace(const std::string& from, const std::string& to);
// Checks that an existing file may be changed (written over, renamed, removed) and holds the
// other processes off with an exclusive lock kept in `lock`.
FileError check_changeable(const Target& t, Fd& lock);

// ---- Changes (observe.cpp) ---------------------------------------------------
// Whether an observer is set: only then are the bytes of a change read.
bool observing();
// Tells the observer each change, in order (nothing when none is set).
void tell_changes(const std::vector<Change>& changes);
void tell_change(const Change& change);
// The bytes of an existing file for a change: through `fd` when it is open for reading,
// otherwise by its host path; empty, with `unread` set, when it cannot be read (an injected
// "read" fault on `ws` stands for a file the run may write but not read; an empty `ws` takes
// no fault).
std::string bytes_for_change(const std::string& host, std::string_view ws, int fd, bool& unread);

// ---- Transactions (transaction.cpp) ----------------------------------------
bool transaction_active();
// Which taking of the workstation's exclusive lock the process holds now; 0 when it holds none.
unsigned long lock_generation();
// A run that takes the workstation's lock only to change the workstation takes it now (waiting
// up to the lock wait); none when it holds it already or runs no transaction.
FileError lock_for_change();
// Waits up to the lock wait for a shared lock on `fd` (a read inside a transaction).
FileError wait_lock_shared(int fd);

// ---- Timing (timing.cpp) -----------------------------------------------------
// KORVO_LOCK_WAIT, KORVO_RETRY_PAUSE, KORVO_DELAYS and KORVO_SYNC, re-read by init_workstation.
void load_timing();
int lock_wait_ms();
bool syncing();
// Test hook: sleeps as KORVO_DELAYS says for the point ("lock", "list", "commit").
void delay_at(std::string_view point);
void sleep_ms(int ms);

// Lines of a text file's bytes (text.cpp): CR LF and a bare LF both end a line.
void split_lines(std::string_view bytes, TextLines& out);

// ---- Faults (faults.cpp) -----------------------------------------------------
// The error of the first rule that matches op and one of the paths (counting it), or none.
FileError take_fault(std::string_view op, std::string_view path, std::string_view path2 = {});
// Re-reads KORVO_FAULTS (called by init_workstation).
void load_env_faults();

}  // namespace files::detail
