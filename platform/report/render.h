#pragma once
// Laying a report out into pages and painting them: the page header and footer on every page,
// the report header on the first and the report footer after the last row, group headers and
// footers where a group's value changes, details per row, summaries per group and report.
// A laid-out document paints on any device: the viewer, the current printer, a PDF file.

#include <QDate>
#include <QFont>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/report/data.h"
#include "platform/report/template.h"

class QPainter;

namespace platform::print {
class Printer;
}

namespace platform::report {

// Writes a value with a display pattern ("#,##0.00", "dd/mm/yy"); an empty pattern asks for
// the value's plain text.
using Formatter = std::function<QString(const QVariant& value, const QString& pattern)>;

struct RenderOptions {
  Formatter formatter;  // without one, values are written as their plain text
  int rowsPerPage = 0;  // details rows per page in place of the template's (0: the template's)
  QDate printDate = QDate::currentDate();
};

// One thing drawn on a page, in twips from the page's top left corner.
struct PageItem {
  enum Kind { Text, PageNumber, PageCount, Line, Box, Picture } kind = Text;
  QRectF rect;
  QString text;
  QString format;
  const ReportObject* object = nullptr;  // font, alignment, thickness, picture
  const Area* area = nullptr;            // the area it belongs to
  int band = 0;                          // which printing of an area: one number per printing
};

struct Document {
  std::shared_ptr<const Template> report;
  std::vector<std::vector<PageItem>> pages;
  Formatter formatter;
  int pageCount() const { return int(pages.size()); }
};

Document layout(const std::shared_ptr<const Template>& report, const ReportData& data,
                const RenderOptions& options);

// Paints page `page` (0-based) with `scale` device units to a twip, the page's corner at the
// painter's origin.
void paintPage(const Document& doc, int page, QPainter& painter, double scale);

// Writes the document as a PDF file (a native path); false when the file cannot be written.
bool writePdf(const Document& doc, const QString& nativePath);

// Prints the document on a printer object as one job, on the template's paper and
// orientation.
void printDocument(const Document& doc, platform::print::Printer& printer);

}  // namespace platform::report
