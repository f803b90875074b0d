// Injected faults: failures the tests cannot provoke for real (a full disk, a create that
// fails). Rules come from KORVO_FAULTS and from inject_fault.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files/internal.h"

namespace files {
namespace detail {
namespace {

// Keeps an ordered list of rules, each naming an operation, a path pattern and the error to
// report, and answers whether an operation on given paths should fail now. Rules enter through the
// parser of KORVO_FAULTS or directly from code, and both kinds share one process-wide list. A
// lookup takes the first rule that fits, so earlier rules hide later ones, and it uses up one
// firing of a counted rule.
struct Rule {
  std::string op;    // upper case
  std::string path;  // "*", or a workstation path (wildcards allowed)
  FileError error = FileError::other;
  int remaining = 1;  // 0: always
  bool from_env = false;
};

std::vector<Rule>& rules() {
  static std::vector<Rule> r;
  return r;
}

bool known_op(std::string_view op) {
  for (std::string_view k : {"OPEN", "WRITE", "CREATE", "RENAME", "REMOVE", "COPY", "READ", "LINK", "COMMIT", "APPLY"})
    if (op == k) return true;
  return false;
}

// Walks the enum by number, so it relies on the values being contiguous from 0 with `other` the
// last.
std::optional<FileError> error_by_name(std::string_view name) {
  for (int i = 0; i <= static_cast<int>(FileError::other); ++i) {
    auto e = static_cast<FileError>(i);
    if (ascii::equal_ignoring_case(name, error_name(e))) return e;
  }
  return std::nullopt;
}

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!ascii::is_digit(c)) return false;
  return true;
}

// "<op>:<path>:<error>[:<count>]"; the path may itself hold ":" (drive letters), so the
// error and count are taken from the end.
std::optional<Rule> parse_rule(std::string_view text) {
  std::string t = trim(text);
  size_t first = t.find(':');
  if (first == std::string::npos) return std::nullopt;
  Rule r;
  r.op = ascii::upper(trim(t.substr(0, first)));
  std::string rest = t.substr(first + 1);
  size_t last = rest.rfind(':');
  if (last == std::string::npos) return std::nullopt;
  std::string tail = trim(rest.substr(last + 1));
  // For "write:C:\A.TXT:disk_full:2" the tail "2" becomes the count, `rest` shrinks to
  // "C:\A.TXT:disk_full", and the next cut gives the error and the path with its drive colon
  // intact.
  if (all_digits(tail)) {
    // Six digits at most, so that atoi cannot overflow an int.
    if (tail.size() > 6) return std::nullopt;
    r.remaining = std::atoi(tail.c_str());
    rest.resize(last);
    last = rest.rfind(':');
    if (last == std::string::npos) return std::nullopt;
    tail = trim(rest.substr(last + 1));
  }
  auto e = error_by_name(tail);
  if (!e || *e == FileError::none) return std::nullopt;
  r.error = *e;
  r.path = trim(rest.substr(0, last));
  if (r.path.empty() || !known_op(r.op)) return std::nullopt;
  return r;
}

bool path_matches(const Rule& r, std::string_view path) {
  // An operation with one path may leave the other empty; without this test "*" would match that
  // too.
  if (path.empty()) return false;
  if (r.path == "*") return true;
  return wildcard_match(full_path(r.path), full_path(path));
}

}  // namespace

void load_env_faults() {
  auto& rs = rules();
  // Only the environment's rules are replaced; injected ones stay, and stand ahead of those added
  // below.
  std::erase_if(rs, [](const Rule& r) { return r.from_env; });
  const char* v = std::getenv("KORVO_FAULTS");
  if (!v) return;
  for_each_piece(v, ';', [&](std::string_view item) {
    if (trim(item).empty()) return;
    if (auto r = parse_rule(item)) {
      r->from_env = true;
      rs.push_back(*r);
    } else {
      std::fprintf(stderr, "devadodu: KORVO_FAULTS: ignoring the rule \"%.*s\"\n",
                   static_cast<int>(item.size()), item.data());
    }
  });
}

FileError take_fault(std::string_view op, std::string_view path, std::string_view path2) {
  auto& rs = rules();
  if (rs.empty()) return FileError::none;
  std::string uop = ascii::upper(op);
  for (auto it = rs.begin(); it != rs.end(); ++it) {
    if (it->op != uop) continue;
    if (!path_matches(*it, path) && !path_matches(*it, path2)) continue;
    // Copied first, since the erase below destroys the rule and invalidates `it`. A count of 2
    // fires twice and is then gone; 0 skips the countdown and stays.
    FileError e = it->error;
    if (it->remaining > 0 && --it->remaining == 0) rs.erase(it);
    return e;
  }
  return FileError::none;
}

}  // namespace detail

void inject_fault(std::string_view op, std::string_view path, FileError error, int count) {
  // A call that could inject nothing meaningful is dropped silently; a count of 0 is kept and
  // means always.
  if (error == FileError::none || count < 0) return;
  detail::Rule r;
  r.op = ascii::upper(op);
  r.path = std::string(path);
  r.error = error;
  r.remaining = count;
  detail::rules().push_back(std::move(r));
}

void clear_faults() { detail::rules().clear(); }

}  // namespace files
