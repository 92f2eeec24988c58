// The agents' commission run over open items (CalcProvvPartite): an agent paid on the customer's
// category, 1,000 open items of 500 sales invoices of two rows each (two instalments a
// document) over 100 customers, against the bare statements of the run: the items read, the
// agent's invoices with their rows and the customers' categories read, every item's TOTPROV
// written in one transaction (goal: under 3x).
//
//   commissions_bench [items]    SQLite, in a temporary folder; with PGHOST/PGPORT/PGUSER/
//                                PGPASSWORD/PGDATABASE set, PostgreSQL as well
#include <QApplication>
#include <QSqlQuery>
#include <cstdio>

#include "bench/benchinstallation.h"
#include "bench/benchtiming.h"
#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/windows/formaperti.h"
#include "docengine/schema.h"
#include "parties/frmAgenti.h"
#include "parties/schema.h"
#include "pickers/neighbours.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"

using namespace platform::db;

namespace {

constexpr int kCustomers = 100;

// Null when the catalog cannot be opened, which makes runCommissions return before it writes
// anything.
ConnectionPtr openBenchCatalog(const QString& path) {
  ConnectionPtr cn;
  RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, path, QString(), cn, none) != 0) return nullptr;
  return cn;
}

// Fills the three catalogs, times the bare statements, then times the window's run over the same
// items, and finally checks what that run left in tbPartite. The order matters for the check,
// which relies on the values the bare statements wrote.
void runCommissions(const char* backend, int itemCount) {
  core::Session& s = core::session();
  // The year agrees with the tbMovFV25 and tbMovvFV25 tables filled below. The login day, 15
  // December 2025, lies after the due dates of the default 1,000 items.
  s.AnnoSuff = "25";
  s.DataLogin = "151225";
  s.FmtData6 = "ddmmyy";
  ConnectionPtr clienti = openBenchCatalog(s.PathDitta + "CLIENTI.mdf");
  ConnectionPtr fatture = openBenchCatalog(s.PathDitta + "FATTURE.mdf");
  ConnectionPtr anni = openBenchCatalog(s.PathDitta + "ANNI.mdf");
  if (!clienti || !fatture || !anni) return;
  for (const auto& [cn, table] :
       std::vector<std::pair<ConnectionPtr, const char*>>{{clienti, "tbAgenti"},
                                                          {clienti, "tbAgentiCat"},
                                                          {clienti, "tbClienti"},
                                                          {fatture, "tbMovFV25"},
                                                          {fatture, "tbMovvFV25"},
                                                          {anni, "tbPartite"}}) {
    schema::ensureTable(*cn, table);
    cn->Execute(QString("DELETE FROM ") + table);
  }
  clienti->Execute(
      "INSERT INTO tbAgenti (NOMINATIVO, TIPOPAG, TIPOCAT, DIFFVA) VALUES ('ROSSI', 0, 0, 0)");
  // The insert names no CODICE_AG, so the code is read back; the table was emptied just before, so
  // this is the one agent in it.
  const QVariant agent = [&] {
    QSqlQuery q = clienti->exec("SELECT CODICE_AG FROM tbAgenti");
    return q.next() ? q.value(0) : QVariant();
  }();
  clienti->BeginTrans();
  // Categories 1 to 5 earn 1.5 to 7.5, and c % 5 + 1 below keeps each customer within them:
  // customer 5 gets category 1, customer 7 gets category 3.
  for (int cat = 1; cat <= 5; ++cat)
    clienti->Execute("INSERT INTO tbAgentiCat (CODICE_AG, CODICE_CAT, PROVVIG) VALUES (?, ?, ?)",
                     {agent, cat, cat * 1.5});
  for (int c = 1; c <= kCustomers; ++c)
    clienti->Execute(
        "INSERT INTO tbClienti (CODICE, NOMINATIVO, CODICE_AG, CODICE_CAT) VALUES (?, ?, ?, ?)",
        {c, QString("CLIENTE %1").arg(c), agent, c % 5 + 1});
  clienti->CommitTrans();
  // Two items share a document: with 1,000 items there are 500 documents, and items 0 and 500 both
  // point to document 1.
  const int documents = itemCount / 2;
  fatture->BeginTrans();
  for (int d = 1; d <= documents; ++d) {
    fatture->Execute(
        "INSERT INTO tbMovFV25 (NUMERO_DOC, NUMERO, CODICE_CF, CODICE_AG, TOTXXX, TOTACQ) VALUES "
        "(?, ?, ?, ?, ?, ?)",
        {d, QString::number(d), d % kCustomers + 1, agent, 100.0 + d, 40.0});
    // The two rows add up to their header: for document 10 each sells at 55 and costs 20, which
    // gives the 110 of TOTXXX and the 40 of TOTACQ.
    for (int r = 0; r < 2; ++r)
      fatture->Execute(
          "INSERT INTO tbMovvFV25 (NUMERO_DOC, CODICE, CODICE_CAT, QUANTITA, PREZZ_VEND, "
          "PREZZ_ACQU) VALUES (?, 'ART', ?, 1, ?, 20)",
          {d, r + 1, 50.0 + d / 2.0});
  }
  fatture->CommitTrans();
  anni->BeginTrans();
  // Due dates run through days 1 to 28 and move on a month every 100 items: item 0 falls on
  // 01012025, item 999 on 20102025.
  for (int i = 0; i < itemCount; ++i)
    anni->Execute(
        "INSERT INTO tbPartite (CODICE_AG, NUMDOC, NUMCAUS, DATA_SCAD, PAGATO, INSOLUTO, SOGGETTO, "
        "LIQUID, TOTPROV) VALUES (?, ?, 1, ?, 1, 0, 0, 0, 0)",
        {agent, i % documents + 1,
         QString("%1%2%3")
             .arg(i % 28 + 1, 2, 10, QChar('0'))
             .arg(i / 100 % 12 + 1, 2, 10, QChar('0'))
             .arg(2025)});
  anni->CommitTrans();

  // The bare statements: the items, the invoices with their rows, the categories, the writes.
  const Timing bare = timed([&] {
    // The keys are gathered first, so that the read is finished before the same connection updates
    // the table.
    QList<QVariant> keys;
    QSqlQuery items = anni->exec(
        "SELECT SQZ, INSOLUTO, NUMDOC, NUMCAUS FROM tbPartite WHERE CODICE_AG = ? AND SOGGETTO = 0 "
        "AND LIQUID = 0 ORDER BY DATA_SCAD, SQZ",
        {agent});
    while (items.next()) keys << items.value(0);
    items.finish();
    QSqlQuery docs = fatture->exec(
        "SELECT h.NUMERO, h.CODICE_CF, h.TOTXXX, h.TOTACQ, r.CODICE_CAT, r.NOPROV, r.ESCL, "
        "r.PREZZ_VEND, r.QUANTITA, r.PREZZ_ACQU FROM tbMovvFV25 r INNER JOIN tbMovFV25 h ON "
        "r.NUMERO_DOC = h.NUMERO_DOC WHERE h.CODICE_AG = ? ORDER BY r.NUMERO_DOC, r.SQZ",
        {agent});
    // The sum is no commission: it makes the loops fetch values and gives the updates something to
    // write. With 1,000 items it is 350,800, that is 350,500 from the joined rows, where each
    // header counts twice, plus 300 from the customers' categories.
    double sum = 0;
    while (docs.next()) sum += docs.value(2).toDouble();
    docs.finish();
    QSqlQuery cats =
        clienti->exec("SELECT CODICE, CODICE_CAT FROM tbClienti WHERE CODICE_AG = ?", {agent});
    while (cats.next()) sum += cats.value(1).toDouble();
    cats.finish();
    // One transaction, so the updates of all items cost a single commit.
    anni->BeginTrans();
    for (const QVariant& k : keys)
      anni->Execute("UPDATE tbPartite SET TOTPROV = ? WHERE SQZ = ?", {sum, k});
    anni->CommitTrans();
  });

  // The window is prepared outside the timing: its data controls get their recordsets and it is
  // shown and activated before CalcProvvPartite is measured.
  parties::frmAgenti window;
  platform::ui::SetTag(&window, QStringLiteral("Anagrafiche Agenti"));
  window.StrAdo0 = "CODICE_AG, NOMINATIVO, TELEFONO, FAX";
  ConnectionPtr wcn, ccn;
  RecordsetPtr wrs, crs;
  core::ApriDBAdo(&window, window.DatAgenti, s.PathDitta + "CLIENTI.mdf",
                  "SELECT " + window.StrAdo0 + " FROM tbAgenti ORDER BY NOMINATIVO", wcn, wrs);
  // LIMIT 0 gives DatCat a recordset without rows.
  core::ApriDBAdo(&window, window.DatCat, s.PathDitta + "CLIENTI.mdf",
                  "SELECT CODICE_AG FROM tbAgentiCat LIMIT 0", ccn, crs);
  core::formAperti().Add(&window, QStringLiteral("Cinquantdue"));
  window.show();
  window.Form_Activate();
  // Puts the window on the agent inserted above, the only row of the recordset.
  window.DatAgenti->recordset()->MoveFirst();
  const Timing run = timed([&] { window.CalcProvvPartite(); });
  {
    // The bare statements left a positive TOTPROV in every item, so the count equals the number of
    // documents only if the run took it away from the others: 500 of 1,000 at the default size. A
    // count that cannot be read prints as -1.
    QSqlQuery q = anni->exec("SELECT COUNT(*) FROM tbPartite WHERE TOTPROV > 0");
    if (!q.next() || q.value(0).toInt() != documents)
      std::printf("    the run gave %d items a commission, not %d\n",
                  q.isValid() ? q.value(0).toInt() : -1, documents);
  }
  // A dialog does not stop the benchmark; the text of the first one is printed beside the figures.
  if (!platform::ui::Dialogs::shown().empty())
    std::printf("    the run showed: %s\n",
                qPrintable(platform::ui::Dialogs::shown().front().text));
  // The window is a local object, so it leaves the list of open forms before it is destroyed.
  core::formAperti().discard(QStringLiteral("Cinquantdue"), &window);

  std::printf("%s, %d open items of %d invoices\n", backend, itemCount, documents);
  printTiming("bare statements", bare);
  printTiming("CalcProvvPartite", run);
  printRatio("ratio", bare, run, "under 3");
}

}  // namespace

// The lambda captures nothing, so it converts to the plain function pointer benchMain takes. The
// dialog script starts there, before any window is built.
int main(int argc, char** argv) {
  return benchMain(
      argc, argv, 1000,
      [] {
        platform::ui::Dialogs::startScript();
        docengine::registerSchema();
        parties::registerSchema();
        pickers::registerNeighbourTables();
      },
      runCommissions);
}
