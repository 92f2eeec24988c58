// The billing mandates window on real contracts, services, calls and invoices of either
// backend: the selection's filters, the run that groups the sources of one party into one
// invoice with its header, rows, period advances and marks, the simulation that writes
// nothing, the refusals before anything is written, a document that fails as a whole, and a
// run killed inside a document.

#include "contracts/mandates.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <csignal>
#include <iostream>
#include <memory>

#include "accounting/module.h"
#include "contracts/frmCCMand.h"
#include "platform/print/printer.h"
#include "platform/ui/maskedbox.h"
#include "tests/accounting/journal_setup.h"
#include "tests/contracts/contracts_fixture.h"
#include "tests/print/pdf_lines.h"
#include "tests/support/child_run.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/record_pickers.h"
#include "tests/support/user_language.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using testsupport::insertRow;

// Set in a child: root, PostgreSQL database and the statement of the second invoice to be
// killed at (0: none); one per line.
constexpr char kKilledMandatesVariable[] = "ZUMEL_TEST_KILLED_MANDATES";

// Set in a child that plays another workstation's run: root, PostgreSQL database, the source
// option (1 services, 2 activities, 3 calls) and the first day of its range; one per line.
constexpr char kOtherWorkstationVariable[] = "ZUMEL_TEST_OTHER_MANDATES";

bool inKilledChild() { return qEnvironmentVariableIsSet(kKilledMandatesVariable); }
bool inOtherWorkstation() { return qEnvironmentVariableIsSet(kOtherWorkstationVariable); }

class MandatesTest : public testsupport::ContractsTest {
 protected:
  void SetUp() override {
    if (inKilledChild() || inOtherWorkstation()) {
      // The child enters the installation and the session its parent made.
      const QStringList given = qEnvironmentVariable(inKilledChild() ? kKilledMandatesVariable
                                                                     : kOtherWorkstationVariable)
                                    .split(u'\n');
      inst = std::make_unique<testsupport::TempInstallation>(GetParam(), given.value(0),
                                                             given.value(1));
      core::registerSchema();
      docengine::registerSchema();
      pickers::registerNeighbourTables();
      parties::registerModule();
      contracts::registerModule();
      core::Session& s = core::session();
      s.NomeUtente = QStringLiteral("ADMIN").leftJustified(15);
      s.IsoPaese = QStringLiteral("IT");
      s.DataLogin = QStringLiteral("151225");
      s.AnnoSuff = QStringLiteral("25");
      s.ValutaPrdf = QStringLiteral("EURO");
      testsupport::enterChildDictionary(*inst);
      contratti = inst->open(s.PathDitta + "CONTRATTI.mdf");
      clienti = inst->open(s.PathDitta + "CLIENTI.mdf");
      enterRunSession();
      varie = inst->open(s.PathAltro + QStringLiteral("VARIE.mdf"));
      return;
    }
    ContractsTest::SetUp();
    if (IsSkipped()) return;
    enterRunSession();
    core::Session& s = core::session();
    varie = testsupport::addTwoInstalmentTerms(*inst);
    // Terms of one instalment that carry the collection charge.
    insertRow(*varie, "tbPagam",
              {{"CODICE_PAG", 2}, {"TIPO", "RD"}, {"NUMERO_RATE", 1}, {"TP", 1}});
    auto anni = inst->open(s.PathDitta + QStringLiteral("ANNI.mdf"));
    db::schema::ensureTable(*anni, "tbSosp");
    db::schema::ensureTable(*contratti, "tbChiam25");
    insertRow(*clienti, "tbClienti",
              {{"CODICE", 7}, {"NOMINATIVO", "Rossi"}, {"PERC_IVA", 22}, {"ALIQCOD", 22}});
    insertRow(*clienti, "tbClienti",
              {{"CODICE", 8}, {"NOMINATIVO", "Bianchi"}, {"PERC_IVA", 22}, {"ALIQCOD", 22}});
  }
  // The run's session settings and its invoices' tables (also in a child process).
  void enterRunSession() {
    core::Session& s = core::session();
    s.NumDec = 2;
    s.NumDecD = 2;
    s.FmtData6 = QStringLiteral("ddmmyy");
    s.NumeroBis.clear();
    s.PNota = false;
    s.NoScPgCl = false;
    invoices = std::make_unique<testsupport::DocumentFixture>(*inst, 10);
    accompanying = std::make_unique<testsupport::DocumentFixture>(*inst, 13);
  }
  void TearDown() override {
    platform::print::currentPrinter().KillDoc();
    if (mand) {
      mand->close();
      core::formAperti().discard(QStringLiteral("Seicentoott"), mand.get());
    }
    mand.reset();
    invoices.reset();
    accompanying.reset();
    varie.reset();
    commesse.reset();
    ContractsTest::TearDown();
  }

  // The window as its opener leaves it, the range from 01-01-25 to the working date.
  contracts::frmCCMand* openMandates() {
    mand = std::make_unique<contracts::frmCCMand>();
    ui::SetTag(mand.get(), QStringLiteral("Mandati di fatturazione"));
    core::formAperti().Add(mand.get(), QStringLiteral("Seicentoott"));
    mand->show();
    mand->MaskEdBox1->setText(QStringLiteral("010125"));
    mand->ElabOpt12378(-1, 0);
    testsupport::settle();
    return mand.get();
  }
  // A contract of `holder` billed to `invoiceTo` (0: its holder) on payment `terms`.
  qlonglong contract(int holder, int invoiceTo, const QVariantMap& extra = {}) {
    QVariantMap v{{"CODICE_CF", holder},
                  {"NOMIN_CF", QString("Holder %1").arg(holder)},
                  {"CODICE_CFF1", invoiceTo},
                  {"CODICE_PAG", 1},
                  {"RIFCONTR", QString("C-%1").arg(holder)},
                  {"DATA", "010125"},
                  {"STATO0", 0},
                  {"STATO", "Attivo"}};
    for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
    return addContract(v);
  }
  // A due service of `number`; its SQZ.
  qlonglong service(qlonglong number, const QVariantMap& extra = {}) {
    QVariantMap v{{"NUMERO_DOC", number}, {"DESCRIZION", "Assistenza"}, {"UNITA_MIS1", "NR"},
                  {"DAFATTUR", 1},        {"STATO", "Attivo"},          {"STATO0", 0},
                  {"PERIODO", "Anno"},    {"DATADEC", "010125"},        {"DATASCAD", "101225"},
                  {"PREZZ_ACQU", 100},    {"PREZZ_VEND", 100},          {"POSIZ", ++position}};
    for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
    auto rs = db::Recordset::create();
    rs->Open("SELECT * FROM tbElencoServ WHERE 1 = 0", contratti);
    rs->AddNew();
    for (auto it = v.begin(); it != v.end(); ++it) rs->field(it.key()) = it.value();
    rs->Update();
    return rs->field("SQZ").Value().toLongLong();
  }
  // The year's activity tables and the sale causal of the invoices' stock effects.
  void activityTables() {
    for (const char* t : {"tbMov25", "tbMovv25"}) db::schema::ensureTable(*contratti, t);
    db::schema::ensureTable(*varie, "tbCausaliMg");
    insertRow(*varie, "tbCausaliMg",
              {{"CODICE_CAUS", 5},
               {"DESC_CAUS", "Vendita"},
               {"TIPOLOGIA", "S"},
               {"CLIENT_FORN", "C"},
               {"INVENTARIO", 0}});
  }
  // An activity report `number` of `party` on contract `k` with one row; `causalType` is its
  // causal's kind; `extra` more values of its head.
  void activity(int number, qlonglong k, int party, const char* name, const char* description,
                double price, const char* causalType = "P", const QVariantMap& extra = {}) {
    auto head = db::Recordset::create();
    head->Open("SELECT * FROM tbMov25 WHERE 1 = 0", contratti);
    head->AddNew();
    const QVariantMap values{{"NUMERO", number},   {"DATA", "101225"},        {"NUMERO_DOC1", k},
                             {"CODICE_CF", party}, {"NOMIN_CF", name},        {"EVASO", "NO"},
                             {"RUNDOC", 0},        {"CODICE_PAG", 1},         {"PERC_IVA", 22},
                             {"ALIQCOD", 22},      {"TIPO_CAUS", causalType}, {"CLFR_CAUS", ""},
                             {"CODICE_CAUS", 0}};
    for (auto it = values.begin(); it != values.end(); ++it) head->field(it.key()) = it.value();
    for (auto it = extra.begin(); it != extra.end(); ++it) head->field(it.key()) = it.value();
    head->Update();
    insertRow(*contratti, "tbMovv25",
              {{"NUMERO_DOC", head->field("NUMERO_DOC").Value()},
               {"NUMERO", 0},
               {"DESCRIZION", description},
               {"QUANTITA", 1},
               {"PREZZ_VEND", price},
               {"PREZZ_SCONT", price},
               {"PREZZ_IVATO", price * 1.22},
               {"CODICE_IVA", 22},
               {"ALIQCOD", 22},
               {"ESCL", 0},
               {"NOFATT", 0}});
  }
  // The source option of `source` (1 services, 2 activity reports, 3 calls, 8 activity reports
  // into new job orders) chosen, with its list.
  void chooseSource(int source) {
    if (source == 2) mand->Option2->click();
    if (source == 3) mand->Option3->click();
    if (source == 8) {
      mand->Option8->click();
      mand->Combo1->setCurrentIndex(1);
      mand->ElabOpt12378(0, -1);
    }
    testsupport::settle();
  }
  // Runs the selection as "Esegui" does.
  void run(bool simulation = false) {
    mand->tool("Simulaz")->setChecked(simulation);
    mand->ElabOpt12378(0, -1);
    mand->ElabMandati();
    testsupport::settle();
  }
  // The rows of `sql` on `cn`, each as its values joined by "|".
  static QStringList rows(const db::ConnectionPtr& cn, const QString& sql,
                          const QVariantList& params = {}) {
    QStringList out;
    QSqlQuery q = cn->exec(sql, params);
    while (q.next()) {
      QStringList values;
      for (int i = 0; i < q.record().count(); ++i) values << q.value(i).toString();
      out << values.join(QLatin1Char('|'));
    }
    return out;
  }
  QStringList headers() {
    return rows(invoices->cn, "SELECT NUMERO, CODICE_CF, NOMIN_CF FROM tbMovFV25 ORDER BY NUMERO");
  }
  QStringList invoiceRows(int number, const QString& columns = "DESCRIZION") {
    return rows(invoices->cn,
                "SELECT " + columns +
                    " FROM tbMovvFV25 WHERE NUMERO_DOC = (SELECT NUMERO_DOC FROM tbMovFV25 "
                    "WHERE NUMERO = ?) ORDER BY SQZ",
                {number});
  }
  QStringList logLines() const { return mand->Text3->toPlainText().split('\n'); }
  QStringList servicesState() {
    return rows(
        contratti,
        "SELECT SQZ, DATADEC, DATASCAD, STATO, STATO0, NOTE FROM tbElencoServ ORDER BY SQZ");
  }

