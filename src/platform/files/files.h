#pragma once
// The workstation's file system and environment. The workstation is a host directory tree
// ($KORVO_ROOT) whose subdirectory X plays drive X:. Every path the rest of the program
// handles is a workstation path ("C:\CONFIG.SYS", "C:\VELTRO\DEVADODU.HLP"); names are matched
// without regard to case; a file the program creates gets the name as the program spells it.
// Nothing outside platform/ touches POSIX or std::filesystem.
#include <cstdint>
#include <functional>
#include <memory>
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
  not_a_file,         // a FIFO, device or socket where a file is expected
  outside_root,       // a symbolic link on the path leads out of the workstation
  other,
};
// The platform's error number for an error (the numbers the messages show): not_found 2,
// path_not_found 3, access_denied 5, invalid_handle 6, sharing_violation 32, disk_full 112,
// is_directory 5, not_a_file 5, outside_root 3, other 31.
int error_number(FileError e);
const char* error_name(FileError e);

// ---- The workstation ---------------------------------------------------------------
// Reads KORVO_ROOT, KORVO_BOOT_DRIVE, KORVO_PROGRAM, KORVO_CWD and the boot drive's CONFIG.SYS
// (its SET statements) with the KORVO_ENV_<NAME> overrides. false with a message in `error`
// when KORVO_ROOT is unset or not an existing directory. Calling it again re-reads everything.
bool init_workstation(std::string* error);
// The first check of init_workstation alone, with its message: KORVO_ROOT is set and names an
// existing directory. Reads nothing on the workstation.
bool root_usable(std::string* error);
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

// Whether `ws` is a full workstation path of a file or directory beneath a drive: "X:\" and
// components none of which is empty, "." or "..", and no "/". What a journal may hold.
bool is_workstation_path(std::string_view ws);

// Host path for a workstation path: the existing components matched without case, the rest as
// spelled, symbolic links inside the workstation followed. Nothing when the drive letter is not
// a letter or a link on the path leads out of the workstation.
std::optional<std::string> host_path(std::string_view ws_path);
// Workstation path for a host path under the root, or nothing.
std::optional<std::string> workstation_path(std::string_view host);

// ---- Queries -----------------------------------------------------------------------
bool exists(std::string_view path);
bool is_file(std::string_view path);
bool is_directory(std::string_view path);
bool is_read_only(std::string_view path);
// What stands at `path` when it is not an ordinary file, for messages: "directory",
// "named pipe (FIFO)", "device", "socket"; "file" for an ordinary file, "" when nothing is there.
std::string kind_of(std::string_view path);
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
// `as_backup`: the copy is the sibling backup of `from` (CONFIG.TRB of CONFIG.SYS), which a
// run that leaves `from` as it found it does not make.
FileError copy_file(std::string_view from, std::string_view to, bool as_backup = false);
// Renames each pair in order, as one step: a pair with an empty target removes its file.
// Every source must be an ordinary file that may be changed and every target free (or freed by
// an earlier pair); missing sources are passed over. When one pair fails, those already done
// are undone and its error is returned, with the path it concerns in `failed` (when given).
struct Move {
  std::string from, to;
};
FileError move_files(const std::vector<Move>& moves, std::string* failed = nullptr);
// Whether the file at `path` could be renamed or removed now: none, or why not (not_found when
// nothing is there, is_directory, not_a_file, access_denied for a read-only file,
// sharing_violation for one another process holds). With `op` ("rename" or "remove") the rules
// of KORVO_FAULTS for that operation count here too, so that a fault meant for a step planned
// for later shows where the step is planned.
FileError changeable(std::string_view path, std::string_view op = {});

// A file read in pieces, so that a large one is never held whole (the journal's entries). It
// reads the disk under the sharing rules of read_file; a run's overlay is not consulted.
class FileReader {
 public:
  FileReader() = default;
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  ~FileReader();
  FileError open(std::string_view path);
  // Up to `n` bytes into `buf`; `got` 0 at the end.
  FileError read(char* buf, size_t n, size_t& got);

 private:
  int fd_ = -1;
};

// ---- Text reading ------------------------------------------------------------------
// Lines of a text file: CR LF and bare LF both end a line; the returned lines hold no line end.
// NUL and non-ASCII bytes are kept. `final_newline` tells whether the last line had its end.
struct TextLines {
  std::vector<std::string> lines;
  bool final_newline = true;
};
FileError read_lines(std::string_view path, TextLines& out);

