#pragma once
// The desktop shell's objects: folders and program objects, kept in \KORVO\DESKTOP.INI on the
// boot drive, one section per object named by its object id with the angle brackets:
//
//   [<VLFOLDER>]
//   Class=DKFolder
//   Title=Veltro
//   Location=<DK_DESKTOP>
//   Setup=ICONFILE=C:\VELTRO\VELFLDR.ICO;OBJECTID=<VLFOLDER>
//
// A line break in a title is written as "^". The folders <DK_DESKTOP> (the desktop) and
// <DK_START> (the start-up folder) always exist and are not stored. Object ids are compared
// without regard to case. Every change rewrites the file crash-safe (files::write_file).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

inline constexpr std::string_view kDesktopFolder = "<DK_DESKTOP>";
inline constexpr std::string_view kStartFolder = "<DK_START>";
inline constexpr std::string_view kFolderClass = "DKFolder";
inline constexpr std::string_view kProgramClass = "DKProgram";

struct Object {
  std::string id;          // "<VLQUILFOLDER>"
  std::string class_name;  // "DKFolder", "DKProgram"
  std::string title;       // line breaks as "\r"
  std::string location;    // id of the folder that holds it
  std::string setup;       // the setup string, as given
};

// What create_object does when an object with the same id exists already.
enum class IfExists {
  fail,     // leave it alone; the creation fails
  replace,  // drop it (not its contents) and create the new one in its place
  update,   // keep its class and place; take the new title, merge the setup keys into its own
};

// Workstation path of the store: "<boot drive>:\KORVO\DESKTOP.INI".
std::string store_path();

// The object with that id, or nothing (also for the two built-in folders, which are not
// objects of the store).
std::optional<Object> find_object(std::string_view id);
bool object_exists(std::string_view id);  // true for <DK_DESKTOP> and <DK_START> too

// Creates an object of `class_name` titled `title` in the folder `location`. Its id is the
// value of OBJECTID in `setup` ("KEY=value;KEY=value"), which must be present and enclosed
// in angle brackets. Fails (false, nothing changed) when the id is missing or one of the
// built-in folders, the location is neither a built-in folder nor an existing "DKFolder"
// object, an object with that id exists and the rule is `fail`, or the store cannot be
// written (read-only, in use, disk full).
bool create_object(std::string_view class_name, std::string_view title, std::string_view setup,
                   std::string_view location, IfExists rule);

// Destroys the object and, for a folder, everything in it. false when there is no such
// object, it is a built-in folder, or the store cannot be written.
bool destroy_object(std::string_view id);

// All objects in the order of the store, and those directly in one folder.
std::vector<Object> objects();
std::vector<Object> objects_in(std::string_view location);

// The value of `key` (case ignored) in a setup string, or nothing.
std::optional<std::string> setup_value(std::string_view setup, std::string_view key);

// The store's text and its objects. parse_store takes any text: lines that are not a section
// header or a known key are skipped, a malformed header skips its keys, repeated sections of one
// id are one object, the built-in folders are not objects. format_store writes what
// parse_store reads back as the same objects.
std::vector<Object> parse_store(std::string_view text);
std::string format_store(const std::vector<Object>& objs);

}  // namespace desktop
