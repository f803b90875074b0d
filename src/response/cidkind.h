#pragma once
// The kinds of response file the response-file page creates, decided by the run mode, and
// what each kind shows and writes (the switch table's columns). Also the page's data as the
// writer takes it.
#include <string>

#include "notebook/runmode.h"

namespace dv {

enum class CidKind {
  quillet,          // "/CIDQLT"
  gateway,          // "/CIDSGW"
  appc,             // "/CIDSIPV1"
  sip,              // "/CIDSIPV2"
  morvel,           // "/CIDMRV", "/CIDTRB"
  leafwise,         // "/CIDLFW"
  gateway_books,    // "/CIDSGWBK"
  quillet_books,    // "/CIDQLTBK"
  sip_books,        // "/CIDSIPBK"
  morvel_books,     // "/CIDMRVBK", "/CIDTRBBK"
  gateway_ps,       // "/CIDSGWPS"
  quillet_ps,       // "/CIDQLTPS"
  sip_ps,           // "/CIDSIPPS"
  morvel_ps,        // "/CIDMRVPS", "/CIDTRBPS"
};

// What the response-file page shows and writes for a kind: its row of the switch table.
using CidKindRow = RunSwitch;

// The kind of this run: the first kind in table order that a switch of the run means. A run
// that means none counts as a Sockets over SNA response file. The kinds are the creating
// rows of the switch table, in its order.
CidKind cid_kind();
const CidKindRow& cid_kind_row(CidKind kind);

// The installation action: 'I' install, 'U' update, 'R' restore, 'D' delete.
extern char Action;

// What the response-file page holds, as the writer takes it.
struct CidPageData {
  std::string name;           // the response file's name, at most 8 characters
  char action = 'I';
  bool update_config = true;  // "Update the CONFIG.SYS file?"
  bool overwrite = true;      // "Overwrite existing files?"
  bool save_backup = true;    // "Back up existing files?"
  bool delete_backup = true;  // "Delete backup files only?"
  bool ignore_prereq = true;  // "Ignore dependencies on other products?"
  std::string first_path;
  std::string second_path;
};

}  // namespace dv
