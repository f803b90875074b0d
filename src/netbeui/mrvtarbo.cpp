// TARBO.INI, the component's own settings: every key with its reading rule and default, and
// the save of the record into it, in the file's key order.
#include <array>
#include <cstdint>
#include <optional>

#include "files/config.h"
#include "files/fileproblem.h"
#include "files/startup.h"
#include "ini/inihelp.h"
#include "netbeui/mrvconfig.h"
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

enum class Kind { number, number8, flag, text };

struct TarboKey {
  const char* key;
  Kind kind;
  std::uint16_t min = 0, max = 0, def = 0;  // numbers; flags: def is 0 or 1
  std::size_t chars = 0;                     // texts
  std::uint16_t Morvel_Data::*n16 = nullptr;
  std::uint8_t Morvel_Data::*n8 = nullptr;
  std::string Morvel_Data::*text = nullptr;
};

constexpr TarboKey number(const char* k, std::uint16_t lo, std::uint16_t hi, std::uint16_t def,
                          std::uint16_t Morvel_Data::*f) {
  return {k, Kind::number, lo, hi, def, 0, f, nullptr, nullptr};
}
constexpr TarboKey number8(const char* k, std::uint16_t lo, std::uint16_t hi, std::uint16_t def,
                           std::uint8_t Morvel_Data::*f) {
  return {k, Kind::number8, lo, hi, def, 0, nullptr, f, nullptr};
}
constexpr TarboKey flag(const char* k, std::uint16_t def, std::uint8_t Morvel_Data::*f) {
  return {k, Kind::flag, 0, 1, def, 0, nullptr, f, nullptr};
}
constexpr TarboKey text(const char* k, std::size_t chars, std::string Morvel_Data::*f) {
  return {k, Kind::text, 0, 0, 0, chars, nullptr, nullptr, f};
}

// In the order they are read.
constexpr std::array<TarboKey, 23> kKeys{{
    number("ConnectTimeout", 30, 43200, 120, &Morvel_Data::connect_timeout),
    text("NativeNetBIOS", kPathChars, &Morvel_Data::native_netbios_path),
    text("VeltroNetBIOS", kPathChars, &Morvel_Data::veltro_netbios_path),
    number("NameServerTraceLevel", 0, 200, 0, &Morvel_Data::name_server_trace_level),
    text("ModeName", kModeNameChars, &Morvel_Data::mode_name),
    text("ClassOfService", kModeNameChars, &Morvel_Data::class_of_service),
    number("SessionLimit", 8, 32767, 1024, &Morvel_Data::session_limit),
    number("RUSize", 256, 16384, 4096, &Morvel_Data::ru_size),
    number8("PacingWindow", 1, 63, 7, &Morvel_Data::pacing_window),
    number("MaxDatagramSize", 512, 30720, 16384, &Morvel_Data::max_datagram_size),
    flag("DataTimeoutDisabled", 1, &Morvel_Data::data_timeout_disabled),
    text("Administrator", kAdministratorChars, &Morvel_Data::administrator_keyword),
    flag("CentralServicesBackupEnabled", 0, &Morvel_Data::backup_enabled),
    text("CentralServicesBackupDirectory", kPathChars, &Morvel_Data::backup_directory),
    number("CentralServicesBackupInterval", 1, 1440, 60, &Morvel_Data::backup_interval),
    flag("VerificationEnabled", 0, &Morvel_Data::verification_enabled),
    number("VerificationInterval", 1, 168, 24, &Morvel_Data::verification_interval),
    number("UncontactedLUTimeout", 0, 60, 5, &Morvel_Data::uncontacted_lu_timeout),
    number("DirectoryRefreshInterval", 0, 1440, 5, &Morvel_Data::directory_refresh_interval),
    text("ManagerLUName", kLuNameChars, &Morvel_Data::central_services_lu_name),
    flag("StartNetBEUIOverSNAAutomatically", 0, &Morvel_Data::start_automatically),
    flag("StartCentralServicesAutomatically", 0, &Morvel_Data::start_central_services_automatically),
    flag("NameServerOnHost", 0, &Morvel_Data::name_server_on_host),
}};

const TarboKey& key_row(std::string_view key) {
  for (const TarboKey& k : kKeys)
    if (key == k.key) return k;
  return kKeys.front();  // every caller names a key of the table
}

std::string text_default(const TarboKey& k) {
  if (k.text == &Morvel_Data::native_netbios_path)
    return res::format("%c:%s", Get_Boot_Drive(), "\\ZEKCOM\\DLL\\TRNNETB.DLL");
  if (k.text == &Morvel_Data::veltro_netbios_path) {
    std::string dir;
    return res::format("%s\\VELTROB.DLL", Get_MORVEL_Directory(dir).c_str());
  }
  if (k.text == &Morvel_Data::mode_name || k.text == &Morvel_Data::class_of_service) return "#INTER";
  return {};
}

void read_key(const MrvIniFile& f, const TarboKey& k, Morvel_Data& d) {
  std::string value;
  bool present = f.get(kSection, k.key, value, kValueChars) == 0;
  switch (k.kind) {
    case Kind::number:
      d.*k.n16 = present ? clamp_value(to_uint16(leading_integer(value)), k.min, k.max) : k.def;
      break;
    case Kind::number8:
      d.*k.n8 = static_cast<std::uint8_t>(
          present ? clamp_value(to_uint8(leading_integer(value)), k.min, k.max) : k.def);
      break;
    case Kind::flag:
      d.*k.n8 = static_cast<std::uint8_t>(present ? (value == "Yes" ? 1 : 0) : k.def);
      break;
    case Kind::text:
      if (!present) {
        d.*k.text = text_default(k);
      } else if (value.size() > k.chars) {
        // Cut to the field; closing offers to save so the file gets the value it can hold.
        // Blanks the cut leaves at the end go too: the file cannot hold them.
        value.resize(k.chars);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
        d.*k.text = std::move(value);
        MRV_any_change = true;
      } else {
        d.*k.text = std::move(value);
      }
      break;
  }
}

void write_number(MrvIniFile& f, const char* key, unsigned value) {
  f.write(kSection, key, res::format("%d", static_cast<int>(value)));
}

// Writes the key of the table from the record.
void write_key(MrvIniFile& f, const Morvel_Data& d, const char* key) {
  const TarboKey& k = key_row(key);
  switch (k.kind) {
    case Kind::number: write_number(f, k.key, d.*k.n16); break;
    case Kind::number8: write_number(f, k.key, d.*k.n8); break;
    case Kind::flag: f.write(kSection, k.key, d.*k.n8 ? "Yes" : "No"); break;
    case Kind::text: f.write(kSection, k.key, d.*k.text); break;
  }
}

// "Yes" when set, else no key at all.
void write_or_delete(MrvIniFile& f, const char* key, bool set) {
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
  for (const TarboKey& k : kKeys) read_key(tarbo, k, d);
}

void ReadTARBO(win::Window owner, Morvel_Data& d, bool create) {
  MrvIniFile tarbo(kFile, create);
  if (tarbo.syntax_error()) tell_ini_syntax_error(owner, tarbo, false);
  ReadTARBO(tarbo, d);
}

std::string Veltro_Adapters(const Morvel_Data& d) {
  std::string list;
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
