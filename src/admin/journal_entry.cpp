// The journal entry's text: written in one order, read back only in that order, so that an
// entry that reads at all is one the program wrote (or one exactly like it).
#include "admin/journal_entry.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <cstdio>
#include <set>

#include "admin/sha256.h"
#include "platform/files/files.h"
#include "text/ascii.h"

namespace dv::admin {
namespace {

// Turns a journal entry into text and reads it back with strict checks. format_entry writes the
// records; parse_entry and read_entry wrap memory or a file as a source of bytes and run a Parser,
// which pulls lines through Reader and fills the caller's entry as it goes. Arguments and paths
// are escaped so that each stays on one line, while the copies of old contents are raw bytes
// bounded by their stated size. The order of the records is part of the format, so a change in
// format_entry needs the matching change in Parser.
constexpr std::string_view kHeader = "DEVADODU JOURNAL 2";
// Accepted when reading, while format_entry writes kHeader. Under this header STAGED and KEPT are
// not taken, and each old content needs its own COPY.
constexpr std::string_view kHeader1 = "DEVADODU JOURNAL 1";
// Stands in place of a hash when the file was not there on that side of the run.
constexpr std::string_view kAbsent = "-";
// Stands in place of a hash when the file counts as there but its content has no known hash; it is
// kept apart from "-" so that such a file is not taken for a created one.
constexpr std::string_view kUnread = "?";

// Control characters would break the division into lines, and a bare % would be taken for an
// escape. Bytes from 0x80 up pass unchanged, so text in any code page survives.
bool must_escape(unsigned char c) { return c < 0x20 || c == 0x7f || c == '%'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Lower case only: hashes are compared as strings, with each other and with Sha256::hex(), so a
// second spelling of the same hash would not match.
bool is_hash(std::string_view s) {
  if (s.size() != 64) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Compares the shape only, a digit for each d and the other characters as they are; the ranges of
// month, day or hour are not checked.
bool is_time(std::string_view s) {
  constexpr std::string_view kForm = "dddd-dd-ddTdd:dd:ddZ";
  if (s.size() != kForm.size()) return false;
  for (size_t i = 0; i < s.size(); ++i)
    if (kForm[i] == 'd' ? !ascii::is_digit(s[i]) : s[i] != kForm[i]) return false;
  return true;
}

// A decimal number without sign or leading zeros, at most `most`.
std::optional<size_t> number(std::string_view s, size_t most) {
  // Twelve digits at most keep the sum below from overflowing a 64-bit size_t. "0" is taken, "007"
  // is not, so a number has one spelling.
  if (s.empty() || s.size() > 12 || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  size_t n = 0;
  for (char c : s) {
    if (!ascii::is_digit(c)) return std::nullopt;
    n = n * 10 + static_cast<size_t>(c - '0');
  }
  if (n > most) return std::nullopt;
  return n;
}

// The unread mark is tested first, so it wins over a hash; Parser::hash is the reverse of this.
std::string hash_word(const std::optional<std::string>& h, bool unread) {
  return unread ? std::string(kUnread) : h ? *h : std::string(kAbsent);
}

// The lines of an entry, with the copies' raw bytes between them, pulled from a source in
// pieces: an entry is never held whole, however large its copies. A line's view is valid until
// the next call.
class Reader {
 public:
  // Fills `buf` with up to `n` bytes; the number, 0 at the end, or nothing when reading failed.
  using Source = std::function<std::optional<size_t>(char* buf, size_t n)>;
  explicit Reader(Source source) : source_(std::move(source)) {}
  int line() const { return line_; }
  bool failed() const { return failed_; }
  bool at_end() {
    if (pos_ < buf_.size()) return false;
    return !more();
  }
  // The next line without its CR LF; false at the end or when the line has no CR LF.
  bool next(std::string_view& out) {
    // Counted before the line is looked for, so an error names the line that was expected. Only
    // lines taken here count: line feeds inside a copy's raw bytes do not.
    ++line_;
    size_t end = line_end();
    if (end == std::string::npos) return false;
    out = std::string_view(buf_).substr(pos_, end - pos_);
    pos_ = end + 2;
    return true;
  }
  // The next line, not taken; empty when it has no CR LF (next() then fails on it).
  std::string_view peek() {
    size_t end = line_end();
    return end == std::string::npos ? std::string_view() : std::string_view(buf_).substr(pos_, end - pos_);
  }
  // `n` raw bytes, handed to `sink` in pieces, and the CR LF after them.
  template <class Sink>
  bool bytes(size_t n, Sink&& sink) {
    // Each piece is handed on before more() drops it, so a large copy passes through without being
    // gathered in the buffer. With n = 0 only the CR LF is read.
    while (n > 0) {
      if (pos_ == buf_.size() && !more()) return false;
      size_t take = std::min(n, buf_.size() - pos_);
      sink(std::string_view(buf_).substr(pos_, take));
      pos_ += take;
      n -= take;
    }
    // The CR LF may itself be split between two pieces, so both bytes are awaited before the
    // comparison.
    while (buf_.size() - pos_ < 2)
      if (!more()) return false;
    if (buf_.compare(pos_, 2, "\r\n") != 0) return false;
    pos_ += 2;
    return true;
  }

 private:
  static constexpr size_t kPiece = 64 * 1024;
  // Stops the search for a CR LF from drawing a whole file without line ends into memory; next()
  // then fails as for a missing line end.
  static constexpr size_t kLongestLine = 1 << 20;  // far beyond any path or argument

  // Reads the next piece, dropping what is used up; false at the end or on failure.
  bool more() {
    if (failed_ || done_) return false;
    // Moves the unread part to the start, which makes earlier views invalid and changes what an
    // offset means; line_end() corrects its own for this.
    buf_.erase(0, pos_);
    pos_ = 0;
    const size_t have = buf_.size();
    buf_.resize(have + kPiece);
    std::optional<size_t> got = source_(buf_.data() + have, kPiece);
    buf_.resize(have + got.value_or(0));
    if (!got) failed_ = true;
    // A failure ends the reading too, and the source is not called again after either; failed()
    // tells the two apart.
    if (!got || *got == 0) done_ = true;
    return got && *got > 0;
  }
  size_t line_end() {
    size_t from = pos_;
    for (;;) {
      size_t end = buf_.find("\r\n", from);
      if (end != std::string::npos) return end;
      if (buf_.size() - pos_ > kLongestLine) return std::string::npos;
      // The last byte is searched again, since it may be a CR whose LF comes with the next piece.
      from = buf_.size() > pos_ ? buf_.size() - 1 : pos_;
      const size_t before = pos_;
      if (!more()) return std::string::npos;
      // For example, with pos_ 10 and 100 bytes held, from is 99; more() drops 10 bytes and sets
      // pos_ to 0, so the same byte is now at 89.
      from -= before - pos_;  // more() moved the unread part to the start
    }
  }

  Source source_;
  std::string buf_;
  // The first byte not yet taken; what lies before it stays in buf_ until the next more().
  size_t pos_ = 0;
  int line_ = 0;
  bool failed_ = false, done_ = false;
};

// The value after "KEYWORD " when the line starts so.
bool keyword(std::string_view line, std::string_view word, std::string_view& value) {
  // The length test comes first, so the character after the word exists when it is looked at. The
  // blank is required: "ENDS 1" is no END line, but "ARG " with nothing after it is an empty
  // argument.
  if (line.size() <= word.size() || line.substr(0, word.size()) != word || line[word.size()] != ' ') return false;
  value = line.substr(word.size() + 1);
  return true;
}

bool starts_with_keyword(std::string_view line, std::string_view word) {
  std::string_view ignored;
  return keyword(line, word, ignored);
}

class Parser {
 public:
  Parser(Reader::Source source, JournalEntry& e, std::string* error, bool with_copies)
      : r_(std::move(source)), e_(e), error_(error), with_copies_(with_copies) {}

  // Takes the records in their fixed order, peeking to see whether an optional or repeated one
  // follows. A record out of place is left untaken and fails at the next required one, in the end
  // as "END expected". On failure e_ is left half filled, and the callers clear it.
  bool run() {
    std::string_view line, v;
    if (!r_.next(line) || (line != kHeader && line != kHeader1))
      return fail(r_.failed() ? "the entry cannot be read to its end" : "not a journal entry (no \"DEVADODU JOURNAL 2\")");
    v1_ = line == kHeader1;
    if (!r_.next(line) || !keyword(line, "TIME", v) || !is_time(v)) return fail("TIME YYYY-MM-DDTHH:MM:SSZ expected");
    e_.time = std::string(v);
    while (starts_with_keyword(r_.peek(), "ARG")) {
      r_.next(line);
      std::string arg;
      if (!text(line.substr(4), arg, true)) return false;
      e_.args.push_back(std::move(arg));
    }
    if (starts_with_keyword(r_.peek(), "UNDOES")) {
      r_.next(line);
      auto n = number(line.substr(7), 99999999);
      if (!n || *n == 0) return fail("UNDOES needs the number of an entry");
      e_.undoes = static_cast<int>(*n);
    }
    while (starts_with_keyword(r_.peek(), "DIRECTORY")) {
      r_.next(line);
      std::string dir;
      if (!text(line.substr(10), dir, false)) return false;
      if (!files::is_workstation_path(dir)) return fail(dir + " is not a workstation path");
      e_.directories.push_back(std::move(dir));
    }
    while (starts_with_keyword(r_.peek(), "FILE"))
      if (!file()) return false;
    while (starts_with_keyword(r_.peek(), "COPY"))
      if (!copy()) return false;
    if (!r_.next(line) || !keyword(line, "END", v))
      return fail(r_.failed() ? "the entry cannot be read to its end" : "END expected");
    // The count shows that no FILE record was lost: with three records read, only "END 3" passes.
    auto n = number(v, e_.files.size());
    if (!n || *n != e_.files.size()) return fail("END does not count the FILE records");
    if (!r_.at_end()) return fail("bytes after END");
    // Checked after all records, because the content may be held by a file listed later. An old
    // content needs no COPY when some file of the entry has the same hash after the run, as when a
    // file was moved.
    for (const JournalFile& f : e_.files)
      if (f.before_hash && !copied_.count(*f.before_hash) && (v1_ || !afters_.count(*f.before_hash)))
        return fail("the old content of " + f.path + " is in no COPY and no file of the entry");
    // The other direction: a COPY must hold the old content of at least one file. Several files
    // with the same old content share one.
    for (const std::string& hash : copied_)
      if (!used_.count(hash)) return fail("COPY " + hash + " belongs to no FILE");
    return true;
  }

 private:
  bool fail(const std::string& why) {
    if (error_) *error_ = "line " + std::to_string(r_.line()) + ": " + why;
    return false;
  }

  bool text(std::string_view escaped, std::string& out, bool empty_ok) {
    auto t = unescape_text(escaped);
    if (!t) return fail("a byte that has to be written as %XX, or a % not followed by two hex digits");
    if (t->empty() && !empty_ok) return fail("an empty path");
    out = std::move(*t);
    return true;
  }

  bool hash(std::string_view word, std::optional<std::string>& out, bool& unread) {
    out.reset();
    unread = word == kUnread;
    if (word == kAbsent || unread) return true;
    if (!is_hash(word)) return fail("a SHA-256 (64 lower-case hex digits), - or ? expected");
    out = std::string(word);
    return true;
  }

  bool file() {
    std::string_view line, v;
    JournalFile f;
    r_.next(line);
    if (!text(line.substr(5), f.path, false)) return false;
    // Paths are compared in upper case, so two spellings that differ only in case count as one
    // file.
    if (!seen_.insert(ascii::upper(f.path)).second) return fail("a second FILE record for " + f.path);
    bool created = false;
    if (!r_.next(line)) return fail("BACKUP, CREATED or NONE expected");
    if (line == "CREATED") {
      created = true;
    } else if (keyword(line, "BACKUP", v)) {
      if (!text(v, f.backup, false)) return false;
    } else if (line != "NONE") {
      return fail("BACKUP, CREATED or NONE expected");
    }
    if (!r_.next(line) || !keyword(line, "BEFORE", v)) return fail("BEFORE expected");
    if (!hash(v, f.before_hash, f.before_unread)) return false;
    if (!r_.next(line) || !keyword(line, "AFTER", v)) return fail("AFTER expected");
    if (!hash(v, f.after_hash, f.after_unread)) return false;
    // Taken only in this order, STAGED before KEPT, and either may be missing. Under the first
    // header they are not looked for, so such a line ends the entry's records and fails.
    if (!v1_ && starts_with_keyword(r_.peek(), "STAGED")) {
      r_.next(line);
      keyword(line, "STAGED", v);
      if (!text(v, f.staged, false)) return false;
    }
    if (!v1_ && starts_with_keyword(r_.peek(), "KEPT")) {
      r_.next(line);
      keyword(line, "KEPT", v);
      if (!text(v, f.kept, false)) return false;
    }
    // Backup, staged and kept are empty when their line is missing, and then there is nothing to
    // check; the path itself cannot be empty here.
    for (const std::string* p : {&f.path, &f.backup, &f.staged, &f.kept})
      if (!p->empty() && !files::is_workstation_path(*p)) return fail(*p + " is not a workstation path");
    if (f.after_hash) afters_.insert(*f.after_hash);
    const bool was_there = f.before_hash || f.before_unread;
    // The two must differ. CREATED with "BEFORE -" gives true and false and passes; CREATED with a
    // hash gives true twice, NONE with "-" gives false twice, and both fail.
    if (created == was_there) return fail("CREATED goes with BEFORE - and only with it");
    if (!was_there && !f.after_hash && !f.after_unread) return fail("a file neither before nor after the run");
    // An unread old content has no hash, so neither a COPY nor another file is asked for.
    if (f.before_hash) used_.insert(*f.before_hash);
    e_.files.push_back(std::move(f));
    return true;
  }

  bool copy() {
    std::string_view line;
    r_.next(line);
    std::string_view rest = line.substr(5);
    size_t blank = rest.find(' ');
    if (blank == std::string_view::npos || !is_hash(rest.substr(0, blank))) return fail("COPY <sha-256> <size> expected");
    std::string h(rest.substr(0, blank));
    auto size = number(rest.substr(blank + 1), size_t(1) << 40);
    if (!size) return fail("COPY <sha-256> <size> expected");
    // Each content is stored once, under its hash.
    if (!copied_.insert(h).second) return fail("a second COPY " + h);
    Sha256 hasher;
    std::string kept;
    if (with_copies_) kept.reserve(*size);
    // The bytes are hashed even when they are not kept, so reading without copies still proves
    // that they are whole.
    if (!r_.bytes(*size, [&](std::string_view piece) {
          hasher.update(piece);
          if (with_copies_) kept.append(piece);
        }))
      return fail("the copy is cut short");
    if (hasher.hex() != h) return fail("the copy's bytes do not have its SHA-256");
    if (with_copies_) e_.copies.emplace(h, std::move(kept));
    return true;
  }

  Reader r_;
  JournalEntry& e_;
  std::string* error_;
  std::set<std::string> seen_;  // FILE paths, upper case
  std::set<std::string> used_;  // hashes of old contents
  std::set<std::string> afters_;  // hashes of new contents
  std::set<std::string> copied_;  // hashes of the copies read
  bool with_copies_ = true;       // the copies' bytes are kept (else only checked)
  bool v1_ = false;
};

}  // namespace

// The pointer leads into e.copies and holds only while that entry is unchanged. On null, a filled
// holder names the first file whose new content equals the old one. Null with an empty holder
// means there is no old hash, or the copy is not in memory, as after read_entry without copies.
const std::string* copy_of(const JournalEntry& e, const JournalFile& f, std::string* holder) {
  if (holder) holder->clear();
  if (!f.before_hash) return nullptr;
  if (auto c = e.copies.find(*f.before_hash); c != e.copies.end()) return &c->second;
  if (holder)
    for (const JournalFile& g : e.files)
      if (g.after_hash == f.before_hash) {
        *holder = g.path;
        break;
      }
  return nullptr;
}

std::string escape_text(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (must_escape(c)) {
      out += '%';
      // High half first: a carriage return, 0x0D, becomes "%0D", and a percent sign becomes "%25".
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    } else {
      out += ch;
    }
  }
  return out;
}

// The reverse of escape_text, though a little wider: it also takes small hex digits and escapes
// that were not needed, such as "%41" for A. A raw byte that should have been escaped makes the
// whole text invalid.
std::optional<std::string> unescape_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '%') {
      // Two characters must follow: in "%4" the test is 2 >= 2 and fails the text, in "%41" it is
      // 2 >= 3 and goes on.
      if (i + 2 >= text.size()) return std::nullopt;
      int hi = hex_value(text[i + 1]), lo = hex_value(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else if (must_escape(c)) {
      return std::nullopt;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Writes what Parser::run reads, in the same order, but checks nothing: an entry with an old hash
// that neither a copy nor another file's new content covers is written, and is refused when read
// back.
std::string format_entry(const JournalEntry& e) {
  std::string out;
  auto line = [&](std::string_view a, std::string_view b = {}) {
    out += a;
    out += b;
    out += "\r\n";
  };
  line(kHeader);
  line("TIME ", e.time);
  for (const std::string& a : e.args) line("ARG ", escape_text(a));
  if (e.undoes > 0) line("UNDOES ", std::to_string(e.undoes));
  for (const std::string& d : e.directories) line("DIRECTORY ", escape_text(d));
  for (const JournalFile& f : e.files) {
    line("FILE ", escape_text(f.path));
    // CREATED depends on the BEFORE side alone. A file that was there without a backup, even one
    // that could not be read, gets NONE.
    if (!f.before_hash && !f.before_unread) line("CREATED");
    else if (f.backup.empty()) line("NONE");
    else line("BACKUP ", escape_text(f.backup));
    line("BEFORE ", hash_word(f.before_hash, f.before_unread));
    line("AFTER ", hash_word(f.after_hash, f.after_unread));
    if (!f.staged.empty()) line("STAGED ", escape_text(f.staged));
    if (!f.kept.empty()) line("KEPT ", escape_text(f.kept));
  }
  for (const auto& [hash, bytes] : e.copies) {
    line("COPY ", hash + " " + std::to_string(bytes.size()));
    // Written raw; the size in the COPY line tells where the bytes end, so a CR LF inside them
    // does no harm. The CR LF added here is not part of that size.
    line(bytes);
  }
  line("END ", std::to_string(e.files.size()));
  return out;
}

bool parse_entry(std::string_view bytes, JournalEntry& entry, std::string* error) {
  entry = JournalEntry{};
  // The lambda owns its view and shortens it at each call, hence mutable; once the view is empty
  // it returns 0, which Reader takes as the end.
  auto source = [bytes](char* buf, size_t n) mutable -> std::optional<size_t> {
    size_t take = std::min(n, bytes.size());
    std::memcpy(buf, bytes.data(), take);
    bytes.remove_prefix(take);
    return take;
  };
  if (Parser(source, entry, error, true).run()) return true;
  entry = JournalEntry{};
  return false;
}

// When false is returned, read_error tells the cases apart: still none means the text is not a
// valid entry, and error says why. If the file cannot be opened, error is left as it was, since no
// Parser has run.
bool read_entry(std::string_view path, JournalEntry& entry, std::string* error, bool with_copies,
                files::FileError* read_error) {
  entry = JournalEntry{};
  if (read_error) *read_error = files::FileError::none;
  files::FileReader reader;
  if (files::FileError e = reader.open(path); e != files::FileError::none) {
    if (read_error) *read_error = e;
    return false;
  }
  files::FileError failure = files::FileError::none;
  auto source = [&](char* buf, size_t n) -> std::optional<size_t> {
    size_t got = 0;
    // The code is kept outside the lambda, because the source can only report that reading failed,
    // not why.
    if ((failure = reader.read(buf, n, got)) != files::FileError::none) return std::nullopt;
    return got;
  };
  const bool ok = Parser(source, entry, error, with_copies).run();
  if (failure != files::FileError::none && read_error) *read_error = failure;
  if (!ok) entry = JournalEntry{};
  return ok;
}

std::string utc_now() {
  using namespace std::chrono;
  // Cut to whole seconds first; the day is then split off, and what remains is the time of day.
  auto now = floor<seconds>(system_clock::now());
  auto day = floor<days>(now);
  year_month_day ymd{day};
  hh_mm_ss hms{now - day};
  char buf[32];
  // The fixed widths with leading zeros give the form is_time expects, 20 characters with the Z.
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(ymd.year()), unsigned(ymd.month()),
                unsigned(ymd.day()), int(hms.hours().count()), int(hms.minutes().count()),
                int(hms.seconds().count()));
  return buf;
}

}  // namespace dv::admin
