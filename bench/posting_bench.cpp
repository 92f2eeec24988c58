// The posting of a document against the bare reads and writes of the same rows: GestPNota1
// posting again a sales invoice of 1,000 rows with five VAT rates and twenty row accounts (it
// reads the rows once and rewrites the entry's lines, register rows and open items in one
// transaction) as a ratio to one transaction that reads the same rows and writes and deletes
// as many lines, register rows and open items (goal: under 3x).
//
//   posting_bench [rows]      SQLite, in a temporary folder; with PGHOST/PGPORT/PGUSER/
//                             PGPASSWORD/PGDATABASE set, PostgreSQL as well
#include <QSqlQuery>
#include <cstdio>

#include "accounting/frmCtFV.h"
#include "accounting/installation.h"
#include "accounting/schema.h"
#include "bench/benchinstallation.h"
#include "bench/benchtiming.h"
#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "docengine/schema.h"
#include "parties/schema.h"
#include "pickers/neighbours.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"

using namespace platform::db;

namespace {

// Yields null when ApriDBAdo reports anything but 0, which lets the caller open several catalogs
// and test them together.
ConnectionPtr openCatalog(const QString& file) {
  ConnectionPtr cn;
  RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, core::session().PathDitta + file, QString(), cn, none) != 0)
    return nullptr;
  return cn;
}

// Takes the first column of the first row; a query without a row counts as 0.
int count(Connection& cn, const QString& sql) {
  QSqlQuery q = cn.exec(sql);
  return q.next() ? q.value(0).toInt() : 0;
}

