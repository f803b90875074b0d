// The command-line scan: every argument, upper-cased, is compared with the switch table
// (sections.h); the first stopping switch ends the scan. What it matched is the run mode.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "admin/diagnostics.h"
#include "notebook/runmode.h"
#include "shell/devadodu.h"
#include "shell/sections.h"
#include "resources/message.h"
#include "text/ascii.h"

namespace dv {
namespace {

const RunSwitch* find_switch(const std::string& upper) {
  for (const RunSwitch& row : shell::switch_table())
    for (std::string_view name : row.names)
      if (!name.empty() && upper == name) return &row;
  return nullptr;  // anything else: the scan goes on
}

}  // namespace

ScanResult scan_command_line(const std::vector<std::string>& args) {
  RunMode mode = run_mode();
  mode.table = shell::switch_table();
  ScanResult result = ScanResult::ok;
  for (size_t i = 0; i < args.size(); ++i) {
    const RunSwitch* row = find_switch(ascii::upper(args[i]));
    if (row == nullptr) continue;
    mode.matched.push_back(row);
    if (row->leaves_interactive()) mode.interactive = false;
    if (row->action == RunAction::unattended) {
      mode.response_file_name.clear();
      if (i + 1 >= args.size()) {
        result = ScanResult::missing_file_name;
        break;
      }
      mode.response_file_name = args[i + 1];  // exactly as typed
    }
    if (row->stops) break;
  }
  set_run_mode(std::move(mode));
  return result;
}

namespace {
std::vector<std::string> arguments(int argc, char** argv) {
  std::vector<std::string> args;
  // Starts at 1 to pass over the program name. A null entry becomes an empty string, so the
  // arguments after it keep their positions.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] != nullptr ? argv[i] : "");
  return args;
}
}  // namespace

ScanResult scan_command_line(int argc, char** argv) { return scan_command_line(arguments(argc, argv)); }

std::vector<std::string> known_switches() {
  std::vector<std::string> names;
  for (const RunSwitch& row : shell::switch_table())
    for (std::string_view name : row.names)
      if (!name.empty()) names.emplace_back(name);
  return names;
}

// Anywhere on the line, also where the scan would take it for a response-file name: nobody
// names a response file "--help", and whoever asks for help should get it.
LongOption find_long_option(const std::vector<std::string>& args) {
  bool exporting = false;
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") return LongOption::help;
    if (a == "--version") return LongOption::version;
    if (a == "--export") exporting = true;
  }
  return exporting ? LongOption::export_configuration : LongOption::none;
}

LongOption find_long_option(int argc, char** argv) { return find_long_option(arguments(argc, argv)); }

CheckOptions take_check_options(std::vector<std::string>& args) {
  CheckOptions o;
  std::erase_if(args, [&](const std::string& a) {
    if (a == "--check") return o.check = true;
    if (a == "--json") return o.json = true;
    if (a == "--strict") return o.strict = true;
    return false;
  });
  return o;
}

namespace {
// Every option of ours. A mistyped one must not fall through to the scan, which would ignore
// it and make a real run of what was meant as a check.
const res::Message<std::string_view> kUnknown{4450};  // "%s is not an option of devadodu; ..."
const res::Message<std::string_view, std::string_view> kUnknownMeant{4451};  // "... (did you mean %s?) ..."

constexpr std::array<std::string_view, 10> kOptions = {"--help",   "--version", "--root",  "--strict", "--check",
                                                       "--json",   "--export",  "--history", "--undo", "--force"};
}  // namespace

std::optional<std::string> unknown_option(const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--root") {
      ++i;  // its directory may be named anything
      continue;
    }
    if (!a.starts_with("--")) continue;
    if (std::find(kOptions.begin(), kOptions.end(), a) == kOptions.end()) return a;
  }
  return std::nullopt;
}

std::optional<std::string> option_meant(std::string_view unknown) {
  // "--root=/srv/ws" and the like: the option before the "=".
  if (size_t eq = unknown.find('='); eq != std::string_view::npos) {
    std::string_view name = unknown.substr(0, eq);
    for (std::string_view o : kOptions)
      if (o == name) return std::string(o);
  }
  std::optional<std::string> best;
  size_t best_distance = 3;  // two slips at most
  for (std::string_view o : kOptions) {
    const size_t d = admin::word_distance(unknown, o);
    if (d < best_distance) best = std::string(o), best_distance = d;
  }
  return best;
}

std::string unknown_option_text(const std::string& option) {
  if (std::optional<std::string> meant = option_meant(option)) return kUnknownMeant.format(option, *meant);
  return kUnknown.format(option);
}

RootOption take_root_option(std::vector<std::string>& args) {
  RootOption r;
  for (size_t i = 0; i < args.size();) {
    if (args[i] != "--root") {
      ++i;
      continue;
    }
    r.given = true;
    if (i + 1 >= args.size()) {
      r.missing_directory = true;
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
    r.directory = args[i + 1];  // the last one given wins
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
  }
  return r;
}

std::string unattended_switch(const std::vector<std::string>& args) {
  std::string with_file, removal, nothing;
  const RunSwitch* file_row = nullptr;
  for (const std::string& a : args) {
    const std::string upper = ascii::upper(a);
    const RunSwitch* row = find_switch(upper);
    if (row == nullptr) continue;
    if (row->action == RunAction::unattended) with_file = upper, file_row = row;
    if (row->action == RunAction::removal) removal = upper;
    if (row->action == RunAction::nothing) nothing = upper;
    if (row->stops) break;
  }
  // A removal comes before the configuration of its own component in the order of the
  // actions, after the others.
  const bool removes_same = file_row != nullptr && !removal.empty() && find_switch(removal)->component == file_row->component;
  if (!with_file.empty() && !removes_same) return with_file;
  if (!removal.empty()) return removal;
  return nothing;
}

}  // namespace dv
