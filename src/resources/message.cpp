#include "resources/message.h"

namespace dv::res {
namespace {

// Filled while the program's objects are initialised; a function-local list, so that a
// declaration in any object finds it ready.
std::vector<DeclaredMessage>& registry() {
  static std::vector<DeclaredMessage> r;
  return r;
}

}  // namespace

const std::vector<DeclaredMessage>& declared_messages() { return registry(); }

void detail::declare_message(int id, std::span<const ArgKind> kinds) { registry().push_back({id, kinds}); }

}  // namespace dv::res
