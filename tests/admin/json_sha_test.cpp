// The pieces of the JSON report: strings that carry any bytes, documents on one line that a
// JSON reader takes, and SHA-256 as sha256sum computes it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "admin/json.h"
#include "admin/sha256.h"
#include "support/json_value.h"
#include "support/program.h"

namespace {

using dv::admin::json_string;

std::string run(const std::string& cmd) { return testsupport::command_output(cmd); }

TEST(JsonString, EveryByteIsEscapedAsJsonWants) {
  struct Case {
    std::string bytes, json;
  };
  const std::vector<Case> cases = {
      {"", "\"\""},
      {"C:\\CONFIG.SYS", "\"C:\\\\CONFIG.SYS\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\r\nb\tc", "\"a\\r\\nb\\tc\""},
      {std::string("\0\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\\u007f\""},
      {"\b\f", "\"\\u0008\\u000c\""},
      {"\xc3\xa4 \xe2\x82\xac \xf0\x9f\x98\x80", "\"\xc3\xa4 \xe2\x82\xac \xf0\x9f\x98\x80\""},  // valid UTF-8 passes
      {"\xe4", "\"\\u00e4\""},                      // a Latin-1 byte alone
      {"\xc3", "\"\\u00c3\""},                      // a sequence cut short
      {"\xc0\xaf", "\"\\u00c0\\u00af\""},           // an overlong form
      {"\xed\xa0\x80", "\"\\u00ed\\u00a0\\u0080\""},  // a surrogate
      {"\xf4\x90\x80\x80", "\"\\u00f4\\u0090\\u0080\\u0080\""},  // above U+10FFFF
      {"/", "\"/\""},
      // U+FFFF is a character of its own, also beside a byte that is not UTF-8.
      {"\xef\xbf\xbf", "\"\xef\xbf\xbf\""},
      {"\xef\xbf\xbf\xe4\xef\xbf\xbf\xef\xbf\xbf", "\"\xef\xbf\xbf\\u00e4\xef\xbf\xbf\xef\xbf\xbf\""},
      {"\xef\xbf", "\"\\u00ef\\u00bf\""},
  };
  for (const Case& c : cases) EXPECT_EQ(json_string(c.bytes), c.json);
}

TEST(JsonString, PythonReadsTheBytesBackOrTheLatin1LetterOfEachByteThatIsNoUtf8) {
  // Python's own UTF-8 decoder is the judge: each byte it finds no part of valid UTF-8 is to
  // come back as the Latin-1 letter of that byte.
  std::mt19937 rng(7);
  std::string cases = "[", hex = "";
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    int n = static_cast<int>(rng() % 40);
    for (int i = 0; i < n; ++i) {
      // Mostly text with some UTF-8 and stray high bytes in it.
      unsigned r = rng() % 10;
      if (r < 5) bytes += static_cast<char>('a' + rng() % 26);
      else if (r < 6) bytes += "\xc3\xa4";
      else if (r < 7) bytes += "\xef\xbf\xbf";
      else bytes += static_cast<char>(rng() % 256);
    }
    auto back = testsupport::parse_json(json_string(bytes));
    ASSERT_TRUE(back) << json_string(bytes);
    cases += (round ? ", " : "") + json_string(bytes);
    static constexpr char kHex[] = "0123456789abcdef";
    for (unsigned char c : bytes) hex += std::string{kHex[c >> 4], kHex[c & 15]};
    hex += " ";
  }
  cases += "]";
  char tmpl[] = "/tmp/dv-json-XXXXXX";
  int fd = ::mkstemp(tmpl);
  ASSERT_GE(fd, 0);
  ::close(fd);
  std::ofstream(tmpl, std::ios::binary | std::ios::trunc) << cases << "\n" << hex << "\n";
  const std::string script =
      "import codecs, json, sys\n"
      "codecs.register_error('byte', lambda e: (e.object[e.start:e.start + 1].decode('latin-1'), e.start + 1))\n"
      "text, hexes = open(sys.argv[1], 'rb').read().decode('utf-8').split('\\n')[:2]\n"
      "got = json.loads(text)\n"
      "want = [bytes.fromhex(h).decode('utf-8', 'byte') for h in hexes.split(' ')[:-1]]\n"
      "print(sum(1 for g, w in zip(got, want) if g != w), len(got), len(want))\n";
  std::ofstream(std::string(tmpl) + ".py") << script;
  EXPECT_EQ(run("python3 " + std::string(tmpl) + ".py " + tmpl), "0 300 300\n");
  std::filesystem::remove(tmpl);
  std::filesystem::remove(std::string(tmpl) + ".py");
}

TEST(JsonText, ADocumentIsOneLineWithABlankAfterEachCommaAndColonBetweenValues) {
  using dv::admin::Json;
  using dv::admin::json_bytes;
  Json doc = Json::object();
  doc["s"] = json_bytes("x\n, y: \"z\"");
  doc["none"] = nullptr;
  doc["list"] = Json::array({3, true, Json::object(), Json::array(), -1});
  doc["bytes"] = json_bytes("\xe4\xef\xbf\xbf");
  const std::string text = dv::admin::json_text(doc);
  EXPECT_EQ(text, "{\"s\": \"x\\n, y: \\\"z\\\"\", \"none\": null, \"list\": [3, true, {}, [], -1], "
                  "\"bytes\": \"\\u00e4\xef\xbf\xbf\"}");
  auto back = testsupport::parse_json(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(testsupport::member_names(*back), (std::vector<std::string>{"s", "none", "list", "bytes"}));
  EXPECT_EQ(back->at("s"), "x\n, y: \"z\"");
  EXPECT_EQ(back->at("list").size(), 5u);
  EXPECT_EQ(back->at("bytes"), "\xc3\xa4\xef\xbf\xbf");
  // And Python's reader agrees.
  std::string py = run("python3 -c 'import json,sys; print(json.loads(sys.argv[1])[\"s\"] == \"x\\n, y: \\\"z\\\"\")' '" + text + "'");
  EXPECT_EQ(py, "True\n");
}

TEST(Sha256, KnownDigestsAndSha256sumAgree) {
  EXPECT_EQ(dv::admin::sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(dv::admin::sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(dv::admin::sha256_hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  char tmpl[] = "/tmp/dv-sha-XXXXXX";
  int fd = ::mkstemp(tmpl);
  ASSERT_GE(fd, 0);
  ::close(fd);
  std::mt19937 rng(3);
  // Every length around the block and padding boundaries, and one long text.
  std::vector<size_t> sizes;
  for (size_t n = 50; n <= 130; ++n) sizes.push_back(n);
  sizes.push_back(1000003);
  for (size_t n : sizes) {
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(rng() % 256);
    std::ofstream(tmpl, std::ios::binary | std::ios::trunc) << bytes;
    std::string sum = run(std::string("sha256sum ") + tmpl).substr(0, 64);
    EXPECT_EQ(dv::admin::sha256_hex(bytes), sum) << n << " bytes";
  }
  std::filesystem::remove(tmpl);
}

}  // namespace
