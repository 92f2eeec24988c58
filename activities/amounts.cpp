/*
 * Works out what the other cells of an activity row become when one cell changes. amountsRule
 * first cuts texts and fills blanks, then settles an invalid date, a refused quantity or a refused
 * code, and last runs the branch of the edited column. Price, quantity, discounts and factor lead
 * forward to the totals; a typed total leads back, through backFromTotal, to the percentage in
 * kColDiscount. The row is changed in place and nothing is kept between calls, so the new value
 * must be in its cell beforehand.
 */
#include "activities/amounts.h"

#include <cmath>

#include "core/values/datefield.h"
#include "core/values/numbers.h"
#include "docengine/prices.h"
#include "docengine/rowprice.h"

namespace activities {

namespace {

// Position is the RowColumn index, so both lists must change together. The rate in kColVat is
// stored in CODICE_IVA, the code in kColVatCode in ALIQCOD.
const char* const kRowFields[kRowColumns] = {
    "NUMERO_DOC", "CODICE1",     "CODICE",     "DESCRIZION", "UNITA_MIS1",  "QUANTITA2",
    "QUANTITA",   "QUANTITA1",   "PREZZ_ACQU", "SCON_RICAR", "SCONTO1",     "SCONTO2",
    "FATMLT1",    "PREZZ_SCONT", "PREZZ_VEND", "CODICE_IVA", "PREZZ_IVATO", "DATACONS",
    "",           "ALIQCOD",     "NUMERO",     "PERC_IND"};

bool blankCell(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

double num(const QVariant& v) { return blankCell(v) ? 0.0 : v.toDouble(); }

bool amountColumn(int c) { return c >= kColQuantity && c <= kColVatTotal; }

// Steps of the typed-total back-computation: the second and third discounts cleared, the factor
// back to 1, and the percentage that gives the typed total from the base price.
void backFromTotal(int c, RowValues& row, const RowContext& ctx) {
  auto& cell = row.cell;
  cell[kColDiscount2] = 0.0;
  cell[kColDiscount3] = 0.0;
  // Mode 5 keeps its factor, which the forward computation does not apply in that mode.
  if (ctx.noFatMlt != 5) cell[kColFactor] = 1.0;
  const double q = num(cell[kColResidual]);
  const double p = num(cell[kColPrice]);
  const double base = row.valuta * q * p;
  const double x = c == kColUnitTotal ? q * num(cell[kColUnitTotal]) : num(cell[kColTotal]);
  // The percentage stays 0 when the typed total lies on the wrong side of the base. With q 2,
  // price 50 and valuta 1 the base is 100: a total of 80 gives 20 as a discount, 120 gives 20 as a
  // mark-up, but 120 under discount gives 0.
  double pct = 0;
  const bool none =
      x == 0 || q == 0 || p == 0 || (ctx.discount && x >= base) || (!ctx.discount && x <= base);
  if (!none) pct = core::Arrotonda(std::fabs(100.0 * x / base - 100.0), ctx.decimals);
  cell[kColDiscount] = pct;
  if (c == kColUnitTotal) {
    cell[kColTotal] = core::Arrotonda(x, ctx.decimals);
  } else if (c == kColTotal) {
    cell[kColUnitTotal] = cell[kColPrice];
    const double total = num(cell[kColTotal]);
    if (q > 0 && total > 0) cell[kColUnitTotal] = core::Arrotonda(total / q, ctx.decimals);
  }
}

void vatTotal(RowValues& row, const RowContext& ctx) {
  row.cell[kColVatTotal] =
      docengine::CalcTotIvato(0, num(row.cell[kColTotal]), num(row.cell[kColVat]), ctx.decimals);
}

}  // namespace

QString rowField(int column) {
  return column >= 0 && column < kRowColumns ? QString::fromLatin1(kRowFields[column]) : QString();
}

void amountsRule(int c, const QVariant& oldValue, RowValues& row, const RowContext& ctx,
                 const AskMessage& ask) {
  auto& cell = row.cell;
  auto round = [&](double v) { return core::Arrotonda(v, ctx.decimals); };
  // Texts cut to their fields.
  auto cut = [&](int col, int size) {
    if (!cell[col].isNull()) cell[col] = cell[col].toString().left(size);
  };
  if (c == kColParentCode || c == kColCode) {
    cut(kColParentCode, 15);
    cut(kColCode, 15);
  }
  cut(kColDescription, kDescriptionChars);
  cut(kColUnit, 4);
  // Empty amounts count as 0 (the VAT rate and the factor keep their own defaults).
  for (int col = kColQuantity; col <= kColVatTotal; ++col)
    if (col != kColFactor && col != kColVat && blankCell(cell[col])) cell[col] = 0.0;
  // Only a blank rate takes the head's three VAT values, together so that they agree; a typed 0 is
  // not blank and stays.
  if (blankCell(cell[kColVat])) {
    cell[kColVat] = ctx.headRate;
    cell[kColVatCode] = ctx.headVatCode;
    cell[kColNonDeductible] = ctx.headNonDeductible;
  }
  if (blankCell(cell[kColDelivery]))
    cell[kColDelivery] = ctx.headDate.isNull() ? QVariant(ctx.workDate) : ctx.headDate;
  if (c == kColDelivery && !core::VerifGridDate(cell[kColDelivery])) {
    cell[kColDelivery] = oldValue;
    return;
  }
  if (amountColumn(c)) cell[c] = num(cell[c]);

  if (c == kColQuantity) {
    if (!row.done && num(oldValue) != 0 && num(cell[kColArticle]) > 0 && ask && !ask(76))
      cell[kColQuantity] = num(oldValue);
    // A done row keeps its stored quantity whatever was typed. The copies below come after this
    // and the refusal, so they take the quantity that was kept.
    if (row.done) cell[kColQuantity] = row.storedQuantity;
    cell[kColResidual] = cell[kColQuantity];
    cell[kColDelivered] = cell[kColQuantity];
  }
  if (c == kColCode && !row.storedCode.trimmed().isEmpty() && ask && !ask(3)) {
    cell[kColCode] = row.storedCode;
    return;
  }

  // Read after the quantity step, because a new quantity has just been copied into the residual,
  // and the totals are computed on the residual.
  const double q = num(cell[kColResidual]);
  const double p = num(cell[kColPrice]);
  if (c == kColQuantity || c == kColResidual || c == kColPrice || c == kColDiscount ||
      c == kColDiscount2 || c == kColDiscount3 || c == kColFactor) {
    if (num(cell[kColFactor]) == 0) cell[kColFactor] = 1.0;
    const double f = num(cell[kColFactor]);
    cell[kColUnitTotal] = 0.0;
    cell[kColTotal] = 0.0;
    if (q > 0 && p != 0) {
      const double b = row.valuta * p;
      double x = ctx.noFatMlt != 4 && ctx.dcCalc ? q * b : b;
      if (ctx.noFatMlt == 6) x = docengine::ElabFatMlt6(b, cell[kColFactor]);
      const double s1 = num(cell[kColDiscount]);
      double v = 0;
      // Discounts cascade, each on what the previous one left: 100 with 10 and 5 gives 90, then
      // 85.5. A mark-up uses the first percentage alone.
      if (ctx.discount) {
        v = x - x * s1 / 100.0;
        if (row.secondDiscount) v -= v * num(cell[kColDiscount2]) / 100.0;
        if (row.thirdDiscount) v -= v * num(cell[kColDiscount3]) / 100.0;
      } else {
        v = x + x * s1 / 100.0;
      }
      if (f > 0 && (ctx.noFatMlt == 1 || ctx.noFatMlt == 4)) v = f * v;
      v = round(v);
      cell[kColTotal] = v;
      // Without dcCalc the unit figure is rounded before multiplying, with it the whole amount is
      // rounded once: 3 pieces at 3.333 give 3 x 3.33 = 9.99 against 10.00.
      if (ctx.noFatMlt != 4 && !ctx.dcCalc) cell[kColTotal] = round(q * v);
      if (!ctx.dcCalc) {
        cell[kColUnitTotal] = v;
      } else {
        const double d = ctx.noFatMlt == 4 ? f : q;
        cell[kColUnitTotal] = d != 0 ? round(num(cell[kColTotal]) / d) : 0.0;
      }
    }
    vatTotal(row, ctx);
  }
  if (c == kColVatTotal) {
    const double r = num(cell[kColVat]);
    if (r > 0) {
      const double withVat = num(cell[kColVatTotal]);
      cell[kColTotal] = withVat - docengine::CalcScorp(r, withVat);
    }
    const double total = num(cell[kColTotal]);
    cell[kColUnitTotal] = q > 0 ? round(total / q) : total;
    // For this column backFromTotal sets the percentage but leaves both totals computed here, and
    // vatTotal is not called, so the typed figure stands.
    backFromTotal(c, row, ctx);
  }
  if (c == kColUnitTotal || c == kColTotal) {
    backFromTotal(c, row, ctx);
    vatTotal(row, ctx);
  }
  // A new VAT rate: the VAT-inclusive total follows by the rows' price rule.
  if (c == kColVat) {
    docengine::RowPrices prices;
    prices.T = num(cell[kColTotal]);
    prices.vatRate = num(cell[kColVat]);
    cell[kColVatTotal] =
        docengine::rowPrice(
            prices, docengine::kRowVat,
            {.noFatMlt = ctx.noFatMlt, .dcCalc = ctx.dcCalc, .decimals = ctx.decimals})
            .vatTotal;
  }
}

}  // namespace activities
