// "Run" of the activity reports window on both backends, with the real fulfilment dialog: a
// report converted into a delivery note (its head numbered after the table's last note, the
// reference row, the article rows with their stock, the report's marks), the refusals that
// write nothing, the book's own tables, the customer found or created by name with its
// carrier, a run that fails halfway leaving every catalog as it was, and a run killed in its
// transaction (a child process of the test) leaving nothing half done.

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <csignal>
#include <functional>
#include <iostream>
#include <map>

#include "accounting/schema.h"
#include "contracts/frmCCMand.h"
#include "core/data/locks.h"
#include "core/text/dizion.h"
#include "core/windows/forms.h"
#include "core/windows/openers.h"
#include "docengine/fiscal.h"
#include "docengine/schema.h"
#include "orders/frmEvas.h"
#include "orders/module.h"
#include "platform/ui/maskedbox.h"
#include "tests/accounting/journal_setup.h"
#include "tests/activities/activities_fixture.h"
#include "tests/support/child_run.h"
#include "tests/support/conversion_fixture.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/held_elsewhere.h"
#include "tests/support/modal_show.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using testsupport::ConversionCompany;

// Set in a child that converts a report and kills itself (SIGKILL) when the database layer is
// about to run statement `killAt` (0: never): root and PostgreSQL database of the installation
// to enter (none: the child's own, where it writes the report first), killAt, the contract, the
// report; one per line.
constexpr char kKilledConversionVariable[] = "ZUMEL_TEST_KILLED_ACTIVITY_CONVERSION";

class ActivityConversionTest : public testsupport::ActivitiesTest {
 protected:
  void SetUp() override {
    ActivitiesTest::SetUp();
    if (IsSkipped()) return;
    orders::registerModule();
    core::registerLockSchema();
    c = std::make_unique<ConversionCompany>(*inst);
    core::Session& s = core::session();
    s.NumeroBis.clear();
    db::schema::ensureTable(*c->bolle, "tbBol25");
    testsupport::insertRow(*c->bolle, "tbBol25", {{"CODICE", "1"}, {"TIPO", "Principale"}});
    s.FiscMg = false;
    s.NoMessaggi = true;
    ui::Dialogs::clearShown();
  }
  void TearDown() override {
    ActivitiesTest::TearDown();
    c.reset();
    core::unregisterForm("frmEvas");
  }

  // An open report of customer 120 with two article rows and a text row, in contract 1.
  qlonglong report(const QVariantMap& changes = {}) {
    if (!contractKey) contractKey = addContract({{"NOMIN_CF", "Rossi Impianti S.r.l."}});
    QVariantMap head{{"NUMERO", 7},
                     {"DATA", "101225"},
                     {"NUMERO_DOC1", contractKey},
                     {"CODICE_CF", ConversionCompany::kCustomer},
                     {"NOMIN_CF", "Rossi Impianti S.r.l."},
                     {"INDIRIZ_CF", "Via Roma 1"},
                     {"CAP_CF", "20100"},
                     {"LOCALIT_CF", "Milano"},
                     {"PROVINC_CF", "MI"},
                     {"PARTIVA_CF", "IT01234567890123456"},
                     {"CODICE_PAG", 1},
                     {"PREZZ_LIST", "1"},
                     {"VALUTA", "Euro"},
                     {"ALIQCOD", 22},
                     {"CAMBIO", 1},
                     {"PERC_IVA", 22},
                     {"NUMDEC", 2},
                     {"PERC_IND", 0},
                     {"RUNDOC", 0},
                     {"CODICE_CAUS", 0},
                     {"TIPO_CAUS", "P"},
                     {"CLFR_CAUS", ""},
                     {"ANNOTAZ", ""}};
    for (auto it = changes.begin(); it != changes.end(); ++it) head[it.key()] = it.value();
    const qlonglong key = addReport(head);
    articleRow(key, ConversionCompany::kScrew, "VITE8", 4, 0.30);
    articleRow(key, ConversionCompany::kPipe, "TUBO20", 2, 5.00);
    addRow(key, {{"NUMERO", 0},
                 {"DESCRIZION", "Sostituzione tubo"},
                 {"QUANTITA", 0},
                 {"CODICE_IVA", 22},
                 {"ALIQCOD", 22}});
    return key;
  }
  void articleRow(qlonglong key, int article, const char* code, double quantity, double price) {
    addRow(key, {{"NUMERO", article},
                 {"CODICE", code},
                 {"DESCRIZION", code},
                 {"UNITA_MIS1", "PZ"},
                 {"QUANTITA", quantity},
                 {"QUANTITA1", quantity},
                 {"QUANTITA2", quantity},
                 {"PREZZ_SCONT", price},
                 {"PREZZ_VEND", price * quantity},
                 {"VALUTA", 1},
                 {"CODICE_IVA", 22},
                 {"ALIQCOD", 22}});
  }

  // The card of report `key`, read without a lock, from the list shown again.
  void showCard(qlonglong key) {
    if (!att) openReports(1, contractKey);
    if (att->SSTab1->Tab() != 0) att->SSTab1->setTab(0);
    ASSERT_EQ(att->SSTab1->Tab(), 0);
    att->DatMov->recordset()->Requery();
    moveToReport(key);
    att->SSTab1->setTab(1);
  }
  // "Run" on the card of report `key` (read without a lock), the dialog played by `choose`
  // and confirmed.
  void run(qlonglong key, const std::function<void(orders::frmEvas&)>& choose = {}) {
    showCard(key);
    ASSERT_EQ(att->SSTab1->Tab(), 1) << boxTexts().join("|").toStdString();
    ui::Tool* t = attTool("Run");
    ASSERT_TRUE(t->enabled());
    ui::Dialogs::clearShown();
    testsupport::whenModalShown<orders::frmEvas>([choose](orders::frmEvas& d) {
      if (choose) choose(d);
      d.ConfermaEvas();
    });
    t->click();
  }
  // "Run" that stops before the dialog.
  void runRefused(qlonglong key) {
    showCard(key);
    ui::Dialogs::clearShown();
    attTool("Run")->click();
  }

