// The response-file writer around its texts: where the files go, the desktop objects when
// written once and again, files that cannot be created, and page data or a directory that
// must never reach the install command file or break the response file's lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "netbeui/mrvdata.h"
#include "notebook/globals.h"
#include "platform/desktop/desktop.h"
#include "platform/files/files.h"
#include "platform/window/window.h"
#include "response/cidwrite.h"
#include "response/cidwrite_fixture.h"
#include "sip/sipini.h"
#include "sockets/snaini.h"
#include "support/workstation.h"

namespace cidtest {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Calls write_cid_files with page data from page_for, usually changed in one field, and checks
// what it leaves: the files in the output directory, the desktop store C:\KORVO\DESKTOP.INI and
// the message boxes shown. Faults and scripted answers are set before the write, because the
// writer meets them while it runs. The results show its order: the input is checked, then come the
// response file, the command file and the desktop objects, and a step that fails keeps the later
// ones from happening. CidRefusal holds the checks shared by the refused inputs, and
// CidSpoiltValue applies them to the configuration records. kind() looks up a kind's row in kKinds
// for page_for.
const KindCase& kind(CidKind k) {
  for (const KindCase& c : kKinds)
    if (c.kind == k) return c;
  return kKinds[0];
}

// ---- Where the files go --------------------------------------------------------------------

struct DirectoryCase {
  const char* programs;  // quillet_bin_directory
  // The expected directory ends with a backslash in every case, so a file name can be put straight
  // after it.
  const char* output;
};

class CidDirectory : public CidWriteTest, public ::testing::WithParamInterface<DirectoryCase> {};

// Just the path is worked out here and nothing is written, so the directories of the cases need
// not exist on the scratch workstation.
TEST_P(CidDirectory, FollowsTheProgramsDirectory) {
  dv::quillet_bin_directory = GetParam().programs;
  EXPECT_EQ(dv::cid_output_directory(), GetParam().output);
}

// Traced: "c:\tcpip\bin" becomes upper case, its first \BIN is at the end, and cutting the BIN
// leaves "C:\TCPIP\". In "C:\BINARIES" the first \BIN has more text after it, so the whole path
// stays and gets a backslash. "C:\TCPIP\SBIN" has no \BIN at all, since an S stands before the B.
// A path that already ends with a backslash gets no second one.
INSTANTIATE_TEST_SUITE_P(
    Rule, CidDirectory,
    ::testing::Values(DirectoryCase{"C:\\TCPIP\\BIN", "C:\\TCPIP\\"},           // BIN at the end: its parent
                      DirectoryCase{"C:\\TCPIP\\BIN\\", "C:\\TCPIP\\BIN\\"},    // ended by a backslash: itself
                      DirectoryCase{"c:\\tcpip\\bin", "C:\\TCPIP\\"},           // upper case first
                      DirectoryCase{"C:\\BIN", "C:\\"},
                      DirectoryCase{"C:\\BIN\\X\\BIN", "C:\\BIN\\X\\BIN\\"},    // only the first \BIN counts
                      DirectoryCase{"C:\\BINARIES", "C:\\BINARIES\\"},
                      DirectoryCase{"C:\\TCPIP\\SBIN", "C:\\TCPIP\\SBIN\\"},
                      DirectoryCase{"C:\\VELTRO", "C:\\VELTRO\\"},
                      DirectoryCase{"C:\\SOCKSNA\\", "C:\\SOCKSNA\\"},
                      DirectoryCase{"C:\\", "C:\\"}));

TEST_F(CidWriteTest, FilesGoBesideABinDirectoryAndIntoOneEndedByABackslash) {
  const dv::CidPageData page = page_for(kind(CidKind::quillet), 'I');
  // One call provides both targets of this test: C:\TCPIP for the first write and C:\TCPIP\BIN for
  // the second.
  ws().make_dir("C:\\TCPIP\\BIN");
  dv::quillet_bin_directory = "C:\\TCPIP\\BIN";
  ASSERT_TRUE(dv::write_cid_files(win::kDesktop, page, CidKind::quillet)) << boxes();
  EXPECT_EQ(listing("C:\\TCPIP"), (std::vector<std::string>{"BIN", "QLTI.CMD", "QLTI.RSP"}));
  EXPECT_THAT(get("C:\\TCPIP\\QLTI.CMD"), HasSubstr("\"@install /X /R:C:\\TCPIP\\QLTI.RSP /L1:QLTI.ERR"));

  dv::quillet_bin_directory = "C:\\TCPIP\\BIN\\";
  ASSERT_TRUE(dv::write_cid_files(win::kDesktop, page, CidKind::quillet)) << boxes();
  EXPECT_EQ(listing("C:\\TCPIP\\BIN"), (std::vector<std::string>{"QLTI.CMD", "QLTI.RSP"}));
  EXPECT_THAT(get("C:\\TCPIP\\BIN\\QLTI.CMD"), HasSubstr("\"@install /X /R:C:\\TCPIP\\BIN\\QLTI.RSP /L1:QLTI.ERR"));
  // One object for the name and action, now running the second command file.
  std::optional<desktop::Object> o = desktop::find_object("<VELCIDRESPIFILEQLTI>");
  ASSERT_TRUE(o.has_value());
  EXPECT_THAT(o->setup, StartsWith("EXENAME=C:\\TCPIP\\BIN\\QLTI.CMD;"));
  EXPECT_EQ(desktop::objects_in("<VELTRORESPFILEFOLDER>").size(), 1u);
}

// ---- The desktop objects ---------------------------------------------------------------------

TEST_F(CidWriteTest, ANameTypedInLowerCaseComesAsTheFilterLeavesIt) {
  // The page's filter upper-cases what is typed, so the writer gets MYFILE and names everything
  // after it.
  dv::CidPageData page = page_for(kind(CidKind::quillet), 'I');
  page.name = "MYFILE";
  ASSERT_TRUE(dv::write_cid_files(win::kDesktop, page, CidKind::quillet)) << boxes();
  EXPECT_EQ(listing("C:\\VELTRO"), (std::vector<std::string>{"BIN", "MYFILE.CMD", "MYFILE.RSP"}));
  std::optional<desktop::Object> o = desktop::find_object("<VELCIDRESPIFILEMYFILE>");
  ASSERT_TRUE(o.has_value());
  EXPECT_EQ(o->title, "Install Sockets over SNA - \r Use Response File MYFILE");
  // The store keeps the title's line break as "^".
  EXPECT_THAT(get("C:\\KORVO\\DESKTOP.INI"),
              HasSubstr("\r\nTitle=Install Sockets over SNA - ^ Use Response File MYFILE\r\n"));
}

TEST_F(CidWriteTest, WritingTwiceGivesTheSameFilesAndReplacesTheObjectOnly) {
  // A folder the user already has, with an object of the same id from an earlier run and an
  // object of the user's own.
  ASSERT_TRUE(desktop::create_object("DKFolder", "My response files", "ICONFILE=D:\\MINE.ICO;OBJECTID=<VELTRORESPFILEFOLDER>",
                                     "<DK_DESKTOP>", desktop::IfExists::fail));
  ASSERT_TRUE(desktop::create_object("DKProgram", "Old title", "EXENAME=D:\\OLD.CMD;OBJECTID=<VELCIDRESPIFILEMRVI>",
                                     "<VELTRORESPFILEFOLDER>", desktop::IfExists::fail));
  ASSERT_TRUE(desktop::create_object("DKProgram", "Notes", "EXENAME=E.EXE;OBJECTID=<MYNOTES>", "<VELTRORESPFILEFOLDER>",
                                     desktop::IfExists::fail));
  const dv::CidPageData page = page_for(kind(CidKind::morvel), 'I');

  ASSERT_TRUE(dv::write_cid_files(win::kDesktop, page, CidKind::morvel)) << boxes();
  // Both files and the desktop store are kept as they are after the first write, so that the
  // second write can be compared with them byte for byte.
  const std::string rsp = get("C:\\VELTRO\\MRVI.RSP"), cmd = get("C:\\VELTRO\\MRVI.CMD");
  const std::string store = get("C:\\KORVO\\DESKTOP.INI");
  std::optional<desktop::Object> folder = desktop::find_object("<VELTRORESPFILEFOLDER>");
  ASSERT_TRUE(folder.has_value());
  // The user's own title and icon are still there, so an existing folder is left alone, whereas
  // the program object below gets a new title and setup.
  EXPECT_EQ(folder->title, "My response files");
  EXPECT_EQ(folder->setup, "ICONFILE=D:\\MINE.ICO;OBJECTID=<VELTRORESPFILEFOLDER>");
  std::optional<desktop::Object> o = desktop::find_object("<VELCIDRESPIFILEMRVI>");
  ASSERT_TRUE(o.has_value());
  EXPECT_EQ(o->title, "Install Veltro NetBEUI over SNA - \r Use Response File MRVI");
  EXPECT_THAT(o->setup, StartsWith("EXENAME=C:\\VELTRO\\MRVI.CMD;PROGTYPE=WINDOWABLEVIO;"));
  EXPECT_TRUE(desktop::object_exists("<MYNOTES>"));
  // The three are the folder, the replaced program object and the user's notes; a duplicate of
  // either id would make it four.
  EXPECT_EQ(desktop::objects().size(), 3u);

  ASSERT_TRUE(dv::write_cid_files(win::kDesktop, page, CidKind::morvel)) << boxes();
  EXPECT_EQ(get("C:\\VELTRO\\MRVI.RSP"), rsp);
  EXPECT_EQ(get("C:\\VELTRO\\MRVI.CMD"), cmd);
  // Comparing the whole store also catches a change in the order of the objects or a leftover
  // entry, which looking up single ids would miss.
  EXPECT_EQ(get("C:\\KORVO\\DESKTOP.INI"), store);
  EXPECT_EQ(listing("C:\\VELTRO"), (std::vector<std::string>{"BIN", "MRVI.CMD", "MRVI.RSP"}));
  EXPECT_EQ(boxes(), "");
}

TEST_F(CidWriteTest, TheSameNameWithAnotherActionGetsASecondObject) {
  dv::CidPageData page = page_for(kind(CidKind::sip), 'I');
  // page_for would name the page after its action as well. A fixed name makes both writes use
  // SIP.RSP and SIP.CMD, so that the action letter in the id is all that tells the two objects
  // apart.
  page.name = "SIP";
  ASSERT_TRUE(dv::write_cid_files(win::kDesktop, page, CidKind::sip)) << boxes();
  page.action = 'D';
  ASSERT_TRUE(dv::write_cid_files(win::kDesktop, page, CidKind::sip)) << boxes();
  std::vector<std::string> ids;
  for (const desktop::Object& o : desktop::objects_in("<VELTRORESPFILEFOLDER>")) ids.push_back(o.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"<VELCIDRESPIFILESIP>", "<VELCIDRESPDFILESIP>"}));
  // The files are one pair, now for the removal.
  EXPECT_THAT(get("C:\\VELTRO\\SIP.CMD"), HasSubstr(" /A:D /P:"));
  // A Delete file carries no configuration, so a Devar keyword still found here would be left from
  // the Install file that this one replaced.
  EXPECT_THAT(get("C:\\VELTRO\\SIP.RSP"), ::testing::Not(HasSubstr("Devar")));
}

