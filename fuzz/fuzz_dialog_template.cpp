// libFuzzer target for dialog templates. The input is a template text. It is parsed, and then
// loaded as a dialog without a display, which builds every control record from it.
//
// Properties:
//  - parsing never crashes, and a refusal names a line ("line <n>: ...");
//  - an accepted template loads exactly when its number is the one asked for, with one
//    control record per control, each found by its id and holding its text, limit and flags;
//  - destroying the dialog leaves none of its windows behind.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/dialog_template.h"
#include "platform/window/window.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  static bool started = win::initialize(win::Mode::headless);
  (void)started;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  win::detail::DialogTemplate t;
  std::string err;
  bool ok = win::detail::parse_dialog_template(text, t, &err);
  if (!ok) {
    check(err.rfind("line ", 0) == 0, "a refusal names its line");
    return 0;
  }
  constexpr int kNumber = 42;
  win::register_template(kNumber, text);
  win::Window d = win::load_dialog(win::kDesktop, win::kDesktop, nullptr, kNumber);
  check((d != 0) == (t.number == kNumber), "loads exactly when the number matches");
  if (!d) return 0;
  std::vector<win::Window> made;
  for (const auto& c : t.controls) {
    if (c.id == -1) continue;
    win::Window w = win::window_from_id(d, c.id);
    check(w != 0, "every control is found by its id");
    made.push_back(w);
  }
  // The first control with an id answers for it; its record holds what the template said.
  for (const auto& c : t.controls) {
    if (c.id == -1) continue;
    win::Window w = win::window_from_id(d, c.id);
    bool first = true;
    for (const auto& o : t.controls) {
      if (&o == &c) break;
      if (o.id == c.id) first = false;
    }
    if (!first) continue;
    check(win::get_text(w, 1u << 20) == c.text, "the control holds its text");
    check(win::is_enabled(w) == !c.disabled, "DISABLED is kept");
    if (c.kind == win::detail::Kind::entry) check(win::text_limit(w) == c.limit, "LIMIT is kept");
  }
  win::destroy_window(d);
  check(!win::is_window(d), "the dialog is gone");
  for (win::Window w : made) check(!win::is_window(w), "its controls are gone");
  return 0;
}
