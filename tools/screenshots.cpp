// Renders the main window once per notebook page into PNG files, for the documentation; in a
// response-file run, the response-file page once per action (cid-<action>.png).
// Usage: screenshots <output dir> [program arguments...]; KORVO_ROOT names the workstation.
// Runs on the offscreen platform; every page is reached by a user's page turn, so the
// controller's checks and section skipping run as they do for a user.
#include <QImage>
#include <QTimer>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/window/window.h"
#include "platform/window/records.h"
#include "resources/strings.h"
#include "notebook/component.h"
#include "shell/devadodu.h"
#include "shell/review.h"
#include "notebook/globals.h"
#include "notebook/runmode.h"
#include "response/cidpage.h"
#include "sip/sipini.h"
#include "text/ascii.h"

namespace {

// "SNA/~IP" -> "sna-ip"
std::string slug(const std::string& tab) {
  std::string out;
  for (char c : tab) {
    if (ascii::is_alnum(c))
      out += ascii::lower(c);
    else if (c != '~' && !out.empty() && out.back() != '-')
      out += '-';
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out.empty() ? "page" : out;
}

bool save(const std::string& path, win::Window window = dv::hwndMainWindow) {
  QWidget* w = win::widget_of(window);
  if (w == nullptr) return false;
  win::process_pending();
  return w->grab().toImage().save(QString::fromStdString(path));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: screenshots <output dir> [program arguments...]\n");
    return 2;
  }
  std::string out = argv[1];
  std::vector<std::string> args(argv + 2, argv + argc);
  if (dv::scan_command_line(args) == dv::ScanResult::missing_file_name) return 1;
  std::string why;
  if (!files::init_workstation(&why)) {
    std::fprintf(stderr, "screenshots: %s\n", why.c_str());
    return 2;
  }
  if (!win::initialize(win::Mode::interactive, argc, argv) || !win::create_message_queue(30) ||
      !win::register_class("TCPIPCFG", dv::ClientWndProc)) {
    std::fprintf(stderr, "screenshots: the window system cannot be started\n");
    return 2;
  }
  dv::bin_directory = dv::program_directory(files::program_path());
  dv::chBootDrive = files::boot_drive();
  dv::MessageTitle = dv::res::load_string(100);
  if (!dv::open_main_window()) return 2;

  int n = 0, failed = 0;
  char name[64];
  if (dv::run_mode().response_file_run()) {
    // A response-file run: its page once for each action, chosen as a user chooses it; the
    // component's pages are the ones the other runs show.
    struct ActionShot {
      int button;
      const char* name;
    };
    const ActionShot actions[] = {{2747, "install"}, {2748, "update"}, {2749, "restore"}, {2750, "delete"}};
    for (const ActionShot& a : actions) {
      win::Window button = win::window_from_id(dv::hwndPageCid, a.button);
      if (button == 0) {
        ++failed;
        continue;
      }
      win::detail::click_button(button);
      std::string path = out + "/cid-" + a.name + ".png";
      if (save(path))
        std::printf("%s\n", path.c_str());
      else
        ++failed;
      ++n;
    }
    dv::close_main_window();
    win::destroy_message_queue();
    win::terminate();
    return failed == 0 && n > 0 ? 0 : 1;
  }
  std::string last_tab = "page";
  std::vector<win::PageId> seen;
  for (win::PageId page : win::nb_pages(dv::hwndNotebook)) {
    win::nb_turn_to_page(dv::hwndNotebook, page, true);
    win::process_pending();
    win::PageId top = win::nb_top_page(dv::hwndNotebook);
    bool again = false;
    for (win::PageId s : seen) again = again || s == top;
    if (again) continue;  // a skipped section page shows a page we already have
    seen.push_back(top);
    // A continuation page has no tab of its own: it is named after the page it continues.
    std::string tab = win::nb_tab_text(dv::hwndNotebook, top);
    tab = tab.empty() ? last_tab + "-continued" : (last_tab = tab);
    std::snprintf(name, sizeof name, "%02d-", ++n);
    std::string path = out + "/" + name + slug(tab) + ".png";
    if (save(path))
      std::printf("%s\n", path.c_str());
    else
      ++failed;
  }
  // The modal dialogs that page buttons open: shown as the user opens them, left with Cancel.
  struct PageDialog {
    const char* section;
    int slot;
    int button;
    const char* name;
  };
  const PageDialog dialogs[] = {{"Sockets over SNA", 3, 2425, "trace-options"}, {"Sockets over SNA", 4, 2439, "add-mode"}};
  for (const PageDialog& d : dialogs) {
    win::Window page = 0;
    win::PageId id = 0;
    for (const dv::notebook::Component& c : dv::notebook::components())
      if (std::string(c.name) == d.section) {
        page = dv::notebook::page_window(c, d.slot);
        id = dv::notebook::page_id(c, d.slot);
      }
    if (page == 0) continue;
    win::nb_turn_to_page(dv::hwndNotebook, id, true);
    win::process_pending();
    bool shot = false;
    QTimer::singleShot(0, [&] {
      win::Window dlg = win::detail::dialog_of(win::focus_window());
      if (dlg == 0 || dlg == page) return;
      std::snprintf(name, sizeof name, "%02d-", ++n);
      std::string path = out + "/" + name + d.name + ".png";
      if (save(path, dlg)) {
        std::printf("%s\n", path.c_str());
        shot = true;
      }
      win::detail::click_button(win::window_from_id(dlg, 2));
    });
    win::detail::click_button(win::window_from_id(page, d.button));
    if (!shot) ++failed;
  }
  // The close dialog, as a change brings it up (a new local address of Sockets over SNA), and
  // the review of that change with the start file's diff selected; Return leaves it again.
  bool closed = false, reviewed = false;
  QTimer::singleShot(0, [&] {
    win::Window dlg = dv::close_dialog_window();
    if (dlg == 0) return;
    std::snprintf(name, sizeof name, "%02d-", ++n);
    std::string path = out + "/" + name + "close-dialog.png";
    if (save(path, dlg))
      std::printf("%s\n", path.c_str());
    else
      ++failed;
    closed = true;
    QTimer::singleShot(0, [&] {
      win::Window review = dv::review_window();
      if (review == 0) return;
      win::Window list = win::window_from_id(review, 3111);
      for (int i = 0; i < win::list_count(list); ++i)
        if (win::list_item_text(list, i).starts_with("C:\\SOCKSNA\\QXSTART.CMD")) {
          win::list_select(list, i, true);
          break;
        }
      std::snprintf(name, sizeof name, "%02d-", ++n);
      std::string picture = out + "/" + name + "review-changes.png";
      if (save(picture, review)) {
        std::printf("%s\n", picture.c_str());
        reviewed = true;
      }
      win::detail::click_button(win::window_from_id(review, 3113));
    });
    win::detail::click_button(win::window_from_id(dlg, 3));
    win::detail::click_button(win::window_from_id(dlg, 2));
  });
  for (const dv::notebook::Component& c : dv::notebook::components())
    if (std::string(c.name) == "Sockets over SNA" && c.any_change != nullptr)
      if (win::Window local = dv::notebook::page_window(c, 0)) {
        win::set_item_text(local, 2411, "10.1.2.3");
        *c.any_change = true;
      }
  dv::close_request();
  if (!closed || !reviewed) ++failed;
  // Pictures only: no page saves when the window goes.
  for (const dv::notebook::Component& c : dv::notebook::components())
    if (win::Window first = dv::notebook::page_window(c, 0)) win::send_message(first, dv::UM_DISCARD);
  dv::close_main_window();
  win::destroy_message_queue();
  win::terminate();
  return failed == 0 && n > 0 ? 0 : 1;
}
