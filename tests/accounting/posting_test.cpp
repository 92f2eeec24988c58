// The posting of documents on both backends: a sales invoice opened from its cause and
// completed from its header and rows, posted again, blocked, printed, rolled back.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <array>
#include <csignal>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "accounting/frmCtFV.h"
#include "accounting/schema.h"
#include "core/data/locks.h"
#include "core/data/schema.h"
#include "core/session/session.h"
#include "core/values/numbers.h"
#include "docengine/schema.h"
#include "parties/schema.h"
#include "pickers/neighbours.h"
#include "platform/db/schema.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"
#include "tests/accounting/journal_setup.h"
#include "tests/support/child_run.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/held_elsewhere.h"

namespace {

namespace pdb = platform::db;
using accounting::frmCtFV;
using accounting::PostingStatus;
using testsupport::insertRow;

// The tables and the session of the posting company (also in a child process).
void enterCompany() {
  core::registerSchema();
  docengine::registerSchema();
  core::registerLockSchema();
  pickers::registerNeighbourTables();
  parties::registerSchema();
  accounting::registerSchema();
  core::Session& s = core::session();
  s.NomeUtente = "TEST";
  s.NumDec = 2;
  s.NumDecD = 2;
  s.FmtData6 = "ddmmyy";
  s.AnnoSuff = "25";
  s.DataLogin = "150325";
  s.AutoFatt = false;
  s.AutoFattCod = 0;
  s.IvaCod = 22;
}

// Posts a document as its callers do: GestPNota first for a document without an entry
// (`first`), then GestPNota1 (with `completion` when given: 99 completes the takings of cause
// 9 the own-account way); the header saved afterwards. A stop's boxes fail the test.
PostingStatus postDocument(frmCtFV& e, const pdb::RecordsetPtr& h, const pdb::RecordsetPtr& rows,
                           qint16 cause, bool first, qint16 completion = 0) {
  qint32 number = (*h)("NUMERO").toLongLong();
  QString date = (*h)("DATA").toString();
  qint32 party = (*h)("CODICE_CF").toLongLong();
  qint32 terms = (*h)("CODICE_PAG").toLongLong();
  QString year;
  if (first) {
    qint16 apX = 0, adj = 0;
    qint32 zero = 0;
    double tot = 0;
    QVariant abb = 0;
    QString pc, note, date2 = date;
    const PostingStatus st =
        e.GestPNota(apX, number, date, date2, cause, zero, terms, tot, abb, pc, note, adj, h, year);
    if (st != PostingStatus::Posted) {
      for (const auto& b : platform::ui::Dialogs::shown()) ADD_FAILURE() << b.text.toStdString();
      return st;
    }
  }
  QString name = (*h)("NOMIN_CF").toString();
  double tx = (*h)("TOTXXX").toDouble(), tv = (*h)("TOTIVA").toDouble();
  qint16 tag = 0;
  if (completion != 0) cause = completion;
  const PostingStatus st =
      e.GestPNota1(number, date, cause, party, name, terms, tx, tv, h, rows, tag, year);
  if (h->EditMode() != pdb::adEditNone) h->Update();
  if (st == PostingStatus::Failed)
    for (const auto& b : platform::ui::Dialogs::shown()) ADD_FAILURE() << b.text.toStdString();
  return st;
}

class Posting : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    if (IsSkipped()) return;
    enterCompany();
    core::Session& s = core::session();
    openDictionary({{1201, "Ritenuta d'acconto"},
                    {1202, "IVA indetraibile *"},
                    {1204, "IVA intracomunitaria *"},
                    {1205, "*GEN*"},
                    {1206, "*GEN* Contropartita"},
                    {1207, "Contributo CONAI *"},
                    {1209, "*GEN*"},
                    {374, "IVA indetraibile"},
                    {1015, "Rif."}});
    varie = testsupport::addTwoInstalmentTerms(*inst);
    contab = inst->open(s.PathDitta + "CONTAB.mdf");
    // The company's setup as a new installation writes it; register 4 keeps the intra-EU
    // purchases on the sales side.
    ASSERT_EQ(testsupport::setUpCompanyJournal(*contab), QString());
    contab->Execute("UPDATE tbCaus SET REGIVACEE = 4 WHERE NUMERO = 2");
    // The self-invoice cause: the VAT on the supplier's account against the sales VAT.
    insertRow(*contab, "tbCaus",
              {{"NUMERO", 38},
               {"CAUSALE", "AUTOFATTURA"},
               {"REGIVA", 1},
               {"GESTPART", 1},
               {"NUMDOC", 1},
               {"NUMPROT", 1}});
    insertRow(*contab, "tbCauss", {{"NUMERO", 38}, {"CODCONTO", "700001"}, {"DAREAVERE", "D"}});
    insertRow(*contab, "tbCauss", {{"NUMERO", 38}, {"CODCONTO", "762001"}, {"DAREAVERE", "A"}});
    anni = inst->open(s.PathDitta + "ANNI.mdf");
    for (const char* t : {"tbSosp", "tbSospA", "tbPartite"}) pdb::schema::ensureTable(*anni, t);
    pn = inst->open(s.PathDitta + "CONTABPN.mdf");
    for (const char* t : {"tbPNota25", "tbPNotaa25", "tbRegIva25"})
      pdb::schema::ensureTable(*pn, t);
    docs = std::make_unique<testsupport::DocumentFixture>(*inst, 10);
  }
  void TearDown() override {
    docs.reset();
    varie.reset();
    contab.reset();
    anni.reset();
    pn.reset();
    core::closeLockRegistries();
    DocumentTest::TearDown();
  }

  // A sales invoice of customer 1234 with one row per amount at 22 %.
  qlonglong invoice(int number, const QVariantMap& extra = {}, QList<double> rows = {1000.0}) {
    QList<QVariantMap> r;
    for (double a : rows) r << QVariantMap{{"PREZZ_VEND", a}};
    return document(number, extra, r);
  }
  // A document of customer 1234 with these header values and rows (VAT code 22 at 22 % unless
  // a row names its own).
  qlonglong document(int number, const QVariantMap& extra, const QList<QVariantMap>& rows) {
    QVariantMap h{{"NUMERO", number},    {"DATA", "100325"}, {"CODICE_CF", 1234},
                  {"NOMIN_CF", "ROSSI"}, {"CODICE_PAG", 1},  {"TIPO_CAUS", "S"},
                  {"CLFR_CAUS", "C"},    {"GESTPART", 1},    {"TOTXXX", 1000.0},
                  {"TOTIVA", 220.0},     {"ALIQCOD", 22},    {"PERC_IVA", 22.0},
                  {"CAMBIO", 1.0}};
    for (auto it = extra.begin(); it != extra.end(); ++it) h.insert(it.key(), it.value());
    const qlonglong doc = docs->addHeader(h);
    for (const QVariantMap& row : rows) {
      QVariantMap v{{"ALIQCOD", 22}, {"CODICE_IVA", 22.0}};
      for (auto it = row.begin(); it != row.end(); ++it) v.insert(it.key(), it.value());
      docs->addRow(doc, v);
    }
    return doc;
  }

  // Both calls, or GestPNota1 alone (`first` false).
  PostingStatus post(qlonglong doc, bool first, frmCtFV* engine = nullptr, qint16 cause = 1) {
    frmCtFV own;
    return postDocument(engine ? *engine : own, docs->header(doc), docs->rows(doc), cause, first);
  }

  QStringList rowsOf(pdb::Connection& cn, const QString& sql) {
    QSqlQuery q = cn.exec(sql);
    QStringList out;
    while (q.next()) {
      QStringList parts;
      for (int i = 0; i < q.record().count(); ++i) {
        const QVariant v = q.value(i);
        bool num = false;
        const double d = v.toDouble(&num);
        parts << (num && v.typeId() != QMetaType::QString ? QString::number(d) : v.toString());
      }
      out << parts.join('/');
    }
    return out;
  }
  QStringList lines() {
    return rowsOf(*pn,
                  "SELECT NUMCONTO, DAREAVERE, IMPORTO, IMPORTO1, NOTE FROM tbPNotaa25 ORDER BY "
                  "NUMREG, SQZ");
  }
  // The lines and register rows of the newest entry.
  QStringList newestLines() {
    return rowsOf(
        *pn,
        "SELECT NUMCONTO, DAREAVERE, IMPORTO, IMPORTO1, NOTE FROM tbPNotaa25 WHERE NUMREG "
        "= (SELECT MAX(NUMREG) FROM tbPNota25) ORDER BY SQZ");
  }
  QStringList newestRegister() {
    return rowsOf(*pn,
                  "SELECT REGIVA, IMPONIBILE, IVA, NOVIS FROM tbRegIva25 WHERE NUMREG = (SELECT "
                  "MAX(NUMREG) FROM tbPNota25) ORDER BY SQZ");
  }
  QString newestTotal() {
    return rowsOf(*pn, "SELECT DARE, AVERE FROM tbPNota25 ORDER BY NUMREG DESC LIMIT 1").value(0);
  }
  QStringList heads() {
    return rowsOf(*pn,
                  "SELECT NUMREG, NUMDOC, DARE, AVERE, NUMPROT, TOTIVA, CODICE_CF FROM tbPNota25 "
                  "ORDER BY NUMREG");
  }
  QStringList everything() {
    return heads() + lines() +
           rowsOf(*pn,
                  "SELECT NUMREG, REGIVA, IMPONIBILE, IVA, NOVIS FROM tbRegIva25 ORDER BY SQZ") +
           rowsOf(*anni,
                  "SELECT NUMREG, NUMDOC, DARE, AVERE, DATA_SCAD FROM tbPartite ORDER BY SQZ");
  }

  pdb::Connection::Ptr varie, contab, anni, pn;
  std::unique_ptr<testsupport::DocumentFixture> docs;
};

