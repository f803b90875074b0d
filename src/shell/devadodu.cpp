// Process entry: the command line, the workstation and the display are checked before any
// window exists; then the main window is loaded, set up, shown and run until the quit message.
#include "shell/devadodu.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "admin/check.h"
#include "admin/export_command.h"
#include "admin/journal_command.h"
#include "admin/run_transaction.h"
#include "platform/files/files.h"
#include "platform/window/help.h"
#include "platform/window/window.h"
#include "resources/message.h"
#include "resources/strings.h"
#include "notebook/component.h"
#include "notebook/globals.h"
#include "notebook/runmode.h"
#include "shell/review.h"
#include "shell/sections.h"

namespace dv {
namespace {

inline constexpr int kMainWindowTemplate = 100;
inline constexpr int kNotebookId = 800;
inline constexpr int kQueueSize = 30;

// Failures of the host, not of the workstation's configuration: told and ended with 2.
int host_failure(const std::string& what) {
  std::fprintf(stderr, "devadodu: %s\n", what.c_str());
  return 2;
}

// --check and --json used wrongly: told and ended with 2, before anything is looked at.
int usage_failure(const std::string& what) {
  std::fprintf(stderr, "devadodu: %s\n", what.c_str());
  return 2;
}
constexpr int kCheckWithoutSwitch = 4420;
constexpr int kJsonWithoutCheck = 4421;
constexpr int kRootWithoutDirectory = 4452;
constexpr int kStrictWithoutSwitch = 4454;
constexpr int kStrictEnds = 4455;
const res::Message<std::string_view> kNeedsFileName{4422};  // "%s needs the name of a response file ..."

bool quit_after_show() {
  const char* v = std::getenv("KORVO_QUIT_AFTER_SHOW");
  return v != nullptr && *v != '\0' && std::string(v) != "0";
}

bool g_help_created = false;

std::vector<std::string> arguments_of(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] != nullptr ? argv[i] : "");
  return args;
}

bool put(const std::string& text, std::FILE* to) { return text.empty() || std::fputs(text.c_str(), to) != EOF; }

const res::Message<std::string_view> kNotSaved{4440};       // "The changes could not be saved: %s ... retry?"
const res::Message<std::string_view> kNotSavedFinal{4441};  // "The changes could not be saved: %s ..."
const res::Message<std::string_view, std::string_view> kNotRead{4442};  // "The file: ... cannot be read at this time (%s) ... retry?"

// An interactive user may try a read again that another program stood in the way of.
bool ask_read_again(std::string_view ws, files::FileError e) {
  if (win::message_box(win::kDesktop, kNotRead.format(ws, files::error_name(e)), MessageTitle,
                       win::mb_retrycancel | win::mb_icon_error | win::mb_moveable) != win::answer_retry)
    return false;
  files::pause_before_retry();
  return true;
}

// The arguments of the run whose transaction is open, for its commit at an early exit.
std::vector<std::string>& run_arguments() {
  static std::vector<std::string> a;
  return a;
}

// A run killed during an earlier commit is finished before anything else is looked at.
void finish_interrupted(std::string_view program_dir) {
  std::string said = admin::finish_interrupted_run(program_dir);
  if (!said.empty()) std::fputs(said.c_str(), stderr);
}

// Commits the run's transaction: its changes go to the workstation all or nothing. An
// interactive user may retry a commit that failed. false when nothing could be committed.
bool commit_run(const std::vector<std::string>& args) {
  for (;;) {
    admin::RunCommit c = admin::commit_run(bin_directory, args);
    if (!c.said.empty()) std::fputs(c.said.c_str(), stderr);
    if (!c.problem.empty()) std::fprintf(stderr, "devadodu: %s\n", c.problem.c_str());
    if (c.error == files::FileError::none) return true;
    if (!run_mode().interactive || !win::display_available(nullptr)) {
      files::abort_transaction();
      return false;
    }
    if (!c.retry) {
      // Made again it would fail again: told, and the run ends without its changes.
      win::message_box(win::kDesktop, kNotSavedFinal.format(c.problem), MessageTitle,
                       win::mb_ok | win::mb_icon_error | win::mb_moveable);
      files::abort_transaction();
      return false;
    }
    if (win::message_box(win::kDesktop, kNotSaved.format(c.problem), MessageTitle,
                         win::mb_retrycancel | win::mb_icon_error | win::mb_moveable) != win::answer_retry) {
      files::abort_transaction();
      return false;
    }
    files::pause_before_retry();
  }
}

bool g_strict = false;

// Under --strict a run with anything to tell writes nothing: the transaction is dropped.
bool strict_ends_run() {
  if (!g_strict || !admin::run_has_diagnostics()) return false;
  files::abort_transaction();
  std::fprintf(stderr, "devadodu: %s\n", res::load_string(kStrictEnds).c_str());
  return true;
}

