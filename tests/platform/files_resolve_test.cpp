// Finding the host file a workstation path names: links that stay inside the workstation are
// followed and links that lead out are refused, by the kernel's walk beneath the root and by
// the walk of directory handles used where the kernel has none; names are matched without
// case from each directory's kept listing, which other processes' changes must not fool.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/files.h"
#include "support/workstation_fixture.h"

namespace fs = std::filesystem;
using files::FileError;
using testsupport::EnvVar;
using testsupport::ScratchRoot;

namespace {

void write_host(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A workstation in a directory of its own, so that a link climbing out of the root lands in
// that directory, never in the host's shared temporary directory: <base>/ws is the root,
// <base>/C/T.TXT a file just outside it (where "..\" once too often from a drive leads).
class Confined : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = base_.root() + "/ws";
    fs::create_directories(root_ + "/C");
    write_host(base_.root() + "/C/T.TXT", "outside");
    write_host(root_ + "/C/T.TXT", "inside");
    root_var_.emplace("KORVO_ROOT", root_);
    std::string err;
    ASSERT_TRUE(files::init_workstation(&err)) << err;
  }
  std::string ws_host(const std::string& rel) const { return root_ + "/" + rel; }
  void link(const std::string& target, const std::string& rel) const {
    fs::create_directories(fs::path(ws_host(rel)).parent_path());
    fs::create_symlink(target, ws_host(rel));
  }
  std::string outside() const { return testsupport::slurp(base_.root() + "/C/T.TXT"); }

  ScratchRoot base_{""};
  std::string root_;
  std::optional<EnvVar> root_var_;
};

struct LinkCase {
  const char* what;
  const char* path;
  FileError read;        // what reading the path gives
  const char* content;   // what it reads when it can
};

// The links of the table below, laid out beneath `root`; `base` is the directory above it.
void lay_out_links(const std::string& root) {
  auto ln = [&](const std::string& target, const std::string& rel) {
    fs::create_directories(fs::path(root + "/" + rel).parent_path());
    fs::create_symlink(target, root + "/" + rel);
  };
  write_host(root + "/C/BOOT/REAL.SYS", "real");
  ln("BOOT/REAL.SYS", "C/REL.SYS");
  ln(root + "/C/BOOT/REAL.SYS", "C/ABS.SYS");
  ln("BOOT", "C/BOOTLINK");
  ln("../../C/T.TXT", "C/BOOT/UP.TXT");
  ln("../../../C/T.TXT", "C/BOOT/CLIMB.TXT");
  ln("../../..", "C/BOOT/ABOVE");
  ln(fs::path(root).parent_path().string() + "/C/T.TXT", "C/ABSOUT.TXT");
  ln("LOOP2", "C/LOOP1");
  ln("LOOP1", "C/LOOP2");
  ln("NOWHERE/X", "C/DANGLE.DIR");
  ln("/proc/self/root" + root + "/C/T.TXT", "C/MAGIC.TXT");
}

const LinkCase kLinkCases[] = {
    {"relative link inside", "C:\\REL.SYS", FileError::none, "real"},
    {"absolute link into the root", "C:\\ABS.SYS", FileError::none, "real"},
    {"link to a directory inside", "C:\\BOOTLINK\\REAL.SYS", FileError::none, "real"},
    {"link climbing to another place inside", "C:\\BOOT\\UP.TXT", FileError::none, "inside"},
    {"link climbing out of the root", "C:\\BOOT\\CLIMB.TXT", FileError::outside_root, nullptr},
    {"directory link above the root", "C:\\BOOT\\ABOVE\\C\\T.TXT", FileError::outside_root, nullptr},
    {"absolute link out", "C:\\ABSOUT.TXT", FileError::outside_root, nullptr},
    {"magic link of /proc", "C:\\MAGIC.TXT", FileError::outside_root, nullptr},
    {"loop of links", "C:\\LOOP1", FileError::path_not_found, nullptr},
    {"link into a directory that does not exist", "C:\\DANGLE.DIR", FileError::path_not_found, nullptr},
};

