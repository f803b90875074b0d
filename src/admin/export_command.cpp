// The --export command: its arguments, and where the response file goes.
#include "admin/export_command.h"

#include <cstdio>

#include "platform/files/files.h"

namespace dv::admin {
namespace {

// Checks the command line for --export, has the component's configuration read, and sends the
// response file's text to a named file or to standard output. parse_export_arguments comes first
// and yields either a request or a text ready to show; run_export takes the request and turns each
// outcome into an exit code. Messages go to standard error through tell, so standard output
// carries the response file alone. Nothing is written until export_configuration has returned with
// the status written.
constexpr const char* kUsage = "usage: devadodu --export qlt|sgw|sip|mrv [FILE]";

// Gives the words for the parentheses of "could not be written (...)"; a code without its own case
// gets the general text.
std::string reason(files::FileError e) {
  switch (e) {
    case files::FileError::not_found:
    case files::FileError::path_not_found: return "its directory does not exist";
    case files::FileError::access_denied: return "access to it is denied";
    case files::FileError::sharing_violation: return "another program is using it";
    case files::FileError::is_directory: return "it is a directory";
    case files::FileError::not_a_file: return "it is not an ordinary file";
    case files::FileError::disk_full: return "the disk is full";
    case files::FileError::outside_root: return "a link on its path leads out of the workstation";
    default: return "a write error occurred";
  }
}

// The text is an argument of "%s", not the format itself, so a percent sign in a path or a value
// is printed as it stands.
void tell(const std::string& text) { std::fprintf(stderr, "devadodu: --export: %s\n", text.c_str()); }

}  // namespace

std::variant<ExportRequest, std::string> parse_export_arguments(const std::vector<std::string>& args) {
  auto usage = [](const std::string& what) { return "--export: " + what + "\n" + kUsage; };
  if (args.empty() || args[0] != "--export") return usage("--export must be the first argument");
  if (args.size() < 2) return usage("the component to export is missing");
  ExportRequest r;
  std::optional<ExportComponent> c = export_component(args[1]);
  // The names repeat those export_component accepts, as kUsage does; a new component has to be
  // added in both texts.
  if (!c) return usage("'" + args[1] + "' is not a component (qlt, sgw, sip or mrv)");
  r.component = *c;
  if (args.size() >= 3) {
    if (args[2].empty()) return usage("the file name is empty");
    r.file = args[2];
  }
  if (args.size() > 3) return usage("'" + args[3] + "' is one argument too many");
  return r;
}

int run_export(const ExportRequest& request) {
  const ExportRow& row = export_row(request.component);
  ExportResult result = export_configuration(request.component);
  if (result.status == ExportResult::Status::not_installed) {
    tell(std::string(row.title) + " is not installed on this workstation; nothing was exported.");
    return kExportNotInstalled;
  }
  if (result.status == ExportResult::Status::unreadable) {
    for (const std::string& text : result.unread) tell(text);
    return kExportFailed;
  }
  if (result.status == ExportResult::Status::unfit) {
    tell(result.problem + "; nothing was exported.");
    return kExportFailed;
  }
  // These are notices only: the export goes on, and the exit code stays kExportDone if the writing
  // succeeds.
  for (const ExportResult::Capitalised& c : result.capitalised)
    tell(c.keyword + ": the workstation holds \"" + c.held + "\"; the file says \"" + c.written +
         "\", as the unattended run reads every value in capitals.");
  if (!request.file) {
    // The flush is part of the check: fwrite may only have filled the buffer, and a full disk
    // would otherwise show after success had been returned.
    if (std::fwrite(result.text.data(), 1, result.text.size(), stdout) != result.text.size() ||
        std::fflush(stdout) != 0) {
      tell("standard output cannot be written.");
      return kExportFailed;
    }
    return kExportDone;
  }
  // The file is replaced whole or not at all.
  const std::string path = files::full_path(*request.file);
  if (files::FileError e = files::write_file(path, result.text); e != files::FileError::none) {
    tell(path + " could not be written (" + reason(e) + "); nothing was exported.");
    return kExportFailed;
  }
  return kExportDone;
}

}  // namespace dv::admin
