/*
 * Ties each message number to the types, in order, of the arguments its text is formatted with.
 */
#include "response/cidtexts.h"

namespace dv::cidtext {

const res::Message<char, char, char, sv, char, char, char> kProductName{3802};
const res::Message<char, sv, char> kInstalls{3803};
const res::Message<char, char> kContinue{3804};
const res::Message<char, char> kEmptyLine{3805};
const res::Message<char, char> kTypeYes{3806};
const res::Message<char, char> kToCancel{3807};
const res::Message<char, char> kIfYes{3809};
const res::Message<char, sv, sv, sv, sv, sv, char, char, char, char> kInstallCall{3600};
// All three arguments share one type, so swapping them in cid_object_title would still compile.
const res::Message<sv, sv, sv> kObjectTitle{3676};

}  // namespace dv::cidtext
