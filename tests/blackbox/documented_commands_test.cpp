// The commands the documents show (README.md, docs/*.md, the manual page's examples, the
// example of --help) as a reader would type them: each one parses in bash, keeps its
// backslashes in single quotes, names no placeholder; and the runs that need no display are
// made, document by document in order, on a scratch copy of the demo workstation in place of
// /tmp/ws, where none may end with a usage error or miss its response file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"
#include "shell/devadodu.h"

namespace bbshell {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = DEVADODU_SOURCE_DIR;

struct Command {
  std::string where;  // "docs/running.md:22"
  std::string text;   // without its trailing comment
};

std::string strip_comment(const std::string& line) {
  // A "#" that starts a word outside quotes starts a comment.
  bool single = false, dbl = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\'' && !dbl) single = !single;
    else if (c == '"' && !single) dbl = !dbl;
    else if (c == '#' && !single && !dbl && (i == 0 || line[i - 1] == ' ')) {
      std::string s = line.substr(0, i);
      while (!s.empty() && s.back() == ' ') s.pop_back();
      return s;
    }
  }
  return line;
}

// The program a line runs, past the variables it sets ("" for a line of assignments only).
std::string program_of(const std::string& line) {
  std::istringstream words(line);
  for (std::string w; words >> w;)
    if (!std::regex_match(w, std::regex("[A-Z_][A-Z0-9_]*=.*"))) return w;
  return "";
}

bool is_command(const std::string& line) {
  static const std::regex kPrograms(
      "(build/devadodu|devadodu|scripts/[a-z-]+|bench/[a-z_]+\\.sh|fuzz/run|cp|rm|diff|echo|printf|export|rexx|"
      "xvfb-run|apt-get|man|jq)");
  const std::string p = program_of(line);
  if (p.empty()) return std::regex_match(line, std::regex("[A-Z_]+=.*"));  // settings shown as such
  return std::regex_match(p, kPrograms);
}

// Code lines of a Markdown file: fenced blocks and blocks indented by four blanks.
std::vector<Command> markdown_commands(const fs::path& file) {
  std::vector<Command> out;
  std::ifstream in(file);
  bool fenced = false, blank_before = true, in_block = false;
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    ++n;
    if (line.starts_with("```")) {
      fenced = !fenced;
      continue;
    }
    std::string code;
    // An indented block begins after a blank line; a list item's continuation is no code.
    in_block = line.starts_with("    ") && (blank_before || in_block);
    if (fenced) code = line;
    else if (in_block) code = line.substr(4);
    blank_before = line.empty();
    while (!code.empty() && code.front() == ' ') code.erase(0, 1);
    code = strip_comment(code);
    if (!code.empty() && is_command(code))
      out.push_back({fs::relative(file, kSource).string() + ":" + std::to_string(n), code});
  }
  return out;
}

// The manual page's example blocks, with scdoc's escapes undone as the page shows them.
std::vector<Command> manual_commands() {
  std::vector<Command> out;
  std::ifstream in(kSource / "docs/man/devadodu.1.scd");
  bool fenced = false;
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    ++n;
    if (line.starts_with("```")) {
      fenced = !fenced;
      continue;
    }
    if (!fenced) continue;
    std::string shown;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) ++i;
      shown += line[i];
    }
    shown = strip_comment(shown);
    if (!shown.empty() && is_command(shown)) out.push_back({"docs/man/devadodu.1.scd:" + std::to_string(n), shown});
  }
  return out;
}

std::vector<Command> help_commands() {
  std::vector<Command> out;
  std::istringstream in(dv::usage_text());
  bool example = false;
  for (std::string line; std::getline(in, line);) {
    if (line == "Example:") example = true;
    else if (example && line.starts_with("  ")) out.push_back({"--help", line.substr(2)});
    else example = false;
  }
  return out;
}

std::vector<fs::path> documents() {
  std::vector<fs::path> docs = {kSource / "README.md"};
  for (const auto& e : fs::directory_iterator(kSource / "docs"))
    if (e.path().extension() == ".md") docs.push_back(e.path());
  std::sort(docs.begin(), docs.end());
  return docs;
}

