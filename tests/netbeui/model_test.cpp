// The record and the small rules around it: the comparison of the three copies, the
// NameServer LU, the LU name rules, the requester mode brought in line with the adapters,
// numbers as the files hold them, the level file, the search-path order, TARBO.INI created
// where none exists, VAVEVI.INI, and the Central Services keyword setting.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "netbeui/mrv_fixture.h"
#include "netbeui/mrvconfig.h"
#include "netbeui/mrvdata.h"
#include "netbeui/mrvfields.h"
#include "netbeui/mrvini.h"
#include "platform/window/help.h"
#include "resources/strings.h"
#include "netbeui/mrvlu.h"
#include "netbeui/mrvnumber.h"
#include "notebook/globals.h"
#include "platform/files/files.h"
#include "platform/window/window.h"

namespace mrvtest {
namespace {

using dv::Morvel_Data;

// Each line of dump() names one field. The loop changes just that field in a copy of the defaults,
// then checks that the comparison sees the change and that Copy_Morvel_Data carries it over.
TEST(MorvelRecord, EveryFieldTakesPartInTheComparison) {
  const Morvel_Data base = defaults();
  std::stringstream fields(dump(base));
  std::string line;
  int n = 0;
  while (std::getline(fields, line)) {
    std::string name = line.substr(0, line.find('='));
    Morvel_Data changed = base;
    // The new value has to differ from the default, or the first expectation fails for want of a
    // change. The three list fields need their exact number of items, four or three, while "9"
    // fits text and both number widths.
    std::string value = name == "Adapters" ? "0,1,2,0" : name == "Native" || name == "Morvel" ? "1,2,3" : "9";
    apply_fields(changed, name + "=" + value);
    EXPECT_TRUE(dv::Different_Morvel_Datas(base, changed)) << name;
    Morvel_Data copy;
    dv::Copy_Morvel_Data(copy, changed);
    EXPECT_FALSE(dv::Different_Morvel_Datas(copy, changed)) << name;
    ++n;
  }
  // 28 is 7 texts, 9 sixteen-bit numbers, 9 eight-bit numbers and the Adapters, Native and Morvel
  // lines, so a new row in the fixture's tables has to raise it.
  EXPECT_EQ(n, 28) << "a field of the record is missing from the text form";
}

// The record is filled with other values first, so a field that Init_Morvel_Data skips would show.
// The session limit of 99 has to survive the call.
TEST(MorvelRecord, InitClearsTheNameTheModeAndTheAdaptersOnly) {
  Morvel_Data d = defaults();
  apply_fields(d, "ManagerLUName=NETA.CS\nLANRequester=3\nAdapters=0,1,0,1\nSessionLimit=99\n");
  dv::Init_Morvel_Data(d);
  EXPECT_EQ(d.central_services_lu_name, "");
  EXPECT_EQ(d.lan_requester_mode, 0);
  EXPECT_EQ(d.adapter, (std::array<std::uint8_t, 4>{2, 2, 2, 2}));
  EXPECT_EQ(d.session_limit, 99);
  EXPECT_EQ(dv::How_Many_Adapters(d, dv::kAssignNeither), 4);
}

// Adapters set to 0 go to 2 while a 1 stays, so 0,1,0,2 becomes 2,1,2,2. The requester mode falls
// back to local only and both automatic starts are switched off.
TEST(MorvelRecord, RemovalRule) {
  Morvel_Data d = defaults();
  apply_fields(d, "Adapters=0,1,0,2\nLANRequester=3\nStartNetBEUIOverSNAAutomatically=1\nStartCentralServicesAutomatically=1\n");
  dv::Apply_Removal_Rule(d);
  EXPECT_EQ(d.adapter, (std::array<std::uint8_t, 4>{2, 1, 2, 2}));
  EXPECT_EQ(d.lan_requester_mode, dv::kLanLocalOnly);
  // Both flags are unsigned, so the sum is zero only when each of them is.
  EXPECT_EQ(d.start_automatically + d.start_central_services_automatically, 0);
}

// Only the last character moves on, and it wraps within its own kind: 9 gives 0, Z gives A. The
// signs #, $ and @ give A. A name that ends with a period, or an empty one, comes back as it was.
TEST(MorvelRecord, NameServerLuFollowsTheCentralServicesName) {
  const std::pair<const char*, const char*> cases[] = {
      {"NETA.CSLU9", "NETA.CSLU0"}, {"NETA.CSLUZ", "NETA.CSLUA"}, {"NETA.CS", "NETA.CT"}, {"NETA.CS1", "NETA.CS2"},
      {"NETA.CS#", "NETA.CSA"},     {"NETA.CS$", "NETA.CSA"},     {"NETA.CS@", "NETA.CSA"}, {"NETA.", "NETA."},
      {"", ""},                     {"K", "L"},
  };
  for (const auto& [name, server] : cases) EXPECT_EQ(dv::Derive_NameServer_LU(name), server) << name;
}

// Zero means the text can still grow into a name, which is why "NETA." passes. Otherwise the
// result is the message number: 1430 for a part starting with a digit, 1428 for a period with
// nothing before it in its part, 1432 and 1431 for a ninth character in the first and second part,
// 1433 for a second period after a filled part, 1425 for a character outside the set, lower case
// included.
TEST(LuName, RulesLeftToRight) {
  const std::pair<const char*, int> cases[] = {
      {"", 0},           {"NETA", 0},          {"NETA.CSLU01", 0}, {"ABCDEFGH.IJKLMNOP", 0}, {"A@#$.B9", 0},
      {"1ABC", 1430},    {"NETA.1CS", 1430},   {".A", 1428},       {"NETA..", 1428},        {"ABCDEFGHI", 1432},
      {"A.BCDEFGHIJ", 1431}, {"NETA.CS.", 1433}, {"NETA.C.S", 1433}, {"neta", 1425},        {"NE TA", 1425},
      {"NETA-", 1425},   {"NETA.", 0},
  };
  for (const auto& [text, message] : cases) EXPECT_EQ(dv::Valid_LU_Name_Prefix(text), message) << text;
}

// The empty subclass only gives these tests a suite name of their own; the workstation comes from
// MrvWorkstation::SetUp.
class LuNameBoxes : public MrvWorkstation {};

// The last argument asks for a message box. "1X" is refused without one even when it is true, so
// the log is still empty after the first four calls; then the empty name adds 2202 and the
// trailing period 3772, in that order.
TEST_F(LuNameBoxes, EmptyAndEndingWithAPeriodAreToldOnlyWhenAsked) {
  EXPECT_TRUE(dv::Valid_LU_Name(win::kDesktop, "NETA.CS", true));
  EXPECT_FALSE(dv::Valid_LU_Name(win::kDesktop, "1X", true));
  EXPECT_FALSE(dv::Valid_LU_Name(win::kDesktop, "", false));
  EXPECT_FALSE(dv::Valid_LU_Name(win::kDesktop, "NETA.", false));
  EXPECT_TRUE(box_ids().empty());
  EXPECT_FALSE(dv::Valid_LU_Name(win::kDesktop, "", true));
  EXPECT_FALSE(dv::Valid_LU_Name(win::kDesktop, "NETA.", true));
  EXPECT_EQ(box_ids(), (std::vector<int>{2202, 3772}));
  for (const win::ShownBox& b : win::message_box_log()) {
    EXPECT_EQ(b.title, "Veltro NetBEUI over SNA Configuration");
    EXPECT_TRUE(b.style & win::mb_icon_information);
  }
}

// A mode survives while the adapters it needs are there: mode 1 needs both a 0 and a 1, mode 2 a
// 1, mode 3 a 0. Mode 1 shrinks to 2 or 3 when one kind is left. Mode 3 with only a 1 becomes 2,
// but mode 2 with only a 0 becomes 0, so the two are not mirror images. Mode 0 stays 0.
TEST(LanRequester, ModeBroughtInLineWithTheAdapters) {
  struct Case {
    const char* adapters;
    int mode, expected;
  };
  const Case cases[] = {
      {"1,0,2,2", 1, 1}, {"1,2,2,2", 1, 2}, {"2,0,2,2", 1, 3}, {"2,2,2,2", 1, 0}, {"1,2,2,2", 2, 2},
      {"0,2,2,2", 2, 0}, {"2,0,2,2", 3, 3}, {"1,2,2,2", 3, 2}, {"2,2,2,2", 3, 0}, {"1,0,2,2", 0, 0},
  };
  for (const Case& c : cases) {
    Morvel_Data d;
    apply_fields(d, std::string("Adapters=") + c.adapters + "\nLANRequester=" + std::to_string(c.mode));
    EXPECT_EQ(dv::Validate_LAN_Adapter_Setting(d), 0);
    EXPECT_EQ(d.lan_requester_mode, c.expected) << c.adapters << " mode " << c.mode;
  }
}

// The used count takes in leading blanks and the sign, so "  +7x" gives 7 with 4 characters used.
// Without a digit directly after the sign nothing is used, and too large a number stops at
// INT64_MAX with its digits still counted.
TEST(Numbers, LeadingIntegerAsTheFilesHoldIt) {
  struct Case {
    const char* text;
    std::int64_t value;
    size_t used;
  };
  const Case cases[] = {{"120", 120, 3},   {"  +7x", 7, 4},  {"-1", -1, 2},     {"abc", 0, 0},
                        {"", 0, 0},        {"- 5", 0, 0},    {"\t42 43", 42, 3}, {"99999999999999999999", INT64_MAX, 20}};
  for (const Case& c : cases) {
    // Starting from 99 shows that the count is written even when it is zero.
    size_t used = 99;
    EXPECT_EQ(dv::leading_integer(c.text, &used), c.value) << c.text;
    EXPECT_EQ(used, c.used) << c.text;
  }
  // The narrowing keeps the low bits: 65566 - 65536 = 30 and 300 - 256 = 44.
  EXPECT_EQ(dv::to_uint16(-1), 65535);
  EXPECT_EQ(dv::to_uint16(65566), 30);
  EXPECT_EQ(dv::to_uint8(300), 44);
}

class Workstation : public MrvWorkstation {};

TEST_F(Workstation, LevelOfTheHostCommunicationsSubsystem) {
  EXPECT_EQ(dv::Running_Trennic_1_0(), 0) << "no level file";
  int v = -1, r = -1, m = -1, rev = -1;
  std::string name = "unchanged";
  // A failed read returns 0 and must leave the caller's name alone.
  EXPECT_EQ(dv::Get_Sys_Level("SYSLEVEL.TRN", v, r, m, rev, name), 0);
  EXPECT_EQ(name, "unchanged");
  set_trennic_level(1, 0, 1);
  EXPECT_EQ(dv::Running_Trennic_1_0(), 1);
  ASSERT_EQ(dv::Get_Sys_Level("SYSLEVEL.TRN", v, r, m, rev, name), 1);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(m, 1);
  EXPECT_EQ(name, "TRN1010");
  set_trennic_level(1, 1, 1);
  EXPECT_EQ(dv::Running_Trennic_1_0(), 0);
  // Byte 40 of this file is 0x10, which would read as version 1 release 0, so the answer 0 can
  // only come from the length being checked.
  put("C:\\TRENNIC\\SYSLEVEL.TRN", std::string(100, '\x10'));  // too short to hold a level
  EXPECT_EQ(dv::Running_Trennic_1_0(), 0);
}

// The component's directories: its own is the program's; the protocol support's is where the
// first of its programs lies on DPATH (QUORL.EXE before VANDEL.EXE before PROTMAN.KRV); the
// LAN requester's where ZEKLAN.INI lies.
TEST_F(Workstation, TheComponentsDirectoriesAreFoundWhereTheirFilesAre) {
  // The rows build on each other, as files put by one row are still there for the next. In the
  // second row PROTMAN.KRV lies in C:\VELTRO, which is earlier on DPATH, yet QUORL.EXE from SetUp
  // wins: the order of names counts before the order of directories.
  struct Row {
    std::vector<const char*> files;
    const char* quorl;
    const char* requester;
  };
  const Row rows[] = {
      {{}, "C:\\ZEKCOM", ""},
      {{"C:\\ZEKLAN\\ZEKLAN.INI", "C:\\VELTRO\\PROTMAN.KRV"}, "C:\\ZEKCOM", "C:\\ZEKLAN"},
      {{"C:\\VELTRO\\VANDEL.EXE"}, "C:\\ZEKCOM", "C:\\ZEKLAN"},  // the files so far stay
  };
  for (const Row& r : rows) {
    for (const char* f : r.files) put(f, "");
    // The junk shows that each call overwrites its argument, also when no directory is found.
    std::string own = "junk", quorl = "junk", requester = "junk";
    EXPECT_EQ(dv::Get_MORVEL_Directory(own), "C:\\VELTRO");
    EXPECT_EQ(&dv::Get_QUORL_Directory(quorl), &quorl);
    EXPECT_EQ(quorl, r.quorl);
    EXPECT_EQ(&dv::Get_LAN_Requester_Directory(requester), &requester);
    EXPECT_EQ(requester, r.requester);
  }
  // Without QUORL.EXE the next name counts: VANDEL.EXE in C:\VELTRO comes first on DPATH.
  std::filesystem::remove(host("C:\\ZEKCOM\\QUORL.EXE"));
  std::string quorl;
  EXPECT_EQ(dv::Get_QUORL_Directory(quorl), "C:\\VELTRO");
}

// The answer is 1 only when both directories are listed and the program's comes first. The keyword
// may be in lower case with blanks around the equals sign, but the directories are compared with
// case: c:\veltro does not count.
TEST_F(Workstation, ComponentAheadOfTheProtocolLibrariesInLibpath) {
  const std::pair<const char*, int> cases[] = {
      {"LIBPATH=C:\\VELTRO;C:\\ZEKCOM\\DLL;", 1},  {"LIBPATH=C:\\ZEKCOM\\DLL;C:\\VELTRO;", 0},
      {"libpath = .;C:\\VELTRO;x;C:\\ZEKCOM\\DLL", 1}, {"LIBPATH=c:\\veltro;C:\\ZEKCOM\\DLL;", 0},
      {"LIBPATH=C:\\VELTRO;", 0},                 {"REM no LIBPATH", 0},
  };
  for (const auto& [line, expected] : cases) {
    put("C:\\CONFIG.SYS", std::string(line) + "\r\n");
    EXPECT_EQ(dv::MORVEL_Ahead_Of_QUORL(win::kDesktop, dv::morvel), expected) << line;
  }
}

TEST_F(Workstation, TarboIniIsCreatedInTheProgramDirectoryWhenThereIsNone) {
  ::setenv("KORVO_BOOT_DRIVE", "D", 1);
  ::setenv("KORVO_PROGRAM", "C:\\VELTRO\\DEVADODU.EXE", 1);
  std::filesystem::create_directories(host("D:\\"));
  // SetUp has already started the workstation, so it is started again now that the variables are
  // set and drive D: exists.
  start();
  Morvel_Data d;
  dv::ReadTARBO(win::kDesktop, d);
  // The new file is empty, so the values below are the program's defaults. The native path follows
  // the boot drive, D:, while the other path follows the program directory on C:.
  EXPECT_EQ(get("C:\\VELTRO\\TARBO.INI"), "");
  EXPECT_EQ(d.native_netbios_path, "D:\\ZEKCOM\\DLL\\TRNNETB.DLL");
  EXPECT_EQ(d.veltro_netbios_path, "C:\\VELTRO\\VELTROB.DLL");
  EXPECT_EQ(d.connect_timeout, 120);
  EXPECT_EQ(d.data_timeout_disabled, 1);
  // Filling in defaults does not count as a change by the user.
  EXPECT_FALSE(dv::MRV_any_change);
}

// DPATH is turned round here because SetUp lists C:\VELTRO first, and then both lookup rules would
// find the same file. With C:\ZEKCOM in front, 400 can only come from DPATH.
TEST_F(Workstation, ATarboIniOnDpathWinsOverTheProgramDirectory) {
  put("C:\\VELTRO\\TARBO.INI", "[TARBO]\r\nConnectTimeout=300\r\n");
  put("C:\\ZEKCOM\\TARBO.INI", "[TARBO]\r\nConnectTimeout=400\r\n");
  ::setenv("KORVO_ENV_DPATH", "C:\\ZEKCOM;C:\\VELTRO", 1);
  start();
  Morvel_Data d;
  dv::ReadTARBO(win::kDesktop, d);
  EXPECT_EQ(d.connect_timeout, 400);
}

TEST_F(Workstation, NameServerFileIsCreatedOnceOnTheCentralServicesWorkstation) {
  EXPECT_EQ(dv::Is_Central_Services_Present(), 0);
  install_central_services();
  EXPECT_EQ(dv::Is_Central_Services_Present(), 1);
  dv::Write_VAVEVI_INI(win::kDesktop);
  EXPECT_EQ(get("C:\\VELTRO\\CS\\VAVEVI.INI"),
            "   set_system_administrator\r\n       lu_name( YOURCP.NAMEHERE );\r\n   set_database_path\r\n"
            "          directory( C:\\VELTRO\\CS );\r\n   set_trace\r\n          level( 0 );\r\n");
  // Replacing the generated text with a line of its own lets the test see that a second call
  // leaves an existing file untouched.
  put("C:\\VELTRO\\CS\\VAVEVI.INI", "mine\r\n");
  dv::Write_VAVEVI_INI(win::kDesktop);
  EXPECT_EQ(get("C:\\VELTRO\\CS\\VAVEVI.INI"), "mine\r\n");
}

// The keyword is remembered after it is read, so each change of the variable is followed by
// forget_central_services_keyword().
TEST_F(Workstation, CentralServicesKeywordIsASetting) {
  ::unsetenv("KORVO_CS_KEYWORD");
  dv::forget_central_services_keyword();
  EXPECT_EQ(dv::Central_Services_Keyword(), "Vask");
  ::setenv("KORVO_CS_KEYWORD", "HALL3", 1);
  dv::forget_central_services_keyword();
  EXPECT_EQ(dv::Central_Services_Keyword(), "HALL3");
  // A value with a blank inside or of eleven characters is passed over in favour of the built-in
  // keyword.
  for (const char* unusable : {"", "two words", "ELEVENCHARS"}) {
    ::setenv("KORVO_CS_KEYWORD", unusable, 1);
    dv::forget_central_services_keyword();
    EXPECT_EQ(dv::Central_Services_Keyword(), "Vask") << unusable;
  }
  ::unsetenv("KORVO_CS_KEYWORD");
  // Leaves no remembered keyword behind for the tests that follow.
  dv::forget_central_services_keyword();
}

}  // namespace
}  // namespace mrvtest

