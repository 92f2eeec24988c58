// The report runner on real templates: the customers of the current company read from its
// catalog and grouped by province, the data-source modes, the viewer window under the
// offscreen platform, the PDF writer read back with poppler, the listing templates, and the
// runner's errors and the arrays it empties.

#include "print/stamprpt.h"

#include <gtest/gtest.h>
#include <poppler-qt6.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <map>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "docengine/schema.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"
#include "platform/office/docx.h"
#include "platform/office/xlsx.h"
#include "platform/print/printer.h"
#include "platform/report/viewer.h"
#include "platform/ui/dialogs.h"
#include "print/frmSttpV.h"
#include "print/module.h"
#include "print/stampcalc.h"
#include "print/stampvid.h"
#include "tests/print/report_fixture.h"
#include "tests/support/core_fixture.h"

namespace {

namespace db = platform::db;
namespace pp = platform::print;

// Customers grouped by province, in code order: a count per province and one for the report;
// the title formula and the year parameter that the callers' arrays fill.
const char* const kCustomersTemplate = R"(<report>
  <page size="A4" left="720" top="720" right="720" bottom="720"/>
  <tables>
    <table name="tbClienti" database="CLIENTI">
      <column name="CODICE"/><column name="NOMINATIVO"/><column name="PROVINCIA"/>
    </table>
  </tables>
  <formulas><formula name="Titolo"/></formulas>
  <parameters><parameter name="Anno" type="number"/></parameters>
  <sorts><sort field="tbClienti.CODICE"/></sorts>
  <groups><group field="tbClienti.PROVINCIA"/></groups>
  <areas>
    <area kind="reportheader" height="400"><text x="0" y="0" width="6000" height="300" bold="true">Elenco clienti</text></area>
    <area kind="pageheader" height="300"><text x="0" y="0" width="1000" height="240">Pagina</text><special kind="pagenumber" x="1000" y="0" width="500" height="240"/></area>
    <area kind="groupheader" group="1" height="300"><text x="0" y="0" width="1500" height="240">Provincia</text><field source="tbClienti.PROVINCIA" x="1500" y="0" width="1000" height="240"/></area>
    <area kind="details" height="240"><field source="tbClienti.CODICE" format="000" x="300" y="0" width="600" height="240"/><field source="tbClienti.NOMINATIVO" x="1200" y="0" width="5000" height="240"/></area>
    <area kind="groupfooter" group="1" height="300"><text x="300" y="0" width="1500" height="240">Clienti</text><summary function="count" source="tbClienti.CODICE" x="1800" y="0" width="600" height="240"/></area>
    <area kind="pagefooter" height="300"><line x="0" y="0" width="9000" height="0"/></area>
    <area kind="reportfooter" height="300"><text x="0" y="0" width="1500" height="240">Totale</text><summary function="count" source="tbClienti.CODICE" x="1800" y="0" width="600" height="240"/></area>
  </areas>
</report>)";

// Customers with their orders, linked by the customer's code; the same formula and parameter.
const char* const kOrdersTemplate = R"(<report>
  <tables>
    <table name="tbClienti" database="CLIENTI"><column name="CODICE"/><column name="NOMINATIVO"/></table>
    <table name="tbOrdini" database="MOVIMENT"><column name="CODICE_CF"/><column name="NUMERO"/><link column="CODICE_CF" table="tbClienti" to="CODICE"/></table>
  </tables>
  <formulas><formula name="Titolo"/></formulas>
  <parameters><parameter name="Anno" type="number"/></parameters>
  <areas>
    <area kind="details" height="240"><field source="tbClienti.NOMINATIVO" x="0" y="0" width="3000" height="240"/><field source="tbOrdini.NUMERO" x="4000" y="0" width="1000" height="240"/></area>
  </areas>
</report>)";

using Customers = QList<std::tuple<int, QString, QString>>;

// Texts of each page of a PDF as lines, top to bottom, words of a line left to right.
QList<QStringList> pdfLines(const QString& pdf) {
  QList<QStringList> pages;
  std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(pdf);
  // A file that is absent or can't be read gives no pages rather than an error, so a test that
  // expects output has to check the page count first.
  if (!doc) return pages;
  for (int i = 0; i < doc->numPages(); ++i) {
    std::map<int, std::map<double, QString>> lines;
    for (const std::unique_ptr<Poppler::TextBox>& box : doc->page(i)->textList())
      lines[int(box->boundingBox().top() / 4)][box->boundingBox().left()] = box->text();
    QStringList out;
    for (const auto& [y, words] : lines) {
      QStringList line;
      for (const auto& [x, w] : words) line << w;
      out << line.join(QLatin1Char(' '));
    }
    pages << out;
  }
  return pages;
}

using printtest::openViewers;

// Sets up a company database, a reports folder and a PDF-writing printer, and stands in for the
// dialogs and programs that a report would open. A test writes a template, fills the tables or
// builds rows in memory, calls run and then looks at the viewers, the PDF or the message boxes.
class ReportRunTest : public coretest::CoreDbTest {
 protected:
  void SetUp() override {
    coretest::CoreDbTest::SetUp();
    print::registerModule();
    // The test customers with their province.
    namespace schema = db::schema;
    // Works on a copy of the declared table, adds the two columns the templates use and declares
    // it again, so that the table has them when it is created.
    schema::TableDef t = *schema::find(QStringLiteral("tbClienti"), QStringLiteral("CLIENTI"));
    t.columns.append({QStringLiteral("PROVINCIA"), schema::ColType::Text, 5});
    t.columns.append({QStringLiteral("TELEFONO"), schema::ColType::Text, 20});
    schema::redeclareForTests(t);
    core::Session& s = core::session();
    // Some tests below switch these on and leave them so; setting them here keeps one test from
    // changing the next.
    s.AnteprMax = false;
    s.FastExe = false;
    // The installer reports its failure as a text, so an empty one means the templates are in
    // place.
    ASSERT_EQ(printtest::installReportsFolder(), QString());
    ASSERT_TRUE(dir.isValid());
    pdf = dir.filePath(QStringLiteral("report.pdf"));
    pp::currentPrinter().setPdfOutput(pdf);
    pp::currentPrinter().select(pp::PrinterEntry{QStringLiteral("PDFCreator"),
                                                 QStringLiteral("PDFCreator"), true, false, true});
    // Answers the printer set-up in place of its dialog, which would otherwise wait for a user; a
    // test can swap in a refusal.
    pp::setSetUpAnswer([](pp::Printer&) { return true; });
    // Collects the paths instead of starting a PDF reader. The function holds this fixture's
    // pointer, so TearDown has to take it away again.
    print::setReportPdfOpener([this](const QString& path) { opened << path; });
  }
  void TearDown() override {
    // Open viewers go first, while the session and the database are still there.
    printtest::closeViewers();
    print::setReportPdfOpener(nullptr);
    pp::setSetUpAnswer(nullptr);
    pp::currentPrinter().KillDoc();
    // The arrays belong to the session, which outlives the test; mode 97, for one, leaves them
    // filled.
    for (auto* a :
         {&core::session().StmpTabelle, &core::session().StmpFormule, &core::session().StmpSort})
      a->fill(QString());
    core::session().StmpParam.fill(QString());
    coretest::CoreDbTest::TearDown();
  }

  // Writes a template into the reports folder; gives its designed path.
  QString writeTemplate(const QString& name, const char* text) {
    // The designed path is the form the program uses and the form StampRpt is given; nativePath
    // turns it into the real file for writing. An existing template of that name is overwritten.
    const QString designed = core::session().PathStampe + name;
    QFile f(platform::fs::nativePath(designed));
    // An ASSERT can't be used in a function that returns a value, so a failure is recorded here
    // and the function goes on.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return designed;
  }

  // Replaces whatever customers the company has. The path is an argument so that a test can fill a
  // second company with other rows.
  void fillCustomers(const QString& companyPath, const Customers& rows) {
    auto cn = inst->open(companyPath + QStringLiteral("CLIENTI.mdf"));
    cn->Execute(QStringLiteral("DELETE FROM tbClienti"));
    for (const auto& [code, name, province] : rows)
      cn->Execute(
          QStringLiteral("INSERT INTO tbClienti (CODICE, NOMINATIVO, PROVINCIA) VALUES (?, ?, ?)"),
          {code, name, province});
  }

