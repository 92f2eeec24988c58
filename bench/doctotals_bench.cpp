// Document totals against one read of the same rows: CalcTotMov1 over a sales invoice of
// 1,000 rows with five VAT rates (it reads the rows once, after one requery, and the
// accounting parameters with one query) as a ratio to a requery of the rows recordset alone
// (goal: under 3x).
//
//   doctotals_bench [rows]    SQLite, in a temporary folder; with PGHOST/PGPORT/PGUSER/
//                             PGPASSWORD/PGDATABASE set, PostgreSQL as well
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/benchinstallation.h"
#include "bench/benchtiming.h"
#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/schema.h"
#include "core/session/session.h"
#include "docengine/schema.h"
#include "docengine/totals.h"
#include "platform/db/catalogcreation.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"

using namespace platform::db;

namespace {

void runTotals(const char* backend, int rowCount) {
  const ConnectionPtr cn = benchCatalog("FATTURE.mdf", {"tbMovFV25", "tbMovvFV25"});
  if (!cn || !benchAccountParams()) return;

  cn->Execute("DELETE FROM tbMovvFV25");
  cn->Execute("DELETE FROM tbMovFV25");
  auto head = Recordset::create();
  head->Open("SELECT * FROM tbMovFV25 WHERE 1 = 0", cn);
  head->AddNew();
  head->field("NUMERO") = 1;
  head->field("DATA") = "150325";
  head->field("SCONTO1") = 3.5;
  head->field("BOLLI") = 2;
  head->Update();
  const qlonglong id = head->field("NUMERO_DOC").toLongLong();
  insertBenchInvoiceRows(
      *cn, rowCount,
      "INSERT INTO tbMovvFV25 (NUMERO_DOC, NUMERO, ALIQCOD, CODICE_IVA, "
      "QUANTITA, PREZZ_ACQU, VALUTA, PREZZ_VEND) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
      [&](int i, const BenchInvoiceRow& row) {
        return QVariantList{id, 1, row.code, row.rate, 1 + i % 4, 1.0, 1.0, row.amount};
      });

  auto rows = Recordset::create();
  rows->Open("SELECT * FROM tbMovvFV25 WHERE NUMERO_DOC = ? ORDER BY SQZ", cn, adOpenKeyset,
             adLockOptimistic, {id});
  const Timing read = timed([&] { rows->Requery(); }, 7);
  const Timing totals = timed(
      [&] {
        double mode = 0, conai = 0, iva = 0;
        docengine::CalcTotMov1(*head, *rows, mode, conai, iva, head->field("BOLLI").Value(), 0, 0,
                               0, 0, "10");
      },
      7);
  head->CancelUpdate();
  std::printf("%s, %d rows\n", backend, rowCount);
  printTiming("one read (requery)", read);
  printTiming("CalcTotMov1", totals);
  printRatio("ratio", read, totals, "under 3");
  rows->Close();
  head->Close();
}

}  // namespace

int main(int argc, char** argv) {
  return benchMain(
      argc, argv, 1000, [] { docengine::registerSchema(); }, runTotals);
}
