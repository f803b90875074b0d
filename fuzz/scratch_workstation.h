#pragma once
// The workstation a fuzz target writes into: KORVO_ROOT when set (fuzz/run gives each target
// its own), else a fresh directory under /tmp; drive C: exists. The host path of C:, or
// nothing when the workstation cannot be set up.
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/files/files.h"

inline std::optional<std::string> scratch_workstation(const char* name) {
  if (!std::getenv("KORVO_ROOT")) {
    std::string tmpl = std::string("/tmp/") + name + "_XXXXXX";
    if (!::mkdtemp(tmpl.data())) return std::nullopt;
    ::setenv("KORVO_ROOT", tmpl.c_str(), 1);
  }
  std::string drive = std::string(std::getenv("KORVO_ROOT")) + "/C";
  ::mkdir(drive.c_str(), 0755);
  std::string err;
  if (!files::init_workstation(&err)) return std::nullopt;
  return drive;
}