  // Builds a recordset that no database stands behind, for the modes that print the caller's own
  // rows. A field is text if it is NOMINATIVO or PROVINCIA and an integer otherwise, so a new text
  // column has to be added to that test. Each row needs a value for every field, in the same
  // order.
  static db::RecordsetPtr memoryRows(const QStringList& fields, const QList<QVariantList>& rows) {
    auto rs = db::Recordset::create();
    for (const QString& f : fields)
      rs->appendField(f, f == QLatin1String("NOMINATIVO") || f == QLatin1String("PROVINCIA")
                             ? db::FieldType::Text
                             : db::FieldType::Integer);
    // Opened without a statement, and only after its fields are known.
    rs->Open();
    for (const QVariantList& row : rows) {
      rs->AddNew();
      for (int i = 0; i < fields.size(); ++i) rs->fields()[fields[i]].setValue(row[i]);
      rs->Update();
    }
    // Leaves the recordset on its first row; the test of mode 99 moves it on to see whether the
    // run leaves it there.
    rs->MoveFirst();
    return rs;
  }

  // One run with the session's arrays.
  void run(int modal, int mode, int printIt, QString path, print::RptData data = {},
           QString selection = QString()) {
    core::Session& s = core::session();
    // StampRpt can change the arguments it is given. Here they are copies, so a test that wants to
    // see such a change calls StampRpt itself, as the one with the absent template does for mode.
    print::StampRpt(modal, mode, printIt, path, data, s.StmpTabelle, s.StmpFormule, selection,
                    s.StmpSort, s.StmpParam);
    // Closes the printer's job, so that the PDF is finished when the test reads it.
    pp::currentPrinter().EndDoc();
  }

  // One filled element in one of the four arrays is enough to make this false.
  static bool arraysEmpty() {
    const core::Session& s = core::session();
    for (const auto* a : {&s.StmpTabelle, &s.StmpFormule, &s.StmpSort})
      for (const QString& t : *a)
        if (!t.isEmpty()) return false;
    for (const QString& t : s.StmpParam)
      if (!t.isEmpty()) return false;
    return true;
  }
  // Puts one entry in each array, in the form name+value, so that a test can tell whether a run
  // emptied them. The lone "24" is the year item.
  static void fillArrays() {
    core::Session& s = core::session();
    s.StmpTabelle[0] = QStringLiteral("24");
    s.StmpFormule[0] = QStringLiteral("Titolo+'Clienti'");
    s.StmpSort[0] = QStringLiteral("tbClienti+CODICE");
    s.StmpParam[0] = QStringLiteral("Anno+2024");
  }

  QTemporaryDir dir;
  // Where the current printer writes; a run that should print nothing is checked by this file not
  // being there.
  QString pdf;
  // Paths that the runner handed to the PDF opener, in order.
  QStringList opened;
};

// Out of order in code and in province, so that sorted output can't come from the order of entry.
const Customers kCustomers{{3, "Bianchi", "MI"},
                           {1, "Rossi", "TO"},
                           {2, "Verdi", "MI"},
                           {4, "Neri", "TO"},
                           {5, "Gialli", "BO"}};

// The same template is shown first and printed second. Of run's numbers, the third is 0 to show,
// -1 to print without a viewer and 1 to show and print.
TEST_P(ReportRunTest, CustomersByProvinceShowInTheViewerAndPrintInOrder) {
  fillCustomers(core::session().PathDitta, kCustomers);
  const QString path = writeTemplate(QStringLiteral("Clienti.rpt"), kCustomersTemplate);

  run(0, 0, 0, path);
  const QList<print::frmSttpV*> viewers = openViewers();
  ASSERT_EQ(viewers.size(), 1);
  print::frmSttpV* v = viewers[0];
  EXPECT_EQ(v->NumTent, 1);
  EXPECT_EQ(v->Text1->text(), path.toLower());
  EXPECT_EQ(v->windowTitle(), core::DizionMsg(1195));
  EXPECT_FALSE(v->isModal());
  // Five customers in three provinces fit on one page.
  EXPECT_EQ(v->CARViewer1->pageCount(), 1);
  // A page view with a real width shows that the report was laid out and not just counted.
  EXPECT_GT(v->CARViewer1->findChild<QWidget*>(QStringLiteral("PageView"))->width(), 100);
  // Closed here so that the next check proves that printing opened no viewer of its own.
  v->close();

  run(0, 0, -1, path);
  EXPECT_TRUE(openViewers().isEmpty());
  const QList<QStringList> pages = pdfLines(pdf);
  ASSERT_EQ(pages.size(), 1);
  // Provinces come in alphabetical order and codes rise inside each: BO has 5, MI has 2 and 3, TO
  // has 1 and 4. The format 000 turns 5 into 005. The report header stands above the page header
  // on page one, and the page footer holds just a line, so it adds no text.
  EXPECT_EQ(pages[0],
            (QStringList{"Elenco clienti", "Pagina 1", "Provincia BO", "005 Gialli", "Clienti 1",
                         "Provincia MI", "002 Verdi", "003 Bianchi", "Clienti 2", "Provincia TO",
                         "001 Rossi", "004 Neri", "Clienti 2", "Totale 5"}));
  EXPECT_TRUE(boxes().empty());
}

TEST_P(ReportRunTest, ACompanyReadsItsOwnCatalog) {
  fillCustomers(core::session().PathDitta, kCustomers);
  core::Session& s = core::session();
  // The template doesn't change; the company path alone decides which catalog its table is read
  // from. The total of 1 shows that none of the first company's five customers got in.
  s.PathDitta = inst->companyPath(QStringLiteral("002"));
  fillCustomers(s.PathDitta, {{7, "Azzurri", "PD"}});
  run(0, 0, -1, writeTemplate(QStringLiteral("Clienti.rpt"), kCustomersTemplate));
  const QList<QStringList> pages = pdfLines(pdf);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(pages[0].contains(QStringLiteral("007 Azzurri")));
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Totale 1")));
}

TEST_P(ReportRunTest, AMissingTemplateShowsItsPathAndEmptiesTheArrays) {
  fillArrays();
  const QString path = core::session().PathStampe + QStringLiteral("Manca.rpt");
  // These are variables because StampRpt takes them by reference; the check below finds mode
  // changed from 0 to 1.
  int modal = 0, mode = 0, printIt = 0;
  QString p = path, selection;
  print::RptData data;
  core::Session& s = core::session();
  print::StampRpt(modal, mode, printIt, p, data, s.StmpTabelle, s.StmpFormule, selection,
                  s.StmpSort, s.StmpParam);
  EXPECT_EQ(mode, 1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, QString(core::DizionMsg(581) + "\r\n\r\n[" + path + "]"));
  EXPECT_EQ(boxes()[0].icon, platform::ui::vbInformation);
  EXPECT_TRUE(openViewers().isEmpty());
  // The run stops before it uses the arrays and still empties them, so that they can't leak into
  // the next report.
  EXPECT_TRUE(arraysEmpty());
}

// Walks through the modes that print rows handed over by the caller instead of reading the
// template's tables.
TEST_P(ReportRunTest, TheDataSourceModesReadTheGivenRows) {
  const QString customers = writeTemplate(QStringLiteral("Clienti.rpt"), kCustomersTemplate);
  const QString orders = writeTemplate(QStringLiteral("Ordini.rpt"), kOrdersTemplate);
  const QStringList fields{"CODICE", "NOMINATIVO", "PROVINCIA"};
  // Makes a new recordset each time, so that one run can't affect the rows of another.
  const auto three = [&] {
    return memoryRows(fields, {{1, "Rossi", "TO"}, {2, "Verdi", "MI"}, {3, "Bianchi", "MI"}});
  };

  // Mode 99: the rows as given; the recordset stays where the caller left it.
  db::RecordsetPtr rs = three();
  // Moved off the first row on purpose: the run has to print all three rows and still leave the
  // position at 2.
  rs->MoveNext();
  fillArrays();
  run(0, 99, -1, customers, {.recordset = rs});
  EXPECT_EQ(rs->AbsolutePosition(), 2);
  QList<QStringList> pages = pdfLines(pdf);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Provincia TO")));
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Totale 3")));
  EXPECT_TRUE(arraysEmpty());

  // Mode 0 with a list's data control: the control's recordset.
  db::DataControl list(nullptr, QStringLiteral("DatClienti"));
  // The control is passed in place of a recordset and the rows come from what it holds.
  list.setRecordset(three());
  run(0, 0, -1, customers, {.control = &list});
  pages = pdfLines(pdf);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(pages[0].contains(QStringLiteral("003 Bianchi")));
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Totale 3")));

  // Mode 199: the same without area 3, the group header.
  run(0, 199, -1, customers, {.recordset = three()});
  pages = pdfLines(pdf);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_FALSE(pages[0].join(' ').contains(QStringLiteral("Provincia")));
  EXPECT_TRUE(pages[0].contains(QStringLiteral("001 Rossi")));
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Totale 3")));

  // Mode 97: two recordsets for tables 1 and 2; the arrays stay as the caller filled them.
  fillArrays();
  // The first recordset feeds tbClienti and the second tbOrdini, by their order in the template.
  // The template's link then joins them on the customer's code.
  const db::RecordsetPtr clients =
      memoryRows({"CODICE", "NOMINATIVO"}, {{1, "Rossi"}, {2, "Verdi"}});
  const db::RecordsetPtr rows = memoryRows({"CODICE_CF", "NUMERO"}, {{2, 501}, {1, 502}, {2, 503}});
  run(0, 97, -1, orders, {.recordset = clients, .second = rows});
  pages = pdfLines(pdf);
  ASSERT_EQ(pages.size(), 1);
  // The first table leads: Rossi takes order 502 and Verdi takes 501 and 503, though 501 comes
  // first in the order rows.
  EXPECT_EQ(pages[0], (QStringList{"Rossi 502", "Verdi 501", "Verdi 503"}));
  // In this mode the arrays are left to the caller, unlike the runs above, so TearDown has to
  // clear them.
  EXPECT_EQ(core::session().StmpFormule[0], QStringLiteral("Titolo+'Clienti'"));
  EXPECT_EQ(core::session().StmpSort[0], QStringLiteral("tbClienti+CODICE"));
  EXPECT_EQ(core::session().StmpParam[0], QStringLiteral("Anno+2024"));
  EXPECT_FALSE(arraysEmpty());
}

