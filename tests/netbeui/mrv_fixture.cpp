/*
 * Gives each test a fresh scratch workstation and turns the configuration record into text and
 * back. SetUp builds the drive and its directories, sets DPATH and then calls start(), which a
 * test calls again after changing the environment. Three tables of names and member pointers drive
 * both dump() and apply_fields(), so the two directions share one set of names. Message boxes are
 * traced back to their ids by matching the shown text against the string table, and the case file
 * readers supply input and expected results from the source tree.
 */
#include "netbeui/mrv_fixture.h"

#include <sys/stat.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "netbeui/mrvdata.h"
#include "notebook/globals.h"
#include "platform/files/files.h"
#include "platform/window/window.h"
#include "resources/strings.h"
#include "support/window_system.h"
#include "support/run_mode.h"

namespace fs = std::filesystem;

namespace mrvtest {
namespace {

// Its address goes to the WindowSystem environment below, which reports through it whether widgets
// are in use.
bool g_widgets = false;

// The initializer runs before main, so the environment is registered by the time the tests start.
// GoogleTest takes ownership of the object, and nothing here may delete it.
[[maybe_unused]] auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new testsupport::WindowSystem("test_netbeui", &g_widgets));

using dv::Morvel_Data;

// A member pointer is tied to the type of the member, so each field width needs its own row type
// and table. A field added to the record needs a row in the table of its type to appear in the
// text form.
struct Num16 { const char* name; std::uint16_t Morvel_Data::*f; };
struct Num8 { const char* name; std::uint8_t Morvel_Data::*f; };
struct Text { const char* name; std::string Morvel_Data::*f; };

const Text kTexts[] = {
    {"ManagerLUName", &Morvel_Data::central_services_lu_name},
    {"CentralServicesBackupDirectory", &Morvel_Data::backup_directory},
    {"Administrator", &Morvel_Data::administrator_keyword},
    {"ModeName", &Morvel_Data::mode_name},
    {"ClassOfService", &Morvel_Data::class_of_service},
    {"NativeNetBIOS", &Morvel_Data::native_netbios_path},
    {"VeltroNetBIOS", &Morvel_Data::veltro_netbios_path},
};
const Num16 kNum16[] = {
    {"CentralServicesBackupInterval", &Morvel_Data::backup_interval},
    {"VerificationInterval", &Morvel_Data::verification_interval},
    {"UncontactedLUTimeout", &Morvel_Data::uncontacted_lu_timeout},
    {"SessionLimit", &Morvel_Data::session_limit},
    {"NameServerTraceLevel", &Morvel_Data::name_server_trace_level},
    {"ConnectTimeout", &Morvel_Data::connect_timeout},
    {"RUSize", &Morvel_Data::ru_size},
    {"MaxDatagramSize", &Morvel_Data::max_datagram_size},
    {"DirectoryRefreshInterval", &Morvel_Data::directory_refresh_interval},
};
const Num8 kNum8[] = {
    {"LANRequester", &Morvel_Data::lan_requester_mode},
    {"CentralServicesBackupEnabled", &Morvel_Data::backup_enabled},
    {"VerificationEnabled", &Morvel_Data::verification_enabled},
    {"StartNetBEUIOverSNAAutomatically", &Morvel_Data::start_automatically},
    {"StartCentralServicesAutomatically", &Morvel_Data::start_central_services_automatically},
    {"NameServerOnHost", &Morvel_Data::name_server_on_host},
    {"DataTimeoutDisabled", &Morvel_Data::data_timeout_disabled},
    {"PacingWindow", &Morvel_Data::pacing_window},
    {"QuickConfiguration", &Morvel_Data::quick_configuration},
};

// "32,50,14" gives 32, 50 and 14. An item that does not start with a number makes stoul throw; the
// count of items is left for the caller to check.
std::vector<unsigned> numbers_of(const std::string& v) {
  std::vector<unsigned> out;
  std::stringstream s(v);
  std::string item;
  while (std::getline(s, item, ',')) out.push_back(static_cast<unsigned>(std::stoul(item)));
  return out;
}

// Binary mode keeps the line ends as they are. A file that cannot be opened gives an empty string,
// so the optional case files are tested for existence before they are read.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The literal pieces of a string-table text between its placeholders.
std::vector<std::string> pieces(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    // A percent sign at the very end is kept as ordinary text, since no placeholder can follow it.
    if (text[i] == '%' && i + 1 < text.size()) {
      out.push_back(cur);
      cur.clear();
      // This steps past the percent sign, the next loop passes digits, dots and l, and the for
      // loop's own step then drops the conversion letter. "Limit %ld of %s." thus gives "Limit ",
      // " of " and ".".
      ++i;
      while (i < text.size() && std::string("0123456789.l").find(text[i]) != std::string::npos) ++i;
      continue;
    }
    cur += text[i];
  }
  // The last piece is added even when it is empty, so the result has at least one item.
  out.push_back(cur);
  return out;
}

