// The import of documents of every kind as a person runs it, on a demo installation the
// program made: a layout built in the document import/export window and run with its
// "Esegue" turns each document of its file into a header and rows of the kind's tables, totals
// it, gives an invoice its payment schedule and its journal entry, and keeps every document
// whole or not at all; a staging reload keeps each company's staged documents apart. Both
// backends.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTextEdit>
#include <array>
#include <iostream>

#include "core/data/dbopen.h"
#include "core/text/dizion.h"
#include "core/windows/openers.h"
#include "exchange/dockinds.h"
#include "exchange/docrun.h"
#include "exchange/engine.h"
#include "exchange/frmIEDoc.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "shell/modules.h"
#include "tests/exchange/layout_window.h"
#include "tests/shell/company_rows.h"
#include "tests/support/child_run.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/locked_elsewhere.h"
#include "tests/support/main_window.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using testsupport::boxTexts;
using testsupport::settle;

constexpr int kSalesInvoice = 1;
constexpr int kCreditNote = 9;

class DocImport : public ::testing::TestWithParam<db::Backend> {
 protected:
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
    started.start(GetParam(), {}, [](shell::InstallationOptions& o) { o.demo = true; });
    if (HasFatalFailure()) return;
    main = started.main;
    file = core::session().PathCondivisa + "documenti.txt";
    yy = core::session().AnnoSuff;
  }
  void TearDown() override {
    db::setStatementObserver(nullptr);
    if (w) testsupport::closeAndDelete(w);
    started.stop();
  }

  db::ConnectionPtr catalog(const QString& name) {
    const bool wide = name == "VARIE" || name == "DOCTRANSF";
    return started.inst->open((wide ? core::session().PathAltro : core::session().PathDitta) +
                              name + ".mdf");
  }
  // An import layout of `kind` made in the editing window: fields separated by ";",
  // documents opened by `sepdoc`.
  void importLayout(int kind, const QStringList& head, const QStringList& body,
                    const QString& sepdoc = "D") {
    testsupport::makeDocLayout(main, kind, false, head, body, file, *ximpostaz(), sepdoc, layout);
    setLayout("SEPCAMP = 1, SEPCAMPD = ';', NOVRFCAMP = 1");
  }
  void setLayout(const QString& assignments) {
    ximpostaz()->Execute("UPDATE tbDImEx SET " + assignments +
                         " WHERE NUMERO = " + QString::number(layout));
  }
  db::ConnectionPtr ximpostaz() {
    if (!xi) xi = catalog("XIMPOSTAZ");
    return xi;
  }
  void writeFile(const QList<QByteArray>& lines) {
    QFile f(platform::fs::nativePath(file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const QByteArray& l : lines) f.write(l + "\r\n");
  }
  // "Esegue" on the import layout of `kind` chosen in the window in run mode, Yes to the run's
  // question.
  void importFile(int kind = kSalesInvoice) {
    QVariantList args{0, 0, QString(), QVariant::fromValue<QObject*>(main)};
    core::openWindow("ApriImpExpDoc", args);
    settle();
    w = main->findChild<exchange::frmIEDoc*>();
    ASSERT_NE(w, nullptr);
    testsupport::chooseShown(w->Combo11, w->Combo1->itemText(kind));
    settle();
    testsupport::click(w->Option1);
    settle();
    ASSERT_TRUE(w->hasLayout());
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbYes);
    testsupport::click(w->toolNumber(8));
    settle();
    testsupport::closeAndDelete(w);
  }
  // The rows of a statement, each "a/b/c".
  static QStringList rows(db::Connection& cn, const QString& sql) {
    QStringList out;
    QSqlQuery q = cn.exec(sql);
    while (q.next()) {
      QStringList values;
      for (int i = 0; i < q.record().count(); ++i) values << q.value(i).toString();
      out << values.join("/");
    }
    return out;
  }
  QString head(int kind) const { return exchange::docHeaderTable(kind, yy); }
  QString body(int kind) const { return exchange::docRowsTable(kind, yy); }
  // The journal entries and the instalments of document `number`.
  int entries() {
    return testsupport::scalar(*catalog("CONTABPN"), "SELECT COUNT(*) FROM tbPNota" + yy).toInt();
  }
  QStringList instalments(qlonglong number) {
    return rows(*catalog("ANNI"),
                "SELECT TOTXXX FROM tbSosp WHERE NUMERO = " + QString::number(number) +
                    " UNION ALL SELECT TOTXXX FROM tbSospA WHERE NUMERO = " +
                    QString::number(number) + " ORDER BY 1");
  }

  testsupport::LoggedInMain started;
  shell::PrincCC* main = nullptr;
  QPointer<exchange::frmIEDoc> w;
  db::ConnectionPtr xi;
  qlonglong layout = 0;
  QString file, yy;
};

