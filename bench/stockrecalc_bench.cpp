// The stock recalculation of the maintenance window over 10,000 articles of three batches each
// (one supplier, variant and currency, equal prices: two batches merge into the head, and the
// totals are rewritten), against the same reads and writes done by bare statements, one
// transaction per article either way (goal: under 3x).
//
//   stockrecalc_bench [articles]   SQLite, in a temporary folder; with PGHOST/PGPORT/PGUSER/
//                                  PGPASSWORD/PGDATABASE set, PostgreSQL as well
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>

#include "articles/schema.h"
#include "bench/benchinstallation.h"
#include "bench/benchtiming.h"
#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "docengine/schema.h"
#include "maintenance/stockrecalc.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"

using namespace platform::db;

namespace {

void seed(Connection& cn, int articles) {
  cn.BeginTrans();
  cn.Execute("DELETE FROM tbArticoli");
  cn.Execute("DELETE FROM tbArt");
  cn.Execute("DELETE FROM tbSituaz");
  cn.Execute("DELETE FROM tbSituaz0");
  cn.Execute("DELETE FROM tbDepositi");
  cn.Execute("INSERT INTO tbDepositi (CODICE) VALUES ('1')");
  for (int n = 1; n <= articles; ++n) {
    cn.Execute("INSERT INTO tbArticoli (NUMERO, CODICE) VALUES (?, ?)",
               {n, QString("A%1").arg(n, 6, 10, QChar('0'))});
    cn.Execute("INSERT INTO tbArt (NUMERO, QUANTITA, ORDINATO, IMPEGNATO) VALUES (?, 0, 0, 0)",
               {n});
    for (int b = 0; b < 3; ++b)
      cn.Execute(
          "INSERT INTO tbSituaz (NUMERO, CODICE_CF, VAR, VAR1, VALUTA, PREZZ_ACQU, "
          "QUANTITA, ORDINATO, IMPEGNATO, DATA) VALUES (?, 7, 'R', '', 1, 5, ?, 0, 0, ?)",
          {n, b + 1, QString("01%1%2").arg(b + 1, 2, 10, QChar('0')).arg(24)});
  }
  cn.CommitTrans();
}

// The recalculation's reads and writes by hand: the batches of each article read in key order,
// the two later ones deleted with their dated commitments, the head and the totals rewritten.
void bare(Connection& cn) {
  QSqlQuery a = cn.exec("SELECT NUMERO FROM tbArt");
  QList<qlonglong> numbers;
  while (a.next()) numbers << a.value(0).toLongLong();
  for (qlonglong n : numbers) {
    cn.BeginTrans();
    QSqlQuery b = cn.exec(
        "SELECT SQZ, QUANTITA FROM tbSituaz WHERE NUMERO = ? ORDER BY COALESCE(CODICE_CF, 0), "
        "COALESCE(VAR, ''), COALESCE(VAR1, ''), VALUTA, ZDATE(DATA, 'dmy') DESC, SQZ DESC",
        {n});
    qlonglong head = 0;
    double q = 0;
    while (b.next()) {
      q += b.value(1).toDouble();
      if (!head) {
        head = b.value(0).toLongLong();
        continue;
      }
      cn.Execute("DELETE FROM tbSituaz0 WHERE COALESCE(RIFMAG, '') = '' AND SQZ = ?", {b.value(0)});
      cn.Execute("DELETE FROM tbSituaz WHERE SQZ = ?", {b.value(0)});
    }
    cn.Execute("UPDATE tbSituaz SET QUANTITA = ?, PREZZ_ACQU = 5 WHERE SQZ = ?", {q, head});
    QSqlQuery p = cn.exec("SELECT SUM(QTAPROD) FROM tbImpProd WHERE NUMERO = ?", {n});
    p.next();
    cn.Execute(
        "UPDATE tbArt SET QUANTITA = ?, ORDINATO = 0, IMPEGNATO = 0, QTAPROD = ? WHERE "
        "NUMERO = ?",
        {q, p.value(0).toDouble(), n});
    cn.CommitTrans();
  }
}

void runRecalc(const char* backend, int articles) {
  core::Session& s = core::session();
  s.DataLogin = "150326";
  ConnectionPtr cn;
  RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + "ARTICOLI.mdf", QString(), cn, none) != 0)
    return;
  const auto timedRun = [&](const std::function<void()>& f) {
    return timedBy(
        [&] {
          seed(*cn, articles);
          QElapsedTimer t;
          t.start();
          f();
          return t.nsecsElapsed() / 1e6;
        },
        3);
  };
  const Timing plain = timedRun([&] { bare(*cn); });
  maintenance::StockRecalcOptions options;
  options.rewriteTotals = true;
  const Timing recalc = timedRun([&] {
    maintenance::StockRecalc run(cn, options, [](const QString&) {});
    if (!run.run()) std::printf("    the recalculation did not complete\n");
  });
  QSqlQuery c = cn->exec("SELECT COUNT(*), SUM(QUANTITA) FROM tbSituaz");
  c.next();
  if (c.value(0).toLongLong() != articles || c.value(1).toDouble() != 6.0 * articles)
    std::printf("    the batches were not merged as expected\n");
  std::printf("%s, %d articles of 3 batches\n", backend, articles);
  printTiming("bare statements", plain);
  printTiming("stock recalculation", recalc);
  printRatio("ratio", plain, recalc, "under 3");
}

}  // namespace

int main(int argc, char** argv) {
  return benchMain(
      argc, argv, 10000,
      [] {
        platform::ui::Dialogs::startScript();
        docengine::registerSchema();
        articles::registerSchema();
      },
      runRecalc);
}
