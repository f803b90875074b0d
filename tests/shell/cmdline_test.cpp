// The command-line scan: argument lists in, run-mode flags out.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fixture.h"
#include "shell/devadodu.h"
#include "notebook/globals.h"
#include "notebook/runmode.h"
#include "response/cidread.h"
#include "shell/sections.h"

namespace shelltest {
namespace {

// The old run-mode flags that hold after a scan, by name, as the run mode answers for
// them; "!Interactive" when the run is unattended.
std::string set_flags() {
  const dv::RunMode& m = dv::run_mode();
  const std::pair<const char*, bool> flags[] = {
      {"ProcessingCID", m.response_file_run()},
      {"ProcessingQuilletCID", m.about("qlt")},
      {"ProcessingSnaGatewayCID", m.about("sgw")},
      {"ProcessingDevarV1CID", m.has_kind("/CIDSIPV1")},
      {"ProcessingDevarV2CID", m.has_kind("/CIDSIPV2")},
      {"ProcessingMorvelCID", m.about("mrv")},
      {"DeletingMorvelCID", m.has(dv::RunAction::removal, "mrv")},
      {"ProcessingLeafwiseCID", m.has_kind("/CIDLFW")},
      {"ProcessingQuilletBooksCID", m.has_kind("/CIDQLTBK")},
      {"ProcessingSnaGatewayBooksCID", m.has_kind("/CIDSGWBK")},
      {"ProcessingDevarBooksCID", m.has_kind("/CIDSIPBK")},
      {"ProcessingMorvelBooksCID", m.has_kind("/CIDMRVBK")},
      {"ProcessingQuilletPostScriptCID", m.has_kind("/CIDQLTPS")},
      {"ProcessingSnaGatewayPostScriptCID", m.has_kind("/CIDSGWPS")},
      {"ProcessingDevarPostScriptCID", m.has_kind("/CIDSIPPS")},
      {"ProcessingMorvelPostScriptCID", m.has_kind("/CIDMRVPS")},
      {"AddQuilletPages", m.adds_pages("qlt")},
      {"AddSnaGatewayPages", m.adds_pages("sgw")},
      {"AddDevarPages", m.adds_pages("sip")},
      {"AddMorvelPages", m.adds_pages("mrv")},
  };
  std::string out = m.interactive ? "" : "!Interactive";
  for (const auto& [name, set] : flags) {
    if (!set) continue;
    if (!out.empty()) out += " ";
    out += name;
  }
  return out;
}

struct ScanCase {
  std::vector<std::string> args;
  bool ok;                // false: an unattended switch lacks its file name
  std::string flags;      // set_flags() after the scan
  std::string file_name;  // CIDFilename
  bool documentation;     // documentation_run()
};

void PrintTo(const ScanCase& c, std::ostream* os) {
  *os << "args:";
  for (const std::string& a : c.args) *os << " " << a;
}

class ScanTable : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanTable, SetsTheFlagsOfTheSwitches) {
  const ScanCase& c = GetParam();
  EXPECT_EQ(scan(c.args), c.ok);
  EXPECT_EQ(set_flags(), c.flags);
  EXPECT_EQ(dv::run_mode().response_file_name, c.file_name);
  EXPECT_EQ(dv::run_mode().documentation_run(), c.documentation);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, ScanTable,
    ::testing::Values(
        ScanCase{{}, true, "", "", false},
        // Case does not matter; extra characters or a hyphen make an unknown argument.
        ScanCase{{"/qlt"}, true, "AddQuilletPages", "", false},
        ScanCase{{"/sIp"}, true, "AddDevarPages", "", false},
        ScanCase{{"-QLT", "/QLTX", "QLT"}, true, "", "", false},
        // Unknown arguments let the scan go on; a page switch stops it.
        ScanCase{{"junk", "/sgw"}, true, "AddSnaGatewayPages", "", false},
        ScanCase{{"/QLT", "/SIP"}, true, "AddQuilletPages", "", false},
        ScanCase{{"/MRV"}, true, "AddMorvelPages", "", false},
        ScanCase{{"/BOOKS", "/TRB"}, true, "AddMorvelPages", "", false},
        ScanCase{{"/LFWMGR", "/PSCRIPT", "/SIP"}, true, "AddDevarPages", "", false},
        // "/X" stops before anything after it is seen.
        ScanCase{{"/X", "/QLT"}, true, "!Interactive", "", false},
        ScanCase{{"/x"}, true, "!Interactive", "", false},
        // Response-file creation.
        ScanCase{{"/CIDQLT"}, true, "ProcessingCID ProcessingQuilletCID AddQuilletPages", "", false},
        ScanCase{{"/cidsgw", "/QLT"}, true, "ProcessingCID ProcessingSnaGatewayCID AddSnaGatewayPages", "", false},
        ScanCase{{"/CIDSIPV1"}, true, "ProcessingCID ProcessingDevarV1CID AddDevarPages", "", false},
        ScanCase{{"/CIDSIPV2"}, true, "ProcessingCID ProcessingDevarV2CID AddDevarPages", "", false},
        ScanCase{{"/CIDTRB"}, true, "ProcessingCID ProcessingMorvelCID AddMorvelPages", "", false},
        ScanCase{{"/cidmrv", "/SIP"}, true, "ProcessingCID ProcessingMorvelCID AddMorvelPages", "", false},
        ScanCase{{"/CIDMRVBK", "/QLT"}, true, "ProcessingCID ProcessingMorvelBooksCID", "", true},
        ScanCase{{"/CIDMRVPS"}, true, "ProcessingCID ProcessingMorvelPostScriptCID", "", true},
        ScanCase{{"/CIDLFW", "/QLT"}, true, "ProcessingCID ProcessingLeafwiseCID", "", true},
        ScanCase{{"/CIDSGWBK"}, true, "ProcessingCID ProcessingSnaGatewayBooksCID", "", true},
        ScanCase{{"/CIDQLTBK"}, true, "ProcessingCID ProcessingQuilletBooksCID", "", true},
        ScanCase{{"/CIDSIPBK"}, true, "ProcessingCID ProcessingDevarBooksCID", "", true},
        ScanCase{{"/CIDTRBBK"}, true, "ProcessingCID ProcessingMorvelBooksCID", "", true},
        // PostScript switches go on; with a page switch after them it is still a documentation run.
        ScanCase{{"/CIDQLTPS", "/QLT"}, true, "ProcessingCID ProcessingQuilletPostScriptCID AddQuilletPages", "", true},
        ScanCase{{"/CIDTRBPS", "/CIDSGWPS", "/CIDSIPPS"}, true,
                 "ProcessingCID ProcessingSnaGatewayPostScriptCID ProcessingDevarPostScriptCID "
                 "ProcessingMorvelPostScriptCID",
                 "", true},
        // Unattended switches read the next argument exactly as typed and stop there.
        ScanCase{{"/xcidsip", "c:\\Cid\\Sip.Rsp", "/QLT"}, true,
                 "!Interactive ProcessingCID ProcessingDevarV1CID ProcessingDevarV2CID", "c:\\Cid\\Sip.Rsp", false},
        ScanCase{{"/XCIDQLT", "Resp.Rsp"}, true, "!Interactive ProcessingCID ProcessingQuilletCID AddQuilletPages",
                 "Resp.Rsp", false},
        ScanCase{{"/XCIDSGW", "g.rsp"}, true,
                 "!Interactive ProcessingCID ProcessingSnaGatewayCID AddSnaGatewayPages", "g.rsp", false},
        ScanCase{{"/XCIDMRV", "/QLT"}, true, "!Interactive ProcessingCID ProcessingMorvelCID", "/QLT", false},
        ScanCase{{"/XCIDTRB", "m.rsp"}, true, "!Interactive ProcessingCID ProcessingMorvelCID", "m.rsp", false},
        // "/XTRBDEL" goes on, so a later unattended switch still counts.
        ScanCase{{"/XTRBDEL"}, true, "!Interactive ProcessingCID ProcessingMorvelCID DeletingMorvelCID", "", false},
        ScanCase{{"/XTRBDEL", "/XCIDQLT", "Q.RSP"}, true,
                 "!Interactive ProcessingCID ProcessingQuilletCID ProcessingMorvelCID DeletingMorvelCID "
                 "AddQuilletPages",
                 "Q.RSP", false},
        // An unattended switch as the last argument.
        ScanCase{{"/XCIDQLT"}, false, "!Interactive ProcessingCID ProcessingQuilletCID AddQuilletPages", "", false},
        ScanCase{{"junk", "/xcidmrv"}, false, "!Interactive ProcessingCID ProcessingMorvelCID", "", false},
        // ...but not when a stopping switch came first.
        ScanCase{{"/QLT", "/XCIDQLT"}, true, "AddQuilletPages", "", false}));

}  // namespace
}  // namespace shelltest

