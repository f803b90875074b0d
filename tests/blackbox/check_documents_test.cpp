// The JSON documents of --check, byte for byte as the program has always written them: each
// case of tests/data/check_json lays its files over a copy of the demo workstation, runs
// --check --json with the arguments of its `args` (one a line) and must print `expected.json`
// exactly. The cases cover every component's run, the removal, diagnostics, a missing response
// file, and a CONFIG.SYS and a response file with bytes of every kind a string can carry.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "blackbox/run_program.h"

namespace {

namespace fs = std::filesystem;

const fs::path kCases = fs::path(DEVADODU_SOURCE_DIR) / "tests/data/check_json";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(CheckDocuments, EveryCaseGivesItsDocumentByteForByte) {
  std::vector<fs::path> cases;
  for (const auto& e : fs::directory_iterator(kCases))
    if (e.is_directory()) cases.push_back(e.path());
  ASSERT_GE(cases.size(), 8u);
  for (const fs::path& c : cases) {
    SCOPED_TRACE(c.filename().string());
    bbshell::DemoCopy demo;
    if (fs::exists(c / "files"))
      fs::copy(c / "files", demo.root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::vector<std::string> args = lines_of(bbshell::slurp((c / "args").string()));
    args.insert(args.begin(), {"--check", "--json"});
    const bbshell::Outcome o = bbshell::run_program(args, {{"KORVO_ROOT", demo.root()},
                                                           {"DISPLAY", std::nullopt},
                                                           {"WAYLAND_DISPLAY", std::nullopt},
                                                           {"KORVO_ANSWERS", std::nullopt},
                                                           {"KORVO_FAULTS", std::nullopt},
                                                           {"KORVO_CWD", std::nullopt},
                                                           {"KORVO_CS_KEYWORD", std::nullopt}});
    EXPECT_TRUE(o.exit_code == 1 || o.exit_code == 3) << o.exit_code << "\n" << o.err;
    EXPECT_EQ(o.out, bbshell::slurp((c / "expected.json").string()));
  }
}

}  // namespace
