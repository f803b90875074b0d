#pragma once
// Dialog templates: the text format documented in platform/window.h, parsed into a plain
// description that load_dialog turns into windows. No Qt here (the parser is fuzzed).
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/records.h"

namespace win::detail {

struct ControlTemplate {
  Kind kind = Kind::ltext;
  int id = -1;
  std::string text;  // "~" still marks the mnemonic
  Rect units;
  bool group = false, disabled = false, hidden = false, read_only = false, multisel = false, help = false;
  bool status = false;  // STATUS: a static text that is the dialog's status line
  int limit = 32;
};

struct DialogTemplate {
  int number = 0;
  std::string title;
  Rect units;
  bool frame = false, visible = false;
  std::vector<ControlTemplate> controls;
};

// Parses one template. On failure returns false and puts "line <n>: <what>" into `error`.
bool parse_dialog_template(std::string_view text, DialogTemplate& out, std::string* error);

// The template text registered under `id` (register_template) or embedded as
// "dialogs/<id>.dlg"; nullptr when there is none.
const std::string* find_template_text(int id);

}  // namespace win::detail
