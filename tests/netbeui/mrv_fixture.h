#pragma once
// A scratch workstation for the NetBEUI over SNA tests: drive C: with the program in
// C:\VELTRO, the protocol support (QUORL) in C:\ZEKCOM and the LAN requester in C:\ZEKLAN, all
// on DPATH; fresh program state (record, flags, boxes, beeps) for every test; and the text
// form of the record that the case files use.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "netbeui/mrvdata.h"
#include "support/workstation.h"

namespace mrvtest {

// True when the process-wide window system runs with widgets (offscreen Qt).
bool have_widgets();

// "a\nb\n" -> "a\r\nb\r\n".
std::string crlf(const std::string& text);

class MrvWorkstation : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Lays out the directories and starts the workstation (re-reads CONFIG.SYS's SET lines).
  void start();
  std::string host(const std::string& ws) const { return root_->host(ws); }
  void put(const std::string& ws, const std::string& bytes) const { root_->put(ws, bytes); }
  std::string get(const std::string& ws) const;  // "<missing>" when absent
  bool present(const std::string& ws) const { return root_->present(ws); }
  // Identity of the host file (device and inode): a rewrite renames a new file into place.
  std::string identity(const std::string& ws) const;

  // Installs Central Services (C:\VELTRO\CS\TARBOCS.EXE) or the host communications level file.
  void install_central_services() const;
  void set_trennic_level(int version, int release, int modification) const;

  // The ids of the message boxes shown so far (their texts matched against the string table).
  std::vector<int> box_ids() const;

  std::unique_ptr<testsupport::ScratchRoot> root_;
};

// ---- The record as text ----------------------------------------------------------------
// One "Name=value" line per field, in record order; names are the TARBO.INI keys, plus
// LANRequester, Adapters (four digits, comma-separated), Native and Morvel (sessions, NCBs,
// names) and QuickConfiguration.
std::string dump(const dv::Morvel_Data& d);
// Applies "Name=value" lines of the same form; unknown names fail the test.
void apply_fields(dv::Morvel_Data& d, const std::string& lines);

// A record as a fresh read of an empty workstation gives it.
dv::Morvel_Data defaults();

// ---- Case files ----------------------------------------------------------------------
// tests/data/<writer>/<case>.in, .out and the optional .set, .ans, .msg (LF line ends in the
// repository; the tests give the program CR LF).
struct CaseFiles {
  std::string name;
  std::string in, out;
  std::optional<std::string> set;  // record fields and workstation settings
  std::optional<std::string> msg;  // the message boxes expected, one id a line
};
std::vector<CaseFiles> cases(const std::string& writer);
inline void PrintTo(const CaseFiles& c, std::ostream* os) { *os << c.name; }
std::vector<int> ids_of(const std::string& lines);

}  // namespace mrvtest
