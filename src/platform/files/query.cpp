// Questions about files and directories, the read-only attribute, pattern listings and
// directory creation.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/files/capture.h"
#include "platform/files/internal.h"

namespace files {

using namespace detail;

// False covers both a path that is not there and one that could not be looked up, so it does not
// prove that the name is free.
bool exists(std::string_view path) {
  if (capture::on()) {
    capture::View v = capture::look(path);
    return v.error == FileError::none && v.exists;
  }
  Target t = resolve(path);
  return t.error == FileError::none && t.exists;
}

bool is_file(std::string_view path) {
  if (capture::on()) {
    capture::View v = capture::look(path);
    return v.error == FileError::none && v.is_file;
  }
  Target t = resolve(path);
  // The mode is tested last, as it is used only for a path that resolved and exists.
  return t.error == FileError::none && t.exists && S_ISREG(t.st.st_mode);
}

bool is_directory(std::string_view path) {
  if (capture::on()) {
    capture::View v = capture::look(path);
    return v.error == FileError::none && v.is_directory;
  }
  Target t = resolve(path);
  return t.error == FileError::none && t.exists && S_ISDIR(t.st.st_mode);
}

bool is_read_only(std::string_view path) {
  if (capture::on()) {
    capture::View v = capture::look(path);
    return v.error == FileError::none && v.read_only;
  }
  Target t = resolve(path);
  return t.error == FileError::none && t.exists && S_ISREG(t.st.st_mode) &&
         read_only_mode(t.st.st_mode);
}

FileError set_read_only(std::string_view path, bool ro) {
  if (capture::on()) {
    capture::View v = capture::look(path);
    if (v.error != FileError::none) return v.error;
    if (!v.exists) return capture::missing_error(v);
    if (v.is_directory) return FileError::is_directory;
    // An attribute that already has the asked value puts nothing in the overlay, so the call adds
    // no change to commit.
    if (v.read_only == ro) return FileError::none;
    std::string bytes;
    (void)capture::bytes_of(v, bytes);
    capture::put_file(v, std::move(bytes), ro);
    return FileError::none;
  }
  Target t = resolve(path);
  if (t.error != FileError::none) return t.error;
  if (!t.exists) return missing_error(t);
  if (S_ISDIR(t.st.st_mode)) return FileError::is_directory;
  // Masking off the file type leaves the permission, setuid, setgid and sticky bits, so the
  // comparison below covers just what chmod would set.
  mode_t m = t.st.st_mode & 07777;
  // Clearing the attribute gives back the owner's write bit only: the least that makes the
  // file writable again.
  mode_t nm = ro ? (m & ~mode_t(0222)) : (m | S_IWUSR);
  // Mode 0664 made read-only becomes 0444, and clearing that gives 0644: the group's write bit
  // does not come back. Asking for read-only on 0444 again changes nothing and skips the chmod.
  if (nm == m) return FileError::none;
  if (::chmod(t.host.c_str(), nm) != 0) return from_errno(errno);
  return FileError::none;
}

std::string kind_of(std::string_view path) {
  if (capture::on()) {
    capture::View v = capture::look(path);
    // An overlay entry can only be a file or a directory here. A view that comes from the disk
    // falls through to resolve, whose mode also tells pipes, devices and sockets apart.
    if (!v.from_disk()) return v.error != FileError::none || !v.exists ? "" : v.is_file ? "file" : "directory";
  }
  Target t = resolve(path);
  if (t.error != FileError::none || !t.exists) return "";
  const mode_t m = t.st.st_mode;
  if (S_ISREG(m)) return "file";
  if (S_ISDIR(m)) return "directory";
  if (S_ISFIFO(m)) return "named pipe (FIFO)";
  if (S_ISCHR(m) || S_ISBLK(m)) return "device";
  if (S_ISSOCK(m)) return "socket";
  return "special file";
}

std::optional<std::uint64_t> file_size(std::string_view path) {
  if (capture::on()) {
    capture::View v = capture::look(path);
    // The overlay's content is measured when it holds the file, so the size includes changes not
    // yet committed; a file still on the disk needs only its stat.
    if (!v.from_disk()) {
      if (v.error != FileError::none || !v.is_file) return std::nullopt;
      return static_cast<std::uint64_t>(capture::content(*v.node).size());
    }
  }
  Target t = resolve(path);
  if (t.error != FileError::none || !t.exists || !S_ISREG(t.st.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(t.st.st_size);
}

namespace {

// "*.*" names every file, also those without an extension, as on the workstation.
bool name_matches(std::string_view pattern, std::string_view name) {
  if (wildcard_match(pattern, name)) return true;
  // The pattern "READ*.*" matches "README" by being tried again as "READ*". Only names without a
  // dot get this second try: otherwise "*x.*" would wrongly take "a.bx" through "*x".
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos)
    return wildcard_match(pattern.substr(0, pattern.size() - 2), name);
  return false;
}

// A host directory named on purpose, outside the workstation: read by its name.
std::vector<std::string> host_matches(const std::string& dir, const std::string& pat) {
  std::vector<std::string> out;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return out;
  while (dirent* e = ::readdir(d)) {
    std::string_view n = e->d_name;
    // Names with the temporary prefix are skipped because a rewrite stages its unfinished content
    // under them in the same directory.
    if (n == "." || n == ".." || n.substr(0, kTempPrefix.size()) == kTempPrefix) continue;
    if (!name_matches(pat, n)) continue;
    struct stat st;
    // stat follows links, so a link to an ordinary file is listed under the link's own name, and a
    // dangling one is left out.
    if (::stat((dir + "/" + std::string(n)).c_str(), &st) == 0 && S_ISREG(st.st_mode)) out.emplace_back(n);
  }
  ::closedir(d);
  return out;
}

// The ordinary files of the directory of `t` whose names match `pat`, not sorted: read afresh
// (unless this resolution read it), through the handle the resolution found it by.
std::vector<std::string> disk_matches(const Target& t, const std::string& pat) {
  std::vector<std::string> out;
  if (!t.ws.empty() && t.ws[0] == '/') return host_matches(t.dir, pat);
  // The shared pointer keeps the descriptor open for both the listing and the fstatat calls below,
  // whether it came from the resolution or is opened here.
  std::shared_ptr<const Fd> dir = t.dir_fd;
  if (!dir) {
    int err;
    Fd fd = open_beneath(t.dir_key, O_RDONLY | O_DIRECTORY, err);
    if (!fd.ok()) return out;
    dir = std::make_shared<const Fd>(std::move(fd));
  }
  const std::vector<DirEntry>* names = list_names(t.dir_key, [&] { return dir->get(); });
  if (!names) return out;
  for (const DirEntry& e : *names) {
    if (!name_matches(pat, e.name)) continue;
    struct stat st;
    // The entry type settles plain files and directories without a call. Links and entries of
    // unknown type cost an fstatat, which follows links.
    if (e.type == DT_REG || (e.type != DT_DIR && ::fstatat(dir->get(), e.name.c_str(), &st, 0) == 0 && S_ISREG(st.st_mode)))
      out.push_back(e.name);
  }
  return out;
}

// Capture mode: the disk's names that the overlay says nothing about, and the overlay's files.
std::vector<std::string> captured_matches(const capture::View& v, const std::string& pat) {
  std::vector<std::string> out;
  // The directory asked on its own: the pattern may name a file the overlay holds.
  size_t sep = v.ws.find_last_of("\\/");
  // For "C:\*.TXT" the separator is at 2, and three characters are kept so that the root stays
  // "C:\". For "C:\DIR\*.TXT" it is at 6, which gives "C:\DIR".
  capture::View d = capture::look(v.ws.substr(0, sep == 2 && v.ws[1] == ':' ? 3 : sep));
  const std::string dir_key = d.key;
  // The disk is listed only if the directory itself still comes from it. A disk name with a node
  // in the overlay is dropped, or a rewritten file would be listed twice.
  if (d.from_disk() && d.error == FileError::none && d.is_directory)
    for (std::string& n : disk_matches(resolve(v.ws), pat))
      if (!capture::node_at(capture::child_key(dir_key, n))) out.push_back(std::move(n));
  for (const capture::Node* n : capture::files_in(dir_key))
    if (name_matches(pat, n->name)) out.push_back(n->name);
  return out;
}

}  // namespace

std::vector<std::string> find_files(std::string_view pattern) {
  std::vector<std::string> out;
  std::string pat;
  if (capture::on()) {
    capture::View v = capture::look(pattern);
    if (v.error != FileError::none || v.is_root) return out;
    // Only the last component is the pattern; a path ending in a separator leaves it empty and
    // finds nothing.
    pat = v.ws.substr(v.ws.find_last_of("\\/") + 1);
    if (pat.empty()) return out;
    out = captured_matches(v, pat);
  } else {
    Target t = resolve(pattern);
    if (t.error != FileError::none || t.is_root) return out;
    pat = t.ws.substr(t.ws.find_last_of("\\/") + 1);
    if (pat.empty()) return out;
    out = disk_matches(t, pat);
  }
  delay_at("list");
  // Neither readdir nor the overlay's names added after the disk's give a dependable order, so
  // sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

FileError make_directory(std::string_view path) {
  if (capture::on()) {
    capture::View v = capture::look(path);
    if (v.error != FileError::none) return v.error;
    // An existing file and an existing directory get the same error, so success means that this
    // call made the directory.
    if (v.exists || v.is_root) return FileError::access_denied;
    if (FileError e = capture::note_attempt(v.key); e != FileError::none) return e;
    capture::put_directory(v);
    return FileError::none;
  }
  Target t = resolve(path);
  if (t.error != FileError::none) return t.error;
  if (t.exists || t.is_root) return FileError::access_denied;
  if (::mkdir(t.host.c_str(), 0777) != 0) {
    FileError e = from_errno(errno);
    // mkdir makes one level only: its "not found" means a missing parent, which is reported as a
    // path error.
    return e == FileError::not_found ? FileError::path_not_found : e;
  }
  note_made(t, t.name, DT_DIR);
  // The new name is an entry of the parent, so it is the parent that is synced.
  sync_directory(t.dir);
  if (observing()) tell_change({t.ws, std::nullopt, std::nullopt, {}, true});
  return FileError::none;
}

}  // namespace files
