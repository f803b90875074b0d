#include "program.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace fs = std::filesystem;

namespace filestest {
namespace {

std::string slurp(const std::string& host) {
  std::ifstream f(host, std::ios::binary);
  if (!f) return "<missing>";
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string scratch(const char* prefix) {
  std::string tmpl = std::string("/tmp/") + prefix + "-XXXXXX";
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  return tmpl;
}

bool dropped_variable(std::string_view kv) {
  return kv.rfind("KORVO_", 0) == 0 || kv.rfind("DISPLAY=", 0) == 0 || kv.rfind("WAYLAND_DISPLAY=", 0) == 0;
}

// The statements of a response file of ours, in CONFIG.SYS order, and their response keywords.
struct Statement {
  const char* prefix;
  const char* keyword;
  const char* value;  // "" for the id
};
constexpr Statement kStatements[] = {
    {"SET SNASUFFIX=", "DevarSNANetname", "NET.EXAMPLE"},
    {"SET CRITICAL_WS=", "DevarCriticalWS", "YES"},
    {"SET CONNWAIT_SECS=", "DevarConwaitSecs", ""},
    {"SET CONN_RETRY_SECS=", "DevarConretrySecs", "600"},
    {"SET MPTN_WELL_KNOWN_PORT=", "DevarMPTNWKPort", "397"},
    {"SET TCPWAIT_MINS=", "DevarTCPWaitMins", "20"},
    {"SET UNACKED_DG_RETRY_SECS=", "DevarUnackedSecs", "30"},
    {"SET UNSENT_DG_RETRY_SECS=", "DevarUnsentSecs", "3"},
    {"SET INACTIVITY_TIMER_SECS=", "DevarInactTimer", "120"},
};

}  // namespace

std::string program_path() {
  const char* other = std::getenv("DV_TEST_PROGRAM");
  return other && *other ? other : DEVADODU_BINARY;
}

Running::Running(const Launch& l) {
  std::vector<std::string> env_strings;
  for (char** e = environ; *e; ++e)
    if (!dropped_variable(*e)) env_strings.emplace_back(*e);
  for (const auto& [k, v] : l.env) env_strings.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_strings = {program_path()};
  argv_strings.insert(argv_strings.end(), l.args.begin(), l.args.end());
  std::vector<char*> argv;
  for (auto& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  dir_ = scratch("dv-prog");
  const std::string out = dir_ + "/out", err = dir_ + "/err";
  pid_ = ::fork();
  if (pid_ == 0) {
    int in = ::open("/dev/null", O_RDONLY);
    int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    ::dup2(in, 0);
    ::dup2(o, 1);
    ::dup2(e, 2);
    if (l.uid) {
      if (::setgroups(0, nullptr) != 0 || ::setresgid(l.gid, l.gid, l.gid) != 0 ||
          ::setresuid(*l.uid, *l.uid, *l.uid) != 0)
        ::_exit(126);
    }
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
}

Running::Running(Running&& o) noexcept : pid_(o.pid_), dir_(std::move(o.dir_)) {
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
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  o.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  o.out = slurp(dir_ + "/out");
  o.err = slurp(dir_ + "/err");
  return o;
}

Outcome run(const Launch& l) { return Running(l).wait(); }

ProgramWorkstation::ProgramWorkstation() {
  root_ = scratch("dv-progws");
  fs::create_directories(root_ + "/C/CID");
  // Runs as another user need to reach the tree and write in drive C.
  ::chmod(root_.c_str(), 0755);
}

ProgramWorkstation::~ProgramWorkstation() {
  std::error_code ec;
  for (auto& e : fs::recursive_directory_iterator(root_, ec))
    if (!e.is_symlink(ec)) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(root_, ec);
}

std::string ProgramWorkstation::host(const std::string& ws) const {
  std::string p = root_ + "/" + std::string(1, ws[0]);
  for (size_t i = 2; i < ws.size(); ++i) p += ws[i] == '\\' ? '/' : ws[i];
  return p;
}

void ProgramWorkstation::put(const std::string& ws, const std::string& bytes) const {
  fs::create_directories(fs::path(host(ws)).parent_path());
  std::ofstream f(host(ws), std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ProgramWorkstation::get(const std::string& ws) const { return slurp(host(ws)); }

bool ProgramWorkstation::present(const std::string& ws) const {
  std::error_code ec;
  return fs::symlink_status(host(ws), ec).type() != fs::file_type::not_found;
}

std::vector<std::string> ProgramWorkstation::listing(const std::string& ws_dir, bool temps) const {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(host(ws_dir))) {
    std::string n = e.path().filename().string();
    if (temps || n.rfind(".dv-", 0) != 0) names.push_back(n);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void ProgramWorkstation::clear() const {
  std::error_code ec;
  for (auto& e : fs::directory_iterator(root_ + "/C")) {
    if (e.path().filename() == "CID") continue;
    fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(e.path(), ec);
  }
}

Launch ProgramWorkstation::sip_run(const std::string& rsp, std::map<std::string, std::string> env) const {
  env["KORVO_ROOT"] = root_;
  return Launch{{"/XCIDSIP", "C:\\CID\\" + rsp}, std::move(env), std::nullopt, 0};
}

std::string sip_response(int id) {
  std::string r = "FILE = C:\\VELTRO\r\nCFGUPDATE = AUTO\r\n";
  for (const auto& s : kStatements) r += std::string(s.keyword) + " = " + (*s.value ? s.value : std::to_string(id)) + "\r\n";
  return r;
}

std::string sip_config(int id, int lines) {
  std::string c;
  const int step = lines / 9;
  size_t next = 0;
  for (int i = 0; i < lines; ++i) {
    if (next < std::size(kStatements) && i == static_cast<int>(next) * step + step / 2) {
      const auto& s = kStatements[next++];
      c += std::string(s.prefix) + (*s.value ? s.value : std::to_string(id)) + "\r\n";
    }
    char buf[96];
    if (i % 3 == 0) std::snprintf(buf, sizeof buf, "DEVICE=C:\\KORVO\\BOOT\\DRIVER%03d.SYS /P:%d\r\n", i, i);
    else if (i % 3 == 1) std::snprintf(buf, sizeof buf, "SET VAR%03d=C:\\KORVO\\DIR%03d;C:\\VELTRO\r\n", i, i);
    else std::snprintf(buf, sizeof buf, "REM line %d of the workstation configuration\r\n", i);
    c += buf;
  }
  for (; next < std::size(kStatements); ++next) {
    const auto& s = kStatements[next];
    c += std::string(s.prefix) + (*s.value ? s.value : std::to_string(id)) + "\r\n";
  }
  return c;
}

int sip_config_id(const std::string& content, int lines) {
  const std::string key = "SET CONNWAIT_SECS=";
  size_t at = content.find(key);
  if (at == std::string::npos) return -1;
  int id = std::atoi(content.c_str() + at + key.size());
  return content == sip_config(id, lines) ? id : -1;
}

}  // namespace filestest
