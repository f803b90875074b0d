#pragma once
// The resource files compiled into the program (see cmake/embed_resources.cmake).
#include <string_view>
#include <vector>

namespace dv::res {

struct EmbeddedFile {
  std::string_view name;  // path below src/resources, e.g. "dialogs/100.dlg"
  std::string_view data;
};

const std::vector<EmbeddedFile>& embedded_files();

}  // namespace dv::res
