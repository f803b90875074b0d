// What --help and --version print. The usage text is the short form of the manual page
// (docs/man/devadodu.1.scd): keep the two telling the same.
#include <string>

#include "shell/devadodu.h"

// Both come from the build (cmake/packaging.cmake), so the package, the manual and the
// program name one version.
#ifndef DEVADODU_VERSION
#error "the build defines DEVADODU_VERSION"
#endif
#ifndef DEVADODU_DATA_DIR
#error "the build defines DEVADODU_DATA_DIR"
#endif

namespace dv {

// The text is joined while compiling: adjacent string literals become one, so a build that defines
// DEVADODU_VERSION as "1.0", quotes included, gives "devadodu 1.0" and a line break. The #error
// guard above only proves that the macro is defined; a bare 1.0 without quotes passes the guard
// and then fails to compile here. Keep the blanks around the macro name, because a name that
// touches the closing quote of a literal is read as a literal suffix and is not expanded. The line
// break is already part of the result, so a caller that prints it adds none.
std::string version_text() { return "devadodu " DEVADODU_VERSION "\n"; }

// Returns one fixed text, the same for every run: it asks neither the switch table nor the run
// mode, and the only part that varies between builds is DEVADODU_DATA_DIR. Nothing ties the
// wording to the code while compiling, so a switch added to the table, a long option, an exit
// status or a figure such as the journal's 20 entries has to be changed here by hand as well. No
// formatting is applied either, so $KORVO_ROOT and <NAME> reach the user exactly as written. Like
// version_text(), the result ends with its own line break.
std::string usage_text() {
  // In a raw literal each backslash, quote and line break counts as itself, so C:\CID\SIP.RSP
  // needs no doubling, and any indentation added here would show in the output. The text starts
  // right behind the opening parenthesis to avoid an empty first line. The literal ends at the
  // first closing parenthesis directly followed by a quote: the reverse order, as in the
  // "file:line: keyword: what" example under --check, is harmless. Macros are not expanded inside
  // it, so it is closed before DEVADODU_DATA_DIR and opened again after it; the second part begins
  // with the line break that ends the directory's line.
  return R"(Usage: devadodu [--root DIR] [SWITCH [FILE]]
       devadodu [--root DIR] --strict UNATTENDED-SWITCH [FILE]
       devadodu [--root DIR] --undo [--force] | --history
       devadodu [--root DIR] --export COMPONENT [FILE]
       devadodu [--root DIR] --check [--json] UNATTENDED-SWITCH [FILE]
       devadodu --help | -h | --version

Configures the Veltro networking components (Sockets over SNA, SNA over TCP/IP,
NetBEUI over SNA) of the Korvo workstation whose drives are the directories
under DIR (--root DIR, else $KORVO_ROOT): interactively in a notebook window,
or unattended from a response file.

Interactive runs (a display is needed):
  (none)              every installed component
  /QLT /SGW /SIP      Sockets over SNA, its Gateway, SNA over TCP/IP only
  /TRB /MRV           NetBEUI over SNA only
  /LFWMGR /BOOKS /PSCRIPT   as no switch
  /CIDQLT /CIDSGW /CIDSIPV1 /CIDSIPV2 /CIDMRV /CIDTRB
                      create a response file and install command file for one
                      component: the response-file page, then its pages
  /CIDLFW /CIDSGWBK /CIDQLTBK /CIDSIPBK /CIDMRVBK /CIDTRBBK
  /CIDSGWPS /CIDQLTPS /CIDSIPPS /CIDMRVPS /CIDTRBPS
                      create a documentation response file: the response-file
                      page only

Unattended runs (no window, no display, no questions):
  /XCIDQLT FILE, /XCIDSGW FILE   Sockets over SNA, or its Gateway
  /XCIDSIP FILE                  SNA over TCP/IP
  /XCIDMRV FILE, /XCIDTRB FILE   NetBEUI over SNA
  /XTRBDEL                       remove NetBEUI over SNA
  /X                             nothing

Switches are compared without regard to case; the first switch that selects
pages ends the scan. FILE is a workstation path ('C:\CID\SIP.RSP' in single
quotes, so that the shell keeps its backslashes, or relative to the
workstation's current directory) or a host path beginning with "/".
Unattended runs tell on standard error what --check finds in their FILE.

Example:
  KORVO_ROOT=/tmp/ws devadodu --check /XCIDSIP 'C:\CID\SIP.RSP'

Options (an argument that begins with "--" and is none of these is a usage
error: nothing is done):
  --root DIR   the workstation is the host directory DIR (over KORVO_ROOT);
               an interactive start with neither lets you choose it in a
               dialog and keeps the choice for the next start
  --strict     with an unattended switch: anything a check would tell about
               the run (a keyword misspelt, a value not used, ...) ends it
               before it writes anything, with exit status 1
  --check      with an unattended switch: make the run with every change kept
               in memory, so nothing on the workstation changes, and print
               what it finds in the response file ("file:line: keyword: what")
               and a unified diff of every file it would change, create or
               remove, the desktop store and the backups included
  --json       with --check: the same as one JSON document (diagnostics, and
               per file its action, SHA-256 before and after and its diff)
  --help, -h   print this text and exit
  --version    print the version and exit
  --undo       take back the last run the journal holds that is not undone;
               refused, changing nothing, when one of its files was changed
               since (standard error names it)
  --force      with --undo: put back the files changed since, too
  --history    list the journal's entries, newest first
  --export COMPONENT [FILE]
               write the workstation's configuration of COMPONENT (qlt, sgw,
               sip or mrv) as an Install response file for /XCIDQLT, /XCIDSGW,
               /XCIDSIP or /XCIDMRV, to FILE or to standard output; nothing on
               the workstation changes. Exit 0 written, 1 FILE not written, a
               file of the component that cannot be read, or a value no
               response file can carry, 2 usage, 4 not installed

Every run that changes the workstation is recorded in the journal, the last
20 entries in the program's directory (C:\VELTRO\DEVADODU.JNL): its time,
switches, and per file the backup made and SHA-256 before and after, with
copies of the old contents that --undo puts back.

Environment:
  KORVO_ROOT         host directory holding the drives (or --root DIR)
  KORVO_BOOT_DRIVE   boot drive letter (C)
  KORVO_PROGRAM      workstation path of the program (C:\VELTRO\DEVADODU.EXE)
  KORVO_CWD          workstation's current directory (the program's directory)
  KORVO_ENV_<NAME>   sets the workstation variable NAME (else from CONFIG.SYS)
  KORVO_ANSWERS, KORVO_FAULTS, KORVO_QUIT_AFTER_SHOW   for tests

Exit status: 0 every normal end, unattended runs whatever they found;
1 an unattended switch without its FILE, a rewrite that could not be made
safely (its old content unreadable, no backup possible in an unattended run,
a failed write: the file is left as it was), /XTRBDEL that cannot remove
TARBO.INI, or --strict with something to tell; 2 the workstation (--root,
KORVO_ROOT) or the display unusable, or a usage error such as an unknown
option.
--undo: 0 undone, 1 refused or a file could not be put back, 2 nothing to
undo or a usage error (--undo and --history take no other argument but
--root DIR).
--check: 0 nothing would change and nothing to tell, 1 diagnostics, 3 changes
only, 2 no unattended switch or the switch without its FILE.

Every file rewritten keeps a backup: CONFIG.SYS the next of CONFIG.BK1 to .BK9.
A demo workstation and example response files: )" DEVADODU_DATA_DIR R"(
More in the manual: man devadodu
Response files: man 5 devadodu-response; the journal: man 5 devadodu-journal
)";
}

}  // namespace dv
