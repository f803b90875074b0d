#pragma once
// The tests read the program's JSON documents with nlohmann-json, members kept in the order
// the document gives them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace testsupport {

using Json = nlohmann::ordered_json;

// The document, or nothing when `s` is not exactly one JSON value (blanks around it allowed).
inline std::optional<Json> parse_json(std::string_view s) {
  Json j = Json::parse(s, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

// The names of an object's members, in document order.
inline std::vector<std::string> member_names(const Json& j) {
  std::vector<std::string> names;
  if (j.is_object())
    for (const auto& [name, value] : j.items()) names.push_back(name);
  return names;
}

}  // namespace testsupport
