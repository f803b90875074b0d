/*
 * Rebuilds the STARTUP.CMD path from the current boot drive on every call, then hands it to the
 * shared parser routines or, for the REXX test, looks at the file's raw bytes.
 */
#include "files/startup.h"

#include "files/config.h"
#include "platform/files/files.h"

namespace dv {

std::string STARTUP_CMD_file_name() {
  std::string name = "?:\\STARTUP.CMD";
  name[0] = Get_Boot_Drive();
  return name;
}

void Get_STARTUP_CMD_file_name(std::string& name) { name = STARTUP_CMD_file_name(); }

void Read_STARTUP_CMD(File_Description& fd) { Read_File(fd, STARTUP_CMD_file_name()); }

int Write_STARTUP_CMD(File_Description& fd, bool replace) {
  return Write_System_File(fd, STARTUP_CMD_file_name(), "STARTUP.TRB", replace);
}

bool Is_STARTUP_CMD_A_REXX_Script() {
  // The first line begins with "/*" exactly when the file does.
  std::string bytes;
  // A file that cannot be read counts as not REXX.
  if (files::read_file(STARTUP_CMD_file_name(), bytes) != files::FileError::none) return false;
  return bytes.size() >= 2 && bytes[0] == '/' && bytes[1] == '*';
}

}  // namespace dv