// ---- Files that cannot be written ----------------------------------------------------------

TEST_F(CidWriteTest, AResponseFileThatCannotBeCreatedIsToldAndNothingElseIsWritten) {
  // A command file of an earlier run stays as it was: it must not point at a new install.
  put("C:\\VELTRO\\QLTI.CMD", "earlier\r\n");
  // With a count of 0 the fault outlasts the retry, and both attempts below fail. The next test
  // passes 1, and there the second attempt succeeds.
  files::inject_fault("create", "C:\\VELTRO\\QLTI.RSP", files::FileError::other, 0);
  win::script_answers({win::answer_yes, win::answer_no, win::answer_ok});  // retry once, then give up

  EXPECT_FALSE(dv::write_cid_files(win::kDesktop, page_for(kind(CidKind::quillet), 'I'), CidKind::quillet));
  const auto& log = win::message_box_log();
  // The log is indexed below, so its size must be right first: one box for each of the two failed
  // attempts and one that tells the outcome.
  ASSERT_EQ(log.size(), 3u) << boxes();
  for (int i : {0, 1}) {
    EXPECT_THAT(log[i].text, HasSubstr("\"C:\\VELTRO\\QLTI.RSP\"\n\ncould not be created."));
    EXPECT_EQ(log[i].style & win::mb_buttons_mask, win::mb_yesnocancel);  // Yes retries
  }
  EXPECT_EQ(log[2].text, "The response file and its install command file were not saved.");
  EXPECT_EQ(listing("C:\\VELTRO"), (std::vector<std::string>{"BIN", "QLTI.CMD"}));
  EXPECT_EQ(get("C:\\VELTRO\\QLTI.CMD"), "earlier\r\n");
  // The store is made when the first object is, so its absence shows that neither the folder nor
  // the program object was created.
  EXPECT_FALSE(present("C:\\KORVO\\DESKTOP.INI"));
}

