// Which components a run covers: the installed checks (a path search for each component's
// programs) and the page conditions built on them and on the run mode.
#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>

#include "platform/files/files.h"
#include "shell/devadodu.h"
#include "notebook/globals.h"
#include "notebook/runmode.h"

namespace dv {
namespace {

// The found path with its file name cut off; ends in a backslash.
std::string directory_with_backslash(const std::string& path) {
  size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

bool found(const char* name) { return files::search_path(name, "PATH").has_value(); }

}  // namespace

std::string program_directory(std::string_view program_path) {
  size_t cut = program_path.find_last_of('\\');
  if (cut == std::string_view::npos) return std::string(program_path);
  // No trailing backslash: paths are joined as directory, "\" and name ("C:" + "\X" at a root).
  return std::string(program_path.substr(0, cut));
}

bool quillet_is_installed(win::Window) {
  if (run_mode().adds_pages("qlt")) return true;
  std::optional<std::string> qxmap = files::search_path("QXMAP.EXE", "PATH");
  if (!qxmap) return false;
  if (!found("ZIDIZA.EXE")) return false;
  quillet_bin_directory = directory_with_backslash(*qxmap);
  return true;
}

bool sna_gateway_is_installed(win::Window) {
  if (run_mode().adds_pages("sgw")) return true;
  std::optional<std::string> zidiza = files::search_path("ZIDIZA.EXE", "PATH");
  if (!zidiza) return false;
  quillet_bin_directory = directory_with_backslash(*zidiza);
  return true;
}

bool snip_is_installed(win::Window) { return run_mode().adds_pages("sip") || found("DORIRI.EXE"); }

bool morvel_is_installed(win::Window) { return run_mode().adds_pages("mrv") || found("TARBO.EXE"); }

void locate_quillet_programs() {
  quillet_bin_directory.clear();
  // The Gateway is asked first; whichever check succeeds records the directory.
  if (!sna_gateway_is_installed()) quillet_is_installed();
  if (quillet_bin_directory.empty()) quillet_bin_directory = bin_directory;
}

bool cid_page_wanted() { return run_mode().interactive && run_mode().response_file_run(); }

namespace {

// A section's pages: in an interactive run that creates no documentation response file and
// whose switches name no component of another section; then when a switch names one of its
// own with a response file, or else the first of its installed checks that is true (in order:
// they record directories), or else a switch adds its pages.
bool section_pages_wanted(std::initializer_list<std::string_view> own,
                          std::initializer_list<bool (*)(win::Window)> installed) {
  const RunMode& m = run_mode();
  if (!m.interactive || m.documentation_run()) return false;
  auto is_own = [&](std::string_view id) { return std::find(own.begin(), own.end(), id) != own.end(); };
  for (const RunSwitch* s : m.matched)
    if (!s->component.empty() && !is_own(s->component) && (m.about(s->component) || m.adds_pages(s->component)))
      return false;
  for (std::string_view id : own)
    if (m.about(id)) return true;
  for (bool (*check)(win::Window) : installed)
    if (check(0)) return true;
  for (auto it = std::rbegin(own); it != std::rend(own); ++it)
    if (m.adds_pages(*it)) return true;
  return false;
}

}  // namespace

bool sockets_pages_wanted() { return section_pages_wanted({"qlt", "sgw"}, {quillet_is_installed, sna_gateway_is_installed}); }

bool sip_pages_wanted() { return section_pages_wanted({"sip"}, {snip_is_installed}); }

bool morvel_pages_wanted() { return section_pages_wanted({"mrv"}, {morvel_is_installed}); }

}  // namespace dv
