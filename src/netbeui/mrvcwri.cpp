// CONFIG.SYS for NetBEUI over SNA: its directories in the search paths, the MORVEL driver
// among the LAN drivers in the order the NetBIOS stack needs, enough threads; and the checks
// of the search-path order and of the host communications subsystem's level.
#include <string>

#include "files/config.h"
#include "files/parser.h"
#include "ini/inihelp.h"
#include "files/peltoutil.h"
#include "netbeui/mrvconfig.h"
#include "netbeui/mrvini.h"
#include "netbeui/mrvnumber.h"
#include "notebook/globals.h"
#include "platform/files/files.h"

namespace dv {
namespace {

// Each text ends at the equal sign, so to_front can set a directory straight behind it when the
// statement is missing and a new line has to be made.
constexpr const char* kPathStatements[] = {"SET PATH=", "SET DPATH=", "LIBPATH="};

std::string morvel_directory() {
  std::string dir;
  return Get_MORVEL_Directory(dir);
}

std::string cs_directory() { return res::format("%s\\CS", morvel_directory().c_str()); }

// Moves `directory` to the front of the statement's list; false when memory ran out.
bool to_front(File_Description& fd, std::string_view statement, std::string directory) {
  // An existing statement is edited in place. Only the adding of a missing line can report failure
  // to the caller.
  if (File_Entry* e = Find_Entry(fd, statement)) {
    Add_To_Front_Of_Path(e->text, directory);
    return true;
  }
  return Add_New_Line(fd, res::format("%s%s;", std::string(statement).c_str(), directory.c_str())) == 0;
}

// Where the line of `entry` stands, for comparing the order of two lines.
std::uint32_t position(const File_Entry* e) { return e->line_number; }

// The list offers insertion before an entry only, so the text goes in front of the successor, or
// to the end when `e` is the last line. `e` must not be null.
bool insert_after(File_Description& fd, File_Entry* e, std::string_view text) {
  return (e->next ? Insert_Entry_Before(fd, e->next, text) : Add_New_Line(fd, text)) == 0;
}

}  // namespace

// Each to_front call lands ahead of the one before, so the directory wanted first is added last.
bool Add_MORVEL_To_Path(File_Description& fd, std::string_view statement) {
  if (!to_front(fd, statement, morvel_directory())) return false;
  // The Central Services directory goes first, the component's directory second.
  if (Is_Central_Services_Present()) return to_front(fd, statement, cs_directory());
  return true;
}

// A missing statement is not created. The Central Services directory is taken out only on a
// workstation where that component is present.
void Delete_MORVEL_From_Path(File_Description& fd, std::string_view statement) {
  File_Entry* e = Find_Entry(fd, statement);
  if (!e) return;
  std::string dir = morvel_directory();
  Delete_From_Path(e->text, dir);
  if (Is_Central_Services_Present()) {
    std::string cs = cs_directory();
    Delete_From_Path(e->text, cs);
  }
}

bool Edit_MORVEL_Config_Sys(File_Description& fd, const Morvel_Data& d) {
  const bool sna = How_Many_Adapters(d, kAssignMorvel) > 0;
  for (const char* statement : kPathStatements) {
    if (sna) {
      if (!Add_MORVEL_To_Path(fd, statement)) return false;
    } else {
      Delete_MORVEL_From_Path(fd, statement);
    }
  }

  const std::string requester = res::format("IFS=%s\\NETPROG\\NETWKSTA.200", LAN_Requester_directory.c_str());
  const std::string netbeui = res::format("DEVICE=%s\\PROTOCOL\\NETBEUI.KRV", QUORL_directory.c_str());
  const std::string netbios = res::format("DEVICE=%s\\PROTOCOL\\NETBIOS.KRV", QUORL_directory.c_str());
  const std::string driver = res::format("DEVICE=%s\\PROTOCOL\\MORVEL.KRV", QUORL_directory.c_str());

  // The native NetBEUI driver, the requester's file system and the NetBIOS driver, in order.
  File_Entry* ifs = Find_Entry(fd, requester);
  File_Entry* nbe = Find_Entry(fd, netbeui);
  File_Entry* nbi = Find_Entry(fd, netbios);
  if (ifs && nbe && nbi && !(position(nbe) < position(ifs) && position(ifs) < position(nbi))) {
    if (position(nbe) > position(ifs)) {
      Erase_Text_Line(fd, netbeui);
      ifs = Find_Entry(fd, requester);
      if (Insert_Entry_Before(fd, ifs, netbeui) != 0) return false;
    }
    ifs = Find_Entry(fd, requester);
    nbi = Find_Entry(fd, netbios);
    if (position(nbi) < position(ifs)) {
      Erase_Text_Line(fd, netbios);
      ifs = Find_Entry(fd, requester);
      if (!insert_after(fd, ifs, netbios)) return false;
    }
  }

  // MORVEL loads in front of whichever of the two comes first. Without either, a MORVEL line
  // that is there stays where it is: appended again, it would wander behind the lines that a
  // save appends after it, and every save would move it.
  File_Entry* at = nullptr;
  Before_Entry(fd, at, requester);
  Before_Entry(fd, at, netbios);
  File_Entry* old_driver = Find_Entry(fd, driver);
  if (sna && at == nullptr && old_driver != nullptr) {
    Substitute_Entry_Text(old_driver, driver);
  } else {
    Erase_Text_Line(fd, driver);
    if (sna && (at ? Insert_Entry_Before(fd, at, driver) : Add_New_Line(fd, driver)) != 0) return false;
  }

  const int minimum = Running_Trennic_1_0() ? 275 : 255;
  const std::string threads = res::format("THREADS=%d", minimum);
  if (File_Entry* t = Find_Entry(fd, "THREADS=")) {
    if (leading_integer(Entry_Value(t)) <= minimum) Substitute_Entry_Text(t, threads);
  } else if (Add_New_Line(fd, threads) != 0) {
    return false;
  }
  return true;
}

void Write_MORVEL_Config_Sys(win::Window owner) {
  File_Description fd;
  Read_CONFIG_SYS(fd);
  std::string old;
  bool existed = files::read_file(CONFIG_SYS_file_name(), old) == files::FileError::none;
  if (!Edit_MORVEL_Config_Sys(fd, morvel)) {
    mrv_message(owner, kMrvErrorBox, 3766);
    return;
  }
  const char* target = overwrite_old_files ? "CONFIG.SYS" : "CONFIG.UPD";
  if (overwrite_old_files && existed && Holds_Bytes(fd, old)) {
    // Nothing to change: the backup is still taken, as for every save, but the file stays.
    std::string path = CONFIG_SYS_file_name();
    if (BackupFile(path, "CONFIG.TRB") != 0) tell_write_failure(owner, target);
    return;
  }
  if (Write_CONFIG_SYS(fd, overwrite_old_files) != 0) tell_write_failure(owner, target);
}

bool MORVEL_Ahead_Of_QUORL(win::Window, const Morvel_Data&) {
  std::string morvel_dir = morvel_directory();
  std::string quorl_dll = QUORL_directory + "\\DLL";
  std::string bytes;
  (void)files::read_file(CONFIG_SYS_file_name(), bytes);  // an unreadable file holds no LIBPATH
  std::optional<std::string_view> e = Find_Line(bytes, "LIBPATH=");
  if (!e) return false;
  std::size_t eq = e->find('=');
  std::optional<std::string_view> cur;
  if (eq != std::string::npos) cur = e->substr(eq + 1);
  int at = 0, morvel_at = -1, quorl_at = -1;
  std::string item;
  std::optional<std::string_view> rest;
  while (cur) {
    Find_Next_Delimited_String(cur, item, ';', rest);
    if (morvel_at < 0 && item == morvel_dir) morvel_at = at;
    if (quorl_at < 0 && item == quorl_dll) quorl_at = at;
    ++at;
    cur = rest;
  }
  return morvel_at >= 0 && quorl_at >= 0 && morvel_at <= quorl_at ;
}

int Get_Sys_Level(std::string_view file_name, int& version, int& release, int& modification, int& revision,
                  std::string& level_name) {
  std::optional<std::string> found = search_dpath(file_name);
  if (!found) return 0;
  std::string bytes;
  // The length test comes before the fixed offsets below, the highest of which is 149. On failure
  // the output arguments are left as they were.
  if (files::read_file(*found, bytes) != files::FileError::none || bytes.size() < 165) return 0;
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  // Two numbers share byte 40: 0x21 gives version 2, release 1.
  version = byte(40) >> 4;
  release = byte(40) & 0x0F;
  modification = byte(41);
  revision = byte(149);
  level_name.assign(bytes, 44, 8);
  // A name shorter than its 8 bytes is cut at the first zero byte.
  std::size_t nul = level_name.find('\0');
  if (nul != std::string::npos) level_name.resize(nul);
  return 1;
}

// A missing or short level file counts as no, so Edit_MORVEL_Config_Sys then uses the lower thread
// minimum.
int Running_Trennic_1_0() {
  int version = 0, release = 0, modification = 0, revision = 0;
  std::string name;
  if (!Get_Sys_Level("SYSLEVEL.TRN", version, release, modification, revision, name)) return 0;
  return version == 1 && release == 0 && modification == 1 ? 1 : 0;
}

}  // namespace dv
