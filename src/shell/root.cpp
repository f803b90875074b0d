// Which workstation a run works on: --root DIR, else KORVO_ROOT, else (interactive starts only)
// the one the user chose, in a dialog or at an earlier start.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/files/files.h"
#include "platform/window/window.h"
#include "resources/message.h"
#include "resources/strings.h"
#include "shell/devadodu.h"

namespace dv {
namespace {

const res::Message<std::string_view> kRootNotDirectory{4453};  // "--root %s: that is not an existing directory ..."
constexpr int kChooseTitle = 4456;
// "%s holds no drive %c: (no subdirectory %c). ..." (the directory, the boot drive four times)
const res::Message<std::string_view, char, char, char, char> kNoBootDrive{4457};
constexpr int kNoneChosen = 4458;
constexpr int kRootHint = 4459;
const res::Message<std::string_view> kNotKept{4460};  // "The workstation chosen is not kept ...: %s"

std::optional<std::string>& root_from_option() {
  static std::optional<std::string> dir;
  return dir;
}

std::string korvo_root() {
  const char* v = std::getenv("KORVO_ROOT");
  return v != nullptr ? v : "";
}

// The file layer reads the root from KORVO_ROOT, once, when the workstation is set up.
void set_korvo_root(const std::string& host_dir) { ::setenv("KORVO_ROOT", host_dir.c_str(), 1); }

// A directory the user may take for a workstation: it holds the boot drive. Sets the root as a
// side effect; the caller sets up the workstation again once one is taken.
bool holds_boot_drive(const std::string& host_dir) {
  set_korvo_root(host_dir);
  std::string why;
  if (!files::init_workstation(&why)) return false;
  return files::is_directory(std::string(1, files::boot_drive()) + ":\\");
}

}  // namespace

void use_root_directory(const std::string& host_dir, bool from_option) {
  if (from_option) root_from_option() = host_dir;
  set_korvo_root(host_dir);
}

bool root_named() { return root_from_option().has_value() || !korvo_root().empty(); }

std::string root_problem(const std::string& why) {
  if (root_from_option()) return kRootNotDirectory.format(*root_from_option());
  if (korvo_root().empty()) return why + " " + res::load_string(kRootHint);
  return why;
}

bool choose_workstation_root(int argc, char** argv, std::string* why) {
  if (!win::initialize(win::Mode::interactive, argc > 0 ? 1 : 0, argv)) {
    if (why) *why = "the window system cannot be started.";
    return false;
  }
  // The last choice is taken as it is while it still is a workstation; otherwise the dialog
  // opens there, or in the user's home.
  const std::optional<std::string> remembered = win::remembered_workstation();
  if (remembered && holds_boot_drive(*remembered)) return true;
  std::string start = remembered.value_or("");
  if (start.empty()) {
    const char* home = std::getenv("HOME");
    start = home != nullptr && *home != '\0' ? home : "/";
  }
  const std::string title = res::load_string(kChooseTitle);
  for (;;) {
    std::optional<std::string> chosen = win::directory_dialog(title, start);
    if (!chosen) {
      if (why) *why = res::load_string(kNoneChosen);
      return false;
    }
    if (holds_boot_drive(*chosen)) {
      std::string not_kept;
      if (!win::remember_workstation(*chosen, &not_kept))
        std::fprintf(stderr, "devadodu: %s\n", kNotKept.format(not_kept).c_str());
      return true;
    }
    const char drive = files::boot_drive();
    win::message_box(win::kDesktop, kNoBootDrive.format(*chosen, drive, drive, drive, drive), res::load_string(100),
                     win::mb_ok | win::mb_icon_warning | win::mb_moveable);
    start = *chosen;
  }
}

}  // namespace dv
