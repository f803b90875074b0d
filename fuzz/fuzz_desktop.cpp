// The DESKTOP.INI reader takes any text without crashing, every object it finds has a proper
// id, and what the writer makes of the result reads back as the same objects.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/desktop.h"
#include "text/ascii.h"

namespace {

bool same(const std::vector<desktop::Object>& a, const std::vector<desktop::Object>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].id != b[i].id || a[i].class_name != b[i].class_name || a[i].title != b[i].title ||
        a[i].location != b[i].location || a[i].setup != b[i].setup)
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<desktop::Object> objs = desktop::parse_store(text);

  std::set<std::string> seen;
  for (const desktop::Object& o : objs) {
    if (o.id.size() < 3 || o.id.front() != '<' || o.id.back() != '>') std::abort();
    if (o.id.find_first_of("[]\r\n") != std::string::npos) std::abort();
    std::string key = ascii::upper(o.id);
    if (key == "<DK_DESKTOP>" || key == "<DK_START>") std::abort();
    if (!seen.insert(key).second) std::abort();  // one object per id, case ignored
    for (const std::string* v : {&o.class_name, &o.location, &o.setup})
      if (v->find_first_of("\r\n") != std::string::npos) std::abort();
    (void)desktop::setup_value(o.setup, "OBJECTID");
  }

  const std::string written = desktop::format_store(objs);
  const std::vector<desktop::Object> back = desktop::parse_store(written);
  if (!same(objs, back)) std::abort();
  if (desktop::format_store(back) != written) std::abort();
  return 0;
}
