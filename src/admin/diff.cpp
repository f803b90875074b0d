// The line diff: lines numbered by their text, a shortest edit script found by Myers'
// bisection (the middle snake, linear space), and the hunks written as diff -u writes them.
#include "admin/diff.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace dv::admin {
namespace {

// A text's lines, each with its line feed (the last one may have none).
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = text.find('\n', i);
    size_t end = j == std::string_view::npos ? text.size() : j + 1;
    lines.push_back(text.substr(i, end - i));
    i = end;
  }
  return lines;
}

// A line as the search compares it: by its bytes, which differ in length most of the time when
// they differ at all.
using Line = std::string_view;

// Which lines of each side the edit script deletes and inserts; the others pair up in order.
struct Script {
  std::vector<bool> deleted, inserted;
};

class Differ {
 public:
  Differ(const std::vector<Line>& a, const std::vector<Line>& b) : a_(a), b_(b) {
    script_.deleted.assign(a.size(), false);
    script_.inserted.assign(b.size(), false);
  }

  Script run() {
    // An explicit stack of ranges: a long file must not go deep into the call stack.
    std::vector<Range> work{{0, a_.size(), 0, b_.size()}};
    while (!work.empty()) {
      Range r = work.back();
      work.pop_back();
      step(r, work);
    }
    return std::move(script_);
  }

 private:
  struct Range {
    size_t a_lo, a_hi, b_lo, b_hi;
  };

  void step(Range r, std::vector<Range>& work) {
    while (r.a_lo < r.a_hi && r.b_lo < r.b_hi && a_[r.a_lo] == b_[r.b_lo]) ++r.a_lo, ++r.b_lo;
    while (r.a_lo < r.a_hi && r.b_lo < r.b_hi && a_[r.a_hi - 1] == b_[r.b_hi - 1]) --r.a_hi, --r.b_hi;
    if (r.a_lo == r.a_hi || r.b_lo == r.b_hi) return all_changed(r);
    auto split = bisect(r);
    if (!split) return all_changed(r);
    work.push_back({split->first, r.a_hi, split->second, r.b_hi});
    work.push_back({r.a_lo, split->first, r.b_lo, split->second});
  }

  void all_changed(const Range& r) {
    for (size_t i = r.a_lo; i < r.a_hi; ++i) script_.deleted[i] = true;
    for (size_t j = r.b_lo; j < r.b_hi; ++j) script_.inserted[j] = true;
  }

  // The point where a shortest path through the range crosses its middle, searched from both
  // ends at once; nothing when the two sides have no line in common.
  std::optional<std::pair<size_t, size_t>> bisect(const Range& r) {
    const long n = static_cast<long>(r.a_hi - r.a_lo), m = static_cast<long>(r.b_hi - r.b_lo);
    const Line* a = a_.data() + r.a_lo;
    const Line* b = b_.data() + r.b_lo;
    const long max_d = (n + m + 1) / 2;
    const long offset = max_d;
    const long length = 2 * max_d + 2;
    std::vector<long> v1(static_cast<size_t>(length), -1), v2(static_cast<size_t>(length), -1);
    v1[offset + 1] = 0;
    v2[offset + 1] = 0;
    const long delta = n - m;
    const bool front = delta % 2 != 0;
    long k1start = 0, k1end = 0, k2start = 0, k2end = 0;
    auto found = [&](long x, long y) -> std::optional<std::pair<size_t, size_t>> {
      // A split at either end would not make the range smaller.
      if ((x == 0 && y == 0) || (x == n && y == m)) return std::nullopt;
      return std::pair<size_t, size_t>(r.a_lo + static_cast<size_t>(x), r.b_lo + static_cast<size_t>(y));
    };
    for (long d = 0; d < max_d; ++d) {
      for (long k1 = -d + k1start; k1 <= d - k1end; k1 += 2) {
        const long k1o = offset + k1;
        long x1 = (k1 == -d || (k1 != d && v1[k1o - 1] < v1[k1o + 1])) ? v1[k1o + 1] : v1[k1o - 1] + 1;
        long y1 = x1 - k1;
        while (x1 < n && y1 < m && a[x1] == b[y1]) ++x1, ++y1;
        v1[k1o] = x1;
        if (x1 > n) {
          k1end += 2;
        } else if (y1 > m) {
          k1start += 2;
        } else if (front) {
          const long k2o = offset + delta - k1;
          if (k2o >= 0 && k2o < length && v2[k2o] != -1 && x1 >= n - v2[k2o]) return found(x1, y1);
        }
      }
      for (long k2 = -d + k2start; k2 <= d - k2end; k2 += 2) {
        const long k2o = offset + k2;
        long x2 = (k2 == -d || (k2 != d && v2[k2o - 1] < v2[k2o + 1])) ? v2[k2o + 1] : v2[k2o - 1] + 1;
        long y2 = x2 - k2;
        while (x2 < n && y2 < m && a[n - x2 - 1] == b[m - y2 - 1]) ++x2, ++y2;
        v2[k2o] = x2;
        if (x2 > n) {
          k2end += 2;
        } else if (y2 > m) {
          k2start += 2;
        } else if (!front) {
          const long k1o = offset + delta - k2;
          if (k1o >= 0 && k1o < length && v1[k1o] != -1) {
            const long x1 = v1[k1o];
            const long y1 = offset + x1 - k1o;
            if (x1 >= n - x2) return found(x1, y1);
          }
        }
      }
    }
    return std::nullopt;
  }

