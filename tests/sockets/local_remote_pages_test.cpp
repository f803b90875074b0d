// The Local node and Remote nodes pages: what they show, the default mask and its label, the
// checks when a page is left, the walk through the remote nodes, Undo, and the wording
// outside and inside gateway mode.
#include "sockets/pages_fixture.h"

#include <QTest>
#include <QWidget>

#include "notebook/globals.h"
#include "platform/desktop/desktop.h"
#include "platform/window/records.h"
#include "platform/window/window.h"
#include "sockets/snaini.h"
#include "sockets/snapages.h"

namespace qlttest {
namespace {

using namespace dv;

// Drives the Local node and Remote nodes pages through their windows and compares field texts,
// status lines, focus and the shared record `quillet`. SetUp opens the notebook with /QLT, so a
// test begins on the Local node page with the workstation's two remote nodes loaded. Tests type
// with `edit` or `keys` and move with `turn`; a turn is a request the page may refuse, so `top`
// tells whether it was left. What a page accepted is then read from `quillet`. The parameterised
// classes build on this fixture, while GatewayWording starts from SocketsNotebook because it must
// prepare the desktop before opening.
class LocalRemote : public SocketsNotebook {
 protected:
  // A skip raised in the base SetUp returns from that function alone, so IsSkipped has to be asked
  // here; without it the notebook would be opened for a test that is already skipped.
  void SetUp() override {
    SocketsNotebook::SetUp();
    if (IsSkipped()) return;
    open({"/QLT"});
  }
  std::string counter() const { return text(kQltRemoteSlot, ID_QLT_COUNTER); }
  std::string next_caption() const { return text(kQltRemoteSlot, ID_QLT_NEXT); }
  bool previous_enabled() const { return win::is_enabled(field(kQltRemoteSlot, ID_QLT_PREVIOUS)); }
  // The template comes before the network name here, while the braces of `qlt_node` take the name
  // first. Mixing up the two orders still compiles, as all are texts.
  void fill_node(const char* address, const char* mask, const char* tmpl, const char* name) {
    edit(kQltRemoteSlot, ID_QLT_IP_NETWORK, address);
    edit(kQltRemoteSlot, ID_QLT_MASK, mask);
    edit(kQltRemoteSlot, ID_QLT_TEMPLATE, tmpl);
    edit(kQltRemoteSlot, ID_QLT_NETWORK_NAME, name);
  }
};

TEST_F(LocalRemote, PagesShowTheWorkstationsConfiguration) {
  EXPECT_EQ(top(), kQltLocalSlot);
  EXPECT_EQ(text(kQltLocalSlot, ID_QLT_IP_ADDRESS), "10.67.12.5");
  EXPECT_EQ(text(kQltLocalSlot, ID_QLT_MASK), "255.255.255.0");
  EXPECT_EQ(text(kQltLocalSlot, ID_QLT_TEMPLATE), "QXH3");
  EXPECT_EQ(text(kQltLocalSlot, ID_QLT_NETWORK_NAME), "NORDNET");
  EXPECT_EQ(win::text_limit(field(kQltLocalSlot, ID_QLT_IP_ADDRESS)), 15);
  EXPECT_EQ(win::text_limit(field(kQltLocalSlot, ID_QLT_TEMPLATE)), 8);
  EXPECT_EQ(win::focus_window(), field(kQltLocalSlot, ID_QLT_IP_ADDRESS));
  EXPECT_EQ(status(kQltLocalSlot), "Enter the IP address of your local node.");
  EXPECT_FALSE(win::is_enabled(field(kQltLocalSlot, notebook::kUndoButton)));
  // Filling the fields at opening goes through the same controls a user edits, yet it must not
  // count as a change. Otherwise closing an untouched notebook would look like a run with
  // something to save.
  EXPECT_FALSE(SNA_any_change);
  // Outside gateway mode the plain wording.
  EXPECT_EQ(text(kQltLocalSlot, ID_QLT_TITLE), "Configure Sockets over SNA--Local Node");
  EXPECT_EQ(text(kQltLocalSlot, ID_QLT_AUTOSTART), "Start Sockets over SNA automatically");
  // These pages have not been turned to yet, so their titles can be read here only if opening the
  // notebook creates and words them all.
  EXPECT_EQ(text(kQltRemoteSlot, ID_QLT_TITLE), "Configure Sockets over SNA--Remote Nodes");
  EXPECT_EQ(text(kQltStartSlot, ID_QLT_TITLE), "Configure Sockets over SNA--Start Options");
  EXPECT_EQ(text(kQltSecondSlot, ID_QLT_TITLE), "Configure Sockets over SNA--Start Options");
  EXPECT_EQ(text(kQltModesSlot, ID_QLT_TITLE), "Configure Sockets over SNA--Modes");

  turn(kQltRemoteSlot);
  EXPECT_EQ(top(), kQltRemoteSlot);
  EXPECT_EQ(text(kQltRemoteSlot, ID_QLT_IP_NETWORK), "10.68.4.0");
  EXPECT_EQ(text(kQltRemoteSlot, ID_QLT_NETWORK_NAME), "NORDNET");
  EXPECT_EQ(counter(), "Address 1 of 2");
  // The caption depends on the place in the list: "~Next" while another node follows, "~New" on
  // the last one. Node 1 of 2 has a successor but nothing before it, so Previous is disabled.
  EXPECT_EQ(next_caption(), "~Next");
  EXPECT_FALSE(previous_enabled());
  EXPECT_EQ(win::focus_window(), field(kQltRemoteSlot, ID_QLT_IP_NETWORK));
}

TEST_F(LocalRemote, TheDefaultMaskComesWithItsLabelAndGoesWithAnEdit) {
  edit(kQltLocalSlot, ID_QLT_MASK, "");
  edit(kQltLocalSlot, ID_QLT_IP_ADDRESS, "192.168.1.5");
  focus(kQltLocalSlot, ID_QLT_MASK);
  EXPECT_EQ(text(kQltLocalSlot, ID_QLT_MASK), "255.255.255.0");
  EXPECT_EQ(text(kQltLocalSlot, ID_QLT_MASK_LABEL), "Address Mask (Default):");
  EXPECT_EQ(status(kQltLocalSlot), "Enter the subnet value for your network.");
  // One typed character makes the mask the user's own, so the label must lose "(Default)" at that
  // moment and not wait for the page to be left.
  keys(kQltLocalSlot, ID_QLT_MASK, "0");
  EXPECT_EQ(text(kQltLocalSlot, ID_QLT_MASK_LABEL), "Address Mask:");
}

TEST_F(LocalRemote, WithAByteMaskTheTemplateTakesSixCharacters) {
  edit(kQltLocalSlot, ID_QLT_TEMPLATE, "");
  // The mask is still the workstation's 255.255.255.0. The field's own limit is 8, so all eight
  // letters would fit; the cut after "ABCDEF" comes from the check against the mask while typing.
  keys(kQltLocalSlot, ID_QLT_TEMPLATE, "ABCDEFGH");
  EXPECT_EQ(text(kQltLocalSlot, ID_QLT_TEMPLATE), "ABCDEF");
  EXPECT_EQ(status(kQltLocalSlot), "Based on the subnet mask, you can enter only 6 characters.");
}

struct LeaveCase {
  const char* what;
  const char* address;
  const char* mask;
  const char* tmpl;
  const char* name;
  // The number of the message expected in the status line when the turn is refused.
  int message;  // 0: the page is left
};

// googletest finds this function through the namespace of its argument, so it has to stay beside
// the struct. A failure then prints the case's words and not its raw bytes.
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.what; }

class LocalLeave : public LocalRemote, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LocalLeave, ThePageIsLeftOnlyWhenItsFieldsAreAcceptable) {
  const LeaveCase& c = GetParam();
  edit(kQltLocalSlot, ID_QLT_IP_ADDRESS, c.address);
  edit(kQltLocalSlot, ID_QLT_MASK, c.mask);
  edit(kQltLocalSlot, ID_QLT_TEMPLATE, c.tmpl);
  edit(kQltLocalSlot, ID_QLT_NETWORK_NAME, c.name);
  // The turn triggers the checks of all four fields together, which is why they are filled first
  // and no result is looked at before this point.
  turn(kQltRemoteSlot);
  if (c.message == 0) {
    EXPECT_EQ(top(), kQltRemoteSlot) << status(kQltLocalSlot);
    // Leaving the page is what moves the typed address into the record, and an empty address is
    // stored as empty.
    EXPECT_EQ(quillet->ip_address, c.address);
  } else {
    EXPECT_EQ(top(), kQltLocalSlot);
    std::string expected = message(c.message);
    // For these two numbers the finished sentence is spelled out and replaces the text that
    // `message` gives; the other numbers use that text as it is.
    if (c.message == 1107) expected = "IP addresses can't begin with a component larger than 223.";
    if (c.message == 1304) expected = "Based on the subnet mask, you can enter only 6 characters.";
    EXPECT_EQ(status(kQltLocalSlot), expected);
    // The count is not reset after the edits, which might beep too, so the test asks for at least
    // one beep and not an exact number.
    EXPECT_GT(win::beep_count(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, LocalLeave,
    ::testing::Values(LeaveCase{"everything empty", "", "", "", "", 0},
                      LeaveCase{"only a template", "", "", "QX", "", 1101},
                      LeaveCase{"no network name", "10.1.1.1", "255.0.0.0", "QX", "", 1403},
                      LeaveCase{"class D address", "224.1.1.1", "", "", "NET", 1107},
                      LeaveCase{"network name with a digit first", "10.1.1.1", "", "", "1NET", 1402},
                      LeaveCase{"template too long for the mask", "10.1.1.1", "255.255.255.0", "ABCDEFG", "NET", 1304},
                      LeaveCase{"a good node", "10.1.1.1", "255.255.0.0", "QX", "NET", 0}),
    [](const auto& info) {
      // Parameterised test names may hold letters, digits and underscores, so "no network name"
      // becomes "no_network_name". The cast matters because `isalnum` is undefined for a negative
      // `char`. Two cases whose words differ just in punctuation would clash.
      std::string n;
      for (char ch : std::string(info.param.what)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

TEST_F(LocalRemote, AnEmptyMaskIsStoredAsTheClassDefault) {
  edit(kQltLocalSlot, ID_QLT_MASK, "");
  edit(kQltLocalSlot, ID_QLT_IP_ADDRESS, "172.16.1.1");
  turn(kQltRemoteSlot);
  ASSERT_EQ(top(), kQltRemoteSlot);
  EXPECT_EQ(quillet->address_mask, "255.255.0.0");
  EXPECT_EQ(text(kQltLocalSlot, ID_QLT_MASK), "");
}

// A validator's verdict is told by the pages: the beep when asked, the reason on the Local node
// or Remote nodes page for their own fields only, and the selection; a refusal without a
// reason is told nothing at all. The field has the focus already, so that its own focus
// checks stay out of the count.
TEST_F(LocalRemote, VerdictsAreToldOnTheNodePagesOnly) {
  struct Row {
    int slot, id;
    const char* text;
    bool beep, report;
    int beeps;
    bool shown;      // the reason on the field's page
    bool selected;   // the selection made
  };
  const Row rows[] = {
      {kQltLocalSlot, ID_QLT_IP_ADDRESS, "1.x.3.4", true, true, 1, true, true},
      {kQltRemoteSlot, ID_QLT_IP_NETWORK, "1.x.3.4", true, true, 1, true, true},
      {kQltLocalSlot, ID_QLT_IP_ADDRESS, "1.x.3.4", true, false, 1, false, false},
      {kQltLocalSlot, ID_QLT_IP_ADDRESS, "1.x.3.4", false, true, 0, true, true},
      {kQltLocalSlot, ID_QLT_IP_ADDRESS, "1.x.3.4", false, false, 0, false, false},
      {kQltStartSlot, ID_QLT_SESSIONS, "1.x.3.4", true, true, 1, false, true},  // no text off the node pages
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.slot << "/" << r.id << " beep " << r.beep << " report " << r.report);
    turn(r.slot);
    const win::Window f = field(r.slot, r.id);
    // The verdict below is about `r.text`, not about what the field holds. The field gets a valid
    // address so that its own check on gaining the focus has nothing to say.
    win::set_text(f, "10.1.1.1");
    win::set_focus(f);
    // Starting from offset 0 makes a moved selection visible: in "1.x.3.4" the faulty character is
    // at offset 2, the start expected when the reason is to be reported.
    win::set_selection(f, 0, 0);
    for (int slot : {kQltLocalSlot, kQltRemoteSlot, kQltStartSlot}) show_page_status(page(slot), "");
    // Turning the page and setting the focus come before the reset, so whatever beeps they cause
    // are not counted against `qlt_verdict`.
    win::reset_beep_count();
    EXPECT_FALSE(qlt_verdict(valid_ip_address(r.text, kKindIpAddress), f, r.beep, r.report));
    EXPECT_EQ(win::beep_count(), r.beeps);
    EXPECT_EQ(status(r.slot), r.shown ? message(1103) : "");
    EXPECT_EQ(win::get_selection(f).start, r.selected ? 2 : 0);
  }
  turn(kQltLocalSlot);
  show_page_status(page(kQltLocalSlot), "");
  win::reset_beep_count();
  // Refused without a reason: although both beep and report are asked for, neither may happen. The
  // accepted mask after it must be just as quiet, and there the return value tells the two apart.
  EXPECT_FALSE(qlt_verdict(valid_subnet_mask("0X1234567"), field(kQltLocalSlot, ID_QLT_MASK), true, true));
  EXPECT_EQ(win::beep_count(), 0);
  EXPECT_EQ(status(kQltLocalSlot), "");
  EXPECT_TRUE(qlt_verdict(valid_subnet_mask("255.255.0.0"), field(kQltLocalSlot, ID_QLT_MASK), true, true));
  EXPECT_EQ(win::beep_count(), 0);
}

TEST_F(LocalRemote, AnAddressThatGainsTheFocusAgainIsChecked) {
  edit(kQltLocalSlot, ID_QLT_IP_ADDRESS, "224.1.1.1");
  focus(kQltLocalSlot, ID_QLT_MASK);
  // The message must appear on the second entry into the field, with no attempt to turn the page
  // in between.
  focus(kQltLocalSlot, ID_QLT_IP_ADDRESS);
  EXPECT_EQ(status(kQltLocalSlot), "IP addresses can't begin with a component larger than 223.");
}

TEST_F(LocalRemote, UndoRestoresTheFieldsAsTheyWereShown) {
  edit(kQltLocalSlot, ID_QLT_NETWORK_NAME, "OTHER");
  EXPECT_TRUE(win::is_enabled(field(kQltLocalSlot, notebook::kUndoButton)));
  EXPECT_TRUE(SNA_any_change);
  click(page(kQltLocalSlot), notebook::kUndoButton);
  EXPECT_EQ(text(kQltLocalSlot, ID_QLT_NETWORK_NAME), "NORDNET");
  EXPECT_FALSE(win::is_enabled(field(kQltLocalSlot, notebook::kUndoButton)));
}

TEST_F(LocalRemote, TheAutomaticStartBox) {
  EXPECT_EQ(win::checked(field(kQltLocalSlot, ID_QLT_AUTOSTART)), 0);
  click(page(kQltLocalSlot), ID_QLT_AUTOSTART);
  // The box writes to the record on the click itself, whereas the texts of the page reach the
  // record when it is left.
  EXPECT_EQ(quillet->autostart, 'Y');
  EXPECT_TRUE(SNA_any_change);
  EXPECT_TRUE(win::is_enabled(field(kQltLocalSlot, notebook::kUndoButton)));
}

TEST_F(LocalRemote, WalkingTheRemoteNodes) {
  turn(kQltRemoteSlot);
  click(page(kQltRemoteSlot), ID_QLT_NEXT);
  EXPECT_EQ(counter(), "Address 2 of 2");
  EXPECT_EQ(text(kQltRemoteSlot, ID_QLT_IP_NETWORK), "10.70.1.0");
  EXPECT_EQ(next_caption(), "~New");
  EXPECT_TRUE(previous_enabled());
  // New on the filled last node makes node 3.
  click(page(kQltRemoteSlot), ID_QLT_NEXT);
  EXPECT_EQ(counter(), "Address 3 of 3");
  EXPECT_EQ(text(kQltRemoteSlot, ID_QLT_IP_NETWORK), "");
  // New on an empty node only puts the focus on the address.
  click(page(kQltRemoteSlot), ID_QLT_NEXT);
  EXPECT_EQ(counter(), "Address 3 of 3");
  EXPECT_EQ(win::focus_window(), field(kQltRemoteSlot, ID_QLT_IP_NETWORK));
  fill_node("10.80.0.0", "", "QN", "NEW");
  click(page(kQltRemoteSlot), ID_QLT_PREVIOUS);
  EXPECT_EQ(counter(), "Address 2 of 3");
  EXPECT_EQ(next_caption(), "~Next");
  // The next line indexes the third node, so a shorter list has to end the test here.
  ASSERT_EQ(quillet->remote_nodes.size(), 3u);
  EXPECT_EQ(quillet->remote_nodes[2], (qlt_node{"10.80.0.0", "255.0.0.0", "NEW", "QN"}));
  click(page(kQltRemoteSlot), ID_QLT_PREVIOUS);
  EXPECT_EQ(counter(), "Address 1 of 3");
  EXPECT_FALSE(previous_enabled());
}

TEST_F(LocalRemote, AFaultyNodeStaysOnView) {
  turn(kQltRemoteSlot);
  // An emptied network name on an otherwise filled node is enough for refusal, and it blocks both
  // ways out: the step to the next node and the turn to another page.
  edit(kQltRemoteSlot, ID_QLT_NETWORK_NAME, "");
  click(page(kQltRemoteSlot), ID_QLT_NEXT);
  EXPECT_EQ(counter(), "Address 1 of 2");
  EXPECT_EQ(status(kQltRemoteSlot), message(1403));
  turn(kQltStartSlot);
  EXPECT_EQ(top(), kQltRemoteSlot);
}

struct DeleteCase {
  const char* what;
  int nodes;        // nodes in the list
  int at;           // 1-based node on view when Delete is pressed
  const char* counter;
  const char* shown;  // address shown afterwards
  const char* caption;
};

void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.what; }

class RemoteDelete : public LocalRemote, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(RemoteDelete, TheNodeInItsPlaceIsShown) {
  const DeleteCase& c = GetParam();
  turn(kQltRemoteSlot);
  // The list is replaced directly in the record, so the page does not know of it. Going to the
  // Local node page, setting NodeCounter to the new length and turning back makes it show the new
  // list from node 1.
  quillet->remote_nodes.clear();
  for (int i = 1; i <= c.nodes; ++i)
    quillet->remote_nodes.push_back({"10." + std::to_string(i) + ".0.0", "255.255.0.0", "NET", "Q"});
  turn(kQltLocalSlot);
  dv::NodeCounter = c.nodes;
  turn(kQltRemoteSlot);
  // Next is clicked one time fewer than `at`, since the page starts on node 1; for `at` 3 that is
  // two clicks.
  for (int i = 1; i < c.at; ++i) click(page(kQltRemoteSlot), ID_QLT_NEXT);
  click(page(kQltRemoteSlot), ID_QLT_DELETE);
  EXPECT_EQ(counter(), c.counter);
  EXPECT_EQ(text(kQltRemoteSlot, ID_QLT_IP_NETWORK), c.shown);
  EXPECT_EQ(next_caption(), c.caption);
  EXPECT_TRUE(SNA_any_change);
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, RemoteDelete,
    ::testing::Values(DeleteCase{"first of three", 3, 1, "Address 1 of 2", "10.2.0.0", "~Next"},
                      DeleteCase{"last of three", 3, 3, "Address 2 of 2", "10.2.0.0", "~New"},
                      DeleteCase{"middle of three", 3, 2, "Address 2 of 2", "10.3.0.0", "~New"},
                      DeleteCase{"the only node", 1, 1, "Address 1 of 1", "", "~New"}),
    [](const auto& info) {
      std::string n;
      for (char ch : std::string(info.param.what)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

TEST_F(LocalRemote, UndoOnTheRemotePageRestoresTheNodeAsShown) {
  turn(kQltRemoteSlot);
  edit(kQltRemoteSlot, ID_QLT_TEMPLATE, "ZZ");
  click(page(kQltRemoteSlot), notebook::kUndoButton);
  EXPECT_EQ(text(kQltRemoteSlot, ID_QLT_TEMPLATE), "QXLB");
}

TEST_F(LocalRemote, EscapeClosesNothing) {
  QWidget* w = win::widget_of(field(kQltLocalSlot, ID_QLT_IP_ADDRESS));
  ASSERT_NE(w, nullptr);
  // The key goes to the Qt widget as a real key press, so handling by Qt itself is covered too; a
  // Qt dialog, for one, closes on Escape unless told otherwise.
  QTest::keyClick(w, Qt::Key_Escape);
  EXPECT_TRUE(win::is_window(page(kQltLocalSlot)));
  EXPECT_FALSE(dv::closing);
}

class GatewayWording : public SocketsNotebook {};

TEST_F(GatewayWording, TheGatewayRunKeepsTheTemplatesWordsAndItsStartUpObject) {
  // The object has to exist before `open`, because the automatic start box is set from the desktop
  // when the notebook opens.
  ASSERT_TRUE(desktop::create_object("DKProgram", "Start Veltro Sockets Gateway", "OBJECTID=<VLGWSTART>",
                                     "<DK_START>", desktop::IfExists::fail));
  open({"/SGW"});
  EXPECT_EQ(text(kQltLocalSlot, ID_QLT_TITLE), "Configure Sockets over SNA Gateway--Local Node");
  EXPECT_EQ(text(kQltLocalSlot, ID_QLT_AUTOSTART), "~Start Sockets over SNA Gateway automatically");
  EXPECT_EQ(text(kQltModesSlot, ID_QLT_TITLE), "Configure Sockets over SNA Gateway--Modes");
  // The start-up folder object says that the Gateway starts by itself.
  EXPECT_EQ(win::checked(field(kQltLocalSlot, ID_QLT_AUTOSTART)), 1);
  // The record must follow the desktop object as well as the box does, with no click on the box.
  EXPECT_EQ(quillet->autostart, 'Y');
}

}  // namespace
}  // namespace qlttest
