#pragma once
// NetBEUI over SNA: the one record that describes the component's whole configuration, the
// three copies the run keeps of it, and the subsystem's program-wide state.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "notebook/component.h"

namespace dv {

// Adapter assignments.
inline constexpr std::uint8_t kAssignMorvel = 0;   // NetBEUI over SNA
inline constexpr std::uint8_t kAssignNative = 1;   // native NetBIOS
inline constexpr std::uint8_t kAssignNeither = 2;
inline constexpr int kAdapters = 4;

// LAN requester modes.
inline constexpr std::uint8_t kLanNotSet = 0;
inline constexpr std::uint8_t kLanLocalAndSna = 1;
inline constexpr std::uint8_t kLanLocalOnly = 2;
inline constexpr std::uint8_t kLanSnaOnly = 3;

// Longest value of each text field (the record's arrays hold one more, for the end mark).
inline constexpr std::size_t kLuNameChars = 17;
inline constexpr std::size_t kPathChars = 259;
inline constexpr std::size_t kAdministratorChars = 10;
inline constexpr std::size_t kModeNameChars = 17;

// Flags are 0 or 1, texts are held within their limits above.
struct Morvel_Data {
  std::string central_services_lu_name;
  std::uint8_t lan_requester_mode = kLanNotSet;
  std::array<std::uint8_t, kAdapters> adapter{kAssignNeither, kAssignNeither, kAssignNeither, kAssignNeither};
  std::uint8_t backup_enabled = 0;
  std::uint16_t backup_interval = 0;
  std::string backup_directory;
  std::uint8_t verification_enabled = 0;
  std::uint16_t verification_interval = 0;
  std::uint16_t uncontacted_lu_timeout = 0;
  std::uint8_t start_automatically = 0;
  std::uint8_t start_central_services_automatically = 0;
  std::uint8_t name_server_on_host = 0;
  std::string administrator_keyword;
  std::string mode_name;
  std::string class_of_service;
  std::uint16_t session_limit = 0;
  std::uint16_t name_server_trace_level = 0;
  std::uint16_t connect_timeout = 0;
  std::string native_netbios_path;
  std::string veltro_netbios_path;
  std::uint8_t data_timeout_disabled = 0;
  std::uint8_t pacing_window = 0;
  std::uint16_t ru_size = 0;
  std::uint16_t max_datagram_size = 0;
  std::uint16_t directory_refresh_interval = 0;
  std::uint8_t quick_configuration = 0;
  std::uint16_t native_sessions = 0, native_ncbs = 0, native_names = 0;
  std::uint16_t morvel_sessions = 0, morvel_ncbs = 0, morvel_names = 0;

  bool operator==(const Morvel_Data&) const = default;
};

// ---- The three copies -----------------------------------------------------------------
extern Morvel_Data morvel;                // being edited; what the writers write
extern Morvel_Data original_morvel_data;  // as read, to tell whether anything changed
extern Morvel_Data undo_morvel_data;      // taken when a page is entered, for Undo

// ---- Subsystem state ---------------------------------------------------------------
extern std::string QUORL_directory;          // where PROTOCOL.INI lives
extern std::string LAN_Requester_directory;  // where ZEKLAN.INI lives
extern bool LANRequesterPresent;             // ZEKLAN.INI exists and its entries are understood
extern bool update_protocol_ini_anyway;      // PROTOCOL.INI was found inconsistent
extern bool overwrite_old_files;             // system files may be changed in place (else .UPD)
extern bool global_central_services_present;
// The section's page table and change flag, by the names the rest of the program knows.
extern notebook::SectionState mrv_section;
inline std::array<win::PageId, kPageSlots>& ulPageMrvId = mrv_section.page_ids;
inline std::array<win::Window, kPageSlots>& hwndPageMrv = mrv_section.pages;
inline bool& MRV_any_change = mrv_section.any_change;

// The component's directory as the save found it (Get_MORVEL_Directory). The section's reset
// empties it.
extern std::string MORVEL_directory;

// Resets the record and state above to what a fresh run starts with (tests run many runs).
void reset_morvel_state();

// Clears the Central Services LU name, the LAN requester mode and sets every adapter to
// neither; the other fields are the readers' business.
void Init_Morvel_Data(Morvel_Data& d);
void Copy_Morvel_Data(Morvel_Data& destination, const Morvel_Data& source);
bool Different_Morvel_Datas(const Morvel_Data& a, const Morvel_Data& b);
// How many of the four adapters carry `assignment`.
int How_Many_Adapters(const Morvel_Data& d, std::uint8_t assignment);
// The LU name of the APPC NameServer that goes with the Central Services LU name.
void Derive_NameServer_LU(std::string& out, const Morvel_Data& d);
std::string Derive_NameServer_LU(std::string_view central_services_lu_name);

// The removal rule: adapters of NetBEUI over SNA become neither, the requester uses the
// local LAN only, neither start flag stays set.
void Apply_Removal_Rule(Morvel_Data& d);

// The Central Services keyword: the administrator keyword that marks the Central Services
// workstation. "Vask" unless the host variable KORVO_CS_KEYWORD names another.
const std::string& Central_Services_Keyword();
// Tests: forget the keyword read, so the next call reads the variable again.
void forget_central_services_keyword();

}  // namespace dv
