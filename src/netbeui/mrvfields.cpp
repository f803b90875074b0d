#include "netbeui/mrvfields.h"

#include <array>
#include <string>

#include "netbeui/mrvlu.h"
#include "netbeui/mrvnumber.h"
#include "netbeui/mrvpages.h"
#include "validation/filters.h"

namespace dv {
namespace {

using notebook::number_check;
using notebook::outside_check;

// Accessors: numbers in decimal, yes/no and choices as the digit character the response file
// carries ('0' + value), texts as they are.
template <std::uint16_t Morvel_Data::*M>
std::string get16(const Morvel_Data& d) { return std::to_string(d.*M); }
// The limits of the row are not applied here; they stand in its check, which is separate from
// storing.
template <std::uint16_t Morvel_Data::*M>
void set16(Morvel_Data& d, std::string_view v) { d.*M = to_uint16(leading_integer(v)); }
template <std::uint8_t Morvel_Data::*M>
std::string get8(const Morvel_Data& d) { return std::to_string(d.*M); }
template <std::uint8_t Morvel_Data::*M>
void set8(Morvel_Data& d, std::string_view v) { d.*M = to_uint8(leading_integer(v)); }
// Always yields one character, also above 9: 7 gives "7", 10 gives ":" and 63 gives "o".
template <std::uint8_t Morvel_Data::*M>
std::string get_digit(const Morvel_Data& d) { return std::string(1, static_cast<char>('0' + d.*M)); }
template <std::uint8_t Morvel_Data::*M>
void set_digit(Morvel_Data& d, std::string_view v) {
  // Only the first character counts, and an empty text leaves the setting alone. "o" is 111, less
  // 48 gives 63. A character below '0' wraps round to 208 or more, which is above the largest
  // value of each digit row.
  if (!v.empty()) d.*M = static_cast<std::uint8_t>(static_cast<unsigned char>(v.front()) - '0');
}
template <int N>
std::string get_adapter(const Morvel_Data& d) { return std::string(1, static_cast<char>('0' + d.adapter[N])); }
// The adapter number is fixed at compile time and must be below kAdapters, as the array access is
// not checked.
template <int N>
void set_adapter(Morvel_Data& d, std::string_view v) {
  if (!v.empty()) d.adapter[N] = static_cast<std::uint8_t>(static_cast<unsigned char>(v.front()) - '0');
}
template <std::string Morvel_Data::*M>
std::string get_s(const Morvel_Data& d) { return d.*M; }
template <std::string Morvel_Data::*M>
void set_s(Morvel_Data& d, std::string_view v) { d.*M = std::string(v); }

// Turns the character test into the form outside_check takes: a message number, or 0 when the text
// is acceptable.
int path_problem(std::string_view text) { return path_outside_character(text) != 0 ? 3650 : 0; }

// The page of a row that has no entry field. number_row also leaves out the typing filter for it.
constexpr int kNone = -1;

// A yes/no or choice digit of the record.
template <std::uint8_t Morvel_Data::*M>
constexpr MrvField digit_row(int var, int largest, const char* keyword, const char* format, const char* def,
                            int smallest = 0) {
  // No page or control: yes/no settings and choices are buttons, which the page code sets itself.
  // `smallest` is 0 unless given; the pacing window passes 1.
  return {var, kNone, 0, 0, nullptr, 0, number_check(smallest, largest, 0), get_digit<M>, set_digit<M>, def, keyword,
          CidRule::digit, 1, format};
}
template <int N>
constexpr MrvField adapter_row(const char* keyword, const char* format) {
  // Adding N to mrv_adapter0 needs the four adapter variables to be consecutive in the
  // enumeration. The default "2" is kAssignNeither, which is also the largest value allowed.
  return {mrv_adapter0 + N, kNone, 0, 0, nullptr, 0, number_check(0, 2, 0), get_adapter<N>, set_adapter<N>, "2",
          keyword, CidRule::digit, 1, format};
}
// A number with its entry field (page kNone: none), the range the pages keep it in, the message
// of a value above it, and its default.
template <std::uint16_t Morvel_Data::*M>
constexpr MrvField number_row(int var, int page, int control, int limit, int hint, long double smallest,
                              long double largest, int too_large, const char* def, const char* keyword) {
  // The digit filter goes only to rows with an entry field. For the backup interval the row means
  // 4 characters typed, a value from 1 to 1440, message 2203 above that and 60 as the default.
  return {var, page, control, limit, page == kNone ? nullptr : check_number_field_proc, hint,
          number_check(smallest, largest, too_large), get16<M>, set16<M>, def, keyword, CidRule::rest, 0, nullptr};
}
template <std::string Morvel_Data::*M>
constexpr MrvField text_row(int var, int page, int control, int limit, win::WindowProc filter, int hint,
                            notebook::Check check, const char* keyword, std::size_t chars, const char* def = "") {
  // `limit` belongs to the entry field and `chars` to the value itself. They differ for the LU
  // name, 20 against 17.
  return {var, page, control, limit, filter, hint, check, get_s<M>, set_s<M>, def, keyword, CidRule::token, chars,
          nullptr};
}

using D = Morvel_Data;
using B = notebook::Button;

// A setting that TARBO.INI keeps under `key`.
constexpr MrvField in_tarbo(MrvField row, std::string_view key) {
  row.file_key = key;
  return row;
}

// A setting that its page shows in radio buttons.
constexpr MrvField on_buttons(MrvField row, int page, std::array<B, notebook::kButtonsPerRow> buttons) {
  row.page = page;
  row.buttons = buttons;
  return row;
}
// Yes and No of a setting that is 1 or 0 (any value but 0 is Yes).
constexpr std::array<B, notebook::kButtonsPerRow> yes_no(int yes, int no, int yes_hint, int no_hint) {
  return {B{yes, "1", yes_hint, true}, B{no, "0", no_hint}, B{}};
}
// Yes and No of a setting whose 0 is Yes (any value but 0 is No).
constexpr std::array<B, notebook::kButtonsPerRow> yes_when_0(int yes, int no, int yes_hint, int no_hint) {
  return {B{yes, "0", yes_hint}, B{no, "1", no_hint, true}, B{}};
}
// An adapter's three buttons: native NetBIOS, NetBEUI over SNA, neither.
template <int N>
constexpr MrvField adapter_buttons(const char* keyword, const char* format) {
  return on_buttons(adapter_row<N>(keyword, format), kMrvAdapters,
                    {B{ID_MRV_ADAPTER_NATIVE + N, "1"}, B{ID_MRV_ADAPTER_MORVEL + N, "0"},
                     B{ID_MRV_ADAPTER_NEITHER + N, "2"}});
}

// The LU name is typed into a field of 20 characters; the first 17 are the name.
constexpr int kLuNameTyped = 20;

const std::array<MrvField, mrv_var_count + 2> kFields{{
    in_tarbo(text_row<&D::central_services_lu_name>(mrv_lu_name, kMrvBasic, ID_MRV_LU_NAME, kLuNameTyped, check_LU_name_proc,
                                           3780, outside_check(lu_name_outside_problem), "TarboLUName", kLuNameChars), "ManagerLUName"),
    on_buttons(digit_row<&D::lan_requester_mode>(mrv_lan_requester, 3, "TarboLANRequester",
                                                 "TarboLANRequester = %s\n", "0"),
               kMrvBasic,
               {B{ID_MRV_SERVERS_BOTH, "1", 3783}, B{ID_MRV_SERVERS_LOCAL, "2", 3781}, B{ID_MRV_SERVERS_SNA, "3", 3782}}),
    adapter_buttons<0>("TarboAdapter0", "TarboAdapter0 = %s\n"),
    adapter_buttons<1>("TarboAdapter1", "TarboAdapter1 = %s\n"),
    adapter_buttons<2>("TarboAdapter2", "TarboAdapter2 = %s\n"),
    adapter_buttons<3>("TarboAdapter3", "TarboAdapter3 = %s\n"),
    in_tarbo(on_buttons(digit_row<&D::backup_enabled>(mrv_backup_enabled, 1, "TarboBackupEnabled",
                                             "TarboBackupEnabled = %s\n", "0"),
               kMrvCs2, yes_no(ID_MRV_BACKUP_YES, ID_MRV_BACKUP_NO, 3700, 3700)), "CentralServicesBackupEnabled"),
    in_tarbo(number_row<&D::backup_interval>(mrv_backup_interval, kMrvCs2, ID_MRV_BACKUP_INTERVAL, 4, 3703, 1, 1440, 2203, "60",
                                    "TarboBackupInterval"), "CentralServicesBackupInterval"),
    in_tarbo(text_row<&D::backup_directory>(mrv_backup_directory, kMrvCs2, ID_MRV_BACKUP_DIRECTORY, kPathChars,
                                   check_pathname_proc, 3702, outside_check(path_problem), "TarboBackupDir", kPathChars), "CentralServicesBackupDirectory"),
    in_tarbo(on_buttons(digit_row<&D::verification_enabled>(mrv_verification_enabled, 1, "TarboVerifyEnabled",
                                                   "TarboVerifyEnabled = %s\n", "0"),
               kMrvCs2, yes_no(ID_MRV_VERIFY_YES, ID_MRV_VERIFY_NO, 3701, 3701)), "VerificationEnabled"),
    // The writer of these two spells 0 as an empty value; either reads back as 0.
    in_tarbo(number_row<&D::verification_interval>(mrv_verification_interval, kMrvCs2, ID_MRV_VERIFY_INTERVAL, 3, 3704, 1, 168,
                                          2205, "24", "TarboVerifyInterval"), "VerificationInterval"),
    in_tarbo(number_row<&D::uncontacted_lu_timeout>(mrv_uncontacted_timeout, kMrvCs2, ID_MRV_LINK_TIMEOUT, 2, 3776, 0, 60, 3777,
                                           "5", "TarboUncontactableLUTimeout"), "UncontactedLUTimeout"),
    in_tarbo(on_buttons(digit_row<&D::start_automatically>(mrv_start, 1, "TarboAutostart", "TarboAutostart = %s\n", "0"),
               kMrvBasic, yes_no(ID_MRV_START_YES, ID_MRV_START_NO, 3743, 3744)), "StartNetBEUIOverSNAAutomatically"),
    in_tarbo(on_buttons(digit_row<&D::start_central_services_automatically>(mrv_start_central_services, 1, "TarboCSAutostart",
                                                                   "TarboCSAutostart = %s\n", "0"),
               kMrvCs1, yes_no(ID_MRV_CS_START_YES, ID_MRV_CS_START_NO, 3706, 3707)), "StartCentralServicesAutomatically"),
    in_tarbo(on_buttons(digit_row<&D::name_server_on_host>(mrv_name_server_on_host, 1, "TarboNameServerOnHost",
                                                  "TarboNameServerOnHost = %s\n", "0"),
               kMrvCs1, yes_when_0(ID_MRV_BUILTIN_YES, ID_MRV_BUILTIN_NO, 13146, 13147)), "NameServerOnHost"),
    in_tarbo(text_row<&D::administrator_keyword>(mrv_administrator, kMrvCs1, ID_MRV_ADMINISTRATOR, kAdministratorChars, nullptr,
                                        3705, {}, "TarboAdministrator", kAdministratorChars), "Administrator"),
    in_tarbo(text_row<&D::mode_name>(mrv_mode_name, kMrvAppc, ID_MRV_MODE_NAME, kModeNameChars, nullptr, 3730, {},
                            "TarboModeName", kModeNameChars, "#INTER"), "ModeName"),
    in_tarbo(text_row<&D::class_of_service>(mrv_class_of_service, kMrvAppc, ID_MRV_CLASS_OF_SERVICE, kModeNameChars, nullptr,
                                   3731, {}, "TarboClassOfService", kModeNameChars, "#INTER"), "ClassOfService"),
    in_tarbo(number_row<&D::session_limit>(mrv_session_limit, kMrvAppc, ID_MRV_SESSION_LIMIT, 5, 3734, 8, 32767, 3732, "1024",
                                  "TarboSessionLimit"), "SessionLimit"),
    in_tarbo(number_row<&D::name_server_trace_level>(mrv_trace_level, kMrvParameters, ID_MRV_TRACE_LEVEL, 3, 3725, 0, 200, 3723,
                                            "0", "TarboNameServerTraceLevel"), "NameServerTraceLevel"),
    in_tarbo(number_row<&D::connect_timeout>(mrv_connect_timeout, kMrvParameters, ID_MRV_CONNECT_TIMEOUT, 5, 3729, 30, 43200,
                                    3727, "120", "TarboConnectTimeout"), "ConnectTimeout"),
    in_tarbo(text_row<&D::native_netbios_path>(mrv_native_path, kMrvParameters, ID_MRV_NATIVE_PATH, kPathChars,
                                      check_pathname_proc, 3726, outside_check(path_problem), "TarboNativeNetBIOSPath",
                                      kPathChars), "NativeNetBIOS"),
    in_tarbo(text_row<&D::veltro_netbios_path>(mrv_veltro_path, kNone, 0, 0, nullptr, 0, outside_check(path_problem),
                                      "TarboVeltroNetBIOSPath", kPathChars), "VeltroNetBIOS"),
    in_tarbo(on_buttons(digit_row<&D::data_timeout_disabled>(mrv_data_timeout_disabled, 1, "TarboDataTimeoutDisabled",
                                                    "TarboDataTimeoutDisabled = %s\n", "1"),
               kMrvParameters, yes_when_0(ID_MRV_TIMEOUT_YES, ID_MRV_TIMEOUT_NO, 3709, 3710)), "DataTimeoutDisabled"),
    // A digit too: the response file carries the character '0' + window ("<" for 12); its
    // entry field is a row of its own below.
    digit_row<&D::pacing_window>(mrv_pacing_window, 63, "TarboPacingWindow", "TarboPacingWindow = %s\n", "7", 1),
    in_tarbo(number_row<&D::ru_size>(mrv_ru_size, kMrvAppc, ID_MRV_RU_SIZE, 5, 3713, 256, 16384, 3711, "4096", "TarboRUSize"), "RUSize"),
    in_tarbo(number_row<&D::max_datagram_size>(mrv_max_datagram, kMrvParameters, ID_MRV_MAX_DATAGRAM, 5, 3719, 512, 30720, 3717,
                                      "16384", "TarboMaxDatagramSize"), "MaxDatagramSize"),
    in_tarbo(number_row<&D::directory_refresh_interval>(mrv_refresh_interval, kMrvParameters, ID_MRV_REFRESH, 4, 3722, 0, 1440,
                                               3720, "5", "TarboDirectoryRefreshInterval"), "DirectoryRefreshInterval"),
    // Its buttons' clicks are the Basic page's own rules (the adapters follow).
    on_buttons({mrv_quick_configuration, kNone, 0, 0, nullptr, 0, number_check(0, 1, 0), get8<&D::quick_configuration>,
                set8<&D::quick_configuration>, "0", "TarboQuickConfiguration", CidRule::rest, 0, nullptr},
               kMrvBasic, yes_no(ID_MRV_AVAILABLE_YES, ID_MRV_AVAILABLE_NO, 0, 0)),
    // The requester's resources: ZEKLAN.INI holds none above 240.
    number_row<&D::native_sessions>(mrv_native_sessions, kNone, 0, 0, 0, 0, 240, 0, "32", "TarboNativeSessions"),
    number_row<&D::native_ncbs>(mrv_native_ncbs, kNone, 0, 0, 0, 0, 240, 0, "50", "TarboNativeNCBS"),
    number_row<&D::native_names>(mrv_native_names, kNone, 0, 0, 0, 0, 240, 0, "14", "TarboNativeNames"),
    number_row<&D::morvel_sessions>(mrv_morvel_sessions, kNone, 0, 0, 0, 0, 240, 0, "32", "TarboMORVELSessions"),
    number_row<&D::morvel_ncbs>(mrv_morvel_ncbs, kNone, 0, 0, 0, 0, 240, 0, "50", "TarboMORVELNCBS"),
    number_row<&D::morvel_names>(mrv_morvel_names, kNone, 0, 0, 0, 0, 240, 0, "14", "TarboMORVELNames"),
    // Fields that show a setting of a row above on a page: the pacing window in decimal, and
    // the Central Services name on the first Central Services page.
    in_tarbo({mrv_pacing_window, kMrvAppc, ID_MRV_PACING, 2, check_number_field_proc, 3716, number_check(1, 63, 3714),
              get8<&D::pacing_window>, set8<&D::pacing_window>, "7", "", CidRule::rest, 0, nullptr},
             "PacingWindow"),
    text_row<&D::central_services_lu_name>(mrv_lu_name, kMrvCs1, ID_MRV_LU_NAME, kLuNameTyped, check_LU_name_proc, 3708,
                                           {}, "", kLuNameChars),
}};

}  // namespace

// Includes the extra rows, so a variable can turn up twice in a walk over the table.
std::span<const MrvField> mrv_fields() { return kFields; }
// `v` must be below mrv_var_count; the index is not checked. It gives the setting's own row and
// not an extra one: for the pacing window that is the digit row, where 12 reads "<", and not the
// decimal one.
const MrvField& mrv_field_row(MrvVar v) { return kFields[static_cast<std::size_t>(v)]; }

int lu_name_outside_problem(std::string_view text) { return Valid_LU_Name_Prefix(text); }

// Gives the first refused character, or 0 when there is none, so an empty path passes. The cast
// keeps characters above 127 from reaching the test as negative numbers.
unsigned char path_outside_character(std::string_view text) {
  for (char c : text)
    if (path_character_refused(static_cast<unsigned char>(c))) return static_cast<unsigned char>(c);
  return 0;
}

}  // namespace dv
