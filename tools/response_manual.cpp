// Prints the scdoc source of the manual page devadodu-response(5). The page is made from the
// program's own tables when the program is built: the keywords and their order from the
// response-file reader's rows, each value's form, limit, range and default from the field
// tables, the installer's lines and the examples from the response-file writer. Only what a
// keyword means is written here, once per keyword; a keyword the reader knows without a
// meaning here, or a meaning of a keyword it does not know, ends the tool with status 1, so
// the page cannot fall behind the reader. Usage: response_manual > devadodu-response.5.scd
#include <cmath>
#include <cstdio>
#include <iostream>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "admin/diagnostics.h"
#include "netbeui/mrvdata.h"
#include "netbeui/mrvfields.h"
#include "resources/strings.h"
#include "response/cidkind.h"
#include "sockets/snacid.h"
#include "sip/sipcid.h"
#include "netbeui/mrvcid.h"
#include "response/cidread.h"
#include "response/cidwrite.h"
#include "sip/sipfields.h"
#include "sip/sipini.h"
#include "sockets/snafields.h"
#include "sockets/snaini.h"
#include "shell/sections.h"
#include "validation/filters.h"

namespace {

using std::string;
using std::string_view;

// What a keyword means for the administrator. `form` and `start` are given only for the rows
// that are no field of a table (the node, trace and port-mode lines); the others take theirs
// from their field.
struct Meaning {
  // Must equal the reader's keyword letter for letter; meaning_of compares without folding case.
  string keyword;
  string sets;
  // Printed as it stands, like sets and value, so markup is written in directly and literal text
  // has to go through bold or esc.
  string form = {};   // the value as the term shows it ("_port_._mode_")
  string value = {};  // how the value is read
  // Plain text, unlike the members above: print_items escapes it, so markup here would show as
  // characters.
  string start = {};  // what the run has without the line
  // Adds the sentence that the line may be given any number of times.
  bool repeats = false;
};

// Faults are counted instead of ending the tool at once, so one run names every keyword that is
// out of step. main looks at the count before it prints the page.
int g_faults = 0;
void fault(const string& what) {
  std::cerr << "response_manual: " << what << "\n";
  ++g_faults;
}

// Text for scdoc: its markup characters taken literally.
string esc(string_view s) {
  string out;
  for (char c : s) {
    // A backslash goes in front of each markup character, so an underscore in QXMODE_DEFAULT stays
    // an underscore instead of starting an underline.
    if (c == '\\' || c == '*' || c == '_' || c == '`') out += '\\';
    out += c;
  }
  return out;
}

// Takes plain text; text that went through esc already would get its backslashes doubled.
string bold(string_view s) { return "*" + esc(s) + "*"; }

string number_text(long double v) {
  char buf[64];
  // No decimals and no exponent, so a bound such as 2147483648 is printed in full digits.
  std::snprintf(buf, sizeof buf, "%.0Lf", v);
  return buf;
}

string upto(std::size_t n, string_view what) { return "at most " + std::to_string(n) + " " + string(what); }

// ---- Sockets over SNA ---------------------------------------------------------------------

string trace_keywords() {
  string list;
  // The separator goes before each keyword but the first. The names come from the program, so a
  // new trace option appears on the page without a change here.
  for (int bit = 0; bit < dv::kTraceOptions; ++bit) list += (bit ? ", " : "") + bold(dv::trace_keyword(bit));
  return list;
}

std::vector<Meaning> quillet_meanings() {
  // Already marked up: each word is underlined as a placeholder.
  const string node_words = "_address_ _mask_ _template_ _network_";
  // Kept apart because the local node row uses it in full and the remote node row refers to it.
  // The lengths are the program's own constants.
  const string words = "Four words, each ended by one blank or one backslash: the IP address (" +
                       upto(dv::kQltAddressChars, "characters") + "), the address mask (" +
                       std::to_string(dv::kQltAddressChars) + "), the LU template (" +
                       std::to_string(dv::kQltNameChars) + ") and the SNA network name (" +
                       std::to_string(dv::kQltNameChars) + "); a missing word is empty.";
  // Rows with only a keyword and a meaning must be fields of the table, since describe_quillet
  // supplies the rest. For rows it does not find, the form, the reading and the starting state
  // given here are what gets printed.
  return {
      {"QuilletLocalNode",
       "The local node, as on the Local node page. A word the page would refuse is not used: its field "
       "stays empty.",
       node_words, words, "empty"},
      {"QuilletLogfileName",
       "The log file of the trace: the " + bold("-f") + " option of the start line in QXSTART.CMD, written "
       "when the trace option " + bold("LOG") + " is set. A name with a character a command file must not "
       "get is not used."},
      {"QuilletAutostart",
       "Whether Sockets over SNA starts with the workstation: " + bold("YES") + " makes the start-up folder "
       "object that runs QXSTART.CMD, " + bold("NO") + " removes it."},
      {"QuilletRemoteNode",
       "One remote node, as on the Remote nodes page. The first line of the file starts the list afresh, each "
       "further one adds a node at its end; a line with a word the page would refuse adds nothing.",
       "_network-id_ _mask_ _template_ _network_",
       "As for " + bold("QuilletLocalNode") + ", the first word the IP network ID.", "no remote node", true},
      {"QuilletLogFileSize", "The largest size of the log file in bytes: the " + bold("logfile") +
                                 " option of the start line."},
      {"QuilletMaxSessions", "The most sessions per SNA destination: the " + bold("sessions") +
                                 " option of the start line."},
      {"QuilletTraceOption",
       "One trace option of the start line; " + bold("LOG") + " also turns the log file on. Each line adds "
       "its option; a word that is none adds nothing.",
       "_option_",
       "A word of at most 5 characters: " + trace_keywords() + ", or " + bold(dv::res::load_string(dv::kTraceAllString)) +
           " for every option.",
       "no trace option", true},
      {"QuilletBufferSize", "The SNA data buffer size in bytes: the " + bold("sendbuf") +
                                " option of the start line, written when it is not the default."},
      {"QuilletDatagramTimeout", "Idle seconds before SNA closes a conversation: the " + bold("dgtimeout") +
                                     " option of the start line, written when it is not the default."},
      {"QuilletUseChaining", "Whether SNA data chaining is used: " + bold("YES") + " adds the " + bold("llchain") +
                                 " option to the start line."},
      {"QuilletDefaultMode", "The SNA mode of every port without a mode of its own: " + bold("SET QXMODE_DEFAULT=") +
                                 " in CONFIG.SYS. A name the Define modes page would refuse is not used."},
      {"QuilletPortMode",
       "The SNA mode of the connections on one TCP or UDP port: " + bold("SET QXMODE") + " and the port, " +
           bold("SET QXMODE23=") + " for port 23, in CONFIG.SYS. Each line adds its port (a port already listed gets the new mode); a line the Add "
           "Mode dialog would refuse adds nothing.",
       "_port_._mode_",
       "The port, a whole number from 1 to 32767, a period and the mode, an SNA name as the Add Mode dialog "
       "takes it.",
       "no port mode", true},
  };
}

// ---- SNA over TCP/IP ----------------------------------------------------------------------

std::vector<Meaning> devar_meanings() {
  // No row names its CONFIG.SYS statement, because describe_devar appends that. The port's two
  // separate ranges are told in words, since range_text can state only one span.
  return {
      {"DevarSNANetname",
       "The SNA domain name suffix: letters, digits, " + bold("-") + " and " + bold(".") + "; at least one "
       "period and no two in a row; each part begins with a letter, ends with a letter or digit and has at "
       "most 63 characters."},
      {"DevarCriticalWS", "Whether this is a critical workstation."},
      {"DevarMPTNWKPort", "The well-known TCP port of MPTN: 397, or a number from 2001 to 65535."},
      {"DevarTCPWaitMins", "Minutes to wait for TCP/IP to start."},
      {"DevarConwaitSecs", "Seconds to wait for a connection."},
      {"DevarConretrySecs", "Seconds before a connection is tried again."},
      {"DevarUnackedSecs", "Seconds before an unacknowledged datagram is sent again."},
      {"DevarUnsentSecs", "Seconds before an unsent datagram is tried again."},
      {"DevarInactTimer", "Idle seconds before the remote node is queried."},
  };
}

// ---- NetBEUI over SNA ---------------------------------------------------------------------

std::vector<Meaning> morvel_meanings() {
  // The order within this list has no effect on the page: items follows the reader's rows and
  // looks each meaning up. The list is built in three parts only because the adapter rows come
  // from a loop.
  std::vector<Meaning> m = {
      {"TarboLUName",
       "The Central Services LU name: the network name, a period and the LU name (NETA.CSLU01). While an "
       "adapter runs NetBEUI over SNA, an empty name is not used."},
      {"TarboLANRequester",
       "Where LAN Requester looks for its servers: " + bold("1") + " the local LAN and SNA, " + bold("2") +
           " the local LAN only, " + bold("3") + " SNA only, " + bold("0") + " not set."},
  };
  // One row per adapter, TarboAdapter0 upward. If the adapter count and the reader's rows differ,
  // items reports the keyword that lacks its partner.
  for (int a = 0; a < dv::kAdapters; ++a)
    m.push_back({"TarboAdapter" + std::to_string(a), "The use of LAN adapter " + std::to_string(a) + ": " +
                                                         bold("0") + " NetBEUI over SNA, " + bold("1") +
                                                         " native NetBIOS, " + bold("2") + " neither."});
  std::vector<Meaning> rest = {
      {"TarboBackupEnabled", "Whether Central Services backs up its database."},
      {"TarboBackupInterval", "Minutes between database backups."},
      {"TarboBackupDir", "The directory that receives the database backups."},
      {"TarboVerifyEnabled", "Whether Central Services verifies its names."},
      {"TarboVerifyInterval", "Hours between name verifications."},
      {"TarboUncontactableLUTimeout", "Minutes before an LU that cannot be reached is deleted."},
      {"TarboAutostart", "Whether NetBEUI over SNA starts with the workstation (STARTUP.CMD)."},
      {"TarboCSAutostart", "Whether Central Services starts with the workstation."},
      {"TarboNameServerOnHost", "Whether the NameServer runs on the host instead of the built-in APPC NameServer."},
      {"TarboAdministrator", "The administrator keyword that marks the Central Services workstation."},
      {"TarboModeName", "The SNA mode name of the sessions."},
      {"TarboClassOfService", "The SNA class of service of the sessions."},
      {"TarboSessionLimit", "The most sessions NetBEUI over SNA may use."},
      {"TarboNameServerTraceLevel", "The NameServer trace level; 0: no trace."},
      {"TarboConnectTimeout", "Seconds to wait for a session."},
      {"TarboNativeNetBIOSPath", "The full path of the native NetBIOS library."},
      {"TarboVeltroNetBIOSPath",
       "The full path of the Veltro NetBIOS library. When the workstation variable SUNDOFILEDIR is set, the "
       "run takes " + bold("%SUNDOFILEDIR%\\VELTROB.DLL") + " instead."},
      {"TarboDataTimeoutDisabled", "Whether data transfers are kept from timing out (" + bold("1") + ": no timeout)."},
      {"TarboPacingWindow", "The SNA pacing window."},
      {"TarboRUSize", "The SNA request unit size in bytes."},
      {"TarboMaxDatagramSize", "The largest datagram in bytes."},
      {"TarboDirectoryRefreshInterval", "Minutes between directory viewer refreshes."},
      {"TarboQuickConfiguration", "Whether NetBEUI over SNA is made available to LAN applications."},
      {"TarboNativeSessions", "The NetBIOS sessions the applications need of the native NetBIOS."},
      {"TarboNativeNCBS", "The NetBIOS command blocks the applications need of the native NetBIOS."},
      {"TarboNativeNames", "The NetBIOS names the applications need of the native NetBIOS."},
      {"TarboMORVELSessions", "The NetBIOS sessions the applications need of NetBEUI over SNA."},
      {"TarboMORVELNCBS", "The NetBIOS command blocks the applications need of NetBEUI over SNA."},
      {"TarboMORVELNames", "The NetBIOS names the applications need of NetBEUI over SNA."},
  };
  m.insert(m.end(), rest.begin(), rest.end());
  return m;
}

// ---- The page -----------------------------------------------------------------------------

// One keyword as the page lists it.
struct Item {
  // Holds its own copies, so the describe functions can overwrite and extend the texts without
  // touching the meanings.
  string keyword, form, value, start, sets;
  bool repeats = false;
};

// The pointer leads into the given vector and is good only while that vector is unchanged; null
// means that the keyword has no meaning.
const Meaning* meaning_of(const std::vector<Meaning>& meanings, string_view keyword) {
  for (const Meaning& m : meanings)
    if (m.keyword == keyword) return &m;
  return nullptr;
}

// The reader's rows of `component` with their meanings; `describe` fills in what a field gives.
template <class Describe>
std::vector<Item> items(string_view component, const std::vector<Meaning>& meanings, Describe describe) {
  std::vector<Item> out;
  // Without a table nothing can be compared, so a single fault is reported and the list stays
  // empty.
  const dv::CidTable* table = dv::find_cid_table(component);
  if (table == nullptr) {
    fault("the reader has no table " + string(component));
    return out;
  }
  // Collects what the reader knows for the reverse check after the loop. The views refer to the
  // table's own strings.
  std::set<string_view> known;
  for (const dv::CidKeyword& row : table->rows) {
    known.insert(row.keyword);
    const Meaning* m = meaning_of(meanings, row.keyword);
    if (m == nullptr) {
      fault("the reader knows " + string(row.keyword) + ", which has no meaning here");
      // The row is left out, but the loop goes on so that further gaps are reported in the same
      // run.
      continue;
    }
    // Starts from the meaning alone; describe then replaces form, value and start when the keyword
    // is a field.
    Item it{string(row.keyword), m->form, m->value, m->start, m->sets, m->repeats};
    // describe must run first, because it fills the item. True means that it found a field and
    // completed the texts; false means that the meaning has to supply all three, and a single
    // empty one is a fault.
    if (!describe(row, it) && (it.form.empty() || it.value.empty() || it.start.empty()))
      fault(string(row.keyword) + " is no field of a table and has no form, value or start here");
    out.push_back(std::move(it));
  }
  // The other direction: a meaning whose keyword was renamed or dropped in the reader would
  // otherwise vanish from the page unnoticed.
  for (const Meaning& m : meanings)
    if (!known.count(m.keyword)) fault("a meaning of " + string(m.keyword) + ", which the reader does not know");
  return out;
}

// Both bounds are part of the range.
string range_text(const dv::notebook::Check& c) {
  return number_text(c.smallest) + " to " + number_text(c.largest);
}

void describe_yes_no(Item& it) {
  // Markup, not plain text: two bold words with a bar between them.
  it.form = "*YES*|*NO*";
  it.value = "A value that begins with Y is YES; any other, or none, is NO.";
}

// The value of a field the reader takes as a word, by the field's rule, check and filter.
template <class Field>
void describe_word(const Field& f, Item& it) {
  // The order matters. The yes/no rule decides before anything else, and a checked range comes
  // before the digit filter, so that a field with both is described by its bounds and not only by
  // its number of digits.
  if (f.rule == dv::CidRule::yes_no) {
    describe_yes_no(it);
  } else if (f.check.kind == dv::notebook::Check::number) {
    it.form = "_number_";
    it.value = "A whole number from " + range_text(f.check) + ", " + upto(f.max_chars, "digits") + ".";
  } else if (f.filter == dv::check_number_field_proc) {
    // Reached for a field that admits digits but has no range check, so only the length can be
    // told.
    it.form = "_number_";
    it.value = "A whole number of " + upto(f.max_chars, "digits") + ".";
  } else {
    it.form = "_text_";
    it.value = "A word of " + upto(f.max_chars, "characters") + ".";
    // An SNA name is still a word with a length; the stricter rule is added to that description
    // rather than replacing it.
    if (f.filter == dv::check_network_name_proc) it.value += " An SNA name, as the page takes it.";
  }
}

// Sockets over SNA: the record starts from its starting values.
bool describe_quillet(const dv::CidKeyword& row, Item& it) {
  const dv::QltField* f = dv::notebook::field_by_keyword(dv::qlt_fields(), row.keyword);
  // Tells items that the keyword is no field, so the texts of its meaning stay as they are.
  if (f == nullptr) return false;
  describe_word(*f, it);
  // Reads the field out of a freshly made record, so the default printed is the value a run really
  // begins with, not a copy kept here.
  const string start = f->get(dv::qlt_config{});
  // Three cases: the record starts with a value, which is printed; it starts empty while the pages
  // offer a default, and both facts are told; or there is neither.
  if (!start.empty()) it.start = start;
  else if (*f->default_value != '\0') it.start = string("not set (the pages show ") + f->default_value + ")";
  else it.start = "not set";
  return true;
}

// SNA over TCP/IP: the settings start from their defaults.
bool describe_devar(const dv::CidKeyword& row, Item& it) {
  const dv::SipField* f = dv::notebook::field_by_keyword(dv::sip_fields(), row.keyword);
  if (f == nullptr) return false;
  describe_word(*f, it);
  // Here the field's default is what the run begins with, so it is printed without a further
  // remark.
  it.start = f->default_value;
  // Appended with a leading blank to the sentences of the meaning. The variable's name is looked
  // up from the field, so the page names the statement that the program uses.
  it.sets += " Sets " + bold(string("SET ") + dv::sip_statement(static_cast<dv::SipVar>(f->var)).name + "=") +
             " in CONFIG.SYS.";
  return true;
}

// NetBEUI over SNA: the lines go on top of the workstation's configuration.
bool describe_morvel(const dv::CidKeyword& row, Item& it) {
  const dv::MrvField* f = dv::notebook::field_by_keyword(dv::mrv_fields(), row.keyword);
  if (f == nullptr) return false;
  // Whole-number bounds for the digit rules below, which need them for comparisons and character
  // codes. The last branch prints the bounds through range_text instead.
  const auto lo = static_cast<int>(f->check.smallest), hi = static_cast<int>(f->check.largest);
  // The branches go from the special to the general: the 0 or 1 case has to come before the
  // one-digit case, which would also match it, and that before the case of values above 9.
  if (f->rule == dv::CidRule::token) {
    it.form = "_text_";
    it.value = "A text of " + upto(f->max_chars, "characters") + ": blanks and " + bold("=") +
               " in front of it are skipped, and it ends at the next blank or " + bold("=") + ".";
  } else if (f->rule == dv::CidRule::digit && lo == 0 && hi == 1) {
    it.form = "*0*|*1*";
    it.value = bold("0") + " no, " + bold("1") + " yes: the first character.";
  } else if (f->rule == dv::CidRule::digit && hi <= 9) {
    it.form = "_digit_";
    it.value = "One digit from " + std::to_string(lo) + " to " + std::to_string(hi) + ": the first character.";
  } else if (f->rule == dv::CidRule::digit) {
    // Above 9 the value is still one character, counted on from 0 in the character code: 0 has
    // code 48, so the colon, 58, is 10 and the less-than sign, 60, is 12. These two examples are
    // fixed text and are right only while the range includes 10 and 12.
    it.form = "_character_";
    it.value = "One character, whose code less the code of " + bold("0") + " is the value, from " +
               std::to_string(lo) + " to " + std::to_string(hi) + ": " + bold(string(1, char('0' + lo))) +
               " for " + std::to_string(lo) + ", " + bold(":") + " for 10, " + bold("<") + " for 12, " +
               bold(string(1, char('0' + hi))) + " for " + std::to_string(hi) + ".";
  } else {
    // What remains is a number of several digits; its bounds are printed from the check.
    it.form = "_number_";
    it.value = "A whole number from " + range_text(f->check) +
               ". What follows the number is not used, and the run says so.";
  }
  // The run starts from what the workstation has, so the table's default is named only as what the
  // pages offer. An empty default is spelled out, because the sentence would otherwise break off.
  it.start = string("the workstation's value; the pages' default is ") + (*f->default_value ? f->default_value : "empty");
  return true;
}

void print_items(std::ostream& out, const std::vector<Item>& list) {
  for (const Item& it : list) {
    // What it sets, then how it is read, as two paragraphs.
    out << bold(it.keyword) << " = " << it.form << "\n";
    // The tab puts the text under the term line, and the empty line ends the paragraph.
    out << "\t" << it.sets << "\n\n";
    // No line end here, so that the remark on repeating and the default continue the same
    // paragraph.
    out << "\t" << it.value;
    if (it.repeats) out << " This line may be given any number of times.";
    // Only this member is escaped here; the others already carry markup.
    out << " Default: " << esc(it.start) << ".\n\n";
  }
}

// The lines the writer puts at the top of every response file, with both answers to each
// question: what "OVERWRITE = YES" becomes with "No".
void print_installer_lines(std::ostream& out) {
  // Looked up by keyword, so the order here is free; the page follows the order in which the
  // writer puts its lines.
  const std::vector<std::pair<string_view, string>> meanings = {
      {"FILE", "The directory the component's programs go to. Every response file has it."},
      {"WORK", "The second directory, of SNA over TCP/IP and the documentation with two directories; only "
               "when it is not empty."},
      {"CFGUPDATE", "Whether the installation procedure updates CONFIG.SYS."},
      {"OVERWRITE", "Whether existing files are overwritten."},
      {"SAVEBACKUP", "Whether existing files are backed up."},
      {"DELETEBACKUP", "Whether only backup files are deleted."},
      {"IGNOREPREREQERRORS", "Whether dependencies on other products are ignored."},
      {"COMP", "Documentation response files only: the package to install, the last line, without a line end."},
  };
  dv::CidPageData yes, no;
  // With this action the text has none of the component's lines, so each line that comes back
  // belongs to the installer.
  yes.action = no.action = 'R';  // the installer's lines only
  // Marker characters that can be recognized again in the finished lines. They are replaced by a
  // placeholder below, so no made-up path reaches the page.
  yes.first_path = no.first_path = "\x01";
  yes.second_path = no.second_path = "\x02";
  // Only the second record is changed, while the first keeps its initial answers. Comparing the
  // two line by line gives both words the writer uses for a question.
  no.update_config = no.overwrite = no.save_backup = no.delete_backup = no.ignore_prereq = false;
  auto lines = [](const string& text) {
    std::vector<string> v;
    std::istringstream in(text);
    // getline also returns a last line without a line end, which the COMP line needs. The carriage
    // return of a CR LF pair is taken off so that it does not become part of a value.
    for (string l; std::getline(in, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      v.push_back(l);
    }
    return v;
  };
  // Made for a kind that has a second directory, so that the WORK line is among the lines.
  std::vector<string> a = lines(dv::cid_response_text(yes, dv::CidKind::sip));
  std::vector<string> b = lines(dv::cid_response_text(no, dv::CidKind::sip));
  std::vector<string> doc = lines(dv::cid_response_text(yes, dv::CidKind::quillet_books));
  // The package line exists only in documentation files. It is appended to both lists so that they
  // stay the same length and the loop below treats it like the rest.
  if (!doc.empty()) a.push_back(doc.back()), b.push_back(doc.back());
  std::span<const string_view> known = dv::admin::installer_keywords();
  std::set<string_view> shown;
  // The lists are walked in step, so line i must hold the same keyword in both.
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    // A keyword ends at a blank or an equal sign, because the writer uses both "FILE = " and
    // "IGNOREPREREQERRORS=".
    const std::size_t at = a[i].find_first_of(" =");
    const string keyword = a[i].substr(0, at);
    const std::size_t value_at = a[i].find_first_not_of(" =", at);
    // Keeps the keyword with its separator exactly as written, so the page shows the spacing that
    // the writer uses.
    const string written = a[i].substr(0, value_at);  // "FILE = ", "IGNOREPREREQERRORS="
    string value;
    // The keyword is the same in both lines, so its end found in the first serves for the second.
    // Each line must have a value, since substr throws for a position that was not found.
    const string va = a[i].substr(value_at), vb = b[i].substr(b[i].find_first_not_of(" =", at));
    // The markers become a placeholder and COMP gets one of its own; what is left is a question,
    // shown as its two answers, such as YES|NO.
    if (va == "\x01") value = "_directory_";
    else if (va == "\x02") value = "_directory_";
    else if (keyword == "COMP") value = "_package_";
    else value = bold(va) + "|" + bold(vb);
    const std::pair<string_view, string>* m = nullptr;
    for (const auto& p : meanings)
      if (p.first == keyword) m = &p;
    bool is_known = false;
    for (string_view k : known) is_known = is_known || k == keyword;
    // Both tables have to agree on the keyword: the list of meanings here and the program's list
    // of installer keywords.
    if (m == nullptr || !is_known) {
      fault("the writer's line " + keyword + " is no installer's keyword with a meaning here");
      continue;
    }
    // Noted only after both checks passed, for the reverse check at the end.
    shown.insert(m->first);
    // Trailing blanks are trimmed so that the closing bold mark stands directly behind the equal
    // sign.
    string term = written;
    while (!term.empty() && term.back() == ' ') term.pop_back();
    out << bold(term) << " " << value << "\n\t" << m->second;
    // The writer's own line serves as the example and is escaped as plain text.
    if (keyword == "COMP") out << " For example: " << esc(a[i]) << ".";
    out << "\n\n";
  }
  // Catches an installer keyword that the writer puts into none of these texts.
  for (string_view k : known)
    if (!shown.count(k)) fault("the installer's keyword " + string(k) + " is not among the writer's lines");
}

string example(const string& text) {
  // The fence makes a literal block, in which line breaks stay and underscores need no escape. A
  // backslash still does, so C:\TCPIP goes in with two.
  string out = "```\n";
  for (char c : text)
    if (c != '\r') out += c == '\\' ? string("\\\\") : string(1, c);
  // The closing fence has to begin a line of its own, also when the text ends without a line end.
  if (!out.empty() && out.back() != '\n') out += '\n';
  return out + "```\n";
}

}  // namespace

