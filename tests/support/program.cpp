/*
 * Starts a program in a child process with a prepared environment and collects its exit code and
 * output. The constructor forks and points the child's output at two files in a fresh temporary
 * directory; wait() polls for the end, then reads those files, and the destructor removes the
 * directory. Files rather than pipes mean that a child with much to say never blocks on a reader.
 */
#include "support/program.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "support/workstation.h"

extern char** environ;

namespace fs = std::filesystem;

namespace testsupport {
namespace {

constexpr auto kHung = std::chrono::seconds(60);

bool dropped_variable(std::string_view name) {
  return name.rfind("KORVO_", 0) == 0 || name == "DISPLAY" || name == "WAYLAND_DISPLAY";
}

// The settings of the launch come after the inherited ones, so they win: with clean_env and
// DISPLAY set in `env`, the run gets that DISPLAY and not the host's.
std::vector<std::string> environment(const Launch& l) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e != nullptr; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq == nullptr) continue;
    std::string name(*e, static_cast<size_t>(eq - *e));
    if (!l.clean_env || !dropped_variable(name)) vars[name] = eq + 1;
  }
  for (const auto& [name, value] : l.env) {
    if (value) vars[name] = *value;
    else vars.erase(name);
  }
  std::vector<std::string> out;
  for (const auto& [name, value] : vars) out.push_back(name + "=" + value);
  return out;
}

}  // namespace

std::string program_path() {
  const char* other = std::getenv("DV_TEST_PROGRAM");
  return other && *other ? other : DEVADODU_BINARY;
}

Running::Running(const Launch& l) {
  // The strings and pointer arrays are finished before the fork, since allocating in the child of
  // a threaded process can deadlock. The pointers lead into these vectors, which must not change
  // afterwards.
  std::vector<std::string> env_strings = environment(l);
  std::vector<char*> envp;
  for (std::string& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_strings = {l.program.empty() ? program_path() : l.program};
  argv_strings.insert(argv_strings.end(), l.args.begin(), l.args.end());
  std::vector<char*> argv;
  for (std::string& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  std::string tmpl = (fs::temp_directory_path() / "dv-run-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  dir_ = tmpl;
  const std::string out = dir_ + "/out", err = dir_ + "/err";
  pid_ = ::fork();
  if (pid_ == 0) {
    int in = ::open("/dev/null", O_RDONLY);
    int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in, 0);
    ::dup2(o, 1);
    ::dup2(e, 2);
    // Groups go first, since a process that has given up root may no longer change them. The
    // output files are already open, as the mkdtemp directory admits only its owner.
    if (l.uid) {
      if (::setgroups(0, nullptr) != 0 || ::setresgid(l.gid, l.gid, l.gid) != 0 ||
          ::setresuid(*l.uid, *l.uid, *l.uid) != 0)
        ::_exit(126);
    }
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  started_ = std::chrono::steady_clock::now();
}

// The emptied source neither waits for the child nor deletes the directory when it is destroyed.
Running::Running(Running&& o) noexcept : pid_(o.pid_), dir_(std::move(o.dir_)), started_(o.started_) {
  o.pid_ = -1;
  o.dir_.clear();
}

Running::~Running() {
  if (pid_ > 0) wait();
  std::error_code ec;
  if (!dir_.empty()) fs::remove_all(dir_, ec);
}

Outcome Running::wait() {
  Outcome o;
  if (pid_ <= 0) return o;
  int status = 0;
  bool stopped = false;
  for (;;) {
    // waitpid has no time limit of its own, hence the polling.
    pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_ || (r < 0 && errno != EINTR)) break;
    if (std::chrono::steady_clock::now() - started_ > kHung) {
      ::kill(pid_, SIGKILL);
      while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      stopped = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // A second wait() now returns a default Outcome, and the destructor does not wait again.
  pid_ = -1;
  // Without the flag, a run stopped here would report 128 + 9 = 137, like one killed from outside.
  if (stopped) o.exit_code = -1;
  else if (WIFEXITED(status)) o.exit_code = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) o.exit_code = 128 + WTERMSIG(status);
  o.out = slurp(dir_ + "/out");
  o.err = slurp(dir_ + "/err");
  return o;
}

Outcome run(const Launch& l) { return Running(l).wait(); }

std::string command_output(const std::string& shell_command) {
  std::string out;
  FILE* p = ::popen(shell_command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

}  // namespace testsupport
