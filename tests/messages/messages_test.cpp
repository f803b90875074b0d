// Every formatted message of the program against the string table: each declared message's
// text uses exactly the placeholders its declaration passes, every declaration in the
// sources is among them (this binary carries all of the program's objects), and every table
// text with a placeholder has a declaration, or is one of the few still formatted untyped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "resources/embedded.h"
#include "resources/message.h"
#include "resources/strings.h"

namespace {

namespace fs = std::filesystem;
namespace res = dv::res;

std::string kinds_text(const std::vector<res::ArgKind>& kinds) {
  std::string out;
  for (res::ArgKind k : kinds) out += std::string(out.empty() ? "" : ", ") + res::kind_name(k);
  return out.empty() ? "nothing" : out;
}

// Texts still formatted by res::format with their arguments at the call: the NetBEUI over SNA
// texts, written before the declarations existed. Take an id out of here when its callers
// declare it.
const std::set<int> kUntyped = {
                                // NetBEUI over SNA
                                3748, 3751, 3754, 3755, 3756, 3758, 3759, 3760, 3767, 3770, 3773, 3779, 3790,
                                3791,
                                // their unattended runs
                                2161, 2179, 3792, 3793, 3794, 3795, 3797};

TEST(Messages, EveryDeclaredTextUsesExactlyTheDeclaredArguments) {
  ASSERT_FALSE(res::declared_messages().empty());
  for (const res::DeclaredMessage& m : res::declared_messages()) {
    SCOPED_TRACE("message " + std::to_string(m.id));
    ASSERT_TRUE(res::has_string(m.id)) << "no such text in the string table";
    const std::string& text = res::load_string(m.id);
    const res::Placeholders p = res::placeholders(text);
    EXPECT_EQ(p.unknown, "") << text;
    const std::vector<res::ArgKind> declared(m.kinds.begin(), m.kinds.end());
    EXPECT_EQ(kinds_text(p.kinds), kinds_text(declared)) << text;
  }
}

// Declarations as the sources spell them: `res::Message<...> name{id}` (comments left out).
std::multiset<int> declared_in_sources() {
  const std::regex decl(R"(Message<[^;{}]*>\s*\w+\s*\{\s*(\d+)\s*\})");
  const std::regex comment(R"(//[^\n]*)");
  std::multiset<int> ids;
  for (const auto& e : fs::recursive_directory_iterator(std::string(DEVADODU_SOURCE_DIR) + "/src")) {
    const std::string ext = e.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    if (e.path().parent_path().filename() == "resources") continue;  // the facility itself
    std::ifstream f(e.path(), std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    const std::string code = std::regex_replace(s.str(), comment, "");
    for (std::sregex_iterator it(code.begin(), code.end(), decl), end; it != end; ++it)
      ids.insert(std::stoi((*it)[1]));
  }
  return ids;
}

TEST(Messages, EveryDeclarationInTheSourcesIsChecked) {
  std::multiset<int> registered;
  for (const res::DeclaredMessage& m : res::declared_messages()) registered.insert(m.id);
  const std::multiset<int> in_sources = declared_in_sources();
  EXPECT_FALSE(in_sources.empty());
  EXPECT_EQ(registered, in_sources)
      << "declare each message at namespace scope as `const res::Message<...> name{id};`, one a line";
}

TEST(Messages, EveryTextWithAPlaceholderIsDeclaredByItsCallers) {
  std::set<int> declared;
  for (const res::DeclaredMessage& m : res::declared_messages()) declared.insert(m.id);
  for (const auto& f : res::embedded_files()) {
    if (!f.name.starts_with("strings/")) continue;
    res::parse_string_table(f.data, [&](int id, const std::string& text) {
      const res::Placeholders p = res::placeholders(text);
      if (p.kinds.empty() && p.unknown.empty()) return;
      EXPECT_TRUE(declared.count(id) || kUntyped.count(id))
          << "string " << id << " (" << f.name << ") has placeholders but no res::Message declares it: " << text;
    });
  }
  for (int id : kUntyped) {
    EXPECT_FALSE(declared.count(id)) << "string " << id << " is declared now: take it out of kUntyped";
    const res::Placeholders p = res::placeholders(res::load_string(id));
    EXPECT_FALSE(p.kinds.empty() && p.unknown.empty()) << "string " << id;
  }
}

}  // namespace