// A run the program ends early (a write it cannot retry) keeps what it decided until then, as
// every earlier file of it would have been written; under --strict that end is itself a thing
// to tell, and nothing is kept.
void commit_at_exit() {
  take_back_review();
  if (!files::in_transaction() || admin::checking()) return;
  if (g_strict) {
    admin::note_early_end();
    if (strict_ends_run()) return;
  }
  (void)commit_run(run_arguments());
}

// "--export COMPONENT [FILE]": the workstation is read as the run without switches reads it,
// headless, and nothing of it is changed.
int export_run(const std::vector<std::string>& args) {
  auto parsed = admin::parse_export_arguments(args);
  if (const std::string* usage = std::get_if<std::string>(&parsed)) {
    std::fprintf(stderr, "devadodu: %s\n", usage->c_str());
    return admin::kExportUsage;
  }
  std::string why;
  if (!files::init_workstation(&why)) return host_failure(root_problem(why));
  finish_interrupted(program_directory(files::program_path()));
  // Read under the workstation's lock, shared with other readers: never a run's half-made state.
  if (!files::lock_workstation(false, &why)) {
    std::fprintf(stderr, "devadodu: %s; nothing was exported.\n", why.c_str());
    return 1;
  }
  if (!win::initialize(win::Mode::headless)) return host_failure("the window system cannot be started.");
  bin_directory = program_directory(files::program_path());
  chBootDrive = files::boot_drive();
  MessageTitle = res::load_string(100);
  shell::install_default_sections();
  int code = admin::run_export(std::get<admin::ExportRequest>(parsed));
  win::terminate();
  return code;
}

}  // namespace

bool open_main_window() {
  hwndMainWindow = win::load_dialog(win::kDesktop, win::kDesktop, ClientWndProc, kMainWindowTemplate);
  if (hwndMainWindow == 0) return false;
  hwndNotebook = win::window_from_id(hwndMainWindow, kNotebookId);
  shell::install_default_sections();

  g_help_created = false;
  if (run_mode().interactive && CreateHelp()) {
    g_help_created = true;
    help::associate(hwndMainWindow);
  }

  win::send_message(hwndMainWindow, UM_SETUP);
  if (run_mode().interactive) win::show(hwndMainWindow, true);

  MessageTitle = res::load_string(100);
  win::set_window_list_title(hwndMainWindow, MessageTitle);

  skip_section_page_on_top();
  ShowCursor();
  return true;
}

void end_of_run_steps() {
  if (hwndMainWindow == 0) return;
  for (const notebook::Component& c : notebook::components())
    if (c.end_of_run != nullptr) c.end_of_run();
}

void close_main_window() {
  // Each section saves what it has to in notebook order while its pages still exist; then
  // the windows go, and the pages only release what they hold.
  end_of_run_steps();
  if (hwndMainWindow != 0) win::destroy_window(hwndMainWindow);
  hwndMainWindow = 0;
  hwndNotebook = 0;
  if (g_help_created) DestroyHelpInstance();
  g_help_created = false;
}

}  // namespace dv

