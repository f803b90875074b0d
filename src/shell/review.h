#pragma once
// "Review changes..." in the close dialog: the save that "Save changes and exit" would make,
// made into the run's capture and taken back, and a window that shows every file the run's
// commit would then change, create or remove, with the diff --check shows of it.
#include <string>
#include <vector>

#include "admin/check_report.h"
#include "platform/window/window.h"

namespace dv {

struct SaveReview {
  // A check of the save fails: the save stops there and nothing is written. `faults` holds
  // what the pages' status lines then say (the page the save shows first).
  bool stops = false;
  std::vector<std::string> faults;
  // The messages the save shows and the questions it asks, with the answer the review took:
  // it asks nothing, and takes each question as its default button answers it (Yes, Retry,
  // OK), the same question again as the answer that gives up (so a retry cannot go round).
  std::vector<win::ShownBox> boxes;
  // The files the commit at the end of the run would change, in the order --check lists them.
  std::vector<admin::CheckedChange> changes;
};

// Makes the save (each section's save step and, when none stops it, each end-of-run step) and
// puts everything back as it was: the sections' program-wide state, the change flags and
// `closing`, the capture with its locks. Nothing reaches the disk.
SaveReview review_save();
// The program is ending during a review (a write it cannot finish): the capture goes back to
// what it was before the review, so that the commit at the program's end never takes the
// review's changes. Nothing when no review is being made.
void take_back_review();

// The review window (template 3110), modal, owned by `owner`: the list of files (and a row for
// the save's messages, or for the fault that stops it) and the selected row's diff. Close,
// Esc or the window's close command return.
void show_save_review(win::Window owner, const SaveReview& review);
win::Result ReviewChangesDlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2);

// The rows of the window and the text each shows, as the window lists them.
struct ReviewRow {
  std::string title;
  std::string text;
};
std::vector<ReviewRow> review_rows(const SaveReview& review);

// The review window while it is open (tests drive it), else 0.
win::Window review_window();

}  // namespace dv
