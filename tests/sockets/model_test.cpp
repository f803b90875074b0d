// The Sockets over SNA record: starting values, the mode list kept in port order, the
// node list, the Local node copy, the trace tables and the Gateway test.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "notebook/globals.h"
#include "platform/window/window.h"
#include "resources/strings.h"
#include "sockets/sockets_fixture.h"
#include "sockets/snaini.h"
#include "support/run_mode.h"

namespace qlttest {
namespace {

using dv::qlt_mode;
using dv::qlt_node;

// Calls the functions behind the pages directly on the shared record `dv::quillet`, without
// opening the notebook. A test typically puts lists or values into the record, calls one function
// and compares the record, its return value or the beep count. Tables of cases rebuild the state
// they change on each pass, so the cases do not depend on their order. The Gateway cases also
// place a program file and switches, which are cleared up before the next case.
class Model : public SocketsWorkstation {
 protected:
  // The ports come out in list order, so one comparison checks the sorting and the absence of
  // duplicates together.
  std::vector<std::uint32_t> ports() const {
    std::vector<std::uint32_t> p;
    for (const qlt_mode& m : dv::quillet->modes) p.push_back(m.port);
    return p;
  }
};

TEST_F(Model, StartingValues) {
  // Values are spoiled first so that the test sees a real reset and not a record that was empty
  // anyway.
  dv::quillet->ip_address = "junk";
  dv::quillet->modes = {{5, "X"}};
  dv::init_qlt_data();
  const dv::qlt_config& c = *dv::quillet;
  // Starting values include one empty remote node, which gives the Remote nodes page something to
  // show. Freeing the data leaves none, so code that expects a first node needs `init_qlt_data`
  // again.
  ASSERT_EQ(c.remote_nodes.size(), 1u);
  EXPECT_TRUE(dv::empty_node(c.remote_nodes[0]));
  EXPECT_TRUE(c.modes.empty());
  EXPECT_EQ(c.ip_address, "");
  EXPECT_EQ(c.trace_flags, 0u);
  EXPECT_EQ(c.log_size, 0);
  EXPECT_EQ(c.sessions, 0);
  EXPECT_EQ(c.sendbuf, 8300);
  EXPECT_EQ(c.dgtimeout, 90);
  EXPECT_EQ(c.llchain, 'N');
  EXPECT_EQ(c.autostart, 'N');
  dv::free_qlt_data();
  EXPECT_TRUE(dv::quillet->remote_nodes.empty());
  EXPECT_TRUE(dv::quillet->modes.empty());
}

TEST_F(Model, ModesStayInUnsignedPortOrderOneEntryAPort) {
  dv::add_mode_list_item(21, "#BATCH");
  dv::add_mode_list_item(7, "#INTER");
  dv::add_mode_list_item(4000, "QUILLET");
  EXPECT_EQ(ports(), (std::vector<std::uint32_t>{7, 21, 4000}));
  // Port 21 is already in the list: its mode is replaced where it stands and the number of entries
  // stays the same.
  dv::add_mode_list_item(21, "#NEW");
  EXPECT_EQ(ports(), (std::vector<std::uint32_t>{7, 21, 4000}));
  EXPECT_EQ(dv::quillet->modes[1].mode, "#NEW");
  // 3000000000 does not fit a signed 32-bit number. Compared as signed it would be -1294967296 and
  // sort before port 7 instead of last.
  dv::add_mode_list_item(3000000000u, "BIG");
  dv::add_mode_list_item(2147483647u, "MID");
  EXPECT_EQ(ports(), (std::vector<std::uint32_t>{7, 21, 4000, 2147483647u, 3000000000u}));
}

TEST_F(Model, AModeTheValidatorRefusesOrPortZeroAddsNothing) {
  struct Case {
    std::uint32_t port;
    const char* mode;
    int beeps;
  };
  // A refused mode name beeps once, while port 0 with a good name is dropped silently. The caller
  // gets no result in either case.
  const Case cases[] = {{23, "1MODE", 1}, {23, "", 1}, {23, "TOOLONGNAME", 1}, {23, "A&B", 1}, {0, "#INTER", 0}};
  for (const Case& c : cases) {
    win::reset_beep_count();
    dv::add_mode_list_item(c.port, c.mode);
    EXPECT_TRUE(dv::quillet->modes.empty()) << c.mode;
    EXPECT_EQ(win::beep_count(), c.beeps) << c.mode;
  }
}

TEST_F(Model, DeletingAModeReturnsTheEntryInItsPlace) {
  struct Case {
    const char* port_text;
    std::vector<std::uint32_t> left;
    // The entry returned is the one that moved into the gap: 4000 after deleting 21. Deleting the
    // last entry returns the new last one, 21 after 4000.
    int in_place;  // port of the entry returned; -1 none, 0 the emptied list
  };
  // "021" deletes nothing although its number is 21, so the port has to be given exactly as it is
  // written in the list.
  const Case cases[] = {
      {"21", {7, 4000}, 4000}, {"4000", {7, 21}, 21}, {"7", {21, 4000}, 21},
      {"021", {7, 21, 4000}, -1}, {"", {7, 21, 4000}, -1}, {"22", {7, 21, 4000}, -1},
  };
  for (const Case& c : cases) {
    dv::quillet->modes = {{7, "A"}, {21, "B"}, {4000, "C"}};
    const qlt_mode* m = dv::delete_mode_list_item(c.port_text);
    EXPECT_EQ(ports(), c.left) << c.port_text;
    if (c.in_place < 0) {
      EXPECT_EQ(m, nullptr) << c.port_text;
    } else {
      ASSERT_NE(m, nullptr) << c.port_text;
      EXPECT_EQ(m->port, static_cast<std::uint32_t>(c.in_place)) << c.port_text;
    }
  }
  dv::quillet->modes = {{7, "A"}};
  const qlt_mode* m = dv::delete_mode_list_item("7");
  ASSERT_NE(m, nullptr);
  // Null means that no entry matched. An emptied list gives an entry with port 0 instead, so a
  // caller must test the pointer first and then the port.
  EXPECT_EQ(m->port, 0u);
  EXPECT_TRUE(dv::quillet->modes.empty());
}

TEST_F(Model, EmptyNodesGoAtTheFinalCheck) {
  qlt_node filled{"10.1.0.0", "255.255.0.0", "NET", "T"};
  // Empty nodes at both ends check that the removal copes with the first and the last place and
  // keeps the filled node whole.
  dv::quillet->remote_nodes = {{}, filled, {}};
  dv::delete_empty_nodes();
  EXPECT_EQ(dv::quillet->remote_nodes, std::vector<qlt_node>{filled});
  dv::quillet->remote_nodes = {{}};
  dv::delete_empty_nodes();
  EXPECT_TRUE(dv::quillet->remote_nodes.empty());
  // One text is enough to keep a node.
  dv::quillet->remote_nodes = {{"", "", "", "T"}};
  dv::delete_empty_nodes();
  EXPECT_EQ(dv::quillet->remote_nodes.size(), 1u);
}

TEST_F(Model, TheCurrentNodeIsEmptiedInPlace) {
  dv::quillet->remote_nodes = {{"10.1.0.0", "", "A", ""}, {"10.2.0.0", "", "B", ""}};
  // The current node is counted from 0, so 1 means the second node. It keeps its place in the list
  // and loses its texts.
  dv::cfg_qlt_node = 1;
  dv::init_current_node();
  EXPECT_EQ(dv::quillet->remote_nodes[0].ip_network, "10.1.0.0");
  EXPECT_TRUE(dv::empty_node(dv::quillet->remote_nodes[1]));
}

TEST_F(Model, TheLocalNodeCopyTakesAutostartAsYesOrNo) {
  dv::qlt_config source = filled_config(), target;
  // Anything but a capital 'Y' becomes 'N', even 'y' and the null character. The first pass sets
  // 'Y' in the target, so the second proves that an old 'Y' is overwritten.
  for (char a : {'Y', 'N', 'y', '\0', 'X'}) {
    source.autostart = a;
    dv::cfg_init_working_qlt(source, target);
    EXPECT_EQ(target.autostart, a == 'Y' ? 'Y' : 'N') << int(a);
  }
  EXPECT_EQ(target.ip_address, source.ip_address);
  EXPECT_EQ(target.address_mask, source.address_mask);
  EXPECT_EQ(target.network_name, source.network_name);
  EXPECT_EQ(target.lu_template, source.lu_template);
  // Only the Local node fields.
  EXPECT_EQ(target.sessions, 0);
  EXPECT_TRUE(target.modes.empty());
}

TEST_F(Model, TraceTablesBitsKeywordsAndNames) {
  for (int bit = 0; bit < dv::kTraceOptions; ++bit) {
    EXPECT_EQ(dv::TraceFlagValues[bit], 1u << bit);
    // Going from bit to keyword and back catches a keyword that is used twice or stands in the
    // wrong row: a lookup that stopped at another row would return a different bit.
    EXPECT_EQ(dv::trace_bit_of(dv::trace_keyword(bit)), bit);
    EXPECT_FALSE(dv::trace_display_name(bit).empty());
  }
  EXPECT_EQ(dv::trace_keyword(0), "APPC");
  EXPECT_EQ(dv::trace_keyword(6), "LOG");
  EXPECT_EQ(dv::trace_keyword(16), "GW2");
  EXPECT_EQ(dv::trace_display_name(4), "Gen_usrreq");
  EXPECT_EQ(dv::trace_display_name(16), "Gateway (Advanced)");
  EXPECT_EQ(dv::trace_bit_of("ALL"), -1);
  EXPECT_EQ(dv::trace_bit_of("log"), -1);  // keywords are compared exactly
}

TEST_F(Model, GatewayModeAndOptionCounts) {
  // Sockets over SNA counts as installed only with ZIDIZA.EXE, which makes it the Gateway.
  struct Case {
    const char* what;
    bool gateway_installed;
    std::vector<std::string> switches;
    bool mode;
    // The Gateway adds two options to the fifteen, bits 15 and 16.
    int pages, start_line;
  };
  const Case cases[] = {
      {"nothing installed", false, {}, false, 15, 15},
      {"Gateway installed", true, {}, true, 17, 17},
      {"Gateway installed, /QLT", true, {"/QLT"}, false, 15, 15},
      // "/CIDSGW" adds the Gateway's pages, so the Gateway counts as installed.
      {"Gateway response file, nothing installed", false, {"/CIDSGW"}, true, 17, 17},
      {"Gateway installed, plain response file", true, {"/CIDQLT"}, false, 15, 15},
      {"Gateway installed, unattended plain run", true, {"/XCIDQLT", "Q.RSP"}, false, 15, 15},
  };
  for (const Case& c : cases) {
    testsupport::use_switches(c.switches);
    if (c.gateway_installed) install({"C:\\GATEWAY\\ZIDIZA.EXE"});
    EXPECT_EQ(dv::qlt_gateway_mode(), c.mode) << c.what;
    EXPECT_EQ(dv::qlt_trace_option_count(), c.pages) << c.what;
    EXPECT_EQ(dv::qlt_start_line_option_count(), c.start_line) << c.what;
    // The file outlives the pass on the host's disk. Without its removal and the `reinit` after
    // it, a later case that expects nothing installed would find the Gateway.
    std::remove(host("C:\\GATEWAY\\ZIDIZA.EXE").c_str());
    reinit();
  }
}

TEST_F(Model, SafeValuesForCommandFiles) {
  for (const char* ok : {"", "C:\\SOCKSNA\\QUILLET.LOG", "#INTER", "@$#", "10.1.1.1", "0XFFFFFF00", "A B"})
    EXPECT_TRUE(dv::qlt_safe_value(ok)) << ok;
  // These are characters that a command processor acts on, and control characters, 0x7F among
  // them, which could break a line in two. Blanks and the empty text pass.
  for (const char* bad : {"A&B", "A|B", "A<B", "A>B", "A^B", "A%PATH%", "A\nB", "A\rB", "A\tB", "\x7f"})
    EXPECT_FALSE(dv::qlt_safe_value(bad)) << bad;
  dv::qlt_config c = filled_config();
  EXPECT_FALSE(dv::qlt_unsafe_field(c, dv::QltFile::start_file));
  EXPECT_FALSE(dv::qlt_unsafe_field(c, dv::QltFile::mode_statements));
  // Index 1 is reported as "remote node 2", since the name is meant for a user and counts from 1.
  c.remote_nodes[1].lu_template = "A>B";
  EXPECT_EQ(dv::qlt_unsafe_field(c, dv::QltFile::start_file), "remote node 2");
  EXPECT_FALSE(dv::qlt_unsafe_field(c, dv::QltFile::mode_statements));
  c.default_mode = "X&Y";
  // The bad template is still in the record, yet it is not reported here: each target is checked
  // for the values that are written to it.
  EXPECT_EQ(dv::qlt_unsafe_field(c, dv::QltFile::mode_statements), "default mode");
}

TEST_F(Model, PathsJoinWithOneBackslash) {
  struct Case {
    const char* dir;
    const char* directory;
    const char* joined;
  };
  // Trailing backslashes are dropped, except after a drive letter, where "C:" and "C:\" both mean
  // the root and keep one. The join then adds a backslash only where the directory has none.
  const Case cases[] = {{"C:\\SOCKSNA\\", "C:\\SOCKSNA", "C:\\SOCKSNA\\QXSTART.CMD"},
                        {"C:\\SOCKSNA", "C:\\SOCKSNA", "C:\\SOCKSNA\\QXSTART.CMD"},
                        {"C:\\SOCKSNA\\\\", "C:\\SOCKSNA", "C:\\SOCKSNA\\QXSTART.CMD"},
                        {"C:\\", "C:\\", "C:\\QXSTART.CMD"},
                        {"C:", "C:\\", "C:\\QXSTART.CMD"}};
  for (const Case& c : cases) {
    EXPECT_EQ(dv::qlt_directory(c.dir), c.directory) << c.dir;
    EXPECT_EQ(dv::qlt_join(c.dir, "QXSTART.CMD"), c.joined) << c.dir;
  }
}

}  // namespace
}  // namespace qlttest
