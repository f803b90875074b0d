// Unattended /XCIDSIP runs of the built program in the ways an unlucky administrator or a
// hostile tree would have them: a change made under the lock meanwhile, CONFIG.SYS that may be
// written but not read, backups that cannot be moved or made, names taken by directories, links
// out of the workstation, special mode bits, FIFOs, stale temporaries. Each time the run either
// rewrites CONFIG.SYS from its current content with a backup of it, or leaves it as it was and
// says why.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fixture.h"
#include "program.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Outcome;
using filestest::ProgramWorkstation;

// Starts the program as its own process and judges it from outside, by exit code, error text and
// the files on drive C afterwards. SetUp lays out CONFIG.SYS with the old statements and a
// response file with the new id; run() launches the program on them, and config_id() or
// expect_refused() tells whether the rewrite went in or was refused. Tests that loop over cases
// call clear() and lay out CONFIG.SYS afresh for each case, while C:\CID with the response file
// stays. Faults and waits reach the program through KORVO_* variables, since it runs in another
// process.
constexpr int kNew = 7;
const std::string kOld = filestest::sip_config(0);

std::string bk(char d) { return std::string("C:\\CONFIG.BK") + d; }

class UnattendedSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    ws_.put("C:\\CID\\NEW.RSP", filestest::sip_response(kNew));
    ws_.put("C:\\CONFIG.SYS", kOld);
  }
  Outcome run(std::map<std::string, std::string> env = {}) {
    env.emplace("KORVO_RETRY_PAUSE", "0");
    return testsupport::run(ws_.sip_run("NEW.RSP", env));
  }
  // kNew after a rewrite that went in, 0 while the old statements stand, -1 for anything
  // sip_config did not make.
  int config_id() const { return filestest::sip_config_id(ws_.get("C:\\CONFIG.SYS")); }
  // The text holds the digit, so a backup that was moved shows up: "backup 5" found under BK4
  // fails the check in expect_refused.
  void put_backups(const std::string& digits) const {
    for (char d : digits) ws_.put(bk(d), std::string("backup ") + d + "\r\n");
  }
  // The run left CONFIG.SYS and every backup as they were, said why and ended with exit code 1.
  void expect_refused(const Outcome& o, const std::string& digits, const std::string& why) const {
    EXPECT_EQ(o.exit_code, 1) << o.err;
    EXPECT_EQ(ws_.get("C:\\CONFIG.SYS"), kOld);
    for (char d = '1'; d <= '9'; ++d) {
      if (fs::is_directory(ws_.host(bk(d)))) continue;  // stands where it stood
      bool kept = digits.find(d) != std::string::npos;
      // Numbers not in digits must be missing, so a backup made or left by the refused run is
      // caught as well: with "123", a BK4 fails here.
      EXPECT_EQ(ws_.get(bk(d)), kept ? std::string("backup ") + d + "\r\n" : "<missing>") << bk(d);
    }
    // An empty why is found at position 0 in whatever text there is, so cases that pass "" do not
    // check the message.
    EXPECT_NE(o.err.find(why), std::string::npos) << o.err;
  }

  ProgramWorkstation ws_;
  // A member, so that a lock taken inside a case's setup lambda outlives it and still stands
  // during the run.
  std::optional<testsupport::ForeignLock> held_;
};

// ---- A change committed meanwhile is not written over ---------------------------------

