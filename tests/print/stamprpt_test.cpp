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
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/print/printer.h"
#include "platform/report/viewer.h"
#include "print/frmSttpV.h"
#include "print/module.h"
#include "print/stampcalc.h"
#include "print/stampvid.h"
#include "tests/print/report_fixture.h"
#include "tests/support/core_fixture.h"

namespace {

namespace db = platform::db;
namespace pp = platform::print;

// Customers grouped by province, in code order: a count per province and one for the report.
const char* const kCustomersTemplate = R"(<report>
  <page size="A4" left="720" top="720" right="720" bottom="720"/>
  <tables>
    <table name="tbClienti" database="CLIENTI">
      <column name="CODICE"/><column name="NOMINATIVO"/><column name="PROVINCIA"/>
    </table>
  </tables>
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

// Customers with their orders, linked by the customer's code.
const char* const kOrdersTemplate = R"(<report>
  <tables>
    <table name="tbClienti" database="CLIENTI"><column name="CODICE"/><column name="NOMINATIVO"/></table>
    <table name="tbOrdini" database="MOVIMENT"><column name="CODICE_CF"/><column name="NUMERO"/><link column="CODICE_CF" table="tbClienti" to="CODICE"/></table>
  </tables>
  <areas>
    <area kind="details" height="240"><field source="tbClienti.NOMINATIVO" x="0" y="0" width="3000" height="240"/><field source="tbOrdini.NUMERO" x="4000" y="0" width="1000" height="240"/></area>
  </areas>
</report>)";

using Customers = QList<std::tuple<int, QString, QString>>;

// Texts of each page of a PDF as lines, top to bottom, words of a line left to right.
QList<QStringList> pdfLines(const QString& pdf) {
  QList<QStringList> pages;
  std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(pdf);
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

class ReportRunTest : public coretest::CoreDbTest {
 protected:
  void SetUp() override {
    coretest::CoreDbTest::SetUp();
    print::registerModule();
    // The test customers with their province.
    namespace schema = db::schema;
    schema::TableDef t = *schema::find(QStringLiteral("tbClienti"), QStringLiteral("CLIENTI"));
    t.columns.append({QStringLiteral("PROVINCIA"), schema::ColType::Text, 5});
    schema::declare(t);
    core::Session& s = core::session();
    s.AnteprMax = false;
    s.FastExe = false;
    ASSERT_EQ(printtest::installReportsFolder(), QString());
    ASSERT_TRUE(dir.isValid());
    pdf = dir.filePath(QStringLiteral("report.pdf"));
    pp::currentPrinter().setPdfOutput(pdf);
    pp::currentPrinter().select(pp::PrinterEntry{QStringLiteral("PDFCreator"),
                                                 QStringLiteral("PDFCreator"), true, false, true});
    pp::setSetUpAnswer([](pp::Printer&) { return true; });
    print::setReportPdfOpener([this](const QString& path) { opened << path; });
  }
  void TearDown() override {
    printtest::closeViewers();
    print::setReportPdfOpener(nullptr);
    pp::setSetUpAnswer(nullptr);
    pp::currentPrinter().KillDoc();
    for (auto* a :
         {&core::session().StmpTabelle, &core::session().StmpFormule, &core::session().StmpSort})
      a->fill(QString());
    core::session().StmpParam.fill(QString());
    coretest::CoreDbTest::TearDown();
  }

  // Writes a template into the reports folder; gives its designed path.
  QString writeTemplate(const QString& name, const char* text) {
    const QString designed = core::session().PathStampe + name;
    QFile f(platform::fs::nativePath(designed));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return designed;
  }

  void fillCustomers(const QString& companyPath, const Customers& rows) {
    auto cn = inst->open(companyPath + QStringLiteral("CLIENTI.mdf"));
    cn->Execute(QStringLiteral("DELETE FROM tbClienti"));
    for (const auto& [code, name, province] : rows)
      cn->Execute(
          QStringLiteral("INSERT INTO tbClienti (CODICE, NOMINATIVO, PROVINCIA) VALUES (?, ?, ?)"),
          {code, name, province});
  }

  static db::RecordsetPtr memoryRows(const QStringList& fields, const QList<QVariantList>& rows) {
    auto rs = db::Recordset::create();
    for (const QString& f : fields)
      rs->appendField(f, f == QLatin1String("NOMINATIVO") || f == QLatin1String("PROVINCIA")
                             ? db::FieldType::Text
                             : db::FieldType::Integer);
    rs->Open();
    for (const QVariantList& row : rows) {
      rs->AddNew();
      for (int i = 0; i < fields.size(); ++i) rs->fields()[fields[i]].setValue(row[i]);
      rs->Update();
    }
    rs->MoveFirst();
    return rs;
  }

  // One run with the session's arrays.
  void run(int modal, int mode, int printIt, QString path, print::RptData data = {}) {
    core::Session& s = core::session();
    QString selection;
    print::StampRpt(modal, mode, printIt, path, data, s.StmpTabelle, s.StmpFormule, selection,
                    s.StmpSort, s.StmpParam);
    pp::currentPrinter().EndDoc();
  }

  static bool arraysEmpty() {
    const core::Session& s = core::session();
    for (const auto* a : {&s.StmpTabelle, &s.StmpFormule, &s.StmpSort})
      for (const QString& t : *a)
        if (!t.isEmpty()) return false;
    for (const QString& t : s.StmpParam)
      if (!t.isEmpty()) return false;
    return true;
  }
  static void fillArrays() {
    core::Session& s = core::session();
    s.StmpTabelle[0] = QStringLiteral("24");
    s.StmpFormule[0] = QStringLiteral("Titolo+'Clienti'");
    s.StmpSort[0] = QStringLiteral("tbClienti+CODICE");
    s.StmpParam[0] = QStringLiteral("Anno+2024");
  }

  QTemporaryDir dir;
  QString pdf;
  QStringList opened;
};

const Customers kCustomers{{3, "Bianchi", "MI"},
                           {1, "Rossi", "TO"},
                           {2, "Verdi", "MI"},
                           {4, "Neri", "TO"},
                           {5, "Gialli", "BO"}};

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
  EXPECT_EQ(v->CARViewer1->pageCount(), 1);
  EXPECT_GT(v->CARViewer1->findChild<QWidget*>(QStringLiteral("PageView"))->width(), 100);
  v->close();

  run(0, 0, -1, path);
  EXPECT_TRUE(openViewers().isEmpty());
  const QList<QStringList> pages = pdfLines(pdf);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(pages[0],
            (QStringList{"Elenco clienti", "Pagina 1", "Provincia BO", "005 Gialli", "Clienti 1",
                         "Provincia MI", "002 Verdi", "003 Bianchi", "Clienti 2", "Provincia TO",
                         "001 Rossi", "004 Neri", "Clienti 2", "Totale 5"}));
  EXPECT_TRUE(boxes().empty());
}

