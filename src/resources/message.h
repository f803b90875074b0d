#pragma once
// A formatted text of the string table with its arguments declared where it is used:
//
//     const res::Message<std::string_view, std::string_view> kNotWritten{3693};
//     show(kNotWritten.format(path, why));   // "The file %s could not be written: %s."
//
// format() takes exactly the declared arguments, each of its kind (a text for
// std::string_view, a character for char, a signed number for int or long, an unsigned
// number for unsigned or unsigned long), so a call cannot hand a number to a text's "%s".
// Every declaration is listed (declared_messages()); a test holds each table text to the
// placeholders its declaration gives. Declare each message at namespace scope, one a line.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "resources/format.h"
#include "resources/strings.h"

namespace dv::res {

template <class T>
concept DeclaredArg = std::same_as<T, std::string_view> || std::same_as<T, char> || std::same_as<T, int> ||
                      std::same_as<T, long> || std::same_as<T, unsigned> || std::same_as<T, unsigned long>;

struct DeclaredMessage {
  int id;
  std::span<const ArgKind> kinds;  // the declared arguments
};
// Every Message of the program, in the order the declarations were made.
const std::vector<DeclaredMessage>& declared_messages();
namespace detail {
void declare_message(int id, std::span<const ArgKind> kinds);
}

template <DeclaredArg... Args>
class Message {
 public:
  explicit Message(int id) : id_(id) { detail::declare_message(id, kinds()); }
  Message(const Message&) = delete;
  Message& operator=(const Message&) = delete;

  int id() const { return id_; }
  static std::span<const ArgKind> kinds() { return kKinds; }

  template <FormatArgType... A>
    requires(sizeof...(A) == sizeof...(Args) && ((kind_of<A>() == kind_of<Args>()) && ...))
  std::string format(const A&... args) const {
    return res::format(load_string(id_), args...);
  }

 private:
  static constexpr std::array<ArgKind, sizeof...(Args)> kKinds{kind_of<Args>()...};
  int id_;
};

}  // namespace dv::res
