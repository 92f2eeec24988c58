// The report engine against bare painting: a 10,000-row list template (three fields a row,
// a page header and footer) laid out and written to PDF, as a ratio to painting the same
// texts at the same places with a bare QPainter loop on the same PDF writer (goal: under 3x).
//
//   report_bench [rows]
#include <QApplication>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/benchtiming.h"
#include "platform/print/printer.h"
#include "platform/report/render.h"
#include "platform/report/template.h"

namespace rp = platform::report;

namespace {

// Measures are in 1/1440 inch. The bare loop repeats them by hand with the 720 margin added, so
// the fields at 0, 1000 and 6200 are painted at 720, 1720 and 6920; a change here must be made
// there as well.
const char* const kList = R"(<report>
  <page size="A4" left="720" top="720" right="720" bottom="720"/>
  <tables><table name="tbClienti" database="CLIENTI">
    <column name="CODICE"/><column name="NOMINATIVO"/><column name="CITTA"/></table></tables>
  <areas>
    <area kind="pageheader" height="360"><text x="0" y="0" width="3000" height="240" bold="true">Elenco clienti</text></area>
    <area kind="details" height="240">
      <field source="tbClienti.CODICE" x="0" y="0" width="900" height="240"/>
      <field source="tbClienti.NOMINATIVO" x="1000" y="0" width="5000" height="240"/>
      <field source="tbClienti.CITTA" x="6200" y="0" width="3000" height="240"/>
    </area>
    <area kind="pagefooter" height="240"><special kind="pagenumber" x="0" y="0" width="900" height="240"/></area>
  </areas></report>)";

}  // namespace

int main(int argc, char** argv) {
  // Has to come before QApplication, which picks its platform plugin as it is constructed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
  QTemporaryDir dir;
  auto t = std::make_shared<rp::Template>(rp::parseTemplate(kList, dir.path()));
  rp::ReportData data;
  data.offsets = {0};
  // The values stand in the order of the template's columns. For i = 100 they are 101, Cliente
  // numero 101 and Citta 3.
  for (int i = 0; i < rows; ++i)
    data.rows.push_back({i + 1, QStringLiteral("Cliente numero %1").arg(i + 1),
                         QStringLiteral("Citta %1").arg(i % 97)});
  const QString reportPdf = dir.filePath(QStringLiteral("report.pdf"));
  const QString barePdf = dir.filePath(QStringLiteral("bare.pdf"));
  int pages = 0;

  const Timing report = timed([&] {
    const rp::Document doc = rp::layout(t, data, {});
    pages = doc.pageCount();
    rp::writePdf(doc, reportPdf);
  });

  // The same texts at the same places: header, three fields a row, the page number.
  const Timing bare = timed([&] {
    QPdfWriter writer(barePdf);
    // With no margins the painter's origin is the corner of the page, so the template's margins
    // are added in the coordinates.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    writer.setResolution(1200);
    // Turns template units into dots at 1200 dpi: the 720 margin becomes 600 dots, half an inch.
    const double scale = 1200 / 1440.0;
    QPainter p(&writer);
    QFont plain =
        platform::print::printerFont(QStringLiteral("Arial"), 10, false, false, false, false);
    QFont bold = plain;
    bold.setBold(true);
    // Measured against the writer, the ascent comes in its dots. drawText places the baseline, so
    // the ascent is added to the top of each text.
    const QFontMetricsF metrics(plain, &writer);
    // Whole rows between header and footer: 14798 / 240 in integers is 61, so 10,000 rows take 164
    // pages.
    const double perPage = int((16838 - 1440 - 360 - 240) / 240);
    int page = 1;
    const auto header = [&] {
      p.setFont(bold);
      p.drawText(QPointF(720 * scale, 720 * scale + metrics.ascent()),
                 QStringLiteral("Elenco clienti"));
      p.setFont(plain);
    };
    const auto footer = [&] {
      p.drawText(QPointF(720 * scale, (16838 - 720 - 240) * scale + metrics.ascent()),
                 QString::number(page));
    };
    header();
    for (int i = 0; i < rows; ++i) {
      const int onPage = i % int(perPage);
      // Row 0 is left out because the first header is already painted. Row 61 is the first to
      // close a page: the footer goes out with the old number before newPage and the increment.
      if (i > 0 && onPage == 0) {
        footer();
        writer.newPage();
        ++page;
        header();
      }
      // The first row of a page starts at 720 + 360 = 1080 units, or 900 dots, and each further
      // row 200 dots lower.
      const double y = (720 + 360 + onPage * 240) * scale + metrics.ascent();
      const QVector<QVariant>& r = data.rows[size_t(i)];
      p.drawText(QPointF(720 * scale, y), r[0].toString());
      p.drawText(QPointF(1720 * scale, y), r[1].toString());
      p.drawText(QPointF(6920 * scale, y), r[2].toString());
    }
    // The loop paints a footer only when another page follows, so the last page gets its own here.
    footer();
    // Ending the painter completes the PDF inside the measured time, as writePdf does for the
    // report.
    p.end();
  });

  std::printf("report to PDF, %d rows, %d pages\n", rows, pages);
  printTiming("bare QPainter loop", bare);
  printTiming("template laid out and painted", report);
  printRatio("ratio", bare, report, "under 3");
  return 0;
}
