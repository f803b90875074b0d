#pragma once
// The desktop objects of response files: one "Veltro Response Files" folder, and in it one
// program object per response-file name and action that runs its install command file.
#include <string>
#include <string_view>

#include "response/cidkind.h"

namespace dv {

inline constexpr std::string_view kCidFolderId = "<VELTRORESPFILEFOLDER>";

// "<VELCIDRESP" action "FILE" name ">".
std::string cid_object_id(char action, std::string_view name);
// The action word, the product name and the response file's name, with a line break.
std::string cid_object_title(const CidPageData& page, CidKind kind);
std::string cid_folder_setup(std::string_view directory);
std::string cid_program_setup(const CidPageData& page, std::string_view directory);

// Creates the folder unless it exists and the program object in it, replacing one with the
// same id. The result of the last creation (failures are not told).
bool write_cid_objects(const CidPageData& page, CidKind kind, std::string_view directory);

}  // namespace dv
