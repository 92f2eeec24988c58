// The batch runs window in its printing mode, driven through its controls on both backends:
// activity reports printed by number on their module (read back from the PDF), the result
// lines, the range checks, the customer list, the kinds of the envelope option, the box that
// stops "Esegue" and a second "Esegue" during a run.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "accounting/batchopeners.h"
#include "accounting/frmCtFVA.h"
#include "accounting/module.h"
#include "core/session/session.h"
#include "core/text/dictionary_data.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "pickers/neighbours.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"
#include "platform/print/printer.h"
#include "platform/ui/controls.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "print/layout.h"
#include "print/module.h"
#include "tests/accounting/batch_fixture.h"
#include "tests/print/pdf_lines.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/widgets.h"

namespace {

namespace ui = platform::ui;
namespace db = platform::db;
namespace pp = platform::print;
using testsupport::insertRow;

// Runs each test on a fresh installation with one batch runs window, one PDF file as printer
// output and a small dictionary. A test writes its documents first, then calls open(), range() and
// run(), and reads the outcome from lines(), the recorded message boxes and the pages of the PDF.
// These helpers work through w, so a test that gets its window another way must store it there
// before using them.
class BatchRunsTest : public testsupport::BatchWindowTest {
 protected:
  // Works in layers: the base classes make the installation, the session and the year's tables,
  // then this adds the printer, two customers, the dictionary and the module of the activity
  // reports. The window is not created here, because some tests must write rows before it opens.
  void SetUp() override {
    testsupport::BatchWindowTest::SetUp();
    // A skip in the base SetUp only returns from that function, so it has to be asked again here
    // before inst is used.
    if (IsSkipped()) return;
    core::Session& s = core::session();
    ASSERT_TRUE(dir.isValid());
    pdf = dir.filePath(QStringLiteral("run.pdf"));
    // All prints of a test go to this one path in a new temporary folder. A missing file therefore
    // shows that nothing was printed, and the result lines can be compared with the path itself.
    pp::currentPrinter().setPdfOutput(pdf);
    pp::currentPrinter().select(pp::PrinterEntry{QStringLiteral("PDFCreator"),
                                                 QStringLiteral("PDFCreator"), true, false, true});
    // Built here and not as a plain member, because it needs inst, which is ready only after the
    // base SetUp. It lives for the whole test since report() writes through it.
    reports = std::make_unique<testsupport::DocumentFixture>(*inst, 602);
    reports->setAccountParams({{"PVALQB", 15}, {"PVALPB", 0.0}, {"PVALQI", 22}, {"PVALPI", 22.0}});
    ximpostaz = inst->open(s.PathDitta + QStringLiteral("XIMPOSTAZ.mdf"));
    auto clienti = inst->open(s.PathDitta + QStringLiteral("CLIENTI.mdf"));
    insertRow(*clienti, "tbClienti", {{"CODICE", 7}, {"NOMINATIVO", "Rossi"}});
    insertRow(*clienti, "tbClienti", {{"CODICE", 8}, {"NOMINATIVO", "Bianchi"}});
    // The expected box texts and result lines in the tests are these very strings, for example 3
    // for the question before a run, 223 for a bad range and 945 for a report without rows.
    // Changing a text here means changing the expectations too.
    openDictionary({{3, "Confermi?"},
                    {5, "Nessun record"},
                    {1086, "Nominativo"},
                    {1142, "Cod."},
                    {145, "Nessuna riga"},
                    {223, "Valore non valido"},
                    {939, "Elenco Clienti"},
                    {940, "Elenco Fornitori"},
                    {942, "del"},
                    {945, "senza righe"},
                    {952, "N."},
                    {957, "stampato"},
                    {958, "non stampato"},
                    {1011, "Elaborazione ..."},
                    {1019, "Ordini Clienti"},
                    {1018, "Ordini Fornitori"},
                    {860, "Preventivi"},
                    {1073, "Scegliere un tipo"},
                    {1407, "Rapportini"},
                    {1449, "Auto-Stampe (Attività)"}});
    // The activity reports' module: its name, the report number and the rows.
    testsupport::definePrintModule(
        *ximpostaz, "O",
        {{"T", "Modulo O", 1, 10}, {"E", "NUMERO_DOC", 2, 10}, {"I", "DESCRIZION", 5, 30}});
  }
  // The window goes first, while the connections and the printer still exist, and settle() lets
  // its closing finish. The fixture and the connection are released before the base takes down the
  // installation they came from. With a skipped SetUp the pointers are null and only the general
  // steps act.
  void TearDown() override {
    if (w) ui::CloseWindow(w);
    testsupport::settle();
    pp::currentPrinter().KillDoc();
    reports.reset();
    ximpostaz.reset();
    testsupport::DocumentTest::TearDown();
  }

