#pragma once
// Small price rules shared by the row prices, the totals and the fiscal warehouse:
// multiplying factors, amounts with or without VAT, VAT contained in an amount, amounts as
// exchange texts and whole-unit rounding.

#include <QString>
#include <QVariant>

namespace platform::db {
class Recordset;
}

namespace docengine {

// Copies three source fields (named by the caller) into FATMLT1..FATMLT3 of the target's
// current row; a null source counts as 1.
void ElabFatMlt(platform::db::Recordset& target, platform::db::Recordset& source,
                const QString& field1, const QString& field2, const QString& field3);
// One factor applied to a price: 0 stays 0; a null factor counts as 1; a factor above 0
// gives price + Arrotonda(price x factor - price, NumDec); 0 or less leaves the price.
double ElabFatMlt6(double price, const QVariant& factor, double quantity = 0);
// Mode 0 adds the rate, 1 removes it (amount - rate x amount / 100), any other mode gives 0;
// with decimals above 0 the result is rounded to them.
double CalcTotIvato(int mode, double amount, double rate, int decimals);
// The VAT contained in a VAT-inclusive amount at any rate: amount - Arrotonda(amount /
// (1 + rate / 100), NumDec).
double CalcScorp(double rate, double amount);

}  // namespace docengine
