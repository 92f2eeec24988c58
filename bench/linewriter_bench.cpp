// Writing a delivery note of 1,000 lines through the engine's line writer without a window, as
// a ratio to the minimal work (goal: under 3x): the same row reads and writes done by bare
// statements in one transaction per line. Each line issues 3 pieces of its own article in
// mark-up mode across three parcels that hold one free piece each (their commitments keep
// them), so a line writes three parcels, the article's stock row and three document rows.
//
//   linewriter_bench [lines]    SQLite, in a temporary folder; with PGHOST/PGPORT/PGUSER/
//                               PGPASSWORD/PGDATABASE set, PostgreSQL as well
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>

#include "bench/benchinstallation.h"
#include "bench/benchtiming.h"
#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "docengine/controls.h"
#include "docengine/conversion.h"
#include "docengine/linewriter.h"
#include "docengine/schema.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"

using namespace platform::db;

namespace {

constexpr double kIssued = 3;

struct Company {
  ConnectionPtr articoli, bolle;
  qlonglong note = 0;
  int lines = 0;
};

class Total : public docengine::TextBox {
 public:
  QString text() const override { return text_; }
  void setText(const QString& t) override { text_ = t; }

 private:
  QString text_ = QStringLiteral("0");
};

ConnectionPtr openCatalog(const char* name) {
  ConnectionPtr cn;
  RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, core::session().PathDitta + name + ".mdf", QString(), cn,
                      none) != 0)
    return nullptr;
  return cn;
}

// Stock and delivery note as before the lines (not timed): each article has 6 pieces on hand
// over its three parcels, one of each parcel free.
void resetCompany(Company& c) {
  ConnectionPtr a = c.articoli;
  a->BeginTrans();
  a->Execute("UPDATE tbArt SET QUANTITA = 6, IMPEGNATO = 3, DATA_ULTSC = ''");
  a->Execute("UPDATE tbSituaz SET QUANTITA = 2, IMPEGNATO = 1, DATA = '010325'");
  a->CommitTrans();
  c.bolle->Execute("DELETE FROM tbMovv25");
}

bool buildCompany(Company& c, int lines) {
  c.lines = lines;
  c.articoli = openCatalog("ARTICOLI");
  c.bolle = openCatalog("BOLLE");
  if (!c.articoli || !c.bolle) return false;
  schema::ensureTable(*c.bolle, "tbMov25");
  schema::ensureTable(*c.bolle, "tbMovv25");
  for (const char* t : {"tbSituaz0", "tbSituaz", "tbArt", "tbArticoli"})
    c.articoli->Execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
  c.bolle->Execute("DELETE FROM tbMov25");
  c.bolle->Execute(
      "INSERT INTO tbMov25 (NUMERO, DATA, CODICE_CF, CODICE_CAUS, TIPO_CAUS, CLFR_CAUS, "
      "PREZZ_LIST, ALIQCOD, PERC_IVA, VALUTA, CAMBIO) VALUES (1, '150325', 120, 5, 'S', 'C', "
      "'1', 22, 22, 'Euro', 1)");
  QSqlQuery q = c.bolle->exec("SELECT MAX(NUMERO_DOC) FROM tbMov25");
  c.note = q.next() ? q.value(0).toLongLong() : 0;
  c.articoli->BeginTrans();
  for (int i = 1; i <= lines; ++i) {
    const QString code = QStringLiteral("ART%1").arg(i, 5, 10, QLatin1Char('0'));
    c.articoli->Execute(
        "INSERT INTO tbArticoli (NUMERO, CODICE, DESCRIZION, UNITA_MIS1, VALUTA, PREZZ_ACQU) "
        "VALUES (?, ?, ?, 'PZ', 1, 1.5)",
        {i, code, QString(QStringLiteral("ARTICOLO ") + code)});
    c.articoli->Execute("INSERT INTO tbArt (NUMERO, QUANTITA, IMPEGNATO) VALUES (?, 6, 3)", {i});
    for (int p = 0; p < 3; ++p)
      c.articoli->Execute(
          "INSERT INTO tbSituaz (NUMERO, CODICE_CF, PREZZ_ACQU, VALUTA, UNITA_MIS1, QUANTITA, "
          "ORDINATO, IMPEGNATO, DATA, VAR, VAR1) VALUES (?, 0, 1.5, 1, 'PZ', 2, 0, 1, '010325', "
          "'', '')",
          {i});
  }
  c.articoli->CommitTrans();
  return true;
}

struct Counts {
  int reads = 0;
  int writes = 0;
};

