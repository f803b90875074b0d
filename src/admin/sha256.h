#pragma once
// SHA-256 of a byte string, as lower-case hexadecimal: the hashes a check report gives for a
// file's bytes before and after a run, and the journal keeps of them.
#include <string>
#include <string_view>

namespace dv::admin {

std::string sha256_hex(std::string_view bytes);

}  // namespace dv::admin
