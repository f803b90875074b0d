#pragma once
// Formatting of the string table's texts, checked argument by argument. A text's
// placeholders are "%s" a text, "%c" a character, "%i" (or "%d") a signed number, "%.0i" a
// signed number that shows nothing when it is 0, "%lu" an unsigned number, and "%%" a
// percent sign. Each placeholder takes the next argument, which must be of its kind; no
// argument ever reaches printf. A text and arguments that do not agree (a wrong kind, a
// missing or extra argument, a placeholder of another kind) still give a text: the argument
// shows as what it is, a missing one leaves the placeholder standing. The disagreement is a
// defect of the program, and is reported (see set_format_fault_handler).
#include <array>
#include <concepts>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace dv::res {

// A formatted text holds at most this many characters, as MessageString does with its end.
inline constexpr std::size_t kMessageChars = 1024;

enum class ArgKind : unsigned char { text, character, signed_number, unsigned_number };
const char* kind_name(ArgKind k);

// Argument types and their kinds. Characters are the char types; numbers are the integer
// types other than bool and the characters; texts are what makes a std::string_view (a null
// const char* is the empty text).
template <class T>
concept CharacterArg = std::same_as<T, char> || std::same_as<T, signed char> || std::same_as<T, unsigned char>;
template <class T>
concept SignedArg = std::same_as<T, short> || std::same_as<T, int> || std::same_as<T, long> || std::same_as<T, long long>;
template <class T>
concept UnsignedArg = std::same_as<T, unsigned short> || std::same_as<T, unsigned int> ||
                      std::same_as<T, unsigned long> || std::same_as<T, unsigned long long>;
template <class T>
concept TextArg = !CharacterArg<T> && !SignedArg<T> && !UnsignedArg<T> && !std::same_as<T, std::nullptr_t> &&
                  std::convertible_to<const T&, std::string_view>;
template <class T>
concept FormatArgType = CharacterArg<std::remove_cvref_t<T>> || SignedArg<std::remove_cvref_t<T>> ||
                        UnsignedArg<std::remove_cvref_t<T>> || TextArg<std::remove_cvref_t<T>>;

template <FormatArgType T>
constexpr ArgKind kind_of() {
  using U = std::remove_cvref_t<T>;
  if constexpr (CharacterArg<U>) return ArgKind::character;
  else if constexpr (SignedArg<U>) return ArgKind::signed_number;
  else if constexpr (UnsignedArg<U>) return ArgKind::unsigned_number;
  else return ArgKind::text;
}

// One argument as the formatter sees it.
struct FormatArg {
  ArgKind kind = ArgKind::text;
  std::string_view text;
  long long number = 0;            // a signed number
  unsigned long long unsigned_number = 0;
  char character = 0;
};

template <FormatArgType T>
FormatArg make_format_arg(const T& v) {
  using U = std::remove_cvref_t<T>;
  FormatArg a;
  a.kind = kind_of<U>();
  if constexpr (CharacterArg<U>) a.character = static_cast<char>(v);
  else if constexpr (SignedArg<U>) a.number = v;
  else if constexpr (UnsignedArg<U>) a.unsigned_number = v;
  else if constexpr (std::is_array_v<U>) a.text = std::string_view(v);
  else if constexpr (std::is_pointer_v<U>) a.text = v ? std::string_view(v) : std::string_view();
  else a.text = std::string_view(v);
  return a;
}

// What a text asks for: the kinds of its placeholders in order, and the first placeholder
// the formatter does not know ("%x", a lone "%" at the end), or nothing.
struct Placeholders {
  std::vector<ArgKind> kinds;
  std::string unknown;
};
Placeholders placeholders(std::string_view text);

// Formats `text` with `args`, cut at kMessageChars - 1 characters.
std::string format_args(std::string_view text, std::span<const FormatArg> args);

// Called for every text and arguments that do not agree. The default handler, in builds
// with assertions on (no NDEBUG), names the text and the problem on stderr and aborts; with
// assertions off it does nothing. Returns the previous handler. For tests.
using FormatFaultHandler = void (*)(std::string_view text, std::string_view problem);
FormatFaultHandler set_format_fault_handler(FormatFaultHandler handler);

// Formats a text (of the string table, usually) with its arguments.
template <FormatArgType... A>
std::string format(std::string_view text, const A&... args) {
  const std::array<FormatArg, sizeof...(A)> a{make_format_arg(args)...};
  return format_args(text, a);
}

}  // namespace dv::res
