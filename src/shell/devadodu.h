#pragma once
// The application shell: process entry, command line and run modes, the installed checks,
// the notebook controller (ClientWndProc), the close dialog and the small window utilities
// every page uses.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "notebook/component.h"
#include "platform/window/window.h"

// Process entry (called by main.cpp). Exit codes: 0 normal end (also after --help and
// --version), 1 unattended switch without its file name, 2 the workstation (KORVO_ROOT), the
// display or the window system is unusable, or --help/--version cannot write their text;
// --undo and --history end with the codes of admin/journal_command.h, --export with those of
// admin/export_command.h. A run that changes the workstation is journalled
// (admin/journal_recorder.h).
//
// KORVO_QUIT_AFTER_SHOW=1 makes an interactive run end right after the main window has been
// shown and given its focus, as if the user had closed it at once without changes (start-up
// timings, screenshots).
int devadodu_main(int argc, char** argv);

namespace dv {

// ---- Command line ------------------------------------------------------------------
enum class ScanResult { ok, missing_file_name };

// Scans the arguments after the program name into the run mode (notebook/runmode.h): the
// switches it matches are added to the run mode there is, so the caller resets it first when
// it wants a fresh run (reset_globals()).
ScanResult scan_command_line(const std::vector<std::string>& args);
ScanResult scan_command_line(int argc, char** argv);

// Every switch the scan knows, in table order (the usage text and the manual list them all).
std::vector<std::string> known_switches();

// The program's own long options. They are looked for in every argument, spelled exactly so;
// --help and --version win wherever they stand (the first one found), then --export. The scan
// ignores them.
enum class LongOption { none, help, version, export_configuration };
LongOption find_long_option(const std::vector<std::string>& args);
LongOption find_long_option(int argc, char** argv);

// --check, --json and --strict, anywhere on the line: taken out of `args` (so that the scan and
// the response-file name never see them).
struct CheckOptions {
  bool check = false;
  bool json = false;
  bool strict = false;  // with an unattended switch: anything to tell ends the run before it writes
};
CheckOptions take_check_options(std::vector<std::string>& args);

// Arguments that begin with "--" are ours: the first one that is no option of the program (the
// directory after --root is never taken for one), or nothing. The text that tells it names the
// option meant when one is close (two slips at most, or the name before a "=").
std::optional<std::string> unknown_option(const std::vector<std::string>& args);
std::optional<std::string> option_meant(std::string_view unknown);
std::string unknown_option_text(const std::string& option);

// "--root DIR", wherever it stands, taken out of `args`; the last one given wins.
struct RootOption {
  bool given = false;
  bool missing_directory = false;  // --root was the last argument
  std::string directory;
};
RootOption take_root_option(std::vector<std::string>& args);

// ---- The workstation's root (root.cpp) ----------------------------------------------
// The root a run uses: --root DIR wins over KORVO_ROOT, which the file layer reads.
void use_root_directory(const std::string& host_dir, bool from_option);
// Whether a root is named at all: by --root, or by a KORVO_ROOT that is not empty.
bool root_named();
// What standard error says when the file layer finds the root unusable (`why` its reason): said
// of --root when the root came from there, with the hint of --root when none was named.
std::string root_problem(const std::string& why);
// An interactive start that names no root: the window system is started, and the workstation
// the user chose last time is taken (it is remembered in the user's configuration), else the
// user chooses one in a directory dialog, which is then remembered. false when none was chosen
// (`why` says so) or the window system could not be started.
bool choose_workstation_root(int argc, char** argv, std::string* why);
// The unattended switch whose action the scan of `args` leads to, upper case ("/XCIDQLT", or
// "/XTRBDEL" when it comes first in the action order, or "/X"); empty when the run is
// interactive.
std::string unattended_switch(const std::vector<std::string>& args);

// An unattended run without an action ("/X"): the root is checked and nothing on the
// workstation is read or written; under --check the (empty) report is printed. The exit code.
int nothing_to_do_run(const std::vector<std::string>& args, const CheckOptions& check);

// What --help and --version print (usage.cpp): a short form of the manual, and
// "devadodu <version>" with the version the build was given.
std::string usage_text();
std::string version_text();

// ---- Page conditions, evaluated at set-up in notebook order ------------------------
// The response-file page: an interactive run about a response file.
bool cid_page_wanted();
// Whether the run shows a section's pages: its own condition, else the rule over the switches
// of the run and its installed checks (its switch ids and checks in its Component entry).
bool section_pages_wanted(const notebook::Component& section);

// The directory part of a workstation file path, without the trailing backslash
// ("C:\VELTRO\DEVADODU.EXE" -> "C:\VELTRO").
std::string program_directory(std::string_view program_path);

// ---- The main window -----------------------------------------------------------------
// What the run does between starting the window system and its message loop: loads the main
// window (template 100), creates the help facility in an interactive run, sends set-up,
// shows the window, enters it in the window list, skips a section page on top and sets the
// focus. false when the main window cannot be loaded.
bool open_main_window();
// Runs each section's end-of-run step (saving unless told to discard), then destroys the main
// window and the help facility.
void close_main_window();
// Each section's end-of-run step, in notebook order, while the main window and its pages exist.
void end_of_run_steps();

// ---- Controller and utilities --------------------------------------------------------
win::Result ClientWndProc(win::Window w, win::Msg m, win::Param p1, win::Param p2);
win::Result cfg_close_proc(win::Window w, win::Msg m, win::Param p1, win::Param p2);
bool CreateHelp();
void DestroyHelpInstance();

// The close request: change detection, the close dialog when something changed, and the
// quit message when the run is to end. ClientWndProc calls it for msg_close.
void close_request();
// "Save changes and exit": each section checks (and NetBEUI over SNA writes) its changes in
// notebook order; the first that fails keeps the notebook open for corrections (false, and
// `closing` cleared). Else `closing` is set.
bool save_changes();

// After set-up (and after main shows the window): a skipped section page on top is replaced
// by its first working page.
void skip_section_page_on_top();

// The close dialog while it is open (tests drive it), else 0.
win::Window close_dialog_window();

}  // namespace dv
