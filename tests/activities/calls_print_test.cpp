// The prints of the service calls window on either backend, through the print-options dialog
// of the window's code 604: on the list the calls in "CCChiamate.rpt", with their contracts'
// customers in "CCChiamate1.rpt" and by the contracts' invoice-to customers in
// "CCChiamate2.rpt", each report shown and read back from its PDF; on the card of a contract's
// window the call on the module of letter "K", read back from the printer's PDF; elsewhere the
// card offers only the window's image.

#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include "core/text/dizion.h"
#include "pickers/frmSqlXX.h"
#include "platform/print/printer.h"
#include "platform/report/render.h"
#include "platform/report/viewer.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "print/frmSttpV.h"
#include "print/module.h"
#include "tests/activities/calls_fixture.h"
#include "tests/print/pdf_lines.h"

namespace {

namespace pp = platform::print;
using activities::frmCCCh;
using pickers::frmSqlXX;

struct PrintedReport {
  QString report;  // the template's file name, lower case
  QStringList lines;
};

// Plays the report viewer that a print shows modally: its pages written as a PDF, read back
// line by line, and the viewer closed.
void whenReportShown(PrintedReport& out, const QString& pdf, int passes = 5) {
  // The zero timer fires when the event loop next turns, and each miss queues another: with
  // `passes` at 5 that is one try and five retries before the failure. `out` is held by reference
  // and must live until then.
  QTimer::singleShot(0, [&out, pdf, passes] {
    auto* v = qobject_cast<print::frmSttpV*>(QApplication::activeModalWidget());
    if (!v) {
      if (passes > 0)
        whenReportShown(out, pdf, passes - 1);
      else
        ADD_FAILURE() << "no report shown";
      return;
    }
    // Keeps what follows the last backslash of the path, or the whole text when there is none.
    out.report = v->Text1->text().section(QLatin1Char('\\'), -1);
    EXPECT_TRUE(platform::report::writePdf(v->CARViewer1->document(), pdf));
    for (const printtest::PageLines& page : printtest::pdfPageLines(pdf))
      for (const QString& line : page) out.lines << line;
    v->close();
  });
}

// Each pattern matches somewhere in the report's lines.
void expectShown(const PrintedReport& shown, const QStringList& patterns) {
  const QString text = shown.lines.join('\n');
  for (const QString& pattern : patterns)
    EXPECT_TRUE(text.contains(QRegularExpression(pattern)))
        << pattern.toStdString() << " in " << shown.report.toStdString() << ":\n"
        << text.toStdString();
}

// The numbers count from 1, as `option` of print() does: with the first, second and fifth buttons
// enabled the result is {1, 2, 5}.
QList<int> offered(const frmSqlXX& d) {
  QList<int> out;
  const QList<QRadioButton*> all = d.options();
  for (int i = 0; i < all.size(); ++i)
    if (all[i]->isEnabled()) out << i + 1;
  return out;
}

// Two calls of one contract, made to be told apart on paper: their totals of 60 and 40 add up to
// 100, only the first has a REQNUM, and the durations differ. Reports are read from report.pdf,
// which each report print writes again, and module prints from module.pdf.
class CallPrintTest : public testsupport::CallsTest {
 protected:
  void SetUp() override {
    CallsTest::SetUp();
    if (IsSkipped()) return;
    print::registerModule();
    installReports();
    ASSERT_TRUE(dir.isValid());
    // A module print goes to the current printer, so that is pointed at a file the test can read
    // back.
    pp::currentPrinter().setPdfOutput(dir.filePath(QStringLiteral("module.pdf")));
    pp::currentPrinter().select(pp::PrinterEntry{QStringLiteral("PDFCreator"),
                                                 QStringLiteral("PDFCreator"), true, false, true});
    clienti->Execute("INSERT INTO tbClienti (CODICE, NOMINATIVO) VALUES (50, 'FATTURE SRL')");
    // CODICE_CFF2 names customer 50, so "FATTURE SRL" can reach a report only through the
    // invoice-to code, while NOMIN_CF gives "ROSSI SPA".
    contractKey = addContract(
        {{"NOMIN_CF", "ROSSI SPA"}, {"RIFCONTR", "RIF-1"}, {"CODICE_CF", 12}, {"CODICE_CFF2", 50}});
    first = addCall({{"NUMERO_DOC", contractKey},
                     {"NUMERO", "1"},
                     {"DATA", "101225"},
                     {"EVASO", "NO"},
                     {"DESCRIZION", "Guasto caldaia"},
                     {"REQNUM", "0042"},
                     {"DURATA", 1.5},
                     {"TOTXXX", 60}});
    second = addCall({{"NUMERO_DOC", contractKey},
                      {"NUMERO", "2"},
                      {"DATA", "111225"},
                      {"EVASO", "NO"},
                      {"DESCRIZION", "Perdita d'acqua"},
                      {"DURATA", 1},
                      {"TOTXXX", 40}});
  }
  void TearDown() override {
    pp::currentPrinter().KillDoc();
    CallsTest::TearDown();
  }