  // The company's job-order catalog with the working year's job orders.
  void jobOrderCatalog() {
    commesse = inst->open(core::session().PathDitta + "COMMESSE.mdf");
    for (const char* t : {"tbCom25", "tbComm25"}) db::schema::ensureTable(*commesse, t);
  }
  // A job order of party 7 dated `date` holding one row of `amount`; its key.
  qlonglong jobOrder(int number, const char* date, double amount) {
    auto head = db::Recordset::create();
    head->Open("SELECT * FROM tbCom25 WHERE 1 = 0", commesse);
    head->AddNew();
    const QVariantMap values{{"NUMERO", number},    {"DATA", date},     {"CODICE_CF", 7},
                             {"NOMIN_CF", "Rossi"}, {"TIPO_CAUS", "P"}, {"RUNDOC", 0},
                             {"TOTXXX", amount},    {"PERC_IVA", 22},   {"ALIQCOD", 22}};
    for (auto it = values.begin(); it != values.end(); ++it) head->field(it.key()) = it.value();
    head->Update();
    const QVariant key = head->field("NUMERO_DOC").Value();
    insertRow(*commesse, "tbComm25",
              {{"NUMERO_DOC", key},
               {"DESCRIZION", "Avvio"},
               {"QUANTITA", 1},
               {"PREZZ_VEND", amount},
               {"PREZZ_SCONT", amount},
               {"PREZZ_IVATO", amount * 1.22},
               {"CODICE_IVA", 22},
               {"ALIQCOD", 22},
               {"ESCL", 0}});
    return key.toLongLong();
  }
  QStringList jobRows(qlonglong key, const QString& columns = "DESCRIZION") {
    return rows(commesse, "SELECT " + columns + " FROM tbComm25 WHERE NUMERO_DOC = ? ORDER BY SQZ",
                {key});
  }
  // An open call of contract `c` dated 10-12-25; its key.
  qlonglong addCall(qlonglong c) {
    auto rs = db::Recordset::create();
    rs->Open("SELECT * FROM tbChiam25 WHERE 1 = 0", contratti);
    rs->AddNew();
    const QVariantMap values{{"NUMERO_DOC", c}, {"DATA", "101225"}, {"DESCRIZION", "Chiamata"},
                             {"DURATA", 1},     {"EVASO", "NO"},    {"RUNDOC", 0},
                             {"TOTXXX", 10}};
    for (auto it = values.begin(); it != values.end(); ++it) rs->field(it.key()) = it.value();
    rs->Update();
    return rs->field("SQZ").Value().toLongLong();
  }
  QStringList activityMarks() {
    return rows(contratti, "SELECT NUMERO, RUNCOMM, RUNDOC, EVASO FROM tbMov25 ORDER BY NUMERO");
  }

  std::unique_ptr<contracts::frmCCMand> mand;
  std::unique_ptr<testsupport::DocumentFixture> invoices, accompanying;
  db::ConnectionPtr varie, commesse;
  int position = 0;
};

TEST_P(MandatesTest, ServicesOfOnePartyMakeOneInvoiceAndTheSimulationShowsItFirst) {
  const qlonglong rossi = contract(7, 0);  // billed to its holder
  const qlonglong other = contract(9, 8);  // billed to its invoice-to party
  service(rossi, {{"DESCRIZION", "Canone"}, {"PERINFATT", 1}, {"PREZZ_VEND", 80}});
  service(rossi, {{"DESCRIZION", "Licenza"}, {"NOTEINFATT", 1}, {"NOTE", "Nota licenza"}});
  service(rossi, {{"DESCRIZION", "Backup"}, {"PREZZ_VEND", 50}});
  service(other, {{"DESCRIZION", "Server"}, {"PREZZ_VEND", 200}});
  openMandates();
  ASSERT_EQ(mand->DatMov->recordset()->RecordCount(), 4);
  const QStringList before = servicesState();
  const QStringList partiesBefore = rows(clienti, "SELECT * FROM tbClienti ORDER BY CODICE");

  run(true);
  const QStringList simulated = logLines();
  EXPECT_EQ(servicesState(), before);
  EXPECT_EQ(rows(clienti, "SELECT * FROM tbClienti ORDER BY CODICE"), partiesBefore);
  EXPECT_TRUE(headers().isEmpty());
  EXPECT_EQ(rows(invoices->cn, "SELECT * FROM tbMovvFV25"), QStringList());
  EXPECT_EQ(mand->DatMov->recordset()->RecordCount(), 4);

  run();
  EXPECT_EQ(headers(), QStringList({"1|7|Rossi", "2|8|Bianchi"}));
  EXPECT_EQ(invoiceRows(1), QStringList({"Periodo dal 01-01-26 al 10-12-26", "Canone", "Licenza",
                                         "Nota licenza", "Backup"}));
  EXPECT_EQ(invoiceRows(2), QStringList({"Server"}));
  // The service row's prices at the party's 22 %.
  EXPECT_EQ(invoiceRows(1, "PREZZ_VEND, PREZZ_IVATO, PREZZ_SCRC").value(1), "80|97.6|-20");
  // Every line but the totals' is the same in both runs; the totals too, as the VAT of these
  // amounts has no rounding.
  EXPECT_EQ(logLines(), simulated);
  EXPECT_EQ(simulated.value(0).trimmed(), "Fattura    1 del 15-12-25 Rossi");
  EXPECT_TRUE(simulated.contains("- Backup   NR      50,00")) << simulated.join('\n').toStdString();
  EXPECT_TRUE(simulated.contains("  " + QString(50, '-') + "          230,00  -    280,60"))
      << simulated.join('\n').toStdString();
  // Billed services left the selection: their due dates moved a year on.
  EXPECT_EQ(mand->DatMov->recordset()->RecordCount(), 0);
  // "Stampa" on the log's tab prints the log as it stands, line by line.
  QTemporaryDir dir;
  const QString pdf = dir.filePath("log.pdf");
  namespace pp = platform::print;
  pp::currentPrinter().setPdfOutput(pdf);
  pp::currentPrinter().select(pp::PrinterEntry{QStringLiteral("PDFCreator"),
                                               QStringLiteral("PDFCreator"), true, false, true});
  mand->SSTab1->setTab(1);
  mand->StampaElenco();
  const QList<printtest::PageLines> pages = printtest::pdfPageLines(pdf);
  ASSERT_EQ(pages.size(), 1) << boxTexts().join('|').toStdString();
  QStringList printed = pages[0].values();
  QStringList expected;
  for (const QString& line : simulated)
    if (!line.trimmed().isEmpty()) expected << line.simplified();
  for (QString& line : printed) line = line.simplified();
  EXPECT_EQ(printed, expected);
}

