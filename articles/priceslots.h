#pragma once
// The sale price lists of an article as the card shows them: five rows at a time, page 1
// (lists 1 to 5) or page 2 (lists 6 to 10), in the discount view (a list price less three
// chained discounts) or the mark-up view (a mark-up over the base price PREZZ_VEN1).

#include <QString>
#include <array>

namespace articles {

// The columns the five rows are bound to. In the mark-up view only row 1 has a price (the
// base) and the discount columns are empty; `fourth` is then the row's mark-up, else its
// third discount.
struct SlotColumns {
  std::array<QString, 5> price, first, second, fourth;
};
// `base` 10 for page 1, 30 for page 2.
SlotColumns slotColumns(bool markup, int base);

// The net price of a list price after three chained discounts (percentages).
double discounted(double price, double first, double second, double third);
// A base price marked up by a percentage.
double markedUp(double base, double markup);
// A net price with the sales VAT added.
double withVat(double net, double rate);

}  // namespace articles