// The pieces have to occur in order, each after the end of the one before, with anything in
// between. Text before the first piece or after the last is not held against the match, and an
// empty text matches any box.
bool shows(const std::string& box, const std::string& text) {
  size_t at = 0;
  for (const std::string& p : pieces(text)) {
    size_t f = box.find(p, at);
    if (f == std::string::npos) return false;
    at = f + p.size();
  }
  return true;
}

// A message box that no scripted answer was left for must not hang the test: it is closed
// like a window-manager close (the answer that gives up), and stays in the box log, where the
// test's comparison of the boxes shown finds it.
void start_box_watchdog() {
  // One timer serves the whole run. It belongs to the application object, and without one there is
  // nothing to watch.
  static QTimer* timer = nullptr;
  if (timer != nullptr || QApplication::instance() == nullptr) return;
  timer = new QTimer(QApplication::instance());
  // A modal box runs its own event loop, in which the timer still fires, so the box can be closed
  // from here. The cast leaves other modal dialogs alone.
  QObject::connect(timer, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->reject();
  });
  timer->start(20);
}

}  // namespace

bool have_widgets() { return g_widgets; }

std::string crlf(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A line feed that already has its carriage return is left as it is, so converting a text
    // twice does no harm.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

void MrvWorkstation::SetUp() {
  if (g_widgets) start_box_watchdog();
  // Has to come before host() and put(), which both go through root_.
  root_ = std::make_unique<testsupport::ScratchRoot>("C");
  for (const char* d : {"C:\\VELTRO", "C:\\ZEKCOM", "C:\\ZEKLAN", "C:\\TRENNIC"})
    fs::create_directories(host(d));
  // Only the presence of the file matters; it makes C:\ZEKCOM the protocol support directory in a
  // lookup.
  put("C:\\ZEKCOM\\QUORL.EXE", "");
  ::setenv("KORVO_ENV_DPATH", "C:\\VELTRO;C:\\ZEKCOM;C:\\ZEKLAN;C:\\TRENNIC;", 1);
  start();
}

void MrvWorkstation::start() {
  std::string error;
  // A fatal assertion leaves only start(), so the caller goes on after a failure here, with none
  // of the resets below done.
  ASSERT_TRUE(files::init_workstation(&error)) << error;
  files::clear_faults();
  dv::reset_globals();
  dv::reset_morvel_state();
  dv::forget_central_services_keyword();
  testsupport::set_interactive(false);  // boxes answer at once unless a test scripts them
  // Set after the resets, so that these are the directories a test begins with.
  dv::bin_directory = "C:\\VELTRO";
  dv::QUORL_directory = "C:\\ZEKCOM";
  dv::LAN_Requester_directory = "C:\\ZEKLAN";
  win::clear_message_box_log();
  win::script_answers({});
  win::reset_beep_count();
}

void MrvWorkstation::TearDown() {
  win::script_answers({});
  files::clear_faults();
  root_.reset();
}

// The marker keeps a file that is absent apart from one that is there but empty.
std::string MrvWorkstation::get(const std::string& ws) const {
  std::optional<std::string> b = root_->get(ws);
  return b ? *b : "<missing>";
}

// Two results are meant to be compared. The modification time is included along with device and
// inode, so a write in place shows up as well as a file renamed over the old one.
std::string MrvWorkstation::identity(const std::string& ws) const {
  struct stat st{};
  if (::stat(host(ws).c_str(), &st) != 0) return "<missing>";
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_mtim.tv_nsec) +
         ":" + std::to_string(st.st_mtim.tv_sec);
}

