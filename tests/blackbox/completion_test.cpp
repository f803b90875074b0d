// The bash completion (data/completion/devadodu.bash) run by bash: it offers every switch the
// scan knows, in the case the word is begun in, every long option --help names, the components
// of --export, and files where a file is wanted.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "shell/devadodu.h"
#include "support/program.h"

namespace {

namespace fs = std::filesystem;

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// What the completion offers for the command line `words` (the last one being completed),
// run in the directory `dir`, sorted.
std::vector<std::string> offered(const std::vector<std::string>& words, const std::string& dir = "/") {
  std::string cmd = "cd " + quoted(dir) + " && bash -c 'source \"$0\"; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); "
                    "_devadodu; printf \"%s\\n\" \"${COMPREPLY[@]}\"' " +
                    quoted(std::string(DEVADODU_SOURCE_DIR) + "/data/completion/devadodu.bash");
  for (const std::string& w : words) cmd += " " + quoted(w);
  std::vector<std::string> out;
  std::istringstream lines(testsupport::command_output(cmd));
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) out.push_back(line);
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

TEST(Completion, OffersEverySwitchInTheCaseItIsBegunIn) {
  const std::vector<std::string> known = sorted(dv::known_switches());
  ASSERT_GT(known.size(), 30u);
  EXPECT_EQ(offered({"devadodu", "/"}), known);
  std::vector<std::string> unattended, lower_unattended;
  for (const std::string& s : known)
    if (s.rfind("/X", 0) == 0) unattended.push_back(s), lower_unattended.push_back(lower(s));
  EXPECT_EQ(offered({"devadodu", "/X"}), unattended);
  EXPECT_EQ(offered({"devadodu", "/x"}), sorted(lower_unattended));
  EXPECT_EQ(offered({"devadodu", "/xCIDs"}), (std::vector<std::string>{"/xcidsgw", "/xcidsip"}));
  EXPECT_EQ(offered({"devadodu", "/Zz"}), std::vector<std::string>{});
}

TEST(Completion, OffersTheLongOptionsTheHelpNamesAndTheComponentsOfExport) {
  std::set<std::string> help;
  const std::string usage = dv::usage_text();
  const std::regex option("--[a-z]+");
  for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option); it != std::sregex_iterator(); ++it)
    help.insert(it->str());
  ASSERT_GE(help.size(), 8u);
  EXPECT_EQ(offered({"devadodu", "--"}), std::vector<std::string>(help.begin(), help.end()));
  EXPECT_EQ(offered({"devadodu", "--check", "--j"}), std::vector<std::string>{"--json"});
  EXPECT_EQ(offered({"devadodu", "--export", ""}), (std::vector<std::string>{"mrv", "qlt", "sgw", "sip"}));
  EXPECT_EQ(offered({"devadodu", "--export", "S"}), (std::vector<std::string>{"sgw", "sip"}));
}

TEST(Completion, OffersFilesWhereAFileIsWanted) {
  const fs::path dir = fs::temp_directory_path() / ("dv-completion-" + std::to_string(::getpid()));
  fs::create_directories(dir / "CID");
  std::ofstream(dir / "SIP.RSP") << "x";
  std::ofstream(dir / "QLT.RSP") << "x";
  const std::vector<std::string> all{"CID", "QLT.RSP", "SIP.RSP"};
  EXPECT_EQ(offered({"devadodu", "/XCIDSIP", ""}, dir), all);
  EXPECT_EQ(offered({"devadodu", "--check", "/xcidqlt", "Q"}, dir), std::vector<std::string>{"QLT.RSP"});
  EXPECT_EQ(offered({"devadodu", "--export", "sip", "S"}, dir), std::vector<std::string>{"SIP.RSP"});
  // A workstation is a directory.
  EXPECT_EQ(offered({"devadodu", "--root", ""}, dir), std::vector<std::string>{"CID"});
  // Not after a switch that takes no file.
  EXPECT_EQ(offered({"devadodu", "/SIP", "S"}, dir), std::vector<std::string>{});
  fs::remove_all(dir);
}

}  // namespace
