// SHA-256 against digests of the standard's examples and of a reference tool, at the lengths
// where the padding takes one block or two.
#include <gtest/gtest.h>

#include <string>

#include "admin/sha256.h"

namespace {

// The name becomes part of the test's name, for which GoogleTest takes only letters, digits and
// underscores, and it must be unique in the table. The bytes are a std::string so that a zero byte
// does not end them.
struct DigestCase {
  const char* name;
  std::string bytes;
  const char* digest;
};

// 3 times 256 is 768 bytes, exactly 12 blocks, so the padding needs a block of its own. The values
// include zero and those from 128 up, which would go wrong if a char were widened with its sign.
std::string all_bytes_three_times() {
  std::string s;
  for (int round = 0; round < 3; ++round)
    for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

class Sha256 : public ::testing::TestWithParam<DigestCase> {};

TEST_P(Sha256, GivesTheKnownDigest) { EXPECT_EQ(admin::sha256_hex(GetParam().bytes), GetParam().digest); }

// The message is followed by one marker byte and an eight-byte length. With 55 bytes that makes
// 64, one block; with 56 it makes 65, so two. In the same way 119 bytes end at 128 and 120 spill
// into a third block. Length 64 is a full block followed by one of padding only.
INSTANTIATE_TEST_SUITE_P(
    Digests, Sha256,
    ::testing::Values(
        DigestCase{"Empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        DigestCase{"Abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        DigestCase{"TwoBlocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                   "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        DigestCase{"Length55", std::string(55, 'x'), "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072"},
        DigestCase{"Length56", std::string(56, 'x'), "04c26261370ee7541549d16dee320c723e3fd14671e66a099afe0a377c16888e"},
        DigestCase{"Length63", std::string(63, 'x'), "75220b47218278e656f2013bb8f0c455a25eaf01e86c64924e9d48d89776d6f2"},
        DigestCase{"Length64", std::string(64, 'x'), "7ce100971f64e7001e8fe5a51973ecdfe1ced42befe7ee8d5fd6219506b5393c"},
        DigestCase{"Length65", std::string(65, 'x'), "9537c5fdf120482f7d58d25e9ed583f52c02b4e304ea814db1633ad565aed7e9"},
        DigestCase{"Length119", std::string(119, 'x'), "000b48d4edf0fa7bee3c6236ecd2785baa5db4eeb8bb54341b029e0d9fa5fb0c"},
        DigestCase{"Length120", std::string(120, 'x'), "13f05a0b594787f5ecd315edc96141bd3243203d1b7d4f0836f37308b276ba98"},
        DigestCase{"EveryByteValue", all_bytes_three_times(),
                   "f3a25aa93aa2fbba28d79260535bbd6a5eb0fc1c24a8b0f04e12b484c1dfe363"},
        DigestCase{"MillionA", std::string(1000000, 'a'),
                   "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
