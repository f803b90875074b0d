#pragma once
// The help facility: one help instance per run, built from help table 1 (the program's
// embedded help tables, src/resources/help/*.tbl) and a help library (DEVADODU.HLP on the
// workstation). Panels are shown by number in a help window; F1 shows the panel of the
// control with the focus through the help subtable of its dialog, else the dialog's extended
// help panel (the panel with the dialog's own number). Headless: no window is ever shown,
// the panel asked for is only recorded.
//
// Help library format (plain text, UTF-8): a panel starts with a line
//   .panel <number> <title>
// and its body is every line up to the next ".panel": paragraphs separated by blank lines,
// lines starting with "- " are list items. Lines starting with ".#" are comments; text before
// the first panel may only be comments or blank.
//
// Help table format (one statement a line, "#" comments):
//   help <dialog number> <subtable number>       -> help table 1
//   sub <subtable number> <control id> <panel>   -> the subtables
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/window.h"

namespace help {

// ---- Help tables -------------------------------------------------------------------
struct Tables {
  struct Row { int dialog = 0, subtable = 0; };
  struct SubRow { int subtable = 0, control = 0, panel = 0; };
  std::vector<Row> table1;
  std::vector<SubRow> subtables;
  int subtable_of(int dialog) const;              // 0: the dialog has no entry
  int panel_of(int subtable, int control) const;  // 0: the control has no entry
  bool has_dialog(int dialog) const { return subtable_of(dialog) != 0; }
};
// Parses one table source into `out`; returns the 1-based number of the first malformed
// line, or 0.
int parse_tables(std::string_view text, Tables& out);
// The program's tables (every embedded help/*.tbl, in name order).
const Tables& program_tables();
// Tests: use these tables instead of the program's (nothing: back to the program's).
void replace_program_tables(std::optional<Tables> tables);

// ---- Help library ------------------------------------------------------------------
struct Block {
  bool list_item = false;
  std::string text;  // a paragraph's lines joined with blanks
};
struct Panel {
  int number = 0;
  std::string title;
  std::vector<Block> body;
};
struct Library {
  std::vector<Panel> panels;
  const Panel* find(int number) const;
};
// Parses a library source. Returns 0, or the 1-based line of the first fault (a malformed
// ".panel" line, text outside a panel, a panel number defined twice); a text without any
// panel returns the number of its last line plus one.
int parse_library(std::string_view text, Library& out);
// HTML for a panel (what the help window shows).
std::string panel_html(const Panel& panel);

// ---- The help instance ---------------------------------------------------------------
enum class CreateStatus {
  created,    // the library was read and parsed
  not_found,  // no instance: the library file does not exist or cannot be read
  error,      // an instance exists but reports an error: the library cannot be parsed
};
// `library` is a workstation path ("C:\VELTRO\DEVADODU.HLP").
CreateStatus create_instance(std::string_view window_title, std::string_view library);
void destroy_instance();
bool has_instance();
const Library* library();  // the instance's library, or nullptr

void associate(win::Window frame);
win::Window associated_window();
void set_active_window(win::Window page);
win::Window active_window();

// Shows panel `number` in the help window (interactive) and records it. False when there is
// no instance or the library has no such panel (the window then says so).
bool show_panel(int number);
// F1 in `focus`: the panel of the focused control through the subtable of its dialog (the
// nearest enclosing dialog that help table 1 knows, else the active window), else the extended
// help panel. Returns the panel shown, or 0. Installed as the window layer's help hook.
int show_help_for(win::Window focus);
// Keys help: asks the active window (msg_query_keys_help) for its keys-help panel.
int show_keys_help();

int last_panel();          // the panel most recently asked for, 0 before any
bool help_window_visible();

}  // namespace help
