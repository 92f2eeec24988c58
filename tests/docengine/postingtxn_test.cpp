// Postings in the caller's transaction, on both backends: a batch run that converts an order
// into a new delivery note and schedules the note's payments does it in one transaction of its
// own per document. The conversion engine and the payment schedule write in that transaction
// and commit nothing themselves: the caller's commit keeps all of it at once, its rollback (or
// a part that failed) leaves every catalog as it was.

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <functional>
#include <memory>
#include <stdexcept>

#include "core/data/locks.h"
#include "core/session/session.h"
#include "docengine/conversion.h"
#include "docengine/payments.h"
#include "platform/db/datacontrol.h"
#include "platform/db/schema.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"
#include "tests/support/backend.h"
#include "tests/support/conversion_fixture.h"
#include "tests/support/doc_fixture.h"

namespace {

namespace pdb = platform::db;
using pdb::Recordset;
using pdb::TransactionScope;
using testsupport::ConversionCompany;

class PostingTxn : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    if (IsSkipped()) return;
    core::registerLockSchema();
    core::Session& s = core::session();
    s.NomeUtente = "TEST";
    s.NumDecD = 2;
    s.NumDec = 2;
    s.FmtData6 = "ddmmyy";
    s.AutoFatt = false;
    s.NoScPgCl = false;
    s.NoScPgFr = false;
    c = std::make_unique<ConversionCompany>(*inst);
    varie = testsupport::addTwoInstalmentTerms(*inst);
    anni = inst->open(s.PathDitta + "ANNI.mdf");
    for (const char* t : {"tbSosp", "tbSospA", "tbCnMateriali", "tbCnCliEsen"})
      pdb::schema::ensureTable(*anni, t);
    // The batch's connection: ARTICOLI, with the catalogs of the orders, the notes and the
    // instalments attached before its transactions begin.
    batch = inst->open(s.PathDitta + "ARTICOLI.mdf");
    for (const auto& cn : {c->moviment, c->bolle, anni})
      batch->ensureAttached(cn->DefaultDatabase());
    notes = TransactionScope::tableOn(*batch, c->bolle->DefaultDatabase(), "tbMov25");
    noteRows = TransactionScope::tableOn(*batch, c->bolle->DefaultDatabase(), "tbMovv25");
  }
  void TearDown() override {
    sources.clear();
    batch.reset();
    anni.reset();
    varie.reset();
    c.reset();
    core::closeLockRegistries();
    DocumentTest::TearDown();
  }

  // Every table the postings may write, as committed (read on other connections).
  std::map<QString, QStringList> everything() const {
    std::map<QString, QStringList> all = c->snapshot();
    for (const char* t : {"tbSosp", "tbSospA"}) {
      QSqlQuery q =
          anni->exec(QStringLiteral("SELECT NUMERO, CNT, NUMRATA, TOTXXX, DATA_SCAD FROM ") + t +
                     " ORDER BY SQZ");
      QStringList& rows = all[QStringLiteral("ANNI.") + t];
      while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            QString::number(q.value(3).toDouble()), q.value(4).toString()}
                    .join('/');
    }
    return all;
  }

  struct Posting {
    int conversion = -1;
    int schedule = -1;
    qlonglong note = 0;
    qlonglong number = 0;
  };
  // One document of the batch, inside the batch's open transaction: a new delivery note for
  // the source's customer, the source converted into it (its totals saved in the header) and
  // the note's payments scheduled.
  Posting post(const QString& headTable, const QString& rowTable, qlonglong source,
               const QString& tag) {
    Posting p;
    auto srcHead = c->header(headTable, source);
    auto srcRows = c->rows(rowTable, source);
    const qlonglong customer = srcHead->field("CODICE_CF").toLongLong();
    const QString name = srcHead->field("NOMIN_CF").toString();
    p.number = testsupport::scalar(*batch, "SELECT COALESCE(MAX(NUMERO), 0) + 1 FROM " + notes)
                   .toLongLong();
    auto head = Recordset::create();
    head->Open("SELECT * FROM " + notes + " WHERE 1 = 0", batch, pdb::adOpenKeyset,
               pdb::adLockOptimistic);
    head->AddNew();
    const QVariantMap values{{"NUMERO", p.number},
                             {"NUMEROBIS", ""},
                             {"DATA", "150325"},
                             {"DATACONS", "150325"},
                             {"CODICE_CF", customer},
                             {"NOMIN_CF", name},
                             {"DEPOSITO", srcHead->field("DEPOSITO").Value()},
                             {"CODICE_CAUS", 5},
                             {"DESC_CAUS", "Scarico per vendita"},
                             {"TIPO_CAUS", "S"},
                             {"CLFR_CAUS", "C"},
                             {"PREZZ_LIST", "1"},
                             {"ALIQCOD", 22},
                             {"PERC_IVA", 22},
                             {"VALUTA", "Euro"},
                             {"CAMBIO", 1},
                             {"NUMDEC", 2},
                             {"CODICE_PAG", 1}};
    for (auto it = values.begin(); it != values.end(); ++it) head->field(it.key()) = it.value();
    head->Update();
    p.note = head->field("NUMERO_DOC").toLongLong();
    head->Close();
    head->Open("SELECT * FROM " + notes + " WHERE NUMERO_DOC = ?", batch, pdb::adOpenKeyset,
               pdb::adLockOptimistic, {p.note});
    auto rows = Recordset::create();
    rows->Open("SELECT * FROM " + noteRows + " WHERE NUMERO_DOC = ? ORDER BY SQZ", batch,
               pdb::adOpenKeyset, pdb::adLockOptimistic, {p.note});

    auto& src = sources.emplace_back(std::make_unique<Source>());
    src->mov.setRecordset(srcHead);
    src->movv.setRecordset(srcRows);
    src->window.DatMov = &src->mov;
    src->window.DatMovv = &src->movv;
    src->window.Caption = tag;
    src->window.Tag = tag;
    src->window.vrf = "6";
    docengine::ConversionEngine engine;
    EXPECT_EQ(engine.ApriSeekA("", "", 0, nullptr), 0);
    docengine::ConversionSource* frmX = &src->window;
    pdb::ConnectionPtr mydb = c->bolle;
    int ap0 = 2;
    p.conversion =
        engine.MovInvv(ap0, frmX, mydb, head, rows, "tbMovv25", nullptr, 1, 0, "12", 1, 0, 0);
    if (head->EditMode() != pdb::adEditNone) head->Update();

    QString mode = "10";
    QString date = "150325";
    qlonglong party = customer;
    QString partyName = name;
    qlonglong terms = 1, previous = 1;
    QString previousText = "30/60 FM";
    double vat = 22;
    double gross = 122;
    QVariant totInd;
    double causal = 0;
    QVariant protocol;
    bool quiet = true, unpaid = false;
    int purchase = 0;
    qlonglong number = p.number;
    p.schedule = docengine::CalcPg(mode, number, date, party, partyName, terms, previous,
                                   previousText, gross, vat, totInd, head, head, causal, protocol,
                                   quiet, unpaid, purchase);
    if (p.schedule == 0 && head->EditMode() != pdb::adEditNone) head->Update();
    return p;
  }
  int noteRowCount(qlonglong note) const {
    return testsupport::scalar(*c->bolle, "SELECT COUNT(*) FROM tbMovv25 WHERE NUMERO_DOC = ?",
                               {note})
        .toInt();
  }
  int instalmentCount(qlonglong number) const {
    return testsupport::scalar(*anni, "SELECT COUNT(*) FROM tbSosp WHERE CNT = 'V' AND NUMERO = ?",
                               {number})
        .toInt();
  }
  // The database refuses a schedule's second instalment: the schedule fails halfway, after
  // its purge and its first row.
  void refuseSecondInstalments() {
    if (GetParam() == pdb::Backend::SQLite) {
      anni->Execute(
          "CREATE TRIGGER ztRefuseRata BEFORE INSERT ON tbSosp WHEN NEW.NUMRATA = 2 "
          "BEGIN SELECT RAISE(ABORT, 'refused'); END");
      return;
    }
    anni->Execute(
        "CREATE FUNCTION ztrefuserata() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF NEW.numrata = 2 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$");
    anni->Execute(
        "CREATE TRIGGER ztrefuserata BEFORE INSERT ON tbsosp FOR EACH ROW "
        "EXECUTE FUNCTION ztrefuserata()");
  }
  void acceptInstalments() {
    anni->Execute(GetParam() == pdb::Backend::SQLite ? "DROP TRIGGER ztRefuseRata"
                                                     : "DROP TRIGGER ztrefuserata ON tbsosp");
  }
  // A third customer order, on deposit 2: five VITE8 for the second customer.
  qlonglong addOrder() {
    testsupport::insertRow(*c->moviment, ConversionCompany::customerOrders(),
                           {{"NUMERO", 14},
                            {"NUMEROBIS", ""},
                            {"DATA", "100325"},
                            {"DATACONS", "200325"},
                            {"CODICE_CF", ConversionCompany::kCustomer2},
                            {"NOMIN_CF", "Bianchi Costruzioni S.p.A."},
                            {"DEPOSITO", ConversionCompany::kDeposit2},
                            {"CODICE_CAUS", 10},
                            {"DESC_CAUS", "Impegno cliente"},
                            {"TIPO_CAUS", "X"},
                            {"CLFR_CAUS", "C"},
                            {"PREZZ_LIST", "1"},
                            {"RICARSCON", 0},
                            {"ALIQCOD", 22},
                            {"PERC_IVA", 22},
                            {"PERC_IND", 0},
                            {"VALUTA", "Euro"},
                            {"CAMBIO", 1},
                            {"NUMDEC", 2},
                            {"CODICE_PAG", 1}});
    const qlonglong doc =
        testsupport::scalar(*c->moviment, "SELECT MAX(NUMERO_DOC) FROM tbMovOC").toLongLong();
    testsupport::insertRow(*c->moviment, ConversionCompany::customerOrderRows(),
                           {{"NUMERO_DOC", doc},
                            {"NUMERO", ConversionCompany::kScrew},
                            {"CODICE", "VITE8"},
                            {"DESCRIZION", "VITE TE M8X20 ZINCATA"},
                            {"UNITA_MIS1", "PZ"},
                            {"QUANTITA", 5},
                            {"QUANTITA1", 5},
                            {"QUANTITA2", 5},
                            {"PREZZ_ACQU", 0.10},
                            {"PREZZ_ORIG", 0.10},
                            {"PREZZ_SCONT", 0.25},
                            {"PREZZ_VEND", 1.25},
                            {"VALUTA", 1},
                            {"CODICE_IVA", 22},
                            {"ALIQCOD", 22},
                            {"DATACONS", "200325"}});
    return doc;
  }

  struct Source {
    pdb::DataControl mov, movv;
    docengine::ConversionSource window;
  };
  std::unique_ptr<ConversionCompany> c;
  pdb::Connection::Ptr varie, anni, batch;
  QString notes, noteRows;
  std::vector<std::unique_ptr<Source>> sources;
};