namespace shelltest {
namespace {

// The response-file kind of a run: the first kind, in table order, that one of its switches
// means.
TEST(RunKind, IsTheFirstKindInTableOrderThatASwitchMeans) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{}, "/CIDQLT"},
      {{"/CIDSIPV2"}, "/CIDSIPV2"},
      {{"/cidtrb"}, "/CIDMRV"},
      {{"/CIDSIPPS", "/CIDQLTPS"}, "/CIDQLTPS"},
      {{"/CIDTRBPS", "/CIDSGWPS", "/CIDMRV"}, "/CIDMRV"},
      {{"/XCIDSIP", "S.RSP"}, "/CIDSIPV1"},
      {{"/XTRBDEL"}, "/CIDMRV"},
      {{"/QLT"}, "/CIDQLT"},
  };
  for (const auto& [args, kind] : cases) {
    ASSERT_TRUE(scan(args));
    ASSERT_NE(dv::run_mode().kind(), nullptr);
    EXPECT_EQ(dv::run_mode().kind()->names[0], kind) << (args.empty() ? "no switch" : args.front());
  }
}

TEST(SwitchTable, HoldsWhatTheRunModeReliesOn) {
  const auto table = dv::shell::switch_table();
  bool creating = true;
  for (const dv::RunSwitch& row : table) {
    // The creating rows come first: their order is the order the kinds are tested in.
    if (!row.creates_kind()) creating = false;
    EXPECT_TRUE(!row.creates_kind() || creating) << row.names[0];
    // A response file of a component's kind is written, and an unattended run reads it, with a
    // keyword table that is there and writes lines.
    if (row.action == dv::RunAction::response_file || row.action == dv::RunAction::unattended) {
      const dv::CidTable* t = dv::find_cid_table(row.reader);
      ASSERT_NE(t, nullptr) << row.names[0];
      EXPECT_FALSE(t->rows.empty()) << row.names[0];
      EXPECT_NE(t->lines, nullptr) << row.names[0];
    }
    // A switch that adds pages stops the scan, so no later switch takes them away.
    EXPECT_TRUE(!row.adds_pages || row.stops) << row.names[0];
    // Every kind a switch means is created by a row.
    for (std::string_view kind : row.kinds) {
      if (kind.empty()) continue;
      bool created = false;
      for (const dv::RunSwitch& other : table) created = created || (other.creates_kind() && other.kinds[0] == kind);
      EXPECT_TRUE(created) << row.names[0] << " means " << kind;
    }
  }
}

}  // namespace
}  // namespace shelltest