  QVariant note(const QString& table, const char* column, qlonglong number) {
    QSqlQuery q =
        c->bolle->exec(QString("SELECT %1 FROM %2 WHERE NUMERO = ?").arg(column, table), {number});
    return q.next() ? q.value(0) : QVariant(QStringLiteral("<none>"));
  }
  QStringList noteRows(const QString& table, const QString& headTable, qlonglong number) {
    QSqlQuery q = c->bolle->exec(
        QString("SELECT r.CODICE, r.DESCRIZION, r.QUANTITA FROM %1 r JOIN %2 h ON h.NUMERO_DOC = "
                "r.NUMERO_DOC WHERE h.NUMERO = ? ORDER BY r.SQZ")
            .arg(table, headTable),
        {number});
    QStringList out;
    while (q.next())
      out << q.value(0).toString().trimmed() + "|" + q.value(1).toString().trimmed() + "|" +
                 QString::number(q.value(2).toDouble());
    return out;
  }
  double onHand(int article) {
    return testsupport::scalar(*c->articoli, "SELECT QUANTITA FROM tbArt WHERE NUMERO = ?",
                               {article})
        .toDouble();
  }
  // Every table a conversion may write, with the reports and the customers.
  std::map<QString, QStringList> everything() {
    std::map<QString, QStringList> all = c->snapshot();
    auto dump = [&](const db::Connection::Ptr& cn, const QString& sql, const QString& name) {
      QSqlQuery q = cn->exec(sql);
      QStringList& rows = all[name];
      while (q.next()) {
        QStringList values;
        for (int i = 0; i < 6; ++i) values << q.value(i).toString();
        rows << values.join('/');
      }
    };
    dump(contratti,
         "SELECT NUMERO_DOC, RUNDOC, EVASO, ANNOTAZ, CODICE_CF, CNT FROM tbMov25 ORDER BY "
         "NUMERO_DOC",
         "CONTRATTI.tbMov25");
    dump(contratti,
         "SELECT SQZ, QUANTITA, RUN, CODICE, NUMERO_DOC, NUMERO FROM tbMovv25 ORDER BY SQZ",
         "CONTRATTI.tbMovv25");
    dump(clienti,
         "SELECT CODICE, NOMINATIVO, PART_IVA, ALIQCOD, CODVETT, CAP FROM tbClienti ORDER BY "
         "CODICE",
         "CLIENTI.tbClienti");
    return all;
  }
  static QString evasoText(int list, int code) {
    QString text, codeText;
    int n = code;
    return core::ElabLingArt(list, text, codeText, n);
  }

  // The sales invoices of the year and the company's journal in use, set up as a new
  // installation writes it, with the two-instalment terms 1.
  void useJournal() {
    core::Session& s = core::session();
    accounting::registerSchema();
    invoices = std::make_unique<testsupport::DocumentFixture>(*inst, 10);
    s.PNota = true;
    s.NumDec = 2;
    s.FmtData6 = "ddmmyy";
    contab = inst->open(s.PathDitta + "CONTAB.mdf");
    ASSERT_EQ(testsupport::setUpCompanyJournal(*contab), QString());
    anni = inst->open(s.PathDitta + "ANNI.mdf");
    for (const char* t : {"tbSosp", "tbSospA", "tbPartite"}) db::schema::ensureTable(*anni, t);
    pn = inst->open(s.PathDitta + "CONTABPN.mdf");
    for (const char* t : {"tbPNota25", "tbPNotaa25", "tbRegIva25"}) db::schema::ensureTable(*pn, t);
    testsupport::addTwoInstalmentTerms(*inst);
  }
  QVariant invoice(const char* column, qlonglong number) {
    return testsupport::scalar(
        *invoices->cn, QString("SELECT %1 FROM tbMovFV25 WHERE NUMERO = ?").arg(column), {number});
  }
  // What a posted invoice leaves: invoices, their rows, the journal, the open items.
  std::map<QString, QStringList> posted() {
    std::map<QString, QStringList> all = everything();
    auto count = [&](const db::Connection::Ptr& cn, const QString& table) {
      all[table] << testsupport::scalar(*cn, "SELECT COUNT(*) FROM " + table).toString();
    };
    count(invoices->cn, "tbMovFV25");
    count(invoices->cn, "tbMovvFV25");
    for (const char* t : {"tbPNota25", "tbPNotaa25", "tbRegIva25"}) count(pn, t);
    for (const char* t : {"tbSosp", "tbPartite"}) count(anni, t);
    return all;
  }
  static void chooseInvoice(orders::frmEvas& d) { d.Opt(2)->click(); }
  // The table's last invoice: number 4 of 1 March, of another customer.
  void lastInvoiceOfAnotherCustomer() {
    invoices->addHeader({{"NUMERO", 4},
                         {"NUMEROBIS", ""},
                         {"DATA", "010325"},
                         {"CODICE_CF", ConversionCompany::kCustomer2},
                         {"NOMIN_CF", "Altro cliente"}});
  }

