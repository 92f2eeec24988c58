// The counterparty picker on 100,000 customers, against the bare queries it needs (goal:
// under 1.5x):
//   - open: SeekCF for an order up to its modal show (the window, the list sorted by name with
//     its record count in the caption, the currencies), against the same two statements run
//     bare with the rows a list shows first, and the count of the customers;
//   - a typed name in list mode (the list's only match is its last row), against a bare loop
//     over the same rows of the recordset;
//   - a typed name in query mode (the list read again from the server and counted), against
//     the bare LIKE query read to its end.
//
//   seekcf_bench [rows]    SQLite, in a temporary folder; with PGHOST/PGPORT/PGUSER/
//                          PGPASSWORD/PGDATABASE set, PostgreSQL as well
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "bench/benchinstallation.h"
#include "bench/benchtiming.h"
#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "docengine/schema.h"
#include "pickers/frmSeekCF.h"
#include "pickers/neighbours.h"
#include "pickers/seekcf.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"

using namespace platform::db;

namespace {

// The rows a list reads when it opens.
constexpr int kFirstRows = 128;

// Runs `act` on the picker once its modal show has started.
void onPicker(std::function<void(pickers::frmSeekCF&)> act) {
  QTimer::singleShot(0, [act] {
    if (auto* p = qobject_cast<pickers::frmSeekCF*>(QApplication::activeModalWidget())) {
      act(*p);
      return;
    }
    onPicker(act);
  });
}

void runPicker(const char* backend, int rowCount) {
  core::Session& s = core::session();
  const QString path = s.PathDitta + "CLIENTI.mdf";
  ConnectionPtr cn;
  RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, path, QString(), cn, none) != 0) return;
  cn->Execute("DELETE FROM tbClienti");
  cn->BeginTrans();
  for (int i = 1; i <= rowCount; ++i)
    cn->Execute(
        "INSERT INTO tbClienti (CODICE, NOMINATIVO, INDIRIZZO, CAP, LOCALITA, PROVINCIA, "
        "CODICEPLUS) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {i, i == rowCount ? QString("ZETA UNICA") : QString("CLIENTE %1").arg(i, 6, 10, QChar('0')),
         QString("VIA %1").arg(i), "20100", "MILANO", "MI", QString("P%1").arg(i)});
  cn->CommitTrans();
  ConnectionPtr varie;
  core::ApriDBAdo(nullptr, nullptr, s.PathAltro + "VARIE.mdf", QString(), varie, none);

  const Timing bareOpen = timed([&] {
    QSqlQuery q = cn->exec("SELECT * FROM tbClienti ORDER BY NOMINATIVO");
    for (int n = 0; n < kFirstRows && q.next();) ++n;
    QSqlQuery c = cn->exec("SELECT COUNT(*) FROM tbClienti");
    c.next();
    QSqlQuery v = varie->exec("SELECT CODICE FROM tbValute");
    while (v.next()) {
    }
  });
  const Timing open = timedBy([] {
    QElapsedTimer t;
    double ms = 0;
    onPicker([&](pickers::frmSeekCF& p) {
      ms = t.nsecsElapsed() / 1e6;
      p.cancel();
    });
    t.start();
    pickers::SeekCF("C", "6");
    return ms;
  });

  // The list loaded to its end, as the typed search reads it; the name is the last row's.
  RecordsetPtr list = Recordset::create();
  list->Open("SELECT * FROM tbClienti ORDER BY NOMINATIVO", cn);
  list->RecordCount();
  const Timing bareLoop = timed([&] {
    list->MoveFirst();
    while (!list->eof()) {
      if (list->field("NOMINATIVO").toString().contains(QLatin1String("ZETA"), Qt::CaseInsensitive))
        break;
      list->MoveNext();
    }
  });
  pickers::frmSeekCF picker;
  picker.vrf->setText("6");
  picker.vrf1->setText("C");
  ConnectionPtr pcn;
  RecordsetPtr prs;
  core::ApriDBAdo(&picker, picker.DatSeekCF, path, "SELECT * FROM tbClienti ORDER BY NOMINATIVO",
                  pcn, prs);
  picker.DatSeekCF->recordset()->RecordCount();
  auto typeName = [&picker](const char* name) {
    picker.MaskEdBox2->blockSignals(true);
    picker.MaskEdBox2->setText(name);
    picker.MaskEdBox2->blockSignals(false);
    picker.ElabRic125(picker.MaskEdBox2, 1);
  };
  const Timing listMode = timed([&] {
    picker.DatSeekCF->recordset()->MoveFirst();
    typeName("ZETA");
  });
  if (picker.DatSeekCF->recordset()->field("CODICE").toLongLong() != rowCount)
    std::printf("    the list search missed the row\n");

  // One name in ten begins with "CLIENTE 01" (CLIENTE 010000 to CLIENTE 019999).
  const Timing bareLike = timed([&] {
    QSqlQuery q = cn->exec("SELECT * FROM tbClienti WHERE NOMINATIVO LIKE 'CLIENTE 01%'");
    long n = 0;
    while (q.next()) n += q.value(0).toLongLong() > 0;
  });
  s.QrySelCF = true;
  const Timing queryMode = timed([&] {
    typeName("CLIENTE 01");
    picker.DatSeekCF->recordset()->RecordCount();
  });
  s.QrySelCF = false;

  std::printf("%s, %d customers\n", backend, rowCount);
  printTiming("bare list, count and currencies", bareOpen);
  printTiming("SeekCF to the modal show", open);
  printRatio("ratio", bareOpen, open, "under 1.5");
  printTiming("bare loop to the last row", bareLoop);
  printTiming("name typed, list mode", listMode);
  printRatio("ratio", bareLoop, listMode, "under 1.5");
  printTiming("bare LIKE query, read", bareLike);
  printTiming("name typed, query mode, counted", queryMode);
  printRatio("ratio", bareLike, queryMode, "under 1.5");
  list->Close();
}

}  // namespace

int main(int argc, char** argv) {
  return benchMain(
      argc, argv, 100000,
      [] {
        platform::ui::Dialogs::startScript();
        docengine::registerSchema();
        pickers::registerNeighbourTables();
      },
      runPicker);
}
