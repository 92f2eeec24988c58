/*
 * Supplies the helpers for turning contracts, calls and documents into billed ones: the query for
 * the source rows, the arithmetic of billing periods and the lines of a text log. A period's text
 * goes through billingPeriods and billingPeriodCode to a code from 0 to 15, which advancePeriod
 * uses as an index into the step table. The log functions only build strings of padded columns;
 * nothing here opens a recordset or keeps state between calls.
 */
#include "contracts/mandates.h"

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/values/format.h"
#include "docengine/documents.h"

namespace contracts {

namespace {

// The step of each billing period: days for the first two, months for the others.
struct PeriodStep {
  int days;
  int months;
};
// Indexed by period code, with one nonzero member per entry: code 1 is 7 days, code 6 is 6 months.
// The order must match the codes of text list 1.
constexpr PeriodStep kSteps[16] = {{1, 0},  {7, 0},  {0, 1},  {0, 2},  {0, 3},  {0, 4},
                                   {0, 6},  {0, 12}, {0, 18}, {0, 24}, {0, 30}, {0, 36},
                                   {0, 42}, {0, 48}, {0, 54}, {0, 60}};

QString maskedText(const QString& date) {
  return core::Format(QVariant(date.trimmed()), QStringLiteral("0#-##-##"));
}

}  // namespace

// Source 1 ignores yy; the others append it to the table name, so "24" reads tbMov24. The sort
// keeps rows of one party together, except for source 3, which goes by number.
MandateTables mandateTables(int source, const QString& yy, bool existingJobOrders) {
  const QString dateOrder = docengine::dateSql(QStringLiteral("DATA"));
  switch (source) {
    case 1:
      return {QStringLiteral(
                  "SELECT tbElencoServ.*, tbContratti.DATA AS DATA_CONTR, tbContratti.RIFCONTR, "
                  "tbContratti.CODICE_CF, tbContratti.NOMIN_CF, tbContratti.CODICE_CFF1, "
                  "tbContratti.CODICE_CFF2, tbContratti.NAZIONE FROM tbContratti INNER JOIN "
                  "tbElencoServ ON tbContratti.NUMERO_DOC = tbElencoServ.NUMERO_DOC"),
              QStringLiteral("CODICE_CFF1, CODICE_CF, POSIZ, SQZ")};
    case 3:
      return {QStringLiteral("SELECT * FROM tbChiam") + yy,
              QStringLiteral("NUMERO_DOC, ") + dateOrder + QStringLiteral(", SQZ")};
    default:
      return {QStringLiteral("SELECT * FROM tbMov") + yy,
              (existingJobOrders && source == 8 ? QStringLiteral("RIFCOMM, ") : QString()) +
                  QStringLiteral("CODICE_CFF, CODICE_CF, ") + dateOrder +
                  QStringLiteral(", NUMERO_DOC")};
  }
}

// Keys are lower case, and a text found under two codes keeps the lower one.
QHash<QString, int> billingPeriods() {
  QHash<QString, int> out;
  for (int code = 0; code < 16; ++code)
    for (const QString& t : core::CodedTexts(1, code))
      if (!out.contains(t.toLower())) out.insert(t.toLower(), code);
  return out;
}

int billingPeriodCode(const QString& periodo, const QHash<QString, int>& periods) {
  return periods.value(periodo.trimmed().toLower(), -1);
}

// Rebuilds the whole map on each call; in a loop, build it once and use the other overload.
int billingPeriodCode(const QString& periodo) {
  return billingPeriodCode(periodo, billingPeriods());
}

// An unknown code (-1) or invalid date returns the input unchanged, so an equal result means no
// step was made. addMonths falls back to the month's last day: 31 January plus one month gives 28
// or 29 February.
QString advancePeriod(const QString& date, int code) {
  const QDate d = docengine::documentDate(date);
  if (code < 0 || code > 15 || !d.isValid()) return date;
  const QDate moved =
      kSteps[code].days ? d.addDays(kSteps[code].days) : d.addMonths(kSteps[code].months);
  const bool monthFirst = core::session().FmtData6.startsWith(QLatin1String("mm"));
  return moved.toString(monthFirst ? QStringLiteral("MMddyy") : QStringLiteral("ddMMyy"));
}

QString documentLogLine(bool jobOrder, qlonglong number, const QString& series, const QString& date,
                        const QString& party) {
  return QStringLiteral("  ") + core::DizionMsg(jobOrder ? 1318 : 951) + QLatin1Char(' ') +
         QString::number(number).rightJustified(4, QLatin1Char(' ')) + series.trimmed() +
         QLatin1Char(' ') + core::DizionMsg(942) + QLatin1Char(' ') + maskedText(date) +
         QLatin1Char(' ') + party.trimmed().leftJustified(25, QLatin1Char(' '), true);
}

// The description is neither padded nor cut, so column alignment depends on its length.
QString serviceLogLine(const QString& description, const QString& unit, double amount) {
  return QStringLiteral("- ") + description + QLatin1Char(' ') +
         unit.rightJustified(4, QLatin1Char(' ')) + QLatin1Char(' ') +
         core::Format(amount, QStringLiteral("#,###.#0")).rightJustified(10, QLatin1Char(' '));
}

QString callLogLine(const QString& date, const QString& description) {
  return QStringLiteral("- ") + maskedText(date) + QLatin1Char(' ') + description.left(50);
}

QString activityLogLine(const QString& number, const QString& date, const QString& name) {
  return QStringLiteral("- ") + number.trimmed().rightJustified(15, QLatin1Char(' ')) +
         QLatin1Char(' ') + maskedText(date) + QStringLiteral(" - ") +
         name.leftJustified(35, QLatin1Char(' '), true);
}

// The taxable amount starts after 2 + 50 + 6 = 58 characters, just under serviceLogLine's amount
// when its description has 50 characters and its unit at most 4.
QString totalsLogLine(double taxable, double total) {
  return QStringLiteral("  ") + QString(50, QLatin1Char('-')) + QString(6, QLatin1Char(' ')) +
         core::Format(taxable, QStringLiteral("#,###.#0")).rightJustified(10, QLatin1Char(' ')) +
         QStringLiteral("  -") +
         core::Format(total, QStringLiteral("#,###.#0")).rightJustified(10, QLatin1Char(' '));
}

}  // namespace contracts
