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
#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "docengine/conversion.h"
#include "docengine/schema.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "tests/support/order_source.h"

using namespace platform::db;

namespace {

constexpr int kCustomer = 120;
constexpr double kCommitted = 5;

struct Company {
  ConnectionPtr articoli, moviment, bolle;
  qlonglong order = 0;
  qlonglong note = 0;
  int lines = 0;
};

ConnectionPtr openCatalog(const char* name) {
  ConnectionPtr cn;
  RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, core::session().PathDitta + name + ".mdf", QString(), cn,
                      none) != 0)
    return nullptr;
  return cn;
}

qlonglong lastKey(Connection& cn, const char* table) {
  QSqlQuery q = cn.exec(QStringLiteral("SELECT MAX(NUMERO_DOC) FROM ") + QLatin1String(table));
  return q.next() ? q.value(0).toLongLong() : 0;
}

// Puts the stock, the order and the delivery note back as before a conversion (not timed).
void resetCompany(Company& c) {
  ConnectionPtr a = c.articoli;
  a->BeginTrans();
  a->Execute("DELETE FROM tbUltVend");
  a->Execute("DELETE FROM tbSituaz0");
  a->Execute("UPDATE tbArt SET QUANTITA = 100, IMPEGNATO = ?, DATA_ULTSC = ''", {kCommitted});
  a->Execute("UPDATE tbSituaz SET QUANTITA = 100, IMPEGNATO = ?, DATA = '010325'", {kCommitted});
  a->Execute(
      "INSERT INTO tbSituaz0 (RIFMAG, NUMERO, SQZ, TIPO, RIFORD, DATA, QUANTITA) SELECT '', "
      "NUMERO, SQZ, 'C', ?, '2025-03-20T00:00:00', ? FROM tbSituaz",
      {c.order, kCommitted});
  a->CommitTrans();
  c.moviment->Execute(
      "UPDATE tbMovvOC SET QUANTITA1 = QUANTITA, QUANTITA2 = QUANTITA, RUN = 0 WHERE "
      "NUMERO_DOC = ?",
      {c.order});
  c.moviment->Execute("UPDATE tbMovOC SET RUNDOC = 0, EVASO = NULL WHERE NUMERO_DOC = ?",
                      {c.order});
  c.bolle->Execute("DELETE FROM tbMovv25");
  c.bolle->Execute("UPDATE tbMov25 SET TOTXXX = 0, TOTIVA = 0, TOTACQ = 0");
}

bool buildCompany(Company& c, int lines) {
  c.lines = lines;
  c.articoli = openCatalog("ARTICOLI");
  c.moviment = openCatalog("MOVIMENT");
  c.bolle = openCatalog("BOLLE");
  if (!c.articoli || !c.moviment || !c.bolle) return false;
  // The sale causal that the order's fulfilment posts under.
  ConnectionPtr varie;
  RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, core::session().PathAltro + "VARIE.mdf", QString(), varie,
                      none) != 0)
    return false;
  schema::ensureTable(*varie, "tbCausaliMg");
  varie->Execute("DELETE FROM tbCausaliMg");
  varie->Execute(
      "INSERT INTO tbCausaliMg (CODICE_CAUS, DESC_CAUS, TIPOLOGIA, CLIENT_FORN, INVENTARIO) "
      "VALUES (5, 'VENDITA', 'S', 'C', 0)");
  schema::ensureTable(*c.bolle, "tbMov25");
  schema::ensureTable(*c.bolle, "tbMovv25");
  for (const char* t : {"tbUltVend", "tbSituaz0", "tbSituaz", "tbArt", "tbArticoli"})
    c.articoli->Execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
  c.moviment->Execute("DELETE FROM tbMovvOC");
  c.moviment->Execute("DELETE FROM tbMovOC");
  c.bolle->Execute("DELETE FROM tbMov25");

  c.moviment->Execute(
      "INSERT INTO tbMovOC (NUMERO, DATA, DATACONS, CODICE_CF, DEPOSITO, CODICE_CAUS, "
      "TIPO_CAUS, CLFR_CAUS, PREZZ_LIST, ALIQCOD, PERC_IVA, VALUTA, CAMBIO) VALUES ('1', "
      "'100325', '200325', ?, 0, 25, 'X', 'C', '1', 22, 22, 'Euro', 1)",
      {kCustomer});
  c.order = lastKey(*c.moviment, "tbMovOC");
  c.bolle->Execute(
      "INSERT INTO tbMov25 (NUMERO, DATA, CODICE_CF, CODICE_CAUS, TIPO_CAUS, CLFR_CAUS, "
      "PREZZ_LIST, ALIQCOD, PERC_IVA, VALUTA, CAMBIO) VALUES (1, '150325', ?, 5, 'S', 'C', '1', "
      "22, 22, 'Euro', 1)",
      {kCustomer});
  c.note = lastKey(*c.bolle, "tbMov25");

  c.articoli->BeginTrans();
  c.moviment->BeginTrans();
  for (int i = 1; i <= lines; ++i) {
    const QString code = QStringLiteral("ART%1").arg(i, 5, 10, QLatin1Char('0'));
    const QString description = QStringLiteral("ARTICOLO ") + code;
    c.articoli->Execute(
        "INSERT INTO tbArticoli (NUMERO, CODICE, DESCRIZION, UNITA_MIS1, VALUTA, PREZZ_ACQU, "
        "PERC_IV1, CODICE_IV1) VALUES (?, ?, ?, 'PZ', 1, 1.5, 22, 22)",
        {i, code, description});
    c.articoli->Execute("INSERT INTO tbArt (NUMERO, QUANTITA, IMPEGNATO) VALUES (?, 100, ?)",
                        {i, kCommitted});
    c.articoli->Execute(
        "INSERT INTO tbSituaz (NUMERO, CODICE_CF, PREZZ_ACQU, VALUTA, UNITA_MIS1, QUANTITA, "
        "ORDINATO, IMPEGNATO, DATA, VAR, VAR1) VALUES (?, 200, 1.5, 1, 'PZ', 100, 0, ?, '010325', "
        "'', '')",
        {i, kCommitted});
    c.moviment->Execute(
        "INSERT INTO tbMovvOC (NUMERO_DOC, NUMERO, CODICE, DESCRIZION, UNITA_MIS1, QUANTITA, "
        "QUANTITA1, QUANTITA2, PREZZ_ACQU, PREZZ_ORIG, PREZZ_SCONT, PREZZ_VEND, VALUTA, "
        "CODICE_IVA, ALIQCOD, DATACONS) VALUES (?, ?, ?, ?, 'PZ', ?, ?, ?, 1.5, 1.5, 2.5, ?, 1, "
        "22, 22, '200325')",
        {c.order, i, code, description, kCommitted, kCommitted, kCommitted, 2.5 * kCommitted});
  }
  c.moviment->CommitTrans();
  c.articoli->CommitTrans();
  return true;
}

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

