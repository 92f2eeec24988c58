/*
 * Fills a company's layout tables from two tab-separated data files and copies the envelope
 * picture. readDataTable turns a file into rows of text columns; installModules walks the letter
 * rows, splits their module lists with moduleNumbers, inserts the rows that are missing and leaves
 * the field rows to insertFields. An existence check guards each kind of row, so a second run does
 * not duplicate them. The table writes share one transaction, and a standard exception thrown
 * inside it comes back as text.
 */
#include "print/moduledata.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <exception>

#include "core/text/dictionary_data.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/fs/fs.h"

namespace print {

namespace db = platform::db;

namespace {

// The first row settles the answer, so the callers select just one column and its value is not
// read.
bool exists(db::Connection& cn, const QString& sql, const QVariantList& params) {
  QSqlQuery q = cn.exec(sql, params);
  return q.next();
}

// One module of a letter: its number and, for the receipts, the CORRISPETT it serves.
struct ModuleNumber {
  int number = 1;
  int corrispett = 0;
};

// Splits at commas, then at the colon: "1:0,2:1" gives module 1 with CORRISPETT 0 and module 2
// with CORRISPETT 1. Without a colon the second part is missing and converts to 0; an empty text
// gives no modules.
QList<ModuleNumber> moduleNumbers(const QString& text) {
  QList<ModuleNumber> out;
  for (const QString& m : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QStringList parts = m.split(QLatin1Char(':'));
    out << ModuleNumber{parts.value(0).trimmed().toInt(), parts.value(1).trimmed().toInt()};
  }
  return out;
}

// The field rows of a module; a US installation's modules print their texts in English (the
// tenth column of fields.tsv, the letter's English name).
void insertFields(db::Connection& cn, const QString& letter, int module, const QString& name,
                  const QStringList& sets, const QList<QStringList>& fields, bool english) {
  // Counts on across the sets, so CNT0 runs 1, 2, 3 and so on through the whole module. The order
  // of the sets in the letter's row is therefore the order of its fields.
  int number = 0;
  for (const QString& set : sets) {
    for (const QStringList& f : fields) {
      // The size test keeps f[8] in range. Set names are compared exactly, so a blank beside a
      // comma in the letter's list would match no field.
      if (f.size() < 9 || f[0] != set) continue;
      // The tenth column is optional: value(9) yields an empty string on a nine-column row, and
      // the text of f[3] is then used.
      const QString text = english && !f.value(9).isEmpty() ? f[9] : f[3];
      const QString campo = QString(text).replace(QStringLiteral("{STRINGA1}"), name);
      cn.Execute(QStringLiteral(
                     "INSERT INTO tbModuli (MODD, CNT1, CNT0, CNT2, CNT3, STRINGA1, STRINGA2, "
                     "CAMPO, INIZIO_RIG, INIZIO_COL, RIGHE, COLONNE, COMPRESSO, FORMATO, "
                     "FONTSIZE, FONTBOLD, FONTITALIC, FONTUNDERLINE, FONTSTRIKETHRU, COLOR, "
                     "POSIZ) VALUES (?, ?, ?, -1, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, 0, 0, 0, 0, 0, 0, "
                     "0)"),
                 {module, letter, ++number, f[1], f[2], f[2], campo, f[4].toInt(), f[5].toInt(),
                  f[6].toInt(), f[7].toInt(), f[8]});
    }
  }
}

}  // namespace

QList<QStringList> readDataTable(const QString& relative, QString& failed) {
  QList<QStringList> out;
  const QString path = core::installationDataFile(relative);
  QFile f(path);
  if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) {
    failed = QStringLiteral("The data of the program are missing (") + relative + u')';
    return out;
  }
  // Empty columns survive the split at tabs, so column positions stay fixed. Only the carriage
  // return is cut from the line; the trimmed copy serves the blank test alone, since trimming the
  // line itself would drop empty columns at its ends.
  for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
    const QString l = line.endsWith(QLatin1Char('\r')) ? line.chopped(1) : line;
    if (l.trimmed().isEmpty() || l.startsWith(QLatin1Char('#'))) continue;
    out << l.split(QLatin1Char('\t'));
  }
  return out;
}