  // An activity report of a customer with rows of these descriptions; its NUMERO_DOC.
  qlonglong report(int customer, const QString& date, const QStringList& rows) {
    // NUMERO is 0 on every report, so a range by number can only find it through the NUMERO_DOC
    // that addHeader returns. The name follows the two customers of SetUp: 7 is Rossi, any other
    // code is written as Bianchi.
    const qlonglong n = reports->addHeader({{"NUMERO", 0},
                                            {"NUMEROBIS", "A"},
                                            {"DATA", date},
                                            {"CODICE_CF", customer},
                                            {"NOMIN_CF", customer == 7 ? "Rossi" : "Bianchi"}});
    // An empty list leaves a header without rows, the case that gives "senza righe" and no page.
    for (const QString& d : rows)
      reports->addRow(n, {{"NUMERO", 0}, {"DESCRIZION", d}, {"QUANTITA", 1.0}});
    return n;
  }

  // The window as the main window's tool "Auto-Stampe" opens it: on activity reports,
  // documents.
  accounting::frmCtFVA* open() {
    w = qobject_cast<accounting::frmCtFVA*>(core::createForm(QStringLiteral("frmCtFVA")));
    EXPECT_NE(w, nullptr);
    core::formAperti().Add(w, QStringLiteral("Dicianove"));
    // The window brings five kinds of its own and these four make nine, so the last one, the
    // activity reports, has index 8. They must be added before that index is selected below.
    for (int m : {1019, 1018, 860, 1407}) w->Combo1->addItem(core::DizionMsg(m));
    w->show();
    ui::SetTag(w, QStringLiteral("Auto-Stampe (Attività)"));
    w->Combo1->setCurrentIndex(8);
    w->Option1->setChecked(true);
    w->Option1->setText(QStringLiteral("Documento"));
    w->Option2->setText(QStringLiteral("Busta"));
    testsupport::settle();
    // Drops the boxes recorded while opening, so that boxTexts() in a test holds only what the
    // test itself caused.
    ui::Dialogs::clearShown();
    return w;
  }
  // Puts the texts straight into the boxes without leaving them, so the emptying of the other
  // range that comes with leaving a box plays no part. An empty string leaves its box blank; dates
  // are given with their separators, as 01-03-25.
  void range(const QString& from, const QString& to, const QString& numberFrom,
             const QString& numberTo) {
    w->MaskEdBox1->setText(from);
    w->MaskEdBox2->setText(to);
    w->MaskEdBox3->setText(numberFrom);
    w->MaskEdBox4->setText(numberTo);
  }
  // The answer must be queued before the click, since the question comes up inside it. Tests that
  // expect no question click the tool themselves, so that no unused answer waits for a later box.
  void run(bool confirm = true) {
    ui::Dialogs::queueAnswer(confirm ? ui::vbYes : ui::vbNo);
    w->toolById(5)->click();
    testsupport::settle();
  }
  QStringList lines() const {
    QStringList out = w->Text1->toPlainText().split(QLatin1Char('\n'));
    // A null QString equals an empty one, so this drops all empty lines, such as the one after a
    // final line break, and the list's size is the number of results.
    out.removeAll(QString());
    return out;
  }

