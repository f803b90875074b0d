#pragma once
// Writing what the response-file page describes: the response file (.RSP), the install
// command file (.CMD) that runs the installation procedure with it, and the desktop objects
// that start the command file.
#include <string>
#include <string_view>

#include "platform/window/window.h"
#include "response/cidkind.h"

namespace dv {

// The directory the files go to: quillet_bin_directory in upper case, a final "\BIN" taken
// off, ending in a backslash.
std::string cid_output_directory();

// The whole response file: the installer's lines, then the component's keyword lines (install
// and update files) or the documentation COMP line. Pure: reads the component models only.
std::string cid_response_text(const CidPageData& page, CidKind kind);

// The install command file for a response file named `page.name` in `directory`.
std::string cid_command_text(const CidPageData& page, CidKind kind, std::string_view directory);

// Writes the three outputs for `page`; true when the response file and the command file were
// written (failures are told to the user, with `owner` as the owner of the messages).
bool write_cid_files(win::Window owner, const CidPageData& page, CidKind kind);

}  // namespace dv
