// --check and --json run as separate processes on copies of the demo workstation: the check
// changes nothing, and what it reports is what the real run then does, byte for byte, for the
// unattended runs of every component; its diagnostics of misspelled and invalid response files,
// its exit codes, and the JSON document that says the same as the text.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "admin/sha256.h"
#include "blackbox/run_program.h"
#include "shell/devadodu.h"
#include "support/json_value.h"
#include "support/unified_patch.h"

namespace {

namespace fs = std::filesystem;
using bbshell::DemoCopy;
using bbshell::Outcome;
using bbshell::slurp;
using testsupport::Json;
using testsupport::member_names;

// The cast to unsigned char is needed because std::toupper is undefined for negative values, which
// a plain char can have for bytes above 127. Paths are put through this on both sides of a
// comparison, so the case in which a name is reported or stored does not matter.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Read from the source tree, so the examples given to users are the very files the runs are tested
// with.
std::string example(const std::string& name) {
  return slurp(std::string(DEVADODU_SOURCE_DIR) + "/examples/responses/" + name);
}

// Each test works on a private copy of the demo workstation and starts the program as a process of
// its own, so results pass through exit codes, output and the files on disk. check() puts the
// options in front and hands over to run(); files() and the snapshots show what a process did to
// the copy. These helpers are public because the prepare steps of CheckedRun call them through a
// Check reference.
class Check : public ::testing::Test {
 public:
  Outcome run(std::vector<std::string> args) const {
    return bbshell::run_program(args, {{"KORVO_ROOT", demo_->root()},
                                       {"DISPLAY", std::nullopt},
                                       {"WAYLAND_DISPLAY", std::nullopt},
                                       {"KORVO_ANSWERS", std::nullopt},
                                       {"KORVO_FAULTS", std::nullopt},
                                       {"KORVO_CWD", std::nullopt},
                                       {"KORVO_CS_KEYWORD", std::nullopt}});
  }
  // args is taken by value, so the caller's list stays as it is and can be used for the real run
  // afterwards. With json the command line begins --json --check, followed by the switch.
  Outcome check(std::vector<std::string> args, bool json = true) const {
    args.insert(args.begin(), "--check");
    if (json) args.insert(args.begin(), "--json");
    return run(args);
  }
  // Every file of the workstation by its upper-case workstation path: bytes.
  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(demo_->root())) {
      // Directories are left out, so one that is made or removed does not show in this map; the
      // snapshots are compared separately.
      if (!e.is_regular_file()) continue;
      std::string rel = fs::relative(e.path(), demo_->root()).string();
      std::string ws = rel.substr(0, 1) + ":\\" + rel.substr(2);
      for (char& c : ws)
        if (c == '/') c = '\\';
      // Names that differ in case alone would share one entry, as they name the same file on the
      // workstation.
      out[upper(ws)] = slurp(e.path().string());
    }
    return out;
  }
 protected:
  // Output that is not JSON is noted as a failure, and an empty value is returned, so the caller
  // still gets something to go on with.
  static Json parsed(const Outcome& o) {
    auto j = testsupport::parse_json(o.out);
    EXPECT_TRUE(j) << "not JSON:\n" << o.out;
    return j.value_or(Json{});
  }

  // Held by pointer so that a test with many cases can throw the copy away and begin each case on
  // a new one.
  std::unique_ptr<DemoCopy> demo_ = std::make_unique<DemoCopy>();
};

// The document has the members the module that reads it expects, in that order, of their kinds.
void expect_shape(const Json& j, int exit_code) {
  // The names are compared as a list, so a member that is missing, added or out of order fails
  // here.
  EXPECT_EQ(member_names(j), (std::vector<std::string>{"switch", "response_file", "diagnostics", "changes", "changed",
                                               "exit_code"}));
  EXPECT_EQ(j.at("exit_code").get<long>(), exit_code);
  // changed repeats what the list of changes already says, and the two must agree.
  EXPECT_EQ(j.at("changed").get<bool>(), !j.at("changes").empty());
  for (const Json& d : j.at("diagnostics")) {
    EXPECT_EQ(member_names(d), (std::vector<std::string>{"file", "line", "keyword", "message"}));
    EXPECT_FALSE(d.at("message").get<std::string>().empty());
  }
  // All six members are there for every change. One that does not apply is null and not left out,
  // as old_sha256 is for a file that is created.
  for (const Json& c : j.at("changes"))
    EXPECT_EQ(member_names(c), (std::vector<std::string>{"path", "action", "old_sha256", "new_sha256", "diff", "backup_of"}));
}

