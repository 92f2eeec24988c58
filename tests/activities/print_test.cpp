// The activity window's printing on real reports of both backends: the card's report on its
// module "O" printed into the PDF writer and read back (the edited card left read-only with its
// lock), the three list reports of the print dialog read back from the viewer (every report of
// the list's condition with quick access, the hours per operator selected on the dates and on
// the operator given as one text), and the exports opened by their readers.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextDocument>

#include "core/text/dizion.h"
#include "pickers/frmSqlXX.h"
#include "platform/fs/fs.h"
#include "platform/office/docx.h"
#include "platform/office/xlsx.h"
#include "platform/print/printer.h"
#include "platform/report/template.h"
#include "platform/ui/maskedbox.h"
#include "print/module.h"
#include "print/stamprpt.h"
#include "tests/accounting/batch_fixture.h"
#include "tests/activities/activities_fixture.h"
#include "tests/print/pdf_lines.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/modal_show.h"
#include "tests/support/shown_reports.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
namespace pp = platform::print;

class ActivityPrintTest : public testsupport::ActivitiesTest {
 protected:
  void SetUp() override {
    ActivitiesTest::SetUp();
    if (IsSkipped()) return;
    print::registerModule();
    installReports();
  }
  void TearDown() override {
    testsupport::takeShownReports();
    pp::currentPrinter().KillDoc();
    ActivitiesTest::TearDown();
  }

  // "Stampa" on the list with `fill` run on the print dialog, which then shows its choice;
  // the reports shown.
  QList<testsupport::ShownReport> printList(const std::function<void(pickers::frmSqlXX&)>& fill) {
    testsupport::whenModalShown<pickers::frmSqlXX>([&](pickers::frmSqlXX& d) {
      EXPECT_EQ(d.vrf->text(), "602");
      EXPECT_EQ(d.windowTitle(), core::DizionMsg(1520));
      fill(d);
      if (d.isVisible()) d.Anteprima();
    });
    testsupport::click(attTool("Stampa"));
    QApplication::processEvents();
    return testsupport::takeShownReports();
  }
  static QStringList starting(const testsupport::ShownReport& r, const QString& prefix) {
    QStringList out;
    for (const QString& t : r.texts)
      if (t.startsWith(prefix)) out << t;
    out.sort();
    return out;
  }
};

// With quick access the list shows the 26 newest reports, and options 1 and 3 print every
// report of the list (3 with the customer to invoice) unless the dialog's box asks for the list
// as it is shown; the print dialog shows the current report's operator in its operator box.
TEST_P(ActivityPrintTest, ListReportsPrintEveryReportOfTheList) {
  for (int i = 1; i <= 30; ++i)
    addReport({{"NUMERO", i},
               {"DATA", QString("%11225").arg(i, 2, 10, QLatin1Char('0'))},
               {"NOMIN_CF", QString("CLIENTE %1").arg(i, 2, 10, QLatin1Char('0'))},
               {"NOMIN_CFF", "FATTURARE A"},
               {"OPERATORE", "VERDI"},
               {"TOTXXX", 10.0},
               {"TOTIVA", 2.2}});
  core::session().AccessoRapido = true;
  openReports(0);
  att->ActiveBarPrc_ComboSelChange();
  ASSERT_EQ(att->DatMov->recordset()->RecordCount(), 26);
  struct Case {
    int option;
    bool asShown;
    const char* report;
    int count;
  };
  for (const Case& c : {Case{1, false, "ccattività.rpt", 30}, Case{1, true, "ccattività.rpt", 26},
                        Case{3, false, "ccattività2.rpt", 30}}) {
    SCOPED_TRACE(c.option * 10 + c.asShown);
    const QList<testsupport::ShownReport> shown = printList([&](pickers::frmSqlXX& d) {
      EXPECT_EQ(d.MaskEdBox5->toolTip(), "VERDI");
      d.options()[c.option - 1]->click();
      d.Check1->setChecked(c.asShown);
    });
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].report.endsWith(QString::fromUtf8(c.report)))
        << shown[0].report.toStdString();
    EXPECT_EQ(starting(shown[0], "CLIENTE").size(), c.count);
    EXPECT_EQ(starting(shown[0], "FATTURARE").size(), c.option == 3 ? c.count : 0);
  }
  EXPECT_EQ(att->DatMov->recordset()->RecordCount(), 26);
}

