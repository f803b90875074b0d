// The command-line scan: argument lists in, run-mode flags out.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fixture.h"
#include "shell/devadodu.h"
#include "notebook/globals.h"

namespace shelltest {
namespace {

// The flags that are set after a scan, by name; "!Interactive" when the run is unattended.
std::string set_flags() {
  const std::pair<const char*, bool*> flags[] = {
      {"ProcessingCID", &dv::ProcessingCID},
      {"ProcessingQuilletCID", &dv::ProcessingQuilletCID},
      {"ProcessingSnaGatewayCID", &dv::ProcessingSnaGatewayCID},
      {"ProcessingDevarV1CID", &dv::ProcessingDevarV1CID},
      {"ProcessingDevarV2CID", &dv::ProcessingDevarV2CID},
      {"ProcessingMorvelCID", &dv::ProcessingMorvelCID},
      {"DeletingMorvelCID", &dv::DeletingMorvelCID},
      {"ProcessingLeafwiseCID", &dv::ProcessingLeafwiseCID},
      {"ProcessingQuilletBooksCID", &dv::ProcessingQuilletBooksCID},
      {"ProcessingSnaGatewayBooksCID", &dv::ProcessingSnaGatewayBooksCID},
      {"ProcessingDevarBooksCID", &dv::ProcessingDevarBooksCID},
      {"ProcessingMorvelBooksCID", &dv::ProcessingMorvelBooksCID},
      {"ProcessingQuilletPostScriptCID", &dv::ProcessingQuilletPostScriptCID},
      {"ProcessingSnaGatewayPostScriptCID", &dv::ProcessingSnaGatewayPostScriptCID},
      {"ProcessingDevarPostScriptCID", &dv::ProcessingDevarPostScriptCID},
      {"ProcessingMorvelPostScriptCID", &dv::ProcessingMorvelPostScriptCID},
      {"AddQuilletPages", &dv::AddQuilletPages},
      {"AddSnaGatewayPages", &dv::AddSnaGatewayPages},
      {"AddDevarPages", &dv::AddDevarPages},
      {"AddMorvelPages", &dv::AddMorvelPages},
  };
  std::string out = dv::Interactive ? "" : "!Interactive";
  for (const auto& [name, flag] : flags) {
    if (!*flag) continue;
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
  EXPECT_EQ(dv::CIDFilename, c.file_name);
  EXPECT_EQ(dv::documentation_run(), c.documentation);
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