// ---- Rewrites ----------------------------------------------------------------------
// A rewrite changes one file as one transaction under one exclusive flock, held from the open
// to the commit, so that runs of the program on one workstation (and other tools that take the
// lock) serialise and none of them rewrites from a stale copy:
//   1. open_rewrite locks the file, waiting up to the lock wait (KORVO_LOCK_WAIT) while another
//      process holds it, then checks that the path still names the file it locked (another
//      writer may have put a new file in its place meanwhile) and locks again if not. A file
//      that does not exist yet is created under a lock on its directory instead.
//   2. read_old reads the old content through the locked file, never through its name.
//   3. plan_move and plan_backup add what the commit does before the new content goes in:
//      renames and removals of other files (the rotation of numbered backups), and the backup of
//      the old content under a second name.
//   4. write_text and write_raw fill the new content, in a temporary beside the file.
//   5. commit_handle makes the moves, the backup and the new content in that order (undoing the
//      done steps when one fails, the handle staying open then), syncs the directory and ends
//      the handle; abort_handle drops everything and leaves every file as it was.
// Others may neither read nor write the file while the handle is open. A process killed at any
// instant leaves the file with its old or its new content. The new content keeps the old file's
// owner, group, mode bits and extended attributes. Handles are positive numbers.
struct OpenResult {
  int handle = 0;
  FileError error = FileError::none;
  // With need_old: the file exists but its content cannot be read (error says why); nothing
  // was opened, since what could not be read could not be kept.
  bool unreadable = false;
};
struct RewriteOptions {
  bool create = true;     // make the file when it does not exist (otherwise not_found)
  bool need_old = false;  // the old content is needed (it is to be backed up or copied)
  bool keep_old = false;  // the new content starts as the old one, written over from its start
};
OpenResult open_rewrite(std::string_view path, const RewriteOptions& options);
// The classic exclusive open: with create the file starts empty (created if missing); without,
// it must exist and writing starts at its beginning over the old content, old text beyond the
// new end staying.
OpenResult open_exclusive(std::string_view path, bool create);
// Whether the file existed when the handle was opened.
bool had_old_content(int handle);
// The file's content as it was when locked, read now through the lock (faults: read rules for
// `as_path`, the name the caller reads it by, or else the file's own path). A failed read
// marks the rewrite: it cannot be committed any more (commit_handle gives the read's error).
FileError read_old(int handle, std::string& bytes, std::string_view as_path = {});
FileError read_old(int handle, TextLines& out, std::string_view as_path = {});
// The same inside a run's transaction, without a copy: `kept` views the old content as the run
// keeps it until its commit. invalid_handle when the handle is no rewrite of a transaction
// (read_old serves then).
FileError read_old_kept(int handle, std::string_view& kept, std::string_view as_path = {});
// Renames (or, with an empty target, removes) a file at the commit, before the backup.
FileError plan_move(int handle, std::string_view from, std::string_view to);
// The backup of the old content the commit makes. Numbered: `backup` must be free at the commit,
// and becomes a second name of the old file (a copy where links fail), made in the instant
// before the new content replaces it, so the two never share their data after the run.
// Sibling (replace): the same, replacing any file of that name (which steps aside at the commit
// and comes back if the commit fails). Checks now
// what can be checked (a backup name in use, a rule of KORVO_FAULTS on the backup step); on
// failure `failed` (when given) gets the path the error concerns, the file's or the backup's.
FileError plan_backup(int handle, std::string_view backup, bool replace, std::string* failed = nullptr);
// Forgets the moves and the backup planned so far.
void forget_plan(int handle);
// Text mode: a "\n" not preceded by "\r" is written as "\r\n".
FileError write_text(int handle, std::string_view text, size_t* written = nullptr);
// Bytes as they are.
FileError write_raw(int handle, std::string_view bytes, size_t* written = nullptr);
// Commits; on failure nothing has changed and the handle stays open (retry or abort).
FileError commit_handle(int handle);
void abort_handle(int handle);
// Commits, and aborts when the commit fails: the handle is gone either way.
FileError close_handle(int handle);
bool is_open_handle(int handle);

// ---- Changes -----------------------------------------------------------------------
// Every change the layer makes to the workstation is told, once it has taken effect, to one
// optional observer (a run's record of what it did, a preview of a run). A rename is two
// changes (the source gone, the target made); a rewrite tells the backups its commit moved or
// removed, the backup it made and then the file itself, in the order they went in; a copy
// tells its target. make_directory tells a change with `directory` set (no bytes either side).
// set_read_only changes no bytes and is not told; neither are the layer's own temporaries.
// Bytes that could not be read (a file the run may write but not read) are told empty with
// `before_unread` or `after_unread` set. With no observer set nothing is read for it.
struct Change {
  std::string path{};                   // workstation path, as the file layer spells it
  std::optional<std::string> before{};  // bytes before; nullopt: it did not exist
  std::optional<std::string> after{};   // bytes after; nullopt: it is gone
  std::string backup{};                 // the backup this change made of `path`, if any
  bool directory = false;               // a directory was made at `path`
  bool before_unread = false;           // it existed, but its bytes before could not be read
  bool after_unread = false;            // it is there, but its bytes after could not be read
};
// Asked when a file that is there cannot be read inside a run's transaction (another program
// holds it past the lock wait, or it is refused): true tries the read again. Not asked for an
// injected fault, which stands for a file that stays unreadable. Empty: none is asked (an
// unattended run), and the read fails as it would.
using ReadFailureHandler = std::function<bool(std::string_view ws, FileError e)>;
void set_read_failure_handler(ReadFailureHandler handler);

