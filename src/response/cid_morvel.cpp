/*
 * Checks response-file values for the Morvel_Data settings and either stores them in the global
 * morvel or keeps the old value, with a note that says why. Each keyword row carries store as its
 * callback, which finds the matching Field by position and passes the value to store_token or
 * store_number. morvel_cid_begin has to come before a read, because it clears the notes and the
 * remembered LU name. morvel_cid_finish belongs after the last line, since it weighs the LU name
 * against the adapters, and morvel_cid_notes then gives the notes in line order.
 */
#include "response/cid_morvel.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "netbeui/mrvdata.h"
#include "netbeui/mrvlu.h"
#include "netbeui/mrvnumber.h"
#include "resources/strings.h"
#include "validation/filters.h"

namespace dv {
namespace {

// Arguments go in by position, so a change to one of these texts has to go together with its calls
// here. kNotUsed takes path, line, keyword, value, reason and the value kept; kReadAs takes path,
// line, keyword, value, the number used and the unused parts.
constexpr int kNotUsed = 3792;    // "... is not used. %s The value ... is kept."
constexpr int kReadAs = 3793;     // "... is read as %s; the rest (%s) is not used."
constexpr int kRange = 3794;      // "The value must be a number from %lu to %lu."
constexpr int kChoices = 3795;    // "The value must be one of %s."
constexpr int kMissing = 3796;    // "The value is missing."
constexpr int kTooLong = 2142;    // "The value is longer than %i characters."
constexpr int kBadChar = 3650;    // "The character %c is not valid in this field."

// The first three kinds are handled by store_token, the others by store_number. The choice between
// the two is made by the rule in kKeywords, not by the kind, so a field's kind and its row's rule
// must agree.
enum class Kind {
  lu_name,   // token, the Central Services LU name rules
  path,      // token, the characters of the path filter
  text,      // token
  digit,     // the first character's code minus the code of "0"
  decimal,   // the leading decimal number, kept in 16 bits
  decimal8,  // the same, kept in 8 bits
};

// One target is set for each field: text, u8, u16 or an adapter index. The others stay null or -1,
// and the code that reads or writes a number tries adapter and u8 first and then uses u16 without
// a test, so a field with no target would go through a null member pointer.
struct Field {
  Kind kind;
  unsigned lo = 0, hi = 0;             // digits and numbers: what the pages accept
  const char* choices = nullptr;       // digits that stand for a choice: "0, 1"
  std::string Morvel_Data::*text = nullptr;
  std::uint8_t Morvel_Data::*u8 = nullptr;
  std::uint16_t Morvel_Data::*u16 = nullptr;
  int adapter = -1;                    // TarboAdapter0 .. 3
};

constexpr Field token(Kind k, std::string Morvel_Data::*f) { return {k, 0, 0, nullptr, f, nullptr, nullptr, -1}; }
constexpr Field flag(std::uint8_t Morvel_Data::*f) { return {Kind::digit, 0, 1, "0, 1", nullptr, f, nullptr, -1}; }
// With null choices, store_number words its refusal as a range instead of a list. As the value
// lands in 8 bits, hi must not exceed 255.
constexpr Field digit(unsigned lo, unsigned hi, const char* choices, std::uint8_t Morvel_Data::*f) {
  return {Kind::digit, lo, hi, choices, nullptr, f, nullptr, -1};
}
constexpr Field adapter(int n) { return {Kind::digit, 0, 2, "0, 1, 2", nullptr, nullptr, nullptr, n}; }
// The target has 16 bits, so hi must stay at or below 65535; the largest used here is 43200.
constexpr Field number(unsigned lo, unsigned hi, std::uint16_t Morvel_Data::*f) {
  return {Kind::decimal, lo, hi, nullptr, nullptr, nullptr, f, -1};
}
constexpr Field number8(unsigned lo, unsigned hi, std::uint8_t Morvel_Data::*f) {
  return {Kind::decimal8, lo, hi, nullptr, nullptr, f, nullptr, -1};
}

// The requester's resource numbers: ZEKLAN.INI holds none above 240.
constexpr unsigned kResources = 240;

// Declared ahead because kKeywords holds its address while its body needs kKeywords.
void store(const CidValue& v);

constexpr std::size_t kRows = 36;
// Texts use the token rule; digits and numbers take the whole value and read it here, so
// that what follows the part used can be told.
constexpr std::array<CidKeyword, kRows> kKeywords{{
    {"TarboLUName", CidRule::token, kLuNameChars, store},
    {"TarboLANRequester", CidRule::rest, 0, store},
    {"TarboAdapter0", CidRule::rest, 0, store},
    {"TarboAdapter1", CidRule::rest, 0, store},
    {"TarboAdapter2", CidRule::rest, 0, store},
    {"TarboAdapter3", CidRule::rest, 0, store},
    {"TarboBackupEnabled", CidRule::rest, 0, store},
    {"TarboBackupInterval", CidRule::rest, 0, store},
    {"TarboBackupDir", CidRule::token, kPathChars, store},
    {"TarboVerifyEnabled", CidRule::rest, 0, store},
    {"TarboVerifyInterval", CidRule::rest, 0, store},
    {"TarboUncontactableLUTimeout", CidRule::rest, 0, store},
    {"TarboAutostart", CidRule::rest, 0, store},
    {"TarboCSAutostart", CidRule::rest, 0, store},
    {"TarboNameServerOnHost", CidRule::rest, 0, store},
    {"TarboAdministrator", CidRule::token, kAdministratorChars, store},
    {"TarboModeName", CidRule::token, kModeNameChars, store},
    {"TarboClassOfService", CidRule::token, kModeNameChars, store},
    {"TarboSessionLimit", CidRule::rest, 0, store},
    {"TarboNameServerTraceLevel", CidRule::rest, 0, store},
    {"TarboConnectTimeout", CidRule::rest, 0, store},
    {"TarboNativeNetBIOSPath", CidRule::token, kPathChars, store},
    {"TarboVeltroNetBIOSPath", CidRule::token, kPathChars, store},
    {"TarboDataTimeoutDisabled", CidRule::rest, 0, store},
    {"TarboPacingWindow", CidRule::rest, 0, store},
    {"TarboRUSize", CidRule::rest, 0, store},
    {"TarboMaxDatagramSize", CidRule::rest, 0, store},
    {"TarboDirectoryRefreshInterval", CidRule::rest, 0, store},
    {"TarboQuickConfiguration", CidRule::rest, 0, store},
    {"TarboNativeSessions", CidRule::rest, 0, store},
    {"TarboNativeNCBS", CidRule::rest, 0, store},
    {"TarboNativeNames", CidRule::rest, 0, store},
    {"TarboMORVELSessions", CidRule::rest, 0, store},
    {"TarboMORVELNCBS", CidRule::rest, 0, store},
    {"TarboMORVELNames", CidRule::rest, 0, store},
}};

// Entry i describes row i of kKeywords, and only the position ties them: index 7 is
// TarboBackupInterval there and the range 1 to 1440 here. Add, move or remove entries in both
// tables together, or values end up in another setting.
const std::array<Field, kRows> kFields{{
    token(Kind::lu_name, &Morvel_Data::central_services_lu_name),
    digit(0, 3, "0, 1, 2, 3", &Morvel_Data::lan_requester_mode),
    adapter(0),
    adapter(1),
    adapter(2),
    adapter(3),
    flag(&Morvel_Data::backup_enabled),
    number(1, 1440, &Morvel_Data::backup_interval),
    token(Kind::path, &Morvel_Data::backup_directory),
    flag(&Morvel_Data::verification_enabled),
    number(1, 168, &Morvel_Data::verification_interval),
    number(0, 60, &Morvel_Data::uncontacted_lu_timeout),
    flag(&Morvel_Data::start_automatically),
    flag(&Morvel_Data::start_central_services_automatically),
    flag(&Morvel_Data::name_server_on_host),
    token(Kind::text, &Morvel_Data::administrator_keyword),
    token(Kind::text, &Morvel_Data::mode_name),
    token(Kind::text, &Morvel_Data::class_of_service),
    number(8, 32767, &Morvel_Data::session_limit),
    number(0, 200, &Morvel_Data::name_server_trace_level),
    number(30, 43200, &Morvel_Data::connect_timeout),
    token(Kind::path, &Morvel_Data::native_netbios_path),
    token(Kind::path, &Morvel_Data::veltro_netbios_path),
    flag(&Morvel_Data::data_timeout_disabled),
    digit(1, 63, nullptr, &Morvel_Data::pacing_window),
    number(256, 16384, &Morvel_Data::ru_size),
    number(512, 30720, &Morvel_Data::max_datagram_size),
    number(0, 1440, &Morvel_Data::directory_refresh_interval),
    number8(0, 1, &Morvel_Data::quick_configuration),
    number(0, kResources, &Morvel_Data::native_sessions),
    number(0, kResources, &Morvel_Data::native_ncbs),
    number(0, kResources, &Morvel_Data::native_names),
    number(0, kResources, &Morvel_Data::morvel_sessions),
    number(0, kResources, &Morvel_Data::morvel_ncbs),
    number(0, kResources, &Morvel_Data::morvel_names),
}};

// This and the three variables below belong to one read; morvel_cid_begin resets them all.
std::string g_path;
std::vector<std::pair<unsigned long, std::string>> g_notes;
// The Central Services LU name before the last TarboLUName line, and that line.
std::string g_lu_before;
// 0 while no TarboLUName value has been stored in this read; a refused line does not count.
unsigned long g_lu_line = 0;

// Gives the value morvel holds now, which the notes quote as the one kept.
std::string field_text(const Field& f) {
  if (f.text) return morvel.*f.text;
  if (f.adapter >= 0) return std::to_string(morvel.adapter[f.adapter]);
  if (f.u8) return std::to_string(morvel.*f.u8);
  return std::to_string(morvel.*f.u16);
}

// Only records the note. Callers return without storing, so field_text still sees the old value
// here.
void not_used(const CidValue& v, std::string_view shown, const std::string& reason, const Field& f) {
  std::string keyword(v.row->keyword), value(shown);
  g_notes.emplace_back(v.line_no, res::format(res::load_string(kNotUsed), g_path.c_str(), v.line_no, keyword.c_str(),
                                              value.c_str(), reason.c_str(), field_text(f).c_str()));
}

std::string range_reason(const Field& f) { return res::format(res::load_string(kRange), static_cast<unsigned long>(f.lo), static_cast<unsigned long>(f.hi)); }

// The reason a token would not be taken by its page, or nothing.
std::optional<std::string> token_problem(const CidValue& v, const Field& f) {
  // A word that was too long is refused outright rather than stored shortened, so this test comes
  // before those that look at v.text.
  if (v.cut) return res::format(res::load_string(kTooLong), static_cast<int>(v.row->max_chars));
  if (f.kind == Kind::lu_name) {
    // A result other than 0 is the number of the message that explains the refusal.
    if (int m = Valid_LU_Name_Prefix(v.text)) return res::load_string(m);
    if (!v.text.empty() && v.text.back() == '.') return res::load_string(3772);
  }
  if (f.kind == Kind::path) {
    for (char c : v.text)
      if (path_character_refused(static_cast<unsigned char>(c)))
        return res::format(res::load_string(kBadChar), static_cast<int>(static_cast<unsigned char>(c)));
  }
  return std::nullopt;
}

void store_token(const CidValue& v, const Field& f) {
  // The note quotes v.whole, the word before any cut, so that the reader of the note recognises
  // the line.
  if (auto problem = token_problem(v, f)) return not_used(v, v.whole, *problem, f);
  // Has to happen before the assignment below. If two TarboLUName lines are stored, first "A" and
  // then an empty name, g_lu_before ends up as "A", and morvel_cid_finish can put that back.
  if (f.kind == Kind::lu_name) {
    g_lu_before = morvel.*f.text;
    g_lu_line = v.line_no;
  }
  morvel.*f.text = v.text;
}

// For a value that is stored although part of it was ignored. The unused parts are quoted and
// joined with commas, so "+" and "min" appear as "+", "min".
void read_as(const CidValue& v, std::string_view value, unsigned used, const std::vector<std::string>& rest) {
  std::string keyword(v.row->keyword), shown(value), parts;
  for (const std::string& r : rest) {
    if (!parts.empty()) parts += ", ";
    parts += "\"" + r + "\"";
  }
  // The temporary strings behind these c_str() calls live until the end of the full statement, by
  // which time the formatted text has been built.
  g_notes.emplace_back(v.line_no, res::format(res::load_string(kReadAs), g_path.c_str(), v.line_no, keyword.c_str(),
                                              shown.c_str(), std::to_string(used).c_str(), parts.c_str()));
}

// Works out either a number or a problem first and touches morvel only at the end. A value gives
// at most one note: with a problem, the unused rest is not mentioned.
void store_number(const CidValue& v, const Field& f, std::string_view value) {
  unsigned read = 0;
  std::vector<std::string> rest;  // what the value holds besides the part that was read
  std::optional<std::string> problem;
  // Tested first because both branches below call front(), which needs at least one character.
  if (value.empty()) {
    problem = res::load_string(kMissing);
  } else if (f.kind == Kind::digit) {
    // Kept signed so that characters below "0" fail the lower bound instead of wrapping: "-" has
    // code 45 and gives -3. For a flag, "12" is read as 1, with "2" noted as unused.
    int d = static_cast<unsigned char>(value.front()) - '0';
    if (value.size() > 1) rest.emplace_back(value.substr(1));
    if (d < static_cast<int>(f.lo) || d > static_cast<int>(f.hi))
      problem = f.choices ? res::format(res::load_string(kChoices), f.choices) : range_reason(f);
    else
      read = static_cast<unsigned>(d);
  } else {
    std::size_t used = 0;
    // The number is held in 64 bits, so 65600 is compared with the range as it stands; kept in 16
    // bits it would have become 64 and passed for many fields.
    std::int64_t n = leading_integer(value, &used);
    if (used == 0) {
      problem = range_reason(f);
    } else {
      // A sign is listed as unused even though the number after it counts. For
      // TarboBackupInterval, "+30min" with used at 3 stores 30 and notes "+" and "min".
      if (value.front() == '+' || value.front() == '-') rest.emplace_back(value.substr(0, 1));
      if (used < value.size()) rest.emplace_back(value.substr(used));
      // The range holds for the number as written, before it is kept in 16 (8) bits.
      if (n < static_cast<std::int64_t>(f.lo) || n > static_cast<std::int64_t>(f.hi)) problem = range_reason(f);
      else read = static_cast<unsigned>(n);
    }
  }
  // Leaves before any assignment, so the old value survives.
  if (problem) return not_used(v, value, *problem, f);
  if (!rest.empty()) read_as(v, value, read, rest);
  // The casts lose nothing, because the range check has already held the number to the field's hi,
  // which fits its target.
  if (f.adapter >= 0) morvel.adapter[f.adapter] = static_cast<std::uint8_t>(read);
  else if (f.u8) morvel.*f.u8 = static_cast<std::uint8_t>(read);
  else morvel.*f.u16 = static_cast<std::uint16_t>(read);
}

void store(const CidValue& v) {
  // The index comes from the address, so v.row must point into kKeywords itself; a copy of a row
  // would not lead to its Field.
  const std::size_t i = static_cast<std::size_t>(v.row - kKeywords.data());
  if (i >= kRows) return;
  const Field& f = kFields[i];
  if (v.row->rule == CidRule::token) return store_token(v, f);
  // Without the trimming, "30 " would be noted as 30 with an unused blank. A value of blanks alone
  // becomes empty and is reported as missing.
  std::string_view value = v.text;
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);  // the line end's blank
  store_number(v, f, value);
}

}  // namespace

