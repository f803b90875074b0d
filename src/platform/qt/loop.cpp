// The interactive message loop: Qt's event loop with the program's posted messages drained
// from it, modal loops for dialogs, and the application object that routes every key of
// our windows through their window procedures before Qt sees it.
#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>

#include "platform/qt/side.h"

namespace win::detail {
namespace {

QEventLoop* g_main_loop = nullptr;
bool g_quit = false;          // the quit message was taken; the main loop ends or does not start
bool g_wake_pending = false;  // a drain is already queued
std::map<Window, QEventLoop*> g_modal;

// The window whose procedure gets a key that `w` receives: the nearest of our widgets at or
// above it inside the same top-level window (message boxes and file dialogs are Qt's own).
Window key_target(QWidget* w) {
  for (QWidget* x = w; x; x = x->parentWidget()) {
    if (Window h = window_of(x)) return h;
    if (x->isWindow()) return 0;
  }
  return 0;
}

// True when a window procedure used the key; Qt then never sees it.
bool route_key(QWidget* receiver, QKeyEvent* e) {
  Window h = key_target(receiver);
  Record* r = find(h);
  if (!r || r->kind == Kind::entry) return false;  // entry fields route their own keys
  bool release = e->type() == QEvent::KeyRelease;
  Result used = 0;
  for (const KeyEvent& k : keys_from_qt(*e, release)) {
    auto [p1, p2] = encode_key(k);
    used |= send_message(h, msg_key, p1, p2);
    if (!find(h)) return true;  // the key closed its window
  }
  if (used) e->accept();
  return used != 0;
}

class Application : public QApplication {
 public:
  Application(int& argc, char** argv) : QApplication(argc, argv) {}

  bool notify(QObject* o, QEvent* e) override {
    QEvent::Type t = e->type();
    if ((t == QEvent::KeyPress || t == QEvent::KeyRelease) && o->isWidgetType() &&
        route_key(static_cast<QWidget*>(o), static_cast<QKeyEvent*>(e)))
      return true;
    bool done = QApplication::notify(o, e);
    // A click or Qt's own focus moves keep the record's idea of the focus right.
    if (t == QEvent::FocusIn && o->isWidgetType())
      if (Window h = window_of(static_cast<QWidget*>(o))) note_focus(h);
    return done;
  }
};

void drain() {
  g_wake_pending = false;
  bool quit = false;
  while (dispatch_one(&quit)) {
    if (quit) {
      g_quit = true;
      if (g_main_loop) g_main_loop->exit(0);
      return;
    }
  }
}

std::unique_ptr<Application> g_app;

}  // namespace

bool QtSide::application_exists() { return QCoreApplication::instance() != nullptr; }

void QtSide::start(int& argc, char** argv) {
  g_app = std::make_unique<Application>(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);  // closing goes through msg_close
  install_accessibility(true);
}

void QtSide::stop() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  install_accessibility(false);
  g_app.reset();
}

void QtSide::wake_queue() {
  if (g_wake_pending || !QCoreApplication::instance()) return;
  g_wake_pending = true;
  QMetaObject::invokeMethod(QCoreApplication::instance(), &drain, Qt::QueuedConnection);
}

void QtSide::run_loop() {
  if (g_quit) {
    g_quit = false;
    return;
  }
  QEventLoop loop;
  QEventLoop* outer = g_main_loop;
  g_main_loop = &loop;
  wake_queue();  // what was posted before the loop started
  loop.exec();
  g_main_loop = outer;
  g_quit = false;
}

void QtSide::exit_loops() {
  for (auto& [h, loop] : g_modal) loop->exit(0);
  if (g_main_loop) g_main_loop->exit(0);
}

int QtSide::run_modal(Record& dlg) {
  Window h = dlg.handle;
  if (QWidget* w = dlg.widget; w && w->isWindow()) {
    // Modality must be set while the window is hidden.
    if (w->windowModality() != Qt::ApplicationModal) {
      w->hide();
      w->setWindowModality(Qt::ApplicationModal);
    }
    show_dialog(dlg);
  }
  Record* r = find(h);
  if (!r || r->dismissed) return r ? r->result : answer_cancel;
  QEventLoop loop;
  g_modal[h] = &loop;
  QPointer<QWidget> modal = r->widget;
  help_over_modal(modal, true);
  wake_queue();
  loop.exec(QEventLoop::DialogExec);
  g_modal.erase(h);
  help_over_modal(modal, false);
  r = find(h);
  return r ? r->result : answer_cancel;
}

void QtSide::end_modal(Record& dlg) {
  if (auto it = g_modal.find(dlg.handle); it != g_modal.end()) it->second->exit(0);
}

void QtSide::process_events() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtSide::set_pointer(Pointer p) {
  // One shape at a time: the arrow is no override at all.
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  if (p == Pointer::wait) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  else if (p == Pointer::text) QApplication::setOverrideCursor(QCursor(Qt::IBeamCursor));
}

}  // namespace win::detail
