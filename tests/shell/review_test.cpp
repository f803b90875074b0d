// "Review changes..." in the close dialog, on the demo workstation in the real notebook: the
// review lists what the save then writes, with the diff --check makes of it, writes nothing
// itself, and a save after it is the save without it.
#include <gtest/gtest.h>

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Before Qt: its "slots" keyword macro would eat the controller's field of that name.
#include "fixture.h"
#include "notebook/component.h"
#include "notebook/globals.h"
#include "shell/devadodu.h"
#include "shell/review.h"
#include "shell/sections.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "admin/diff.h"
#include "admin/run_transaction.h"
#include "platform/files/files.h"
#include "platform/window/records.h"
#include "sip/sippages.h"
#include "sockets/snafields.h"
#include "support/tree.h"

namespace shelltest {
namespace {

namespace fs = std::filesystem;

constexpr int kSaveButton = 28;
constexpr int kReturnButton = 2;
constexpr int kReviewButton = 3;
constexpr int kRowList = 3111;
constexpr int kRowText = 3112;
constexpr int kCloseReview = 3113;
constexpr const char* kJournal = "C/VELTRO/DEVADODU.JNL";

using Tree = std::map<std::string, std::string>;

// What the review window showed: each row and, selected in turn, the text it shows.
struct Shown {
  std::vector<std::string> rows;
  std::vector<std::string> texts;
  std::vector<std::string> widget_texts;  // what the text view's widget shows of each
  std::string list_name, text_name, close_name;
  bool text_read_only = false;
};

class Review : public ShellWorkstation {
 protected:
  void SetUp() override {
    ASSERT_TRUE(have_widgets()) << "the close dialog and the review are driven through Qt, and Qt did not start";
    ShellWorkstation::SetUp();
    start_run();
  }

  // A fresh copy of the demo workstation and a run on it without switches, begun as
  // devadodu_main begins it.
  void start_run() {
    for (const auto& e : fs::directory_iterator(root())) fs::remove_all(e.path());
    ws().copy_from(std::string(DEVADODU_SOURCE_DIR) + "/examples/workstation");
    put_help_library();
    reinit();
    ASSERT_TRUE(scan({}));
    dv::notebook::components() = dv::shell::default_components();
    dv::bin_directory = dv::program_directory(files::program_path());
    ASSERT_TRUE(dv::admin::begin_run(files::TxLock::at_commit, dv::bin_directory, nullptr));
    ASSERT_TRUE(dv::open_main_window());
    win::process_pending();
  }

  // The end of the run as devadodu_main ends it: the sections write, the run commits.
  void end_run() {
    if (dv::closing) win::run_message_loop();
    dv::close_main_window();
    EXPECT_EQ(dv::admin::commit_run(dv::bin_directory, {}).problem, "");
    dv::DestroyHelpInstance();
    files::abort_transaction();
  }

  // Every file and directory with its modification time and its bytes (a writer's temporary
  // too, which the tree of contents leaves out).
  Tree stamped() const {
    const Tree bytes = testsupport::tree_of(root());
    Tree t;
    for (const auto& e : fs::recursive_directory_iterator(root())) {
      struct stat st {};
      if (::lstat(e.path().c_str(), &st) != 0) ADD_FAILURE() << e.path();
      const std::string rel = fs::relative(e.path(), root()).string();
      auto b = bytes.find(rel);
      t[rel] = std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " " +
               (b == bytes.end() ? "<not in the tree>" : b->second);
    }
    return t;
  }
  Tree files_now() const { return testsupport::tree_of(root(), {kJournal}); }

  void change_local_address(const std::string& address) {
    win::Window f = win::window_from_id(dv::hwndPageSna[0], dv::ID_QLT_IP_ADDRESS);
    ASSERT_NE(f, 0u);
    win::set_focus(f);
    win::set_text(f, address);
  }

  static void click(win::Window dlg, int id) {
    QWidget* w = win::widget_of(win::window_from_id(dlg, id));
    ASSERT_NE(w, nullptr) << id;
    QTest::mouseClick(w, Qt::LeftButton);
  }

  // The close request from the window's close command; `in_dialog` runs in the close dialog,
  // which must be gone when it returns.
  void close(const std::function<void(win::Window dlg)>& in_dialog) {
    bool shown = false;
    QTimer::singleShot(0, [&] {
      win::Window dlg = dv::close_dialog_window();
      if (dlg == 0) return;
      shown = true;
      in_dialog(dlg);
      win::detail::Record* r = win::detail::find(dlg);
      if (r != nullptr && !r->dismissed) {
        ADD_FAILURE() << "the close dialog is still open";
        win::dismiss_dialog(dlg, kReturnButton);
      }
    });
    win::send_message(dv::hwndMainWindow, win::msg_close);
    EXPECT_TRUE(shown) << "no close dialog";
  }