TEST_F(CidWriteTest, AResponseFileThatCanBeCreatedOnRetryIsWrittenWithTheRest) {
  files::inject_fault("create", "C:\\VELTRO\\QLTI.RSP", files::FileError::sharing_violation, 1);
  // A single answer is enough, because after the successful retry no further box appears.
  win::script_answers({win::answer_yes});

  EXPECT_TRUE(dv::write_cid_files(win::kDesktop, page_for(kind(CidKind::quillet), 'I'), CidKind::quillet));
  ASSERT_EQ(win::message_box_log().size(), 1u) << boxes();
  EXPECT_THAT(win::message_box_log()[0].text, HasSubstr("\"C:\\VELTRO\\QLTI.RSP\""));
  // The expected texts are stored with bare line feeds, and crlf() turns them into what the
  // workstation's file holds.
  EXPECT_EQ(get("C:\\VELTRO\\QLTI.RSP"), crlf(golden("QLT/I.RSP")));
  EXPECT_EQ(get("C:\\VELTRO\\QLTI.CMD"), crlf(golden("QLT/I.CMD")));
  EXPECT_TRUE(desktop::object_exists("<VELCIDRESPIFILEQLTI>"));
}

TEST_F(CidWriteTest, AReadOnlyResponseFileIsToldAndKeptWithItsCommandFile) {
  put("C:\\VELTRO\\QLTI.RSP", "FILE = C:\\OLD\r\n");
  put("C:\\VELTRO\\QLTI.CMD", "old\r\n");
  // Without the read-only mark the write would simply succeed, so the test stops here if the mark
  // cannot be set.
  ASSERT_EQ(files::set_read_only("C:\\VELTRO\\QLTI.RSP", true), files::FileError::none);
  win::script_answers({win::answer_no, win::answer_ok});

  EXPECT_FALSE(dv::write_cid_files(win::kDesktop, page_for(kind(CidKind::quillet), 'I'), CidKind::quillet));
  ASSERT_GE(win::message_box_log().size(), 1u);
  // The wording differs from the "could not be created" box of a failed create, so the user learns
  // that the file's own state is the obstacle.
  EXPECT_THAT(win::message_box_log()[0].text, HasSubstr("\"C:\\VELTRO\\QLTI.RSP\"\n\nis either marked as read only"));
  EXPECT_EQ(get("C:\\VELTRO\\QLTI.RSP"), "FILE = C:\\OLD\r\n");
  EXPECT_EQ(get("C:\\VELTRO\\QLTI.CMD"), "old\r\n");
  EXPECT_FALSE(present("C:\\KORVO\\DESKTOP.INI"));
}

