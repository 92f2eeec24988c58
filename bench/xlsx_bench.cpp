// The .xlsx workbook filler against the bare work it does: 100,000 rows of 20 columns (14
// numbers and 6 texts) written into the data sheet of a template workbook and saved, as a ratio
// to writing the same sheet XML straight into a zip with the template's other parts (goal:
// under 2x).
//
//   xlsx_bench [rows]
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamWriter>
#include <cstdio>

#include "bench/benchtiming.h"
#include "platform/office/docx.h"
#include "platform/office/xlsx.h"
#include "tests/support/xlsx_fixture.h"

namespace {

// The columns A to T; the range cleared in the filler run names them as well and must follow a
// change here.
constexpr int kColumns = 20;

// Columns count from 0, so the texts fall in columns 1, 5, 8, 11, 15 and 18 and the other fourteen
// hold numbers. The first kind of text differs in every row, while the others repeat after 977 and
// 13 rows: row 980, column 5 gives "Cliente 3". Both measurements call this, so its cost weighs on
// both sides alike.
QVariant benchValue(int row, int column) {
  if (column % 10 == 1) return QStringLiteral("Articolo %1 / %2").arg(row).arg(column);
  if (column % 10 == 5) return QStringLiteral("Cliente %1").arg(row % 977);
  if (column % 10 == 8) return QStringLiteral("ZONA%1").arg(row % 13);
  return row * 1.5 + column;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // An argument that is not a number gives 0 rows, because toInt returns 0 when it fails.
  const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
  QTemporaryDir dir;
  const QString templatePath = dir.filePath(QStringLiteral("template.xlsx"));
  if (!testsupport::writeXlsxTemplate(templatePath, 40)) return 1;
  const QString filled = dir.filePath(QStringLiteral("filled.xlsx"));
  const QString bare = dir.filePath(QStringLiteral("bare.xlsx"));
  std::printf("xlsx_bench: %d rows of %d columns\n", rows, kColumns);

  const Timing filler = timed(
      [&] {
        // QFile::copy does not overwrite an existing file, so without the removal a repeated run
        // would start from the workbook filled before it.
        QFile::remove(filled);
        QFile::copy(templatePath, filled);
        platform::office::XlsxWorkbook workbook;
        if (!workbook.open(filled)) return;
        platform::office::XlsxSheet* sheet = workbook.sheet(QStringLiteral("Dati"));
        // The range starts at row 2 and so spares the heading row of the sheet.
        sheet->clearContents(platform::office::XlsxRange::parse(QStringLiteral("A2:T200000")));
        QVariantList values(kColumns);
        for (int r = 0; r < rows; ++r) {
          for (int c = 0; c < kColumns; ++c) values[c] = benchValue(r, c);
          // The sheet's rows and columns count from 1, and data begins below the heading: r = 0 is
          // written to row 2 from column A.
          sheet->writeRow(2 + r, 1, values);
        }
        workbook.save();
      },
      3);

  const Timing straight = timed(
      [&] {
        // The template is unpacked again inside the measurement, as the filler also has to open
        // its copy each time.
        platform::office::Package package;
        QString ignored;
        platform::office::readPackage(templatePath, &package, &ignored);
        QByteArray xml;
        QXmlStreamWriter writer(&xml);
        writer.writeStartDocument(QStringLiteral("1.0"), true);
        writer.writeStartElement(QStringLiteral("worksheet"));
        writer.writeDefaultNamespace(
            QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main"));
        writer.writeStartElement(QStringLiteral("sheetData"));
        for (int r = 0; r < rows; ++r) {
          // The first data row is numbered 2, as in the filler's sheet; no row 1 is written here.
          const QString rowText = QString::number(r + 2);
          writer.writeStartElement(QStringLiteral("row"));
          writer.writeAttribute(QStringLiteral("r"), rowText);
          for (int c = 0; c < kColumns; ++c) {
            const QVariant value = benchValue(r, c);
            writer.writeStartElement(QStringLiteral("c"));
            // A cell's reference joins the column letters and the row number: c = 0 in the first
            // row gives "A2", c = 19 gives "T2".
            writer.writeAttribute(QStringLiteral("r"),
                                  platform::office::xlsxColumnName(c + 1) + rowText);
            // Texts are stored inside their cells as inline strings, so the package needs no new
            // entries in a shared string table.
            if (value.typeId() == QMetaType::QString) {
              writer.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
              writer.writeStartElement(QStringLiteral("is"));
              writer.writeTextElement(QStringLiteral("t"), value.toString());
              writer.writeEndElement();
            } else {
              // The shortest form that reads back as the same double is written: row 3, column 2
              // gives "6.5".
              writer.writeTextElement(
                  QStringLiteral("v"),
                  QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest));
            }
            writer.writeEndElement();
          }
          writer.writeEndElement();
        }
        // Closes sheetData, then worksheet.
        writer.writeEndElement();
        writer.writeEndElement();
        writer.writeEndDocument();
        package.entries.insert(QStringLiteral("xl/worksheets/sheet1.xml"), xml);
        platform::office::writePackage(bare, package, &ignored);
      },
      3);

  // The straight writing is the base of the ratio, so it goes first into printRatio as well.
  printTiming("straight sheet XML into a zip", straight);
  printTiming("workbook filler", filler);
  printRatio("filler / straight", straight, filler, "2x");
  std::printf("    saved sizes: filler %lld bytes, straight %lld bytes\n",
              static_cast<long long>(QFileInfo(filled).size()),
              static_cast<long long>(QFileInfo(bare).size()));
  return 0;
}
