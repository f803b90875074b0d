#pragma once
// The kinds of response file the response-file page creates, decided by the run-mode flags,
// and what each kind shows and writes: heading, path labels and defaults, product name and
// the component line of documentation kinds. Also the page's data as the writer takes it.
#include <string>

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

// String ids of a kind; 0: none (the label is not shown, the default text is empty).
struct CidKindRow {
  CidKind kind;
  int heading;
  int first_label, first_default;
  int second_label, second_default;  // second_label 0: a one-path kind
  int product;
  int component_line;                // documentation kinds: the COMP line
  bool two_paths() const { return second_label != 0; }
  bool documentation() const { return component_line != 0; }
};

// The kind of this run: the first row of the table whose flag is set. A run that sets no
// response-file flag counts as a Sockets over SNA response file.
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