TEST_F(CidWriteTest, ACommandFileThatCannotBeCreatedLeavesNoObject) {
  files::inject_fault("create", "C:\\VELTRO\\QLTI.CMD", files::FileError::access_denied, 0);
  win::script_answers({win::answer_no, win::answer_ok});

  EXPECT_FALSE(dv::write_cid_files(win::kDesktop, page_for(kind(CidKind::quillet), 'I'), CidKind::quillet));
  const auto& log = win::message_box_log();
  ASSERT_EQ(log.size(), 2u) << boxes();
  EXPECT_THAT(log[0].text, HasSubstr("\"C:\\VELTRO\\QLTI.CMD\""));
  EXPECT_EQ(log[1].text, "The install command file and its desktop object were not saved.");
  // The response file was finished before the command file was tried, and it is kept. That is why
  // the closing box speaks of the command file and the object alone.
  EXPECT_EQ(get("C:\\VELTRO\\QLTI.RSP"), crlf(golden("QLT/I.RSP")));
  EXPECT_FALSE(present("C:\\VELTRO\\QLTI.CMD"));
  EXPECT_FALSE(present("C:\\KORVO\\DESKTOP.INI"));
}

TEST_F(CidWriteTest, AnExistingResponseFileIsReplacedWholeOrNotAtAll) {
  const std::string old = "FILE = C:\\OLD\r\nCFGUPDATE = AUTO\r\n";
  put("C:\\VELTRO\\QLTI.RSP", old);
  const dv::CidPageData page = page_for(kind(CidKind::quillet), 'I');
  // The disk fills while the new text is written and the user gives up: the program ends as
  // after every write that cannot be finished, and the old file is whole.
  int code = testsupport::run_in_child([&] {
    // The fault and the answer are set inside the child, because giving up here ends the whole
    // process. In the test's own process that would end the test program too.
    files::inject_fault("write", "C:\\VELTRO\\QLTI.RSP", files::FileError::disk_full, 0);
    win::script_answers({win::answer_cancel});
    dv::write_cid_files(win::kDesktop, page, CidKind::quillet);
    // This is reached just when the writer returns to its caller. The exit code 1 expected below
    // therefore shows that the program ended inside the write.
    return 0;
  });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(get("C:\\VELTRO\\QLTI.RSP"), old);
  // The exact listing also shows that no partly written or temporary file is left beside the old
  // one, and that no command file was made.
  EXPECT_EQ(listing("C:\\VELTRO"), (std::vector<std::string>{"BIN", "QLTI.RSP"}));

  // Freed space and a retry: the whole new text.
  files::inject_fault("write", "C:\\VELTRO\\QLTI.RSP", files::FileError::disk_full, 1);
  // A failed write is answered with retry or cancel, whereas a failed create asks with Yes, No and
  // Cancel; a scripted answer has to fit the box it is meant for.
  win::script_answers({win::answer_retry});
  EXPECT_TRUE(dv::write_cid_files(win::kDesktop, page, CidKind::quillet)) << boxes();
  EXPECT_EQ(get("C:\\VELTRO\\QLTI.RSP"), crlf(golden("QLT/I.RSP")));
}

