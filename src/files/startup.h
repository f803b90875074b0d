#pragma once
// STARTUP.CMD on the boot drive: its name, reading and writing (after a STARTUP.TRB copy,
// or to STARTUP.UPD), and whether it is a REXX script.
#include <string>

#include "files/parser.h"

namespace dv {

void Get_STARTUP_CMD_file_name(std::string& name);
std::string STARTUP_CMD_file_name();
void Read_STARTUP_CMD(File_Description& fd);
int Write_STARTUP_CMD(File_Description& fd, bool replace);
// True when STARTUP.CMD opens and its first line begins with "/*".
bool Is_STARTUP_CMD_A_REXX_Script();

}  // namespace dv