// Every case of the table, read and then written; the mismatches, one a line.
std::string link_mismatches(const std::string& outside_file) {
  std::string bad;
  for (const LinkCase& c : kLinkCases) {
    std::string bytes;
    FileError e = files::read_file(c.path, bytes);
    if (e != c.read) bad += std::string(c.what) + ": read gives " + files::error_name(e) + "\n";
    if (c.content && bytes != c.content) bad += std::string(c.what) + ": read \"" + bytes + "\"\n";
    if (c.read == FileError::outside_root) {
      if (files::write_file(c.path, "x") != FileError::outside_root) bad += std::string(c.what) + ": written\n";
      if (files::exists(c.path)) bad += std::string(c.what) + ": exists\n";
      if (files::host_path(c.path)) bad += std::string(c.what) + ": has a host path\n";
    }
  }
  if (testsupport::slurp(outside_file) != "outside") bad += "the file outside the root changed\n";
  return bad;
}

// Makes openat2 fail with ENOSYS in this process, as on a kernel without it.
bool hide_openat2() {
  struct sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  struct sock_fprog prog = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  if (::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) != 0) return false;
  return ::syscall(SYS_openat2, AT_FDCWD, ".", nullptr, 0) < 0 && errno == ENOSYS;
}

TEST_F(Confined, LinksInsideAreFollowedAndLinksOutAreRefused) {
  lay_out_links(root_);
  EXPECT_EQ(link_mismatches(base_.root() + "/C/T.TXT"), "");
  // Writing through a link writes the file it names and leaves the link; a link to a file not
  // made yet makes it where the link says.
  EXPECT_EQ(files::write_file("C:\\REL.SYS", "new"), FileError::none);
  EXPECT_TRUE(fs::is_symlink(ws_host("C/REL.SYS")));
  EXPECT_EQ(testsupport::slurp(ws_host("C/BOOT/REAL.SYS")), "new");
  link("BOOT/LATER.SYS", "C/LATER.SYS");
  EXPECT_FALSE(files::exists("C:\\LATER.SYS"));
  EXPECT_EQ(files::write_file("C:\\later.sys", "made"), FileError::none);
  EXPECT_EQ(testsupport::slurp(ws_host("C/BOOT/LATER.SYS")), "made");
}

TEST_F(Confined, WithoutTheKernelsWalkTheSameLinksAreFollowedAndRefused) {
  lay_out_links(root_);
  const std::string outside_file = base_.root() + "/C/T.TXT";
  int rc = testsupport::run_in_child([&] {
    if (!hide_openat2()) return 99;
    std::string err;
    if (!files::init_workstation(&err)) return 98;
    std::string bad = link_mismatches(outside_file);
    std::fputs(bad.c_str(), stderr);
    return bad.empty() ? 0 : 1;
  });
  if (rc == 99) GTEST_SKIP() << "no seccomp filter here to hide openat2";
  EXPECT_EQ(rc, 0) << "the walk of directory handles differs from the kernel's (see above)";
}

// A link that stays inside from where it was, and climbs out once its directory is moved up
// by another process: the layer must decide from where the link is now.
TEST_F(Confined, ALinkLeadsOutOnceItsDirectoryIsMovedMeanwhile) {
  link("../../../C/T.TXT", "C/A/B/LNK.TXT");
  link("../../../C", "C/A/B/DIR");
  struct Step {
    const char* path;
    FileError read;
    const char* content;
  };
  auto check = [&](std::initializer_list<Step> steps) {
    for (const Step& s : steps) {
      SCOPED_TRACE(s.path);
      std::string bytes;
      EXPECT_EQ(files::read_file(s.path, bytes), s.read);
      if (s.content) {
        EXPECT_EQ(bytes, s.content);
      }
      if (s.read == FileError::outside_root) {
        EXPECT_EQ(files::write_file(s.path, "x"), FileError::outside_root);
        EXPECT_EQ(files::open_rewrite(s.path, {}).error, FileError::outside_root);
      }
    }
  };
  check({{"C:\\A\\B\\LNK.TXT", FileError::none, "inside"}, {"C:\\A\\B\\DIR\\T.TXT", FileError::none, "inside"}});
  const std::string from = ws_host("C/A/B"), to = ws_host("C/B");
  ASSERT_EQ(testsupport::run_in_child([&] { return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : 1; }), 0);
  check({{"C:\\B\\LNK.TXT", FileError::outside_root, nullptr},
         {"C:\\B\\DIR\\T.TXT", FileError::outside_root, nullptr},
         {"C:\\A\\B\\LNK.TXT", FileError::path_not_found, nullptr}});
  EXPECT_EQ(outside(), "outside");
}

