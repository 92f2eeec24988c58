#pragma once
// The payment schedule: the dated instalments of a record's payment terms (CalcPg), the
// first and the following due dates (CalcolaDtScad1, CalcolaDtScad2), the end of a month
// (FineMese) and the copy of newly chosen terms into a document header (CambioPagam).
//
// Two currencies: an instalment carries a company amount (TOTXXX, DARE/AVERE, TOTDOC) and a
// currency amount (TOTVALUTA); the company amount is always the currency amount times the
// record's CAMBIO, the VAT converted into each currency on its own.

#include <QDate>
#include <QString>
#include <QVariant>

#include "platform/db/fwd.h"

namespace docengine {

// Rebuilds the instalments of a record (see the mode codes of the schedule: "10", "11",
// "13", "14", "33", "38", "301"-"306", other document codes, "1000"-"1002" for the open items
// of a journal registration, "3000" for a job order). The old instalments are removed and the
// new ones written in one transaction on the rows' connection, so a failure leaves the old
// set as it was; a terms code that does not exist shows its message and changes nothing.
// Arguments as designed (in/out where the schedule changes them for the caller). Returns 0,
// or -1 after a reported failure or when the user kept the old state.
int CalcPg(QString& mode, qlonglong& number, QString& date, qlonglong& party, QString& nameOrSide,
           qlonglong& terms, qlonglong& previousTerms, QString& previousText, double& gross,
           double& vat, QVariant& totInd, const platform::db::RecordsetPtr& target,
           const platform::db::RecordsetPtr& header, double& causal, QVariant& protocol,
           bool& quiet, bool& unpaid, int& purchase);

// The calendar exceptions of a counterparty: two excluded months (1-12, 0 = none) with the
// day of the following month a due date moves to, and extra days added to every due date.
struct DueDateShifts {
  int month1 = 0;
  int day1 = 0;
  int month2 = 0;
  int day2 = 0;
  int extraDays = 0;
};

// The first due date from the document date in `due` by the terms' INIZIO_SCAD and
// INIZIO_GG; `unshifted` receives the date before the exceptions and extra days. A day past
// the end of its month becomes the month's last day.
void CalcolaDtScad1(platform::db::Recordset& terms, QDate& due, QDate& unshifted,
                    const DueDateShifts& shifts);
// The next due date from the previous instalment's unshifted date (in `unshifted`) by the
// terms' INTERVALLO and INTERV_GG; both dates are given back.
void CalcolaDtScad2(platform::db::Recordset& terms, QDate& due, QDate& unshifted,
                    const DueDateShifts& shifts);
// Moves the date to the last day of its month.
void FineMese(QDate& date);

// The chooser of the terms window: the bookmark of the row the user picked in the terms
// recordset.
class TermsSelector {
 public:
  virtual ~TermsSelector() = default;
  virtual QVariant chosenBookmark() const = 0;
};

// Copies the chosen terms into a document header (CODICE_PAG, TIPO, PCPART for "60") and
// rescales its collection expenses INCASSO to the new number of instalments; caller code
// "9999" instead points the terms recordset at the header's own terms.
void CambioPagam(const QString& code, platform::db::Recordset& header,
                 platform::db::RecordsetPtr& terms, const TermsSelector* selector);

// A due date as the instalments keep it: the three pairs in FmtData6 order separated by "/"
// ("31/03/25"); and as the open items keep it: six digits ("310325").
QString slashDate(const QDate& date);
QString sixDigitDate(const QDate& date);

}  // namespace docengine