struct PeriodCase {
  const char* periodo;
  const char* start;
  QVariant due;
  const char* end;  // DATASCADFIN
  const char* newStart;
  QVariant newDue;
  int expired;
  QStringList rows;
};

TEST_P(MandatesTest, BillingMovesThePeriodByItsTextInAnyLanguageAndExpiresAtTheEnd) {
  const QList<PeriodCase> cases = {
      {"Anno", "010124", "311224", "", "010125", "311225", 0, {"Assistenza"}},
      {"Mese", "010124", "310124", "", "010224", "290224", 0, {"Assistenza"}},
      // Without a due date only the start moves.
      {"Anno", "010124", QVariant(), "", "010125", QVariant(), 0, {"Assistenza"}},
      // The new due date reaches the final expiry: expired, its note printed.
      {"Mese",
       "011124",
       "301124",
       "301224",
       "011224",
       "301224",
       1,
       {"Assistenza", "Stato Contratto (Scaduto)"}},
      // A period saved in English moves as the Italian one.
      {"Year", "010124", "311224", "", "010125", "311225", 0, {"Assistenza"}},
      // A text of no period leaves the dates.
      {"Quindicina", "010124", "311224", "", "010124", "311224", 0, {"Assistenza"}},
  };
  openMandates();
  mand->MaskEdBox1->setText("010124");
  mand->Option5->click();  // the range by start date
  int number = 0;
  for (const PeriodCase& c : cases) {
    SCOPED_TRACE(std::string(c.periodo) + " " + c.start);
    contratti->Execute("DELETE FROM tbElencoServ");
    const qlonglong sqz = service(contract(7, 0), {{"PERIODO", c.periodo},
                                                   {"DATADEC", c.start},
                                                   {"DATASCAD", c.due},
                                                   {"DATASCADFIN", c.end},
                                                   {"NOTEINFATT", 1}});
    run();
    ++number;
    EXPECT_EQ(invoiceRows(number), c.rows);
    QSqlQuery q = contratti->exec(
        "SELECT DATADEC, DATASCAD, STATO0, STATO FROM tbElencoServ WHERE SQZ = ?", {sqz});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), c.newStart);
    EXPECT_EQ(q.value(1).isNull(), c.newDue.isNull());
    EXPECT_EQ(q.value(1).toString(), c.newDue.toString());
    EXPECT_EQ(q.value(2).toInt(), c.expired);
    EXPECT_EQ(q.value(3).toString(), c.expired ? "Disattivo" : "Attivo");
  }
}

TEST_P(MandatesTest, AdvancingAPeriodFollowsTheCalendar) {
  const QList<std::tuple<const char*, int, const char*>> cases = {{"311224", 0, "010125"},
                                                                  {"250224", 1, "030324"},
                                                                  {"310124", 2, "290224"},
                                                                  {"310824", 6, "280225"},
                                                                  {"150124", 15, "150129"},
                                                                  {"150124", -1, "150124"},
                                                                  {"", 7, ""}};
  for (const auto& [from, code, to] : cases) {
    SCOPED_TRACE(std::string(from) + " " + std::to_string(code));
    EXPECT_EQ(contracts::advancePeriod(from, code), QString(to));
  }
  EXPECT_EQ(contracts::billingPeriodCode("Trimestre"), 4);
  EXPECT_EQ(contracts::billingPeriodCode("quarter"), 4);
  EXPECT_EQ(contracts::billingPeriodCode("Quindicina"), -1);
}

TEST_P(MandatesTest, CallsOfOnePartyMakeOneInvoiceWithOneCostRowAndAreMarked) {
  const qlonglong c = contract(7, 0, {{"CODICE_CFF2", 0}, {"INSSUCH", 0}});
  for (int cost : {10, 20, 30})
    insertRow(*contratti, "tbChiam25",
              {{"NUMERO_DOC", c},
               {"DATA", "101225"},
               {"DESCRIZION", QString("Chiamata %1").arg(cost)},
               {"DURATA", 1.5},
               {"EVASO", "NO"},
               {"RUNDOC", 0},
               {"TOTXXX", cost}});
  openMandates();
  mand->Option3->click();
  mand->Check2->setChecked(true);
  ASSERT_EQ(mand->DatMov->recordset()->RecordCount(), 3);
  run();
  EXPECT_EQ(headers(), QStringList({"1|7|Rossi"}));
  EXPECT_EQ(invoiceRows(1, "DESCRIZION, QUANTITA, UNITA_MIS1, PREZZ_VEND, PREZZ_IVATO"),
            QStringList({"Chiamata 10|1.5|ORE|0|0", "Chiamata 20|1.5|ORE|0|0",
                         "Chiamata 30|1.5|ORE|0|0", "Totale elaborato|1|NR|60|73.2"}));
  EXPECT_EQ(rows(contratti, "SELECT RUNDOC, EVASO FROM tbChiam25"),
            QStringList({"1|SI", "1|SI", "1|SI"}));
}

// What a run writes of the coded lists is their one stored form, whatever the language of the
// user who bills: the call's evaded mark and the state of a service that expires.
TEST_P(MandatesTest, MarksOfARunByAnEnglishUserAreStoredInTheirOneForm) {
  testsupport::asUserOf("English");
  const qlonglong c = contract(7, 0, {{"CODICE_CFF2", 0}, {"INSSUCH", 0}});
  const qlonglong sqz = addCall(c);
  const qlonglong expiring = service(c, {{"PERIODO", "Year"},
                                         {"DATADEC", "010125"},
                                         {"DATASCAD", "101225"},
                                         {"DATASCADFIN", "101226"}});
  openMandates();
  mand->Option3->click();
  ASSERT_EQ(mand->DatMov->recordset()->RecordCount(), 1);
  run();
  EXPECT_EQ(rows(contratti, "SELECT RUNDOC, EVASO FROM tbChiam25 WHERE SQZ = ?", {sqz}),
            QStringList({"1|SI"}));
  mand->Option1->click();
  mand->Option5->click();  // the range by start date
  ASSERT_EQ(mand->DatMov->recordset()->RecordCount(), 1)
      << testsupport::boxTexts().join("|").toStdString();
  run();
  EXPECT_EQ(rows(contratti, "SELECT STATO0, STATO FROM tbElencoServ WHERE SQZ = ?", {expiring}),
            QStringList({"1|Disattivo"}));
  EXPECT_EQ(headers().size(), 2);
}

