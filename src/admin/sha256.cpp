// SHA-256 from libnettle, which picks the processor's SHA instructions where there are any.
#include "admin/sha256.h"

#include <nettle/sha2.h>

#include <cstdint>

namespace dv::admin {

namespace {

std::string hex_of(sha256_ctx& ctx) {
  std::uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&ctx, sizeof digest, digest);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * sizeof digest);
  for (std::uint8_t b : digest) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

}  // namespace

std::string sha256_hex(std::string_view bytes) {
  sha256_ctx ctx;
  sha256_init(&ctx);
  // nettle takes a size_t length, so a whole file goes in one call.
  sha256_update(&ctx, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
  return hex_of(ctx);
}

static_assert(sizeof(sha256_ctx) <= 128, "Sha256 keeps nettle's context in place");

Sha256::Sha256() { sha256_init(reinterpret_cast<sha256_ctx*>(ctx_)); }

void Sha256::update(std::string_view bytes) {
  sha256_update(reinterpret_cast<sha256_ctx*>(ctx_), bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
}

std::string Sha256::hex() { return hex_of(*reinterpret_cast<sha256_ctx*>(ctx_)); }

}  // namespace dv::admin
