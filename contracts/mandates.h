#pragma once
// The billing run of the mandates window: its selection's tables and order, the billing
// periods of the contract services, and the log lines of a run.

#include <QDate>
#include <QHash>
#include <QString>

namespace contracts {

// The statement head ("SELECT ... FROM ...") and order of a source's selection: 1 contract
// services (a service row with its contract's date, reference, holder, invoice-to parties and
// nation), 2 activity reports and 8 the job-order mode (tbMov + yy; with `existingJobOrders`
// ordered by job order first), 3 calls (tbChiam + yy).
struct MandateTables {
  QString select;
  QString order;
};
MandateTables mandateTables(int source, const QString& yy, bool existingJobOrders);

// The code (0 to 15) of the billing period whose text, in any language of the dictionary,
// is `periodo`; -1 when no period has that text.
int billingPeriodCode(const QString& periodo);
// The billing periods' texts in every language (lower case) with their codes, read once for a
// run of many services, and the code of `periodo` among them.
QHash<QString, int> billingPeriods();
int billingPeriodCode(const QString& periodo, const QHash<QString, int>& periods);
// A six-digit date text (the installation's order) moved one period of `code` forward: days
// for codes 0 and 1, calendar months for the others (the 31st gives the last day of a shorter
// month). A code of no period, or a text that is no date, gives the text back unchanged.
QString advancePeriod(const QString& date, int code);

// The line of a new document in the run log: the kind's text (message 951 or 1318), the
// number in four characters, the series, message 942, the date and the party's name in 25.
QString documentLogLine(bool jobOrder, qlonglong number, const QString& series, const QString& date,
                        const QString& party);
// The line of a contract service: its description, unit in four and amount in ten.
QString serviceLogLine(const QString& description, const QString& unit, double amount);
// The line of a call: its date and the first 50 characters of its description.
QString callLogLine(const QString& date, const QString& description);
// The line of an activity report: its number in fifteen, its date and name in 35.
QString activityLogLine(const QString& number, const QString& date, const QString& name);
// The totals line of a closed document: the taxable amount and the amount with VAT.
QString totalsLogLine(double taxable, double total);

}  // namespace contracts
