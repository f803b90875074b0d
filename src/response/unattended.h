#pragma once
// Unattended runs that this layer carries out for the controller.

namespace dv {

// "/XCIDSIP": the SNA over TCP/IP settings start from their defaults, the response file
// CIDFilename is read with the "Devar" keywords, values the pages would refuse are replaced by
// their defaults (told on standard error), and the statements are written into CONFIG.SYS. A
// keyword with an empty value empties its field, so its statement leaves CONFIG.SYS.
void devar_unattended_run();

// "/XCIDMRV" and "/XCIDTRB": the NetBEUI over SNA record is reset and filled from the
// workstation, the response file CIDFilename is applied on top with the "Morvel" keywords
// (values the pages would refuse keep the workstation's, told on standard error),
// SUNDOFILEDIR names the Veltro NetBIOS library, and the whole configuration is written.
void morvel_unattended_run();

// "/XTRBDEL": the record the set-up read, with the removal rule applied, is written; no
// response file is read.
void morvel_removal_run();

}  // namespace dv
