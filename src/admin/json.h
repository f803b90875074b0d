#pragma once
// The program's JSON: documents built with nlohmann-json, members in the order they are added,
// written on one line with a blank after each comma and colon ({"a": 1, "b": [2, 3]}).
//
// Strings carry any bytes. '"' and '\' are escaped, line feed, carriage return and tab as \n,
// \r and \t, every other control character and DEL as \u00XX; valid UTF-8 passes as it is; a
// byte of 0x80 or above that is no part of valid UTF-8 becomes \u00XX of that byte (so a
// reader gets the character of the same number, Latin-1 fashion).
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace dv::admin {

using Json = nlohmann::ordered_json;

// `bytes` as a string value. Every string of a document goes in through here: nlohmann holds
// only valid UTF-8, so the bytes that are not are carried in a form json_text gives back.
Json json_bytes(std::string_view bytes);

// `value` as the program writes it.
std::string json_text(const Json& value);

// `bytes` as a JSON string, quotes included.
inline std::string json_string(std::string_view bytes) { return json_text(json_bytes(bytes)); }

}  // namespace dv::admin
