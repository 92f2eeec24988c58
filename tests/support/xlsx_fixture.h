/*
 * Builds a small workbook in memory as a list of named XML parts, zips it to disk, and reads parts
 * and cells back from any saved workbook. xlsxTemplateEntries() joins the two sheet builders with
 * the fixed parts, and writeXlsxTemplate() stores the list entry by entry. On the way back
 * readZipEntry() fetches one part as bytes and readSavedCells() turns a sheet part into a map of
 * cells. The parts refer to each other by index, relationship id and path, so a change in one
 * often needs a matching change in another.
 */
#pragma once
// A workbook as Excel saves one, for the tests of the workbook filler and of the analyses: a
// data sheet "Dati" with a styled header of shared texts, column widths, a previous run of
// `previousRows` data rows from row 2 (number, inline text, formatted number, date serial and a
// shared formula "C2*2" in column G), a total formula in H1, a second sheet "Grafico", a
// custom number format, and the calculation chain Excel keeps. Also a reader of a saved sheet
// of its own (zip and XML), independent of the filler.

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace testsupport {

// With previousRows = 40 the data fills rows 2 to 41, the dimension is A1:H41 and the shared
// formula covers G2:G41. With 0 only the header row is written and the dimension is A1:H1. Columns
// E and F have no cells in the data rows.
inline QByteArray xlsxTemplateSheet(int previousRows) {
  QByteArray rows;
  rows += "<row r=\"1\" spans=\"1:8\">";
  // A1 to E1 hold the indexes 0 to 4 into sharedStrings.xml, so the order of the texts there
  // decides the headers. Style 1 is the second entry of cellXfs, the bold font.
  for (int c = 0; c < 5; ++c) {
    rows += "<c r=\"" + QByteArray(1, char('A' + c)) + "1\" s=\"1\" t=\"s\"><v>" +
            QByteArray::number(c) + "</v></c>";
  }
  // The stored result is 0 although the default 40 rows of 1.5 add up to 60, so a reader that
  // takes the stored value without recalculating gets 0.
  rows += "<c r=\"H1\"><f>SUM(C2:C5000)</f><v>0</v></c></row>";
  for (int r = 2; r < 2 + previousRows; ++r) {
    const QByteArray n = QByteArray::number(r);
    // Each row can be told by its contents: row 2 has 20 in A and "vecchio 2" in B. Style 2 on C
    // is the custom format "#,##0.000"; D has no style, so the date serial is a plain number in
    // the XML.
    rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + QByteArray::number(r * 10) +
            "</v></c><c r=\"B" + n + "\" t=\"inlineStr\"><is><t>vecchio " + n +
            "</t></is></c><c r=\"C" + n + "\" s=\"2\"><v>1.5</v></c><c r=\"D" + n +
            "\"><v>45000</v></c>";
    // A shared formula keeps its text and range in its first cell only. The cells below carry just
    // the group number si="0", and their formula is the first one shifted: G3 stands for C3*2. The
    // stored 3 is 1.5 * 2.
    if (r == 2) {
      rows += "<c r=\"G2\"><f t=\"shared\" ref=\"G2:G" + QByteArray::number(1 + previousRows) +
              "\" si=\"0\">C2*2</f><v>3</v></c>";
    } else {
      rows += "<c r=\"G" + n + "\"><f t=\"shared\" si=\"0\"/><v>3</v></c>";
    }
    rows += "</row>";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<dimension ref=\"A1:H" +
         QByteArray::number(1 + previousRows) +
         "\"/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
         "<sheetFormatPr defaultRowHeight=\"15\"/>"
         "<cols><col min=\"1\" max=\"1\" width=\"12\" customWidth=\"1\"/>"
         "<col min=\"2\" max=\"2\" width=\"30.5\" customWidth=\"1\"/></cols><sheetData>" +
         rows +
         "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
         "header=\"0.3\" footer=\"0.3\"/></worksheet>";
}

// Its one cell takes H1 of "Dati", so the workbook has a formula that depends on another sheet.
// The text is built once and shared by reference, as it does not depend on the number of rows.
inline const QByteArray& xlsxTemplateChartSheet() {
  static const QByteArray sheet =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<sheetData><row r=\"1\"><c r=\"A1\"><f>Dati!H1</f><v>0</v></c></row></sheetData>"
      "</worksheet>";
  return sheet;
}

// The entries of the template, in the order Excel writes them.
inline QList<QPair<QString, QByteArray>> xlsxTemplateEntries(int previousRows) {
  const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  // Ends in a slash, and `type` below ends in a dot, because the last word of each relationship or
  // content type is appended directly.
  const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  const QByteArray type = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
  const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  // A part has to agree in several places: its path here, its Override in the content types and,
  // for those under the workbook, its Target in workbook.xml.rels. The r:id of each sheet in
  // workbook.xml picks the relationship: rId1 is sheet1.xml, "Dati", and rId2 is sheet2.xml,
  // "Grafico".
  return {
      {QStringLiteral("[Content_Types].xml"),
       head +
           "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" "
           "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
           "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" +
           type + "sheet.main+xml\"/><Override PartName=\"/xl/worksheets/sheet1.xml\" " +
           "ContentType=\"" + type +
           "worksheet+xml\"/><Override PartName=\"/xl/worksheets/sheet2.xml\" ContentType=\"" +
           type + "worksheet+xml\"/><Override PartName=\"/xl/styles.xml\" ContentType=\"" + type +
           "styles+xml\"/><Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"" + type +
           "sharedStrings+xml\"/><Override PartName=\"/xl/calcChain.xml\" ContentType=\"" +
           type + "calcChain+xml\"/></Types>"},
      {QStringLiteral("_rels/.rels"),
       head +
           "<Relationships "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"" +
           rel + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
      {QStringLiteral("xl/workbook.xml"),
       head + "<workbook xmlns=\"" + main +
           "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
           "<bookViews><workbookView/></bookViews><sheets>"
           "<sheet name=\"Dati\" sheetId=\"1\" r:id=\"rId1\"/>"
           "<sheet name=\"Grafico\" sheetId=\"2\" r:id=\"rId2\"/></sheets>"
           "<calcPr calcId=\"191029\"/></workbook>"},
      {QStringLiteral("xl/_rels/workbook.xml.rels"),
       head +
           "<Relationships "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"" +
           rel + "worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" " +
           "Type=\"" + rel +
           "worksheet\" Target=\"worksheets/sheet2.xml\"/><Relationship Id=\"rId3\" Type=\"" +
           rel + "styles\" Target=\"styles.xml\"/><Relationship Id=\"rId4\" Type=\"" + rel +
           "sharedStrings\" Target=\"sharedStrings.xml\"/><Relationship Id=\"rId5\" Type=\"" +
           rel + "calcChain\" Target=\"calcChain.xml\"/></Relationships>"},
      {QStringLiteral("xl/worksheets/sheet1.xml"), xlsxTemplateSheet(previousRows)},
      {QStringLiteral("xl/worksheets/sheet2.xml"), xlsxTemplateChartSheet()},
      {QStringLiteral("xl/styles.xml"),
       head + "<styleSheet xmlns=\"" + main +
           "\"><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"#,##0.000\"/>"
           "</numFmts><fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
           "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
           "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
           "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border>"
           "</borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
           "borderId=\"0\"/></cellStyleXfs><cellXfs count=\"3\">"
           "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
           "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
           "applyFont=\"1\"/>"
           "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
           "applyNumberFormat=\"1\"/></cellXfs><cellStyles count=\"1\"><cellStyle "
           "name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>"},
      {QStringLiteral("xl/sharedStrings.xml"),
       head + "<sst xmlns=\"" + main +
           "\" count=\"5\" uniqueCount=\"5\"><si><t>Codice</t></si><si><t>Descrizione</t></si>"
           "<si><t>Importo</t></si><si><r><t>Da</t></r><r><rPr><b/></rPr><t>ta</t></r></si>"
           "<si><t xml:space=\"preserve\">Totale </t></si></sst>"},
      {QStringLiteral("xl/calcChain.xml"),
       head + "<calcChain xmlns=\"" + main + "\"><c r=\"H1\" i=\"1\"/><c r=\"G2\" i=\"1\"/>" +
           "</calcChain>"},
  };
}

// Writes the template workbook; false when the file cannot be written.
inline bool writeXlsxTemplate(const QString& path, int previousRows = 40) {
  QuaZip zip(path);
  if (!zip.open(QuaZip::mdCreate)) return false;
  for (const auto& [name, data] : xlsxTemplateEntries(previousRows)) {
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(name))) return false;
    entry.write(data);
    // QuaZip keeps one entry open at a time, so this one is closed before the next turn of the
    // loop opens another.
    entry.close();
  }
  // Closing writes the zip's central directory, so the error is asked for only afterwards; asked
  // earlier, a failure at this last step would be missed.
  zip.close();
  return zip.getZipError() == 0;
}

// Returns the unpacked bytes. A zip that does not open, a name that is not in it and an entry that
// is really empty all give an empty result, so a test that must tell them apart can look at
// zipEntryNames().
inline QByteArray readZipEntry(const QString& path, const QString& name) {
  QuaZip zip(path);
  if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(name)) return {};
  QuaZipFile entry(&zip);
  if (!entry.open(QIODevice::ReadOnly)) return {};
  return entry.readAll();
}