  // The report of the killed runs: as the card worked its totals out.
  qlonglong invoicedReport() {
    return report({{"TOTXXX", 11.2}, {"TOTIVA", 2.46}, {"TOTXXX1", 13.66}, {"GESTPART", 1}});
  }
  // An open report `number` of customer 120 dated 10-03-25, with one row of 8 x 5.00 as the
  // card keeps it (its VAT too), and these hours, costs and further values of its head.
  qlonglong hoursReport(int number, const QVariantMap& extra) {
    QVariantMap values{{"NUMERO", number},
                       {"DATA", "100325"},
                       {"NUMERO_DOC1", contractKey},
                       {"CODICE_CF", ConversionCompany::kCustomer},
                       {"NOMIN_CF", "Rossi Impianti S.r.l."},
                       {"CODICE_PAG", 1},
                       {"PREZZ_LIST", "1"},
                       {"VALUTA", "Euro"},
                       {"CAMBIO", 1},
                       {"ALIQCOD", 22},
                       {"PERC_IVA", 22},
                       {"PERC_IND", 0},
                       {"NUMDEC", 2},
                       {"RUNDOC", 0},
                       {"EVASO", evasoText(12, 0)},
                       {"CODICE_CAUS", 0},
                       {"TIPO_CAUS", "P"},
                       {"CLFR_CAUS", ""}};
    for (auto it = extra.begin(); it != extra.end(); ++it) values.insert(it.key(), it.value());
    const qlonglong key = addReport(values);
    articleRow(key, ConversionCompany::kPipe, "TUBO20", 8, 5.00);
    contratti->Execute("UPDATE tbMovv25 SET PREZZ_IVATO = 48.8 WHERE NUMERO_DOC = ?", {key});
    return key;
  }
  // The child's part: the report converted into a posted sales invoice in the installation the
  // test made (or, without one, in its own after writing the report), killed at the statement
  // asked; prints how many statements the run took when it was not killed.
  void runKilledChild() {
    const QStringList given =
        qEnvironmentVariable(kKilledConversionVariable).split(QLatin1Char('\n'));
    ASSERT_EQ(given.size(), 5);
    useJournal();
    qlonglong key = 0;
    if (given[0].isEmpty()) {
      key = invoicedReport();
    } else {
      // The session stays as this fixture set it; the data and the database are the test's.
      core::Session fixture = core::session();
      for (auto* cn : {&fixture.CnDizion, &fixture.CnDitte, &fixture.CnFiscMg}) cn->reset();
      for (auto* rs : {&fixture.RsDizForm, &fixture.RsDizMsg, &fixture.RsDizMemo}) rs->reset();
      c.reset();
      invoices.reset();
      contab.reset();
      anni.reset();
      pn.reset();
      contratti.reset();
      clienti.reset();
      core::closeLockRegistries();
      ui::Dialogs::stopScript();
      core::session().CnDizion.reset();
      inst.reset();
      inst = std::make_unique<testsupport::TempInstallation>(GetParam(), given[0], given[1]);
      core::Session& s = core::session();
      const core::Session entered = s;
      s = fixture;
      s.SqlProvider = entered.SqlProvider;
      s.SqlServer = entered.SqlServer;
      s.SqlAuth = entered.SqlAuth;
      s.SqlUser = entered.SqlUser;
      s.SqlPwd = entered.SqlPwd;
      s.NomePc = entered.NomePc;
      s.CnDitte = entered.CnDitte;
      s.CnFiscMg = entered.CnFiscMg;
      contratti = inst->open(s.PathDitta + "CONTRATTI.mdf");
      clienti = inst->open(s.PathDitta + "CLIENTI.mdf");
      testsupport::enterChildDictionary(*inst);
      contractKey = given[3].toLongLong();
      key = given[4].toLongLong();
    }
    const int killAt = given[2].toInt();
    int statements = 0;
    db::setStatementObserver([&](const QString&) {
      if (++statements == killAt) ::raise(SIGKILL);
    });
    run(key, chooseInvoice);
    db::setStatementObserver(nullptr);
    std::cout << "STATEMENTS " << statements << std::endl
              << boxTexts().join("|").toStdString() << std::endl;
  }
  // The child run; its statement count, -1 when it was killed.
  int runKilledChildAt(int killAt, bool here, qlonglong key) {
    const testsupport::ChildRun child = testsupport::runThisTestAsChild(
        kKilledConversionVariable,
        QStringList{here ? inst->rootDir() : QString(), here ? inst->pgDatabase() : QString(),
                    QString::number(killAt), QString::number(contractKey), QString::number(key)}
            .join(QLatin1Char('\n')));
    return testsupport::childStatementCount(child);
  }

  std::unique_ptr<ConversionCompany> c;
  std::unique_ptr<testsupport::DocumentFixture> invoices;
  db::Connection::Ptr contab, anni, pn;
  qlonglong contractKey = 0;
};

// A report converted into a new delivery note: numbered after the table's last note, its
// reference row before the converted rows, the stock moved, the report marked and referenced;
// a second "Run" is refused with message 664.
TEST_P(ActivityConversionTest, ReportBecomesADeliveryNoteOnce) {
  const qlonglong earlier = c->newDeliveryNote(ConversionCompany::kCustomer2);
  const qlonglong last = testsupport::scalar(*c->bolle,
                                             "SELECT NUMERO FROM tbMov25 WHERE "
                                             "NUMERO_DOC = ?",
                                             {earlier})
                             .toLongLong();
  const qlonglong key = report();
  const double screws = onHand(ConversionCompany::kScrew);
  const double pipes = onHand(ConversionCompany::kPipe);
  run(key);
  const QStringList boxes = boxTexts();
  ASSERT_EQ(boxes.size(), 1) << boxes.join("|").toStdString();
  const qlonglong number = last + 1;
  EXPECT_EQ(boxes[0],
            core::DizionMsg(43) + "\n\n" + core::DizionMsg(970) + QString::number(number) + "]");
  EXPECT_EQ(note("tbMov25", "CODICE_CF", number).toLongLong(), ConversionCompany::kCustomer);
  EXPECT_EQ(note("tbMov25", "CODICE_CAUS", number).toLongLong(), 5);
  EXPECT_EQ(note("tbMov25", "DESC_CAUS", number).toString().trimmed(), "Scarico per vendita");
  EXPECT_EQ(note("tbMov25", "DATA", number).toString(), "150325");
  EXPECT_EQ(note("tbMov25", "NOTE", number).toString(),
            core::DizionMsg(970).mid(1) + QString::number(key));
  EXPECT_EQ(note("tbMov25", "NOMIN_CF1", number).toString(), core::DizionMsg(974));
  const QString reference = core::DizionMsg(1008) + " " + core::DizionMsg(952) + "7 " +
                            core::DizionMsg(942) + " 10-12-25";
  EXPECT_EQ(noteRows("tbMovv25", "tbMov25", number),
            (QStringList{"|" + reference + "|0", "VITE8|VITE8|4", "TUBO20|TUBO20|2",
                         "|Sostituzione tubo|0"}));
  EXPECT_EQ(onHand(ConversionCompany::kScrew), screws - 4);
  EXPECT_EQ(onHand(ConversionCompany::kPipe), pipes - 2);
  EXPECT_EQ(head(key, "RUNDOC").toInt(), 1);
  EXPECT_EQ(head(key, "EVASO").toString().trimmed(), evasoText(12, 1).trimmed());
  EXPECT_EQ(head(key, "ANNOTAZ").toString(), core::DizionMsg(946) + QString::number(number) + " " +
                                                 core::DizionMsg(1101) + " 15-03-25-");
  // The card shows the report as saved.
  EXPECT_TRUE(att->CheckEvs->isChecked());
  EXPECT_EQ(cardCaption(), core::session().CapSchedaDc);

  const auto before = everything();
  runRefused(key);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(664)});
  EXPECT_EQ(everything(), before);
}

