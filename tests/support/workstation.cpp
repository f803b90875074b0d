/*
 * Builds a throwaway workstation on disk and lets tests act on it from the host side and from
 * other processes. ScratchRoot swaps the KORVO_ variables of the process for its own and puts the
 * old ones back at the end; its file helpers all go through host() to find the real path. The
 * variables belong to the whole process, so scopes that change them must end in the reverse order
 * of their start. The lock helpers fork, because they stand for another program using the same
 * file.
 */
#include "support/workstation.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/files/files.h"

extern char** environ;

namespace fs = std::filesystem;

namespace testsupport {
namespace {

// Returns copies, so that callers may change the environment while they go through the list. Only
// the first '=' splits an entry: "KORVO_X=a=b" has the value "a=b".
std::vector<std::pair<std::string, std::string>> korvo_variables() {
  std::vector<std::pair<std::string, std::string>> r;
  for (char** e = environ; e && *e; ++e) {
    std::string_view kv = *e;
    if (kv.rfind("KORVO_", 0) != 0) continue;
    size_t eq = kv.find('=');
    if (eq == std::string_view::npos) continue;
    r.emplace_back(std::string(kv.substr(0, eq)), std::string(kv.substr(eq + 1)));
  }
  return r;
}

void clear_korvo_variables() {
  for (auto& [name, value] : korvo_variables()) ::unsetenv(name.c_str());
}

}  // namespace

ScratchRoot::ScratchRoot(std::string_view drives) {
  saved_env_ = korvo_variables();
  clear_korvo_variables();
  std::string tmpl = (fs::temp_directory_path() / "dv-ws-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  root_ = tmpl;
  for (char d : drives) fs::create_directories(root_ + "/" + std::string(1, d));
  ::setenv("KORVO_ROOT", root_.c_str(), 1);
}

ScratchRoot::~ScratchRoot() {
  std::error_code ec;
  // Read-only files and directories must not keep the tree alive. A link is left as it is:
  // its target may lie outside the tree.
  for (auto& e : fs::recursive_directory_iterator(root_, ec))
    if (!e.is_symlink(ec)) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(root_, ec);
  // Clearing first also removes KORVO_ROOT and whatever the test set itself, which restoring the
  // saved values alone would leave behind.
  clear_korvo_variables();
  for (auto& [name, value] : saved_env_) ::setenv(name.c_str(), value.c_str(), 1);
}

std::string ScratchRoot::host(std::string_view ws) const {
  std::string p = root_;
  if (ws.empty()) return p;
  p += '/';
  p += ws[0];
  // Starts past the drive letter and colon. For "C:\A\b.txt" the path is <root>/C, the first
  // backslash adds '/', then follow "A", '/' and "b.txt". Doubled backslashes give a single '/',
  // and "C:" alone is the drive directory.
  for (size_t i = 2; i < ws.size(); ++i) {
    if (ws[i] == '\\') {
      if (p.back() != '/') p += '/';
    } else {
      p += ws[i];
    }
  }
  return p;
}

void ScratchRoot::put(std::string_view ws, std::string_view bytes) const {
  std::string h = host(ws);
  fs::create_directories(fs::path(h).parent_path());
  std::ofstream f(h, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!f) throw std::runtime_error("cannot write " + h);
}

std::optional<std::string> ScratchRoot::get(std::string_view ws) const {
  std::ifstream f(host(ws), std::ios::binary);
  if (!f) return std::nullopt;
  std::ostringstream s;
  // An empty file sets the fail bit of `s`, yet str() is still an empty string, so it stays
  // distinct from a missing file.
  s << f.rdbuf();
  return s.str();
}

bool ScratchRoot::present(std::string_view ws) const {
  struct stat st;
  // lstat does not follow links, so a link whose target is gone still counts as present; mode()
  // looks at the target.
  return ::lstat(host(ws).c_str(), &st) == 0;
}

void ScratchRoot::set_mode(std::string_view ws, mode_t mode) const {
  if (::chmod(host(ws).c_str(), mode) != 0) throw std::runtime_error("chmod failed");
}

mode_t ScratchRoot::mode(std::string_view ws) const {
  struct stat st;
  if (::stat(host(ws).c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

std::vector<std::string> ScratchRoot::listing(std::string_view ws_dir, bool temporaries) const {
  std::vector<std::string> r;
  std::error_code ec;
  // A directory that cannot be opened gives an empty list, not an exception.
  for (auto& e : fs::directory_iterator(host(ws_dir), ec)) {
    std::string name = e.path().filename().string();
    if (temporaries || name.rfind(".dv-", 0) != 0) r.push_back(std::move(name));
  }
  std::sort(r.begin(), r.end());
  return r;
}

void ScratchRoot::make_dir(std::string_view ws) const { fs::create_directories(host(ws)); }

void ScratchRoot::copy_from(const std::string& host_dir) const {
  fs::copy(host_dir, root_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

bool ScratchRoot::start(std::string* error) const {
  std::string err;
  const bool ok = files::init_workstation(&err);
  if (error) *error = err;
  return ok;
}

std::string slurp(const std::string& host) {
  std::ifstream f(host, std::ios::binary);
  if (!f) return "<missing>";
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

EnvVar::EnvVar(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  // The old value is copied before the change, as setenv may invalidate the pointer from getenv. A
  // variable that was set but empty comes back empty, not unset.
  if (const char* v = std::getenv(name_.c_str())) old_ = v;
  if (value) ::setenv(name_.c_str(), value->c_str(), 1);
  else ::unsetenv(name_.c_str());
}

EnvVar::~EnvVar() {
  if (old_) ::setenv(name_.c_str(), old_->c_str(), 1);
  else ::unsetenv(name_.c_str());
}

// Two pipes join the processes: on `ready` the child reports one byte, 'y' or 'n', and on `hold`
// nothing is ever written, its closing being the signal to let go. The child opens the file
// itself, since a flock belongs to the open file and not to the process.
ForeignLock::ForeignLock(const std::string& host_path, bool exclusive) {
  // The release end must stay with this process alone: a program run started meanwhile (the
  // pipes close on exec) or another holder's child (which closes what it inherits) would
  // otherwise keep the lock alive after release().
  int ready[2], hold[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) return;
  if (::pipe2(hold, O_CLOEXEC) != 0) {
    ::close(ready[0]);
    ::close(ready[1]);
    return;
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    // Closes everything from 3 up but the two ends the child uses. With ready = {3, 4} and hold =
    // {5, 6} it keeps 4 and 5: the first range closes 3, the middle one (5 to 4) is refused and
    // closes nothing, the last closes 6 and above. Had the child kept 6, its own copy of the write
    // end, its read would never end.
    const int keep_lo = std::min(ready[1], hold[0]), keep_hi = std::max(ready[1], hold[0]);
    ::close_range(3, static_cast<unsigned>(keep_lo - 1), 0);
    ::close_range(static_cast<unsigned>(keep_lo + 1), static_cast<unsigned>(keep_hi - 1), 0);
    ::close_range(static_cast<unsigned>(keep_hi + 1), ~0U, 0);
    int fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
    // Without LOCK_NB the child waits for a lock held elsewhere, and the constructor waits with
    // it.
    char ok = (fd >= 0 && ::flock(fd, exclusive ? LOCK_EX : LOCK_SH) == 0) ? 'y' : 'n';
    (void)!::write(ready[1], &ok, 1);
    char c;
    (void)!::read(hold[0], &c, 1);  // returns when the parent closes its end
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(hold[0]);
  release_fd_ = hold[1];
  char ok = 'n';
  // A child that dies before it reports ends the read with 0 bytes, and held_ stays false.
  if (pid_ > 0 && ::read(ready[0], &ok, 1) == 1) held_ = ok == 'y';
  ::close(ready[0]);
}

ForeignLock::~ForeignLock() { release(); }

void ForeignLock::release() {
  // The close must come before waitpid, since the child exits only when this end is gone. Once the
  // wait returns, the child and its lock are gone too; a further call does nothing.
  if (release_fd_ >= 0) ::close(release_fd_);
  release_fd_ = -1;
  if (pid_ > 0) {
    int status;
    ::waitpid(pid_, &status, 0);
  }
  pid_ = -1;
  held_ = false;
}

int run_in_child(const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid == 0) {
    // The child leaves by _exit even after an exception (code 125), so it never returns into the
    // test runner or flushes output buffered before the fork. An exit code keeps just its low 8
    // bits: 256 would read as 0.
    int rc = 1;
    try {
      rc = body();
    } catch (...) {
      rc = 125;
    }
    ::_exit(rc);
  }
  if (pid < 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

bool other_process_can_lock(const std::string& host_path, bool exclusive) {
  return run_in_child([&] {
           int fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
           if (fd < 0) return 2;
           // 0 is a lock obtained, 1 one refused and 2 a file that cannot be opened; the last two
           // both give false. The child's exit drops the lock again.
           return ::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0 ? 0 : 1;
         }) == 0;
}

}  // namespace testsupport
