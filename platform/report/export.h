#pragma once
// What the exports of a report hold: the report's texts in page order with its details lines
// as tables (Word and HTML), or one row per details line with a column per field and its
// values as typed (Excel). The HTML file is written here; Word and Excel packages by the
// office layer from the same parts.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/report/data.h"
#include "platform/report/render.h"
#include "platform/report/template.h"

namespace platform::report {

// One part of an exported report: a line of texts (one printing of an area, its texts left to
// right), or a table of consecutive details lines (a row per line, a cell per object).
struct ExportPart {
  bool details = false;
  QList<QStringList> lines;
};

// The laid-out report as parts, page after page.
QList<ExportPart> exportParts(const Document& doc);

// The details as a sheet: the names of the details area's fields, formulas and parameters
// left to right, then one row per details line with their values (numbers, dates, texts and
// truth values as such; Null stays empty).
struct ExportSheet {
  QStringList header;
  QList<QVariantList> rows;
};
ExportSheet exportSheet(const Template& t, const ReportData& data);

// One HTML file of the parts, in UTF-8.
QByteArray exportHtml(const QList<ExportPart>& parts, const QString& title);

}  // namespace platform::report