// Whether the last conversion did its work: a delivery-note row per line, no commitment left
// and every order row marked.
bool converted(Company& c) {
  const auto count = [](Connection& cn, const QString& sql) {
    QSqlQuery q = cn.exec(sql);
    return q.next() ? q.value(0).toLongLong() : -1;
  };
  return count(*c.bolle, "SELECT COUNT(*) FROM tbMovv25") == c.lines &&
         count(*c.articoli, "SELECT COUNT(*) FROM tbSituaz0") == 0 &&
         count(*c.moviment, "SELECT COUNT(*) FROM tbMovvOC WHERE RUN = 0") == 0;
}

// Converts the order into the delivery note through the conversion engine, mode 2, as the
// order window does: its header and rows on their own connection, the note's header and
// rows on the note's, the customer's last sale prices recorded. Returns its milliseconds (the
// windows' recordsets opened before the timing, the engine's whole run in it), or a negative
// value when the run failed. The run starts after resetCompany(c), like the bare conversion.
double engineConversion(Company& c) {
  resetCompany(c);
  core::Session& s = core::session();
  s.DataLogin = "150325";
  s.AnnoSuff = "25";
  const auto open = [](const QString& sql, const ConnectionPtr& cn, qlonglong doc) {
    RecordsetPtr rs = Recordset::create();
    rs->Open(sql, cn, adOpenKeyset, adLockOptimistic, {doc});
    return rs;
  };
  RecordsetPtr orderHead = open("SELECT * FROM tbMovOC WHERE NUMERO_DOC = ?", c.moviment, c.order);
  RecordsetPtr orderRows =
      open("SELECT * FROM tbMovvOC WHERE NUMERO_DOC = ? ORDER BY SQZ", c.moviment, c.order);
  RecordsetPtr noteHead = open("SELECT * FROM tbMov25 WHERE NUMERO_DOC = ?", c.bolle, c.note);
  RecordsetPtr noteRows =
      open("SELECT * FROM tbMovv25 WHERE NUMERO_DOC = ? ORDER BY SQZ", c.bolle, c.note);
  testsupport::CustomerOrderSource window(orderHead, orderRows);
  QElapsedTimer t;
  t.start();
  docengine::ConversionEngine engine;
  if (engine.ApriSeekA(QString(), QString(), 0, nullptr) != 0) return -1;
  engine.vrf7 = QString::number(kCustomer);
  docengine::ConversionSource* frmX = &window.source;
  ConnectionPtr mydb = c.bolle;
  int ap0 = 2;
  const int result =
      engine.MovInvv(ap0, frmX, mydb, noteHead, noteRows, "tbMovv25", nullptr, 1, 0, "12", 1, 0, 0);
  const double ms = t.nsecsElapsed() / 1e6;
  return result == 0 ? ms : -1;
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
