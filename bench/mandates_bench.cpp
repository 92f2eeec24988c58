// The billing run of the mandates window against the bare reads and writes of the same rows:
// 1,000 due contract services of 100 parties (one contract each) into 100 invoices (one
// transaction per invoice: its number, header, rows, the services' period advances, totals and
// payment schedule), as a ratio to one transaction per invoice that reads the same contracts,
// services and parties and writes as many invoice headers and rows and service dates (goal:
// under 3x).
//
//   mandates_bench [services]   SQLite, in a temporary folder; with PGHOST/PGPORT/PGUSER/
//                               PGPASSWORD/PGDATABASE set, PostgreSQL as well
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>

#include "bench/benchinstallation.h"
#include "bench/benchtiming.h"
#include "contracts/frmCCMand.h"
#include "contracts/module.h"
#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dictionary_data.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "docengine/schema.h"
#include "parties/schema.h"
#include "pickers/neighbours.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "print/module.h"

using namespace platform::db;

namespace {

// Seeds contracts whose services are due, bills them once through the real frmCCMand window and
// once with plain SQL, and compares the times. Session values and the dictionary come first, then
// the catalogs, the seeded rows and the two timed lambdas. Billing moves a service's dates forward
// a year, so both lambdas begin with reset, which puts the dates back and removes the invoices;
// their timers start after it. The window is called directly through its methods, with its tag,
// date box and options set beforehand.
constexpr int kServicesPerParty = 10;

ConnectionPtr openBenchCatalog(const QString& path) {
  ConnectionPtr cn;
  RecordsetPtr none;
  // Turns a failure code into a null pointer, which is what the checks in runMandatesBench look
  // for.
  if (core::ApriDBAdo(nullptr, nullptr, path, QString(), cn, none) != 0) return nullptr;
  return cn;
}

void runMandatesBench(const char* backend, int serviceCount) {
  core::Session& s = core::session();
  s.NomeUtente = "BENCH";
  s.NumDec = 2;
  s.NumDecD = 2;
  s.AnnoSuff = "25";
  // 15 December 2025 lies after the services' DATASCAD of 101225, so by this date their period has
  // ended.
  s.DataLogin = "151225";
  s.IsoPaese = "IT";
  s.FmtData6 = "ddmmyy";
  s.ColLingua = "1";
  s.Dizionario = "Default";
  platform::ui::Dialogs::startScript();
  ConnectionPtr dict = openBenchCatalog(s.PathAltro + "DIZIONARI.mdf");
  // The dictionary must load without any message and then be activated before a window is built.
  // The conditions short-circuit, so DizionAC runs only after a successful load, and a failure at
  // any step ends the benchmark without figures.
  if (!dict || !core::loadDictionary(*dict, core::dictionaryDataDir(), nullptr).isEmpty() ||
      core::DizionAC(1) != 0)
    return;
  ConnectionPtr contratti = openBenchCatalog(s.PathDitta + "CONTRATTI.mdf");
  ConnectionPtr fatture = openBenchCatalog(s.PathDitta + "FATTURE.mdf");
  ConnectionPtr anni = openBenchCatalog(s.PathDitta + "ANNI.mdf");
  ConnectionPtr clienti = openBenchCatalog(s.PathDitta + "CLIENTI.mdf");
  ConnectionPtr varie = openBenchCatalog(s.PathAltro + "VARIE.mdf");
  if (!contratti || !fatture || !anni || !clienti || !varie) return;
  for (const auto& [cn, table] :
       std::vector<std::pair<ConnectionPtr, const char*>>{{contratti, "tbContratti"},
                                                          {contratti, "tbElencoServ"},
                                                          {fatture, "tbMovFV25"},
                                                          {fatture, "tbMovvFV25"},
                                                          {anni, "tbSosp"},
                                                          {clienti, "tbClienti"},
                                                          {varie, "tbPagam"}}) {
    schema::ensureTable(*cn, table);
    cn->Execute(QString("DELETE FROM ") + table);
  }
  varie->Execute(
      "INSERT INTO tbPagam (CODICE_PAG, TIPO, NUMERO_RATE, INIZIO_SCAD, INTERVALLO, TP) VALUES "
      "(1, '30/60 FM', 2, 3, 2, 3)");
  // Rounds up, so 1,000 services give 100 parties and 25 give 34 / 10 = 3.
  const int parties = (serviceCount + kServicesPerParty - 1) / kServicesPerParty;
  // One transaction around the whole seeding of contracts and services avoids a commit per insert.
  // The customers go through another connection and are outside it.
  contratti->BeginTrans();
  for (int c = 1; c <= parties; ++c) {
    clienti->Execute(
        "INSERT INTO tbClienti (CODICE, NOMINATIVO, PERC_IVA, ALIQCOD) VALUES (?, ?, 22, 22)",
        {c, QString("CLIENTE %1").arg(c)});
    // Contract c belongs to party c, a pairing the bare loop uses when it selects by CODICE_CF.
    // RETURNING supplies the generated key that links the services to their contract.
    QSqlQuery q = contratti->exec(
        "INSERT INTO tbContratti (CODICE_CF, NOMIN_CF, CODICE_CFF1, CODICE_PAG, RIFCONTR, DATA, "
        "STATO0, STATO) VALUES (?, ?, 0, 1, ?, '010125', 0, 'Attivo') RETURNING NUMERO_DOC",
        {c, QString("CLIENTE %1").arg(c), QString("C-%1").arg(c)});
    const qlonglong contract = q.next() ? q.value(0).toLongLong() : 0;
    q.finish();
    // The second condition stops at the requested total when the last party is incomplete: with 25
    // services, party 3 has 20 before it and receives only five.
    for (int i = 1; i <= kServicesPerParty && (c - 1) * kServicesPerParty + i <= serviceCount; ++i)
      contratti->Execute(
          "INSERT INTO tbElencoServ (NUMERO_DOC, DESCRIZION, UNITA_MIS1, DAFATTUR, STATO, STATO0, "
          "PERIODO, DATADEC, DATASCAD, PREZZ_ACQU, PREZZ_VEND, POSIZ, PERINFATT) VALUES (?, ?, "
          "'NR', 1, 'Attivo', 0, 'Anno', '010125', '101225', 100, 90, ?, 1)",
          {contract, QString("Servizio %1").arg(i), i});
  }
  contratti->CommitTrans();
  // The date update matters as much as the deletes: after a pass the services stand at 010126 to
  // 101226, and without it the next pass would not find them in the same state.
  auto reset = [&] {
    fatture->Execute("DELETE FROM tbMovvFV25");
    fatture->Execute("DELETE FROM tbMovFV25");
    anni->Execute("DELETE FROM tbSosp");
    contratti->Execute("UPDATE tbElencoServ SET DATADEC = '010125', DATASCAD = '101225'");
  };
  // Filled by the window's passes and shown in the result line, where a number other than the
  // party count reveals an incomplete run.
  int invoices = 0;
  const Timing run = timedBy(
      [&] {
        reset();
        // A new window is built for each pass and destroyed when the lambda ends, so no state
        // carries over. Its construction and set-up come before the timer starts.
        contracts::frmCCMand w;
        platform::ui::SetTag(&w, QStringLiteral("Mandati di fatturazione"));
        w.MaskEdBox1->setText(QStringLiteral("010125"));
        w.ElabOpt12378(-1, 0);
        // The reply has to be queued before ElabMandati, which runs to its end inside the timed
        // stretch.
        platform::ui::Dialogs::queueAnswer(platform::ui::vbYes);
        QElapsedTimer t;
        t.start();
        w.ElabMandati();
        const double ms = t.nsecsElapsed() / 1e6;
        QSqlQuery q = fatture->exec("SELECT COUNT(*) FROM tbMovFV25");
        invoices = q.next() ? q.value(0).toInt() : 0;
        return ms;
      },
      3);
  // The bare work: per invoice, its contract, services and party read, a header and the rows
  // written, the services' dates moved, in one transaction.
  const Timing bare = timedBy(
      [&] {
        reset();
        QElapsedTimer t;
        t.start();
        for (int c = 1; c <= parties; ++c) {
          // Invoices and services live on different connections, so both get a transaction, and
          // both are committed once per party.
          fatture->BeginTrans();
          contratti->BeginTrans();
          // The party's values are not used; the row is fetched only so that the bare side pays
          // for the same read.
          QSqlQuery party = clienti->exec("SELECT * FROM tbClienti WHERE CODICE = ?", {c});
          party.next();
          party.finish();
          QSqlQuery h = fatture->exec(
              "INSERT INTO tbMovFV25 (NUMERO, NUMEROBIS, DATA, CODICE_CF, CODICE_PAG) VALUES (?, "
              "'', '151225', ?, 1) RETURNING NUMERO_DOC",
              {c, c});
          // The two inserts per service below carry this key, so the header has to be written
          // before its rows.
          const qlonglong invoice = h.next() ? h.value(0).toLongLong() : 0;
          h.finish();
          QSqlQuery services = contratti->exec(
              "SELECT tbElencoServ.*, tbContratti.RIFCONTR FROM tbContratti INNER JOIN "
              "tbElencoServ ON tbContratti.NUMERO_DOC = tbElencoServ.NUMERO_DOC WHERE "
              "tbContratti.CODICE_CF = ? ORDER BY POSIZ",
              {c});
          QList<QVariantList> rows;
          QList<qlonglong> keys;
          while (services.next()) {
            // The key of a service is kept for the date update, while the reading goes on.
            // Updating inside the loop would change tbElencoServ under the open query.
            keys << services.value(QStringLiteral("SQZ")).toLongLong();
            // A service yields two invoice rows, a period line and its description, so ten
            // services make 20 rows but only ten date updates. The period text is fixed and agrees
            // with the new dates written below.
            rows << QVariantList{invoice, QStringLiteral("Periodo dal 01-01-26 al 10-12-26")}
                 << QVariantList{invoice, services.value(QStringLiteral("DESCRIZION"))};
          }
          services.finish();
          for (const QVariantList& r : rows)
            fatture->Execute(
                "INSERT INTO tbMovvFV25 (NUMERO_DOC, DESCRIZION, QUANTITA, PREZZ_VEND, "
                "CODICE_IVA) VALUES (?, ?, 1, 90, 22)",
                r);
          // Writes literal dates one year on from the seeded 010125 and 101225, so no date
          // arithmetic enters the bare figure.
          for (qlonglong k : keys)
            contratti->Execute(
                "UPDATE tbElencoServ SET DATADEC = '010126', DATASCAD = '101226' WHERE SQZ = ?",
                {k});
          contratti->CommitTrans();
          fatture->CommitTrans();
        }
        return t.nsecsElapsed() / 1e6;
      },
      3);
  std::printf("%s, %d contract services of %d parties into %d invoices\n", backend, serviceCount,
              parties, invoices);
  printTiming("bare reads and writes", bare);
  printTiming("billing mandates run", run);
  printRatio("ratio", bare, run, "under 3");
  platform::ui::Dialogs::stopScript();
}

}  // namespace

// The default of 1,000 services gives 100 invoices. The registrations cover the modules whose
// tables and windows the run uses.
int main(int argc, char** argv) {
  return benchMain(
      argc, argv, 1000,
      [] {
        docengine::registerSchema();
        pickers::registerNeighbourTables();
        parties::registerSchema();
        print::registerModule();
        contracts::registerModule();
      },
      runMandatesBench);
}