TEST_P(Posting, ASalesInvoiceBalancesOnTheCustomersAccount) {
  const qlonglong doc = invoice(7);
  ASSERT_EQ(post(doc, true), PostingStatus::Posted);
  EXPECT_EQ(heads(), QStringList{"1/7/1220/1220/1/220/1234"});
  EXPECT_EQ(lines(), (QStringList{"3000001234/D/1220/0/", "800001/A/0/1000/", "762001/A/0/220/"}));
  EXPECT_EQ(rowsOf(*pn, "SELECT REGIVA, IMPONIBILE, IVA, NOVIS FROM tbRegIva25"),
            QStringList{"1/1000/220/0"});
  EXPECT_EQ(rowsOf(*anni, "SELECT NUMREG, NUMDOC, DARE FROM tbPartite ORDER BY SQZ"),
            (QStringList{"1/7/610", "1/7/610"}));
  EXPECT_EQ((*docs->header(doc))("NUMEROPROT").toLongLong(), 1);
  // The next entry of the register takes the next protocol.
  ASSERT_EQ(post(invoice(8), true), PostingStatus::Posted);
  EXPECT_EQ(heads().value(1), "2/8/1220/1220/2/220/1234");
}

TEST_P(Posting, PostingAgainGivesTheSameEntryAndStampsTheUser) {
  const qlonglong doc = invoice(7);
  ASSERT_EQ(post(doc, true), PostingStatus::Posted);
  const QStringList before = everything();
  ASSERT_EQ(post(doc, false), PostingStatus::Posted);
  EXPECT_EQ(everything(), before);
  EXPECT_EQ(rowsOf(*pn, "SELECT OPERATORE1 FROM tbPNota25"), QStringList{"TEST"});
  EXPECT_FALSE(rowsOf(*pn, "SELECT SSMA_TimeStamp1 FROM tbPNota25").value(0).isEmpty());
}

