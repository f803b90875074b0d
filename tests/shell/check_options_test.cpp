// --check and --json on the command line: taken out wherever they stand, and the unattended
// switch whose action the rest of the line leads to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/devadodu.h"

namespace {

TEST(CheckOptions, AreTakenOutWhereverTheyStandAndOnlySpelledExactly) {
  struct Case {
    std::vector<std::string> args;
    bool check, json;
    std::vector<std::string> left;
  };
  const std::vector<Case> cases = {
      {{}, false, false, {}},
      {{"/XCIDSIP", "F.RSP"}, false, false, {"/XCIDSIP", "F.RSP"}},
      {{"--check", "/XCIDSIP", "F.RSP"}, true, false, {"/XCIDSIP", "F.RSP"}},
      {{"/XCIDSIP", "--json", "F.RSP", "--check"}, true, true, {"/XCIDSIP", "F.RSP"}},
      {{"--json", "/X"}, false, true, {"/X"}},
      {{"--CHECK", "-check", "--check=1", "/X"}, false, false, {"--CHECK", "-check", "--check=1", "/X"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    dv::CheckOptions o = dv::take_check_options(args);
    EXPECT_EQ(o.check, c.check);
    EXPECT_EQ(o.json, c.json);
    EXPECT_EQ(args, c.left);
  }
}

TEST(CheckOptions, TheSwitchIsTheOneWhoseActionRuns) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {{"/XCIDQLT", "F.RSP"}, "/XCIDQLT"},
      {{"/xcidsgw", "F.RSP"}, "/XCIDSGW"},
      {{"junk", "/XCIDSIP", "F.RSP"}, "/XCIDSIP"},
      {{"/XCIDTRB", "F.RSP"}, "/XCIDTRB"},
      {{"/XTRBDEL"}, "/XTRBDEL"},
      {{"/X"}, "/X"},
      // The removal comes before NetBEUI over SNA in the order of the actions, after the others.
      {{"/XTRBDEL", "/XCIDMRV", "F.RSP"}, "/XTRBDEL"},
      {{"/XTRBDEL", "/XCIDQLT", "F.RSP"}, "/XCIDQLT"},
      {{"/XTRBDEL", "/X"}, "/XTRBDEL"},
      // A switch that stops the scan hides what follows it.
      {{"/X", "/XCIDQLT", "F.RSP"}, "/X"},
      {{"/QLT", "/XCIDQLT", "F.RSP"}, ""},
      {{}, ""},
      {{"/SIP"}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(dv::unattended_switch(c.args), c.expected) << c.args.size();
}

}  // namespace
