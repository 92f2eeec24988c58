// A queue of the ticket register on 20,000 open tickets with a full colour legend (ten
// coloured entries with flags in each of the three lists): from the click on "Tick_All" to
// the coloured grid, against the bare list query read to its end (goal: under 3x).
//
//   tickets_bench [rows]    SQLite, in a temporary folder; with PGHOST/PGPORT/PGUSER/
//                           PGPASSWORD/PGDATABASE set, PostgreSQL as well
#include <QApplication>
#include <QSqlQuery>
#include <cstdio>

#include "bench/benchinstallation.h"
#include "bench/benchtiming.h"
#include "contracts/schema.h"
#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/toolbands.h"
#include "tickets/frmTickets.h"
#include "tickets/schema.h"

using namespace platform::db;

namespace {

// These CATEGORIA numbers are also written out in the DELETE below and in the entry() calls that
// fill the tickets, so a change here has to be made there too.
const int kLists[] = {438, 25, 440};

// The same text goes into the dictionary's STRINGA1 and into the ticket columns, for example
// entry(438, 3) gives "L438-3", so each ticket's state, priority and forecast has its dictionary
// entry.
QString entry(int list, int code) { return QString("L%1-%2").arg(list).arg(code); }

void runQueue(const char* backend, int rowCount) {
  core::Session& s = core::session();
  s.ColLingua = "1";
  s.DataLogin = "150326";
  ConnectionPtr dict, cn;
  RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, s.PathAltro + "DIZIONARI.mdf", QString(), dict, none) != 0)
    return;
  if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + "CONTRATTI.mdf", QString(), cn, none) != 0)
    return;
  // Only the three lists used here are removed from the dictionary, while both ticket tables are
  // emptied, since the row check at the end counts on the seeded tickets alone.
  dict->Execute("DELETE FROM tbControlli WHERE CATEGORIA IN (438, 25, 440)");
  cn->Execute("DELETE FROM tbTicketsColors");
  cn->Execute("DELETE FROM tbTickets");
  for (int list : kLists)
    for (int code = 0; code < 10; ++code) {
      // NUMERO runs from 1 to 10, but RIF1 and RIF2 hold the code from 0 to 9. The colour row
      // below is written with the same CATEGORIA and RIF1.
      dict->Execute(
          "INSERT INTO tbControlli (CATEGORIA, NUMERO, STRINGA1, RIF1, RIF2) VALUES (?, ?, ?, ?, "
          "?)",
          {list, code + 1, entry(list, code), code, QString::number(code)});
      // The colours run from 0x102030 to 0xA141E0, all different, and the flags cycle through 0 to
      // 3.
      cn->Execute(
          "INSERT INTO tbTicketsColors (CATEGORIA, RIF1, COLORE, LIVSEMAF) VALUES (?, ?, ?, ?)",
          {list, code, 0x102030 * (code + 1), code % 4});
    }
  cn->BeginTrans();
  // Each list takes its own decimal digit of the ticket number: ticket 123 gets L438-3, L25-2 and
  // L440-1, so all thousand combinations occur in every thousand tickets. The zero padding makes
  // REQNUM sort as text in number order, up to 99999.
  for (int i = 1; i <= rowCount; ++i)
    cn->Execute(
        "INSERT INTO tbTickets (REQNUM, DATAULTAG, TIPOLOG, CATEG1, CATEG2, NOTA_RICH, NOTA_RISP, "
        "STATO, PRIORITA, PREVISTO, DATA, NOMIN_AG, SOURCE) VALUES (?, '140326', 'TIPO', 'CAT', "
        "'SOTTO', 'RICHIESTA DEL CLIENTE', 'RISPOSTA', ?, ?, ?, '010326', 'ROSSI', 'WEB')",
        {QString("%1").arg(i, 5, 10, QChar('0')), entry(438, i % 10), entry(25, (i / 10) % 10),
         entry(440, (i / 100) % 10)});
  cn->CommitTrans();

  // The columns come from the window itself, so the bare query reads as wide a row as the grid's
  // list.
  const QString sql = "SELECT " + tickets::frmTickets::listColumns() +
                      " FROM tbTickets WHERE CHIUSO = 0 AND RIGETTATO = 0 ORDER BY REQNUM";
  const Timing bare = timed([&] {
    QSqlQuery q = cn->exec(sql);
    long n = 0;
    while (q.next()) n += q.value(0).toLongLong() > 0;
  });

  tickets::frmTickets window;
  ConnectionPtr wcn;
  RecordsetPtr wrs;
  core::ApriDBAdo(&window, window.DatMov, s.PathDitta + "CONTRATTI.mdf", sql, wcn, wrs);
  window.MSHFG_Variables();
  window.show();
  platform::ui::Tool* all = window.ActiveBar31->tool("zVerticale/Tickets", "Tick_All");
  // Events are processed inside the measurement, so work that the click leaves in the event queue
  // is counted too.
  const Timing queue = timed([&] {
    all->click();
    QCoreApplication::processEvents();
  });
  // The extra row is the grid's heading.
  if (window.MSHFG->Rows() != rowCount + 1) std::printf("    the grid missed rows\n");

  std::printf("%s, %d tickets\n", backend, rowCount);
  printTiming("bare list query, read", bare);
  printTiming("Tick_All to the coloured grid", queue);
  printRatio("ratio", bare, queue, "under 3");
}

}  // namespace

int main(int argc, char** argv) {
  return benchMain(
      argc, argv, 20000,
      [] {
        platform::ui::Dialogs::startScript();
        // The tickets live among the contracts' tables.
        contracts::registerSchema();
        tickets::registerSchema();
      },
      runQueue);
}