QString installModules(db::Connection& ximpostaz, const QString& isoPaese) {
  QString failed;
  const QList<QStringList> letters = readDataTable(QStringLiteral("modules/letters.tsv"), failed);
  const QList<QStringList> fields = readDataTable(QStringLiteral("modules/fields.tsv"), failed);
  // Both reads share this text and write it only on failure, so one test after them covers either
  // file, before the database is touched.
  if (!failed.isEmpty()) return failed;
  const bool us = isoPaese == QLatin1String("US");
  const int inches = us ? 11 : 12;
  try {
    // shared_from_this needs a connection that is already held by a shared pointer.
    db::TransactionScope tx(ximpostaz.shared_from_this());
    for (const QStringList& l : letters) {
      // The row holds the letter, its module list, its field sets and its two names; l[4] is read
      // below, so shorter rows are skipped.
      if (l.size() < 5) continue;
      const QString letter = l[0];
      const QList<ModuleNumber> modules = moduleNumbers(l[1]);
      if (!exists(ximpostaz, QStringLiteral("SELECT CNT1 FROM tbMConf1 WHERE CNT1 = ?"), {letter}))
        ximpostaz.Execute(QStringLiteral("INSERT INTO tbMConf1 (CNT1, TOTMOD, STRINGA1, STRINGA2) "
                                         "VALUES (?, ?, ?, ?)"),
                          {letter, int(modules.size()), l[3], l[4]});
      // Runs also for a letter whose tbMConf1 row was there already, so a missing module or
      // missing field rows are still added to it.
      for (const ModuleNumber& m : modules) {
        if (!exists(ximpostaz,
                    QStringLiteral("SELECT SQZ FROM tbMConf WHERE CNT1 = ? AND MODD = ?"),
                    {letter, m.number}))
          ximpostaz.Execute(
              QStringLiteral("INSERT INTO tbMConf (MODD, CNT1, PRVW, TIPOSTAMP, TIPOSTAMP1, "
                             "NUMCOPIE, TIPP, SALTOPGMAN, NOTE, CNT2, CNT22, ORDD, POLLICI, "
                             "SCONTO1, PIVA, PIVA1, CORRISPETT) VALUES (?, ?, -1, 0, '', 1, 0, 0, "
                             "'', -1, 0, '', ?, 0, -1, -1, ?)"),
              {m.number, letter, inches, m.corrispett});
        // One field row is enough to leave the module alone: the installation's fields are never
        // mixed into an existing layout.
        if (!exists(ximpostaz,
                    QStringLiteral("SELECT SQZ FROM tbModuli WHERE CNT1 = ? AND MODD = ?"),
                    {letter, m.number}))
          insertFields(ximpostaz, letter, m.number, us ? l[4] : l[3], l[2].split(QLatin1Char(',')),
                       fields, us);
      }
    }
    // The envelope prints at its offsets: a module without them prints nothing. Only a new
    // installation's modules are set up here: nobody works on them yet, so no lock holds them.
    ximpostaz.Execute(
        QStringLiteral("UPDATE tbMConf SET XBUSTA = 0, YBUSTA = 0, ORIENT90 = 0 "
                       "WHERE CNT1 = 'B' AND XBUSTA IS NULL AND YBUSTA IS NULL"));
    tx.commit();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
  return QString();
}

QString installModulePictures(const QString& moduleFolder) {
  const QString from = core::installationDataFile(QStringLiteral("modules/MODBUST.bmp"));
  if (from.isEmpty()) return QStringLiteral("The module pictures of the program are missing");
  if (!platform::fs::makePrivatePath(moduleFolder))
    return QStringLiteral("Cannot create folder ") + moduleFolder;
  const QString to = platform::fs::nativePath(moduleFolder + QStringLiteral("MODBUST.bmp"));
  // QFile::copy does not overwrite and would return false here, so an existing picture has to end
  // the call as a success first.
  if (QFileInfo::exists(to)) return QString();
  // QFile::copy carries over the source's permissions, which may be read-only in an installation
  // folder; the owner gets read and write access to the copy.
  if (!QFile::copy(from, to) || !QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner))
    return QStringLiteral("Cannot write ") + moduleFolder + QStringLiteral("MODBUST.bmp");
  return QString();
}

}  // namespace print
