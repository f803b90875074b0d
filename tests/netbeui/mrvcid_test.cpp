// The "Morvel" keywords of the response-file reader: each keyword and the field it sets, the
// lines applied on top of the record, and the values the pages would refuse kept out with
// the reason told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "netbeui/mrvdata.h"
#include "netbeui/mrvcid.h"
#include "response/cidread.h"

namespace {

using dv::Morvel_Data;

// Built on the first call and then shared by the tests. The rows and the begin function come from
// the reader itself, so these tests run against its real keyword list and not a copy.
const dv::CidTable& table() {
  static const dv::CidTable t{"Morvel", dv::morvel_cid_keywords(), dv::morvel_cid_begin};
  return t;
}

// A record whose every field differs from what the lines below set.
Morvel_Data start() {
  Morvel_Data d;
  d.central_services_lu_name = "OLD.LU";
  d.lan_requester_mode = 1;
  // No adapter is 0 (NetBEUI over SNA) here, so the check of the Central Services name at the end
  // of the file does not apply unless a test assigns one. Fields not set in this function keep the
  // defaults of Morvel_Data.
  d.adapter = {1, 2, 2, 2};
  d.backup_interval = 60;
  d.verification_interval = 24;
  d.session_limit = 1024;
  d.connect_timeout = 120;
  d.ru_size = 4096;
  d.max_datagram_size = 16384;
  d.pacing_window = 7;
  d.native_netbios_path = "C:\\OLD.DLL";
  return d;
}

// Applies `text` as the whole response file and returns the notes.
std::vector<std::string> read(const std::string& text, const Morvel_Data& from = start()) {
  // The global record is replaced before each read, so nothing a previous case stored can leak
  // into the next one.
  dv::morvel = from;
  dv::morvel_cid_begin("C:\\CID\\MRV.RSP");
  dv::cid_apply_text(table(), text);
  dv::morvel_cid_finish();
  std::vector<std::string> notes;
  // The line number of the pair is dropped because the text of the note states it as well.
  for (auto& [line, note] : dv::morvel_cid_notes()) notes.push_back(note);
  return notes;
}

struct FieldCase {
  const char* line;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  bool (*check)(const Morvel_Data&);
};

// Each line is applied alone to a fresh record and must set its field without leaving a note.
// Names, keywords and directories given in lower or mixed case are stored in upper case. The
// pacing window is read as one character less '0', so "<" (60) gives 60 - 48 = 12.
TEST(CidMorvel, EveryKeywordSetsItsField) {
  const FieldCase cases[] = {
      {"TarboLUName = neta.cslu1", [](const Morvel_Data& d) { return d.central_services_lu_name == "NETA.CSLU1"; }},
      {"TarboLANRequester = 3", [](const Morvel_Data& d) { return d.lan_requester_mode == 3; }},
      {"TarboAdapter0 = 0", [](const Morvel_Data& d) { return d.adapter[0] == 0; }},
      {"TarboAdapter3 = 1", [](const Morvel_Data& d) { return d.adapter[3] == 1; }},
      {"TarboBackupEnabled = 1", [](const Morvel_Data& d) { return d.backup_enabled == 1; }},
      {"TarboBackupInterval = 1440", [](const Morvel_Data& d) { return d.backup_interval == 1440; }},
      {"TarboBackupDir = c:\\cs\\backup", [](const Morvel_Data& d) { return d.backup_directory == "C:\\CS\\BACKUP"; }},
      {"TarboVerifyEnabled = 1", [](const Morvel_Data& d) { return d.verification_enabled == 1; }},
      {"TarboVerifyInterval = 168", [](const Morvel_Data& d) { return d.verification_interval == 168; }},
      {"TarboUncontactableLUTimeout = 0", [](const Morvel_Data& d) { return d.uncontacted_lu_timeout == 0; }},
      {"TarboAutostart = 1", [](const Morvel_Data& d) { return d.start_automatically == 1; }},
      {"TarboCSAutostart = 1", [](const Morvel_Data& d) { return d.start_central_services_automatically == 1; }},
      {"TarboNameServerOnHost = 1", [](const Morvel_Data& d) { return d.name_server_on_host == 1; }},
      {"TarboAdministrator = Vask", [](const Morvel_Data& d) { return d.administrator_keyword == "VASK"; }},
      {"TarboModeName = #batch", [](const Morvel_Data& d) { return d.mode_name == "#BATCH"; }},
      {"TarboClassOfService = #BATCHSC", [](const Morvel_Data& d) { return d.class_of_service == "#BATCHSC"; }},
      {"TarboSessionLimit = 8", [](const Morvel_Data& d) { return d.session_limit == 8; }},
      {"TarboNameServerTraceLevel = 200", [](const Morvel_Data& d) { return d.name_server_trace_level == 200; }},
      {"TarboConnectTimeout = 43200", [](const Morvel_Data& d) { return d.connect_timeout == 43200; }},
      {"TarboNativeNetBIOSPath = D:\\N.DLL", [](const Morvel_Data& d) { return d.native_netbios_path == "D:\\N.DLL"; }},
      {"TarboVeltroNetBIOSPath = D:\\V.DLL", [](const Morvel_Data& d) { return d.veltro_netbios_path == "D:\\V.DLL"; }},
      {"TarboDataTimeoutDisabled = 1", [](const Morvel_Data& d) { return d.data_timeout_disabled == 1; }},
      {"TarboPacingWindow = <", [](const Morvel_Data& d) { return d.pacing_window == 12; }},
      {"TarboRUSize = 256", [](const Morvel_Data& d) { return d.ru_size == 256; }},
      {"TarboMaxDatagramSize = 30720", [](const Morvel_Data& d) { return d.max_datagram_size == 30720; }},
      {"TarboDirectoryRefreshInterval = 0", [](const Morvel_Data& d) { return d.directory_refresh_interval == 0; }},
      {"TarboQuickConfiguration = 1", [](const Morvel_Data& d) { return d.quick_configuration == 1; }},
      {"TarboNativeSessions = 240", [](const Morvel_Data& d) { return d.native_sessions == 240; }},
      {"TarboNativeNCBS = 1", [](const Morvel_Data& d) { return d.native_ncbs == 1; }},
      {"TarboNativeNames = 2", [](const Morvel_Data& d) { return d.native_names == 2; }},
      {"TarboMORVELSessions = 3", [](const Morvel_Data& d) { return d.morvel_sessions == 3; }},
      {"TarboMORVELNCBS = 4", [](const Morvel_Data& d) { return d.morvel_ncbs == 4; }},
      {"TarboMORVELNames = 5", [](const Morvel_Data& d) { return d.morvel_names == 5; }},
  };
  for (const FieldCase& c : cases) {
    std::vector<std::string> notes = read(std::string(c.line) + "\r\n");
    EXPECT_TRUE(c.check(dv::morvel)) << c.line;
    EXPECT_TRUE(notes.empty()) << c.line << ": " << (notes.empty() ? "" : notes.front());
  }
  // The 33 cases above and TarboAdapter1 and TarboAdapter2, which other tests use, make 35. A
  // keyword added to the table fails here until it gets a case of its own.
  EXPECT_EQ(table().rows.size(), 35u) << "the keywords of the response file";
}

// The first and last lines are keywords of other readers, which must pass without effect.
// Comparing the whole record, and not just the one field, catches a line that writes to a
// neighbour.
TEST(CidMorvel, ALineChangesOnlyItsFieldOfTheWorkstationsRecord) {
  read("CFGUPDATE = AUTO\nTarboAutostart = 1\nDevarSNANetname = X.Y\n");
  Morvel_Data expected = start();
  expected.start_automatically = 1;
  EXPECT_EQ(dv::morvel, expected);
}

TEST(CidMorvel, SeparatorsAndRepetition) {
  // The keyword is matched without regard to case, and a blank, an equals sign or both may
  // separate it from its value.
  for (const char* text : {"TarboRUSize=2048\n", "tarborusize 2048\n", "TARBORUSIZE = 2048\n", "TarboRUSize =2048\n"}) {
    read(text);
    EXPECT_EQ(dv::morvel.ru_size, 2048) << text;
  }
  read("TarboRUSize = 2048\nTarboRUSize = 1024\n");
  EXPECT_EQ(dv::morvel.ru_size, 1024) << "a later line replaces an earlier one";
  // The value is a single token: the extra "=" and blanks before it are skipped, then it runs to
  // the next "=", so "= #INTER=X" gives "#INTER" and the X is dropped.
  read("TarboModeName = = #INTER=X\n");
  EXPECT_EQ(dv::morvel.mode_name, "#INTER") << "the token rule skips blanks and = first";
}

TEST(CidMorvel, RefusedValuesKeepTheFieldsValueAndAreTold) {
  struct Case {
    const char* line;
    const char* note;  // what the note must say
  };
  // Several values sit just past a limit: the LU name has 8 + 1 + 9 = 18 characters and the
  // administrator 11. 65544 is 65536 + 8, which would turn into the permitted 8 if it were cut to
  // 16 bits before the range is tested, so the test must see the full number.
  const Case cases[] = {
      {"TarboConnectTimeout = 10", "TarboConnectTimeout \"10\" is not used. The value must be a number from 30 to 43200. The value \"120\" is kept."},
      {"TarboSessionLimit = -5", "The value must be a number from 8 to 32767."},
      {"TarboSessionLimit = 65544", "The value must be a number from 8 to 32767."},
      {"TarboRUSize = X", "TarboRUSize \"X\" is not used."},
      {"TarboRUSize =", "TarboRUSize \"\" is not used. The value must be a number from 256 to 16384."},
      {"TarboAutostart =", "The value is missing."},
      {"TarboAdapter1 = 3", "The value must be one of 0, 1, 2."},
      {"TarboAutostart = Y", "The value must be one of 0, 1."},
      {"TarboLANRequester = 4", "The value must be one of 0, 1, 2, 3."},
      {"TarboPacingWindow = 0", "The value must be a number from 1 to 63."},
      {"TarboNativeSessions = 241", "The value must be a number from 0 to 240."},
      {"TarboLUName = 1NET.CS", "The first character of a network name or an LU name cannot be a digit."},
      {"TarboLUName = NETA.CS.", "Only one period is allowed"},
      {"TarboLUName = ABCDEFGH.IJKLMNOPQ", "The value is longer than 17 characters."},
      {"TarboAdministrator = ELEVENCHARS", "The value is longer than 10 characters."},
      {"TarboNativeNetBIOSPath = C:\\A+B.DLL", "The character + is not valid in this field."},
  };
  for (const Case& c : cases) {
    std::vector<std::string> notes = read(std::string(c.line) + "\r\n");
    // The whole record must equal the starting one, so a refused value may not be stored in part
    // or disturb another field.
    EXPECT_EQ(dv::morvel, start()) << c.line;
    ASSERT_EQ(notes.size(), 1u) << c.line;
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(notes[0].rfind("C:\\CID\\MRV.RSP, line 1: ", 0), 0u) << notes[0];
    EXPECT_NE(notes[0].find(c.note), std::string::npos) << notes[0];
  }
}

TEST(CidMorvel, AnEmptyNumberReadsAsZero) {
  // The writer spells a timeout of 0 as an empty value.
  Morvel_Data from = start();
  // A value other than 0 is needed beforehand, or a line that was ignored would look the same as
  // one that stored 0. The empty text still has to pass the range: 0 is allowed for this timeout,
  // while an empty TarboRUSize is refused because its minimum is 256.
  from.uncontacted_lu_timeout = 5;
  std::vector<std::string> notes = read("TarboUncontactableLUTimeout = \r\n", from);
  EXPECT_EQ(dv::morvel.uncontacted_lu_timeout, 0);
  EXPECT_TRUE(notes.empty());
}

TEST(CidMorvel, NumbersReadFromALongerTextAreUsedAndTheRestIsTold) {
  // The three lines leave text over in different places: on both sides of the number, after a
  // blank, and directly after the single digit that the pacing window takes ('1' - '0' = 1). The
  // value is stored in each case, and the note quotes the leftovers, already in upper case.
  std::vector<std::string> notes = read("TarboSessionLimit = +120ABC\nTarboAutostart = 1 please\nTarboPacingWindow = 12\n");
  EXPECT_EQ(dv::morvel.session_limit, 120);
  EXPECT_EQ(dv::morvel.start_automatically, 1);
  EXPECT_EQ(dv::morvel.pacing_window, 1) << "the digit rule reads one character";
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0], "C:\\CID\\MRV.RSP, line 1: TarboSessionLimit \"+120ABC\" is read as 120; the rest (\"+\", \"ABC\") is not used.");
  EXPECT_NE(notes[1].find("line 2: TarboAutostart \"1 PLEASE\" is read as 1; the rest (\" PLEASE\")"), std::string::npos)
      << notes[1];
  EXPECT_NE(notes[2].find("line 3: TarboPacingWindow \"12\" is read as 1; the rest (\"2\")"), std::string::npos);
}

