// The manual pages of the file formats: devadodu-response(5), which the build writes from the
// reader's tables, must list exactly the keywords the reader knows, component by component,
// and its examples must read back as they say; devadodu-journal(5) must name every line an
// entry has. Both are built, render without warnings, are installed, and --help and
// devadodu(1) point to them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "admin/diagnostics.h"
#include "admin/journal_entry.h"
#include "admin/run_transaction.h"
#include "admin/sha256.h"
#include "response/cidread.h"
#include "shell/devadodu.h"
#include "shell/sections.h"
#include "sip/sipfields.h"
#include "sockets/snaini.h"
#include "support/workstation.h"

namespace {

namespace fs = std::filesystem;
using testsupport::slurp;

const std::string kBuild = DEVADODU_BUILD_DIR;
const std::string kSource = DEVADODU_SOURCE_DIR;

// The sections of an scdoc source by their headings ("# SNA OVER TCP/IP").
std::map<std::string, std::string> sections(const std::string& scd) {
  std::map<std::string, std::string> out;
  std::istringstream in(scd);
  std::string heading;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("# ", 0) == 0) heading = line.substr(2);
    else out[heading] += line + "\n";
  }
  return out;
}

// The terms of a section's list: the bold words that begin a line ("*DevarMPTNWKPort* = ...").
std::vector<std::string> terms(const std::string& section) {
  std::vector<std::string> out;
  std::regex term(R"(^\*([A-Za-z0-9]+)[ =]*\*)");
  std::istringstream in(section);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_search(line, m, term)) out.push_back(m[1].str());
  }
  return out;
}

std::vector<std::string> reader_keywords(const char* component) {
  std::vector<std::string> out;
  const dv::CidTable* t = dv::find_cid_table(component);
  if (t != nullptr)
    for (const dv::CidKeyword& row : t->rows) out.emplace_back(row.keyword);
  return out;
}

std::string response_scd() { return slurp(kBuild + "/devadodu-response.5.scd"); }

TEST(ResponseManual, ListsExactlyTheReadersKeywordsInTheirOrder) {
  const std::string scd = response_scd();
  ASSERT_NE(scd, "<missing>") << "the build writes devadodu-response.5.scd";
  auto s = sections(scd);
  const std::vector<std::pair<const char*, const char*>> components = {
      {"SOCKETS OVER SNA", "Quillet"}, {"SNA OVER TCP/IP", "Devar"}, {"NETBEUI OVER SNA", "Morvel"}};
  for (const auto& [heading, component] : components) {
    ASSERT_TRUE(s.count(heading)) << heading;
    std::vector<std::string> expected = reader_keywords(component);
    ASSERT_FALSE(expected.empty()) << component;
    EXPECT_EQ(terms(s[heading]), expected) << heading;
  }
  // The page gives the Gateway the keywords of Sockets over SNA.
  EXPECT_EQ(reader_keywords("SnaGateway"), reader_keywords("Quillet"));
}

TEST(ResponseManual, ListsTheInstallersLinesTheProgramKnows) {
  auto s = sections(response_scd());
  std::vector<std::string> expected;
  for (std::string_view k : dv::admin::installer_keywords()) expected.emplace_back(k);
  EXPECT_EQ(terms(s["THE INSTALLER'S LINES"]), expected);
}

// The examples are text for an administrator to copy: read back, they must give what they say.
TEST(ResponseManual, ItsSnaOverTcpIpExampleReadsBackAsTheDefaults) {
  auto s = sections(response_scd());
  const std::string& examples = s["EXAMPLES"];
  std::size_t a = examples.find("```\n"), b = examples.find("```", a + 4);
  ASSERT_NE(b, std::string::npos) << examples;
  std::string text = examples.substr(a + 4, b - a - 4);
  for (std::size_t at; (at = text.find("\\\\")) != std::string::npos;) text.replace(at, 2, "\\");
  EXPECT_NE(text.find("FILE = C:\\TCPIP\n"), std::string::npos) << text;
  dv::shell::reset_program_state();
  dv::SipSettings filled;
  for (const dv::SipField& f : dv::sip_fields()) f.set(filled, "X");  // so that every line must set its field
  dv::sip_data = filled;
  dv::cid_apply_text(*dv::find_cid_table("Devar"), text);
  for (const dv::SipField& f : dv::sip_fields()) EXPECT_EQ(f.get(*dv::sip_data), f.default_value) << f.keyword;
  dv::shell::reset_program_state();
}

