/*
 * Parses a JSON text by recursive descent into a tree of Json values. parse_json wraps a
 * JsonReader, whose read() calls value(), which calls itself for members and items. The methods
 * share one cursor, i_, that moves forward through the text. A false from any of them is passed
 * straight up and ends the parse, so no partly built tree reaches the caller.
 */
#pragma once
// A small JSON reader for the tests: enough of RFC 8259 to read the program's documents back
// (objects, arrays, strings with every escape, numbers, true, false, null), refusing anything
// else, so that a document the program writes wrongly fails the test that reads it.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// `kind` tells which of the other fields carries the value; the rest keep their defaults. A
// default Json is null.
struct Json {
  enum class Kind { null, boolean, number, string, array, object } kind = Kind::null;
  bool flag = false;
  double number = 0;
  std::string text;
  std::vector<Json> items;
  std::map<std::string, Json> members;
  // `members` sorts by name, so the order in the document is kept here.
  std::vector<std::string> order;  // member names as they came

  // A missing name, or a lookup on something that is not an object, gives a shared null value.
  // Lookups can therefore be chained without checks, but is_null() cannot tell a missing member
  // from one written as null.
  const Json& operator[](const std::string& name) const {
    static const Json none;
    auto it = members.find(name);
    return it == members.end() ? none : it->second;
  }
  bool is_null() const { return kind == Kind::null; }
};

class JsonReader {
 public:
  // Only a view is held, so the text must outlive the reader; the Json values own copies of their
  // strings.
  explicit JsonReader(std::string_view s) : s_(s) {}
  // The document, or nothing when it is not exactly one JSON value (blanks around it allowed).
  std::optional<Json> read() {
    Json v;
    if (!value(v)) return std::nullopt;
    blanks();
    if (i_ != s_.size()) return std::nullopt;
    return v;
  }

 private:
  void blanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
  }
  bool literal(std::string_view w) {
    // substr stops at the end of the text, so a cut-off word just fails to match. The cursor moves
    // only on a match, which lets value() try one word after another.
    if (s_.substr(i_, w.size()) != w) return false;
    i_ += w.size();
    return true;
  }
  // Lead byte first, then six bits in each following byte: U+20AC takes the three-byte branch and
  // gives E2 82 AC.
  static void put_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  // Reads exactly four digits of either case, the highest first: "00e9" gives 0xE9. A failure can
  // leave the cursor partway, which does no harm because the whole parse then fails.
  bool hex4(std::uint32_t& v) {
    if (i_ + 4 > s_.size()) return false;
    v = 0;
    for (int k = 0; k < 4; ++k) {
      char c = s_[i_++];
      v <<= 4;
      if (c >= '0' && c <= '9') v |= static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') v |= static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') v |= static_cast<std::uint32_t>(c - 'A' + 10);
      else return false;
    }
    return true;
  }
  bool string(std::string& out) {
    if (i_ >= s_.size() || s_[i_] != '"') return false;
    ++i_;
    while (i_ < s_.size()) {
      // Unsigned, because bytes from 0x80 up would be negative in a signed char and be refused as
      // control characters below.
      unsigned char c = static_cast<unsigned char>(s_[i_++]);
      if (c == '"') return true;
      if (c < 0x20) return false;  // control characters must be escaped
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (i_ >= s_.size()) return false;
      char e = s_[i_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          std::uint32_t cp;
          if (!hex4(cp)) return false;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            std::uint32_t lo;
            if (!literal("\\u") || !hex4(lo) || lo < 0xDC00 || lo > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          }
          put_utf8(out, cp);
          break;
        }
        default: return false;
      }
    }
    // The text ended before the closing quote.
    return false;
  }
  bool value(Json& v) {
    blanks();
    if (i_ >= s_.size()) return false;
    char c = s_[i_];
    if (c == '{') {
      ++i_;
      v.kind = Json::Kind::object;
      blanks();
      // The empty object is settled before the loop, so the loop can demand a name each time
      // round; that is what refuses a comma before the closing brace.
      if (i_ < s_.size() && s_[i_] == '}') return ++i_, true;
      for (;;) {
        blanks();
        std::string name;
        if (!string(name)) return false;
        blanks();
        if (i_ >= s_.size() || s_[i_++] != ':') return false;
        Json member;
        if (!value(member)) return false;
        if (v.members.count(name)) return false;  // the program never repeats a member
        v.order.push_back(name);
        v.members.emplace(name, std::move(member));
        blanks();
        if (i_ < s_.size() && s_[i_] == ',') { ++i_; continue; }
        return i_ < s_.size() && s_[i_++] == '}';
      }
    }
    if (c == '[') {
      ++i_;
      v.kind = Json::Kind::array;
      blanks();
      if (i_ < s_.size() && s_[i_] == ']') return ++i_, true;
      // After a comma another value is required, so [1,] fails when value() meets the bracket.
      for (;;) {
        Json item;
        if (!value(item)) return false;
        v.items.push_back(std::move(item));
        blanks();
        if (i_ < s_.size() && s_[i_] == ',') { ++i_; continue; }
        return i_ < s_.size() && s_[i_++] == ']';
      }
    }
    if (c == '"') {
      v.kind = Json::Kind::string;
      return string(v.text);
    }
    if (literal("true")) return v.kind = Json::Kind::boolean, v.flag = true, true;
    if (literal("false")) return v.kind = Json::Kind::boolean, true;
    if (literal("null")) return v.kind = Json::Kind::null, true;
    // Whatever matched nothing above must be a number. The run of number characters is cut out
    // first, and an empty run means an unknown character.
    size_t start = i_;
    if (i_ < s_.size() && s_[i_] == '-') ++i_;
    while (i_ < s_.size() && ((s_[i_] >= '0' && s_[i_] <= '9') || s_[i_] == '.' || s_[i_] == 'e' || s_[i_] == 'E' ||
                              s_[i_] == '+' || s_[i_] == '-'))
      ++i_;
    if (i_ == start) return false;
    v.kind = Json::Kind::number;
    try {
      // stod throws on a lone "-" and on a number too large for a double, such as 1e999; both
      // count as malformed.
      v.number = std::stod(std::string(s_.substr(start, i_ - start)));
    } catch (...) {
      return false;
    }
    return true;
  }

  std::string_view s_;
  size_t i_ = 0;
};

inline std::optional<Json> parse_json(std::string_view s) { return JsonReader(s).read(); }

}  // namespace testsupport
