#pragma once
// Unattended runs that this layer carries out for the controller.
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

// "/XCIDSIP": the SNA over TCP/IP settings start from their defaults, the run's response
// file is read with the "Devar" keywords, values the pages would refuse are replaced by
// their defaults (told on standard error), and the statements are written into CONFIG.SYS. A
// keyword with an empty value empties its field, so its statement leaves CONFIG.SYS.
void devar_unattended_run();

// "/XCIDQLT" and "/XCIDSGW": the Sockets over SNA record starts from its starting values, the
// run's response file is read with the "Quillet" keywords (values the pages would refuse
// keep their starting values, told on standard error), then the start file goes into
// quillet_bin_directory, the desktop objects are made (the configuration object runs the
// program from bin_directory), the mode statements go into CONFIG.SYS, and the start-up
// object goes when automatic start is off.
void quillet_unattended_run();

// Tells on standard error that the response file could not be read for the reason `e`
// (nothing for none).
void tell_unreadable_response_file(files::FileError e);

// "/XCIDMRV" and "/XCIDTRB": the NetBEUI over SNA record is reset and filled from the
// workstation, the run's response file is applied on top with the "Morvel" keywords
// (values the pages would refuse keep the workstation's, told on standard error),
// SUNDOFILEDIR names the Veltro NetBIOS library, and the whole configuration is written.
void morvel_unattended_run();

// "/XTRBDEL": the record the set-up read, with the removal rule applied, is written; no
// response file is read.
void morvel_removal_run();

}  // namespace dv
