/*
 * Turns report data into a Word, HTML or Excel file and reports the outcome as a string, empty for
 * success. Word and HTML start from the same laid-out report, cut into parts that are either
 * details tables or single text lines; Excel skips the layout and takes its cells straight from
 * the template and the rows. The Word body is built as XML in memory and packed with two fixed
 * package entries, while HTML and Excel go through a ".new" file beside the target. The writers
 * share no state, so each call stands alone.
 */
#include "print/rptexport.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QXmlStreamWriter>

#include "platform/office/docx.h"
#include "platform/office/xlsx.h"
#include "platform/report/export.h"

namespace print {

namespace report = platform::report;
namespace ofx = platform::office;

namespace {

const QString kWordMain =
    QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");

// An empty text still gives a bare w:p, which callers rely on: a table cell must hold a paragraph,
// and the body needs one after a table.
void wordParagraph(QXmlStreamWriter& w, const QString& text) {
  w.writeStartElement(QStringLiteral("w:p"));
  if (!text.isEmpty()) {
    w.writeStartElement(QStringLiteral("w:r"));
    w.writeStartElement(QStringLiteral("w:t"));
    // Without this attribute Word drops blanks at the start and end of the text.
    w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
    w.writeCharacters(text);
    w.writeEndElement();
    w.writeEndElement();
  }
  w.writeEndElement();
}

// A details table with single borders, its columns as wide as the widest line asks.
void wordTable(QXmlStreamWriter& w, const QList<QStringList>& lines) {
  // Starting from 1 keeps the width division below from dividing by zero when there are no lines
  // or only empty ones.
  qsizetype columns = 1;
  for (const QStringList& line : lines) columns = std::max(columns, line.size());
  w.writeStartElement(QStringLiteral("w:tbl"));
  w.writeStartElement(QStringLiteral("w:tblPr"));
  w.writeEmptyElement(QStringLiteral("w:tblW"));
  w.writeAttribute(QStringLiteral("w:w"), QStringLiteral("0"));
  w.writeAttribute(QStringLiteral("w:type"), QStringLiteral("auto"));
  w.writeStartElement(QStringLiteral("w:tblBorders"));
  for (const char* side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"}) {
    w.writeEmptyElement(QLatin1String(side));
    w.writeAttribute(QStringLiteral("w:val"), QStringLiteral("single"));
    w.writeAttribute(QStringLiteral("w:sz"), QStringLiteral("4"));
  }
  w.writeEndElement();
  w.writeEndElement();
  w.writeStartElement(QStringLiteral("w:tblGrid"));
  for (qsizetype c = 0; c < columns; ++c) {
    w.writeEmptyElement(QStringLiteral("w:gridCol"));
    // Equal shares in whole numbers: 4 columns get 2409 each and the remainder of 2 is dropped.
    w.writeAttribute(QStringLiteral("w:w"), QString::number(9638 / columns));
  }
  w.writeEndElement();
  for (const QStringList& line : lines) {
    w.writeStartElement(QStringLiteral("w:tr"));
    for (qsizetype c = 0; c < columns; ++c) {
      w.writeStartElement(QStringLiteral("w:tc"));
      // A line shorter than the widest one yields empty strings here, so each row has the same
      // number of cells as the grid.
      wordParagraph(w, line.value(c));
      w.writeEndElement();
    }
    w.writeEndElement();
  }
  w.writeEndElement();
}

// The "w:" prefixes are written as plain text in the element names, so the xmlns:w attribute on
// the root is what gives them their meaning.
QByteArray wordDocument(const QList<report::ExportPart>& parts) {
  QByteArray out;
  QXmlStreamWriter w(&out);
  w.writeStartDocument(QStringLiteral("1.0"), true);
  w.writeStartElement(QStringLiteral("w:document"));
  w.writeAttribute(QStringLiteral("xmlns:w"), kWordMain);
  w.writeStartElement(QStringLiteral("w:body"));
  for (const report::ExportPart& part : parts) {
    if (part.details) {
      wordTable(w, part.lines);
    } else {
      // Only the first line of such a part is used, its cells joined by blanks: "Total" and "12"
      // become "Total 12". A part without lines leaves an empty paragraph.
      wordParagraph(w, part.lines.value(0).join(QLatin1Char(' ')));
    }
  }
  // A table may not end the body: a last paragraph follows it.
  wordParagraph(w, QString());
  w.writeEndElement();
  w.writeEndElement();
  w.writeEndDocument();
  return out;
}

QString writeWord(const QString& path, const QList<report::ExportPart>& parts) {
  ofx::Package package;
  package.order = {QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels"),
                   QStringLiteral("word/document.xml")};
  package.entries.insert(
      package.order[0],
      QByteArrayLiteral(
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Types "
          "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default "
          "Extension=\"rels\" ContentType=\"application/"
          "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
          "ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" "
          "ContentType=\"application/"
          "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"));
  package.entries.insert(
      package.order[1],
      QByteArrayLiteral(
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships "
          "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
          "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
          "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>"));
  package.entries.insert(package.order[2], wordDocument(parts));
  QString error;
  return ofx::writePackage(path, package, &error) ? QString() : error;
}

// A new workbook with its one sheet: the field names, then a row per details line. The empty
// workbook is made beside the target and saved over it once filled, so a failed export leaves
// an older file as it was.
QString writeExcel(const QString& path, const report::ExportSheet& sheet) {
  QString error;
  const QString empty = path + QStringLiteral(".new");
  if (!ofx::writeXlsx(empty, {}, &error)) return error;
  // Declared before the workbook, so on every return from here on the workbook is destroyed first
  // and its source file removed afterwards.
  const auto removeEmpty = qScopeGuard([&empty] { QFile::remove(empty); });
  ofx::XlsxWorkbook book;
  if (!book.open(empty, &error)) return error;
  ofx::XlsxSheet* s = book.sheet(book.sheetNames().value(0));
  if (!s) return QStringLiteral("The new workbook %1 has no sheet").arg(path);
  QVariantList header;
  for (const QString& name : sheet.header) header << name;
  s->writeRow(1, 1, header);
  // Data starts at row 2 because the field names occupy row 1.
  s->writeRows(2, 1, sheet.rows);
  return book.saveAs(path, &error) ? QString() : error;
}

QString writeHtml(const QString& path, const QList<report::ExportPart>& parts,
                  const QString& title) {
  // Written beside the target and renamed over it, so a failed write leaves the old file.
  const QString temporary = path + QStringLiteral(".new");
  QFile f(temporary);
  // The flush forces buffered bytes out, so that a full disk shows up here, while the target is
  // still untouched.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      f.write(report::exportHtml(parts, title)) < 0 || !f.flush()) {
    f.remove();
    return QStringLiteral("The file %1 cannot be written").arg(path);
  }
  f.close();
  // QFile::rename does not overwrite an existing file, so the target has to go first.
  QFile::remove(path);
  if (!QFile::rename(temporary, path)) {
    QFile::remove(temporary);
    return QStringLiteral("The file %1 cannot be written").arg(path);
  }
  return QString();
}

}  // namespace

// The template must not be null for HTML or Excel, which dereference it here. The render options
// affect only the laid-out kinds, Word and HTML. None writes nothing and returns the same empty
// string as a finished export.
QString writeReportExport(ReportExport kind, const QString& nativePath,
                          const std::shared_ptr<const report::Template>& t,
                          const report::ReportData& rows, const report::RenderOptions& options) {
  switch (kind) {
    case ReportExport::Word:
      return writeWord(nativePath, report::exportParts(report::layout(t, rows, options)));
    case ReportExport::Html:
      // The HTML title is the template's file name without its folder and last suffix:
      // "a/sales.v2.xml" gives "sales.v2".
      return writeHtml(nativePath, report::exportParts(report::layout(t, rows, options)),
                       QFileInfo(t->path).completeBaseName());
    case ReportExport::Excel:
      return writeExcel(nativePath, report::exportSheet(*t, rows));
    case ReportExport::None:
      break;
  }
  return QString();
}

}  // namespace print
