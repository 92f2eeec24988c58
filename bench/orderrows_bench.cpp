// A price cell committed on the last row of a 1,000-row customer order in the real order window
// (the row's prices recomputed, the row saved, its discount amount written and the totals boxes
// adjusted) as a ratio to a bare single-row update of the same row (goal: under 5x).
//
//   orderrows_bench [rows]    SQLite, in a temporary folder; with PGHOST/PGPORT/PGUSER/
//                             PGPASSWORD/PGDATABASE set, PostgreSQL as well
#include <QAbstractItemModel>
#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/benchinstallation.h"
#include "bench/benchtiming.h"
#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/windows/formaperti.h"
#include "core/windows/openers.h"
#include "docengine/schema.h"
#include "orders/frmPrdPO.h"
#include "orders/module.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/sstab.h"

using namespace platform::db;

namespace {

void runRows(const char* backend, int rowCount) {
  const core::Session& s = core::session();
  ConnectionPtr cn;
  RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + "MOVIMENT.mdf", QString(), cn, none) != 0)
    return;
  for (const char* t : {"tbMovOC", "tbMovvOC", "tbDocc"}) schema::ensureTable(*cn, t);
  ConnectionPtr varie;
  if (core::ApriDBAdo(nullptr, nullptr, s.PathAltro + "VARIE.mdf", QString(), varie, none) != 0)
    return;
  schema::ensureTable(*varie, "tbPagam");
  cn->Execute("DELETE FROM tbMovvOC");
  cn->Execute("DELETE FROM tbMovOC");
  auto head = Recordset::create();
  head->Open("SELECT * FROM tbMovOC WHERE 1 = 0", cn);
  head->AddNew();
  for (const auto& [field, value] : {std::pair<const char*, QVariant>{"NUMERO", 1},
                                     {"RUNDOC", 0},
                                     {"NOMIN_CF", "ROSSI"},
                                     {"PERC_IVA", 22.0},
                                     {"RICARSCON", 1},
                                     {"NUMDEC", 2},
                                     {"DATA", "150325"}})
    head->field(field) = value;
  head->Update();
  const qlonglong id = head->field("NUMERO_DOC").toLongLong();
  head->Close();
  insertBenchInvoiceRows(
      *cn, rowCount,
      "INSERT INTO tbMovvOC (NUMERO_DOC, NUMERO, DESCRIZION, CODICE_IVA, QUANTITA2, QUANTITA, "
      "QUANTITA1, PREZZ_ACQU, VALUTA, SCON_RICAR, PREZZ_VEND, RUN, ESCL, DATACONS) "
      "VALUES (?, 0, 'RIGA', ?, 2, 2, 2, ?, 1, 0, ?, 0, 0, '150325')",
      [&](int, const BenchInvoiceRow& row) {
        return QVariantList{id, row.rate, row.amount, 2 * row.amount};
      });

  QVariantList args{QVariant::fromValue<QObject*>(nullptr),
                    6,
                    QVariant::fromValue<QObject*>(nullptr),
                    QString(),
                    QStringLiteral("Ordini"),
                    0};
  core::openWindow(QStringLiteral("ApriGestOrdini"), args);
  auto* w = qobject_cast<orders::frmPrdPO*>(core::formAperti().find(QStringLiteral("Sei")));
  if (!w) return;
  w->SSTab1->setTab(1);
  w->OnOff(true);
  platform::ui::DataGrid* grid = w->GridMovv;
  const int last = w->DatMovv->recordset()->RecordCount() - 1;
  grid->setRow(last);
  QAbstractItemModel* model = grid->model();
  int turn = 0;
  // The first discount typed, as the grid's editor hands it over, then the edit's end.
  const Timing commit = timed(
      [&] {
        model->setData(model->index(last, 9), QString::number(5 + (turn++ % 2) * 5), Qt::EditRole);
        Q_EMIT grid->afterColEdit(9);
      },
      15);
  RecordsetPtr rows = w->DatMovv->recordset();
  const Timing bare = timed(
      [&] {
        rows->field("SCON_RICAR") = double(5 + (turn++ % 2) * 5);
        rows->Update();
      },
      15);
  std::printf("%s, %d rows\n", backend, rowCount);
  printTiming("bare row update", bare);
  printTiming("price cell committed", commit);
  printRatio("ratio", bare, commit, "under 5");
  w->SSTab1->setTab(0);
  w->close();
  QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
  return benchMain(
      argc, argv, 1000,
      [] {
        docengine::registerSchema();
        orders::registerModule();
        // A box the window would show answers at once.
        platform::ui::Dialogs::startScript();
      },
      runRows);
}
