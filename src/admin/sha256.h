#pragma once
// SHA-256 of a byte string, as lower-case hexadecimal: the hashes a check report gives for a
// file's bytes before and after a run.
#include <string>
#include <string_view>

namespace dv::admin {

std::string sha256_hex(std::string_view bytes);

// The same without the processor's SHA instructions, which sha256_hex uses where there are
// any (x86 with SHA extensions): for the tests, which hold both to the same digests.
std::string sha256_hex_portable(std::string_view bytes);

}  // namespace dv::admin
