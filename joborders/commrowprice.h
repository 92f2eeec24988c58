#pragma once
// The prices of one job-order row when one of its cells is written: the repricing from the base
// price (quantity, exchange factor, markup or discounts, multiplying factor), the markup or
// first discount worked back from a typed unit total or total, and the totals taken from a
// typed VAT-inclusive total. A job order's row reads its residual quantity for the price and its
// quantity to deliver for the worked-back figures, so its steps are its own. The function works
// on the row's numbers alone: the rows grid and the tests run the same steps.

namespace joborders {

// The columns of the job-order rows grid that take part.
enum CommRowColumn {
  kCommOrdered = 3,    // "Q.tà-Ord": QUANTITA2
  kCommOpen = 4,       // "Residuo": QUANTITA
  kCommDeliver = 5,    // "Consegn.": QUANTITA1
  kCommPrice = 6,      // base price PREZZ_ACQU
  kCommDiscount = 7,   // markup or first discount SCON_RICAR
  kCommDiscount2 = 8,  // SCONTO1
  kCommDiscount3 = 9,  // SCONTO2
  kCommFactor = 10,    // "F.M." FATMLT1
  kCommUnit = 11,      // "Totale Unit." PREZZ_SCONT
  kCommTotal = 12,     // "Totale" PREZZ_VEND
  kCommVat = 13,       // VAT rate CODICE_IVA
  kCommVatTotal = 14,  // "Totale Ivato" PREZZ_IVATO
};

struct CommRowPrices {
  bool discountMode = false;  // RICARSCON set: base price less discounts; clear: plus markup
  double Q = 0;               // residual quantity
  double delivered = 0;       // quantity to deliver
  double P = 0;               // base price
  double V = 1;               // the row's currency factor VALUTA
  double D1 = 0, D2 = 0, D3 = 0;
  bool secondDiscount = false, thirdDiscount = false;  // SCONTO1, SCONTO2 stored (not Null)
  double F = 1;                                        // 0 stands for an empty factor
  double vatRate = 0;
  double U = 0, T = 0, vatTotal = 0;
};

struct CommRowRules {
  int noFatMlt = 0;     // the company's multiplying-factor mode, 0 to 6
  bool dcCalc = false;  // the quantity multiplies the price before the discounts
  int decimals = 2;     // NumDecD
};

// The row after `column` was written (the typed value already in `row`): repriced for 3, 4 and
// 6 to 10; the markup worked back for 11 and 12; the totals from the VAT-inclusive total for
// 14. Any other column leaves the row as it is.
CommRowPrices commRowPrice(CommRowPrices row, int column, const CommRowRules& rules);

}  // namespace joborders