int devadodu_main(int argc, char** argv) {
  using namespace dv;

  // The long options answer before anything else is looked at: they need no workstation and
  // no display.
  std::vector<std::string> args = arguments_of(argc, argv);
  LongOption option = find_long_option(args);
  if (option == LongOption::help || option == LongOption::version) {
    std::string text = option == LongOption::help ? usage_text() : version_text();
    if (std::fputs(text.c_str(), stdout) == EOF || std::fflush(stdout) != 0)
      return host_failure("standard output cannot be written.");
    return 0;
  }
  // A mistyped option of ours would otherwise be ignored by the scan, and the run made for real.
  if (std::optional<std::string> unknown = unknown_option(args)) return usage_failure(unknown_option_text(*unknown));
  if (const RootOption root = take_root_option(args); root.given) {
    if (root.missing_directory) return usage_failure(res::load_string(kRootWithoutDirectory));
    use_root_directory(root.directory, true);
  }
  if (option == LongOption::export_configuration) return export_run(args);

  // --undo and --history need the workstation, but neither the scan nor a display.
  if (admin::JournalRequest journal = admin::find_journal_command(args);
      journal.command != admin::JournalCommand::none) {
    std::string why;
    if (journal.command != admin::JournalCommand::usage_error) {
      if (!files::init_workstation(&why)) return host_failure(root_problem(why));
      // --undo finishes an interrupted run itself, under the lock it takes.
      if (journal.command == admin::JournalCommand::history) finish_interrupted(program_directory(files::program_path()));
    }
    admin::CommandOutcome o = admin::run_journal_command(journal, program_directory(files::program_path()), args);
    if (!put(o.out, stdout) || std::fflush(stdout) != 0) return host_failure("standard output cannot be written.");
    put(o.err, stderr);
    return o.exit_code;
  }
  const CheckOptions check = take_check_options(args);
  if (check.json && !check.check) return usage_failure(res::load_string(kJsonWithoutCheck));

  // The scan only makes the run mode, so a missing response-file name is answered before anything
  // else is looked at.
  if (scan_command_line(args) == ScanResult::missing_file_name) {
    // The switch that lacks its name is the last argument.
    std::fprintf(stderr, "devadodu: %s\n",
                 kNeedsFileName.format(args.empty() ? "the unattended switch" : args.back()).c_str());
    return check.check ? admin::kCheckUsage : 1;
  }
  if (check.check && run_mode().interactive) return usage_failure(res::load_string(kCheckWithoutSwitch));
  if (check.strict && run_mode().interactive) return usage_failure(res::load_string(kStrictWithoutSwitch));
  if (!run_mode().interactive && !shell::unattended_action_applies()) return nothing_to_do_run(args, check);

  std::string why;
  // An interactive start that names no workstation (from the desktop, say) lets the user
  // choose one; unattended runs never ask.
  if (run_mode().interactive && !root_named()) {
    if (!win::display_available(&why)) {
      // Nobody can choose one here: both are missing.
      std::string none;
      (void)files::root_usable(&none);
      std::fprintf(stderr, "devadodu: %s\n", root_problem(none).c_str());
      return host_failure(why);
    }
    if (!choose_workstation_root(argc, argv, &why)) {
      win::terminate();
      return host_failure(why);
    }
  }
  if (!files::init_workstation(&why)) {
    win::terminate();
    return host_failure(root_problem(why));
  }
  if (run_mode().interactive && !win::display_available(&why)) return host_failure(why);
  // An unattended run finishes an interrupted one once it holds the workstation's lock.
  if (run_mode().interactive || check.check) finish_interrupted(program_directory(files::program_path()));

  // The toolkit sees the program name only: the arguments are this program's, and an
  // unknown one does nothing (a "-platform" or "-style" would otherwise be obeyed).
  if (!win::initialize(run_mode().interactive ? win::Mode::interactive : win::Mode::headless, argc > 0 ? 1 : 0, argv))
    return host_failure("the window system cannot be started.");
  if (!win::create_message_queue(kQueueSize) || !win::register_class("TCPIPCFG", ClientWndProc)) {
    win::terminate();
    return host_failure("the window class TCPIPCFG cannot be registered.");
  }

  // Known before set-up so that the unattended writers find the program's files and their
  // message boxes have their title.
  bin_directory = program_directory(files::program_path());
  chBootDrive = files::boot_drive();
  MessageTitle = res::load_string(100);

  // Every change from the set-up on is the run's transaction; a check commits nothing. An
  // interactive run takes the workstation's lock only to commit, so that its window may stay
  // open; an unattended one holds it from before its first read.
  if (check.check) {
    if (!admin::begin_check({unattended_switch(args), check.json}, &why)) {
      win::destroy_message_queue();
      win::terminate();
      std::fprintf(stderr, "devadodu: %s; nothing was changed.\n", why.c_str());
      return 1;
    }
  } else {
    std::string said;
    const bool begun =
        admin::begin_run(run_mode().interactive ? files::TxLock::at_commit : files::TxLock::exclusive, bin_directory, &why, &said);
    if (!said.empty()) std::fputs(said.c_str(), stderr);
    if (!begun) {
      win::destroy_message_queue();
      win::terminate();
      std::fprintf(stderr, "devadodu: %s; nothing was changed.\n", why.c_str());
      return 1;
    }
    run_arguments() = args;
    if (run_mode().interactive) files::set_read_failure_handler(ask_read_again);
    g_strict = check.strict;
    (void)res::load_string(kStrictEnds);  // for the exit handler
    static const bool registered = std::atexit(commit_at_exit) == 0;
    (void)registered;
    // What a check would say about the response file, told before the run begins.
    if (!run_mode().interactive) admin::tell_response_file_findings();
  }
  if (!open_main_window()) {
    files::abort_transaction();
    if (check.check) admin::abandon_check();
    win::destroy_message_queue();
    win::terminate();
    return host_failure("the main window cannot be loaded.");
  }

  if (run_mode().interactive && quit_after_show()) win::post_quit();
  win::run_message_loop();

  close_main_window();
  if (!check.check && strict_ends_run()) {
    win::destroy_message_queue();
    win::terminate();
    return 1;
  }
  const bool committed = check.check || commit_run(args);
  win::destroy_message_queue();
  win::terminate();
  if (check.check) return admin::end_check();
  return !committed || (!run_mode().interactive && WriteFailed) ? 1 : 0;
}
