#pragma once
// The prices of one document row when one of its cells is committed: the recalculation from the
// list or purchase price, the discounts or mark-up and the multiplying factor; the
// back-calculation of the first discount (or mark-up) from a typed unit total or total; the
// total taken from a typed VAT-inclusive total; and the VAT-inclusive total of a row whose VAT
// changed (typed or picked). It works on the row's numbers alone, so every rows grid, the VAT
// picker and the tests run the same steps.

namespace docengine {

// The columns of the rows grid that take part.
enum RowPriceColumn {
  kRowOrdered = 5,     // "Q.tà-Ord"
  kRowOpen = 6,        // "Residuo": Q
  kRowPrice = 8,       // "Acquisto": P
  kRowDiscount = 9,    // D1
  kRowDiscount2 = 10,  // D2
  kRowDiscount3 = 11,  // D3
  kRowFactor = 12,     // "F.M.": F
  kRowUnit = 13,       // "Totale Unit.": U
  kRowTotal = 14,      // "Totale": T
  kRowVat = 15,        // "Iva": the VAT rate
  kRowVatTotal = 16,   // "Totale Ivato"
};

struct RowPrices {
  bool discountMode = true;  // list price less discounts; false: cost plus mark-up
  double P = 0, Q = 0;
  double X = 1;  // the row's exchange factor VALUTA
  double D1 = 0, D2 = 0, D3 = 0;
  bool secondDiscount = false, thirdDiscount = false;  // SCONTO1, SCONTO2 stored (not null)
  double F = 1;
  double vatRate = 0;
  double U = 0, T = 0, vatTotal = 0;
};

struct RowPriceRules {
  int noFatMlt = 0;     // 0 to 6
  bool dcCalc = false;  // the quantity multiplies the price before the discounts
  int decimals = 2;     // NumDecD
};

// The row after column `column` was committed (the typed value already in `row`): prices
// recomputed for 5, 6, 8 to 12; the discount back-calculated for 13 and 14; the total from the
// VAT-inclusive total for 16; the VAT-inclusive total from the total for a new rate (15). Other
// columns leave the row as it is.
RowPrices rowPrice(RowPrices row, int column, const RowPriceRules& rules);

}  // namespace docengine