// In mode 98 the table items are names of data controls on the window, the first for the
// template's first table and the second for its second.
TEST_P(ReportRunTest, ModeNinetyEightBindsTheWindowsDataControlsByName) {
  const QString orders = writeTemplate(QStringLiteral("Ordini.rpt"), kOrdersTemplate);
  QWidget form;
  // Being children of the window is what lets the run find the controls by name, and the window
  // also deletes them.
  auto* datMov = new db::DataControl(&form, QStringLiteral("DatMov"));
  auto* datSer = new db::DataControl(&form, QStringLiteral("DatSer"));
  datMov->setRecordset(memoryRows({"CODICE", "NOMINATIVO"}, {{1, "Rossi"}}));
  datSer->setRecordset(memoryRows({"CODICE_CF", "NUMERO"}, {{1, 77}}));
  core::Session& s = core::session();
  s.StmpTabelle[0] = QStringLiteral("DatMov");
  s.StmpTabelle[1] = QStringLiteral("DatSer");
  run(0, 98, -1, orders, {.form = &form});
  const QList<QStringList> pages = pdfLines(pdf);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(pages[0], QStringList{"Rossi 77"});
  EXPECT_TRUE(arraysEmpty());
  EXPECT_TRUE(boxes().empty());

  // A name the window lacks: the error box of the step, no viewer, the arrays emptied.
  s.StmpTabelle[0] = QStringLiteral("DatMov");
  s.StmpTabelle[1] = QStringLiteral("DatCF");
  // Gives the formula array an entry too, so that the check for emptied arrays covers more than
  // the table items.
  s.StmpFormule[0] = QStringLiteral("Titolo+'x'");
  run(0, 98, 0, orders, {.form = &form});
  ASSERT_EQ(boxes().size(), 1u);
  // The box names the step that failed, 3.5, and the template's path.
  EXPECT_TRUE(boxes()[0].text.contains(
      QString(QStringLiteral("Crystal Report XI - Sect.3.5 DB/Data\r\n[") + orders + "]")))
      << boxes()[0].text.toStdString();
  EXPECT_TRUE(openViewers().isEmpty());
  EXPECT_TRUE(arraysEmpty());
}

TEST_P(ReportRunTest, ATemplateThatCannotBeReadIsAnErrorOfItsOpeningStep) {
  // The details use NOMINATIVO but the table lists just CODICE, so the template itself is refused
  // at step 2, before the database is asked for anything.
  const QString path = writeTemplate(QStringLiteral("Rotto.rpt"), R"(<report>
  <tables><table name="tbClienti" database="CLIENTI"><column name="CODICE"/></table></tables>
  <areas><area kind="details" height="240"><field source="tbClienti.NOMINATIVO"/></area></areas>
</report>)");
  fillArrays();
  run(0, 0, 0, path);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].text.contains(
      QString(QStringLiteral("Crystal Report XI - Sect.2. Open file .Rpt (CRAXDRT.Report)\r\n[") +
              path + "]")))
      << boxes()[0].text.toStdString();
  EXPECT_TRUE(openViewers().isEmpty());
  EXPECT_TRUE(arraysEmpty());
}

// However a template's formula is made, the run ends with a message or a report: a sum of a
// hundred thousand terms is worked out, a formula nested a hundred thousand deep is refused
// with the template and the formula named, and the program goes on.
TEST_P(ReportRunTest, HugeFormulasEndInAReportOrAMessage) {
  fillCustomers(core::session().PathDitta, kCustomers);
  // Large enough that a reader calling itself once for each term or bracket could run out of
  // stack.
  const int n = 100000;
  // Wraps a formula in a template that prints it once, in the report footer.
  const auto withFormula = [](const QString& formula) -> QByteArray {
    return QByteArray(R"(<report>
  <tables><table name="tbClienti" database="CLIENTI"><column name="CODICE"/></table></tables>
  <formulas><formula name="Totale">)") +
           formula.toUtf8() + QByteArray(R"(</formula></formulas>
  <areas><area kind="reportfooter" height="240"><field formula="Totale" x="0" y="0" width="3000" height="240"/></area></areas>
</report>)");
  };
  // 99,999 times "1+" and a last "1" add up to 100,000, the number looked for on the page.
  const QString sum =
      writeTemplate(QStringLiteral("Somma.rpt"),
                    withFormula(QStringLiteral("1+").repeated(n - 1) + u'1').constData());
  run(0, 0, -1, sum);
  // The text after << is worked out only if the check fails, so boxes()[0] isn't read when there
  // is no box.
  EXPECT_TRUE(boxes().empty()) << boxes()[0].text.toStdString();
  const QList<QStringList> pages = pdfLines(pdf);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(pages[0].contains(QStringLiteral("100000"))) << pages[0].join(" | ").toStdString();

  // One hundred thousand brackets around a single 1: simple in value, but too deep to be accepted.
  const QString nested =
      writeTemplate(QStringLiteral("Annidata.rpt"),
                    withFormula(QString(n, u'(') + u'1' + QString(n, u')')).constData());
  run(0, 0, 0, nested);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].text.contains(nested)) << boxes()[0].text.toStdString();
  EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("Formula Totale")))
      << boxes()[0].text.toStdString();
  EXPECT_TRUE(openViewers().isEmpty());
}

TEST_P(ReportRunTest, ATemplateReadsOnlyTheProgramsDatabases) {
  // pg_user is a system view of PostgreSQL and pg_catalog its schema. A template that names them
  // is stopped at step 3.1, and the same holds for both backends.
  const QString path = writeTemplate(QStringLiteral("Ruoli.rpt"), R"(<report>
  <tables><table name="pg_user" database="pg_catalog"><column name="usename"/></table></tables>
  <areas><area kind="details" height="240"><field source="pg_user.usename"/></area></areas>
</report>)");
  run(0, 0, -1, path);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("Crystal Report XI - Sect.3.1 DB(s)\r\n[")))
      << boxes()[0].text.toStdString();
  // Nothing may reach the printer once the place has been refused.
  EXPECT_FALSE(QFile::exists(pdf));
}

TEST_P(ReportRunTest, AModalRunReturnsOnlyAfterTheViewerIsClosed) {
  fillCustomers(core::session().PathDitta, kCustomers);
  const QString path = writeTemplate(QStringLiteral("Clienti.rpt"), kCustomersTemplate);
  bool sawModal = false;
  // The run below doesn't return while its viewer is open, so the look at it is queued beforehand
  // and happens in the viewer's own event loop. It also closes the viewer, without which the test
  // would hang.
  QTimer::singleShot(0, [&] {
    const QList<print::frmSttpV*> viewers = openViewers();
    // Taken while the viewer is open, because nothing of it is left to examine once run has
    // returned.
    sawModal = viewers.size() == 1 && viewers[0]->isModal() && viewers[0]->NumTent == 1;
    for (print::frmSttpV* v : viewers) v->close();
  });
  // The first argument, -1, asks for a modal viewer.
  run(-1, 0, 0, path);
  EXPECT_TRUE(sawModal);
  EXPECT_TRUE(openViewers().isEmpty());
}