// "Ultimo Documento" adds the report to the table's last note when it has the report's customer
// and terms: a blank separator, the reference row and the rows, no new note; the report's
// notes keep at most 60 characters, the oldest reference dropped first.
TEST_P(ActivityConversionTest, ReportAddedToTheLastNoteOfItsCustomer) {
  const qlonglong existing = c->newDeliveryNote(ConversionCompany::kCustomer);
  const qlonglong number =
      testsupport::scalar(*c->bolle, "SELECT NUMERO FROM tbMov25 WHERE NUMERO_DOC = ?", {existing})
          .toLongLong();
  const QString older = "DDT1 Data 01-03-25-DDT2 Data 02-03-25-DDT3 Data 03-03-25-";
  const qlonglong key = report({{"ANNOTAZ", older}});
  run(key, [](orders::frmEvas& d) {
    if (d.Check(1)->isEnabled()) d.Check(1)->click();
    d.Check(3)->setChecked(true);
  });
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(43) + "\n\n" + core::DizionMsg(970) +
                                    QString::number(number) + "]"});
  EXPECT_EQ(testsupport::scalar(*c->bolle, "SELECT COUNT(*) FROM tbMov25").toInt(), 1);
  const QStringList rows = noteRows("tbMovv25", "tbMov25", number);
  ASSERT_EQ(rows.size(), 5) << rows.join(" / ").toStdString();
  EXPECT_EQ(rows[0], "||0");
  EXPECT_TRUE(rows[1].startsWith("|" + core::DizionMsg(1008))) << rows[1].toStdString();
  EXPECT_EQ(rows[2], "VITE8|VITE8|4");
  const QString reference =
      core::DizionMsg(946) + QString::number(number) + " " + core::DizionMsg(1101) + " 15-03-25-";
  const QString notes = head(key, "ANNOTAZ").toString();
  EXPECT_LE(notes.size(), 60);
  EXPECT_EQ(notes, QString(older + reference).mid(older.indexOf('-') + 1).left(60));
  EXPECT_EQ(head(key, "RUNDOC").toInt(), 1);
}

// On a card the user is editing the report's pending edit is saved, the report converted and
// the user's lock kept; leaving the card afterwards keeps the conversion's marks.
TEST_P(ActivityConversionTest, EditedCardKeepsItsLock) {
  const qlonglong key = report();
  openReports(1, contractKey);
  editReport(key);
  att->DatMov->recordset()->field("NOTE") = "Cambio tubo";
  ui::Dialogs::clearShown();
  testsupport::whenModalShown<orders::frmEvas>([](orders::frmEvas& d) { d.ConfermaEvas(); });
  attTool("Run")->click();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(43) + "\n\n" + core::DizionMsg(970) + "1]"});
  EXPECT_NE(att->LockAtt, 0);
  EXPECT_EQ(head(key, "RUNDOC").toInt(), 1);
  EXPECT_EQ(head(key, "NOTE").toString(), "Cambio tubo");
  att->SSTab1->setTab(0);
  EXPECT_EQ(att->LockAtt, 0);
  EXPECT_EQ(head(key, "RUNDOC").toInt(), 1);
  EXPECT_FALSE(head(key, "ANNOTAZ").toString().isEmpty());
}

// A company that keeps the fiscal warehouse gets the note's movement and its article rows with
// the conversion.
TEST_P(ActivityConversionTest, FiscalWarehouseMirrorsTheNewNote) {
  core::Session& s = core::session();
  c->varie->Execute("UPDATE tbCausaliMg SET INVENTARIO = 1");
  s.FiscMg = true;
  s.CnFiscMg = c->moviment;
  const qlonglong key = report();
  run(key);
  s.FiscMg = false;
  s.CnFiscMg.reset();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(43) + "\n\n" + core::DizionMsg(970) + "1]"});
  QSqlQuery q = c->moviment->exec(
      "SELECT r.CODICE, r.QUANTITA FROM tbMovv25 r JOIN tbMov25 h ON h.NUMERO_DOC = r.NUMERO_DOC "
      "WHERE h.FATTFORN = ? AND r.NUMERO > 0 ORDER BY r.SQZ",
      {docengine::fiscalKey("12-1")});
  QStringList rows;
  while (q.next()) rows << q.value(0).toString().trimmed() + "|" + q.value(1).toString();
  EXPECT_EQ(rows, (QStringList{"VITE8|4", "TUBO20|2"}));
}

// With the current rates the note takes the rate and decimals of the report's currency.
TEST_P(ActivityConversionTest, CurrentRateOfTheReportsCurrency) {
  core::Session& s = core::session();
  db::schema::ensureTable(*c->varie, "tbValute");
  testsupport::insertRow(*c->varie, "tbValute",
                         {{"XXX", "Dollaro"}, {"EXTRAEURO", 1.08}, {"DECIMALI", 3}});
  s.ValutaCorr = true;
  const qlonglong key = report({{"VALUTA", "Dollaro"}});
  run(key);
  s.ValutaCorr = false;
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(43) + "\n\n" + core::DizionMsg(970) + "1]"});
  EXPECT_DOUBLE_EQ(note("tbMov25", "CAMBIO", 1).toDouble(), 1.08);
  EXPECT_EQ(note("tbMov25", "NUMDEC", 1).toInt(), 3);
}