using ChangeObserver = std::function<void(const Change&)>;
void set_change_observer(ChangeObserver observer);  // empty: none

// ---- Capture -----------------------------------------------------------------------
// While capturing, no change reaches the disk: each is made in an overlay in memory, and every
// read and query of the layer (reads, rewrites and their old content, existence and kind, the
// read-only attribute, sizes, listings, the path search, the checks before a change) sees the
// overlay over the disk, so that a run behaves as it would for real. The disk is only read, and
// its files are locked as a real run locks them (so the checks of a file another process holds
// come out the same). The observer hears nothing while capturing. A directory is not renamed
// while capturing (other). set_capture(true) starts a fresh overlay, set_capture(false) ends
// capturing (rewrites still open are dropped) and keeps what was captured for
// captured_changes().
void set_capture(bool on);
bool capturing();
// What the captured run changed, per path: `before` the disk's bytes when the path was first
// touched, `after` the overlay's at the end, `backup` the last backup made of it; in
// first-touched order, paths that end as they began left out. A directory made is a change
// with `directory` set.
std::vector<Change> captured_changes();
// Every backup the captured run made: the file's path and its backup's, in the order made
// (also of files whose bytes end as they began, which captured_changes leaves out).
struct CapturedBackup {
  std::string file;
  std::string backup;
};
std::vector<CapturedBackup> captured_backups();

// A look at what the run would do from here that is taken back afterwards (a review of a
// save): capture_snapshot keeps the overlay as it stands, and capture_restore puts it back
// exactly, so that the run goes on as if the look had never been made. What the look took
// besides is let go at the restore: the file locks taken since the snapshot, rewrites it left
// open, and the workstation's lock when the run did not hold it at the snapshot.
class CaptureSnapshot {
 public:
  CaptureSnapshot();
  ~CaptureSnapshot();
  CaptureSnapshot(CaptureSnapshot&&) noexcept;
  CaptureSnapshot& operator=(CaptureSnapshot&&) noexcept;
  struct Kept;

 private:
  friend CaptureSnapshot capture_snapshot();
  friend void capture_restore(CaptureSnapshot snapshot);
  std::unique_ptr<Kept> kept_;
};
CaptureSnapshot capture_snapshot();
void capture_restore(CaptureSnapshot snapshot);

// ---- Transactions --------------------------------------------------------------------
// A run changes the workstation as one transaction: every change is made in the capture
// overlay (every read sees it), under the workstation's lock, and goes to the disk all or
// nothing at the commit:
//   1. begin_transaction takes the workstation's lock (one lock on the root directory, always
//      taken before any file's, so that runs cannot deadlock), waiting up to the lock wait, and
//      starts capturing. Files a rewrite opens stay locked until the transaction ends, and a read
//      waits up to the lock wait for a file another process holds; a read of an existing file
//      that fails anyway keeps every change of that file from being committed.
//   2. commit_transaction locks the files to change in the order of their workstation paths,
//      checks that none was changed by another program since the run first touched it, stages
//      each new content in a synced temporary beside its file (a backup or copy of a file the run
//      replaces, moves or copies is a second name of that file's old inode instead), keeps the
//      old content of each file it replaces under a second name, writes the journal's intent
//      (made by `format` from the plan) and syncs it, replaces the files, syncs their
//      directories, and marks the intent complete. A failure on the way puts every file back.
//   3. finish_interrupted completes or takes back the transaction of a run that was killed
//      between its intent and its completion, from the records of its intent.
struct TxStep {
  std::string path{};                          // workstation path
  std::optional<std::string_view> before{};    // its bytes before; nullopt: it was not there
  std::optional<std::string_view> after{};     // after; nullopt: the run removes it
  bool before_unread = false;                // it was there, but its bytes could not be read
  bool after_unread = false;                 // a second name of a file whose bytes could not be read
  std::string backup{};                        // the backup the run made of it, if any
  std::string staged{};                        // workstation path of the temporary with `after`
  std::string kept{};                          // workstation path of the second name of the old file
};
struct TxPlan {
  std::vector<std::string> directories{};  // made by the run, parents first
  std::vector<TxStep> steps{};           // in the order the run first touched them
};
struct TxJournal {
  // Workstation path of the journal directory; empty: the workstation keeps no journal, and the
  // intent lives in a file of the root only while the commit runs.
  std::string directory{};
  std::string pending_name{};                                   // the intent's name in it
  std::function<std::string(const TxPlan&)> format{};           // the intent's bytes
  std::function<std::string()> final_name{};                    // the name of the completed entry
};
struct TxOutcome {
  FileError error = FileError::none;
  std::string failed{};        // the workstation path the error concerns
  std::string why{};           // what went wrong, for a message
  bool changed = false;      // something was committed
  bool retry = false;        // a failed commit may succeed when made again
  std::string entry{};         // workstation path of the completed entry, if any
  std::string journal_problem{};  // why the journal keeps no entry of a committed run
};
// When the workstation's lock is taken: now (a run that may write), now and shared with other
// readers (a check, which never commits), or only at the commit (an interactive run, whose user
// may keep the window open for long: the commit then refuses a file another program changed
// since the run first read it).
enum class TxLock { exclusive, shared, at_commit };
// false with the reason in `why` when the lock cannot be had.
bool begin_transaction(TxLock lock, std::string* why);
bool in_transaction();
TxOutcome commit_transaction(const TxJournal& journal);
// Drops everything staged and releases the locks; nothing reaches the disk.
void abort_transaction();

