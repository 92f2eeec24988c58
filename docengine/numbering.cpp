#include "docengine/numbering.h"

#include <QSet>
#include <QSqlQuery>
#include <QVariant>
#include <stdexcept>
#include <string>

#include "core/session/session.h"
#include "core/text/procedure.h"
#include "docengine/documents.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"

namespace docengine {

namespace db = platform::db;

namespace {

bool isNumberedDocumentTable(const QString& table, const QString& key) {
  if (key.compare(QLatin1String("NUMERO_DOC"), Qt::CaseInsensitive) != 0 &&
      key.compare(QLatin1String("SQZ"), Qt::CaseInsensitive) != 0)
    return false;
  for (const char* t : {"tbMovOC", "tbMovOF", "tbMovPR", "tbMovRC"})
    if (table.compare(QLatin1String(t), Qt::CaseInsensitive) == 0) return true;
  return table.startsWith(QLatin1String("tbChiam"), Qt::CaseInsensitive);
}

// The value of the leading digits of a text (none counts as 0).
qlonglong leadingNumber(const QString& text) {
  qlonglong n = 0;
  for (const QChar c : text) {
    if (c < u'0' || c > u'9') break;
    if (n > 100000000000LL) break;  // far past any document number
    n = n * 10 + (c.unicode() - u'0');
  }
  return n;
}

void checkName(const QString& name) {
  if (!db::sql::isIdentifier(name))
    throw std::invalid_argument("invalid name for a numbering query: " + name.toStdString());
}

// The visible number of one record: from position p (1-based) of NUMERO when p is given,
// else its leading digits; 0 when it holds none.
qlonglong visibleNumber(const QString& numero, int position) {
  const QString t = numero.trimmed();
  return position > 0 ? leadingNumber(t.mid(position - 1)) : leadingNumber(t);
}

// The highest visible number read from the leading digits of NUMERO; past it the next
// number is the newest record's key + 1.
constexpr qlonglong kLeadingDigitsLimit = 2147483;

// The two digits of the year that end a per-year table name, or empty.
QString tableYear(const QString& table) {
  const QString yy = table.right(2);
  return table.size() > 2 && yy.at(0).isDigit() && yy.at(1).isDigit() ? yy : QString();
}

// Invoices, credit notes and delivery notes: numbered without gaps within their year and
// series. The sales invoices, accompanying invoices, credit notes, receipt-invoices and
// self-invoices of a year (FATTURE), and the delivery notes of a book and year (BOLLE:
// "tbMov" + book + yy). Purchase invoices carry the supplier's number, receipts the cash
// register's; receiving delivery notes ("tbMovCar") the supplier's; the warehouse movements
// "tbMov" + yy of MOVIMENT share the name of the main book's delivery notes but not their
// catalog. A book whose code begins with "v" cannot be told from a rows table by its name.
bool isFiscalTable(const QString& catalog, const QString& table) {
  const QString yy = tableYear(table);
  if (yy.isEmpty()) return false;
  const QString family = db::schema::familyOf(catalog);
  if (family == QLatin1String("FATTURE")) {
    for (const int code : {10, 13, 14, 33, 38})
      if (table.compare(docTable(code, yy), Qt::CaseInsensitive) == 0) return true;
    return false;
  }
  if (family != QLatin1String("BOLLE") ||
      !table.startsWith(QLatin1String("tbMov"), Qt::CaseInsensitive))
    return false;
  const QString book = table.mid(5, table.size() - 7);
  return !book.startsWith(QLatin1Char('v'), Qt::CaseInsensitive) &&
         !book.startsWith(QLatin1String("Car"), Qt::CaseInsensitive);
}

// A table named on a connection: plain, or CATALOG.table for a catalog attached to it.
struct NamedTable {
  QString catalog;  // as named in front of the dot; empty for the connection's own catalog
  QString table;
  QString on(const QString& name) const {
    return catalog.isEmpty() ? name : catalog + QLatin1Char('.') + name;
  }
};

NamedTable splitCatalog(const QString& name) {
  NamedTable t;
  const QString n = name.trimmed();
  const qsizetype dot = n.indexOf(QLatin1Char('.'));
  if (dot < 0) {
    t.table = n;
    return t;
  }
  t.catalog = n.left(dot).trimmed();
  t.table = n.mid(dot + 1).trimmed();
  checkName(t.catalog);
  return t;
}

// Runs the taking of a fiscal number as a part of the document's transaction on `cn`: the
// number is only safe to use while the transaction that took it is open, so a connection
// without one is refused. A taking that stops halfway (a lock waited for too long) leaves the
// transaction marked to roll back: its commit fails rather than save a document without its
// number or with one another workstation may be taking.
template <class Take>
qlonglong insideDocumentTransaction(const db::ConnectionPtr& cn, Take take) {
  if (cn->transactionLevel() == 0)
    throw std::logic_error(
        "a fiscal document number is taken only inside the document's transaction");
  db::TransactionScope part(cn);
  const qlonglong next = take();
  part.commit();
  return next;
}

// Locks the number row of a fiscal table and year for the rest of the document's transaction
// on `cn`, before its highest number is read: a second workstation waits here until the first
// one's document is saved or rolled back, then reads the number it saved. PostgreSQL: the row
// locked FOR UPDATE (waiting at most the connection's lock time-out: past it the statement
// fails and the document is not saved). SQLite: the statement is a write, so the catalog's
// write lock is held from here on (a transaction begun by the layer holds it from its begin).
// One row per table and year, whatever the series: a caller that does not follow the series
// numbers after the top document of every series, so all numberings of a table wait for one
// another. Its ULTIMO stays 0: a fiscal number is read from the documents alone, so nothing
// but a saved document holds a number.
void lockFiscalNumbers(db::Connection& cn, const NamedTable& t) {
  const QString reserved = t.on(numberReservationTable());
  const QVariantList key{t.table, tableYear(t.table), QStringLiteral("*")};
  cn.Execute(QStringLiteral("INSERT INTO ") + reserved +
                 QStringLiteral(" (TABELLA, ANNO, SERIE, ULTIMO) VALUES (?, ?, ?, 0) "
                                "ON CONFLICT DO NOTHING"),
             key);
  if (cn.backend() == db::Backend::PostgreSQL)
    cn.exec(QStringLiteral("SELECT ULTIMO FROM ") + reserved +
                QStringLiteral(" WHERE TABELLA = ? AND ANNO = ? AND SERIE = ? FOR UPDATE"),
            key)
        .finish();
}

// Takes the next visible number of the working year and series: the highest number of the
// year's records and the last one given out, plus one, recorded in one transaction of a
// connection of its own. Without a character position a number past the limit of the leading
// digits gives `pastLimit` (the newest record's key + 1) instead, and nothing is recorded.
// A table of one year's records (`wholeTable`) is numbered over all its records, whatever
// their dates and the working year.
qlonglong takeVisibleNumber(const QString& connectionString, const QString& table,
                            const QString& series, bool bySeries, int position, qlonglong pastLimit,
                            bool wholeTable = false) {
  auto cn = db::Connection::create();
  cn->Open(connectionString);
  const QString reserved = numberReservationTable();
  db::schema::ensureTable(*cn, reserved);
  const QString year = wholeTable ? tableYear(table) : core::session().AnnoSuff.trimmed();
  // No series is the empty series, never null: it is a key of the numbers given out.
  const QString inSeries = series.isNull() ? QStringLiteral("") : series;
  const QString seriesKey = bySeries ? inSeries : QStringLiteral("*");
  qlonglong next = 1;
  cn->BeginTrans();
  try {
    cn->Execute(QStringLiteral("INSERT INTO ") + reserved +
                    QStringLiteral(" (TABELLA, ANNO, SERIE, ULTIMO) VALUES (?, ?, ?, 0) "
                                   "ON CONFLICT DO NOTHING"),
                {table, year, seriesKey});
    // The row of the table, year and series is held until the commit: a second workstation
    // waits here for the first one's number.
    QString lockSql = QStringLiteral("SELECT ULTIMO FROM ") + reserved +
                      QStringLiteral(" WHERE TABELLA = ? AND ANNO = ? AND SERIE = ?");
    if (cn->backend() == db::Backend::PostgreSQL) lockSql += QStringLiteral(" FOR UPDATE");
    qlonglong last = 0;
    {
      QSqlQuery q = cn->exec(lockSql, {table, year, seriesKey});
      if (q.next()) last = q.value(0).toLongLong();
    }
    // The numbers of the working year (records without a date count too) and series.
    QString sql =
        QStringLiteral("SELECT NUMERO FROM ") + table +
        (wholeTable ? QStringLiteral(" WHERE 1 = 1")
                    : QStringLiteral(" WHERE (DATA LIKE ? OR DATA IS NULL OR DATA = '')"));
    QVariantList params;
    if (!wholeTable) params << QVariant(QString(QLatin1Char('%') + year));
    if (bySeries) {
      sql += QStringLiteral(" AND COALESCE(NUMEROBIS, '') = ?");
      params << inSeries;
    }
    qlonglong highest = 0;
    {
      QSqlQuery q = cn->exec(sql, params);
      while (q.next()) highest = qMax(highest, visibleNumber(q.value(0).toString(), position));
    }
    next = qMax(highest, last) + 1;
    if (position <= 0 && next > kLeadingDigitsLimit) {
      cn->RollbackTrans();
      cn->Close();
      return pastLimit;
    }
    cn->Execute(QStringLiteral("UPDATE ") + reserved +
                    QStringLiteral(" SET ULTIMO = ? WHERE TABELLA = ? AND ANNO = ? AND SERIE = ?"),
                {next, table, year, seriesKey});
    cn->CommitTrans();
  } catch (...) {
    if (cn->transactionLevel() > 0) cn->RollbackTrans();
    cn->Close();
    throw;
  }
  cn->Close();
  return next;
}

// Where RifRec00 reads the newest records: a connection string (a pooled connection), or the
// document's connection with the table named on it.
struct NumberSource {
  QString connectionString;
  db::ConnectionPtr cn;
  NamedTable named;
};

// The body of RifRec00 on its source (see the header); `table` is the plain table name.
qlonglong nextNumber(const NumberSource& src, db::Recordset& rs, const QString& table,
                     QString& keyField, QString& extraField, int& packages, QString& date,
                     int gapOption, int seriesOption) {
  const core::Session& s = core::session();
  QString key = keyField.trimmed();
  int position = 0;
  const qsizetype star = key.indexOf(QLatin1Char('*'));
  if (star >= 0) {
    position = key.mid(star + 1).trimmed().toInt();
    key = key.left(star).trimmed();
  }
  const QString extra = extraField.trimmed();
  checkName(table);
  checkName(key);
  if (!extra.isEmpty()) checkName(extra);
  const bool wantsPackages = packages != 0;
  const bool wantsDate = !date.trimmed().isEmpty() && gapOption != -1;
  const bool documentTable = isNumberedDocumentTable(table, key);
  const bool allRecords = gapOption == -1 || seriesOption == -1;

  QString cols;
  if (wantsPackages) cols += QStringLiteral("COLLPES1, ");
  if (wantsDate) cols += QStringLiteral("DATA, ");
  if (documentTable) cols += QStringLiteral("NUMERO, ");
  if (seriesOption == -1) cols += QStringLiteral("NUMEROBIS AS NUMEROBIS_N, ");
  cols += key;
  if (!extra.isEmpty()) cols += QStringLiteral(", ") + extra;
  QString order = key + QStringLiteral(" DESC");
  if (!extra.isEmpty()) order += QStringLiteral(", ") + extra + QStringLiteral(" DESC");
  if (table.startsWith(QLatin1String("tbMovSC"), Qt::CaseInsensitive))
    order = dateSql(QStringLiteral("DATA")) + QStringLiteral(" DESC, NUMERO DESC");
  QString sql = QStringLiteral("SELECT ") + cols + QStringLiteral(" FROM ") + src.named.on(table) +
                QStringLiteral(" ORDER BY ") + order;
  if (!allRecords) sql += QStringLiteral(" LIMIT 1");
  if (src.cn)
    rs.Open(sql, src.cn, db::adOpenStatic, db::adLockReadOnly);
  else
    rs.Open(sql, src.connectionString, db::adOpenStatic, db::adLockReadOnly);

  if (rs.eof()) {
    if (wantsPackages) packages = 0;
    extraField = QString();
    rs.Close();
    // An empty table still takes its number: a second workstation gets the next one.
    return documentTable ? takeVisibleNumber(src.connectionString, table, s.NumeroBis.trimmed(),
                                             seriesOption == -1, position, 1)
                         : 1;
  }
  qlonglong next = 0;
  bool found = false;
  if (gapOption == -1) {
    qlonglong n = rs.field(key).toLongLong();
    rs.MoveNext();
    for (; !rs.eof(); rs.MoveNext()) {
      const qlonglong k = rs.field(key).toLongLong();
      --n;
      if (k < n) {
        next = n;
        found = true;
        break;
      }
      if (n < k) ++n;
    }
    if (!found) rs.MoveFirst();
  }
  if (!found) {
    if (seriesOption == -1) {
      const QVariant top = rs.Bookmark();
      bool inSeries = false;
      for (; !rs.eof(); rs.MoveNext())
        if (rs.field(QStringLiteral("NUMEROBIS_N")).toString().trimmed() == s.NumeroBis.trimmed()) {
          inSeries = true;
          break;
        }
      if (!inSeries) rs.setBookmark(top);
    }
    next = rs.field(key).toLongLong() + 1;
    if (documentTable) {
      if (position > 0)
        keyField = rs.field(QStringLiteral("NUMERO")).toString().trimmed().left(position - 1);
      next = takeVisibleNumber(src.connectionString, table, s.NumeroBis.trimmed(),
                               seriesOption == -1, position, next);
    }
  }
  if (!extra.isEmpty()) extraField = rs.field(extra).toString().trimmed();
  if (wantsPackages) packages = rs.field(QStringLiteral("COLLPES1")).Value().toInt();
  if (wantsDate) date = maskedDate(rs.field(QStringLiteral("DATA")).toString());
  rs.Close();
  return next;
}

// A fiscal number taken on the document's connection inside its transaction: the number row
// locked first, then the documents read on the same connection.
qlonglong takeFiscalNumber(const db::ConnectionPtr& cn, const NamedTable& named, db::Recordset& rs,
                           QString& keyField, QString& extraField, int& packages, QString& date,
                           int gapOption, int seriesOption) {
  checkName(named.table);
  if (!named.catalog.isEmpty()) checkName(named.catalog);
  return insideDocumentTransaction(cn, [&] {
    lockFiscalNumbers(*cn, named);
    return nextNumber(NumberSource{QString(), cn, named}, rs, named.table, keyField, extraField,
                      packages, date, gapOption, seriesOption);
  });
}

}  // namespace

QString numberReservationTable() { return QStringLiteral("tbNumRis"); }

void holdNumberRow(const db::ConnectionPtr& connection, const QString& table, const QString& year) {
  // The row is the table's own, in its catalog, however the connection names the table: every
  // workstation holds the same one.
  const NamedTable named = splitCatalog(table);
  checkName(named.table);
  const QString reserved = named.on(numberReservationTable());
  db::schema::ensureTable(*connection, reserved);
  // No year is the empty year, never null: it is a key of the numbers given out.
  const QVariantList key{named.table, year.isNull() ? QStringLiteral("") : year,
                         QStringLiteral("*")};
  connection->Execute(QStringLiteral("INSERT INTO ") + reserved +
                          QStringLiteral(" (TABELLA, ANNO, SERIE, ULTIMO) VALUES (?, ?, ?, 0) "
                                         "ON CONFLICT DO NOTHING"),
                      key);
  connection->Execute(
      QStringLiteral("UPDATE ") + reserved +
          QStringLiteral(" SET ULTIMO = ULTIMO WHERE TABELLA = ? AND ANNO = ? AND SERIE = ?"),
      key);
}

qlonglong passNumbersGivenOut(const db::ConnectionPtr& connection, const QString& table,
                              const QString& series, qlonglong next) {
  const NamedTable named = splitCatalog(table);
  checkName(named.table);
  // The row the table's windows number under (takeVisibleNumber): orders and quotes by working
  // year and series, production quotes by the table's year alone.
  QString year, seriesKey;
  if (isNumberedDocumentTable(named.table, QStringLiteral("NUMERO_DOC")) &&
      !named.table.startsWith(QLatin1String("tbChiam"), Qt::CaseInsensitive)) {
    year = core::session().AnnoSuff.trimmed();
    seriesKey = series.isNull() ? QStringLiteral("") : series;
  } else if (named.table.startsWith(QLatin1String("tbPrv"), Qt::CaseInsensitive) &&
             !tableYear(named.table).isEmpty()) {
    year = tableYear(named.table);
    seriesKey = QStringLiteral("*");
  } else {
    return next;
  }
  if (connection->transactionLevel() == 0)
    throw std::logic_error("a run's number is taken only inside the run's transaction");
  const QString reserved = named.on(numberReservationTable());
  const QVariantList key{named.table, year, seriesKey};
  connection->Execute(QStringLiteral("INSERT INTO ") + reserved +
                          QStringLiteral(" (TABELLA, ANNO, SERIE, ULTIMO) VALUES (?, ?, ?, 0) "
                                         "ON CONFLICT DO NOTHING"),
                      key);
  QString lockSql = QStringLiteral("SELECT ULTIMO FROM ") + reserved +
                    QStringLiteral(" WHERE TABELLA = ? AND ANNO = ? AND SERIE = ?");
  if (connection->backend() == db::Backend::PostgreSQL) lockSql += QStringLiteral(" FOR UPDATE");
  qlonglong last = 0;
  {
    QSqlQuery q = connection->exec(lockSql, key);
    if (q.next()) last = q.value(0).toLongLong();
  }
  const qlonglong taken = qMax(next, last + 1);
  connection->Execute(
      QStringLiteral("UPDATE ") + reserved +
          QStringLiteral(" SET ULTIMO = ? WHERE TABELLA = ? AND ANNO = ? AND SERIE = ?"),
      {taken, named.table, year, seriesKey});
  return taken;
}

qlonglong takeCallNumber(const db::ConnectionPtr& connection, const QString& table) {
  checkName(table);
  if (!table.startsWith(QLatin1String("tbChiam"), Qt::CaseInsensitive))
    throw std::invalid_argument("not a service-call table: " + table.toStdString());
  return insideDocumentTransaction(connection, [&]() -> qlonglong {
    db::schema::ensureTable(*connection, numberReservationTable());
    lockFiscalNumbers(*connection, NamedTable{QString(), table});
    struct Call {
      qlonglong sqz;
      qlonglong number;
      QString date;
    };
    QList<Call> calls;  // newest key first
    {
      QSqlQuery q = connection->exec(QStringLiteral("SELECT SQZ, NUMERO, DATA FROM ") + table +
                                     QStringLiteral(" ORDER BY SQZ DESC"));
      while (q.next())
        calls << Call{q.value(0).toLongLong(), leadingNumber(q.value(1).toString().trimmed()),
                      q.value(2).toString().trimmed()};
    }
    if (calls.isEmpty()) return 1;
    QSet<qlonglong> numbers;
    for (const Call& c : calls) numbers.insert(c.number);
    // Between two neighbouring keys every value passed over is a number in use, so the walk
    // is as long as the list.
    for (qsizetype i = 0; i + 1 < calls.size(); ++i)
      for (qlonglong n = calls[i].sqz - 1; n > calls[i + 1].sqz; --n)
        if (!numbers.contains(n)) return n;
    const QString year = core::session().AnnoSuff.trimmed();
    const Call& newest = calls.first();
    if (!newest.date.isEmpty() && !newest.date.endsWith(year)) return 1;
    qlonglong highest = 0;
    for (const Call& c : calls)
      if (c.date.isEmpty() || c.date.endsWith(year)) highest = qMax(highest, c.number);
    return highest + 1 > kLeadingDigitsLimit ? newest.sqz + 1 : highest + 1;
  });
}

qlonglong takeJobOrderNumber(const db::ConnectionPtr& connection, const QString& table,
                             QString& series) {
  const NamedTable named = splitCatalog(table);
  checkName(named.table);
  if (!named.table.startsWith(QLatin1String("tbCom"), Qt::CaseInsensitive))
    throw std::invalid_argument("not a job-order table: " + table.toStdString());
  return insideDocumentTransaction(connection, [&]() -> qlonglong {
    lockFiscalNumbers(*connection, named);
    const QString on = named.on(named.table);
    series.clear();
    {
      QSqlQuery q =
          connection->exec(QStringLiteral("SELECT NUMEROBIS FROM ") + on +
                           QStringLiteral(" ORDER BY NUMERO DESC, NUMEROBIS DESC LIMIT 1"));
      if (q.next()) series = q.value(0).toString().trimmed();
    }
    QSqlQuery q = connection->exec(QStringLiteral("SELECT MAX(NUMERO_DOC) FROM ") + on);
    return (q.next() ? q.value(0).toLongLong() : 0) + 1;
  });
}

namespace {

// The key and series of the header an order or quote number follows: the newest header of
// `series` when `inSeries`, else (or when no header has it) the newest header.
struct NewestHeader {
  qlonglong key = 0;
  QString series;
};
NewestHeader newestHeader(const QString& connectionString, const QString& table,
                          const QString& series, bool inSeries) {
  NewestHeader out;
  auto cn = db::Connection::create();
  cn->Open(connectionString);
  QSqlQuery q = cn->exec(QStringLiteral("SELECT NUMERO_DOC, NUMEROBIS FROM ") + table +
                         QStringLiteral(" ORDER BY NUMERO_DOC DESC"));
  bool newest = true;
  while (q.next()) {
    const QString bis = q.value(1).toString().trimmed();
    if (newest || bis == series) {
      out.key = q.value(0).toLongLong();
      out.series = bis;
    }
    newest = false;
    if (!inSeries || bis == series) break;
  }
  q.finish();
  cn->Close();
  return out;
}

}  // namespace

OrderNumber newOrderNumber(const QString& connectionString, int vrf) {
  OrderNumber out;
  core::runProcedure(QStringLiteral("Sect. RifRec00()"), [&] {
    const DocKind* kind = docKind(vrf);
    if (!kind || kind->database != QLatin1String("MOVIMENT") || kind->perYear)
      throw std::invalid_argument("not an order, quote or request kind: " + std::to_string(vrf));
    const QString table = docTable(vrf, QString());
    checkName(table);
    const QString defaultSeries = core::session().NumeroBis.trimmed();
    const NewestHeader newest = newestHeader(connectionString, table, defaultSeries, true);
    // An empty series is an empty text, never null: it is a key of the numbers given out.
    const QString given = !defaultSeries.isEmpty() && vrf != 7
                              ? defaultSeries
                              : (newest.series.isNull() ? "" : newest.series);
    // Numbers follow the series the document gets, so two series never share a number.
    out.number = takeVisibleNumber(connectionString, table, given, true, 0, newest.key + 1);
    out.series = given;
  });
  return out;
}

OrderNumber newProductionQuoteNumber(const QString& connectionString, const QString& table) {
  OrderNumber out;
  core::runProcedure(QStringLiteral("Sect. RifRec00()"), [&] {
    checkName(table);
    if (!table.startsWith(QLatin1String("tbPrv"), Qt::CaseInsensitive))
      throw std::invalid_argument("not a production-quote table: " + table.toStdString());
    const NewestHeader newest = newestHeader(connectionString, table, QString(), false);
    out.series = newest.series.isNull() ? QStringLiteral("") : newest.series;
    // One numbering over every series and date of the year's table.
    out.number =
        takeVisibleNumber(connectionString, table, out.series, false, 0, newest.key + 1, true);
  });
  return out;
}

qlonglong RifRec00(const QString& connectionString, const QString& table, QString& keyField,
                   QString& extraField, int& packages, QString& date, int gapOption,
                   int seriesOption) {
  auto rs = db::Recordset::create();
  const qlonglong result = core::runProcedure(
      QStringLiteral("Sect. RifRec00()"),
      [&]() -> qlonglong {
        // A fiscal number asked for while the thread saves a document in a transaction that
        // reaches the table's catalog is taken inside it; otherwise it is only shown.
        const QString catalog = db::ConnectionInfo::parse(connectionString).catalog.trimmed();
        if (isFiscalTable(catalog, table))
          if (const db::ConnectionPtr cn = db::TransactionScope::openFor({connectionString})) {
            const QString on = db::TransactionScope::tableOn(*cn, catalog, table);
            const NamedTable named{on == table ? QString() : catalog, table};
            return takeFiscalNumber(cn, named, *rs, keyField, extraField, packages, date, gapOption,
                                    seriesOption);
          }
        return nextNumber(NumberSource{connectionString, nullptr, NamedTable{QString(), table}},
                          *rs, table, keyField, extraField, packages, date, gapOption,
                          seriesOption);
      },
      qlonglong(0));
  if (rs->isOpen()) rs->Close();
  return result;
}

qlonglong RifRec00(const db::ConnectionPtr& connection, const QString& table, QString& keyField,
                   QString& extraField, int& packages, QString& date, int gapOption,
                   int seriesOption) {
  auto rs = db::Recordset::create();
  const qlonglong result = core::runProcedure(
      QStringLiteral("Sect. RifRec00()"),
      [&]() -> qlonglong {
        if (!connection || !connection->isOpen())
          throw std::invalid_argument("RifRec00 needs an open connection");
        const NamedTable named = splitCatalog(table);
        const QString catalog =
            named.catalog.isEmpty() ? connection->DefaultDatabase() : named.catalog;
        if (isFiscalTable(catalog, named.table))
          return takeFiscalNumber(connection, named, *rs, keyField, extraField, packages, date,
                                  gapOption, seriesOption);
        if (!named.catalog.isEmpty())
          throw std::invalid_argument("a numbering of another catalog names its own connection");
        return nextNumber(NumberSource{connection->ConnectionString(), nullptr, named}, *rs,
                          named.table, keyField, extraField, packages, date, gapOption,
                          seriesOption);
      },
      qlonglong(0));
  if (rs->isOpen()) rs->Close();
  return result;
}

}  // namespace docengine