TEST_P(Posting, BlockedPrintedAndKindSixteenEntriesStayAsTheyAre) {
  const qlonglong doc = invoice(7);
  ASSERT_EQ(post(doc, true), PostingStatus::Posted);
  const QStringList before = everything();
  pn->Execute("UPDATE tbPNota25 SET BLOC = 1");
  platform::ui::Dialogs::clearShown();
  EXPECT_EQ(post(doc, false), PostingStatus::Unchanged);
  EXPECT_TRUE(platform::ui::Dialogs::shown().empty());
  pn->Execute("UPDATE tbPNota25 SET BLOC = 0, STAMPIVA = 1");
  EXPECT_EQ(post(doc, false), PostingStatus::Unchanged);
  EXPECT_EQ(platform::ui::Dialogs::shown().size(), 1u);
  EXPECT_EQ(everything(), before);
  // A document of kind 16 (cause 34) posts nothing, silently.
  platform::ui::Dialogs::clearShown();
  EXPECT_EQ(post(invoice(8), true, nullptr, 34), PostingStatus::Unchanged);
  EXPECT_TRUE(platform::ui::Dialogs::shown().empty());
  EXPECT_EQ(everything(), before);
}

TEST_P(Posting, WithholdingTakesTheProfessionalLines) {
  const qlonglong doc = invoice(7, {{"RITENUTA", 1}, {"RITACC", 20.0}, {"RITIMP", 100.0}});
  ASSERT_EQ(post(doc, true), PostingStatus::Posted);
  EXPECT_EQ(lines(), (QStringList{"3000001234/D/1020/0/", "341001/D/200/0/", "800001/A/0/1000/",
                                  "762001/A/0/220/"}));
}

TEST_P(Posting, ACallerRollingBackTakesThePostingBack) {
  const qlonglong doc = invoice(7);
  const QStringList before = everything();
  core::Session& s = core::session();
  auto caller = inst->open(s.PathDitta + "ANNI.mdf");
  caller->ensureAttached(pn->DefaultDatabase());
  caller->ensureAttached(contab->DefaultDatabase());
  {
    pdb::TransactionScope tx(caller);
    ASSERT_EQ(post(doc, true), PostingStatus::Posted);
    tx.rollback();
  }
  EXPECT_EQ(everything(), before);
  // Committed, the caller's transaction keeps it.
  {
    pdb::TransactionScope tx(caller);
    ASSERT_EQ(post(doc, true), PostingStatus::Posted);
    tx.commit();
  }
  // The protocol the rolled-back posting took was given back (PostgreSQL keeps the gap of
  // the entry number, as its identities do).
  EXPECT_EQ(rowsOf(*pn, "SELECT NUMDOC, DARE, NUMPROT FROM tbPNota25"), QStringList{"7/1220/1"});
}

// A caller whose transaction stands on the documents' catalog (a batch run saving the invoice
// it posts) has the whole posting in it, the open items of ANNI and the header's protocol
// included: its rollback leaves nothing of it, its commit keeps all of it.
TEST_P(Posting, ACallerOnTheDocumentsCatalogHoldsTheWholePosting) {
  const qlonglong doc = invoice(7);
  const QStringList before = everything();
  pdb::Connection::Ptr caller = docs->cn;
  for (const auto& cn : {anni, pn, contab}) caller->ensureAttached(cn->DefaultDatabase());
  const auto protocolOf = [&] {
    return testsupport::scalar(*caller, "SELECT NUMEROPROT FROM " + docs->head +
                                            " WHERE NUMERO_DOC = " + QString::number(doc));
  };
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "committed" : "rolled back");
    {
      pdb::TransactionScope tx(caller);
      ASSERT_EQ(post(doc, true), PostingStatus::Posted);
      // Nothing is committed before the caller decides.
      EXPECT_EQ(everything(), before);
      if (keep)
        tx.commit();
      else
        tx.rollback();
    }
    if (!keep) {
      EXPECT_EQ(everything(), before);
      EXPECT_TRUE(protocolOf().isNull() || protocolOf().toLongLong() == 0);
    }
  }
  EXPECT_EQ(heads().size(), 1);
  EXPECT_TRUE(heads().value(0).endsWith("/7/1220/1220/1/220/1234"))
      << heads().value(0).toStdString();
  EXPECT_EQ(lines(), (QStringList{"3000001234/D/1220/0/", "800001/A/0/1000/", "762001/A/0/220/"}));
  EXPECT_EQ(rowsOf(*anni, "SELECT NUMDOC, DARE FROM tbPartite ORDER BY SQZ"),
            (QStringList{"7/610", "7/610"}));
  EXPECT_EQ(protocolOf().toLongLong(), 1);
}

// The edge cases of the posting, each a document of its own posted with both calls.
struct PostingCase {
  const char* name;
  qint16 cause;
  QVariantMap header;
  QList<QVariantMap> rows;
  QStringList lines;
  QStringList registerRows;
  QString total;  // DARE/AVERE of the head
  bool selfInvoice = false;
};

QList<QVariantMap> sameRows(int count, double amount) {
  QList<QVariantMap> out;
  for (int i = 0; i < count; ++i)
    out << QVariantMap{{"PREZZ_VEND", amount}, {"PCPART", QString::number(810001 + i)}};
  return out;
}
QStringList accountLines(int count, double first) {
  QStringList out{"3000001234/D/" + QString::number(first == 1.03 ? 9.8 : 18.37) + "/0/",
                  "762001/A/0/" + QString::number(first == 1.03 ? 1.77 : 3.31) + "/"};
  for (int i = 0; i < count; ++i)
    out << QString::number(810001 + i) + "/A/0/" + QString::number(i == 0 ? first : 1.0) + "/";
  out << "800090/A/0/0/";
  return out;
}