  // Review changes... in the close dialog: what the review window shows, read as the user
  // reads it (each row selected), then Close. The close dialog is there again afterwards.
  Shown review(win::Window dlg) {
    Shown s;
    QTimer::singleShot(0, [&] {
      win::Window rw = dv::review_window();
      if (rw == 0) return ADD_FAILURE() << "no review window";
      win::Window list = win::window_from_id(rw, kRowList);
      auto* text_widget = qobject_cast<QPlainTextEdit*>(win::widget_of(win::window_from_id(rw, kRowText)));
      if (text_widget == nullptr) return ADD_FAILURE() << "no text view";
      s.list_name = win::widget_of(list)->accessibleName().toStdString();
      s.text_name = text_widget->accessibleName().toStdString();
      s.close_name = win::widget_of(win::window_from_id(rw, kCloseReview))->accessibleName().toStdString();
      s.text_read_only = text_widget->isReadOnly();
      auto* list_widget = qobject_cast<QListWidget*>(win::widget_of(list));
      for (int i = 0; i < win::list_count(list); ++i) {
        s.rows.push_back(win::list_item_text(list, i));
        // The user's choice of a row: a click on it.
        if (list_widget != nullptr && i > 0) {
          list_widget->scrollToItem(list_widget->item(i));
          QTest::mouseClick(list_widget->viewport(), Qt::LeftButton, {},
                            list_widget->visualItemRect(list_widget->item(i)).center());
        }
        EXPECT_EQ(win::list_selection(list), i);
        s.texts.push_back(win::get_item_text(rw, kRowText, 1 << 20));
        s.widget_texts.push_back(text_widget->toPlainText().toStdString());
      }
      click(rw, kCloseReview);
    });
    click(dlg, kReviewButton);
    EXPECT_EQ(dv::review_window(), 0u);
    EXPECT_EQ(dv::close_dialog_window(), dlg);
    return s;
  }
};

// The review's row of a file: the file, what happens to it.
std::string file_of_row(const std::string& row) { return row.substr(0, row.find(" (")); }

std::string host_relative(const std::string& ws_path) {
  std::string rel = ws_path.substr(0, 1) + "/" + ws_path.substr(3);
  for (char& c : rel)
    if (c == '\\') c = '/';
  return rel;
}

std::optional<std::string> at(const Tree& t, const std::string& ws_path) {
  const std::string rel = host_relative(ws_path);
  for (const auto& [path, bytes] : t)
    if (strcasecmp(path.c_str(), rel.c_str()) == 0) return bytes;
  return std::nullopt;
}

TEST_F(Review, TheButtonStandsBelowTheOthersWithAMnemonicOfItsOwn) {
  change_local_address("10.1.2.3");
  ASSERT_TRUE(dv::SNA_any_change);
  close([&](win::Window dlg) {
    std::vector<char> mnemonics;
    for (int id : {kSaveButton, 1, kReturnButton, kReviewButton}) {
      win::Window b = win::window_from_id(dlg, id);
      ASSERT_NE(b, 0u) << id;
      const std::string text = win::get_text(b, 100);
      const size_t tilde = text.find('~');
      ASSERT_NE(tilde, std::string::npos) << text;
      mnemonics.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(text[tilde + 1]))));
    }
    EXPECT_EQ(win::get_text(win::window_from_id(dlg, kReviewButton), 100), "Re~view changes...");
    auto* button = qobject_cast<QPushButton*>(win::widget_of(win::window_from_id(dlg, kReviewButton)));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->accessibleName().toStdString(), "Review changes...");
    EXPECT_EQ(button->text().toStdString(), "Re&view changes...");
    EXPECT_EQ(mnemonics, (std::vector<char>{'S', 'X', 'R', 'V'}));
    // Below the row of the three choices, which stay where they were.
    const win::Rect save = win::window_rect(win::window_from_id(dlg, kSaveButton));
    const win::Rect review = win::window_rect(win::window_from_id(dlg, kReviewButton));
    EXPECT_GT(review.y, save.y + save.cy);
    EXPECT_EQ(review.x, save.x);
    click(dlg, kReturnButton);
  });
  EXPECT_FALSE(dv::closing);
  end_run();
}