// ---- What must not reach the files ---------------------------------------------------------

// Writes and expects a refusal: one error box whose text names the file and the fault,
// nothing written.
class CidRefusal : public CidWriteTest {
 protected:
  // Callers loop over many inputs within one test, so the box log and the beep count are reset on
  // each call. The directory is not: the listing must still be just BIN, so nothing may have been
  // written to C:\VELTRO before this is called.
  void expect_refused(const dv::CidPageData& page, CidKind k, const std::string& rsp, const std::string& fault) {
    win::clear_message_box_log();
    win::reset_beep_count();
    win::script_answers({win::answer_ok});
    EXPECT_FALSE(dv::write_cid_files(win::kDesktop, page, k));
    const auto& log = win::message_box_log();
    // A wrong number of boxes leaves this helper before log[0] is read. It does not end the
    // calling test, whose loop goes on with the next input.
    ASSERT_EQ(log.size(), 1u) << boxes();
    EXPECT_EQ(log[0].title, "Veltro Configuration");
    EXPECT_EQ(log[0].style & win::mb_icon_error, win::mb_icon_error);
    EXPECT_EQ(log[0].text, "The response file " + rsp + " and its install command file were not written: " + fault);
    EXPECT_EQ(win::beep_count(), 1);
    EXPECT_EQ(listing("C:\\VELTRO"), (std::vector<std::string>{"BIN"}));
    EXPECT_FALSE(present("C:\\KORVO\\DESKTOP.INI"));
  }
};

// The text follows a subject such as "the response file name", hence the blank at its start. It is
// expected for the name, the directory and several values of the Sockets over SNA record.
constexpr const char* kCommandFault =
    " holds a character that a command file must not get (a line break or other control character, a blank, \", "
    "', `, &, |, <, >, ^, %, ;, $, (, ), [, ], * or ?).";
