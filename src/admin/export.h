#pragma once
// A workstation's configuration of one component as an Install response file: what the run
// without switches reads for that component (its set-up and the fields its first page takes
// from the desktop; Sockets over SNA's start file the one its start object runs), read
// without a window and without changing anything, and written with the response-file
// writer's lines, their values in capitals as the reader takes them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "response/cidkind.h"

namespace dv::admin {

enum class ExportComponent { qlt, sgw, sip, mrv };

struct ExportRow {
  ExportComponent component;
  const char* name;         // as typed after --export ("qlt")
  CidKind kind;             // the response file's kind
  const char* unattended;   // the switch that reads the response file back ("/XCIDQLT")
  const char* title;        // for messages ("Sockets over SNA")
};
const ExportRow& export_row(ExportComponent c);
// The component a name after --export stands for, without regard to case.
std::optional<ExportComponent> export_component(std::string_view name);

struct ExportResult {
  enum class Status { written, not_installed, unfit, unreadable };
  Status status = Status::written;
  std::string text;        // the response file (CR LF lines), when written
  std::string first_path;  // the FILE line's directory
  std::string start_file;  // Sockets over SNA: the start file read
  std::string problem;     // unfit: why no response file can carry what was read
  // unreadable: each file of the component that is there but could not be read, and why; the
  // defaults read in its place are not the workstation's configuration.
  std::vector<std::string> unread;
  // Values the workstation holds in small letters. The reader takes every value in capitals,
  // so the file carries them so: it says what the workstation that runs it gets.
  struct Capitalised {
    std::string keyword, held, written;
  };
  std::vector<Capitalised> capitalised;
};

// Reads `c` from the workstation. Expects the program state of a fresh run without switches
// and the notebook's sections installed (their set-up hooks are what reads); leaves the
// component's model holding what was read. Writes nothing.
ExportResult export_configuration(ExportComponent c);

// The FILE line of the response file: `directory` (without a trailing backslash) when it is a
// path the response-file page would take and the installer's line can carry, else the
// kind's default.
std::string export_first_path(CidKind kind, std::string_view directory);

}  // namespace dv::admin
