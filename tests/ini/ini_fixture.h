#pragma once
// A scratch workstation for the INI tests: a temporary KORVO_ROOT with drive C:, the program
// in C:\VELTRO, DPATH = C:\KRV;C:\MISSING;C:\OTHER (the missing entry must be skipped).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/files/files.h"

namespace ini_test {

class Workstation : public testing::Test {
 protected:
  std::filesystem::path root;

  void SetUp() override {
    char tmpl[] = "/tmp/ini_ws_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root = tmpl;
    for (const char* d : {"C", "C/VELTRO", "C/KRV", "C/OTHER", "C/CUR"})
      std::filesystem::create_directories(root / d);
    ::setenv("KORVO_ROOT", root.c_str(), 1);
    ::unsetenv("KORVO_BOOT_DRIVE");
    ::unsetenv("KORVO_PROGRAM");
    ::unsetenv("KORVO_FAULTS");
    ::setenv("KORVO_CWD", "C:\\CUR", 1);
    ::setenv("KORVO_ENV_DPATH", "C:\\KRV;C:\\MISSING;C:\\OTHER", 1);
    reinit();
  }

  void TearDown() override {
    files::clear_faults();
    std::error_code ec;
    std::filesystem::permissions(root, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(root, ec);
    ::unsetenv("KORVO_ENV_DPATH");
    ::unsetenv("KORVO_CWD");
  }

  void reinit() {
    std::string err;
    ASSERT_TRUE(files::init_workstation(&err)) << err;
  }

  // Host file under the root, e.g. "C/KRV/TARBO.INI".
  void put(const std::string& rel, const std::string& bytes) {
    std::ofstream(root / rel, std::ios::binary) << bytes;
  }
  bool has(const std::string& rel) const { return std::filesystem::exists(root / rel); }
  std::string bytes(const std::string& rel) const {
    std::ifstream in(root / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Identity of the file on disk: every rewrite replaces it by a new file, so an unchanged
  // identity together with unchanged bytes means the file was never written.
  struct Stamp {
    ino_t ino = 0;
    std::string bytes;
    bool operator==(const Stamp&) const = default;
  };
  Stamp stamp(const std::string& rel) const {
    struct stat st {};
    ::stat((root / rel).c_str(), &st);
    return {st.st_ino, bytes(rel)};
  }
};

}  // namespace ini_test
