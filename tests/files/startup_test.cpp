// STARTUP.CMD: whether it is a REXX script.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "files/startup.h"
#include "fixture.h"

using namespace dv;
namespace fs = std::filesystem;

namespace {
class Startup : public filestest::WorkstationTest {};
}  // namespace

TEST_F(Startup, RexxDetection) {
  struct Case { const char* name; std::optional<std::string> bytes; bool rexx; } cases[] = {
      {"comment first", "/* start */\r\nSAY 'x'\r\n", true},
      {"bare comment opener", "/*", true},
      {"long first line", "/*" + std::string(3000, 'x') + "*/\r\n", true},
      {"leading blanks", "  /* x */\r\n", false},
      {"comment on the second line", "@ECHO OFF\r\n/* x */\r\n", false},
      {"empty first line", "\r\n/* x */\r\n", false},
      {"one slash", "/\r\n*", false},
      {"batch file", "@ECHO OFF\r\nSTART X\r\n", false},
      {"empty file", "", false},
      {"no file", std::nullopt, false},
  };
  for (const auto& c : cases) {
    // The "no file" case puts nothing, so the file of the case before it has to be gone.
    fs::remove(host("C:\\STARTUP.CMD"));
    if (c.bytes) put("C:\\STARTUP.CMD", *c.bytes);
    EXPECT_EQ(Is_STARTUP_CMD_A_REXX_Script(), c.rexx) << c.name;
  }
}

TEST_F(Startup, RexxDetectionLooksAtTheBootDrive) {
  put("C:\\STARTUP.CMD", "/* C */\r\n");
  put("D:\\STARTUP.CMD", "REM D\r\n");
  EXPECT_TRUE(Is_STARTUP_CMD_A_REXX_Script());
  ::setenv("KORVO_BOOT_DRIVE", "D", 1);
  reinit();
  EXPECT_FALSE(Is_STARTUP_CMD_A_REXX_Script());
  ::unsetenv("KORVO_BOOT_DRIVE");
}

// A directory standing in its place, or a file locked by another process, cannot be read: no
// REXX script then.
TEST_F(Startup, RexxDetectionOnUnreadableFiles) {
  fs::create_directories(host("C:\\STARTUP.CMD"));
  EXPECT_FALSE(Is_STARTUP_CMD_A_REXX_Script());
  fs::remove(host("C:\\STARTUP.CMD"));
  put("C:\\STARTUP.CMD", "/* x */\r\n");
  testsupport::ForeignLock lock(host("C:\\STARTUP.CMD"));
  EXPECT_FALSE(Is_STARTUP_CMD_A_REXX_Script());
  // Name and content stay as they are, which pins the false answer above on the lock alone.
  lock.release();
  EXPECT_TRUE(Is_STARTUP_CMD_A_REXX_Script());
}