std::span<const CidKeyword> morvel_cid_keywords() { return kKeywords; }

// Copies the path, since the notes that quote it are made later, when the caller's text may be
// gone.
void morvel_cid_begin(std::string_view path) {
  g_path = std::string(path);
  g_notes.clear();
  g_lu_before.clear();
  g_lu_line = 0;
}

// Puts back the earlier LU name when the file emptied it while an adapter is assigned to
// kAssignMorvel. This cannot be decided at the TarboLUName line, because the adapter lines may
// follow it. The note takes its keyword from the first row of kKeywords, so TarboLUName must stay
// first.
void morvel_cid_finish() {
  if (g_lu_line == 0 || How_Many_Adapters(morvel, kAssignMorvel) == 0) return;
  if (!morvel.central_services_lu_name.empty()) return;
  // An adapter runs NetBEUI over SNA, and the pages would not close without a name.
  std::string keyword(kKeywords.front().keyword);
  // The earlier name may itself be empty; the name then stays empty, and the note is still made.
  morvel.central_services_lu_name = g_lu_before;
  g_notes.emplace_back(g_lu_line, res::format(res::load_string(kNotUsed), g_path.c_str(), g_lu_line, keyword.c_str(),
                                              "", res::load_string(2202).c_str(), g_lu_before.c_str()));
}

std::vector<std::pair<unsigned long, std::string>> morvel_cid_notes() {
  std::vector<std::pair<unsigned long, std::string>> sorted = g_notes;
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return sorted;
}

}  // namespace dv