// The minimal work of a line: the article with its stock row and its parcels read, the three
// parcels, the stock row and three document rows written, in one transaction.
double bareLines(Company& c, Counts& counts) {
  resetCompany(c);
  counts = Counts{};
  ConnectionPtr cn = c.articoli;
  const QString bol = c.bolle->DefaultDatabase() + ".";
  cn->ensureAttached(c.bolle->DefaultDatabase());
  QElapsedTimer t;
  t.start();
  for (int i = 1; i <= c.lines; ++i) {
    cn->BeginTrans();
    ++counts.reads;
    QSqlQuery a = cn->exec(
        "SELECT * FROM tbArticoli INNER JOIN tbArt ON tbArticoli.NUMERO = tbArt.NUMERO WHERE "
        "tbArticoli.NUMERO = ?",
        {i});
    a.next();
    ++counts.reads;
    QSqlQuery p = cn->exec("SELECT * FROM tbSituaz WHERE NUMERO = ? ORDER BY SQZ", {i});
    while (p.next()) {
      const double free = p.value(QStringLiteral("QUANTITA")).toDouble() -
                          p.value(QStringLiteral("IMPEGNATO")).toDouble();
      ++counts.writes;
      cn->Execute("UPDATE tbSituaz SET QUANTITA = QUANTITA - ? WHERE SQZ = ?",
                  {free, p.value(QStringLiteral("SQZ"))});
      ++counts.writes;
      cn->Execute("INSERT INTO " + bol +
                      "tbMovv25 (NUMERO_DOC, NUMERO, CODICE, DESCRIZION, UNITA_MIS1, QUANTITA, "
                      "PREZZ_ACQU, VALUTA, PREZZ_VEND, PREZZ_SCONT, PREZZ_ORIG, CODICE_CF) "
                      "VALUES (?, ?, ?, ?, 'PZ', ?, 1.5, 1, ?, 1.8, 1.5, 0)",
                  {c.note, i, a.value(QStringLiteral("CODICE")),
                   a.value(QStringLiteral("DESCRIZION")), free, 1.8 * free});
    }
    ++counts.writes;
    cn->Execute("UPDATE tbArt SET QUANTITA = QUANTITA - ?, DATA_ULTSC = ? WHERE NUMERO = ?",
                {kIssued, "150325", i});
    cn->CommitTrans();
  }
  return t.nsecsElapsed() / 1e6;
}

bool written(Company& c) {
  QSqlQuery q = c.bolle->exec("SELECT COUNT(*) FROM tbMovv25");
  QSqlQuery s = c.articoli->exec("SELECT SUM(QUANTITA) FROM tbArt");
  return q.next() && s.next() && q.value(0).toLongLong() == 3LL * c.lines &&
         s.value(0).toDouble() == 3.0 * c.lines;
}

// The same lines through EsegueMg, one call per line, the note's header and rows as a
// delivery-note window holds them.
double engineLines(Company& c) {
  resetCompany(c);
  core::Session& s = core::session();
  s.DataLogin = "150325";
  s.AnnoSuff = "25";
  RecordsetPtr head = Recordset::create();
  head->Open("SELECT * FROM tbMov25 WHERE NUMERO_DOC = ?", c.bolle, adOpenKeyset, adLockOptimistic,
             {c.note});
  RecordsetPtr rows = Recordset::create();
  rows->Open("SELECT * FROM tbMovv25 WHERE NUMERO_DOC = ? ORDER BY SQZ", c.bolle, adOpenKeyset,
             adLockOptimistic, {c.note});
  Total t5, t6, t100, t101, t201;
  docengine::LineDocument doc;
  doc.DatMov = head;
  doc.DatMovv = rows;
  doc.DatMovvTag = 1;
  doc.MaskEdBox5 = &t5;
  doc.MaskEdBox6 = &t6;
  doc.MaskEdBox100 = &t100;
  doc.MaskEdBox101 = &t101;
  doc.MaskEdBox201 = &t201;
  docengine::ConversionEngine engine;
  if (engine.ApriSeekA(QString(), QString(), 0, nullptr) != 0) return -1;
  RecordsetPtr article = Recordset::create();
  QElapsedTimer t;
  t.start();
  for (int i = 1; i <= c.lines; ++i) {
    article->Open(
        "SELECT * FROM tbArticoli INNER JOIN tbArt ON tbArticoli.NUMERO = tbArt.NUMERO WHERE "
        "tbArticoli.NUMERO = ?",
        c.articoli, adOpenStatic, adLockReadOnly, {i});
    engine.DatSeekA->setRecordset(article);
    docengine::LineState st;
    st.vrf = QStringLiteral("12");
    st.RicarScon = false;
    st.MaskEdBox1 = QStringLiteral("3");
    st.MaskEdBox2 = QStringLiteral("1.5");
    st.MaskEdBox3 = QStringLiteral("20");
    st.MaskEdBox4 = QStringLiteral("1");
    st.MaskEdBox5 = QStringLiteral("1.8");
    double cost = 0;
    if (docengine::EsegueMg(engine, doc, st, cost) != 0) return -1;
    article = Recordset::create();
  }
  return t.nsecsElapsed() / 1e6;
}

void runLines(const char* backend, int lines) {
  Company c;
  if (!buildCompany(c, lines)) return;
  Counts counts;
  const Timing bare = timedBy([&] { return bareLines(c, counts); });
  std::printf("%s, %d lines (bare: %d reads, %d writes)\n", backend, lines, counts.reads,
              counts.writes);
  printTiming("bare statements, one transaction per line", bare);
  if (!written(c)) std::printf("    the bare lines left work undone\n");
  if (engineLines(c) < 0) {
    std::printf("    %-34s failed\n", "EsegueMg");
    return;
  }
  if (!written(c)) std::printf("    the engine left work undone\n");
  const Timing engine = timedBy([&] { return engineLines(c); });
  printTiming("EsegueMg", engine);
  printRatio("ratio", bare, engine, "under 3");
}

}  // namespace

int main(int argc, char** argv) {
  return benchMain(
      argc, argv, 1000, [] { docengine::registerSchema(); }, runLines);
}
