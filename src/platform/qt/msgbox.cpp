// The interactive message box: title, text, the buttons of the style and its icon, owned by
// the owner's window so it stays in front of it.
#include <QMessageBox>
#include <QPushButton>

#include "platform/qt/side.h"

namespace win::detail {
namespace {

QString latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

QMessageBox::Icon icon_of(unsigned style) {
  if (style & mb_icon_error) return QMessageBox::Critical;
  if (style & mb_icon_warning) return QMessageBox::Warning;
  if (style & mb_icon_question) return QMessageBox::Question;
  if (style & mb_icon_information) return QMessageBox::Information;
  return QMessageBox::NoIcon;
}

struct Choice {
  Answer answer;
  QMessageBox::StandardButton button;
};

std::vector<Choice> choices_of(unsigned style) {
  switch (style & mb_buttons_mask) {
    case mb_okcancel: return {{answer_ok, QMessageBox::Ok}, {answer_cancel, QMessageBox::Cancel}};
    case mb_yesno: return {{answer_yes, QMessageBox::Yes}, {answer_no, QMessageBox::No}};
    case mb_yesnocancel:
      return {{answer_yes, QMessageBox::Yes}, {answer_no, QMessageBox::No}, {answer_cancel, QMessageBox::Cancel}};
    case mb_retrycancel: return {{answer_retry, QMessageBox::Retry}, {answer_cancel, QMessageBox::Cancel}};
    default: return {{answer_ok, QMessageBox::Ok}};
  }
}

}  // namespace

Answer QtSide::message_box(Window owner, const std::string& text, const std::string& title, unsigned style) {
  QWidget* parent = widget_of(owner);
  if (parent) parent = parent->window();
  QMessageBox box(icon_of(style), latin1(title), latin1(text), QMessageBox::NoButton, parent);
  box.setTextFormat(Qt::PlainText);
  box.setAccessibleName(latin1(title));
  box.setAccessibleDescription(latin1(text));
  std::vector<Choice> choices = choices_of(style);
  for (const Choice& c : choices) box.addButton(c.button);
  // The first button is the default, as on the workstation; Esc takes the one that gives up.
  box.setDefaultButton(choices.front().button);
  box.setEscapeButton(choices.back().button);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  for (const Choice& c : choices)
    if (clicked && box.standardButton(clicked) == c.button) return c.answer;
  // Closed by the window manager: the answer that gives up.
  return choices.back().answer;
}

}  // namespace win::detail
