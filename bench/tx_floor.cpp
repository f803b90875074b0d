// The floor bench/tx.sh holds every unattended run against: the least work that brings a
// workstation to the run's end state crash-safely, as one transaction, knowing the new bytes
// already. For each file, in the plan's (sorted) order: opened beneath the root, locked with
// flock, checked to be still the file the path names, read and hashed; the new bytes hashed
// and written to a temporary in the same directory, synced. Then one journal entry (paths,
// old and new hashes, the staged names, the old bytes only of a file no backup keeps) is
// written and synced, with its directory, before the first replace. Then each backup is a hard
// link to the old inode, each temporary is renamed into place, each removed file unlinked,
// each touched directory synced once, and the entry marked complete. What it leaves out is
// only what crash safety does not need: no case-insensitive names, no backup numbering, no
// closes before exit.
//
// usage: tx_floor <plan>
// The plan, one record a line, fields separated by tabs, paths relative to the root with '/':
//   root     <host directory of the drives>
//   journal  <directory of the entry>   (made, with its parent synced, when missing)
//   arg      <text>                     the run's arguments, for the entry
//   modify   <path> <file of the new bytes> <backup path or ->
//   create   <path> <file of the new bytes>
//   remove   <path> <backup path or ->
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "admin/sha256.h"

namespace {

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "tx_floor: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

int open_beneath(int root, const std::string& path, int flags, mode_t mode = 0) {
  open_how how{};
  how.flags = static_cast<unsigned long long>(flags | O_CLOEXEC);
  how.mode = mode;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  return static_cast<int>(::syscall(SYS_openat2, root, path.c_str(), &how, sizeof how));
}

std::string read_all(int fd, off_t size, const std::string& what) {
  std::string bytes(static_cast<size_t>(size), '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail("read " + what);
    got += static_cast<size_t>(n);
  }
  return bytes;
}

void write_all(int fd, const std::string& bytes, const std::string& what) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail("write " + what);
    done += static_cast<size_t>(n);
  }
}

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  size_t pos = 0;
  for (;;) {
    size_t tab = line.find('\t', pos);
    out.push_back(line.substr(pos, tab == std::string::npos ? std::string::npos : tab - pos));
    if (tab == std::string::npos) return out;
    pos = tab + 1;
  }
}

