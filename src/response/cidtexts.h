#pragma once
// The install command file's lines and the program object's title, with their arguments.
#include <string_view>

#include "resources/message.h"

namespace dv::cidtext {

using sv = std::string_view;

inline constexpr int kCommandFileHeader = 3801;  // "/* Veltro install command file */"
extern const res::Message<char, char, char, sv, char, char, char> kProductName;  // 3802
extern const res::Message<char, sv, char> kInstalls;                             // 3803
extern const res::Message<char, char> kContinue;                                 // 3804
extern const res::Message<char, char> kEmptyLine;                                // 3805
extern const res::Message<char, char> kTypeYes;                                  // 3806
extern const res::Message<char, char> kToCancel;                                 // 3807
inline constexpr int kPullAnswer = 3808;                                         // "pull Answer"
extern const res::Message<char, char> kIfYes;                                    // 3809
// Quote, directory, name four times, action letter, then three quotes.
extern const res::Message<char, sv, sv, sv, sv, sv, char, char, char, char> kInstallCall;  // 3600
inline constexpr int kExitWithInstallRc = 3817;  // "if symbol('RC') = 'VAR' then exit rc"
inline constexpr int kExitNothingRun = 3818;     // "exit 0"
// Action word, product name, response-file name.
extern const res::Message<sv, sv, sv> kObjectTitle;  // 3676
inline constexpr int kFolderTitle = 3675;            // "Veltro Response Files"
inline constexpr int kActionWords = 3677;            // Install, Update, Restore, Delete

}  // namespace dv::cidtext
