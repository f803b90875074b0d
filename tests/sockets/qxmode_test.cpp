// The mode statements of CONFIG.SYS: reading them into the default mode and the mode list,
// and rewriting CONFIG.SYS with them at its end, with its numbered backup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notebook/globals.h"
#include "platform/files/files.h"
#include "platform/window/window.h"
#include "sockets/sockets_fixture.h"
#include "sockets/snaini.h"

namespace qlttest {
namespace {

using dv::qlt_mode;

// Base of the tests below. They work on the global record dv::quillet: read() fills it from a
// CONFIG.SYS given with "\n" line ends, and the writing tests set its fields directly and compare
// the file that results.
class ModeStatements : public SocketsWorkstation {
 protected:
  void read(const std::string& config) {
    put("C:\\CONFIG.SYS", crlf(config));
    dv::read_mode_info(win::kDesktop);
  }
  std::string config() const { return get("C:\\CONFIG.SYS"); }
};

// One CONFIG.SYS and what the record must hold after it is read. The modes are listed in ascending
// port order, because the vectors are compared element by element.
struct ReadCase {
  const char* what;
  const char* lines;
  const char* default_mode;
  std::vector<qlt_mode> modes;
};

// GoogleTest finds this by argument lookup and names the case in a failure instead of dumping the
// bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.what; }

class ModeReading : public ModeStatements, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ModeReading, StatementsGiveTheDefaultAndThePortModes) {
  read(GetParam().lines);
  EXPECT_EQ(dv::quillet->default_mode, GetParam().default_mode);
  EXPECT_EQ(dv::quillet->modes, GetParam().modes);
}

// Repeated statements are treated in two ways. A second default is appended and the result cut, so
// ABCDE and FGHIJ give ABCDEFGH, while a second statement for a port replaces the first, so port 7
// ends as Z and not AZ. The largest port number taken is 4294967295; one more and the statement is
// passed over.
INSTANTIATE_TEST_SUITE_P(
    Lines, ModeReading,
    ::testing::Values(
        ReadCase{"blanks around the equal sign, lower case", "set qxmode_default = #inter\n", "#INTER", {}},
        ReadCase{"a port statement", "SET QXMODE21=#batch\n", "", {{21, "#BATCH"}}},
        ReadCase{"ports in order, one entry a port", "SET QXMODE4000=C\nSET QXMODE7=A\nSET QXMODE21=B\nSET QXMODE7=Z\n",
                 "", {{7, "Z"}, {21, "B"}, {4000, "C"}}},
        ReadCase{"a second default continues the first up to eight characters",
                 "SET QXMODE_DEFAULT=ABCDE\nSET QXMODE_DEFAULT=FGHIJ\n", "ABCDEFGH", {}},
        ReadCase{"long names are cut at eight", "SET QXMODE_DEFAULT=#LONGNAME1\nSET QXMODE9=#LONGNAME2\n",
                 "#LONGNAM", {{9, "#LONGNAM"}}},
        ReadCase{"no port number adds nothing", "SET QXMODE=#X\nSET QXMODEX=#Y\n", "", {}},
        ReadCase{"a name the validator refuses is not added", "SET QXMODE21=1MODE\nSET QXMODE22=A$B\n", "",
                 {{22, "A$B"}}},
        ReadCase{"blank and equal sign after the number", "SET QXMODE23 = #INTER\n", "", {{23, "#INTER"}}},
        ReadCase{"leading blanks and tabs", "   \tSET\tQXMODE_DEFAULT=Q\n", "Q", {}},
        ReadCase{"other lines", "REM SET QXMODE21=X\nSET QXMODEM=1\nSET PATH=C:\\\n", "", {}},
        ReadCase{"a port above 32 bits is no port", "SET QXMODE4294967296=A\nSET QXMODE4294967295=B\n", "",
                 {{4294967295u, "B"}}},
        ReadCase{"an unsafe default mode is not used", "SET QXMODE_DEFAULT=A&B\n", "", {}}),
    [](const auto& info) {
      std::string n;
      // Test names may hold only letters, digits and underscores, and must be unique, so two
      // descriptions must differ in more than punctuation. The cast is needed because isalnum is
      // undefined for negative char values.
      for (char ch : std::string(info.param.what)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

TEST_F(ModeStatements, AMissingConfigSysReadsNothing) {
  // A missing file is no error for the reader: the mode list stays empty and no box comes up.
  std::remove(host("C:\\CONFIG.SYS").c_str());
  dv::read_mode_info(win::kDesktop);
  EXPECT_TRUE(dv::quillet->modes.empty());
  EXPECT_TRUE(win::message_box_log().empty());
}

TEST_F(ModeStatements, RewritingMovesTheStatementsToTheEndAndKeepsEveryOtherLine) {
  // The 3000-character line and the control byte show that foreign lines pass through whole,
  // whatever their length or content. The lower-case statement with blanks around its equal sign
  // must go like the other one.
  const std::string old = crlf("REM first\nSET QXMODE_DEFAULT=OLD\nDEVICE=X.SYS\nset qxmode21 = #old\n"
                               "REM " + std::string(3000, 'y') + "\n\x01 odd\nLAST\n");
  put("C:\\CONFIG.SYS", old);
  dv::quillet->default_mode = "#INTER";
  // Port 3000000000 does not fit a signed 32-bit number, so it would come out negative if it were
  // printed as one.
  dv::quillet->modes = {{21, "#BATCH"}, {3000000000u, "BIG"}};
  // False lets the caller go on; Cancel gives true, as in the open dialog test below.
  EXPECT_FALSE(dv::write_quillet_config_info(win::kDesktop));
  EXPECT_EQ(config(), crlf("REM first\nDEVICE=X.SYS\nREM " + std::string(3000, 'y') +
                           "\n\x01 odd\nLAST\nSET QXMODE_DEFAULT=#INTER\nSET QXMODE21=#BATCH\nSET QXMODE3000000000=BIG\n"));
  EXPECT_EQ(get("C:\\CONFIG.BK1"), old);
  // Once more: the next backup, and the same content.
  std::string first = config();
  // This run has to take out the statements the first one appended before it appends them again,
  // or they would double. CONFIG.BK1 is taken by now, so the backup gets the next number.
  EXPECT_FALSE(dv::write_quillet_config_info(win::kDesktop));
  EXPECT_EQ(config(), first);
  EXPECT_EQ(get("C:\\CONFIG.BK2"), first);
}

TEST_F(ModeStatements, NoModesRemovesTheStatements) {
  // Blanks, tabs and case do not matter to the match, but SET must stand as a word of its own and
  // the name must begin with the full QXMODE. So SETQXMODE1, QXMOD and the remark stay.
  put("C:\\CONFIG.SYS", crlf("A\nSET QXMODE_DEFAULT=X\nSET QXMODE5=Y\n \tset\t\tQxMode7=Z\nSETQXMODE1=K\n"
                              "SET QXMOD=K\nREM SET QXMODE2=K\nB\n"));
  dv::write_quillet_config_info(win::kDesktop);
  EXPECT_EQ(config(), crlf("A\nSETQXMODE1=K\nSET QXMOD=K\nREM SET QXMODE2=K\nB\n"));
}

TEST_F(ModeStatements, ALastLineWithoutItsEndGetsOne) {
  // Without an added line end the first statement would join the remark, as in "REM no endSET
  // QXMODE5=M", and be lost to the system.
  put("C:\\CONFIG.SYS", "REM no end");
  dv::quillet->modes = {{5, "M"}};
  dv::write_quillet_config_info(win::kDesktop);
  EXPECT_EQ(config(), "REM no end\r\nSET QXMODE5=M\r\n");
}

TEST_F(ModeStatements, AMissingConfigSysIsCreatedWithTheStatements) {
  std::remove(host("C:\\CONFIG.SYS").c_str());
  dv::quillet->default_mode = "QUILLET";
  dv::write_quillet_config_info(win::kDesktop);
  EXPECT_EQ(config(), "SET QXMODE_DEFAULT=QUILLET\r\n");
}

TEST_F(ModeStatements, ConfigSysNeverEndsWithOnlyTheModeStatements) {
  const std::string old = crlf("REM keep me\nDEVICE=X.SYS\n");
  dv::quillet->modes = {{21, "#BATCH"}};
  // The user goes on without a backup: the old lines are kept all the same.
  put("C:\\CONFIG.SYS", old);
  // With the old backups not removable the backup step fails, and the scripted answers are used up
  // in the order the boxes appear. Keeping the old lines must not depend on a backup having been
  // made.
  files::inject_fault("remove", "C:\\CONFIG.BK*", files::FileError::access_denied, 0);
  win::script_answers({win::answer_no, win::answer_ok});
  dv::write_quillet_config_info(win::kDesktop);
  EXPECT_EQ(config(), crlf("REM keep me\nDEVICE=X.SYS\nSET QXMODE21=#BATCH\n"));
  // Old lines that cannot be read end the run before anything is written: the black-box
  // tests run that in a process of its own.
}

TEST_F(ModeStatements, AnUnsafeDefaultModeIsNeverWritten) {
  const std::string old = crlf("REM x\n");
  put("C:\\CONFIG.SYS", old);
  // The line end inside the value would finish the SET statement early and leave a DEVICE line of
  // its own, which the system would load at startup. The writer refuses the whole rewrite, so the
  // file keeps its bytes and no backup is made.
  dv::quillet->default_mode = "A\r\nDEVICE=EVIL.SYS";
  dv::write_quillet_config_info(win::kDesktop);
  EXPECT_EQ(config(), old);
  EXPECT_FALSE(present("C:\\CONFIG.BK1"));
  EXPECT_NE(boxes().find("default mode"), std::string::npos) << boxes();
}

TEST_F(ModeStatements, CancelInTheOpenDialogReturnsToThePages) {
  put("C:\\CONFIG.SYS", "REM x\r\n");
  files::inject_fault("open", "C:\\CONFIG.SYS", files::FileError::other, 0);
  win::script_answers({win::answer_cancel});
  // True tells the caller to go back to the pages; the file is left as it was.
  EXPECT_TRUE(dv::write_quillet_config_info(win::kDesktop));
  EXPECT_EQ(config(), "REM x\r\n");
}

TEST_F(ModeStatements, StatementTextOfTheWriter) {
  dv::qlt_config c;
  EXPECT_EQ(dv::qlt_mode_statements(c), "");
  c.default_mode = "#INTER";
  // Port 24 has no mode name and so gets no statement. The text has plain "\n" line ends, while
  // the file ends its lines with "\r\n".
  c.modes = {{23, "#INTER"}, {24, ""}};
  EXPECT_EQ(dv::qlt_mode_statements(c), "SET QXMODE_DEFAULT=#INTER\nSET QXMODE23=#INTER\n");
}

}  // namespace
}  // namespace qlttest