int main() {
  dv::shell::reset_program_state();  // the switch table names the response-file kinds
  // The page is gathered here and written to standard output only after the last check, so a run
  // with faults prints nothing but its messages.
  std::ostringstream out;
  out << "devadodu-response(5)\n\n"
         "; Made by tools/response_manual.cpp from the program's tables when the program is built.\n\n"
         "# NAME\n\n"
         "devadodu-response - response files that configure a Veltro component unattended\n\n"
         "# SYNOPSIS\n\n"
         "_NAME_*.RSP*, read by *devadodu /XCIDQLT* _file_, */XCIDSGW* _file_, */XCIDSIP* _file_, "
         "*/XCIDMRV* _file_ (*/XCIDTRB* _file_)\n\n"
         "# DESCRIPTION\n\n"
         "A response file carries one component's configuration to a workstation that is installed "
         "without anyone at the keyboard. *devadodu*(1) writes one on the response-file page "
         "(*/CIDQLT* ... */CIDTRBPS*) or with *--export*; the installation procedure then starts the "
         "program with the unattended switch of the component and the file, and the program configures "
         "the component from it without a window. A response file may also be written by hand from this "
         "page.\n\n"
         "A response file is a text file, lines ended by CR LF or a bare LF. There are no sections and no "
         "comments: every line that does not begin with a keyword of the component being read is passed "
         "by, the installer's lines (below) and the lines of other components included. *devadodu --check* "
         "_switch_ _file_ tells what the run would take from a file, and what it leaves.\n\n"
         "Each line is read in pieces of at most "
      << dv::kCidPieceChars
      << " characters, each piece taken as a line. Leading white space is dropped and every run of "
         "blanks, tabs and line ends becomes one blank. The line is then taken in capitals: every value "
         "the program stores is in upper case.\n\n"
         "A line belongs to a keyword when it begins with the keyword, in any case. After the keyword, one "
         "blank, one *=* and one blank are each skipped when they are there, so *Keyword = value*, "
         "*Keyword=value*, *Keyword =value* and *Keyword value* read alike; two equal signs do not.\n\n"
         "A _text_ value is a word: it ends at the next blank. A word longer than its field is not used. "
         "A value the component's pages would refuse is not used either: the setting keeps the value it "
         "had, and standard error names the file, the line, the keyword, the value and why. A later line "
         "of a keyword replaces what an earlier one gave, except for the lines that may be given any "
         "number of times, which add.\n\n"
         "# THE INSTALLER'S LINES\n\n"
         "Every response file begins with the lines of the installation procedure, in this order. The "
         "program writes them and reads none of them.\n\n";
  print_installer_lines(out);
  out << "Restore and Delete response files end here. Install and Update response files of a component "
         "go on with the component's lines, below, in the order given.\n\n";

  out << "# SOCKETS OVER SNA\n\n"
         "Read by */XCIDQLT* and, for the Sockets over SNA Gateway, */XCIDSGW*, with the same keywords. The "
         "configuration starts from its starting values, nothing of the workstation is read; the run then "
         "writes QXSTART.CMD, the desktop objects and the mode statements of CONFIG.SYS.\n\n";
  print_items(out, items("Quillet", quillet_meanings(), describe_quillet));
  // Compares where the rows are stored, not what they say: both components must share one array. A
  // separate copy with equal keywords would be a fault as well, because the page describes them
  // once for both.
  if (const dv::CidTable* g = dv::find_cid_table("SnaGateway"); g == nullptr || g->rows.data() != dv::find_cid_table("Quillet")->rows.data())
    fault("the Gateway's keywords are no longer those of Sockets over SNA");

  // The number of settings is plain text here and does not follow the table; it has to be changed
  // by hand together with the rows.
  out << "# SNA OVER TCP/IP\n\n"
         "Read by */XCIDSIP*, for SNA over TCP/IP and APPC over TCP/IP alike. The nine settings start "
         "from their defaults, the lines replace them, and the *SET* statements of the boot drive's "
         "CONFIG.SYS are rewritten. A value that fails its check keeps the default. A _text_ or _number_ line without a "
         "value empties its setting, and its statement is taken out of CONFIG.SYS.\n\n";
  print_items(out, items("Devar", devar_meanings(), describe_devar));

  out << "# NETBEUI OVER SNA\n\n"
         "Read by */XCIDMRV* and */XCIDTRB*. The workstation's configuration is read first and the lines "
         "go on top of it: a keyword the file does not name keeps the workstation's value. Then TARBO.INI, "
         "PROTOCOL.INI, the LAN requester's ZEKLAN.INI, CONFIG.SYS and STARTUP.CMD are updated.\n\n";
  print_items(out, items("Morvel", morvel_meanings(), describe_morvel));

  // The examples are what the writer makes of the defaults.
  dv::CidPageData page;
  page.first_path = "C:\\TCPIP";
  page.second_path = "C:\\TRNLIB";
  // The writer is given only the page record and the kind, so the settings reach it through this
  // global. It has to be set and completed before the text is made.
  dv::sip_data = dv::SipSettings{};
  dv::notebook::complete_defaults(dv::sip_fields(), *dv::sip_data);
  out << "# EXAMPLES\n\n"
         "An Install response file of SNA over TCP/IP with the default settings, as the response-file page "
         "writes it:\n\n"
      << example(dv::cid_response_text(page, dv::CidKind::sip)) << "\n";
  // The values here and the sentence printed in front of the example belong together: 50 sessions,
  // port 23, mode #INTER, one remote node and the automatic start are named in both.
  dv::qlt_config q;
  q.ip_address = "10.67.12.5";
  q.address_mask = "255.255.255.0";
  q.lu_template = "QXH3";
  q.network_name = "NORDNET";
  // The record takes the network name before the template, the reverse of the order in which the
  // response line gives them.
  q.remote_nodes = {{"10.68.4.0", "255.255.255.0", "NORDNET", "QXLB"}};
  q.autostart = 'Y';
  q.sessions = 50;
  q.modes = {{23, "#INTER"}};
  out << "The lines of a Sockets over SNA configuration with a local node, one remote node, 50 sessions, "
         "port 23 in mode #INTER and the automatic start:\n\n"
      << example(dv::quillet_cid_lines(q)) << "\n";
  out << "# SEE ALSO\n\n"
         "*devadodu*(1), *devadodu-journal*(5); the guides in */usr/share/doc/devadodu/docs/*: "
         "*response-files.md*, *sockets.md*, *sip.md*, *netbeui.md*; example response files in "
         "*/usr/share/devadodu/responses/*.\n";
  // Faults from every section are counted by now. Leaving here keeps a page that disagrees with
  // the tables from being written.
  if (g_faults > 0) return 1;
  std::cout << out.str();
  // A stream that failed while writing also gives status 1.
  return std::cout.good() ? 0 : 1;
}
