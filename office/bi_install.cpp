/*
 * Fills the tbBI table from a tab-separated catalogue when it holds no rows, and creates the Excel
 * workbooks which that catalogue names. The catalogue drives the run: its rows give the workbook
 * paths, and the contents of each missing workbook are then looked up by file name in a second
 * table, grouped by sheet and written out. Both tables pass through the same reader. Failures
 * travel as text, so an empty error string means success and has to be empty when a step starts.
 */
#include "office/bi_install.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "core/text/dictionary_data.h"
#include "platform/db/connection.h"
#include "platform/fs/fs.h"
#include "platform/office/xlsx.h"

namespace office {

namespace {

// The lines of an installation table without its comments, split at tabs.
QList<QStringList> readBiTable(const QString& name, QString* error) {
  const QString path = core::installationDataFile(QStringLiteral("installation/") + name);
  QFile f(path);
  // An empty path counts as a file that cannot be opened. The message is the only sign of failure,
  // since a table of nothing but comments also gives an empty list.
  if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("Cannot read ") + name;
    return {};
  }
  QList<QStringList> out;
  for (const QByteArray& raw : f.readAll().split('\n')) {
    QString line = QString::fromUtf8(raw);
    if (line.endsWith(u'\r')) line.chop(1);
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    // Empty fields are kept, so that the columns stay in place: two tabs in a row give an empty
    // field between them.
    out.append(line.split(u'\t'));
  }
  return out;
}

// The order is that of the fields in a catalogue line and of the INSERT values. The path is also
// read by its position, 6 (PATHH), so a change of order has to be made there too.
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
  // Tested first because the PAR_ prefix below would take this text column for a number.
  if (column == QLatin1String("PAR_SQL1")) return false;
  return column == QLatin1String("SW") || column == QLatin1String("RIFBI") ||
         column == QLatin1String("MAXREC") || column.startsWith(QLatin1String("PAR_"));
}

}  // namespace

bool writeBiWorkbook(const QString& name, const QString& nativePath, QString* error) {
  const QList<QStringList> lines = readBiTable(QStringLiteral("bi-workbooks.tsv"), error);
  // The sheets in the order of their first line, each with its rows in the table's order.
  QList<platform::office::XlsxNewSheet> sheets;
  for (const QStringList& line : lines) {
    if (line.size() < 4 || line.at(0).compare(name, Qt::CaseInsensitive) != 0) continue;
    auto sheet = std::find_if(sheets.begin(), sheets.end(),
                              [&](const auto& s) { return s.name == line.at(1); });
    // Inserting can move the list's elements, so the iterator is taken anew from insert().
    if (sheet == sheets.end()) sheet = sheets.insert(sheets.end(), {line.at(1), {}});
    sheet->rows.append({line.at(2).toInt(), line.at(3).split(u'|')});
  }
  if (sheets.isEmpty()) {
    if (error->isEmpty()) *error = QStringLiteral("No sheets for ") + name;
    return false;
  }
  return platform::office::writeNewWorkbook(nativePath, sheets, error);
}

QString installBiCatalogue(const QString& sharedFolder, platform::db::Connection& ditte) {
  QString error;
  const QList<QStringList> rows = readBiTable(QStringLiteral("bi-catalogue.tsv"), &error);
  if (!error.isEmpty()) return error;
  const QStringList& columns = catalogueColumns();
  // Asked once, before the loop: the rows inserted below must not make the table count as filled.
  const bool empty = !ditte.exec(QStringLiteral("SELECT SQZ FROM tbBI")).next();
  QStringList marks;
  for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
  QStringList workbooks;
  for (const QStringList& row : rows) {
    // Of the 28 columns the last may be absent: 27 fields are enough, and PAR_SQL1 is then stored
    // as NULL.
    if (row.size() < columns.size() - 1) return QStringLiteral("Wrong line in bi-catalogue.tsv");
    const QString workbook = row.at(6).mid(1);
    if (!workbooks.contains(workbook)) workbooks << workbook;
    // With a filled table the loop still runs, to collect the workbook paths.
    if (!empty) continue;
    QVariantList values;
    for (qsizetype c = 0; c < columns.size(); ++c) {
      const QString v = row.value(c);
      // An empty field becomes 0 in a number column and NULL in a text column.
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
    // Cut at the last backslash, which is kept, in the designed path, because the native one may
    // use another separator.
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