TEST_P(ReportRunTest, TheViewerOpensMaximisedAndTellsTheTemplatesDate) {
  fillCustomers(core::session().PathDitta, kCustomers);
  const QString path = writeTemplate(QStringLiteral("Clienti.rpt"), kCustomersTemplate);
  // Gives the template a fixed modification time, so that the date in the information box can be
  // compared as text.
  QFile f(platform::fs::nativePath(path));
  // The time can be set only while the file is open.
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(
      f.setFileTime(QDateTime(QDate(2026, 3, 15), QTime(9, 5)), QFileDevice::FileModificationTime));
  f.close();
  core::session().AnteprMax = true;
  run(0, 0, 0, path);
  const QList<print::frmSttpV*> viewers = openViewers();
  ASSERT_EQ(viewers.size(), 1);
  EXPECT_TRUE(viewers[0]->windowState() & Qt::WindowMaximized);
  // Goes through the toolbar's action, so the link from the button to the window's handler is
  // tested too.
  viewers[0]->CARViewer1->findChild<QAction*>(QStringLiteral("ReportInformation"))->trigger();
  ASSERT_EQ(boxes().size(), 1u);
  // The country decides the order of the date: 15/03/26 for IT and, further down, 03/15/26 for US.
  EXPECT_EQ(boxes()[0].text, QString(core::DizionMsg(960) + ":\r\n" + path.toLower() +
                                     "\r\nLast Modified: 15/03/26 09:05"));
  core::session().IsoPaese = QStringLiteral("US");
  platform::ui::Dialogs::clearShown();
  viewers[0]->CARViewer1_ShowInformation();
  // Put back at once, as the session is shared and other checks expect Italian dates.
  core::session().IsoPaese = QStringLiteral("IT");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].text.endsWith(QStringLiteral("03/15/26 09:05")));

  // A second run opens a viewer of its own beside the first.
  run(0, 0, 0, writeTemplate(QStringLiteral("Ordini.rpt"), kOrdersTemplate),
      {.recordset = memoryRows({"CODICE", "NOMINATIVO"}, {{1, "Rossi"}})});
  EXPECT_EQ(openViewers().size(), 2);
}

TEST_P(ReportRunTest, TheViewerMovesPagesZoomsAndLaysOutAgainOnResize) {
  Customers many;
  // All in one province, so that the page count comes from the rows alone; 150 of them fill three
  // pages.
  for (int i = 1; i <= 150; ++i) many.append({i, QStringLiteral("Cliente %1").arg(i), "MI"});
  fillCustomers(core::session().PathDitta, many);
  run(0, 0, 0, writeTemplate(QStringLiteral("Clienti.rpt"), kCustomersTemplate));
  const QList<print::frmSttpV*> viewers = openViewers();
  ASSERT_EQ(viewers.size(), 1);
  platform::report::ReportViewer* viewer = viewers[0]->CARViewer1;
  ASSERT_EQ(viewer->pageCount(), 3);
  // Presses a tool by its object name; a name that doesn't exist would crash the test instead of
  // failing a check.
  const auto tool = [viewer](const char* name) {
    viewer->findChild<QAction*>(QLatin1String(name))->trigger();
  };
  const auto pageLabel = [viewer] {
    return viewer->findChild<QLabel*>(QStringLiteral("PageNumber"))->text();
  };
  tool("NextPage");
  // currentPage counts from 0 and the label from 1, so after one step the page is 1 and the label
  // reads 2 / 3.
  EXPECT_EQ(viewer->currentPage(), 1);
  EXPECT_EQ(pageLabel(), QStringLiteral("2 / 3"));
  tool("LastPage");
  tool("NextPage");  // past the last page nothing moves
  EXPECT_EQ(viewer->currentPage(), 2);
  tool("FirstPage");
  // On the first page already, so this step must change nothing.
  tool("PreviousPage");
  EXPECT_EQ(viewer->currentPage(), 0);
  QWidget* page = viewer->findChild<QWidget*>(QStringLiteral("PageView"));
  const int width = page->width();
  tool("ZoomIn");
  EXPECT_GT(page->width(), width);
  tool("ZoomOut");
  // One step in and one out must cancel exactly, or the page would drift in size with repeated
  // use.
  EXPECT_EQ(page->width(), width);

  // A resize lays the report out again, unless the program runs fast.
  int refreshed = 0;
  QObject::connect(viewer, &platform::report::ReportViewer::refreshed,
                   [&refreshed] { ++refreshed; });
  // The resize reaches the viewer as an event, so it takes effect in processEvents below.
  viewers[0]->resize(700, 800);
  QCoreApplication::processEvents();
  // At least one, as a single resize may arrive as several events.
  EXPECT_GE(refreshed, 1);
  refreshed = 0;
  core::session().FastExe = true;
  // A size different from the last one, since resizing to the same size would raise no event and
  // prove nothing.
  viewers[0]->resize(650, 750);
  QCoreApplication::processEvents();
  EXPECT_EQ(refreshed, 0);

  // The print tool asks for the printer first; giving it up prints nothing.
  pp::setSetUpAnswer([](pp::Printer&) { return false; });
  tool("PrintReport");
  EXPECT_FALSE(QFile::exists(pdf));
  pp::setSetUpAnswer([](pp::Printer&) { return true; });
  // No EndDoc follows here as it does in run, so the print tool has to finish its job by itself
  // for the three pages to be readable.
  tool("PrintReport");
  EXPECT_EQ(pdfLines(pdf).size(), 3);
}

TEST_P(ReportRunTest, ModeTwentyWritesAPdfAndOpensIt) {
  fillCustomers(core::session().PathDitta, kCustomers);
  // Mode 20 writes to the report folder under the template's name, so Clienti.rpt gives
  // Clienti.pdf.
  run(0, 20, 0, writeTemplate(QStringLiteral("Clienti.rpt"), kCustomersTemplate));
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0], QDir(print::reportPdfFolder()).filePath(QStringLiteral("Clienti.pdf")));
  // Read from the path given to the opener and not from pdf, which belongs to the current printer.
  const QList<QStringList> pages = pdfLines(opened[0]);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Totale 5")));
  EXPECT_TRUE(openViewers().isEmpty());
  EXPECT_FALSE(QFile::exists(pdf));  // the current printer printed nothing
}

TEST_P(ReportRunTest, ShowAndPrintPrintsThroughTheViewersPrintTool) {
  fillCustomers(core::session().PathDitta, kCustomers);
  // With 1 the viewer opens and its own print tool does the printing.
  run(0, 0, 1, writeTemplate(QStringLiteral("Clienti.rpt"), kCustomersTemplate));
  const QList<QStringList> pages = pdfLines(pdf);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Totale 5")));
  // Printing unloads the viewer.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(openViewers().isEmpty());
}

// Covers the tests written on this fixture; the fixtures derived from it below have tests of their
// own and need their own instantiation.
ZUMEL_BOTH_BACKENDS(ReportRunTest);

// Invoices with their rows and their customer, on the tables of 2023.
const char* const kInvoicesTemplate = R"(<report>
  <tables>
    <table name="tbMovFV23" database="FATTURE"><column name="NUMERO_DOC"/><column name="NUMERO"/><column name="CODICE_CF"/></table>
    <table name="tbMovvFV23" database="FATTURE"><column name="NUMERO_DOC"/><column name="DESCRIZION"/><link column="NUMERO_DOC" table="tbMovFV23" to="NUMERO_DOC"/></table>
    <table name="tbClienti" database="CLIENTI"><column name="CODICE"/><column name="NOMINATIVO"/><link column="CODICE" table="tbMovFV23" to="CODICE_CF"/></table>
  </tables>
  <sorts><sort field="tbMovFV23.NUMERO"/></sorts>
  <areas><area kind="details" height="300">
    <field source="tbMovFV23.NUMERO" x="0" y="0" width="800" height="240"/>
    <field source="tbMovvFV23.DESCRIZION" x="1000" y="0" width="3000" height="240"/>
    <field source="tbClienti.NOMINATIVO" x="4500" y="0" width="3000" height="240"/>
  </area></areas>
</report>)";

// One document per entry: its key, number and customer in the header table, one row with the
// description in the rows table.
using Documents = QList<std::tuple<int, int, int, QString>>;