// The text form: the diagnostics as "file:line: keyword: message" lines, then the diffs.
std::string text_of(const Json& j) {
  // Builds the text output from the JSON document, so comparing it with what the program prints
  // shows that both forms say the same.
  std::string t;
  for (const Json& d : j.at("diagnostics")) {
    if (d.at("file").get<std::string>().empty()) t += "devadodu: ";
    else if (d.at("line").get<long>() == 0) t += d.at("file").get<std::string>() + ": ";
    else t += d.at("file").get<std::string>() + ":" + std::to_string(static_cast<long>(d.at("line").get<long>())) + ": " + d.at("keyword").get<std::string>() + ": ";
    t += d.at("message").get<std::string>() + "\n";
  }
  // The diffs follow with nothing between them, so each has to bring its own line ends.
  for (const Json& c : j.at("changes")) t += c.at("diff").get<std::string>();
  return t;
}

// One row of the table below. The two exit codes are kept apart because they answer different
// questions: a check can end with 1 over a diagnostic where the real run goes through and ends
// with 0.
struct CheckedRun {
  const char* name;
  // May be null where the demo workstation needs no preparation.
  std::function<void(Check&, DemoCopy&)> prepare;  // laid out and run for real before the check
  std::vector<std::string> args;
  int check_exit;  // 0, 1 or 3
  int real_exit;
};

