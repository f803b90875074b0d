#pragma once
// "--export COMPONENT [FILE]": the command line read, the configuration read and the response
// file written to FILE or standard output.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "admin/export.h"

namespace dv::admin {

// Exit codes of --export.
inline constexpr int kExportDone = 0;
inline constexpr int kExportFailed = 1;        // FILE not written, a file of the component unreadable, or a value cannot be carried
inline constexpr int kExportUsage = 2;         // the command line is not "--export COMPONENT [FILE]"
inline constexpr int kExportNotInstalled = 4;  // the component is not installed on the workstation

struct ExportRequest {
  ExportComponent component = ExportComponent::qlt;
  std::optional<std::string> file;  // none: standard output
};

// The arguments after the program name of a command line that holds "--export": the request,
// or the text that tells what is wrong with them.
std::variant<ExportRequest, std::string> parse_export_arguments(const std::vector<std::string>& args);

// Reads the component and writes its response file; tells a failure on standard error and
// returns the exit code. The workstation and the window system are set up by the caller.
int run_export(const ExportRequest& request);

}  // namespace dv::admin
