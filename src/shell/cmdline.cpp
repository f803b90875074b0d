// The command-line scan: every argument, upper-cased, is compared with the switch table;
// the first stopping switch ends the scan.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "admin/diagnostics.h"
#include "shell/devadodu.h"
#include "notebook/globals.h"
#include "resources/message.h"
#include "text/ascii.h"

namespace dv {
namespace {

enum class Clears { nothing, page_flags, interactive };

struct SwitchRow {
  std::array<const char*, 3> names;   // unused names are nullptr
  bool stops;
  std::array<bool*, 4> sets;          // unused entries are nullptr
  Clears clears;
  bool reads_file_name;
};

// "other page flags" and "all page flags" are both done by clearing the four page flags
// before the row sets its own.
const std::vector<SwitchRow>& switch_table() {
  static const std::vector<SwitchRow> rows = {
      {{"/CIDQLT"}, true, {&AddQuilletPages, &ProcessingCID, &ProcessingQuilletCID}, Clears::page_flags, false},
      {{"/CIDSGW"}, true, {&AddSnaGatewayPages, &ProcessingCID, &ProcessingSnaGatewayCID}, Clears::page_flags, false},
      {{"/CIDSIPV1"}, true, {&AddDevarPages, &ProcessingCID, &ProcessingDevarV1CID}, Clears::page_flags, false},
      {{"/CIDSIPV2"}, true, {&AddDevarPages, &ProcessingCID, &ProcessingDevarV2CID}, Clears::page_flags, false},
      {{"/CIDMRV", "/CIDTRB"}, true, {&AddMorvelPages, &ProcessingCID, &ProcessingMorvelCID}, Clears::page_flags, false},
      {{"/CIDLFW"}, true, {&ProcessingCID, &ProcessingLeafwiseCID}, Clears::page_flags, false},
      {{"/CIDSGWBK"}, true, {&ProcessingCID, &ProcessingSnaGatewayBooksCID}, Clears::page_flags, false},
      {{"/CIDQLTBK"}, true, {&ProcessingCID, &ProcessingQuilletBooksCID}, Clears::page_flags, false},
      {{"/CIDSIPBK"}, true, {&ProcessingCID, &ProcessingDevarBooksCID}, Clears::page_flags, false},
      {{"/CIDMRVBK", "/CIDTRBBK"}, true, {&ProcessingCID, &ProcessingMorvelBooksCID}, Clears::page_flags, false},
      {{"/CIDSGWPS"}, false, {&ProcessingCID, &ProcessingSnaGatewayPostScriptCID}, Clears::page_flags, false},
      {{"/CIDQLTPS"}, false, {&ProcessingCID, &ProcessingQuilletPostScriptCID}, Clears::page_flags, false},
      {{"/CIDSIPPS"}, false, {&ProcessingCID, &ProcessingDevarPostScriptCID}, Clears::page_flags, false},
      {{"/CIDMRVPS", "/CIDTRBPS"}, false, {&ProcessingCID, &ProcessingMorvelPostScriptCID}, Clears::page_flags, false},
      {{"/XCIDQLT"}, true, {&ProcessingCID, &ProcessingQuilletCID, &AddQuilletPages}, Clears::interactive, true},
      {{"/XCIDSGW"}, true, {&ProcessingCID, &ProcessingSnaGatewayCID, &AddSnaGatewayPages}, Clears::interactive, true},
      {{"/XCIDSIP"}, true, {&ProcessingCID, &ProcessingDevarV1CID, &ProcessingDevarV2CID}, Clears::interactive, true},
      {{"/XCIDMRV", "/XCIDTRB"}, true, {&ProcessingCID, &ProcessingMorvelCID}, Clears::interactive, true},
      {{"/XTRBDEL"}, false, {&ProcessingCID, &ProcessingMorvelCID, &DeletingMorvelCID}, Clears::interactive, false},
      {{"/SGW"}, true, {&AddSnaGatewayPages}, Clears::page_flags, false},
      {{"/QLT"}, true, {&AddQuilletPages}, Clears::page_flags, false},
      {{"/SIP"}, true, {&AddDevarPages}, Clears::page_flags, false},
      {{"/TRB", "/MRV"}, true, {&AddMorvelPages}, Clears::page_flags, false},
      {{"/LFWMGR", "/BOOKS", "/PSCRIPT"}, false, {}, Clears::page_flags, false},
      {{"/X"}, true, {}, Clears::interactive, false},
  };
  return rows;
}

const SwitchRow* find_switch(const std::string& upper) {
  for (const SwitchRow& row : switch_table())
    for (const char* name : row.names)
      if (name != nullptr && upper == name) return &row;
  return nullptr;  // anything else: the scan goes on
}

}  // namespace

ScanResult scan_command_line(const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    const SwitchRow* row = find_switch(ascii::upper(args[i]));
    if (row == nullptr) continue;
    if (row->clears == Clears::page_flags)
      AddQuilletPages = AddSnaGatewayPages = AddDevarPages = AddMorvelPages = false;
    if (row->clears == Clears::interactive) Interactive = false;
    for (bool* flag : row->sets)
      if (flag != nullptr) *flag = true;
    if (row->reads_file_name) {
      CIDFilename.clear();
      if (i + 1 >= args.size()) return ScanResult::missing_file_name;
      CIDFilename = args[i + 1];  // exactly as typed
    }
    if (row->stops) break;
  }
  return ScanResult::ok;
}

namespace {
std::vector<std::string> arguments(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] != nullptr ? argv[i] : "");
  return args;
}
}  // namespace

ScanResult scan_command_line(int argc, char** argv) { return scan_command_line(arguments(argc, argv)); }

std::vector<std::string> known_switches() {
  std::vector<std::string> names;
  for (const SwitchRow& row : switch_table())
    for (const char* name : row.names)
      if (name != nullptr) names.emplace_back(name);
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
  for (const std::string& a : args) {
    const std::string upper = ascii::upper(a);
    const SwitchRow* row = find_switch(upper);
    if (row == nullptr) continue;
    if (row->clears == Clears::interactive) {
      if (row->reads_file_name) with_file = upper;
      else if (row->stops) nothing = upper;
      else removal = upper;
    }
    if (row->stops) break;
  }
  // The removal comes before NetBEUI over SNA in the order of the actions, after the others.
  const bool morvel = with_file == "/XCIDMRV" || with_file == "/XCIDTRB";
  if (!with_file.empty() && !(morvel && !removal.empty())) return with_file;
  if (!removal.empty()) return removal;
  return nothing;
}

}  // namespace dv
