// The "Quillet" keywords of a response file: which field each line sets, how the node and
// port-mode lines are split, and which values are refused (kept at their starting values and
// noted with the file, line, keyword and reason).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "notebook/globals.h"
#include "platform/files/files.h"
#include "platform/window/window.h"
#include "sockets/snacid.h"
#include "response/cidread.h"
#include "shell/sections.h"
#include "sockets/snaini.h"

namespace {

namespace fs = std::filesystem;
using dv::qlt_config;

// Gives each test its own scratch tree under /tmp, with C/CID in it standing for C:\CID, and
// points KORVO_ROOT at it. Tests write a response file through read(), then look at the config and
// at notes(). Both live in dv globals rather than in the fixture, so SetUp has to initialise them
// and TearDown has to reset them, or one test's values would show up in the next.
class QuilletCid : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char tmpl[] = "/tmp/qltcid-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    fs::create_directories(root_ + "/C/CID");
    setenv("KORVO_ROOT", root_.c_str(), 1);
    // Cleared before init_workstation, so that values inherited from the shell that runs the tests
    // don't reach it.
    for (const char* v : {"KORVO_BOOT_DRIVE", "KORVO_PROGRAM", "KORVO_CWD", "KORVO_ANSWERS", "KORVO_FAULTS"})
      unsetenv(v);
    std::string error;
    // A failed ASSERT here ends SetUp, and gtest then skips the test body but still calls
    // TearDown.
    ASSERT_TRUE(files::init_workstation(&error)) << error;
    dv::shell::reset_program_state();  // also lists the reader's tables
    // From here the config equals a default qlt_config with one empty remote node. The tests that
    // expect untouched values compare against exactly that.
    dv::init_qlt_data();
  }
  void TearDown() override {
    dv::reset_qlt_state();
    // With an error_code, remove_all reports a failed cleanup there instead of throwing out of
    // TearDown.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // Writes text as C:\CID\QLT.RSP and has the reader take it in for the given component. The
  // result is a reference to the global config, not a copy, so a later read() or reset changes
  // what the caller sees. Nothing is reset between two calls in one test.
  const qlt_config& read(const std::string& text, const char* component = "Quillet") {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before ReadCidFile opens it.
    std::ofstream(root_ + "/C/CID/QLT.RSP", std::ios::binary) << text;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
    // return the config.
    EXPECT_EQ(dv::ReadCidFile(component, "C:\\CID\\QLT.RSP"), files::FileError::none);
    return *dv::quillet;
  }
  // Joins the texts of the notes in order, each ended by a newline. An empty string therefore
  // means that no line was refused.
  std::string notes() const {
    std::string all;
    for (const auto& n : dv::quillet_notes()) all += dv::quillet_note_text(n) + "\n";
    return all;
  }
  std::string root_;
};

// One accepted file: what describes it and also becomes the test's name, text is the whole file,
// and expect checks the config read from it. As expect is a plain function pointer, its lambdas
// can't capture anything.
struct FieldCase {
  const char* what;
  std::string text;
  void (*expect)(const qlt_config&);
};

// gtest finds this by argument-dependent lookup when it prints a parameter. Without it the struct
// would be shown as raw bytes.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.what; }

