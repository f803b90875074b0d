// QXSTART.CMD: the file the writer makes from the record, its backups, and the reader's
// option scan, address repair and mapping statements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notebook/globals.h"
#include "platform/files/files.h"
#include "platform/window/window.h"
#include "sockets/sockets_fixture.h"
#include "sockets/snaini.h"
#include "support/run_mode.h"

namespace qlttest {
namespace {

using dv::qlt_config;

// Runs the writer and the reader on one scratch QXSTART.CMD. read() returns a reference to the
// global record, not a copy, so a later read or a change to dv::quillet shows through a result
// kept from before.
class StartFile : public SocketsWorkstation {
 protected:
  // Reads `text` (lines given with "\n") as C:\SOCKSNA\QXSTART.CMD into the record.
  const qlt_config& read(const std::string& text) {
    put("C:\\SOCKSNA\\QXSTART.CMD", crlf(text));
    dv::read_qxstart_cmd_file(win::kDesktop, "C:\\SOCKSNA\\");
    return *dv::quillet;
  }
  std::string written() const { return get("C:\\SOCKSNA\\QXSTART.CMD"); }
};

// ---- Writing ---------------------------------------------------------------------------

TEST_F(StartFile, TheWholeFileOfAFilledRecord) {
  *dv::quillet = filled_config();
  // False here means carry on with the exit; true sends the user back to the pages, as the cancel
  // case further down shows.
  EXPECT_FALSE(dv::write_qxstart_cmd_file(win::kDesktop));
  EXPECT_EQ(written(), crlf("@REM Sockets over SNA startup file\n"
                            "\n"
                            "@REM First, start the Quillet program.\n"
                            "\n"
                            "start quillet log -f C:\\SOCKSNA\\QUILLET.LOG logfile 200000 sessions 40 sendbuf 4096 "
                            "dgtimeout 120 llchain LOG TCP\n"
                            "\n"
                            "@REM Next, tell Sockets over SNA how to map IP addresses to LU names.\n"
                            "@REM Wait for Sockets over SNA to get set up before continuing.\n"
                            "qxmap -w add 10.67.0.0 255.255.0.0 NORDNET QXH3\n"
                            "\n"
                            "qxmap add 10.68.0.0 255.255.0.0 NORDNET QXLB\n"
                            "qxmap add 192.168.4.0 255.255.255.0 LAB QL\n"
                            "\n"
                            "@REM Use IFCONFIG to define the local address\n"
                            "ifconfig sna0 10.67.12.5 netmask 255.255.0.0\n"
                            "route add 10.68.0.0 10.67.12.5 0\n"
                            "route add 192.168.4.0 10.67.12.5 0\n"));
  EXPECT_TRUE(win::message_box_log().empty()) << boxes();
}

// One option set and the start line it must give. `change` is a plain function pointer, so its
// lambda cannot capture; it edits a default record.
struct LineCase {
  const char* what;
  void (*change)(qlt_config&);
  const char* line;
};

// gtest finds this by argument lookup and prints the name of a failing case instead of the raw
// bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.what; }

class StartLines : public StartFile, public ::testing::WithParamInterface<LineCase> {};

TEST_P(StartLines, OptionsInTheirOrder) {
  qlt_config c;
  GetParam().change(c);
  EXPECT_EQ(dv::qxstart_start_line(c), GetParam().line);
}

// The lower-case `log` is the option and the upper-case LOG after it is a trace keyword; both come
// from bit 6 (0x40), and a log file is written only when that bit is set. Values equal to the
// defaults (8300, 90, 'N') leave no text. 2147483648 is one more than a signed 32-bit number
// holds, so that case fails if the size is narrowed or printed with an exponent.
INSTANTIATE_TEST_SUITE_P(
    Options, StartLines,
    ::testing::Values(
        LineCase{"defaults", [](qlt_config&) {}, "start quillet"},
        LineCase{"log file without trace bit 6", [](qlt_config& c) { c.log_file = "X.LOG"; }, "start quillet"},
        LineCase{"bit 6 without log file", [](qlt_config& c) { c.trace_flags = 0x40; }, "start quillet log LOG"},
        LineCase{"size and sessions", [](qlt_config& c) { c.log_size = 100000; c.sessions = 30; },
                 "start quillet logfile 100000 sessions 30"},
        LineCase{"defaults of buffer and timeout are left out",
                 [](qlt_config& c) { c.sendbuf = 8300; c.dgtimeout = 90; c.llchain = 'N'; }, "start quillet"},
        LineCase{"buffer, timeout and chaining",
                 [](qlt_config& c) { c.sendbuf = 55; c.dgtimeout = 65535; c.llchain = 'Y'; },
                 "start quillet sendbuf 55 dgtimeout 65535 llchain"},
        LineCase{"a huge size in full", [](qlt_config& c) { c.log_size = 2147483648.0L; },
                 "start quillet logfile 2147483648"},
        LineCase{"the all marker alone writes no option", [](qlt_config& c) { c.trace_flags = dv::ALL_TRACEFLAG; },
                 "start quillet"}),
    [](const auto& info) {
      // gtest accepts only letters, digits and underscores in these names, so "bit 6 without log
      // file" becomes bit_6_without_log_file. Two descriptions that differ only in punctuation
      // would collide. The cast is needed because isalnum is undefined for negative char values.
      std::string n;
      for (char ch : std::string(info.param.what)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

TEST_F(StartFile, TraceKeywordsCoverTheGatewayOptionsOnlyWithTheGateway) {
  qlt_config c;
  // Bits 0 to 16: the fifteen keywords of `plain` take bits 0 to 14 in that order, GW is bit 15
  // and GW2 bit 16.
  c.trace_flags = 0x1FFFF;
  const std::string plain = "start quillet log APPC ASY DATI DATO GEN INP LOG MEM MISC OUT SLP TCP TIMO UDP WIN";
  EXPECT_EQ(dv::qxstart_start_line(c), plain);
  install({"C:\\GATEWAY\\ZIDIZA.EXE"});
  EXPECT_EQ(dv::qxstart_start_line(c), plain + " GW GW2");
  // The gateway program is still installed at this point; the switch alone takes its two keywords
  // away again.
  testsupport::use_switches({"/CIDQLT"});
  EXPECT_EQ(dv::qxstart_start_line(c), plain);
}

TEST_F(StartFile, LocalNetworkNumber) {
  struct Case {
    const char* address;
    const char* mask;
    const char* number;
  };
  // A mask may be dotted or hexadecimal. One that is empty or unreadable leaves the address whole,
  // and an empty address gives an empty number.
  const Case cases[] = {{"10.67.12.5", "255.255.0.0", "10.67.0.0"},      {"10.67.12.5", "255.255.240.0", "10.67.12.0"},
                        {"10.67.12.5", "0xFFFF0000", "10.67.0.0"},       {"10.67.12.5", "0x00000000", "0.0.0.0"},
                        {"10.67.12.5", "", "10.67.12.5"},                 {"10.67.12.5", "junk", "10.67.12.5"},
                        {"", "255.0.0.0", ""},                            {"192.168.1.7", "255.255.255.255", "192.168.1.7"}};
  for (const Case& k : cases) {
    qlt_config c;
    c.ip_address = k.address;
    c.address_mask = k.mask;
    // Starts out filled so that the case with an empty result proves the output is overwritten,
    // not just left alone.
    std::string out = "stale";
    dv::build_network_number(out, c);
    EXPECT_EQ(out, k.number) << k.address << " " << k.mask;
  }
}

// With a mask of all ones, the ifconfig line carries no netmask and the address gets a route to
// itself. Other masks give a netmask and no such route. Making the text also changes the record: a
// hexadecimal mask is put in capitals after the qxmap line has used it and before the ifconfig
// line does, so 0xffffff00 appears in both forms in one file.
TEST_F(StartFile, HostMasksDefineTheAddressAndItsRoute) {
  struct Case {
    const char* mask;
    const char* map_mask;   // on the qxmap -w line
    const char* lines;      // the ifconfig part
    const char* kept_mask;  // in the record afterwards
  };
  const Case cases[] = {
      {"255.255.255.255", "255.255.255.255", "ifconfig sna0 10.1.1.1\nroute add 10.1.1.1 10.1.1.1 0\n", "255.255.255.255"},
      {"0xffffffff", "0xffffffff", "ifconfig sna0 10.1.1.1\nroute add 10.1.1.1 10.1.1.1 0\n", "0XFFFFFFFF"},
      {"0xffffff00", "0xffffff00", "ifconfig sna0 10.1.1.1 netmask 0XFFFFFF00\n", "0XFFFFFF00"},
      {"255.0.0.0", "255.0.0.0", "ifconfig sna0 10.1.1.1 netmask 255.0.0.0\n", "255.0.0.0"},
  };
  for (const Case& k : cases) {
    qlt_config c;
    c.ip_address = "10.1.1.1";
    c.address_mask = k.mask;
    c.network_name = "NET";
    c.lu_template = "T";
    // One empty remote node, which must add neither a qxmap nor a route line; the exact ending
    // checked below would show it.
    c.remote_nodes = {{}};
    // This call has to come before the check of c.address_mask, since it is what rewrites the
    // mask.
    std::string text = dv::qxstart_text(c);
    // The blank in front and the names behind pin the mask as a whole word, in the case it was
    // given.
    EXPECT_NE(text.find(std::string(" ") + k.map_mask + " NET T\n"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with(std::string("@REM Use IFCONFIG to define the local address\n") + k.lines)) << text;
    EXPECT_EQ(c.address_mask, k.kept_mask);
  }
}

TEST_F(StartFile, EmptyNodesGetNoLines) {
  qlt_config c = filled_config();
  // Empty nodes stand on both sides of the real one, so a gap at the start or the end of the list
  // would show in the blank lines matched below.
  c.remote_nodes = {{}, {"10.9.0.0", "255.255.0.0", "N", "T"}, {}};
  std::string text = dv::qxstart_text(c);
  EXPECT_NE(text.find("\n\nqxmap add 10.9.0.0 255.255.0.0 N T\n\n@REM"), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with("netmask 255.255.0.0\nroute add 10.9.0.0 10.67.12.5 0\n")) << text;
}

TEST_F(StartFile, EveryWriteKeepsTheFileBeforeAsTheNextBackup) {
  // Backup numbers rise with age reversed: BK1 holds the oldest file. The hand-made file goes
  // there on the first write, and the first written file goes to BK2 on the second.
  put("C:\\SOCKSNA\\QXSTART.CMD", "@REM by hand\r\n");
  *dv::quillet = filled_config();
  dv::write_qxstart_cmd_file(win::kDesktop);
  std::string first = written();
  dv::quillet->sessions = 99;
  dv::write_qxstart_cmd_file(win::kDesktop);
  EXPECT_EQ(get("C:\\SOCKSNA\\QXSTART.BK1"), "@REM by hand\r\n");
  EXPECT_EQ(get("C:\\SOCKSNA\\QXSTART.BK2"), first);
  EXPECT_NE(written().find(" sessions 99 "), std::string::npos);
}

TEST_F(StartFile, TheDirectoryIsJoinedWithOneBackslash) {
  // The directory is tried with and without its closing backslash, and both must lead to the same
  // file.
  for (const char* dir : {"C:\\SOCKSNA\\", "C:\\SOCKSNA"}) {
    dv::quillet_bin_directory = dir;
    dv::write_qxstart_cmd_file(win::kDesktop);
    EXPECT_TRUE(present("C:\\SOCKSNA\\QXSTART.CMD")) << dir;
    // Removed so the next pass has to create the file itself; otherwise the one from this pass
    // would satisfy its check.
    std::remove(host("C:\\SOCKSNA\\QXSTART.CMD").c_str());
  }
}

// Cancel gives true, back to the pages. No gives false, the same result as a good write, so a
// caller cannot take false as proof that the file exists.
TEST_F(StartFile, AFileThatCannotBeCreatedAsksAndCancelReturnsToThePages) {
  files::inject_fault("create", "C:\\SOCKSNA\\QXSTART.CMD", files::FileError::other, 0);
  win::script_answers({win::answer_cancel});
  EXPECT_TRUE(dv::write_qxstart_cmd_file(win::kDesktop));
  win::script_answers({win::answer_no});
  EXPECT_FALSE(dv::write_qxstart_cmd_file(win::kDesktop));
  EXPECT_FALSE(present("C:\\SOCKSNA\\QXSTART.CMD"));
}

// These characters mean something to the command interpreter that runs the file: they join, pipe
// or redirect commands, expand variables, escape, or start a new line. One such value stops the
// whole write, not only its own option, and the user gets one box that names the field.
TEST_F(StartFile, AValueThatCouldChangeWhatTheFileDoesIsNeverWritten) {
  const char* hostile[] = {"X.LOG & DEL C:\\*.*", "X.LOG|FORMAT", "X.LOG > NUL", "%COMSPEC%", "X\r\nDEL C:\\", "A^B"};
  put("C:\\SOCKSNA\\QXSTART.CMD", "@REM as it was\r\n");
  for (const char* value : hostile) {
    *dv::quillet = filled_config();
    dv::quillet->log_file = value;
    // Cleared on each pass so that the count of one below belongs to this value alone.
    win::clear_message_box_log();
    EXPECT_FALSE(dv::write_qxstart_cmd_file(win::kDesktop));
    EXPECT_EQ(written(), "@REM as it was\r\n") << value;
    ASSERT_EQ(win::message_box_log().size(), 1u) << value;
    EXPECT_NE(boxes().find("log file name"), std::string::npos) << boxes();
  }
  // The refusal comes before the backup step, so a refused write leaves no backup behind either.
  EXPECT_FALSE(present("C:\\SOCKSNA\\QXSTART.BK1"));
}

// ---- Reading -----------------------------------------------------------------------------

struct ScanCase {
  const char* what;
  const char* line;
  // Checks the record after the read. It cannot capture, so cases rely on the values the test body
  // fills in first: 77 sessions and the log file KEPT.
  void (*expect)(const qlt_config&);
};

void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.what; }

class OptionScan : public StartFile, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(OptionScan, ReadsTheStartLine) {
  dv::quillet->sessions = 77;  // the values a line does not mention stay
  dv::quillet->log_file = "KEPT";
  const qlt_config& c = read(std::string("@REM x\n") + GetParam().line + "\n");
  GetParam().expect(c);
  EXPECT_TRUE(win::message_box_log().empty()) << boxes();
}

// Trace words add up as bits: APPC is 0x1, LOG 0x40, TCP 0x800, GW 0x8000 and GW2 0x10000. So LOG
// TCP gives 0x840, and APPC with both gateway words gives 0x18001. The reader takes the gateway
// words even though no gateway is installed here, while the writer would leave them out. Words are
// matched whole: `quilletx` does not make a start line.
INSTANTIATE_TEST_SUITE_P(
    Lines, OptionScan,
    ::testing::Values(
        ScanCase{"log file and the trace keyword", "start quillet log -f c:\\tcpip\\quillet.log LOG",
                 [](const qlt_config& c) {
                   // The line is put in capitals before it is scanned, so names come back in
                   // capitals whatever case they were written in.
                   EXPECT_EQ(c.log_file, "C:\\TCPIP\\QUILLET.LOG");
                   EXPECT_EQ(c.trace_flags, 0x40u);
                 }},
        ScanCase{"log file without the trace keyword", "start quillet log -f x",
                 [](const qlt_config& c) {
                   EXPECT_EQ(c.log_file, "X");
                   // The `log -f` option by itself does not set the trace bit; only the keyword in
                   // the trace list does.
                   EXPECT_EQ(c.trace_flags, 0u);
                 }},
        ScanCase{"log without a file, then options", "start quillet log sessions 30 LOG",
                 [](const qlt_config& c) {
                   EXPECT_EQ(c.sessions, 30);
                   // Without `-f` the word after `log` is the next option and not a file name, so
                   // the name already in the record stays.
                   EXPECT_EQ(c.log_file, "KEPT");
                   EXPECT_EQ(c.trace_flags, 0x40u);
                 }},
        ScanCase{"every option", "start quillet log -f C:\\Q.LOG logfile 100000 sessions 30 sendbuf 4096 "
                                 "dgtimeout 120 llchain LOG TCP",
                 [](const qlt_config& c) {
                   EXPECT_EQ(c.log_file, "C:\\Q.LOG");
                   EXPECT_EQ(c.log_size, 100000);
                   EXPECT_EQ(c.sessions, 30);
                   EXPECT_EQ(c.sendbuf, 4096);
                   EXPECT_EQ(c.dgtimeout, 120);
                   EXPECT_EQ(c.llchain, 'Y');
                   EXPECT_EQ(c.trace_flags, 0x840u);
                 }},
        // "log -f" is read wherever it stands among the options; a LOG that cannot be the
        // option (before a trace keyword, or last) is the trace keyword.
        ScanCase{"log option after another option", "start quillet sessions 5 log -f x LOG",
                 [](const qlt_config& c) {
                   EXPECT_EQ(c.sessions, 5);
                   EXPECT_EQ(c.log_file, "X");
                   EXPECT_EQ(c.trace_flags, 0x40u);
                 }},
        ScanCase{"log option between options", "start quillet logfile 500 log -f c:\\q.log sendbuf 100 LOG TCP",
                 [](const qlt_config& c) {
                   EXPECT_EQ(c.log_size, 500);
                   EXPECT_EQ(c.log_file, "C:\\Q.LOG");
                   EXPECT_EQ(c.sendbuf, 100);
                   EXPECT_EQ(c.trace_flags, 0x840u);
                 }},
        ScanCase{"a bare log option before another option", "start quillet sessions 5 log sendbuf 100 LOG",
                 [](const qlt_config& c) {
                   // Here `log` is followed by another option, so it is taken as the option and
                   // passed over; the LOG at the end sets the bit.
                   EXPECT_EQ(c.sendbuf, 100);
                   EXPECT_EQ(c.log_file, "KEPT");
                   EXPECT_EQ(c.trace_flags, 0x40u);
                 }},
        ScanCase{"LOG before a trace keyword is a trace keyword", "start quillet sessions 5 LOG TCP",
                 [](const qlt_config& c) {
                   // The same word followed by a trace keyword opens the trace list instead, so
                   // LOG and TCP both count: 0x40 + 0x800.
                   EXPECT_EQ(c.sessions, 5);
                   EXPECT_EQ(c.trace_flags, 0x840u);
                 }},
        ScanCase{"LOG right after the log file", "start quillet log -f x LOG TCP",
                 [](const qlt_config& c) {
                   EXPECT_EQ(c.log_file, "X");
                   EXPECT_EQ(c.trace_flags, 0x840u);
                 }},
        ScanCase{"a second log option", "start quillet log log -f x LOG",
                 [](const qlt_config& c) {
                   EXPECT_EQ(c.log_file, "X");
                   EXPECT_EQ(c.trace_flags, 0x40u);
                 }},
        ScanCase{"a trace keyword ends the options", "start quillet TCP sessions 5",
                 [](const qlt_config& c) {
                   // Once the trace list has begun, `sessions 5` is just two unknown words in it,
                   // and the count from before the read stays.
                   EXPECT_EQ(c.sessions, 77);
                   EXPECT_EQ(c.trace_flags, 0x800u);
                 }},
        ScanCase{"unknown words in the trace list; the line is read in upper case",
                 "start quillet FOO APPC BAR GW2 gw",
                 [](const qlt_config& c) { EXPECT_EQ(c.trace_flags, 0x18001u); }},
        ScanCase{"numbers read as far as they go", "start quillet logfile 1.5e3x sessions 12.9 sendbuf 99z dgtimeout -5",
                 [](const qlt_config& c) {
                   // The size is read as a floating number, so 1.5e3x gives 1500 and stops at the
                   // x. The session count is read as an integer and stops at the point: 12.9 gives
                   // 12.
                   EXPECT_EQ(c.log_size, 1500);
                   EXPECT_EQ(c.sessions, 12);
                   EXPECT_EQ(c.sendbuf, 99);
                   // The reader applies no lower limit; a negative value goes into the record as
                   // it stands.
                   EXPECT_EQ(c.dgtimeout, -5);
                 }},
        ScanCase{"a log size is a whole number", "start quillet logfile 10.67",
                 [](const qlt_config& c) { EXPECT_EQ(c.log_size, 10); }},
        ScanCase{"a value that is no number reads as 0", "start quillet sessions many sendbuf x",
                 [](const qlt_config& c) {
                   // A word that is there but is no number does replace the old 77 with 0. That
                   // differs from an option at the end of the line, which has no word after it and
                   // changes nothing.
                   EXPECT_EQ(c.sessions, 0);
                   EXPECT_EQ(c.sendbuf, 0);
                 }},
        ScanCase{"a huge session count is held to 32 bits", "start quillet sessions 99999999999999",
                 [](const qlt_config& c) { EXPECT_EQ(c.sessions, 2147483647); }},
        ScanCase{"no options", "start quillet",
                 [](const qlt_config& c) {
                   EXPECT_EQ(c.sessions, 77);
                   EXPECT_EQ(c.trace_flags, 0u);
                 }},
        ScanCase{"blanks and tabs, any case", "  START\tQuillet   SESSIONS \t 9   LLCHAIN",
                 [](const qlt_config& c) {
                   EXPECT_EQ(c.sessions, 9);
                   EXPECT_EQ(c.llchain, 'Y');
                 }},
        ScanCase{"-f at the end has no value", "start quillet log -f",
                 [](const qlt_config& c) { EXPECT_EQ(c.log_file, "KEPT"); }},
        ScanCase{"sessions at the end has no value", "start quillet sessions",
                 [](const qlt_config& c) { EXPECT_EQ(c.sessions, 77); }},
        ScanCase{"logfile, sendbuf and dgtimeout at the end", "start quillet llchain dgtimeout",
                 [](const qlt_config& c) {
                   // With no word behind it, dgtimeout leaves the record's 90 in place.
                   EXPECT_EQ(c.dgtimeout, 90);
                   EXPECT_EQ(c.llchain, 'Y');
                 }},
        ScanCase{"log at the end", "start quillet log",
                 [](const qlt_config& c) { EXPECT_EQ(c.trace_flags, 0u); }},
        ScanCase{"not the start line", "start quilletx sessions 5",
                 [](const qlt_config& c) { EXPECT_EQ(c.sessions, 77); }}),
    [](const auto& info) {
      // Same naming rule as for the start line cases: anything but a letter or digit becomes an
      // underscore.
      std::string n;
      for (char ch : std::string(info.param.what)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

// Every start line the writer makes reads back into the options it was made from, the log
// file with them (the reader reads it in capitals).
TEST_F(StartFile, WrittenStartLinesReadBackTheSame) {
  const std::uint32_t log = dv::kTraceLog, appc = dv::TraceFlagValues[0], tcp = dv::TraceFlagValues[11];
  // 0x7FFF is the fifteen keywords that need no gateway. Bits 15 and 16 are left out because the
  // writer drops them without the gateway, so they could not read back.
  const std::vector<std::uint32_t> traces = {0, log, log | appc, log | tcp, log | appc | tcp, appc | tcp, 0x7FFF};
  // The names are in capitals because the reader would change any others. The last is 263
  // characters long, to show that a long name is neither cut nor refused.
  const std::vector<std::string> files = {"", "C:\\LOGS\\QX.LOG", "C:\\" + std::string(260, 'L')};
  int lines = 0;
  for (std::uint32_t trace : traces) {
    for (const std::string& file : files) {
      // Two independent bits: bit 0 sets sessions and log size, bit 1 sets buffer and chaining, so
      // 0 to 3 covers no pair, either pair and both.
      for (int options = 0; options < 4; ++options) {
        qlt_config want;
        want.trace_flags = trace;
        want.log_file = file;
        // The comma keeps both assignments under the one `if`.
        if (options & 1) want.sessions = 12, want.log_size = 4000;
        if (options & 2) want.sendbuf = 100, want.llchain = 'Y';
        const std::string line = dv::qxstart_start_line(want);
        // Only the first 120 characters, so a failure with the long file name stays readable.
        SCOPED_TRACE(line.substr(0, 120));
        // The line leaves out defaults, so the record must go back to them before each read;
        // otherwise a value from the pass before would be taken as read.
        dv::init_qlt_data();
        const qlt_config& got = read("@REM x\n" + line + "\n");
        EXPECT_EQ(got.trace_flags, want.trace_flags);
        // The file is written only with the log on; otherwise the record keeps its own.
        if ((trace & log) != 0 && !file.empty()) {
          EXPECT_EQ(got.log_file, file);
        }
        EXPECT_EQ(got.sessions, want.sessions);
        EXPECT_EQ(got.log_size, want.log_size);
        EXPECT_EQ(got.sendbuf, want.sendbuf);
        EXPECT_EQ(got.llchain, want.llchain);
        ++lines;
      }
    }
  }
  // 7 trace sets, 3 file names and 4 option sets make 84; the count shows that no loop was left
  // early.
  EXPECT_EQ(lines, 84);
  EXPECT_TRUE(win::message_box_log().empty()) << boxes();
}

TEST_F(StartFile, MappingStatementsFillTheLocalNodeAndTheList) {
  const qlt_config& c = read(
      "@REM foreign comment\n"
      "qxmap add 10.67.0.0 255.255.0.0 NORDNET QXH3\n"  // the first one is the local one, -w or not
      "qxmap add 10.68.0.0 255.255.0.0 NET2 QXLB\n"
      "qxmap add\n"  // not the first remote statement: an empty node
      "QXMAP   add   10.70.1.0\t255.255.255.0   NET3   QXLA\n"
      "ifconfig sna0 10.67.12.5 netmask 255.255.0.0\n"
      "route add 10.68.0.0 10.67.12.5 0\n"
      "echo anything else\n");
  EXPECT_EQ(c.address_mask, "255.255.0.0");
  EXPECT_EQ(c.network_name, "NORDNET");
  EXPECT_EQ(c.lu_template, "QXH3");
  EXPECT_EQ(c.ip_address, "10.67.12.5");
  // Three nodes: the bare `qxmap add` in the middle keeps its place as an empty one, and the route
  // and echo lines add nothing.
  ASSERT_EQ(c.remote_nodes.size(), 3u);
  EXPECT_EQ(c.remote_nodes[0], (dv::qlt_node{"10.68.0.0", "255.255.0.0", "NET2", "QXLB"}));
  EXPECT_TRUE(dv::empty_node(c.remote_nodes[1]));
  EXPECT_EQ(c.remote_nodes[2], (dv::qlt_node{"10.70.1.0", "255.255.255.0", "NET3", "QXLA"}));
}

// An empty statement is dropped only when it would be the first remote one; later ones hold a
// place in the list, as the test above shows.
TEST_F(StartFile, AnEmptyFirstRemoteStatementAddsNoNode) {
  const qlt_config& c = read(
      "qxmap -w add 10.67.0.0 255.255.0.0 N T\n"
      "qxmap add\n"
      "qxmap add 10.68.0.0 255.255.0.0 N2 T2\n");
  ASSERT_EQ(c.remote_nodes.size(), 1u);
  EXPECT_EQ(c.remote_nodes[0].ip_network, "10.68.0.0");
}

TEST_F(StartFile, ForeignAndLongLinesAreReadOrPassedOver) {
  std::string long_comment = "@REM " + std::string(5000, 'x');
  // 25 characters, then 400 times 4, puts UDP at about character 1626. FOO is no keyword, so the
  // reader must skip 400 unknown words and still find the last one.
  std::string long_start = "start quillet sessions 31";
  for (int i = 0; i < 400; ++i) long_start += " FOO";
  long_start += " UDP";  // beyond 1023 characters: the line is read whole
  const qlt_config& c = read(long_comment + "\n" + long_start + "\nqxmap -w add 1.0.0.0 255.0.0.0 N T\n" +
                             std::string(3000, ' ') + "\n\x01\x02\xff binary\n");
  // The lines after the long comment still count, so it was consumed as one line; the blank and
  // binary lines after them do no harm to what was read.
  EXPECT_EQ(c.sessions, 31);
  EXPECT_EQ(c.trace_flags, 0x2000u);
  EXPECT_EQ(c.network_name, "N");
}

TEST_F(StartFile, AMissingFileChangesNothing) {
  *dv::quillet = filled_config();
  dv::read_qxstart_cmd_file(win::kDesktop, "C:\\SOCKSNA\\");
  EXPECT_EQ(*dv::quillet, filled_config());
  EXPECT_TRUE(win::message_box_log().empty());
}

struct AddressCase {
  const char* token;
  const char* stored;
  // Whether the user hears of the repair: one box and one beep if true, neither if false.
  bool told;
};

class AddressRepair : public StartFile, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(AddressRepair, TokensAreRepairedAndTold) {
  const AddressCase& a = GetParam();
  std::string line = std::string("ifconfig sna0 ") + a.token + " netmask 255.0.0.0";
  // The length of "ifconfig sna0 ", so the scan starts on the first character of the token.
  std::size_t pos = 14;
  win::reset_beep_count();
  EXPECT_EQ(dv::get_ip_address(win::kDesktop, line, pos, "IFCONFIG"), a.stored);
  // The position must end right behind the original token, whatever was dropped from it, with the
  // blank before the next word not yet consumed.
  EXPECT_EQ(line.substr(pos, 8), " netmask");
  EXPECT_EQ(win::message_box_log().size(), a.told ? 1u : 0u) << boxes();
  EXPECT_EQ(win::beep_count(), a.told ? 1 : 0);
}

// A digit that would take a part over 255 is dropped and the rest is kept: 300 is read as 3, 30,
// then the last 0 is refused, giving 30; 256 gives 25 and 1000 gives 100. Letters and a fifth part
// are dropped as well. Extra dots are closed up without a box. Nothing is filled in for a lost
// part, so 10.a.1.1 ends as 10.1.1 with three parts.
INSTANTIATE_TEST_SUITE_P(Tokens, AddressRepair,
                         ::testing::Values(AddressCase{"10.67.12.5", "10.67.12.5", false},
                                           AddressCase{"255.255.255.255", "255.255.255.255", false},
                                           AddressCase{"10.67.300.1", "10.67.30.1", true},
                                           AddressCase{"10.67.1.5.7", "10.67.1.5", true},
                                           AddressCase{"1..2.3.4", "1.2.3.4", false},
                                           AddressCase{".1.2.3.4", "1.2.3.4", false},
                                           AddressCase{"199.249.255.256", "199.249.255.25", true},
                                           AddressCase{"260.1.1.1", "26.1.1.1", true},
                                           AddressCase{"10.a.1.1", "10.1.1", true},
                                           AddressCase{"1000.1.1.1", "100.1.1.1", true},
                                           AddressCase{"abc", "", true},
                                           AddressCase{"111.111.111.1111", "111.111.111.111", true}));

TEST_F(StartFile, TheAddressBoxSaysWhatWasReadAndWhatIsKept) {
  const qlt_config& c = read("ifconfig sna0 10.67.300.1 netmask 255.0.0.0\nqxmap -w add 1.0.0.0 255.0.0.0 N T\n"
                             "qxmap add 10.1.1.1.1 255.0.0.0 N T\n");
  EXPECT_EQ(c.ip_address, "10.67.30.1");
  // The fifth part is dropped from a remote node's network in the same way as from the local
  // address.
  EXPECT_EQ(c.remote_nodes[0].ip_network, "10.1.1.1");
  ASSERT_EQ(win::message_box_log().size(), 2u);
  const auto& box = win::message_box_log()[0];
  EXPECT_EQ(box.title, "IP Address Error");
  EXPECT_EQ(box.text,
            "An error was found while reading in an IP address during the processing of a(n) IFCONFIG statement.  "
            "The address was truncated from:\n\n10.67.300.1\n\n to:\n\n10.67.30.1\n");
  EXPECT_EQ(box.style, win::mb_ok | win::mb_icon_warning);
  // The statement name in the box follows the line being read, not the first one that failed.
  EXPECT_NE(win::message_box_log()[1].text.find("a(n) QXMAP statement"), std::string::npos);
}

TEST_F(StartFile, WordsThatDoNotFitOrCouldChangeTheFileAreToldAndNotUsed) {
  // Set beforehand to show that a refused word leaves the old value in place instead of clearing
  // it.
  dv::quillet->network_name = "OLD";
  const qlt_config& c = read("qxmap -w add 1.0.0.0 255.0.0.0 TOOLONGNAME T&X\n"
                             "start quillet log -f C:\\A|B.LOG LOG\n");
  // Only the bad words are refused; the mask in the same statement is still taken.
  EXPECT_EQ(c.address_mask, "255.0.0.0");
  EXPECT_EQ(c.network_name, "OLD");
  EXPECT_EQ(c.lu_template, "");
  EXPECT_EQ(c.log_file, "");
  // The scan goes on after a refused log file name, so the LOG behind it still sets its bit.
  EXPECT_EQ(c.trace_flags, 0x40u);
  // One box for each refused word: the eleven-character network name, T&X, and the file name with
  // the bar.
  ASSERT_EQ(win::message_box_log().size(), 3u) << boxes();
  EXPECT_NE(boxes().find("TOOLONGNAME"), std::string::npos);
  EXPECT_NE(boxes().find("C:\\SOCKSNA\\QXSTART.CMD"), std::string::npos);
}

}  // namespace
}  // namespace qlttest
