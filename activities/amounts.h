#pragma once
// The amounts of an activity row: what the other cells of the row become when one cell of the
// rows grid is about to take a new value (the list or cost price, the discounts or the
// mark-up, the multiplying factor, the quantity, the unit total, the total or the total with
// VAT). The rule works on the row's cells alone, so the grid's hook and the tests run the same
// steps; the questions it asks come back through a callback.

#include <QString>
#include <QVariant>
#include <array>
#include <functional>

namespace activities {

// The columns of the rows grid, by index.
enum RowColumn {
  kColKey = 0,
  kColParentCode = 1,
  kColCode = 2,
  kColDescription = 3,
  kColUnit = 4,
  kColQuantity = 5,
  kColResidual = 6,
  kColDelivered = 7,
  kColPrice = 8,
  kColDiscount = 9,
  kColDiscount2 = 10,
  kColDiscount3 = 11,
  kColFactor = 12,
  kColUnitTotal = 13,
  kColTotal = 14,
  kColVat = 15,
  kColVatTotal = 16,
  kColDelivery = 17,
  kColRev = 18,
  kColVatCode = 19,
  kColArticle = 20,
  kColNonDeductible = 21,
  kRowColumns = 22,
};

// The characters a row's description holds.
inline constexpr int kDescriptionChars = 50;

// The field of a column of the rows grid (empty for "Rev.").
QString rowField(int column);

// What the rule needs besides the row: the report's pricing mode and VAT, the dates, the
// program's price options.
struct RowContext {
  bool discount = true;  // RICARSCON: list price less discounts; false cost plus mark-up
  int noFatMlt = 0;
  bool dcCalc = false;
  int decimals = 2;  // NumDecD
  QVariant headRate, headVatCode, headNonDeductible, headDate;
  QString workDate;  // DataLogin
};

// One row: the cells by column index, and what the row stores besides.
struct RowValues {
  std::array<QVariant, kRowColumns> cell;
  double valuta = 1;            // the row's price factor VALUTA
  bool secondDiscount = false;  // SCONTO1 stored (not null) before the edit
  bool thirdDiscount = false;   // SCONTO2 stored
  bool done = false;            // RUN
  double storedQuantity = 0;    // QUANTITA2 stored
  QString storedCode;           // CODICE stored
};

// Yes/No of a dictionary message.
using AskMessage = std::function<bool(int message)>;

// Runs the rule for column `column` whose cell holds the new value and had `oldValue`. The
// cells of `row` are changed in place (the edited one too: a refused quantity goes back).
void amountsRule(int column, const QVariant& oldValue, RowValues& row, const RowContext& ctx,
                 const AskMessage& ask);

}  // namespace activities
