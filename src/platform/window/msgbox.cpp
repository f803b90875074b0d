// Message boxes: scripted answers, the unattended answer on standard error, and the log
// that tests read. The interactive box itself is in platform/qt/msgbox.cpp.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "platform/window/widget_side.h"
#include "text/ascii.h"

namespace win {
namespace {
// Answers message boxes from four sources, tried in order: an installed answerer, the next
// scripted answer, the interactive widget, and last the answer that gives up. The script is filled
// from the environment when the first box comes up, unless script_answers has supplied one. Each
// box is logged with its final answer; those settled by the script or by giving up are also
// written to standard error.
std::vector<ShownBox> g_log;
std::deque<Answer> g_script;
BoxAnswerer g_answerer;
bool g_env_read = false;

const char* answer_name(Answer a) {
  switch (a) {
    case answer_ok: return "OK";
    case answer_cancel: return "Cancel";
    case answer_yes: return "Yes";
    case answer_no: return "No";
    case answer_retry: return "Retry";
    default: return "None";
  }
}

// Bits outside the button mask do not matter here, and an unknown button set counts as a lone OK.
// The order is the one write_block prints.
std::vector<Answer> offered(unsigned style) {
  switch (style & mb_buttons_mask) {
    case mb_okcancel: return {answer_ok, answer_cancel};
    case mb_yesno: return {answer_yes, answer_no};
    case mb_yesnocancel: return {answer_yes, answer_no, answer_cancel};
    case mb_retrycancel: return {answer_retry, answer_cancel};
    default: return {answer_ok};
  }
}

// The answer that gives up without changing more.
Answer automatic(unsigned style) {
  switch (style & mb_buttons_mask) {
    case mb_yesno: case mb_yesnocancel: return answer_no;
    case mb_okcancel: case mb_retrycancel: return answer_cancel;
    default: return answer_ok;
  }
}

void read_env_once() {
  if (g_env_read) return;
  g_env_read = true;
  const char* env = std::getenv("KORVO_ANSWERS");
  if (!env) return;
  std::string all(env);
  size_t pos = 0;
  // The end is marked by size() + 1, so the piece after the last comma is still read: in "yes, no"
  // (7 characters) pos goes 0, 4, 8.
  while (pos <= all.size()) {
    size_t comma = all.find(',', pos);
    std::string tok = all.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    pos = comma == std::string::npos ? all.size() + 1 : comma + 1;
    std::string t;
    for (char c : tok)
      if (c != ' ' && c != '\t') t += ascii::lower(c);
    // Empty pieces take no place in the script: "yes,,no" queues two answers.
    if (t.empty()) continue;
    Answer a = t == "ok" ? answer_ok : t == "cancel" ? answer_cancel : t == "yes" ? answer_yes
             : t == "no" ? answer_no : t == "retry" ? answer_retry : answer_none;
    // answer_none marks an unknown word here and is never queued.
    if (a == answer_none)
      std::fprintf(stderr, "devadodu: KORVO_ANSWERS: '%s' is not one of ok, cancel, yes, no, retry; ignored\n", tok.c_str());
    else
      g_script.push_back(a);
  }
}

// A yes/no box that gives up prints "title: text [Yes/No] -> No".
void write_block(const std::string& title, const std::string& text, unsigned style, Answer a) {
  std::string buttons;
  for (Answer o : offered(style)) {
    if (!buttons.empty()) buttons += '/';
    buttons += answer_name(o);
  }
  std::fprintf(stderr, "%s: %s [%s] -> %s\n", title.c_str(), text.c_str(), buttons.c_str(), answer_name(a));
  std::fflush(stderr);
}
}  // namespace

namespace detail {
// Also drops answers set by script_answers, not just those from the environment.
void reread_answer_env() {
  g_script.clear();
  g_env_read = false;
}
}  // namespace detail

void script_answers(std::vector<Answer> answers) {
  g_env_read = true;  // an explicit script replaces the environment's
  g_script.assign(answers.begin(), answers.end());
}

Answer message_box(Window owner, std::string_view text_v, std::string_view title_v, unsigned style) {
  read_env_once();
  std::string text(text_v), title(title_v);
  Answer a = answer_none;
  // With an answerer installed the script is left unconsumed and nothing goes to standard error.
  if (g_answerer) {
    ShownBox box{title, text, style, answer_none};
    a = g_answerer(box);
    auto choices = offered(style);
    // An answer the box has no button for is replaced: Retry to a yes/no box becomes No.
    if (std::find(choices.begin(), choices.end(), a) == choices.end()) a = automatic(style);
    box.answer = a;
    g_log.push_back(std::move(box));
    return a;
  }
  bool scripted = false;
  if (!g_script.empty()) {
    Answer s = g_script.front();
    g_script.pop_front();
    auto choices = offered(style);
    if (std::find(choices.begin(), choices.end(), s) != choices.end()) {
      a = s;
      scripted = true;
    } else {
      // Consumed all the same, so the answers after it stay with their boxes.
      std::fprintf(stderr, "devadodu: scripted answer %s does not fit the box \"%s\"; not used\n", answer_name(s), title.c_str());
    }
  }
  // A scripted answer that did not fit leaves `scripted` false, so the box is still shown, or
  // gives up when unattended: "yes" for an OK/Cancel box ends as Cancel.
  bool shown = detail::interactive() && !scripted;
  if (shown) a = detail::widget_side()->message_box(owner, text, title, style);
  else if (!scripted) a = automatic(style);
  if (!shown) write_block(title, text, style, a);
  g_log.push_back({title, text, style, a});
  return a;
}

std::vector<Answer> offered_answers(unsigned style) { return offered(style); }
Answer giving_up_answer(unsigned style) { return automatic(style); }
// An empty answerer hands the boxes back to the script and the widget.
void set_box_answerer(BoxAnswerer answerer) { g_answerer = std::move(answerer); }

// This is the live log: the next box may move its elements, so references to them should not be
// kept.
const std::vector<ShownBox>& message_box_log() { return g_log; }
void clear_message_box_log() { g_log.clear(); }

}  // namespace win