// The demo customer 1 (ROSSI) pays in two instalments (terms 5).
TEST_P(DocImport, AnInvoiceIsTotalledScheduledAndPostedOnceAlsoWhenImportedAgain) {
  importLayout(kSalesInvoice, {"CODICE_CF"}, {"CODICE", "QUANTITA", "PREZZ_VEND"});
  writeFile({"D;1;1;", "INT-10A;2;100;"});
  importFile();
  auto fatture = catalog("FATTURE");
  const QString sql = "SELECT NUMERO, CODICE_CF, NOMIN_CF, CODICE_PAG, TOTXXX, TOTIVA FROM " +
                      head(kSalesInvoice) + " ORDER BY NUMERO";
  EXPECT_EQ(rows(*fatture, sql), QStringList{"1/1/ROSSI IMPIANTI S.R.L./5/100/22"})
      << boxTexts().join("|").toStdString();
  EXPECT_EQ(entries(), 1);
  EXPECT_EQ(instalments(1), (QStringList{"61", "61"}));

  // The same invoice again, its rows replaced: new totals, still one entry and one schedule.
  setLayout("RISPNUM = 1");
  writeFile({"D;1;1;", "INT-10A;1;300;", "INT-10A;1;100;"});
  importFile();
  EXPECT_EQ(rows(*fatture, sql), QStringList{"1/1/ROSSI IMPIANTI S.R.L./5/400/88"})
      << boxTexts().join("|").toStdString();
  EXPECT_EQ(entries(), 1);
  EXPECT_EQ(instalments(1), (QStringList{"244", "244"}));
}

