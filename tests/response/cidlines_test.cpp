// The writer's keyword lines: what each component's record writes reads back into the same
// record, and the lines whose form or condition is easy to get wrong.
#include <gtest/gtest.h>

#include <string>

#include "netbeui/mrvdata.h"
#include "notebook/globals.h"
#include "response/cid_devar.h"
#include "response/cid_morvel.h"
#include "response/cid_quillet.h"
#include "response/cidlines.h"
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

class CidLines : public ::testing::Test {
 protected:
  void SetUp() override {
    dv::reset_globals();
    dv::reset_qlt_state();
    dv::init_qlt_data();
  }
  void TearDown() override { dv::reset_qlt_state(); }
};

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
  q.remote_nodes.insert(q.remote_nodes.begin() + 1, dv::qlt_node{});  // stops the list
  q.modes.insert(q.modes.begin() + 1, dv::qlt_mode{0, "X"});         // stops the list
  const std::string text = dv::quillet_cid_lines(q);
  EXPECT_EQ(text.find("QuilletLocalNode"), std::string::npos) << text;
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
  dv::morvel.mode_name = "#OTHER";
  dv::morvel_cid_begin("C:\\CID\\MRV.RSP");
  dv::cid_apply_text(table("Morvel"), text);
  dv::morvel_cid_finish();
  EXPECT_EQ(dv::morvel, want) << text;
}

TEST(CidMorvelLines, DigitsNumbersAndEmptyTexts) {
  dv::Morvel_Data m = full_morvel();
  m.verification_interval = 0;
  m.uncontacted_lu_timeout = 0;
  m.administrator_keyword.clear();
  m.backup_directory.clear();
  const std::string text = dv::morvel_cid_lines(m);
  EXPECT_NE(text.find("TarboPacingWindow = <\n"), std::string::npos) << text;  // 12 as '0' + 12
  EXPECT_NE(text.find("TarboVerifyInterval = \nTarboUncontactableLUTimeout = \n"), std::string::npos) << text;
  EXPECT_EQ(text.find("TarboAdministrator"), std::string::npos) << text;
  EXPECT_EQ(text.find("TarboBackupDir"), std::string::npos) << text;
  EXPECT_EQ(text.rfind("TarboLUName = NORDNET.CSLU\nTarboLANRequester = ", 0), 0u) << text;
  EXPECT_NE(text.find("TarboQuickConfiguration = 1\nTarboNativeSessions = 40\n"), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.size() - 21), "TarboMORVELNames = 8\n");
}

}  // namespace
