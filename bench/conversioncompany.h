#pragma once
// The company of the conversion benchmarks: a customer order of many lines, each an article with
// its stock row, one parcel in the main deposit and the order's dated commitment on it, and a
// delivery note of the main book of 2025 to convert it into; put back as before a conversion
// between two timed runs; and the conversion engine's run on it.
#include <QElapsedTimer>
#include <QSqlQuery>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "docengine/conversion.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "tests/support/order_source.h"

namespace conversionbench {

using namespace platform::db;

inline constexpr int kCustomer = 120;
inline constexpr double kCommitted = 5;

struct Company {
  ConnectionPtr articoli, moviment, bolle;
  qlonglong order = 0;
  qlonglong note = 0;
  int lines = 0;
};

inline ConnectionPtr openCatalog(const char* name) {
  ConnectionPtr cn;
  RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, core::session().PathDitta + name + ".mdf", QString(), cn,
                      none) != 0)
    return nullptr;
  return cn;
}

inline qlonglong lastKey(Connection& cn, const char* table) {
  QSqlQuery q = cn.exec(QStringLiteral("SELECT MAX(NUMERO_DOC) FROM ") + QLatin1String(table));
  return q.next() ? q.value(0).toLongLong() : 0;
}

// Puts the stock, the order and the delivery note back as before a conversion (not timed).
inline void resetCompany(Company& c) {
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

inline bool buildCompany(Company& c, int lines) {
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

// Whether the last conversion did its work: a delivery-note row per line, no commitment left
// and every order row marked.
inline bool converted(Company& c) {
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
inline double engineConversion(Company& c) {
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

}  // namespace conversionbench