// The conversion and the schedule of one document write in the caller's transaction: nothing
// is committed before the caller's commit, which then keeps all of it; a caller that fails
// after them, or a schedule that fails halfway, leaves every catalog as it was.
TEST_P(PostingTxn, ConversionAndScheduleAreTheCallersOneTransaction) {
  struct Ending {
    const char* name;
    bool scheduleFails;
    bool callerFails;
    bool kept;
  };
  const Ending endings[] = {
      {"the caller commits", false, false, true},
      {"the caller fails after the schedule", false, true, false},
      {"the schedule fails halfway", true, false, false},
  };
  for (const Ending& e : endings) {
    SCOPED_TRACE(e.name);
    if (e.scheduleFails) refuseSecondInstalments();
    const auto before = everything();
    batch->BeginTrans();
    const Posting p = post(ConversionCompany::customerOrders(),
                           ConversionCompany::customerOrderRows(), c->roadOrder, "Ordini Cliente");
    EXPECT_EQ(p.conversion, 0);
    EXPECT_EQ(p.schedule, e.scheduleFails ? -1 : 0);
    // Neither procedure committed: the caller's transaction is still open, nobody else sees
    // anything of it yet.
    EXPECT_EQ(batch->transactionLevel(), 1);
    EXPECT_EQ(batch->isRollbackOnly(), e.scheduleFails);
    EXPECT_EQ(everything(), before);
    // (A statement that failed on the server ends what the transaction can still do there.)
    if (!e.scheduleFails || GetParam() == pdb::Backend::SQLite) {
      EXPECT_EQ(testsupport::scalar(
                    *batch, "SELECT COUNT(*) FROM " + noteRows + " WHERE NUMERO_DOC = ?", {p.note})
                    .toInt(),
                3);
    }
    bool committed = false;
    if (e.callerFails) {
      batch->RollbackTrans();
    } else {
      try {
        batch->CommitTrans();
        committed = true;
      } catch (const pdb::DbError& err) {
        EXPECT_TRUE(e.scheduleFails) << err.what();
      }
    }
    EXPECT_EQ(committed, e.kept);
    EXPECT_EQ(batch->transactionLevel(), 0);
    if (e.scheduleFails) acceptInstalments();
    if (!e.kept) {
      EXPECT_EQ(everything(), before);
      continue;
    }
    EXPECT_NE(everything(), before);
    EXPECT_EQ(noteRowCount(p.note), 3);  // the road order's two articles and its text row
    EXPECT_EQ(instalmentCount(p.number), 2);
    EXPECT_GT(testsupport::scalar(*c->bolle, "SELECT SCADTOT1 FROM tbMov25 WHERE NUMERO_DOC = ?",
                                  {p.note})
                  .toDouble(),
              0);
  }
}

