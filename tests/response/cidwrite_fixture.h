#pragma once
// What the response-file writer's tests share: the fourteen kinds with the names the files
// get in the tests, the page data each action is written with, component records that set
// every keyword line, and a scratch workstation whose Sockets over SNA programs are in
// C:\VELTRO\BIN (so the files go to C:\VELTRO\).
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "netbeui/mrvdata.h"
#include "response/cidkind.h"
#include "sip/sipini.h"
#include "sockets/snaini.h"
#include "support/workstation_fixture.h"

namespace cidtest {

using dv::CidKind;

struct KindCase {
  CidKind kind;
  const char* tag;         // the response file's name starts with it
  const char* product;     // the product name, as the install command file quotes it
  const char* installs;    // what the command file says it installs
  const char* first_path;  // as typed on the page
  const char* second_path;
};

// Every kind, in the order of the kinds' table.
inline constexpr KindCase kKinds[] = {
    {CidKind::quillet, "QLT", "Sockets over SNA", "Sockets over SNA", "C:\\TCPIP", "C:\\NOTUSED"},
    {CidKind::gateway, "SGW", "Veltro Sockets over SNA Gateway", "Veltro Sockets over SNA Gateway", "C:\\TCPIP", ""},
    {CidKind::appc, "SIPV1", "APPC over TCP/IP", "APPC over TCP/IP", "C:\\VELTRO", "C:\\TRNLIB"},
    {CidKind::sip, "SIPV2", "SNA over TCP/IP", "SNA over TCP/IP", "C:\\VELTRO", "C:\\TRNLIB"},
    {CidKind::morvel, "MRV", "Veltro NetBEUI over SNA", "Veltro NetBEUI over SNA", "C:\\TARBO", ""},
    {CidKind::leafwise, "LFW", "Leafwise Documentation", "ZEK Pagewise Reader", "D:\\READER", "D:\\BOOKS"},
    {CidKind::gateway_books, "SGWBK", "Leafwise Documentation", "Veltro Sockets Gateway Documentation", "D:\\READER",
     "D:\\BOOKS"},
    {CidKind::quillet_books, "QLTBK", "Leafwise Documentation", "Veltro Sockets over SNA Documentation", "D:\\READER",
     ""},
    {CidKind::sip_books, "SIPBK", "Leafwise Documentation", "Veltro SNA over TCP/IP Documentation", "D:\\READER",
     "D:\\BOOKS"},
    {CidKind::morvel_books, "MRVBK", "Leafwise Documentation", "User's Guide", "D:\\READER", "D:\\BOOKS"},
    {CidKind::gateway_ps, "SGWPS", "PostScript Documentation", "Veltro Sockets Gateway Documentation", "D:\\PS",
     "D:\\NOTUSED"},
    {CidKind::quillet_ps, "QLTPS", "PostScript Documentation", "Veltro Sockets over SNA Documentation", "D:\\PS", ""},
    {CidKind::sip_ps, "SIPPS", "PostScript Documentation", "Veltro SNA over TCP/IP Documentation", "D:\\PS", ""},
    {CidKind::morvel_ps, "MRVPS", "PostScript Documentation", "Veltro NetBEUI over SNA Documentation", "D:\\PS", ""},
};
inline constexpr char kActions[] = {'I', 'U', 'R', 'D'};

// The page as the tests write it with `action`: each action with its own pattern of Yes and
// No, so every installer line is seen both ways. The name is the kind's tag and the action.
dv::CidPageData page_for(const KindCase& k, char action);

// Records that make every keyword line of their component.
dv::qlt_config full_quillet();
dv::SipSettings full_sip();
dv::Morvel_Data full_morvel();

// Text with each line feed as CR LF, as the workstation's text files have it.
std::string crlf(std::string_view text);
// A file of tests/data/cid (or "<missing>").
std::string golden(const std::string& relative);

class CidWriteTest : public testsupport::WorkstationTest {
 protected:
  // Drive D holds the documentation paths, which the writer never touches.
  CidWriteTest() : WorkstationTest("CD") {}
  void SetUp() override;
  void TearDown() override;
  // The message boxes shown since the test began, one line each: "<title>: <text>".
  std::string boxes() const;
};

}  // namespace cidtest