TEST_F(UnattendedSafety, AChangeMadeUnderTheLockWhileTheRunWaitsIsKept) {
  struct Way {
    const char* name;
    std::function<void(const std::string& host, const std::string& bytes)> edit;
  };
  const Way ways[] = {
      // sed -i: a new file renamed into place, the old one still locked.
      {"new file put in its place", [](const std::string& host, const std::string& bytes) {
         std::ofstream(host + ".sed", std::ios::binary) << bytes;
         fs::rename(host + ".sed", host);
       }},
      {"written over in place", [](const std::string& host, const std::string& bytes) {
         std::ofstream(host, std::ios::binary | std::ios::trunc) << bytes;
       }},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    ws_.clear();
    ws_.put("C:\\CONFIG.SYS", kOld);
    const std::string edited = "REM added by the administrator\r\n" + kOld;
    std::optional<testsupport::ForeignLock> admin(ws_.host("C:\\CONFIG.SYS"));
    testsupport::Running r(ws_.sip_run("NEW.RSP", {{"KORVO_LOCK_WAIT", "10000"}}));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the run is waiting for the lock
    w.edit(ws_.host("C:\\CONFIG.SYS"), edited);
    // Released only after the edit. The other way round the run could take the lock and read the
    // old content first.
    admin.reset();
    Outcome o = r.wait();
    EXPECT_EQ(o.exit_code, 0) << o.err;
    EXPECT_EQ(o.err, "");
    // The added line in front of the new statements shows that the run worked from the edited file
    // and not from one it read before it had the lock.
    EXPECT_EQ(ws_.get("C:\\CONFIG.SYS"), "REM added by the administrator\r\n" + filestest::sip_config(kNew));
    EXPECT_EQ(ws_.get("C:\\CONFIG.BK1"), edited) << "the backup is the version the run replaced";
  }
}

// ---- Old content that cannot be read is never replaced ----------------------------------

