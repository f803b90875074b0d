// Every kind of response file with every action, written to a scratch workstation and held
// to the files of tests/data/cid/<tag>/<action>.RSP and .CMD (stored with bare line feeds;
// the workstation's files have CR LF), with the program object that runs the command file.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>

#include "platform/desktop/desktop.h"
#include "response/cidwrite.h"
#include "response/cidwrite_fixture.h"

namespace cidtest {
namespace {

class CidGolden : public CidWriteTest, public ::testing::WithParamInterface<std::tuple<KindCase, char>> {};

TEST_P(CidGolden, WritesTheExpectedFilesAndObject) {
  const auto& [k, action] = GetParam();
  const dv::CidPageData page = page_for(k, action);
  const std::string dir = std::string(k.tag) + "/" + action;

  ASSERT_TRUE(dv::write_cid_files(win::kDesktop, page, k.kind)) << boxes();
  EXPECT_EQ(boxes(), "");
  const std::string rsp = golden(dir + ".RSP"), cmd = golden(dir + ".CMD");
  ASSERT_NE(rsp, "<missing>") << dir;
  ASSERT_NE(cmd, "<missing>") << dir;
  EXPECT_EQ(get("C:\\VELTRO\\" + page.name + ".RSP"), crlf(rsp));
  EXPECT_EQ(get("C:\\VELTRO\\" + page.name + ".CMD"), crlf(cmd));
  // The texts are the files, for whoever writes them elsewhere.
  EXPECT_EQ(dv::cid_response_text(page, k.kind), crlf(rsp));
  EXPECT_EQ(dv::cid_command_text(page, k.kind, "C:\\VELTRO\\"), crlf(cmd));

  const std::string id = std::string("<VELCIDRESP") + action + "FILE" + page.name + ">";
  std::optional<desktop::Object> o = desktop::find_object(id);
  ASSERT_TRUE(o.has_value()) << id;
  EXPECT_EQ(o->class_name, "DKProgram");
  EXPECT_EQ(o->location, "<VELTRORESPFILEFOLDER>");
  const char* word = action == 'I' ? "Install" : action == 'U' ? "Update" : action == 'R' ? "Restore" : "Delete";
  EXPECT_EQ(o->title, std::string(word) + " " + k.product + " - \r Use Response File " + page.name);
  EXPECT_EQ(o->setup, "EXENAME=C:\\VELTRO\\" + page.name + ".CMD;PROGTYPE=WINDOWABLEVIO;OBJECTID=" + id +
                          ";NOAUTOCLOSE=NO;STARTUPDIR=C:\\VELTRO\\;ICONFILE=C:\\VELTRO\\VELTRO.ICO");
  std::optional<desktop::Object> folder = desktop::find_object("<VELTRORESPFILEFOLDER>");
  ASSERT_TRUE(folder.has_value());
  EXPECT_EQ(folder->class_name, "DKFolder");
  EXPECT_EQ(folder->title, "Veltro Response Files");
  EXPECT_EQ(folder->location, "<DK_DESKTOP>");
  EXPECT_EQ(folder->setup, "ICONFILE=C:\\VELTRO\\VELFLDR.ICO;OBJECTID=<VELTRORESPFILEFOLDER>");
  EXPECT_EQ(listing("C:\\VELTRO"), (std::vector<std::string>{"BIN", page.name + ".CMD", page.name + ".RSP"}));
}

std::string case_name(const ::testing::TestParamInfo<std::tuple<KindCase, char>>& info) {
  return std::string(std::get<0>(info.param).tag) + "_" + std::get<1>(info.param);
}

INSTANTIATE_TEST_SUITE_P(EveryKindAndAction, CidGolden,
                         ::testing::Combine(::testing::ValuesIn(kKinds), ::testing::ValuesIn(kActions)), case_name);

}  // namespace
}  // namespace cidtest