  // "Stampa" with option `option` of the dialog, which is checked by `check`; the report shown.
  PrintedReport print(frmCCCh& w, int option, const std::function<void(frmSqlXX&)>& check = {}) {
    // Forgets earlier messages, so that the comparison at the end sees only those of this print.
    platform::ui::Dialogs::clearShown();
    PrintedReport shown;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    testsupport::whenModalShown<frmSqlXX>([&](frmSqlXX& d) {
      EXPECT_EQ(d.vrf->text(), "604");
      EXPECT_EQ(d.windowTitle(), core::DizionMsg(1281));
      if (check) check(d);
      // options() counts from 0: option 5 is options()[4].
      d.options()[option - 1]->click();
      // Options 3 and 4 bring up no report viewer, so waiting for one would add a failure. For the
      // others the wait is set up before Anteprima(), since the viewer is modal and has to be
      // played while it is up.
      if (option != 3 && option != 4) whenReportShown(shown, pdf);
      d.Anteprima();
    });
    testsupport::click(w.tool("Stampa"));
    testsupport::settle();
    // A module print asks whether to print at once (message 3); the reports ask nothing.
    EXPECT_EQ(testsupport::boxTexts(),
              option == 3 ? QStringList{core::DizionMsg(3)} : QStringList())
        << testsupport::boxTexts().join("|").toStdString();
    return shown;
  }

