// The program's own options beside the switches: a mistyped one is found (with the one meant),
// --root DIR and --strict are taken out of the line wherever they stand.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "shell/devadodu.h"

namespace {

using Args = std::vector<std::string>;

TEST(OwnOptions, TheFirstUnknownOneIsFoundWithTheOneMeant) {
  struct Case {
    Args args;
    std::optional<std::string> unknown;
    std::optional<std::string> meant;  // of `unknown`
  };
  const std::vector<Case> cases = {
      {{}, std::nullopt, std::nullopt},
      {{"/XCIDSIP", "C:\\CID\\SIP.RSP"}, std::nullopt, std::nullopt},
      {{"--help", "--version", "--root", "/srv/ws", "--strict", "--check", "--json", "--export", "--history", "--undo",
        "--force"},
       std::nullopt, std::nullopt},
      // The directory after --root is never taken for an option, whatever it is called.
      {{"--root", "--odd-dir", "/X"}, std::nullopt, std::nullopt},
      {{"--chek", "/XCIDSIP", "C:\\CID\\SIP.RSP"}, "--chek", "--check"},
      {{"/XCIDSIP", "C:\\CID\\SIP.RSP", "--sritc"}, "--sritc", "--strict"},
      {{"/XCIDSIP", "--jsno", "F.RSP"}, "--jsno", "--json"},
      {{"--HELP"}, "--HELP", "--help"},
      {{"--root=/srv/ws", "/X"}, "--root=/srv/ws", "--root"},
      {{"--check=yes"}, "--check=yes", "--check"},
      {{"--verbose", "--chek"}, "--verbose", std::nullopt},
      {{"--"}, "--", std::nullopt},
      // What begins with one hyphen, or a slash, is the scan's, which ignores what it does not know.
      {{"-check", "-QLT", "/CHEK", "-"}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args.front());
    const std::optional<std::string> unknown = dv::unknown_option(c.args);
    EXPECT_EQ(unknown, c.unknown);
    if (!unknown) continue;
    EXPECT_EQ(dv::option_meant(*unknown), c.meant);
    const std::string text = dv::unknown_option_text(*unknown);
    EXPECT_NE(text.find(*unknown), std::string::npos) << text;
    EXPECT_NE(text.find("devadodu --help"), std::string::npos) << text;
    if (c.meant) {
      EXPECT_NE(text.find("did you mean " + *c.meant + "?"), std::string::npos) << text;
    }
  }
}

TEST(OwnOptions, RootIsTakenOutWhereverItStandsTheLastOneWinning) {
  struct Case {
    Args args;
    bool given, missing;
    std::string directory;
    Args left;
  };
  const std::vector<Case> cases = {
      {{"/XCIDSIP", "F.RSP"}, false, false, "", {"/XCIDSIP", "F.RSP"}},
      {{"--root", "/srv/ws", "/XCIDSIP", "F.RSP"}, true, false, "/srv/ws", {"/XCIDSIP", "F.RSP"}},
      // Between the switch and its file too: the scan then sees the file after the switch.
      {{"/XCIDSIP", "--root", "/srv/ws", "F.RSP"}, true, false, "/srv/ws", {"/XCIDSIP", "F.RSP"}},
      {{"--root", "/a", "--root", "/b", "--history"}, true, false, "/b", {"--history"}},
      {{"--export", "sip", "--root", "ws dir"}, true, false, "ws dir", {"--export", "sip"}},
      {{"/X", "--root"}, true, true, "", {"/X"}},
      {{"--ROOT", "/srv/ws"}, false, false, "", {"--ROOT", "/srv/ws"}},
  };
  for (const Case& c : cases) {
    Args args = c.args;
    const dv::RootOption r = dv::take_root_option(args);
    EXPECT_EQ(r.given, c.given) << c.args.size();
    EXPECT_EQ(r.missing_directory, c.missing) << c.args.size();
    EXPECT_EQ(r.directory, c.directory);
    EXPECT_EQ(args, c.left);
  }
}

TEST(OwnOptions, StrictIsTakenOutWithTheCheckOptions) {
  struct Case {
    Args args;
    bool check, json, strict;
    Args left;
  };
  const std::vector<Case> cases = {
      {{"--strict", "/XCIDSIP", "F.RSP"}, false, false, true, {"/XCIDSIP", "F.RSP"}},
      {{"/XCIDQLT", "--strict", "F.RSP", "--check"}, true, false, true, {"/XCIDQLT", "F.RSP"}},
      {{"/XCIDQLT", "F.RSP"}, false, false, false, {"/XCIDQLT", "F.RSP"}},
      {{"--STRICT", "/X"}, false, false, false, {"--STRICT", "/X"}},
  };
  for (const Case& c : cases) {
    Args args = c.args;
    const dv::CheckOptions o = dv::take_check_options(args);
    EXPECT_EQ(o.check, c.check);
    EXPECT_EQ(o.json, c.json);
    EXPECT_EQ(o.strict, c.strict);
    EXPECT_EQ(args, c.left);
  }
}

}  // namespace
