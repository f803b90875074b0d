#pragma once
// A scratch workstation for the Sockets over SNA tests: a temporary KORVO_ROOT with drive C
// (the program in C:\VELTRO, Sockets over SNA's programs in C:\SOCKSNA when a test installs
// them), fresh program state for every test, and the shell's installed checks handed down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sockets/snaini.h"

namespace qlttest {

// True when the process-wide window system runs with widgets (offscreen Qt).
bool have_widgets();

class SocketsWorkstation : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string host(const std::string& ws) const;  // "C:\CONFIG.SYS" -> <root>/C/CONFIG.SYS
  void put(const std::string& ws, const std::string& bytes) const;
  std::string get(const std::string& ws) const;   // "<missing>" when absent
  bool present(const std::string& ws) const;
  // Empty program files on the PATH of the workstation's CONFIG.SYS, then the workstation is
  // read again: {"C:\SOCKSNA\QXMAP.EXE", "C:\SOCKSNA\ZIDIZA.EXE"}.
  void install(const std::vector<std::string>& programs) const;
  void reinit() const;
  // The message boxes shown since the test began, their texts joined by "\n---\n".
  std::string boxes() const;

  std::string root_;
};

// "a\nb\n" -> "a\r\nb\r\n".
std::string crlf(const std::string& text);

// A record filled with a value in every field, different from every starting value.
dv::qlt_config filled_config();

}  // namespace qlttest
