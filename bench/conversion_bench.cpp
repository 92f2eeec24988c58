// Converting a customer order of 1,000 lines into a delivery note, as a ratio to the minimal
// work (goal: under 3x): the same row reads and writes done by bare statements in one
// transaction over the catalogs of the conversion attached to one connection. Each line of
// the order is an article with its stock row, one parcel in the main deposit and the order's
// dated commitment on it; the conversion unloads the parcel, releases the commitment, writes
// the delivery-note row and the customer's last sale price, and marks the order row; at the
// end both headers get their totals and marks.
//
//   conversion_bench [lines]    SQLite, in a temporary folder; with PGHOST/PGPORT/PGUSER/
//                               PGPASSWORD/PGDATABASE set, PostgreSQL as well
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "bench/benchinstallation.h"
#include "bench/benchtiming.h"
#include "bench/conversioncompany.h"
#include "docengine/schema.h"

using namespace platform::db;
using namespace conversionbench;

namespace {

// The minimal work of the conversion: per line four reads (article with its stock row, its
// parcels, the commitment, the last sale prices) and six writes (stock row, parcel,
// commitment, delivery-note row, last sale price, order row); at the end one read of the
// delivery-note rows for the totals and the two headers. One transaction on one connection
// with the other catalogs attached.
struct Counts {
  int reads = 0;
  int writes = 0;
};

double bareConversion(Company& c, Counts& counts) {
  resetCompany(c);
  counts = Counts{};
  ConnectionPtr cn = c.bolle;
  const QString art = c.articoli->DefaultDatabase() + ".";
  const QString mov = c.moviment->DefaultDatabase() + ".";
  cn->ensureAttached(c.articoli->DefaultDatabase());
  cn->ensureAttached(c.moviment->DefaultDatabase());
  QElapsedTimer t;
  t.start();
  cn->BeginTrans();
  const auto read = [&](const QString& sql, const QVariantList& params) {
    ++counts.reads;
    return cn->exec(sql, params);
  };
  const auto write = [&](const QString& sql, const QVariantList& params) {
    ++counts.writes;
    cn->Execute(sql, params);
  };
  QSqlQuery source = read(
      "SELECT SQZ, NUMERO, CODICE, DESCRIZION, UNITA_MIS1, QUANTITA1, "
      "PREZZ_ACQU, PREZZ_ORIG, PREZZ_SCONT, PREZZ_VEND, CODICE_IVA, ALIQCOD "
      "FROM " +
          mov + "tbMovvOC WHERE NUMERO_DOC = ? ORDER BY SQZ",
      {c.order});
  while (source.next()) {
    const qlonglong sqz = source.value(0).toLongLong();
    const qlonglong article = source.value(1).toLongLong();
    const double quantity = source.value(5).toDouble();
    const double price = source.value(8).toDouble();
    QSqlQuery a = read("SELECT * FROM " + art + "tbArticoli INNER JOIN " + art +
                           "tbArt ON tbArticoli.NUMERO = tbArt.NUMERO WHERE tbArticoli.NUMERO = ?",
                       {article});
    a.next();
    write("UPDATE " + art +
              "tbArt SET QUANTITA = QUANTITA - ?, IMPEGNATO = IMPEGNATO - ?, DATA_ULTSC = ? "
              "WHERE NUMERO = ?",
          {quantity, quantity, "150325", article});
    QSqlQuery p = read("SELECT * FROM " + art + "tbSituaz WHERE NUMERO = ?", {article});
    p.next();
    const qlonglong parcel = p.value(QStringLiteral("SQZ")).toLongLong();
    write("UPDATE " + art + "tbSituaz SET QUANTITA = ?, IMPEGNATO = ?, DATA = ? WHERE SQZ = ?",
          {p.value(QStringLiteral("QUANTITA")).toDouble() - quantity,
           p.value(QStringLiteral("IMPEGNATO")).toDouble() - quantity, "150325", parcel});
    QSqlQuery k = read("SELECT ID, QUANTITA FROM " + art +
                           "tbSituaz0 WHERE RIFMAG = '' AND SQZ = ? AND TIPO = 'C' AND RIFORD = ?",
                       {parcel, c.order});
    k.next();
    write("DELETE FROM " + art + "tbSituaz0 WHERE ID = ?", {k.value(0)});
    write(
        "INSERT INTO tbMovv25 (NUMERO_DOC, NUMERO, CODICE, DESCRIZION, UNITA_MIS1, QUANTITA, "
        "PREZZ_ACQU, VALUTA, PREZZ_VEND, PREZZ_SCONT, PREZZ_ORIG, CODICE_IVA, ALIQCOD, "
        "CODICE_CF, RIFOCF) VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, 200, ?)",
        {c.note, article, source.value(2), source.value(3), source.value(4), quantity,
         source.value(6), price * quantity, price, source.value(7), source.value(10),
         source.value(11), c.order});
    QSqlQuery u = read(
        "SELECT * FROM " + art + "tbUltVend WHERE CODICE_CF = ? AND NUMERO = ? ORDER BY SQZ DESC",
        {kCustomer, article});
    u.next();
    write("INSERT INTO " + art +
              "tbUltVend (NUMERO, CODICE_CF, PREZZ_LIST, PREZZ_VEND, PREZZ_ORIG, DATA, "
              "QUANTITA, TIPODOC, NUMDOC, VALUTA, CAMBIO, OPERATORE) VALUES (?, ?, ?, ?, ?, "
              "'15-03-25', ?, 'Conversion', ?, 'Euro', 1, 'BENCH')",
          {article, kCustomer, source.value(6), price, source.value(7), quantity, c.order});
    write("UPDATE " + mov + "tbMovvOC SET QUANTITA1 = 0, QUANTITA2 = 0, RUN = 1 WHERE SQZ = ?",
          {sqz});
  }
  QSqlQuery rows = read("SELECT * FROM tbMovv25 WHERE NUMERO_DOC = ? ORDER BY SQZ", {c.note});
  double total = 0;
  while (rows.next()) total += rows.value(QStringLiteral("PREZZ_VEND")).toDouble();
  write("UPDATE tbMov25 SET TOTXXX = ?, TOTIVA = ? WHERE NUMERO_DOC = ?",
        {total, total * 0.22, c.note});
  write("UPDATE " + mov + "tbMovOC SET RUNDOC = 1, EVASO = 'X' WHERE NUMERO_DOC = ?", {c.order});
  cn->CommitTrans();
  return t.nsecsElapsed() / 1e6;
}

void runConversion(const char* backend, int lines) {
  Company c;
  if (!buildCompany(c, lines)) return;
  Counts counts;
  const Timing bare = timedBy([&] { return bareConversion(c, counts); });
  std::printf("%s, %d lines (bare: %d reads, %d writes)\n", backend, lines, counts.reads,
              counts.writes);
  printTiming("bare statements, one transaction", bare);
  if (!converted(c)) std::printf("    the bare conversion left work undone\n");
  if (engineConversion(c) < 0) {
    std::printf("    %-34s failed\n", "MovInvv");
    return;
  }
  const Timing engine = timedBy([&] { return engineConversion(c); });
  printTiming("MovInvv", engine);
  if (!converted(c)) std::printf("    the engine left work undone\n");
  printRatio("ratio", bare, engine, "under 3");
}

}  // namespace

int main(int argc, char** argv) {
  return benchMain(
      argc, argv, 1000, [] { docengine::registerSchema(); }, runConversion);
}