TEST_P(Posting, EdgeCasesOfTheLines) {
  const QList<PostingCase> cases{
      {"withholding with ENASARCO",
       1,
       {{"RITENUTA", 1}, {"RITACC", 20.0}, {"RITIMP", 100.0}, {"ENASARCO", 8.5}},
       {{{"PREZZ_VEND", 1000.0}}},
       {"3000001234/D/935/0/", "341001/D/285/0/", "800001/A/0/1000/", "762001/A/0/220/"},
       {"1/1000/220/0"},
       "1220/1220"},
      {"intra-EU purchase",
       2,
       {{"TIPO_CAUS", "C"}, {"CLFR_CAUS", "F"}, {"CEE", 1}, {"FATTFORN", "A77"}},
       {{{"PREZZ_VEND", 1000.0}}},
       {"7000001234/A/0/1000/", "900001/D/1000/0/", "762002/A/0/220/IVA intracomunitaria *",
        "342002/D/220/0/IVA intracomunitaria *"},
       {"2/1000/220/0", "4/1000/220/1"},
       "1220/1220"},
      {"takings in a register of takings",
       9,
       {},
       {{{"PREZZ_VEND", 122.0}}},
       {"420001/D/122/0/", "800001/A/0/100/", "762001/A/0/22/"},
       {"3/100/22/0"},
       "122/122"},
      {"receipt in a register of takings",
       33,
       {},
       {{{"PREZZ_VEND", 122.0}}},
       {"3000001234/D/148.84/0/", "800001/A/0/122/", "762001/A/0/26.84/"},
       {"3/122/26.84/0"},
       "148.84/148.84"},
      {"rounding difference of 0.03 on the first line",
       1,
       {},
       sameRows(8, 1.004),
       accountLines(8, 1.03),
       {"1/8.03/1.77/0"},
       "9.8/9.8"},
      {"rounding difference of 0.06 stays",
       1,
       {},
       sameRows(15, 1.004),
       accountLines(15, 1.0),
       {"1/15.06/3.31/0"},
       "18.37/18.37"},
      {"deposit and rounding discount",
       1,
       {{"ACCONTO", 100.0}, {"ABBUONO", 0.4}},
       {{{"PREZZ_VEND", 1000.0}}},
       {"3000001234/D/1220/0/", "800001/A/0/1000/", "762001/A/0/220/",
        "420001/D/100/0/*GEN* Acconto *", "600001/D/0.4/0/*GEN* Abbuono *",
        "3000001234/A/0/100.4/*GEN* Contropartita"},
       {"1/1000/220/0"},
       "1320.4/1320.4"},
      {"self-invoice",
       38,
       {},
       {{{"PREZZ_VEND", 1000.0}}},
       {"7000001234/D/220/0/", "762001/A/0/220/"},
       {"1/1000/220/0"},
       "220/220",
       true},
      {"credit note",
       7,
       {},
       {{{"PREZZ_VEND", 1000.0}}},
       {"3000001234/A/0/1220/", "800001/D/1000/0/", "762001/D/220/0/"},
       {"1/-1000/-220/0"},
       "1220/1220"},
      {"non-deductible VAT on the template way",
       1,
       {},
       {{{"PREZZ_VEND", 1000.0}, {"PERC_IND", 50.0}}},
       {"3000001234/D/1220/0/", "800001/A/0/1110/", "762001/A/0/220/",
        "762001/D/110/0/IVA indetraibile *"},
       {"1/1000/220/0"},
       "1330/1330"},
      {"no rows: the caller's totals",
       1,
       {},
       {},
       {"3000001234/D/1220/0/", "800001/A/0/1000/", "762001/A/0/220/"},
       {},
       "1220/1220"},
      {"CONAI on the template way",
       1,
       {{"TOTCONAI", 10.0}},
       {{{"PREZZ_VEND", 500.0}, {"PREZZ_CONAI", 10.0}}},
       {"3000001234/D/622.2/0/", "800001/A/0/500/", "762001/A/0/112.2/",
        "800090/A/0/10/Contributo CONAI *"},
       {"1/510/112.2/0"},
       "622.2/622.2"},
  };
  int number = 100;
  for (const PostingCase& c : cases) {
    SCOPED_TRACE(c.name);
    core::Session& s = core::session();
    s.AutoFatt = c.selfInvoice;
    s.AutoFattCod = c.selfInvoice ? 38 : 0;
    const qlonglong doc = document(++number, c.header, c.rows);
    frmCtFV engine;
    ASSERT_EQ(post(doc, true, &engine, c.cause), PostingStatus::Posted);
    EXPECT_EQ(newestLines(), c.lines);
    EXPECT_EQ(newestRegister(), c.registerRows);
    EXPECT_EQ(newestTotal(), c.total);
    // A self-invoice writes no open items.
    const QString newest = rowsOf(*pn, "SELECT MAX(NUMREG) FROM tbPNota25").value(0);
    const bool items =
        !rowsOf(*anni, "SELECT SQZ FROM tbPartite WHERE NUMREG = " + newest).isEmpty();
    EXPECT_EQ(items, !c.selfInvoice && c.cause != 9);
    // Posted again, the entry is the same.
    ASSERT_EQ(post(doc, false, nullptr, c.cause), PostingStatus::Posted);
    EXPECT_EQ(newestLines(), c.lines);
    EXPECT_EQ(newestRegister(), c.registerRows);
  }
}

// A line or the head of the entry that another workstation holds stops the re-posting before
// anything stays: the journal, the register rows and the open items are as before, the status
// is Failed and the box names the holder.
TEST_P(Posting, ARePostingOverAHeldLineChangesNothing) {
  const qlonglong doc = invoice(7);
  ASSERT_EQ(post(doc, true), PostingStatus::Posted);
  const QStringList before = everything();
  for (const char* held : {"SELECT * FROM tbPNotaa25 WHERE NUMCONTO = '800001'",
                           "SELECT * FROM tbPNota25 WHERE NUMREG = 1"}) {
    SCOPED_TRACE(held);
    testsupport::HeldElsewhere holder;
    ASSERT_TRUE(holder.start(ZUMEL_LOCK_HOLDER, *inst, pn->ConnectionString(), held,
                             QString(held).contains("tbPNotaa") ? "SQZ" : "NUMREG"));
    // A changed document: the posting would write other amounts.
    docs->cn->Execute("UPDATE " + docs->rowsTable + " SET PREZZ_VEND = 2000");
    platform::ui::Dialogs::clearShown();
    frmCtFV engine;
    auto h = docs->header(doc);
    auto rows = docs->rows(doc);
    qint32 number = 7, party = 1234, terms = 1;
    qint16 cause = 1, tag = 0;
    QString date = "100325", name = "ROSSI", year;
    double tx = 2000, tv = 440;
    EXPECT_EQ(
        engine.GestPNota1(number, date, cause, party, name, terms, tx, tv, h, rows, tag, year),
        PostingStatus::Failed);
    EXPECT_EQ(everything(), before);
    ASSERT_FALSE(platform::ui::Dialogs::shown().empty());
    EXPECT_TRUE(platform::ui::Dialogs::shown().back().text.contains("ANNA"))
        << platform::ui::Dialogs::shown().back().text.toStdString();
    docs->cn->Execute("UPDATE " + docs->rowsTable + " SET PREZZ_VEND = 1000");
  }
}

