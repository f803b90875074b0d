// Crash consistency: child processes rewrite a large CONFIG.SYS the way the statement writers
// do (open_write with a numbered backup, the old lines read back from the backup, mywrite,
// close_write), one at a time or three at once, and are killed with SIGKILL at random instants.
// After every round CONFIG.SYS holds one complete version and the backups, in the order of their
// numbers, the complete versions before it, one after the other: no version a run committed is
// lost, whatever was killed when. The temporaries killed runs leave are gone after the next run.
//
// The child is this test program itself, started again with DV_KILL_TEST_CHILD set; it does its
// one rewrite before the tests would run and ends.
//   DV_KILL_TEST_ROUNDS=<n> sets the number of kills alone and of rounds of three (default 100, 50).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "notebook/rewrite.h"
#include "fixture.h"
#include "platform/files/files.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kRoleVariable = "DV_KILL_TEST_CHILD";
constexpr int kLines = 8000;  // about 500 KB
constexpr auto kTimeBound = std::chrono::seconds(240);

int rounds(int fallback) {
  const char* v = std::getenv("DV_KILL_TEST_ROUNDS");
  int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : fallback;
}

std::string var_line(int gen, int i) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "SET VAR_%05d=GEN %d LINE %d ;C:\\VELTRO\\BIN;C:\\VELTRO\\DLL", i, gen, i);
  return buf;
}

// One version of the file. The long line and the odd bytes are copied through unchanged.
std::string version(int gen) {
  std::string s = "REM GEN " + std::to_string(gen) + "\r\n";
  s.reserve(static_cast<size_t>(kLines) * 64 + 4096);
  for (int i = 0; i < kLines; ++i) {
    s += var_line(gen, i) + "\r\n";
    if (i == kLines / 2) s += "REM " + std::string(3000, 'L') + "\r\n" + std::string("REM \0\x80\xff\r\n", 9);
  }
  return s;
}

// The generation a content is a complete version of, or -1.
int generation_of(const std::string& content, std::map<int, std::string>& cache) {
  int gen = -1;
  if (std::sscanf(content.c_str(), "REM GEN %d", &gen) != 1 || gen < 0) return -1;
  auto it = cache.find(gen);
  if (it == cache.end()) it = cache.emplace(gen, version(gen)).first;
  return content == it->second ? gen : -1;
}

// The child's one rewrite. Tells the parent it is about to start by writing a byte to stdout.
int child_rewrite() {
  std::string err;
  if (!files::init_workstation(&err)) return 2;
  if (::write(1, "r", 1) != 1) return 2;
  std::string pattern = "C:\\CONFIG.BK*";
  int h = dv::open_write(0, "configuration data", "C:\\CONFIG.SYS", &pattern, true);
  if (h <= 0) return 3;
  auto old = dv::open_read(0, "configuration data", pattern);
  if (!old) return 4;
  std::string line;
  while (old->read_line(line)) {
    int gen = 0, i = 0;
    if (std::sscanf(line.c_str(), "REM GEN %d", &gen) == 1) {
      dv::mywrite(h, "REM GEN " + std::to_string(gen + 1) + "\n");
    } else if (line.rfind("SET VAR_", 0) == 0 && std::sscanf(line.c_str(), "SET VAR_%d=GEN %d", &i, &gen) == 2) {
      dv::mywrite(h, var_line(gen + 1, i) + "\n");
    } else {
      dv::mywrite(h, line);
    }
  }
  return dv::close_write(h) == 0 ? 0 : 5;
}

// Runs before the tests: in the child role nothing else happens.
[[maybe_unused]] const bool kIsChild = [] {
  if (std::getenv(kRoleVariable)) std::_Exit(child_rewrite());
  return false;
}();

struct Child {
  pid_t pid = -1;
  int ready_fd = -1;
};

