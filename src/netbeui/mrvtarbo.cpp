// TARBO.INI, the component's own settings: the rows of the field table that name a key, read
// by their ranges and defaults, and the save of the record into it, in the file's key order.
#include <array>
#include <cstdint>
#include <optional>

#include "files/config.h"
#include "files/fileproblem.h"
#include "files/startup.h"
#include "ini/inihelp.h"
#include "netbeui/mrvconfig.h"
#include "netbeui/mrvfields.h"
#include "netbeui/mrvini.h"
#include "netbeui/mrvnumber.h"
#include "notebook/globals.h"
#include "platform/files/files.h"
#include "resources/message.h"

namespace dv {
namespace {

constexpr const char* kFile = "TARBO.INI";
constexpr const char* kSection = "TARBO";
constexpr std::size_t kValueChars = 1024;

// How TARBO.INI spells a setting of the field table: a yes/no as "Yes" or "No", a number in
// decimal (held to its row's range), anything else as its text (at most its row's length).
enum class Kind { number, flag, text };

Kind kind_of(const MrvField& row) {
  if (row.rule == CidRule::digit && row.check.kind == notebook::Check::number && row.check.largest == 1)
    return Kind::flag;
  return row.check.kind == notebook::Check::number ? Kind::number : Kind::text;
}

const MrvField& key_row(std::string_view key) {
  for (const MrvField& row : mrv_fields())
    if (row.file_key == key) return row;
  return mrv_fields().front();  // every caller names a key of the table
}

// The texts whose defaults depend on the workstation; the others have their row's default.
std::string text_default(const MrvField& row) {
  if (row.var == mrv_native_path) return res::format("%c:%s", Get_Boot_Drive(), "\\ZEKCOM\\DLL\\TRNNETB.DLL");
  if (row.var == mrv_veltro_path) {
    std::string dir;
    return res::format("%s\\VELTROB.DLL", Get_MORVEL_Directory(dir).c_str());
  }
  return row.default_value;
}

void read_key(const MrvIniFile& f, const MrvField& row, Morvel_Data& d) {
  std::string value;
  bool present = f.get(kSection, row.file_key, value, kValueChars) == 0;
  switch (kind_of(row)) {
    case Kind::number: {
      if (!present) {
        row.set(d, row.default_value);
        break;
      }
      // Taken as the record's field takes it, then held to the range.
      row.set(d, value);
      const std::int64_t n = leading_integer(row.get(d));
      const auto lo = static_cast<std::int64_t>(row.check.smallest), hi = static_cast<std::int64_t>(row.check.largest);
      row.set(d, std::to_string(n < lo ? lo : n > hi ? hi : n));
      break;
    }
    case Kind::flag:
      row.set(d, present ? (value == "Yes" ? "1" : "0") : row.default_value);
      break;
    case Kind::text:
      if (!present) {
        row.set(d, text_default(row));
      } else if (value.size() > row.max_chars) {
        // Cut to the field; closing offers to save so the file gets the value it can hold.
        // Blanks the cut leaves at the end go too: the file cannot hold them.
        value.resize(row.max_chars);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
        row.set(d, value);
        MRV_any_change = true;
      } else {
        row.set(d, value);
      }
      break;
  }
}

// Writes the key from the record.
void write_key(MrvIniFile& f, const Morvel_Data& d, const char* key) {
  const MrvField& row = key_row(key);
  const std::string value = row.get(d);
  f.write(kSection, row.file_key, kind_of(row) == Kind::flag ? (value != "0" ? "Yes" : "No") : value);
}

// "Yes" when set, else no key at all.
void write_or_delete(MrvIniFile& f, const char* key, bool set) {
  // This suits only flags whose default is 0, since the missing key is then read back as off. The
  // three keys written this way all have that default in the table.
  if (set) f.write(kSection, key, "Yes");
  else f.remove(kSection, key);
}

// TARBO.INI and its backup leave with the component.
constexpr const char* kRemovedFiles[] = {"TARBO.INI", "TARBO.TRB"};
const res::Message<std::string_view, std::string_view> kNotRemoved{3769};  // "Unable to remove your %s file (%s). ..."

bool missing(files::FileError e) { return e == files::FileError::not_found || e == files::FileError::path_not_found; }

// A file that goes away after the check leaves nothing to remove; one that cannot be removed
// is told, and the run ends with exit code 1.
void remove_tarbo_files(win::Window owner) {
  for (const char* name : kRemovedFiles) {
    std::optional<std::string> found = search_dpath(name);
    if (!found) continue;
    files::FileError e = files::remove_file(*found);
    if (e == files::FileError::none || missing(e)) continue;
    WriteFailed = true;
    mrv_show(owner, kMrvErrorBox, kNotRemoved.format(*found, file_error_reason(e)));
  }
}

}  // namespace

std::vector<Undeletable_File> TARBO_Files_Not_Deletable() {
  std::vector<Undeletable_File> refused;
  for (const char* name : kRemovedFiles) {
    std::optional<std::string> found = search_dpath(name);
    if (!found) continue;
    files::FileError e = files::changeable(*found, "remove");
    if (e != files::FileError::none && !missing(e)) refused.push_back({*found, e});
  }
  return refused;
}

void ReadTARBO(MrvIniFile& tarbo, Morvel_Data& d) {
  for (const MrvField& row : mrv_fields())
    if (!row.file_key.empty()) read_key(tarbo, row, d);
}

void ReadTARBO(win::Window owner, Morvel_Data& d, bool create) {
  MrvIniFile tarbo(kFile, create);
  // After the message the keys are still read, and those the file does not yield take their
  // defaults.
  if (tarbo.syntax_error()) tell_ini_syntax_error(owner, tarbo, false);
  ReadTARBO(tarbo, d);
}

std::string Veltro_Adapters(const Morvel_Data& d) {
  std::string list;
  // Adapters 0 and 2 give "0,2", and none gives an empty text. Each number is built as a single
  // character, so this holds only while adapter numbers stay below 10.
  for (int n = 0; n < kAdapters; ++n) {
    if (d.adapter[n] != kAssignMorvel) continue;
    if (!list.empty()) list += ',';
    list += static_cast<char>('0' + n);
  }
  return list;
}

void WriteTARBO(win::Window owner, const Morvel_Data& d) {
  if (mrv_removal_run()) {
    remove_tarbo_files(owner);
    return;
  }
  MrvIniFile f(kFile, true);
  if (!f.open()) {
    if (f.syntax_error()) tell_ini_syntax_error(owner, f, true);
    else tell_write_failure(owner, kFile);
    return;
  }
  for (const char* key : {"ConnectTimeout", "NativeNetBIOS", "VeltroNetBIOS", "NameServerTraceLevel", "ModeName",
                          "ClassOfService", "SessionLimit", "RUSize", "PacingWindow", "MaxDatagramSize",
                          "Administrator", "CentralServicesBackupEnabled", "CentralServicesBackupDirectory",
                          "CentralServicesBackupInterval", "VerificationEnabled", "VerificationInterval",
                          "UncontactedLUTimeout", "DirectoryRefreshInterval"})
    write_key(f, d, key);
  // Written either way: a missing key reads as set, so deleting it would turn a cleared
  // flag back on at the next read.
  f.write(kSection, "DataTimeoutDisabled", d.data_timeout_disabled ? "Yes" : "No");
  f.write(kSection, "ManagerLUName", d.central_services_lu_name);
  f.write(kSection, "NameServerLUName", Derive_NameServer_LU(d.central_services_lu_name));
  write_or_delete(f, "NameServerOnHost", d.name_server_on_host != 0);

  // An automatic start that STARTUP.CMD cannot carry is not recorded as configured.
  bool startup_blocked = Is_STARTUP_CMD_A_REXX_Script() || Does_CONFIG_SYS_Autostart(owner, false);
  write_or_delete(f, "StartNetBEUIOverSNAAutomatically", d.start_automatically != 0 && !startup_blocked);
  write_or_delete(f, "StartCentralServicesAutomatically",
                  d.start_central_services_automatically != 0 && !startup_blocked);
  f.write(kSection, "VeltroAdapters", Veltro_Adapters(d));
  if (f.commit() != inihelp_rc::ok) tell_write_failure(owner, kFile);
}

}  // namespace dv