  const std::vector<Line>& a_;
  const std::vector<Line>& b_;
  Script script_;
};

// One line of the edit script: a line of both sides, of the old side only, of the new only.
struct Op {
  char kind;  // ' ', '-', '+'
  size_t a, b;  // the lines of each side before it (its own line numbers, 0-based)
};

std::vector<Op> ops_of(const Script& s, size_t n, size_t m) {
  std::vector<Op> ops;
  ops.reserve(n + m);
  size_t i = 0, j = 0;
  while (i < n || j < m) {
    if (i < n && s.deleted[i]) {
      ops.push_back({'-', i, j});
      ++i;
    } else if (j < m && s.inserted[j]) {
      ops.push_back({'+', i, j});
      ++j;
    } else {
      ops.push_back({' ', i, j});
      ++i, ++j;
    }
  }
  return ops;
}

// "start,count" as diff writes it: the count left out when it is 1, and for an empty side the
// line before it.
std::string range_text(size_t before, size_t count) {
  if (count == 1) return std::to_string(before + 1);
  return std::to_string(count == 0 ? before : before + 1) + "," + std::to_string(count);
}

void put_line(std::string& out, char kind, std::string_view line) {
  out += kind;
  out.append(line);
  if (line.empty() || line.back() != '\n') out += "\n\\ No newline at end of file\n";
}

}  // namespace

std::string unified_hunks(std::string_view before, std::string_view after, int context) {
  const std::vector<std::string_view> a = lines_of(before), b = lines_of(after);
  // The lines both sides begin and end with are no part of the search: a run's edits of a long
  // file are mostly a few lines in its middle.
  size_t head = 0, tail = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
  auto middle_of = [&](const std::vector<std::string_view>& lines) {
    std::vector<Line> out;
    out.reserve(lines.size() - head - tail);
    for (size_t i = head; i + tail < lines.size(); ++i) out.push_back(lines[i]);
    return out;
  };
  const std::vector<Line> an = middle_of(a), bn = middle_of(b);
  Script middle = Differ(an, bn).run();
  Script script;
  script.deleted.assign(a.size(), false);
  script.inserted.assign(b.size(), false);
  std::copy(middle.deleted.begin(), middle.deleted.end(), script.deleted.begin() + static_cast<long>(head));
  std::copy(middle.inserted.begin(), middle.inserted.end(), script.inserted.begin() + static_cast<long>(head));
  const std::vector<Op> ops = ops_of(script, a.size(), b.size());

  const size_t ctx = context < 0 ? 0 : static_cast<size_t>(context);
  std::string out;
  out.reserve(ops.size() * 2 + (head + tail < a.size() ? before.size() : 0) + (head + tail < b.size() ? after.size() : 0));
  size_t k = 0;
  while (k < ops.size()) {
    while (k < ops.size() && ops[k].kind == ' ') ++k;
    if (k == ops.size()) break;
    // The hunk: context before the first change, and changes as long as the unchanged lines
    // between them are no more than twice the context.
    size_t first = k >= ctx ? k - ctx : 0;
    size_t last = k;  // one past the last change so far
    size_t scan = k;
    while (scan < ops.size()) {
      if (ops[scan].kind != ' ') {
        last = scan + 1;
        ++scan;
        continue;
      }
      size_t run = scan;
      while (run < ops.size() && ops[run].kind == ' ') ++run;
      if (run == ops.size() || run - scan > 2 * ctx) break;
      scan = run;
    }
    size_t end = std::min(ops.size(), last + ctx);
    size_t old_count = 0, new_count = 0;
    for (size_t i = first; i < end; ++i) {
      if (ops[i].kind != '+') ++old_count;
      if (ops[i].kind != '-') ++new_count;
    }
    out += "@@ -" + range_text(ops[first].a, old_count) + " +" + range_text(ops[first].b, new_count) + " @@\n";
    for (size_t i = first; i < end; ++i) {
      const Op& op = ops[i];
      put_line(out, op.kind, op.kind == '+' ? b[op.b] : a[op.a]);
    }
    k = end;
  }
  return out;
}

std::string unified_diff(std::string_view path, const std::optional<std::string>& before,
                         const std::optional<std::string>& after, int context) {
  if (before == after) return {};
  std::string out = "--- " + (before ? std::string(path) : std::string("/dev/null")) + "\n";
  out += "+++ " + (after ? std::string(path) : std::string("/dev/null")) + "\n";
  out += unified_hunks(before ? std::string_view(*before) : std::string_view(),
                       after ? std::string_view(*after) : std::string_view(), context);
  return out;
}

}  // namespace dv::admin
