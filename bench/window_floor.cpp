// The floor of an interactive start (bench/startup.sh): a bare Qt window with as many pages
// as the program's notebook, each holding what a typical page template holds (a title, five
// labelled entry fields, two check boxes, three push buttons, a status line), shown with the
// first field focused, after which the event loop ends at once. Usage: window_floor PAGES
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <cstdlib>

// Ends the run once the window has been painted the first time: shown, as the program is.
class Window : public QTabWidget {
 protected:
  void paintEvent(QPaintEvent* e) override {
    QTabWidget::paintEvent(e);
    if (!painted_) QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    painted_ = true;
  }

 private:
  bool painted_ = false;
};

int main(int argc, char** argv) {
  const int pages = argc > 1 ? std::atoi(argv[1]) : 1;
  int one = 1;
  QApplication app(one, argv);
  Window window;
  window.setWindowTitle(QStringLiteral("Floor"));
  window.setTabPosition(QTabWidget::East);
  window.resize(640, 420);
  QLineEdit* first = nullptr;
  for (int i = 0; i < pages; ++i) {
    auto* page = new QWidget;
    auto* title = new QLabel(QStringLiteral("Configure page %1").arg(i + 1), page);
    title->setGeometry(12, 4, 560, 18);
    for (int f = 0; f < 5; ++f) {
      auto* label = new QLabel(QStringLiteral("Field %1 of the page:").arg(f + 1), page);
      label->setGeometry(28, 60 + 30 * f, 220, 18);
      auto* edit = new QLineEdit(page);
      edit->setMaxLength(15);
      edit->setGeometry(260, 56 + 30 * f, 150, 24);
      if (!first) first = edit;
    }
    auto* check1 = new QCheckBox(QStringLiteral("&Start automatically"), page);
    check1->setGeometry(28, 30, 400, 20);
    auto* check2 = new QCheckBox(QStringLiteral("Keep a &trace"), page);
    check2->setGeometry(28, 214, 400, 20);
    const char* buttons[] = {"&Undo", "Help", "&Save"};
    for (int b = 0; b < 3; ++b) {
      auto* button = new QPushButton(QString::fromLatin1(buttons[b]), page);
      button->setGeometry(16 + 200 * b, 250, 120, 28);
    }
    auto* status = new QLabel(QStringLiteral("Status"), page);
    status->setFrameShape(QFrame::Panel);
    status->setGeometry(8, 290, 560, 36);
    window.addTab(page, QStringLiteral("Page %1").arg(i + 1));
  }
  window.show();
  if (first) first->setFocus();
  return app.exec();
}
