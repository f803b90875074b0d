#pragma once
// The help library DEVADODU.HLP as the build makes it: the help sources (src/resources/help,
// *.hlp) in name order, each ending with a line end.
#include <string>
#include <string_view>

#include "support/workstation.h"

namespace testsupport {

std::string help_library_text();
// Writes it where a workstation carries it: in the program's directory.
void put_help_library(const ScratchRoot& root, std::string_view ws_path = "C:\\VELTRO\\DEVADODU.HLP");

}  // namespace testsupport
