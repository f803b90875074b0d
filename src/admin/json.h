#pragma once
// JSON text for the check report: strings escaped so that any bytes survive, and a small
// writer of objects and arrays.
#include <optional>
#include <string>
#include <string_view>

namespace dv::admin {

// `bytes` as a JSON string, quotes included. '"' and '\' are escaped, line feed, carriage
// return and tab as \n, \r and \t, every other control character and DEL as \u00XX; valid
// UTF-8 passes as it is; a byte of 0x80 or above that is no part of valid UTF-8 becomes
// \u00XX of that byte (so a reader gets the character of the same number, Latin-1 fashion).
std::string json_string(std::string_view bytes);

// Appends members and elements with the commas between them.
class JsonWriter {
 public:
  void begin_object();
  void end_object();
  void begin_array();
  void end_array();
  void key(std::string_view name);
  void string(std::string_view text);
  void string_or_null(const std::optional<std::string>& text);  // null when there is none
  void number(long n);
  void boolean(bool flag);
  const std::string& json() const { return out_; }

 private:
  void separate();
  std::string out_;
  bool first_ = true;     // nothing in the open object or array yet
  bool after_key_ = false;
};

}  // namespace dv::admin
