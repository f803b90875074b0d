/*
 * Lays edits over a scratch copy of the demo workstation and reads the result in two ways: by
 * running the built program on it, or by calling the export in this process. Both find the tree
 * through KORVO_ROOT. The in-process way works on the program's global state, so it resets that
 * state before and after each reading and hands back copies.
 */
#include "admin/admin_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <filesystem>

#include "notebook/component.h"
#include "notebook/globals.h"
#include "platform/files/files.h"
#include "platform/window/window.h"
#include "shell/devadodu.h"
#include "shell/sections.h"
#include "text/ascii.h"

namespace admintest {
namespace {

// The readers may tell what they find in message boxes: headless, as an unattended run does.
class Headless : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(win::initialize(win::Mode::headless)); }
  void TearDown() override { win::terminate(); }
};
// Registered while statics are initialised, before the tests run; GoogleTest owns the object and
// deletes it.
[[maybe_unused]] auto* const g_env = ::testing::AddGlobalTestEnvironment(new Headless);

const std::string kDemo = std::string(DEVADODU_SOURCE_DIR) + "/examples/workstation";

}  // namespace

Tree::Tree(const std::vector<Edit>& edits) {
  ws_.copy_from(kDemo);
  // Edits are applied in order, so the last one for a path decides.
  for (const Edit& e : edits) {
    if (e.bytes) ws_.put(e.path, *e.bytes);
    else remove(e.path);
  }
}

void Tree::remove(std::string_view ws) const {
  // A path that is not there is passed over; a removal that fails is recorded without ending the
  // test.
  if (ws_.present(ws)) {
    EXPECT_EQ(std::remove(ws_.host(ws).c_str()), 0) << ws;
  }
}

std::map<std::string, std::string> Tree::snapshot() const {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> shot;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(root(), ec)) {
    struct stat st {};
    // lstat describes a symbolic link itself instead of the file it points to.
    if (::lstat(e.path().c_str(), &st) != 0) continue;
    // The change time also gives away a file rewritten with the same bytes, or one whose
    // modification time was set back.
    std::string what = std::to_string(st.st_mode) + " " + std::to_string(st.st_ctim.tv_sec) + "." +
                       std::to_string(st.st_ctim.tv_nsec);
    if (S_ISREG(st.st_mode)) what += "\n" + testsupport::slurp(e.path().string());
    shot[fs::relative(e.path(), root()).string()] = what;
  }
  return shot;
}

testsupport::Outcome Tree::run(const std::vector<std::string>& args, const testsupport::Env& extra) const {
  testsupport::Launch l;
  l.args = args;
  l.clean_env = true;
  l.env = extra;
  // Set after `extra` is copied, so a test's own settings cannot lead the run to another tree.
  l.env["KORVO_ROOT"] = root();
  return testsupport::run(l);
}

std::string crlf(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A line feed that already follows a carriage return is left alone, so mixed text does not get
    // a second one.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

std::string demo_config(const std::vector<std::string>& prefixes, std::string_view add) {
  std::string text = testsupport::slurp(kDemo + "/C/CONFIG.SYS");
  std::string out;
  std::string_view rest = text;
  while (!rest.empty()) {
    std::string_view line = ascii::take_line(rest);
    bool drop = false;
    for (const std::string& p : prefixes) drop = drop || ascii::starts_with_ignoring_case(line, p);
    // Each kept line is given CR LF here, whatever ended the last line of the demo file.
    if (!drop) out += std::string(line) + "\r\n";
  }
  return out + crlf(add);
}

Reading read_in_process(const Tree& tree, dv::admin::ExportComponent c) {
  // Must be in place before init_workstation, and stays in scope until the reading is done.
  testsupport::EnvVar root("KORVO_ROOT", tree.root());
  std::string err;
  EXPECT_TRUE(files::init_workstation(&err)) << err;
  dv::shell::reset_program_state();
  dv::notebook::components() = dv::shell::default_components();
  dv::bin_directory = dv::program_directory(files::program_path());
  dv::chBootDrive = files::boot_drive();
  Reading r;
  r.result = dv::admin::export_configuration(c);
  // A component that was not read leaves its pointer null, and the Reading then keeps its default
  // model. The copies are taken before the second reset.
  if (dv::quillet) r.qlt = *dv::quillet;
  if (dv::sip_data) r.sip = *dv::sip_data;
  r.mrv = dv::morvel;
  dv::shell::reset_program_state();
  return r;
}

}  // namespace admintest
