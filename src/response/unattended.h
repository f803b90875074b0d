#pragma once
// What an unattended run tells on standard error about its response file and the files it
// reads: each note told as it comes and kept, so that a check of the run can list them. Below
// the components, whose unattended runs tell through it.
#include <string>
#include <vector>

#include "platform/files/files.h"

namespace dv {

// What the last unattended run told on standard error about its response file, in the order
// told: each text as told, with the line of the file it concerns (0: the file as a whole, or
// no line of it). A run that checks a response file reads them.
struct RunNote {
  unsigned long line = 0;
  std::string text;
};
const std::vector<RunNote>& unattended_notes();
// A run begins: nothing told yet.
void clear_unattended_notes();
// Tells `text` on standard error and keeps it with the line of the response file it concerns.
void tell_run_note(unsigned long line, std::string text);

// Tells on standard error that the run's response file could not be read (`e`, as ReadCidFile
// returned it), if so.
void tell_unreadable_response_file(files::FileError e);

}  // namespace dv
