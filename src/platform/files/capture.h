#pragma once
// Capture mode inside the layer: the overlay that takes every change instead of the disk, and
// the view of a path that every operation asks while capturing (the overlay's word on it, or
// else the disk's). Not for use outside src/platform/files/.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/internal.h"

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
};

struct Overlay {
  std::map<std::string, Node> nodes;  // by key (upper-case full path)
  std::vector<std::string> order;     // keys in first-touched order
  std::map<std::string, std::optional<std::string>> before;  // the disk's bytes at first touch
  std::map<std::string, std::string> backups;                // the last backup made of a key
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
    bool recorded = false;  // the path was in `before` and `order` already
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
// The bytes of an existing file: the overlay's, or read from the disk (faults not counted).
FileError bytes_of(const View& v, std::string& out);

// Changes of the overlay; each records the disk's state of the path first, once.
void put_file(const View& v, std::string bytes, bool read_only);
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
