// Hostile text on the response-file page, through every way text reaches an entry field (keys,
// paste by key and by the context menu, the middle button, a drop, an input method, the
// accessibility interface): the fields hold only what their filters and limits let through,
// and nothing typed changes what the install command file does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Before Qt: the controller's tables have a member that Qt's "slots" keyword macro would eat.
#include "shell/sections.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "notebook/globals.h"
#include "platform/desktop/desktop.h"
#include "platform/window/records.h"
#include "response/cidpage.h"
#include "support/entry_input.h"
#include "response/cidpage_fixture.h"
#include "support/child_run.h"
#include "support/keys.h"

namespace cidpagetest {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using namespace dv;

constexpr int kSaveAndExit = 28;

QLineEdit* edit_of(win::Window w) { return static_cast<QLineEdit*>(win::widget_of(w)); }

QString latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

using testsupport::click_menu_item;

// Keys as a keyboard gives them, control characters included: the keys that make them, and a
// key of no known kind carrying the character for the rest.
void type_keys(win::Window f, std::string_view text) {
  QWidget* w = edit_of(f);
  win::set_focus(f);
  for (unsigned char c : text) {
    switch (c) {
      case '\r': case '\n': QTest::keyClick(w, Qt::Key_Return); break;
      case '\t': QTest::keyClick(w, Qt::Key_Tab); break;
      case 0x1B: QTest::keyClick(w, Qt::Key_Escape); break;
      case 0x7F: QTest::keyClick(w, Qt::Key_Delete); break;
      default:
        if (c >= 0x20 && c < 0x7F)
          QTest::keyClick(w, static_cast<char>(c));
        else
          QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(QChar(c)), Qt::NoModifier);
    }
  }
}

struct Way {
  const char* what;
  std::function<void(win::Window, std::string_view)> put;
};

const std::vector<Way>& ways() {
  static const std::vector<Way> all = {
      {"typed keys", type_keys},
      {"Ctrl+V", [](win::Window f, std::string_view t) { testsupport::paste(f, t); }},
      {"context menu Paste",
       [](win::Window f, std::string_view t) {
         QApplication::clipboard()->setText(latin1(t));
         click_menu_item(edit_of(f), "&Paste");
       }},
      {"drop", [](win::Window f, std::string_view t) { testsupport::drop_text(edit_of(f), latin1(t)); }},
      {"input method",
       [](win::Window f, std::string_view t) {
         QInputMethodEvent preedit(latin1(t), {});
         QApplication::sendEvent(edit_of(f), &preedit);
         QInputMethodEvent commit;
         commit.setCommitString(latin1(t));
         QApplication::sendEvent(edit_of(f), &commit);
       }},
      {"accessible insert",
       [](win::Window f, std::string_view t) {
         QAccessible::queryAccessibleInterface(edit_of(f))->editableTextInterface()->insertText(0, latin1(t));
       }},
      {"accessible replace",
       [](win::Window f, std::string_view t) {
         QAccessible::queryAccessibleInterface(edit_of(f))->editableTextInterface()->replaceText(0, 0, latin1(t));
       }},
      {"accessible set value",
       [](win::Window f, std::string_view t) {
         QAccessible::queryAccessibleInterface(edit_of(f))->setText(QAccessible::Value, latin1(t));
       }},
  };
  return all;
}

const std::vector<std::string>& hostile_texts() {
  static const std::vector<std::string> all = {
      "a\"b&c|d<e>f^g%h;i",             // quotes and command separators
      "x\r\ny\nz\tq",                   // line breaks and a tab
      std::string("\x01\x07\x1b\x7f") + "k\x9b",  // control characters
      "C:\\A\" & del *.* \r\nrem",      // a path that ends its quote and runs a command
      std::string(300, 'w'),            // past every limit
  };
  return all;
}

// What a field may hold, whatever reached it: at most its limit, no control character, no
// character its filter refuses, letters in upper case.
void expect_only_filtered(const std::string& held, int limit, std::string_view refused) {
  EXPECT_LE(held.size(), static_cast<std::size_t>(limit)) << held;
  for (unsigned char c : held) {
    EXPECT_FALSE(c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) << "control character " << int(c);
    EXPECT_EQ(refused.find(static_cast<char>(c)), std::string_view::npos) << "'" << c << "' in " << held;
    EXPECT_FALSE(c >= 'a' && c <= 'z') << held;
  }
}

constexpr std::string_view kNameRefused = "\"./[]*|<>+=,;?&-\\ ";
constexpr std::string_view kPathRefused = "\"/[]*|<>+=,;?&- ";

using CidInput = CidRun;