// What is wrong with how a command is written, or "".
std::string quoting_fault(const std::string& cmd) {
  bool single = false, dbl = false;
  for (size_t i = 0; i < cmd.size(); ++i) {
    const char c = cmd[i];
    if (c == '\'' && !dbl) single = !single;
    else if (c == '"' && !single) dbl = !dbl;
    else if (c == '\\' && !single) return "a backslash outside single quotes (the shell takes it away)";
    else if (!single && !dbl && (c == '[' || c == '<') && i + 1 < cmd.size() && std::isalpha(cmd[i + 1]) &&
             cmd.find(c == '[' ? ']' : '>', i) != std::string::npos)
      return "a placeholder";
  }
  if (single || dbl) return "a quote left open";
  if (cmd.find("/path/to/") != std::string::npos) return "a placeholder path";
  return "";
}

Outcome bash(const std::string& script) {
  testsupport::Launch l;
  l.program = "/bin/bash";
  l.args = {"-c", script};
  l.clean_env = true;
  l.env = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"QT_QPA_PLATFORM", std::nullopt}};
  return testsupport::run(l);
}

TEST(DocumentedCommands, AreWrittenSoThatTheShellRunsThemAsMeant) {
  std::vector<Command> all = help_commands();
  for (const fs::path& d : documents())
    for (Command& c : markdown_commands(d)) all.push_back(std::move(c));
  for (Command& c : manual_commands()) all.push_back(std::move(c));
  ASSERT_GE(all.size(), 40u);
  size_t devadodu_runs = 0;
  for (const Command& c : all) {
    SCOPED_TRACE(c.where + ": " + c.text);
    EXPECT_EQ(quoting_fault(c.text), "");
    const Outcome o = bash("bash -n -c " + std::string("'") + std::regex_replace(c.text, std::regex("'"), "'\\''") + "'");
    EXPECT_EQ(o.exit_code, 0) << o.err;
    if (c.text.find("devadodu") != std::string::npos) ++devadodu_runs;
  }
  EXPECT_GE(devadodu_runs, 25u);
}

// A line the test makes for real: no display, no build or package of its own.
bool runnable(const std::string& cmd) {
  const std::string p = program_of(cmd);
  if (p == "cp" || p == "rm" || p == "printf" || p == "export" || p == "diff" || p == "echo") return true;
  if (p != "build/devadodu" && p != "devadodu") return false;
  static const std::regex kHeadless("(/X[A-Z]*|--(?!root )[a-z]+|-h)( |$)");
  return std::regex_search(cmd, kHeadless);
}

TEST(DocumentedCommands, RunAsWrittenOnAScratchWorkstation) {
  const std::string program = testsupport::program_path();
  const fs::path bin = fs::path(program).parent_path();
  std::vector<std::pair<std::string, std::vector<Command>>> sets;
  for (const fs::path& d : documents()) sets.emplace_back(d.filename().string(), markdown_commands(d));
  sets.emplace_back("manual", manual_commands());
  sets.emplace_back("--help", help_commands());
  size_t made = 0;
  for (const auto& [name, commands] : sets) {
    DemoCopy ws;  // /tmp/ws of this document
    const fs::path work = fs::path(ws.root()).parent_path() / (fs::path(ws.root()).filename().string() + "-work");
    fs::create_directories(work / "share");
    fs::create_symlink(bin, work / "build");
    fs::create_symlink(kSource / "examples", work / "examples");
    fs::create_directories(work / "path");
    fs::create_symlink(program, work / "path/devadodu");
    std::string exports;
    for (const Command& c : commands) {
      if (!runnable(c.text)) continue;
      SCOPED_TRACE(c.where + ": " + c.text);
      std::string cmd = std::regex_replace(c.text, std::regex("/tmp/ws"), ws.root());
      cmd = std::regex_replace(cmd, std::regex("/usr/share/devadodu/(workstation|responses)"),
                               (kSource / "examples").string() + "/$1");
      if (program_of(cmd) == "rm") {
        ASSERT_EQ(cmd, "rm -rf " + ws.root());  // nothing else is removed
      }
      if (program_of(cmd) == "export") exports += cmd + "\n";
      const Outcome o = bash("cd '" + work.string() + "' && export PATH='" + (work / "path").string() +
                             "':\"$PATH\" && unset KORVO_ROOT && " + exports + cmd);
      ++made;
      const bool typo = cmd.find("--chek") != std::string::npos;
      if (program_of(cmd) == "diff") continue;  // differences are what it shows
      EXPECT_EQ(o.exit_code == 2, typo) << o.exit_code << "\n" << o.err;
      EXPECT_EQ(o.err.find("could not be read"), std::string::npos) << o.err;
      EXPECT_EQ(o.err.find("is not an option") != std::string::npos, typo) << o.err;
    }
    std::error_code ec;
    fs::remove_all(work, ec);
  }
  EXPECT_GE(made, 25u);
}

}  // namespace
}  // namespace bbshell
