// The program's own long options: which argument lists ask for --help or --version, and that
// the switch scan still ignores them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "notebook/globals.h"
#include "shell/devadodu.h"
#include "support/run_mode.h"

namespace shelltest {
namespace {

using dv::LongOption;

struct OptionCase {
  std::vector<std::string> args;
  LongOption option;
};

void PrintTo(const OptionCase& c, std::ostream* os) {
  *os << "args:";
  for (const std::string& a : c.args) *os << " " << a;
}

class LongOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(LongOptions, AreFoundAnywhereSpelledExactly) {
  const OptionCase& c = GetParam();
  EXPECT_EQ(dv::find_long_option(c.args), c.option);
  std::vector<std::string> argv_strings = {"devadodu"};
  argv_strings.insert(argv_strings.end(), c.args.begin(), c.args.end());
  std::vector<char*> argv;
  for (std::string& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  EXPECT_EQ(dv::find_long_option(static_cast<int>(argv_strings.size()), argv.data()), c.option);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, LongOptions,
    ::testing::Values(
        OptionCase{{}, LongOption::none},
        OptionCase{{"/SIP"}, LongOption::none},
        OptionCase{{"--help"}, LongOption::help},
        OptionCase{{"--version"}, LongOption::version},
        OptionCase{{"-h"}, LongOption::help},
        OptionCase{{"/XCIDSIP", "-h"}, LongOption::help},
        // Also after a switch that stops the scan, and where the scan would take a file name.
        OptionCase{{"/X", "--version"}, LongOption::version},
        OptionCase{{"/XCIDSIP", "--help"}, LongOption::help},
        OptionCase{{"--help", "/XCIDSIP"}, LongOption::help},
        // The first one wins.
        OptionCase{{"--version", "--help"}, LongOption::version},
        OptionCase{{"junk", "--help", "--version"}, LongOption::help},
        // --export anywhere (the export itself then wants it first); help and version win.
        OptionCase{{"--export", "qlt"}, LongOption::export_configuration},
        OptionCase{{"/X", "--export"}, LongOption::export_configuration},
        OptionCase{{"--export", "qlt", "--help"}, LongOption::help},
        OptionCase{{"--export", "--version"}, LongOption::version},
        OptionCase{{"--EXPORT", "-export", "--export=qlt"}, LongOption::none},
        // Spelled otherwise they are not these (the shell refuses the ones that begin with "--").
        OptionCase{{"--HELP", "--Version", "-help", "-H", "/HELP", "/?", "--helpme", "--version=1", "--"},
                   LongOption::none},
        // The options the program does not have yet are not these two.
        OptionCase{{"--check", "--json", "--history", "--undo"}, LongOption::none}));

TEST(LongOptionsAndTheScan, TheScanGoesOnPastThem) {
  EXPECT_TRUE(scan({"--help", "/SIP"}));
  EXPECT_TRUE(dv::run_mode().adds_pages("sip"));
  EXPECT_TRUE(dv::run_mode().interactive);
  EXPECT_TRUE(scan({"--version", "/XCIDSIP", "C:\\SIP.RSP"}));
  EXPECT_FALSE(dv::run_mode().interactive);
  EXPECT_EQ(dv::run_mode().response_file_name, "C:\\SIP.RSP");
}

TEST(KnownSwitches, AreTheScanTableInOrder) {
  std::vector<std::string> names = dv::known_switches();
  ASSERT_EQ(names.size(), 32u);
  EXPECT_EQ(names.front(), "/CIDQLT");
  EXPECT_EQ(names.back(), "/X");
  // Every name is one the scan acts on: it changes some flag.
  for (const std::string& name : names) {
    std::vector<std::string> args = {name};
    if (name.rfind("/XCID", 0) == 0) args.push_back("F.RSP");
    EXPECT_TRUE(scan(args)) << name;
    const dv::RunMode& m = dv::run_mode();
    bool any = !m.interactive || m.response_file_run() || m.adds_pages("qlt") || m.adds_pages("sgw") ||
               m.adds_pages("sip") || m.adds_pages("mrv");
    // "/LFWMGR", "/BOOKS" and "/PSCRIPT" only clear page flags: on fresh flags they show as nothing.
    if (name != "/LFWMGR" && name != "/BOOKS" && name != "/PSCRIPT") {
      EXPECT_TRUE(any) << name;
    }
  }
}

}  // namespace
}  // namespace shelltest