// An invoice with twelve VAT codes and twenty-five row accounts posts every amount: one
// register row per code adding up to the document, and debit lines equal to credit lines equal
// to the head's total.
TEST_P(Posting, EveryVatCodeAndRowAccountIsPosted) {
  QList<QVariantMap> rows;
  const double rates[] = {4, 5, 10, 22};
  double taxable = 0;
  std::map<int, double> byCode;
  for (int i = 0; i < 25; ++i) {
    const int code = i % 12 + 1;
    rows << QVariantMap{{"PREZZ_VEND", 10.0 + i},
                        {"ALIQCOD", code},
                        {"CODICE_IVA", rates[code % 4]},
                        {"PCPART", QString::number(820001 + i)}};
    taxable += 10 + i;
    byCode[code] += 10 + i;
  }
  double vat = 0;
  for (const auto& [code, amount] : byCode) vat += core::Arrotonda(amount * rates[code % 4] / 100);
  ASSERT_EQ(post(document(9, {}, rows), true), PostingStatus::Posted);
  // Sums of a column of a query, rounded to the cents.
  const auto sum = [&](const QString& sql) {
    double t = 0;
    for (const QString& v : rowsOf(*pn, sql)) t += v.toDouble();
    return QString::number(core::Arrotonda(t, 2));
  };
  EXPECT_EQ(rowsOf(*pn, "SELECT COUNT(*) FROM tbRegIva25"), QStringList{"12"});
  EXPECT_EQ(sum("SELECT IMPONIBILE FROM tbRegIva25"), QString::number(taxable));
  EXPECT_EQ(sum("SELECT IVA FROM tbRegIva25"), QString::number(vat));
  const QString total = QString::number(taxable + vat);
  EXPECT_EQ(rowsOf(*pn, "SELECT COUNT(*) FROM tbPNotaa25 WHERE NUMCONTO LIKE '82%'"),
            QStringList{"25"});
  EXPECT_EQ(sum("SELECT IMPORTO1 FROM tbPNotaa25 WHERE NUMCONTO LIKE '82%'"),
            QString::number(taxable));
  EXPECT_EQ(sum("SELECT IMPORTO FROM tbPNotaa25 WHERE DAREAVERE = 'D'"), total);
  EXPECT_EQ(sum("SELECT IMPORTO1 FROM tbPNotaa25 WHERE DAREAVERE = 'A'"), total);
  EXPECT_EQ(newestTotal(), total + "/" + total);
}

// A document whose series is blank finds only the entry without series, one with a series only
// that series' entry.
TEST_P(Posting, TheSeriesFindsItsOwnEntry) {
  const qlonglong plain = invoice(7);
  const qlonglong inB = invoice(7, {{"NUMEROBIS", "B"}});
  ASSERT_EQ(post(plain, true), PostingStatus::Posted);
  ASSERT_EQ(post(inB, true), PostingStatus::Posted);
  for (const auto& [doc, series, other] : {std::tuple{inB, "B", ""}, std::tuple{plain, "", "B"}}) {
    docs->cn->Execute("UPDATE " + docs->rowsTable + " SET PREZZ_VEND = 500 WHERE NUMERO_DOC = ?",
                      {doc});
    ASSERT_EQ(post(doc, false), PostingStatus::Posted);
    EXPECT_EQ(
        rowsOf(
            *pn,
            QString("SELECT DARE FROM tbPNota25 WHERE COALESCE(NUMEROBIS, '') = '%1'").arg(series)),
        QStringList{"610"});
    if (QString(other) == "B")
      EXPECT_EQ(rowsOf(*pn, "SELECT DARE FROM tbPNota25 WHERE NUMEROBIS = 'B'"),
                QStringList{"610"});
    else
      EXPECT_EQ(rowsOf(*pn, "SELECT DARE FROM tbPNota25 WHERE COALESCE(NUMEROBIS, '') = ''"),
                QStringList{"1220"});
  }
}

// A settlement of a customer (cause 3, found by apX 5 from any settlement cause) with a rounding
// discount puts the amount and the discount on the customer, the amount on the bank line and the
// discount on its account; the entry is complete when GestPNota returns.
TEST_P(Posting, ASettlementWithARoundingDiscount) {
  insertRow(*contab, "tbCaus", {{"NUMERO", 3}, {"CAUSALE", "INCASSO"}, {"GESTPART", 2}});
  insertRow(*contab, "tbCauss", {{"NUMERO", 3}, {"CODCONTO", "300001"}, {"DAREAVERE", "A"}});
  insertRow(*contab, "tbCauss", {{"NUMERO", 3}, {"CODCONTO", "420001"}, {"DAREAVERE", "D"}});
  auto h = docs->header(invoice(7));
  frmCtFV engine;
  qint16 apX = 5, cause = 3, adj = 0;
  qint32 number = 7, party = 1234, terms = 1;
  double amount = 100;
  QVariant rounding = 2.0;
  QString date = "100325", date2 = date, pc, note, year;
  ASSERT_EQ(engine.GestPNota(apX, number, date, date2, cause, party, terms, amount, rounding, pc,
                             note, adj, h, year),
            PostingStatus::Posted);
  EXPECT_EQ(newestLines(),
            (QStringList{"3000001234/A/0/102/", "420001/D/100/0/", "600001/D/2/0/"}));
  EXPECT_EQ(newestTotal(), "102/102");
}