Child start_child() {
  int p[2];
  if (::pipe2(p, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, p[1], 1);
  std::vector<std::string> env_store;
  for (char** e = environ; *e; ++e) env_store.emplace_back(*e);
  env_store.push_back(std::string(kRoleVariable) + "=1");
  std::vector<char*> envp;
  for (auto& e : env_store) envp.push_back(e.data());
  envp.push_back(nullptr);
  char arg0[] = "kill_test_child";
  char* argv[] = {arg0, nullptr};
  pid_t pid = -1;
  int rc = posix_spawn(&pid, "/proc/self/exe", &fa, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&fa);
  ::close(p[1]);
  if (rc != 0) {
    ::close(p[0]);
    return {};
  }
  return {pid, p[0]};
}

bool wait_ready(const Child& c) {
  char b = 0;
  ssize_t n;
  do n = ::read(c.ready_fd, &b, 1);
  while (n < 0 && errno == EINTR);
  ::close(c.ready_fd);
  return n == 1;
}

int wait_child(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

class KillTest : public filestest::WorkstationTest {
 protected:
  void SetUp() override {
    filestest::WorkstationTest::SetUp();
    // The children wait for each other's locks, as runs of the program do.
    ::setenv("KORVO_LOCK_WAIT", "5000", 1);
    reinit();
  }

  // Checks the drive after a round: CONFIG.SYS complete at `gen` up to `gen + most` (updates
  // gen); the backups complete, each the version before the next, the last the version before
  // CONFIG.SYS; nothing else but the temporaries of killed runs. A backup that shares its data
  // with CONFIG.SYS is what a run killed in the instant between the two steps of its commit leaves
  // (counted in shared_); the next rewrite gives it data of its own.
  void check_drive(int& gen, int most, const std::string& label) {
    int now = generation_of(get("C:\\CONFIG.SYS"), cache_);
    ASSERT_TRUE(now >= gen && now <= gen + most) << label << ": CONFIG.SYS is not a complete version (was " << gen
                                                 << ")";
    gen = now;
    for (const auto& e : fs::directory_iterator(host("C:\\"))) {
      std::string n = e.path().filename().string();
      if (n.rfind(".dv-", 0) == 0 || n == "CONFIG.SYS") continue;
      ASSERT_TRUE(n.size() == 10 && n.rfind("CONFIG.BK", 0) == 0 && n[9] >= '1' && n[9] <= '9')
          << label << ": unexpected file " << n;
    }
    ASSERT_LE(temporaries(), 6u) << label << ": temporaries of killed runs pile up";
    struct stat sys {};
    ASSERT_EQ(::stat(host("C:\\CONFIG.SYS").c_str(), &sys), 0);
    std::vector<int> chain;
    bool shared = false;
    for (char d = '1'; d <= '9'; ++d) {
      std::string name = std::string("C:\\CONFIG.BK") + d;
      if (!present(name)) continue;
      int g = generation_of(get(name), cache_);
      ASSERT_GE(g, 0) << label << ": " << name << " is not a complete version";
      struct stat st {};
      ASSERT_EQ(::stat(host(name).c_str(), &st), 0);
      // Only the newest backup (the last present: BK9 once the rotation is full) may share.
      ASSERT_FALSE(shared) << label << ": " << name << " is newer than the backup sharing its data with CONFIG.SYS";
      if (st.st_ino == sys.st_ino) shared = true;
      chain.push_back(g);
    }
    chain.push_back(now);
    if (shared) {
      ++shared_;
      chain.pop_back();
    }
    // A run killed after its backup went in but before its new content did leaves that backup
    // as a second copy of the current version; a gap would be a version lost.
    for (size_t i = 1; i < chain.size(); ++i)
      ASSERT_TRUE(chain[i] == chain[i - 1] || chain[i] == chain[i - 1] + 1)
          << label << ": the backups are not the versions before CONFIG.SYS, in order (" << chain[i - 1] << ", "
          << chain[i] << ")";
  }

  size_t temporaries() const {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(host("C:\\")))
      if (e.path().filename().string().rfind(".dv-", 0) == 0) ++n;
    return n;
  }

  // One undisturbed run: it takes about `span`, and leaves no temporary and no shared data.
  void finish_cleanly(int& gen, std::chrono::microseconds* span = nullptr) {
    Child c = start_child();
    ASSERT_GT(c.pid, 0);
    ASSERT_TRUE(wait_ready(c));
    auto t0 = Clock::now();
    int status = wait_child(c.pid);
    if (span) *span = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    const int before = gen;
    shared_ = 0;
    check_drive(gen, 1, "undisturbed run");
    EXPECT_EQ(gen, before + 1);
    EXPECT_EQ(shared_, 0);
    EXPECT_EQ(temporaries(), 0u) << "the run did not take away what killed runs left";
  }

  std::map<int, std::string> cache_;
  int shared_ = 0;
};

}  // namespace

