/*
 * Defines the program-wide configuration records and directory state, and the operations on them.
 * The record functions work on whichever copy the caller passes; only reset_morvel_state touches
 * the globals itself. The Central Services keyword is kept apart in a cache that is filled on
 * first use, and that reset leaves it alone.
 */
#include "netbeui/mrvdata.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace dv {

Morvel_Data morvel;
notebook::SectionState mrv_section;
Morvel_Data original_morvel_data;
Morvel_Data undo_morvel_data;

std::string QUORL_directory;
std::string LAN_Requester_directory;
bool LANRequesterPresent = false;
bool update_protocol_ini_anyway = false;
bool overwrite_old_files = false;
bool global_central_services_present = false;

std::string MORVEL_directory;

void reset_morvel_state() {
  morvel = original_morvel_data = undo_morvel_data = Morvel_Data{};
  QUORL_directory.clear();
  LAN_Requester_directory.clear();
  LANRequesterPresent = update_protocol_ini_anyway = overwrite_old_files = false;
  global_central_services_present = false;
  mrv_section = {};
}

void Init_Morvel_Data(Morvel_Data& d) {
  d.central_services_lu_name.clear();
  d.lan_requester_mode = kLanNotSet;
  d.adapter.fill(kAssignNeither);
}

void Copy_Morvel_Data(Morvel_Data& destination, const Morvel_Data& source) { destination = source; }

// Uses the record's defaulted equality, so a field added to Morvel_Data is compared without a
// change here; texts compare case-sensitively.
bool Different_Morvel_Datas(const Morvel_Data& a, const Morvel_Data& b) { return a != b; }

int How_Many_Adapters(const Morvel_Data& d, std::uint8_t assignment) {
  int n = 0;
  for (std::uint8_t a : d.adapter)
    if (a == assignment) ++n;
  return n;
}

// Only the last character changes and nothing carries, so the length stays the same: "CS1" gives
// "CS2", "LU19" gives "LU10", "CSZ" gives "CSA".
std::string Derive_NameServer_LU(std::string_view name) {
  std::string out(name);
  // back() on an empty string is undefined, so this test must come first.
  if (out.empty()) return out;
  char& c = out.back();
  switch (c) {
    case '#': case '$': case '@': case 'Z': c = 'A'; break;
    case '9': c = '0'; break;
    case '.': break;
    default: c = static_cast<char>(static_cast<unsigned char>(c) + 1); break;
  }
  return out;
}

void Derive_NameServer_LU(std::string& out, const Morvel_Data& d) {
  out = Derive_NameServer_LU(d.central_services_lu_name);
}

// Afterwards How_Many_Adapters(d, kAssignMorvel) is 0, which makes Edit_MORVEL_Config_Sys take the
// directories and the driver line out. Native adapters keep their assignment.
void Apply_Removal_Rule(Morvel_Data& d) {
  for (std::uint8_t& a : d.adapter)
    if (a == kAssignMorvel) a = kAssignNeither;
  d.lan_requester_mode = kLanLocalOnly;
  d.start_automatically = 0;
  d.start_central_services_automatically = 0;
}

namespace {

constexpr const char* kDefaultKeyword = "Vask";

// An empty optional means the variable has not been read yet.
std::optional<std::string>& keyword_cache() {
  static std::optional<std::string> k;
  return k;
}

// A keyword the administrator keyword field could hold: 1 to 10 characters, no blanks.
bool usable_keyword(std::string_view k) {
  if (k.empty() || k.size() > kAdministratorChars) return false;
  for (char c : k)
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') return false;
  return true;
}

}  // namespace

// The variable is read once, so a later change goes unseen and an unusable value is reported only
// once. The reference points into the cache: do not hold it across
// forget_central_services_keyword.
const std::string& Central_Services_Keyword() {
  std::optional<std::string>& k = keyword_cache();
  if (!k) {
    const char* set = std::getenv("KORVO_CS_KEYWORD");
    if (set != nullptr && usable_keyword(set)) {
      k = std::string(set);
    } else {
      if (set != nullptr)
        std::fprintf(stderr, "devadodu: KORVO_CS_KEYWORD=\"%s\" is not 1 to 10 characters without blanks; \"%s\" is used\n",
                     set, kDefaultKeyword);
      k = std::string(kDefaultKeyword);
    }
  }
  return *k;
}

void forget_central_services_keyword() { keyword_cache().reset(); }

}  // namespace dv