// The own-account takings (cause 99, opened as cause 9): a header account goes to every row
// and takes the place of the template's cash line on the debit side, rows' own accounts take
// the place of the template's revenue lines, and a takings without accounts posts as plain
// takings. Posted again, each entry is the same.
TEST_P(Posting, OwnAccountTakingsPostOnTheHeadersOrTheRowsAccounts) {
  insertRow(*contab, "tbPConti", {{"CODCONTO", "420002"}, {"DESCR1", "Cassa negozio"}});
  struct OwnCase {
    const char* name;
    QVariant headerAccount;  // a number column of the documents
    QList<QVariantMap> rows;
    QStringList lines;
  };
  const QVariantMap plain{{"PREZZ_VEND", 61.0}};
  const QVariantMap ofItsOwn{{"PREZZ_VEND", 61.0}, {"PCPART", "800012"}};
  const QList<OwnCase> cases{
      {"a header account for every row, in place of the cash line",
       420002,
       {plain, ofItsOwn},
       {"800001/A/0/100/", "762001/A/0/22/", "420002/D/122/0/"}},
      {"the rows' account in place of the revenue line",
       {},
       {{{"PREZZ_VEND", 122.0}, {"PCPART", "800012"}}},
       {"420001/D/122/0/", "762001/A/0/22/", "800012/A/0/100/"}},
      {"rows with and without an account: the default line keeps the others",
       {},
       {plain, ofItsOwn},
       {"420001/D/122/0/", "800001/A/0/50/", "762001/A/0/22/", "800012/A/0/50/"}},
      {"no accounts: plain takings",
       {},
       {{{"PREZZ_VEND", 122.0}}},
       {"420001/D/122/0/", "800001/A/0/100/", "762001/A/0/22/"}},
  };
  int day = 10;
  for (const OwnCase& c : cases) {
    SCOPED_TRACE(c.name);
    // One entry of takings per day.
    const QString date = QString::number(++day) + "0325";
    QVariantMap header{{"DATA", date}};
    if (c.headerAccount.isValid()) header.insert("PCPART", c.headerAccount);
    const qlonglong doc = document(day, header, c.rows);
    for (const bool first : {true, false}) {
      frmCtFV engine;
      ASSERT_EQ(postDocument(engine, docs->header(doc), docs->rows(doc), 9, first, 99),
                PostingStatus::Posted);
      EXPECT_EQ(newestLines(), c.lines);
      EXPECT_EQ(newestRegister(), QStringList{"3/100/22/0"});
      EXPECT_EQ(newestTotal(), "122/122");
    }
  }
}

// A bank cause's entry is complete when GestPNota returns: the template's bank lines take the
// amount, the first line of another account on a side not met yet takes it too, and the second
// side met ends the template; the caller's account replaces the bank line, and -1 for the
// number keeps the entry without series. The head is not one of a document.
TEST_P(Posting, BankCausesFillTheirTemplatesUpToTheSecondSide) {
  for (const char* a : {"410001", "410002", "650001", "650002"})
    insertRow(*contab, "tbPConti", {{"CODCONTO", a}, {"DESCR1", a}});
  struct BankCase {
    const char* name;
    QList<std::pair<const char*, const char*>> tmpl;
    qint32 number;
    qint32 party;
    double amount;
    QString account;  // cntrlPC
    QStringList lines;
    QString head;  // NUMDOC/NUMEROBIS/CNTRLFATT/DARE/AVERE/CODICE_CF
  };
  const QList<BankCase> cases{
      {"a transfer: in a template of two lines both bank lines take the amount",
       {{"410001", "D"}, {"420001", "A"}},
       5,
       0,
       500,
       "",
       {"410001/D/500/0/", "420001/A/0/500/"},
       "0/B/0/500/500/0"},
      {"fees: the second side ends the template, the caller's account is the bank's",
       {{"420001", "A"}, {"650001", "D"}, {"650002", "D"}},
       -1,
       0,
       12.5,
       "410002",
       {"410002/A/0/12.5/", "650001/D/12.5/0/"},
       "0//0/12.5/12.5/0"},
      {"a side met before the bank line: lines of the same side stay at zero",
       {{"650001", "D"}, {"650002", "D"}, {"420001", "A"}},
       -2,
       0,
       30,
       "",
       {"650001/D/30/0/", "650002/D/0/0/", "420001/A/0/30/"},
       "0//0/30/30/0"},
      {"a customer's payment into the bank",
       {{"410001", "D"}, {"300001", "A"}},
       5,
       1234,
       100,
       "",
       {"410001/D/100/0/", "3000001234/A/0/100/"},
       "0/B/0/100/100/1234"},
  };
  qint16 cause = 50;
  for (const BankCase& c : cases) {
    SCOPED_TRACE(c.name);
    ++cause;
    insertRow(*contab, "tbCaus",
              {{"NUMERO", cause}, {"CAUSALE", "BANCA"}, {"CAUSBANCA", 1}, {"NUMDOC", 1}});
    for (const auto& [account, side] : c.tmpl)
      insertRow(*contab, "tbCauss",
                {{"NUMERO", cause}, {"CODCONTO", account}, {"DAREAVERE", side}});
    auto h = docs->header(invoice(7, {{"NUMEROBIS", "B"}}));
    frmCtFV engine;
    qint16 apX = 0, ap2 = cause, adj = 0;
    qint32 number = c.number, party = c.party, terms = 0;
    double amount = c.amount;
    QVariant rounding = 0;
    QString date = "100325", date2 = date, pc = c.account, note, year;
    ASSERT_EQ(engine.GestPNota(apX, number, date, date2, ap2, party, terms, amount, rounding, pc,
                               note, adj, h, year),
              PostingStatus::Posted);
    EXPECT_EQ(newestLines(), c.lines);
    EXPECT_EQ(rowsOf(*pn,
                     "SELECT NUMDOC, COALESCE(NUMEROBIS, ''), CNTRLFATT, DARE, AVERE, CODICE_CF "
                     "FROM tbPNota25 ORDER BY NUMREG DESC LIMIT 1")
                  .value(0),
              c.head);
  }
}