// The refusals come before anything is written.
TEST_P(ActivityConversionTest, RefusalsWriteNothing) {
  struct RefusalCase {
    const char* name;
    QVariantMap changes;
    int message;
  };
  const std::vector<RefusalCase> cases = {
      {"NoCustomerName", {{"NOMIN_CF", "  "}, {"RUNDOC", 1}}, 89},
      {"AlreadyConverted", {{"RUNDOC", 1}}, 664},
      {"ClosedState", {{"EVASO", evasoText(10, 2)}}, 664},
      {"CancelledState", {{"EVASO", evasoText(10, 3)}}, 664},
  };
  for (const RefusalCase& rc : cases) {
    SCOPED_TRACE(rc.name);
    const qlonglong key = report(rc.changes);
    const auto before = everything();
    runRefused(key);
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(rc.message)});
    EXPECT_EQ(everything(), before);
  }
  // The last note of the table belongs to another customer: adding to it is refused.
  c->newDeliveryNote(ConversionCompany::kCustomer2);
  const qlonglong key = report();
  const auto before = everything();
  run(key, [](orders::frmEvas& d) {
    if (d.Check(1)->isEnabled()) d.Check(1)->click();
    d.Check(3)->setChecked(true);
  });
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(666)});
  EXPECT_EQ(everything(), before);
  // Without payment terms the user is asked; No stops, Yes converts with terms 0.
  const qlonglong noTerms = report({{"CODICE_PAG", 0}, {"NUMERO", 8}});
  const auto unasked = everything();
  ui::Dialogs::queueAnswer(ui::vbNo);
  runRefused(noTerms);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(208) + "\n" + core::DizionMsg(126)});
  EXPECT_EQ(everything(), unasked);
  ui::Dialogs::queueAnswer(ui::vbYes);
  run(noTerms);
  EXPECT_EQ(head(noTerms, "RUNDOC").toInt(), 1);
  const qlonglong number =
      testsupport::scalar(*c->bolle, "SELECT MAX(NUMERO) FROM tbMov25").toLongLong();
  EXPECT_EQ(note("tbMov25", "CODICE_PAG", number).toLongLong(), 0);
}

// Book 12 writes the book's own tables; a name no customer has becomes a customer on Yes, with
// the report's address, the company's VAT defaults and 16 characters of the VAT number.
TEST_P(ActivityConversionTest, BookTablesAndACustomerCreatedByName) {
  testsupport::insertRow(*c->bolle, "tbBol25", {{"CODICE", "12"}, {"TIPO", "Cantieri"}});
  docengine::ensureDeliveryNoteTables(*c->bolle, "12", "25");
  const qlonglong key =
      report({{"CODICE_CF", 0}, {"NOMIN_CF", "D'ANGELO IMPIANTI"}, {"CODICE_PAG", 1}});
  ui::Dialogs::queueAnswer(ui::vbYes);
  run(key, [](orders::frmEvas& d) {
    ui::Tool& books = d.ActiveBarPrc()->band("Principale")->at("Bollettari");
    ASSERT_TRUE(books.visible());
    books.setListIndex(1);
  });
  ASSERT_EQ(boxTexts().size(), 2) << boxTexts().join("|").toStdString();
  EXPECT_EQ(boxTexts()[0], core::DizionMsg(70));
  QSqlQuery q = clienti->exec(
      "SELECT CODICE, INDIRIZZO, CAP, LOCALITA, PROVINCIA, PART_IVA, ALIQCOD, PERC_IVA, GESTPART "
      "FROM tbClienti WHERE NOMINATIVO = ?",
      {"D'ANGELO IMPIANTI"});
  ASSERT_TRUE(q.next());
  const qlonglong code = q.value(0).toLongLong();
  EXPECT_EQ(q.value(1).toString(), "Via Roma 1");
  EXPECT_EQ(q.value(2).toString(), "20100");
  EXPECT_EQ(q.value(3).toString(), "Milano");
  EXPECT_EQ(q.value(4).toString(), "MI");
  EXPECT_EQ(q.value(5).toString(), "IT01234567890123");
  EXPECT_EQ(q.value(6).toLongLong(), 22);
  EXPECT_EQ(q.value(7).toDouble(), 22);
  EXPECT_EQ(q.value(8).toInt(), 1);
  EXPECT_FALSE(q.next());
  EXPECT_EQ(note("tbMov1225", "CODICE_CF", 1).toLongLong(), code);
  EXPECT_EQ(noteRows("tbMovv1225", "tbMov1225", 1).size(), 4);
  EXPECT_EQ(testsupport::scalar(*c->bolle, "SELECT COUNT(*) FROM tbMov25").toInt(), 0);
  EXPECT_EQ(head(key, "CODICE_CF").toLongLong(), code);

  // The customer is found by name the next time, and its carrier gives the carrier lines.
  clienti->Execute("UPDATE tbClienti SET CODVETT = ? WHERE CODICE = ?",
                   {ConversionCompany::kSupplier, code});
  const qlonglong second =
      report({{"CODICE_CF", 0}, {"NOMIN_CF", "D'ANGELO IMPIANTI"}, {"NUMERO", 9}});
  run(second);
  ASSERT_EQ(boxTexts().size(), 1) << boxTexts().join("|").toStdString();
  EXPECT_EQ(note("tbMov25", "CODICE_CF", 1).toLongLong(), code);
  EXPECT_EQ(note("tbMov25", "TRASPMEZZ", 1).toString().trimmed(), "Vettore");
  EXPECT_TRUE(note("tbMov25", "VETTORE1", 1).toString().contains("Ferramenta Nord"))
      << note("tbMov25", "VETTORE1", 1).toString().toStdString();
}

