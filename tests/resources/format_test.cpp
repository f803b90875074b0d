// The checked formatter: what printf would make of every text and arguments that agree, a
// safe text and a reported fault for those that do not, and the typed messages that let
// only their declared arguments through.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "resources/message.h"
#include "resources/strings.h"

namespace {

namespace res = dv::res;

// Collects the faults the formatter reports while it lives, instead of the default handler
// (which aborts in builds with assertions).
class FaultLog {
 public:
  // Keeps the previous handler for the destructor to put back, and empties the list because it is
  // static and would still hold the faults of an earlier test.
  FaultLog() { old_ = res::set_format_fault_handler(&FaultLog::note); faults().clear(); }
  ~FaultLog() { res::set_format_fault_handler(old_); }
  // Static because the handler is a plain function with no object to reach; successive logs share
  // this one list.
  static std::vector<std::string>& faults() {
    static std::vector<std::string> f;
    return f;
  }

 private:
  // Only the problem is kept; the first argument is dropped.
  static void note(std::string_view, std::string_view problem) { faults().emplace_back(problem); }
  res::FormatFaultHandler old_;
};

// The reference result, from the C library itself. The texts passed here are far shorter than the
// buffer, so `n` is the length really stored in it.
template <class... A>
std::string printf_of(const char* text, A... args) {
  char buf[1024];
  int n = std::snprintf(buf, sizeof buf, text, args...);
  return n < 0 ? std::string("<printf failed>") : std::string(buf, static_cast<size_t>(n));
}

TEST(Format, AgreeingTextsComeOutAsPrintfMakesThem) {
  // Must stand before the table: the format calls run while `cases` is being initialised, and
  // their faults would otherwise go to the default handler.
  FaultLog log;
  struct Case {
    std::string got, want;
  };
  // Edge cases among these: "%.0i" prints nothing for 0, so the third row gives "|5|-5"; a null
  // text prints as empty; a long is accepted by "%i"; and 0xE9 comes out as that single byte.
  const Case cases[] = {
      {res::format("%s-%i-%c-%lu", "a", -3, 'x', 7ul), printf_of("%s-%i-%c-%lu", "a", -3, 'x', 7ul)},
      {res::format("no placeholder"), "no placeholder"},
      {res::format("%.0i|%.0i|%.0i", 0, 5, -5), printf_of("%.0i|%.0i|%.0i", 0, 5, -5)},
      {res::format("%d and %i", INT_MIN, INT_MAX), printf_of("%d and %i", INT_MIN, INT_MAX)},
      {res::format("%lu", ULONG_MAX), printf_of("%lu", ULONG_MAX)},
      {res::format("100%% of %s", std::string("C:\\CONFIG.SYS")), printf_of("100%% of %s", "C:\\CONFIG.SYS")},
      {res::format("%c:\\CONFIG.BK*", 'D'), "D:\\CONFIG.BK*"},
      {res::format("[%s]", std::string_view("abc").substr(1)), "[bc]"},
      {res::format("%s", static_cast<const char*>(nullptr)), ""},
      {res::format("%i", static_cast<long>(-70000)), "-70000"},
      {res::format("%c", static_cast<unsigned char>(0xE9)), "\xE9"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
  EXPECT_EQ(log.faults(), std::vector<std::string>{});
}

// 1023 is the 1024-byte buffer less its terminator. The cut falls at the end, so literal text in
// front of a long argument survives.
TEST(Format, CutsAtTheMessageBuffer) {
  std::string longer(2000, 'y');
  EXPECT_EQ(res::format("%s", longer), std::string(1023, 'y'));
  EXPECT_EQ(res::format("ab%s", longer).substr(0, 3), "aby");
}

// Texts and arguments that disagree give a text without reading past the arguments, and
// each is reported once.
TEST(Format, DisagreementsFormatSafelyAndAreReported) {
  struct Case {
    std::string got, want;
    const char* fault;  // a part of the report
  };
  FaultLog log;
  // The argument's own type decides what is printed: 65 for "%c" gives "65", not "A", and -1 for
  // "%lu" gives "-1", not a huge number. A placeholder without an argument, or an unknown one,
  // stays in the text as written, and a surplus argument is left out.
  const Case cases[] = {
      {res::format("%s here", 42), "42 here", "\"%s\" wants a text, argument 1 is a signed number"},
      {res::format("%i items", "many"), "many items", "wants a signed number, argument 1 is a text"},
      {res::format("%c!", 65), "65!", "wants a character"},
      {res::format("%lu", -1), "-1", "wants an unsigned number"},
      {res::format("%i", 5u), "5", "wants a signed number, argument 1 is an unsigned number"},
      {res::format("%s and %s", "one"), "one and %s", "\"%s\" has no argument"},
      {res::format("%.0i left"), "%.0i left", "has no argument"},
      {res::format("plain", 7), "plain", "1 argument(s) more than placeholders"},
      {res::format("%x marks", 10), "%x marks", "\"%x\" is no placeholder"},
      {res::format("50%", 1), "50%", "\"%\" is no placeholder"},
  };
  // One fault per row: in the last two, the argument left over beside an unknown placeholder is
  // not reported as well. Braced initialisers run in order, so fault `i` belongs to row `i`.
  ASSERT_EQ(log.faults().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cases[i].got, cases[i].want);
    EXPECT_NE(log.faults()[i].find(cases[i].fault), std::string::npos) << log.faults()[i];
  }
}

TEST(Format, PlaceholdersOfATextInOrder) {
  using K = res::ArgKind;
  // "%%" adds no kind, and "%.0i", "%d" and "%i" count alike as signed numbers, so seven percent
  // sequences give six kinds.
  const res::Placeholders p = res::placeholders("%s, line %lu: %c %% %.0i %d %i");
  EXPECT_EQ(p.kinds, (std::vector<K>{K::text, K::unsigned_number, K::character, K::signed_number, K::signed_number,
                                     K::signed_number}));
  EXPECT_EQ(p.unknown, "");
  // Only the first unknown placeholder is kept, cut after the character that follows the percent
  // sign: "%5" without its s, and nothing of "%q".
  EXPECT_EQ(res::placeholders("a %5s b %q").unknown, "%5");
  EXPECT_EQ(res::placeholders("end %").unknown, "%");
  EXPECT_TRUE(res::placeholders("no placeholder, 100%%").kinds.empty());
}

// What a typed message lets through is decided by the compiler.
template <class M, class... A>
concept Formats = requires(const M& m, const A&... a) { m.format(a...); };
using Path = res::Message<std::string_view, unsigned long>;
static_assert(Formats<res::Message<int>, int>);
static_assert(Formats<res::Message<int>, long>);  // any signed number
// The refusals matter because C++ would silently convert a char, bool or double to int; the
// message must match the kind of argument, not merely be convertible.
static_assert(!Formats<res::Message<int>, const char*>);
static_assert(!Formats<res::Message<int>, unsigned long>);
static_assert(!Formats<res::Message<int>, char>);
static_assert(!Formats<res::Message<int>, bool>);
static_assert(!Formats<res::Message<int>, double>);
static_assert(!Formats<res::Message<int>>);
static_assert(!Formats<res::Message<int>, int, int>);
static_assert(!Formats<res::Message<char>, int>);
static_assert(Formats<Path, std::string, unsigned long>);
static_assert(Formats<Path, const char*, unsigned long>);
// Right types in the wrong order are refused as well.
static_assert(!Formats<Path, unsigned long, std::string>);
template <class... A>
concept Untyped = requires(const A&... a) { res::format("%s", a...); };
// The untyped format cannot check its text at compile time, but it still rejects argument types
// that no placeholder covers. A bare nullptr is refused, while a null const char* is accepted and
// prints as empty.
static_assert(!Untyped<double> && !Untyped<bool> && !Untyped<void*> && !Untyped<std::nullptr_t>);

const res::Message<int> kTestTooLong{2142};  // "The value is longer than %i characters."

TEST(Message, FormatsItsTextWithTheDeclaredArguments) {
  FaultLog log;
  EXPECT_EQ(kTestTooLong.format(8), "The value is longer than 8 characters.");
  EXPECT_EQ(kTestTooLong.id(), 2142);
  EXPECT_EQ(log.faults(), std::vector<std::string>{});
  bool listed = false;
  // Looks for an entry with both the id and exactly one signed number, so a declaration of 2142
  // with other arguments would not count.
  for (const res::DeclaredMessage& m : res::declared_messages())
    listed = listed || (m.id == 2142 && m.kinds.size() == 1 && m.kinds[0] == res::ArgKind::signed_number);
  EXPECT_TRUE(listed);
}

}  // namespace
