// The posting of documents on both backends: a sales invoice opened from its cause and
// completed from its header and rows, posted again, blocked, printed, rolled back.

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <memory>

#include "accounting/frmCtFV.h"
#include "accounting/schema.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "parties/schema.h"
#include "pickers/neighbours.h"
#include "platform/db/schema.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"
#include "tests/support/doc_fixture.h"

namespace {

namespace pdb = platform::db;
using accounting::frmCtFV;
using accounting::PostingStatus;
using testsupport::insertRow;

class Posting : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    if (IsSkipped()) return;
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
    openDictionary({{1201, "Ritenuta d'acconto"},
                    {1202, "IVA indetraibile *"},
                    {1204, "IVA intracomunitaria *"},
                    {1205, "*GEN*"},
                    {1206, "*GEN* Contropartita"},
                    {1207, "Contributo CONAI *"},
                    {1209, "*GEN*"},
                    {374, "IVA indetraibile"}});
    varie = testsupport::addTwoInstalmentTerms(*inst);
    contab = inst->open(s.PathDitta + "CONTAB.mdf");
    for (const char* t : {"tbPConti", "tbCaus", "tbCauss", "tbVincoli", "tbRegistri"})
      pdb::schema::ensureTable(*contab, t);
    for (const auto& [code, name] :
         std::vector<std::pair<QString, QString>>{{"300001", "CLIENTI"},
                                                  {"800001", "RICAVI"},
                                                  {"762001", "IVA VENDITE"},
                                                  {"342001", "IVA ACQUISTI"},
                                                  {"341001", "RITENUTE"},
                                                  {"420001", "CASSA"}})
      insertRow(*contab, "tbPConti", {{"CODCONTO", code}, {"DESCR1", name}, {"DESCR2", ""}});
    insertRow(*contab, "tbRegistri", {{"REGIVA", 1}, {"TIPO", "V"}});
    insertRow(*contab, "tbCaus",
              {{"NUMERO", 1},
               {"CAUSALE", "FATTURA DI VENDITA"},
               {"TIPODOC", "FV"},
               {"REGIVA", 1},
               {"SOGGETTO", 0},
               {"GESTPART", 1},
               {"NUMDOC", 1},
               {"NUMPROT", 1}});
    int sqz = 0;
    for (const auto& [account, side, prof] :
         std::vector<std::tuple<QString, QString, int>>{{"300001", "D", 0},
                                                        {"800001", "A", 0},
                                                        {"762001", "A", 0},
                                                        {"300001", "D", 1},
                                                        {"341001", "D", 1},
                                                        {"800001", "A", 1},
                                                        {"762001", "A", 1}})
      insertRow(*contab, "tbCauss",
                {{"NUMERO", 1},
                 {"CODCONTO", account},
                 {"DAREAVERE", side},
                 {"PROFESS", prof},
                 {"NOTE", QString("T%1").arg(++sqz)}});
    insertRow(*contab, "tbVincoli",
              {{"GENIVAV", "762001"},
               {"GENIVAA", "342001"},
               {"GENCLI", "300001"},
               {"GENVEN", "800001"},
               {"GENCAS", "420001"},
               {"PVALQB", 15},
               {"PVALPB", 0.0},
               {"PVALQI", 22},
               {"PVALPI", 22.0}});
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
    QVariantMap h{{"NUMERO", number},  {"DATA", "100325"},    {"DATAREG", "100325"},
                  {"CODICE_CF", 1234}, {"NOMIN_CF", "ROSSI"}, {"CODICE_PAG", 1},
                  {"TIPO_CAUS", "S"},  {"CLFR_CAUS", "C"},    {"GESTPART", 1},
                  {"TOTXXX", 1000.0},  {"TOTIVA", 220.0},     {"ALIQCOD", 22},
                  {"PERC_IVA", 22.0},  {"CAMBIO", 1.0}};
    for (auto it = extra.begin(); it != extra.end(); ++it) h.insert(it.key(), it.value());
    const qlonglong doc = docs->addHeader(h);
    for (double a : rows)
      docs->addRow(doc, {{"PREZZ_VEND", a}, {"ALIQCOD", 22}, {"CODICE_IVA", 22.0}});
    return doc;
  }

  // Both calls, or GestPNota1 alone (`first` false).
  PostingStatus post(qlonglong doc, bool first, frmCtFV* engine = nullptr) {
    frmCtFV own;
    frmCtFV& e = engine ? *engine : own;
    auto h = docs->header(doc);
    auto rows = docs->rows(doc);
    qint32 number = (*h)("NUMERO").toLongLong();
    QString date = (*h)("DATA").toString();
    qint16 cause = 1;
    qint32 party = (*h)("CODICE_CF").toLongLong();
    qint32 terms = (*h)("CODICE_PAG").toLongLong();
    QString year;
    if (first) {
      qint16 apX = 0, adj = 0;
      qint32 zero = 0;
      double tot = 0;
      QVariant abb = 0;
      QString pc, note, date2 = date;
      const PostingStatus st = e.GestPNota(apX, number, date, date2, cause, zero, terms, tot, abb,
                                           pc, note, adj, h, year);
      if (st != PostingStatus::Posted) {
        for (const auto& b : platform::ui::Dialogs::shown()) ADD_FAILURE() << b.text.toStdString();
        return st;
      }
    }
    QString name = (*h)("NOMIN_CF").toString();
    double tx = (*h)("TOTXXX").toDouble(), tv = (*h)("TOTIVA").toDouble();
    qint16 tag = 0;
    const PostingStatus st =
        e.GestPNota1(number, date, cause, party, name, terms, tx, tv, h, rows, tag, year);
    if (h->EditMode() != pdb::adEditNone) h->Update();
    if (st == PostingStatus::Failed)
      for (const auto& b : platform::ui::Dialogs::shown()) ADD_FAILURE() << b.text.toStdString();
    return st;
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
  EXPECT_EQ(lines(),
            (QStringList{"3000001234/D/1220/0/T1", "800001/A/0/1000/T2", "762001/A/0/220/T3"}));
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
}

TEST_P(Posting, WithholdingTakesTheProfessionalLines) {
  const qlonglong doc = invoice(7, {{"RITENUTA", 1}, {"RITACC", 20.0}, {"RITIMP", 100.0}});
  ASSERT_EQ(post(doc, true), PostingStatus::Posted);
  EXPECT_EQ(lines(), (QStringList{"3000001234/D/1020/0/T4", "341001/D/200/0/T5",
                                  "800001/A/0/1000/T6", "762001/A/0/220/T7"}));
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

ZUMEL_BOTH_BACKENDS(Posting);

}  // namespace