// For each row the check runs first, in both forms, and must leave the copy alone; then the real
// run is made on the same copy. The diffs are applied to the bytes from before, and the results
// have to equal what the real run left. The order cannot be turned round, as the real run changes
// the files the check would look at.
TEST_F(Check, TheDiffOfTheCheckIsWhatTheRealRunDoesByteForByteForEveryComponent) {
  // The text is captured by value because the returned function outlives this call and is run
  // later from the table.
  auto rsp = [](std::string text) {
    return [text](Check&, DemoCopy& d) { d.put("C:\\CID\\TEST.RSP", text); };
  };
  const std::vector<CheckedRun> runs = {
      {"Sockets over SNA", rsp(example("QLT.RSP")), {"/XCIDQLT", "C:\\CID\\TEST.RSP"}, 3, 0},
      {"the Gateway", rsp(example("QLT.RSP")), {"/xcidsgw", "C:\\CID\\TEST.RSP"}, 3, 0},
      {"SNA over TCP/IP", rsp(example("SIP.RSP")), {"/XCIDSIP", "C:\\CID\\TEST.RSP"}, 3, 0},
      {"NetBEUI over SNA", rsp(example("MRV.RSP")), {"/XCIDMRV", "C:\\CID\\TEST.RSP"}, 3, 0},
      {"NetBEUI over SNA, the other spelling", rsp("TarboAutostart = 0\nTarboSessionLimit = 40\n"),
       {"/XCIDTRB", "C:\\CID\\TEST.RSP"}, 3, 0},
      {"the removal of NetBEUI over SNA", nullptr, {"/XTRBDEL"}, 3, 0},
      {"the removal first, then NetBEUI over SNA: the removal runs", nullptr,
       {"/XTRBDEL", "/XCIDMRV", "C:\\CID\\NONE.RSP"}, 3, 0},
      {"automatic start off after a run that set it on",
       [](Check& c, DemoCopy& d) {
         // A real run first turns automatic start on, so that the checked run has something to
         // take out again.
         d.put("C:\\CID\\ON.RSP", "QuilletAutostart = YES\n");
         ASSERT_EQ(c.run({"/XCIDQLT", "C:\\CID\\ON.RSP"}).exit_code, 0);
         d.put("C:\\CID\\TEST.RSP", "QuilletAutostart = NO\n");
       },
       {"/XCIDQLT", "C:\\CID\\TEST.RSP"}, 3, 0},
      {"a tenth run: the numbered backups move down",
       [](Check& c, DemoCopy& d) {
         d.put("C:\\CID\\TEST.RSP", example("SIP.RSP"));
         // Nine backups fill all the numbers, so the next rewrite of CONFIG.SYS cannot take a free
         // one and has to move them down.
         for (char n = '1'; n <= '9'; ++n) d.put(std::string("C:\\CONFIG.BK") + n, std::string("backup ") + n + "\r\n");
         (void)c;
       },
       {"/XCIDSIP", "C:\\CID\\TEST.RSP"}, 3, 0},
      {"a response file that does not exist", nullptr, {"/XCIDSIP", "C:\\CID\\NONE.RSP"}, 1, 0},
      {"refused values", rsp("QuilletMaxSessions = 999999\nQuilletPortMode = 23.1MODE\nQuilletAutostart = YES\n"),
       {"/XCIDQLT", "C:\\CID\\TEST.RSP"}, 1, 0},
      {"a backup that cannot be made ends the run early",
       [](Check&, DemoCopy& d) {
         d.put("C:\\CID\\TEST.RSP", example("MRV.RSP"));
         // A directory stands where the backup file should go, so the backup cannot be written.
         // The check has to foresee this failure, which is why both exit codes are 1.
         d.make_dir("C:\\CONFIG.TRB");
       },
       {"/XCIDMRV", "C:\\CID\\TEST.RSP"}, 1, 1},
      {"backups that cannot move down end the run at once",
       [](Check&, DemoCopy& d) {
         d.put("C:\\CID\\TEST.RSP", example("SIP.RSP"));
         for (char n = '1'; n <= '9'; ++n) d.put(std::string("C:\\CONFIG.BK") + n, "old\r\n");
         // With all nine numbers taken the backups have to move, and the read-only CONFIG.BK1
         // stops that at the first step.
         fs::permissions(d.host("C:\\CONFIG.BK1"), fs::perms::owner_read | fs::perms::group_read);
       },
       {"/XCIDSIP", "C:\\CID\\TEST.RSP"}, 1, 1},
      {"nothing at all", nullptr, {"/X"}, 0, 0},
  };
  for (const CheckedRun& r : runs) {
    SCOPED_TRACE(r.name);
    // The old copy is removed before the new one is made. The assignment alone would build the
    // second copy while the first still existed.
    demo_.reset();
    demo_ = std::make_unique<DemoCopy>();
    if (r.prepare) r.prepare(*this, *demo_);
    // An ASSERT that fails inside a prepare function leaves that function alone, so the test has
    // to ask for the failure and stop here itself.
    if (HasFatalFailure()) return;
    // Taken after prepare, whose changes belong to the state before the run. The snapshot serves
    // to show that the check changed nothing, the map of bytes to work out what the real run does.
    const auto before = bbshell::snapshot(demo_->root());
    const auto before_files = files();

    Outcome json = check(r.args);
    EXPECT_EQ(json.exit_code, r.check_exit) << json.err;
    EXPECT_EQ(bbshell::snapshot(demo_->root()), before) << "the check changed the workstation";
    Json j = parsed(json);
    expect_shape(j, json.exit_code);
    // The same check in text form must give the same exit code and error output, and its text must
    // be the one built from the document.
    Outcome text = check(r.args, false);
    EXPECT_EQ(text.exit_code, json.exit_code);
    EXPECT_EQ(text.out, text_of(j));
    EXPECT_EQ(text.err, json.err);
    EXPECT_EQ(bbshell::snapshot(demo_->root()), before) << "the check changed the workstation";

    Outcome real = run(r.args);
    EXPECT_EQ(real.exit_code, r.real_exit) << real.err;
    const auto after_files = files();

    // Every file the real run changed is in the report, with the bytes the diff gives, and no
    // other file is.
    std::set<std::string> reported;
    for (const Json& c : j.at("changes")) {
      const std::string key = upper(c.at("path").get<std::string>());
      SCOPED_TRACE(c.at("path").get<std::string>());
      reported.insert(key);
      auto b = before_files.find(key);
      auto a = after_files.find(key);
      // The expected action follows from where the file is found: not before the run means create,
      // before but not after means remove, and both means modify.
      EXPECT_EQ(c.at("action").get<std::string>(), b == before_files.end() ? "create" : a == after_files.end() ? "remove" : "modify");
      // A file that is created starts from empty bytes, so its diff has to bring the whole
      // content.
      const std::string old_bytes = b == before_files.end() ? "" : b->second;
      std::optional<std::string> predicted = testsupport::apply_unified(old_bytes, c.at("diff").get<std::string>());
      // A diff that cannot be applied gives no value, and the comparisons below would then have
      // nothing to look at.
      ASSERT_TRUE(predicted) << "the diff does not fit the file:\n" << c.at("diff").get<std::string>();
      if (a == after_files.end()) {
        // For a removed file the diff has to take every line away, and there is no new hash.
        EXPECT_EQ(*predicted, "");
        EXPECT_TRUE(c.at("new_sha256").is_null());
      } else {
        EXPECT_EQ(*predicted, a->second);
        EXPECT_EQ(c.at("new_sha256").get<std::string>(), dv::admin::sha256_hex(a->second));
      }
      // A backup holds what its file held before the run.
      if (!c.at("backup_of").is_null()) {
        // The comparison is with the original from before the run, not with the file as it is now:
        // by the end of the run the original has been rewritten, and the backup holds its old
        // bytes.
        auto of = before_files.find(upper(c.at("backup_of").get<std::string>()));
        ASSERT_NE(of, before_files.end()) << c.at("backup_of").get<std::string>();
        ASSERT_NE(a, after_files.end());
        EXPECT_EQ(a->second, of->second);
      }
      if (b == before_files.end()) {
        EXPECT_TRUE(c.at("old_sha256").is_null());
      } else {
        EXPECT_EQ(c.at("old_sha256").get<std::string>(), dv::admin::sha256_hex(b->second));
      }
    }
    // The real run's journal entry is the program's own record of the run, not a change the
    // run makes to the configuration; the check has nothing to journal.
    auto journal = [](const std::string& k) { return k.find("\\DEVADODU.JNL\\") != std::string::npos; };
    // Two passes are needed: the first finds files that are gone or have other bytes, the second
    // those that were not there before.
    std::set<std::string> changed;
    for (const auto& [k, v] : before_files)
      if (!journal(k) && (!after_files.count(k) || after_files.at(k) != v)) changed.insert(k);
    for (const auto& [k, v] : after_files)
      if (!journal(k) && !before_files.count(k)) changed.insert(k);
    // Equality works both ways: a change that is not reported fails, and so does a reported one
    // that does not happen.
    EXPECT_EQ(reported, changed);
    // Exit code 3 means changes and no diagnostics, 0 means neither. For 1 nothing more is asked
    // of the changes here, since a run with diagnostics may still change files.
    if (r.check_exit == 3) {
      EXPECT_TRUE(j.at("diagnostics").empty());
    }
    if (r.check_exit == 0) {
      EXPECT_TRUE(changed.empty());
    }
    if (r.check_exit == 3) {
      EXPECT_FALSE(changed.empty());
    }
  }
}