// A stock row held by another workstation stops the engine halfway: the note's head, its
// reference row, the report's reference and every stock table stay as they were, no message
// 43; once the row is free the report converts.
TEST_P(ActivityConversionTest, FailedRunLeavesEveryCatalogAsItWas) {
  const qlonglong key = report();
  testsupport::HeldElsewhere holder;
  ASSERT_TRUE(holder.start(
      ZUMEL_LOCK_HOLDER, *inst, inst->connectionString(core::session().PathDitta + "ARTICOLI.mdf"),
      "SELECT * FROM tbArt WHERE NUMERO = " + QString::number(ConversionCompany::kPipe), "NUMERO"));
  const auto before = everything();
  run(key);
  EXPECT_FALSE(boxTexts().isEmpty());
  EXPECT_FALSE(boxTexts().contains(core::DizionMsg(43) + "\n\n" + core::DizionMsg(970) + "1]"))
      << boxTexts().join("|").toStdString();
  EXPECT_EQ(everything(), before);
  holder.quit();
  run(key);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(43) + "\n\n" + core::DizionMsg(970) + "1]"});
  EXPECT_EQ(head(key, "RUNDOC").toInt(), 1);
}

// Without a fulfilment dialog "Run" stays disabled and says why.
TEST_P(ActivityConversionTest, RunWaitsForTheFulfilmentDialog) {
  core::unregisterForm("frmEvas");
  report();
  openReports(1, contractKey);
  moveToReport(att->currentKey());
  att->SSTab1->setTab(1);
  EXPECT_FALSE(attTool("Run")->enabled());
  EXPECT_EQ(attTool("Run")->toolTip(), core::openerUnavailableText());
}

// A report converted into a sales invoice with the journal in use: numbered after the table's
// last invoice, its reference before the converted rows, the stock moved, the instalments of
// its terms, a journal entry with its VAT register rows and open items, all in the run; the
// report marked and referenced; only the first address block without a separate head office.
TEST_P(ActivityConversionTest, ReportBecomesAPostedSalesInvoice) {
  useJournal();
  lastInvoiceOfAnotherCustomer();
  // The report's totals as the card worked them out (4 x 0.30 + 2 x 5.00, VAT 22 %), for a
  // customer whose open items are kept.
  const qlonglong key = report({{"SEDEAMM", 0},
                                {"NOMIN_CF1", "Sede legale"},
                                {"TOTXXX", 11.2},
                                {"TOTIVA", 2.46},
                                {"TOTXXX1", 13.66},
                                {"GESTPART", 1}});
  const double screws = onHand(ConversionCompany::kScrew);
  run(key, chooseInvoice);
  const QStringList boxes = boxTexts();
  ASSERT_FALSE(boxes.isEmpty());
  EXPECT_EQ(boxes.last(), core::DizionMsg(43) + "\n\n" + core::DizionMsg(970) + "5]")
      << boxes.join("|").toStdString();
  EXPECT_EQ(invoice("CODICE_CF", 5).toLongLong(), ConversionCompany::kCustomer);
  EXPECT_EQ(invoice("DATA", 5).toString(), "150325");
  EXPECT_EQ(invoice("RIFERIM", 5).toString(), core::DizionMsg(970).mid(1) + QString::number(key));
  EXPECT_EQ(invoice("NOMIN_CF1", 5).toString(), core::DizionMsg(974));
  EXPECT_DOUBLE_EQ(invoice("TOTXXX", 5).toDouble(), 11.2);
  EXPECT_DOUBLE_EQ(invoice("TOTIVA", 5).toDouble(), 2.46);
  QSqlQuery rows = invoices->cn->exec(
      "SELECT r.CODICE, r.DESCRIZION FROM tbMovvFV25 r JOIN tbMovFV25 h ON h.NUMERO_DOC = "
      "r.NUMERO_DOC WHERE h.NUMERO = 5 ORDER BY r.SQZ");
  QStringList shown;
  while (rows.next()) shown << rows.value(0).toString().trimmed() + "|" + rows.value(1).toString();
  ASSERT_EQ(shown.size(), 4) << shown.join(" / ").toStdString();
  EXPECT_TRUE(shown[0].startsWith("|" + core::DizionMsg(1008))) << shown[0].toStdString();
  EXPECT_EQ(shown[1], "VITE8|VITE8");
  EXPECT_EQ(onHand(ConversionCompany::kScrew), screws - 4);
  // Two instalments of terms 1, one journal entry of cause 1 with its register and open items.
  EXPECT_EQ(testsupport::scalar(*anni, "SELECT COUNT(*) FROM tbSosp WHERE NUMERO = 5").toInt(), 2);
  EXPECT_EQ(testsupport::scalar(*pn,
                                "SELECT COUNT(*) FROM tbPNota25 WHERE NUMCAUS = 1 AND "
                                "CAST(NUMDOC AS INTEGER) = 5")
                .toInt(),
            1);
  EXPECT_GT(testsupport::scalar(*pn, "SELECT COUNT(*) FROM tbRegIva25").toInt(), 0);
  EXPECT_GT(testsupport::scalar(*anni, "SELECT COUNT(*) FROM tbPartite").toInt(), 0);
  EXPECT_EQ(head(key, "RUNDOC").toInt(), 1);
  EXPECT_EQ(head(key, "EVASO").toString().trimmed(), evasoText(12, 1).trimmed());
  EXPECT_TRUE(head(key, "ANNOTAZ").toString().startsWith(core::DizionMsg(1283) + "5 "))
      << head(key, "ANNOTAZ").toString().toStdString();
}

