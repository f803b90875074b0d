// The files of the products NetBEUI over SNA builds on: the NDIS file PROTOCOL.INI, which
// binds the NetBIOS providers to the LAN adapters, and the LAN requester's ZEKLAN.INI, which
// names the networks the requester reaches its servers through. The adapter assignments and
// the requester mode are read from them, checked, and written back.
#include <string>
#include <vector>

#include "files/config.h"
#include "files/parser.h"
#include "ini/inihelp.h"
#include "netbeui/mrvconfig.h"
#include "netbeui/mrvini.h"
#include "netbeui/mrvnumber.h"
#include "notebook/globals.h"

namespace dv {
namespace {

// The two file names are also the defaults when reading; the writers take their file name from the
// caller, because a save may go to a .UPD copy instead.
constexpr const char* kProtocol = "PROTOCOL.INI";
constexpr const char* kZeklan = "ZEKLAN.INI";
// Ceiling for the counts read from ZEKLAN.INI and for the DEV counts written to PROTOCOL.INI. The
// native counts in WritePROTOCOL are held to the same figure by a literal 240, so the two have to
// change together.
constexpr std::size_t kResourceLimit = 240;

// Items of a comma-separated list, positions from 0: leading whitespace of an item skipped,
// trailing kept, adjacent commas an empty item.
std::vector<std::string> items_of(std::string_view list) {
  // Position carries meaning for the Bindings lists: ",TARBODLC" gives an empty item 0 and
  // TARBODLC as item 1, which stands for adapter 1. Dropping empty items here would shift the
  // assignments to the wrong adapters.
  std::vector<std::string> out;
  std::optional<std::string_view> cur = list;
  std::string item;
  std::optional<std::string_view> rest;
  // The list is used up when the parser leaves `rest` without a value. An empty `rest` that does
  // hold a value still counts as one more item.
  while (cur) {
    Find_Next_Delimited_String(cur, item, ',', rest);
    out.push_back(item);
    cur = rest;
  }
  return out;
}

// Only the text is raised to upper case, so the prefix has to be passed in capitals. A text
// shorter than the prefix compares unequal.
bool begins_with_upper(std::string_view text, std::string_view prefix) {
  std::string t(text.substr(0, prefix.size()));
  Upper_Case(t);
  return t == prefix;
}

// An item without the blanks the tokenizer leaves at its end ("A " of "A ,B"): a name of a
// section or an entry, never its blanks.
std::string trimmed(std::string item) {
  while (!item.empty() && Is_Whitespace(item.back())) item.pop_back();
  return item;
}

std::string first_item(std::string_view list) {
  std::vector<std::string> items = items_of(list);
  return items.empty() ? std::string() : items.front();
}

// The Bindings list for the adapters carrying `assignment`: `name` at their positions, empty
// items between, up to the highest such adapter.
std::string bindings_for(const Morvel_Data& d, std::uint8_t assignment, std::string_view name) {
  // With no adapter carrying the assignment, `last` stays -1, the second loop does not run and the
  // list is empty. Adapters 0 and 2 give "X,,X" for the name X, and adapter 2 alone gives ",,X";
  // no commas follow the last name.
  int last = -1;
  for (int n = 0; n < kAdapters; ++n)
    if (d.adapter[n] == assignment) last = n;
  std::string list;
  for (int n = 0; n <= last; ++n) {
    if (n > 0) list += ',';
    if (d.adapter[n] == assignment) list += name;
  }
  return list;
}

// A ceiling only: 300 becomes 240, while 0 and other small values pass unchanged.
unsigned lowered(unsigned v) { return v > kResourceLimit ? kResourceLimit : v; }

enum class NetKind { native, morvel, other };

NetKind kind_of(std::string_view network_entry) {
  if (begins_with_upper(network_entry, "NETBEUI$")) return NetKind::native;
  if (begins_with_upper(network_entry, "MORVEL$")) return NetKind::morvel;
  return NetKind::other;
}

// Removal: nothing in PROTOCOL.INI binds or loads NetBEUI over SNA any more.
void unbind_morvel(MrvIniFile& f) {
  f.remove("ZEKLXCFG", "MORVEL_nif");
  f.remove_section("MORVEL_nif");
  f.remove_section("TARBODLC");
}

// Removal: the requester's entries for NetBEUI over SNA go, and so do their names in the
// network lists.
void forget_morvel_networks(MrvIniFile& f) {
  std::vector<std::string> gone;
  for (const std::string& key : f.keys("networks")) {
    std::string value;
    if (f.get("networks", key, value) == 0 && kind_of(first_item(value)) == NetKind::morvel) gone.push_back(key);
  }
  if (gone.empty()) return;
  for (const std::string& key : gone) f.remove("networks", key);
  for (auto [section, key] : {std::pair{"server", "srvnets"}, std::pair{"requester", "wrknets"}}) {
    std::string list;
    if (f.get(section, key, list) != 0) continue;
    std::string kept;
    for (const std::string& item : items_of(list)) {
      bool named = false;
      for (const std::string& g : gone) named = named || ini_model::same_name(item, g);
      if (named || item.empty()) continue;
      if (!kept.empty()) kept += ", ";
      kept += trimmed(item);
    }
    f.write(section, key, kept);
  }
}

}  // namespace

// ---- PROTOCOL.INI --------------------------------------------------------------------

bool PROTOCOL_INI_Is_Consistent(const MrvIniFile& f) {
  for (int n = 0; n < kAdapters; ++n) {
    std::string provider;
    if (f.get("NETBIOS", res::format("ADAPTER%d", n), provider) != 0) continue;
    std::string first = first_item(provider);
    const char* section = nullptr;
    if (begins_with_upper(first, "NETBEUI$")) section = "NETBEUI_nif";
    else if (begins_with_upper(first, "MORVEL$")) section = "MORVEL_nif";
    else return false;
    std::string bindings;
    if (f.get(section, "Bindings", bindings) != 0) return false;
    std::vector<std::string> items = items_of(bindings);
    if (static_cast<int>(items.size()) <= n || items[n].empty()) return false;
  }
  return true;
}

bool PROTOCOL_INI_Is_Consistent() {
  MrvIniFile f(kProtocol, false);
  return PROTOCOL_INI_Is_Consistent(f);
}

void ReadPROTOCOL(win::Window owner, Morvel_Data& d) {
  // Adapters that neither list reaches, or all of them when the file gives no lists, keep this
  // value.
  d.adapter.fill(kAssignNeither);
  MrvIniFile f(kProtocol, false);
  // Reading goes on after the message, unlike in WritePROTOCOL, which gives up on a syntax error.
  if (f.syntax_error()) tell_ini_syntax_error(owner, f, false);
  std::string list;
  // The native list is read first so that the second list can detect an adapter claimed by both.
  if (f.get("NETBEUI_nif", "Bindings", list) == 0) {
    std::vector<std::string> items = items_of(list);
    for (int n = 0; n < kAdapters && n < static_cast<int>(items.size()); ++n)
      if (!items[n].empty()) d.adapter[n] = kAssignNative;
  }
  bool conflict = false;
  if (f.get("MORVEL_nif", "Bindings", list) == 0) {
    std::vector<std::string> items = items_of(list);
    for (int n = 0; n < kAdapters && n < static_cast<int>(items.size()); ++n) {
      if (items[n].empty()) continue;
      // The native assignment wins when both lists bind an adapter. The change flags are raised
      // because the record now differs from the file, and the message comes once for each such
      // adapter.
      if (d.adapter[n] == kAssignNative) {
        mrv_message(owner, kMrvErrorBox, 3754, QUORL_directory.c_str());
        MRV_any_change = update_protocol_ini_anyway = true;
        conflict = true;
      } else {
        d.adapter[n] = kAssignMorvel;
      }
    }
  }
  // A conflict has already been reported and flagged, so the general consistency message is left
  // out then.
  if (!conflict && !PROTOCOL_INI_Is_Consistent(f)) {
    mrv_message(owner, kMrvErrorBox, 3773, QUORL_directory.c_str());
    MRV_any_change = update_protocol_ini_anyway = true;
  }
}

void WritePROTOCOL(win::Window owner, const Morvel_Data& d, std::string_view file_name) {
  MrvIniFile f(file_name, false);
  if (f.syntax_error()) {
    tell_ini_syntax_error(owner, f, true);
    return;
  }
  std::string native_name;
  std::string list;
  if (f.get("NETBEUI_nif", "Bindings", list) == 0) {
    for (const std::string& item : items_of(list)) {
      if (trimmed(item).empty()) continue;
      native_name = trimmed(item);
      break;
    }
  }
  if (native_name.empty()) {
    mrv_message(owner, kMrvErrorBox, 3760, QUORL_directory.c_str());
    return;
  }
  f.write("NETBEUI_nif", "Bindings", bindings_for(d, kAssignNative, native_name));
  for (auto [key, value] : {std::pair{"NAMES", d.native_names}, std::pair{"NCBS", d.native_ncbs},
                            std::pair{"SESSIONS", d.native_sessions}}) {
    std::int64_t wanted = static_cast<std::int64_t>(value) + 25;
    std::string held;
    if (f.get("NETBEUI_nif", key, held) == 0 && leading_integer(held) > wanted) wanted = leading_integer(held);
    f.write("NETBEUI_nif", key, res::format("%d", static_cast<int>(wanted > 240 ? 240 : wanted)));
  }
  if (mrv_removal_run()) {
    unbind_morvel(f);
  } else {
    f.write("ZEKLXCFG", "MORVEL_nif", "MORVEL.NIF");
    f.write("TARBODLC", "DriverName", "VIRTMAC$");
    f.write("MORVEL_nif", "DriverName", "morvel$");
    f.write("MORVEL_nif", "Bindings", bindings_for(d, kAssignMorvel, "TARBODLC"));
    for (auto [key, value] : {std::pair{"DEVNAMES", d.morvel_names}, std::pair{"DEVNCBS", d.morvel_ncbs},
                              std::pair{"DEVSESSIONS", d.morvel_sessions}})
      f.write("MORVEL_nif", key, res::format("%d", static_cast<int>(lowered(value + 25u))));
    f.write("MORVEL_nif", "NAMES", "254");
    f.write("MORVEL_nif", "NCBS", "255");
    f.write("MORVEL_nif", "SESSIONS", "255");
    f.write("MORVEL_nif", "KRVTRACEMASK", "0xffff");
  }
  f.write("NETBIOS", "DriverName", "NETBIOS$");
  for (int n = 0; n < kAdapters; ++n) {
    std::string key = res::format("ADAPTER%d", n);
    if (d.adapter[n] == kAssignMorvel) f.write("NETBIOS", key, "morvel$");
    else if (d.adapter[n] == kAssignNative) f.write("NETBIOS", key, "netbeui$");
    else f.remove("NETBIOS", key);
  }
  if (f.commit() != inihelp_rc::ok) tell_write_failure(owner, file_name);
}

// ---- ZEKLAN.INI ----------------------------------------------------------------------

void ReadZEKLAN(win::Window owner, Morvel_Data& d) {
  d.native_sessions = d.morvel_sessions = 32;
  d.native_ncbs = d.morvel_ncbs = 50;
  d.native_names = d.morvel_names = 14;
  std::string path;
  if (find_general_ini_file(kZeklan, path, false) != 0) {
    LANRequesterPresent = false;
    return;
  }
  LANRequesterPresent = true;
  const char* dir = LAN_Requester_directory.c_str();
  MrvIniFile f(kZeklan, false);
  auto fail = [&](int message) {
    // Every message names the file but 3757.
    if (message == 3757) mrv_message(owner, kMrvInfoBox, message);
    else mrv_message(owner, kMrvInfoBox, message, dir);
    LANRequesterPresent = false;
  };
  if (f.syntax_error()) {
    // Its own message, not "wrknets not found": the entry may well be there.
    tell_ini_syntax_error(owner, f, false);
    LANRequesterPresent = false;
    return;
  }
  std::string wrknets;
  if (f.get("requester", "wrknets", wrknets) != 0) return fail(3755);

  int state = 0;
  for (const std::string& item : items_of(wrknets)) {
    if (item.empty()) continue;
    std::string entry;
    if (f.get("networks", item, entry) != 0) return fail(3756);
    std::string upper = entry;
    Upper_Case(upper);
    NetKind kind = kind_of(upper);
    if (kind == NetKind::other) return fail(3757);
    // state 0 nothing yet, 1 native then NetBEUI over SNA, 2 native only, 3 NetBEUI over SNA only
    static constexpr int kNext[4][2] = {{2, 3}, {-3758, -3759}, {-3758, 1}, {-3770, -3759}};
    int next = kNext[state][kind == NetKind::native ? 0 : 1];
    if (next < 0) return fail(-next);
    state = next;
  }
  d.lan_requester_mode = static_cast<std::uint8_t>(state);

  for (int n = 1; n <= 9; ++n) {
    std::string entry;
    if (f.get("networks", res::format("net%d", n), entry) != 0) continue;
    std::vector<std::string> items = items_of(entry);
    NetKind kind = items.empty() ? NetKind::other : kind_of(items.front());
    if (kind == NetKind::other) continue;
    auto number_at = [&](std::size_t i) { return i < items.size() ? to_uint16(leading_integer(items[i])) : 0; };
    bool native = kind == NetKind::native;
    (native ? d.native_sessions : d.morvel_sessions) = number_at(3);
    (native ? d.native_ncbs : d.morvel_ncbs) = number_at(4);
    (native ? d.native_names : d.morvel_names) = number_at(5);
  }
  for (std::uint16_t* v : {&d.native_sessions, &d.native_ncbs, &d.native_names, &d.morvel_sessions,
                           &d.morvel_ncbs, &d.morvel_names})
    *v = static_cast<std::uint16_t>(lowered(*v));
}

int Validate_LAN_Adapter_Setting(Morvel_Data& d) {
  bool native = How_Many_Adapters(d, kAssignNative) > 0;
  bool sna = How_Many_Adapters(d, kAssignMorvel) > 0;
  std::uint8_t& mode = d.lan_requester_mode;
  // The mode is only ever reduced to what the assigned adapters can carry. Both networks with just
  // a native adapter becomes local only. SNA only falls back to local only when a native adapter
  // exists, while local only without a native adapter becomes not set. The result is always 0.
  switch (mode) {
    case kLanLocalAndSna:
      if (!native || !sna) mode = sna ? kLanSnaOnly : native ? kLanLocalOnly : kLanNotSet;
      break;
    case kLanLocalOnly:
      if (!native) mode = kLanNotSet;
      break;
    case kLanSnaOnly:
      if (!sna) mode = native ? kLanLocalOnly : kLanNotSet;
      break;
    default:
      break;
  }
  return 0;
}

std::uint16_t Update_ZEKLAN_Wrknets_And_Srvnets(MrvIniFile& f, std::string_view list) {
  std::string held;
  std::uint16_t rc = 0;
  // srvnets is replaced only where the file already has it. If that write fails, wrknets is not
  // attempted, so the two lists do not drift apart.
  if (f.get("server", "srvnets", held) == 0) {
    rc = f.write("server", "srvnets", list);
    if (rc != 0) return rc;
  }
  return static_cast<std::uint16_t>(rc | f.write("requester", "wrknets", list));
}

void WriteZEKLAN(win::Window owner, const Morvel_Data& record, std::string_view file_name) {
  bool wanted = LANRequesterPresent && record.lan_requester_mode != kLanNotSet;
  if (!wanted && !mrv_removal_run()) return;
  MrvIniFile f(file_name, false);
  if (f.syntax_error()) {
    tell_ini_syntax_error(owner, f, true);
    return;
  }
  if (!f.open()) return;

  Morvel_Data d = record;
  Validate_LAN_Adapter_Setting(d);
  if (!wanted) {
    // Nothing to configure; a removal still takes the component's networks out.
  } else if (How_Many_Adapters(d, kAssignNative) > 1 || How_Many_Adapters(d, kAssignMorvel) > 1) {
    mrv_message(owner, kMrvInfoBox, 3751, LAN_Requester_directory.c_str());
  } else {
    for (int n = 0; n <= 3; ++n) f.remove("networks", res::format("net%d", n));
    // Numbered from net1: the reader looks at net1 to net9 only.
    int counter = 1, first_native = 0, first_morvel = 0;
    for (int n = 0; n < kAdapters; ++n) {
      if (d.adapter[n] == kAssignNative) {
        if (first_native == 0) first_native = counter;
        f.write("networks", res::format("net%d", counter++),
                res::format("NETBEUI$, %d, LM10, %lu, %lu, %lu", n, static_cast<unsigned long>(d.native_sessions),
                            static_cast<unsigned long>(d.native_ncbs), static_cast<unsigned long>(d.native_names)));
      } else if (d.adapter[n] == kAssignMorvel && d.lan_requester_mode != kLanLocalOnly) {
        if (first_morvel == 0) first_morvel = counter;
        f.write("networks", res::format("net%d", counter++),
                res::format("MORVEL$, %d, LM10, %lu, %lu, %lu", n, static_cast<unsigned long>(d.morvel_sessions),
                            static_cast<unsigned long>(d.morvel_ncbs), static_cast<unsigned long>(d.morvel_names)));
      }
    }
    switch (d.lan_requester_mode) {
      case kLanLocalAndSna:
        Update_ZEKLAN_Wrknets_And_Srvnets(f, res::format("net%d, net%d", first_native, first_morvel));
        break;
      case kLanLocalOnly: Update_ZEKLAN_Wrknets_And_Srvnets(f, res::format("net%d", first_native)); break;
      case kLanSnaOnly: Update_ZEKLAN_Wrknets_And_Srvnets(f, res::format("net%d", first_morvel)); break;
      default: break;
    }
  }
  if (mrv_removal_run()) forget_morvel_networks(f);
  if (f.commit() != inihelp_rc::ok) tell_write_failure(owner, file_name);
}

}  // namespace dv
