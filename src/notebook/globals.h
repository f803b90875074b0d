#pragma once
// Program-wide state shared by the controller, the pages and the writers: the main window
// and its notebook, and the shared message texts. Each section keeps its own page table and
// change flags in its own state record (notebook::SectionState). One thread touches them
// (the user-interface thread).
#include <array>
#include <cstdint>
#include <string>

#include "platform/window/window.h"

namespace dv {

// ---- The run (the run mode itself is notebook/runmode.h) ---------------------------
// Set when the run is to end; the controller then posts the quit message.
extern bool closing;
// A file could not be written as the run asked (the user was told): an unattended run then
// ends with exit code 1, so an installation procedure sees that the configuration is not in
// place.
extern bool WriteFailed;

// ---- Directories and drive ---------------------------------------------------------
extern std::string bin_directory;          // program's directory, no trailing backslash
extern char chBootDrive;                   // boot drive letter, 'C' .. 'Z'

// ---- Windows and page slots ---------------------------------------------------------
inline constexpr int kPageSlots = 10;     // slots 0..5 working pages, 9 the section page
inline constexpr int kSectionSlot = 9;

extern win::Window hwndMainWindow;        // the main window (template 100)
extern win::Window hwndNotebook;          // its notebook (control 800)

// ---- Notifications between the controller and its pages (user range) ----------------
inline constexpr win::Msg UM_PAGE_ENTERED = win::msg_user + 10;  // the notebook turned to the page
inline constexpr win::Msg UM_PAGE_LEFT = win::msg_user + 20;     // the page was left; take its edits
inline constexpr win::Msg UM_DISCARD = win::msg_user + 30;       // do not save at the end of the run
inline constexpr win::Msg UM_SETUP = win::msg_user + 31;         // main window: build models and pages

// ---- Shared texts ------------------------------------------------------------------
extern std::string MessageTitle;   // string 100
extern std::string MessageString;  // the text most recently loaded for display (<= 1023 chars)
extern std::string TitleString;    // string 3747

// Puts `text` into the status line of the notebook page whose dialog window is `page`
// (a working page, continuation page or the response-file page). No-op for any other window.
void show_page_status(win::Window page, const std::string& text);

// The notebook page that holds `window` (a page dialog or any control on one), or 0.
win::Window page_of(win::Window window);

// Resets every flag and table above to its initial value (tests run several "runs").
void reset_globals();

}  // namespace dv