TEST_P(MandatesTest, RunIsRefusedBeforeAnyWrite) {
  struct Refusal {
    const char* name;
    std::function<void()> arrange;
    int source;
    int message;
  };
  const QList<Refusal> cases = {
      {"document date before the year's last invoice",
       [&] {
         service(contract(7, 0));
         invoices->addHeader({{"NUMERO", 4}, {"DATA", "201225"}});
       },
       1, 69},
      {"payment terms missing",
       [&] {
         service(contract(7, 0));
         service(contract(8, 0, {{"CODICE_PAG", 0}, {"RIFCONTR", "SENZA"}}));
       },
       1, 208},
      {"a call contract without its call cost",
       [&] {
         const qlonglong good = contract(7, 0);
         const qlonglong bad = contract(8, 0, {{"INSSUCH", 1}, {"COSTOCHIAM", 0}});
         for (qlonglong c : {good, bad})
           insertRow(*contratti, "tbChiam25",
                     {{"NUMERO_DOC", c}, {"DATA", "101225"}, {"EVASO", "NO"}, {"TOTXXX", 5}});
       },
       3, 99},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* t : {"tbElencoServ", "tbChiam25", "tbContratti"})
      contratti->Execute(QString("DELETE FROM ") + t);
    invoices->cn->Execute("DELETE FROM tbMovFV25");
    c.arrange();
    openMandates();
    if (c.source == 3) mand->Option3->click();
    const QStringList before = servicesState();
    const QStringList calls = rows(contratti, "SELECT * FROM tbChiam25 ORDER BY SQZ");
    const QStringList heads = rows(invoices->cn, "SELECT * FROM tbMovFV25");
    ui::Dialogs::clearShown();
    run();
    const QStringList boxes = boxTexts();
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_TRUE(boxes.last().startsWith(core::DizionMsg(c.message))) << boxes.last().toStdString();
    if (c.message != 69) {
      EXPECT_TRUE(boxes.last().contains("C-8") || boxes.last().contains("SENZA"));
    }
    EXPECT_EQ(servicesState(), before);
    EXPECT_EQ(rows(contratti, "SELECT * FROM tbChiam25 ORDER BY SQZ"), calls);
    EXPECT_EQ(rows(invoices->cn, "SELECT * FROM tbMovFV25"), heads);
    EXPECT_TRUE(invoiceRows(1).isEmpty());
    mand->close();
    core::formAperti().discard(QStringLiteral("Seicentoott"), mand.get());
    mand.reset();
  }
}

TEST_P(MandatesTest, SourceOfAMissingPartyIsSkippedAndTheNextPartyGetsItsOwnInvoice) {
  insertRow(*clienti, "tbClienti", {{"CODICE", 80}, {"NOMINATIVO", "Verdi"}});
  service(contract(7, 0), {{"DESCRIZION", "Primo"}});
  service(contract(50, 0), {{"DESCRIZION", "Perso"}});
  service(contract(80, 0), {{"DESCRIZION", "Terzo"}});
  openMandates();
  run();
  EXPECT_EQ(headers(), QStringList({"1|7|Rossi", "2|80|Verdi"}));
  EXPECT_EQ(invoiceRows(1), QStringList({"Primo"}));
  EXPECT_EQ(invoiceRows(2), QStringList({"Terzo"}));
  const QString skip = core::DizionMsg(666) + "\n" + core::DizionMsg(1337) + " [2] Customer/50";
  EXPECT_TRUE(mand->Text3->toPlainText().contains(skip))
      << mand->Text3->toPlainText().toStdString();
}

TEST_P(MandatesTest, CollectionChargeOfAGatheringPartyOncePerMonth) {
  clienti->Execute("UPDATE tbClienti SET RBCUMUL = 1, INCASSO = 2.5 WHERE CODICE = 7");
  openMandates();
  mand->Option5->click();
  const QList<std::pair<const char*, double>> cases = {
      {"101125", 2.5}, {"201125", 0}, {"011225", 2.5}};
  int number = 0;
  for (const auto& [date, charge] : cases) {
    SCOPED_TRACE(date);
    service(contract(7, 0, {{"CODICE_PAG", 2}}));
    mand->MaskEdBox5->setText(date);
    run();
    ++number;
    QSqlQuery q =
        invoices->cn->exec("SELECT INCASSO, DATA FROM tbMovFV25 WHERE NUMERO = ?", {number});
    ASSERT_TRUE(q.next()) << boxTexts().join('|').toStdString();
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), charge);
    EXPECT_EQ(q.value(1).toString(), date);
  }
  EXPECT_EQ(rows(clienti, "SELECT MESERIBA FROM tbClienti WHERE CODICE = 7"),
            QStringList({"1225"}));
  // A party billed in two places of one run (holder of one contract, invoice-to party of
  // another) has the charge on the first of its two invoices of the month only.
  service(contract(7, 0, {{"CODICE_PAG", 2}}), {{"DATADEC", "021225"}});
  service(contract(8, 0), {{"DATADEC", "031225"}});
  service(contract(9, 7, {{"CODICE_PAG", 2}}), {{"DATADEC", "031225"}});
  clienti->Execute("UPDATE tbClienti SET MESERIBA = NULL WHERE CODICE = 7");
  mand->MaskEdBox5->setText("151225");
  run();
  EXPECT_EQ(
      rows(invoices->cn,
           "SELECT NUMERO, CODICE_CF, INCASSO FROM tbMovFV25 WHERE NUMERO > 3 ORDER BY NUMERO"),
      QStringList({"4|7|2.5", "5|8|0", "6|7|0"}));
}

TEST_P(MandatesTest, AccompanyingInvoiceCarriesItsCausal) {
  service(contract(7, 0));
  openMandates();
  mand->Option101->setChecked(true);
  mand->ElabMandati();
  EXPECT_EQ(rows(accompanying->cn,
                 "SELECT NUMERO, NUMCAUS, CODICE_CAUS, DESC_CAUS, TIPO_CAUS, CLFR_CAUS FROM "
                 "tbMovAC25"),
            QStringList({"1|8|5|FATTURA ACCOMPAGNATORIA|S|C"}));
  EXPECT_TRUE(headers().isEmpty());
}

TEST_P(MandatesTest, DocumentThatFailsLeavesNoTraceAndGivesItsNumberBack) {
  clienti->Execute("UPDATE tbClienti SET RBCUMUL = 1, INCASSO = 2.5 WHERE CODICE = 8");
  service(contract(7, 0), {{"DESCRIZION", "Primo"}});
  const qlonglong held = service(contract(8, 0, {{"CODICE_PAG", 2}}), {{"DESCRIZION", "Tenuto"}});
  openMandates();
  const QStringList before = servicesState();
  auto other = otherWorkstation(contratti);
  auto lock = holdElsewhere(
      other, "SELECT * FROM tbElencoServ WHERE SQZ = " + QString::number(held), "SQZ");
  run();
  EXPECT_EQ(headers(), QStringList({"1|7|Rossi"}));
  EXPECT_EQ(invoiceRows(1), QStringList({"Primo"}));
  EXPECT_EQ(rows(invoices->cn, "SELECT COUNT(*) FROM tbMovvFV25"), QStringList({"1"}));
  // The failed invoice's services and party as they were.
  EXPECT_EQ(servicesState().mid(1), before.mid(1));
  EXPECT_EQ(rows(clienti, "SELECT MESERIBA FROM tbClienti WHERE CODICE = 8"), QStringList({""}));
  EXPECT_TRUE(mand->Text3->toPlainText().contains("Update details (2) ..."))
      << mand->Text3->toPlainText().toStdString();
  release(lock);
  ui::Dialogs::clearShown();
  run();
  EXPECT_EQ(headers(), QStringList({"1|7|Rossi", "2|8|Bianchi"}));
  EXPECT_EQ(invoiceRows(2), QStringList({"Tenuto"}));
  EXPECT_EQ(rows(clienti, "SELECT MESERIBA FROM tbClienti WHERE CODICE = 8"),
            QStringList({"1225"}));
}

