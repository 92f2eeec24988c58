/*
 * Turns a report into the contents of export files. exportParts gathers the laid-out items of a
 * band into a line and consecutive details lines into a table, and exportHtml writes those parts
 * as markup. exportSheet passes over the pages and works out the details objects against the data
 * rows, so field and formula cells keep their types.
 */
#include "platform/report/export.h"

#include <QDateTime>
#include <algorithm>

#include "platform/db/criteria.h"
#include "platform/report/expr.h"

namespace platform::report {

namespace {

bool showsText(const PageItem& item) {
  return item.kind == PageItem::Text || item.kind == PageItem::PageNumber ||
         item.kind == PageItem::PageCount;
}

// The text of an item as the page shows it.
QString shownText(const Document& doc, const PageItem& item) {
  // The page count is taken from the finished document and replaces the item's own text. Formats
  // apply to page numbers and counts, as the formatter takes an integer.
  QString text = item.text;
  if (item.kind == PageItem::PageCount) text = QString::number(doc.pageCount());
  if (item.kind != PageItem::Text && doc.formatter && !item.format.isEmpty())
    text = doc.formatter(text.toInt(), item.format);
  return text;
}

bool isValueObject(const ReportObject& o) {
  return o.kind == ObjectKind::Field || o.kind == ObjectKind::Formula ||
         o.kind == ObjectKind::Parameter;
}

// A date and time loses its time, and numbers become doubles. Truth values and dates return before
// the numeric test, so they keep their type.
QVariant typed(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return QVariant();
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
  if (v.typeId() == QMetaType::Bool || v.typeId() == QMetaType::QDate) return v;
  if (db::criteria::isNumeric(v)) return v.toDouble();
  return v.toString();
}

}  // namespace

QList<ExportPart> exportParts(const Document& doc) {
  QList<ExportPart> parts;
  for (const std::vector<PageItem>& page : doc.pages) {
    // The loop head has no step: i jumps to the band's end, and the inner loop takes at least the
    // item at i. Items of one band have to stand next to each other.
    for (size_t i = 0; i < page.size();) {
      // One printing of an area: the items that share its band.
      size_t end = i;
      std::vector<const PageItem*> band;
      while (end < page.size() && page[end].band == page[i].band) {
        if (showsText(page[end])) band.push_back(&page[end]);
        ++end;
      }
      std::stable_sort(band.begin(), band.end(), [](const PageItem* a, const PageItem* b) {
        return a->rect.x() < b->rect.x();
      });
      const bool details = page[i].area && page[i].area->kind == AreaKind::Details;
      QStringList texts;
      for (const PageItem* item : band) {
        const QString text = shownText(doc, *item);
        // An empty text keeps its cell in a details line, or the cells after it would slide into
        // the wrong column.
        if (details || !text.isEmpty()) texts << text;
      }
      i = end;
      if (texts.isEmpty()) continue;
      // A table goes on while the last part is a table, even over a page end. Three details lines,
      // a footer text and two more lines give a table of 3, a line and a table of 2.
      if (!details || parts.isEmpty() || !parts.back().details)
        parts.append(ExportPart{details, {}});
      parts.back().lines.append(texts);
    }
  }
  return parts;
}

ExportSheet exportSheet(const Template& t, const ReportData& data) {
  ExportSheet sheet;
  const Area* details = nullptr;
  for (const Area& a : t.areas)
    if (a.kind == AreaKind::Details && !a.suppress) details = &a;
  if (!details) return sheet;
  std::vector<const ReportObject*> objects;
  for (const ReportObject& o : details->objects)
    if (isValueObject(o)) objects.push_back(&o);
  std::stable_sort(
      objects.begin(), objects.end(),
      [](const ReportObject* a, const ReportObject* b) { return a->rect.x() < b->rect.x(); });
  for (const ReportObject* o : objects)
    sheet.header << (o->kind == ObjectKind::Field ? o->field.column : o->text);
  // Formulas are parsed once for the whole sheet, and one that cannot be parsed throws here,
  // before a row is made.
  const Evaluator formulas(t);
  for (int r = 0; r < int(data.rows.size()); ++r) {
    QVariantList row;
    for (const ReportObject* o : objects) {
      if (o->kind == ObjectKind::Field) {
        row << typed(data.rows[size_t(r)][data.index(o->field, t)]);
      } else if (o->kind == ObjectKind::Formula) {
        // An unknown name gives index -1, for which formula() returns Null, so the cell stays
        // empty.
        row << typed(formulas.formula(formulas.formulaIndex(o->text), data, r));
      } else {
        QVariant value;
        for (const Parameter& p : t.parameters)
          if (p.name.compare(o->text, Qt::CaseInsensitive) == 0) value = p.value;
        row << value;
      }
    }
    sheet.rows << row;
  }
  return sheet;
}

QByteArray exportHtml(const QList<ExportPart>& parts, const QString& title) {
  QString html =
      QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") +
      title.toHtmlEscaped() + QStringLiteral("</title>\n</head>\n<body>\n");
  for (const ExportPart& part : parts) {
    if (!part.details) {
      html += QStringLiteral("<p>") + part.lines.value(0).join(QLatin1Char(' ')).toHtmlEscaped() +
              QStringLiteral("</p>\n");
      continue;
    }
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n");
    for (const QStringList& line : part.lines) {
      html += QStringLiteral("<tr>");
      for (const QString& cell : line)
        html += QStringLiteral("<td>") + cell.toHtmlEscaped() + QStringLiteral("</td>");
      html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n");
  }
  html += QStringLiteral("</body>\n</html>\n");
  return html.toUtf8();
}

}  // namespace platform::report