void MrvWorkstation::install_central_services() const { put("C:\\VELTRO\\CS\\TARBOCS.EXE", ""); }

void MrvWorkstation::set_trennic_level(int version, int release, int modification) const {
  std::string bytes(165, '\0');
  // Version and release share a byte, version in the upper four bits: 1 and 0 give 0x10, 1 and 1
  // give 0x11. The modification has the next byte to itself.
  bytes[40] = static_cast<char>((version << 4) | release);
  bytes[41] = static_cast<char>(modification);
  // Level 1, 0, 1 gives TRN1010. The replacement below covers as many bytes as it writes, so the
  // file stays 165 bytes long.
  std::string name = "TRN" + std::to_string(version) + std::to_string(release) + std::to_string(modification) + "0";
  bytes.replace(44, name.size(), name);
  put("C:\\TRENNIC\\SYSLEVEL.TRN", bytes);
}

// A box whose text fits none of the candidates is reported as 0, so an unexpected box still takes
// its place in the order. When several fit, the last one in the list wins. A new message has to be
// added to kIds to be recognised.
std::vector<int> MrvWorkstation::box_ids() const {
  static const int kIds[] = {2202, 3748, 3749, 3750, 3751, 3752, 3753, 3754, 3755, 3756, 3757, 3758, 3759, 3760,
                             3762, 3765, 3766, 3767, 3770, 3772, 3773, 3774, 3775, 3779, 3785, 3786, 3787, 3790,
                             3791};
  std::vector<int> out;
  for (const win::ShownBox& b : win::message_box_log()) {
    int id = 0;
    // Empty texts are ruled out first because shows() would accept them for any box.
    for (int candidate : kIds)
      if (!dv::res::load_string(candidate).empty() && shows(b.text, dv::res::load_string(candidate))) id = candidate;
    out.push_back(id);
  }
  return out;
}

std::string dump(const Morvel_Data& d) {
  std::ostringstream s;
  for (const Text& t : kTexts) s << t.name << "=" << d.*t.f << "\n";
  for (const Num16& n : kNum16) s << n.name << "=" << d.*n.f << "\n";
  // Without the cast an eight-bit value would be written as a character instead of a number.
  for (const Num8& n : kNum8) s << n.name << "=" << static_cast<unsigned>(d.*n.f) << "\n";
  s << "Adapters=" << unsigned(d.adapter[0]) << "," << unsigned(d.adapter[1]) << "," << unsigned(d.adapter[2]) << ","
    << unsigned(d.adapter[3]) << "\n";
  s << "Native=" << d.native_sessions << "," << d.native_ncbs << "," << d.native_names << "\n";
  s << "Morvel=" << d.morvel_sessions << "," << d.morvel_ncbs << "," << d.morvel_names << "\n";
  return s.str();
}