TEST_P(MandatesTest, SelectionFollowsTheSourceAndItsFilters) {
  const qlonglong rossi = contract(7, 0);
  const qlonglong other = contract(9, 8);
  service(rossi);
  service(other);
  service(other, {{"STATO", "Active"}});  // saved by a user of another language
  service(other, {{"STATO", "Sospeso"}});
  service(other, {{"DAFATTUR", 0}});
  openMandates();
  EXPECT_EQ(mand->DatMov->recordset()->RecordCount(), 3);
  // The invoice-to filter tests the party the run bills: the holder without an invoice-to party.
  struct FilterCase {
    int invoiceTo;
    bool negated;
    int listed;
  };
  for (const FilterCase& f : {FilterCase{7, false, 1}, FilterCase{8, false, 2},
                              FilterCase{8, true, 1}, FilterCase{0, true, 3}}) {
    SCOPED_TRACE(f.invoiceTo);
    mand->Text5->setText(QString::number(f.invoiceTo));
    mand->Check4->setChecked(f.negated);
    mand->ElabOpt12378(0, 0);
    EXPECT_EQ(mand->DatMov->recordset()->RecordCount(), f.listed);
  }
  // The list tab prints the selection through its report.
  installReports();
  mand->StampaElenco();
  const QStringList shown = shownReports();
  ASSERT_EQ(shown.size(), 1) << boxTexts().join('|').toStdString();
  EXPECT_TRUE(shown.first().endsWith("ccmandati.rpt")) << shown.first().toStdString();
  // Calls: the filters emptied, their buttons off.
  mand->Text2->setText("7");
  mand->Option3->click();
  EXPECT_EQ(mand->Text2->text(), "0");
  EXPECT_EQ(mand->Text5->text(), "0");
  EXPECT_FALSE(mand->Command3->isEnabled());
  EXPECT_FALSE(mand->MaskEdBox2->isEnabled());
  EXPECT_TRUE(mand->Option4->isChecked());
  EXPECT_TRUE(mand->GridMov3->isVisible());
  EXPECT_FALSE(mand->GridMov1->isVisible());
  EXPECT_FALSE(mand->lastSelection().contains("CODICE_CF"));
  // A from-date after the to-date: message 268 and the selection as it was.
  const QString statement = mand->lastSelection();
  mand->MaskEdBox1->setText("201225");
  ui::Dialogs::clearShown();
  mand->ElabOpt12378(0, 0);
  EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(268)}));
  EXPECT_EQ(mand->lastSelection(), statement);
}

TEST_P(MandatesTest, ActivitiesOfOnePartyAreConvertedIntoOneInvoiceAndMarked) {
  activityTables();
  const qlonglong k = contract(7, 0, {{"INSSUFATT1", 1}});
  activity(11, k, 7, "Rossi", "Intervento A", 40);
  activity(12, k, 7, "Rossi", "Intervento B", 60);
  openMandates();
  mand->Option2->click();
  mand->Check3->setChecked(true);
  ASSERT_EQ(mand->DatMov->recordset()->RecordCount(), 2);
  run(true);
  EXPECT_EQ(rows(contratti, "SELECT RUNDOC, EVASO FROM tbMov25 ORDER BY NUMERO"),
            QStringList({"0|NO", "0|NO"}));
  EXPECT_TRUE(headers().isEmpty());
  const QStringList simulated = logLines();
  run();
  EXPECT_EQ(headers(), QStringList({"1|7|Rossi"})) << boxTexts().join('|').toStdString();
  EXPECT_EQ(invoiceRows(1),
            QStringList({"Cliente Rossi", "Rif. Attività N°11 del 10-12-25", "Intervento A", "",
                         "Cliente Rossi", "Rif. Attività N°12 del 10-12-25", "Intervento B"}));
  EXPECT_EQ(rows(contratti, "SELECT RUNDOC, CNT, EVASO FROM tbMov25 ORDER BY NUMERO"),
            QStringList({"1|1|SI", "1|1|SI"}));
  EXPECT_EQ(rows(invoices->cn, "SELECT TOTXXX FROM tbMovFV25"), QStringList({"100"}));
  // The simulation showed the same document, its activities and its totals.
  EXPECT_EQ(logLines(), simulated);
}

TEST_P(MandatesTest, ActivityThatCannotBeConvertedTakesItsWholeInvoiceBack) {
  activityTables();
  const qlonglong rossi = contract(7, 0, {{"INSSUFATT1", 1}}),
                  bianchi = contract(8, 0, {{"INSSUFATT1", 1}});
  activity(11, rossi, 7, "Rossi", "Intervento A", 40);
  activity(12, rossi, 7, "Rossi", "Intervento B", 60, "");  // no causal: not convertible
  activity(13, bianchi, 8, "Bianchi", "Intervento C", 30);
  openMandates();
  mand->Option2->click();
  mand->Check3->setChecked(true);
  ASSERT_EQ(mand->DatMov->recordset()->RecordCount(), 3);
  run();
  // Rossi's invoice is gone with the rows and marks of its first activity; Bianchi's has the
  // number it gave back.
  EXPECT_EQ(headers(), QStringList({"1|8|Bianchi"})) << boxTexts().join('|').toStdString();
  EXPECT_EQ(invoiceRows(1),
            QStringList({"Cliente Bianchi", "Rif. Attività N°13 del 10-12-25", "Intervento C"}));
  EXPECT_EQ(rows(invoices->cn, "SELECT COUNT(*) FROM tbMovvFV25"), QStringList({"3"}));
  EXPECT_EQ(rows(contratti, "SELECT NUMERO, RUNDOC, EVASO FROM tbMov25 ORDER BY NUMERO"),
            QStringList({"11|0|NO", "12|0|NO", "13|1|SI"}));
  EXPECT_TRUE(boxTexts().contains(core::DizionMsg(60) + "\r\n" + core::DizionMsg(254)))
      << boxTexts().join('|').toStdString();
  const QString log = mand->Text3->toPlainText();
  EXPECT_TRUE(log.contains(core::DizionMsg(1337))) << log.toStdString();
}

TEST_P(MandatesTest, ContractNotesEveryServiceAndItsReferenceOnce) {
  const qlonglong k = contract(7, 0, {{"ANNOTAZ1", "Canone annuale"}, {"INSSUFATT", 1}});
  service(k, {{"DESCRIZION", "Primo"}});
  service(k, {{"DESCRIZION", "Secondo"}});
  openMandates();
  run();
  EXPECT_EQ(invoiceRows(1), QStringList({"Canone annuale", "", "  Contratto N° C-7 del 01-01-25",
                                         "Primo", "", "Canone annuale", "Secondo"}));
  EXPECT_TRUE(logLines().contains("  Contratto N° C-7 del 01-01-25"));
}

TEST_P(MandatesTest, InvoicesArePostedInTheirOwnTransaction) {
  accounting::registerModule();
  core::Session& s = core::session();
  s.PNota = true;
  s.IvaCod = 22;
  auto contab = inst->open(s.PathDitta + QStringLiteral("CONTAB.mdf"));
  ASSERT_EQ(testsupport::setUpCompanyJournal(*contab), QString());
  auto anni = inst->open(s.PathDitta + QStringLiteral("ANNI.mdf"));
  for (const char* t : {"tbSospA", "tbPartite"}) db::schema::ensureTable(*anni, t);
  auto pn = inst->open(s.PathDitta + QStringLiteral("CONTABPN.mdf"));
  for (const char* t : {"tbPNota25", "tbPNotaa25", "tbRegIva25"}) db::schema::ensureTable(*pn, t);
  struct Case {
    const char* name;
    bool causeMissing;
    QStringList entries;
  };
  for (const Case& c : {Case{"posted", false, {"1/1", "2/2"}}, Case{"cause missing", true, {}}}) {
    SCOPED_TRACE(c.name);
    if (c.causeMissing) contab->Execute("DELETE FROM tbCaus WHERE NUMERO = 1");
    contratti->Execute("DELETE FROM tbElencoServ");
    invoices->cn->Execute("DELETE FROM tbMovvFV25");
    invoices->cn->Execute("DELETE FROM tbMovFV25");
    for (const char* t : {"tbPNota25", "tbPNotaa25", "tbRegIva25"})
      pn->Execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    anni->Execute("DELETE FROM tbSosp");
    service(contract(7, 0));
    service(contract(8, 0));
    const QStringList before = servicesState();
    openMandates();
    run();
    QStringList entries;
    QSqlQuery q = pn->exec(
        "SELECT CAST(NUMDOC AS INTEGER), NUMPROT FROM tbPNota25 ORDER BY CAST(NUMDOC AS INTEGER)");
    while (q.next()) entries << q.value(0).toString() + "/" + q.value(1).toString();
    EXPECT_EQ(entries, c.entries) << boxTexts().join('|').toStdString();
    EXPECT_EQ(rows(invoices->cn, "SELECT NUMERO, NUMEROPROT FROM tbMovFV25 ORDER BY NUMERO"),
              QStringList(c.entries).replaceInStrings("/", "|"));
    if (c.causeMissing) {
      // Nothing of the invoices stays: their services are due as before.
      EXPECT_EQ(servicesState(), before);
      EXPECT_EQ(rows(anni, "SELECT COUNT(*) FROM tbSosp"), QStringList({"0"}));
    }
    mand->close();
    core::formAperti().discard(QStringLiteral("Seicentoott"), mand.get());
    mand.reset();
  }
}

