// SHA-256 (FIPS 180-4), one call over the whole message. The blocks go through the SHA
// instructions of x86 processors that have them (a check hashes every file a run changes, a
// long CONFIG.SYS and its backup among them), else through the plain rounds.
#include "admin/sha256.h"

#include <array>
#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#include <immintrin.h>
#define DV_SHA_X86 1
#endif

namespace dv::admin {
namespace {

constexpr std::array<std::uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// One round, the eight working variables named in their roles for it: the caller rotates the
// names instead of moving the values.
inline void sha_round(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t& d, std::uint32_t e,
                  std::uint32_t f, std::uint32_t g, std::uint32_t& h, std::uint32_t k) {
  const std::uint32_t t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k;
  d += t1;
  h = t1 + (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
}

void compress(std::array<std::uint32_t, 8>& state, const unsigned char* block) {
  // The message schedule kept as a ring of sixteen words.
  std::uint32_t w[16];
  for (int i = 0; i < 16; ++i)
    w[i] = std::uint32_t(block[4 * i]) << 24 | std::uint32_t(block[4 * i + 1]) << 16 |
           std::uint32_t(block[4 * i + 2]) << 8 | std::uint32_t(block[4 * i + 3]);
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4], f = state[5], g = state[6],
                h = state[7];
  for (int i = 0; i < 64; i += 8) {
    if (i >= 16) {
      for (int j = i; j < i + 8; ++j) {
        const std::uint32_t w15 = w[(j - 15) & 15], w2 = w[(j - 2) & 15];
        w[j & 15] += (rotr(w15, 7) ^ rotr(w15, 18) ^ (w15 >> 3)) + w[(j - 7) & 15] +
                     (rotr(w2, 17) ^ rotr(w2, 19) ^ (w2 >> 10));
      }
    }
    sha_round(a, b, c, d, e, f, g, h, kRound[i] + w[(i) & 15]);
    sha_round(h, a, b, c, d, e, f, g, kRound[i + 1] + w[(i + 1) & 15]);
    sha_round(g, h, a, b, c, d, e, f, kRound[i + 2] + w[(i + 2) & 15]);
    sha_round(f, g, h, a, b, c, d, e, kRound[i + 3] + w[(i + 3) & 15]);
    sha_round(e, f, g, h, a, b, c, d, kRound[i + 4] + w[(i + 4) & 15]);
    sha_round(d, e, f, g, h, a, b, c, kRound[i + 5] + w[(i + 5) & 15]);
    sha_round(c, d, e, f, g, h, a, b, kRound[i + 6] + w[(i + 6) & 15]);
    sha_round(b, c, d, e, f, g, h, a, kRound[i + 7] + w[(i + 7) & 15]);
  }
  state[0] += a; state[1] += b; state[2] += c; state[3] += d;
  state[4] += e; state[5] += f; state[6] += g; state[7] += h;
}

using Blocks = void (*)(std::array<std::uint32_t, 8>& state, const unsigned char* data, size_t blocks);

void plain_blocks(std::array<std::uint32_t, 8>& state, const unsigned char* data, size_t blocks) {
  for (size_t b = 0; b < blocks; ++b) compress(state, data + 64 * b);
}

#ifdef DV_SHA_X86
// The rounds four at a time in the SHA instructions: the state held as ABEF and CDGH, the
// message schedule as four groups of four words.
__attribute__((target("sha,sse4.1"))) void sha_ni_blocks(std::array<std::uint32_t, 8>& state,
                                                          const unsigned char* data, size_t blocks) {
  const __m128i byte_swap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0]));
  __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4]));
  __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
  __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
  __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
  __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
  for (size_t b = 0; b < blocks; ++b, data += 64) {
    const __m128i abef_before = abef, cdgh_before = cdgh;
    __m128i w[4];
    for (int i = 0; i < 4; ++i)
      w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)), byte_swap);
    for (int g = 0; g < 16; ++g) {
      __m128i& words = w[g & 3];
      if (g >= 4) {
        // Words 4g..4g+3 from the groups before: sigma0 of g-3 onto g-4, the words seven
        // back, then sigma1 of the two words before each.
        const __m128i seven_back = _mm_alignr_epi8(w[(g - 1) & 3], w[(g - 2) & 3], 4);
        words = _mm_sha256msg2_epu32(_mm_add_epi32(_mm_sha256msg1_epu32(words, w[(g - 3) & 3]), seven_back),
                                     w[(g - 1) & 3]);
      }
      __m128i k = _mm_add_epi32(words, _mm_loadu_si128(reinterpret_cast<const __m128i*>(&kRound[4 * g])));
      cdgh = _mm_sha256rnds2_epu32(cdgh, abef, k);
      k = _mm_shuffle_epi32(k, 0x0E);
      abef = _mm_sha256rnds2_epu32(abef, cdgh, k);
    }
    abef = _mm_add_epi32(abef, abef_before);
    cdgh = _mm_add_epi32(cdgh, cdgh_before);
  }
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), _mm_blend_epi16(feba, dchg, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), _mm_alignr_epi8(dchg, feba, 8));
}

bool has_sha_instructions() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  const bool ssse3_sse41 = (c & (1u << 9)) && (c & (1u << 19));
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
  return ssse3_sse41 && (b & (1u << 29));
}
#endif

Blocks fastest_blocks() {
#ifdef DV_SHA_X86
  static const Blocks chosen = has_sha_instructions() ? sha_ni_blocks : plain_blocks;
  return chosen;
#else
  return plain_blocks;
#endif
}

std::string digest(std::string_view bytes, Blocks run_blocks) {
  std::array<std::uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                    0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t n = bytes.size();
  size_t whole = n - n % 64;
  run_blocks(h, data, whole / 64);
  // The last bytes, the bit 1, zeros and the length in bits as 64 bits big-endian.
  std::array<unsigned char, 128> tail{};
  size_t rest = n - whole;
  for (size_t i = 0; i < rest; ++i) tail[i] = data[whole + i];
  tail[rest] = 0x80;
  size_t blocks = rest + 1 + 8 <= 64 ? 1 : 2;
  std::uint64_t bits = static_cast<std::uint64_t>(n) * 8;
  for (int i = 0; i < 8; ++i) tail[blocks * 64 - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
  run_blocks(h, tail.data(), blocks);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(64);
  for (std::uint32_t word : h)
    for (int shift = 28; shift >= 0; shift -= 4) out += kHex[(word >> shift) & 0xF];
  return out;
}

}  // namespace

std::string sha256_hex(std::string_view bytes) { return digest(bytes, fastest_blocks()); }
std::string sha256_hex_portable(std::string_view bytes) { return digest(bytes, plain_blocks); }

}  // namespace dv::admin
