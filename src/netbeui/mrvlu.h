#pragma once
// The Central Services LU name: a network identifier, optionally a period and an LU name.
#include <string_view>

#include "platform/window/window.h"

namespace dv {

// 0 when `text` keeps the rules so far (an empty text does), else the number of the message
// that names the first rule broken, left to right: 1425 a character that is not A-Z, 0-9,
// "@", "#", "$" or "."; 1428 a part beginning with a period; 1430 a part beginning with a
// digit; 1432 a network identifier of more than 8 characters; 1431 an LU name of more than
// 8; 1433 a second period.
int Valid_LU_Name_Prefix(std::string_view text);

// True when the name is acceptable as it stands: it keeps the rules, is not empty (message
// 2202) and does not end with a period (message 3772). Messages are information boxes,
// shown only with `show`.
bool Valid_LU_Name(win::Window owner, std::string_view text, bool show);

}  // namespace dv
