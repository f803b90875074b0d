#include "response/cidobjects.h"

#include <string_view>

#include "platform/desktop/desktop.h"
#include "resources/strings.h"
#include "response/cidtexts.h"

namespace dv {
namespace {

// The action word of the title: Install, Update, Restore, Delete in the string table's order.
std::string action_word(char action) {
  constexpr std::string_view kActions = "IURD";
  std::size_t at = kActions.find(action);
  return at == std::string_view::npos ? std::string() : res::load_string(cidtext::kActionWords + static_cast<int>(at));
}

// The directory ends with its backslash, so a file name follows it directly.
std::string in_directory(std::string_view directory, std::string_view file) {
  std::string path(directory);
  if (path.empty() || path.back() != '\\') path += '\\';
  return path + std::string(file);
}

}  // namespace

std::string cid_object_id(char action, std::string_view name) {
  return "<VELCIDRESP" + std::string(1, action) + "FILE" + std::string(name) + ">";
}

std::string cid_object_title(const CidPageData& page, CidKind kind) {
  return cidtext::kObjectTitle.format(action_word(page.action), res::load_string(cid_kind_row(kind).product),
                                      page.name);
}

std::string cid_folder_setup(std::string_view directory) {
  return "ICONFILE=" + in_directory(directory, "VELFLDR.ICO") + ";OBJECTID=" + std::string(kCidFolderId);
}

std::string cid_program_setup(const CidPageData& page, std::string_view directory) {
  return "EXENAME=" + in_directory(directory, page.name + ".CMD") + ";PROGTYPE=WINDOWABLEVIO;OBJECTID=" +
         cid_object_id(page.action, page.name) + ";NOAUTOCLOSE=NO;STARTUPDIR=" + std::string(directory) +
         ";ICONFILE=" + in_directory(directory, "VELTRO.ICO");
}

bool write_cid_objects(const CidPageData& page, CidKind kind, std::string_view directory) {
  using desktop::IfExists;
  // A folder the user has already is left as it is, with whatever it holds.
  desktop::create_object(desktop::kFolderClass, res::load_string(cidtext::kFolderTitle), cid_folder_setup(directory),
                         desktop::kDesktopFolder, IfExists::fail);
  return desktop::create_object(desktop::kProgramClass, cid_object_title(page, kind),
                                cid_program_setup(page, directory), kCidFolderId, IfExists::replace);
}

}  // namespace dv
