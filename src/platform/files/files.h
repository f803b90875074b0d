#pragma once
// The workstation's file system and environment. The workstation is a host directory tree
// ($KORVO_ROOT) whose subdirectory X plays drive X:. Every path the rest of the program
// handles is a workstation path ("C:\CONFIG.SYS", "C:\VELTRO\TARBO.INI"); names are matched
// without regard to case; a file the program creates gets the name as the program spells it.
// Nothing outside platform/ touches POSIX or std::filesystem.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace files {

// ---- Errors ------------------------------------------------------------------------
enum class FileError {
  none = 0,
  not_found,          // the file does not exist (its directory does)
  path_not_found,     // a directory of the path, or the drive, does not exist
  access_denied,      // read-only attribute (no write permission bit), or a directory in the way
  sharing_violation,  // another process holds the file under an exclusive lock
  disk_full,
  invalid_handle,
  is_directory,       // a directory where a file is expected
  other,
};
// The platform's error number for an error (the numbers the messages show): not_found 2,
// path_not_found 3, access_denied 5, invalid_handle 6, sharing_violation 32, disk_full 112,
// is_directory 5, other 31.
int error_number(FileError e);
const char* error_name(FileError e);

// ---- The workstation ---------------------------------------------------------------
// Reads KORVO_ROOT, KORVO_BOOT_DRIVE, KORVO_PROGRAM, KORVO_CWD and the boot drive's CONFIG.SYS
// (its SET statements) with the KORVO_ENV_<NAME> overrides. false with a message in `error`
// when KORVO_ROOT is unset or not an existing directory. Calling it again re-reads everything.
bool init_workstation(std::string* error);
std::string root();              // host path of KORVO_ROOT
char boot_drive();               // 'C' unless KORVO_BOOT_DRIVE says otherwise (upper case)
std::string program_path();      // e.g. "C:\VELTRO\DEVADODU.EXE"
std::string current_directory(); // e.g. "C:\VELTRO" (no trailing backslash)

// Workstation environment variable, as CONFIG.SYS set it at start or KORVO_ENV_<NAME> overrides.
std::optional<std::string> env(std::string_view name);

// The path search: `name` is looked for in the current directory first, then in each
// directory of the list held by `variable` (";"-separated). Returns the full workstation path
// of the first match (directory as listed, file name as found), or nothing. Entries that do not
// exist or cannot be read are skipped.
std::optional<std::string> search_path(std::string_view name, std::string_view variable = "PATH");

// Full workstation path: a path with a drive stays; a relative one is taken against the current
// directory; "\X" against the current drive. A name beginning with "/" is a host path and is
// turned into the workstation path that names it when it lies under the root.
std::string full_path(std::string_view path);

// Host path for a workstation path: the existing components matched without case, the rest as
// spelled. Nothing when the drive letter is not a letter.
std::optional<std::string> host_path(std::string_view ws_path);
// Workstation path for a host path under the root, or nothing.
std::optional<std::string> workstation_path(std::string_view host);

// ---- Queries -----------------------------------------------------------------------
bool exists(std::string_view path);
bool is_file(std::string_view path);
bool is_directory(std::string_view path);
bool is_read_only(std::string_view path);
FileError set_read_only(std::string_view path, bool ro);
std::optional<std::uint64_t> file_size(std::string_view path);
// Ordinary files whose names match `pattern` ("C:\CONFIG.BK*", "*" and "?" wildcards, case
// ignored): their names (last component only, as stored), sorted.
std::vector<std::string> find_files(std::string_view pattern);
FileError make_directory(std::string_view path);

// ---- Whole-file operations ----------------------------------------------------------
// Reads every byte (no line-end translation).
FileError read_file(std::string_view path, std::string& bytes);
// Writes `bytes` as the file's whole new content, crash-safe (temporary file in the same
// directory with the old file's owner and mode, synced, renamed into place, directory synced).
FileError write_file(std::string_view path, std::string_view bytes);
FileError remove_file(std::string_view path);  // refuses read-only and locked files
FileError rename_file(std::string_view from, std::string_view to);
// Copies `from` over `to` (replacing it) crash-safe.
FileError copy_file(std::string_view from, std::string_view to);
// Makes `backup` a second name of `path` (hard link, or a copy where links fail) without
// touching `path`: the backup step of a rewrite, so the path never disappears.
FileError link_backup(std::string_view path, std::string_view backup);

// ---- Text reading ------------------------------------------------------------------
// Lines of a text file: CR LF and bare LF both end a line; the returned lines hold no line end.
// NUL and non-ASCII bytes are kept. `final_newline` tells whether the last line had its end.
struct TextLines {
  std::vector<std::string> lines;
  bool final_newline = true;
};
FileError read_lines(std::string_view path, TextLines& out);

// ---- Exclusive write handles -------------------------------------------------------
// A file opened for exclusive writing: others may neither read nor write it while it is open
// (the platform holds an exclusive flock on it). The new content goes to a temporary file and
// replaces the file on close, so a process killed at any instant leaves the old or the new
// content. With create: the file is created if missing and starts empty. Without: it must
// exist (not_found otherwise) and writing starts at its beginning over the old content, old
// text beyond the new end staying. Handles are positive numbers.
struct OpenResult {
  int handle = 0;
  FileError error = FileError::none;
};
OpenResult open_exclusive(std::string_view path, bool create);
// Text mode: a "\n" not preceded by "\r" is written as "\r\n".
FileError write_text(int handle, std::string_view text, size_t* written = nullptr);
FileError close_handle(int handle);  // commits the new content
bool is_open_handle(int handle);

// ---- Fault injection ---------------------------------------------------------------
// Faults that cannot be provoked for real, for tests: KORVO_FAULTS holds ";"-separated rules
//   <op>:<workstation path>:<error>[:<count>]
// op (case ignored): open (open_exclusive), create (open_exclusive or write_file of a file not
// there yet), write (write_text, write_file), read (read_file, read_lines), rename (rename_file,
// link_backup), remove (remove_file), copy (copy_file), link (link_backup copies instead of
// linking; the error itself is not reported). error: a FileError name (disk_full,
// access_denied, sharing_violation, other ...). count: how many times it fires (default 1,
// 0 = always). The path is a full workstation path, case ignored, "*" and "?" wildcards; "*"
// alone matches every file; rename, copy and link rules match either of their two paths.
// Malformed rules are reported on standard error and ignored. init_workstation re-reads the
// setting; inject_fault adds a rule from code (kept until clear_faults).
void inject_fault(std::string_view op, std::string_view path, FileError error, int count = 1);
void clear_faults();

}  // namespace files