// A run killed (SIGKILL) inside its second invoice, at points from the new header to its
// commit and past it: the first invoice stays complete with its services moved on, the second is
// complete or leaves no trace (no header or rows, its services as they were), and the next run
// bills what was left with the numbers that follow.
TEST_P(MandatesTest, AKilledRunLeavesEachInvoiceCompleteOrNothingOfIt) {
  if (inKilledChild()) {
    // The child: the run, killed at the chosen statement counted from the second invoice's
    // header; it prints how many statements the second invoice took.
    const int killAt = qEnvironmentVariable(kKilledMandatesVariable).section(u'\n', 2).toInt();
    openMandates();
    const auto span = testsupport::killInSpan(
        QRegularExpression(QStringLiteral("^SELECT \\* FROM [^\\s]*tbMovFV25 WHERE 1 = 0$"),
                           QRegularExpression::CaseInsensitiveOption),
        2, killAt);
    run();
    db::setStatementObserver(nullptr);
    std::cout << "SECOND " << span->statements << std::endl;
    return;
  }
  insertRow(*clienti, "tbClienti",
            {{"CODICE", 9}, {"NOMINATIVO", "Verdi"}, {"PERC_IVA", 22}, {"ALIQCOD", 22}});
  for (int party : {7, 8, 9}) {
    const qlonglong k = contract(party, 0);
    service(k, {{"DESCRIZION", "Canone"}});
    service(k, {{"DESCRIZION", "Backup"}});
  }
  const QStringList before = servicesState();
  auto runChild = [&](int killAt) {
    return testsupport::runThisTestAsChild(
        kKilledMandatesVariable,
        QStringList{inst->rootDir(), inst->pgDatabase(), QString::number(killAt)}.join(u'\n'));
  };
  auto unbill = [&] {
    invoices->cn->Execute("DELETE FROM " + invoices->rowsTable);
    invoices->cn->Execute("DELETE FROM " + invoices->head);
    contratti->Execute("UPDATE tbElencoServ SET DATADEC = '010125', DATASCAD = '101225'");
  };
  // Each invoice as its number, party and count of rows.
  auto shapes = [&] {
    return rows(invoices->cn, "SELECT h.NUMERO, h.CODICE_CF, (SELECT COUNT(*) FROM " +
                                  invoices->rowsTable +
                                  " r WHERE r.NUMERO_DOC = h.NUMERO_DOC) FROM " + invoices->head +
                                  " h ORDER BY h.NUMERO");
  };
  // The services of a party's contract moved on (2), as they were (0), or half of them (1).
  auto moved = [&](int party) {
    return testsupport::scalar(*contratti,
                               "SELECT COUNT(*) FROM tbElencoServ s INNER JOIN tbContratti c ON "
                               "c.NUMERO_DOC = s.NUMERO_DOC WHERE c.CODICE_CF = ? AND "
                               "s.DATADEC = '010126'",
                               {party})
        .toInt();
  };
  // The other workstation finds the installation made: the company's VAT settings that the
  // totals read, and every other catalog the run reads, opened here by a simulation.
  auto contab = inst->open(core::session().PathDitta + "CONTAB.mdf");
  db::schema::ensureTable(*contab, "tbVincoli");
  contab.reset();
  openMandates();
  run(true);
  ASSERT_EQ(shapes(), QStringList());
  mand->close();
  core::formAperti().discard(QStringLiteral("Seicentoott"), mand.get());
  mand.reset();
  testsupport::settle();
  const testsupport::ChildRun whole = runChild(0);
  ASSERT_TRUE(whole.finished);
  ASSERT_EQ(whole.status, QProcess::NormalExit) << whole.output.toStdString();
  const int span = testsupport::childPrintedNumber(whole, QStringLiteral("SECOND"));
  ASSERT_GT(span, 8) << whole.output.toStdString();
  const QStringList billed{"1|7|2", "2|8|2", "3|9|2"};
  ASSERT_EQ(shapes(), billed);
  int absent = 0, complete = 0;
  for (const int killAt : {1, span / 3, 2 * span / 3, span - 1}) {
    SCOPED_TRACE(killAt);
    unbill();
    ASSERT_EQ(servicesState(), before);
    const testsupport::ChildRun killed = runChild(killAt);
    ASSERT_TRUE(killed.finished);
    ASSERT_EQ(killed.status, QProcess::CrashExit) << killed.output.toStdString();
    ASSERT_TRUE(testsupport::waitForTheChildsSessions(*inst));
    const QStringList got = shapes();
    ASSERT_FALSE(got.isEmpty());
    EXPECT_EQ(got.first(), billed.first());
    EXPECT_EQ(moved(7), 2);
    EXPECT_EQ(moved(9), 0);
    if (got.size() == 1) {
      ++absent;
      EXPECT_EQ(moved(8), 0);
    } else {
      ++complete;
      EXPECT_EQ(got, billed.mid(0, 2));
      EXPECT_EQ(moved(8), 2);
    }
  }
  EXPECT_GE(absent, 1);
  EXPECT_GE(complete, 1);
  // Killed before the second invoice's commit, then the next run bills the rest.
  unbill();
  ASSERT_EQ(runChild(1).status, QProcess::CrashExit);
  ASSERT_TRUE(testsupport::waitForTheChildsSessions(*inst));
  ASSERT_EQ(shapes(), billed.mid(0, 1));
  openMandates();
  run();
  EXPECT_EQ(shapes(), billed) << logLines().join('\n').toStdString();
  for (int party : {7, 8, 9}) EXPECT_EQ(moved(party), 2) << party;
}

