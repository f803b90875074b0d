/*
 * Turns the run-mode flags into one kind of response file and finds that kind's string ids in a
 * constant table. cid_kind walks the table and asks kind_flag about each row, so the row order
 * decides which kind wins when several flags are set. Nothing is remembered between calls, so a
 * changed flag shows in the next cid_kind result.
 */
#include "response/cidkind.h"

#include <array>

#include "notebook/globals.h"

namespace dv {

char Action = 'I';

namespace {

// The five reader rows share these ids and differ only in kind and component line; the nonzero
// second label makes two_paths() true for them.
constexpr int kReaderHeading = 3815, kReaderFirst = 3327, kReaderSecond = 3328, kReaderProduct = 3630;
constexpr int kPsHeading = 3816, kPsFirst = 3329, kPsProduct = 3640;

// In the order the kinds are tested.
constexpr std::array<CidKindRow, 14> kKinds{{
    {CidKind::quillet, 3810, 3310, 3311, 0, 0, 3626, 0},
    {CidKind::gateway, 3811, 3312, 3311, 0, 0, 3625, 0},
    {CidKind::appc, 3812, 3314, 3315, 0, 0, 3627, 0},
    {CidKind::sip, 3813, 3313, 3315, 3314, 3316, 3628, 0},
    {CidKind::morvel, 3814, 3317, 3319, 0, 0, 3629, 0},
    {CidKind::leafwise, kReaderHeading, kReaderFirst, 0, kReaderSecond, 0, kReaderProduct, 3631},
    {CidKind::gateway_books, kReaderHeading, kReaderFirst, 0, kReaderSecond, 0, kReaderProduct, 3632},
    {CidKind::quillet_books, kReaderHeading, kReaderFirst, 0, kReaderSecond, 0, kReaderProduct, 3633},
    {CidKind::sip_books, kReaderHeading, kReaderFirst, 0, kReaderSecond, 0, kReaderProduct, 3634},
    {CidKind::morvel_books, kReaderHeading, kReaderFirst, 0, kReaderSecond, 0, kReaderProduct, 3635},
    {CidKind::gateway_ps, kPsHeading, kPsFirst, 0, 0, 0, kPsProduct, 3636},
    {CidKind::quillet_ps, kPsHeading, kPsFirst, 0, 0, 0, kPsProduct, 3637},
    {CidKind::sip_ps, kPsHeading, kPsFirst, 0, 0, 0, kPsProduct, 3638},
    {CidKind::morvel_ps, kPsHeading, kPsFirst, 0, 0, 0, kPsProduct, 3639},
}};

// There is no default case, so a compiler can warn when a new kind lacks its flag here.
bool kind_flag(CidKind k) {
  switch (k) {
    case CidKind::quillet: return ProcessingQuilletCID;
    case CidKind::gateway: return ProcessingSnaGatewayCID;
    case CidKind::appc: return ProcessingDevarV1CID;
    case CidKind::sip: return ProcessingDevarV2CID;
    case CidKind::morvel: return ProcessingMorvelCID;
    case CidKind::leafwise: return ProcessingLeafwiseCID;
    case CidKind::gateway_books: return ProcessingSnaGatewayBooksCID;
    case CidKind::quillet_books: return ProcessingQuilletBooksCID;
    case CidKind::sip_books: return ProcessingDevarBooksCID;
    case CidKind::morvel_books: return ProcessingMorvelBooksCID;
    case CidKind::gateway_ps: return ProcessingSnaGatewayPostScriptCID;
    case CidKind::quillet_ps: return ProcessingQuilletPostScriptCID;
    case CidKind::sip_ps: return ProcessingDevarPostScriptCID;
    case CidKind::morvel_ps: return ProcessingMorvelPostScriptCID;
  }
  return false;
}

}  // namespace

CidKind cid_kind() {
  for (const CidKindRow& row : kKinds)
    if (kind_flag(row.kind)) return row.kind;
  return CidKind::quillet;
}

const CidKindRow& cid_kind_row(CidKind kind) {
  for (const CidKindRow& row : kKinds)
    if (row.kind == kind) return row;
  // A kind without a row gets the quillet row, so the returned reference is valid for any
  // argument.
  return kKinds[0];
}

}  // namespace dv
