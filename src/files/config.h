#pragma once
// CONFIG.SYS on the boot drive: its name, reading and writing (in place after a CONFIG.TRB
// copy, or to CONFIG.UPD beside it), and the editing of ";"-separated directory lists
// (PATH, DPATH, LIBPATH ...).
#include <optional>
#include <string>
#include <string_view>

#include "files/parser.h"

namespace dv {

char Get_Boot_Drive();  // 'A' for the first drive
void Get_CONFIG_SYS_file_name(std::string& name);
std::string CONFIG_SYS_file_name();

// Appends the lines of CONFIG.SYS; a missing file gives no lines.
void Read_CONFIG_SYS(File_Description& fd);
// replace: back up to CONFIG.TRB and rewrite CONFIG.SYS, both under one lock on CONFIG.SYS (the
// backup holds exactly what the rewrite replaces); otherwise write CONFIG.UPD.
// 0 on success, 1 on failure (nothing written when the backup fails).
int Write_CONFIG_SYS(File_Description& fd, bool replace);

// Shared by the CONFIG.SYS and STARTUP.CMD writers.
int Write_System_File(File_Description& fd, const std::string& path, std::string_view sibling_backup,
                      bool replace);

// ---- Directory lists ---------------------------------------------------------------
// One item of `list` up to `delimiter`, leading whitespace skipped, trailing kept. `rest` is
// the text after the delimiter, or none at the end of the list; a none list gives an empty
// item and rest none.
void Find_Next_Delimited_String(std::optional<std::string_view> list, std::string& item, char delimiter,
                                std::optional<std::string_view>& rest);

// Upper-cases `directory`, removes its first occurrence from the list after the line's first
// "=" and puts it in front ("%s;%s"). A line without "=" stays as it is.
void Add_To_Front_Of_Path(std::string& line, std::string& directory);
// Upper-cases `directory` and removes its first occurrence from the list.
void Delete_From_Path(std::string& line, std::string& directory);

}  // namespace dv
