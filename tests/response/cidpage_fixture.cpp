#include "response/cidpage_fixture.h"

#include <QTest>
#include <QTimer>
#include <QWidget>

// Before Qt's headers would matter: the controller's tables have a member named "slots".
#include "shell/sections.h"

#include "notebook/globals.h"
#include "platform/files/files.h"
#include "platform/window/records.h"
#include "resources/strings.h"
#include "response/cidpage.h"
#include "shell/devadodu.h"
#include "support/help_library.h"
#include "support/keys.h"
#include "support/window_system.h"

namespace cidpagetest {
namespace {

bool g_widgets = false;

// Qt starts with the first test that drives the page, not for the whole binary: the writer's
// tests that end a child process as a failed write ends the program must not carry a Qt
// application into it.
class PageWindowSystem : public ::testing::Environment {
 public:
  void start() {
    if (started_) return;
    started_ = true;
    system_.SetUp();
  }
  void TearDown() override {
    if (started_) system_.TearDown();
    started_ = false;
  }

 private:
  testsupport::WindowSystem system_{"test_response", &g_widgets};
  bool started_ = false;
};

auto* const g_env = static_cast<PageWindowSystem*>(::testing::AddGlobalTestEnvironment(new PageWindowSystem));

}  // namespace

bool have_widgets() {
  g_env->start();
  return g_widgets;
}

void CidRun::SetUp() {
  // Without widgets these tests would prove nothing: Qt must start on the offscreen platform.
  ASSERT_TRUE(have_widgets()) << "the page is driven through Qt widgets, and Qt did not start";
  testsupport::WorkstationTest::SetUp();
  ws().make_dir("C:\\VELTRO");
  testsupport::put_help_library(ws());
  reinit();
  dv::shell::reset_program_state();
}

void CidRun::start(const std::vector<std::string>& args) {
  dv::shell::reset_program_state();
  ASSERT_EQ(dv::scan_command_line(args), dv::ScanResult::ok);
  dv::notebook::components() = dv::shell::default_components();
  dv::bin_directory = dv::program_directory(files::program_path());
  dv::chBootDrive = files::boot_drive();
  ASSERT_TRUE(dv::open_main_window());
  open_ = true;
  win::process_pending();
  ASSERT_NE(dv::hwndPageCid, 0u);
  win::reset_beep_count();
  win::clear_message_box_log();
}

void CidRun::TearDown() {
  if (!have_widgets()) return;
  if (open_) {
    // A run left incomplete may say so at its end; no box may wait for a user.
    win::script_answers({win::answer_ok, win::answer_ok, win::answer_ok});
    dv::close_main_window();
  }
  dv::DestroyHelpInstance();
  win::process_pending();
  dv::shell::reset_program_state();
  testsupport::WorkstationTest::TearDown();
}

win::Window CidRun::page() const { return dv::hwndPageCid; }
win::Window CidRun::field(int id) const { return win::window_from_id(page(), id); }
std::string CidRun::text(int id) const { return win::get_item_text(page(), id, 1000); }
std::string CidRun::status() const { return win::nb_status_text(dv::hwndNotebook, dv::ulPageCidId); }
bool CidRun::shown(int id) const { return win::is_visible(field(id)); }
win::PageId CidRun::top() const { return win::nb_top_page(dv::hwndNotebook); }

int CidRun::focus_id() const {
  win::Window f = win::focus_window();
  return f != 0 && win::parent_of(f) == page() ? win::window_id(f) : 0;
}

void CidRun::click(win::Window dlg, int id) {
  QWidget* w = win::widget_of(win::window_from_id(dlg, id));
  ASSERT_NE(w, nullptr) << id;
  QTest::mouseClick(w, Qt::LeftButton);
}

void CidRun::type(int id, const std::string& keys) const {
  win::Window f = field(id);
  win::set_focus(f);
  testsupport::type(f, keys);
}

void CidRun::erase(int id) const {
  win::Window f = field(id);
  win::set_focus(f);
  testsupport::press(f, win::vk_home);
  testsupport::press(f, win::vk_end, win::kc_shift);
  testsupport::press(f, win::vk_delete);
}

void CidRun::turn(win::PageId id) const { win::nb_turn_to_page(dv::hwndNotebook, id, true); }

bool CidRun::save(int button, std::vector<win::Answer> answers, win::Window from) {
  close_dialog_shown = false;
  win::script_answers(std::move(answers));
  QTimer answer;
  answer.setSingleShot(true);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    win::Window dlg = dv::close_dialog_window();
    if (dlg == 0) return;
    close_dialog_shown = true;
    if (button == 0)
      win::send_message(dlg, win::msg_close);  // the dialog window's own close command
    else
      click(dlg, button);
  });
  answer.start(0);
  click(from != 0 ? from : page(), dv::ID_CID_SAVE);  // every page's Save has the same id
  if (dv::closing)
    win::run_message_loop();
  else
    win::process_pending();  // what the loop does next: the run goes on
  return dv::closing;
}

void CidRun::end_run(std::vector<win::Answer> answers) {
  // No box may wait for a user: a page left incomplete says that nothing was written.
  win::script_answers(std::move(answers));
  dv::close_main_window();
  open_ = false;
}

std::string CidRun::message(int id) const { return dv::res::load_string(id); }

std::vector<std::string> CidRun::boxes() const {
  std::vector<std::string> out;
  for (const auto& b : win::message_box_log()) out.push_back(b.text);
  return out;
}

}  // namespace cidpagetest