  QTemporaryDir dir;
  QString pdf;
  std::unique_ptr<testsupport::DocumentFixture> reports;
  db::ConnectionPtr ximpostaz;
  // Not owned by the fixture: TearDown closes the window if this is set. A test that closes it
  // itself must set this to null, or TearDown would use a window that is gone.
  accounting::frmCtFVA* w = nullptr;
};

// Three reports lie in the number range but only two have rows, so three result lines stand
// against two pages. One question covers the whole run.
TEST_P(BatchRunsTest, ReportsByNumberPrintOnTheirModule) {
  const qlonglong first = report(7, "020325", {"Intervento"});
  const qlonglong second = report(7, "030325", {});
  const qlonglong third = report(8, "040325", {"Ricambio", "Trasferta"});
  open();
  range(QString(), QString(), QString::number(first), QString::number(third));
  run();
  EXPECT_EQ(testsupport::boxTexts(), QStringList({"Confermi?"}));
  // The number without its series, the date, and how the print went.
  const QString kind = core::DizionMsg(1407).left(7);
  // For report 1 this gives " Rapport N.   1 del 02-03-25  stampato  " and the path: the kind is
  // cut to seven letters and the number padded to four places. The stated return type makes the
  // result a QString of its own, even where + builds a lazy expression that refers to temporaries.
  auto line = [&](qlonglong n, const char* date, const char* end) -> QString {
    return QStringLiteral(" ") + kind + QStringLiteral(" N.") +
           QString::number(n).rightJustified(4, QLatin1Char(' ')) + QStringLiteral(" del ") + date +
           QStringLiteral("  ") + end;
  };
  // A printed report's line names the file chosen for the PDF writer, which holds them all.
  const QString printed = QStringLiteral("stampato  ") + pdf;
  EXPECT_EQ(lines(), QStringList({line(first, "02-03-25", printed.toUtf8().constData()),
                                  line(second, "03-03-25", "senza righe"),
                                  line(third, "04-03-25", printed.toUtf8().constData())}));
  // Each report printed is on the activity reports' module, on a sheet of its own.
  const QList<printtest::PageLines> pages = printtest::pdfPageLines(pdf);
  // The keys of a page are the line numbers given to definePrintModule in SetUp: 1 the fixed text,
  // 2 the report number, 5 the first row.
  ASSERT_EQ(pages.size(), 2);
  EXPECT_EQ(pages[0].value(1), QStringLiteral("Modulo O"));
  EXPECT_EQ(pages[0].value(2), QString::number(first));
  EXPECT_EQ(pages[0].value(5), QStringLiteral("Intervento"));
  EXPECT_EQ(pages[1].value(1), QStringLiteral("Modulo O"));
  EXPECT_EQ(pages[1].value(2), QString::number(third));
  EXPECT_EQ(pages[1].value(5), QStringLiteral("Ricambio"));
  // The results come forward.
  EXPECT_EQ(w->SSTab1->Tab(), 1);
}

// One bad input of the range boxes; name only labels a failure, and an empty string means a blank
// box.
struct RangeCase {
  const char* name;
  const char* from;
  const char* to;
  const char* numberFrom;
  const char* numberTo;
};

// The report of 02-03-25 lies after 01-01-25, so the case without an end date would have something
// to print if the check let it through. Each case must show the error box alone, without the
// question of the run.
TEST_P(BatchRunsTest, IncompleteOrReversedRangesStopBeforeAnything) {
  report(7, "020325", {"Intervento"});
  open();
  const RangeCase cases[] = {
      {"DatesReversed", "05-01-24", "04-01-24", "", ""},
      {"NoFrom", "", "04-01-24", "", ""},
      {"NoTo", "01-01-25", "", "", ""},
      {"NumbersReversed", "", "", "5", "3"},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Dialogs::clearShown();
    // A marker text: a run that got as far as emptying or filling the results would change it.
    w->Text1->setPlainText(QStringLiteral("before"));
    range(QString::fromLatin1(c.from), QString::fromLatin1(c.to), QString::fromLatin1(c.numberFrom),
          QString::fromLatin1(c.numberTo));
    w->toolById(5)->click();
    testsupport::settle();
    EXPECT_EQ(testsupport::boxTexts(), QStringList({"Valore non valido"}));
    EXPECT_EQ(w->Text1->toPlainText(), QStringLiteral("before"));
  }
  EXPECT_FALSE(QFile::exists(pdf));
}

// Leaving a box is what triggers the change, so the test types and leaves here instead of using
// range() alone. Dates and numbers exclude each other in both directions.
TEST_P(BatchRunsTest, LeavingARangeBoxEmptiesTheOtherRange) {
  open();
  range(QStringLiteral("01-03-25"), QStringLiteral("15-03-25"), QString(), QString());
  testsupport::type(w->MaskEdBox3, QStringLiteral("1"));
  testsupport::leave(w->MaskEdBox3);
  EXPECT_TRUE(w->MaskEdBox1->ClipText().trimmed().isEmpty());
  EXPECT_TRUE(w->MaskEdBox2->ClipText().trimmed().isEmpty());
  // Both number boxes are filled now, 1 typed above and 9 set here, so their emptying by the date
  // box can be seen.
  w->MaskEdBox4->setText(QStringLiteral("9"));
  testsupport::type(w->MaskEdBox1, QStringLiteral("010325"));
  testsupport::leave(w->MaskEdBox1);
  EXPECT_TRUE(w->MaskEdBox3->ClipText().trimmed().isEmpty());
  EXPECT_TRUE(w->MaskEdBox4->ClipText().trimmed().isEmpty());
  // The from-date goes into the to-date.
  EXPECT_EQ(w->MaskEdBox2->Text(), QStringLiteral("01-03-25"));
}

// Both reports fall in the date range and only customer 7 is listed. With tool 2 off the run takes
// the listed customer, with it on everyone else, so one line comes out each time. The second pass
// also shows that a run replaces the earlier results, or there would be two lines.
TEST_P(BatchRunsTest, CustomerListIncludesOrExcludes) {
  const qlonglong first = report(7, "020325", {"Uno"});
  const qlonglong second = report(8, "030325", {"Due"});
  open();
  w->FGridFA->AddItem(QStringLiteral("7\tRossi"));
  for (const bool excluding : {false, true}) {
    SCOPED_TRACE(excluding ? "Not" : "listed");
    // The first pass left the results tab in front, so the second must go back to the tab of the
    // selection.
    w->SSTab1->setTab(0);
    w->toolById(2)->setChecked(excluding);
    range(QStringLiteral("01-03-25"), QStringLiteral("31-03-25"), QString(), QString());
    run();
    const QStringList out = lines();
    ASSERT_EQ(out.size(), 1) << out.join(QLatin1Char('|')).toStdString();
    const qlonglong expected = excluding ? second : first;
    EXPECT_TRUE(out[0].contains(QStringLiteral("N.") +
                                QString::number(expected).rightJustified(4, QLatin1Char(' '))))
        << out[0].toStdString();
  }
}

// The second click on Option2 is the point: nine kinds plus two registers make 11, and repeating
// it must not give 13. Going back to documents removes exactly those two, and both switches select
// the first kind.
TEST_P(BatchRunsTest, EnvelopesAddTheRegistersOnceAndDocumentsTakeThemAway) {
  open();
  w->Option2->click();
  w->Option2->click();
  EXPECT_EQ(w->Combo1->count(), 11);
  EXPECT_EQ(w->Combo1->currentIndex(), 0);
  EXPECT_FALSE(w->Combo5->isHidden());
  EXPECT_EQ(w->Combo5->currentText(), QStringLiteral("Alla C.A. Amministrazione"));
  w->Option1->click();
  EXPECT_EQ(w->Combo1->count(), 9);
  EXPECT_EQ(w->Combo1->currentIndex(), 0);
  EXPECT_TRUE(w->Combo5->isHidden());
}

// The range is valid and a report lies in it, so only the prompt entry can stop the run. No answer
// is queued, because not even the question may appear.
TEST_P(BatchRunsTest, TheKindPromptMakesEsegueDoNothing) {
  report(7, "020325", {"Uno"});
  open();
  w->Combo1->addItem(core::DizionMsg(1073));
  w->Combo1->setCurrentIndex(w->Combo1->count() - 1);
  range(QStringLiteral("01-03-25"), QStringLiteral("31-03-25"), QString(), QString());
  w->toolById(5)->click();
  testsupport::settle();
  EXPECT_TRUE(testsupport::boxTexts().isEmpty()) << testsupport::boxTexts().join('|').toStdString();
  EXPECT_TRUE(w->Text1->toPlainText().isEmpty());
}

TEST_P(BatchRunsTest, ASecondEsegueDuringARunDoesNothing) {
  report(7, "020325", {"Uno"});
  report(7, "030325", {"Due"});
  open();
  range(QStringLiteral("01-03-25"), QStringLiteral("31-03-25"), QString(), QString());
  // The run yields to the user interface after each document: the click comes then.
  bool clickedWhileRunning = false;
  // A zero timer fires only when events are processed, which first happens inside run().
  // ElabAutoRun is called directly as well, so the guard is tested even if the click has no effect
  // on a disabled tool. The local flag may be captured by reference because run() ends after the
  // timer has fired.
  QTimer::singleShot(0, w, [&] {
    clickedWhileRunning = w->running();
    w->toolById(5)->click();
    w->ElabAutoRun(3);
  });
  run();
  EXPECT_TRUE(clickedWhileRunning);
  EXPECT_EQ(testsupport::boxTexts(), QStringList({"Confermi?"}));
  EXPECT_EQ(lines().size(), 2);
  // The commands come back after the run.
  w->SSTab1->setTab(0);
  EXPECT_TRUE(w->toolById(5)->enabled());
}

// Stands in for the main window with a plain widget that has only the tool bar and the key "Zero",
// which must be registered before the window closes for the tool to be found.
TEST_P(BatchRunsTest, UnloadGivesBackTheKeyAndTheOpeningTool) {
  // The main window's tool that opened the window, disabled while it is open.
  QWidget main;
  auto* bar = new ui::ToolBands(&main, nullptr, QStringLiteral("ActiveBarPrc"));
  bar->addBand(QStringLiteral("Contratti"), ui::BandKind::ToolBar)
      ->addTool(QStringLiteral("Auto-Stampe"), {.enabled = false});
  core::formAperti().Add(&main, QStringLiteral("Zero"));
  open();
  ui::CloseWindow(w);
  testsupport::settle();
  w = nullptr;
  EXPECT_FALSE(core::formAperti().contains(QStringLiteral("Dicianove")));
  EXPECT_TRUE(bar->tool(QStringLiteral("Contratti"), QStringLiteral("Auto-Stampe"))->enabled());
  core::formAperti().discard(QStringLiteral("Zero"));
}

// The book is picked while its tool is still hidden and must count once the kind becomes delivery
// notes. Book 2 leads to tbMov225, its code placed before the year, while book 1 has no code in
// the name and gives tbMov25.
TEST_P(BatchRunsTest, ABookChosenBeforeTheKindGivesItsDeliveryNotes) {
  auto bolle = inst->open(core::session().PathDitta + QStringLiteral("BOLLE.mdf"));
  db::schema::ensureTable(*bolle, QStringLiteral("tbBol25"));
  insertRow(*bolle, "tbBol25", {{"CODICE", "1"}, {"TIPO", "Principale di sede"}});
  insertRow(*bolle, "tbBol25", {{"CODICE", "2"}, {"TIPO", "Magazzino"}});
  open();
  ui::Tool* books = w->toolById(8);
  // The code is padded to two places and the name cut to 12 characters, so "Principale di sede"
  // becomes "Principale d". The rows were written before open(), as the list is already filled
  // here.
  EXPECT_EQ(books->items(), QStringList({" 1 Principale d", " 2 Magazzino"}));
  EXPECT_FALSE(books->visible());
  auto* combo = qobject_cast<QComboBox*>(books->widget());
  ASSERT_NE(combo, nullptr);
  for (const auto& [index, table] : {std::pair{1, "tbMov225"}, std::pair{0, "tbMov25"}}) {
    combo->setCurrentIndex(index);
    // Qt sends activated only for a choice by the user, not for setCurrentIndex, so the test sends
    // it itself.
    Q_EMIT combo->activated(index);
    w->Combo1->setCurrentIndex(2);
    EXPECT_EQ(w->TabTesta, QString::fromLatin1(table));
    EXPECT_TRUE(books->visible());
    w->Combo1->setCurrentIndex(8);
    EXPECT_FALSE(books->visible());
  }
}

// Four notes give two envelopes, as Rossi's three count once. All notes have the same number and
// date, so both lines read alike and their count is what proves the grouping.
TEST_P(BatchRunsTest, EnvelopesGoOncePerCustomerOfAdjacentNotes) {
  // Three delivery notes of one customer and one of another.
  testsupport::DocumentFixture notes(*inst, 12);
  for (const auto& [customer, name] : {std::pair{7, "Rossi"}, std::pair{7, "Rossi"},
                                       std::pair{7, "Rossi"}, std::pair{8, "Bianchi"}})
    notes.addHeader(
        {{"NUMERO", 1}, {"DATA", "050325"}, {"CODICE_CF", customer}, {"NOMIN_CF", name}});
  // The envelope module, printed after the question of a direct print.
  insertRow(
      *ximpostaz, "tbMConf",
      {{"MODD", 1}, {"CNT1", "B"}, {"NUMCOPIE", 1}, {"CNT2", -1}, {"PRVW", 0}, {"POLLICI", 12}});
  // definePrintModule starts each field in column 1, but this one starts in column 5, so the
  // module's rows are written out here.
  insertRow(*ximpostaz, "tbModuli",
            {{"MODD", 1},
             {"CNT1", "B"},
             {"CNT0", 1},
             {"CNT2", -1},
             {"CNT3", "E"},
             {"CAMPO", "NOMINATIVO"},
             {"INIZIO_RIG", 12},
             {"INIZIO_COL", 5},
             {"COLONNE", 40},
             {"RIGHE", 0},
             {"COMPRESSO", 0}});
  // QFile::copy creates no folders, so the module folder must exist before the picture is copied
  // into it.
  ASSERT_TRUE(platform::fs::makePath(print::moduleFolder()));
  QFile::copy(core::installationDataFile(QStringLiteral("modules/MODBUST.bmp")),
              platform::fs::nativePath(print::moduleFolder() + QStringLiteral("MODBUST.bmp")));
  open();
  w->Option2->click();
  w->Combo1->setCurrentIndex(2);
  range(QStringLiteral("01-03-25"), QStringLiteral("31-03-25"), QString(), QString());
  // With the answer added by run() there are four, enough for the three expected boxes; all are
  // yes, so their order does not matter.
  for (int i = 0; i < 3; ++i) ui::Dialogs::queueAnswer(ui::vbYes);
  run();
  const QStringList out = lines();
  ASSERT_EQ(out.size(), 2) << testsupport::boxTexts().join('|').toStdString();
  // One envelope of Bianchi, then one of Rossi's three notes, in name order.
  for (const QString& line : out)
    EXPECT_EQ(line, QStringLiteral(" D.D.T. N.   1 del 05-03-25  non stampato"));
  // The run's question, then the direct-print question of each of the two envelopes.
  EXPECT_EQ(testsupport::boxTexts(), QStringList({"Confermi?", "Confermi?", "Confermi?"}));
}

// Goes through the three outcomes: an empty list gives a notice and no question, a no keeps the
// row, a yes removes it. Rows() counts the header, so one customer makes 2 and an emptied list 1.
TEST_P(BatchRunsTest, AnnullaEmptiesTheCustomerListAfterItsQuestion) {
  open();
  w->toolById(1)->click();
  EXPECT_EQ(testsupport::boxTexts(), QStringList({"Nessun record"}));
  w->FGridFA->AddItem(QStringLiteral("7\tRossi"));
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbNo);
  w->toolById(1)->click();
  EXPECT_EQ(w->FGridFA->Rows(), 2);
  ui::Dialogs::queueAnswer(ui::vbYes);
  w->toolById(1)->click();
  EXPECT_EQ(w->FGridFA->Rows(), 1);
  EXPECT_EQ(testsupport::boxTexts(), QStringList({"Confermi?", "Confermi?"}));
  // The headers stay.
  EXPECT_EQ(w->FGridFA->TextMatrix(0, 0).trimmed(), QStringLiteral("Cod."));
}

