// The installed checks against scratch workstations, and which sections each run covers.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "fixture.h"
#include "netbeui/mrv_component.h"
#include "shell/devadodu.h"
#include "shell/sections.h"
#include "sip/sip_component.h"
#include "sockets/snaini.h"
#include "notebook/globals.h"
#include "sockets/snaini.h"
#include "support/run_mode.h"

namespace shelltest {
namespace {

using Installed = ShellWorkstation;

// One row: the programs to put on the workstation, the expected answer of each of the four checks,
// and quillet_bin_directory after each of the first two. "unchanged" is the marker the test stores
// beforehand, so as an expected directory it means the check wrote nothing.
struct InstalledCase {
  const char* what;
  std::vector<std::string> programs;
  bool quillet, gateway, snip, morvel;
  std::string quillet_dir;   // quillet_bin_directory after quillet_is_installed
  std::string gateway_dir;   // ... after sna_gateway_is_installed
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in InstalledCase's
// namespace; a failing row is then shown by its description.
void PrintTo(const InstalledCase& c, std::ostream* os) { *os << c.what; }

class InstalledTable : public Installed, public ::testing::WithParamInterface<InstalledCase> {};

TEST_P(InstalledTable, FindsTheComponentPrograms) {
  const InstalledCase& c = GetParam();
  install(c.programs);
  dv::quillet_bin_directory = "unchanged";
  EXPECT_EQ(dv::quillet_is_installed(), c.quillet) << c.what;
  EXPECT_EQ(dv::quillet_bin_directory, c.quillet_dir) << c.what;
  // Both checks write the same variable, so the marker goes back in between. In the row with both
  // programs in C:\SOCKSNA the two expected directories are equal, and a Gateway check that wrote
  // nothing would otherwise pass on the value left by the first.
  dv::quillet_bin_directory = "unchanged";
  EXPECT_EQ(dv::sna_gateway_is_installed(), c.gateway) << c.what;
  EXPECT_EQ(dv::quillet_bin_directory, c.gateway_dir) << c.what;
  EXPECT_EQ(dv::snip_is_installed(), c.snip) << c.what;
  EXPECT_EQ(dv::morvel_is_installed(), c.morvel) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Workstations, InstalledTable,
    ::testing::Values(
        InstalledCase{"nothing installed", {}, false, false, false, false, "unchanged", "unchanged"},
        InstalledCase{"QXMAP.EXE without ZIDIZA.EXE", {"C:\\SOCKSNA\\QXMAP.EXE"}, false, false, false, false,
                      "unchanged", "unchanged"},
        InstalledCase{"ZIDIZA.EXE alone is the Gateway", {"C:\\GATEWAY\\ZIDIZA.EXE"}, false, true, false, false,
                      "unchanged", "C:\\GATEWAY\\"},
        InstalledCase{"both in one directory", {"C:\\SOCKSNA\\QXMAP.EXE", "C:\\SOCKSNA\\ZIDIZA.EXE"}, true, true,
                      false, false, "C:\\SOCKSNA\\", "C:\\SOCKSNA\\"},
        InstalledCase{"the directory is QXMAP.EXE's", {"C:\\SOCKSNA\\QXMAP.EXE", "C:\\GATEWAY\\ZIDIZA.EXE"}, true,
                      true, false, false, "C:\\SOCKSNA\\", "C:\\GATEWAY\\"},
        InstalledCase{"the current directory comes before PATH",
                      {"C:\\SOCKSNA\\QXMAP.EXE", "C:\\VELTRO\\QXMAP.EXE", "C:\\SOCKSNA\\ZIDIZA.EXE"}, true, true,
                      false, false, "C:\\VELTRO\\", "C:\\SOCKSNA\\"},
        InstalledCase{"names without regard to case", {"C:\\SOCKSNA\\qxmap.exe", "C:\\SOCKSNA\\Zidiza.Exe"}, true,
                      true, false, false, "C:\\SOCKSNA\\", "C:\\SOCKSNA\\"},
        InstalledCase{"a directory not on PATH does not count", {"C:\\OTHER\\DORIRI.EXE", "C:\\OTHER\\TARBO.EXE"},
                      false, false, false, false, "unchanged", "unchanged"},
        InstalledCase{"SNA over TCP/IP and NetBEUI over SNA", {"C:\\VELTRO\\DORIRI.EXE", "C:\\TARBO\\TARBO.EXE"},
                      false, false, true, true, "unchanged", "unchanged"}));

// No program is installed here, so a true answer can come from the switch alone, and the directory
// marker has to survive it.
TEST_F(Installed, PageSwitchesCountAsInstalledWithoutSearching) {
  const struct {
    const char* page_switch;
    // Default arguments do not travel with a function pointer, so the calls below pass the window
    // argument, 0, themselves.
    bool (*check)(win::Window);
  } cases[] = {{"/QLT", dv::quillet_is_installed},
               {"/SGW", dv::sna_gateway_is_installed},
               {"/SIP", dv::snip_is_installed},
               {"/MRV", dv::morvel_is_installed}};
  for (const auto& c : cases) {
    // Drops the switch of the previous round, so that the false answer is judged on a run without
    // switches.
    testsupport::use_switches({});
    dv::quillet_bin_directory = "unchanged";
    EXPECT_FALSE(c.check(0)) << "nothing installed";
    testsupport::use_switches({c.page_switch});
    EXPECT_TRUE(c.check(0)) << c.page_switch;
    EXPECT_EQ(dv::quillet_bin_directory, "unchanged") << c.page_switch;
  }
}

// With nothing installed the result is the program directory, which has no closing backslash,
// unlike a directory found by the search.
TEST_F(Installed, LocatingTheProgramsPrefersTheGatewayAndFallsBackToTheProgramDirectory) {
  dv::locate_quillet_programs();
  EXPECT_EQ(dv::quillet_bin_directory, "C:\\VELTRO");
  install({"C:\\SOCKSNA\\QXMAP.EXE", "C:\\SOCKSNA\\ZIDIZA.EXE"});
  dv::locate_quillet_programs();
  EXPECT_EQ(dv::quillet_bin_directory, "C:\\SOCKSNA\\");
  // This adds to the programs installed above: C:\SOCKSNA still holds its two, which is why the
  // result stays there.
  install({"C:\\GATEWAY\\ZIDIZA.EXE"});  // PATH lists C:\SOCKSNA before C:\GATEWAY
  dv::locate_quillet_programs();
  EXPECT_EQ(dv::quillet_bin_directory, "C:\\SOCKSNA\\");
}

// The cut takes the last backslash along with the name, so a program in a drive's root gives "D:"
// and not "D:\".
TEST(ProgramDirectory, CutsTheFileName) {
  EXPECT_EQ(dv::program_directory("C:\\VELTRO\\DEVADODU.EXE"), "C:\\VELTRO");
  EXPECT_EQ(dv::program_directory("D:\\DEVADODU.EXE"), "D:");
  EXPECT_EQ(dv::program_directory("C:\\A\\B\\devadodu.exe"), "C:\\A\\B");
}

// ---- Which sections a run covers ------------------------------------------------------

const std::vector<std::string> kEverything = {"C:\\SOCKSNA\\QXMAP.EXE", "C:\\SOCKSNA\\ZIDIZA.EXE",
                                              "C:\\VELTRO\\DORIRI.EXE", "C:\\TARBO\\TARBO.EXE"};

// One command line on one workstation. The expected sections are one string of names with single
// spaces between them, empty when the run covers none.
struct RunCase {
  std::vector<std::string> args;
  std::vector<std::string> programs;
  std::string sections;  // the page conditions that hold, in notebook order
};

void PrintTo(const RunCase& c, std::ostream* os) {
  *os << "args:";
  for (const std::string& a : c.args) *os << " " << a;
  *os << " programs: " << c.programs.size();
}

class RunModes : public Installed, public ::testing::WithParamInterface<RunCase> {};

// Builds the list of covered sections by asking section_pages_wanted about each default component
// after the scan, then compares it with the row as one string, so a failure shows the whole list.
TEST_P(RunModes, ShowTheSectionsOfTheRun) {
  const RunCase& c = GetParam();
  install(c.programs);
  ASSERT_TRUE(scan(c.args));
  std::string got;
  auto add = [&](bool on, const char* name) {
    if (!on) return;
    if (!got.empty()) got += " ";
    got += name;
  };
  const std::vector<dv::notebook::Component> sections = dv::shell::default_components();
  // These labels are matched to the components by position, not by the components' own names, so a
  // change of order in default_components has to be made here too.
  const char* names[] = {"cid", "sockets", "sip", "morvel"};  // in notebook order
  // Has to stop the test, not just report: the loop uses the component index on names, and a fifth
  // component would read past its end.
  ASSERT_EQ(sections.size(), std::size(names));
  for (size_t i = 0; i < sections.size(); ++i)
    add(dv::section_pages_wanted(sections[i]), names[i]);
  EXPECT_EQ(got, c.sections);
}

// Without a page switch the installed programs decide: QXMAP.EXE alone brings no sockets section,
// DORIRI.EXE brings sip. A page switch given alone limits the run to its own section, so /SIP with
// everything installed gives just "sip". The /CID forms put cid in front, and after /CIDQLTPS a
// following /QLT adds nothing. The rows that start with an /X form expect no section.
INSTANTIATE_TEST_SUITE_P(
    Runs, RunModes,
    ::testing::Values(
        RunCase{{}, {}, ""},
        RunCase{{}, kEverything, "sockets sip morvel"},
        RunCase{{"/BOOKS", "unknown"}, kEverything, "sockets sip morvel"},
        RunCase{{}, {"C:\\SOCKSNA\\QXMAP.EXE", "C:\\VELTRO\\DORIRI.EXE"}, "sip"},
        RunCase{{}, {"C:\\GATEWAY\\ZIDIZA.EXE"}, "sockets"},
        RunCase{{"/QLT"}, {}, "sockets"},
        RunCase{{"/SGW"}, {}, "sockets"},
        RunCase{{"/SIP"}, kEverything, "sip"},
        RunCase{{"/TRB"}, kEverything, "morvel"},
        RunCase{{"/CIDQLT"}, kEverything, "cid sockets"},
        RunCase{{"/CIDSGW"}, {}, "cid sockets"},
        RunCase{{"/CIDSIPV2"}, kEverything, "cid sip"},
        RunCase{{"/CIDMRV"}, {}, "cid morvel"},
        RunCase{{"/CIDLFW"}, kEverything, "cid"},
        RunCase{{"/CIDSIPBK"}, kEverything, "cid"},
        RunCase{{"/CIDQLTPS", "/QLT"}, kEverything, "cid"},
        RunCase{{"/XCIDSIP", "S.RSP"}, kEverything, ""},
        RunCase{{"/XTRBDEL"}, kEverything, ""},
        RunCase{{"/X", "/QLT"}, kEverything, ""}));

}  // namespace
}  // namespace shelltest