TEST_P(ReportRunTest, ACompanyReadsItsOwnCatalog) {
  fillCustomers(core::session().PathDitta, kCustomers);
  core::Session& s = core::session();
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
  EXPECT_TRUE(arraysEmpty());
}

TEST_P(ReportRunTest, TheDataSourceModesReadTheGivenRows) {
  const QString customers = writeTemplate(QStringLiteral("Clienti.rpt"), kCustomersTemplate);
  const QString orders = writeTemplate(QStringLiteral("Ordini.rpt"), kOrdersTemplate);
  const QStringList fields{"CODICE", "NOMINATIVO", "PROVINCIA"};
  const auto three = [&] {
    return memoryRows(fields, {{1, "Rossi", "TO"}, {2, "Verdi", "MI"}, {3, "Bianchi", "MI"}});
  };

  // Mode 99: the rows as given; the recordset stays where the caller left it.
  db::RecordsetPtr rs = three();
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
  const db::RecordsetPtr clients =
      memoryRows({"CODICE", "NOMINATIVO"}, {{1, "Rossi"}, {2, "Verdi"}});
  const db::RecordsetPtr rows = memoryRows({"CODICE_CF", "NUMERO"}, {{2, 501}, {1, 502}, {2, 503}});
  run(0, 97, -1, orders, {.recordset = clients, .second = rows});
  pages = pdfLines(pdf);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(pages[0], (QStringList{"Rossi 502", "Verdi 501", "Verdi 503"}));
  EXPECT_EQ(core::session().StmpFormule[0], QStringLiteral("Titolo+'Clienti'"));
  EXPECT_EQ(core::session().StmpSort[0], QStringLiteral("tbClienti+CODICE"));
  EXPECT_EQ(core::session().StmpParam[0], QStringLiteral("Anno+2024"));
  EXPECT_FALSE(arraysEmpty());
}

TEST_P(ReportRunTest, ModeNinetyEightBindsTheWindowsDataControlsByName) {
  const QString orders = writeTemplate(QStringLiteral("Ordini.rpt"), kOrdersTemplate);
  QWidget form;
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
  s.StmpFormule[0] = QStringLiteral("Titolo+'x'");
  run(0, 98, 0, orders, {.form = &form});
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].text.contains(
      QString(QStringLiteral("Crystal Report XI - Sect.3.5 DB/Data\r\n[") + orders + "]")))
      << boxes()[0].text.toStdString();
  EXPECT_TRUE(openViewers().isEmpty());
  EXPECT_TRUE(arraysEmpty());
}

