#pragma once
// A scratch workstation for the SNA over TCP/IP tests: a temporary KORVO_ROOT with drive C,
// host-side helpers, and fresh program state (settings, flags, boxes, beeps) for every test.
#include <gtest/gtest.h>

#include <string>

namespace siptest {

// True when the process-wide window system runs with widgets (offscreen Qt).
bool have_widgets();

class SipWorkstation : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string host(const std::string& ws) const;  // "C:\CONFIG.SYS" -> <root>/C/CONFIG.SYS
  void put(const std::string& ws, const std::string& bytes) const;
  std::string get(const std::string& ws) const;   // "<missing>" when absent
  bool present(const std::string& ws) const;

  std::string root_;
};

// "a\nb\n" -> "a\r\nb\r\n": what the program writes for lines given with bare line feeds.
std::string crlf(const std::string& text);

}  // namespace siptest
