// The prices of a job-order row when one cell is written, as a table of cases worked out by
// hand: markup and discount modes, the multiplying-factor modes and the quantity-first
// calculation, the markup worked back from a typed total (never negative), and the total from
// a typed VAT-inclusive total.

#include "joborders/commrowprice.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/session/session.h"

namespace {

using joborders::CommRowPrices;
using joborders::CommRowRules;

// One written cell and the row expected after it. `column` says which cell counts as just written,
// and so which values the calculation takes as given and which it works out again.
struct CommPriceCase {
  const char* name;
  int column;
  CommRowRules rules;
  // Changes the row from three() before the calculation; nullptr leaves that row as it is.
  std::function<void(CommRowPrices&)> row;
  double U, T, D1;
  // Checks beyond U, T and D1, for the cases where other fields must change or stay; nullptr when
  // there are none.
  std::function<void(const CommRowPrices&)> more;
};

// Quantity 3 at a base price of 10, currency factor 1, markup 20.
CommRowPrices three() {
  CommRowPrices r;
  r.Q = 3;
  r.delivered = 3;
  r.P = 10;
  r.D1 = 20;
  return r;
}

// Turns the same 20 from a markup into a discount: 10 gives 8 instead of 12.
void discount(CommRowPrices& r) { r.discountMode = true; }
void factorTwo(CommRowPrices& r) { r.F = 2; }

TEST(JobOrderRowPrice, CasesWorkedOutByHand) {
  core::session().NumDec = 2;
  const CommRowRules plain;
  // With factorTwo, f1 and f6 both end at 12 * 2 = 24 and 24 * 3 = 72; under f4 the factor
  // replaces the 3, so T stays 24.
  const CommRowRules f1{.noFatMlt = 1}, f4{.noFatMlt = 4}, f6{.noFatMlt = 6};
  // Under dc4 with factorTwo, 10 * 2 plus 20% is 24 for T, and dividing by the 2 gives 12 for U.
  const CommRowRules dc{.dcCalc = true}, dc4{.noFatMlt = 4, .dcCalc = true};
  const CommPriceCase cases[] = {
      {"markup", 7, plain, nullptr, 12, 36, 20, nullptr},
      {"discount", 7, plain, discount, 8, 24, 20, nullptr},
      {"an empty factor becomes 1", 10, plain, [](CommRowPrices& r) { r.F = 0; }, 12, 36, 20,
       [](const CommRowPrices& r) { EXPECT_EQ(r.F, 1); }},
      {"factor on the net price", 7, f1, factorTwo, 24, 72, 20, nullptr},
      {"factor on the net price in discount mode", 7, f1,
       [](CommRowPrices& r) {
         // 10 less 20% is 8, times 2 is 16, times 3 is 48.
         discount(r);
         factorTwo(r);
       },
       16, 48, 20, nullptr},
      {"factor instead of the quantity", 7, f4, factorTwo, 24, 24, 20, nullptr},
      {"factor on the base price", 7, f6, factorTwo, 24, 72, 20, nullptr},
      {"quantity first", 7, dc, nullptr, 12, 36, 20, nullptr},
      {"quantity first in discount mode", 7, dc, discount, 8, 24, 20, nullptr},
      {"quantity first with the factor as divisor", 7, dc4, factorTwo, 12, 24, 20, nullptr},
      {"another currency", 6, plain, [](CommRowPrices& r) { r.V = 1.5; }, 18, 54, 20, nullptr},
      {"a second discount never stored does not count", 8, plain,
       [](CommRowPrices& r) {
         discount(r);
         // Without secondDiscount the 50 is ignored and U stays 8; the next case sets the flag and
         // U halves to 4.
         r.D2 = 50;
       },
       8, 24, 20, nullptr},
      {"a stored second discount counts", 8, plain,
       [](CommRowPrices& r) {
         discount(r);
         r.D2 = 50;
         r.secondDiscount = true;
       },
       4, 12, 20, nullptr},
      {"no quantity no totals", 4, plain,
       [](CommRowPrices& r) {
         // `delivered` stays 3, yet U is expected to be 0 as well as T.
         r.Q = 0;
         r.vatRate = 22;
       },
       0, 0, 20, [](const CommRowPrices& r) { EXPECT_EQ(r.vatTotal, 0); }},
      {"the VAT-inclusive total follows", 7, plain, [](CommRowPrices& r) { r.vatRate = 22; }, 12,
       36, 20, [](const CommRowPrices& r) { EXPECT_DOUBLE_EQ(r.vatTotal, 43.92); }},
      {"a total above the gross is a markup", 12, plain,
       [](CommRowPrices& r) {
         // 45 / 3 = 15, which is 50% above 10. D1 takes the whole difference, so D2, D3 and F must
         // fall back to neutral values.
         r.D2 = 5;
         r.D3 = 3;
         r.F = 2;
         r.T = 45;
       },
       15, 45, 50,
       [](const CommRowPrices& r) {
         EXPECT_EQ(r.D2, 0);
         EXPECT_EQ(r.D3, 0);
         EXPECT_EQ(r.F, 1);
       }},
      {"a total below the gross is no negative markup", 12, plain,
       [](CommRowPrices& r) { r.T = 24; }, 8, 24, 0, nullptr},
      {"a total below the gross is a discount", 12, plain,
       [](CommRowPrices& r) {
         discount(r);
         // 24 / 3 = 8, a 20% discount on 10. The case before, in markup mode, keeps 8 and 24 but
         // holds D1 at 0.
         r.T = 24;
       },
       8, 24, 20, nullptr},
      {"a unit total times the quantity to deliver", 11, plain, [](CommRowPrices& r) { r.U = 15; },
       15, 45, 50, nullptr},
      {"the factor stays in mode 5",
       12,
       {.noFatMlt = 5},
       [](CommRowPrices& r) {
         // F keeps its 2 but does not enter the result: 45 / 3 is still 15.
         r.F = 2;
         r.T = 45;
       },
       15,
       45,
       50,
       [](const CommRowPrices& r) { EXPECT_EQ(r.F, 2); }},
      {"VAT-inclusive total", 14, plain,
       [](CommRowPrices& r) {
         discount(r);
         r.Q = 1;
         r.delivered = 1;
         r.P = 125;
         r.D2 = 5;
         r.D3 = 3;
         r.vatRate = 22;
         // 122 / 1.22 = 100, which is 20% below 125.
         r.vatTotal = 122;
       },
       100, 100, 20,
       [](const CommRowPrices& r) {
         EXPECT_EQ(r.D2, 0);
         EXPECT_EQ(r.D3, 0);
         EXPECT_DOUBLE_EQ(r.vatTotal, 122);
       }},
      {"VAT-inclusive total without a rate leaves the total", 14, plain,
       [](CommRowPrices& r) {
         r.T = 36;
         r.U = 12;
         r.vatTotal = 50;
       },
       12, 36, 20, nullptr},
  };
  for (const CommPriceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Set again for each case, so none runs with the decimals of the one before.
    core::session().NumDecD = c.rules.decimals;
    // A fresh row each time keeps one case's changes out of the next.
    CommRowPrices row = three();
    if (c.row) c.row(row);
    const CommRowPrices after = joborders::commRowPrice(row, c.column, c.rules);
    EXPECT_DOUBLE_EQ(after.U, c.U);
    EXPECT_DOUBLE_EQ(after.T, c.T);
    EXPECT_DOUBLE_EQ(after.D1, c.D1);
    if (c.more) c.more(after);
  }
}

}  // namespace
