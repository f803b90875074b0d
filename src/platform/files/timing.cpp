// How long the file layer waits: for a lock another process holds, before a retry the user
// asked for, for the disk (fuzzing may do without), and (tests only) at chosen points of a
// rewrite, to widen the windows in which concurrent runs could interleave.
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/files/internal.h"

namespace files {
namespace detail {
namespace {

constexpr int kDefaultLockWaitMs = 5000;
constexpr int kDefaultRetryPauseMs = 500;
constexpr int kMaxMs = 600000;

struct Delay {
  std::string point;  // upper case
  int min_ms = 0, max_ms = 0;
};

struct Timing {
  int lock_wait = kDefaultLockWaitMs;
  int retry_pause = kDefaultRetryPauseMs;
  bool sync = true;
  std::vector<Delay> delays;
  std::mt19937 rng{std::random_device{}()};
};

Timing& timing() {
  static Timing t;
  return t;
}

// A number of milliseconds, or nothing when the text is not one.
std::optional<int> parse_ms(std::string_view text) {
  std::string t = trim(text);
  if (t.empty() || t.size() > 6) return std::nullopt;
  for (char c : t)
    if (!ascii::is_digit(c)) return std::nullopt;
  int v = std::atoi(t.c_str());
  return v > kMaxMs ? kMaxMs : v;
}

int ms_setting(const char* name, int fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  if (auto ms = parse_ms(v)) return *ms;
  std::fprintf(stderr, "devadodu: %s: \"%s\" is not a number of milliseconds; %d is used\n", name, v, fallback);
  return fallback;
}

// "<point>:<ms>" or "<point>:<min>-<max>", ";" between rules.
void load_delays(std::vector<Delay>& out) {
  out.clear();
  const char* v = std::getenv("KORVO_DELAYS");
  if (!v) return;
  for_each_piece(v, ';', [&](std::string_view item) {
    if (trim(item).empty()) return;
    size_t colon = item.find(':');
    Delay d;
    std::optional<int> lo, hi;
    if (colon != std::string_view::npos) {
      d.point = ascii::upper(trim(item.substr(0, colon)));
      std::string_view range = item.substr(colon + 1);
      size_t dash = range.find('-');
      lo = parse_ms(range.substr(0, dash));
      hi = dash == std::string_view::npos ? lo : parse_ms(range.substr(dash + 1));
    }
    if (d.point.empty() || !lo || !hi || *hi < *lo) {
      std::fprintf(stderr, "devadodu: KORVO_DELAYS: ignoring the rule \"%.*s\"\n", static_cast<int>(item.size()),
                   item.data());
      return;
    }
    d.min_ms = *lo;
    d.max_ms = *hi;
    out.push_back(d);
  });
}

}  // namespace

void load_timing() {
  Timing& t = timing();
  t.lock_wait = ms_setting("KORVO_LOCK_WAIT", kDefaultLockWaitMs);
  t.retry_pause = ms_setting("KORVO_RETRY_PAUSE", kDefaultRetryPauseMs);
  const char* sync = std::getenv("KORVO_SYNC");
  t.sync = !(sync && std::string_view(sync) == "0");
  load_delays(t.delays);
}

int lock_wait_ms() {
  ensure_init();
  return timing().lock_wait;
}

bool syncing() {
  ensure_init();
  return timing().sync;
}

void sleep_ms(int ms) {
  if (ms <= 0) return;
  struct timespec ts {ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  while (::nanosleep(&ts, &ts) != 0) {
  }
}

void delay_at(std::string_view point) {
  Timing& t = timing();
  if (t.delays.empty()) return;
  std::string p = ascii::upper(point);
  for (const Delay& d : t.delays) {
    if (d.point != p) continue;
    std::uniform_int_distribution<int> pick(d.min_ms, d.max_ms);
    sleep_ms(pick(t.rng));
  }
}

}  // namespace detail

void pause_before_retry() {
  detail::ensure_init();
  detail::sleep_ms(detail::timing().retry_pause);
}

}  // namespace files
