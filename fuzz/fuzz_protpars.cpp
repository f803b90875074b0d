// libFuzzer target for the INI parser. The input is an INI file (taken from the front) and a
// short script of edits (taken from the back). Every input is parsed, edited, rewritten and
// read again, in memory and, when the script asks for it, through the handle calls on a real
// workstation file. Any broken property aborts.
//
// Properties:
//  - parse, serialise, parse gives the same model, and serialising that gives the same bytes;
//  - a failed parse leaves nothing behind, and the file is not touched;
//  - after edits the rewritten file parses and round-trips like any parsed file, and,
//    when every edit used a plain value, reads back as exactly the edited model; an accepted
//    update reads back its value;
//  - the handle calls see the same model as the pure parse, write exactly the serialised
//    bytes when something changed, and leave the file untouched (same inode, same bytes)
//    when nothing did.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ini/protpars.h"
#include "platform/files/files.h"
#include "fuzz_support.h"
#include "text/ascii.h"

namespace {

namespace m = dv::ini_model;

using fuzz::check;
using fuzz::fail;
using fuzz::read_host;

std::string g_host_file;  // host path of C:\FUZZ.INI

ino_t inode_of(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_ino;
}


// A value that is written and read back without any of the format's own rules showing:
// no quote, not empty (an empty value reads back as "no value"), no blanks at its edges.
bool plain(const std::string& v) {
  return !v.empty() && v.find('"') == std::string::npos && !ascii::is_space(v.front()) && !ascii::is_space(v.back());
}

struct Edit {
  bool update;
  std::string section, key, value;
};

// Names are mostly taken from the file itself (so edits hit existing entries), sometimes
// made up.
std::string pick_name(FuzzedDataProvider& in, const std::vector<std::string>& known) {
  if (!known.empty() && in.ConsumeBool())
    return known[in.ConsumeIntegralInRange<size_t>(0, known.size() - 1)];
  return in.ConsumeRandomLengthString(12);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_host_file = fuzz::start_workstation() + "/FUZZ.INI";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  // The script comes from the back of the input, the file is what is left at the front.
  const size_t n_edits = in.ConsumeIntegralInRange<size_t>(0, 4);
  const bool through_files = in.ConsumeBool();
  const size_t script_bytes = std::min(in.remaining_bytes(), size_t{96});
  std::string text = in.ConsumeBytesAsString(in.remaining_bytes() - script_bytes);

  // ---- Parse and round trip ----
  dv::ProtocolIniFile a;
  unsigned long lines = 0;
  dv::IniResult rc = m::parse(text, a, &lines);
  check(rc == dv::ini_rc::ok || rc == dv::ini_rc::syntax_error, "parse result");
  check(lines <= static_cast<unsigned long>(std::count(text.begin(), text.end(), '\n')) + 1, "line count");
  if (rc != dv::ini_rc::ok) check(a.sections.empty(), "failed parse left a model");

  std::vector<std::string> sections, keys;
  std::string once;
  if (rc == dv::ini_rc::ok) {
    check(!a.sections.empty() && !a.sections.front().name, "leading part");
    once = m::serialize(a);
    dv::ProtocolIniFile b;
    check(m::parse(once, b) == dv::ini_rc::ok, "rewrite does not parse");
    check(b.sections == a.sections, "round trip changed the model");
    check(m::serialize(b) == once, "rewrite is not a fixed point");
    for (const auto& s : a.sections) {
      if (s.name) sections.push_back(*s.name);
      for (const auto& l : s.lines)
        if (l.key) keys.push_back(*l.key);
    }
  }

  // ---- The edit script ----
  std::vector<Edit> edits;
  for (size_t i = 0; i < n_edits && in.remaining_bytes() > 0; ++i) {
    Edit e;
    e.update = in.ConsumeBool();
    e.section = pick_name(in, sections);
    e.key = pick_name(in, keys);
    if (e.update) e.value = in.ConsumeRandomLengthString(16);
    edits.push_back(std::move(e));
  }

  bool all_plain = true;
  std::vector<dv::IniResult> results;
  if (rc == dv::ini_rc::ok) {
    for (const Edit& e : edits) {
      dv::IniResult r;
      if (e.update) {
        r = m::update(a, e.section, e.key, e.value);
        check(r == dv::ini_rc::ok || r == dv::ini_rc::syntax_error, "update result");
        if (r == dv::ini_rc::ok) {
          std::string out;
          check(m::get(a, e.section, e.key, out, e.value.size()) == dv::ini_rc::ok, "updated value missing");
          // An unquoted value is kept without the blanks at its edges, as a read gives it back.
          std::string_view edged = e.value;
          while (!edged.empty() && ascii::is_space(edged.front())) edged.remove_prefix(1);
          while (!edged.empty() && ascii::is_space(edged.back())) edged.remove_suffix(1);
          check(out == e.value || out == edged, "updated value differs");
          all_plain = all_plain && plain(e.value);
        }
      } else {
        r = m::remove(a, e.section, e.key);
        check(r == dv::ini_rc::ok || r == dv::ini_rc::no_section || r == dv::ini_rc::no_key, "delete result");
      }
      results.push_back(r);
    }
    const std::string twice = m::serialize(a);
    if (!a.modified) check(twice == once, "unmodified model serialised differently");
    dv::ProtocolIniFile c;
    check(m::parse(twice, c) == dv::ini_rc::ok, "edited rewrite does not parse");
    // An entry given an empty value is written "KEY=" and reads back as a bare key, which the
    // next rewrite writes as "KEY"; from then on the file is stable like any parsed file.
    const std::string thrice = m::serialize(c);
    dv::ProtocolIniFile d;
    check(m::parse(thrice, d) == dv::ini_rc::ok, "second rewrite does not parse");
    check(d.sections == c.sections && m::serialize(d) == thrice, "edited rewrite does not settle");
    if (all_plain) check(c.sections == a.sections, "edited model did not read back");
    for (size_t i = 0; i < edits.size(); ++i) {
      const Edit& e = edits[i];
      if (!e.update || results[i] != dv::ini_rc::ok || !plain(e.value)) continue;
      // A later edit of the same entry may have changed it again; only the last one counts.
      bool later = false;
      for (size_t j = i + 1; j < edits.size(); ++j)
        later = later || (m::same_name(edits[j].section, e.section) && m::same_name(edits[j].key, e.key));
      if (later) continue;
      std::string out;
      check(m::get(c, e.section, e.key, out, e.value.size()) == dv::ini_rc::ok && out == e.value,
            "updated value did not read back from the file");
    }
  }

  // ---- The same through the handle calls on a real file ----
  if (!through_files) return 0;
  std::remove(g_host_file.c_str());
  fuzz::write_host(g_host_file, text);
  const ino_t ino = inode_of(g_host_file);
  dv::ProtocolIniFile* h = nullptr;
  dv::IniResult frc = dv::OpenProtocolIni("C:\\FUZZ.INI", &h);
  check(frc == rc, "open and parse disagree");
  if (frc != dv::ini_rc::ok) {
    check(h == nullptr, "failed open left a handle");
    check(read_host(g_host_file) == text && inode_of(g_host_file) == ino, "failed open touched the file");
    return 0;
  }
  for (size_t i = 0; i < edits.size(); ++i) {
    const Edit& e = edits[i];
    dv::IniResult r = e.update ? dv::UpdateProtocolIniValue(h, e.section, e.key, e.value)
                               : dv::DeleteProtocolIniValue(h, e.section, e.key);
    check(r == results[i], "handle edit and model edit disagree");
  }
  check(h->sections == a.sections, "handle model and pure model disagree");
  const bool modified = h->modified;
  check(dv::CloseProtocolIni(h) == dv::ini_rc::ok, "close failed");
  if (modified) {
    check(read_host(g_host_file) == m::serialize(a), "rewritten file differs from the model");
  } else {
    check(read_host(g_host_file) == text && inode_of(g_host_file) == ino, "unchanged file was touched");
  }
  check(dv::OpenProtocolIni("C:\\FUZZ.INI", &h) == dv::ini_rc::ok, "rewritten file does not open");
  if (all_plain) check(h->sections == a.sections, "rewritten file did not read back");
  check(dv::CloseProtocolIni(h) == dv::ini_rc::ok, "second close failed");
  return 0;
}
