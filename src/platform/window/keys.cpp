// Packing of key events into the two message parameters of msg_key.
#include "platform/window/window.h"

namespace win {

std::pair<Param, Param> encode_key(const KeyEvent& k) {
  return {static_cast<Param>(k.flags), static_cast<Param>(k.ch) | (static_cast<Param>(k.vk) << 16)};
}

KeyEvent decode_key(Param p1, Param p2) {
  KeyEvent k;
  k.flags = static_cast<std::uint16_t>(p1 & 0xFFFF);
  k.ch = static_cast<unsigned char>(p2 & 0xFF);
  auto vk = static_cast<std::uint16_t>((p2 >> 16) & 0xFFFF);
  k.vk = vk <= vk_other ? static_cast<VKey>(vk) : vk_other;
  return k;
}

Param with_char(Param p2, unsigned char c) { return (p2 & ~static_cast<Param>(0xFF)) | c; }

}  // namespace win
