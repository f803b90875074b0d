// Reviewing a save: the save is made as "Save changes and exit" makes it, every change going
// into the run's capture as always, and then taken back, so that the user sees what the run
// would write before deciding in the close dialog.
#include "shell/review.h"

#include <functional>
#include <optional>
#include <set>
#include <utility>

#include "admin/check_report.h"
#include "notebook/component.h"
#include "netbeui/mrvdata.h"
#include "notebook/globals.h"
#include "platform/files/files.h"
#include "resources/message.h"
#include "resources/strings.h"
#include "shell/devadodu.h"
#include "sockets/snaini.h"

namespace dv {
namespace {

inline constexpr int kReviewTemplate = 3110;
inline constexpr int kRowList = 3111;
inline constexpr int kRowText = 3112;
inline constexpr int kCloseButton = 3113;
inline constexpr int kKeysHelpPanel = 10;

const res::Message<std::string_view> kChanged{4462};                     // "%s (changed)"
const res::Message<std::string_view> kCreated{4463};                     // "%s (created)"
const res::Message<std::string_view> kRemoved{4464};                     // "%s (removed)"
const res::Message<std::string_view, std::string_view> kBackupMade{4465};     // "%s (created, the backup of %s)"
const res::Message<std::string_view, std::string_view> kBackupChanged{4466};  // "%s (changed, the backup of %s)"
constexpr int kMessagesRow = 4467;   // "Messages of the save"
constexpr int kStopsRow = 4468;      // "The save stops"
constexpr int kNoChange = 4469;      // "The save changes no file."
constexpr int kStopsText = 4470;     // "Save changes and exit stops here, and nothing is written:"
const res::Message<std::string_view> kAnswerTaken{4471};  // "The review took the answer %s; Save asks you."
constexpr int kAnswerNames = 4472;   // OK, Cancel, Yes, No, Retry

win::Window g_review_window = 0;

// The program-wide state of the shell that a save changes, and each section's change flags.
struct KeptGlobals {
  bool closing, write_failed;
  std::string message;
  std::vector<std::pair<bool*, bool>> flags;
};

KeptGlobals keep_globals() {
  KeptGlobals g{closing, WriteFailed, MessageString, {}};
  for (const notebook::Component& c : notebook::components())
    for (bool* flag : {c.any_change, c.make_changes})
      if (flag != nullptr) g.flags.emplace_back(flag, *flag);
  return g;
}

void put_back(const KeptGlobals& g) {
  closing = g.closing;
  WriteFailed = g.write_failed;
  MessageString = g.message;
  for (const auto& [flag, value] : g.flags) *flag = value;
}

// The capture as it was before the review, while one is being made. Made before main, so that
// it outlives the exit handlers that main registers (the shell's commit at an early end).
std::optional<files::CaptureSnapshot> g_pending;
std::optional<files::CaptureSnapshot>& pending_snapshot() { return g_pending; }

// Every page of the notebook with its status text.
std::vector<std::pair<win::PageId, std::string>> status_lines() {
  std::vector<std::pair<win::PageId, std::string>> out;
  if (hwndNotebook == 0) return out;
  for (win::PageId id : win::nb_pages(hwndNotebook)) out.emplace_back(id, win::nb_status_text(hwndNotebook, id));
  return out;
}

// What the status lines tell once a save step has stopped: the page shown first, then any
// other whose text the step changed.
std::vector<std::string> faults_told(const std::vector<std::pair<win::PageId, std::string>>& before) {
  std::vector<std::string> out;
  if (hwndNotebook == 0) return out;
  const win::PageId top = win::nb_top_page(hwndNotebook);
  if (std::string t = win::nb_status_text(hwndNotebook, top); !t.empty()) out.push_back(t);
  for (const auto& [id, text] : before) {
    if (id == top) continue;
    std::string now = win::nb_status_text(hwndNotebook, id);
    if (!now.empty() && now != text) out.push_back(now);
  }
  return out;
}

std::string answer_name(win::Answer a) {
  switch (a) {
    case win::answer_cancel: return res::load_string(kAnswerNames + 1);
    case win::answer_yes: return res::load_string(kAnswerNames + 2);
    case win::answer_no: return res::load_string(kAnswerNames + 3);
    case win::answer_retry: return res::load_string(kAnswerNames + 4);
    default: return res::load_string(kAnswerNames);
  }
}

std::string boxes_text(const std::vector<win::ShownBox>& boxes) {
  std::string out;
  for (const win::ShownBox& b : boxes) {
    if (!out.empty()) out += "\n";
    out += b.title + "\n" + b.text + "\n";
    if (win::offered_answers(b.style).size() > 1) out += kAnswerTaken.format(answer_name(b.answer)) + "\n";
  }
  return out;
}

std::string row_title(const admin::CheckedChange& c) {
  if (!c.backup_of.empty()) return (c.action == "create" ? kBackupMade : kBackupChanged).format(c.path, c.backup_of);
  if (c.action == "create") return kCreated.format(c.path);
  if (c.action == "remove") return kRemoved.format(c.path);
  return kChanged.format(c.path);
}

}  // namespace

SaveReview review_save() {
  SaveReview r;
  // A run always captures; without capture (a run made outside the transaction) the review
  // captures on its own, so that it still writes nothing.
  const bool own_capture = !files::capturing();
  if (own_capture) files::set_capture(true);
  pending_snapshot() = files::capture_snapshot();

  const KeptGlobals globals = keep_globals();
  std::vector<std::function<void()>> put_sections_back;
  for (const notebook::Component& c : notebook::components())
    if (c.keep_state != nullptr) put_sections_back.push_back(c.keep_state());
  const auto status_before = status_lines();
  const size_t boxes_before = win::message_box_log().size();

  // The review asks nothing: a question is taken as its default button answers it, and the
  // same question again (a retry that failed again) as the answer that gives up.
  std::set<std::string> asked;
  win::set_box_answerer([&asked](const win::ShownBox& b) {
    const bool again = !asked.insert(b.title + '\n' + b.text).second;
    return again ? win::giving_up_answer(b.style) : win::offered_answers(b.style).front();
  });
  if (save_changes()) {
    end_of_run_steps();
    r.changes = admin::make_report({}, std::nullopt, {}, files::captured_changes(), false, files::captured_backups())
                    .changes;
  } else {
    r.stops = true;
    r.faults = faults_told(status_before);
  }
  win::set_box_answerer({});
  const auto& log = win::message_box_log();
  if (log.size() > boxes_before) r.boxes.assign(log.begin() + static_cast<std::ptrdiff_t>(boxes_before), log.end());

  for (auto it = put_sections_back.rbegin(); it != put_sections_back.rend(); ++it) (*it)();
  put_back(globals);
  take_back_review();
  if (own_capture) files::set_capture(false);
  return r;
}

void take_back_review() {
  if (pending_snapshot()) files::capture_restore(std::move(*pending_snapshot()));
  pending_snapshot().reset();
}

std::vector<ReviewRow> review_rows(const SaveReview& review) {
  std::vector<ReviewRow> rows;
  if (review.stops) {
    std::string text = res::load_string(kStopsText) + "\n";
    for (const std::string& f : review.faults) text += "\n" + f + "\n";
    if (!review.boxes.empty()) text += "\n" + boxes_text(review.boxes);
    rows.push_back({res::load_string(kStopsRow), text});
    return rows;
  }
  if (!review.boxes.empty()) {
    std::string text = boxes_text(review.boxes);
    if (review.changes.empty()) text += "\n" + res::load_string(kNoChange) + "\n";
    rows.push_back({res::load_string(kMessagesRow), text});
  }
  for (const admin::CheckedChange& c : review.changes) rows.push_back({row_title(c), c.diff});
  return rows;
}

win::Window review_window() { return g_review_window; }

void show_save_review(win::Window owner, const SaveReview& review) {
  std::vector<ReviewRow> rows = review_rows(review);
  win::dialog_box(win::kDesktop, owner, ReviewChangesDlgProc, kReviewTemplate, &rows);
}

win::Result ReviewChangesDlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2) {
  auto rows = [w] { return static_cast<const std::vector<ReviewRow>*>(win::user_data(w)); };
  switch (m) {
    case win::msg_init_dialog: {
      g_review_window = w;
      win::set_user_data(w, reinterpret_cast<void*>(p2));
      win::Window list = win::window_from_id(w, kRowList);
      for (const ReviewRow& row : *rows()) win::list_insert(list, win::list_end, row.title);
      if (rows()->empty()) win::set_item_text(w, kRowText, res::load_string(kNoChange));
      else win::list_select(list, 0, true);
      center_dialog_box(w);
      win::set_focus(list);
      return 1;
    }
    case win::msg_control:
      if (win::control_id(p1) == kRowList && win::control_code(p1) == win::ln_select && rows() != nullptr) {
        const int at = win::list_selection(win::window_from_id(w, kRowList));
        if (at >= 0 && at < static_cast<int>(rows()->size()))
          win::set_item_text(w, kRowText, (*rows())[static_cast<size_t>(at)].text);
      }
      return 0;
    case win::msg_command:
      if (p1 == kCloseButton) win::dismiss_dialog(w, kCloseButton);
      return 0;
    case win::msg_close:
      win::dismiss_dialog(w, 0);
      return 0;
    case win::msg_query_keys_help:
      return kKeysHelpPanel;
    case win::msg_destroy:
      if (g_review_window == w) g_review_window = 0;
      return win::default_dialog_proc(w, m, p1, p2);
    default:
      return win::default_dialog_proc(w, m, p1, p2);
  }
}

}  // namespace dv