// ---- Names without case ---------------------------------------------------------------

class CaseBlindNames : public testsupport::WorkstationTest {
 protected:
  void make_dir_host(const std::string& dir) { fs::create_directories(root() + "/C/" + dir); }
};

TEST_F(CaseBlindNames, SpellingsFindTheStoredNameAndNewFilesKeepTheProgramsSpelling) {
  struct Case {
    const char* stored;  // host path beneath the drive
    const char* asked;
    const char* host;    // what it resolves to beneath the drive
  };
  const Case cases[] = {
      {"Veltro/Tarbo.Ini", "C:\\VELTRO\\TARBO.INI", "Veltro/Tarbo.Ini"},
      {"lower/cs/vavevi.ini", "c:\\LOWER\\Cs\\VAVEVI.INI", "lower/cs/vavevi.ini"},
      {"MiXeD/dEeP/FiLe.TxT", "C:\\mixed\\DEEP\\file.txt", "MiXeD/dEeP/FiLe.TxT"},
      {"Two/x.ini", "C:\\TWO\\x.ini", "Two/x.ini"},
  };
  for (const Case& c : cases) put(std::string("C:\\") + c.stored, c.stored);
  put("C:\\Two\\X.INI", "upper");  // two spellings on the host: the exact one wins, else the first
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    EXPECT_EQ(files::host_path(c.asked), root() + "/C/" + c.host);
    EXPECT_TRUE(files::is_file(c.asked));
  }
  EXPECT_EQ(files::host_path("C:\\two\\x.Ini"), root() + "/C/Two/X.INI");

  // The layer's own changes, seen by the next lookups in any spelling.
  ASSERT_EQ(files::make_directory("C:\\New"), FileError::none);
  ASSERT_EQ(files::write_file("C:\\NEW\\Made.Txt", "1"), FileError::none);
  EXPECT_EQ(listing("C:\\New"), std::vector<std::string>{"Made.Txt"});
  EXPECT_EQ(files::find_files("c:\\new\\*.TXT"), std::vector<std::string>{"Made.Txt"});
  ASSERT_EQ(files::rename_file("C:\\new\\MADE.TXT", "C:\\NEW\\Other.TXT"), FileError::none);
  EXPECT_FALSE(files::exists("C:\\NEW\\made.txt"));
  EXPECT_TRUE(files::is_file("c:\\new\\other.txt"));
  ASSERT_EQ(files::move_files({{"C:\\NEW\\OTHER.TXT", "C:\\NEW\\Third.Txt"}}), FileError::none);
  EXPECT_EQ(files::find_files("C:\\NEW\\*"), std::vector<std::string>{"Third.Txt"});
  ASSERT_EQ(files::remove_file("C:\\NEW\\THIRD.TXT"), FileError::none);
  EXPECT_FALSE(files::exists("C:\\NEW\\Third.Txt"));
  // Made again in another spelling: the new spelling, not the one of the file removed.
  ASSERT_EQ(files::write_file("C:\\NEW\\THIRD.txt", "2"), FileError::none);
  EXPECT_EQ(listing("C:\\New"), std::vector<std::string>{"THIRD.txt"});
  ASSERT_EQ(files::copy_file("C:\\NEW\\third.TXT", "C:\\NEW\\Copy.Txt"), FileError::none);
  EXPECT_EQ(files::find_files("C:\\NEW\\COPY.*"), std::vector<std::string>{"Copy.Txt"});
}

