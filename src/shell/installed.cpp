// Which components a run covers: the installed checks (a path search for each component's
// programs) and the page conditions built on them and on the run-mode flags.
#include <optional>
#include <string>

#include "platform/files/files.h"
#include "shell/devadodu.h"
#include "notebook/globals.h"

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
  if (AddQuilletPages) return true;
  std::optional<std::string> qxmap = files::search_path("QXMAP.EXE", "PATH");
  if (!qxmap) return false;
  if (!found("ZIDIZA.EXE")) return false;
  quillet_bin_directory = directory_with_backslash(*qxmap);
  return true;
}

bool sna_gateway_is_installed(win::Window) {
  if (AddSnaGatewayPages) return true;
  std::optional<std::string> zidiza = files::search_path("ZIDIZA.EXE", "PATH");
  if (!zidiza) return false;
  quillet_bin_directory = directory_with_backslash(*zidiza);
  return true;
}

bool snip_is_installed(win::Window) { return AddDevarPages || found("DORIRI.EXE"); }

bool morvel_is_installed(win::Window) { return AddMorvelPages || found("TARBO.EXE"); }

void locate_quillet_programs() {
  quillet_bin_directory.clear();
  // The Gateway is asked first; whichever check succeeds records the directory.
  if (!sna_gateway_is_installed()) quillet_is_installed();
  if (quillet_bin_directory.empty()) quillet_bin_directory = bin_directory;
}

bool cid_page_wanted() { return Interactive && ProcessingCID; }

bool sockets_pages_wanted() {
  if (!Interactive) return false;
  if (ProcessingDevarV1CID || ProcessingDevarV2CID || ProcessingMorvelCID || AddDevarPages || AddMorvelPages ||
      documentation_run())
    return false;
  // In this order: the first true one ends the test (the checks record the directory).
  return ProcessingQuilletCID || ProcessingSnaGatewayCID || quillet_is_installed() || sna_gateway_is_installed() ||
         AddSnaGatewayPages || AddQuilletPages;
}

bool sip_pages_wanted() {
  if (!Interactive) return false;
  if (ProcessingQuilletCID || ProcessingSnaGatewayCID || ProcessingMorvelCID || AddSnaGatewayPages ||
      AddQuilletPages || AddMorvelPages || documentation_run())
    return false;
  return ProcessingDevarV1CID || ProcessingDevarV2CID || snip_is_installed() || AddDevarPages;
}

bool morvel_pages_wanted() {
  if (!Interactive) return false;
  if (ProcessingQuilletCID || ProcessingSnaGatewayCID || ProcessingDevarV1CID || ProcessingDevarV2CID ||
      AddSnaGatewayPages || AddQuilletPages || AddDevarPages || documentation_run())
    return false;
  return ProcessingMorvelCID || morvel_is_installed() || AddMorvelPages;
}

}  // namespace dv
