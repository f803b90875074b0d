#pragma once
// Numbers as the NetBEUI over SNA files hold them: the leading decimal integer of a text,
// kept in 16 or 8 bits, and raised or lowered into a range.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dv {

// The leading decimal integer: whitespace and one sign allowed before the digits, the
// conversion stops at the first character that is not a digit; 0 when there are no digits.
// Values beyond the 64-bit range stay at its ends. `used`, when given, receives how many
// characters the number took (0 when there was none).
std::int64_t leading_integer(std::string_view text, std::size_t* used = nullptr);

// The value held as a 16-bit (8-bit) unsigned number: taken modulo 65536 (256), so -1 is
// 65535 (255).
inline std::uint16_t to_uint16(std::int64_t v) { return static_cast<std::uint16_t>(static_cast<std::uint64_t>(v)); }
inline std::uint8_t to_uint8(std::int64_t v) { return static_cast<std::uint8_t>(static_cast<std::uint64_t>(v)); }

inline std::uint16_t clamp_value(std::uint16_t v, std::uint16_t lo, std::uint16_t hi) {
  return v < lo ? lo : v > hi ? hi : v;
}

}  // namespace dv
