// The window layer's calls into its widgets, passed on through the Qt side's table. Without
// that table (a headless run of the program) there are no widgets, and every call is a no-op.
#include "platform/window/bridge.h"

namespace win::detail {

void qt_char_box(int& avg_width, int& height) {
  if (const QtBridge* q = qt_bridge()) q->char_box(avg_width, height);
}
Rect qt_screen_rect() {
  const QtBridge* q = qt_bridge();
  return q ? q->screen_rect() : Rect{};
}
void qt_create_dialog_widgets(Record& dlg) {
  if (const QtBridge* q = qt_bridge()) q->create_dialog_widgets(dlg);
}
void qt_sync(Record& r) {
  if (const QtBridge* q = qt_bridge()) q->sync(r);
}
void qt_sync_notebook(Record& nb) {
  if (const QtBridge* q = qt_bridge()) q->sync_notebook(nb);
}
void qt_attach_page(Record& nb, Record& page) {
  if (const QtBridge* q = qt_bridge()) q->attach_page(nb, page);
}
void qt_set_focus(Record& r) {
  if (const QtBridge* q = qt_bridge()) q->set_focus(r);
}
void qt_destroy(Record& r) {
  if (const QtBridge* q = qt_bridge()) q->destroy(r);
}
void qt_show_dialog(Record& dlg) {
  if (const QtBridge* q = qt_bridge()) q->show_dialog(dlg);
}
// With no table nothing waits: the result already stored in the record comes back at once.
int qt_run_modal(Record& dlg) {
  const QtBridge* q = qt_bridge();
  return q ? q->run_modal(dlg) : dlg.result;
}
void qt_end_modal(Record& dlg) {
  if (const QtBridge* q = qt_bridge()) q->end_modal(dlg);
}
void qt_wake_queue() {
  if (const QtBridge* q = qt_bridge()) q->wake_queue();
}
void qt_run_loop() {
  if (const QtBridge* q = qt_bridge()) q->run_loop();
}
void qt_exit_loops() {
  if (const QtBridge* q = qt_bridge()) q->exit_loops();
}
// The record's pixel geometry stands in when there is no widget side to ask.
Rect qt_window_rect(const Record& r) {
  const QtBridge* q = qt_bridge();
  return q ? q->window_rect(r) : r.px;
}
void qt_move(Record& r, int x, int y) {
  if (const QtBridge* q = qt_bridge()) q->move(r, x, y);
}
void qt_beep() {
  if (const QtBridge* q = qt_bridge()) q->beep();
}
void qt_process_events() {
  if (const QtBridge* q = qt_bridge()) q->process_events();
}
// Without a table the question counts as cancelled, so callers never mistake silence for consent.
Answer qt_message_box(Window owner, const std::string& text, const std::string& title, unsigned style) {
  const QtBridge* q = qt_bridge();
  return q ? q->message_box(owner, text, title, style) : answer_cancel;  // only asked when shown
}

}  // namespace win::detail
