#pragma once
// The Sockets over SNA field tables: every entry field of the five pages with its control,
// page, limit, filter, hint and check. The Local node, Start options, second start-options
// and modes pages show fields of the record; the Remote nodes page shows the node on view.
#include <span>

#include "notebook/fields.h"
#include "sockets/snaini.h"

namespace dv {

// Slots of the section's pages.
inline constexpr int kQltLocalSlot = 0;
inline constexpr int kQltRemoteSlot = 1;
inline constexpr int kQltStartSlot = 3;
inline constexpr int kQltModesSlot = 4;
inline constexpr int kQltSecondSlot = 5;

enum QltControl : int {
  ID_QLT_IP_ADDRESS = 2411,
  ID_QLT_MASK = 2412,
  ID_QLT_NETWORK_NAME = 2413,
  ID_QLT_TEMPLATE = 2414,
  ID_QLT_IP_NETWORK = 2415,
  ID_QLT_AUTOSTART = 2416,
  ID_QLT_MASK_LABEL = 2417,
  ID_QLT_TEMPLATE_LABEL = 2418,
  ID_QLT_COUNTER = 2421,
  ID_QLT_NEXT = 2405,
  ID_QLT_PREVIOUS = 2406,
  ID_QLT_DELETE = 2407,
  ID_QLT_TITLE = 2510,
  ID_QLT_SESSIONS = 2436,
  ID_QLT_LOG_FILE = 2434,
  ID_QLT_LOG_SIZE = 2437,
  ID_QLT_SELECT_LOG = 2435,
  ID_QLT_CHANGE_TRACE = 2425,
  ID_QLT_TRACE_LIST = 2427,
  ID_QLT_SENDBUF = 2700,
  ID_QLT_DGTIMEOUT = 2703,
  ID_QLT_CHAIN_NO = 2701,
  ID_QLT_CHAIN_YES = 2702,
  ID_QLT_DEFAULT_MODE = 2470,
  ID_QLT_MODE_LIST = 2471,
  ID_QLT_NEW_MODE = 2439,
  ID_QLT_EDIT_MODE = 2428,
  ID_QLT_DELETE_MODE = 2473,
  // The Add Mode dialog.
  ID_QLT_ADD_PORT = 2471,
  ID_QLT_ADD_MODE = 2472,
  ID_QLT_ADD_STATUS = 2474,
  // The trace options dialog: option i is 2600 + i.
  ID_QLT_TRACE_OPTION = 2600,
  ID_QLT_TRACE_ALL = 2424,
  ID_QLT_TRACE_NONE = 2426,
  ID_QLT_GATEWAY_FRAME = 2711,
  ID_QLT_GATEWAY_GROUP = 2712,
};

inline constexpr int kQltLocalDialog = 2501;
inline constexpr int kQltRemoteDialog = 2502;
inline constexpr int kQltStartDialog = 2504;
inline constexpr int kQltModesDialog = 2505;
inline constexpr int kQltTraceDialog = 2506;
inline constexpr int kQltSecondDialog = 2507;
inline constexpr int kQltAddModeDialog = 2550;

using QltField = notebook::Field<qlt_config>;
using QltNodeField = notebook::Field<qlt_node>;

// The record's fields on the Local node, Start options, modes and second pages.
std::span<const QltField> qlt_fields();
// The node's fields on the Remote nodes page.
std::span<const QltNodeField> qlt_node_fields();
const QltField* qlt_field(int slot, int control);

// Messages of the number fields ("too large"; "too small" is the next one).
inline constexpr int kQltSessionsMessage = 1656;
inline constexpr int kQltLogSizeMessage = 1654;
inline constexpr int kQltSendbufMessage = 1452;
inline constexpr int kQltDgtimeoutMessage = 1450;
inline constexpr int kQltLogFileMessage = 1660;  // "The log file name is not valid."
inline constexpr int kQltModeFirstDigitMessage = 1466;  // "The first character of a mode name cannot be a digit."

// Default texts the pages show for settings that are not set.
inline constexpr const char* kQltDefaultSessions = "30";
inline constexpr const char* kQltDefaultLogSize = "100000";
inline constexpr const char* kQltDefaultSendbufText = "8300";
inline constexpr const char* kQltDefaultDgtimeoutText = "90";
inline constexpr int kQltLogFileString = 1650;   // "QUILLET.LOG"
inline constexpr int kQltDefaultModeString = 1614;  // "QUILLET"

}  // namespace dv
