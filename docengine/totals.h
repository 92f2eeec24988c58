#pragma once
// Document totals: the header totals of a document from its rows, grouped by VAT code, with
// the document discounts, stamp duty and charges, free goods, CONAI and packages
// (CalcTotMov1 and its expense part CalcTotSpese); the totals shown on a window while one
// row is edited (CalcTotMov); the derived prices of a row (CalcTotMovRR) and the first
// values of a row typed into a grid (CalcTotMovRR0).
//
// A document has as many VAT groups as it has VAT codes: the groups grow past the nine of
// the account tables, so no row and no expense is ever left out of the VAT.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace platform::db {
class Recordset;
}

namespace docengine {

class GridRow;
class TextBox;

// One VAT group of a document. A group is free while its code is 0 and it is not used: rows
// without a VAT code (none or 0) form a group of their own, used, for code 0.
struct VatGroup {
  int code = 0;
  double rate = 0;
  double goods = 0;   // goods taxable amount
  double labour = 0;  // labour taxable amount (job orders)
  double vat = 0;
  double conai = 0;
  bool used = false;
};
using VatGroups = QList<VatGroup>;

// The stamp-duty and charges VAT of both sides: the first row of tbVincoli (CONTAB),
// columns by name ("PVALQB" ...). A missing value reads 0.
struct AccountParams {
  QVariantMap values;
  int code(const QString& column) const { return values.value(column).toInt(); }
  double rate(const QString& column) const { return values.value(column).toDouble(); }
  QString entry(const QString& column) const { return values.value(column).toString(); }
};
// Reads the twelve columns of the first row of tbVincoli of the company's CONTAB.mdf; false
// after the failure was reported, when the table cannot be read.
bool readAccountParams(AccountParams& params);

// The header totals of a document (header and rows on their document; see the section
// above). `modeAcq` enters as the mode (-1 skips rows marked done, 0 all rows, -2 the
// job-order mode, -3 the job-order cost mode) and returns TOTACQ; `conaiImp` enters as -1 to
// ask for the CONAI totals and returns the taxable amount; `iva` returns the VAT. The five
// expenses are the header's BOLLI, INCASSO, VARIE, SPEDIZ, IMBALLO or values in their place
// (null or empty count as 0). Writes into the header's current row without saving it.
// Returns 0, or -1 after the failure was reported.
int CalcTotMov1(platform::db::Recordset& header, platform::db::Recordset& rows, double& modeAcq,
                double& conaiImp, double& iva, const QVariant& bolli, const QVariant& incasso,
                const QVariant& varie, const QVariant& spediz, const QVariant& imballo,
                const QString& vrf, const QString& dateFilter = QString());

// The expense part: places the stamp duty and the other charges into VAT groups (a group
// of their own is added when none is free). `accounts`, when given, receives the account
// entries of the groups it places (index by group, grown as needed). Returns 0, or -1 after
// the failure was reported.
int CalcTotSpese(int& stampGroup, int& chargesGroup, bool& stampGroupPresent,
                 bool& headerGroupPresent, platform::db::Recordset& header,
                 const AccountParams& params, VatGroups& groups, QStringList* accounts,
                 double& grossTaxable, double& otherCharges, double bolli, double incasso,
                 double varie, double spediz, double imballo, const QString& letter);

// The window's totals while one row is edited: columns of the grid's current row, the row's
// stored values before the edit, and the four total boxes (purchase total, taxable, VAT,
// total). Touches no table.
void CalcTotMov(int amountColumn, int listPriceColumn, int rateColumn, double oldQuantity,
                double oldListPrice, double oldAmount, const GridRow& grid,
                platform::db::Recordset& header, platform::db::Recordset& rows, TextBox& acqBox,
                TextBox& taxableBox, TextBox& vatBox, TextBox& totalBox);

// The derived prices of the current row: mode 1 PREZZ_VEND only, mode 2 also a row without
// list price, other modes all of them; `discountMode` is the header's RICARSCON.
void CalcTotMovRR(int mode, platform::db::Recordset& rows, double quantity, bool discountMode);

// The first values of a new row typed into a grid, from the chosen article (null for a row
// without article) and the header.
void CalcTotMovRR0(const QString& vrf, const QString& rowKind, platform::db::Recordset& header,
                   platform::db::Recordset& rows, platform::db::Recordset* article,
                   qlonglong articleNumber, double quantity);

}  // namespace docengine
