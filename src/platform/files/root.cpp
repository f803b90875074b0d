// Whether KORVO_ROOT names a workstation, for a run that reads nothing on it (its texts are
// init_workstation's).
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/files/files.h"

namespace files {

bool root_usable(std::string* error) {
  const char* value = std::getenv("KORVO_ROOT");
  const std::string root = value != nullptr ? value : "";
  struct stat st;
  if (root.empty()) {
    if (error) *error = "KORVO_ROOT is not set: set it to the host directory that holds the workstation's drives (drive C: is its subdirectory C).";
    return false;
  }
  if (::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    if (error) *error = "KORVO_ROOT (" + root + ") is not an existing directory.";
    return false;
  }
  return true;
}

}  // namespace files
