#pragma once
// What the administrator's-tool tests share: workstation trees made from the demo workstation
// with a variant's files laid over it, runs of the built program on them, and a component's
// configuration read in this process as the run without switches reads it.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "admin/export.h"
#include "netbeui/mrvdata.h"
#include "sip/sipini.h"
#include "sockets/snaini.h"
#include "support/program.h"
#include "support/workstation.h"

namespace admintest {

// A file of the tree replaced (bytes) or removed (nothing).
struct Edit {
  std::string path;
  std::optional<std::string> bytes;
};

// A copy of the demo workstation with `edits` made.
class Tree {
 public:
  explicit Tree(const std::vector<Edit>& edits = {});
  const std::string& root() const { return ws_.root(); }
  std::string host(std::string_view ws) const { return ws_.host(ws); }
  std::string get(std::string_view ws) const { return ws_.get(ws).value_or("<missing>"); }
  void put(std::string_view ws, std::string_view bytes) const { ws_.put(ws, bytes); }
  void remove(std::string_view ws) const;
  // Every file and directory of the tree with its bytes, mode and change time.
  std::map<std::string, std::string> snapshot() const;
  // The built program run on this tree alone (no display, no other KORVO_* setting).
  testsupport::Outcome run(const std::vector<std::string>& args, const testsupport::Env& extra = {}) const;

 private:
  testsupport::ScratchRoot ws_{""};
};

// LF to CR LF.
std::string crlf(std::string_view text);
// The demo's CONFIG.SYS without the lines that start with one of `prefixes` (case ignored),
// then `add` (LF lines).
std::string demo_config(const std::vector<std::string>& prefixes, std::string_view add = "");

// What the export of `c` read from the tree, with the component's model as it was read.
struct Reading {
  dv::admin::ExportResult result;
  dv::qlt_config qlt;
  dv::SipSettings sip;
  dv::Morvel_Data mrv;
};
Reading read_in_process(const Tree& tree, dv::admin::ExportComponent c);

}  // namespace admintest
