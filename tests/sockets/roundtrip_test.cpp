// What the writers put into QXSTART.CMD and CONFIG.SYS reads back into the same record, for
// records generated at random within what the pages let through.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "notebook/globals.h"
#include "platform/window/window.h"
#include "sockets/sockets_fixture.h"
#include "sockets/snaini.h"

namespace qlttest {
namespace {

using dv::qlt_config;

// Every value comes from one seeded engine, so a run repeats its records as long as the draws stay
// the same; adding or removing a draw anywhere changes every record after it.
class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  int number(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool chance(int percent) { return number(1, 100) <= percent; }

  std::string address() {
    return std::to_string(number(1, 223)) + "." + std::to_string(number(0, 255)) + "." +
           std::to_string(number(0, 255)) + "." + std::to_string(number(0, 255));
  }
  std::string mask() {
    switch (number(0, 3)) {
      case 0: return "255.255.255.255";
      case 1: {
        // The prefix and the digits are drawn in upper case.
        static const char* hex = "0123456789ABCDEF";
        std::string m = "0X";
        for (int i = 0; i < 8; ++i) m += hex[number(0, 15)];
        return m;
      }
      case 2: return "255." + std::to_string(number(0, 255)) + ".0.0";
      default: return std::to_string(number(0, 255)) + "." + std::to_string(number(0, 255)) + "." +
                      std::to_string(number(0, 255)) + "." + std::to_string(number(0, 255));
    }
  }
  // A name valid_network_name accepts: 1..8 of A-Z 0-9 @ # $, no digit first.
  std::string name(const char* extra = "") {
    // Characters in `extra` join both sets, so name(".") can give a dot in any position, the first
    // included, while digits stay out of the first position only.
    std::string first = std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ@#$") + extra;
    std::string rest = first + "0123456789";
    std::string n(1, first[number(0, static_cast<int>(first.size()) - 1)]);
    // One character is already there, so a length of 1 adds nothing and a length of 5 adds four.
    int len = number(1, 8);
    while (static_cast<int>(n.size()) < len) n += rest[number(0, static_cast<int>(rest.size()) - 1)];
    return n;
  }
  std::string log_file() {
    std::string f = "C:\\" + name() + "\\" + name();
    if (chance(50)) f += ".LOG";
    return f;
  }

  // `trace_options` is how many leading entries of TraceFlagValues may be drawn. A field whose
  // chance fails keeps the value a fresh record starts with, so records mix set and unset fields.
  qlt_config config(int trace_options) {
    qlt_config c;
    c.ip_address = address();
    c.address_mask = mask();
    c.network_name = name();
    c.lu_template = chance(20) ? "" : name(".");
    int nodes = number(0, 6);
    for (int i = 0; i < nodes; ++i) {
      if (chance(15)) {
        c.remote_nodes.push_back({});  // an empty node writes nothing
        continue;
      }
      c.remote_nodes.push_back({address(), mask(), name(), chance(20) ? "" : name(".")});
    }
    for (int bit = 0; bit < trace_options; ++bit)
      if (chance(30)) c.trace_flags |= dv::TraceFlagValues[bit];
    if (chance(10)) c.trace_flags |= dv::ALL_TRACEFLAG;
    // Drawn without regard to the trace flags, so some records name a log file while kTraceLog is
    // off; as_files_carry_it clears the name for those.
    if (chance(70)) c.log_file = log_file();
    // 2147483648 is one more than a signed 32-bit integer holds, so about one drawn size in ten
    // lies beyond that range.
    if (chance(70)) c.log_size = chance(10) ? 2147483648.0L : number(1000, 2000000000);
    if (chance(70)) c.sessions = number(3, 32767);
    if (chance(60)) c.sendbuf = number(55, 32767);
    if (chance(60)) c.dgtimeout = number(60, 65535);
    c.llchain = chance(50) ? 'Y' : 'N';
    if (chance(70)) c.default_mode = name();
    int modes = number(0, 8);
    for (int i = 0; i < modes; ++i) {
      // number() works in int and cannot reach the upper half of the port range, hence the
      // separate unsigned distribution.
      std::uint32_t port = chance(10) ? std::uniform_int_distribution<std::uint32_t>(1, 4294967295u)(rng_)
                                      : static_cast<std::uint32_t>(number(1, 32767));
      dv::qlt_mode m{port, name()};
      // Keeps the modes in ascending port order with one entry for each port. With ports 21 and 23
      // present, drawing 22 inserts between them, and drawing 23 again replaces that entry. The
      // end test comes first because a port above all others has no element to look at.
      auto at = std::lower_bound(c.modes.begin(), c.modes.end(), port,
                                 [](const dv::qlt_mode& e, std::uint32_t p) { return e.port < p; });
      if (at != c.modes.end() && at->port == port) *at = m;
      else c.modes.insert(at, m);
    }
    c.autostart = chance(50) ? 'Y' : 'N';
    return c;
  }

 private:
  std::mt19937 rng_;
};

// The record as the files carry it: what the writers leave out comes back as its starting
// value.
qlt_config as_files_carry_it(qlt_config c) {
  std::erase_if(c.remote_nodes, dv::empty_node);
  // Runs after the empty nodes are erased: a record with no nodes left is expected to read back
  // with a single empty one, not with an empty list.
  if (c.remote_nodes.empty()) c.remote_nodes.push_back({});
  c.trace_flags &= ~dv::ALL_TRACEFLAG;
  if (!(c.trace_flags & dv::kTraceLog)) c.log_file.clear();
  c.autostart = 'N';  // kept by the desktop, not by these files
  return c;
}

class RoundTrip : public SocketsWorkstation {};

TEST_F(RoundTrip, WrittenFilesReadBackIntoTheSameRecord) {
  constexpr unsigned kSeed = 20240611;
  constexpr int kRecords = 200;
  // One generator serves the whole loop, so record 57 depends on the draws of records 0 to 56; to
  // reach it again, run the loop from the start.
  Generator gen(kSeed);
  for (int i = 0; i < kRecords; ++i) {
    // Odd records are made with ZIDIZA.EXE present and may use kTraceOptions flags; even ones are
    // made without it and draw from kPlainTraceOptions.
    const bool gateway = i % 2 == 1;
    if (gateway && !present("C:\\SOCKSNA\\ZIDIZA.EXE")) install({"C:\\SOCKSNA\\ZIDIZA.EXE"});
    if (!gateway && present("C:\\SOCKSNA\\ZIDIZA.EXE")) {
      std::remove(host("C:\\SOCKSNA\\ZIDIZA.EXE").c_str());
      // Deleting the file is followed by reading the workstation again, as install() does after
      // adding one.
      reinit();
    }
    qlt_config original = gen.config(gateway ? dv::kTraceOptions : dv::kPlainTraceOptions);
    *dv::quillet = original;
    dv::write_qxstart_cmd_file(win::kDesktop);
    dv::write_quillet_config_info(win::kDesktop);
    // Must be copied after both writes and before the calls below refill the same global record;
    // otherwise the comparison would set the result against itself.
    const qlt_config expected = as_files_carry_it(*dv::quillet);  // the writer upper-cases a mask

    dv::init_qlt_data();
    dv::read_mode_info(win::kDesktop);
    dv::read_qxstart_cmd_file(win::kDesktop, dv::quillet_bin_directory);
    ASSERT_EQ(*dv::quillet, expected) << "record " << i << " of seed " << kSeed << "; start file:\n"
                                      << get("C:\\SOCKSNA\\QXSTART.CMD") << "\nCONFIG.SYS:\n"
                                      << get("C:\\CONFIG.SYS");
    // The log is cleared in SetUp and not between records, but the first box ends the test, so the
    // record named here is the one that raised it.
    ASSERT_TRUE(win::message_box_log().empty()) << "record " << i << ": " << boxes();
  }
}

}  // namespace
}  // namespace qlttest
