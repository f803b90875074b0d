#pragma once
// NetBEUI over SNA: reading the configuration from the workstation and saving it. TARBO.INI
// is the component's own file; PROTOCOL.INI (the adapters) and ZEKLAN.INI (the LAN
// requester) belong to other products; CONFIG.SYS, STARTUP.CMD and, on the Central Services
// workstation, VAVEVI.INI are edited by the save as well. Every message box of these calls
// carries the title of string 3747 and is owned by the window given.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/fileproblem.h"
#include "netbeui/mrvdata.h"
#include "platform/files/files.h"
#include "platform/window/window.h"

namespace dv {

class MrvIniFile;
struct File_Description;

// ---- The whole configuration -------------------------------------------------------
// The three directory globals, TARBO.INI, PROTOCOL.INI and ZEKLAN.INI (messages owned by
// `owner`), then the quick configuration flag. Without `create_tarbo` a missing TARBO.INI is
// read as empty and not created (a read that must change nothing).
void Read_MORVEL_Configuration_Data(win::Window owner, Morvel_Data& d, bool create_tarbo = true);
// The component's INI files (TARBO.INI, PROTOCOL.INI, ZEKLAN.INI) that are there but cannot
// be read as what they are: one with a line that is no INI line (told with message 3790, owned
// by `owner`) or one that cannot be read at all. Read anyway, their settings would be taken for
// none (no adapter on NetBEUI over SNA, the requester's defaults), so an unattended run that
// finds one changes nothing. Nothing is created or changed here.
std::vector<UnreadFile> MORVEL_Files_Not_Readable(win::Window owner);
// The run removes NetBEUI over SNA ("/XTRBDEL").
bool mrv_removal_run();
// What the set-up of an unattended removal found so; the removal is then not made.
extern std::vector<UnreadFile> morvel_unreadable_files;
// The save of `morvel`: the system-file question (interactive), CONFIG.SYS, STARTUP.CMD, then
// the INI files. Returns 0. A run that creates a response file interactively saves into the
// response file instead (notebook::write_response_file); 1 when that did not write the file.
int Write_MORVEL_Configuration(win::Window owner);
// Backs up TARBO.INI, PROTOCOL.INI and ZEKLAN.INI (or makes the .UPD copies) and writes them,
// and VAVEVI.INI on the Central Services workstation. 0, or 1 when the save stopped before
// any INI file was written.
int WriteINIFiles(win::Window owner, const Morvel_Data& d);

// ---- TARBO.INI ---------------------------------------------------------------------
// The first read creates an empty TARBO.INI in the program's directory when there is none,
// unless `create` is false.
void ReadTARBO(win::Window owner, Morvel_Data& d, bool create = true);
// The values of TARBO.INI as the file holds them, on an open file (tests, the fuzz target).
void ReadTARBO(MrvIniFile& tarbo, Morvel_Data& d);
void WriteTARBO(win::Window owner, const Morvel_Data& d);
// The files the removal of NetBEUI over SNA deletes (TARBO.INI and TARBO.TRB where DPATH finds
// them) that cannot be deleted now, each with why. Asked before anything is written, so that a
// removal that cannot be completed changes nothing.
struct Undeletable_File {
  std::string path;
  files::FileError error = files::FileError::none;
};
std::vector<Undeletable_File> TARBO_Files_Not_Deletable();
// "0,2" for adapters 0 and 2 assigned to NetBEUI over SNA; "" for none.
std::string Veltro_Adapters(const Morvel_Data& d);

// ---- PROTOCOL.INI and ZEKLAN.INI -----------------------------------------------------
void ReadPROTOCOL(win::Window owner, Morvel_Data& d);
bool PROTOCOL_INI_Is_Consistent();
bool PROTOCOL_INI_Is_Consistent(const MrvIniFile& protocol);
void ReadZEKLAN(win::Window owner, Morvel_Data& d);
int Validate_LAN_Adapter_Setting(Morvel_Data& d);
void WritePROTOCOL(win::Window owner, const Morvel_Data& d, std::string_view file_name);
void WriteZEKLAN(win::Window owner, const Morvel_Data& d, std::string_view file_name);
// Writes `list` to [server] srvnets when that key exists, then to [requester] wrknets.
std::uint16_t Update_ZEKLAN_Wrknets_And_Srvnets(MrvIniFile& zeklan, std::string_view list);

// ---- CONFIG.SYS, STARTUP.CMD, VAVEVI.INI -----------------------------------------------
void Write_MORVEL_Config_Sys(win::Window owner);
// The edits of CONFIG.SYS on a line list (no file access but the level file's): false when
// memory ran out.
bool Edit_MORVEL_Config_Sys(File_Description& fd, const Morvel_Data& d);
bool Add_MORVEL_To_Path(File_Description& fd, std::string_view statement);
void Delete_MORVEL_From_Path(File_Description& fd, std::string_view statement);
void Write_MORVEL_Startup_Info(win::Window owner, bool interactive);
// Removes the start blocks from a STARTUP.CMD line list and puts the wanted ones in front of
// the first LAN requester command. false when memory ran out.
bool Edit_MORVEL_Startup(File_Description& fd, const Morvel_Data& d);
bool Does_CONFIG_SYS_Autostart(win::Window owner, bool show_message);
bool Is_Central_Services_Present();
void Write_VAVEVI_INI(win::Window owner);
int BackupINIFile(win::Window owner, std::string_view file_name, std::string_view backup_name);
int CreateFileCopy(win::Window owner, std::string_view file_name, std::string_view copy_name);
bool MORVEL_Ahead_Of_QUORL(win::Window owner, const Morvel_Data& d);
int Running_Trennic_1_0();
int Get_Sys_Level(std::string_view file_name, int& version, int& release, int& modification, int& revision,
                  std::string& level_name);

}  // namespace dv
