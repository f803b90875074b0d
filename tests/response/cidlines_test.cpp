// The writer's keyword lines: what each component's record writes reads back into the same
// record, and the lines whose form or condition is easy to get wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "netbeui/mrvdata.h"
#include "notebook/globals.h"
#include "sip/sipcid.h"
#include "netbeui/mrvcid.h"
#include "sockets/snacid.h"
#include "response/cidread.h"
#include "response/cidwrite_fixture.h"
#include "sip/sippages.h"
#include "sockets/snaini.h"

namespace {

using cidtest::full_morvel;
using cidtest::full_quillet;
using dv::qlt_config;

const dv::CidTable& table(const char* name) {
  const dv::CidTable* t = dv::find_cid_table(name);
  EXPECT_NE(t, nullptr) << name;
  return *t;
}

// Gives each test a freshly initialised Quillet record: both resets come first, then init_qlt_data
// fills the state the tests read through dv::quillet. The Morvel record is not touched here, so a
// test that uses it assigns dv::morvel itself before it calls morvel_cid_begin.
class CidLines : public ::testing::Test {
 protected:
  void SetUp() override {
    dv::reset_globals();
    dv::reset_qlt_state();
    dv::init_qlt_data();
  }
  void TearDown() override { dv::reset_qlt_state(); }
};

// The expected record is a copy of its own, so initialising dv::quillet again before the read
// leaves the comparison intact. A value the writer drops or the reader refuses then shows as a
// difference, and every note the reader leaves is a failure too.
TEST_F(CidLines, QuilletLinesReadBackIntoTheSameRecord) {
  const qlt_config want = full_quillet();
  const std::string text = dv::quillet_cid_lines(want);
  dv::init_qlt_data();
  dv::quillet_cid_begin("C:\\CID\\QLT.RSP");
  dv::cid_apply_text(table("Quillet"), text);
  EXPECT_EQ(*dv::quillet, want) << text;
  for (const auto& n : dv::quillet_notes()) ADD_FAILURE() << dv::quillet_note_text(n);
}

// The starting record writes only the lines that are always written; the conditions hold
// each other line back.
TEST_F(CidLines, QuilletConditions) {
  qlt_config q;
  EXPECT_EQ(dv::quillet_cid_lines(q), "QuilletAutostart = NO\nQuilletUseChaining = NO\n");

  q = full_quillet();
  q.lu_template.clear();             // one word missing: no local node line
  q.trace_flags = dv::ALL_TRACEFLAG | dv::kTraceLog;  // ALL wins; the log bit is still set
  q.log_size = 1500.9L;              // whole number, truncated
  q.default_mode = "QUILLET";        // the built-in default is not written
  // The blank entries go in at index 1, so the first node and the first mode stay ahead of the
  // stop and everything after it moves behind it. That is why 21.#BATCH is still expected below
  // while 23.#INTER is not. The mode entry has a name but a zero number, and that alone must end
  // the list.
  q.remote_nodes.insert(q.remote_nodes.begin() + 1, dv::qlt_node{});  // stops the list
  q.modes.insert(q.modes.begin() + 1, dv::qlt_mode{0, "X"});         // stops the list
  const std::string text = dv::quillet_cid_lines(q);
  EXPECT_EQ(text.find("QuilletLocalNode"), std::string::npos) << text;
  // The buffer size line has to follow ALL directly, which leaves no room for a second trace
  // option between them.
  EXPECT_NE(text.find("QuilletTraceOption = ALL\nQuilletBufferSize"), std::string::npos) << text;
  EXPECT_EQ(text.find("QuilletTraceOption = LOG"), std::string::npos) << text;
  EXPECT_NE(text.find("QuilletLogFileSize = 1500\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("QuilletDefaultMode"), std::string::npos) << text;
  EXPECT_EQ(text.find("NORDLAB"), std::string::npos) << text;
  EXPECT_EQ(text.find("23.#INTER"), std::string::npos) << text;
  EXPECT_NE(text.find("QuilletPortMode = 21.#BATCH\n"), std::string::npos) << text;
}

TEST(CidMorvelLines, ReadBackIntoTheSameRecordOverAnother) {
  const dv::Morvel_Data want = full_morvel();
  const std::string text = dv::morvel_cid_lines(want);
  dv::morvel = dv::Morvel_Data{};
  // A mode name that differs from the default must be overwritten by the text, so the test also
  // shows that reading replaces what an earlier record held.
  dv::morvel.mode_name = "#OTHER";
  dv::morvel_cid_begin("C:\\CID\\MRV.RSP");
  dv::cid_apply_text(table("Morvel"), text);
  dv::morvel_cid_finish();
  EXPECT_EQ(dv::morvel, want) << text;
}

TEST(CidMorvelLines, DigitsNumbersAndEmptyTexts) {
  dv::Morvel_Data m = full_morvel();
  // Two kinds of empty value are told apart: a zero interval or timeout keeps its keyword with
  // nothing after the sign, while a cleared text loses its whole line.
  m.verification_interval = 0;
  m.uncontacted_lu_timeout = 0;
  m.administrator_keyword.clear();
  m.backup_directory.clear();
  const std::string text = dv::morvel_cid_lines(m);
  EXPECT_NE(text.find("TarboPacingWindow = <\n"), std::string::npos) << text;  // 12 as '0' + 12
  EXPECT_NE(text.find("TarboVerifyInterval = \nTarboUncontactableLUTimeout = \n"), std::string::npos) << text;
  EXPECT_EQ(text.find("TarboAdministrator"), std::string::npos) << text;
  EXPECT_EQ(text.find("TarboBackupDir"), std::string::npos) << text;
  // rfind with position 0 can match only at the start, so this checks that the LU name opens the
  // text.
  EXPECT_EQ(text.rfind("TarboLUName = NORDNET.CSLU\nTarboLANRequester = ", 0), 0u) << text;
  EXPECT_NE(text.find("TarboQuickConfiguration = 1\nTarboNativeSessions = 40\n"), std::string::npos) << text;
  // The last 21 characters are the 16 of the keyword, 3 for " = ", the digit and the line feed, so
  // nothing may follow this line.
  EXPECT_EQ(text.substr(text.size() - 21), "TarboMORVELNames = 8\n");
}

// ---- The longest values ------------------------------------------------------------------

// A path of `n` characters that the pages take.
std::string long_path(std::size_t n, char letter = 'P') {
  // A backslash lands on each index divisible by 9, which keeps the names between at most 8
  // letters long.
  std::string p = "C:\\";
  while (p.size() < n) p += (p.size() % 9 == 0) ? '\\' : letter;
  // The last character is overwritten so that the path cannot end in a backslash, as it would for
  // n = 10, where index 9 gets one. It also makes a lost last character visible in a comparison.
  p.back() = 'G';
  return p;
}

// Every row's longest value fits in one piece after its keyword and " = ", so no legal value is
// read in parts.
TEST(CidLongValues, EveryLegalLineIsReadAsOnePiece) {
  for (const char* name : {"Quillet", "SnaGateway", "Devar", "Morvel"}) {
    for (const dv::CidKeyword& row : table(name).rows) {
      // Only words and tokens are measured by max_chars here; rows with other rules are passed
      // over.
      if (row.rule != dv::CidRule::word && row.rule != dv::CidRule::token) continue;
      EXPECT_LE(row.keyword.size() + 3 + row.max_chars, dv::kCidPieceChars) << name << " " << row.keyword;
    }
  }
}

TEST_F(CidLines, TheLongestValuesOfEveryComponentReadBackWhole) {
  qlt_config q = full_quillet();
  q.log_file = long_path(dv::kQltLogFileChars, 'L');
  ASSERT_EQ(q.log_file.size(), 263u);
  // The same lines are read twice, as written and with blanks before the log file keyword and
  // round its sign. The 19 characters replaced are the keyword and its "=", found in the first
  // text, which works because the same record is written the same way again.
  std::string text = dv::quillet_cid_lines(q);
  for (const std::string& lines : {text, dv::quillet_cid_lines(q).replace(text.find("QuilletLogfileName="), 19,
                                                                          " QuilletLogfileName = ")}) {
    dv::init_qlt_data();
    dv::quillet_cid_begin("C:\\CID\\QLT.RSP");
    // A line with another keyword goes ahead, ended by CR LF where the written lines end in LF. It
    // must neither change the record nor leave a note.
    dv::cid_apply_text(table("Quillet"), "FILE = C:\\TCPIP\r\n" + lines);
    EXPECT_EQ(*dv::quillet, q) << lines;
    for (const auto& n : dv::quillet_notes()) ADD_FAILURE() << dv::quillet_note_text(n);
  }

  dv::Morvel_Data m = full_morvel();
  m.backup_directory = long_path(dv::kPathChars, 'B');
  m.native_netbios_path = long_path(dv::kPathChars, 'N');
  m.veltro_netbios_path = long_path(dv::kPathChars, 'V');
  text = dv::morvel_cid_lines(m);
  dv::morvel = dv::Morvel_Data{};
  dv::morvel_cid_begin("C:\\CID\\MRV.RSP");
  dv::cid_apply_text(table("Morvel"), text);
  dv::morvel_cid_finish();
  EXPECT_EQ(dv::morvel, m) << text;
  for (const auto& [line, note] : dv::morvel_cid_notes()) ADD_FAILURE() << note;
}

// One character more than the field holds: the value is not used, and the note says why.
TEST_F(CidLines, AValueOneLongerThanItsFieldIsToldAndNotUsed) {
  const std::string log = long_path(dv::kQltLogFileChars + 1, 'L');
  dv::init_qlt_data();
  dv::quillet_cid_begin("C:\\CID\\QLT.RSP");
  dv::cid_apply_text(table("Quillet"), "QuilletLogfileName=" + log + "\r\nQuilletAutostart = YES\r\n");
  EXPECT_EQ(dv::quillet->log_file, qlt_config{}.log_file);
  EXPECT_EQ(dv::quillet->autostart, 'Y');  // the next line is a line of its own
  ASSERT_EQ(dv::quillet_notes().size(), 1u);
  EXPECT_EQ(dv::quillet_notes()[0].line_no, 1u);
  EXPECT_EQ(dv::quillet_notes()[0].reason, "The value is longer than 263 characters.");

  const std::string path = long_path(dv::kPathChars + 1, 'N');
  // Starting from the full record shows that a refused value leaves the earlier path in place
  // instead of clearing it.
  dv::morvel = full_morvel();
  dv::morvel_cid_begin("C:\\CID\\MRV.RSP");
  dv::cid_apply_text(table("Morvel"), "TarboNativeNetBIOSPath = " + path + "\n");
  EXPECT_EQ(dv::morvel.native_netbios_path, full_morvel().native_netbios_path);
  auto notes = dv::morvel_cid_notes();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].second.find("The value is longer than 259 characters."), std::string::npos) << notes[0].second;
}

// Blanks before a value can push it past the piece: what the piece holds of it is no value.
TEST_F(CidLines, AValueThatRunsIntoTheNextPieceIsToldAndNotUsed) {
  struct Case {
    const char* component;
    std::string line;
  };
  const std::string blanks(800, ' ');
  // The blanks are counted so that the cut at 1023 characters falls inside the value and often
  // leaves something that looks legal. With 1000 blanks and the 21 characters up to the value, 2
  // are left and 12345 would read as 12; with 999 and 22, the timeout 300 would read as 30. The
  // local node keeps four words, the last cut from NETA to NE.
  const Case cases[] = {
      {"Quillet", blanks + "QuilletLogfileName = " + long_path(250, 'L')},
      {"Quillet", std::string(975, ' ') + "QuilletLocalNode = 10.1.1.1 255.255.255.0 ABC NETA"},
      {"Quillet", std::string(1000, ' ') + "QuilletMaxSessions = 12345"},
      {"Morvel", blanks + "TarboBackupDir = " + long_path(240, 'B')},
      {"Morvel", std::string(999, ' ') + "TarboConnectTimeout = 300"},
  };
  for (const Case& c : cases) {
    // The trace skips the leading blanks, or it would show nothing but blanks.
    SCOPED_TRACE(c.line.substr(c.line.find_first_not_of(' '), 30));
    ASSERT_GT(c.line.size(), dv::kCidPieceChars);
    dv::init_qlt_data();
    // Taken after the initialisation, so the comparison below proves that the cut value changed no
    // field at all.
    const qlt_config start = *dv::quillet;
    dv::quillet_cid_begin("C:\\CID\\QLT.RSP");
    dv::morvel = full_morvel();
    dv::morvel_cid_begin("C:\\CID\\MRV.RSP");
    dv::cid_apply_text(table(c.component), c.line + "\r\n");
    std::vector<std::string> said;
    if (std::string(c.component) == "Quillet") {
      EXPECT_EQ(*dv::quillet, start);
      for (const auto& n : dv::quillet_notes()) said.push_back(dv::quillet_note_text(n));
    } else {
      EXPECT_EQ(dv::morvel, full_morvel());
      for (const auto& [line, note] : dv::morvel_cid_notes()) said.push_back(note);
    }
    // Exactly one note: the rest of the line, which falls into the next piece, must not be
    // reported as a line of its own.
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(", line 1: "), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("The line goes on past 1023 characters, so the value is not read whole."), std::string::npos)
        << said[0];
  }
}

}  // namespace