// Adds yearly document tables to the report fixture, to test how the caller's arrays and selection
// change what a template reads.
class ReportArgumentsTest : public ReportRunTest {
 protected:
  void SetUp() override {
    ReportRunTest::SetUp();
    // Declares the document tables, so that ensureTable can create them under names such as
    // tbMovFV23.
    docengine::registerSchema();
  }
  void fillDocuments(const QString& companyPath, const QString& database, const QString& head,
                     const QString& rowsTable, const Documents& docs) {
    // Writes a header and one row for each document, joined by the key in NUMERO_DOC. The tables
    // are created if need be but not emptied, so calling it twice on the same company would double
    // the documents.
    auto cn = inst->open(companyPath + database + QStringLiteral(".mdf"));
    db::schema::ensureTable(*cn, head);
    db::schema::ensureTable(*cn, rowsTable);
    for (const auto& [key, number, customer, text] : docs) {
      cn->Execute(QStringLiteral("INSERT INTO ") + head +
                      QStringLiteral(" (NUMERO_DOC, NUMERO, CODICE_CF) VALUES (?, ?, ?)"),
                  {key, number, customer});
      cn->Execute(QStringLiteral("INSERT INTO ") + rowsTable +
                      QStringLiteral(" (NUMERO_DOC, DESCRIZION) VALUES (?, ?)"),
                  {key, text});
    }
  }
  // Invoices of 2023 and 2024, accompanying invoices of 2023, delivery notes of 2024.
  void fillYears(const QString& companyPath, const QString& mark) {
    // The documents differ in number, customer and text from year to year and from table to table,
    // so a printed line shows which table it came from. The mark is added to the delivery note and
    // tells one company from another.
    fillCustomers(companyPath, {{1, "Rossi", "MI"}, {2, "Verdi", "TO"}});
    fillDocuments(companyPath, "FATTURE", "tbMovFV23", "tbMovvFV23",
                  {{101, 1, 1, "Fattura 2023/1"}, {102, 2, 2, "Fattura 2023/2"}});
    fillDocuments(companyPath, "FATTURE", "tbMovFV24", "tbMovvFV24",
                  {{201, 1, 2, "Fattura 2024/1"}});
    fillDocuments(companyPath, "FATTURE", "tbMovAC23", "tbMovvAC23",
                  {{401, 5, 2, "Accompagnatoria 2023/5"}});
    fillDocuments(companyPath, "BOLLE", "tbMov24", "tbMovv24",
                  {{301, 7, 1, "Bolla 2024/7" + mark}});
  }
  // Fills the table items from element 0 on. Elements past the end of the list keep what they
  // held, which does no harm after a run that emptied the arrays.
  static void setItems(const QStringList& items) {
    core::Session& s = core::session();
    for (int i = 0; i < items.size(); ++i) s.StmpTabelle[size_t(i)] = items[i];
  }
  QStringList printed() {
    const QList<QStringList> pages = pdfLines(pdf);
    // Removed after reading, so that the next call can't return the old page if its run printed
    // nothing; it then gives an empty list.
    QFile::remove(pdf);
    return pages.value(0);
  }
  // Replaces every occurrence, so the tables, their links, the sort and the fields move together.
  static QString templateText(const char* text, const QString& from, const QString& to) {
    return QString::fromUtf8(text).replace(from, to);
  }
};

TEST_P(ReportArgumentsTest, YearAndTableItemsReadTheTablesOfTheYear) {
  fillYears(core::session().PathDitta, QString());
  const QString path = writeTemplate(QStringLiteral("Fatture.rpt"), kInvoicesTemplate);
  // Without items the template reads the tables it was designed on, those of 2023.
  run(0, 0, -1, path);
  EXPECT_EQ(printed(), (QStringList{"1 Fattura 2023/1 Rossi", "2 Fattura 2023/2 Verdi"}));

  // An item gives the database, the start of the designed table's name and the start of the new
  // one. With the year 24, tbMovFV23 becomes tbMovFV24 and tbMovvFV23 becomes tbMovvFV24.
  setItems({"24", "FATTURE+tbMovFV+tbMovFV", "FATTURE+tbMovvFV+tbMovvFV"});
  run(0, 0, -1, path);
  EXPECT_EQ(printed(), QStringList{"1 Fattura 2024/1 Verdi"});
  EXPECT_TRUE(arraysEmpty());

  // A table that no item names keeps its location: the 2024 invoice finds no row in 2023's.
  // Element 0 may be empty when element 1 is not.
  setItems({"", "24", "FATTURE+tbMovFV+tbMovFV"});
  run(0, 0, -1, path);
  EXPECT_EQ(printed(), QStringList{"1 Verdi"});
  EXPECT_TRUE(boxes().empty());
}

TEST_P(ReportArgumentsTest, ConditionalItemsMoveInvoiceTablesToTheDeliveryNotes) {
  core::Session& s = core::session();
  const QString first = s.PathDitta;
  fillYears(first, QString());
  const QString second = inst->companyPath(QStringLiteral("002"));
  // The same documents but for the mark " (002)", which shows in the printed line whose delivery
  // notes were read.
  fillYears(second, QStringLiteral(" (002)"));
  // Turns the invoice template into one designed on the accompanying invoices, tbMovAC23 and
  // tbMovvAC23.
  const QString path =
      writeTemplate(QStringLiteral("Accomp.rpt"),
                    templateText(kInvoicesTemplate, QStringLiteral("FV23"), QStringLiteral("AC23"))
                        .toUtf8()
                        .constData());
  for (const QString& company : {first, second}) {
    SCOPED_TRACE(company.toStdString());
    s.PathDitta = company;
    // The template as designed comes first, to show that the items below are what moves the
    // tables.
    run(0, 0, -1, path);
    EXPECT_EQ(printed(), QStringList{"5 Accompagnatoria 2023/5 Verdi"});
    // The customers' table stops its scan at the first conditional item and stays where it is.
    setItems({"24", "-FATTURE+BOLLE+tbMovAC+tbMov", "-FATTURE+BOLLE+tbMovvAC+tbMovv"});
    run(0, 0, -1, path);
    EXPECT_EQ(printed(),
              QStringList{company == first ? QStringLiteral("7 Bolla 2024/7 Rossi")
                                           : QStringLiteral("7 Bolla 2024/7 (002) Rossi")});
  }
  EXPECT_TRUE(boxes().empty());
}

struct PlaceFaultCase {
  const char* name;
  QStringList items;
  // The step and table that the box must name, after the common start "Crystal Report XI - Sect.".
  const char* step;
};

// Table items come from users too: a place that is no catalog of the program, or a table that
// its catalog lacks, stops the run before anything is read.
TEST_P(ReportArgumentsTest, AWrongPlaceStopsTheRun) {
  fillYears(core::session().PathDitta, QString());
  const QString path = writeTemplate(QStringLiteral("Fatture.rpt"), kInvoicesTemplate);
  // The name in the box is the new one with the year added, as in tbMovXY24. NotAName has no year
  // item, so its text is taken as it stands. In TableOfAnotherCatalog the table does exist, in
  // FATTURE, but not in CLIENTI, where the item sends it.
  const PlaceFaultCase cases[] = {
      {"UnknownTable", {"24", "FATTURE+tbMovFV+tbMovXY"}, "3.4 DB(s) Table [tbMovXY24]"},
      {"NotAName", {"FATTURE+tbMovFV+tbMovFV24;DELETE"}, "3.4 DB(s) Table [tbMovFV24;DELETE]"},
      {"UnknownDatabase", {"24", "-FATTURE+NESSUNO+tbMovFV+tbMov"}, "3.4 DB(s) Table [tbMov24]"},
      {"TableOfAnotherCatalog",
       {"24", "-FATTURE+CLIENTI+tbMovFV+tbMovFV"},
       "3.4 DB(s) Table [tbMovFV24]"},
  };
  for (const PlaceFaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ui::Dialogs::clearShown();
    // Set in each turn, because the failed run before has emptied the arrays.
    setItems(c.items);
    run(0, 0, -1, path);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("Crystal Report XI - Sect.") +
                                         QLatin1String(c.step)))
        << boxes()[0].text.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
    // A refused run must empty the arrays as well, or the wrong items would be used by the next
    // report.
    EXPECT_TRUE(arraysEmpty());
  }
}

// Customers with the template's own selection in place of %1.
const char* const kSelectedCustomersTemplate = R"(<report>
  <tables><table name="tbClienti" database="CLIENTI"><column name="CODICE"/><column name="NOMINATIVO"/><column name="PROVINCIA"/></table></tables>
  <selection>%1</selection>
  <sorts><sort field="tbClienti.CODICE"/></sorts>
  <areas><area kind="details" height="300"><field source="tbClienti.CODICE" x="0" y="0" width="800" height="240"/><field source="tbClienti.NOMINATIVO" x="1000" y="0" width="3000" height="240"/></area></areas>
</report>)";

struct SelectionCase {
  const char* name;
  // Put into the template in place of %1; the caller's text goes in as run's last argument.
  const char* own;
  const char* caller;
  QStringList printed;
};