// Another process changes the tree between two lookups of the program. Each case has a
// directory of its own, listed by the lookups before the change at a time when its last change
// lies far enough back that the listing counts as current for as long as the directory's times
// stay as they were: only those times can tell the layer that its listing is out of date.
TEST_F(CaseBlindNames, ChangesOfOtherProcessesAreSeenByTheNextLookup) {
  struct Case {
    const char* dir;                   // C:\<dir>
    std::vector<const char*> before;   // files beneath it, host spelling ("SUB/F.TXT")
    std::vector<const char*> asked;    // looked up before the change (listings kept)
    std::function<void(const std::string& host_dir)> change;  // made by another process
    std::function<void(const std::string& ws_dir, const std::string& host_dir)> then;
  };
  auto names_in = [](const std::string& host_dir) {
    std::vector<std::string> r;
    for (auto& e : fs::directory_iterator(host_dir)) r.push_back(e.path().filename().string());
    std::sort(r.begin(), r.end());
    return r;
  };
  const std::vector<Case> cases = {
      {"CASE", {"CONFIG.SYS"}, {"CONFIG.SYS"},
       [](const std::string& d) { fs::rename(d + "/CONFIG.SYS", d + "/config.sys"); },
       [&](const std::string& w, const std::string& h) {
         EXPECT_EQ(files::write_file(w + "\\CONFIG.SYS", "new"), FileError::none);
         EXPECT_EQ(names_in(h), std::vector<std::string>{"config.sys"});
         EXPECT_EQ(testsupport::slurp(h + "/config.sys"), "new");
       }},
      {"RENAMED", {"A.TXT"}, {"A.TXT", "B.TXT"},
       [](const std::string& d) { fs::rename(d + "/A.TXT", d + "/B.TXT"); },
       [&](const std::string& w, const std::string&) {
         std::string bytes;
         EXPECT_FALSE(files::exists(w + "\\A.TXT"));
         EXPECT_EQ(files::read_file(w + "\\b.txt", bytes), FileError::none);
         EXPECT_EQ(bytes, "A.TXT");
       }},
      {"MADE", {}, {"LATE.TXT"},
       [](const std::string& d) { write_host(d + "/Late.Txt", "late"); },
       [&](const std::string& w, const std::string& h) {
         EXPECT_TRUE(files::is_file(w + "\\LATE.TXT"));
         EXPECT_EQ(files::find_files(w + "\\*.TXT"), std::vector<std::string>{"Late.Txt"});
         EXPECT_EQ(files::write_file(w + "\\LATE.TXT", "rewritten"), FileError::none);
         EXPECT_EQ(names_in(h), std::vector<std::string>{"Late.Txt"});
       }},
      {"SECOND", {"x.ini"}, {"X.INI"},
       [](const std::string& d) { write_host(d + "/X.INI", "exact"); },
       [&](const std::string& w, const std::string& h) {
         // The spelling asked for, once it exists, rather than the other one.
         EXPECT_EQ(files::host_path(w + "\\X.INI"), h + "/X.INI");
       }},
      {"KIND", {"ITEM"}, {"ITEM"},
       [](const std::string& d) {
         fs::remove(d + "/ITEM");
         fs::create_directory(d + "/Item");
       },
       [&](const std::string& w, const std::string&) {
         EXPECT_TRUE(files::is_directory(w + "\\ITEM"));
         EXPECT_FALSE(files::is_file(w + "\\ITEM"));
       }},
      {"MOVED", {"SUB/F.TXT"}, {"SUB\\F.TXT", "SUB2\\F.TXT"},
       [](const std::string& d) { fs::rename(d + "/SUB", d + "/SUB2"); },
       [&](const std::string& w, const std::string&) {
         std::string bytes;
         EXPECT_EQ(files::read_file(w + "\\SUB2\\F.TXT", bytes), FileError::none);
         EXPECT_EQ(bytes, "SUB/F.TXT");
         EXPECT_EQ(files::read_file(w + "\\SUB\\F.TXT", bytes), FileError::path_not_found);
       }},
  };
  for (const Case& c : cases) {
    make_dir_host(c.dir);
    for (const char* f : c.before) put(std::string("C:\\") + c.dir + "\\" + f, f);
  }
  // Long enough for any later change of these directories to show in their times.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  for (const Case& c : cases)
    for (const char* a : c.asked) (void)files::exists(std::string("C:\\") + c.dir + "\\" + a);
  ASSERT_EQ(testsupport::run_in_child([&] {
              for (const Case& c : cases) c.change(root() + "/C/" + c.dir);
              return 0;
            }),
            0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    c.then(std::string("C:\\") + c.dir, root() + "/C/" + c.dir);
  }
}

}  // namespace
