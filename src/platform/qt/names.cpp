// What assistive technology calls controls: a field by the whole of the label before it,
// however many lines it has; a radio group by its question; controls in a group box by its
// title. The mnemonic of a label takes the focus to its field.
#include <QLabel>
#include <algorithm>

#include "platform/qt/side.h"

namespace win::detail {
namespace {

bool is_static(Kind k) { return k == Kind::ltext || k == Kind::rtext || k == Kind::ctext; }

// The static texts that are the label of the control at `at`: the run of static texts just
// before it that are lines of one text (the same kind and left edge, each right under the
// one before), so a label of two lines names its field with both.
std::vector<Record*> label_lines(const Record& dlg, size_t at) {
  std::vector<Record*> lines;
  while (at > 0) {
    Record* r = find(dlg.children[at - 1]);
    if (!r || !is_static(r->kind)) break;
    if (!lines.empty()) {
      const Rect &u = r->units, &below = lines.back()->units;
      int gap = below.y - (u.y + u.cy);
      if (r->kind != lines.back()->kind || u.x != below.x || gap < 0 || gap > 2) break;
    }
    lines.push_back(r);
    --at;
  }
  std::reverse(lines.begin(), lines.end());
  return lines;
}

QString joined(const std::vector<Record*>& lines) {
  QString text;
  for (const Record* l : lines) text += spoken_text(l->text) + QLatin1Char(' ');
  return text.simplified();
}

// The title of the group box a control is drawn inside, if any: the box is its sibling,
// not its parent.
const Record* enclosing_box(const Record& dlg, const Record& r) {
  for (Window g : dlg.children) {
    const Record* box = find(g);
    if (!box || box == &r || box->kind != Kind::groupbox || box->text.empty()) continue;
    const Rect &b = box->units, &u = r.units;
    if (u.x >= b.x && u.y >= b.y && u.x + u.cx <= b.x + b.cx && u.y + u.cy <= b.y + b.cy) return box;
  }
  return nullptr;
}

}  // namespace

// Labels name the field that follows them, and their mnemonic takes the focus there; a
// radio group is named by its question, the group box it is drawn in or the label before it.
void link_labels(Record& dlg) {
  for (size_t i = 0; i < dlg.children.size(); ++i) {
    Record* r = find(dlg.children[i]);
    if (!r || !r->widget) continue;
    bool named_by_label = r->kind == Kind::entry || r->kind == Kind::listbox || r->kind == Kind::mle;
    // A group box between a label and its field leaves the label its field.
    size_t at = i;
    while (at > 0 && find(dlg.children[at - 1]) && find(dlg.children[at - 1])->kind == Kind::groupbox) --at;
    if (named_by_label) {
      std::vector<Record*> lines = label_lines(dlg, at);
      if (lines.empty()) {
        // A list without a label of its own is what the group box it is drawn in says.
        if (const Record* box = enclosing_box(dlg, *r)) r->widget->setAccessibleName(spoken_text(box->text));
        continue;
      }
      r->widget->setAccessibleName(joined(lines));
      for (Record* l : lines)
        if (l->widget) static_cast<QLabel*>(l->widget)->setBuddy(r->widget);
      continue;
    }
    // A check box without a text that stands before a group box sets or clears the group:
    // it is called by the group's title.
    if (r->kind == Kind::checkbox && r->text.empty() && i + 1 < dlg.children.size()) {
      if (const Record* box = find(dlg.children[i + 1]); box && box->kind == Kind::groupbox && !box->text.empty())
        r->widget->setAccessibleName(spoken_text(box->text));
      continue;
    }
    if (r->kind == Kind::radiobutton && radio_group(*r).front() == r->handle) {
      const Record* box = enclosing_box(dlg, *r);
      QString question = box ? spoken_text(box->text) : joined(label_lines(dlg, at));
      if (QWidget* group = r->widget->parentWidget(); group && group != dlg.widget) group->setAccessibleName(question);
      for (Window b : radio_group(*r))
        if (Record* x = find(b); x && x->widget && !question.isEmpty()) x->widget->setAccessibleDescription(question);
    }
  }
  // Other controls drawn inside a group box are described by its title.
  for (Window c : dlg.children) {
    Record* r = find(c);
    if (!r || !r->widget || r->kind == Kind::groupbox) continue;
    if (const Record* box = enclosing_box(dlg, *r); box && r->widget->accessibleDescription().isEmpty())
      r->widget->setAccessibleDescription(spoken_text(box->text));
  }
}

QString spoken_text(const std::string& text) {
  const std::string t = without_mnemonic(text);
  return QString::fromLatin1(t.data(), static_cast<qsizetype>(t.size())).simplified();
}

}  // namespace win::detail
