// Deferred invoicing in the batch runs window against the bare reads and writes of the same
// rows: 500 delivery notes of five rows each, ten notes a customer, into summary invoices (one
// transaction per invoice: its number, header, rows, the notes' marks, totals and payment
// schedule), as a ratio to one transaction per invoice that reads the same notes and rows and
// writes as many invoice headers and rows and note marks (goal: under 3x).
//
//   invoicing_bench [notes]   SQLite, in a temporary folder; with PGHOST/PGPORT/PGUSER/
//                             PGPASSWORD/PGDATABASE set, PostgreSQL as well
#include <QCheckBox>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>

#include "accounting/batchopeners.h"
#include "accounting/frmCtFVA.h"
#include "accounting/module.h"
#include "bench/benchinstallation.h"
#include "bench/benchtiming.h"
#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/windows/formaperti.h"
#include "docengine/schema.h"
#include "parties/schema.h"
#include "pickers/neighbours.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "print/module.h"

using namespace platform::db;

namespace {

// Seeds a company with delivery notes, then times two ways of turning them into invoices and
// prints both timings with their ratio. runInvoicingBench opens the catalogs, empties and fills
// the tables, and gives timedBy two lambdas: one presses a toolbar button of the real frmCtFVA
// window, the other issues plain SQL. Both call the shared reset lambda first and start their
// timer only after it, so they meet the same unbilled notes and the clean-up stays out of the
// figures. main hands the schema registrations and this body to benchMain.
constexpr int kRowsPerNote = 5;
// Fixes the size of an invoice: ten notes of five rows make 50 rows for a customer, and 500 notes
// make 50 customers.
constexpr int kNotesPerCustomer = 10;

ConnectionPtr openBenchCatalog(const QString& path) {
  ConnectionPtr cn;
  RecordsetPtr none;
  // A non-zero code from ApriDBAdo becomes a null pointer here, so the caller can check its
  // catalogs with plain null tests.
  if (core::ApriDBAdo(nullptr, nullptr, path, QString(), cn, none) != 0) return nullptr;
  return cn;
}

void runInvoicingBench(const char* backend, int noteCount) {
  core::Session& s = core::session();
  // The session is shared state, so it is filled before the window opens. DataLogin is 15 March
  // 2025 in ddmmyy form, five days after the notes' date of 100325, and AnnoSuff matches the 25
  // that ends the yearly table names.
  s.NomeUtente = "BENCH";
  s.NumDec = 2;
  s.AnnoSuff = "25";
  s.DataLogin = "150325";
  s.IsoPaese = "IT";
  s.FmtData6 = "ddmmyy";
  // Must precede the queueAnswer calls below, which supply the replies to the run's questions in
  // place of a user.
  platform::ui::Dialogs::startScript();
  ConnectionPtr bolle = openBenchCatalog(s.PathDitta + "BOLLE.mdf");
  ConnectionPtr fatture = openBenchCatalog(s.PathDitta + "FATTURE.mdf");
  ConnectionPtr anni = openBenchCatalog(s.PathDitta + "ANNI.mdf");
  ConnectionPtr clienti = openBenchCatalog(s.PathDitta + "CLIENTI.mdf");
  ConnectionPtr contab = openBenchCatalog(s.PathDitta + "CONTAB.mdf");
  ConnectionPtr varie = openBenchCatalog(s.PathAltro + "VARIE.mdf");
  if (!bolle || !fatture || !anni || !clienti || !contab || !varie) return;
  for (const auto& [cn, table] :
       std::vector<std::pair<ConnectionPtr, const char*>>{{bolle, "tbMov25"},
                                                          {bolle, "tbMovv25"},
                                                          {fatture, "tbMovFV25"},
                                                          {fatture, "tbMovvFV25"},
                                                          {anni, "tbSosp"},
                                                          {clienti, "tbClienti"},
                                                          {contab, "tbCaus"},
                                                          {varie, "tbPagam"},
                                                          {varie, "tbCausaliMg"}}) {
    // The table has to exist before the DELETE can run on it. Emptying it also removes rows left
    // by an earlier run on the same database.
    schema::ensureTable(*cn, table);
    cn->Execute(QString("DELETE FROM ") + table);
  }
  varie->Execute(
      "INSERT INTO tbPagam (CODICE_PAG, TIPO, NUMERO_RATE, INIZIO_SCAD, INTERVALLO, TP) VALUES "
      "(1, '30/60 FM', 2, 3, 2, 3)");
  // Rounds up so that an incomplete last group still gets its customer: 500 notes give 509 / 10 =
  // 50, and 501 give 510 / 10 = 51.
  const int customers = (noteCount + kNotesPerCustomer - 1) / kNotesPerCustomer;
  for (int c = 1; c <= customers; ++c)
    clienti->Execute("INSERT INTO tbClienti (CODICE, NOMINATIVO, FATTRIEPC) VALUES (?, ?, 1)",
                     {c, QString("CLIENTE %1").arg(c)});
  bolle->BeginTrans();
  for (int n = 1; n <= noteCount; ++n) {
    // Integer division keeps consecutive notes together: notes 1 to 10 go to customer 1, and note
    // 11 gives 10 / 10 + 1 = 2.
    const int customer = (n - 1) / kNotesPerCustomer + 1;
    // The literal totals agree with the rows inserted below: five rows of 1 x 50 make 250, and 22%
    // of that is 55. A change to kRowsPerNote or to the price needs a change here too. The payment
    // code 1 refers to the tbPagam row seeded above.
    QSqlQuery q = bolle->exec(
        "INSERT INTO tbMov25 (NUMERO, NUMEROBIS, DATA, CODICE_CF, NOMIN_CF, CODICE_PAG, "
        "CODICE_CAUS, TIPO_CAUS, CLFR_CAUS, RUNDOC, TOTXXX, TOTIVA) VALUES (?, '', '100325', ?, ?, "
        "1, 1, 'S', 'C', 0, 250, 55) RETURNING NUMERO_DOC",
        {n, customer, QString("CLIENTE %1").arg(customer)});
    // The key is generated by the insert and comes back through RETURNING; the note's rows need it
    // as their NUMERO_DOC.
    const qlonglong doc = q.next() ? q.value(0).toLongLong() : 0;
    q.finish();
    for (int r = 1; r <= kRowsPerNote; ++r)
      bolle->Execute(
          "INSERT INTO tbMovv25 (NUMERO_DOC, NUMERO, DESCRIZION, QUANTITA, PREZZ_VEND, "
          "CODICE_IVA, NOFATT) VALUES (?, ?, ?, 1, 50, 22, 0)",
          {doc, r, QString("Articolo %1").arg(r)});
  }
  bolle->CommitTrans();
  // Undoes what a pass leaves behind. Without clearing RUNDOC, the second pass would find notes
  // already marked as invoiced, and without the deletes the invoice count would grow from pass to
  // pass.
  auto reset = [&] {
    fatture->Execute("DELETE FROM tbMovvFV25");
    fatture->Execute("DELETE FROM tbMovFV25");
    anni->Execute("DELETE FROM tbSosp");
    bolle->Execute("UPDATE tbMov25 SET RUNDOC = 0, NOTE = NULL");
  };
  int invoices = 0;
  const Timing run = timedBy(
      [&] {
        reset();
        if (accounting::ApriAutoFattureDiff() != 0) return 0.0;
        auto* w = qobject_cast<accounting::frmCtFVA*>(
            core::formAperti().find(QStringLiteral("Diciasette")));
        // The cast gives null both when no open form has that name and when the form is of another
        // class; the pass then reports 0 ms.
        if (!w) return 0.0;
        w->Check1->setChecked(true);
        // Two answers are queued because the run consumes them in order, and they must be in place
        // before the click.
        platform::ui::Dialogs::queueAnswer(platform::ui::vbYes);
        platform::ui::Dialogs::queueAnswer(platform::ui::vbYes);
        QElapsedTimer t;
        t.start();
        w->toolById(5)->click();
        // Read straight after click() returns, so the figure covers the work done inside the click
        // and leaves out opening the window, counting the invoices and closing the window.
        const double ms = t.nsecsElapsed() / 1e6;
        QSqlQuery q = fatture->exec("SELECT COUNT(*) FROM tbMovFV25");
        invoices = q.next() ? q.value(0).toInt() : 0;
        platform::ui::CloseWindow(w);
        return ms;
      },
      3);
  // The bare work: per invoice, its notes and their rows read, a header and the rows written,
  // the notes marked, in one transaction.
  const Timing bare = timedBy(
      [&] {
        reset();
        QElapsedTimer t;
        t.start();
        for (int c = 1; c <= customers; ++c) {
          // Invoices and notes are written through two connections, so a transaction is opened on
          // both to keep one commit per customer on either side.
          fatture->BeginTrans();
          bolle->BeginTrans();
          QSqlQuery h = fatture->exec(
              "INSERT INTO tbMovFV25 (NUMERO, NUMEROBIS, DATA, CODICE_CF, CODICE_PAG) VALUES (?, "
              "'', '150325', ?, 1) RETURNING NUMERO_DOC",
              {c, c});
          const qlonglong invoice = h.next() ? h.value(0).toLongLong() : 0;
          h.finish();
          QSqlQuery notes =
              bolle->exec("SELECT * FROM tbMov25 WHERE CODICE_CF = ? ORDER BY NUMERO", {c});
          // Takes the key by position from a SELECT *, so NUMERO_DOC has to remain the first
          // column of tbMov25.
          QList<qlonglong> docs;
          while (notes.next()) docs << notes.value(0).toLongLong();
          notes.finish();
          for (qlonglong doc : docs) {
            QSqlQuery rows =
                bolle->exec("SELECT * FROM tbMovv25 WHERE NUMERO_DOC = ? ORDER BY SQZ", {doc});
            // The rows are gathered in memory and the query finished before the inserts start, so
            // no read is still open while writing. The values stand in the order of the insert's
            // six placeholders, with the new invoice's key replacing the note's.
            QList<QVariantList> copied;
            while (rows.next())
              copied << QVariantList{invoice,
                                     rows.value(QStringLiteral("NUMERO")),
                                     rows.value(QStringLiteral("DESCRIZION")),
                                     rows.value(QStringLiteral("QUANTITA")),
                                     rows.value(QStringLiteral("PREZZ_VEND")),
                                     rows.value(QStringLiteral("CODICE_IVA"))};
            rows.finish();
            for (const QVariantList& r : copied)
              fatture->Execute(
                  "INSERT INTO tbMovvFV25 (NUMERO_DOC, NUMERO, DESCRIZION, QUANTITA, PREZZ_VEND, "
                  "CODICE_IVA) VALUES (?, ?, ?, ?, ?, ?)",
                  r);
            bolle->Execute("UPDATE tbMov25 SET RUNDOC = 1 WHERE NUMERO_DOC = ?", {doc});
          }
          bolle->CommitTrans();
          fatture->CommitTrans();
        }
        return t.nsecsElapsed() / 1e6;
      },
      3);
  // The invoice count comes from the window's last completed pass. With 500 notes it should equal
  // the 50 customers; a 0 shows that the window never produced anything.
  std::printf("%s, %d delivery notes of %d rows into %d summary invoices\n", backend, noteCount,
              kRowsPerNote, invoices);
  printTiming("bare reads and writes", bare);
  printTiming("deferred invoicing run", run);
  printRatio("ratio", bare, run, "under 3");
  platform::ui::Dialogs::stopScript();
}

}  // namespace

// 500 is the note count used when the command line gives none. ensureTable receives bare table
// names, so the definitions have to come from these registrations.
int main(int argc, char** argv) {
  return benchMain(
      argc, argv, 500,
      [] {
        docengine::registerSchema();
        pickers::registerNeighbourTables();
        parties::registerSchema();
        print::registerModule();
        accounting::registerModule();
      },
      runInvoicingBench);
}