// A report of rows 40 and hours 60 (two hours at 30) billed by "Run", and one like it billed by
// the billing mandates: each invoice bills the hours as a labour row after the report's rows,
// and its header, its rows, its instalments and (with the journal kept) its VAT register and
// open items all hold 100 plus 22 of VAT. With the journal not kept both invoices still get
// their instalments.
TEST_P(ActivityConversionTest, ReportBilledByRunAndByTheMandatesGivesOneAmount) {
  struct Case {
    const char* name;
    bool journal;
  };
  useJournal();
  contractKey = addContract({{"NOMIN_CF", "Rossi Impianti S.r.l."}});
  for (const Case& k : {Case{"journal kept", true}, Case{"journal not kept", false}}) {
    SCOPED_TRACE(k.name);
    core::session().PNota = k.journal;
    lastInvoiceOfAnotherCustomer();
    // The reports as the card worked their totals out: 8 x 5.00 of rows, 2 hours at 30.
    QList<qlonglong> reports;
    for (int n : {21, 22}) {
      const qlonglong key = hoursReport(n, {{"GESTPART", 1},
                                            {"NOTE", "Manutenzione caldaia"},
                                            {"TOTORE1", 2},
                                            {"COSTOORA", 30},
                                            {"ORE", 2},
                                            {"TOTXXX", 100},
                                            {"TOTIVA", 22},
                                            {"TOTXXX1", 122}});
      reports << key;
    }
    // The first report by "Run" of its card, the other by the mandates.
    run(reports[0], chooseInvoice);
    ASSERT_EQ(head(reports[0], "RUNDOC").toInt(), 1) << boxTexts().join("|").toStdString();
    contracts::frmCCMand mand;
    ui::SetTag(&mand, QStringLiteral("Mandati di fatturazione"));
    core::formAperti().Add(&mand, QStringLiteral("Seicentoott"));
    mand.show();
    mand.Option2->click();
    ASSERT_EQ(mand.DatMov->recordset()->RecordCount(), 1);
    // The simulation first: its log shows the invoice the run then writes, with its totals.
    mand.tool("Simulaz")->setChecked(true);
    mand.tool("Esegui")->click();
    testsupport::settle();
    const QString simulated = mand.Text3->toPlainText();
    mand.tool("Simulaz")->setChecked(false);
    mand.tool("Esegui")->click();
    testsupport::settle();
    EXPECT_EQ(mand.Text3->toPlainText(), simulated);
    mand.close();
    core::formAperti().discard(QStringLiteral("Seicentoott"), &mand);
    ASSERT_EQ(head(reports[1], "RUNDOC").toInt(), 1) << mand.Text3->toPlainText().toStdString();

    for (int number : {5, 6}) {
      SCOPED_TRACE(number);
      const QVariantList doc{invoice("NUMERO_DOC", number)};
      auto one = [&](const db::Connection::Ptr& cn, const QString& sql,
                     const QVariantList& params) -> QString {
        QSqlQuery q = cn->exec(sql, params);
        if (!q.next()) return QStringLiteral("<none>");
        QStringList values;
        for (int i = 0; q.value(i).isValid(); ++i) values << QString::number(q.value(i).toDouble());
        return values.join('|');
      };
      EXPECT_EQ(one(invoices->cn, "SELECT TOTXXX, TOTIVA FROM tbMovFV25 WHERE NUMERO_DOC = ?", doc),
                "100|22");
      EXPECT_EQ(
          one(invoices->cn, "SELECT SUM(PREZZ_VEND) FROM tbMovvFV25 WHERE NUMERO_DOC = ?", doc),
          "100");
      QSqlQuery labour = invoices->cn->exec(
          "SELECT DESCRIZION, QUANTITA, PREZZ_SCONT, PREZZ_VEND, UNITA_MIS1, ALIQCOD FROM "
          "tbMovvFV25 WHERE NUMERO_DOC = ? AND PREZZ_VEND = 60",
          doc);
      ASSERT_TRUE(labour.next());
      EXPECT_EQ(labour.value(0).toString().trimmed(), "Manutenzione caldaia");
      EXPECT_DOUBLE_EQ(labour.value(1).toDouble(), 2);
      EXPECT_DOUBLE_EQ(labour.value(2).toDouble(), 30);
      EXPECT_EQ(labour.value(4).toString().trimmed(), core::DizionMsg(1400).toUpper().left(4));
      EXPECT_EQ(labour.value(5).toInt(), 22);
      EXPECT_FALSE(labour.next());
      EXPECT_EQ(one(anni, "SELECT COUNT(*), SUM(TOTXXX) FROM tbSosp WHERE NUMERO = ?", {number}),
                "2|122");
      const QString entry =
          "(SELECT NUMREG FROM tbPNota25 WHERE NUMCAUS = 1 AND CAST(NUMDOC AS INTEGER) = ?)";
      EXPECT_EQ(one(pn, "SELECT SUM(IMPONIBILE), SUM(IVA) FROM tbRegIva25 WHERE NUMREG = " + entry,
                    {number}),
                k.journal ? "100|22" : "0|0");
      EXPECT_EQ(one(anni, "SELECT COUNT(*), SUM(DARE) FROM tbPartite WHERE NUMDOC = ?", {number}),
                k.journal ? "2|122" : "0|0");
    }
    // The next case begins with no invoice, entry or instalment.
    for (const char* t : {"tbMovvFV25", "tbMovFV25"})
      invoices->cn->Execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    for (const char* t : {"tbPNota25", "tbPNotaa25", "tbRegIva25"})
      pn->Execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    for (const char* t : {"tbSosp", "tbPartite"})
      anni->Execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    for (qlonglong key : reports) {
      contratti->Execute("DELETE FROM tbMovv25 WHERE NUMERO_DOC = ?", {key});
      contratti->Execute("DELETE FROM tbMov25 WHERE NUMERO_DOC = ?", {key});
    }
  }
}

