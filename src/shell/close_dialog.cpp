// Ending the run: the close request compares the change flags and, when something changed,
// asks in the close dialog whether to save, discard or go back to the pages.
#include "platform/window/window.h"
#include "notebook/component.h"
#include "shell/devadodu.h"
#include "notebook/globals.h"
#include "resources/strings.h"
#include "shell/review.h"

namespace dv {
namespace {

inline constexpr int kCloseDialogTemplate = 3100;
inline constexpr int kSaveButton = 28;
inline constexpr int kExitButton = 1;
inline constexpr int kReturnButton = 2;
inline constexpr int kReviewButton = 3;
inline constexpr int kReviewButtonText = 4461;  // "Re~view changes..."
inline constexpr int kKeysHelpPanel = 10;

win::Window g_close_dialog = 0;

void exit_without_saving() {
  closing = true;
  for (const notebook::Component& c : notebook::components()) {
    if (c.discard_slot < 0) continue;
    win::Window page = notebook::page_window(c, c.discard_slot);
    if (page != 0) win::send_message(page, UM_DISCARD);
  }
}

}  // namespace

win::Window close_dialog_window() { return g_close_dialog; }

bool save_changes() {
  closing = true;
  for (const notebook::Component& c : notebook::components()) {
    if (c.save_step != nullptr && !c.save_step()) {
      closing = false;
      return false;
    }
  }
  return true;
}

void close_request() {
  for (const notebook::Component& c : notebook::components())
    if (c.close_request != nullptr) c.close_request();
  if (notebook::any_section_changed()) {
    // The choice is carried out once the dialog is gone and the focus is back on the pages,
    // so that a check that fails shows its fault on them, where it stays.
    switch (win::dialog_box(win::kDesktop, hwndMainWindow, cfg_close_proc, kCloseDialogTemplate)) {
      case kSaveButton: (void)save_changes(); break;
      case kExitButton: exit_without_saving(); break;
      default: break;
    }
  } else {
    closing = true;
  }
  if (closing) win::post_quit();
}

win::Result cfg_close_proc(win::Window w, win::Msg m, win::Param p1, win::Param p2) {
  switch (m) {
    case win::msg_init_dialog:
      g_close_dialog = w;
      win::set_item_text(w, kReviewButton, res::load_string(kReviewButtonText));
      center_dialog_box(w);
      return 0;
    case win::msg_command:
      switch (p1) {
        case kSaveButton:
        case kExitButton:
          win::dismiss_dialog(w, static_cast<int>(p1));
          return 0;
        case kReturnButton:
          closing = false;
          win::dismiss_dialog(w, kReturnButton);
          return 0;
        case kReviewButton:
          // The dialog stays: after the review the user still chooses here, from the button (a
          // save that stops may have turned the notebook to the page concerned, and its field).
          show_save_review(w, review_save());
          win::set_focus(win::window_from_id(w, kReviewButton));
          return 0;
        default:
          return 0;
      }
    case win::msg_key: {
      // Esc means Return: nothing is saved or lost by a key pressed in passing.
      win::KeyEvent k = win::decode_key(p1, p2);
      if (!k.is_release() && k.is_virtual() && k.vk == win::vk_esc) {
        closing = false;
        win::dismiss_dialog(w, kReturnButton);
        return 1;
      }
      return win::default_dialog_proc(w, m, p1, p2);
    }
    case win::msg_close:
      // Closing the dialog's own window ends the run, but the pages still save at the end.
      closing = true;
      win::dismiss_dialog(w, 0);
      return 0;
    case win::msg_query_keys_help:
      return kKeysHelpPanel;
    case win::msg_destroy:
      if (g_close_dialog == w) g_close_dialog = 0;
      return win::default_dialog_proc(w, m, p1, p2);
    default:
      return win::default_dialog_proc(w, m, p1, p2);
  }
}

}  // namespace dv
