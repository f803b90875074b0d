#pragma once
// Unattended runs that this layer carries out for the controller.

namespace dv {

// "/XCIDSIP": the SNA over TCP/IP settings start from their defaults, the response file
// CIDFilename is read with the "Devar" keywords, values the pages would refuse are replaced by
// their defaults (told on standard error), and the statements are written into CONFIG.SYS. A
// keyword with an empty value empties its field, so its statement leaves CONFIG.SYS.
void devar_unattended_run();

}  // namespace dv