class QuilletFields : public QuilletCid, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(QuilletFields, LinesSetTheirFields) {
  GetParam().expect(read(GetParam().text));
  // Also requires that no note was made, so a value that is stored and yet reported as refused
  // fails here.
  EXPECT_EQ(notes(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Keywords, QuilletFields,
    ::testing::Values(
        FieldCase{"autostart lower case without blanks", "quilletautostart=yes\n",
                  [](const qlt_config& c) { EXPECT_EQ(c.autostart, 'Y'); }},
        FieldCase{"autostart Yes and more words", "QuilletAutostart = Yes indeed\n",
                  [](const qlt_config& c) { EXPECT_EQ(c.autostart, 'Y'); }},
        FieldCase{"autostart NO after YES", "QuilletAutostart = YES\nQuilletAutostart = NO\n",
                  [](const qlt_config& c) { EXPECT_EQ(c.autostart, 'N'); }},
        FieldCase{"autostart missing value", "QuilletAutostart = YES\nQuilletAutostart =\n",
                  [](const qlt_config& c) { EXPECT_EQ(c.autostart, 'N'); }},
        FieldCase{"chaining", "QuilletUseChaining YES\n", [](const qlt_config& c) { EXPECT_EQ(c.llchain, 'Y'); }},
        FieldCase{"log file in upper case", "QuilletLogfileName=c:\\socksna\\quillet.log\n",
                  [](const qlt_config& c) { EXPECT_EQ(c.log_file, "C:\\SOCKSNA\\QUILLET.LOG"); }},
        FieldCase{"local node with blanks", "QuilletLocalNode = 10.1.1.1 255.255.255.0 ABC NETA\n",
                  [](const qlt_config& c) {
                    // Words go by position: address, mask, template, network name. The template
                    // comes before the network name.
                    EXPECT_EQ(c.ip_address, "10.1.1.1");
                    EXPECT_EQ(c.address_mask, "255.255.255.0");
                    EXPECT_EQ(c.lu_template, "ABC");
                    EXPECT_EQ(c.network_name, "NETA");
                  }},
        FieldCase{"local node with backslashes", "QuilletLocalNode = 10.1.1.1\\255.255.255.0\\abc\\neta\n",
                  [](const qlt_config& c) {
                    // Backslashes split the line just as blanks do, and the order of the words
                    // stays the same.
                    EXPECT_EQ(c.ip_address, "10.1.1.1");
                    EXPECT_EQ(c.address_mask, "255.255.255.0");
                    // The file has abc and neta in lower case; both are stored in upper case.
                    EXPECT_EQ(c.lu_template, "ABC");
                    EXPECT_EQ(c.network_name, "NETA");
                  }},
        FieldCase{"local node missing words are empty", "QuilletLocalNode = 10.1.1.1\n",
                  [](const qlt_config& c) {
                    EXPECT_EQ(c.ip_address, "10.1.1.1");
                    // Words left off the end give empty fields and, since this suite expects no
                    // notes, are not treated as refused.
                    EXPECT_EQ(c.address_mask, "");
                    EXPECT_EQ(c.network_name, "");
                  }},
        FieldCase{"two remote nodes make the list", "QuilletRemoteNode = 10.2.0.0 255.255.0.0 T2 N2\n"
                                                    "QuilletRemoteNode = 10.3.0.0\\0xffff0000\\T3\\N3\n",
                  [](const qlt_config& c) {
                    // The file gives the template before the network name, but a qlt_node lists
                    // the network name first, so T2 N2 is expected as "N2", "T2". The empty node
                    // that the list starts with is gone once a real one is read. The hexadecimal
                    // mask isn't turned into dotted form, only into upper case, its x included.
                    EXPECT_EQ(c.remote_nodes, (std::vector<dv::qlt_node>{{"10.2.0.0", "255.255.0.0", "N2", "T2"},
                                                                          {"10.3.0.0", "0XFFFF0000", "N3", "T3"}}));
                  }},
        FieldCase{"numbers", "QuilletLogFileSize = 2147483648\nQuilletMaxSessions = 32767\nQuilletBufferSize = 55\n"
                             "QuilletDatagramTimeout = 65535\n",
                  [](const qlt_config& c) {
                    // This is 2 to the power 31, the largest size accepted and one more than a
                    // signed 32-bit integer holds; 2147483649 is among the refused cases.
                    EXPECT_EQ(c.log_size, 2147483648.0L);
                    EXPECT_EQ(c.sessions, 32767);
                    EXPECT_EQ(c.sendbuf, 55);
                    // The timeout may go past 32767, which is where the buffer size ends.
                    EXPECT_EQ(c.dgtimeout, 65535);
                  }},
        FieldCase{"empty numbers keep their starting values",
                  "QuilletMaxSessions = 5\nQuilletMaxSessions =\nQuilletBufferSize=\n",
                  [](const qlt_config& c) {
                    // The empty second line puts back the starting value 0 instead of leaving the
                    // 5 from the line before it.
                    EXPECT_EQ(c.sessions, 0);
                    // With no earlier line, the empty value simply leaves the starting 8300.
                    EXPECT_EQ(c.sendbuf, 8300);
                  }},
        FieldCase{"trace options add up", "QuilletTraceOption = APPC\nquillettraceoption=tcp\n",
                  [](const qlt_config& c) { EXPECT_EQ(c.trace_flags, 0x801u); }},
        FieldCase{"ALL stands for every option", "QuilletTraceOption = ALL\n",
                  [](const qlt_config& c) { EXPECT_EQ(c.trace_flags, dv::ALL_TRACEFLAG | 0x1FFFFu); }},
        FieldCase{"default mode", "QuilletDefaultMode = #inter\n",
                  [](const qlt_config& c) { EXPECT_EQ(c.default_mode, "#INTER"); }},
        FieldCase{"port modes in port order", "QuilletPortMode = 23.#INTER\nQuilletPortMode = 21.#batch\n"
                                              "QuilletPortMode = 23.#NEW\n",
                  [](const qlt_config& c) {
                    // The lines come as 23, 21, 23. The list is ordered by port, and the second
                    // line for 23 replaces #INTER with #NEW instead of adding a third entry.
                    EXPECT_EQ(c.modes, (std::vector<dv::qlt_mode>{{21, "#BATCH"}, {23, "#NEW"}}));
                  }},
        FieldCase{"other components' and the installer's lines", "FILE = C:\\SOCKSNA\nDevarTCPWaitMins = 5\n"
                                                                   "TarboAutostart = 1\nREM QuilletAutostart = YES\n",
                  [](const qlt_config& c) { EXPECT_EQ(c, [] { qlt_config s; s.remote_nodes = {{}}; return s; }()); }}),
    [](const auto& info) {
      // gtest allows only letters, digits and underscores in these names, so "autostart NO after
      // YES" becomes autostart_NO_after_YES. Names must also be unique in the suite, so two
      // descriptions may not differ in punctuation alone.
      std::string n;
      // isalnum is undefined for negative values, and a plain char can be negative, hence the
      // cast.
      for (char ch : std::string(info.param.what)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

// The reader accepts the same keywords for the SnaGateway component and stores them in the same
// config that read() returns.
TEST_F(QuilletCid, TheGatewayReadsTheSameKeywords) {
  EXPECT_EQ(read("QuilletMaxSessions = 12\n", "SnaGateway").sessions, 12);
}

// One refused line with the exact note it must cause. The test adds the lines around it and the
// start of the note, so a case holds only what differs.
struct RefusedCase {
  const char* what;
  std::string line;  // line 2 of the file
  const char* note;  // after "C:\CID\QLT.RSP, line 2: "
  void (*expect)(const qlt_config&);
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.what; }

class QuilletRefused : public QuilletCid, public ::testing::WithParamInterface<RefusedCase> {};

// Puts the bad line between an installer line, which causes no note, and a good Quillet line. The
// bad line is thus number 2, which checks that the line numbers in notes count lines of other
// components too.
TEST_P(QuilletRefused, KeepsTheStartingValueAndIsNoted) {
  const RefusedCase& c = GetParam();
  const qlt_config& q = read("FILE = C:\\SOCKSNA\n" + c.line + "\nQuilletUseChaining = YES\n");
  // Comparing the whole text also proves that there is exactly one note: a second one would add
  // another line.
  EXPECT_EQ(notes(), std::string("C:\\CID\\QLT.RSP, line 2: ") + c.note + "\n");
  c.expect(q);
  EXPECT_EQ(q.llchain, 'Y');  // the good line after it still counts
}

INSTANTIATE_TEST_SUITE_P(
    Values, QuilletRefused,
    ::testing::Values(
        RefusedCase{"address component too large", "QuilletLocalNode = 10.300.1.1 255.0.0.0 T N",
                    "QuilletLocalNode 10.300.1.1 is not used. IP addresses can't have a component larger than 255. "
                    "The field stays empty.",
                    [](const qlt_config& c) {
                      // Each word of a local node line is judged by itself. The address is dropped
                      // because 300 is above 255, while the fourth word, N, is still stored as the
                      // network name.
                      EXPECT_EQ(c.ip_address, "");
                      EXPECT_EQ(c.network_name, "N");
                    }},
        RefusedCase{"class D address", "QuilletLocalNode = 224.1.1.1 255.0.0.0 T N",
                    "QuilletLocalNode 224.1.1.1 is not used. IP addresses can't begin with a component larger than "
                    "223. The field stays empty.",
                    [](const qlt_config& c) { EXPECT_EQ(c.ip_address, ""); }},
        RefusedCase{"hexadecimal mask of 7 digits", "QuilletLocalNode = 10.1.1.1 0xFFFF000 T N",
                    "QuilletLocalNode 0XFFFF000 is not used. The address mask must be in dotted decimal form or 0x "
                    "followed by 8 hexadecimal digits. The field stays empty.",
                    [](const qlt_config& c) { EXPECT_EQ(c.address_mask, ""); }},
        RefusedCase{"network name starting with a digit", "QuilletLocalNode = 10.1.1.1 255.0.0.0 T 1NET",
                    "QuilletLocalNode 1NET is not used. The first character of the network name cannot be a digit. "
                    "The field stays empty.",
                    [](const qlt_config& c) { EXPECT_EQ(c.network_name, ""); }},
        RefusedCase{"template too long for the mask", "QuilletLocalNode = 10.1.1.1 255.255.255.0 ABCDEFG N",
                    "QuilletLocalNode ABCDEFG is not used. Based on the subnet mask, you can enter only 6 characters. "
                    "The field stays empty.",
                    [](const qlt_config& c) { EXPECT_EQ(c.lu_template, ""); }},
        RefusedCase{"address word too long", "QuilletLocalNode = 10.100.100.10001 255.0.0.0 T N",
                    "QuilletLocalNode 10.100.100.10001 is not used. The value is longer than 15 characters. The field "
                    "stays empty.",
                    [](const qlt_config& c) { EXPECT_EQ(c.ip_address, ""); }},
        RefusedCase{"remote node with a bad word", "QuilletRemoteNode = 10.2.0.0 255.255.0.0 T& N",
                    "QuilletRemoteNode T& is not used. You can enter only A-Z, 0-9, ., #, @, and $ in this field. "
                    "Nothing is added.",
                    [](const qlt_config& c) {
                      // A remote node is taken whole or not at all: T& alone makes the reader drop
                      // the good address, mask and name as well. What remains is the one empty
                      // node from the start. The size is asserted first because the next line
                      // indexes the list; a failure leaves only this lambda.
                      ASSERT_EQ(c.remote_nodes.size(), 1u);
                      EXPECT_TRUE(dv::empty_node(c.remote_nodes[0]));
                    }},
        RefusedCase{"remote node line without values", "QuilletRemoteNode =",
                    "QuilletRemoteNode  is not used. The line gives no values. Nothing is added.",
                    [](const qlt_config& c) { EXPECT_EQ(c.remote_nodes.size(), 1u); }},
        RefusedCase{"log file with a command separator", "QuilletLogfileName = C:\\Q.LOG&DEL",
                    "QuilletLogfileName C:\\Q.LOG&DEL is not used. The log file name is not valid. The field stays "
                    "empty.",
                    [](const qlt_config& c) { EXPECT_EQ(c.log_file, ""); }},
        RefusedCase{"log file size below 1000", "QuilletLogFileSize = 999",
                    "QuilletLogFileSize 999 is not used. This value must be at least 1000. The value stays unset.",
                    [](const qlt_config& c) { EXPECT_EQ(c.log_size, 0); }},
        RefusedCase{"log file size above its range", "QuilletLogFileSize = 2147483649",
                    "QuilletLogFileSize 2147483649 is not used. This value can't be larger than 2147483648. The value "
                    "stays unset.",
                    [](const qlt_config& c) { EXPECT_EQ(c.log_size, 0); }},
        RefusedCase{"log file size too long", "QuilletLogFileSize = 12345678901",
                    "QuilletLogFileSize 12345678901 is not used. The value is longer than 10 characters. The value "
                    "stays unset.",
                    [](const qlt_config& c) { EXPECT_EQ(c.log_size, 0); }},
        RefusedCase{"sessions below 3", "QuilletMaxSessions = 2",
                    "QuilletMaxSessions 2 is not used. This value must be at least 3. The value stays unset.",
                    [](const qlt_config& c) { EXPECT_EQ(c.sessions, 0); }},
        RefusedCase{"sessions not a number", "QuilletMaxSessions = 3O",
                    "QuilletMaxSessions 3O is not used. The value must be a whole number. The value stays unset.",
                    [](const qlt_config& c) { EXPECT_EQ(c.sessions, 0); }},
        RefusedCase{"buffer size above 32767", "QuilletBufferSize = 32768",
                    "QuilletBufferSize 32768 is not used. This value can't be larger than 32767. The starting value "
                    "8300 is kept.",
                    [](const qlt_config& c) { EXPECT_EQ(c.sendbuf, 8300); }},
        RefusedCase{"timeout below 60", "QuilletDatagramTimeout = 59",
                    "QuilletDatagramTimeout 59 is not used. This value must be at least 60. The starting value 90 is "
                    "kept.",
                    [](const qlt_config& c) { EXPECT_EQ(c.dgtimeout, 90); }},
        RefusedCase{"unknown trace option", "QuilletTraceOption = FOO",
                    "QuilletTraceOption FOO is not used. The value is not one of the trace options. Nothing is added.",
                    [](const qlt_config& c) { EXPECT_EQ(c.trace_flags, 0u); }},
        RefusedCase{"default mode too long", "QuilletDefaultMode = #LONGNAME",
                    "QuilletDefaultMode #LONGNAME is not used. The value is longer than 8 characters. The field stays "
                    "empty.",
                    [](const qlt_config& c) { EXPECT_EQ(c.default_mode, ""); }},
        RefusedCase{"default mode with a digit first", "QuilletDefaultMode = 9MODE",
                    "QuilletDefaultMode 9MODE is not used. The first character of the network name cannot be a "
                    "digit. The field stays empty.",
                    [](const qlt_config& c) { EXPECT_EQ(c.default_mode, ""); }},
        RefusedCase{"port mode with a bad name", "QuilletPortMode = 23.1MODE",
                    "QuilletPortMode 23.1MODE is not used. The first character of the network name cannot be a "
                    "digit. Nothing is added.",
                    [](const qlt_config& c) { EXPECT_TRUE(c.modes.empty()); }},
        RefusedCase{"port 0", "QuilletPortMode = 0.#INTER",
                    "QuilletPortMode 0.#INTER is not used. This value must be at least 1. Nothing is added.",
                    [](const qlt_config& c) { EXPECT_TRUE(c.modes.empty()); }},
        RefusedCase{"port above 32767", "QuilletPortMode = 32768.#INTER",
                    "QuilletPortMode 32768.#INTER is not used. This value can't be larger than 32767. Nothing is "
                    "added.",
                    [](const qlt_config& c) { EXPECT_TRUE(c.modes.empty()); }},
        RefusedCase{"port mode without a period", "QuilletPortMode = 23",
                    "QuilletPortMode 23 is not used. You must enter an SNA network name in this field. Nothing is "
                    "added.",
                    [](const qlt_config& c) { EXPECT_TRUE(c.modes.empty()); }}),
    [](const auto& info) {
      // Same naming rule as for the accepted cases: "port 0" becomes port_0.
      std::string n;
      for (char ch : std::string(info.param.what)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

// 4096 is accepted at first, then 99999 exceeds the limit of 32767. The field ends at 8300, so a
// refused line also undoes an earlier good one for the same keyword.
TEST_F(QuilletCid, ARefusedValueGoesBackToTheStartingValueNotToAnEarlierLine) {
  const qlt_config& c = read("QuilletBufferSize = 4096\nQuilletBufferSize = 99999\n");
  EXPECT_EQ(c.sendbuf, 8300);
  // Only the second line is noted; the first was valid when it was read.
  EXPECT_EQ(dv::quillet_notes().size(), 1u);
}

// A missing file is reported through the return value, and the config stays as SetUp left it. The
// read that follows shows that the failure doesn't keep a later file from being taken in.
TEST_F(QuilletCid, AnUnreadableFileReadsNothingAndSaysWhy) {
  EXPECT_EQ(dv::ReadCidFile("Quillet", "C:\\CID\\NONE.RSP"), files::FileError::not_found);
  // The expected config is built in place: a default one with a single empty remote node, as the
  // list is never without an entry at the start.
  EXPECT_EQ(*dv::quillet, [] { qlt_config s; s.remote_nodes = {{}}; return s; }());
  EXPECT_EQ(read("QuilletMaxSessions = 5\n").sessions, 5);  // read() expects no error
}

}  // namespace
