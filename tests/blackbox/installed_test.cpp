// The program as it is installed: --help and --version before anything else is looked at,
// one version for the program and its package, every switch in the usage text and the
// manual page, and the Qt module found in the installed layout.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"
#include "shell/devadodu.h"

namespace bbshell {
namespace {

namespace fs = std::filesystem;
using Env = std::map<std::string, std::optional<std::string>>;

// No workstation and no display unless a case gives one.
Env bare(Env extra = {}) {
  Env e = {{"KORVO_ROOT", {}}, {"DISPLAY", {}}, {"WAYLAND_DISPLAY", {}}, {"QT_QPA_PLATFORM", {}},
           {"KORVO_QUIT_AFTER_SHOW", {}}, {"KORVO_ANSWERS", {}}, {"KORVO_FAULTS", {}}};
  for (auto& [k, v] : extra) e[k] = v;
  return e;
}

std::string first_line(const std::string& s) { return s.substr(0, s.find('\n')); }

struct OptionRun {
  const char* what;
  std::vector<std::string> args;
  bool help;         // the usage text, else the version
  bool workstation;  // KORVO_ROOT names a demo copy (which must stay as it was)
};

void PrintTo(const OptionRun& c, std::ostream* os) { *os << c.what; }

class LongOptionRuns : public ::testing::TestWithParam<OptionRun> {};

TEST_P(LongOptionRuns, PrintAndEndWithZeroBeforeAnythingElse) {
  const OptionRun& c = GetParam();
  DemoCopy ws;
  auto before = snapshot(ws.root());
  Env env = c.workstation ? bare({{"KORVO_ROOT", ws.root()}, {"QT_QPA_PLATFORM", "offscreen"}}) : bare();
  Outcome o = run_program(c.args, env);
  EXPECT_EQ(o.exit_code, 0) << c.what << "\n" << o.err;
  EXPECT_EQ(o.err, "") << c.what;
  if (c.help) {
    EXPECT_EQ(o.out, dv::usage_text()) << c.what;
    EXPECT_EQ(first_line(o.out), "Usage: devadodu [--root DIR] [SWITCH [FILE]]") << c.what;
  } else {
    EXPECT_EQ(o.out, "devadodu " DEVADODU_VERSION "\n") << c.what;
  }
  EXPECT_EQ(snapshot(ws.root()), before) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, LongOptionRuns,
    ::testing::Values(OptionRun{"--help without KORVO_ROOT", {"--help"}, true, false},
                      OptionRun{"--version without KORVO_ROOT", {"--version"}, false, false},
                      // Without them these would end with 1 (no file name) or run unattended.
                      OptionRun{"--help before an unattended switch without its file", {"--help", "/XCIDSIP"}, true,
                                false},
                      OptionRun{"--version where the scan takes a file name", {"/XCIDSIP", "--version"}, false, true},
                      // Without it this would open the notebook.
                      OptionRun{"--help in an interactive run on a workstation", {"/SIP", "--help"}, true, true}));

TEST(LongOptionRuns, AFullStandardOutputIsAHostFailure) {
  for (const char* option : {"--help", "--version"}) {
    std::string cmd = std::string("env -u KORVO_ROOT '") + DEVADODU_BINARY + "' " + option + " >/dev/full 2>/dev/null";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << option;
    EXPECT_EQ(WEXITSTATUS(status), 2) << option;
  }
}

// debian/changelog names the package's version; the program must say the same one.
TEST(Version, IsThePackageVersion) {
  std::string changelog = slurp(std::string(DEVADODU_SOURCE_DIR) + "/debian/changelog");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(changelog, m, std::regex(R"(^devadodu \(([^)]+)\))"))) << changelog;
  EXPECT_EQ(m[1].str(), DEVADODU_VERSION);
  Outcome o = run_program({"--version"}, bare());
  EXPECT_EQ(o.out, "devadodu " + m[1].str() + "\n");
  // The newest release the metainfo and the collection name are this one.
  std::string metainfo = slurp(std::string(DEVADODU_SOURCE_DIR) + "/data/org.example.devadodu.metainfo.xml");
  ASSERT_TRUE(std::regex_search(metainfo, m, std::regex(R"re(<release version="([^"]+)")re"))) << metainfo;
  EXPECT_EQ(m[1].str(), DEVADODU_VERSION);
  std::string galaxy =
      slurp(std::string(DEVADODU_SOURCE_DIR) + "/contrib/ansible/ansible_collections/veltro/devadodu/galaxy.yml");
  ASSERT_TRUE(std::regex_search(galaxy, m, std::regex(R"(\nversion: (\S+))"))) << galaxy;
  EXPECT_EQ(m[1].str(), DEVADODU_VERSION);
}

// Every switch the scan knows and both long options stand in the usage text and in the
// manual page's source, so neither can lose one when the table changes.
TEST(Documentation, NamesEverySwitchAndLongOption) {
  std::string usage = dv::usage_text();
  std::string manual = slurp(std::string(DEVADODU_SOURCE_DIR) + "/docs/man/devadodu.1.scd");
  ASSERT_NE(manual, "<missing>");
  std::vector<std::string> names = dv::known_switches();
  names.insert(names.end(), {"--help", "--version"});
  ASSERT_GT(names.size(), 30u);
  auto stands_in = [](const std::string& text, const std::string& name) {
    // As a word of its own: "/CIDSIP" must not count as found inside "/CIDSIPV1".
    return std::regex_search(text, std::regex("(^|[^A-Z/-])" + name + "([^A-Za-z0-9]|$)"));
  };
  for (const std::string& name : names) {
    EXPECT_TRUE(stands_in(usage, name)) << name << " is missing from --help";
    EXPECT_TRUE(stands_in(manual, "\\*" + name + "\\*")) << name << " is missing from the manual page";
  }
  std::istringstream lines(usage);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

// A copy of the program and its module laid out as the package lays them: the program in
// <prefix>/bin, the module in <prefix>/bin/<installed module dir>. Removed at the end.
class InstalledLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    prefix_ = fs::path(ws_.root()).string() + "-prefix";
    program_ = prefix_ / "bin" / "devadodu";
    module_ = fs::weakly_canonical(prefix_ / "bin" / DEVADODU_QT_MODULE_RELDIR / "libdevadodu-qt.so");
    fs::create_directories(program_.parent_path());
    fs::create_directories(module_.parent_path());
    fs::copy_file(DEVADODU_BINARY, program_);
    fs::copy_file(fs::path(DEVADODU_BINARY).parent_path() / "libdevadodu-qt.so", module_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(prefix_, ec);
  }
  Env interactive() const {
    return bare({{"KORVO_ROOT", ws_.root()}, {"QT_QPA_PLATFORM", "offscreen"}, {"KORVO_QUIT_AFTER_SHOW", "1"},
                 {"LD_DEBUG", "libs"}});
  }

  DemoCopy ws_;
  fs::path prefix_, program_, module_;
};

TEST_F(InstalledLayout, AnInteractiveRunLoadsTheInstalledModule) {
  auto before = snapshot(ws_.root());
  Outcome o = run_program_at(program_.string(), {}, interactive());
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_NE(o.err.find("calling init: " + module_.string()), std::string::npos) << o.err;
  // Not the build tree's module beside the original program.
  EXPECT_EQ(o.err.find(fs::path(DEVADODU_BINARY).parent_path().string() + "/libdevadodu-qt.so"), std::string::npos);
  EXPECT_EQ(snapshot(ws_.root()), before);
}

TEST_F(InstalledLayout, AModuleBesideTheProgramComesFirst) {
  fs::path beside = program_.parent_path() / "libdevadodu-qt.so";
  fs::copy_file(module_, beside);
  Outcome o = run_program_at(program_.string(), {}, interactive());
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_NE(o.err.find("calling init: " + beside.string()), std::string::npos) << o.err;
  EXPECT_EQ(o.err.find("calling init: " + module_.string()), std::string::npos) << o.err;
}

TEST_F(InstalledLayout, WithoutAnyModuleTheRunSaysWhereItLooked) {
  fs::remove(module_);
  Env env = interactive();
  env["LD_DEBUG"] = std::nullopt;
  auto before = snapshot(ws_.root());
  Outcome o = run_program_at(program_.string(), {}, env);
  EXPECT_EQ(o.exit_code, 2) << o.err;
  EXPECT_NE(o.err.find("libdevadodu-qt.so is neither in " + program_.parent_path().string() + " nor in " +
                       program_.parent_path().string() + "/" DEVADODU_QT_MODULE_RELDIR),
            std::string::npos)
      << o.err;
  EXPECT_EQ(snapshot(ws_.root()), before);
}

}  // namespace
}  // namespace bbshell