TEST_P(ReportArgumentsTest, TheCallersSelectionIsAddedToTheTemplatesOwn) {
  // Codes and provinces cross, so neither condition alone gives the result of both: MI has 50, 150
  // and 300, and codes above 100 are 150, 200 and 300.
  fillCustomers(core::session().PathDitta, {{50, "Cinquanta", "MI"},
                                            {150, "Centocinquanta", "MI"},
                                            {200, "Duecento", "TO"},
                                            {300, "Trecento", "MI"}});
  // The two texts must be joined as whole conditions. If the "or" case were joined without
  // brackets, "and" would bind first and 200 Duecento of TO would slip past the limit of 160. A
  // comment in the template's text runs to the end of its line and must not swallow the caller's
  // condition behind it.
  const SelectionCase cases[] = {
      {"Both",
       "{tbClienti.PROVINCIA} = 'MI'",
       "{tbClienti.CODICE} > 100",
       {"150 Centocinquanta", "300 Trecento"}},
      {"CommentedOwnGivesTheCallers",
       "// {tbClienti.PROVINCIA} = 'MI'",
       "{tbClienti.CODICE} > 100",
       {"150 Centocinquanta", "200 Duecento", "300 Trecento"}},
      {"OwnAloneWithoutTheCallers", "{tbClienti.PROVINCIA} = 'TO'", "", {"200 Duecento"}},
      {"OwnOrKeepsTheCallersCondition",
       "{tbClienti.PROVINCIA} = 'TO' or {tbClienti.PROVINCIA} = 'MI'",
       "{tbClienti.CODICE} < 160",
       {"50 Cinquanta", "150 Centocinquanta"}},
      {"OwnEndingInACommentKeepsTheCallers",
       "{tbClienti.PROVINCIA} = 'MI' // Milan only",
       "{tbClienti.CODICE} >= 300",
       {"300 Trecento"}},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The selection becomes text inside XML, where a bare < or & would break the template, so it
    // is escaped first.
    const QString path = writeTemplate(QStringLiteral("Selez.rpt"),
                                       QString::fromUtf8(kSelectedCustomersTemplate)
                                           .arg(QString::fromUtf8(c.own).toHtmlEscaped())
                                           .toUtf8()
                                           .constData());
    run(0, 0, -1, path, {}, QString::fromUtf8(c.caller));
    EXPECT_EQ(printed(), c.printed);
  }
  EXPECT_TRUE(boxes().empty());

  // A field that the template lacks: the error box of the selection's step, nothing printed.
  setItems({"24"});
  core::session().StmpSort[0] = QStringLiteral("tbClienti+CODICE");
  // The template has no selection of its own here, and CITTA isn't among its columns, so the
  // caller's condition fails at step 6.
  run(0, 0, -1,
      writeTemplate(
          QStringLiteral("Selez.rpt"),
          QString::fromUtf8(kSelectedCustomersTemplate).arg(QString()).toUtf8().constData()),
      {}, QStringLiteral("{tbClienti.CITTA} = 'Milano'"));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(
      boxes()[0].text.contains(QStringLiteral("Crystal Report XI - Sect.6. Selection Formula")))
      << boxes()[0].text.toStdString();
  // The box has to name the field, as the step alone wouldn't tell the user what to correct.
  EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("{tbClienti.CITTA}")))
      << boxes()[0].text.toStdString();
  EXPECT_FALSE(QFile::exists(pdf));
  EXPECT_TRUE(arraysEmpty());
}

struct FormulaTextCase {
  const char* name;
  QString value;
  QString given;
};

// A plain test: the function works on text alone and needs no database. The outer apostrophes
// delimit the value, so one inside would end it early. In 'D'Ange'lo' the one after D is changed
// and the one after Ange stays.
TEST(ReportFormulaValue, OnlyTheFirstInnerApostropheBecomesTypographic) {
  // The two-character cases mark the limit: '' and a' come back unchanged, while ''' has its
  // middle character changed.
  const FormulaTextCase cases[] = {
      {"OneInnerApostrophe", QStringLiteral("'L'Aquila'"), QStringLiteral("'L\u2019Aquila'")},
      {"PlainText", QStringLiteral("'Rossi'"), QStringLiteral("'Rossi'")},
      {"TwoCharacters", QStringLiteral("''"), QStringLiteral("''")},
      {"TwoCharactersWithInner", QStringLiteral("a'"), QStringLiteral("a'")},
      {"OnlyTheFirstOfTwo", QStringLiteral("'D'Ange'lo'"), QStringLiteral("'D\u2019Ange'lo'")},
      {"FirstCharacterIsNotLookedAt", QStringLiteral("'''"), QStringLiteral("'\u2019'")},
      {"NoApostrophe", QStringLiteral("Date(2024,2,1)"), QStringLiteral("Date(2024,2,1)")},
  };
  for (const FormulaTextCase& c : cases)
    EXPECT_EQ(print::formulaValueText(c.value), c.given) << c.name;
}

// Formula fields and a parameter field over a given list of layout rows.
const char* const kFormulasTemplate = R"(<report>
  <tables><table name="tbModuli" database="DITTE"><column name="MODD"/><column name="STRINGA1"/></table></tables>
  <formulas><formula name="Titolo"/><formula name="Form1"/><formula name="TipoDescriz">'-'</formula></formulas>
  <parameters><parameter name="Anno" type="number" value="2000"/></parameters>
  <areas>
    <area kind="reportheader" height="300"><field formula="Titolo" x="0" y="0" width="3000" height="240"/><field formula="Form1" x="3500" y="0" width="1500" height="240"/><field parameter="Anno" x="6000" y="0" width="1000" height="240"/></area>
    <area kind="details" height="300"><field source="tbModuli.MODD" x="0" y="0" width="800" height="240"/><field formula="TipoDescriz" x="1000" y="0" width="3000" height="240"/></area>
  </areas>
</report>)";

TEST_P(ReportArgumentsTest, FormulasAndParametersReachTheTemplatesFields) {
  const QString path = writeTemplate(QStringLiteral("Moduli.rpt"), kFormulasTemplate);
  // Makes new rows for each run. There is no MoveFirst, unlike in memoryRows, and the run must
  // still print from the first row.
  const auto layouts = [] {
    auto rs = db::Recordset::create();
    rs->appendField(QStringLiteral("MODD"), db::FieldType::Integer);
    rs->appendField(QStringLiteral("STRINGA1"), db::FieldType::Text);
    rs->Open();
    for (const auto& [n, text] : {std::pair{1, "Fattura"}, std::pair{2, "Bolla"}}) {
      rs->AddNew();
      rs->fields()[QStringLiteral("MODD")].setValue(n);
      rs->fields()[QStringLiteral("STRINGA1")].setValue(QString::fromUtf8(text));
      rs->Update();
    }
    return rs;
  };
  core::Session& s = core::session();
  // The name ends at the first plus sign and the rest is the value; its inner apostrophe is
  // printed as the typographic one.
  s.StmpFormule[0] = QStringLiteral("Titolo+'L'Aquila'");
  s.StmpFormule[1] = QStringLiteral("Form1+Date(2024,2,1)");
  // Replaces the template's own text '-' with a column, so the formula gives a different value for
  // each row.
  s.StmpFormule[2] = QStringLiteral("TipoDescriz+{tbModuli.STRINGA1}");
  // Replaces the value 2000 that the template gives the parameter.
  s.StmpParam[0] = QStringLiteral("Anno+2024");
  run(0, 99, -1, path, {.recordset = layouts()});
  // Date(2024,2,1) is year, month and day, printed as 01/02/2024 for the Italian session.
  EXPECT_EQ(printed(), (QStringList{QStringLiteral("L\u2019Aquila 01/02/2024 2024"),
                                    QStringLiteral("1 Fattura"), QStringLiteral("2 Bolla")}));
  EXPECT_TRUE(boxes().empty());
  EXPECT_TRUE(arraysEmpty());

  // Names the template lacks stop the run at their step; the SERVICE user sees the values.
  s.UtService = true;
  s.StmpFormule[0] = QStringLiteral("Manca+'x'");
  run(0, 99, -1, path, {.recordset = layouts()});
  // Put back before the checks, because a failed ASSERT would leave the test with the flag still
  // set.
  s.UtService = false;
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("Sect.5. Formule(s)\r\nManca-'x'\r\n[")))
      << boxes()[0].text.toStdString();
  platform::ui::Dialogs::clearShown();
  // The template has no parameter of this name, so the run stops at step 4.
  s.StmpParam[0] = QStringLiteral("Mese+2");
  run(0, 99, -1, path, {.recordset = layouts()});
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("Sect.4. Parameter(s)\r\n[")))
      << boxes()[0].text.toStdString();
  // A formula value that is no expression of the language names the formula and where.
  platform::ui::Dialogs::clearShown();
  // The date takes 14 characters and a space follows, so the text 'x' that can't stand there
  // begins at position 16, as the box says.
  s.StmpFormule[0] = QStringLiteral("Form1+Date(2024,2,1) 'x'");
  run(0, 99, -1, path, {.recordset = layouts()});
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("Formula Form1, position 16")))
      << boxes()[0].text.toStdString();
  // Covers the three failed runs together; printed() removed the file of the good run above.
  EXPECT_FALSE(QFile::exists(pdf));
}

