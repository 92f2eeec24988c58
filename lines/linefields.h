#pragma once
// The rules of the selection window's line fields that need no window: which article columns
// a price-list number reads, and which named fields of a dialog take the chosen article.

#include <QString>

namespace lines {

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

}  // namespace lines
