#include "response/cidkind.h"

namespace dv {

char Action = 'I';

CidKind cid_kind() {
  const RunSwitch* kind = run_mode().kind();
  int index = 0;
  for (const RunSwitch& row : run_mode().table) {
    if (&row == kind) return static_cast<CidKind>(index);
    if (row.creates_kind()) ++index;
  }
  return CidKind::quillet;
}

const CidKindRow& cid_kind_row(CidKind kind) {
  static const RunSwitch kNone{};
  int index = 0;
  for (const RunSwitch& row : registered_switch_table()) {
    if (!row.creates_kind()) continue;
    if (index++ == static_cast<int>(kind)) return row;
  }
  return kNone;
}

}  // namespace dv
