#include "admin/json.h"

#include <cstdio>

namespace dv::admin {
namespace {

// A byte that is no part of valid UTF-8 travels through nlohmann as this noncharacter (never
// a character of text, so free for a program's own use) followed by the Latin-1 letter of the
// byte; a U+FFFF of the text itself travels doubled.
constexpr std::string_view kMark = "\xEF\xBF\xBF";

// The length of the valid UTF-8 sequence at `s[i]`, or 0 when it is not one (overlong forms,
// surrogates and code points above U+10FFFF are not valid, as nlohmann's decoder holds too).
size_t utf8_length(std::string_view s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return 1;
  size_t n;
  unsigned lo = 0x80, hi = 0xBF;  // range of the second byte
  if (c >= 0xC2 && c <= 0xDF) n = 2;
  else if (c == 0xE0) n = 3, lo = 0xA0;
  else if (c == 0xED) n = 3, hi = 0x9F;
  else if (c >= 0xE1 && c <= 0xEF) n = 3;
  else if (c == 0xF0) n = 4, lo = 0x90;
  else if (c >= 0xF1 && c <= 0xF3) n = 4;
  else if (c == 0xF4) n = 4, hi = 0x8F;
  else return 0;
  if (i + n > s.size()) return 0;
  if (b(i + 1) < lo || b(i + 1) > hi) return 0;
  for (size_t k = 2; k < n; ++k)
    if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
  return n;
}

void escape_byte(std::string& out, unsigned char c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\u%04x", c);
  out += buf;
}

// nlohmann's compact text made the program's: a blank after each comma and colon between
// values, \b and \f spelled \u0008 and \u000c, DEL escaped, and the marked bytes as \u00XX.
std::string relay(std::string_view in) {
  std::string out;
  out.reserve(in.size() + in.size() / 8);
  bool in_string = false;
  for (size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (!in_string) {
      out += c;
      if (c == ',' || c == ':') out += ' ';
      else if (c == '"') in_string = true;
      continue;
    }
    if (c == '"') {
      in_string = false;
      out += c;
    } else if (c == '\\') {
      const char e = in[++i];  // nlohmann never ends a string on a backslash
      if (e == 'b') out += "\\u0008";
      else if (e == 'f') out += "\\u000c";
      else out += {c, e};
    } else if (c == '\x7F') {
      escape_byte(out, 0x7F);
    } else if (in.substr(i, kMark.size()) == kMark) {
      std::string_view next = in.substr(i + kMark.size());
      const unsigned char lead = next.empty() ? 0 : static_cast<unsigned char>(next[0]);
      if (next.starts_with(kMark)) {
        out += kMark;
        i += 2 * kMark.size() - 1;
      } else if ((lead == 0xC2 || lead == 0xC3) && next.size() >= 2) {
        escape_byte(out, static_cast<unsigned char>(((lead & 0x1F) << 6) | (next[1] & 0x3F)));
        i += kMark.size() + 1;
      } else {
        out += kMark;  // a string that did not come through json_bytes
        i += kMark.size() - 1;
      }
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

Json json_bytes(std::string_view s) {
  std::string carried;
  carried.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    if (const size_t n = utf8_length(s, i); n != 0) {
      if (s.substr(i, n) == kMark) carried += kMark;
      carried.append(s, i, n);
      i += n;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(s[i++]);
    carried += kMark;
    carried += static_cast<char>(0xC0 | (c >> 6));
    carried += static_cast<char>(0x80 | (c & 0x3F));
  }
  return Json(std::move(carried));
}

std::string json_text(const Json& value) {
  // Strings from outside json_bytes that are not UTF-8 lose their bad bytes rather than the run.
  return relay(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace dv::admin