TEST(ResponseManual, ItsSocketsExampleReadsBackAsItSays) {
  auto s = sections(response_scd());
  const std::string& examples = s["EXAMPLES"];
  std::size_t first_end = examples.find("```", examples.find("```\n") + 4);
  std::size_t a = examples.find("```\n", first_end + 3), b = examples.find("```", a + 4);
  ASSERT_NE(b, std::string::npos) << examples;
  const std::string text = examples.substr(a + 4, b - a - 4);
  dv::shell::reset_program_state();
  dv::quillet = std::make_unique<dv::qlt_config>();
  dv::cid_apply_text(*dv::find_cid_table("Quillet"), text);
  EXPECT_EQ(dv::quillet->ip_address, "10.67.12.5");
  EXPECT_EQ(dv::quillet->network_name, "NORDNET");
  ASSERT_EQ(dv::quillet->remote_nodes.size(), 1u);
  EXPECT_EQ(dv::quillet->remote_nodes[0].lu_template, "QXLB");
  EXPECT_EQ(dv::quillet->sessions, 50);
  EXPECT_EQ(dv::quillet->autostart, 'Y');
  ASSERT_EQ(dv::quillet->modes.size(), 1u);
  EXPECT_EQ(dv::quillet->modes[0].port, 23u);
  EXPECT_EQ(dv::quillet->modes[0].mode, "#INTER");
  dv::shell::reset_program_state();
}

// Every kind of line an entry can hold, from an entry with one of each.
TEST(JournalManual, NamesEveryLineOfAnEntry) {
  using dv::admin::JournalEntry;
  using dv::admin::JournalFile;
  JournalEntry e;
  e.time = "2026-12-22T13:43:18Z";
  e.args = {"/XCIDSIP", "C:\\CID\\SIP.RSP"};
  e.undoes = 3;
  e.directories = {"C:\\KORVO"};
  const std::string h1(64, 'a'), h2(64, 'b');
  JournalFile made{"C:\\CONFIG.BK1", "", std::nullopt, h1, false, false, "C:\\.dv-Ab12Cd", ""};
  JournalFile changed{"C:\\CONFIG.SYS", "C:\\CONFIG.BK1", h1, h2, false, false, "C:\\.dv-Ef34Gh", "C:\\.dv-Ij56Kl"};
  const std::string old_ini = "[TARBO]";  // no line end: one line of bytes after its COPY
  JournalFile whole{"C:\\VELTRO\\TARBO.INI", "", dv::admin::sha256_hex(old_ini), std::nullopt, false, false, "",
                    "C:\\VELTRO\\.dv-Mn78Op"};
  e.files = {made, changed, whole};
  e.copies[*whole.before_hash] = old_ini;
  const std::string bytes = dv::admin::format_entry(e);
  JournalEntry back;
  std::string error;
  ASSERT_TRUE(dv::admin::parse_entry(bytes, back, &error)) << error;

  std::set<std::string> words;
  std::istringstream in(bytes);
  bool copy_follows = false;
  for (std::string line; std::getline(in, line);) {
    if (copy_follows) {
      copy_follows = false;
      continue;
    }
    std::string word = line.substr(0, line.find_first_of(" \r"));
    copy_follows = word == "COPY";
    words.insert(word);
  }
  for (const char* w : {"DEVADODU", "TIME", "ARG", "UNDOES", "DIRECTORY", "FILE", "CREATED", "BACKUP", "NONE", "BEFORE",
                        "AFTER", "STAGED", "KEPT", "COPY", "END"})
    EXPECT_TRUE(words.count(w)) << w << " is not in the entry made here";

  const std::string page = slurp(kSource + "/docs/man/devadodu-journal.5.scd");
  ASSERT_NE(page, "<missing>");
  auto format = sections(page)["FORMAT"];
  std::vector<std::string> listed = terms(format);
  std::set<std::string> in_page(listed.begin(), listed.end());
  for (const std::string& w : words) {
    if (w == "DEVADODU") continue;  // the header, below
    bool named = in_page.count(w) || format.find("*" + w + "*") != std::string::npos;
    EXPECT_TRUE(named) << w << " is a line of an entry that devadodu-journal(5) does not name";
  }
  EXPECT_NE(format.find("*DEVADODU JOURNAL 2*"), std::string::npos);
  EXPECT_NE(format.find("*DEVADODU JOURNAL 1*"), std::string::npos);
  EXPECT_NE(page.find("*" + std::string(dv::admin::kPendingName) + "*"), std::string::npos);
  EXPECT_NE(page.find("*.devadodu-pending*"), std::string::npos);
}