// The part about a blank or equal sign concerns keyword values, which end there when read back.
// The paths typed on the page may hold blanks, as the last test shows; for them it is the control
// characters that count.
constexpr const char* kLineFault =
    " holds what the response file cannot carry (a line break or other control character, or a blank or equal sign "
    "that would end the value early).";

// Every character that could end the script's string, start or chain a command, redirect,
// expand a variable or a wildcard, or split an argument.
const std::string kRefused = " \"'`&|<>^%;$()[]*?\n\r\t\x01\x1b\x7f\x85";

TEST_F(CidRefusal, ANameWithACharacterACommandMustNotGetIsRefused) {
  for (char c : kRefused) {
    SCOPED_TRACE(testing::Message() << "character " << static_cast<int>(static_cast<unsigned char>(c)));
    dv::CidPageData page = page_for(kind(CidKind::quillet), 'I');
    // Three characters without a period keep the name within the other naming rules, so the
    // character in the middle is the sole reason for a refusal.
    page.name = std::string("A") + c + "B";
    // The box shows a control character as "?". The cast matters for \x85: where char is signed
    // its value is -123, which would pass as below 0x20, but as 133 it counts as printable and is
    // expected unchanged.
    const bool control = static_cast<unsigned char>(c) < 0x20 || c == '\x7f';
    expect_refused(page, CidKind::quillet, std::string("C:\\VELTRO\\A") + (control ? '?' : c) + "B.RSP",
                   std::string("the response file name") + kCommandFault);
  }
}

TEST_F(CidRefusal, ADirectoryWithACharacterACommandMustNotGetIsRefused) {
  for (char c : kRefused) {
    SCOPED_TRACE(testing::Message() << "character " << static_cast<int>(static_cast<unsigned char>(c)));
    // Where the programs were found: any directory the path search turned up.
    dv::quillet_bin_directory = std::string("C:\\VELTRO\\A") + c + "B\\BIN";
    const bool control = static_cast<unsigned char>(c) < 0x20 || c == '\x7f';
    // The expected path has no BIN, since the output directory is worked out first and the check
    // applies to the result. The directory is not created beforehand, so the refusal cannot depend
    // on its being there.
    expect_refused(page_for(kind(CidKind::gateway), 'U'), CidKind::gateway,
                   std::string("C:\\VELTRO\\A") + (control ? '?' : c) + "B\\SGWU.RSP",
                   std::string("the directory the response file goes to") + kCommandFault);
  }
}

TEST_F(CidRefusal, ANameThatIsNoPlainFileNameIsRefused) {
  // The last name has nine characters, one more than allowed, and the empty one has too few. The
  // others hold a period, colon, slash or backslash, which could lead to another file or
  // directory.
  for (const char* name : {"", "A.B", "..", "A:B", "..\\..\\X", "A/B", "ABCDEFGHI"}) {
    SCOPED_TRACE(name);
    dv::CidPageData page = page_for(kind(CidKind::leafwise), 'I');
    page.name = name;
    expect_refused(page, CidKind::leafwise, std::string("C:\\VELTRO\\") + name + ".RSP",
                   "a response file name is 1 to 8 characters long and holds no period, colon, slash or backslash.");
  }
}

TEST_F(CidRefusal, AnUnknownActionIsRefused) {
  dv::CidPageData page = page_for(kind(CidKind::sip_ps), 'I');
  // The name was built while the action was still I, so the box speaks of SIPPSI.RSP although the
  // action is now X.
  page.action = 'X';
  expect_refused(page, CidKind::sip_ps, "C:\\VELTRO\\SIPPSI.RSP",
                 "the action is none of Install (I), Update (U), Restore (R) and Delete (D).");
}

