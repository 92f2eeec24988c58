/*
 * Keeps the list of table families that need one table per working year, and makes a given year's
 * tables for the whole list. Registration fills one list shared by the process; makeYearTables
 * then walks it in the order registered, so families must be registered before it runs. Exceptions
 * met while making a table come back as text, and the first failure ends the walk.
 */
#include "core/data/yeartables.h"

#include <QHash>
#include <stdexcept>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/schema.h"

namespace core {

namespace {

namespace db = platform::db;

const QLatin1String kSuffixMark("{suffix}");

// Built on the first call, so the list exists however early a registration comes.
QList<YearFamily>& families() {
  static QList<YearFamily> list;
  return list;
}

// The year becomes part of table names, so "26" passes while "2026" and "6" do not.
bool twoDigitYear(const QString& yy) {
  return yy.size() == 2 && yy.at(0).isDigit() && yy.at(1).isDigit();
}

}  // namespace

QString YearFamily::tableName(const QString& yy) const {
  // The main book has no code: its suffix is the year alone, as the plain year's is.
  return QString(pattern).replace(kSuffixMark, yy);
}

void registerYearFamily(const YearFamily& family) {
  if (!family.pattern.contains(kSuffixMark) || family.catalog.trimmed().isEmpty())
    throw std::logic_error("not a year family: " + family.catalog.toStdString() + " " +
                           family.pattern.toStdString());
  for (const YearFamily& known : families()) {
    // The first rows are not compared: on a repeat, the function registered first stays in force.
    if (known == family) return;
    // Names are compared here without regard to case, so "TBCHIAM{suffix}" after "tbChiam{suffix}"
    // in one catalog is refused too.
    if (known.catalog.compare(family.catalog, Qt::CaseInsensitive) == 0 &&
        known.pattern.compare(family.pattern, Qt::CaseInsensitive) == 0)
      throw std::logic_error("year family registered with another suffix: " +
                             family.pattern.toStdString());
  }
  families() << family;
}

void registerYearFamilies(const QList<YearFamily>& list) {
  for (const YearFamily& f : list) registerYearFamily(f);
}

QList<YearFamily> yearFamilies() { return families(); }

QString makeYearTables(const QString& yy, const CatalogOpener& open) {
  if (!twoDigitYear(yy)) return QStringLiteral("Not a working year: ") + yy;
  QHash<QString, db::ConnectionPtr> opened;
  for (const YearFamily& f : families()) {
    const QString table = f.tableName(yy);
    try {
      // A reference into the hash: the connection opened for one family serves the later ones of
      // that catalog.
      db::ConnectionPtr& cn = opened[f.catalog];
      if (!cn) cn = open(f.catalog);
      if (!cn) return table + QStringLiteral(": ") + f.catalog + QStringLiteral(" not opened");
      // Only the family's own declaration: a table of that name in another catalog is not it.
      if (!db::schema::find(table, f.catalog))
        return table + QStringLiteral(": not declared in ") + f.catalog;
      // The table must exist before firstRows puts rows into it.
      db::schema::ensureTable(*cn, table);
      if (f.firstRows) f.firstRows(*cn, table);
    } catch (const db::DbError& e) {
      return table + QStringLiteral(": ") + e.description();
    } catch (const std::exception& e) {
      return table + QStringLiteral(": ") + QString::fromUtf8(e.what());
    }
  }
  return QString();
}

QString makeYearTables(const QString& yy) {
  const Session& s = session();
  return makeYearTables(yy, [&s](const QString& family) {
    const QString path = s.PathDitta + family + QStringLiteral(".mdf");
    QString catalog = family;
    ElabNomeDB(catalog, path);
    auto cn = db::Connection::create();
    // Both timeouts are set before Open, so that the connection timeout can count for the opening
    // itself.
    cn->setConnectionTimeout(s.ConnTimeout);
    cn->setCommandTimeout(s.CmdTimeout);
    cn->Open(connectionStringFor(path, catalog));
    return cn;
  });
}

}  // namespace core
