// The desktop objects of Sockets over SNA (or its Gateway): the component folder with a
// program object that runs the start file and one that runs this configuration program, and
// the start-up folder object that runs the start file at every system start.
#include "files/parser.h"
#include "notebook/globals.h"
#include "platform/desktop/desktop.h"
#include "platform/files/files.h"
#include "resources/strings.h"
#include "sockets/snaini.h"

namespace dv {
namespace {

// One set of object IDs and titles for each of the two variants, so the code below picks a set
// once and is otherwise the same for both. The start file needs two IDs because its object in the
// folder and its object in the start-up folder can exist side by side.
struct ObjectNames {
  const char* folder_id;
  const char* folder_title;
  const char* start_id;       // in the component folder
  const char* startup_id;     // in the start-up folder
  const char* start_title;    // both start objects
  const char* config_id;
  const char* config_title;
};

constexpr ObjectNames kGatewayNames{"<VLGWFOLDER>", "Veltro Sockets over SNA Gateway", "<VLGWFSTART>",
                                    "<VLGWSTART>",  "Start Veltro Sockets Gateway",    "<VLGWCONFIG>",
                                    "Configure Veltro Sockets Gateway"};
constexpr ObjectNames kQuilletNames{"<VLQUILFOLDER>", "Veltro Sockets over SNA", "<VLQUILFSTART>",
                                    "<VLQUILSTART>",  "Start Veltro Sockets over SNA", "<VLQUILCONFIG>",
                                    "Configure Veltro Sockets over SNA"};

constexpr int kStartFileString = 3529;  // "QXSTART.CMD"
constexpr int kGatewayNotDeleted = 3104;
constexpr int kQuilletNotDeleted = 3103;

std::string upper_directory(std::string_view dir) {
  std::string d = qlt_directory(dir);
  Upper_Case(d);
  return d;
}

// Both start objects get the same setup string apart from the ID, so they run the same file from
// the same directory. The parts are separated by semicolons, and STARTUPDIR makes the start file's
// own directory the current one when it runs.
std::string start_setup(const std::string& dir, const char* id) {
  return "EXENAME=" + qlt_join(dir, res::load_string(kStartFileString)) + ";PROGTYPE=WINDOWABLEVIO;OBJECTID=" + id +
         ";NOAUTOCLOSE=NO;STARTUPDIR=" + dir + ";ICONFILE=" + qlt_join(dir, "VELTRO.ICO");
}

// A missing object counts as removed, and destroy_object is called only for one that exists. The
// message appears only when an existing object could not be destroyed.
void remove_startup_object(win::Window owner, const char* id, int message) {
  if (!desktop::object_exists(id) || desktop::destroy_object(id)) return;
  MessageString = res::load_string(message);
  win::message_box(owner, MessageString, MessageTitle.empty() ? res::load_string(100) : MessageTitle,
                   win::mb_ok | win::mb_icon_information);
}

}  // namespace

bool qlt_startup_object_exists() {
  return desktop::object_exists(qlt_gateway_mode() ? kGatewayNames.startup_id : kQuilletNames.startup_id);
}

// Creates desktop objects and writes no file. When neither variant is installed it returns false
// before anything is created.
bool write_startup_cmd_file(win::Window owner, std::string_view start_directory, std::string_view program_directory) {
  // Taken first: the installed checks below may set quillet_bin_directory again.
  const std::string start_dir = upper_directory(start_directory);
  const std::string program_dir = upper_directory(program_directory);
  chBootDrive = files::boot_drive();
  // The gateway's names win when both variants are installed.
  const ObjectNames* names = qlt_gateway_installed() ? &kGatewayNames
                             : qlt_quillet_installed() ? &kQuilletNames
                                                       : nullptr;
  if (names == nullptr) return false;
  using desktop::IfExists;

  // The folder comes first because the objects below are placed in it by its ID. One that is
  // already there is left alone.
  if (!desktop::object_exists(names->folder_id))
    desktop::create_object(desktop::kFolderClass, names->folder_title,
                           "ICONFILE=" + qlt_join(start_dir, "VELFLDR.ICO") + ";OBJECTID=" + names->folder_id,
                           desktop::kDesktopFolder, IfExists::fail);
  // Replaced at each call, so the object follows a start file whose directory has changed.
  bool result = desktop::create_object(desktop::kProgramClass, names->start_title,
                                       start_setup(start_dir, names->start_id), names->folder_id, IfExists::replace);
  // A value other than 'Y' only skips the creation here; write_quillet_files removes an older
  // object when the value is 'N'.
  if (quillet && quillet->autostart == 'Y')
    result = desktop::create_object(desktop::kProgramClass, names->start_title,
                                    start_setup(start_dir, names->startup_id), desktop::kStartFolder,
                                    IfExists::replace);
  // The configuration object runs this program where it is, not where the start file is.
  std::string config_setup = "EXENAME=" + qlt_join(program_dir, "DEVADODU.EXE") + ";PROGTYPE=GX;OBJECTID=" +
                             names->config_id + ";STARTUPDIR=" + program_dir + ";ICONFILE=" +
                             qlt_join(program_dir, "VELCFG.ICO");
  result = desktop::create_object(desktop::kProgramClass, names->config_title, config_setup, names->folder_id,
                                  IfExists::fail);
  return result;
}

// Tries both name sets whatever the current mode is, so an object left by the other variant goes
// too.
void delete_startup_icon(win::Window owner) {
  remove_startup_object(owner, kGatewayNames.startup_id, kGatewayNotDeleted);
  remove_startup_object(owner, kQuilletNames.startup_id, kQuilletNotDeleted);
}

void write_quillet_files(win::Window owner, std::string_view program_directory) {
  if (!quillet) return;
  // Copied because the view may point into a global string that the calls below change.
  const std::string program_dir(program_directory);
  write_qxstart_cmd_file(owner);
  // Copied for the same reason, and read after the start file is written so that the objects point
  // to the directory used for it.
  const std::string start_dir = quillet_bin_directory;
  write_startup_cmd_file(owner, start_dir, program_dir);
  write_quillet_config_info(owner);
  if (quillet->autostart == 'N') delete_startup_icon(owner);
}

}  // namespace dv