// One expected diagnostic. Lines count from 1, and a piece of the message is enough, so the rest
// of its wording can change without touching the table.
struct Said {
  unsigned long line;
  std::string keyword;
  std::string message_part;  // a piece of the message
};

TEST_F(Check, MisspelledAndInvalidResponseFilesAreToldLineByLine) {
  struct Case {
    const char* name;
    const char* option;
    std::string text;
    std::vector<Said> said;
  };
  // Two rows depend on lengths. The overlong line has 19 characters and 1100 more, 1119 in all and
  // so above the limit of 1023, and it gets two diagnostics for the same line. The text with a NUL
  // is built with its length, 28, because a string made from the literal alone would end at the
  // NUL and lose " more" and the line end.
  const std::vector<Case> cases = {
      {"a misspelled keyword gets the one meant", "/XCIDQLT", "QuiletMaxSessions = 5\nQuilletAutostrat = YES\n",
       {{1, "QuiletMaxSessions", "Did you mean QuilletMaxSessions?"}, {2, "QuilletAutostrat", "Did you mean QuilletAutostart?"}}},
      {"a line of another component", "/XCIDQLT", "DevarSNANetname = X.Y\nTarboAutostart = 1\n",
       {{1, "DevarSNANetname", "a line of SNA over TCP/IP response files: a Sockets over SNA run"},
        {2, "TarboAutostart", "a line of NetBEUI over SNA response files"}}},
      {"installer lines and other text say nothing", "/XCIDSIP",
       "FILE = C:\\VELTRO\nCFGUPDATE = AUTO\nIGNOREPREREQERRORS=NO\nREM written by hand\n\nDevarMPTNWKPort = 397\n", {}},
      {"a value kept at its default", "/XCIDSIP", "DevarMPTNWKPort = 12\n",
       {{1, "DevarMPTNWKPort", "is not used."}}},
      {"text after the value is dropped", "/XCIDSIP", "DevarTCPWaitMins = 20 minutes\n",
       {{1, "DevarTCPWaitMins", "\"minutes\" after the value is not used."}}},
      {"a yes-or-no value that is neither", "/XCIDSIP", "DevarCriticalWS = MAYBE\nDevarCriticalWS =\n",
       {{1, "DevarCriticalWS", "\"MAYBE\" is read as NO"}, {2, "DevarCriticalWS", "missing: it is read as NO"}}},
      {"a Morvel value out of its range, and a number with a tail", "/XCIDMRV",
       "TarboPacingWindow = 99\nTarboSessionLimit = 40x\n",
       {{1, "TarboPacingWindow", "is not used"}, {2, "TarboSessionLimit", "the rest"}}},
      {"the fifth word of a node line", "/XCIDQLT", "QuilletLocalNode = 10.1.1.1 255.255.255.0 ABC NETA EXTRA\n",
       {{1, "QuilletLocalNode", "\"EXTRA\" after the value is not used."}}},
      {"a line longer than the reader takes", "/XCIDSIP", "DevarSNANetname = A" + std::string(1100, 'B') + "\n",
       {{1, "DevarSNANetname", "is not used"}, {1, "DevarSNANetname", "longer than 1023 characters"}}},
      {"a NUL in a line", "/XCIDSIP", std::string("DevarTCPWaitMins = 20\0 more\n", 28),
       {{1, "DevarTCPWaitMins", "NUL"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case overwrites the same response file, and one copy serves for all of them, as a check
    // leaves nothing behind.
    demo_->put("C:\\CID\\TEST.RSP", c.text);
    Outcome o = check({c.option, "C:\\CID\\TEST.RSP"});
    Json j = parsed(o);
    // A clean response file still ends with 3, because the run it describes would change files;
    // any diagnostic makes it 1.
    EXPECT_EQ(o.exit_code, c.said.empty() ? 3 : 1) << o.err;
    const auto& d = j.at("diagnostics");
    // This has to stop the test, as the loop below uses the same index for both lists. The order
    // counts as well: diagnostics are expected in the order of the table.
    ASSERT_EQ(d.size(), c.said.size()) << o.out;
    for (size_t i = 0; i < d.size(); ++i) {
      EXPECT_EQ(d[i].at("file").get<std::string>(), "C:\\CID\\TEST.RSP");
      EXPECT_EQ(static_cast<unsigned long>(d[i].at("line").get<long>()), c.said[i].line);
      EXPECT_EQ(d[i].at("keyword").get<std::string>(), c.said[i].keyword);
      EXPECT_NE(d[i].at("message").get<std::string>().find(c.said[i].message_part), std::string::npos) << d[i].at("message").get<std::string>();
    }
  }
}

TEST_F(Check, AMissingResponseFileIsToldAsTheWholeFile) {
  Outcome o = check({"/XCIDQLT", "C:\\CID\\NONE.RSP"});
  Json j = parsed(o);
  ASSERT_EQ(j.at("diagnostics").size(), 1u) << o.out;
  const Json& d = j.at("diagnostics")[0];
  EXPECT_EQ(d.at("line").get<long>(), 0);
  EXPECT_EQ(d.at("keyword").get<std::string>(), "");
  EXPECT_NE(d.at("message").get<std::string>().find("could not be read (it does not exist)"), std::string::npos);
  Outcome text = check({"/XCIDQLT", "C:\\CID\\NONE.RSP"}, false);
  // Only the first line of the output is compared, up to the first line end, since diffs may
  // follow the diagnostic.
  EXPECT_EQ(text.out.substr(0, text.out.find('\n')), "C:\\CID\\NONE.RSP: " + d.at("message").get<std::string>());
}

TEST_F(Check, UsageErrorsEndWithTwoAndDoNothing) {
  const auto before = bbshell::snapshot(demo_->root());
  // Calls whose arguments do not fit together: a check without an unattended switch or with one
  // that is not unattended, a switch without its response file, and --json without --check. Each
  // is turned down with a message and nothing on the standard output.
  struct Case {
    std::vector<std::string> args;
    std::string said;
  };
  const std::vector<Case> cases = {
      {{"--check"}, "--check goes with an unattended switch"},
      {{"--check", "/QLT"}, "--check goes with an unattended switch"},
      {{"--check", "/XCIDSIP"}, "/XCIDSIP needs the name of a response file"},
      {{"--json", "/XCIDSIP", "C:\\CID\\SIP.RSP"}, "--json goes with --check"},
  };
  for (const Case& c : cases) {
    // run() and not check(), because each case brings its own options and check() would add more.
    Outcome o = run(c.args);
    EXPECT_EQ(o.exit_code, 2) << c.args.back();
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find(c.said), std::string::npos) << o.err;
  }
  // The options may stand anywhere, also between the switch and its file.
  demo_->put("C:\\CID\\TEST.RSP", example("SIP.RSP"));
  // Here the switch and its file are parted by one option and followed by the other, and the file
  // name still has to be found.
  Outcome o = run({"/XCIDSIP", "--json", "C:\\CID\\TEST.RSP", "--check"});
  EXPECT_EQ(o.exit_code, 3) << o.err;
  EXPECT_EQ(parsed(o).at("response_file").get<std::string>(), "C:\\CID\\TEST.RSP");
  // The first snapshot was taken before the refused calls, so this also covers them: the one entry
  // more is the response file put there by the test.
  EXPECT_EQ(bbshell::snapshot(demo_->root()).size(), before.size() + 1);  // the response file alone
}

TEST_F(Check, ARunWithNothingToChangeEndsWithZero) {
  // Every component's run rewrites its files with a backup, so /X is the one that changes
  // nothing.
  Outcome o = check({"/X"});
  EXPECT_EQ(o.exit_code, 0) << o.err;
  Json j = parsed(o);
  EXPECT_EQ(j.at("switch").get<std::string>(), "/X");
  // /X takes no response file, and the document says so with null, not with an empty name.
  EXPECT_TRUE(j.at("response_file").is_null());
  EXPECT_FALSE(j.at("changed").get<bool>());
  // With no diagnostics and no diffs the text form is empty; there is no line saying that nothing
  // would change.
  EXPECT_EQ(check({"/X"}, false).out, "");
}

}  // namespace

namespace {

// --help and the manual page tell both options and the exit codes of a check.
TEST(CheckDocumentation, HelpAndTheManualPageNameTheOptions) {
  // The help text is taken from the function itself and not from a started program, so this test
  // needs no workstation.
  const std::string usage = dv::usage_text();
  const std::string manual = slurp(std::string(DEVADODU_SOURCE_DIR) + "/docs/man/devadodu.1.scd");
  const std::string guide = slurp(std::string(DEVADODU_SOURCE_DIR) + "/docs/running.md");
  // Each text marks options in its own way: the help plainly, the manual source between asterisks,
  // the guide between backquotes. An option that is mentioned without its marks does not count in
  // the last two.
  for (const char* option : {"--check", "--json"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
    EXPECT_NE(manual.find(std::string("*") + option + "*"), std::string::npos) << option;
    EXPECT_NE(guide.find(std::string("`") + option + "`"), std::string::npos) << option;
  }
  // Exit code 3 belongs to a check that finds changes, and the help has to tell it.
  EXPECT_NE(usage.find("3 changes"), std::string::npos);
}

}  // namespace