// Customers without a sort of their own.
const char* const kUnsortedCustomersTemplate = R"(<report>
  <tables><table name="tbClienti" database="CLIENTI"><column name="CODICE"/><column name="NOMINATIVO"/><column name="PROVINCIA"/></table></tables>
  <areas><area kind="details" height="300"><field source="tbClienti.NOMINATIVO" x="0" y="0" width="3000" height="240"/></area></areas>
</report>)";

TEST_P(ReportArgumentsTest, SortsOrderTheDetailsOnlyWhenTheTemplateReadsTheDatabase) {
  // The order of the codes, the wanted order of the names and the order of the provinces all
  // differ, so the sort can be recognised.
  fillCustomers(core::session().PathDitta,
                {{1, "Verdi", "MI"}, {2, "Bianchi", "TO"}, {3, "Rossi", "MI"}});
  const QString path = writeTemplate(QStringLiteral("Nomi.rpt"), kUnsortedCustomersTemplate);
  core::Session& s = core::session();
  s.StmpSort[0] = QStringLiteral("tbClienti+NOMINATIVO");
  // Shows that an entry for a table the template doesn't have is passed over without an error.
  s.StmpSort[1] = QStringLiteral("tbAltro+CODICE");  // no table of that name: nothing
  run(0, 0, -1, path);
  EXPECT_EQ(printed(), (QStringList{"Bianchi", "Rossi", "Verdi"}));
  EXPECT_TRUE(arraysEmpty());

  // Set again because the run before emptied the array.
  s.StmpSort[0] = QStringLiteral("tbClienti+NOMINATIVO");
  // Rows given by the caller keep their order, Verdi before Bianchi, though the sort entry is the
  // same as above.
  run(0, 99, -1, path,
      {.recordset = memoryRows({"CODICE", "NOMINATIVO", "PROVINCIA"},
                               {{1, "Verdi", "MI"}, {2, "Bianchi", "TO"}})});
  EXPECT_EQ(printed(), (QStringList{"Verdi", "Bianchi"}));

  // The table in the database has this column but the template doesn't list it, so the sort is
  // refused at step 7.
  s.StmpSort[0] = QStringLiteral("tbClienti+TELEFONO");
  run(0, 0, -1, path);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("Sect.7. Sorts")))
      << boxes()[0].text.toStdString();
}

// The customers' list exported: code, name, telephone and a date worked out per customer.
const char* const kExportTemplate = R"(<report>
  <tables><table name="tbClienti" database="CLIENTI"><column name="CODICE"/><column name="NOMINATIVO"/><column name="TELEFONO"/></table></tables>
  <formulas><formula name="Scadenza">Date(2024, 2, 1) + {tbClienti.CODICE}</formula></formulas>
  <areas>
    <area kind="reportheader" height="400"><text x="0" y="0" width="6000" height="300">Elenco clienti</text></area>
    <area kind="details" height="300"><field source="tbClienti.CODICE" format="000" x="0" y="0" width="800" height="240"/><field source="tbClienti.NOMINATIVO" x="1000" y="0" width="3000" height="240"/><field source="tbClienti.TELEFONO" x="4500" y="0" width="2000" height="240"/><field formula="Scadenza" x="7000" y="0" width="1500" height="240"/></area>
    <area kind="reportfooter" height="300"><text x="0" y="0" width="1500" height="240">Totale</text><summary function="count" source="tbClienti.CODICE" x="1800" y="0" width="600" height="240"/></area>
  </areas>
</report>)";

// Exports one customer list to HTML, Word and Excel. The list on screen has two columns and the
// template needs a third, so the export has to read the list again with the extra column added.
class ReportExportTest : public ReportArgumentsTest {
 protected:
  void SetUp() override {
    ReportArgumentsTest::SetUp();
    core::Session& s = core::session();
    cn = inst->open(s.PathDitta + QStringLiteral("CLIENTI.mdf"));
    fillCustomers(s.PathDitta, {{2, "Verdi", "TO"}, {1, "Rossi", "MI"}});
    // The second customer has no telephone, which gives each format an empty value to write.
    cn->Execute(QStringLiteral("UPDATE tbClienti SET TELEFONO = '02 123' WHERE CODICE = 1"));
    path = writeTemplate(QStringLiteral("Clienti.rpt"), kExportTemplate);
    list = std::make_unique<db::DataControl>(nullptr, QStringLiteral("DatClienti"));
    rs = db::Recordset::create();
    // TELEFONO is left out here on purpose; it can reach the report only through the columns that
    // exportList passes.
    rs->Open(QStringLiteral("SELECT CODICE, NOMINATIVO FROM tbClienti ORDER BY CODICE"), cn);
    list->setRecordset(rs);
    // Where the exports are expected, as a real folder; the program builds the same place from the
    // shared path and a folder name that depends on the country.
    folder = QDir(platform::fs::nativePath(s.PathCondivisa + QStringLiteral("Documenti\\")));
  }
  // An export of the list in a mode, answering message 580 with Yes.
  void exportList(int mode, const QString& columns = QStringLiteral(", TELEFONO")) {
    // Each export starts with an empty list of boxes, so the counts in the tests are per export.
    platform::ui::Dialogs::clearShown();
    platform::ui::Dialogs::queueAnswer(platform::ui::vbYes);
    // In the export modes, 11 for Word, 12 for Excel and 13 for HTML, the selection argument
    // carries the extra columns, with the comma that joins them to the list's own.
    run(0, mode, 0, path, {.control = list.get()}, columns);
  }
  db::ConnectionPtr cn;
  QString path;
  std::unique_ptr<db::DataControl> list;
  // The list's own recordset, kept here so that a test can check that an export leaves it open.
  db::RecordsetPtr rs;
  QDir folder;
};

TEST_P(ReportExportTest, DecliningWritesNothingAndEmptiesTheArrays) {
  namespace ui = platform::ui;
  core::Session& s = core::session();
  // The Italian session names the folder Documenti, and the US one further down Documents.
  EXPECT_EQ(print::reportDocumentsFolder(), s.PathCondivisa + QStringLiteral("Documenti\\"));
  fillArrays();
  // Nothing queued: the box answers with its default button, No.
  run(0, 12, 0, path, {.control = list.get()}, QStringLiteral(", TELEFONO"));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text,
            QString(core::DizionMsg(580) + "\r\n\r\n[ " + s.PathCondivisa + "Documenti\\ ]"));
  EXPECT_EQ(boxes()[0].buttons, int(ui::vbYesNo));
  EXPECT_EQ(boxes()[0].icon, int(ui::vbExclamation));
  // The default has to be No, so that pressing Enter by mistake writes no file.
  EXPECT_EQ(boxes()[0].answer, int(ui::vbNo));
  EXPECT_FALSE(folder.exists(QStringLiteral("Clienti.xlsx")));
  // Declining ends the run early, and the arrays are emptied all the same.
  EXPECT_TRUE(arraysEmpty());
  EXPECT_TRUE(openViewers().isEmpty());

  s.IsoPaese = QStringLiteral("US");
  EXPECT_EQ(print::reportDocumentsFolder(), s.PathCondivisa + QStringLiteral("Documents\\"));
  s.IsoPaese = QStringLiteral("IT");
}

TEST_P(ReportExportTest, HtmlHoldsTheListReadAgainWithItsExtraColumns) {
  exportList(13);
  ASSERT_EQ(boxes().size(), 1u);
  QFile html(folder.filePath(QStringLiteral("Clienti.html")));
  ASSERT_TRUE(html.open(QIODevice::ReadOnly));
  const QString page = QString::fromUtf8(html.readAll());
  html.close();
  EXPECT_TRUE(page.contains(QStringLiteral("<p>Elenco clienti</p>"))) << page.toStdString();
  // The date is 1 February 2024 plus the customer's code, so code 1 gives 02/02/2024 and code 2
  // gives 03/02/2024. The telephone of the second customer is an empty cell and not a dropped one,
  // which keeps the columns in line.
  EXPECT_TRUE(page.contains(
      QStringLiteral("<tr><td>001</td><td>Rossi</td><td>02 123</td><td>02/02/2024</td></tr>\n"
                     "<tr><td>002</td><td>Verdi</td><td></td><td>03/02/2024</td></tr>")))
      << page.toStdString();
  EXPECT_TRUE(page.contains(QStringLiteral("<p>Totale 2</p>"))) << page.toStdString();
  EXPECT_TRUE(openViewers().isEmpty());
  // The caller's list stays as it was; the recordset read again is closed.
  EXPECT_TRUE(rs->isOpen());

  // A quick-access list is read again without its descending order.
  core::session().AccessoRapido = true;
  auto newest = db::Recordset::create();
  newest->Open(QStringLiteral("SELECT CODICE, NOMINATIVO FROM tbClienti ORDER BY CODICE DESC"), cn);
  list->setRecordset(newest);
  exportList(13);
  core::session().AccessoRapido = false;
  ASSERT_TRUE(html.open(QIODevice::ReadOnly));
  const QString again = QString::fromUtf8(html.readAll());
  html.close();
  // The list shows Verdi first, so finding Rossi first means that the descending order was left
  // out of the second reading.
  EXPECT_LT(again.indexOf(QLatin1String("Rossi")), again.indexOf(QLatin1String("Verdi")));

  // Column lists are names only.
  exportList(13, QStringLiteral(", (SELECT 1)"));
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_TRUE(boxes()[1].text.contains(QStringLiteral("is not a list of columns")))
      << boxes()[1].text.toStdString();
  // The queued Yes was used by the question, so no answer is left over for a later box.
  EXPECT_EQ(platform::ui::Dialogs::pendingAnswers(), 0);
}

