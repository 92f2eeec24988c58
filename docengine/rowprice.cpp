/*
 * Works forwards from price to totals, or backwards from a typed amount to the first percentage.
 * rowPrice takes the row by value, picks the path from the column and lets the helpers change its
 * copy in place, so the caller must store the result. On both paths the VAT-inclusive total is
 * derived last, from T, unless it was itself the typed cell.
 */
#include "docengine/rowprice.h"

#include <cmath>

#include "core/values/numbers.h"
#include "docengine/prices.h"

namespace docengine {

namespace {

void vatInclusive(RowPrices& r, const RowPriceRules& rules) {
  r.vatTotal = docengine::CalcTotIvato(0, r.T, r.vatRate, rules.decimals);
}

void recalculate(RowPrices& r, const RowPriceRules& rules) {
  const auto round = [&](double v) { return core::Arrotonda(v, rules.decimals); };
  if (r.F == 0) r.F = 1;
  r.U = 0;
  r.T = 0;
  double b = 0;
  if (r.Q > 0 && r.P != 0) {
    const double a = r.X * r.P;
    b = a;
    if (rules.noFatMlt != 4 && rules.dcCalc) b = r.Q * a;
    if (rules.noFatMlt == 6) b = docengine::ElabFatMlt6(a, r.F, r.Q);
  }
  double n = 0;
  if (r.discountMode) {
    n = b - b * r.D1 / 100;
    if (r.secondDiscount) n -= n * r.D2 / 100;
    if (r.thirdDiscount) n -= n * r.D3 / 100;
  } else {
    n = b + b * r.D1 / 100;
  }
  if (r.F > 0 && (rules.noFatMlt == 1 || rules.noFatMlt == 4)) n *= r.F;
  n = round(n);
  r.T = n;
  // In discount mode with noFatMlt 0, X 1, P 0.33, D1 10 and Q 3, the rounded unit 0.30 gives 0.90
  // here; with dcCalc, 0.99 less 10% rounds straight to 0.89.
  if (rules.noFatMlt != 4 && !rules.dcCalc) r.T = round(r.Q * n);
  if (!rules.dcCalc) r.U = n;
  // A row without quantity has no unit total (the division would fail).
  if (rules.dcCalc) {
    if (rules.noFatMlt == 4)
      r.U = r.F != 0 ? round(r.T / r.F) : 0;
    else
      r.U = r.Q != 0 ? round(r.T / r.Q) : 0;
  }
  vatInclusive(r, rules);
}

void backCalculate(RowPrices& r, int column, const RowPriceRules& rules) {
  const auto round = [&](double v) { return core::Arrotonda(v, rules.decimals); };
  r.D2 = 0;
  r.D3 = 0;
  if (rules.noFatMlt != 5) r.F = 1;
  const double g = r.X * (r.Q * r.P);
  const double t = column == kRowUnit ? r.Q * r.U : r.T;
  // A zero amount gives no usable percentage, and an amount on the wrong side of g would pass for
  // a valid one, because fabs drops the sign.
  if (t == 0 || r.Q == 0 || r.P == 0 || (r.discountMode && t >= g) || (!r.discountMode && t <= g)) {
    r.D1 = 0;
  } else {
    r.D1 = round(std::fabs(100 * t / g - 100));
    // A negative amount gets this far: t -10 against g 100 gives 110.
    if (r.discountMode && r.D1 > 100) r.D1 = 0;
  }
  if (column == kRowUnit) r.T = round(t);
  if (column == kRowTotal) {
    r.U = r.P;
    if (r.Q > 0 && r.T > 0) r.U = round(r.T / r.Q);
  }
  if (column == kRowUnit || column == kRowTotal) vatInclusive(r, rules);
}

}  // namespace

RowPrices rowPrice(RowPrices row, int column, const RowPriceRules& rules) {
  switch (column) {
    case kRowOrdered:
    case kRowOpen:
    case kRowPrice:
    case kRowDiscount:
    case kRowDiscount2:
    case kRowDiscount3:
    case kRowFactor:
      recalculate(row, rules);
      break;
    case kRowVatTotal:
      if (row.vatRate > 0) {
        row.T = row.vatTotal - docengine::CalcScorp(row.vatRate, row.vatTotal);
        row.U = row.T;
        if (row.Q > 0) row.U = core::Arrotonda(row.T / row.Q, rules.decimals);
      }
      // Column 0 matches neither kRowUnit nor kRowTotal, so only the percentages and F change here
      // and the typed VAT-inclusive total is kept.
      backCalculate(row, 0, rules);
      break;
    case kRowUnit:
    case kRowTotal:
      backCalculate(row, column, rules);
      break;
    case kRowVat:
      vatInclusive(row, rules);
      break;
    default:
      break;
  }
  return row;
}

}  // namespace docengine
