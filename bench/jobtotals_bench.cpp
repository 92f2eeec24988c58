// Job-order totals against one read of the same rows: the card's "Calcola" engine (the totals
// in the job-order mode and the final offer from the costs) over a job order of 1,000 article
// and labour rows with five VAT rates, as a ratio to a requery of the rows recordset alone
// (goal: under 3x).
//
//   jobtotals_bench [rows]    SQLite, in a temporary folder; with PGHOST/PGPORT/PGUSER/
//                             PGPASSWORD/PGDATABASE set, PostgreSQL as well
#include <QApplication>
#include <cstdio>

#include "bench/benchinstallation.h"
#include "bench/benchtiming.h"
#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "docengine/schema.h"
#include "joborders/commtotals.h"
#include "joborders/schema.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"

using namespace platform::db;

namespace {

void runTotals(const char* backend, int rowCount) {
  const ConnectionPtr cn = benchCatalog("COMMESSE.mdf", {"tbCom25", "tbComm25"});
  if (!cn || !benchAccountParams()) return;

  cn->Execute("DELETE FROM tbComm25");
  cn->Execute("DELETE FROM tbCom25");
  auto head = Recordset::create();
  head->Open("SELECT * FROM tbCom25 WHERE 1 = 0", cn);
  head->AddNew();
  head->field("NUMERO") = 1;
  head->field("DATA") = "150325";
  head->field("QTAPROD") = 10;
  head->field("CALCQTA1") = 0;
  head->field("SPEDIZ") = 20;
  head->field("RICARICO") = 10;
  head->field("CALCOF") = 1;
  head->field("SCONTO1") = 0;
  head->Update();
  const qlonglong id = head->field("NUMERO_DOC").toLongLong();
  insertBenchInvoiceRows(
      *cn, rowCount,
      "INSERT INTO tbComm25 (NUMERO_DOC, TIPO, NUMERO, ALIQCOD, CODICE_IVA, QUANTITA, VALUTA, "
      "PREZZ_ACQU, PREZZ_VEND, COSTOCNS, DATACONS) VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?, ?, "
      "'150325')",
      [&](int i, const BenchInvoiceRow& row) {
        const bool labour = i % 3 == 0;
        return QVariantList{id,  labour ? "L" : "A", 1,  row.code, row.rate, 1 + i % 4,
                            1.0, row.amount,         1.0};
      });

  auto rows = Recordset::create();
  rows->Open("SELECT * FROM tbComm25 WHERE NUMERO_DOC = ? ORDER BY SQZ", cn, adOpenKeyset,
             adLockOptimistic, {id});
  const Timing read = timed([&] { rows->Requery(); }, 7);
  const Timing totals = timed([&] { joborders::CalcTotJob(3000, *head, *rows); }, 7);
  head->CancelUpdate();
  std::printf("%s, %d rows\n", backend, rowCount);
  printTiming("one read (requery)", read);
  printTiming("CalcTot", totals);
  printRatio("ratio", read, totals, "under 3");
  rows->Close();
  head->Close();
}

}  // namespace

int main(int argc, char** argv) {
  return benchMain(
      argc, argv, 1000,
      [] {
        docengine::registerSchema();
        joborders::registerSchema();
      },
      runTotals);
}