// New job orders: one per party, numbered after the year's job orders whatever their dates, with
// the job-order header; the activities are marked as gathered and keep their invoicing state. A
// job order that fails gives its number to the next party's. Without the company's job-order
// catalog the mode does not run.
// Two workstations run the billing mandates over one period, for services, calls and activity
// reports, and gather activity reports into job orders. The other workstation's run (a process of
// its own) goes through after this run has read its selection, or after this run's first invoice,
// or bills only the sources due latest, each the last of a party that this run is about to bill
// with the party's others. Every source is billed once, the invoices' numbers follow one another
// without a gap, and this run's log names each source it left to the other, saying why.
TEST_P(MandatesTest, TwoWorkstationsBillEachSourceOnce) {
  if (inOtherWorkstation()) {
    core::session().NomeHost = QStringLiteral("WS-B");
    const QStringList given = qEnvironmentVariable(kOtherWorkstationVariable).split(u'\n');
    openMandates();
    chooseSource(given.value(2).toInt());
    if (!given.value(3).isEmpty()) mand->MaskEdBox1->setText(given.value(3));
    run();
    std::cout << logLines().join("\n").toStdString() << std::endl;
    return;
  }
  insertRow(*clienti, "tbClienti",
            {{"CODICE", 9}, {"NOMINATIVO", "Verdi"}, {"PERC_IVA", 22}, {"ALIQCOD", 22}});
  activityTables();
  jobOrderCatalog();
  // Two services of each of the parties 7, 8 and 9, two calls of 7 and of 8, two activity
  // reports of 7 and one of 8; the second of each party is due two days after the first.
  QMap<int, qlonglong> agreements;
  for (int party : {7, 8, 9}) {
    const qlonglong k = contract(party, 0, {{"CODICE_CFF2", 0}, {"INSSUCH", 0}});
    service(k, {{"DESCRIZION", QString("S%1a").arg(party)}});
    service(k, {{"DESCRIZION", QString("S%1b").arg(party)}, {"DATASCAD", "121225"}});
    if (party == 9) continue;
    for (const char* which : {"a", "b"})
      insertRow(*contratti, "tbChiam25",
                {{"NUMERO_DOC", k},
                 {"DATA", QString(which) == "a" ? "101225" : "121225"},
                 {"DESCRIZION", QString("C%1%2").arg(party).arg(which)},
                 {"DURATA", 1},
                 {"EVASO", "NO"},
                 {"RUNDOC", 0},
                 {"TOTXXX", 10}});
    agreements[party] = k;
  }
  // The reports, as each case finds them: a run marks them and their rows.
  const auto reports = [&] {
    for (const char* t : {"tbMovv25", "tbMov25"})
      contratti->Execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    activity(71, agreements[7], 7, "Rossi", "Intervento", 40);
    activity(72, agreements[7], 7, "Rossi", "Intervento", 60, "P", {{"DATA", "121225"}});
    activity(81, agreements[8], 8, "Bianchi", "Intervento", 40);
  };
  // The other workstation finds the installation made: the company's VAT settings that the
  // totals read, and every other catalog the run reads, opened here by a simulation.
  auto contab = inst->open(core::session().PathDitta + "CONTAB.mdf");
  db::schema::ensureTable(*contab, "tbVincoli");
  contab.reset();
  enum class When { SelectionRead, FirstInvoiceWritten };
  struct Case {
    const char* name;
    int source;
    When when;
    QString from;          // the first day of the other run's range (empty: as this run's)
    QStringList invoices;  // number|party|taxable
    QStringList skipped;   // what this run's log names as left to the other
  };
  const QList<Case> cases = {
      {"services after the selection was read",
       1,
       When::SelectionRead,
       {},
       {"1|7|200", "2|8|200", "3|9|200"},
       {"S7a", "S7b", "S8a", "S8b", "S9a", "S9b"}},
      {"services after the first invoice",
       1,
       When::FirstInvoiceWritten,
       {},
       {"1|7|200", "2|8|200", "3|9|200"},
       {"S8a", "S8b", "S9a", "S9b"}},
      {"each party's last service",
       1,
       When::SelectionRead,
       "111225",
       {"1|7|100", "2|8|100", "3|9|100", "4|7|100", "5|8|100", "6|9|100"},
       {"S7b", "S8b", "S9b"}},
      {"calls after the first invoice",
       3,
       When::FirstInvoiceWritten,
       {},
       {"1|7|20", "2|8|20"},
       {"C8a", "C8b"}},
      {"each party's last call",
       3,
       When::SelectionRead,
       "111225",
       {"1|7|10", "2|8|10", "3|7|10", "4|8|10"},
       {"C7b", "C8b"}},
      {"activity reports after the first invoice",
       2,
       When::FirstInvoiceWritten,
       {},
       {"1|7|100", "2|8|40"},
       {"81"}},
      {"a party's last activity report",
       2,
       When::SelectionRead,
       "111225",
       {"1|7|60", "2|7|40", "3|8|40"},
       {"72"}},
      {"activity reports into new job orders after the first",
       8,
       When::FirstInvoiceWritten,
       {},
       {"1|7|100", "2|8|40"},
       {"81"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    invoices->cn->Execute("DELETE FROM " + invoices->rowsTable);
    invoices->cn->Execute("DELETE FROM " + invoices->head);
    for (const char* t : {"tbComm25", "tbCom25"})
      commesse->Execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    inst->open(core::session().PathDitta + "ANNI.mdf")->Execute("DELETE FROM tbSosp");
    contratti->Execute(
        "UPDATE tbElencoServ SET DATADEC = '010125', DATASCAD = CASE WHEN "
        "DESCRIZION LIKE '%b' THEN '121225' ELSE '101225' END");
    contratti->Execute("UPDATE tbChiam25 SET RUNDOC = 0, EVASO = 'NO'");
    reports();
    openMandates();
    chooseSource(c.source);
    // The other workstation's run, whole, while this one waits at the chosen point.
    testsupport::OtherWorkstationRun otherRuns(
        kOtherWorkstationVariable,
        QStringList{inst->rootDir(), inst->pgDatabase(), QString::number(c.source), c.from});
    if (c.when == When::SelectionRead) {
      // The run looks for the year's last invoice once it has read its selection and every
      // source's contract, before its first invoice.
      db::setStatementObserver([&](const QString& sql) {
        if (sql.startsWith(QLatin1String("SELECT DATA FROM "))) otherRuns();
      });
    } else {
      // The first invoice's totals line is logged once its transaction committed.
      QObject::connect(mand->Text3, &QPlainTextEdit::textChanged, mand.get(), [&] {
        if (mand->Text3->toPlainText().contains(QString(50, '-'))) otherRuns();
      });
    }
    run();
    db::setStatementObserver(nullptr);
    ASSERT_TRUE(otherRuns.ran());
    const QStringList log = logLines();
    EXPECT_EQ(rows(c.source == 8 ? commesse : invoices->cn,
                   QStringLiteral("SELECT NUMERO, CODICE_CF, TOTXXX FROM ") +
                       (c.source == 8 ? "tbCom25" : "tbMovFV25") + " ORDER BY NUMERO"),
              c.invoices)
        << log.join('\n').toStdString() << "\n"
        << otherRuns.output().toStdString();
    // A service is left out because its period was billed, a call or a report because it was,
    // a report gathered into a job order because it was put on one.
    const QString why = "  " + core::DizionMsg(c.source == 1 ? 9943 : c.source == 8 ? 9942 : 9941);
    QStringList named;
    for (int i = 1; i < log.size(); ++i)
      if (log[i] == why) named << log[i - 1];
    ASSERT_EQ(named.size(), c.skipped.size()) << log.join('\n').toStdString();
    for (int i = 0; i < named.size(); ++i)
      EXPECT_TRUE(named[i].contains(c.skipped[i])) << named[i].toStdString();
    // Each source billed once: a service's period moved one year, a call and a report marked.
    const QString marks = c.source == 1
                              ? "SELECT COUNT(*) FROM tbElencoServ WHERE DATADEC = '010126'"
                          : c.source == 3 ? "SELECT COUNT(*) FROM tbChiam25 WHERE RUNDOC = 1"
                          : c.source == 8 ? "SELECT COUNT(*) FROM tbMov25 WHERE RUNCOMM = 1"
                                          : "SELECT COUNT(*) FROM tbMov25 WHERE RUNDOC = 1";
    EXPECT_EQ(rows(contratti, marks), QStringList({c.source == 1   ? "6"
                                                   : c.source == 3 ? "4"
                                                                   : "3"}));
    mand->close();
    core::formAperti().discard(QStringLiteral("Seicentoott"), mand.get());
    mand.reset();
    testsupport::settle();
  }
}

// A blank end of the date range, typed away and left, is asked for as soon as the list would be
// made again or the run starts: nothing is selected or billed over a range the window does not
// show, and the list stays as it was.
TEST_P(MandatesTest, ABlankEndOfTheRangeIsAskedFor) {
  service(contract(7, 0));
  for (const char* name : {"MaskEdBox1", "MaskEdBox11"}) {
    SCOPED_TRACE(name);
    openMandates();
    ASSERT_EQ(mand->DatMov->recordset()->RecordCount(), 1);
    auto* box = mand->findChild<ui::MaskEdBox*>(QLatin1String(name));
    ASSERT_NE(box, nullptr);
    box->setFocus();
    testsupport::type(box, QString());
    testsupport::leave(box);
    ui::Dialogs::clearShown();
    // The "(Not)" box makes the list again.
    testsupport::click(mand->Check4);
    EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(509)}));
    EXPECT_EQ(mand->DatMov->recordset()->RecordCount(), 1);
    ui::Dialogs::clearShown();
    testsupport::click(mand->tool("Esegui"));
    EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(509)}));
    EXPECT_TRUE(headers().isEmpty());
    EXPECT_EQ(rows(contratti, "SELECT DATADEC FROM tbElencoServ"), QStringList({"010125"}));
    mand->close();
    core::formAperti().discard(QStringLiteral("Seicentoott"), mand.get());
    mand.reset();
    testsupport::settle();
  }
}

// A company of a country whose working month gives no first day opens the window with a blank
// "from" date: it is asked for once, and the date typed and left makes the list.
TEST_P(MandatesTest, AWindowOpenedWithoutAFromDateAsksForItAndListsOnceTyped) {
  service(contract(7, 0));
  core::session().IsoPaese = QStringLiteral("DE");
  mand = std::make_unique<contracts::frmCCMand>();
  ui::SetTag(mand.get(), QStringLiteral("Mandati di fatturazione"));
  core::formAperti().Add(mand.get(), QStringLiteral("Seicentoott"));
  mand->show();
  ASSERT_TRUE(mand->MaskEdBox1->ClipText().trimmed().isEmpty());
  ui::Dialogs::clearShown();
  mand->ElabOpt12378(-1, 0);
  testsupport::settle();
  EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(509)}));
  ui::Dialogs::clearShown();
  mand->MaskEdBox1->setFocus();
  testsupport::type(mand->MaskEdBox1, "010125");
  testsupport::leave(mand->MaskEdBox1);
  testsupport::settle();
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
  ASSERT_TRUE(mand->DatMov->recordset());
  EXPECT_EQ(mand->DatMov->recordset()->RecordCount(), 1);
}