TEST_P(ReportRunTest, ATemplateThatCannotBeReadIsAnErrorOfItsOpeningStep) {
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

TEST_P(ReportRunTest, ATemplateReadsOnlyTheProgramsDatabases) {
  const QString path = writeTemplate(QStringLiteral("Ruoli.rpt"), R"(<report>
  <tables><table name="pg_user" database="pg_catalog"><column name="usename"/></table></tables>
  <areas><area kind="details" height="240"><field source="pg_user.usename"/></area></areas>
</report>)");
  run(0, 0, -1, path);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("Crystal Report XI - Sect.3.1 DB(s)\r\n[")))
      << boxes()[0].text.toStdString();
  EXPECT_FALSE(QFile::exists(pdf));
}

TEST_P(ReportRunTest, AModalRunReturnsOnlyAfterTheViewerIsClosed) {
  fillCustomers(core::session().PathDitta, kCustomers);
  const QString path = writeTemplate(QStringLiteral("Clienti.rpt"), kCustomersTemplate);
  bool sawModal = false;
  QTimer::singleShot(0, [&] {
    const QList<print::frmSttpV*> viewers = openViewers();
    sawModal = viewers.size() == 1 && viewers[0]->isModal() && viewers[0]->NumTent == 1;
    for (print::frmSttpV* v : viewers) v->close();
  });
  run(-1, 0, 0, path);
  EXPECT_TRUE(sawModal);
  EXPECT_TRUE(openViewers().isEmpty());
}

TEST_P(ReportRunTest, TheViewerOpensMaximisedAndTellsTheTemplatesDate) {
  fillCustomers(core::session().PathDitta, kCustomers);
  const QString path = writeTemplate(QStringLiteral("Clienti.rpt"), kCustomersTemplate);
  QFile f(platform::fs::nativePath(path));
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(
      f.setFileTime(QDateTime(QDate(2026, 3, 15), QTime(9, 5)), QFileDevice::FileModificationTime));
  f.close();
  core::session().AnteprMax = true;
  run(0, 0, 0, path);
  const QList<print::frmSttpV*> viewers = openViewers();
  ASSERT_EQ(viewers.size(), 1);
  EXPECT_TRUE(viewers[0]->windowState() & Qt::WindowMaximized);
  viewers[0]->CARViewer1->findChild<QAction*>(QStringLiteral("ReportInformation"))->trigger();
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, QString(core::DizionMsg(960) + ":\r\n" + path.toLower() +
                                     "\r\nLast Modified: 15/03/26 09:05"));
  core::session().IsoPaese = QStringLiteral("US");
  platform::ui::Dialogs::clearShown();
  viewers[0]->CARViewer1_ShowInformation();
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
  for (int i = 1; i <= 150; ++i) many.append({i, QStringLiteral("Cliente %1").arg(i), "MI"});
  fillCustomers(core::session().PathDitta, many);
  run(0, 0, 0, writeTemplate(QStringLiteral("Clienti.rpt"), kCustomersTemplate));
  const QList<print::frmSttpV*> viewers = openViewers();
  ASSERT_EQ(viewers.size(), 1);
  platform::report::ReportViewer* viewer = viewers[0]->CARViewer1;
  ASSERT_EQ(viewer->pageCount(), 3);
  const auto tool = [viewer](const char* name) {
    viewer->findChild<QAction*>(QLatin1String(name))->trigger();
  };
  const auto pageLabel = [viewer] {
    return viewer->findChild<QLabel*>(QStringLiteral("PageNumber"))->text();
  };
  tool("NextPage");
  EXPECT_EQ(viewer->currentPage(), 1);
  EXPECT_EQ(pageLabel(), QStringLiteral("2 / 3"));
  tool("LastPage");
  tool("NextPage");  // past the last page nothing moves
  EXPECT_EQ(viewer->currentPage(), 2);
  tool("FirstPage");
  tool("PreviousPage");
  EXPECT_EQ(viewer->currentPage(), 0);
  QWidget* page = viewer->findChild<QWidget*>(QStringLiteral("PageView"));
  const int width = page->width();
  tool("ZoomIn");
  EXPECT_GT(page->width(), width);
  tool("ZoomOut");
  EXPECT_EQ(page->width(), width);

  // A resize lays the report out again, unless the program runs fast.
  int refreshed = 0;
  QObject::connect(viewer, &platform::report::ReportViewer::refreshed,
                   [&refreshed] { ++refreshed; });
  viewers[0]->resize(700, 800);
  QCoreApplication::processEvents();
  EXPECT_GE(refreshed, 1);
  refreshed = 0;
  core::session().FastExe = true;
  viewers[0]->resize(650, 750);
  QCoreApplication::processEvents();
  EXPECT_EQ(refreshed, 0);

  // The print tool asks for the printer first; giving it up prints nothing.
  pp::setSetUpAnswer([](pp::Printer&) { return false; });
  tool("PrintReport");
  EXPECT_FALSE(QFile::exists(pdf));
  pp::setSetUpAnswer([](pp::Printer&) { return true; });
  tool("PrintReport");
  EXPECT_EQ(pdfLines(pdf).size(), 3);
}