TEST_F(Review, ListsWhatTheSaveThenWritesWithItsDiffAndWritesNothingItself) {
  change_local_address("10.1.2.3");
  const Tree before = stamped();
  const Tree files_before = files_now();
  Shown shown;
  std::vector<win::Answer> answers;
  close([&](win::Window dlg) {
    shown = review(dlg);
    EXPECT_EQ(stamped(), before) << testsupport::tree_difference(before, stamped());
    // The save asks as it would have; the review took the default answers, which the user
    // gives here too.
    for (const win::ShownBox& b : win::message_box_log()) answers.push_back(b.answer);
    win::script_answers(answers);
    click(dlg, kSaveButton);
  });
  ASSERT_TRUE(dv::closing);
  end_run();
  const Tree after = files_now();

  EXPECT_EQ(shown.list_name, "Files the save would change, create or remove:");
  EXPECT_EQ(shown.text_name, "Differences in the selected file:");
  EXPECT_EQ(shown.close_name, "Close");
  EXPECT_TRUE(shown.text_read_only);
  ASSERT_FALSE(shown.rows.empty());
  ASSERT_EQ(shown.rows.size(), shown.texts.size());
  // The save's question whether the system files may be changed comes first, answered Yes.
  size_t first_file = 0;
  if (shown.rows[0] == "Messages of the save") {
    first_file = 1;
    EXPECT_NE(shown.texts[0].find("The review took the answer Yes; Save asks you."), std::string::npos)
        << shown.texts[0];
  }
  EXPECT_EQ(first_file, 1u) << "the NetBEUI over SNA save asks whether the system files may be changed";

  // Exactly the files the save changed, each with the diff of what it wrote.
  std::vector<std::string> listed, changed;
  for (size_t i = first_file; i < shown.rows.size(); ++i) {
    const std::string file = file_of_row(shown.rows[i]);
    listed.push_back(host_relative(file));
    const std::optional<std::string> was = at(files_before, file), now = at(after, file);
    EXPECT_NE(was, now) << file << " is listed, but the save left it as it was";
    EXPECT_EQ(shown.texts[i], dv::admin::unified_diff(file, was, now)) << file;
    std::string folded = shown.texts[i];
    for (size_t p; (p = folded.find("\r\n")) != std::string::npos;) folded.erase(p, 1);
    EXPECT_EQ(shown.widget_texts[i], folded) << file;
  }
  for (const auto& [path, bytes] : after)
    if (!files_before.count(path) || files_before.at(path) != bytes) changed.push_back(path);
  for (const auto& [path, bytes] : files_before)
    if (!after.count(path)) changed.push_back(path);
  auto upper_sorted = [](std::vector<std::string> v) {
    for (std::string& s : v)
      for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::sort(v.begin(), v.end());
    return v;
  };
  EXPECT_EQ(upper_sorted(listed), upper_sorted(changed));
  // The Sockets over SNA change itself is among them.
  EXPECT_NE(std::find(listed.begin(), listed.end(), "C/SOCKSNA/QXSTART.CMD"), listed.end());
}

TEST_F(Review, ASaveAfterAReviewWritesWhatASaveWithoutItWrites) {
  std::map<std::string, Tree> runs;
  for (const bool reviewed : {true, false}) {
    if (!reviewed) {
      dv::shell::reset_program_state();
      dv::notebook::components() = dv::shell::default_components();
      start_run();
    }
    change_local_address("10.1.2.3");
    win::clear_message_box_log();
    close([&](win::Window dlg) {
      std::vector<win::Answer> defaults;
      if (reviewed) {
        (void)review(dlg);
        for (const win::ShownBox& b : win::message_box_log()) defaults.push_back(b.answer);
        ASSERT_FALSE(defaults.empty());
        EXPECT_FALSE(dv::closing);
        EXPECT_TRUE(dv::SNA_any_change);
      } else {
        defaults = {win::answer_yes, win::answer_ok};
      }
      win::script_answers(defaults);
      click(dlg, kSaveButton);
    });
    ASSERT_TRUE(dv::closing);
    end_run();
    runs[reviewed ? "after a review" : "without one"] = files_now();
  }
  EXPECT_EQ(runs["after a review"], runs["without one"])
      << testsupport::tree_difference(runs["without one"], runs["after a review"]);
  EXPECT_NE(runs["without one"].at("C/SOCKSNA/QXSTART.CMD").find("10.1.2.3"), std::string::npos);
}

