/*
 * Builds a text from a template with percent placeholders and typed arguments, without going
 * through printf. format_args walks the text, spec_at recognises what stands at each percent sign,
 * and append_arg writes the next argument. placeholders scans with the same spec_at, so the kinds
 * it lists are the ones format_args will ask for, in that order. A disagreement does not cut the
 * formatting short; the first one goes to the handler in g_fault once the whole text is built.
 */
#include "resources/format.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace dv::res {
namespace {

void default_fault(std::string_view text, std::string_view problem) {
#ifndef NDEBUG
  // A string_view need not end in a null character, so both are printed by length.
  std::fprintf(stderr, "devadodu: the text \"%.*s\" and its arguments do not agree: %.*s\n",
               static_cast<int>(text.size()), text.data(), static_cast<int>(problem.size()), problem.data());
  std::abort();  // a defect of the program, caught by the test runs
#endif
}

// May be null; format_args then reports nothing.
FormatFaultHandler g_fault = default_fault;

// One placeholder at text[i] == '%': its kind and length, or an unknown one.
struct Spec {
  // The kind and zero_is_empty members count only for placeholder; in the other two cases they are
  // fillers.
  enum { placeholder, percent, unknown } what;
  ArgKind kind = ArgKind::text;
  bool zero_is_empty = false;  // "%.0i"
  std::size_t length = 1;
};

// No spelling in kForms is the start of another, so their order is free. An unknown one covers the
// percent sign and one character: "%5d" gives "%5", and the "d" is then copied as plain text.
Spec spec_at(std::string_view text, std::size_t i) {
  const std::string_view rest = text.substr(i);
  struct Form {
    std::string_view spelling;
    ArgKind kind;
    bool zero_is_empty;
  };
  static constexpr Form kForms[] = {
      {"%s", ArgKind::text, false},           {"%c", ArgKind::character, false},
      {"%i", ArgKind::signed_number, false},  {"%d", ArgKind::signed_number, false},
      {"%.0i", ArgKind::signed_number, true}, {"%.0d", ArgKind::signed_number, true},
      {"%lu", ArgKind::unsigned_number, false},
  };
  if (rest.starts_with("%%")) return {Spec::percent, ArgKind::text, false, 2};
  for (const Form& f : kForms)
    if (rest.starts_with(f.spelling)) return {Spec::placeholder, f.kind, f.zero_is_empty, f.spelling.size()};
  return {Spec::unknown, ArgKind::text, false, rest.size() > 1 ? std::size_t{2} : std::size_t{1}};
}

template <class N>
void append_number(std::string& out, N n) {
  // The longest values, such as -9223372036854775808, take 20 characters, so to_chars cannot run
  // out of room.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, n);
  out.append(buf, r.ptr);
}

// Goes by the argument's own kind, not the placeholder's, so a number given to "%s" still shows as
// digits.
void append_arg(std::string& out, const FormatArg& a, bool zero_is_empty) {
  switch (a.kind) {
    case ArgKind::text: out += a.text; break;
    case ArgKind::character: out += a.character; break;
    case ArgKind::signed_number:
      if (!(zero_is_empty && a.number == 0)) append_number(out, a.number);
      break;
    case ArgKind::unsigned_number:
      if (!(zero_is_empty && a.unsigned_number == 0)) append_number(out, a.unsigned_number);
      break;
  }
}

}  // namespace

const char* kind_name(ArgKind k) {
  switch (k) {
    case ArgKind::text: return "a text";
    case ArgKind::character: return "a character";
    case ArgKind::signed_number: return "a signed number";
    case ArgKind::unsigned_number: return "an unsigned number";
  }
  return "?";
}

Placeholders placeholders(std::string_view text) {
  Placeholders p;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    const Spec s = spec_at(text, i);
    if (s.what == Spec::placeholder) p.kinds.push_back(s.kind);
    if (s.what == Spec::unknown && p.unknown.empty()) p.unknown = std::string(text.substr(i, s.length));
    // The loop's own ++i makes the last step past the placeholder.
    i += s.length - 1;
  }
  return p;
}

std::string format_args(std::string_view text, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(text.size());
  std::string problem;
  auto fault = [&](std::string what) {
    if (problem.empty()) problem = std::move(what);
  };
  std::size_t next = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    const Spec s = spec_at(text, i);
    const std::string_view spelled = text.substr(i, s.length);
    i += s.length - 1;
    if (s.what == Spec::percent) {
      out += '%';
    } else if (s.what == Spec::unknown) {
      fault("\"" + std::string(spelled) + "\" is no placeholder of the string table");
      out += spelled;
    } else if (next >= args.size()) {
      fault("\"" + std::string(spelled) + "\" has no argument");
      out += spelled;
    } else {
      const FormatArg& a = args[next++];
      // next has already moved on, so the message counts arguments from 1. The text "%s of %i"
      // with the single number 5 gives "5 of %i" and reports the kind of argument 1, not the
      // missing second argument.
      if (a.kind != s.kind)
        fault("\"" + std::string(spelled) + "\" wants " + kind_name(s.kind) + ", argument " +
              std::to_string(next) + " is " + kind_name(a.kind));
      append_arg(out, a, s.zero_is_empty);
    }
  }
  if (next < args.size()) fault(std::to_string(args.size() - next) + " argument(s) more than placeholders");
  if (!problem.empty() && g_fault) g_fault(text, problem);
  if (out.size() > kMessageChars - 1) out.resize(kMessageChars - 1);
  return out;
}

FormatFaultHandler set_format_fault_handler(FormatFaultHandler handler) {
  FormatFaultHandler old = g_fault;
  g_fault = handler;
  return old;
}

}  // namespace dv::res