// The hours a delivery note of "Run" bills as its labour row are those the card counts: the
// periods' hours, at least the report's minimum, at its hourly rate; a report without a rate, or
// with its costs switched off, bills none. The note's totals follow its rows.
TEST_P(ActivityConversionTest, NoteBillsTheHoursTheCardCounts) {
  struct Case {
    const char* name;
    QVariantMap hours;
    QStringList labour;  // quantity|amount of the labour rows
    double total;
  };
  const Case cases[] = {
      {"two hours", {{"TOTORE1", 2}, {"COSTOORA", 30}}, {"2|60"}, 100},
      {"below the minimum",
       {{"TOTORE1", 1.5}, {"TOTORE2", 1}, {"OREMINFATT", 3}, {"COSTOORA", 30}, {"CALCTOT", 1}},
       {"3|90"},
       130},
      {"costs switched off", {{"TOTORE1", 2}, {"COSTOORA", 30}, {"CALCTOT", 0}}, {}, 40},
      {"no hourly rate", {{"TOTORE1", 2}}, {}, 40},
  };
  contractKey = addContract({{"NOMIN_CF", "Rossi Impianti S.r.l."}});
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const qlonglong key = hoursReport(30, k.hours);
    run(key);
    ASSERT_EQ(head(key, "RUNDOC").toInt(), 1) << boxTexts().join("|").toStdString();
    const QVariant note = testsupport::scalar(*c->bolle, "SELECT MAX(NUMERO_DOC) FROM tbMov25", {});
    QStringList labour;
    QSqlQuery q = c->bolle->exec(
        "SELECT QUANTITA, PREZZ_VEND FROM tbMovv25 WHERE NUMERO_DOC = ? AND TIPO = 'L'", {note});
    while (q.next())
      labour << QString::number(q.value(0).toDouble()) + "|" +
                    QString::number(q.value(1).toDouble());
    EXPECT_EQ(labour, k.labour);
    EXPECT_DOUBLE_EQ(
        testsupport::scalar(*c->bolle, "SELECT TOTXXX FROM tbMov25 WHERE NUMERO_DOC = ?", {note})
            .toDouble(),
        k.total);
  }
}

// With a default series the new invoice takes it, numbered after the table's last invoice.
TEST_P(ActivityConversionTest, InvoiceTakesTheDefaultSeries) {
  useJournal();
  lastInvoiceOfAnotherCustomer();
  core::session().NumeroBis = QStringLiteral("B");
  const qlonglong key = invoicedReport();
  run(key, chooseInvoice);
  EXPECT_EQ(boxTexts().value(boxTexts().size() - 1),
            core::DizionMsg(43) + "\n\n" + core::DizionMsg(970) + "5]")
      << boxTexts().join("|").toStdString();
  EXPECT_EQ(invoice("NUMEROBIS", 5).toString().trimmed(), "B");
  EXPECT_EQ(head(key, "RUNDOC").toInt(), 1);
}

// An invoice dated before the table's last one is refused with message 69 before anything is
// written; a posting that fails (the sales invoices' cause missing) rolls the whole conversion
// back: no invoice, no stock moved, no entry or schedule, the report convertible.
TEST_P(ActivityConversionTest, RefusedOrFailedInvoicesWriteNothing) {
  useJournal();
  const qlonglong later = invoices->addHeader({{"NUMERO", 4},
                                               {"NUMEROBIS", ""},
                                               {"DATA", "200325"},
                                               {"CODICE_CF", ConversionCompany::kCustomer},
                                               {"NOMIN_CF", "Rossi Impianti S.r.l."}});
  const qlonglong key = report();
  auto before = posted();
  run(key, chooseInvoice);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(69)});
  EXPECT_EQ(posted(), before);

  invoices->cn->Execute("DELETE FROM tbMovFV25 WHERE NUMERO_DOC = ?", {later});
  contab->Execute("DELETE FROM tbCaus WHERE NUMERO = 1");
  before = posted();
  run(key, chooseInvoice);
  EXPECT_FALSE(boxTexts().isEmpty());
  EXPECT_FALSE(boxTexts().join("|").contains(core::DizionMsg(43)))
      << boxTexts().join("|").toStdString();
  EXPECT_EQ(posted(), before);
  EXPECT_EQ(head(key, "RUNDOC").toInt(), 0);
}

// A conversion into a posted invoice whose process is killed (SIGKILL) at points spread over
// its statements leaves every table exactly as before it, or, killed after its commit, the
// whole conversion; once the run is no longer killed it converts the report normally.
TEST_P(ActivityConversionTest, KilledConversionLeavesNothingHalfDone) {
  if (qEnvironmentVariableIsSet(kKilledConversionVariable)) {
    runKilledChild();
    return;
  }
  useJournal();
  const qlonglong key = invoicedReport();
  // The shared catalog that holds the record locks of SQLite workstations.
  inst->open(core::session().PathAltro + "DITTE.mdf")->Close();
  // How many statements a whole run takes, counted on the child's own company.
  const int statements = runKilledChildAt(0, false, key);
  ASSERT_GT(statements, 20);
  const auto before = posted();
  const auto converted = [&] {
    return head(key, "RUNDOC").toInt() == 1 &&
           testsupport::scalar(*invoices->cn, "SELECT COUNT(*) FROM tbMovFV25").toInt() == 1 &&
           testsupport::scalar(*pn, "SELECT COUNT(*) FROM tbPNota25").toInt() == 1 &&
           testsupport::scalar(*anni, "SELECT COUNT(*) FROM tbSosp").toInt() == 2;
  };
  int untouched = 0;
  bool done = false;
  for (int i = 0; i < 12 && !done; ++i) {
    const int killAt = 1 + i * (statements - 1) / 12;
    SCOPED_TRACE(killAt);
    // A run that ends before the statement is a whole run: the report converts normally.
    if (runKilledChildAt(killAt, true, key) >= 0) {
      EXPECT_TRUE(converted()) << boxTexts().join("|").toStdString();
      done = true;
      break;
    }
    EXPECT_TRUE(testsupport::waitForTheChildsSessions(*inst));
    const auto left = posted();
    if (left == before) {
      ++untouched;
    } else {
      EXPECT_TRUE(converted());
      done = true;
    }
  }
  EXPECT_GE(untouched, 4);
  if (!done) {
    run(key, chooseInvoice);
    EXPECT_EQ(boxTexts().value(boxTexts().size() - 1),
              core::DizionMsg(43) + "\n\n" + core::DizionMsg(970) + "1]")
        << boxTexts().join("|").toStdString();
    EXPECT_TRUE(converted());
  }
}

ZUMEL_BOTH_BACKENDS(ActivityConversionTest);

}  // namespace