// An empty list also stands for a zip that cannot be opened.
inline QStringList zipEntryNames(const QString& path) {
  QuaZip zip(path);
  if (!zip.open(QuaZip::mdUnzip)) return {};
  return zip.getFileNameList();
}

// One cell of a saved sheet as its XML says: type attribute, style, value (or inline text)
// and formula.
struct SavedCell {
  // The t attribute: "s" for a shared text, "inlineStr" for an inline one, empty when the cell has
  // none, as for the template's numbers.
  QString type;
  // The index into cellXfs as text; empty when the cell names no style, which differs from "0".
  QString style;
  // For a shared text this is the index, not the text: A1 of the template gives "0", not "Codice".
  QString value;
  // Empty for a cell without a formula and also for the later cells of a shared one: in the
  // template G2 gives "C2*2" and G3 gives nothing.
  QString formula;
  // Compares all four fields, so a test can compare single cells or whole maps of two sheets.
  bool operator==(const SavedCell&) const = default;
};

// The cells of a sheet part by reference ("B7"); `rowNumbers` gets the rows in file order.
inline QMap<QString, SavedCell> readSavedCells(const QByteArray& sheetXml,
                                               QList<int>* rowNumbers = nullptr) {
  QMap<QString, SavedCell> out;
  QXmlStreamReader reader(sheetXml);
  QString current;
  while (!reader.atEnd()) {
    reader.readNext();
    if (!reader.isStartElement()) continue;
    const auto name = reader.name();
    if (name == u"row" && rowNumbers) {
      // Rows are appended as they come, unsorted and with repeats kept, so a test can see a wrong
      // order or a row written twice, which the map by reference would hide.
      rowNumbers->append(reader.attributes().value(QStringLiteral("r")).toInt());
    } else if (name == u"c") {
      current = reader.attributes().value(QStringLiteral("r")).toString();
      // The entry is made at the start tag, so a cell with only a style, and no value, is in the
      // map too. The values and formulas that follow go to this reference until the next cell
      // starts.
      SavedCell& cell = out[current];
      cell.type = reader.attributes().value(QStringLiteral("t")).toString();
      cell.style = reader.attributes().value(QStringLiteral("s")).toString();
    } else if (name == u"v" || name == u"t") {
      // Appended, because an inline text may be split into several runs, each with its own t
      // element: "Da" and "ta" become "Data".
      out[current].value += reader.readElementText();
    } else if (name == u"f") {
      out[current].formula = reader.readElementText();
    }
  }
  // The loop also ends at malformed XML, and then the map holds the cells read up to that point.
  return out;
}

}  // namespace testsupport
