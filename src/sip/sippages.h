#pragma once
// The SNA over TCP/IP pages: Basic (12500), Advanced (12501) and its continuation (12502),
// the checks they and the controller run, and the end-of-run write.
#include <optional>
#include <string>
#include <string_view>

#include "platform/window/window.h"
#include "sip/sipini.h"

namespace dv {

// Control ids of the three pages.
enum SipControl : int {
  ID_SIP_CONNWAIT = 2510,     // seconds to wait for a connection
  ID_SIP_PORT = 2512,         // MPTN well-known port
  ID_SIP_SUFFIX = 2513,       // SNA domain name suffix
  ID_SIP_TCPWAIT = 2514,      // minutes to wait for TCP/IP
  ID_SIP_UNACKED = 2515,      // unacknowledged datagram retry seconds
  ID_SIP_UNSENT = 2516,       // unsent datagram retry seconds
  ID_SIP_CRIT_YES = 2520,
  ID_SIP_CRIT_NO = 2521,
  ID_SIP_INACTIVITY = 2522,   // inactivity timer seconds
  ID_SIP_CONNRETRY = 2523,    // connection retry seconds
  ID_SIP_UNDO = 2402,
  ID_SIP_DEFAULTS = 2403,
  ID_SIP_HELP = 2404,
  ID_SIP_SAVE = 2408,
};

inline constexpr int kSipBasicDialog = 12500;
inline constexpr int kSipAdvancedDialog = 12501;
inline constexpr int kSipContinuedDialog = 12502;
inline constexpr int kSipSuffixLimit = 237;
inline constexpr int kSipNumberLimit = 5;

// ---- Checks ------------------------------------------------------------------------
// Empty, 397, or 2001..65535 as the standard text-to-integer conversion reads it; otherwise
// message 2125 in the status line of the Advanced page. No beep.
bool valid_wk_port(std::string_view text);
// The suffix rules; the first failure shows its message (2126..2130) in the status line of
// the Basic page. No beep.
bool valid_snasuffix(std::string_view text);
// The message number of the first suffix rule that fails, or 0.
int snasuffix_problem(std::string_view text);
// Checks sip_data (each check reporting on its page) and completes its empty fields with
// their defaults. True when a check failed.
bool cfg_sip_errors();

// The checks of one page (0 Basic, 1 Advanced, 2 continuation) on `s`, silently: the field
// whose message cfg_sip_errors leaves in that page's status line, or 0 when all pass.
int sip_faulty_field(int page, const SipSettings& s);

// A value that came from outside the pages (a response file) held to the pages' rules:
// numbers are 1 to 5 digits in range (and a port 397 or 2001..65535), the suffix passes
// valid_snasuffix and holds only letters, digits, "-" and ".". The reason as a text, or none.
// An empty value is acceptable (its default is supplied later).
std::optional<std::string> sip_value_problem(SipVar v, std::string_view value);

// ---- Page fill and retain ----------------------------------------------------------
void cfg_sip1_init(win::Window page, const SipSettings& s);
bool cfg_sip1_retain(win::Window page, SipSettings& s, bool strict);
void cfg_sip2_init(win::Window page, const SipSettings& s);
bool cfg_sip2_retain(win::Window page, SipSettings& s, bool strict);
void cfg_sip3_init(win::Window page, const SipSettings& s);
bool cfg_sip3_retain(win::Window page, SipSettings& s, bool strict);

// ---- Dialog procedures ------------------------------------------------------------
win::Result Page1SIPDlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2);
win::Result Page2SIPDlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2);
win::Result Page3SIPDlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2);

// ---- The controller's hooks ------------------------------------------------------------
// "Save changes and exit": takes what the three pages show into sip_data and checks it with
// cfg_sip_errors. False (the notebook stays open) when a check failed; sip_data then keeps
// what it had before.
bool sip_save_step();
// A run about a response file writes the settings into the response file at the end of the
// run (notebook::write_response_file) instead of into CONFIG.SYS.

// The end of the run (before the windows are destroyed): takes what the pages hold and,
// unless told to discard, checks and writes the settings once; then releases them.
void sip_end_of_run();

// The standard text-to-integer conversion: blanks, a sign, digits; saturating.
long sip_to_integer(std::string_view text);

}  // namespace dv