TEST_P(DocImport, EachKindGetsTheScheduleItsKindAsksFor) {
  struct Case {
    const char* what;
    int kind;
    QStringList instalments;
  };
  const Case cases[] = {
      {"credit note", kCreditNote, {"-61", "-61"}},
      {"RI receipt", exchange::kDocReceipt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    importLayout(c.kind, {"CODICE_CF"}, {"CODICE", "QUANTITA", "PREZZ_VEND"});
    writeFile({"D;1;1;", "INT-10A;2;100;"});
    importFile(c.kind);
    EXPECT_EQ(rows(*catalog("FATTURE"), "SELECT NUMERO, TOTXXX FROM " + head(c.kind)),
              QStringList{"1/100"})
        << boxTexts().join("|").toStdString();
    EXPECT_EQ(instalments(1), c.instalments);
    catalog("ANNI")->Execute("DELETE FROM tbSosp");
  }
}

TEST_P(DocImport, AFailureInTheSecondDocumentKeepsTheFirstWholeAndNothingOfTheSecond) {
  importLayout(kSalesInvoice, {"CODICE_CF"}, {"CODICE", "QUANTITA", "PREZZ_VEND"});
  writeFile({"D;1;1;", "INT-10A;2;100;", "D;2;1;", "INT-10A;1;50;", "RUB-12;1;50;", "D;"});
  int reads = 0;
  const QString rowsTable = body(kSalesInvoice);
  db::setStatementObserver([&](const QString& sql) {
    // The second invoice's rows written, its totals about to read them.
    if (sql.contains("FROM " + rowsTable + " WHERE NUMERO_DOC", Qt::CaseInsensitive) &&
        ++reads == 3)
      throw std::runtime_error("injected failure");
  });
  importFile();
  db::setStatementObserver(nullptr);
  ASSERT_EQ(reads, 3);
  EXPECT_TRUE(boxTexts().last().contains("injected failure"));
  auto fatture = catalog("FATTURE");
  EXPECT_EQ(rows(*fatture, "SELECT NUMERO, TOTXXX FROM " + head(kSalesInvoice)),
            QStringList{"1/100"});
  EXPECT_EQ(rows(*fatture, "SELECT COUNT(*) FROM " + rowsTable), QStringList{"1"});
  EXPECT_EQ(entries(), 1);
  EXPECT_EQ(instalments(1), (QStringList{"61", "61"}));
  EXPECT_TRUE(instalments(2).isEmpty());
}

TEST_P(DocImport, NumbersOfTypeNFollowTheLastAndNumbersOfTypeCAreTheFiles) {
  // Invoices: the file's number only finds a document; a new one takes the next number.
  importLayout(kSalesInvoice, {"CODICE_CF"}, {"CODICE", "QUANTITA", "PREZZ_VEND"});
  writeFile({"D;50;1;", "INT-10A;1;10;", "D;60;1;", "INT-10A;1;20;", "D;"});
  importFile();
  auto fatture = catalog("FATTURE");
  EXPECT_EQ(rows(*fatture, "SELECT NUMERO, TOTXXX FROM " + head(kSalesInvoice) + " ORDER BY 1"),
            (QStringList{"1/10", "2/20"}))
      << boxTexts().join("|").toStdString();
  writeFile({"D;2;1;", "RUB-12;1;5;", "D;"});
  importFile();
  EXPECT_EQ(rows(*fatture, "SELECT NUMERO, TOTXXX FROM " + head(kSalesInvoice) + " ORDER BY 1"),
            (QStringList{"1/10", "2/25"}));

  // Customer orders: a repeated number adds its rows to the first document, or replaces them.
  importLayout(exchange::kDocCustomerOrder, {"CODICE_CF"}, {"CODICE", "QUANTITA", "PREZZ_VEND"},
               "O");
  auto moviment = catalog("MOVIMENT");
  moviment->Execute("DELETE FROM tbMovvOC");
  moviment->Execute("DELETE FROM tbMovOC");
  const QString orders =
      "SELECT h.NUMERO, COUNT(r.SQZ), h.TOTXXX FROM tbMovOC h LEFT JOIN "
      "tbMovvOC r ON r.NUMERO_DOC = h.NUMERO_DOC GROUP BY h.NUMERO, h.TOTXXX";
  writeFile({"O;A7;1;", "INT-10A;1;10;", "O;A7;1;", "RUB-12;1;30;", "O;"});
  importFile(exchange::kDocCustomerOrder);
  EXPECT_EQ(rows(*moviment, orders), QStringList{"A7/2/40"}) << boxTexts().join("|").toStdString();
  setLayout("RISPNUM = 1");
  writeFile({"O;A7;1;", "CAVO-3G15;1;5;", "O;"});
  importFile(exchange::kDocCustomerOrder);
  EXPECT_EQ(rows(*moviment, orders), QStringList{"A7/1/5"}) << boxTexts().join("|").toStdString();
}

TEST_P(DocImport, ASupplierInvoiceRunsOnTheInstallationsCausalAndStopsWithoutIt) {
  importLayout(exchange::kDocPurchaseInvoice, {"CODICE_CF"}, {"CODICE", "QUANTITA", "PREZZ_VEND"},
               "A");
  const QString sql = "SELECT NUMERO, FATTFORN, NOMIN_CF, TIPO_CAUS, CLFR_CAUS, TOTXXX FROM " +
                      head(exchange::kDocPurchaseInvoice);
  auto fatture = catalog("FATTURE");
  writeFile({"A;FT-9;1;", "INT-10A;2;100;", "A;"});
  importFile(exchange::kDocPurchaseInvoice);
  EXPECT_EQ(rows(*fatture, sql), QStringList{"1/FT-9/FORNITURE ELETTRICHE S.R.L./C/F/100"})
      << boxTexts().join("|").toStdString();
  EXPECT_EQ(entries(), 1);

  catalog("VARIE")->Execute("DELETE FROM tbCausaliMg WHERE CODICE_CAUS = 5");
  writeFile({"A;FT-10;1;", "INT-10A;2;100;", "A;"});
  importFile(exchange::kDocPurchaseInvoice);
  EXPECT_EQ(boxTexts().last(), core::DizionMsg(254));
  EXPECT_EQ(rows(*fatture, sql).size(), 1);
  EXPECT_EQ(entries(), 1);
}

TEST_P(DocImport, AHeaderHeldElsewhereStopsTheImportAtItsDocument) {
  importLayout(kSalesInvoice, {"CODICE_CF"}, {"CODICE", "QUANTITA", "PREZZ_VEND"});
  writeFile({"D;1;1;", "INT-10A;1;10;", "D;"});
  importFile();
  auto fatture = catalog("FATTURE");
  const QString key =
      testsupport::scalar(*fatture, "SELECT NUMERO_DOC FROM " + head(kSalesInvoice)).toString();
  testsupport::LockedElsewhere held(
      fatture, "SELECT * FROM " + head(kSalesInvoice) + " WHERE NUMERO_DOC = " + key);
  ASSERT_TRUE(held.locked());
  // A new invoice first, then the one held.
  writeFile({"D;9;1;", "RUB-12;1;7;", "D;1;1;", "RUB-12;1;5;", "D;"});
  importFile();
  EXPECT_EQ(rows(*fatture, "SELECT NUMERO, TOTXXX FROM " + head(kSalesInvoice) + " ORDER BY 1"),
            (QStringList{"1/10", "2/7"}));
  ASSERT_FALSE(boxTexts().isEmpty());
  EXPECT_TRUE(boxTexts().last().contains("ANNA")) << boxTexts().join("|").toStdString();
}

TEST_P(DocImport, TheSameCounterpartyOfTheLayoutServesEveryDocument) {
  importLayout(kSalesInvoice, {"NOMIN_CF"}, {"CODICE", "QUANTITA", "PREZZ_VEND"});
  // The layout's customer 2 (BIANCHI, terms 2), whatever name a head line gives.
  setLayout("STSCF = 1, CODICE_CF = 2");
  writeFile({"D;1;ROSSI;", "INT-10A;1;10;", "D;2;;", "RUB-12;1;20;", "D;"});
  importFile();
  EXPECT_EQ(rows(*catalog("FATTURE"), "SELECT NUMERO, CODICE_CF, NOMIN_CF, CODICE_PAG FROM " +
                                          head(kSalesInvoice) + " ORDER BY NUMERO"),
            (QStringList{"1/2/BIANCHI COSTRUZIONI S.P.A./2", "2/2/BIANCHI COSTRUZIONI S.P.A./2"}))
      << boxTexts().join("|").toStdString();
  EXPECT_EQ(entries(), 2);
}

TEST_P(DocImport, ValuesAreStoredAsTheirColumnsTakeThem) {
  importLayout(kSalesInvoice, {"CODICE_CF"}, {"CODICE", "QUANTITA", "OMAG", "NOTE"});
  writeFile(
      {"D;1;1;", "INT-10A;1,5;T;una nota, lunga;", "RUB-12;2;F;;", "CAVO-3G15;3;-1;x;", "D;"});
  importFile();
  // Decimals after a comma, flags from T, F and -1, a memo as text (not upper-cased), an empty
  // text left empty.
  EXPECT_EQ(rows(*catalog("FATTURE"), "SELECT CODICE, QUANTITA, OMAG, COALESCE(NOTE, '-') FROM " +
                                          body(kSalesInvoice) + " ORDER BY SQZ"),
            (QStringList{"INT-10A/1.5/1/una nota, lunga", "RUB-12/2/0/-", "CAVO-3G15/3/1/x"}))
      << boxTexts().join("|").toStdString();
}

TEST_P(DocImport, AFieldNamingNoColumnStopsTheImportAndNamesIt) {
  importLayout(kSalesInvoice, {"CODICE_CF"}, {"CODICE", "QUANTITA"});
  ximpostaz()->Execute("UPDATE tbDImExx1 SET CAMPO = 'CODICE) FROM x --' WHERE CAMPO = 'CODICE'");
  writeFile({"D;1;1;", "INT-10A;1;", "D;"});
  importFile();
  ASSERT_FALSE(boxTexts().isEmpty());
  EXPECT_TRUE(boxTexts().last().contains("CODICE) FROM x --")) << boxTexts().last().toStdString();
  EXPECT_TRUE(rows(*catalog("FATTURE"), "SELECT NUMERO FROM " + head(kSalesInvoice)).isEmpty());
}

// How many delivery notes each workstation of TwoWorkstationsImportingAtOnceGetDifferentNumbers
// imports.
constexpr int kNotesPerWorkstation = 15;

// Two workstations in processes of their own import files of delivery notes at the same moment,
// each with its layout: every note gets a number of its own, the year's numbers follow one
// another without a gap, and each workstation's notes are all there.
TEST_P(DocImport, TwoWorkstationsImportingAtOnceGetDifferentNumbers) {
  QList<qlonglong> layouts;
  for (int i = 0; i < 2; ++i) {
    file = core::session().PathCondivisa + QStringLiteral("ws%1.txt").arg(i);
    importLayout(exchange::kDocDeliveryNote, {"CODICE_CF"}, {"CODICE", "QUANTITA"}, "B");
    layouts << layout;
    // Numbers no note has: each line makes a new note.
    QList<QByteArray> lines;
    for (int n = 0; n < kNotesPerWorkstation; ++n)
      lines << "B;" + QByteArray::number(1000 * (i + 1) + n) + ";" + QByteArray::number(i + 1) + ";"
            << "INT-10A;1;";
    lines << "B;";
    writeFile(lines);
  }
  QList<QProcessEnvironment> workstations;
  for (int i = 0; i < 2; ++i) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZUMEL_IMPORT_CHILD_ROOT", started.inst->rootDir());
    env.insert("ZUMEL_IMPORT_CHILD_LAYOUT", QString::number(layouts[i]));
    env.insert("ZUMEL_IMPORT_CHILD_NAME", QStringLiteral("WS%1").arg(i));
    env.insert("ZUMEL_IMPORT_CHILD_SESSION", testsupport::sessionForChild());
    workstations << env;
  }
  testsupport::runChildrenAtOnce(workstations, QStringLiteral("DocImportChild.ImportsItsFile"),
                                 "imported", 300000);
  auto bolle = catalog("BOLLE");
  const QString notes = head(exchange::kDocDeliveryNote);
  QStringList expected;
  for (int n = 1; n <= 2 * kNotesPerWorkstation; ++n) expected << QString::number(n);
  EXPECT_EQ(rows(*bolle, "SELECT NUMERO FROM " + notes + " ORDER BY NUMERO"), expected);
  EXPECT_EQ(rows(*bolle, "SELECT CODICE_CF, COUNT(*) FROM " + notes +
                             " GROUP BY CODICE_CF ORDER BY CODICE_CF"),
            (QStringList{"1/" + QString::number(kNotesPerWorkstation),
                         "2/" + QString::number(kNotesPerWorkstation)}));
}