// The daily takings have one entry per day: a second one for the same day shows message 100
// with the entry's number and gives back 0.
TEST_P(Posting, TheSecondTakingsOfADayAreRefused) {
  ASSERT_EQ(post(invoice(1), true, nullptr, 9), PostingStatus::Posted);
  auto h = docs->header(invoice(2));
  frmCtFV engine;
  qint16 apX = 0, cause = 9, adj = 0;
  qint32 number = 2, zero = 0, terms = 1;
  double amount = 0;
  QVariant rounding = 0;
  QString date = "100325", date2 = date, pc, note, year;
  platform::ui::Dialogs::clearShown();
  EXPECT_EQ(engine.GestPNota(apX, number, date, date2, cause, zero, terms, amount, rounding, pc,
                             note, adj, h, year),
            PostingStatus::Unchanged);
  EXPECT_EQ(amount, 0);
  ASSERT_EQ(platform::ui::Dialogs::shown().size(), 1u);
  EXPECT_TRUE(platform::ui::Dialogs::shown()[0].text.endsWith("[Rif. 1]"))
      << platform::ui::Dialogs::shown()[0].text.toStdString();
  EXPECT_EQ(rowsOf(*pn, "SELECT COUNT(*) FROM tbPNota25"), QStringList{"1"});
}

// ---- Renumbering ---------------------------------------------------------------------------

// The caller's list of invoices by number, standing on the invoice `number`.
pdb::RecordsetPtr listOn(testsupport::DocumentFixture& docs, int number) {
  auto rs = pdb::Recordset::create();
  rs->Open("SELECT * FROM " + docs.head + " ORDER BY NUMERO", docs.cn);
  for (rs->MoveFirst(); !rs->eof() && (*rs)("NUMERO").toLongLong() != number;) rs->MoveNext();
  return rs;
}

qint16 renumber(testsupport::DocumentFixture& docs, int from, int to, const QString& code,
                QVariant& shown) {
  frmCtFV engine;
  qint32 oldNum = from, newNum = to, party = 1234;
  QVariant oldBis, newBis;
  QString vrf = code;
  auto list = listOn(docs, from);
  return engine.CambNum(oldNum, newNum, oldBis, newBis, party, vrf, list, shown);
}

TEST_P(Posting, RenumberingCarriesTheNumberIntoWhatThePostingWrote) {
  core::session().PNota = true;
  invoice(5);
  const qlonglong doc = invoice(7, {{"CEE", 1}, {"CODCAUSINT", 1}});
  ASSERT_EQ(post(doc, true), PostingStatus::Posted);
  insertRow(*anni, "tbSosp", {{"CNT", "V"}, {"NUMERO", 7}, {"DATA", "100325"}, {"TOTXXX", 1220.0}});
  insertRow(*pn, "tbIntra25", {{"TipoDoc", "F.V."}, {"NumDoc", 7}});
  const auto state = [&] {
    return rowsOf(*pn, "SELECT NUMDOC FROM tbPNota25") +
           rowsOf(*anni, "SELECT NUMDOC FROM tbPartite ORDER BY SQZ") +
           rowsOf(*anni, "SELECT NUMERO FROM tbSosp") + rowsOf(*pn, "SELECT NumDoc FROM tbIntra25");
  };
  const QStringList before = state();
  ASSERT_EQ(before, (QStringList{"7", "7", "7", "7", "7"}));
  // Lowered to the previous invoice's number: refused, nothing changes.
  QVariant shown;
  platform::ui::Dialogs::clearShown();
  EXPECT_EQ(renumber(*docs, 7, 5, "10", shown), 0);
  ASSERT_EQ(platform::ui::Dialogs::shown().size(), 1u);
  EXPECT_EQ(shown.toInt(), 7);
  EXPECT_EQ(state(), before);
  // A number between the neighbours goes everywhere.
  EXPECT_EQ(renumber(*docs, 7, 6, "10", shown), 0);
  EXPECT_EQ(shown.toInt(), 6);
  EXPECT_EQ(state(), (QStringList{"6", "6", "6", "6", "6"}));
  // Raised onto the next invoice's number: refused.
  platform::ui::Dialogs::clearShown();
  EXPECT_EQ(renumber(*docs, 5, 7, "10", shown), 0);
  ASSERT_EQ(platform::ui::Dialogs::shown().size(), 1u);
  EXPECT_EQ(shown.toInt(), 5);
  // Raised below it: the check lets it through (invoice 5 has no entry to carry it).
  EXPECT_EQ(renumber(*docs, 5, 6, "10", shown), -1);
  EXPECT_EQ(shown.toInt(), 6);
  // The service user is not held by the neighbour.
  docs->cn->Execute("UPDATE " + docs->head + " SET NUMERO = 6 WHERE NUMERO_DOC = ?", {doc});
  core::session().NomeUtente = "SERVICE";
  EXPECT_EQ(renumber(*docs, 6, 4, "10", shown), 0);
  EXPECT_EQ(state(), (QStringList{"4", "4", "4", "4", "4"}));
  // An entry printed in the VAT register is not renumbered.
  docs->cn->Execute("UPDATE " + docs->head + " SET NUMERO = 4 WHERE NUMERO_DOC = ?", {doc});
  pn->Execute("UPDATE tbPNota25 SET STAMPIVA = 1");
  platform::ui::Dialogs::clearShown();
  EXPECT_EQ(renumber(*docs, 4, 3, "10", shown), -1);
  ASSERT_EQ(platform::ui::Dialogs::shown().size(), 1u);
  EXPECT_EQ(state(), (QStringList{"4", "4", "4", "4", "4"}));
}

TEST_P(Posting, ARenumberedPurchaseKeepsItsNumberInFattforn) {
  core::session().PNota = true;
  const qlonglong doc = document(50, {{"TIPO_CAUS", "C"}, {"CLFR_CAUS", "F"}, {"FATTFORN", "A77"}},
                                 {{{"PREZZ_VEND", 1000.0}}});
  ASSERT_EQ(post(doc, true, nullptr, 2), PostingStatus::Posted);
  EXPECT_EQ(rowsOf(*pn, "SELECT NUMDOC, FATTFORN FROM tbPNota25"), QStringList{"A77/50"});
  EXPECT_EQ((*docs->header(doc))("NUMEROPROT").toLongLong(), 1);
  QVariant shown;
  EXPECT_EQ(renumber(*docs, 50, 51, "11", shown), 0);
  EXPECT_EQ(rowsOf(*pn, "SELECT NUMDOC, FATTFORN FROM tbPNota25"), QStringList{"0/51"});
  EXPECT_EQ(rowsOf(*anni, "SELECT DISTINCT NUMDOC, SOGGETTO FROM tbPartite"), QStringList{"51/1"});
}

