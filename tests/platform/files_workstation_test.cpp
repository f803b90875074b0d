// The workstation as the program sees it: the root and its drives, names without case, the
// boot drive, program file and current directory, the environment from CONFIG.SYS and the
// path search.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/files/files.h"
#include "support/workstation_fixture.h"

using testsupport::EnvVar;
using testsupport::ScratchRoot;

namespace {

// The tests lay out drives under a scratch root, set KORVO_ variables, start the files layer and
// compare its answers with the tree. Root, boot drive, program, current directory and environment
// are taken at the start and kept, so CONFIG.SYS and the variables must be in place before
// reinit() or init_workstation(). Path answers build on those settings, and the path search builds
// on both the current directory and the lists from CONFIG.SYS. Tests of the start itself make
// their own ScratchRoot in place of the fixture.
class Workstation : public testsupport::WorkstationTest {
 protected:
  // Drives C and D exist, so a boot drive or a search entry on D has a directory behind it; E,
  // used further down, has none.
  Workstation() : testsupport::WorkstationTest("CD") {}
};

// ---- KORVO_ROOT ----------------------------------------------------------------------

TEST(WorkstationRoot, UnsetOrNotADirectoryIsRefusedWithAMessage) {
  ScratchRoot ws("C");
  // PLAIN serves twice: as a root that exists but is no directory, and as a file that must not be
  // found after a failed start.
  ws.put("C:\\PLAIN", "x");
  // No value leaves the variable unset, which is answered like an empty one. `says` is looked for
  // inside the message, so the rest of its wording is free.
  struct Case {
    std::optional<std::string> value;
    std::string says;
  };
  const Case cases[] = {
      {std::nullopt, "KORVO_ROOT is not set"},
      {"", "KORVO_ROOT is not set"},
      {ws.root() + "/no-such-dir", "is not an existing directory"},
      {ws.host("C:\\PLAIN"), "is not an existing directory"},
  };
  for (const Case& c : cases) {
    // Made anew for each row, so one row's value does not reach the next.
    EnvVar root("KORVO_ROOT", c.value);
    std::string err;
    EXPECT_FALSE(files::init_workstation(&err)) << c.value.value_or("<unset>");
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    // Without a workstation nothing resolves to a host file.
    EXPECT_FALSE(files::exists("C:\\PLAIN"));
  }
}

TEST(WorkstationRoot, RelativeRootIsTakenFromTheHostCurrentDirectory) {
  ScratchRoot ws("C");
  ws.put("C:\\CONFIG.SYS", "SET X=1\r\n");
  // The root is cut at its last slash: for /tmp/abc the parent is /tmp and the name abc, which
  // gives "./abc/" as the relative root.
  std::string parent = ws.root().substr(0, ws.root().rfind('/'));
  std::string name = ws.root().substr(ws.root().rfind('/') + 1);
  char old[4096];
  ASSERT_NE(::getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(::chdir(parent.c_str()), 0);
  {
    EnvVar root("KORVO_ROOT", "./" + name + "/");
    std::string err;
    // EXPECT and not ASSERT, since the test must go on to the chdir that puts the process back in
    // its old directory.
    EXPECT_TRUE(files::init_workstation(&err)) << err;
  }
  ASSERT_EQ(::chdir(old), 0);
  // Still the same tree after the host directory changed.
  EXPECT_EQ(files::root(), ws.root());
  EXPECT_EQ(files::env("X"), "1");
}

// ---- Drives and names ----------------------------------------------------------------

TEST(WorkstationDrives, DriveIsTheSubdirectoryOfItsLetterInEitherCase) {
  ScratchRoot lower("c");
  lower.put("c:\\CONFIG.SYS", "SET A=lower\r\n");
  std::string err;
  ASSERT_TRUE(files::init_workstation(&err)) << err;
  // The letter is reported in upper case although the directory is named "c"; the host path below
  // keeps the directory's own spelling.
  EXPECT_EQ(files::boot_drive(), 'C');
  EXPECT_TRUE(files::is_file("C:\\CONFIG.SYS"));
  EXPECT_TRUE(files::is_directory("c:\\"));
  EXPECT_EQ(files::host_path("C:\\CONFIG.SYS"), lower.host("c:\\CONFIG.SYS"));
  EXPECT_EQ(files::env("A"), "lower");
  // A drive without its directory does not exist; files on it cannot be made.
  EXPECT_FALSE(files::exists("Q:\\X"));
  EXPECT_EQ(files::write_file("Q:\\X", "x"), files::FileError::path_not_found);
}

TEST_F(Workstation, NamesAreMatchedWithoutCaseAndKeepTheirStoredSpelling) {
  ws().put("C:\\Veltro\\Tarbo.Ini", "[TARBO]\r\n");
  std::string bytes;
  EXPECT_EQ(files::read_file("c:\\VELTRO\\TARBO.INI", bytes), files::FileError::none);
  EXPECT_EQ(bytes, "[TARBO]\r\n");
  // Every part has to come back as stored, because the host tells case apart and a path in the
  // asked spelling would name nothing there.
  EXPECT_EQ(files::host_path("C:\\VELTRO\\TARBO.INI"), ws().host("C:\\Veltro\\Tarbo.Ini"));

  // Rewriting under another spelling rewrites the same file; no second name appears.
  EXPECT_EQ(files::write_file("C:\\VELTRO\\TARBO.INI", "new"), files::FileError::none);
  EXPECT_EQ(ws().listing("C:\\Veltro"), std::vector<std::string>{"Tarbo.Ini"});
  EXPECT_EQ(ws().get("C:\\Veltro\\Tarbo.Ini"), "new");

  // A new file is created in an existing directory with the name as the program spells it.
  EXPECT_EQ(files::write_file("C:\\VELTRO\\PROTOCOL.Upd", "p"), files::FileError::none);
  EXPECT_EQ(ws().listing("C:\\Veltro"), (std::vector<std::string>{"PROTOCOL.Upd", "Tarbo.Ini"}));
  EXPECT_EQ(files::make_directory("c:\\veltro\\Cs"), files::FileError::none);
  EXPECT_TRUE(ws().present("C:\\Veltro\\Cs"));
}

TEST_F(Workstation, ExistingNamesThatDifferOnlyInCaseResolveToOneOfThemAlways) {
  // A Linux tree can hold both; the program must pick the same one every time.
  ws().put("C:\\a.txt", "lower");
  ws().put("C:\\A.TXT", "upper");
  std::string bytes;
  EXPECT_EQ(files::read_file("C:\\A.TXT", bytes), files::FileError::none);
  EXPECT_EQ(bytes, "upper");  // exact spelling first
  // Neither name is spelled exactly so. Upper-case letters come before lower-case ones in byte
  // order, so A.TXT is taken ahead of a.txt.
  EXPECT_EQ(files::read_file("C:\\A.txt", bytes), files::FileError::none);
  EXPECT_EQ(bytes, "upper");  // else the first in byte order
}

TEST_F(Workstation, CaseOnlyRenameChangesTheSpelling) {
  ws().put("C:\\config.bk1", "old");
  // Both arguments look alike: the first finds config.bk1 without regard to case, the second gives
  // the new spelling. The file that already has the target name is the source itself, so it must
  // not count as another file in the way.
  EXPECT_EQ(files::rename_file("C:\\CONFIG.BK1", "C:\\CONFIG.BK1"), files::FileError::none);
  EXPECT_EQ(ws().listing("C:\\"), std::vector<std::string>{"CONFIG.BK1"});
  EXPECT_EQ(ws().get("C:\\CONFIG.BK1"), "old");
}

TEST_F(Workstation, FullPathsAgainstTheCurrentDirectory) {
  // This directory is not in the tree, so the full paths below are worked out from the text alone.
  EnvVar cwd("KORVO_CWD", "C:\\VELTRO\\BIN");
  reinit();
  // Two of the four ".." in "..\..\..\..\A" use up BIN and VELTRO, and the rest stay at the root.
  // "C:X" starts from the current directory because that is on C, while "D:X" starts from the root
  // of D. Slashes become backslashes and the drive letter turns to upper case, but names keep
  // their spelling.
  const std::pair<std::string, std::string> cases[] = {
      {"X.RSP", "C:\\VELTRO\\BIN\\X.RSP"},
      {"CID\\X.RSP", "C:\\VELTRO\\BIN\\CID\\X.RSP"},
      {"\\CONFIG.SYS", "C:\\CONFIG.SYS"},
      {"..\\TARBO.INI", "C:\\VELTRO\\TARBO.INI"},
      {"..\\..\\..\\..\\A", "C:\\A"},
      {"C:X", "C:\\VELTRO\\BIN\\X"},
      {"D:X", "D:\\X"},
      {"d:\\cid\\.\\sip.rsp", "D:\\cid\\sip.rsp"},
      {"C:/VELTRO/./X", "C:\\VELTRO\\X"},
      {"", "C:\\VELTRO\\BIN"},
  };
  for (auto& [in, want] : cases) EXPECT_EQ(files::full_path(in), want) << in;
}

TEST_F(Workstation, HostPathsUnderTheRootBecomeWorkstationPaths) {
  EXPECT_EQ(files::full_path(ws().root() + "/C/CID/SIP.RSP"), "C:\\CID\\SIP.RSP");
  EXPECT_EQ(files::full_path(ws().root() + "/d"), "D:\\");
  // The ".." is resolved in the text too: no directory "a" was made.
  EXPECT_EQ(files::workstation_path(ws().root() + "/C/a/../B"), "C:\\B");
  EXPECT_EQ(files::workstation_path("/etc/passwd"), std::nullopt);
  // A directory directly under the root counts as a drive only if its name is a single letter.
  EXPECT_EQ(files::workstation_path(ws().root() + "/not-a-drive/X"), std::nullopt);
  // Outside the root a host path stays a host path and can still be read.
  ScratchRoot other("C");
  other.put("C:\\OUT.RSP", "outside");
  // Making `other` pointed KORVO_ROOT at its own tree, so it is set back here; otherwise OUT.RSP
  // would lie inside the root and the test would show nothing.
  EnvVar root("KORVO_ROOT", ws().root());
  reinit();
  std::string bytes;
  EXPECT_EQ(files::read_file(other.host("C:\\OUT.RSP"), bytes), files::FileError::none);
  EXPECT_EQ(bytes, "outside");
}

// ---- Boot drive, program file, current directory ---------------------------------------

TEST_F(Workstation, Defaults) {
  EXPECT_EQ(files::root(), ws().root());
  EXPECT_EQ(files::boot_drive(), 'C');
  // The default program lies on the boot drive, and the current directory is the one the program
  // is in. The settings test below changes these one by one.
  EXPECT_EQ(files::program_path(), "C:\\VELTRO\\DEVADODU.EXE");
  EXPECT_EQ(files::current_directory(), "C:\\VELTRO");
}

TEST_F(Workstation, BootDriveProgramAndCurrentDirectorySettings) {
  // A field without a value leaves its variable unset, so the default for it applies.
  struct Case {
    std::optional<std::string> boot, program, cwd;
    char want_boot;
    std::string want_program, want_cwd;
  };
  // The settings build on each other. Boot drive D with "TOOLS\DEVADODU.EXE" gives
  // D:\TOOLS\DEVADODU.EXE, and from that the current directory D:\TOOLS. "7" is no letter, so C is
  // used. A relative KORVO_CWD counts from the root of the boot drive: "CID" gives C:\CID. A final
  // backslash is dropped from "D:\WORK\" but stays in "C:\", where it is the root. The program on
  // E is accepted although that drive does not exist.
  const Case cases[] = {
      {"d", std::nullopt, std::nullopt, 'D', "D:\\VELTRO\\DEVADODU.EXE", "D:\\VELTRO"},
      {"D:", std::nullopt, std::nullopt, 'D', "D:\\VELTRO\\DEVADODU.EXE", "D:\\VELTRO"},
      {"7", std::nullopt, std::nullopt, 'C', "C:\\VELTRO\\DEVADODU.EXE", "C:\\VELTRO"},
      {std::nullopt, "E:\\APPS\\DEVADODU.EXE", std::nullopt, 'C', "E:\\APPS\\DEVADODU.EXE", "E:\\APPS"},
      {std::nullopt, "C:\\DEVADODU.EXE", std::nullopt, 'C', "C:\\DEVADODU.EXE", "C:\\"},
      {"D", "TOOLS\\DEVADODU.EXE", std::nullopt, 'D', "D:\\TOOLS\\DEVADODU.EXE", "D:\\TOOLS"},
      {std::nullopt, std::nullopt, "D:\\WORK\\", 'C', "C:\\VELTRO\\DEVADODU.EXE", "D:\\WORK"},
      {std::nullopt, std::nullopt, "CID", 'C', "C:\\VELTRO\\DEVADODU.EXE", "C:\\CID"},
  };
  for (const Case& c : cases) {
    // All three must be alive when reinit() reads them, and they go at the end of the row.
    EnvVar b("KORVO_BOOT_DRIVE", c.boot), p("KORVO_PROGRAM", c.program), w("KORVO_CWD", c.cwd);
    reinit();
    SCOPED_TRACE(c.want_program + " " + c.want_cwd);
    EXPECT_EQ(files::boot_drive(), c.want_boot);
    EXPECT_EQ(files::program_path(), c.want_program);
    EXPECT_EQ(files::current_directory(), c.want_cwd);
  }
}

// ---- Environment ------------------------------------------------------------------------

TEST_F(Workstation, EnvironmentIsTheSetStatementsOfTheBootDrivesConfigSys) {
  // SET needs a blank or tab after it, so SETX is no statement, and a line starting with REM is
  // skipped. Blanks around the name and the first equals sign are dropped, and later equals signs
  // belong to the value: "A=B=C" gives A the value "B=C". A line without an equals sign or without
  // a name defines nothing. Both kinds of line end are taken.
  ws().put("C:\\CONFIG.SYS",
          "REM SET NOTME=1\r\n"
          "SET PATH=C:\\OS2;C:\\VELTRO\r\n"
          "  set  dpath = C:\\VELTRO;C:\\IBMCOM\n"
          "SET\tSundoFileDir=C:\\SUNDO\r\n"
          "SETX=2\r\n"
          "SET =nothing\r\n"
          "SET NOVALUE\r\n"
          "SET A=B=C\r\n"
          "SET EMPTY=\r\n"
          "SET PATH=C:\\LAST");  // the last statement wins; no final line end
  // Only the boot drive's file counts, so OND stays unknown until D is the boot drive, and then
  // PATH from C is gone.
  ws().put("D:\\CONFIG.SYS", "SET OND=1\r\n");
  reinit();
  EXPECT_EQ(files::env("PATH"), "C:\\LAST");
  EXPECT_EQ(files::env("dpath"), "C:\\VELTRO;C:\\IBMCOM");
  EXPECT_EQ(files::env("SUNDOFILEDIR"), "C:\\SUNDO");
  EXPECT_EQ(files::env("A"), "B=C");
  EXPECT_EQ(files::env("EMPTY"), "");
  for (const char* absent : {"NOTME", "SETX", "X", "NOVALUE", "OND", ""})
    EXPECT_EQ(files::env(absent), std::nullopt) << absent;

  EnvVar boot("KORVO_BOOT_DRIVE", "D");
  reinit();
  EXPECT_EQ(files::env("OND"), "1");
  EXPECT_EQ(files::env("PATH"), std::nullopt);
}

TEST_F(Workstation, KorvoEnvVariablesSetOrOverrideWorkstationVariables) {
  ws().put("C:\\CONFIG.SYS", "SET DPATH=C:\\VELTRO\r\nSET SUNDOFILEDIR=C:\\OLD\r\n");
  // One variable replaces a value from CONFIG.SYS and one adds a name that is not there. The part
  // after the prefix is matched without case, so "newvar" is found as NEWVAR.
  EnvVar a("KORVO_ENV_SUNDOFILEDIR", "C:\\NEW"), b("KORVO_ENV_newvar", "n"),
      c("KORVO_ENV_DPATH", "");
  reinit();
  EXPECT_EQ(files::env("SUNDOFILEDIR"), "C:\\NEW");
  EXPECT_EQ(files::env("NEWVAR"), "n");
  EXPECT_EQ(files::env("DPATH"), "");
}

TEST_F(Workstation, EnvironmentIsReadWhenTheProgramStarts) {
  ws().put("C:\\CONFIG.SYS", "SET DPATH=C:\\A\r\n");
  reinit();
  ws().put("C:\\CONFIG.SYS", "SET DPATH=C:\\B\r\n");
  // The file already says C:\B, but values do not change under a running program; the new one
  // arrives with the next start.
  EXPECT_EQ(files::env("DPATH"), "C:\\A");
  reinit();
  EXPECT_EQ(files::env("DPATH"), "C:\\B");
}

TEST_F(Workstation, HostEnvironmentIsNeverTheWorkstations) {
  ws().put("C:\\CONFIG.SYS", "SET DPATH=C:\\VELTRO\r\n");
  ScratchRoot hostdir("B");
  hostdir.put("B:\\TARBO.EXE", "host program");
  // Needed again because `hostdir` is a ScratchRoot of its own and would otherwise be the
  // workstation.
  EnvVar root("KORVO_ROOT", ws().root());
  // The host path really holds TARBO.EXE and the usual places of sh, so both searches below would
  // succeed if the host's PATH leaked in.
  EnvVar path("PATH", hostdir.host("B:\\") + ":/usr/bin:/bin");
  EnvVar dpath("DPATH", hostdir.host("B:\\"));
  EnvVar sundo("SUNDOFILEDIR", "/tmp");
  reinit();
  EXPECT_EQ(files::env("PATH"), std::nullopt);
  EXPECT_EQ(files::env("DPATH"), "C:\\VELTRO");
  EXPECT_EQ(files::env("SUNDOFILEDIR"), std::nullopt);
  EXPECT_EQ(files::search_path("TARBO.EXE"), std::nullopt);
  EXPECT_EQ(files::search_path("sh"), std::nullopt);
}

// ---- Path search ----------------------------------------------------------------------

TEST_F(Workstation, SearchLooksInTheCurrentDirectoryThenAlongTheList) {
  // The list has a directory that does not exist, one with blanks around it, one with a final
  // backslash, a bare root and a relative one. None of them may stop the search or put a double
  // backslash in the result.
  ws().put("C:\\CONFIG.SYS",
          "SET PATH=C:\\MISSING; c:\\os2 ;C:\\Tcpip\\Bin\\;D:\\;relative\r\n"
          "SET DPATH=C:\\VELTRO\r\n");
  ws().put("C:\\OS2\\CMD.EXE", "");
  ws().put("C:\\TCPIP\\BIN\\Doriri.Exe", "");
  ws().put("C:\\TCPIP\\BIN\\CMD.EXE", "");
  ws().put("D:\\QXMAP.EXE", "");
  ws().put("C:\\VELTRO\\QXMAP.EXE", "");  // the current directory comes first
  ws().put("C:\\VELTRO\\RELATIVE\\R.EXE", "");
  // Made just so that DIRONLY exists as a directory in a listed place.
  ws().put("C:\\OS2\\DIRONLY\\x", "");
  reinit();
  // CMD.EXE lies in two listed directories and the earlier one wins. "relative" is taken from the
  // current directory C:\VELTRO, so R.EXE is found in C:\VELTRO\relative.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"CMD.EXE", "c:\\os2\\CMD.EXE"},  // directory as listed, name as found
      {"DORIRI.EXE", "C:\\Tcpip\\Bin\\Doriri.Exe"},
      {"qxmap.exe", "C:\\VELTRO\\QXMAP.EXE"},
      {"R.EXE", "C:\\VELTRO\\relative\\R.EXE"},
      {"DIRONLY", std::nullopt},  // a directory is not a file
      {"NOWHERE.EXE", std::nullopt},
      {"", std::nullopt},
  };
  for (auto& [name, want] : cases) EXPECT_EQ(files::search_path(name), want) << name;
  EXPECT_EQ(files::search_path("QXMAP.EXE", "DPATH"), "C:\\VELTRO\\QXMAP.EXE");

  EnvVar cwd("KORVO_CWD", "C:\\CID");
  reinit();
  // With C:\CID as current directory the copy in C:\VELTRO no longer comes first, and PATH leads
  // to the one on D.
  EXPECT_EQ(files::search_path("QXMAP.EXE"), "D:\\QXMAP.EXE");
  // An undefined list is no error; the search ends after the current directory.
  EXPECT_EQ(files::search_path("QXMAP.EXE", "NOSUCHLIST"), std::nullopt);
  EXPECT_EQ(files::search_path("TARBO.INI", "DPATH"), std::nullopt);
}

TEST_F(Workstation, SearchForANameWithADirectoryOnlyChecksThatFile) {
  ws().put("C:\\CONFIG.SYS", "SET PATH=C:\\OS2\r\n");
  ws().put("C:\\OS2\\CMD.EXE", "");
  reinit();
  // The result keeps the spelling asked for, "cmd.exe", whereas a hit along the list gives the
  // file's stored name.
  EXPECT_EQ(files::search_path("C:\\OS2\\cmd.exe"), "C:\\OS2\\cmd.exe");
  EXPECT_EQ(files::search_path("OS2\\CMD.EXE"), std::nullopt);  // C:\VELTRO\OS2\CMD.EXE
  // Without a drive the path is taken on the current one, C. The case before fails although C:\OS2
  // is listed in PATH, because the list is not used once the name has a directory.
  EXPECT_EQ(files::search_path("\\OS2\\CMD.EXE"), "C:\\OS2\\CMD.EXE");
}

}  // namespace
