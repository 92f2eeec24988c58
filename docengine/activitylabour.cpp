/*
 * Works out the labour of an activity report and writes it as one row of a document. Both
 * activityLabour overloads pass labourOf a reader that fetches a column by name, so a map and an
 * open recordset follow the same rules and an absent column counts as null. addActivityLabourRow
 * then works from the resulting struct alone, without going back to the report.
 */
#include "docengine/activitylabour.h"

#include <functional>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/values/numbers.h"
#include "docengine/prices.h"
#include "platform/db/recordset.h"

namespace docengine {

namespace db = platform::db;

namespace {

double labourNumber(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

ActivityLabour labourOf(const std::function<QVariant(const char*)>& field) {
  ActivityLabour l;
  for (const char* f : {"TOTORE1", "TOTORE2", "TOTORE3"}) l.hours += labourNumber(field(f));
  const QVariant minimum = field("OREMINFATT");
  // Three hours against a minimum of 2 bill 3, and 1.5 hours bill 2. A report with no hours still
  // bills its minimum; a null minimum leaves the hours as they are.
  l.billed = !minimum.isNull() && l.hours < minimum.toDouble() ? minimum.toDouble() : l.hours;
  const QVariant rate = field("COSTOORA");
  const QVariant costs = field("CALCTOT");
  // An empty switch charges the costs as a set one does.
  l.charged = !rate.isNull() && (costs.isNull() || costs.toInt() != 0);
  l.rate = labourNumber(rate);
  l.description = field("NOTE").toString().trimmed();
  l.vatRate = field("PERC_IVA");
  l.vatCode = field("ALIQCOD");
  l.nonDeductible = field("PERC_IND");
  l.exchange = field("CAMBIO");
  l.account = field("PCPART");
  return l;
}

// Columns the recordset lacks are skipped silently, so the same code can fill rows tables with
// different columns.
void labourPut(db::Recordset& rs, const QString& field, const QVariant& value) {
  if (rs.fields().indexOf(field) >= 0) rs.field(field) = value;
}

}  // namespace

double ActivityLabour::amount() const {
  // With NumDec 2, 1.1 hours at 20.33 make 22.363 and are billed as 22.36.
  return core::Arrotonda(billed * rate, core::session().NumDec);
}

ActivityLabour activityLabour(const QVariantMap& report) {
  return labourOf([&](const char* f) { return report.value(QLatin1String(f)); });
}

ActivityLabour activityLabour(db::Recordset& report) {
  return labourOf([&](const char* f) {
    const QString name = QLatin1String(f);
    return report.fields().indexOf(name) >= 0 ? report.field(name).Value() : QVariant();
  });
}

bool addActivityLabourRow(const ActivityLabour& labour, db::Recordset& rows,
                          const QVariant& document) {
  // Tested before AddNew, so a refusal leaves no half-made row in the recordset.
  if (!labour.charged || labour.billed <= 0) return false;
  const core::Session& s = core::session();
  const double amount = labour.amount();
  rows.AddNew();
  labourPut(rows, QStringLiteral("NUMERO_DOC"), document);
  labourPut(rows, QStringLiteral("NUMERO"), 0);
  labourPut(rows, QStringLiteral("TIPO"), QStringLiteral("L"));
  labourPut(rows, QStringLiteral("DESCRIZION"),
            (labour.description.isEmpty() ? core::DizionMsg(1400) : labour.description).left(50));
  labourPut(rows, QStringLiteral("UNITA_MIS1"), core::DizionMsg(1400).toUpper().left(4));
  // All three quantities take the billed hours, not the worked ones, so that quantity times rate
  // agrees with PREZZ_VEND up to rounding.
  for (const char* q : {"QUANTITA", "QUANTITA1", "QUANTITA2"})
    labourPut(rows, QLatin1String(q), labour.billed);
  labourPut(rows, QStringLiteral("PREZZ_ACQU"), 0);
  labourPut(rows, QStringLiteral("PREZZ_SCONT"), labour.rate);
  labourPut(rows, QStringLiteral("PREZZ_VEND"), amount);
  // The total starts from the already rounded amount, and a null VAT rate counts as 0 here,
  // although CODICE_IVA below receives the null itself.
  labourPut(rows, QStringLiteral("PREZZ_IVATO"),
            CalcTotIvato(0, amount, labourNumber(labour.vatRate), s.NumDecD));
  labourPut(rows, QStringLiteral("PREZZ_SCRC"), 0);
  labourPut(rows, QStringLiteral("VALUTA"),
            labour.exchange.isNull() ? QVariant(1) : labour.exchange);
  labourPut(rows, QStringLiteral("CODICE_IVA"), labour.vatRate);
  labourPut(rows, QStringLiteral("ALIQCOD"), labour.vatCode);
  labourPut(rows, QStringLiteral("PERC_IND"), labour.nonDeductible);
  // Without an account the column is left as AddNew set it, rather than being overwritten with
  // null.
  if (!labour.account.isNull()) labourPut(rows, QStringLiteral("PCPART"), labour.account);
  rows.Update();
  return true;
}

}  // namespace docengine