TEST_F(Review, ASaveThatStopsIsToldInsteadOfTheFilesAndTheNotebookStays) {
  change_local_address("10.1.2.300");
  const Tree before = stamped();
  Shown shown;
  close([&](win::Window dlg) {
    shown = review(dlg);
    // Back in the close dialog, the focus where it was, though the save turned to a page.
    EXPECT_EQ(win::focus_window(), win::window_from_id(dlg, kReviewButton));
    click(dlg, kReturnButton);
  });
  EXPECT_FALSE(dv::closing);
  EXPECT_EQ(stamped(), before) << testsupport::tree_difference(before, stamped());
  ASSERT_EQ(shown.rows, std::vector<std::string>{"The save stops"});
  // The fault is the one the page's status line shows, as Save would show it there.
  const std::string status = win::nb_status_text(dv::hwndNotebook, dv::ulPageSnaId[0]);
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(shown.texts[0], "Save changes and exit stops here, and nothing is written:\n\n" + status + "\n");
  EXPECT_EQ(win::nb_top_page(dv::hwndNotebook), dv::ulPageSnaId[0]);

  // Mended, the run saves as ever.
  change_local_address("10.1.2.3");
  close([&](win::Window dlg) {
    win::script_answers({win::answer_yes, win::answer_ok});
    click(dlg, kSaveButton);
  });
  ASSERT_TRUE(dv::closing);
  end_run();
  EXPECT_NE(get("C:\\SOCKSNA\\QXSTART.CMD").find("10.1.2.3"), std::string::npos);
}

// The rows as the window lists them: a file by what happens to it, the save's messages first
// with the answers taken, the fault alone when the save stops.
TEST(ReviewRows, NameEachFileByWhatHappensToItAndTellTheMessagesFirst) {
  dv::SaveReview r;
  auto change = [](const char* path, const char* action, const char* backup_of) {
    dv::admin::CheckedChange c;
    c.path = path;
    c.action = action;
    c.backup_of = backup_of;
    c.diff = std::string("--- ") + path + "\n";
    return c;
  };
  r.changes = {change("C:\\CONFIG.SYS", "modify", ""), change("C:\\CONFIG.BK1", "create", "C:\\CONFIG.SYS"),
               change("C:\\CONFIG.BK9", "modify", "C:\\CONFIG.SYS"), change("C:\\NEW.CMD", "create", ""),
               change("C:\\OLD.UPD", "remove", "")};
  r.boxes = {{"Title", "Update the files?", win::mb_yesno, win::answer_yes},
             {"Title", "Reboot.", win::mb_ok, win::answer_ok}};
  const std::vector<dv::ReviewRow> rows = dv::review_rows(r);
  std::vector<std::string> titles;
  for (const dv::ReviewRow& row : rows) titles.push_back(row.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Messages of the save", "C:\\CONFIG.SYS (changed)",
                                              "C:\\CONFIG.BK1 (created, the backup of C:\\CONFIG.SYS)",
                                              "C:\\CONFIG.BK9 (changed, the backup of C:\\CONFIG.SYS)",
                                              "C:\\NEW.CMD (created)", "C:\\OLD.UPD (removed)"}));
  EXPECT_EQ(rows[0].text,
            "Title\nUpdate the files?\nThe review took the answer Yes; Save asks you.\n\nTitle\nReboot.\n");
  EXPECT_EQ(rows[1].text, "--- C:\\CONFIG.SYS\n");

  // Messages and no file: the messages say so too.
  r.changes.clear();
  ASSERT_EQ(dv::review_rows(r).size(), 1u);
  EXPECT_TRUE(dv::review_rows(r)[0].text.ends_with("\nThe save changes no file.\n"));
  // Nothing at all: no row (the window says the save changes no file).
  r.boxes.clear();
  EXPECT_TRUE(dv::review_rows(r).empty());
  // A save that stops tells its faults and its messages, and no file.
  r.stops = true;
  r.faults = {"The IP address is not valid."};
  r.boxes = {{"Title", "Not saved.", win::mb_ok, win::answer_ok}};
  r.changes = {change("C:\\CONFIG.SYS", "modify", "")};
  ASSERT_EQ(dv::review_rows(r).size(), 1u);
  EXPECT_EQ(dv::review_rows(r)[0].title, "The save stops");
  EXPECT_EQ(dv::review_rows(r)[0].text,
            "Save changes and exit stops here, and nothing is written:\n\nThe IP address is not valid.\n\nTitle\n"
            "Not saved.\n");
}

}  // namespace
}  // namespace shelltest
