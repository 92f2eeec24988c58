#include "office/bi_install.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamWriter>

#include "core/text/dictionary_data.h"
#include "platform/db/connection.h"
#include "platform/fs/fs.h"
#include "platform/office/docx.h"
#include "platform/office/xlsx.h"

namespace office {

namespace {

// The lines of an installation table without its comments, split at tabs.
QList<QStringList> readBiTable(const QString& name, QString* error) {
  const QString path = core::installationDataFile(QStringLiteral("installation/") + name);
  QFile f(path);
  if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("Cannot read ") + name;
    return {};
  }
  QList<QStringList> out;
  for (const QByteArray& raw : f.readAll().split('\n')) {
    QString line = QString::fromUtf8(raw);
    if (line.endsWith(u'\r')) line.chop(1);
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    out.append(line.split(u'\t'));
  }
  return out;
}

const QStringList& catalogueColumns() {
  static const QStringList columns{
      QStringLiteral("SW"),         QStringLiteral("ORD"),         QStringLiteral("RIFBI"),
      QStringLiteral("BI"),         QStringLiteral("NOTE"),        QStringLiteral("MAXREC"),
      QStringLiteral("PATHH"),      QStringLiteral("SCHEDADATI1"), QStringLiteral("XX1"),
      QStringLiteral("YY1"),        QStringLiteral("SCHEDADATI2"), QStringLiteral("XX2"),
      QStringLiteral("YY2"),        QStringLiteral("PAR_ANNO"),    QStringLiteral("PAR_MESE"),
      QStringLiteral("PAR_DATA"),   QStringLiteral("PAR_DT"),      QStringLiteral("PAR_CAT"),
      QStringLiteral("PAR_SOTCAT"), QStringLiteral("PAR_EVASO"),   QStringLiteral("PAR_CF"),
      QStringLiteral("PAR_LST"),    QStringLiteral("PAR_FV"),      QStringLiteral("PAR_FA"),
      QStringLiteral("PAR_TD"),     QStringLiteral("PAR_TR"),      QStringLiteral("PAR_SQL"),
      QStringLiteral("PAR_SQL1")};
  return columns;
}

// The columns of the catalogue that hold numbers.
bool numericColumn(const QString& column) {
  if (column == QLatin1String("PAR_SQL1")) return false;
  return column == QLatin1String("SW") || column == QLatin1String("RIFBI") ||
         column == QLatin1String("MAXREC") || column.startsWith(QLatin1String("PAR_"));
}

// The smallest package of a workbook with empty worksheets of these names.
platform::office::Package emptyWorkbook(const QStringList& sheets) {
  const QString main = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
  const QString rel =
      QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
  const QString type =
      QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.");
  platform::office::Package p;
  QByteArray types;
  QByteArray book;
  QByteArray bookRels;
  {
    QXmlStreamWriter t(&types);
    t.writeStartDocument(QStringLiteral("1.0"), true);
    t.writeStartElement(QStringLiteral("Types"));
    t.writeDefaultNamespace(
        QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"));
    t.writeEmptyElement(QStringLiteral("Default"));
    t.writeAttribute(QStringLiteral("Extension"), QStringLiteral("rels"));
    t.writeAttribute(QStringLiteral("ContentType"),
                     QStringLiteral("application/vnd.openxmlformats-package.relationships+xml"));
    t.writeEmptyElement(QStringLiteral("Default"));
    t.writeAttribute(QStringLiteral("Extension"), QStringLiteral("xml"));
    t.writeAttribute(QStringLiteral("ContentType"), QStringLiteral("application/xml"));
    t.writeEmptyElement(QStringLiteral("Override"));
    t.writeAttribute(QStringLiteral("PartName"), QStringLiteral("/xl/workbook.xml"));
    t.writeAttribute(QStringLiteral("ContentType"), type + QStringLiteral("sheet.main+xml"));
    QXmlStreamWriter b(&book);
    b.writeStartDocument(QStringLiteral("1.0"), true);
    b.writeStartElement(QStringLiteral("workbook"));
    b.writeDefaultNamespace(main);
    b.writeNamespace(rel, QStringLiteral("r"));
    b.writeStartElement(QStringLiteral("sheets"));
    QXmlStreamWriter r(&bookRels);
    r.writeStartDocument(QStringLiteral("1.0"), true);
    r.writeStartElement(QStringLiteral("Relationships"));
    r.writeDefaultNamespace(
        QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships"));
    for (qsizetype i = 0; i < sheets.size(); ++i) {
      const QString n = QString::number(i + 1);
      const QString part = QStringLiteral("xl/worksheets/sheet") + n + QStringLiteral(".xml");
      t.writeEmptyElement(QStringLiteral("Override"));
      t.writeAttribute(QStringLiteral("PartName"), u'/' + part);
      t.writeAttribute(QStringLiteral("ContentType"), type + QStringLiteral("worksheet+xml"));
      b.writeEmptyElement(QStringLiteral("sheet"));
      b.writeAttribute(QStringLiteral("name"), sheets.at(i));
      b.writeAttribute(QStringLiteral("sheetId"), n);
      b.writeAttribute(rel, QStringLiteral("id"), QStringLiteral("rId") + n);
      r.writeEmptyElement(QStringLiteral("Relationship"));
      r.writeAttribute(QStringLiteral("Id"), QStringLiteral("rId") + n);
      r.writeAttribute(QStringLiteral("Type"), rel + QStringLiteral("/worksheet"));
      r.writeAttribute(QStringLiteral("Target"),
                       QStringLiteral("worksheets/sheet") + n + QStringLiteral(".xml"));
      QByteArray sheet;
      QXmlStreamWriter s(&sheet);
      s.writeStartDocument(QStringLiteral("1.0"), true);
      s.writeStartElement(QStringLiteral("worksheet"));
      s.writeDefaultNamespace(main);
      s.writeEmptyElement(QStringLiteral("sheetData"));
      s.writeEndElement();
      s.writeEndDocument();
      p.order.append(part);
      p.entries.insert(part, sheet);
    }
    t.writeEndElement();
    t.writeEndDocument();
    b.writeEndElement();
    b.writeEndElement();
    b.writeEndDocument();
    r.writeEndElement();
    r.writeEndDocument();
  }
  QByteArray rootRels;
  {
    QXmlStreamWriter w(&rootRels);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeStartElement(QStringLiteral("Relationships"));
    w.writeDefaultNamespace(
        QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships"));
    w.writeEmptyElement(QStringLiteral("Relationship"));
    w.writeAttribute(QStringLiteral("Id"), QStringLiteral("rId1"));
    w.writeAttribute(QStringLiteral("Type"), rel + QStringLiteral("/officeDocument"));
    w.writeAttribute(QStringLiteral("Target"), QStringLiteral("xl/workbook.xml"));
    w.writeEndElement();
    w.writeEndDocument();
  }
  const QStringList head{QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels"),
                         QStringLiteral("xl/workbook.xml"),
                         QStringLiteral("xl/_rels/workbook.xml.rels")};
  p.order = head + p.order;
  p.entries.insert(head.at(0), types);
  p.entries.insert(head.at(1), rootRels);
  p.entries.insert(head.at(2), book);
  p.entries.insert(head.at(3), bookRels);
  return p;
}

}  // namespace

bool writeBiWorkbook(const QString& name, const QString& nativePath, QString* error) {
  const QList<QStringList> lines = readBiTable(QStringLiteral("bi-workbooks.tsv"), error);
  QStringList sheets;
  QList<QStringList> own;
  for (const QStringList& line : lines) {
    if (line.size() < 4 || line.at(0).compare(name, Qt::CaseInsensitive) != 0) continue;
    own.append(line);
    if (!sheets.contains(line.at(1))) sheets.append(line.at(1));
  }
  if (sheets.isEmpty()) {
    if (error->isEmpty()) *error = QStringLiteral("No sheets for ") + name;
    return false;
  }
  if (!platform::office::writePackage(nativePath, emptyWorkbook(sheets), error)) return false;
  platform::office::XlsxWorkbook book;
  if (!book.open(nativePath, error)) return false;
  for (const QStringList& line : own) {
    platform::office::XlsxSheet* sheet = book.sheet(line.at(1));
    const int row = line.at(2).toInt();
    const QStringList cells = line.at(3).split(u'|');
    for (qsizetype c = 0; c < cells.size(); ++c) {
      const QString cell = cells.at(c);
      if (cell.startsWith(u'='))
        sheet->setFormula(row, int(c) + 1, cell);
      else if (!cell.isEmpty())
        sheet->setValue(row, int(c) + 1, cell);
    }
  }
  return book.save(error);
}

QString installBiCatalogue(const QString& sharedFolder, platform::db::Connection& ditte) {
  QString error;
  const QList<QStringList> rows = readBiTable(QStringLiteral("bi-catalogue.tsv"), &error);
  if (!error.isEmpty()) return error;
  const QStringList& columns = catalogueColumns();
  const bool empty = !ditte.exec(QStringLiteral("SELECT SQZ FROM tbBI")).next();
  QStringList marks;
  for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
  QStringList workbooks;
  for (const QStringList& row : rows) {
    if (row.size() < columns.size() - 1) return QStringLiteral("Wrong line in bi-catalogue.tsv");
    const QString workbook = row.at(6).mid(1);
    if (!workbooks.contains(workbook)) workbooks << workbook;
    if (!empty) continue;
    QVariantList values;
    for (qsizetype c = 0; c < columns.size(); ++c) {
      const QString v = row.value(c);
      if (numericColumn(columns.at(c)))
        values << v.toInt();
      else
        values << (v.isEmpty() ? QVariant() : QVariant(v));
    }
    ditte.Execute(QStringLiteral("INSERT INTO tbBI (") + columns.join(QStringLiteral(", ")) +
                      QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')',
                  values);
  }
  for (const QString& workbook : workbooks) {
    const QString native = platform::fs::nativePath(sharedFolder + workbook);
    if (QFile::exists(native)) continue;
    // The folders are the owner's only, as the rest of the installation.
    const QString designed = sharedFolder + workbook;
    const QString folder = designed.left(designed.lastIndexOf(u'\\') + 1);
    if (!platform::fs::makePrivatePath(folder))
      return QStringLiteral("Cannot create folder ") + folder;
    if (!writeBiWorkbook(QFileInfo(native).fileName(), native, &error))
      return error + u' ' + native;
    QFile::setPermissions(native, QFile::ReadOwner | QFile::WriteOwner);
  }
  return {};
}

}  // namespace office
