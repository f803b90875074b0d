#pragma once
// Capture mode inside the layer: the overlay that takes every change instead of the disk, and
// the view of a path that every operation asks while capturing (the overlay's word on it, or
// else the disk's). Not for use outside src/platform/files/.
#include <map>
#include <set>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/internal.h"

#include <sys/types.h>
#include <time.h>

namespace files::detail::capture {

bool on();

// The overlay's word on one path.
struct Node {
  enum class Kind { file, directory, gone };
  Kind kind = Kind::gone;
  std::string ws;    // full workstation path, as spelled when first touched
  std::string name;  // last component: as stored on disk when it was there, else as spelled
  std::string bytes;
  bool read_only = false;
  // The key of the disk file whose content at first touch these bytes are (a backup, a move, a
  // copy of it), so that a commit makes them a second name of that file instead of a copy.
  std::string origin;
  bool shared = false;  // `bytes` stay empty: they are the origin's bytes before the run
  bool sibling_backup = false;  // a sibling backup copy of the origin
};

// What stood at a path on the disk when the overlay first touched it.
struct DiskState {
  bool exists = false;
  bool is_file = false;
  bool read_only = false;
  bool unread = false;  // a file whose bytes could not be read
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  struct timespec mtime {};
};

struct Overlay {
  std::map<std::string, Node> nodes;  // by key (upper-case full path)
  std::vector<std::string> order;     // keys in first-changed order
  std::set<std::string> ordered;      // the keys in `order`
  std::map<std::string, std::optional<std::string>> before;  // the disk's bytes at first touch
  std::map<std::string, std::string> backups;                // the last backup made of a key
  std::map<std::string, DiskState> disk;                     // the disk's state at first touch
  // A run's transaction only: reads of existing files that failed (a change of such a file is
  // never committed), and the disk files locked for the run, held until its commit.
  std::map<std::string, FileError> failed_reads;
  std::set<std::string> attempted;  // keys the run set out to change, whether it could or not
  std::set<std::string> kept_only;  // keys whose `before` a kept read gave, not recorded since
  std::map<std::string, Fd> held;
  std::set<std::pair<dev_t, ino_t>> held_inodes;  // the files behind `held`
};
Overlay& overlay();

// The changes of one step that either all stand or none (a commit, move_files): while it lives,
// the overlay keeps each path's state before the step's first change of it, and rollback()
// puts them back. Cheap: nothing is copied for paths the step does not change.
class Step {
 public:
  Step();
  ~Step();
  Step(const Step&) = delete;
  Step& operator=(const Step&) = delete;
  void rollback();
  void keep(const std::string& key);  // called by every change of the overlay

 private:
  struct Saved {
    std::optional<Node> node;
    bool recorded = false;  // the path was in `before` already
    bool ordered = false;   // ... and in `order`
  };
  std::map<std::string, Saved> saved_;
};

// What stands at a path while capturing.
struct View {
  FileError error = FileError::none;  // as resolve() tells: a directory of the path is missing ...
  std::string ws;                     // full workstation path as spelled
  std::string key;                    // the overlay's key
  std::string name;                   // last component, as stored (or as spelled when new)
  const Node* node = nullptr;         // the overlay's word, when it has one
  Target disk;                        // the disk's, when the overlay has none
  bool exists = false;
  bool is_file = false;
  bool is_directory = false;
  bool is_root = false;
  bool read_only = false;
  bool under_overlay = false;         // its directory is one the overlay made
  // The overlay has nothing to say: the disk answers (through `disk`).
  bool from_disk() const { return node == nullptr && !under_overlay; }
};
View look(std::string_view path);
std::string key_of(std::string_view full);
std::string parent_key(const std::string& key);

// not_found when the directory that would hold it exists, else path_not_found.
FileError missing_error(const View& v);
// The checks a change of an existing file passes (a special file, read-only, another process's
// lock on the disk file, which `lock` then holds).
FileError check_changeable(const View& v, Fd& lock);
// Holds the run's lock `fd` on the disk file of `key` until the commit.
void hold(const std::string& key, Fd fd);
// The bytes of an existing file: the overlay's, or read from the disk (faults not counted).
FileError bytes_of(const View& v, std::string& out);

// Changes of the overlay; each records the disk's state of the path first, once. `origin`: the
// key of the disk file whose old content `bytes` are, or empty.
void put_file(const View& v, std::string bytes, bool read_only, std::string origin = {});
// A file whose bytes are those the disk file of key `origin` held when first touched (a backup,
// a copy, a move of it): no copy of them is made. `origin` must be recorded (record_source).
void put_shared(const View& v, const std::string& origin, bool read_only);
// The bytes of a file node.
const std::string& content(const Node& n);
// The bytes the disk held at `key` when first touched (empty when it held none).
const std::string& before_bytes(const std::string& key);
// The disk's state of a path the overlay has not changed but whose content it copies (the
// source of a copy or a move), so that the commit can find that content again.
void record_source(const View& v);
// The origin a copy of `v`'s bytes carries: its own key when the disk answers, else its node's.
std::string origin_of(const View& v);
// Marks the file node of `key` as the sibling backup copy of its origin (or not).
void mark_sibling_backup(const std::string& key, bool backup);
// The keys whose overlay word changes the disk, in first-changed order: a directory made, a
// file made, changed or removed. A file that ends with the bytes it began with is no change,
// and neither is a sibling backup of a file that ends as it began (it would only push out the
// older backup).
std::vector<std::string> changed_keys();
// A read of an existing file failed while a transaction runs.
void note_failed_read(const std::string& key, FileError e);
// ... and is tried again.
void forget_failed_read(const std::string& key);
// Reads inside a run that holds the workstation's lock are kept: the disk's bytes and state as
// the run first read them, so that a later read of the same file costs nothing and the commit
// holds the file to what the run read, not to what a later look found.
bool keeps_reads();
// The bytes the run read of the disk file `v` (from_disk) earlier, or nothing.
const std::string* kept_read(const View& v);
// Keeps a successful read of the disk file `v` through the open `fd`.
void keep_read(const View& v, int fd, const std::string& bytes);
// The run sets out to change `key` (a rewrite, write, removal, rename or copy onto it). A run
// that had not taken the workstation's lock yet takes it now, before any file's lock: the
// error when it cannot be had.
FileError note_attempt(const std::string& key);
void put_gone(const View& v);
void put_directory(const View& v);
void note_backup(const View& file, const std::string& backup_ws);

// One step of move_files and of a commit's moves, made in the overlay with the checks the disk's
// step makes; on failure `failed` gets the path the error concerns (the caller restores the
// overlay).
FileError move_step(const Move& m, std::string* failed);

// The key of `name` in the directory of key `dir_key`.
std::string child_key(const std::string& dir_key, std::string_view name);

// Files (ordinary, not gone) in the directory of key `dir_key` that the overlay holds, and
// whether the overlay says anything about `key`.
std::vector<const Node*> files_in(const std::string& dir_key);
const Node* node_at(const std::string& key);

}  // namespace files::detail::capture