TEST_F(CidInput, EveryWayIntoEveryFieldHoldsOnlyWhatItsFilterLetsThrough) {
  start({"/CIDSIPV2"});
  struct Target {
    int id, limit;
    std::string_view refused;
  } targets[] = {{ID_CID_NAME, 8, kNameRefused},
                 {ID_CID_FIRST_PATH, 259, kPathRefused},
                 {ID_CID_SECOND_PATH, 259, kPathRefused}};
  for (const Way& way : ways()) {
    for (const Target& t : targets) {
      for (const std::string& hostile : hostile_texts()) {
        SCOPED_TRACE(std::string(way.what) + ", field " + std::to_string(t.id) + ", text " +
                     ::testing::PrintToString(hostile));
        win::set_item_text(page(), t.id, "");
        win::set_focus(field(t.id));
        way.put(field(t.id), hostile);
        QApplication::processEvents();
        const std::string held = text(t.id);
        expect_only_filtered(held, t.limit, t.refused);
        EXPECT_EQ(edit_of(field(t.id))->text().toStdString(), held);  // shown as held
        EXPECT_FALSE(dv::closing);  // no key of it saved or closed anything
        EXPECT_TRUE(win::is_window(page()));
      }
    }
  }
  // What the filters keep of the first text, by one of the ways: the rest of the characters.
  win::set_item_text(page(), ID_CID_NAME, "");
  testsupport::paste(field(ID_CID_NAME), hostile_texts()[0]);
  EXPECT_EQ(text(ID_CID_NAME), "ABCDEF^G");
  win::set_item_text(page(), ID_CID_FIRST_PATH, "");
  testsupport::paste(field(ID_CID_FIRST_PATH), hostile_texts()[3]);
  EXPECT_EQ(text(ID_CID_FIRST_PATH), "C:\\ADEL.REM");
}

// Only an X server has a primary selection; the test runs on one of its own.
TEST_F(CidInput, TheMiddleButtonPastesThroughTheFilters) {
  if (!testsupport::in_child_on_x_server()) return;
  start({"/CIDQLT"});
  for (int id : {ID_CID_NAME, ID_CID_FIRST_PATH}) {
    SCOPED_TRACE(id);
    win::set_item_text(page(), id, "");
    QApplication::clipboard()->setText(latin1(hostile_texts()[3]), QClipboard::Selection);
    QTest::mouseClick(edit_of(field(id)), Qt::MiddleButton, {}, edit_of(field(id))->rect().center());
    QApplication::processEvents();
    EXPECT_EQ(text(id), id == ID_CID_NAME ? "C:ADELRE" : "C:\\ADEL.REM");
    EXPECT_EQ(edit_of(field(id))->text().toStdString(), text(id));
  }
}

// Every line of an install command file for `name` in C:\VELTRO\, as the kind's product.
std::string expected_command_file(const std::string& name) {
  const std::string q = "\"";
  const std::vector<std::string> lines = {
      "/* Veltro install command file */",
      "ProductName = " + q + q + q + "Sockets over SNA" + q + q + q,
      "say " + q + "This command file installs Sockets over SNA" + q,
      "say " + q + "on your workstation.  Do you want to continue?" + q,
      "say " + q + q,
      "say " + q + "Type YES and press Enter to continue." + q,
      "say " + q + "To cancel, just press Enter." + q,
      "pull Answer",
      "if substr(Answer, 1, 1) = " + q + "Y" + q + " then",
      q + "@install /X /R:C:\\VELTRO\\" + name + ".RSP /L1:" + name + ".ERR /L2:" + name + ".HST /L3:" + name +
          ".LOG /A:R /P:" + q + "ProductName" + q + " /O:DRIVE" + q,
      "if symbol('RC') = 'VAR' then exit rc",
      "exit 0",
  };
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

TEST_F(CidInput, WhatTheFiltersLetThroughChangesNothingTheCommandFileDoes) {
  start({"/CIDQLT"});
  click(ID_CID_RESTORE);  // no Sockets over SNA configuration needed
  win::set_focus(field(ID_CID_NAME));
  testsupport::paste(field(ID_CID_NAME), "a\"b&c|d");
  win::set_focus(field(ID_CID_FIRST_PATH));
  win::set_item_text(page(), ID_CID_FIRST_PATH, "");
  testsupport::paste(field(ID_CID_FIRST_PATH), hostile_texts()[3]);
  ASSERT_EQ(text(ID_CID_NAME), "ABCD");
  ASSERT_TRUE(save(kSaveAndExit));
  end_run();
  EXPECT_EQ(get("C:\\VELTRO\\ABCD.CMD"), expected_command_file("ABCD"));
  const std::string rsp = get("C:\\VELTRO\\ABCD.RSP");
  EXPECT_THAT(rsp, StartsWith("FILE = C:\\ADEL.REM\r\nCFGUPDATE = AUTO\r\n"));
  EXPECT_EQ(rsp.find("\r\nrem"), std::string::npos);
  EXPECT_TRUE(desktop::object_exists("<VELCIDRESPRFILEABCD>"));
}

TEST_F(CidInput, ANameTheCommandFileMustNotGetWritesNothingAndSaysWhy) {
  for (const char* hostile : {"a^b", "a%b%"}) {
    SCOPED_TRACE(hostile);
    start({"/CIDQLT"});
    click(ID_CID_RESTORE);
    win::set_focus(field(ID_CID_NAME));
    testsupport::paste(field(ID_CID_NAME), hostile);
    const std::string name = text(ID_CID_NAME);
    ASSERT_EQ(name.find_first_of("^%") != std::string::npos, true) << "the name filter lets ^ and % through";
    ASSERT_TRUE(save(kSaveAndExit));
    end_run({win::answer_ok, win::answer_ok});
    ASSERT_FALSE(boxes().empty());
    EXPECT_THAT(boxes().back(), HasSubstr("were not written"));
    EXPECT_FALSE(present("C:\\VELTRO\\" + name + ".RSP"));
    EXPECT_FALSE(present("C:\\VELTRO\\" + name + ".CMD"));
    EXPECT_FALSE(present("C:\\KORVO\\DESKTOP.INI"));
    win::clear_message_box_log();
  }
}

}  // namespace
}  // namespace cidpagetest
