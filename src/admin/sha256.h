#pragma once
// SHA-256 of a byte string, for telling whether a file still holds what a run left in it.
#include <string>
#include <string_view>

namespace admin {

// The digest as 64 lower-case hexadecimal digits.
std::string sha256_hex(std::string_view bytes);

}  // namespace admin