// The shipped forms: built by scdoc, rendered by man without a word, installed by the build's
// install rules.
#ifdef DEVADODU_SCDOC_FOUND
const std::vector<std::string> kPages = {"devadodu.1", "devadodu-response.5", "devadodu-journal.5"};

TEST(ManualPages, TheResponsePageInRoffNamesEveryKeyword) {
  const std::string roff = slurp(kBuild + "/devadodu-response.5");
  ASSERT_NE(roff, "<missing>");
  std::set<std::string> known;
  for (const char* c : {"Quillet", "Devar", "Morvel"})
    for (const std::string& k : reader_keywords(c)) known.insert(k);
  for (const std::string& k : known) EXPECT_NE(roff.find("\\fB" + k + "\\fR = "), std::string::npos) << k;
  std::regex listed(R"(\n\\fB((Quillet|Devar|Tarbo)[A-Za-z0-9]*)\\fR = )");
  for (auto it = std::sregex_iterator(roff.begin(), roff.end(), listed); it != std::sregex_iterator(); ++it)
    EXPECT_TRUE(known.count((*it)[1].str())) << (*it)[1].str() << " is listed but the reader does not know it";
}

TEST(ManualPages, RenderWithoutWarnings) {
  if (std::system("command -v man >/dev/null 2>&1") != 0) GTEST_SKIP() << "man is not installed";
  for (const std::string& page : kPages) {
    const std::string err = testing::TempDir() + "/man-" + page + ".err";
    const std::string cmd = "MANWIDTH=80 man --warnings -l '" + kBuild + "/" + page + "' >/dev/null 2>'" + err + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << page;
    EXPECT_EQ(slurp(err), "") << page;
  }
}

TEST(ManualPages, AreInstalledInTheirSections) {
  const fs::path prefix = fs::path(testing::TempDir()) / "devadodu-man-install";
  fs::remove_all(prefix);
  const std::string cmd = "cmake --install '" + kBuild + "' --prefix '" + prefix.string() + "' >/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  for (const std::string& page : kPages) {
    const fs::path installed = prefix / "share/man" / ("man" + page.substr(page.size() - 1)) / page;
    EXPECT_EQ(slurp(installed.string()), slurp(kBuild + "/" + page)) << installed;
  }
  fs::remove_all(prefix);
}
#endif

TEST(ManualPages, HelpAndTheProgramsPagePointToThem) {
  const std::string usage = dv::usage_text();
  EXPECT_NE(usage.find("man 5 devadodu-response"), std::string::npos);
  EXPECT_NE(usage.find("man 5 devadodu-journal"), std::string::npos);
  const std::string manual = slurp(kSource + "/docs/man/devadodu.1.scd");
  auto s = sections(manual);
  EXPECT_NE(s["RUN JOURNAL"].find("*devadodu-journal*(5)"), std::string::npos);
  EXPECT_NE(s["SEE ALSO"].find("*devadodu-response*(5)"), std::string::npos);
  EXPECT_NE(s["SEE ALSO"].find("*devadodu-journal*(5)"), std::string::npos);
}

}  // namespace
