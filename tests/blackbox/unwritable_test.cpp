// One rule for every unattended run: a file the run must rewrite but may not (read-only, held
// by another program) is left as it was, and the run ends with exit code 1 so that the
// installation procedure learns it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "blackbox/run_program.h"
#include "support/workstation.h"

namespace {

namespace fs = std::filesystem;
using bbshell::DemoCopy;
using bbshell::Outcome;

struct Unwritable {
  const char* what;
  const char* option;
  const char* rsp;   // the response file's text
  const char* file;  // the file that may not be written
  bool held;         // held by another program; else read-only
};

void PrintTo(const Unwritable& c, std::ostream* os) { *os << c.what; }

class UnwritableFile : public ::testing::TestWithParam<Unwritable> {
 protected:
  Outcome run(const Unwritable& c, const char* fault = nullptr) {
    demo_.put("C:\\CID\\TEST.RSP", c.rsp);
    std::map<std::string, std::optional<std::string>> env = {
        {"KORVO_ROOT", demo_.root()},    {"DISPLAY", std::nullopt},       {"WAYLAND_DISPLAY", std::nullopt},
        {"KORVO_ANSWERS", std::nullopt}, {"KORVO_FAULTS", std::nullopt},  {"KORVO_CWD", std::nullopt},
        {"KORVO_LOCK_WAIT", "0"},        {"KORVO_RETRY_PAUSE", "0"}};
    if (fault) env["KORVO_FAULTS"] = fault;
    return bbshell::run_program({c.option, "C:\\CID\\TEST.RSP"}, env);
  }
  DemoCopy demo_;
};

TEST_P(UnwritableFile, IsLeftAsItWasAndTheRunEndsWithCodeOne) {
  const Unwritable& c = GetParam();
  const std::string before = demo_.get(c.file);
  ASSERT_NE(before, "<missing>");
  std::optional<testsupport::ForeignLock> lock;
  if (c.held) {
    lock.emplace(demo_.host(c.file));
    ASSERT_TRUE(lock->held());
  } else {
    fs::permissions(demo_.host(c.file), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  Outcome o = run(c);
  EXPECT_EQ(o.exit_code, 1) << o.err;
  EXPECT_EQ(demo_.get(c.file), before);
  EXPECT_NE(o.err.find(std::string(c.file)), std::string::npos) << "standard error names the file\n" << o.err;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, UnwritableFile,
    ::testing::Values(
        Unwritable{"SipReadOnlyConfigSys", "/XCIDSIP", "DevarConwaitSecs = 77\r\n", "C:\\CONFIG.SYS", false},
        Unwritable{"SipConfigSysInUse", "/XCIDSIP", "DevarConwaitSecs = 77\r\n", "C:\\CONFIG.SYS", true},
        Unwritable{"QltReadOnlyStartFile", "/XCIDQLT", "QuilletMaxSessions = 12\r\n", "C:\\SOCKSNA\\QXSTART.CMD",
                   false},
        Unwritable{"QltStartFileInUse", "/XCIDQLT", "QuilletMaxSessions = 12\r\n", "C:\\SOCKSNA\\QXSTART.CMD", true},
        Unwritable{"QltReadOnlyConfigSys", "/XCIDQLT", "QuilletPortMode = 24.#BATCH\r\n", "C:\\CONFIG.SYS", false},
        Unwritable{"SgwReadOnlyConfigSys", "/XCIDSGW", "QuilletPortMode = 24.#BATCH\r\n", "C:\\CONFIG.SYS", false},
        Unwritable{"MrvReadOnlyConfigSys", "/XCIDMRV", "TarboAdapter1 = 2\r\n", "C:\\CONFIG.SYS", false},
        Unwritable{"MrvReadOnlyProtocolIni", "/XCIDMRV", "TarboAdapter1 = 2\r\n", "C:\\ZEKCOM\\PROTOCOL.INI",
                   false}),
    [](const auto& info) { return std::string(info.param.what); });

// A write that fails is told with the message's own text, and then with the file and why, which the
// messages' own texts do not say.
struct FailedWrite {
  const char* what;
  const char* option;
  const char* rsp;
  const char* fault;  // KORVO_FAULTS
  const char* text;   // the message's own text, then the file and why, as standard error shows the box
};

class FailedWriteTest : public UnwritableFile {};

TEST_F(FailedWriteTest, NamesTheFileAndWhyAfterThePartsText) {
  const FailedWrite cases[] = {
      {"a full disk under CONFIG.SYS", "/XCIDSIP", "DevarConwaitSecs = 77\r\n", "write:C:\\CONFIG.SYS:disk_full:0",
       "If you press Cancel, you must reenter your data.\n\nThe file C:\\CONFIG.SYS could not be written: the disk "
       "is full. [Retry/Cancel] -> Cancel"},
      {"a write error of the start file", "/XCIDQLT", "QuilletMaxSessions = 12\r\n",
       "write:C:\\SOCKSNA\\QXSTART.CMD:other:0",
       "You must restart the configuration tool and reenter your data.\n\nThe file C:\\SOCKSNA\\QXSTART.CMD could "
       "not be written: the file system reported an error. [OK]"},
      {"the backup step of CONFIG.SYS", "/XCIDMRV", "TarboAdapter1 = 2\r\n", "commit:C:\\CONFIG.TRB:disk_full:0",
       "Unable to write to your CONFIG.SYS file.  WARNING!  Your CONFIG.SYS will not be updated.\n\nThe file "
       "C:\\CONFIG.SYS, or its backup C:\\CONFIG.TRB, could not be written: the disk is full. [OK]"},
  };
  for (const FailedWrite& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome o = run({c.what, c.option, c.rsp, "", false}, c.fault);
    EXPECT_EQ(o.exit_code, 1) << o.err;
    EXPECT_NE(o.err.find(c.text), std::string::npos) << o.err;
  }
}

}  // namespace