// One workstation of TwoWorkstationsImportingAtOnceGetDifferentNumbers, in a process of its
// own: the installation's session, "ready", then on "go" the run of its layout, and "imported".
TEST(DocImportChild, ImportsItsFile) {
  const QString root = qEnvironmentVariable("ZUMEL_IMPORT_CHILD_ROOT");
  if (root.isEmpty()) GTEST_SKIP() << "run by DocImport.TwoWorkstationsImportingAtOnce...";
  ASSERT_TRUE(testsupport::enterChildSession(root,
                                             qEnvironmentVariable("ZUMEL_IMPORT_CHILD_SESSION"),
                                             qEnvironmentVariable("ZUMEL_IMPORT_CHILD_NAME")));
  shell::registerModules();
  core::installCatalogResolver();
  ui::Dialogs::startScript();
  const core::Session& s = core::session();
  exchange::DocRun run;
  run.kind = exchange::kDocDeliveryNote;
  run.import = true;
  run.names = exchange::pseudoNames();
  run.layout = qEnvironmentVariable("ZUMEL_IMPORT_CHILD_LAYOUT").toLongLong();
  run.yy = s.AnnoSuff;
  std::cout << "\nready\n" << std::flush;
  std::string go;
  std::getline(std::cin, go);
  ui::Dialogs::queueAnswer(ui::vbYes);
  const exchange::DocRunResult done = exchange::ElabImpExpDoc(run);
  for (const auto& b : ui::Dialogs::shown()) std::cout << b.text.toStdString() << "\n";
  ASSERT_TRUE(done.complete);
  EXPECT_EQ(done.lines, kNotesPerWorkstation);
  std::cout << "\nimported\n" << std::flush;
}

