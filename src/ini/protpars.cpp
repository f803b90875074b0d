// The INI model: parsing, serialising and the value operations, without file access.
#include "ini/protpars.h"

#include <new>
#include <utility>

#include "text/ascii.h"

namespace dv::ini_model {
namespace {

bool has_line_break(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Parses one entry line whose first non-blank character is at `i`. 0 or 3.
IniResult parse_entry(std::string_view line, std::size_t i, ProtocolIniLine& out) {
  if (i > 0) out.indent = std::string(line.substr(0, i));
  std::size_t eq = line.find('=', i);
  if (eq == std::string_view::npos) {
    // A bare word: the rest of the line goes.
    std::size_t we = i;
    while (we < line.size() && !ascii::is_space(line[we])) ++we;
    out.key = std::string(line.substr(i, we - i));
    out.no_value = true;
    return ini_rc::ok;
  }
  std::size_t end = line.size();
  while (end > eq + 1 && ascii::is_space(line[end - 1])) --end;
  std::size_t ks = eq;
  while (ks > i && ascii::is_space(line[ks - 1])) --ks;
  std::size_t vs = eq + 1;
  while (vs < end && ascii::is_space(line[vs])) ++vs;
  out.key = std::string(line.substr(i, ks - i));
  std::string_view value = line.substr(vs, end - vs);
  if (value.empty()) {
    out.no_value = true;
  } else if (value.front() == '"') {
    std::size_t q2 = value.find('"', 1);
    if (q2 == std::string_view::npos) return ini_rc::syntax_error;
    if (q2 == value.size() - 1) {
      value = value.substr(1, value.size() - 2);
      out.quoted = true;
    }
  }
  out.value = std::string(value);
  return ini_rc::ok;
}

// First named section matching `name` (const or not); nullptr if none.
template <class Sections>
auto find_section(Sections& sections, std::string_view name) -> decltype(&sections.front()) {
  for (auto& s : sections)
    if (s.name && same_name(*s.name, name)) return &s;
  return nullptr;
}

// First entry of `s` whose key matches; lines without key never match.
template <class Section>
auto find_line(Section& s, std::string_view key) -> decltype(s.lines.begin()) {
  for (auto it = s.lines.begin(); it != s.lines.end(); ++it)
    if (it->key && same_name(*it->key, key)) return it;
  return s.lines.end();
}

// What a rewrite must be able to read back as it was meant. Values, keys and section names
// that would split a line, start a comment or header, or leave a quote open are refused
// rather than written into a file that would then fail to open or mean something else.
bool value_writable(std::string_view value, bool written_quoted) {
  if (has_line_break(value)) return false;
  if (written_quoted) return true;
  // Read back, the blanks at the value's edges go; what is left must not open a quote
  // that never closes.
  std::size_t b = 0;
  while (b < value.size() && ascii::is_space(value[b])) ++b;
  std::string_view seen = value.substr(b);
  while (!seen.empty() && ascii::is_space(seen.back())) seen.remove_suffix(1);
  return seen.empty() || seen.front() != '"' || seen.find('"', 1) != std::string_view::npos;
}

// An unquoted value as a rewrite stores it: without the blanks at its edges, which the next
// read drops anyway, so that writing what was read back changes no byte of the file.
std::string_view stored_value(std::string_view value, bool written_quoted) {
  if (written_quoted) return value;
  while (!value.empty() && ascii::is_space(value.front())) value.remove_prefix(1);
  while (!value.empty() && ascii::is_space(value.back())) value.remove_suffix(1);
  return value;
}

bool key_writable(std::string_view key) {
  if (key.empty() || has_line_break(key) || key.find('=') != std::string_view::npos) return false;
  return !ascii::is_space(key.front()) && !ascii::is_space(key.back()) && key.front() != ';' && key.front() != '[';
}

// A value-less entry is written as its bare key, except where the bare key would read back
// as something else: an empty key (a blank line) or one with blanks in it (its first word).
bool bare_key_keeps_meaning(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key)
    if (ascii::is_space(c)) return false;
  return true;
}

bool section_writable(std::string_view name) {
  return !has_line_break(name) && name.find(']') == std::string_view::npos;
}

}  // namespace

bool same_name(std::string_view a, std::string_view b) { return ascii::equal_ignoring_case(a, b); }

IniResult parse(std::string_view bytes, ProtocolIniFile& model, unsigned long* line_count) {
  unsigned long n = 0;
  if (line_count) *line_count = 0;
  try {
    std::list<ProtocolIniSection> sections(1);  // the unnamed leading part
    ProtocolIniSection* current = &sections.front();
    std::size_t pos = 0;
    IniResult rc = ini_rc::ok;
    while (pos < bytes.size()) {
      std::size_t nl = bytes.find('\n', pos);
      std::string_view line;
      if (nl == std::string_view::npos) {
        line = bytes.substr(pos);
        pos = bytes.size();
      } else {
        line = bytes.substr(pos, nl - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos = nl + 1;
      }
      ++n;
      std::size_t i = 0;
      while (i < line.size() && ascii::is_space(line[i])) ++i;
      if (i == line.size() || line[i] == ';') {
        ProtocolIniLine l;
        l.value = std::string(line);
        current->lines.push_back(std::move(l));
      } else if (line[i] == '[') {
        std::size_t close = line.find(']', i + 1);
        if (close == std::string_view::npos) { rc = ini_rc::syntax_error; break; }
        ProtocolIniSection s;
        s.name = std::string(line.substr(i + 1, close - i - 1));
        sections.push_back(std::move(s));
        current = &sections.back();
      } else {
        if (!current->name) { rc = ini_rc::syntax_error; break; }
        ProtocolIniLine l;
        rc = parse_entry(line, i, l);
        if (rc != ini_rc::ok) break;
        current->lines.push_back(std::move(l));
      }
    }
    if (line_count) *line_count = n;
    if (rc != ini_rc::ok) return rc;
    model.sections = std::move(sections);
    return ini_rc::ok;
  } catch (const std::bad_alloc&) {
    if (line_count) *line_count = n;
    return ini_rc::out_of_memory;
  }
}

std::string serialize(const ProtocolIniFile& model) {
  std::size_t total = 0;
  for (const auto& s : model.sections) {
    if (s.name) total += s.name->size() + 4;
    for (const auto& l : s.lines)
      total += (l.indent ? l.indent->size() : 0) + (l.key ? l.key->size() : 0) + l.value.size() + 5;
  }
  std::string out;
  out.reserve(total);
  for (const auto& s : model.sections) {
    if (s.name) {
      out += '[';
      out += *s.name;
      out += "]\r\n";
    }
    for (const auto& l : s.lines) {
      if (l.indent) out += *l.indent;
      if (l.key) {
        out += *l.key;
        if (!l.no_value || !bare_key_keeps_meaning(*l.key)) out += '=';
      }
      if (!l.no_value) {
        if (l.quoted) {
          out += '"';
          out += l.value;
          out += '"';
        } else {
          out += l.value;
        }
      }
      out += "\r\n";
    }
  }
  return out;
}

IniResult get(const ProtocolIniFile& model, std::string_view section, std::string_view key,
              std::string& out, std::size_t max_len) {
  try {
    const ProtocolIniSection* s = find_section(model.sections, section);
    if (!s) return ini_rc::no_section;
    auto it = find_line(*s, key);
    if (it == s->lines.end()) return ini_rc::no_key;
    if (it->no_value) {
      if (max_len == 0) return ini_rc::too_long;
      out.clear();
      return ini_rc::ok;
    }
    if (it->value.size() > max_len) return ini_rc::too_long;
    out = it->value;
    return ini_rc::ok;
  } catch (const std::bad_alloc&) {
    return ini_rc::out_of_memory;
  }
}

IniResult update(ProtocolIniFile& model, std::string_view section, std::string_view key,
                 std::string_view value) {
  try {
    ProtocolIniSection* s = find_section(model.sections, section);
    if (s) {
      auto it = find_line(*s, key);
      if (it != s->lines.end()) {
        if (!value_writable(value, it->quoted)) return ini_rc::syntax_error;
        std::string copy(stored_value(value, it->quoted));
        it->value = std::move(copy);
        it->no_value = false;
        model.modified = true;
        return ini_rc::ok;
      }
    } else if (!section_writable(section)) {
      return ini_rc::syntax_error;
    }
    if (!key_writable(key) || !value_writable(value, false))
      return ini_rc::syntax_error;

    // Everything is built first and linked in by splicing, which cannot fail: a failed
    // allocation leaves the model as it was.
    std::list<ProtocolIniLine> line(1);
    line.front().key = std::string(key);
    line.front().value = std::string(stored_value(value, false));
    if (s && !s->lines.empty() && s->lines.back().indent) line.front().indent = s->lines.back().indent;
    if (!s) {
      std::list<ProtocolIniSection> fresh(1);
      fresh.front().name = std::string(section);
      fresh.front().lines.splice(fresh.front().lines.end(), line);
      model.sections.splice(model.sections.end(), fresh);
    } else {
      s->lines.splice(s->lines.end(), line);
    }
    model.modified = true;
    return ini_rc::ok;
  } catch (const std::bad_alloc&) {
    return ini_rc::out_of_memory;
  }
}

IniResult remove(ProtocolIniFile& model, std::string_view section, std::string_view key) {
  ProtocolIniSection* s = find_section(model.sections, section);
  if (!s) return ini_rc::no_section;
  auto it = find_line(*s, key);
  if (it == s->lines.end()) return ini_rc::no_key;
  s->lines.erase(it);
  model.modified = true;
  return ini_rc::ok;
}

}  // namespace dv::ini_model
