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

class TextBox;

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

// An amount as an exchange text with a period and `decimals` decimals ("0.50", "-0.50");
// the kind "TD04" (credit note of the electronic invoice) writes it without sign; 0 is
// "0.00".
QString ElabValDec(double amount, const QString& kind, int decimals);
// Rounds an amount to whole currency units (halves upward), and to thousands when the
// working year's currency code ValutaCod is 3; the argument is rounded too.
double ArrotUnita(double& amount);
// The exchange rate and decimals of a document from its currency (tbValute of VARIE, found by
// its name XXX): CAMBIO when the rate is above 0, NUMDEC. An empty currency changes nothing.
// Returns true when an error occurred (reported), false otherwise.
bool GestValuteDoc(const QString& currency, platform::db::Recordset& header,
                   const QString& varieConnectionString);

// An amount of a document in the company's currency: the amount in the document's currency
// times the header's CAMBIO (null or 0 count as 1), to the company's NumDec decimals.
double companyAmount(platform::db::Recordset& header, double amount);

// The price and three discount boxes of the article-selection window (MaskEdBox2, MaskEdBox3,
// MaskEdBox9, MaskEdBox12).
struct PriceListBoxes {
  TextBox* price = nullptr;
  TextBox* discount1 = nullptr;
  TextBox* discount2 = nullptr;
  TextBox* discount3 = nullptr;
};
// Shows the price and the discounts of one price list of the article: list 0 PREZZ_VEN1
// without discounts; list 1 PREZZ_LIST with SCONTO, SCONTO200, SCONTO204; list n from 2
// PREZZ_LISn with SCONTOn, SCONTO(n+199), SCONTO(n+203). Every box starts at 0, and a null
// price or discount shows 0 (a negative list shows only zeros). A list the article has no
// columns for is reported.
void GestScont(const PriceListBoxes& boxes, platform::db::Recordset& article, int list);

}  // namespace docengine