TEST_P(MandatesTest, ActivitiesOfEachPartyGoIntoOneNewJobOrder) {
  activityTables();
  insertRow(*clienti, "tbClienti",
            {{"CODICE", 9}, {"NOMINATIVO", "Verdi"}, {"PERC_IVA", 22}, {"ALIQCOD", 22}});
  const qlonglong rossi = contract(7, 0, {{"INSSUFATT1", 1}}), bianchi = contract(8, 0),
                  verdi = contract(9, 0);
  activity(11, rossi, 7, "Rossi", "Intervento A", 40);
  activity(12, rossi, 7, "Rossi", "Intervento B", 60);
  activity(13, bianchi, 8, "Bianchi", "Intervento C", 20, "");  // no causal: not convertible
  activity(14, verdi, 9, "Verdi", "Intervento D", 30);
  openMandates();
  mand->Option8->click();
  EXPECT_TRUE(mand->Option102->isChecked());
  EXPECT_FALSE(mand->Option100->isEnabled());
  EXPECT_FALSE(mand->tool("Esegui")->enabled());
  EXPECT_FALSE(mand->tool("Simulaz")->enabled());
  jobOrderCatalog();
  jobOrder(1, "311225", 5);  // dated after the job orders made: no refusal
  mand->Option8->click();
  EXPECT_TRUE(mand->tool("Esegui")->enabled());
  EXPECT_TRUE(mand->tool("Simulaz")->enabled());
  mand->Combo1->setCurrentIndex(1);  // new job orders
  mand->Check3->setChecked(true);
  mand->ElabOpt12378(0, -1);
  ASSERT_EQ(mand->DatMov->recordset()->RecordCount(), 4);
  run(true);
  EXPECT_EQ(rows(commesse, "SELECT COUNT(*) FROM tbComm25"), QStringList({"1"}));
  EXPECT_EQ(activityMarks(), QStringList({"11|0|0|NO", "12|0|0|NO", "13|0|0|NO", "14|0|0|NO"}));
  const QStringList simulated = logLines();
  EXPECT_TRUE(simulated.contains(contracts::documentLogLine(true, 2, "", "151225", "Rossi")))
      << simulated.join('\n').toStdString();
  ui::Dialogs::clearShown();
  run();
  EXPECT_EQ(rows(commesse,
                 "SELECT NUMERO, CODICE_CF, TIPO_CAUS, CLFR_CAUS, OPERATORE, DATA, DATACONS, "
                 "EVASO, DESCRIZIONE, TOTXXX FROM tbCom25 ORDER BY NUMERO"),
            QStringList({"1|7|P|||311225||||5", "2|7|P||ADMIN|151225|151225|NO|.....|100",
                         "3|9|P||ADMIN|151225|151225|NO|.....|30"}))
      << boxTexts().join('|').toStdString();
  const qlonglong second =
      testsupport::scalar(*commesse, "SELECT NUMERO_DOC FROM tbCom25 WHERE NUMERO = 2")
          .toLongLong();
  EXPECT_EQ(
      jobRows(second, "DESCRIZION, TIPO"),
      QStringList({"Cliente Rossi|V", "Rif. Attività N°11 del 10-12-25|V", "Intervento A|", "|V",
                   "Cliente Rossi|V", "Rif. Attività N°12 del 10-12-25|V", "Intervento B|"}));
  // Gathered, not invoiced; the report that failed as it was.
  EXPECT_EQ(activityMarks(), QStringList({"11|1|0|NO", "12|1|0|NO", "13|0|0|NO", "14|1|0|NO"}));
  EXPECT_TRUE(headers().isEmpty());
  const QStringList log = logLines();
  EXPECT_TRUE(log.contains(contracts::documentLogLine(true, 3, "", "151225", "Verdi")))
      << log.join('\n').toStdString();
  EXPECT_TRUE(log.contains(contracts::totalsLogLine(100, 122))) << log.join('\n').toStdString();
}

// Activities added to the job orders they name: a job order is closed, with its totals, when the
// next activity of the same party goes into another one; an activity whose job order is missing
// is skipped.
TEST_P(MandatesTest, ActivitiesGoIntoTheirExistingJobOrdersAndEachKeepsItsTotals) {
  activityTables();
  jobOrderCatalog();
  const qlonglong first = jobOrder(1, "011225", 10), second = jobOrder(2, "051225", 10);
  const qlonglong k = contract(7, 0);
  auto into = [](qlonglong job) { return QVariantMap{{"RIFCOMM", job}, {"RIFCOMMANN", "25"}}; };
  activity(11, k, 7, "Rossi", "Intervento A", 40, "P", into(first));
  activity(12, k, 7, "Rossi", "Intervento B", 60, "P", into(second));
  activity(13, k, 7, "Rossi", "Intervento C", 30, "P", into(first));
  activity(14, k, 7, "Rossi", "Intervento D", 50, "P", into(99));
  activity(15, k, 7, "Rossi", "Intervento E", 70);  // no job order: not selected
  openMandates();
  mand->Option8->click();
  ASSERT_EQ(mand->Combo1->currentIndex(), 0);  // the existing job orders
  ASSERT_EQ(mand->DatMov->recordset()->RecordCount(), 4);
  run(true);
  const QStringList simulated = logLines();
  run();
  EXPECT_EQ(rows(commesse, "SELECT NUMERO_DOC, TOTXXX FROM tbCom25 ORDER BY NUMERO_DOC"),
            QStringList({QString("%1|80").arg(first), QString("%1|70").arg(second)}))
      << boxTexts().join('|').toStdString();
  EXPECT_EQ(jobRows(first), QStringList({"Avvio", "Intervento A", "", "Intervento C"}));
  EXPECT_EQ(jobRows(second), QStringList({"Avvio", "Intervento B"}));
  EXPECT_EQ(activityMarks(),
            QStringList({"11|1|0|NO", "12|1|0|NO", "13|1|0|NO", "14|0|0|NO", "15|0|0|NO"}));
  // The simulation shows the same job orders and activities, with the amounts they add.
  const QStringList log = logLines();
  ASSERT_EQ(log.size(), simulated.size()) << simulated.join('\n').toStdString();
  for (int i = 0; i < log.size(); ++i) {
    if (!log[i].contains("-----")) {
      EXPECT_EQ(log[i], simulated[i]);
    }
  }
  EXPECT_TRUE(simulated.contains(contracts::totalsLogLine(70, 85.4)));
  EXPECT_TRUE(simulated.contains(contracts::totalsLogLine(60, 73.2)));
  EXPECT_TRUE(log.contains(contracts::documentLogLine(true, first, "", "011225", "Rossi")))
      << log.join('\n').toStdString();
  EXPECT_TRUE(log.contains(contracts::totalsLogLine(80, 97.6))) << log.join('\n').toStdString();
  EXPECT_TRUE(log.contains(core::DizionMsg(1337) + " [4] Job Order/99"))
      << log.join('\n').toStdString();
  // The reference picker narrows the selection to one job order.
  core::registerForm("frmSeekComm",
                     [](QWidget*) -> QDialog* { return new testsupport::JobOrdersTestPicker; });
  contratti->Execute("UPDATE tbMov25 SET RUNCOMM = 0");
  mand->ElabOpt12378(0, 0);
  ASSERT_TRUE(mand->Command2->isEnabled());
  testsupport::whenPickerShown<testsupport::JobOrdersTestPicker>(
      [&](testsupport::JobOrdersTestPicker& p) {
        p.DatCom()->recordset()->MoveLast();
        p.confirm();
      });
  mand->Command2->click();
  core::unregisterForm("frmSeekComm");
  EXPECT_EQ(mand->TextRifCom->text(), QString::number(second));
  EXPECT_EQ(mand->TextRifComAnn->text(), "25");
  EXPECT_EQ(mand->DatMov->recordset()->RecordCount(), 1);
}

ZUMEL_BOTH_BACKENDS(MandatesTest);

}  // namespace
