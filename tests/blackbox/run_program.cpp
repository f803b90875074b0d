#include "run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/help_library.h"

extern char** environ;

namespace fs = std::filesystem;

namespace bbshell {

std::string slurp(const std::string& host) {
  std::ifstream f(host, std::ios::binary);
  if (!f) return "<missing>";
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

namespace {

std::string scratch_dir(const char* prefix) {
  std::string tmpl = std::string("/tmp/") + prefix + "-XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  char* dir = ::mkdtemp(buf.data());
  return dir != nullptr ? std::string(dir) : std::string();
}

}  // namespace

Outcome run_program(const std::vector<std::string>& args,
                    const std::map<std::string, std::optional<std::string>>& env) {
  return run_program_at(DEVADODU_BINARY, args, env);
}

Outcome run_program_at(const std::string& program, const std::vector<std::string>& args,
                       const std::map<std::string, std::optional<std::string>>& env) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e != nullptr; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq != nullptr) vars[std::string(*e, static_cast<size_t>(eq - *e))] = eq + 1;
  }
  for (const auto& [name, value] : env) {
    if (value) vars[name] = *value;
    else vars.erase(name);
  }
  std::vector<std::string> env_strings;
  for (const auto& [name, value] : vars) env_strings.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);

  std::vector<std::string> argv_strings = {program};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  std::string dir = scratch_dir("dv-run");
  std::string out_path = dir + "/out", err_path = dir + "/err";
  Outcome o;
  pid_t pid = ::fork();
  if (pid == 0) {
    int in = ::open("/dev/null", O_RDONLY);
    int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  if (pid > 0) {
    int status = 0;
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > give_up) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        status = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (status == -1) o.exit_code = -1;
    else if (WIFEXITED(status)) o.exit_code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) o.exit_code = 128 + WTERMSIG(status);
  }
  o.out = slurp(out_path);
  o.err = slurp(err_path);
  std::error_code ec;
  fs::remove_all(dir, ec);
  return o;
}

std::map<std::string, std::string> snapshot(const std::string& host_dir) {
  std::map<std::string, std::string> shot;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(host_dir, ec)) {
    struct stat st {};
    if (::lstat(e.path().c_str(), &st) != 0) continue;
    std::string what = std::to_string(st.st_mode) + " " + std::to_string(st.st_ctim.tv_sec) + "." +
                       std::to_string(st.st_ctim.tv_nsec);
    if (S_ISREG(st.st_mode)) what += "\n" + slurp(e.path().string());
    shot[fs::relative(e.path(), host_dir).string()] = what;
  }
  return shot;
}

DemoCopy::DemoCopy() {
  ws_.copy_from(std::string(DEVADODU_SOURCE_DIR) + "/examples/workstation");
  testsupport::put_help_library(ws_);
}

}  // namespace bbshell
