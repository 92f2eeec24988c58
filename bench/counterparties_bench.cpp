// The customers window on 50,000 customers, against the bare queries it needs (goal: under
// 2x): ApriAnagCF up to the shown window (the customers' list sorted by name) followed by a
// server search by name that rebuilds the list, against the same list statement and the same
// search statement run bare with the rows a list shows first.
//
//   counterparties_bench [rows]    SQLite, in a temporary folder; with PGHOST/PGPORT/PGUSER/
//                                  PGPASSWORD/PGDATABASE set, PostgreSQL as well
#include <QApplication>
#include <QSqlQuery>
#include <cstdio>

#include "bench/benchinstallation.h"
#include "bench/benchtiming.h"
#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/windows/formaperti.h"
#include "docengine/neighbours.h"
#include "docengine/schema.h"
#include "parties/frmClienti.h"
#include "parties/module.h"
#include "pickers/neighbours.h"
#include "pickers/seeka.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "print/neighbours.h"

using namespace platform::db;

namespace {

constexpr int kFirstRows = 128;

const char* const kList =
    "SELECT CODICE, CODICE_MRC, NOMINATIVO, TELEFONO, FAX, PERS_RIF, SOSP_CF, FATTRIEPC, ULTVEND "
    "FROM tbClienti";

void firstRows(Connection& cn, const QString& sql) {
  QSqlQuery q = cn.exec(sql);
  for (int n = 0; n < kFirstRows && q.next();) ++n;
}

void runCustomers(const char* backend, int rowCount) {
  core::Session& s = core::session();
  s.QrySelCF = true;
  s.FastExe = false;
  ConnectionPtr cf;
  RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + "CLIENTI.mdf", QString(), cf, none) != 0)
    return;
  schema::ensureTable(*cf, QStringLiteral("tbClienti"));
  cf->Execute("DELETE FROM tbClienti");
  cf->BeginTrans();
  for (int i = 1; i <= rowCount; ++i)
    cf->Execute(
        "INSERT INTO tbClienti (CODICE, NOMINATIVO, TELEFONO, PERS_RIF, SOSP_CF) "
        "VALUES (?, ?, ?, ?, 0)",
        {i, QString("CLIENTE %1").arg((i * 7919) % rowCount, 6, 10, QChar('0')),
         QString("02 %1").arg(i), QString("REFERENTE %1").arg(i % 97)});
  cf->CommitTrans();

  const QString search =
      QString::fromLatin1(kList) + " WHERE NOMINATIVO LIKE 'CLIENTE 0123%' ORDER BY NOMINATIVO";
  const Timing bare = timed([&] {
    firstRows(*cf, QString::fromLatin1(kList) + " ORDER BY NOMINATIVO");
    firstRows(*cf, search);
  });
  const Timing window = timed([&] {
    parties::ApriAnagCF(QStringLiteral("C"));
    auto* w = qobject_cast<parties::frmClienti*>(core::formAperti().find("Cinquanta"));
    if (!w) return;
    w->MaskEdBox12->setText("CLIENTE 0123");
    w->ElabRic(w->MaskEdBox12, "NOMINATIVO");
    w->Form_Unload();
    delete w;
  });

  std::printf("%s, %d customers\n", backend, rowCount);
  printTiming("bare list and name search, first rows", bare);
  printTiming("ApriAnagCF and a name search", window);
  printRatio("ratio", bare, window, "under 2");
}

}  // namespace

int main(int argc, char** argv) {
  return benchMain(
      argc, argv, 50000,
      [] {
        platform::ui::Dialogs::startScript();
        docengine::registerSchema();
        docengine::registerNeighbourTables();
        pickers::registerNeighbourTables();
        pickers::registerSelectionTables();
        schema::declare(print::neighbourTables());
        parties::registerModule();
      },
      runCustomers);
}
