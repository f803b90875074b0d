// Reading one component the way the run without switches reads it, and its configuration as
// an Install response file.
#include "admin/export.h"

#include <algorithm>
#include <array>

#include "files/fileproblem.h"
#include "netbeui/mrvconfig.h"
#include "netbeui/mrvdata.h"
#include "netbeui/mrvini.h"
#include "notebook/component.h"
#include "notebook/globals.h"
#include "platform/desktop/desktop.h"
#include "platform/files/files.h"
#include "resources/message.h"
#include "resources/strings.h"
#include "response/cidcmd.h"
#include "response/cidwrite.h"
#include "sip/sipini.h"
#include "sockets/snaini.h"
#include "text/ascii.h"

namespace dv::admin {
namespace {

const res::Message<std::string_view, std::string_view> kCannotRead{4430};  // "%s cannot be read (%s); ..."
const res::Message<std::string_view, unsigned long> kNotValid{4431};       // "%s cannot be read: line %lu ..."

constexpr std::array<ExportRow, 4> kRows{{
    {ExportComponent::qlt, "qlt", CidKind::quillet, "/XCIDQLT", "Sockets over SNA"},
    {ExportComponent::sgw, "sgw", CidKind::gateway, "/XCIDSGW", "Sockets over SNA Gateway"},
    {ExportComponent::sip, "sip", CidKind::sip, "/XCIDSIP", "SNA over TCP/IP"},
    {ExportComponent::mrv, "mrv", CidKind::morvel, "/XCIDMRV", "NetBEUI over SNA"},
}};

// The section whose set-up hooks read the component: found by its page table.
const notebook::Component* section_of(ExportComponent c) {
  const win::PageId* ids = c == ExportComponent::sip   ? ulPageSipId.data()
                           : c == ExportComponent::mrv ? ulPageMrvId.data()
                                                       : ulPageSnaId.data();
  for (const notebook::Component& k : notebook::components())
    if (k.ids == ids) return &k;
  return nullptr;
}

std::string directory_of(std::string_view path) {
  std::size_t cut = path.find_last_of('\\');
  return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut));
}

// Whether the component counts as installed, and the directory its programs were found in.
// The Sockets over SNA checks are the shell's (they record quillet_bin_directory).
std::optional<std::string> installed_directory(ExportComponent c) {
  auto found = [](const char* program) -> std::optional<std::string> {
    if (auto p = files::search_path(program, "PATH")) return directory_of(*p);
    return std::nullopt;
  };
  switch (c) {
    case ExportComponent::qlt:
      if (!qlt_quillet_installed()) return std::nullopt;
      return qlt_directory(quillet_bin_directory);
    case ExportComponent::sgw:
      if (!qlt_gateway_installed()) return std::nullopt;
      return qlt_directory(quillet_bin_directory);
    case ExportComponent::sip: return found("DORIRI.EXE");
    case ExportComponent::mrv: return found("TARBO.EXE");
  }
  return std::nullopt;
}

// The directory of the start file the component's start object runs, when it has one. The
// objects are the ones the writers make (the Gateway's where it is installed): "/XCIDSGW"
// writes the start file into the program's directory and points them there, while the run
// without switches looks in the Gateway's directory; what the component starts from is what
// the export tells.
std::optional<std::string> started_directory() {
  std::optional<desktop::Object> start = desktop::find_object(qlt_gateway_installed() ? "<VLGWFSTART>" : "<VLQUILFSTART>");
  if (!start) return std::nullopt;
  std::optional<std::string> exe = desktop::setup_value(start->setup, "EXENAME");
  if (!exe) return std::nullopt;
  std::size_t cut = exe->find_last_of('\\');
  if (cut == std::string::npos || !ascii::equal_ignoring_case(exe->substr(cut + 1), "QXSTART.CMD") ||
      !files::is_file(*exe))
    return std::nullopt;
  return exe->substr(0, cut + 1);
}

// What the Sockets over SNA pages take from elsewhere than the files when they are made: the
// automatic start is whether the start-up folder object is there.
void complete_quillet(ExportComponent c) {
  if (!quillet) return;
  quillet->autostart = qlt_startup_object_exists() ? 'Y' : 'N';
  // A plain Sockets over SNA run writes no Gateway trace option into the start line, so a
  // response file for it carries none.
  if (c == ExportComponent::qlt)
    for (int bit = kPlainTraceOptions; bit < kTraceOptions; ++bit) quillet->trace_flags &= ~TraceFlagValues[bit];
}

// The writer leaves out a default mode of QUILLET, the mode the component uses when none is
// set; but a workstation whose CONFIG.SYS names it has that statement, and the workstation
// that runs the file is to get it too. The line goes where the writer puts the default mode.
void keep_named_default_mode(std::string& text) {
  if (!quillet || quillet->default_mode != "QUILLET") return;
  const std::string line = "QuilletDefaultMode = QUILLET\r\n";
  std::size_t at = text.find("\r\nQuilletPortMode");
  text.insert(at == std::string::npos ? text.size() : at + 2, line);
}