TEST_F(KillTest, RewriteKilledAtRandomInstantsLeavesCompleteFiles) {
  put("C:\\CONFIG.SYS", version(0));
  int gen = 0;
  // One undisturbed run gives the length of a rewrite, the span the kills are spread over.
  std::chrono::microseconds span{};
  finish_cleanly(gen, &span);
  EXPECT_EQ(get("C:\\CONFIG.BK1"), version(0));

  std::mt19937 rng(std::random_device{}());
  std::uniform_int_distribution<long> delay(0, span.count() * 12 / 10);
  int killed_old = 0, killed_new = 0, finished = 0, shared = 0;
  const int kills = rounds(100);
  const auto deadline = Clock::now() + kTimeBound;
  for (int run = 0; run < kills; ++run) {
    ASSERT_LT(Clock::now(), deadline) << "only " << run << " runs in the time bound";
    const std::string label = "run " + std::to_string(run);
    Child k = start_child();
    ASSERT_GT(k.pid, 0) << label;
    ASSERT_TRUE(wait_ready(k)) << label;
    std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
    ::kill(k.pid, SIGKILL);
    int st = wait_child(k.pid);
    const int before = gen;
    shared_ = 0;
    check_drive(gen, 1, label);
    shared += shared_;
    if (WIFEXITED(st)) {
      ASSERT_EQ(WEXITSTATUS(st), 0) << label;
      ASSERT_EQ(gen, before + 1) << label;
      ++finished;
    } else {
      ASSERT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == SIGKILL) << label;
      (gen == before ? killed_old : killed_new)++;
    }
  }
  finish_cleanly(gen);
  std::printf("rewrite %.1f ms; %d runs: killed with the old content %d, killed with the new %d, finished %d; "
              "killed between backup and commit %d\n",
              span.count() / 1000.0, kills, killed_old, killed_new, finished, shared);
  // The kills must really have landed inside rewrites.
  EXPECT_GT(killed_old, 0);
}

// Three runs at once, each killed at its own random instant: they take their turns at the file,
// so whichever die, the survivors' versions and the versions before them are all kept in order.
TEST_F(KillTest, ThreeConcurrentRewritesKilledAtRandomInstantsLoseNoVersion) {
  put("C:\\CONFIG.SYS", version(0));
  int gen = 0;
  std::chrono::microseconds span{};
  finish_cleanly(gen, &span);

  std::mt19937 rng(std::random_device{}());
  // The three take turns, so the last of them ends after about three spans.
  std::uniform_int_distribution<long> delay(0, span.count() * 36 / 10);
  int killed = 0, finished = 0, shared = 0, rounds_with_progress = 0;
  const int n = rounds(50);
  const auto deadline = Clock::now() + kTimeBound;
  for (int round = 0; round < n; ++round) {
    ASSERT_LT(Clock::now(), deadline) << "only " << round << " rounds in the time bound";
    const std::string label = "round " + std::to_string(round);
    std::vector<Child> kids;
    for (int k = 0; k < 3; ++k) {
      kids.push_back(start_child());
      ASSERT_GT(kids.back().pid, 0) << label;
    }
    for (auto& k : kids) ASSERT_TRUE(wait_ready(k)) << label;
    std::vector<std::pair<long, pid_t>> kills;
    for (auto& k : kids) kills.emplace_back(delay(rng), k.pid);
    std::sort(kills.begin(), kills.end());
    auto t0 = Clock::now();
    for (auto& [at, pid] : kills) {
      std::this_thread::sleep_until(t0 + std::chrono::microseconds(at));
      ::kill(pid, SIGKILL);
    }
    int done = 0;
    for (auto& k : kids) {
      int st = wait_child(k.pid);
      if (WIFEXITED(st)) {
        ASSERT_EQ(WEXITSTATUS(st), 0) << label;
        ++done;
      } else {
        ASSERT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == SIGKILL) << label;
        ++killed;
      }
    }
    finished += done;
    const int before = gen;
    shared_ = 0;
    check_drive(gen, 3, label);
    shared += shared_;
    // Every run that finished committed its version on top of the one before.
    ASSERT_GE(gen - before, done) << label;
    if (gen > before) ++rounds_with_progress;
  }
  finish_cleanly(gen);
  std::printf("rewrite %.1f ms; %d rounds of three: %d killed, %d finished, %d rounds moved on; "
              "killed between backup and commit %d\n",
              span.count() / 1000.0, n, killed, finished, rounds_with_progress, shared);
  EXPECT_GT(killed, 0);
  EXPECT_GT(rounds_with_progress, 0);
}
