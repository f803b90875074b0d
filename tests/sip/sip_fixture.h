#pragma once
// The SNA over TCP/IP tests' workstation: the scratch workstation of every layer (drive C)
// with the program's directory C:\VELTRO, and fresh program state (settings, flags) for every
// test.
#include <gtest/gtest.h>

#include <string>

#include "support/workstation_fixture.h"

namespace siptest {

// True when the process-wide window system runs with widgets (offscreen Qt).
bool have_widgets();

class SipWorkstation : public testsupport::WorkstationTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// "a\nb\n" -> "a\r\nb\r\n": what the program writes for lines given with bare line feeds.
std::string crlf(const std::string& text);

}  // namespace siptest