TEST_P(ReportRunTest, ModeTwentyWritesAPdfAndOpensIt) {
  fillCustomers(core::session().PathDitta, kCustomers);
  run(0, 20, 0, writeTemplate(QStringLiteral("Clienti.rpt"), kCustomersTemplate));
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0], QDir(print::reportPdfFolder()).filePath(QStringLiteral("Clienti.pdf")));
  const QList<QStringList> pages = pdfLines(opened[0]);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Totale 5")));
  EXPECT_TRUE(openViewers().isEmpty());
  EXPECT_FALSE(QFile::exists(pdf));  // the current printer printed nothing
}

TEST_P(ReportRunTest, ShowAndPrintPrintsThroughTheViewersPrintTool) {
  fillCustomers(core::session().PathDitta, kCustomers);
  run(0, 0, 1, writeTemplate(QStringLiteral("Clienti.rpt"), kCustomersTemplate));
  const QList<QStringList> pages = pdfLines(pdf);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Totale 5")));
  // Printing unloads the viewer.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(openViewers().isEmpty());
}

ZUMEL_BOTH_BACKENDS(ReportRunTest);

// The listings of the text print table through Varie.rpt and Varie1.rpt.
class ListingReportTest : public ReportRunTest {
 protected:
  void SetUp() override {
    ReportRunTest::SetUp();
    core::Session& s = core::session();
    s.NumUtente = 7;
    s.RighePortr = 60;
    s.RigheLands = 40;
    cn = inst->open(s.PathAltro + QStringLiteral("DITTE.mdf"));
  }
  // Pages of 60, 60 and 10 lines, each line naming its page and line.
  db::RecordsetPtr listing() {
    cn->Execute(QStringLiteral("DELETE FROM tbStamp"));
    auto rs = db::Recordset::create();
    rs->Open(QStringLiteral("SELECT * FROM tbStamp WHERE 1 = 0"), cn);
    cn->BeginTrans();
    for (int page = 1; page <= 3; ++page)
      for (int line = 0; line < (page < 3 ? 60 : 10); ++line) {
        QString format;
        int zero = 0;
        print::StampCalc(QStringLiteral("P%1L%2").arg(page).arg(line), format, 3, line, 0, false,
                         zero, print::kStoreOnly, rs, page, QVariant(), 1, 9999, std::nullopt);
      }
    cn->CommitTrans();
    auto own = db::Recordset::create();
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
    db::RecordsetPtr lines = print::StampVid(cn, listing(), 1, 9999, landscape, false);
    ASSERT_TRUE(lines);
    const QList<print::frmSttpV*> viewers = openViewers();
    ASSERT_EQ(viewers.size(), 1);
    const platform::report::Document& doc = viewers[0]->CARViewer1->document();
    EXPECT_EQ(doc.report->page.landscape, landscape != 0);
    ASSERT_EQ(doc.pageCount(), 3);
    for (int page = 0; page < 3; ++page) {
      ASSERT_FALSE(doc.pages[size_t(page)].empty());
      EXPECT_EQ(doc.pages[size_t(page)].front().text.trimmed(),
                QStringLiteral("P%1L0").arg(page + 1));
      EXPECT_EQ(doc.pages[size_t(page)].size(), page < 2 ? 60u : 10u);
    }
    EXPECT_TRUE(viewers[0]->Text1->text().endsWith(landscape ? "varie1.rpt" : "varie.rpt"));
    EXPECT_FALSE(viewers[0]->CARViewer1->EnableRefreshButton());
    viewers[0]->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_TRUE(boxes().empty());
}

ZUMEL_BOTH_BACKENDS(ListingReportTest);

}  // namespace
