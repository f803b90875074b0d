// Reading the whole NetBEUI over SNA configuration, and the save: the question whether the
// system files may be changed, the system files, then the INI files with their backups or
// .UPD copies, and the name server's file on the Central Services workstation.
#include <string>

#include "ini/inihelp.h"
#include "files/peltoutil.h"
#include "netbeui/mrvconfig.h"
#include "netbeui/mrvini.h"
#include "notebook/component.h"
#include "notebook/globals.h"
#include "notebook/runmode.h"
#include "platform/files/files.h"

namespace dv {


namespace {

std::string morvel_directory() {
  std::string dir;
  return Get_MORVEL_Directory(dir);
}

// Restores the pointer when the save leaves, whichever way.
struct WaitPointer {
  WaitPointer() { win::set_pointer(win::Pointer::wait); }
  ~WaitPointer() { win::set_pointer(win::Pointer::arrow); }
};

bool ini_file_exists(std::string_view name) {
  std::string path;
  return find_general_ini_file(name, path, false) == 0;
}

}  // namespace

void Read_MORVEL_Configuration_Data(win::Window owner, Morvel_Data& d, bool create_tarbo) {
  DpathSearchScope search_once;
  MORVEL_directory = morvel_directory();
  Get_QUORL_Directory(QUORL_directory);
  Get_LAN_Requester_Directory(LAN_Requester_directory);
  ReadTARBO(owner, d, create_tarbo);
  ReadPROTOCOL(owner, d);
  ReadZEKLAN(owner, d);
  d.quick_configuration = How_Many_Adapters(d, kAssignMorvel) > 0 ? 1 : 0;
}

std::vector<UnreadFile> morvel_unreadable_files;

std::vector<UnreadFile> MORVEL_Files_Not_Readable(win::Window owner) {
  std::vector<UnreadFile> found;
  DpathSearchScope search_once;
  for (const char* name : {"TARBO.INI", "PROTOCOL.INI", "ZEKLAN.INI"}) {
    MrvIniFile f(name, false);
    if (f.syntax_error()) {
      tell_ini_syntax_error(owner, f, false);
      found.push_back({f.path(), files::FileError::none, f.error_line()});
    } else if (f.read_error() != files::FileError::none) {
      found.push_back({f.path(), f.read_error(), 0});
    }
  }
  return found;
}

bool Is_Central_Services_Present() {
  return files::is_file(res::format("%s\\CS\\TARBOCS.EXE", morvel_directory().c_str())) ;
}

void Write_VAVEVI_INI(win::Window owner) {
  const std::string dir = morvel_directory();
  const std::string path = res::format("%s\\CS\\VAVEVI.INI", dir.c_str());
  if (files::is_file(path)) return;  // the name server's own settings are never overwritten
  std::string text = "   set_system_administrator\r\n"
                     "       lu_name( YOURCP.NAMEHERE );\r\n"
                     "   set_database_path\r\n" +
                     res::format("          directory( %s\\CS );\r\n", dir.c_str()) +
                     "   set_trace\r\n"
                     "          level( 0 );\r\n";
  forget_file_failure();
  if (files::FileError e = files::write_file(path, text); e != files::FileError::none) {
    note_file_failure(path, e);
    tell_write_failure(owner, path);
  }
}

// The file is the one the writers will change: looked for as the INI calls look for it.
int BackupINIFile(win::Window owner, std::string_view file_name, std::string_view backup_name) {
  forget_file_failure();
  std::string path;
  if (find_general_ini_file(file_name, path, false) != 0) {
    if (!files::exists(path)) return 0;  // nothing to keep
  } else if (BackupFile(path, backup_name) == 0) {
    DpathSearchScope::forget();  // the backup is a new file where the search looks
    return 0;
  }
  std::string name(file_name);
  win::Answer a = mrv_show(owner, win::mb_yesno | win::mb_icon_question | win::mb_moveable,
                           with_failure_detail(res::format(res::load_string(3748), name.c_str(), name.c_str())));
  if (a == win::answer_yes) return 0;
  WriteFailed = true;
  mrv_message(owner, kMrvErrorBox, 3749);
  return 1;
}

int CreateFileCopy(win::Window owner, std::string_view file_name, std::string_view copy_name) {
  std::string path;
  // A file that does not exist has nothing to copy and nothing for its writer to change.
  if (find_general_ini_file(file_name, path, false) != 0) return 0;
  const int failed = BackupFile(path, copy_name);
  DpathSearchScope::forget();  // the copy is a new file where the search looks
  if (failed == 0) return 0;
  std::string copy(copy_name);
  WriteFailed = true;
  mrv_show(owner, kMrvErrorBox, with_failure_detail(res::format(res::load_string(3779), copy.c_str())));
  return 1;
}

int WriteINIFiles(win::Window owner, const Morvel_Data& d) {
  if (BackupINIFile(owner, "TARBO.INI", "TARBO.TRB") != 0) return 1;
  const bool protocol_there = ini_file_exists("PROTOCOL.INI");
  const bool zeklan_there = ini_file_exists("ZEKLAN.INI");
  if (overwrite_old_files) {
    if (BackupINIFile(owner, "PROTOCOL.INI", "PROTOCOL.TRB") != 0) return 1;
    if (BackupINIFile(owner, "ZEKLAN.INI", "ZEKLAN.TRB") != 0) return 1;
  } else {
    if (CreateFileCopy(owner, "PROTOCOL.INI", "PROTOCOL.UPD") != 0) return 1;
    if (CreateFileCopy(owner, "ZEKLAN.INI", "ZEKLAN.UPD") != 0) return 1;
  }
  // Without a copy the writer looks for the file itself, finds none and changes nothing.
  const char* protocol = overwrite_old_files || !protocol_there ? "PROTOCOL.INI" : "PROTOCOL.UPD";
  const char* zeklan = overwrite_old_files || !zeklan_there ? "ZEKLAN.INI" : "ZEKLAN.UPD";

  WaitPointer wait;
  WriteTARBO(owner, d);
  WritePROTOCOL(owner, d, protocol);
  WriteZEKLAN(owner, d, zeklan);
  if (Is_Central_Services_Present()) Write_VAVEVI_INI(owner);
  return 0;
}

int Write_MORVEL_Configuration(win::Window owner) {
  // Creating a response file: the record goes into it; nothing of the workstation changes.
  if (run_mode().response_file_run() && run_mode().interactive) return notebook::write_response_file(owner) ? 0 : 1;
  if (run_mode().interactive) {
    win::Answer a = mrv_message(owner, win::mb_yesno | win::mb_icon_information | win::mb_moveable, 3752);
    overwrite_old_files = a == win::answer_yes;
    if (!overwrite_old_files) mrv_message(owner, kMrvInfoBox, 3762);
  } else {
    overwrite_old_files = true;
  }
  DpathSearchScope search_once;
  Write_MORVEL_Config_Sys(owner);
  Write_MORVEL_Startup_Info(owner, run_mode().interactive);
  WriteINIFiles(win::kDesktop, morvel);
  if (run_mode().interactive) mrv_message(owner, kMrvInfoBox, 3753);
  return 0;
}

}  // namespace dv
