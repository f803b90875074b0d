// libFuzzer target for the readers of the Sockets over SNA files: the input is split into
// lines and read as a QXSTART.CMD and as the CONFIG.SYS mode statements. Any broken property
// aborts.
//
// Properties:
//  - every text the readers store fits its field and is safe to write into a command file;
//    addresses hold only digits and periods;
//  - the mode list stays in ascending port order, one entry a port, no port 0, every mode a
//    valid name;
//  - the start line written from what was read reads back into the same start options;
//  - a record whose every written word is present writes a start file that reads back into
//    the same record.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "notebook/globals.h"
#include "platform/window/window.h"
#include "support/workstation.h"
#include "sockets/snaini.h"
#include "validation/validators.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}
void check(bool ok, const char* what) {
  if (!ok) fail(what);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = text.find('\n', i);
    if (j == std::string::npos) {
      lines.push_back(text.substr(i));
      break;
    }
    lines.push_back(text.substr(i, j + 1 - i));
    i = j + 1;
  }
  return lines;
}

bool address_chars(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

void check_text(const std::string& s, size_t limit, const char* what) {
  check(s.size() <= limit, what);
  check(dv::qlt_safe_value(s), what);
}

void check_record(const dv::qlt_config& c) {
  check(address_chars(c.ip_address) && c.ip_address.size() <= dv::kQltAddressChars, "local address");
  check_text(c.address_mask, dv::kQltAddressChars, "local mask");
  check_text(c.network_name, dv::kQltNameChars, "local name");
  check_text(c.lu_template, dv::kQltNameChars, "local template");
  check_text(c.log_file, dv::kQltLogFileChars, "log file");
  check(!c.remote_nodes.empty(), "the list keeps a node");
  for (const dv::qlt_node& n : c.remote_nodes) {
    check(address_chars(n.ip_network) && n.ip_network.size() <= dv::kQltAddressChars, "node address");
    check_text(n.address_mask, dv::kQltAddressChars, "node mask");
    check_text(n.network_name, dv::kQltNameChars, "node name");
    check_text(n.lu_template, dv::kQltNameChars, "node template");
  }
  check_text(c.default_mode, dv::kQltModeChars, "default mode");
  for (size_t i = 0; i < c.modes.size(); ++i) {
    check(c.modes[i].port != 0, "port 0 listed");
    check(i == 0 || c.modes[i - 1].port < c.modes[i].port, "mode order");
    check(static_cast<bool>(dv::valid_network_name(c.modes[i].mode)), "mode name");
  }
}

// The start options of a record, as the start line carries them.
struct Options {
  std::uint32_t trace;
  std::string log_file;
  long double log_size;
  std::int32_t sessions, sendbuf, dgtimeout;
  char llchain;
  bool operator==(const Options&) const = default;
};
Options options_of(const dv::qlt_config& c) {
  const std::uint32_t written = (1u << dv::qlt_start_line_option_count()) - 1;
  return {c.trace_flags & written, (c.trace_flags & dv::kTraceLog) ? c.log_file : std::string(), c.log_size,
          c.sessions, c.sendbuf, c.dgtimeout, c.llchain};
}

bool every_word_present(const dv::qlt_config& c) {
  if (c.ip_address.empty() || c.address_mask.empty() || c.network_name.empty() || c.lu_template.empty()) return false;
  for (const dv::qlt_node& n : c.remote_nodes)
    if (!dv::empty_node(n) &&
        (n.ip_network.empty() || n.address_mask.empty() || n.network_name.empty() || n.lu_template.empty()))
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The readers read no file of the workstation, but the platform wants one started.
  static testsupport::ScratchRoot workstation("C");
  std::string error;
  if (!workstation.start(&error)) fail(("no scratch workstation: " + error).c_str());
  win::initialize(win::Mode::headless);  // the repair boxes are answered on standard error
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = lines_of(text);

  dv::quillet = std::make_unique<dv::qlt_config>();
  dv::init_qlt_data();
  dv::qxstart_apply_text(win::kDesktop, *dv::quillet, lines);
  for (const std::string& l : lines) dv::qlt_apply_mode_line(*dv::quillet, l);
  check_record(*dv::quillet);
  win::clear_message_box_log();

  // The start line read back.
  dv::qlt_config read = *dv::quillet;
  dv::qlt_config again;
  again.remote_nodes.push_back({});
  dv::qxstart_apply_text(win::kDesktop, again, {dv::qxstart_start_line(read) + "\n"});
  check(options_of(again) == options_of(read), "start line round trip");

  // The whole start file read back, when every word it writes is there.
  if (every_word_present(read)) {
    dv::qlt_config written = read;
    std::vector<std::string> file = lines_of(dv::qxstart_text(written));
    dv::qlt_config back;
    back.remote_nodes.push_back({});
    dv::qxstart_apply_text(win::kDesktop, back, file);
    std::erase_if(written.remote_nodes, dv::empty_node);
    if (written.remote_nodes.empty()) written.remote_nodes.push_back({});
    check(back.ip_address == written.ip_address && back.network_name == written.network_name &&
              back.lu_template == written.lu_template,
          "local node round trip");
    check(back.remote_nodes == written.remote_nodes, "remote nodes round trip");
    check(options_of(back) == options_of(written), "options round trip");
  }
  win::clear_message_box_log();
  return 0;
}
