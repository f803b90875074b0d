// The Qt side's table: what the window layer reaches through platform/window/bridge.h.
#include "platform/window/bridge.h"

// Hands the window layer one constant table that pairs each bridge slot with the Qt side's
// function for it. C linkage keeps the name unmangled and default visibility exports it, so a
// lookup by name in the loaded module finds it.
extern "C" __attribute__((visibility("default"))) const win::detail::QtBridge* devadodu_qt_bridge() {
  using namespace win::detail::qtw;
  // A slot left out here would be null, and the forwarders in bridge.cpp test only the table
  // pointer before calling through it.
  static const win::detail::QtBridge table = {
      .size = sizeof(win::detail::QtBridge),
      .application_exists = application_exists,
      .start = start,
      .stop = stop,
      .char_box = qt_char_box,
      .screen_rect = qt_screen_rect,
      .create_dialog_widgets = qt_create_dialog_widgets,
      .sync = qt_sync,
      .sync_notebook = qt_sync_notebook,
      .attach_page = qt_attach_page,
      .set_focus = qt_set_focus,
      .destroy = qt_destroy,
      .show_dialog = qt_show_dialog,
      .run_modal = qt_run_modal,
      .end_modal = qt_end_modal,
      .wake_queue = qt_wake_queue,
      .run_loop = qt_run_loop,
      .exit_loops = qt_exit_loops,
      .window_rect = qt_window_rect,
      .move = qt_move,
      .beep = qt_beep,
      .process_events = qt_process_events,
      .message_box = qt_message_box,
      .set_pointer = set_pointer,
      .file_dialog = file_dialog,
      .help_show = help_show,
      .help_visible = help_visible,
      .help_close = help_close,
  };
  return &table;
}