// The close check of the pages (a name, without a period at its end) holds where an adapter
// runs NetBEUI over SNA, whichever line of the file assigns it; with none the name is kept as
// the file gives it.
TEST(CidMorvel, TheCentralServicesNameIsExaminedOnlyWhereNetbeuiOverSnaRuns) {
  struct Case {
    const char* text;
    const char* stored;
    const char* note;  // "" for none
  };
  const Case cases[] = {
      {"TarboLUName = NEW.LU\nTarboLUName =\nTarboAdapter1 = 0\n", "NEW.LU",
       "line 2: TarboLUName \"\" is not used. To run NetBEUI over SNA on your machine"},
      {"TarboLUName =\n", "", ""},
      {"TarboLUName = NETA.\n", "NETA.", ""},
      {"TarboAdapter0 = 2\nTarboLUName = neta.\n", "NETA.", ""},
      {"TarboLUName = NETA.\nTarboAdapter2 = 0\n",
       "OLD.LU", "line 1: TarboLUName \"NETA.\" is not used. The Central Services name cannot end with a period. "
                 "The value \"OLD.LU\" is kept."},
      {"TarboAdapter2 = 0\nTarboLUName = NETA.CS\n", "NETA.CS", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> notes = read(c.text);
    EXPECT_EQ(dv::morvel.central_services_lu_name, c.stored) << c.text;
    // The empty string needs its own branch, since searching a note for "" succeeds on whatever
    // text it holds.
    if (*c.note == '\0') {
      EXPECT_TRUE(notes.empty()) << c.text << ": " << (notes.empty() ? "" : notes.front());
    } else {
      ASSERT_EQ(notes.size(), 1u) << c.text;
      EXPECT_NE(notes[0].find(c.note), std::string::npos) << notes[0];
    }
  }
}

TEST(CidMorvel, NotesComeInLineOrder) {
  std::vector<std::string> notes = read("TarboRUSize = 1\nTarboLUName = 1X\nTarboAdapter0 = 0\nTarboLUName =\n");
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_NE(notes[0].find("line 1:"), std::string::npos);
  EXPECT_NE(notes[1].find("line 2:"), std::string::npos);
  EXPECT_NE(notes[2].find("line 4:"), std::string::npos);
}

}  // namespace
