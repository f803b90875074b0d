// Interactive runs of the built program: arguments it does not know are passed over.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "run_program.h"

namespace bbshell {
namespace {

using Env = std::map<std::string, std::optional<std::string>>;

struct ArgsCase {
  const char* what;
  std::vector<std::string> args;
  const char* word;  // an argument nothing may answer on standard error
};

void PrintTo(const ArgsCase& c, std::ostream* os) { *os << c.what; }

class UnknownArguments : public ::testing::TestWithParam<ArgsCase> {
 protected:
  Env env() const {
    return {{"KORVO_ROOT", ws.root()}, {"KORVO_BOOT_DRIVE", {}},        {"KORVO_PROGRAM", {}},
            {"KORVO_CWD", {}},         {"KORVO_FAULTS", {}},            {"KORVO_ANSWERS", {}},
            {"DISPLAY", {}},           {"WAYLAND_DISPLAY", {}},         {"QT_QPA_PLATFORM", "offscreen"},
            {"KORVO_QUIT_AFTER_SHOW", "1"}};
  }
  DemoCopy ws;
};

// Options of the window toolkit are nothing to this program: the run starts and ends as a
// run without them does, and nobody answers them.
TEST_P(UnknownArguments, AreIgnoredByAnInteractiveRun) {
  const ArgsCase& c = GetParam();
  auto before = snapshot(ws.root());
  Outcome o = run_program(c.args, env());
  EXPECT_EQ(o.exit_code, 0) << c.what << "\n" << o.err;
  EXPECT_EQ(o.err.find(c.word), std::string::npos) << c.what << "\n" << o.err;
  EXPECT_EQ(snapshot(ws.root()), before) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Runs, UnknownArguments,
                         ::testing::Values(ArgsCase{"a platform option", {"-platform", "nowhere"}, "nowhere"},
                                           ArgsCase{"a style option", {"-style", "nostyle", "/SIP"}, "nostyle"},
                                           ArgsCase{"after a page switch", {"/SIP", "-platform", "nowhere"}, "nowhere"}));

}  // namespace
}  // namespace bbshell
