// The desktop object store in \KORVO\DESKTOP.INI. Each change reads the whole store, edits it
// in memory and writes it back crash-safe, so the file is never torn; a store that exists
// but cannot be read is never overwritten.
#include "platform/desktop/desktop.h"

#include <algorithm>
#include <unordered_map>

#include "platform/files/files.h"
#include "platform/files/internal.h"
#include "text/ascii.h"

namespace desktop {
namespace {

using files::detail::for_each_piece;
using files::detail::trim;
using ascii::upper;
// Object ids and keys are compared without case.
bool same(std::string_view a, std::string_view b) { return ascii::equal_ignoring_case(a, b); }

bool is_builtin(std::string_view id) { return same(id, kDesktopFolder) || same(id, kStartFolder); }

// A value on one line of the store: line ends become blanks.
std::string one_line(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c == '\r' || c == '\n') c = ' ';
  return r;
}

std::string encode_title(std::string_view t) {
  std::string r;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '\r') {
      r += '^';
      if (i + 1 < t.size() && t[i + 1] == '\n') ++i;
    } else if (t[i] == '\n') {
      r += '^';
    } else {
      r += t[i];
    }
  }
  return r;
}

std::string decode_title(std::string_view t) {
  std::string r(t);
  std::replace(r.begin(), r.end(), '^', '\r');
  return r;
}

bool valid_id(std::string_view id) {
  return id.size() > 2 && id.front() == '<' && id.back() == '>' &&
         id.find_first_of("[]\r\n") == std::string_view::npos;
}

struct Store {
  std::vector<Object> objs;
  bool readable = true;  // false: the file exists but could not be read

  Object* find(std::string_view id) {
    for (auto& o : objs)
      if (same(o.id, id)) return &o;
    return nullptr;
  }
};

// A stored value on one line: a CR left inside a line (a bare CR is no line end) counts as
// a blank, as it will be written.
std::string value_text(std::string_view s) { return trim(one_line(s)); }

std::vector<Object> parse(std::string_view text) {
  std::vector<Object> objs;
  std::unordered_map<std::string, size_t> index;  // upper-case id -> position
  // Index, not pointer: the vector grows while it is read.
  constexpr size_t none = static_cast<size_t>(-1);
  size_t cur = none;
  for_each_piece(text, '\n', [&](std::string_view raw) {
    std::string line = trim(raw);
    if (line.empty() || line[0] == ';') return;
    if (line[0] == '[') {
      // A header is "[id]"; anything after the "]" is ignored. A broken header makes its
      // keys belong to no object rather than to the one before it.
      cur = none;
      size_t close = line.find(']');
      if (close == std::string::npos) return;
      std::string id = trim(std::string_view(line).substr(1, close - 1));
      if (!valid_id(id) || is_builtin(id)) return;
      auto [it, fresh] = index.emplace(upper(id), objs.size());
      if (fresh) objs.push_back(Object{id, {}, {}, {}, {}});
      cur = it->second;
      return;
    }
    if (cur == none) return;
    size_t eq = line.find('=');
    if (eq == std::string::npos) return;
    Object& o = objs[cur];
    std::string key = trim(std::string_view(line).substr(0, eq));
    std::string_view value = std::string_view(line).substr(eq + 1);
    if (same(key, "Class")) o.class_name = value_text(value);
    else if (same(key, "Title")) o.title = decode_title(trim(value));
    else if (same(key, "Location")) o.location = value_text(value);
    else if (same(key, "Setup")) o.setup = value_text(value);
  });
  return objs;
}

std::string format(const std::vector<Object>& objs) {
  std::string out;
  for (const Object& o : objs) {
    if (!out.empty()) out += "\r\n";
    out += "[" + o.id + "]\r\n";
    out += "Class=" + one_line(o.class_name) + "\r\n";
    out += "Title=" + one_line(encode_title(o.title)) + "\r\n";
    out += "Location=" + one_line(o.location) + "\r\n";
    out += "Setup=" + one_line(o.setup) + "\r\n";
  }
  return out;
}

Store load() {
  Store s;
  std::string bytes;
  files::FileError e = files::read_file(store_path(), bytes);
  if (e == files::FileError::not_found || e == files::FileError::path_not_found) return s;
  if (e != files::FileError::none) {
    s.readable = false;
    return s;
  }
  s.objs = parse(bytes);
  return s;
}

bool save(const Store& s) {
  std::string path = store_path();
  std::string dir = path.substr(0, path.rfind('\\'));
  if (!files::is_directory(dir) && files::make_directory(dir) != files::FileError::none)
    return false;
  return files::write_file(path, format(s.objs)) == files::FileError::none;
}