// ---- Other processes -----------------------------------------------------------------------

// Set in a child: root, PostgreSQL database, the statement to kill itself at (0: none), "1" for
// both calls or "0" for GestPNota1 alone, "1" to wait for "go" on its standard input, and the
// NUMERO_DOC of the invoices to post, comma-separated; one per line.
constexpr char kPostingChildVariable[] = "ZUMEL_TEST_POSTING_CHILD";

// A child's part: enters the installation, posts the invoices one after another (killing itself
// before the chosen statement) and prints the statements it ran.
TEST(PostingChild, PostsInvoices) {
  const QStringList given = qEnvironmentVariable(kPostingChildVariable).split(u'\n');
  if (given.size() != 6) GTEST_SKIP() << "run by the Posting tests of other processes";
  const pdb::Backend backend = given[1].isEmpty() ? pdb::Backend::SQLite : pdb::Backend::PostgreSQL;
  testsupport::TempInstallation inst(backend, given[0], given[1]);
  enterCompany();
  testsupport::enterChildDictionary(inst);
  testsupport::DocumentFixture docs(inst, 10);
  std::cout << "ready" << std::endl;
  if (given[4] == "1") {
    std::string line;
    std::getline(std::cin, line);
  }
  const int killAt = given[2].toInt();
  int statements = 0;
  pdb::setStatementObserver([&](const QString&) {
    if (++statements == killAt) ::raise(SIGKILL);
  });
  for (const QString& key : given[5].split(u',')) {
    frmCtFV engine;
    EXPECT_EQ(postDocument(engine, docs.header(key.toLongLong()), docs.rows(key.toLongLong()), 1,
                           given[3] == "1"),
              PostingStatus::Posted);
  }
  pdb::setStatementObserver(nullptr);
  std::cout << "STATEMENTS " << statements << std::endl;
}

// Starts a child posting `keys`; it has said "ready" when this returns.
void startChild(QProcess& child, const testsupport::TempInstallation& inst, int killAt, bool first,
                bool waitForGo, const QList<qlonglong>& keys) {
  // The other workstation finds the installation made: its shared catalog holds the locks, and
  // the schedule reads the counterparty.
  inst.open(core::session().PathAltro + "DITTE.mdf")->Close();
  inst.open(core::session().PathDitta + "CLIENTI.mdf")->Close();
  QStringList k;
  for (qlonglong key : keys) k << QString::number(key);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kPostingChildVariable,
             QStringList{inst.rootDir(), inst.pgDatabase(), QString::number(killAt),
                         first ? "1" : "0", waitForGo ? "1" : "0", k.join(u',')}
                 .join(u'\n'));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=PostingChild.PostsInvoices")});
  QByteArray out;
  while (!out.contains("ready\n") && child.waitForReadyRead(testsupport::kChildRunWaitMs))
    out += child.readAll();
  ASSERT_TRUE(out.contains("ready\n")) << out.toStdString();
}

// Two workstations posting invoices of one register at the same moment get consecutive
// protocols, each entry's own in its document's header.
TEST_P(Posting, TwoWorkstationsPostingAtOnceGetConsecutiveProtocols) {
  QList<qlonglong> keys[2];
  for (int i = 0; i < 10; ++i) keys[i % 2] << invoice(201 + i);
  std::array<QProcess, 2> children;
  for (int i = 0; i < 2; ++i) startChild(children[i], *inst, 0, true, true, keys[i]);
  // Both hear "go" before either is waited for.
  for (QProcess& child : children) child.write("go\n");
  for (QProcess& child : children)
    EXPECT_TRUE(child.waitForBytesWritten(testsupport::kChildWaitMs));
  for (QProcess& child : children) {
    EXPECT_TRUE(child.waitForFinished(testsupport::kChildRunWaitMs));
    const QString out = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
  }
  QStringList expected;
  for (int n = 1; n <= 10; ++n) expected << QString::number(n);
  EXPECT_EQ(rowsOf(*pn, "SELECT NUMPROT FROM tbPNota25 ORDER BY NUMPROT"), expected);
  // Each header holds its entry's protocol.
  EXPECT_EQ(rowsOf(*docs->cn, "SELECT NUMERO, NUMEROPROT FROM " + docs->head + " ORDER BY NUMERO"),
            rowsOf(*pn,
                   "SELECT CAST(NUMDOC AS INTEGER), NUMPROT FROM tbPNota25 ORDER BY "
                   "CAST(NUMDOC AS INTEGER)"));
}

// A posting killed (SIGKILL) in the middle, a first one or a re-posting of a changed document,
// leaves the journal, the register rows and the open items exactly as before.
TEST_P(Posting, APostingKilledHalfwayLeavesEverythingAsBefore) {
  const qlonglong posted = invoice(7);
  ASSERT_EQ(post(posted, true), PostingStatus::Posted);
  const qlonglong fresh = invoice(8);
  docs->cn->Execute("UPDATE " + docs->rowsTable + " SET PREZZ_VEND = 2000 WHERE NUMERO_DOC = ?",
                    {posted});
  const QStringList before = everything();
  for (const bool first : {true, false}) {
    for (const int killAt : {4, 12, 30, 60}) {
      SCOPED_TRACE(QString("%1 at %2").arg(first ? "first" : "again").arg(killAt).toStdString());
      QProcess child;
      startChild(child, *inst, killAt, first, false, {first ? fresh : posted});
      ASSERT_TRUE(child.waitForFinished(testsupport::kChildRunWaitMs));
      const QString out = QString::fromUtf8(child.readAll());
      ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << out.toStdString();
      ASSERT_TRUE(testsupport::waitForTheChildsSessions(*inst));
      EXPECT_EQ(everything(), before);
    }
  }
}

ZUMEL_BOTH_BACKENDS(Posting);

}  // namespace