std::string dir_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string name_of(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// C/VELTRO/TARBO.INI -> C:\VELTRO\TARBO.INI, as the entry names files.
std::string workstation_path(const std::string& path) {
  std::string out = path.substr(0, 1) + ":";
  for (size_t i = 1; i < path.size(); ++i) out += path[i] == '/' ? '\\' : path[i];
  return out;
}

struct Change {
  std::string kind{}, path{}, source{}, backup{};
  int dir = -1, fd = -1;
  mode_t mode = 0644;
  std::string old_hash = "-", new_hash = "-", old_bytes{}, temp{};
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tx_floor <plan>\n");
    return 2;
  }
  std::string root_path, journal_dir;
  std::vector<std::string> args;
  std::vector<Change> changes;
  {
    std::ifstream plan(argv[1]);
    if (!plan) fail(std::string("open ") + argv[1]);
    for (std::string line; std::getline(plan, line);) {
      if (line.empty()) continue;
      auto f = fields(line);
      if (f[0] == "root" && f.size() == 2) root_path = f[1];
      else if (f[0] == "journal" && f.size() == 2) journal_dir = f[1];
      else if (f[0] == "arg" && f.size() == 2) args.push_back(f[1]);
      else if (f[0] == "modify" && f.size() == 4) changes.push_back({.kind = f[0], .path = f[1], .source = f[2], .backup = f[3] == "-" ? "" : f[3]});
      else if (f[0] == "create" && f.size() == 3) changes.push_back({.kind = f[0], .path = f[1], .source = f[2]});
      else if (f[0] == "remove" && f.size() == 3) changes.push_back({.kind = f[0], .path = f[1], .backup = f[2] == "-" ? "" : f[2]});
      else {
        std::fprintf(stderr, "tx_floor: bad plan line: %s\n", line.c_str());
        return 2;
      }
    }
  }
  if (root_path.empty() || journal_dir.empty()) {
    std::fprintf(stderr, "tx_floor: the plan names no root or no journal\n");
    return 2;
  }
  // One lock order for every run: sorted workstation paths.
  std::sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) { return a.path < b.path; });

  int root = ::open(root_path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (root < 0) fail("open " + root_path);
  std::map<std::string, int> dirs;  // every directory touched, opened once
  auto dir_fd = [&](const std::string& dir) {
    auto [it, fresh] = dirs.try_emplace(dir, -1);
    if (fresh && (it->second = open_beneath(root, dir, O_RDONLY | O_DIRECTORY)) < 0) fail("open " + dir);
    return it->second;
  };

  // Lock, read and hash the old files; stage the new bytes, synced, beside them.
  for (auto& c : changes) {
    c.dir = dir_fd(dir_of(c.path));
    const std::string name = name_of(c.path);
    if (c.kind != "create") {
      c.fd = ::openat(c.dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
      if (c.fd < 0) fail("open " + c.path);
      if (::flock(c.fd, LOCK_EX) != 0) fail("flock " + c.path);
      struct stat held, named;
      // The path may have been replaced while the lock was waited for.
      if (::fstat(c.fd, &held) != 0 || ::fstatat(c.dir, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
          held.st_ino != named.st_ino || held.st_dev != named.st_dev) {
        errno = ESTALE;
        fail("lock " + c.path);
      }
      c.mode = held.st_mode & 07777;
      c.old_bytes = read_all(c.fd, held.st_size, c.path);
      c.old_hash = dv::admin::sha256_hex(c.old_bytes);
      // Only a file no backup keeps needs its old bytes in the entry.
      if (!c.backup.empty()) std::string().swap(c.old_bytes);
    }
    if (c.kind != "remove") {
      int src = ::open(c.source.c_str(), O_RDONLY | O_CLOEXEC);
      struct stat st;
      if (src < 0 || ::fstat(src, &st) != 0) fail("open " + c.source);
      std::string bytes = read_all(src, st.st_size, c.source);
      ::close(src);
      c.new_hash = dv::admin::sha256_hex(bytes);
      c.temp = "." + name + ".txtmp";
      int t = ::openat(c.dir, c.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, c.mode);
      if (t < 0) fail("create temporary of " + c.path);
      write_all(t, bytes, c.temp);
      if (::fsync(t) != 0) fail("fsync " + c.temp);
      ::close(t);
    }
  }

  // The entry: the transaction's intent, durable before anything is replaced.
  const std::string jparent = dir_of(journal_dir);
  bool made = false;
  int jdir = open_beneath(root, journal_dir, O_RDONLY | O_DIRECTORY);
  if (jdir < 0 && errno == ENOENT) {
    if (::mkdirat(dir_fd(jparent), name_of(journal_dir).c_str(), 0755) != 0) fail("mkdir " + journal_dir);
    made = true;
    jdir = open_beneath(root, journal_dir, O_RDONLY | O_DIRECTORY);
  }
  if (jdir < 0) fail("open " + journal_dir);
  unsigned number = 1;
  if (!made) {
    // Numbered after the newest entry there.
    int scan = ::dup(jdir);
    if (DIR* d = scan >= 0 ? ::fdopendir(scan) : nullptr) {
      while (dirent* e = ::readdir(d)) {
        unsigned n = 0;
        if (std::sscanf(e->d_name, "%8u.JNL", &n) == 1 && n >= number) number = n + 1;
      }
      ::closedir(d);
    }
  }
  char entry_name[32];
  std::snprintf(entry_name, sizeof entry_name, "%08u.JNL", number);
  std::string entry = "DEVADODU JOURNAL 1\r\n";
  for (const auto& a : args) entry += "ARG " + a + "\r\n";
  for (const auto& c : changes) {
    entry += "FILE " + workstation_path(c.path) + "\r\n";
    entry += c.kind == "create" ? std::string("CREATED\r\n")
             : c.backup.empty() ? std::string("NONE\r\n")
                                : "BACKUP " + workstation_path(c.backup) + "\r\n";
    if (!c.temp.empty()) entry += "STAGED " + c.temp + "\r\n";
    entry += "BEFORE " + c.old_hash + "\r\nAFTER " + c.new_hash + "\r\n";
    if (c.kind != "create" && c.backup.empty())
      entry += "COPY " + c.old_hash + " " + std::to_string(c.old_bytes.size()) + "\r\n" + c.old_bytes + "\r\n";
  }
  entry += "END " + std::to_string(changes.size()) + "\r\n";
  int jfd = ::openat(jdir, entry_name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (jfd < 0) fail(std::string("create ") + entry_name);
  write_all(jfd, entry, entry_name);
  if (::fsync(jfd) != 0) fail(std::string("fsync ") + entry_name);
  if (::fsync(jdir) != 0) fail("fsync " + journal_dir);
  // A new journal directory's own name must be durable too, before any replace relies on it.
  if (made && ::fsync(dir_fd(jparent)) != 0) fail("fsync " + jparent);

  // The commit: backups as links to the old inodes first, so no path is ever missing.
  std::vector<int> touched;
  for (const auto& c : changes) {
    if (!c.backup.empty()) {
      int bdir = dir_fd(dir_of(c.backup));
      if (::linkat(c.dir, name_of(c.path).c_str(), bdir, name_of(c.backup).c_str(), 0) != 0) fail("link " + c.backup);
      touched.push_back(bdir);
    }
    const std::string name = name_of(c.path);
    if (c.kind == "modify") {
      if (::renameat(c.dir, c.temp.c_str(), c.dir, name.c_str()) != 0) fail("rename " + c.path);
    } else if (c.kind == "create") {
      if (::renameat2(c.dir, c.temp.c_str(), c.dir, name.c_str(), RENAME_NOREPLACE) != 0) fail("rename " + c.path);
    } else if (::unlinkat(c.dir, name.c_str(), 0) != 0) {
      fail("remove " + c.path);
    }
    touched.push_back(c.dir);
  }
  std::sort(touched.begin(), touched.end());
  touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
  for (int d : touched)
    if (::fsync(d) != 0) fail("fsync a directory");

  static const char kComplete[] = "COMPLETE\r\n";
  if (::pwrite(jfd, kComplete, sizeof kComplete - 1, static_cast<off_t>(entry.size())) != sizeof kComplete - 1)
    fail(std::string("mark ") + entry_name);
  if (::fdatasync(jfd) != 0) fail(std::string("fdatasync ") + entry_name);
  return 0;  // the locks go with the process
}
