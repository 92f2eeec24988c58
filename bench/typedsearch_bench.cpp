// Typed searches of the lists on 100,000 articles:
//   - ElaboraRicerca on a loaded list whose only match is its last row, against a bare loop
//     over the same rows of the recordset (goal: under 3x);
//   - the article search of the code-table picker with query by selection (VerSqlMg, the list
//     read again from the server and counted), against the bare LIKE query read to its end
//     (goal: under 1.5x).
//
//   typedsearch_bench [rows]    SQLite, in a temporary folder; with PGHOST/PGPORT/PGUSER/
//                               PGPASSWORD/PGDATABASE set, PostgreSQL as well
#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/benchinstallation.h"
#include "bench/benchtiming.h"
#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/typedsearch.h"
#include "core/session/session.h"
#include "docengine/schema.h"
#include "pickers/frmSeekXXX.h"
#include "platform/db/catalogcreation.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"

using namespace platform::db;

namespace {

void runSearches(const char* backend, int rowCount) {
  core::Session& s = core::session();
  const QString path = s.PathDitta + "ARTICOLI.mdf";
  ConnectionPtr cn;
  RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, path, QString(), cn, none) != 0) return;
  cn->Execute("DELETE FROM tbArticoli");
  cn->BeginTrans();
  for (int i = 1; i <= rowCount; ++i)
    cn->Execute("INSERT INTO tbArticoli (NUMERO, CODICE, DESCRIZION) VALUES (?, ?, ?)",
                {i, QString("A%1").arg(i, 6, 10, QChar('0')),
                 i == rowCount ? QString("raccordo unico") : QString("articolo %1").arg(i)});
  cn->CommitTrans();

  // The loaded list, read to its end as a list window's grid and counter read it.
  auto list = Recordset::create();
  list->Open("SELECT NUMERO, CODICE, DESCRIZION FROM tbArticoli ORDER BY NUMERO", cn);
  list->RecordCount();
  QLineEdit field;
  const Timing loop = timed([&] {
    list->MoveFirst();
    while (!list->eof()) {
      if (list->field("DESCRIZION")
              .toString()
              .contains(QLatin1String("unico"), Qt::CaseInsensitive))
        break;
      list->MoveNext();
    }
  });
  const Timing search = timed([&] {
    list->MoveFirst();
    field.setText("unico");
    core::ElaboraRicerca(list, &field, "DESCRIZION LIKE '");
  });
  if (list->field("NUMERO").toLongLong() != rowCount)
    std::printf("    ElaboraRicerca missed the row\n");

  // One code in ten begins with "A01" (A010000 to A019999).
  const QString bareSql =
      "SELECT NUMERO, CODICE, DESCRIZION FROM tbArticoli WHERE CODICE LIKE 'A01%' ORDER BY CODICE";
  const Timing bare = timed([&] {
    QSqlQuery q = cn->exec(bareSql);
    long n = 0;
    while (q.next()) n += q.value(0).toLongLong() > 0;
  });
  pickers::frmSeekXXX picker;
  platform::ui::SetTag(&picker, "Articoli di Magazzino");
  ConnectionPtr pcn;
  RecordsetPtr prs;
  core::ApriDBAdo(&picker, picker.DatXXX, path, "SELECT NUMERO, CODICE, DESCRIZION FROM tbArticoli",
                  pcn, prs);
  s.QrySel = true;
  const Timing mg = timed([&] {
    picker.MaskEdBox1->blockSignals(true);
    picker.MaskEdBox1->setText("A01");
    picker.MaskEdBox1->blockSignals(false);
    picker.VerSqlMg(picker.MaskEdBox1, "CODICE");
    picker.DatXXX->recordset()->RecordCount();
  });
  s.QrySel = false;

  std::printf("%s, %d articles\n", backend, rowCount);
  printTiming("bare loop to the last row", loop);
  printTiming("ElaboraRicerca", search);
  printRatio("ratio", loop, search, "under 3");
  printTiming("bare LIKE query, read", bare);
  printTiming("VerSqlMg (QrySel), counted", mg);
  printRatio("ratio", bare, mg, "under 1.5");
  list->Close();
}

}  // namespace

int main(int argc, char** argv) {
  return benchMain(
      argc, argv, 100000,
      [] {
        platform::ui::Dialogs::startScript();
        docengine::registerSchema();
      },
      runSearches);
}
