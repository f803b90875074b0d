// STARTUP.CMD for NetBEUI over SNA: the commands that start Central Services and NetBEUI over
// SNA at system start, in front of the LAN requester's commands, and the CONFIG.SYS settings
// under which the desktop's own automatic starts would conflict with them.
#include <array>
#include <string>

#include "files/config.h"
#include "files/parser.h"
#include "files/startup.h"
#include "files/peltoutil.h"
#include "netbeui/mrvconfig.h"
#include "netbeui/mrvini.h"
#include "notebook/globals.h"
#include "platform/files/files.h"

namespace dv {
namespace {

// The blocks serve as search texts too: every edit erases these lines and inserts them anew. If a
// text is changed here, the lines of an earlier save no longer match and stay behind in
// STARTUP.CMD.
constexpr std::array<const char*, 3> kCentralServicesBlock{
    "REM This command starts Central Services automatically when you reboot.",
    "REM It must be in front of any LAN Requester startup commands.",
    "START TARBOCS",
};
constexpr std::array<const char*, 6> kMorvelBlock{
    "REM This command starts NetBEUI over SNA automatically when you reboot.",
    "REM It must be in front of any LAN Requester startup commands.",
    "START TARBO",
    "REM This command delays the system's startup until NetBEUI over SNA",
    "REM is up and running.",
    "TARBOWT",
};
constexpr std::array<const char*, 2> kLinkBlock{
    "REM TRBLINK will keep the Trennic links active.",
    "START TRBLINK /Q",
};
constexpr std::array<const char*, 8> kRequesterCommands{
    "NET START", "NET USE", "LOGON", "EXIT", "@NET START", "@NET USE", "@LOGON", "@EXIT",
};

template <std::size_t N>
void erase_block(File_Description& fd, const std::array<const char*, N>& block) {
  for (const char* line : block) Erase_All_Matching_Text_Lines(fd, line);
}

template <std::size_t N>
bool insert_block(File_Description& fd, File_Entry* before, const std::array<const char*, N>& block) {
  // Each line goes directly in front of the same entry, so a block keeps its order and blocks
  // inserted in turn follow one another. A failure leaves the earlier lines in fd, which must then
  // not be written.
  for (const char* line : block)
    if (Insert_Entry_Before(fd, before, line) != 0) return false;
  return true;
}

bool was_written_as(const File_Description& fd, const std::string& path) {
  std::string old;
  // A file that cannot be read counts as unchanged only when there are no entries to put into it.
  if (files::read_file(path, old) != files::FileError::none) return fd.entry_count == 0;
  return Holds_Bytes(fd, old);
}

}  // namespace

bool Edit_MORVEL_Startup(File_Description& fd, const Morvel_Data& d) {
  // All erasing comes before any inserting, so a repeated save does not double the blocks and a
  // start that was switched off disappears. Two blocks share their second REM line: erasing one
  // block after inserting the other would take that line out again.
  erase_block(fd, kCentralServicesBlock);
  erase_block(fd, kMorvelBlock);
  erase_block(fd, kLinkBlock);

  File_Entry* at = nullptr;
  for (const char* command : kRequesterCommands) Before_Entry(fd, at, command);
  // Without a requester command the blocks go right behind STARTTRN or TRNSTART. With neither of
  // these, the position stays null and the lines go to the end.
  if (!at) {
    File_Entry* host = nullptr;
    After_Entry(fd, host, "STARTTRN");
    After_Entry(fd, host, "TRNSTART");
    if (host) at = host->next;  // none after it: the end of the file
  }
  const bool cs = d.start_central_services_automatically != 0;
  const bool mrv = d.start_automatically != 0;
  if (cs && !insert_block(fd, at, kCentralServicesBlock)) return false;
  if (mrv && !insert_block(fd, at, kMorvelBlock)) return false;
  // The link block accompanies either start unless DEROVE is found in one of these three
  // spellings. With both starts on and an empty description, 3 + 6 + 2 = 11 lines result.
  if ((cs || mrv) && !Find_Entry(fd, "@DEROVE") && !Find_Entry(fd, "START DEROVE") && !Find_Entry(fd, "DEROVE"))
    if (!insert_block(fd, at, kLinkBlock)) return false;
  return true;
}

void Write_MORVEL_Startup_Info(win::Window owner, bool interactive) {
  const Morvel_Data& d = morvel;
  if (!d.start_automatically && (d.lan_requester_mode == kLanLocalAndSna || d.lan_requester_mode == kLanSnaOnly))
    mrv_message(owner, kMrvErrorBox, 3785);

  bool to_upd = false;
  if (d.start_automatically || d.start_central_services_automatically) {
    // Both tests are made even when the first one holds, so each obstacle is told; either one
    // sends the blocks to STARTUP.UPD.
    if (Does_CONFIG_SYS_Autostart(owner, interactive)) to_upd = true;
    if (Is_STARTUP_CMD_A_REXX_Script()) {
      mrv_message(owner, kMrvErrorBox, 3750);
      to_upd = true;
    }
  }

  File_Description fd;
  if (to_upd) {
    // Only the new blocks: the administrator merges them by hand.
    fd.file_name = res::format("%c:\\STARTUP.UPD", Get_Boot_Drive());
  } else {
    Read_STARTUP_CMD(fd);
  }
  if (!Edit_MORVEL_Startup(fd, d)) {
    mrv_message(owner, kMrvErrorBox, 3765);
    return;
  }
  if (to_upd) {
    if (Write_File(fd) != 0) tell_write_failure(owner, "STARTUP.UPD");
    return;
  }
  const char* target = overwrite_old_files ? "STARTUP.CMD" : "STARTUP.UPD";
  const std::string path = STARTUP_CMD_file_name();
  if (overwrite_old_files && was_written_as(fd, path)) {
    // Nothing to change (or no file and nothing to put in one): only the backup is taken.
    if (BackupFile(path, "STARTUP.TRB") != 0) tell_write_failure(owner, target);
    return;
  }
  if (Write_STARTUP_CMD(fd, overwrite_old_files) != 0) tell_write_failure(owner, target);
}

// True means a conflict. RESTARTOBJECTS has to be there with the value NO in any letter case, and
// AUTOSTART, if there, must not list CONNECTIONS; an empty text is therefore a conflict. The
// message flag does not alter the result, so WriteTARBO can ask silently.
bool Does_CONFIG_SYS_Autostart(win::Window owner, bool show_message) {
  std::string bytes;
  (void)files::read_file(CONFIG_SYS_file_name(), bytes);  // an unreadable file is read as empty
  auto conflict = [&](int message) {
    if (show_message) mrv_message(owner, kMrvErrorBox, message);
    return true;
  };
  std::optional<std::string_view> restart = Find_Line(bytes, "SET RESTARTOBJECTS=");
  if (!restart) return conflict(3787);
  std::string value(restart->substr(restart->find('=') + 1));
  Upper_Case(value);
  if (value != "NO") return conflict(3775);
  std::optional<std::string_view> autostart = Find_Line(bytes, "SET AUTOSTART=");
  if (!autostart) return false;
  std::optional<std::string_view> cur = autostart->substr(autostart->find('=') + 1);
  std::string item;
  std::optional<std::string_view> rest;
  // With SET AUTOSTART=PROGRAMS,Connections the first pass takes PROGRAMS; the second takes
  // Connections, which matches once in upper case and ends the search with message 3774.
  while (cur) {
    Find_Next_Delimited_String(cur, item, ',', rest);
    Upper_Case(item);
    if (item == "CONNECTIONS") return conflict(3774);
    cur = rest;
  }
  return false;
}

}  // namespace dv