// The hours report selects the reports between the dialog's dates whose operator begins with
// the text typed; the operator is one text for the report, so a quote in it selects nothing
// else; a cancelled dialog prints nothing.
TEST_P(ActivityPrintTest, HoursReportSelectsOnDatesAndOperator) {
  const struct {
    int number;
    const char* date;
    const char* op;
  } reports[] = {{1, "051225", "ROSSI"}, {2, "101225", "ROSSINI"}, {3, "101225", "VERDI"},
                 {4, "201225", "ROSSI"}, {5, "101225", "O'BRIEN"}, {6, "101225", "ROSS"}};
  for (const auto& r : reports) {
    const qlonglong key = addReport({{"NUMERO", r.number},
                                     {"DATA", r.date},
                                     {"OPERATORE", r.op},
                                     {"NOMIN_CF", QString("CLIENTE %1").arg(r.number)},
                                     {"ORE", 2.5}});
    addRow(key, {{"DESCRIZION", QString("Intervento %1").arg(r.number)}, {"QUANTITA", 1}});
  }
  openReports(0);
  const auto hours = [&](const QString& op) {
    const QList<testsupport::ShownReport> shown = printList([&](pickers::frmSqlXX& d) {
      d.options()[1]->click();
      d.MaskEdBox1->setText("011225");
      d.MaskEdBox2->setText("151225");
      d.MaskEdBox5->setText(op);
    });
    EXPECT_EQ(shown.size(), 1);
    if (shown.isEmpty()) return QStringList{};
    EXPECT_TRUE(shown[0].report.endsWith(QString::fromUtf8("ccattività1.rpt")));
    return starting(shown[0], "CLIENTE");
  };
  EXPECT_EQ(hours("ROSSI"), QStringList({"CLIENTE 1", "CLIENTE 2"}));
  EXPECT_EQ(hours(""),
            QStringList({"CLIENTE 1", "CLIENTE 2", "CLIENTE 3", "CLIENTE 5", "CLIENTE 6"}));
  EXPECT_EQ(hours("O'BRIEN"), QStringList{"CLIENTE 5"});
  EXPECT_EQ(hours("X' Or 'A' = 'A"), QStringList{});
  EXPECT_EQ(hours("ROSSI' Or {tbMov.ORE} > 0 Or 'A"), QStringList{});
  testsupport::whenModalShown<pickers::frmSqlXX>([](pickers::frmSqlXX& d) { d.cancel(); });
  testsupport::click(attTool("Stampa"));
  EXPECT_TRUE(testsupport::takeShownReports().isEmpty());
}

// The card's report prints on module "O" with its head and rows; printed from an edited card
// it leaves the card read-only ("Scheda (doppio-click)") with the lock kept, and a double-click
// makes it editable again without taking a new lock.
TEST_P(ActivityPrintTest, CardPrintsOnItsModuleAndKeepsTheLock) {
  core::Session& s = core::session();
  // The company's VAT and duty settings that the printed totals read.
  auto contab = inst->open(s.PathDitta + "CONTAB.mdf");
  db::schema::ensureTable(*contab, "tbVincoli");
  testsupport::insertRow(*contab, "tbVincoli", {{"PVALQB", 15}, {"PVALQI", 22}, {"PVALPI", 22.0}});
  auto ximpostaz = inst->open(s.PathDitta + "XIMPOSTAZ.mdf");
  testsupport::definePrintModule(*ximpostaz, "O",
                                 {{"T", "Rapportino", 1, 30},
                                  {"E", "NUMERO", 2, 10},
                                  {"E", "NOMIN_CF", 3, 40},
                                  {"I", "DESCRIZION", 5, 30}});
  QTemporaryDir dir;
  const QString pdf = dir.filePath("card.pdf");
  pp::currentPrinter().setPdfOutput(pdf);
  pp::currentPrinter().select(pp::PrinterEntry{QStringLiteral("PDFCreator"),
                                               QStringLiteral("PDFCreator"), true, false, true});
  const qlonglong contractKey = addContract({{"NOMIN_CF", "ROSSI SRL"}});
  const qlonglong key = addReport({{"NUMERO", 41},
                                   {"DATA", "101225"},
                                   {"NUMERO_DOC1", contractKey},
                                   {"NOMIN_CF", "ROSSI SRL"},
                                   {"CODICE_CF", 0},
                                   {"NUMDEC", 2},
                                   {"CAMBIO", 1}});
  addRow(key, {{"DESCRIZION", "Sostituzione caldaia"}, {"QUANTITA", 1}});
  openReports(1, contractKey);
  editReport(key);
  const int lock = att->LockAtt;
  testsupport::click(attTool("Stampa"));
  const QList<printtest::PageLines> pages = printtest::pdfPageLines(pdf);
  ASSERT_EQ(pages.size(), 1) << testsupport::boxTexts().join("|").toStdString();
  EXPECT_EQ(pages[0].value(1), "Rapportino");
  EXPECT_EQ(pages[0].value(2).trimmed(), "41");
  EXPECT_EQ(pages[0].value(3), "ROSSI SRL");
  EXPECT_EQ(pages[0].value(5), "Sostituzione caldaia");
  EXPECT_EQ(cardCaption(), s.CapSchedaDc);
  EXPECT_EQ(att->LockAtt, lock);
  EXPECT_FALSE(att->MaskEdBox2->isEnabled());
  Q_EMIT att->SSTab1->tabBarDoubleClicked(1);
  EXPECT_EQ(cardCaption(), s.CapScheda);
  EXPECT_EQ(att->LockAtt, lock);
  EXPECT_TRUE(att->MaskEdBox2->isEnabled());
}