struct Pair {
  std::string key, value;
};

std::vector<Pair> split_setup(std::string_view setup) {
  std::vector<Pair> r;
  for_each_piece(setup, ';', [&](std::string_view item) {
    if (trim(item).empty()) return;
    size_t eq = item.find('=');
    if (eq == std::string_view::npos) r.push_back({trim(item), {}});
    else r.push_back({trim(item.substr(0, eq)), std::string(item.substr(eq + 1))});
  });
  return r;
}

std::string merge_setup(std::string_view old_setup, std::string_view new_setup) {
  std::vector<Pair> merged = split_setup(old_setup);
  for (Pair& p : split_setup(new_setup)) {
    auto it = std::find_if(merged.begin(), merged.end(),
                           [&](const Pair& q) { return same(q.key, p.key); });
    if (it != merged.end()) it->value = p.value;
    else merged.push_back(p);
  }
  std::string r;
  for (const Pair& p : merged) {
    if (!r.empty()) r += ';';
    r += p.key + "=" + p.value;
  }
  return r;
}

}  // namespace

std::vector<Object> parse_store(std::string_view text) { return parse(text); }
std::string format_store(const std::vector<Object>& objs) { return format(objs); }

std::string store_path() { return std::string(1, files::boot_drive()) + ":\\KORVO\\DESKTOP.INI"; }

std::optional<std::string> setup_value(std::string_view setup, std::string_view key) {
  for (Pair& p : split_setup(setup))
    if (same(p.key, key)) return p.value;
  return std::nullopt;
}

std::optional<Object> find_object(std::string_view id) {
  Store s = load();
  if (Object* o = s.find(trim(id))) return *o;
  return std::nullopt;
}

bool object_exists(std::string_view id) { return is_builtin(trim(id)) || find_object(id).has_value(); }

bool create_object(std::string_view class_name, std::string_view title, std::string_view setup,
                   std::string_view location, IfExists rule) {
  auto idv = setup_value(setup, "OBJECTID");
  if (!idv) return false;
  std::string id = trim(*idv);
  std::string cls = trim(class_name);
  if (!valid_id(id) || is_builtin(id) || cls.empty()) return false;
  Store s = load();
  if (!s.readable) return false;

  std::string loc = trim(location);
  if (same(loc, kDesktopFolder)) {
    loc = kDesktopFolder;
  } else if (same(loc, kStartFolder)) {
    loc = kStartFolder;
  } else {
    Object* folder = s.find(loc);
    if (!folder || !same(folder->class_name, kFolderClass)) return false;
    loc = folder->id;
    // An object never ends up inside itself, also not through the folders it holds (a
    // replaced folder keeps its contents). The walk is bounded: a hand-edited store may
    // already hold a loop.
    Object* f = folder;
    for (size_t steps = 0; f && steps <= s.objs.size(); ++steps, f = s.find(f->location))
      if (same(f->id, id)) return false;
  }

  Object fresh{id, cls, std::string(title), loc, std::string(setup)};
  if (Object* old = s.find(id)) {
    switch (rule) {
      case IfExists::fail:
        return false;
      case IfExists::replace:
        *old = fresh;  // in its old place in the store, so repeated saves keep the file stable
        break;
      case IfExists::update:
        old->title = fresh.title;
        old->setup = merge_setup(old->setup, setup);
        break;
    }
  } else {
    s.objs.push_back(fresh);
  }
  return save(s);
}

bool destroy_object(std::string_view id) {
  std::string key = trim(id);
  if (is_builtin(key)) return false;
  Store s = load();
  if (!s.readable) return false;
  Object* o = s.find(key);
  if (!o) return false;
  // A folder goes with everything in it, folders within included.
  std::vector<std::string> doomed{o->id};
  for (size_t i = 0; i < doomed.size(); ++i)
    for (const Object& c : s.objs)
      if (same(c.location, doomed[i]) &&
          std::none_of(doomed.begin(), doomed.end(), [&](const std::string& d) { return same(d, c.id); }))
        doomed.push_back(c.id);
  std::erase_if(s.objs, [&](const Object& c) {
    return std::any_of(doomed.begin(), doomed.end(), [&](const std::string& d) { return same(d, c.id); });
  });
  return save(s);
}

std::vector<Object> objects() { return load().objs; }

std::vector<Object> objects_in(std::string_view location) {
  std::vector<Object> r;
  for (Object& o : load().objs)
    if (same(o.location, trim(location))) r.push_back(std::move(o));
  return r;
}

}  // namespace desktop
