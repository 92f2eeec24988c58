#pragma once
// The labour of an activity report: the hours of its three periods, billed at least to its
// minimum, at its hourly rate. The report's card adds it to the report's totals (CalcolaDoc);
// every document that bills the report (the report's own conversion, the billing mandates)
// carries it as a labour row of its own beside the report's converted rows, so that the
// document's totals, worked out from its rows, hold the same amount as the report.

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "platform/db/fwd.h"

namespace docengine {

struct ActivityLabour {
  double hours = 0;      // the hours of the report's periods (TOTORE1 to TOTORE3)
  double billed = 0;     // the hours billed: `hours`, at least the minimum OREMINFATT
  double rate = 0;       // the hourly rate COSTOORA
  bool charged = false;  // the report charges its labour: a rate, and CALCTOT not switched off
  // The report's description and VAT, which its labour row takes.
  QString description;
  QVariant vatRate, vatCode, nonDeductible, exchange, account;
  // The amount billed: the billed hours at the rate, to the company's decimals.
  double amount() const;
};

// The labour of a report's head, by its column names (upper case), or standing on its row.
ActivityLabour activityLabour(const QVariantMap& report);
ActivityLabour activityLabour(platform::db::Recordset& report);

// Adds the labour row of a report to document `document` through `rows`, a recordset open on
// the document's rows table in the caller's transaction: the report's description (its NOTE,
// "Ore" when it has none), the billed hours as quantity in hours, the hourly rate as price, the
// report's VAT. Nothing is written when the report charges no labour or bills no hours.
// Returns whether a row was written.
bool addActivityLabourRow(const ActivityLabour& labour, platform::db::Recordset& rows,
                          const QVariant& document);

}  // namespace docengine
