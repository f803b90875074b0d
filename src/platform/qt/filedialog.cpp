// Qt's own (non-native) file dialog on a host directory, for the file-open dialog and for
// choosing the workstation's directory.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "platform/qt/side.h"

namespace win::detail {
namespace {
// Two blocking pickers, one for a directory and one for a file, each return the chosen path, or
// nullopt if the user cancels or nothing is selected. Paths enter and leave in the host's local
// 8-bit encoding, while titles and names are read as Latin-1. Each dialog is set up completely and
// centred before exec() runs its own event loop.
QString from_host(const std::string& s) { return QString::fromLocal8Bit(s.data(), static_cast<qsizetype>(s.size())); }

void center_on_screen(QFileDialog& dlg) {
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    // The dialog has not been shown yet, so its size hint stands in for its final size.
    QSize size = dlg.sizeHint();
    QRect g = s->geometry();
    // Adding the screen's origin matters where it is not 0: at x 100, width 1920 and a 640 wide
    // dialog, x is 100 + 640 = 740.
    dlg.move(g.x() + (g.width() - size.width()) / 2, g.y() + (g.height() - size.height()) / 2);
  }
}
}  // namespace

std::optional<std::string> QtSide::directory_dialog(const std::string& title, const std::string& host_dir) {
  QFileDialog dlg(nullptr, QString::fromLatin1(title.c_str()), from_host(host_dir));
  dlg.setOption(QFileDialog::DontUseNativeDialog);  // the same dialog as the program's other one
  dlg.setFileMode(QFileDialog::Directory);
  dlg.setOption(QFileDialog::ShowDirsOnly);
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setAccessibleName(QString::fromLatin1(title.c_str()));
  center_on_screen(dlg);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
  QByteArray chosen = dlg.selectedFiles().first().toLocal8Bit();
  return std::string(chosen.constData(), static_cast<size_t>(chosen.size()));
}

std::optional<std::string> QtSide::file_dialog(Window owner, const std::string& title, const std::string& host_dir,
                                               const std::string& name, bool pattern) {
  QWidget* parent = widget_of(owner);
  QFileDialog dlg(parent ? parent->window() : nullptr, QString::fromLatin1(title.c_str()), from_host(host_dir));
  dlg.setOption(QFileDialog::DontUseNativeDialog);  // native dialogs would leave the workstation
  dlg.setFileMode(QFileDialog::AnyFile);            // a log file may not exist yet
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setAccessibleName(QString::fromLatin1(title.c_str()));
  // A pattern limits which files are listed; a plain name is preselected, and an empty one selects
  // nothing.
  if (pattern) dlg.setNameFilter(QString::fromLatin1(name.c_str()));
  else if (!name.empty()) dlg.selectFile(QString::fromLatin1(name.c_str()));
  if (auto* box = dlg.findChild<QDialogButtonBox*>()) {
    QPushButton* help = box->addButton(QDialogButtonBox::Help);
    // The handle is captured by value and checked at each click, because the owner can close while
    // exec() runs.
    QObject::connect(help, &QPushButton::clicked, [owner] {
      if (is_window(owner)) send_message(owner, msg_help, 0, cmdsrc_pushbutton);
    });
  }
  center_on_screen(dlg);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
  QByteArray chosen = dlg.selectedFiles().first().toLocal8Bit();
  return std::string(chosen.constData(), static_cast<size_t>(chosen.size()));
}

}  // namespace win::detail