// A batch of three documents, one caller transaction per document, the third failing (its
// schedule refused after its conversion): the first two are committed whole, the third left
// nothing.
TEST_P(PostingTxn, ABatchKeepsTheDocumentsThatWentThroughWhole) {
  struct Doc {
    QString head, rows;
    qlonglong source;
    const char* tag;
  };
  const Doc docs[] = {
      {ConversionCompany::customerOrders(), ConversionCompany::customerOrderRows(), c->roadOrder,
       "Ordini Cliente"},
      {ConversionCompany::customerOrders(), ConversionCompany::customerOrderRows(), c->mainOrder,
       "Ordini Cliente"},
      {ConversionCompany::customerOrders(), ConversionCompany::customerOrderRows(), addOrder(),
       "Ordini Cliente"},
  };
  const int rowsOfDoc[] = {3, 2};  // the road order has a text row too
  std::vector<Posting> done;
  std::map<QString, QStringList> afterTwo;
  for (std::size_t i = 0; i < std::size(docs); ++i) {
    SCOPED_TRACE(i + 1);
    const bool last = i + 1 == std::size(docs);
    if (last) {
      refuseSecondInstalments();
      afterTwo = everything();
    }
    batch->BeginTrans();
    Posting p = post(docs[i].head, docs[i].rows, docs[i].source, docs[i].tag);
    EXPECT_EQ(p.conversion, 0);
    EXPECT_EQ(p.schedule, last ? -1 : 0);
    try {
      batch->CommitTrans();
      EXPECT_FALSE(last);
    } catch (const pdb::DbError& e) {
      EXPECT_TRUE(last) << e.what();
      if (batch->transactionLevel() > 0) batch->RollbackTrans();
    }
    done.push_back(p);
  }
  // The first two: their notes with their rows and instalments.
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(testsupport::scalar(*c->bolle, "SELECT COUNT(*) FROM tbMov25 WHERE NUMERO_DOC = ?",
                                  {done[i].note})
                  .toInt(),
              1);
    EXPECT_EQ(noteRowCount(done[i].note), rowsOfDoc[i]);
    EXPECT_EQ(instalmentCount(done[i].number), 2);
  }
  // The third: nothing at all (its conversion went through, its schedule failed).
  EXPECT_EQ(noteRowCount(done[2].note), 0);
  EXPECT_EQ(everything(), afterTwo);
  EXPECT_EQ(testsupport::scalar(*c->bolle, "SELECT COUNT(*) FROM tbMov25").toInt(), 2);
}

ZUMEL_BOTH_BACKENDS(PostingTxn);

}  // namespace