TEST_P(ReportExportTest, WordPackageOpensAndHoldsTheNames) {
  exportList(11);
  ASSERT_EQ(boxes().size(), 1u);
  platform::office::DocxDocument word;
  QString error;
  ASSERT_TRUE(word.open(folder.filePath(QStringLiteral("Clienti.docx")), &error))
      << error.toStdString();
  const QString text = word.text();
  // Covers the texts of the header, the details, the extra column and the total.
  for (const char* name : {"Elenco clienti", "Rossi", "Verdi", "02 123", "Totale 2"})
    EXPECT_TRUE(text.contains(QLatin1String(name))) << text.toStdString();
  // A second export replaces the file without asking.
  cn->Execute(QStringLiteral("UPDATE tbClienti SET NOMINATIVO = 'Gialli' WHERE CODICE = 2"));
  exportList(11);
  // The one box is the question about the folder; there is no second one about the existing file.
  EXPECT_EQ(boxes().size(), 1u);
  ASSERT_TRUE(word.open(folder.filePath(QStringLiteral("Clienti.docx")), &error));
  EXPECT_TRUE(word.text().contains(QLatin1String("Gialli")));
}

TEST_P(ReportExportTest, ExcelHoldsARowPerLineWithTypedCells) {
  exportList(12);
  ASSERT_EQ(boxes().size(), 1u);
  const QString file = folder.filePath(QStringLiteral("Clienti.xlsx"));
  platform::office::XlsxWorkbook book;
  QString error;
  ASSERT_TRUE(book.open(file, &error)) << error.toStdString();
  // The workbook is read through its first sheet, whatever its name is.
  platform::office::XlsxSheet* sheet = book.sheet(book.sheetNames().value(0));
  ASSERT_TRUE(sheet);
  using Kind = platform::office::XlsxValue::Kind;
  const auto cell = [sheet](int row, int column) { return sheet->value(row, column); };
  // One row of headings and two customers. The title and the total, which the HTML and Word
  // exports keep, are not among the rows.
  EXPECT_EQ(sheet->lastRow(), 3);
  const QStringList header{"CODICE", "NOMINATIVO", "TELEFONO", "Scadenza"};
  for (int c = 0; c < header.size(); ++c) EXPECT_EQ(cell(1, c + 1).text, header[c]);
  // Excel stores a date as a number of days, and for dates after February 1900 the count starts
  // from this day.
  const QDate excelEpoch(1899, 12, 30);
  for (int row = 2; row <= 3; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(cell(row, 1).kind, Kind::Number);
    EXPECT_EQ(cell(row, 1).number, row - 1);
    EXPECT_EQ(cell(row, 2).kind, Kind::Text);
    EXPECT_EQ(cell(row, 4).kind, Kind::Number);
    // Row 2 holds code 1 and so 2 February 2024, which is day 45324; row 3 holds the day after.
    // The day of the month equals the row number, hence QDate(2024, 2, row).
    EXPECT_EQ(cell(row, 4).number, double(excelEpoch.daysTo(QDate(2024, 2, row))));
    // With the General format the cell would show 45324 instead of a date.
    EXPECT_NE(sheet->numberFormat(row, 4), QStringLiteral("General"));
  }
  EXPECT_EQ(cell(2, 2).text, QStringLiteral("Rossi"));
  EXPECT_EQ(cell(2, 3).text, QStringLiteral("02 123"));
  EXPECT_EQ(cell(3, 2).text, QStringLiteral("Verdi"));
  // An absent telephone leaves the cell empty rather than holding an empty text.
  EXPECT_EQ(cell(3, 3).kind, Kind::Empty);
  // No file with the ending .new may stay behind next to the finished one.
  EXPECT_FALSE(QFile::exists(file + QStringLiteral(".new")));
  EXPECT_TRUE(openViewers().isEmpty());
}

// Each fixture is instantiated by itself, as tests aren't inherited along with the class they are
// written on.
ZUMEL_BOTH_BACKENDS(ReportArgumentsTest);
ZUMEL_BOTH_BACKENDS(ReportExportTest);

// The listings of the text print table through Varie.rpt and Varie1.rpt.
class ListingReportTest : public ReportRunTest {
 protected:
  // Prepares the text print table, which holds listings line by line for a user and a workstation.
  void SetUp() override {
    ReportRunTest::SetUp();
    core::Session& s = core::session();
    // The user's number is stored with each line, and listing() uses it to read back its own.
    s.NumUtente = 7;
    // Lines for an upright and for a landscape page. The listing below has 60 lines on its full
    // pages, more than the 40 of landscape.
    s.RighePortr = 60;
    s.RigheLands = 40;
    cn = inst->open(s.PathAltro + QStringLiteral("DITTE.mdf"));
  }
  // Pages of 60, 60 and 10 lines, each line naming its page and line.
  db::RecordsetPtr listing() {
    // Empties the table first, because the test builds the listing once for each orientation.
    cn->Execute(QStringLiteral("DELETE FROM tbStamp"));
    auto rs = db::Recordset::create();
    // Opened without rows, as it serves only to add the new lines.
    rs->Open(QStringLiteral("SELECT * FROM tbStamp WHERE 1 = 0"), cn);
    // One transaction around the 130 lines, so they are stored together and not one by one.
    cn->BeginTrans();
    for (int page = 1; page <= 3; ++page)
      for (int line = 0; line < (page < 3 ? 60 : 10); ++line) {
        QString format;
        int zero = 0;
        // Stores the line without drawing it. The text carries page and line, so P2L0 is the first
        // line of page two.
        print::StampCalc(QStringLiteral("P%1L%2").arg(page).arg(line), format, 3, line, 0, false,
                         zero, print::kStoreOnly, rs, page, QVariant(), 1, 9999, std::nullopt);
      }
    cn->CommitTrans();
    auto own = db::Recordset::create();
    // Reads the lines back by user and workstation, the way they are kept apart when several
    // people print into the same table.
    own->Open(QStringLiteral("SELECT * FROM tbStamp WHERE NUMEROUT = ? AND POSTAZIONE = ?"), cn,
              db::adOpenKeyset, db::adLockReadOnly,
              {core::session().NumUtente, core::session().NomeHost});
    return own;
  }
  db::ConnectionPtr cn;
};

TEST_P(ListingReportTest, EachListingPageIsAReportPage) {
  for (int landscape : {0, 1}) {
    SCOPED_TRACE(landscape);
    // Shows the listing through a template chosen by orientation: Varie.rpt when upright and
    // Varie1.rpt in landscape.
    db::RecordsetPtr lines = print::StampVid(cn, listing(), 1, 9999, landscape, false);
    ASSERT_TRUE(lines);
    const QList<print::frmSttpV*> viewers = openViewers();
    ASSERT_EQ(viewers.size(), 1);
    const platform::report::Document& doc = viewers[0]->CARViewer1->document();
    EXPECT_EQ(doc.report->page.landscape, landscape != 0);
    // Pages follow the page numbers stored with the lines and not the space left, so both
    // orientations give three.
    ASSERT_EQ(doc.pageCount(), 3);
    for (int page = 0; page < 3; ++page) {
      ASSERT_FALSE(doc.pages[size_t(page)].empty());
      EXPECT_EQ(doc.pages[size_t(page)].front().text.trimmed(),
                QStringLiteral("P%1L0").arg(page + 1));
      EXPECT_EQ(doc.pages[size_t(page)].size(), page < 2 ? 60u : 10u);
    }
    EXPECT_TRUE(viewers[0]->Text1->text().endsWith(landscape ? "varie1.rpt" : "varie.rpt"));
    // The lines come from a table filled for this one listing, so the viewer offers no refresh.
    EXPECT_FALSE(viewers[0]->CARViewer1->EnableRefreshButton());
    viewers[0]->close();
    // Deletes the closed viewer at once; otherwise the landscape turn could count two.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_TRUE(boxes().empty());
}

ZUMEL_BOTH_BACKENDS(ListingReportTest);

}  // namespace
