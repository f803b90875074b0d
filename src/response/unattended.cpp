#include "response/unattended.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "files/fileproblem.h"
#include "netbeui/mrvconfig.h"
#include "netbeui/mrvdata.h"
#include "netbeui/mrvini.h"
#include "platform/files/files.h"
#include "resources/message.h"
#include "resources/strings.h"
#include "netbeui/mrvcid.h"
#include "sip/sipcid.h"
#include "sockets/snacid.h"
#include "response/cidread.h"
#include "notebook/globals.h"
#include "notebook/runmode.h"
#include "sip/sipfields.h"
#include "sip/sipini.h"
#include "sip/sippages.h"
#include "sockets/snaini.h"

namespace dv {
namespace {

using std::string_view;
// "%s, line %lu: %s %s is not used. %s The default value %s is kept." (file, line, keyword,
// value, the problem, the default)
const res::Message<string_view, unsigned long, string_view, string_view, string_view, string_view> kValueNotUsed{2160};
const res::Message<int> kTooLong{2142};  // "The value is longer than %i characters."
// "NetBEUI over SNA is not removed: %s cannot be removed (%s). No file was changed."
const res::Message<string_view, string_view> kNotRemovable{3768};
constexpr int kUnreadable = 2161;    // "%s: the response file could not be read (%s). ..."
// "NetBEUI over SNA is not configured: %s cannot be read (%s), ... No file was changed." and
// the same for the removal; why, for a line that is no INI line.
const res::Message<string_view, string_view> kNotConfiguredUnread{3798};
const res::Message<string_view, string_view> kNotRemovedUnread{3799};
const res::Message<unsigned long> kNoIniLine{3789};  // "line %lu is not a valid line of ..."

int reason_of(files::FileError e) {
  switch (e) {
    case files::FileError::not_found: return 2170;
    case files::FileError::path_not_found: return 2171;
    case files::FileError::access_denied: return 2172;
    case files::FileError::sharing_violation: return 2173;
    case files::FileError::is_directory: return 2174;
    default: return 2175;
  }
}

std::vector<RunNote> g_notes;

// Tells a note on standard error and keeps it for unattended_notes().
void tell(unsigned long line, std::string text) {
  std::fprintf(stderr, "devadodu: %s\n", text.c_str());
  g_notes.push_back({line, std::move(text)});
}

// Tells each file the run cannot read its settings from and ends the run with exit code 1.
// True when there was one: the run then writes nothing.
bool refuse_unreadable(const std::vector<UnreadFile>& unread,
                       const res::Message<string_view, string_view>& text) {
  if (unread.empty()) return false;
  for (const UnreadFile& f : unread) {
    const std::string why =
        f.error == files::FileError::none ? kNoIniLine.format(f.syntax_line) : file_error_reason(f.error);
    tell(0, text.format(f.path, why));
  }
  WriteFailed = true;
  return true;
}

}  // namespace

const std::vector<RunNote>& unattended_notes() { return g_notes; }

void tell_unreadable_response_file(files::FileError e) {
  if (e == files::FileError::none) return;
  tell(0, res::format(res::load_string(kUnreadable), run_mode().response_file_name.c_str(), res::load_string(reason_of(e)).c_str()));
}

void quillet_unattended_run() {
  g_notes.clear();
  if (!quillet) init_qlt_data();
  const char* reader = run_mode().about("sgw") ? "SnaGateway" : "Quillet";
  tell_unreadable_response_file(ReadCidFile(reader, run_mode().response_file_name));
  for (const QuilletNote& n : quillet_notes()) tell(n.line_no, quillet_note_text(n));
  write_quillet_files(win::kDesktop, bin_directory);
}

void devar_unattended_run() {
  g_notes.clear();
  if (!sip_data) init_sip_data();
  tell_unreadable_response_file(ReadCidFile("Devar", run_mode().response_file_name));

  // The pages never let such a value through, so the response file must not either: a field
  // whose value fails keeps its default, and the administrator learns which line it was.
  std::vector<std::pair<unsigned long, std::string>> told;  // in file order
  for (const auto& st : sip_statements()) {
    const DevarNote& note = devar_notes()[st.var];
    if (note.line_no == 0) continue;
    const SipField& row = sip_field_row(st.var);
    std::string& value = sip_field(*sip_data, st.var);
    std::optional<std::string> problem;
    if (note.runs_on) {
      problem = cid_runs_on_reason();
    } else if (note.cut) {
      problem = kTooLong.format(static_cast<int>(row.max_chars));
    } else {
      problem = sip_value_problem(st.var, value);
    }
    if (!problem) continue;
    std::string text =
        kValueNotUsed.format(devar_cid_path(), note.line_no, note.keyword, cid_quoted(note.word), *problem,
                             row.default_value);
    told.emplace_back(note.line_no, std::move(text));
    value = row.default_value;
  }
  std::stable_sort(told.begin(), told.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [line, text] : told) tell(line, std::move(text));
  // An empty value passes: it means the statement is not wanted, and the writer drops it.
  write_config_sys_file(win::kDesktop, *sip_data);
}

void morvel_unattended_run() {
  g_notes.clear();
  mrv_title();
  Init_Morvel_Data(morvel);
  // Before anything is read (the read may create TARBO.INI), so that such a run stages nothing.
  if (refuse_unreadable(MORVEL_Files_Not_Readable(win::kDesktop), kNotConfiguredUnread)) return;
  Read_MORVEL_Configuration_Data(win::kDesktop, morvel);
  global_central_services_present = Is_Central_Services_Present();
  tell_unreadable_response_file(ReadCidFile("Morvel", run_mode().response_file_name));
  morvel_cid_finish();
  for (auto& [line, text] : morvel_cid_notes()) tell(line, std::move(text));

  if (std::optional<std::string> dir = files::env("SUNDOFILEDIR")) {
    std::string path = res::format("%s%cVELTROB.DLL", dir->c_str(), '\\');
    if (path.size() <= kPathChars) {
      morvel.veltro_netbios_path = path;
    } else {
      // The record holds no longer path; the one it has stays.
      tell(0, res::format(res::load_string(3797), path.c_str(), static_cast<int>(kPathChars),
                          morvel.veltro_netbios_path.c_str()));
    }
  }
  Write_MORVEL_Configuration(win::kDesktop);
}

void morvel_removal_run() {
  g_notes.clear();
  // A removal that would leave its own files behind is not made at all.
  std::vector<Undeletable_File> refused = TARBO_Files_Not_Deletable();
  if (!refused.empty()) {
    for (const Undeletable_File& f : refused) tell(0, kNotRemovable.format(f.path, file_error_reason(f.error)));
    WriteFailed = true;
    return;
  }
  if (refuse_unreadable(morvel_unreadable_files, kNotRemovedUnread)) return;
  Write_MORVEL_Configuration(win::kDesktop);
}

}  // namespace dv
