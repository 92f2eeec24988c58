#pragma once
// The rules of the selection window's line fields that need no window: which article columns
// a price-list number reads, and which named fields of a dialog take the chosen article.

#include <QString>
#include <initializer_list>
#include <optional>

namespace lines {

// Whether the caller code is one of `codes` (codes compare as texts: "01" is not "1").
bool callerCodeIn(const QString& code, std::initializer_list<const char*> codes);

// The article columns of price list `n` ("1" to "9", "0" for list 10): the number shown in
// the price-list caption, the price, the first, second and third discount, the mark-up and
// the category (empty: none). On the purchase side n is a supplier price break (1 to 4).
struct PriceListChoice {
  QString number;
  QString price;
  QString first;
  QString second;
  QString third;
  QString markup;
  QString category;
};
PriceListChoice priceListColumns(const QString& n, bool purchase, bool discountMode);

// The fields of a dialog that receive the chosen article's code and description (nullptr:
// none) for a pick-only or fields caller code.
struct PickFields {
  const char* code = nullptr;
  const char* description = nullptr;
};
PickFields pickFieldsOf(const QString& callerCode);

// The figures of a line from its fields (CalcTot): blank fields are nullopt. `decimals` are
// the price decimals (for cash receipts the currency's when fewer); `vatRate` the article's
// sale VAT when it has one and the line adds VAT.
struct LineFields {
  double price = 0;
  double exchange = 1;
  double quantity = 0;
  std::optional<double> first, second, third, factor;
  bool discountMode = true;
  int noFatMlt = 0;
  bool dcCalc = false;
  int decimals = 2;
  int priceDecimals = 2;
  std::optional<double> vatRate;
};
struct LineFigures {
  double net = 0;        // net unit price
  double netVat = 0;     // the same with VAT
  double amount = 0;     // line total
  double amountVat = 0;  // line total with VAT
};
LineFigures lineFigures(const LineFields& f);

}  // namespace lines
