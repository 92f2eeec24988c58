/*
 * Fills a company's accounting tables from five data tables shipped with the program. All five are
 * read before the database is touched, so a read failure ends the call with nothing done; then the
 * tables are ensured and the rows go in under one transaction. Accounts, causes and registers are
 * looked up by key first, and a parameter is written only where its column is null or empty. A
 * second run therefore adds only what is still missing.
 */
#include "accounting/installation.h"

#include <QSqlQuery>
#include <exception>

#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "print/moduledata.h"

namespace accounting {

namespace db = platform::db;

QString installAccounting(db::Connection& contab) {
  QString failed;
  const QList<QStringList> chart =
      print::readDataTable(QStringLiteral("accounting/chart.tsv"), failed);
  const QList<QStringList> causes =
      print::readDataTable(QStringLiteral("accounting/causes.tsv"), failed);
  const QList<QStringList> lines =
      print::readDataTable(QStringLiteral("accounting/templates.tsv"), failed);
  const QList<QStringList> registers =
      print::readDataTable(QStringLiteral("accounting/registers.tsv"), failed);
  const QList<QStringList> params =
      print::readDataTable(QStringLiteral("accounting/params.tsv"), failed);
  if (!failed.isEmpty()) return failed;
  try {
    // Comes before the transaction and the inserts, because the lookups below need the tables to
    // exist.
    for (const char* t : {"tbPConti", "tbCaus", "tbCauss", "tbRegistri", "tbVincoli"})
      db::schema::ensureTable(contab, QLatin1String(t));
    db::TransactionScope tx(contab.shared_from_this());
    for (const QStringList& a : chart)
      if (a.size() >= 2 &&
          !contab.exec(QStringLiteral("SELECT CODCONTO FROM tbPConti WHERE CODCONTO = ?"), {a[0]})
               .next())
        contab.Execute(
            QStringLiteral("INSERT INTO tbPConti (CODCONTO, DESCR1, DESCR2) VALUES (?, ?, '')"),
            {a[0], a[1]});
    for (const QStringList& c : causes) {
      if (c.size() < 9) continue;
      const int number = c[0].toInt();
      // A cause that exists is skipped together with its template lines, so lines the company
      // changed or removed do not come back.
      if (contab.exec(QStringLiteral("SELECT NUMERO FROM tbCaus WHERE NUMERO = ?"), {number})
              .next())
        continue;
      contab.Execute(QStringLiteral("INSERT INTO tbCaus (NUMERO, CAUSALE, TIPODOC, REGIVA, "
                                    "SOGGETTO, GESTPART, NUMDOC, NUMPROT, NOTACRED) VALUES (?, ?, "
                                    "?, ?, ?, ?, ?, ?, ?)"),
                     {number, c[1], c[2], c[3].toInt(), c[4].toInt(), c[5].toInt(), c[6].toInt(),
                      c[7].toInt(), c[8].toInt()});
      for (const QStringList& l : lines)
        if (l.size() >= 4 && l[0].toInt() == number)
          contab.Execute(QStringLiteral("INSERT INTO tbCauss (NUMERO, CODCONTO, DAREAVERE, "
                                        "PROFESS, NOTE) VALUES (?, ?, ?, ?, '')"),
                         {number, l[1], l[2], l[3].toInt()});
    }
    for (const QStringList& r : registers) {
      if (r.size() < 3) continue;
      const int number = r[0].toInt();
      // An existing register changes only while its TIPO is still 'V', and a non-null REGIVA1 is
      // kept. A 'V' row listed as 'C' becomes 'C'; the next run then finds no 'V' and leaves it
      // alone.
      if (!contab.exec(QStringLiteral("SELECT REGIVA FROM tbRegistri WHERE REGIVA = ?"), {number})
               .next())
        contab.Execute(
            QStringLiteral("INSERT INTO tbRegistri (REGIVA, TIPO, REGIVA1) VALUES (?, ?, ?)"),
            {number, r[1], r[2]});
      else
        contab.Execute(QStringLiteral("UPDATE tbRegistri SET TIPO = ?, REGIVA1 = COALESCE(REGIVA1, "
                                      "?) WHERE REGIVA = ? AND TIPO = 'V'"),
                       {r[1], r[2], number});
    }
    // The parameter updates below need a row to act on: on an empty table they would change
    // nothing and report no error.
    if (!contab.exec(QStringLiteral("SELECT ID FROM tbVincoli"), {}).next())
      contab.Execute(QStringLiteral("INSERT INTO tbVincoli (FORZCONTRVINC) VALUES (0)"));
    const db::schema::TableDef* vincoli = db::schema::find(QStringLiteral("tbVincoli"));
    for (const QStringList& p : params) {
      if (p.size() < 2 || !vincoli) continue;
      // A column name cannot be bound as a parameter, so p[0] goes into the SQL text itself; it
      // must first match a declared column, case ignored. An unknown name returns before the
      // commit.
      bool declared = false;
      for (const db::schema::Column& c : vincoli->columns)
        declared = declared || c.name.compare(p[0], Qt::CaseInsensitive) == 0;
      if (!declared) return QStringLiteral("Unknown posting parameter ") + p[0];
      contab.Execute(QStringLiteral("UPDATE tbVincoli SET ") + p[0] +
                         QStringLiteral(" = ? WHERE ") + p[0] + QStringLiteral(" IS NULL OR ") +
                         p[0] + QStringLiteral(" = ''"),
                     {p[1]});
    }
    tx.commit();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
  return QString();
}

}  // namespace accounting
