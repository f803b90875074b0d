#include "fixture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files/files.h"
#include "platform/window/window.h"

namespace fs = std::filesystem;

namespace filestest {

void WorkstationTest::SetUp() {
  char tmpl[] = "/tmp/dv-files-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  root_ = tmpl;
  fs::create_directories(root_ + "/C");
  fs::create_directories(root_ + "/D");
  ::setenv("KORVO_ROOT", root_.c_str(), 1);
  ::unsetenv("KORVO_BOOT_DRIVE");
  ::unsetenv("KORVO_FAULTS");
  ::unsetenv("KORVO_DELAYS");
  // No waiting for locks and retries here: a lock held is in use at once, a retry is at once.
  ::setenv("KORVO_LOCK_WAIT", "0", 1);
  ::setenv("KORVO_RETRY_PAUSE", "0", 1);
  reinit();
  files::clear_faults();
  win::script_answers({});
  win::clear_message_box_log();
  win::reset_beep_count();
}

void WorkstationTest::TearDown() {
  files::clear_faults();
  win::script_answers({});
  std::error_code ec;
  // Read-only files and directories must not keep the tree alive.
  for (auto& e : fs::recursive_directory_iterator(root_, ec))
    fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(root_, ec);
}

void WorkstationTest::reinit() const {
  std::string err;
  ASSERT_TRUE(files::init_workstation(&err)) << err;
}

std::string WorkstationTest::host(const std::string& ws) const {
  std::string p = root_ + "/" + std::string(1, ws[0]);
  for (size_t i = 2; i < ws.size(); ++i) p += ws[i] == '\\' ? '/' : ws[i];
  return p;
}

void WorkstationTest::put(const std::string& ws, const std::string& bytes) const {
  fs::create_directories(fs::path(host(ws)).parent_path());
  std::ofstream f(host(ws), std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string WorkstationTest::get(const std::string& ws) const {
  std::ifstream f(host(ws), std::ios::binary);
  if (!f) return "<missing>";
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

bool WorkstationTest::present(const std::string& ws) const { return fs::exists(host(ws)); }

void WorkstationTest::make_read_only(const std::string& ws, bool ro) const {
  ::chmod(host(ws).c_str(), ro ? 0444 : 0644);
}

std::vector<std::string> WorkstationTest::listing(const std::string& ws_dir) const {
  std::vector<std::string> names;
  std::string dir = host(ws_dir);
  for (auto& e : fs::directory_iterator(dir)) {
    std::string n = e.path().filename().string();
    if (n.rfind(".dv-", 0) != 0) names.push_back(n);
  }
  std::sort(names.begin(), names.end());
  return names;
}

HeldLock::HeldLock(const std::string& host_path) {
  fd_ = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ >= 0) ::flock(fd_, LOCK_EX);
}
HeldLock::~HeldLock() { release(); }
void HeldLock::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace filestest
