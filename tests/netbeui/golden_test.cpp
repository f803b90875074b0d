// The readers and writers of TARBO.INI, PROTOCOL.INI, ZEKLAN.INI, CONFIG.SYS and STARTUP.CMD
// on case files: tests/data/<writer>/<case>.in is the file before, .out the file after (or,
// for a reader, the fields it must give), .set the record and the workstation, .msg the
// message boxes in order.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "netbeui/mrv_fixture.h"
#include "netbeui/mrvconfig.h"
#include "netbeui/mrvdata.h"
#include "notebook/globals.h"
#include "platform/window/window.h"
#include "support/run_mode.h"

namespace mrvtest {
namespace {

using dv::Morvel_Data;

// The directory name does three jobs: it is the folder under tests/data, the key by which
// FileAsExpected picks the call, and the front of the test name. A new entry therefore needs a
// folder and a branch of the same spelling.
struct Writer {
  const char* dir;
  const char* file;  // where .in goes
  bool reader;       // .out lists fields; otherwise it is the file after
};
void PrintTo(const Writer& w, std::ostream* os) { *os << w.dir; }

// "ws." settings of a .set file: ws.put=<path>|<line> (the first for a path replaces the
// file, later ones add lines), ws.cs=1, ws.trennic=1.0.1, ws.deleting=1, ws.overwrite=0,
// ws.lanrequester=0, ws.interactive=1, ws.expect_upd=<path>.
struct WsSettings {
  // These values hold when a .set file has no line for them, or when there is no .set file.
  bool interactive = false;
  bool lan_requester = true;
  bool overwrite = true;
  std::string expect_in;  // the file the .out is compared with, when not the .in's
};

class Golden : public MrvWorkstation, public ::testing::WithParamInterface<std::pair<Writer, CaseFiles>> {
 protected:
  WsSettings workstation(const std::string& set) {
    WsSettings ws;
    std::map<std::string, bool> started;
    std::stringstream s(set);
    std::string line;
    while (std::getline(s, line)) {
      if (line.rfind("ws.", 0) != 0) continue;
      std::string name = line.substr(3, line.find('=') - 3), value = line.substr(line.find('=') + 1);
      if (name == "put") {
        std::string path = value.substr(0, value.find('|')), text = value.substr(value.find('|') + 1) + "\r\n";
        put(path, (started[path] ? get(path) : std::string()) + text);
        started[path] = true;
      } else if (name == "cs") {
        install_central_services();
      } else if (name == "trennic") {
        set_trennic_level(value[0] - '0', value[2] - '0', value[4] - '0');
      } else if (name == "deleting") {
        testsupport::use_switches({value == "1" ? "/XTRBDEL" : "/X"});
      } else if (name == "overwrite") {
        ws.overwrite = value == "1";
      } else if (name == "lanrequester") {
        ws.lan_requester = value == "1";
      } else if (name == "interactive") {
        ws.interactive = value == "1";
      } else if (name == "expect_upd") {
        ws.expect_in = value;
      } else {
        ADD_FAILURE() << "unknown workstation setting " << line;
      }
    }
    return ws;
  }
};

// Readers also set these globals outside the record. They are printed in the name=value form of
// dump so that a .out file can list them beside the fields.
std::string status_lines() {
  std::ostringstream s;
  s << "AnyChange=" << dv::MRV_any_change << "\nUpdateAnyway=" << dv::update_protocol_ini_anyway
    << "\nLANRequesterPresent=" << dv::LANRequesterPresent << "\n";
  return s.str();
}

// The .in file goes down before the workstation settings, which may overwrite it, and both are in
// place before the call under test.
TEST_P(Golden, FileAsExpected) {
  const Writer& w = GetParam().first;
  const CaseFiles& c = GetParam().second;
  // This marker leaves the file absent, which is a different case from an empty .in file.
  const bool no_input = c.in == "<none>\n";
  if (!no_input) put(w.file, crlf(c.in));
  Morvel_Data d = defaults();
  if (c.set) apply_fields(d, *c.set);
  WsSettings ws = workstation(c.set.value_or(""));
  dv::LANRequesterPresent = ws.lan_requester;
  dv::overwrite_old_files = ws.overwrite;
  // The last two writers get no record as an argument, so the global has to hold the case's values
  // as well.
  dv::morvel = d;
  std::string dir(w.dir);

  if (dir == "tarbo_read") dv::ReadTARBO(win::kDesktop, dv::morvel);
  else if (dir == "protocol_read") dv::ReadPROTOCOL(win::kDesktop, dv::morvel);
  else if (dir == "zeklan_read") dv::ReadZEKLAN(win::kDesktop, dv::morvel);
  else if (dir == "tarbo_write") dv::WriteTARBO(win::kDesktop, d);
  else if (dir == "protocol_write") dv::WritePROTOCOL(win::kDesktop, d, "PROTOCOL.INI");
  else if (dir == "zeklan_write") dv::WriteZEKLAN(win::kDesktop, d, "ZEKLAN.INI");
  else if (dir == "config_sys") dv::Write_MORVEL_Config_Sys(win::kDesktop);
  else if (dir == "startup_cmd") dv::Write_MORVEL_Startup_Info(win::kDesktop, ws.interactive);
  else FAIL() << "no writer " << dir;

  if (w.reader) {
    std::string got = dump(dv::morvel) + status_lines();
    std::stringstream want(c.out);
    std::string line;
    while (std::getline(want, line)) {
      if (line.empty()) continue;
      // A reader's .out may name just the fields that matter to the case, in any order. Fields it
      // leaves out are not checked.
      EXPECT_NE(got.find(line + "\n"), std::string::npos) << "expected " << line << " in\n" << got;
    }
  } else if (!ws.expect_in.empty()) {
    EXPECT_EQ(get(ws.expect_in), crlf(c.out));
    EXPECT_EQ(get(w.file), no_input ? "<missing>" : crlf(c.in)) << "the file itself stays";
  } else {
    EXPECT_EQ(get(w.file), crlf(c.out));
  }
  // A case without a .msg file expects no box at all.
  EXPECT_EQ(box_ids(), ids_of(c.msg.value_or(""))) << "message boxes";
}

// The folders are read at run time, so a new case is picked up from its files alone.
std::vector<std::pair<Writer, CaseFiles>> all_cases() {
  const Writer writers[] = {
      {"tarbo_read", "C:\\VELTRO\\TARBO.INI", true},    {"tarbo_write", "C:\\VELTRO\\TARBO.INI", false},
      {"protocol_read", "C:\\ZEKCOM\\PROTOCOL.INI", true}, {"protocol_write", "C:\\ZEKCOM\\PROTOCOL.INI", false},
      {"zeklan_read", "C:\\ZEKLAN\\ZEKLAN.INI", true},  {"zeklan_write", "C:\\ZEKLAN\\ZEKLAN.INI", false},
      {"config_sys", "C:\\CONFIG.SYS", false},           {"startup_cmd", "C:\\STARTUP.CMD", false},
  };
  std::vector<std::pair<Writer, CaseFiles>> out;
  for (const Writer& w : writers)
    for (CaseFiles& c : cases(w.dir)) out.emplace_back(w, std::move(c));
  return out;
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, ::testing::ValuesIn(all_cases()),
                         [](const ::testing::TestParamInfo<std::pair<Writer, CaseFiles>>& info) {
                           // GoogleTest accepts letters, digits and underscores here and wants
                           // unique names, so the stem of a case file must keep to that.
                           return std::string(info.param.first.dir) + "_" + info.param.second.name;
                         });

}  // namespace
}  // namespace mrvtest
