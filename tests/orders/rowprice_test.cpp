// The prices of an order row when one cell is committed, as a table of cases worked out by
// hand: discount and mark-up modes, the back-calculation of the first discount from a typed
// total or unit total, the total from a VAT-inclusive total, the multiplying-factor modes and
// the quantity-first calculation (a row without quantity has no unit total and no failure).

#include "docengine/rowprice.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/session/session.h"

namespace {

using docengine::RowPriceRules;
using docengine::RowPrices;

// One committed cell: row adjusts the row from base(), column names the cell taken as just typed,
// and T, U and D1 are the figures expected back.
struct PriceCase {
  const char* name;
  int column;
  RowPriceRules rules;
  std::function<void(RowPrices&)> row;
  double T, U, D1;
  // May be nullptr; the loop tests it first, since calling an empty std::function throws.
  std::function<void(const RowPrices&)> more;  // further figures
};

// A gross of 100 x 1, so a case that changes one value can be checked in the head.
RowPrices base() {
  RowPrices r;
  r.P = 100;
  r.Q = 1;
  return r;
}

TEST(OrderRowPrice, CasesWorkedOutByHand) {
  // The session outlives a single test, so the decimals are set here instead of relying on what an
  // earlier test left.
  core::session().NumDec = 2;
  core::session().NumDecD = 2;
  const RowPriceRules plain;
  const PriceCase cases[] = {
      {"two discounts", 9, plain,
       [](RowPrices& r) {
         // 200 less 10 % is 180, less 5 % is 171; halved for the unit total, and 171 x 1.22 =
         // 208.62 with VAT.
         r.Q = 2;
         r.D1 = 10;
         r.D2 = 5;
         r.secondDiscount = true;
         r.vatRate = 22;
       },
       171, 85.5, 10, [](const RowPrices& r) { EXPECT_DOUBLE_EQ(r.vatTotal, 208.62); }},
      {"a second discount never stored does not count", 9, plain,
       [](RowPrices& r) {
         // secondDiscount keeps its default here, so D2 is ignored: 180, where counting it would
         // give 171.
         r.Q = 2;
         r.D1 = 10;
         r.D2 = 5;
       },
       180, 90, 10, nullptr},
      {"mark-up", 8, plain,
       [](RowPrices& r) {
         r.discountMode = false;
         r.D1 = 20;
       },
       120, 120, 20, nullptr},
      {"mark-up in another currency", 8, plain,
       [](RowPrices& r) {
         // 100 x 1.5 = 150, and 20 % on top makes 180.
         r.discountMode = false;
         r.D1 = 20;
         r.X = 1.5;
       },
       180, 180, 20, nullptr},
      {"a total below the gross is a discount", 14, plain,
       [](RowPrices& r) {
         // 90 against 100 gives 10 %. D2, D3 and F start away from their reset values, so the
         // checks below fail if the back-calculation leaves them alone.
         r.T = 90;
         r.D2 = 5;
         r.D3 = 3;
         r.F = 2;
       },
       90, 90, 10,
       [](const RowPrices& r) {
         EXPECT_EQ(r.D2, 0);
         EXPECT_EQ(r.D3, 0);
         EXPECT_EQ(r.F, 1);
       }},
      {"a total above the gross is no discount", 14, plain, [](RowPrices& r) { r.T = 110; }, 110,
       110, 0, nullptr},
      {"a total above the cost is a mark-up", 14, plain,
       [](RowPrices& r) {
         r.discountMode = false;
         r.T = 120;
       },
       120, 120, 20, nullptr},
      {"a unit total", 13, plain,
       [](RowPrices& r) {
         // 80 x 2 = 160 against a gross of 200, hence 20 %.
         r.Q = 2;
         r.U = 80;
       },
       160, 80, 20, nullptr},
      {"VAT-inclusive at 22 %", 16, plain,
       [](RowPrices& r) {
         // 122 / 1.22 = 100, which equals the gross, so no discount results.
         r.vatRate = 22;
         r.vatTotal = 122;
       },
       100, 100, 0, [](const RowPrices& r) { EXPECT_DOUBLE_EQ(r.vatTotal, 122); }},
      {"VAT-inclusive at 8 %", 16, plain,
       [](RowPrices& r) {
         r.vatRate = 8;
         r.vatTotal = 108;
       },
       100, 100, 0, nullptr},
      {"factor mode 1 multiplies the net price",
       12,
       {1, false, 2},
       [](RowPrices& r) {
         // 10 x 2 x 3 = 60, and 60 / 2 = 30 for the unit total.
         r.P = 10;
         r.Q = 2;
         r.F = 3;
       },
       60,
       30,
       0,
       nullptr},
      {"factor mode 4: the factor instead of the quantity",
       12,
       {4, false, 2},
       [](RowPrices& r) {
         // 10 x 3 = 30; the quantity of 2 enters neither figure.
         r.P = 10;
         r.Q = 2;
         r.F = 3;
       },
       30,
       30,
       0,
       nullptr},
      {"factor mode 5 keeps the factor on a back-calculation",
       14,
       {5, false, 2},
       [](RowPrices& r) {
         // The discount is still measured against 100, not 200, and F is not reset to 1 as under
         // the plain rules.
         r.T = 90;
         r.F = 2;
       },
       90,
       90,
       10,
       [](const RowPrices& r) { EXPECT_EQ(r.F, 2); }},
      {"factor mode 6 applies the factor to the price",
       12,
       {6, false, 2},
       [](RowPrices& r) {
         // The unit total is 10 x 2 = 20, times the quantity 40.
         r.P = 10;
         r.Q = 2;
         r.F = 2;
       },
       40,
       20,
       0,
       nullptr},
      {"an empty factor counts as 1",
       12,
       {1, false, 2},
       [](RowPrices& r) {
         // Taken literally, 0 would wipe out the total; it is also written back as 1.
         r.P = 10;
         r.Q = 2;
         r.F = 0;
       },
       20,
       10,
       0,
       [](const RowPrices& r) { EXPECT_EQ(r.F, 1); }},
      {"quantity first",
       9,
       {0, true, 2},
       [](RowPrices& r) {
         // The unit total comes first, 10 less 10 % = 9, then 9 x 2 = 18.
         r.P = 10;
         r.Q = 2;
         r.D1 = 10;
       },
       18,
       9,
       10,
       nullptr},
      {"quantity first without quantity",
       6,
       {0, true, 2},
       [](RowPrices& r) { r.Q = 0; },
       0,
       0,
       0,
       nullptr},
      {"a new VAT rate changes only the VAT-inclusive total", 15, plain,
       [](RowPrices& r) {
         // These figures deliberately disagree with the base row, so any repricing would show;
         // only 150 x 1.10 = 165 replaces 183.
         r.T = 150;
         r.U = 1.5;
         r.D1 = 5;
         r.vatRate = 10;
         r.vatTotal = 183;
       },
       150, 1.5, 5, [](const RowPrices& r) { EXPECT_DOUBLE_EQ(r.vatTotal, 165); }},
      {"a column outside the prices changes nothing", 3, plain,
       [](RowPrices& r) {
         // 7 does not follow from 100 x 1, so a recalculation could not pass unnoticed.
         r.T = 7;
         r.U = 7;
       },
       7, 7, 0, nullptr},
  };
  for (const PriceCase& c : cases) {
    SCOPED_TRACE(c.name);
    RowPrices r = base();
    c.row(r);
    const RowPrices out = docengine::rowPrice(r, c.column, c.rules);
    EXPECT_DOUBLE_EQ(out.T, c.T);
    EXPECT_DOUBLE_EQ(out.U, c.U);
    EXPECT_DOUBLE_EQ(out.D1, c.D1);
    if (c.more) c.more(out);
  }
}

}  // namespace
