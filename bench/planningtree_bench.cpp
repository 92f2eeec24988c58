// The planning window's town tree over 20,000 contacts in 99 towns: ElabTree from the contacts
// read into DatF to the finished tree, against reading the same rows to their end (goal: under
// 3x).
//
//   planningtree_bench [rows]    SQLite, in a temporary folder; with PGHOST/PGPORT/PGUSER/
//                                PGPASSWORD/PGDATABASE set, PostgreSQL as well
#include <QApplication>
#include <QSqlQuery>
#include <QTreeWidget>
#include <cstdio>

#include "bench/benchinstallation.h"
#include "bench/benchtiming.h"
#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "crm/frmCCPlanning.h"
#include "crm/schema.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"

using namespace platform::db;

namespace {

// The same list forms the timed SELECT and the window's StrAdo0, so the rows read and the columns
// the window is told of agree. CODICE has to stay first, because the bare loop reads column 0 as a
// number.
const char* const kColumns =
    "CODICE, NOMINATIVO, INDIRIZZO, CAP, LOCALITA, PROVINCIA, PART_IVA, COD_FISC, TELEFONO, FAX, "
    "NOTE, DATARICH, PERS_RIF, PERS_RIF1, PERS_RIF2, INTERNET, EMAIL, EMAIL1, EMAIL2, DATA, "
    "DATACONT, CODNUM, LEGGEP, GRUPPO_MRC, TIPANA, CODICE_AG, REFERENTE, PRIORITA, LINGUART, "
    "NAZIONE, ISO, ESTERO, OPERTIME, CNSTGIORNESCL, CNSTNOPRIMA, CNSTNODOPO, CNSTNOTE";

void runTree(const char* backend, int rowCount) {
  core::Session& s = core::session();
  s.ColLingua = "1";
  s.DataLogin = "150326";
  ConnectionPtr cn;
  RecordsetPtr none;
  const QString path = s.PathDitta + "CONTRATTI.mdf";
  if (core::ApriDBAdo(nullptr, nullptr, path, QString(), cn, none) != 0) return;
  cn->Execute("DELETE FROM tbXContacts");
  // One transaction holds the whole fill, since a commit for each of the 20,000 inserts would
  // dominate the setup.
  cn->BeginTrans();
  // The remainder i % 99 spreads the contacts over 99 towns and gives CAP and LOCALITA the same
  // number: contacts 1 and 100 both get 20001 and CITTA 01, contact 99 gets 20000 and CITTA 00.
  for (int i = 1; i <= rowCount; ++i)
    cn->Execute(
        "INSERT INTO tbXContacts (NOMINATIVO, INDIRIZZO, CAP, LOCALITA, PROVINCIA, TELEFONO, "
        "EMAIL, NOTE) VALUES (?, 'VIA ROMA 1', ?, ?, 'MI', '02 123456', 'info@example.com', "
        "'NOTE DEL CONTATTO')",
        {QString("CONTATTO %1").arg(i, 6, 10, QChar('0')),
         QString("20%1").arg(i % 99, 3, 10, QChar('0')),
         QString("CITTA %1").arg(i % 99, 2, 10, QChar('0'))});
  cn->CommitTrans();

  const QString sql =
      QString("SELECT ") + kColumns + " FROM tbXContacts ORDER BY PROVINCIA, LOCALITA, NOMINATIVO";
  // Testing a value of every row keeps the loop from merely stepping the cursor; the count itself
  // is not used.
  const Timing bare = timed([&] {
    QSqlQuery q = cn->exec(sql);
    long n = 0;
    while (q.next()) n += q.value(0).toLongLong() > 0;
  });

  crm::frmCCPlanning window;
  window.StrAdo0 = kColumns;
  ConnectionPtr wcn;
  RecordsetPtr wrs;
  // LIMIT 0 gives DatData the columns of tbXDati without a row, so only the contacts feed the
  // tree.
  core::ApriDBAdo(&window, window.DatData, path, "SELECT * FROM tbXDati LIMIT 0", wcn, wrs);
  core::ApriDBAdo(&window, window.DatF, path, sql, wcn, wrs);
  window.show();
  // Each run starts from new copies of the statement and the order, so nothing done to them in one
  // run carries into the next. The events are processed inside the measured time, so work the tree
  // leaves queued is counted too.
  const Timing tree = timed([&] {
    QString statement = sql;
    QString order;
    core::QueryDB2(window.DatF, QString(), statement, order);
    window.ElabTree(false, true);
    QCoreApplication::processEvents();
  });
  // The read without the tree shows how much of the tree's figure is ElabTree; the ratio still
  // uses the bare query.
  const Timing reading = timed([&] {
    QString statement = sql;
    QString order;
    core::QueryDB2(window.DatF, QString(), statement, order);
  });
  // The check expects one top-level item for each town, so it needs at least 99 rows: a run with
  // 50 contacts makes 50 towns and prints the message.
  if (window.TreeView1->topLevelItemCount() != 99) std::printf("    the tree missed towns\n");

  std::printf("%s, %d contacts in 99 towns\n", backend, rowCount);
  printTiming("contacts read", bare);
  printTiming("read into DatF", reading);
  printTiming("read into DatF and ElabTree", tree);
  printRatio("ratio", bare, tree, "under 3");
}

}  // namespace

int main(int argc, char** argv) {
  return benchMain(
      argc, argv, 20000,
      [] {
        platform::ui::Dialogs::startScript();
        crm::registerSchema();
      },
      runTree);
}
