/*
 * Prints each note of an unattended run to standard error and keeps it in one process-wide list,
 * which grows until it is cleared.
 */
#include "response/unattended.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "notebook/runmode.h"
#include "resources/message.h"
#include "resources/strings.h"

namespace dv {
namespace {

constexpr int kUnreadable = 2161;  // "%s: the response file could not be read (%s). ..."

int reason_of(files::FileError e) {
  switch (e) {
    case files::FileError::not_found: return 2170;
    case files::FileError::path_not_found: return 2171;
    case files::FileError::access_denied: return 2172;
    case files::FileError::sharing_violation: return 2173;
    case files::FileError::is_directory: return 2174;
    // An error without a case of its own still gets a reason text.
    default: return 2175;
  }
}

std::vector<RunNote> g_notes;

}  // namespace

// Refers to the live list, so a later note or clear changes what the caller sees.
const std::vector<RunNote>& unattended_notes() { return g_notes; }

void clear_unattended_notes() { g_notes.clear(); }

void tell_run_note(unsigned long line, std::string text) {
  std::fprintf(stderr, "devadodu: %s\n", text.c_str());
  // Moves the text only now, after the print above has read it.
  g_notes.push_back({line, std::move(text)});
}

void tell_unreadable_response_file(files::FileError e) {
  if (e == files::FileError::none) return;
  // Any temporary behind a c_str() here lives until the statement ends.
  tell_run_note(0, res::format(res::load_string(kUnreadable), run_mode().response_file_name.c_str(),
                               res::load_string(reason_of(e)).c_str()));
}

}  // namespace dv
