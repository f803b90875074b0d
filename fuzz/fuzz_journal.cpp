// The journal entry reader takes any bytes without crashing; what it accepts has every old
// content copied under its own hash or held by a file of the entry, workstation paths only, and written again reads back as the same entry, in the
// same bytes each time after the first.
#include <cstdint>
#include <string>
#include <string_view>

#include "admin/journal_entry.h"
#include "admin/sha256.h"
#include "platform/files/files.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  dv::admin::JournalEntry e;
  std::string error;
  if (!dv::admin::parse_entry(bytes, e, &error)) {
    fuzz::check(error.rfind("line ", 0) == 0, "a refusal names its line");
    fuzz::check(e == dv::admin::JournalEntry{}, "a refused entry is left empty");
    return 0;
  }
  for (const auto& [hash, copy] : e.copies) fuzz::check(dv::admin::sha256_hex(copy) == hash, "a copy has its hash");
  for (const dv::admin::JournalFile& f : e.files) {
    fuzz::check(f.before_hash || f.after_hash || f.before_unread || f.after_unread, "a file is there before or after");
    fuzz::check(!(f.before_unread && f.before_hash) && !(f.after_unread && f.after_hash), "unread bytes have no hash");
    bool held = false;
    for (const dv::admin::JournalFile& g : e.files) held = held || g.after_hash == f.before_hash;
    if (f.before_hash) fuzz::check(e.copies.count(*f.before_hash) == 1 || held, "an old content is copied or kept");
    fuzz::check(files::is_workstation_path(f.path), "a file's path is a workstation path");
  }
  const std::string written = dv::admin::format_entry(e);
  dv::admin::JournalEntry back;
  fuzz::check(dv::admin::parse_entry(written, back, nullptr), "what is written reads");
  fuzz::check(back == e, "what is written reads back the same");
  fuzz::check(dv::admin::format_entry(back) == written, "writing again gives the same bytes");
  return 0;
}