namespace mrvtest {
namespace {

TEST(MorvelResources, EveryMessageAndHintHasItsText) {
  std::vector<int> ids = {1425, 1428, 1430, 1431, 1432, 1433, 2202, 3101, 3700, 3701, 3706, 3707, 3709, 3710,
                          3735, 3738, 3739, 3740, 3741, 3743, 3744, 3745, 3746, 3747, 3748, 3749, 3750, 3751,
                          3752, 3753, 3754, 3755, 3756, 3757, 3758, 3759, 3760, 3762, 3765, 3766, 3767, 3770,
                          3772, 3773, 3774, 3775, 3779, 3781, 3782, 3783, 3785, 3786, 3787, 3790, 3791, 13146,
                          13147, 3220, 3222, 3223, 3224};
  // Hints and range messages are collected from the field table itself, so a new row is covered
  // without touching the list above. Zero means the row has none.
  for (const dv::MrvField& row : dv::mrv_fields()) {
    if (row.hint != 0) ids.push_back(row.hint);
    if (row.check.too_large != 0) ids.push_back(row.check.too_large);
    for (const dv::notebook::Button& b : row.buttons)
      if (b.hint != 0) ids.push_back(b.hint);
  }
  for (int id : ids) EXPECT_FALSE(dv::res::load_string(id).empty()) << id;
  // Every entry field and radio button of a page is in the help table of its dialog.
  const int dialogs[] = {13002, 13001, 13016, 13017, 13003, 13018};
  for (const dv::MrvField& row : dv::mrv_fields()) {
    // The page number is the index into dialogs, so a row with a negative page belongs to no
    // dialog and has to be skipped before the lookup.
    if (row.page < 0) continue;
    int sub = help::program_tables().subtable_of(dialogs[row.page]);
    if (row.control != 0) {
      EXPECT_NE(help::program_tables().panel_of(sub, row.control), 0) << row.control;
    }
    for (const dv::notebook::Button& b : row.buttons) {
      if (b.control != 0) {
        EXPECT_NE(help::program_tables().panel_of(sub, b.control), 0) << b.control;
      }
    }
  }
}

}  // namespace
}  // namespace mrvtest