// Builds an empty set of books with one invoice, posts it once outside the timing, then times the
// posting again. The first posting puts the entry in place to be replaced and leaves the rows
// whose counts set the size of the bare work.
void runPosting(const char* backend, int rowCount) {
  core::Session& s = core::session();
  s.NumDec = 2;
  // The tables prepared below carry the same suffix (tbPNota25, tbMovFV25) and the dates fall in
  // that year, so these must change together.
  s.AnnoSuff = "25";
  s.DataLogin = "150325";
  s.FmtData6 = "ddmmyy";
  s.IvaCod = 22;
  platform::ui::Dialogs::startScript();
  ConnectionPtr cn = openCatalog("FATTURE.mdf");
  ConnectionPtr contab = openCatalog("CONTAB.mdf");
  ConnectionPtr pn = openCatalog("CONTABPN.mdf");
  ConnectionPtr anni = openCatalog("ANNI.mdf");
  ConnectionPtr varie;
  RecordsetPtr none;
  // VARIE is opened only once the other four catalogs are there, as the conditions are tested from
  // left to right.
  if (!cn || !contab || !pn || !anni ||
      core::ApriDBAdo(nullptr, nullptr, s.PathAltro + "VARIE.mdf", QString(), varie, none) != 0)
    return;
  schema::ensureTable(*varie, "tbPagam");
  varie->Execute("DELETE FROM tbPagam");
  // Code 1 is what the document refers to, through CODICE_PAG in its head and the terms variable
  // passed to the posting.
  varie->Execute(
      "INSERT INTO tbPagam (CODICE_PAG, TIPO, NUMERO_RATE, INIZIO_SCAD, INTERVALLO, TP) VALUES "
      "(1, '30/60 FM', 2, 3, 2, 3)");
  for (const char* t : {"tbVincoli", "tbRegistri", "tbPConti", "tbCaus", "tbCauss"}) {
    schema::ensureTable(*contab, t);
    contab->Execute(QString("DELETE FROM ") + t);
  }
  contab->Execute("INSERT INTO tbVincoli (PVALQB, PVALPB, PVALQI, PVALPI) VALUES (15, 0, 22, 22)");
  // The accounts are installed into tables just emptied, so rows of an earlier run against the
  // same server do not mix in. A non-empty answer ends the benchmark.
  if (!accounting::installAccounting(*contab).isEmpty()) return;
  // Makes accounts 820001 to 820020, the same range the invoice rows use in PCPART.
  for (int a = 0; a < 20; ++a)
    contab->Execute("INSERT INTO tbPConti (CODCONTO, DESCR1) VALUES (?, 'RICAVI')",
                    {QString::number(820001 + a)});
  for (const char* t : {"tbPNota25", "tbPNotaa25", "tbRegIva25"}) {
    schema::ensureTable(*pn, t);
    pn->Execute(QString("DELETE FROM ") + t);
  }
  for (const char* t : {"tbPartite", "tbSosp"}) {
    schema::ensureTable(*anni, t);
    anni->Execute(QString("DELETE FROM ") + t);
  }
  schema::ensureTable(*cn, "tbMovFV25");
  schema::ensureTable(*cn, "tbMovvFV25");
  cn->Execute("DELETE FROM tbMovvFV25");
  cn->Execute("DELETE FROM tbMovFV25");
  auto head = Recordset::create();
  // The condition matches nothing: the recordset opens with the table's columns and no rows, ready
  // for AddNew.
  head->Open("SELECT * FROM tbMovFV25 WHERE 1 = 0", cn);
  head->AddNew();
  for (const auto& [column, value] :
       std::vector<std::pair<const char*, QVariant>>{{"NUMERO", 1},
                                                     {"DATA", "150325"},
                                                     {"CODICE_CF", 1234},
                                                     {"NOMIN_CF", "ROSSI"},
                                                     {"CODICE_PAG", 1},
                                                     {"TIPO_CAUS", "S"},
                                                     {"CLFR_CAUS", "C"},
                                                     {"GESTPART", 1},
                                                     {"CAMBIO", 1.0}})
    head->field(column) = value;
  head->Update();
  // The key is read only after Update has saved the new head; the invoice rows need it as their
  // NUMERO_DOC.
  const qlonglong id = head->field("NUMERO_DOC").toLongLong();
  insertBenchInvoiceRows(
      *cn, rowCount,
      "INSERT INTO tbMovvFV25 (NUMERO_DOC, ALIQCOD, CODICE_IVA, PREZZ_VEND, PCPART) VALUES (?, ?, "
      "?, ?, ?)",
      [&](int i, const BenchInvoiceRow& row) {
        // The remainder spreads the rows over the twenty accounts: i = 45 gives 45 % 20 = 5, so
        // account 820006.
        return QVariantList{id, row.code, row.rate, row.amount, 820001 + i % 20};
      });
  auto rows = Recordset::create();
  rows->Open("SELECT * FROM tbMovvFV25 WHERE NUMERO_DOC = ? ORDER BY SQZ", cn, adOpenKeyset,
             adLockOptimistic, {id});

  // These repeat what the head row holds (number 1, party 1234, terms 1, the date and the name),
  // so a change there has to be made here too.
  qint32 number = 1, party = 1234, terms = 1;
  qint16 cause = 1, tag = 0;
  QString date = "150325", name = "ROSSI", year;
  double tx = 0, tv = 0;
  {
    // This engine lives only for the first posting; the timed runs use another one. GestPNota goes
    // before GestPNota1 and works on the same head and year.
    accounting::frmCtFV engine;
    qint16 apX = 0, adj = 0;
    qint32 zero = 0;
    double tot = 0;
    QVariant abb = 0;
    QString pc, note, date2 = date;
    engine.GestPNota(apX, number, date, date2, cause, zero, terms, tot, abb, pc, note, adj, head,
                     year);
    // Without a posted entry there would be nothing to post again and no counts for the bare side,
    // so any other status stops here.
    if (engine.GestPNota1(number, date, cause, party, name, terms, tx, tv, head, rows, tag, year) !=
        accounting::PostingStatus::Posted) {
      std::printf("%s: the posting failed\n", backend);
      return;
    }
  }
  // Saves an edit still open on the head, so that the timed postings start from a stored row.
  if (head->EditMode() != adEditNone) head->Update();
  // The three tables were emptied above, so the counts are exactly what this one invoice produced.
  const int lines = count(*pn, "SELECT COUNT(*) FROM tbPNotaa25");
  const int registerRows = count(*pn, "SELECT COUNT(*) FROM tbRegIva25");
  const int items = count(*anni, "SELECT COUNT(*) FROM tbPartite");

  // One instance posts again and again, as a batch run posts its documents.
  accounting::frmCtFV engine;
  const Timing posting = timed(
      [&] {
        engine.GestPNota1(number, date, cause, party, name, terms, tx, tv, head, rows, tag, year);
      },
      7);
  // The bare work: the rows read, and the lines, register rows and open items written and
  // deleted again, in one transaction.
  const Timing bare = timed(
      [&] {
        // Requery reads the rows from the database again in each run; walking the recordset alone
        // would leave that read out of the bare figure.
        rows->Requery();
        for (rows->MoveFirst(); !rows->eof(); rows->MoveNext())
          (void)rows->field("PREZZ_VEND").Value();
        pn->BeginTrans();
        // NUMREG -1 marks the bare rows, so the deletes below take them away and leave the posted
        // entry alone. Each run therefore begins with the same table contents.
        for (int i = 0; i < lines; ++i)
          pn->Execute(
              "INSERT INTO tbPNotaa25 (NUMREG, NUMCONTO, DAREAVERE, IMPORTO) VALUES (-1, "
              "'800001', 'D', ?)",
              {double(i)});
        for (int i = 0; i < registerRows; ++i)
          pn->Execute("INSERT INTO tbRegIva25 (NUMREG, IMPONIBILE) VALUES (-1, ?)", {double(i)});
        pn->Execute("DELETE FROM tbPNotaa25 WHERE NUMREG = -1");
        pn->Execute("DELETE FROM tbRegIva25 WHERE NUMREG = -1");
        pn->CommitTrans();
        // The open items are on another connection, so they need a transaction of their own beside
        // the one for lines and register rows.
        anni->BeginTrans();
        for (int i = 0; i < items; ++i)
          anni->Execute("INSERT INTO tbPartite (NUMREG, DARE) VALUES (-1, ?)", {double(i)});
        anni->Execute("DELETE FROM tbPartite WHERE NUMREG = -1");
        anni->CommitTrans();
      },
      7);
  std::printf("%s, %d rows (%d lines, %d register rows, %d open items)\n", backend, rowCount, lines,
              registerRows, items);
  printTiming("bare reads and writes", bare);
  printTiming("GestPNota1 (posting again)", posting);
  printRatio("ratio", bare, posting, "under 3");
  rows->Close();
  head->Close();
  // Ends the script begun at the start of the run, after both recordsets are closed.
  platform::ui::Dialogs::stopScript();
}

}  // namespace

// The tables are registered before runPosting, which calls ensureTable with nothing but their
// names.
int main(int argc, char** argv) {
  return benchMain(
      argc, argv, 1000,
      [] {
        docengine::registerSchema();
        pickers::registerNeighbourTables();
        parties::registerSchema();
        accounting::registerSchema();
      },
      runPosting);
}