// Fields that are not named keep their value, so a test can lay a few lines over defaults(). When
// a name is repeated, the later line wins.
void apply_fields(Morvel_Data& d, const std::string& lines) {
  std::stringstream s(lines);
  std::string line;
  while (std::getline(s, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Only a # at the start of a line makes it a comment; a value such as #INTER is kept.
    if (line.empty() || line[0] == '#') continue;
    size_t eq = line.find('=');
    // The fatal checks leave only this function, and lines applied before the bad one stay in the
    // record.
    ASSERT_NE(eq, std::string::npos) << line;
    // The split is at the first equals sign, so a value may contain more of them.
    std::string name = line.substr(0, eq), value = line.substr(eq + 1);
    bool known = false;
    for (const Text& t : kTexts)
      if (name == t.name) { d.*t.f = value; known = true; }
    for (const Num16& n : kNum16)
      if (name == n.name) { d.*n.f = static_cast<std::uint16_t>(std::stoul(value)); known = true; }
    for (const Num8& n : kNum8)
      if (name == n.name) { d.*n.f = static_cast<std::uint8_t>(std::stoul(value)); known = true; }
    if (name == "Adapters" || name == "Native" || name == "Morvel") {
      std::vector<unsigned> v = numbers_of(value);
      known = true;
      if (name == "Adapters") {
        ASSERT_EQ(v.size(), 4u) << line;
        for (int i = 0; i < 4; ++i) d.adapter[i] = static_cast<std::uint8_t>(v[i]);
      } else {
        ASSERT_EQ(v.size(), 3u) << line;
        // std::tie yields references, so s1, n1 and m1 are the record's own fields and the
        // assignments below reach it.
        auto [s1, n1, m1] = name == "Native" ? std::tie(d.native_sessions, d.native_ncbs, d.native_names)
                                              : std::tie(d.morvel_sessions, d.morvel_ncbs, d.morvel_names);
        s1 = static_cast<std::uint16_t>(v[0]);
        n1 = static_cast<std::uint16_t>(v[1]);
        m1 = static_cast<std::uint16_t>(v[2]);
      }
    }
    // Workstation settings of a case file are the tests' own business.
    if (name.rfind("ws.", 0) == 0) known = true;
    // An unknown name fails the test but does not stop the remaining lines from being applied.
    EXPECT_TRUE(known) << "unknown field " << name;
  }
}

// Fields not listed here keep whatever a new Morvel_Data holds.
Morvel_Data defaults() {
  Morvel_Data d;
  apply_fields(d, "ConnectTimeout=120\nNativeNetBIOS=C:\\ZEKCOM\\DLL\\TRNNETB.DLL\nVeltroNetBIOS=C:\\VELTRO\\VELTROB.DLL\n"
           "ModeName=#INTER\nClassOfService=#INTER\nSessionLimit=1024\nRUSize=4096\nPacingWindow=7\n"
           "MaxDatagramSize=16384\nDataTimeoutDisabled=1\nCentralServicesBackupInterval=60\nVerificationInterval=24\n"
           "UncontactedLUTimeout=5\nDirectoryRefreshInterval=5\nNative=32,50,14\nMorvel=32,50,14\n");
  return d;
}

std::vector<CaseFiles> cases(const std::string& writer) {
  std::vector<CaseFiles> out;
  fs::path dir = fs::path(DEVADODU_SOURCE_DIR) / "tests" / "data" / writer;
  std::vector<fs::path> ins;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".in") ins.push_back(e.path());
  // Directory order is unspecified, so sorting gives the cases the same order on every run.
  std::sort(ins.begin(), ins.end());
  for (const fs::path& in : ins) {
    CaseFiles c;
    c.name = in.stem().string();
    c.in = slurp(in);
    fs::path base = in;
    // replace_extension changes base itself, so it goes from .out to .set to .msg, and the
    // slurp(base) calls below read the file just tested for.
    c.out = slurp(base.replace_extension(".out"));
    if (fs::exists(base.replace_extension(".set"))) c.set = slurp(base);
    if (fs::exists(base.replace_extension(".msg"))) c.msg = slurp(base);
    out.push_back(std::move(c));
  }
  return out;
}

// Blank lines and lines starting with # are skipped. stoi stops at the first character that is no
// digit, so a note may follow the id on its line.
std::vector<int> ids_of(const std::string& lines) {
  std::vector<int> out;
  std::stringstream s(lines);
  std::string line;
  while (std::getline(s, line))
    if (!line.empty() && line[0] != '#') out.push_back(std::stoi(line));
  return out;
}

}  // namespace mrvtest
