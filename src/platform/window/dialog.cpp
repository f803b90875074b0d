// Dialogs from templates, modal processing and dismissal.
#include <cstdio>
#include <vector>

#include "platform/window/dialog_template.h"
#include "platform/window/widget_side.h"

namespace win {
using namespace detail;

namespace {
void template_error(int id, const std::string& what) {
  std::fprintf(stderr, "devadodu: dialog template %d: %s\n", id, what.c_str());
}

WindowProc standard_proc(Kind k) {
  switch (k) {
    case Kind::entry: return entry_standard_proc;
    case Kind::notebook: return notebook_proc;
    default: return control_proc;
  }
}

bool takes_focus(const Record& r) {
  switch (r.kind) {
    case Kind::entry: case Kind::pushbutton: case Kind::defpushbutton: case Kind::checkbox:
    case Kind::radiobutton: case Kind::listbox:
      return r.enabled && r.visible;
    default:
      return false;
  }
}

// The modal dialogs dialog_box runs, innermost last, each with where the focus goes after it.
struct Modal {
  Window dialog;
  Window focus_after;
};
std::vector<Modal>& modal_stack() {
  static std::vector<Modal> stack;
  return stack;
}

// A dialog that did not place the focus itself starts on its first control that takes one.
void focus_first(Record& dlg) {
  for (Window c : dlg.children)
    if (Record* r = find(c); r && takes_focus(*r)) {
      set_focus(c);
      return;
    }
}
}  // namespace

void detail::focus_asked(Window w) {
  if (!modal_stack().empty() && dialog_of(w) != modal_stack().back().dialog) modal_stack().back().focus_after = w;
}

Window load_dialog(Window parent, Window owner, WindowProc proc, int tid, void* create_param) {
  const std::string* text = find_template_text(tid);
  if (!text) {
    template_error(tid, "not found");
    return 0;
  }
  DialogTemplate t;
  std::string err;
  if (!parse_dialog_template(*text, t, &err)) {
    template_error(tid, err);
    return 0;
  }
  if (t.number != tid) {
    template_error(tid, "the template says DIALOG " + std::to_string(t.number));
    return 0;
  }
  if (parent == 0) parent = kDesktop;
  if (parent != kDesktop && !find(parent)) {
    template_error(tid, "parent window does not exist");
    return 0;
  }
  if (owner != 0 && owner != kDesktop && !find(owner)) owner = 0;
  Record& dlg = create_record(Kind::frame, parent, owner, tid, proc ? proc : default_dialog_proc);
  Window h = dlg.handle;
  dlg.template_id = tid;
  dlg.text = t.title;
  dlg.frame_style = t.frame;
  dlg.visible = t.visible;
  dlg.units = t.units;
  dlg.px = units_to_pixels(dlg, t.units);
  for (const ControlTemplate& c : t.controls) {
    Record& r = create_record(c.kind, h, h, c.id, standard_proc(c.kind));
    r.text = c.text;
    r.units = c.units;
    r.px = units_to_pixels(dlg, c.units);
    r.group = c.group;
    r.enabled = !c.disabled;
    r.visible = !c.hidden;
    r.read_only = c.read_only;
    r.multisel = c.multisel;
    r.help_button = c.help;
    r.status_line = c.status;
    r.limit = c.limit;
  }
  Record* d = find(h);
  if (interactive()) widget_side()->create_dialog_widgets(*d);
  Result focus_set = send_message(h, msg_init_dialog, 0, reinterpret_cast<Param>(create_param));
  d = find(h);
  if (!d) return 0;  // destroyed itself while starting
  if (d->visible) {
    if (d->widget) widget_side()->show_dialog(*d);
    if (!focus_set && parent == kDesktop) focus_first(*d);
  }
  return h;
}

int process_dialog(Window dlg) {
  Record* r = find(dlg);
  if (!r) return -1;
  r->modal = true;
  int result;
  if (r->dismissed) {
    result = r->result;  // dismissed while it was being set up
  } else if (interactive()) {
    if (dialog_of(focus_window()) != dlg) focus_first(*r);
    show(dlg, true);
    result = (r = find(dlg)) ? widget_side()->run_modal(*r) : answer_cancel;
  } else {
    if (dialog_of(focus_window()) != dlg) focus_first(*r);
    show(dlg, true);
    // Nobody can answer a dialog without a display: what is queued runs, then it is cancelled.
    bool quit = false;
    while ((r = find(dlg)) && !r->dismissed && dispatch_one(&quit)) {
      if (quit) {
        post_quit();
        break;
      }
    }
    r = find(dlg);
    if (r && !r->dismissed) {
      std::fprintf(stderr, "%s: (dialog %d, no display) -> Cancel\n", r->text.c_str(), r->template_id);
      dismiss_dialog(dlg, answer_cancel);
    }
    r = find(dlg);
    result = r ? r->result : answer_cancel;
  }
  if ((r = find(dlg))) {
    r->modal = false;
    r->dismissed = false;  // it may be processed again
  }
  return result;
}

int dialog_box(Window parent, Window owner, WindowProc proc, int tid, void* create_param) {
  Window d = load_dialog(parent, owner, proc, tid, create_param);
  if (!d) return -1;
  // The focus goes back where it was, or where the program sent it while the dialog ran.
  modal_stack().push_back({d, focus_window()});
  int result = process_dialog(d);
  Window back = modal_stack().back().focus_after;
  modal_stack().pop_back();
  destroy_window(d);
  if (find(back) && focus_window() != back) set_focus(back);
  return result;
}

}  // namespace win