// The reload of the staging tables, as the staged-documents window runs it.
class StagingReload : public DocImport {
 protected:
  void reload() {
    exchange::DocRun run;
    run.mode = exchange::kRunStagingReload;
    run.staging = true;
    run.import = true;
    run.kind = exchange::kDocReceivingNote;
    run.names = exchange::pseudoNames();
    run.layout = layout;
    run.yy = yy;
    ui::Dialogs::clearShown();
    exchange::ElabImpExpDoc(run);
  }
  QStringList staged() {
    auto cn = catalog("DOCTRANSF");
    return rows(*cn,
                "SELECT h.DITTA, h.NUMERO, h.TIPOTABELLA, r.DITTA, r.TIPOTABELLA, r.CODICE, "
                "r.QUANTITA FROM tbMovIE h JOIN tbMovvIE r ON r.NUMERO_DOC = h.NUMERO_DOC "
                "ORDER BY h.DITTA, r.SQZ");
  }
};

// The staging tables are the installation's, one pair for every company: the exchange reaches
// them in the installation's folder whichever company is current.
TEST_P(StagingReload, TheStagingTablesAreTheInstallations) {
  auto opened = exchange::openChoiceDatabase(QStringLiteral("DOCTRANSF"));
  opened->Execute(
      "INSERT INTO tbMovIE (TIPOTABELLA, DITTA, NUMERO, RUNDOC) VALUES ('11', "
      "'001', 'WIDE1', 0)");
  EXPECT_EQ(rows(*catalog("DOCTRANSF"), "SELECT DITTA FROM tbMovIE WHERE NUMERO = 'WIDE1'"),
            QStringList{"001"});
}

