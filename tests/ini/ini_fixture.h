#pragma once
// The INI tests' workstation: the scratch workstation of every layer (drive C) with the
// program in C:\VELTRO, the current directory C:\CUR and DPATH = C:\KRV;C:\MISSING;C:\OTHER
// (the missing entry must be skipped).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "support/workstation_fixture.h"

namespace ini_test {

class Workstation : public testsupport::WorkstationTest {
 protected:
  void SetUp() override {
    testsupport::WorkstationTest::SetUp();
    for (const char* d : {"C:\\VELTRO", "C:\\KRV", "C:\\OTHER", "C:\\CUR"}) ws().make_dir(d);
    ::setenv("KORVO_CWD", "C:\\CUR", 1);
    ::setenv("KORVO_ENV_DPATH", "C:\\KRV;C:\\MISSING;C:\\OTHER", 1);
    reinit();
  }

  bool has(const std::string& path) const { return present(path); }
  std::string bytes(const std::string& path) const { return ws().get(path).value_or(""); }
  // Identity of the file on disk: every rewrite replaces it by a new file, so an unchanged
  // identity together with unchanged bytes means the file was never written.
  struct Stamp {
    ino_t ino = 0;
    std::string bytes;
    bool operator==(const Stamp&) const = default;
  };
  Stamp stamp(const std::string& path) const {
    struct stat st {};
    ::stat(host(path).c_str(), &st);
    return {st.st_ino, bytes(path)};
  }
};

}  // namespace ini_test