TEST_P(BatchRunsTest, StampaPrintsTheResults) {
  report(7, "020325", {"Intervento"});
  open();
  range(QStringLiteral("01-03-25"), QStringLiteral("31-03-25"), QString(), QString());
  run();
  // Removes the output of the run, so that what is read back below can only come from the print of
  // the results.
  QFile::remove(pdf);
  // The results tab offers the print of the results.
  ASSERT_TRUE(w->toolById(6)->enabled());
  ui::Dialogs::queueAnswer(ui::vbYes);
  w->toolById(6)->click();
  testsupport::settle();
  QString printed;
  for (const printtest::PageLines& page : printtest::pdfPageLines(pdf))
    printed += page.values().join(QLatin1Char(' '));
  EXPECT_TRUE(printed.contains(QStringLiteral("stampato"))) << printed.toStdString();
}

// "Auto-Stampe" through its own opener: the printing set-up on the sales invoices, which print
// by number on their module.
TEST_P(BatchRunsTest, TheDocumentsOpenerPrintsSalesInvoicesByNumber) {
  testsupport::definePrintModule(
      *ximpostaz, "F",
      {{"T", "Fattura", 1, 10}, {"E", "NUMERO", 2, 10}, {"I", "DESCRIZION", 5, 30}});
  testsupport::DocumentFixture invoices(*inst, 10);
  // Here the range 4 to 4 is matched with NUMERO, unlike the activity reports, which are found by
  // NUMERO_DOC.
  const qlonglong doc = invoices.addHeader({{"NUMERO", 4},
                                            {"NUMEROBIS", ""},
                                            {"DATA", "050325"},
                                            {"CODICE_CF", 7},
                                            {"NOMIN_CF", "Rossi"}});
  invoices.addRow(doc, {{"DESCRIZION", "Consulenza"}, {"QUANTITA", 1.0}});
  ASSERT_EQ(accounting::ApriAutoStampeDocumenti(), 0);
  // The opener returns a status and not the window, which is fetched by its key. Storing it in w
  // lets the helpers and TearDown work on it.
  w = qobject_cast<accounting::frmCtFVA*>(core::formAperti().find(QStringLiteral("Dicianove")));
  ASSERT_NE(w, nullptr);
  testsupport::settle();
  EXPECT_EQ(ui::Tag(w), QStringLiteral("Auto-Stampe"));
  EXPECT_EQ(w->Combo1->currentIndex(), 0);
  EXPECT_EQ(w->Combo1->count(), 9);
  EXPECT_EQ(w->TabTesta, QStringLiteral("tbMovFV25"));
  EXPECT_FALSE(w->toolById(4)->enabled());
  ui::Dialogs::clearShown();
  range(QString(), QString(), QStringLiteral("4"), QStringLiteral("4"));
  run();
  ASSERT_EQ(lines().size(), 1) << lines().join("|").toStdString();
  EXPECT_TRUE(lines()[0].endsWith("  stampato  " + pdf)) << lines()[0].toStdString();
  const QList<printtest::PageLines> pages = printtest::pdfPageLines(pdf);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(pages[0].value(1), QStringLiteral("Fattura"));
  EXPECT_EQ(pages[0].value(5), QStringLiteral("Consulenza"));
}

// A TEST_P case has no parameters of its own; this line supplies the backends, so each test above
// runs once on each of the two.
ZUMEL_BOTH_BACKENDS(BatchRunsTest);

}  // namespace