TEST_F(UnattendedSafety, OldContentThatCannotBeReadLeavesTheFileAsItWas) {
  struct Case {
    const char* name;
    std::function<void(testsupport::Launch&)> setup;
  } cases[] = {
      {"read fault on the backup",
       [](testsupport::Launch& l) { l.env["KORVO_FAULTS"] = "read:C:\\CONFIG.BK*:other"; }},
      {"read fault on the file", [](testsupport::Launch& l) { l.env["KORVO_FAULTS"] = "read:C:\\CONFIG.SYS:other"; }},
      // A user who may write CONFIG.SYS but not read it (root reads everything: run as nobody).
      {"write-only file",
       [&](testsupport::Launch& l) {
         ::chmod(ws_.host("C:\\CONFIG.SYS").c_str(), 0200);
         // Root is not held back by mode 0200, so the program is started as uid 65534 and the tree
         // is given to that user.
         if (::geteuid() == 0) {
           // The iterator does not yield the directory it starts from, so C itself is handed over
           // separately after the loop.
           for (auto& e : fs::recursive_directory_iterator(ws_.root() + "/C"))
             (void)!::chown(e.path().c_str(), 65534, 65534);
           (void)!::chown((ws_.root() + "/C").c_str(), 65534, 65534);
           l.uid = 65534;
           l.gid = 65534;
         }
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    ws_.clear();
    ws_.put("C:\\CONFIG.SYS", kOld);
    testsupport::Launch l = ws_.sip_run("NEW.RSP", {{"KORVO_RETRY_PAUSE", "0"}});
    c.setup(l);
    Outcome o = testsupport::run(l);
    ::chmod(ws_.host("C:\\CONFIG.SYS").c_str(), 0644);
    EXPECT_EQ(o.exit_code, 1) << o.err;
    // The mode is back at 0644 by now; with 0200 a test that is not root could not read the file
    // to compare it.
    EXPECT_EQ(ws_.get("C:\\CONFIG.SYS"), kOld);
    EXPECT_FALSE(ws_.present("C:\\CONFIG.BK1"));
    EXPECT_NE(o.err.find("C:\\CONFIG.SYS was left as it was: its content cannot be read"), std::string::npos) << o.err;
    // Listed with the temporaries, so one left behind by the failed run counts as a failure too.
    EXPECT_EQ(ws_.listing("C:\\", true), (std::vector<std::string>{"CID", "CONFIG.SYS"}));
  }
}

// ---- Backups that cannot be moved or made ------------------------------------------------

TEST_F(UnattendedSafety, ABackupTheRotationCannotMoveKeepsEveryBackupAndTheFile) {
  // All nine numbers are taken, so the existing backups have to move. Each case blocks that at
  // another place, and why names the backup that is reported: BK4 for the read-only file, BK2 when
  // the renames fail, BK1 when the removal fails, BK6 for the directory.
  struct Case {
    const char* name;
    std::function<void()> setup;
    std::map<std::string, std::string> env;
    std::string why;
  } cases[] = {
      {"backup 4 read-only", [&] { ::chmod(ws_.host(bk('4')).c_str(), 0444); }, {},
       "no backup of it can be made, since C:\\CONFIG.BK4 cannot be replaced (access_denied)"},
      {"every rename of a backup fails", [] {}, {{"KORVO_FAULTS", "rename:C:\\CONFIG.BK*:other:0"}},
       "no backup of it can be made, since C:\\CONFIG.BK2 cannot be replaced (other)"},
      {"backup 1 cannot be removed", [] {}, {{"KORVO_FAULTS", "remove:C:\\CONFIG.BK1:access_denied:0"}},
       "C:\\CONFIG.BK1 cannot be replaced (access_denied)"},
      {"a directory among the backups", [&] {
         fs::remove(ws_.host(bk('6')));
         fs::create_directory(ws_.host(bk('6')));
       },
       {}, "C:\\CONFIG.BK6 cannot be replaced (is_directory)"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    ws_.clear();
    ws_.put("C:\\CONFIG.SYS", kOld);
    put_backups("123456789");
    c.setup();
    Outcome o = run(c.env);
    expect_refused(o, "123456789", c.why);
  }
}

TEST_F(UnattendedSafety, ABackupThatCannotBeMadeForAnyReasonLeavesTheFileAsItWas) {
  struct Case {
    const char* rule;
    std::string why;
  } cases[] = {
      {"commit:C:\\CONFIG.BK*:disk_full", ""},
      {"commit:C:\\CONFIG.BK*:is_directory", ""},
      {"commit:C:\\CONFIG.BK*:other", ""},
      {"rename:C:\\CONFIG.SYS:disk_full:0", "its backup C:\\CONFIG.BK4 cannot be made (disk_full)"},
      {"rename:C:\\CONFIG.SYS:other:0", "its backup C:\\CONFIG.BK4 cannot be made (other)"},
  };
  // Numbers 1 to 3 are taken here, so nothing has to move and the backup would be BK4, the name
  // the two rename messages give.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    ws_.clear();
    ws_.put("C:\\CONFIG.SYS", kOld);
    put_backups("123");
    Outcome o = run({{"KORVO_FAULTS", c.rule}});
    expect_refused(o, "123", c.why);
  }
}

// ---- Never without a backup ---------------------------------------------------------------

TEST_F(UnattendedSafety, ANameTakenByADirectoryMovesTheBackupOnOrEndsTheRun) {
  fs::create_directory(ws_.host(bk('1')));
  Outcome o = run();
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(config_id(), kNew);
  EXPECT_EQ(ws_.get(bk('2')), kOld);
  EXPECT_NE(o.err.find("the backup of C:\\CONFIG.SYS goes to C:\\CONFIG.BK2"), std::string::npos) << o.err;
  EXPECT_EQ(o.err.find("without retaining a backup"), std::string::npos) << o.err;

  ws_.clear();
  ws_.put("C:\\CONFIG.SYS", kOld);
  // With a directory at every number there is no name to step on to, so the run must end rather
  // than go ahead without a backup.
  for (char d = '1'; d <= '9'; ++d) fs::create_directory(ws_.host(bk(d)));
  o = run();
  EXPECT_EQ(o.exit_code, 1) << o.err;
  EXPECT_EQ(ws_.get("C:\\CONFIG.SYS"), kOld);
  EXPECT_NE(o.err.find("an unattended run never rewrites it without one"), std::string::npos) << o.err;
}

// ---- A backup never shares its data with the file after the run ------------------------

TEST_F(UnattendedSafety, NoBackupSharesItsDataWithTheFileAfterTheRun) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    int exit_code;
  } cases[] = {
      {"a run that went in", {}, 0},
      {"a run whose commit failed", {{"KORVO_FAULTS", "commit:C:\\CONFIG.SYS:other"}}, 1},
      {"a run that could not write", {{"KORVO_FAULTS", "write:C:\\CONFIG.SYS:other"}}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ws_.clear();
    ws_.put("C:\\CONFIG.SYS", kOld);
    Outcome o = run(c.env);
    EXPECT_EQ(o.exit_code, c.exit_code) << o.err;
    struct stat sys {};
    ASSERT_EQ(::stat(ws_.host("C:\\CONFIG.SYS").c_str(), &sys), 0);
    // A backup that was still a second link to the same file would make the count 2, and the write
    // in place below would then change both.
    EXPECT_EQ(sys.st_nlink, 1u);
    // Writing over CONFIG.SYS in place afterwards changes no backup.
    std::ofstream(ws_.host("C:\\CONFIG.SYS"), std::ios::binary | std::ios::trunc) << "cp new CONFIG.SYS\r\n";
    if (c.exit_code == 0) {
      EXPECT_EQ(ws_.get(bk('1')), kOld);
    } else {
      EXPECT_FALSE(ws_.present(bk('1')));
    }
  }
}

// ---- Hygiene -------------------------------------------------------------------------------

TEST_F(UnattendedSafety, TemporariesOfKilledRunsGoUnlessARunStillHoldsThem) {
  ws_.put("C:\\.dv-k1Lled", std::string(100000, 'x'));
  ws_.put("C:\\.dv-Other", "left by a killed run\r\n");
  ws_.put("C:\\.dv-HeLd01", "held by a run still going\r\n");
  // The lock is what sets this temporary apart from the two above, and it has to be held until the
  // run has ended.
  testsupport::ForeignLock held(ws_.host("C:\\.dv-HeLd01"));
  Outcome o = run();
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(ws_.listing("C:\\", true), (std::vector<std::string>{".dv-HeLd01", "CID", "CONFIG.BK1", "CONFIG.SYS"}));
}

// ---- Confinement ---------------------------------------------------------------------------

TEST_F(UnattendedSafety, LinksOutOfTheWorkstationAreRefusedAndLinksInsideAreFollowed) {
  // mkdtemp writes the name it chose over the X's, so this has to be a writable array.
  char tmpl[] = "/tmp/dv-outside-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string outside = tmpl;
  std::ofstream(outside + "/CONFIG.SYS", std::ios::binary) << kOld;

  // CONFIG.SYS itself leads out.
  fs::remove(ws_.host("C:\\CONFIG.SYS"));
  fs::create_symlink(outside + "/CONFIG.SYS", ws_.host("C:\\CONFIG.SYS"));
  Outcome o = run();
  EXPECT_NE(o.err.find("C:\\CONFIG.SYS leads out of the workstation"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("were not saved"), std::string::npos) << o.err;
  {
    std::ifstream f(outside + "/CONFIG.SYS", std::ios::binary);
    std::string now((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(now, kOld);
  }
  EXPECT_TRUE(fs::is_symlink(ws_.host("C:\\CONFIG.SYS")));
  // One entry, the file put there above: no backup and no temporary was made next to the link's
  // target.
  EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);

  // The response file leads out: it is not read (its values are not taken).
  fs::remove(ws_.host("C:\\CONFIG.SYS"));
  ws_.put("C:\\CONFIG.SYS", kOld);
  std::ofstream(outside + "/NEW.RSP", std::ios::binary) << filestest::sip_response(kNew);
  fs::remove(ws_.host("C:\\CID\\NEW.RSP"));
  fs::create_symlink(outside + "/NEW.RSP", ws_.host("C:\\CID\\NEW.RSP"));
  o = run();
  EXPECT_NE(o.err.find("C:\\CID\\NEW.RSP leads out of the workstation"), std::string::npos) << o.err;
  EXPECT_NE(config_id(), kNew);

  // A link inside the workstation is followed: its target is rewritten, the link stays.
  fs::remove(ws_.host("C:\\CID\\NEW.RSP"));
  ws_.put("C:\\CID\\NEW.RSP", filestest::sip_response(kNew));
  fs::remove(ws_.host("C:\\CONFIG.SYS"));
  ws_.put("C:\\BOOT\\REAL.SYS", kOld);
  // A relative target counts from the link's own directory, so this leads to C:\BOOT\REAL.SYS.
  fs::create_symlink("BOOT/REAL.SYS", ws_.host("C:\\CONFIG.SYS"));
  o = run();
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(o.err, "");
  // A new file renamed onto the link's name would have replaced the link, so the rewrite has to
  // work on the target's name.
  EXPECT_TRUE(fs::is_symlink(ws_.host("C:\\CONFIG.SYS")));
  EXPECT_EQ(filestest::sip_config_id(ws_.get("C:\\BOOT\\REAL.SYS")), kNew);
  // The backup stands beside the link, under the name the program was given, and not in C:\BOOT.
  EXPECT_EQ(ws_.get(bk('1')), kOld);

  // A drive that leads out has no files for the program.
  fs::remove_all(ws_.root() + "/C");
  fs::create_directories(outside + "/C/CID");
  std::ofstream(outside + "/C/CONFIG.SYS", std::ios::binary) << kOld;
  std::ofstream(outside + "/C/CID/NEW.RSP", std::ios::binary) << filestest::sip_response(kNew);
  // Now the drive is the link, so the files inside it are ordinary ones and only the way to them
  // leads out.
  fs::create_directory_symlink(outside + "/C", ws_.root() + "/C");
  o = run();
  EXPECT_NE(o.err.find("leads out of the workstation"), std::string::npos) << o.err;
  {
    std::ifstream f(outside + "/C/CONFIG.SYS", std::ios::binary);
    std::string now((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(now, kOld);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(outside + "/C"), fs::directory_iterator()), 2);
  // Takes away the link alone; drive C becomes a real directory again before the tree it led to is
  // deleted.
  fs::remove(ws_.root() + "/C");
  fs::create_directories(ws_.root() + "/C/CID");
  fs::remove_all(outside);
}

// ---- What a rewrite keeps ------------------------------------------------------------------

TEST_F(UnattendedSafety, OwnerGroupEveryModeBitAndExtendedAttributesSurviveARewrite) {
  const std::string host = ws_.host("C:\\CONFIG.SYS");
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(host.c_str(), 1234, 5678), 0);
  }
  // Comes after the chown, which may clear the setuid and setgid bits. 06755 has both of them;
  // without root the test keeps to plain permission bits, 0751.
  ASSERT_EQ(::chmod(host.c_str(), root ? 06755 : 0751), 0);
  // Not every file system takes user attributes, so a refusal here only skips that check below.
  const bool attrs = ::setxattr(host.c_str(), "user.dv.note", "kept", 4, 0) == 0;
  Outcome o = run();
  ASSERT_EQ(o.exit_code, 0) << o.err;
  ASSERT_EQ(config_id(), kNew);
  for (const char* name : {"C:\\CONFIG.SYS", "C:\\CONFIG.BK1"}) {
    SCOPED_TRACE(name);
    struct stat st {};
    ASSERT_EQ(::stat(ws_.host(name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, root ? 06755u : 0751u);
    if (root) {
      EXPECT_EQ(st.st_uid, 1234u);
      EXPECT_EQ(st.st_gid, 5678u);
    }
    if (attrs) {
      char value[16] = {};
      // The value is stored as 4 bytes without a terminating zero; the zeroed buffer supplies it
      // for the string comparison.
      EXPECT_EQ(::getxattr(ws_.host(name).c_str(), "user.dv.note", value, sizeof value), 4);
      EXPECT_STREQ(value, "kept");
    }
  }
  if (!attrs) std::printf("extended attributes not supported here: not checked\n");
}

// ---- Messages ------------------------------------------------------------------------------

TEST_F(UnattendedSafety, MessagesSayWhatIsWrongWithWhichFile) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    std::vector<std::string> args;  // empty: the usual run
    std::map<std::string, std::string> env;
    std::string says;
    std::string never_says;
  } cases[] = {
      {"a FIFO at the file's name",
       [&] {
         fs::remove(ws_.host("C:\\CONFIG.SYS"));
         ASSERT_EQ(::mkfifo(ws_.host("C:\\CONFIG.SYS").c_str(), 0644), 0);
       },
       {}, {}, "is a named pipe (FIFO), not an ordinary file", "marked as read only"},
      {"a busy backup names the backup",
       [&] {
         put_backups("123456789");
         // BK5 stands in the middle of a full row that has to move, and with a lock wait of 0 the
         // run does not wait for it; the message must name BK5 and not CONFIG.SYS.
         held_.emplace(ws_.host(bk('5')));
       },
       {}, {{"KORVO_LOCK_WAIT", "0"}}, "The backup file:\n\n\"C:\\CONFIG.BK5\"\n\nis either marked as read only",
       "The file:\n\n\"C:\\CONFIG.SYS\""},
      {"an open error that is no refusal is named", [] {}, {}, {{"KORVO_FAULTS", "open:C:\\CONFIG.SYS:other"}},
       "C:\\CONFIG.SYS cannot be opened for writing: other (error 31)", ""},
      {"a missing response-file name", [] {}, {"/XCIDSIP"}, {},
       "/XCIDSIP needs the name of a response file after it", ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    ws_.clear();
    ws_.put("C:\\CONFIG.SYS", kOld);
    c.setup();
    testsupport::Launch l = ws_.sip_run("NEW.RSP", c.env);
    l.env["KORVO_RETRY_PAUSE"] = "0";
    if (!c.args.empty()) l.args = c.args;
    Outcome o = testsupport::run(l);
    held_.reset();
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    if (!c.never_says.empty()) {
      EXPECT_EQ(o.err.find(c.never_says), std::string::npos) << o.err;
    }
  }
}

TEST_F(UnattendedSafety, AByteOrderMarkDoesNotHideTheFirstResponseLine) {
  std::string rest = filestest::sip_response(kNew);
  const std::string own = "DevarConwaitSecs = " + std::to_string(kNew) + "\r\n";
  // own must occur in the response text: for a missing one find gives npos and erase throws. With
  // the line gone, the first line below is the only one that sets the value.
  rest.erase(rest.find(own), own.size());
  // The literal is split because a hex escape takes in all hex digits that follow, and the D and e
  // of the name are two of them.
  ws_.put("C:\\CID\\NEW.RSP", "\xEF\xBB\xBF" "DevarConwaitSecs = 77\r\n" + rest);
  Outcome o = run();
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(config_id(), 77);
}

TEST_F(UnattendedSafety, ARetryWaitsBeforeItTriesAgain) {
  ::chmod(ws_.host("C:\\CONFIG.SYS").c_str(), 0444);
  auto t0 = std::chrono::steady_clock::now();
  Outcome o = testsupport::run(ws_.sip_run("NEW.RSP", {{"KORVO_ANSWERS", "yes,yes"}, {"KORVO_RETRY_PAUSE", "150"}}));
  auto took = std::chrono::steady_clock::now() - t0;
  EXPECT_EQ(o.exit_code, 1) << "given up at the third question\n" << o.err;
  EXPECT_EQ(ws_.get("C:\\CONFIG.SYS"), kOld);
  // Three questions, two of them answered Yes: two pauses.
  EXPECT_GE(took, std::chrono::milliseconds(300));
}

}  // namespace
