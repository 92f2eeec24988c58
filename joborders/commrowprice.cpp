/*
 * Recomputes the figures of a row after a cell change, on a copy that is handed back. The column
 * picks the direction: forward from the base price to the unit total and the total, or backward
 * from a typed total to the percentage. A typed VAT-inclusive total first loses its VAT, then
 * takes the backward path. Nothing is kept between calls.
 */
#include "joborders/commrowprice.h"

#include <cmath>

#include "core/values/numbers.h"
#include "docengine/prices.h"

namespace joborders {

namespace {

void vatInclusive(CommRowPrices& r, const CommRowRules& rules) {
  r.vatTotal = docengine::CalcTotIvato(0, r.T, r.vatRate, rules.decimals);
}

void reprice(CommRowPrices& r, const CommRowRules& rules) {
  const auto round = [&](double v) { return core::Arrotonda(v, rules.decimals); };
  if (r.F == 0) r.F = 1;
  // Cleared first, so a row with no quantity or no base price ends with zero totals, not stale
  // ones.
  r.U = 0;
  r.T = 0;
  if (r.Q > 0 && r.P != 0) {
    const double unit = r.V * r.P;
    double gross = unit;
    if (rules.dcCalc && rules.noFatMlt != 4) gross = r.Q * unit;
    if (rules.noFatMlt == 6) gross = docengine::ElabFatMlt6(unit, r.F);
    double net = 0;
    if (r.discountMode) {
      net = gross - gross * r.D1 / 100;
      // Each discount applies to what the one before left: 100 less 10% is 90, and less a further
      // 5% is 85.5.
      if (r.secondDiscount) net -= net * r.D2 / 100;
      if (r.thirdDiscount) net -= net * r.D3 / 100;
    } else {
      net = gross + gross * r.D1 / 100;
    }
    if (r.F > 0 && (rules.noFatMlt == 1 || rules.noFatMlt == 4)) net *= r.F;
    net = round(net);
    r.T = net;
    if (rules.noFatMlt != 4 && !rules.dcCalc) r.T = round(r.Q * net);
    if (!rules.dcCalc) {
      r.U = net;
    } else {
      // In mode 4 the total carries the factor and not the quantity, so the unit figure divides by
      // the factor.
      const double by = rules.noFatMlt == 4 ? r.F : r.Q;
      r.U = by != 0 ? round(r.T / by) : 0;
    }
  }
  vatInclusive(r, rules);
}

// The markup (or first discount) from the totals; `column` is the total typed, 0 after the
// VAT-inclusive total (no follow-ups then).
void workBack(CommRowPrices& r, int column, const CommRowRules& rules) {
  const auto round = [&](double v) { return core::Arrotonda(v, rules.decimals); };
  r.D2 = 0;
  r.D3 = 0;
  if (rules.noFatMlt != 5) r.F = 1;
  const double gross = r.V * r.delivered * r.P;
  const double total = column == kCommUnit ? r.U * r.delivered : r.T;
  const double base = r.V * r.Q * r.P;
  if (total == 0 || r.Q == 0 || r.P == 0 || base == 0 || (r.discountMode && total >= gross) ||
      (!r.discountMode && total <= gross)) {
    r.D1 = 0;
  } else {
    // With 2 pieces at 10 and a typed total of 15, 100 * 15 / 20 - 100 is -25, stored as a
    // discount of 25. The sign is dropped because discountMode already tells the direction.
    double percent = 100 * total / base - 100;
    if (r.discountMode && percent > 100) percent = 0;
    r.D1 = round(std::fabs(percent));
  }
  if (column == kCommUnit) r.T = round(total);
  if (column == kCommTotal) {
    r.U = r.P;
    if (r.Q > 0 && r.T > 0) r.U = round(r.T / r.Q);
  }
  if (column == kCommUnit || column == kCommTotal) vatInclusive(r, rules);
}

}  // namespace

CommRowPrices commRowPrice(CommRowPrices row, int column, const CommRowRules& rules) {
  switch (column) {
    case kCommOrdered:
    case kCommOpen:
    case kCommPrice:
    case kCommDiscount:
    case kCommDiscount2:
    case kCommDiscount3:
    case kCommFactor:
      reprice(row, rules);
      break;
    case kCommUnit:
    case kCommTotal:
      workBack(row, column, rules);
      break;
    case kCommVatTotal:
      if (row.vatRate > 0) {
        row.T = row.vatTotal - docengine::CalcScorp(row.vatRate, row.vatTotal);
        row.U = row.T;
        if (row.delivered > 0) row.U = core::Arrotonda(row.T / row.delivered, rules.decimals);
      }
      workBack(row, 0, rules);
      break;
    default:
      break;
  }
  return row;
}

}  // namespace joborders