namespace shelltest {
namespace {

// The switch whose unattended action runs, and the keyword table its response file is read
// with: a removal comes before the configuration of its own component only.
TEST(UnattendedRow, IsTheActionTheRunCarriesOut) {
  const struct {
    std::vector<std::string> args;
    const char* row;  // nullptr: no unattended action
    const char* reader;
  } cases[] = {
      {{}, nullptr, ""},
      {{"/X"}, nullptr, ""},
      {{"/CIDQLT"}, nullptr, ""},
      {{"/xcidsgw", "G.RSP"}, "/XCIDSGW", "SnaGateway"},
      {{"/XCIDSIP", "S.RSP"}, "/XCIDSIP", "Devar"},
      {{"/XTRBDEL"}, "/XTRBDEL", ""},
      {{"/XTRBDEL", "/XCIDQLT", "Q.RSP"}, "/XCIDQLT", "Quillet"},
      {{"/XTRBDEL", "/XCIDTRB", "M.RSP"}, "/XTRBDEL", ""},
      {{"/XCIDMRV", "M.RSP"}, "/XCIDMRV", "Morvel"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(scan(c.args));
    const dv::RunSwitch* row = dv::run_mode().unattended_row();
    const std::string what = c.args.empty() ? "no switch" : c.args.front();
    if (c.row == nullptr) {
      EXPECT_EQ(row, nullptr) << what;
      continue;
    }
    ASSERT_NE(row, nullptr) << what;
    EXPECT_EQ(row->names[0], c.row) << what;
    EXPECT_EQ(row->reader, c.reader) << what;
    // The shell names the same switch from the arguments alone.
    EXPECT_EQ(dv::unattended_switch(c.args), c.row) << what;
  }
}

}  // namespace
}  // namespace shelltest