  QTemporaryDir dir;
  qlonglong contractKey = 0, first = 0, second = 0;
};

TEST_P(CallPrintTest, TheListPrintsTheCallsShownInItsThreeReports) {
  withCalls(1, contractKey, [&](frmCCCh& w) {
    ASSERT_TRUE(w.tool("Stampa")->enabled());
    const PrintedReport list = print(w, 1, [](frmSqlXX& d) {
      EXPECT_EQ(offered(d), (QList<int>{1, 2, 5}));
      EXPECT_EQ(d.Label3->text(), "..........");
    });
    EXPECT_EQ(list.report, "ccchiamate.rpt");
    // 100 is the total of both calls, 60 + 40; neither carries that amount alone.
    expectShown(list, {"Elenco Chiamate", "Guasto caldaia", "Perdita d", "100[,.]00"});
    const PrintedReport detail = print(w, 2);
    EXPECT_EQ(detail.report, "ccchiamate1.rpt");
    expectShown(detail, {"RIF-1", "ROSSI SPA", "Guasto caldaia", "1[,.]50"});
    const PrintedReport invoiceTo = print(w, 5);
    EXPECT_EQ(invoiceTo.report, "ccchiamate2.rpt");
    expectShown(invoiceTo, {"FATTURE SRL", "ROSSI SPA", "100[,.]00"});
    // A cancelled dialog prints nothing.
    testsupport::whenModalShown<frmSqlXX>([](frmSqlXX& d) { d.cancel(); });
    testsupport::click(w.tool("Stampa"));
    // The messages were last cleared by the print of option 5, so this covers that print and the
    // cancelled one.
    EXPECT_TRUE(testsupport::boxTexts().isEmpty())
        << testsupport::boxTexts().join("|").toStdString();
  });
}

TEST_P(CallPrintTest, TheJoinedListsKeepTheTicketSearchOfTheList) {
  withCalls(0, 0, [&](frmCCCh& w) {
    // "004" is the start of the first call's REQNUM "0042"; the second call has no REQNUM and
    // drops out of the list.
    testsupport::focusAndType(w.MaskTck, "004");
    ASSERT_EQ(listed(w), QList<qlonglong>{first});
    for (const int option : {2, 5}) {
      SCOPED_TRACE(option);
      const PrintedReport shown = print(w, option);
      // With the search kept the report shows 60; had it read all the calls again, the second
      // one's 40 would appear as well.
      expectShown(shown, {"60[,.]00"});
      EXPECT_FALSE(shown.lines.join('\n').contains(QRegularExpression("40[,.]00")))
          << shown.lines.join('\n').toStdString();
      EXPECT_TRUE(testsupport::boxTexts().isEmpty())
          << testsupport::boxTexts().join("|").toStdString();
    }
  });
}

TEST_P(CallPrintTest, TheCardOfAContractsWindowPrintsTheCallOnItsModule) {
  // The module is described in two tables that share MODD 1 and CNT1 "K": one tbMConf row for the
  // module and one tbModuli row for each field it prints.
  auto ximpostaz = inst->open(core::session().PathDitta + "XIMPOSTAZ.mdf");
  testsupport::insertRow(*ximpostaz, "tbMConf",
                         {{"MODD", 1},
                          {"CNT1", "K"},
                          {"NUMCOPIE", 1},
                          {"CNT2", -1},
                          {"PRVW", 0},
                          {"PIVA", -1},
                          {"PIVA1", -1},
                          {"POLLICI", 12}});
  // Kind, text, row and column. "T" prints its text as it stands and "E" the call's column of that
  // name, so the second call gives "2" on row 2 and its description on row 3.
  const QList<std::tuple<const char*, const char*, int, int>> fields{
      {"T", "Chiamata di assistenza", 1, 1}, {"E", "NUMERO", 2, 1}, {"E", "DESCRIZION", 3, 1}};
  int n = 0;
  for (const auto& [kind, text, row, column] : fields)
    testsupport::insertRow(*ximpostaz, "tbModuli",
                           {{"MODD", 1},
                            {"CNT1", "K"},
                            {"CNT0", ++n},
                            {"CNT2", -1},
                            {"CNT3", kind},
                            {"STRINGA1", ""},
                            {"CAMPO", text},
                            {"INIZIO_RIG", row},
                            {"INIZIO_COL", column},
                            {"COLONNE", 40},
                            {"RIGHE", 0},
                            {"COMPRESSO", 0}});
  withCalls(1, contractKey, [&](frmCCCh& w) {
    // The card shows the list's current call, so the second one is chosen before the tab changes.
    moveToCall(w, second);
    w.SSTab1->setTab(1);
    ASSERT_EQ(w.SSTab1->Tab(), 1);
    ASSERT_TRUE(w.tool("Stampa")->enabled());
    EXPECT_FALSE(w.tool("Ricerca")->enabled());
    print(w, 3, [](frmSqlXX& d) {
      EXPECT_EQ(offered(d), (QList<int>{3, 4}));
      EXPECT_TRUE(d.Opt3->isChecked());
    });
    w.SSTab1->setTab(0);
  });
  QStringList printed;
  for (const printtest::PageLines& page :
       printtest::pdfPageLines(dir.filePath(QStringLiteral("module.pdf"))))
    for (const QString& line : page) printed << line;
  const QString all = printed.join('\n');
  EXPECT_TRUE(printed.contains("Chiamata di assistenza")) << all.toStdString();
  // On a string list contains() compares whole entries, so the "2" must stand alone on its line
  // and cannot be part of another text.
  EXPECT_TRUE(printed.contains("2")) << all.toStdString();
  // The dot takes whatever character the PDF gives for the apostrophe; the anchors and the count
  // ask for the description as one full line, printed once.
  EXPECT_EQ(printed.filter(QRegularExpression("^Perdita d.acqua$")).size(), 1) << all.toStdString();
  // From the main window the card offers the window's image only.
  withCalls(0, 0, [&](frmCCCh& w) {
    moveToCall(w, second);
    w.SSTab1->setTab(1);
    ASSERT_EQ(w.SSTab1->Tab(), 1);
    testsupport::whenModalShown<frmSqlXX>([](frmSqlXX& d) {
      // Option 3 is missing here for the same call on the same card as above, so the difference
      // comes from mode 0.
      EXPECT_EQ(offered(d), QList<int>{4});
      d.cancel();
    });
    testsupport::click(w.tool("Stampa"));
    w.SSTab1->setTab(0);
  });
}

ZUMEL_BOTH_BACKENDS(CallPrintTest);

}  // namespace