// The keyword of the first line of `text` that holds a control character, or nothing.
std::optional<std::string> unfit_line(std::string_view text) {
  std::string_view rest = text;
  while (!rest.empty()) {
    std::string_view line = ascii::take_line(rest);
    if (!cid_line_safe(line)) {
      std::size_t k = line.find_first_of(" =");
      std::string keyword(line.substr(0, k));
      for (char& ch : keyword)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = '?';
      return keyword;
    }
  }
  return std::nullopt;
}

// The keyword lines of `text` with their values in capitals, as the reader takes every value
// (the installer's lines are the installation procedure's, not the reader's, and stay). Tells
// each value that changed.
std::string in_capitals(std::string_view text, std::vector<ExportResult::Capitalised>& changed) {
  static constexpr std::string_view kInstallerLines[] = {"FILE ", "WORK ", "CFGUPDATE ", "OVERWRITE ",
                                                        "SAVEBACKUP ", "DELETEBACKUP ", "IGNOREPREREQERRORS="};
  std::string out;
  std::string_view rest = text;
  while (!rest.empty()) {
    std::string line(ascii::take_line(rest));
    bool installer = false;
    for (std::string_view k : kInstallerLines) installer = installer || line.starts_with(k);
    std::size_t at = line.find('=');
    if (!installer && at != std::string::npos) {
      at = std::min(line.find_first_not_of(' ', at + 1), line.size());
      std::string value = line.substr(at);
      std::string upper = ascii::upper(value);
      if (upper != value) {
        changed.push_back({line.substr(0, line.find_first_of(" =")), value, upper});
        line = line.substr(0, at) + upper;
      }
    }
    out += line + "\r\n";
  }
  return out;
}

}  // namespace

const ExportRow& export_row(ExportComponent c) {
  for (const ExportRow& r : kRows)
    if (r.component == c) return r;
  return kRows[0];
}

std::optional<ExportComponent> export_component(std::string_view name) {
  for (const ExportRow& r : kRows)
    if (ascii::equal_ignoring_case(name, r.name)) return r.component;
  return std::nullopt;
}

std::string export_first_path(CidKind kind, std::string_view directory) {
  // The response-file page takes "X:\..." only, and the installer's FILE line is no longer.
  bool fit = directory.size() >= 3 && directory[1] == ':' && directory[2] == '\\' &&
             directory.size() <= kCidFileLineChars && cid_line_safe(directory);
  if (fit) return std::string(directory);
  return res::load_string(cid_kind_row(kind).first_default);
}

ExportResult export_configuration(ExportComponent c) {
  ExportResult result;
  const notebook::Component* section = section_of(c);
  std::optional<std::string> dir = installed_directory(c);
  if (section == nullptr || !dir) {
    result.status = ExportResult::Status::not_installed;
    return result;
  }
  forget_unread_files();
  // The set-up of the run: every section's general look first (it finds the Sockets over SNA
  // directory again, the Gateway's first), then this section's model and what it reads before
  // its pages go in.
  for (const notebook::Component& k : notebook::components())
    if (k.general_info) k.general_info();
  const bool sockets = c == ExportComponent::qlt || c == ExportComponent::sgw;
  if (sockets) {
    dir = qlt_directory(quillet_bin_directory);
    if (std::optional<std::string> started = started_directory()) quillet_bin_directory = *started;
    result.start_file = qlt_join(quillet_bin_directory, "QXSTART.CMD");
  }
  if (section->model_setup) section->model_setup();
  if (c == ExportComponent::mrv) {
    // What the section reads before its pages go in, except that a missing TARBO.INI is not
    // created.
    mrv_title();
    Init_Morvel_Data(morvel);
    Read_MORVEL_Configuration_Data(win::kDesktop, morvel, false);
  } else if (section->before_pages) {
    section->before_pages();
  }
  if (sockets) {
    // The automatic start and the start file come from the desktop store.
    std::string store;
    files::FileError e = files::read_file(desktop::store_path(), store);
    if (e != files::FileError::none && e != files::FileError::not_found && e != files::FileError::path_not_found)
      note_unread_file(desktop::store_path(), e);
    complete_quillet(c);
  }
  if (!unread_files().empty()) {
    result.status = ExportResult::Status::unreadable;
    for (const UnreadFile& f : unread_files())
      result.unread.push_back(f.error == files::FileError::none ? kNotValid.format(f.path, f.syntax_line)
                                                                : kCannotRead.format(f.path, file_error_reason(f.error)));
    return result;
  }

  const CidKind kind = export_row(c).kind;
  CidPageData page;  // Install, every question answered Yes
  page.action = 'I';
  page.first_path = result.first_path = export_first_path(kind, *dir);
  if (const CidKindRow& row = cid_kind_row(kind); row.two_paths()) page.second_path = res::load_string(row.second_default);
  std::string text = cid_response_text(page, kind);
  if (sockets) keep_named_default_mode(text);
  if (std::optional<std::string> keyword = unfit_line(text)) {
    result.status = ExportResult::Status::unfit;
    result.problem = "the value of " + *keyword +
                     " read from the workstation holds a control character, which a response file cannot carry";
    return result;
  }
  result.text = in_capitals(text, result.capitalised);
  return result;
}

}  // namespace dv::admin