// "Exp. Word", "Exp. Excel" and "Exp. Html" write the list through its report into the
// documents folder, after the user's Yes; the files open in their readers.
TEST_P(ActivityPrintTest, ExportsWriteFilesThatOpen) {
  addReport({{"NUMERO", 1}, {"DATA", "101225"}, {"NOMIN_CF", "ALFA SRL"}, {"TOTIVA", 2.2}});
  addReport({{"NUMERO", 2},
             {"DATA", "111225"},
             {"NOMIN_CF", QString::fromUtf8("D\u2019ANGELO")},
             {"TOTIVA", 4.4}});
  openReports(0);
  const QDir folder(platform::fs::nativePath(print::reportDocumentsFolder()));
  for (const char* t : {"Exp. Word", "Exp. Excel", "Exp. Html"}) {
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbYes);
    ASSERT_TRUE(attTool(t)->enabled()) << t;
    testsupport::click(attTool(t));
    EXPECT_EQ(testsupport::boxTexts().size(), 1) << t;
  }
  const QString base = QString::fromUtf8("CCAttività");
  platform::office::DocxDocument word;
  QString error;
  ASSERT_TRUE(word.open(folder.filePath(base + ".docx"), &error)) << error.toStdString();
  EXPECT_TRUE(word.text().contains("ALFA SRL"));
  EXPECT_TRUE(word.text().contains(QString::fromUtf8("D\u2019ANGELO")));
  platform::office::XlsxWorkbook book;
  ASSERT_TRUE(book.open(folder.filePath(base + ".xlsx"), &error)) << error.toStdString();
  platform::office::XlsxSheet* sheet = book.sheet(book.sheetNames().value(0));
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->lastRow(), 3);
  QStringList cells;
  for (int r = 2; r <= 3; ++r)
    for (int c = 1; c <= 8; ++c) cells << sheet->value(r, c).text;
  EXPECT_TRUE(cells.contains("ALFA SRL")) << cells.join("|").toStdString();
  QFile html(folder.filePath(base + ".html"));
  ASSERT_TRUE(html.open(QIODevice::ReadOnly));
  QTextDocument page;
  page.setHtml(QString::fromUtf8(html.readAll()));
  EXPECT_TRUE(page.toPlainText().contains("ALFA SRL")) << page.toPlainText().toStdString();
  EXPECT_TRUE(page.toPlainText().contains(QString::fromUtf8("D\u2019ANGELO")));
}

// Every activity template of both report folders reads, and the hours report has the date
// formulas and the operator parameter that the print gives it.
TEST_P(ActivityPrintTest, EveryActivityTemplateReads) {
  const core::Session& s = core::session();
  for (const char* folder : {"STAMPE", "STAMPE-US"})
    for (const char* file : {"CCAttività.rpt", "CCAttività1.rpt", "CCAttività2.rpt"}) {
      SCOPED_TRACE(std::string(folder) + "/" + file);
      const QString path = platform::fs::nativePath(s.PathCondivisa + QLatin1String(folder) + "\\" +
                                                    QString::fromUtf8(file));
      ASSERT_TRUE(QFile::exists(path));
      const platform::report::Template t = platform::report::loadTemplate(path);
      if (QString::fromUtf8(file) == QString::fromUtf8("CCAttività1.rpt")) {
        QStringList formulas;
        for (const auto& f : t.formulas) formulas << f.name;
        EXPECT_EQ(formulas, QStringList({"DataCons", "Form1", "Form2"}));
        ASSERT_EQ(t.parameters.size(), 1);
        EXPECT_EQ(t.parameters[0].name, "Operatore");
      }
    }
}

ZUMEL_BOTH_BACKENDS(ActivityPrintTest);

}  // namespace