// The intent of an interrupted run: the intents found (the journal directory's pending file and
// the root's), as paths and bytes.
struct PendingIntent {
  std::string path{};  // workstation path, or host path for the root's
  std::string bytes{};
};
std::vector<PendingIntent> pending_intents(std::string_view journal_directory, std::string_view pending_name);
struct TxRecord {
  std::string path{}, staged{}, kept{};    // workstation paths
  std::optional<std::string> before_hash{};  // nullopt: the file was not there
  std::optional<std::string> after_hash{};   // nullopt: the run removes it
};
enum class Finished { forward, back };
// Completes (every staged content whole) or takes back the records' changes; the paths must all
// be workstation paths beneath the root, the staged and kept names temporaries in the directory
// of their file. `hash` gives the hash of bytes as the records hold them.
FileError finish_interrupted(const std::vector<TxRecord>& records,
                             const std::function<std::string(std::string_view)>& hash, Finished& how,
                             std::string* why);
// Renames (or with an empty `to`, removes) an intent file once it is finished.
FileError settle_intent(const PendingIntent& intent, std::string_view to);
// Takes the workstation's lock for a start that only looks for an interrupted run.
bool lock_workstation(bool exclusive, std::string* why);
// Whether this process holds the workstation's lock exclusively.
bool holds_workstation_lock();
void unlock_workstation();

// ---- Waiting -----------------------------------------------------------------------
// The pause before a retry the user asked for (KORVO_RETRY_PAUSE, milliseconds), so that a
// file another program is about to release gets the time to be released.
void pause_before_retry();
// Tests only: KORVO_DELAYS="<point>:<ms>[-<max ms>];..." sleeps (a random time in the range)
// at the points "lock" (before a rewrite's locks), "list" (after find_files read the directory)
// and "commit" (before a commit's first step), to widen the windows in which concurrent runs
// could interleave. KORVO_SYNC=0: nothing is synced to disk (fuzzing).

// ---- Fault injection ---------------------------------------------------------------
// Faults that cannot be provoked for real, for tests: KORVO_FAULTS holds ";"-separated rules
//   <op>:<workstation path>:<error>[:<count>]
// op (case ignored): open (open_rewrite, open_exclusive), create (a rewrite or write_file of a
// file not there yet), write (write_text, write_raw, write_file), read (read_file, read_lines,
// read_old), rename (rename_file, move_files, changeable with "rename", and plan_backup for the
// pair file and backup: the backup stands for renaming the file), remove (remove_file, the
// removals of move_files, changeable with "remove"), copy (copy_file), link (a backup link of a
// commit is made as a copy, as where links fail; the error itself is not reported), commit (a
// step of a commit: the rule's path is the backup for the backup step, the file itself for
// putting the new content in place, write_file's too). error: a FileError name (disk_full,
// access_denied, sharing_violation, other ...). count: how many times it fires (default 1,
// 0 = always). The path is a full workstation path, case ignored, "*" and "?" wildcards; "*"
// alone matches every file; rename, copy and link rules match either of their two paths.
// Malformed rules are reported on standard error and ignored. init_workstation re-reads the
// setting; inject_fault adds a rule from code (kept until clear_faults).
void inject_fault(std::string_view op, std::string_view path, FileError error, int count = 1);
void clear_faults();

}  // namespace files