TEST_P(StagingReload, EachCompanyReloadsOnlyItsOwnStagedDocuments) {
  importLayout(exchange::kDocReceivingNote, {}, {"CODICE", "QUANTITA"}, "B");
  setLayout("RISPNUM = 1");
  writeFile({"B;DDT5;", "INT-10A;4;", "B;"});
  // Without moving the orders a reload is refused; from the window the same layout imports.
  reload();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(10) + "\r\n\r\n" + core::DizionMsg(1579)});
  EXPECT_TRUE(staged().isEmpty());
  // From the window the same layout imports the receiving note itself, on its causal 3.
  importFile(exchange::kDocReceivingNote);
  EXPECT_EQ(rows(*catalog("BOLLE"),
                 "SELECT FATTFORN, CODICE_CAUS FROM " + head(exchange::kDocReceivingNote)),
            QStringList{"DDT5/3"})
      << boxTexts().join("|").toStdString();
  EXPECT_TRUE(staged().isEmpty());

  setLayout("MOVMAGORD = 1");
  reload();
  EXPECT_EQ(staged(), QStringList{"001/DDT5/11/001/11/INT-10A/4"})
      << boxTexts().join("|").toStdString();

  // Company 002 stages a document of the same number: company 001's stays as it was.
  companyrows::addCompany(*started.inst, core::session().PathBase, "Beta", QString(),
                          {core::session().AnnoSuff.toInt() + 2000});
  // Company 002 has the same layout (its year's tables, which the window lists, are not made
  // here: the layout's rows are those the window wrote for company 001).
  const QString first = core::session().PathDitta;
  auto mine = ximpostaz();
  core::session().setCompany("002");
  xi.reset();
  for (const char* table : {"tbDImEx", "tbDImExx", "tbDImExx1"}) {
    QSqlQuery q = mine->exec(QStringLiteral("SELECT * FROM ") + table);
    while (q.next()) {
      QVariantMap values;
      for (int i = 0; i < q.record().count(); ++i)
        values.insert(q.record().fieldName(i), q.value(i));
      testsupport::insertRow(*ximpostaz(), table, values);
    }
  }
  writeFile({"B;DDT5;", "RUB-12;9;", "B;"});
  reload();
  const QStringList told = boxTexts();
  core::session().PathDitta = first;
  xi.reset();
  EXPECT_EQ(staged(), (QStringList{"001/DDT5/11/001/11/INT-10A/4", "002/DDT5/11/002/11/RUB-12/9"}))
      << told.join("|").toStdString();
}

ZUMEL_BOTH_BACKENDS(DocImport);
ZUMEL_BOTH_BACKENDS(StagingReload);

}  // namespace
