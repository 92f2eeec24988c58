/*
 * Maps the five visible price rows to their database columns and does the price arithmetic,
 * without any state or rounding.
 */
#include "articles/priceslots.h"

namespace articles {

SlotColumns slotColumns(bool markup, int base) {
  SlotColumns c;
  const bool page1 = base == 10;
  for (int r = 0; r < 5; ++r) {
    if (markup) {
      if (r == 0) c.price[0] = QStringLiteral("PREZZ_VEN1");
      c.fourth[size_t(r)] = QStringLiteral("RICARICO") + QString::number((page1 ? 1 : 20) + r);
      continue;
    }
    // Row index 2 gives PREZZ_VEN12, SCONTO12, SCONTO102 and SCONTO112 on page 1, but PREZZ_VEN32,
    // SCONTO32, SCONTO107 and SCONTO117 on page 2.
    const int second = page1 ? 100 : 105;
    c.price[size_t(r)] = QStringLiteral("PREZZ_VEN") + QString::number(base + r);
    c.first[size_t(r)] = QStringLiteral("SCONTO") + QString::number(base + r);
    c.second[size_t(r)] = QStringLiteral("SCONTO") + QString::number(second + r);
    c.fourth[size_t(r)] = QStringLiteral("SCONTO") + QString::number(second + 10 + r);
  }
  return c;
}

double discounted(double price, double first, double second, double third) {
  double net = price;
  // Each discount works on what the previous one left: 100 less 10, 10 and 10 percent gives 72.9,
  // not 70.
  net -= net * first / 100;
  net -= net * second / 100;
  net -= net * third / 100;
  return net;
}

double markedUp(double base, double markup) { return base + base * markup / 100; }

double withVat(double net, double rate) { return net + rate * net / 100; }

}  // namespace articles