TEST_F(CidRefusal, PathsThatWouldBreakTheResponseFileAreRefused) {
  struct Case {
    CidKind kind;
    std::string first, second, fault;
  };
  // A line break inside a path would start a line of its own, such as "WORK = C:\ELSEWHERE", which
  // the reader would take as a setting. In the cases that spoil the second path the first is
  // sound, so the fault must name the second. The last path is 3 + 197 = 200 characters, one over
  // the limit.
  const Case cases[] = {
      {CidKind::quillet, "C:\\TCPIP\nWORK = C:\\ELSEWHERE", "", std::string("the Sockets over SNA Directory") + kLineFault},
      {CidKind::morvel, "C:\\TARBO\r", "", std::string("the NetBEUI over SNA Directory") + kLineFault},
      {CidKind::sip, "C:\\VELTRO", "C:\\TRNLIB\nQUIET", std::string("the Trennic Directory") + kLineFault},
      {CidKind::morvel_books, "D:\\READER", "D:\\BOOKS\x1a", std::string("the Softcopy Books Directory") + kLineFault},
      {CidKind::quillet, "C:\\" + std::string(197, 'T'), "",
       "the Sockets over SNA Directory is 200 characters long, and at most 199 are taken."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    dv::CidPageData page = page_for(kind(c.kind), 'I');
    page.first_path = c.first;
    page.second_path = c.second;
    expect_refused(page, c.kind, "C:\\VELTRO\\" + page.name + ".RSP", c.fault);
  }
}

TEST_F(CidRefusal, ALongDirectoryIsRefused) {
  dv::quillet_bin_directory = "C:\\" + std::string(257, 'D');  // with its backslash, 261 characters
  expect_refused(page_for(kind(CidKind::appc), 'R'), CidKind::appc,
                 "C:\\" + std::string(257, 'D') + "\\SIPV1R.RSP",
                 "the directory the response file goes to is 261 characters long, and at most 259 are taken.");
}

struct SpoiltValue {
  CidKind kind;
  // A lambda that captures nothing converts to this pointer. It is called in the test body, after
  // SetUp, and changes one value of the global record that the writer takes the configuration
  // from.
  void (*spoil)();
  // The box puts "the " before this. It is either a description such as "log file name" or the
  // keyword of the line that would carry the value, depending on which check refuses it.
  const char* field;
  const char* fault;
};
void PrintTo(const SpoiltValue& v, std::ostream* os) { *os << v.field; }

class CidSpoiltValue : public CidRefusal, public ::testing::WithParamInterface<SpoiltValue> {};

TEST_P(CidSpoiltValue, IsRefusedWhereTheConfigurationTravelsOnly) {
  const SpoiltValue& v = GetParam();
  v.spoil();
  // The refused actions must come first: expect_refused wants C:\VELTRO to hold nothing but BIN,
  // and the Restore and Delete writes below leave files there.
  for (char action : {'I', 'U'}) {
    const dv::CidPageData page = page_for(kind(v.kind), action);
    expect_refused(page, v.kind, "C:\\VELTRO\\" + page.name + ".RSP", std::string("the ") + v.field + v.fault);
  }
  // Restore and Delete files carry no configuration, so they are written all the same.
  for (char action : {'R', 'D'})
    EXPECT_TRUE(dv::write_cid_files(win::kDesktop, page_for(kind(v.kind), action), v.kind)) << boxes();
}

// The Sockets over SNA values show both checks. An "&", "%" or line break gives the command fault,
// with the field described in words, while a blank alone gives the line fault under the keyword.
// The SNA over TCP/IP and NetBEUI over SNA values get the line fault in each case. List positions
// become what the user knows: remote_nodes[1] is "remote node 2" and modes[0] is "mode of port
// 21".
INSTANTIATE_TEST_SUITE_P(
    Records, CidSpoiltValue,
    ::testing::Values(
        SpoiltValue{CidKind::quillet, [] { dv::quillet->log_file = "C:\\QX.LOG & DEL C:\\CONFIG.SYS"; },
                    "log file name", kCommandFault},
        SpoiltValue{CidKind::gateway, [] { dv::quillet->remote_nodes[1].network_name = "NET\nQuilletAutostart = NO"; },
                    "remote node 2", kCommandFault},
        SpoiltValue{CidKind::quillet, [] { dv::quillet->modes[0].mode = "#B%PATH%"; }, "mode of port 21",
                    kCommandFault},
        SpoiltValue{CidKind::sip, [] { dv::sip_data->snasuffix = "A.B\nDevarCriticalWS = NO"; }, "DevarSNANetname",
                    kLineFault},
        SpoiltValue{CidKind::appc, [] { dv::sip_data->inactivity_timer_secs = "9\r"; }, "DevarInactTimer", kLineFault},
        SpoiltValue{CidKind::morvel, [] { dv::morvel.backup_directory = "C:\\B\x0b"; }, "TarboBackupDir",
                    kLineFault},
        // Values the reader would take back cut short at a blank (or an equal sign): a
        // directory read from the workstation's own TARBO.INI may hold one.
        SpoiltValue{CidKind::morvel, [] { dv::morvel.backup_directory = "C:\\CS BACKUP"; }, "TarboBackupDir",
                    kLineFault},
        SpoiltValue{CidKind::morvel, [] { dv::morvel.mode_name = "#A=B"; }, "TarboModeName", kLineFault},
        SpoiltValue{CidKind::sip, [] { dv::sip_data->snasuffix = "SNA.NORD EXAMPLE"; }, "DevarSNANetname",
                    kLineFault},
        SpoiltValue{CidKind::quillet, [] { dv::quillet->network_name = "NORD NET"; }, "QuilletLocalNode", kLineFault},
        SpoiltValue{CidKind::gateway, [] { dv::quillet->remote_nodes[0].lu_template = "QX LB"; }, "QuilletRemoteNode",
                    kLineFault},
        SpoiltValue{CidKind::quillet, [] { dv::quillet->log_file = "C:\\MY LOGS\\Q.LOG"; }, "QuilletLogfileName",
                    kLineFault},
        SpoiltValue{CidKind::quillet, [] { dv::quillet->modes[1].mode = "#IN TER"; }, "QuilletPortMode",
                    kLineFault}));

TEST_F(CidRefusal, ASecondPathThatIsNotWrittenIsNotLookedAt) {
  dv::CidPageData page = page_for(kind(CidKind::gateway_ps), 'I');
  page.second_path = "D:\\X\n& DEL *";
  ASSERT_TRUE(dv::write_cid_files(win::kDesktop, page, CidKind::gateway_ps)) << boxes();
  // The expected text comes from an unchanged page, whose second path is D:\NOTUSED. Equal texts
  // show that neither path reaches the file for this kind.
  EXPECT_EQ(get("C:\\VELTRO\\SGWPSI.RSP"), dv::cid_response_text(page_for(kind(CidKind::gateway_ps), 'I'),
                                                               CidKind::gateway_ps));
}

TEST_F(CidRefusal, WhatAPathAndNameMayHoldIsWritten) {
  dv::quillet_bin_directory = "C:\\VEL-TRO_1\\X.Y#@!~{}+,=\\BIN";
  ws().make_dir("C:\\VEL-TRO_1\\X.Y#@!~{}+,=");
  dv::CidPageData page = page_for(kind(CidKind::quillet), 'I');
  // These are eight characters, the longest name accepted, made of punctuation that is allowed in
  // a command.
  page.name = "A_#@!~9-";
  page.first_path = "C:\\TCP IP & \"MORE\" %X%";  // only the response file has it, on its own line
  ASSERT_TRUE(dv::write_cid_files(win::kDesktop, page, CidKind::quillet)) << boxes();
  EXPECT_THAT(get("C:\\VEL-TRO_1\\X.Y#@!~{}+,=\\A_#@!~9-.CMD"),
              HasSubstr("\"@install /X /R:C:\\VEL-TRO_1\\X.Y#@!~{}+,=\\A_#@!~9-.RSP /L1:A_#@!~9-.ERR "));
  // The path comes out exactly as typed, with its blanks, quotes and percent signs, and the next
  // setting still starts on its own line. The same characters in the name or directory would have
  // been refused.
  EXPECT_THAT(get("C:\\VEL-TRO_1\\X.Y#@!~{}+,=\\A_#@!~9-.RSP"),
              StartsWith("FILE = C:\\TCP IP & \"MORE\" %X%\r\nCFGUPDATE = AUTO\r\n"));
  EXPECT_TRUE(desktop::object_exists("<VELCIDRESPIFILEA_#@!~9->"));
}

}  // namespace
}  // namespace cidtest
