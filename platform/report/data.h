#pragma once
// The rows a report shows: one row per detail line, holding the declared columns of every
// table of the template, read either from the database through the SELECT built here or
// from recordsets that a caller hands in (read as they stand, their position untouched).

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <vector>

#include "platform/db/fwd.h"
#include "platform/report/template.h"

namespace platform::report {

struct ReportData {
  QList<int> offsets;  // per table: where its columns start in a row
  std::vector<QVector<QVariant>> rows;

  int index(const ColumnRef& ref, const Template& t) const;
};

// The read-only SELECT over the template's tables: `places` gives each table's qualified
// name ("CLIENTI002.tbClienti"), in table order. Columns come in table order; links become
// LEFT JOINs, tables without a link CROSS JOINs; the rows are ordered by the groups and then
// by the template's sorts. Every name in it was checked to be a plain identifier.
QString selectStatement(const Template& t, const QStringList& places);

// The rows of a SELECT made by selectStatement, opened as `rs`.
ReportData readSelected(const Template& t, const db::RecordsetPtr& rs);

// The rows of recordsets given for the template's tables (`perTable[k]` for table k + 1; a
// missing one reads as no rows): the first table's rows joined with the others by their
// links. The recordsets are read through their visible rows and keep their positions.
ReportData readRecordsets(const Template& t, const QList<db::RecordsetPtr>& perTable);

// Orders rows by the template's groups, then its sorts (stable: equal rows keep their order).
void sortRows(const Template& t, ReportData& data);

}  // namespace platform::report
