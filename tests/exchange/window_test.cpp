// The import/export window as a person uses it, on an installation the program made: opened
// from the main window's "Import/Export", a layout made with its tools and its fields added by
// double-clicking the list of the table's fields, the file run through "Esegue", on both
// backends.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

#include "core/text/dizion.h"
#include "crm/layouts.h"
#include "exchange/engine.h"
#include "exchange/frmIE.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/maskedbox.h"
#include "tests/exchange/catalogue_clicks.h"
#include "tests/shell/company_rows.h"
#include "tests/support/main_window.h"
#include "tests/support/shown_reports.h"

namespace {

namespace ui = platform::ui;
using testsupport::boxTexts;
using testsupport::settle;

// Drives the import/export window by clicks and typing, then checks what reached the database
// tables, the written files and the message boxes. The usual path is open(), choose() for a table,
// newLayout(), double clicks on the catalogue's fields, separatedBy() for separator and path, and
// run(). The helpers work on the window that open() stores in `w`, so open() comes first. Answers
// to message boxes are queued before the click that raises them, because the boxes appear while
// that click is handled. The derived fixtures reuse these helpers and differ in what they prepare:
// a layout keyed by code, a connection to the articles, or a login to a second company.
class ExchangeWindow : public ::testing::TestWithParam<platform::db::Backend> {
 protected:
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
    started.start(GetParam(), {}, [](shell::InstallationOptions& o) { o.demo = true; });
    // A fatal assertion inside start() leaves only start() itself, so this check keeps a failed
    // start from going on to use `main` and `inst`.
    if (HasFatalFailure()) return;
    main = started.main;
    clienti = started.inst->open(core::session().PathDitta + "CLIENTI.mdf");
  }
  // Runs after a skipped or failed SetUp too, hence the test on `w`. The window goes first, then
  // the connection, and the installation they both depend on is stopped last.
  void TearDown() override {
    if (w) testsupport::closeAndDelete(w);
    clienti.reset();
    started.stop();
  }

  ui::Tool* mainTool() { return main->ActiveBarPrc->tool("Impostazioni", "Import/Export"); }
  // Returns null when the click brought up no window; the callers assert on it before they use
  // `w`.
  exchange::frmIE* open() {
    testsupport::click(mainTool());
    settle();
    w = main->findChild<exchange::frmIE*>();
    return w;
  }
  // The assertion returns from this helper and not from the test, so a test that needs the tool
  // goes on with its own checks after a failure here.
  void tool(int number) {
    ui::Tool* t = w->toolNumber(number);
    ASSERT_NE(t, nullptr);
    testsupport::click(t);
    settle();
  }
  void choose(int position) {
    // Positions used here run up to 25, so 26 entries must be there; beyond the end itemText()
    // would give an empty string and the choice would mean nothing.
    ASSERT_GE(w->Combo1->count(), 26);
    testsupport::chooseShown(w->Combo1, w->Combo1->itemText(position));
  }
  int fieldRow(const QString& name) { return testsupport::catalogueLine(w->FlexTab, name); }
  void doubleClickField(const QString& name) { testsupport::doubleClickLine(w->FlexTab, name); }
  // A new layout of the current choice and direction, confirmed.
  void newLayout() {
    // Queued ahead of the click, since tool 3 asks its question before the click returns.
    ui::Dialogs::queueAnswer(ui::vbYes);
    tool(3);
  }
  // Reads the layout as stored, not as the grid shows it, for the layout on which DatCamp's record
  // set stands. An entry joins the field and its first column, in SQZ order: LOCALITA starting at
  // column 12 gives "LOCALITA@12".
  QStringList layoutFields() {
    QStringList out;
    QSqlQuery q =
        ximpostaz()->exec("SELECT CAMPO, COLONNA FROM tbImExx WHERE NUMERO = ? ORDER BY SQZ",
                          {w->DatCamp->recordset()->field("NUMERO").Value()});
    while (q.next()) out << q.value(0).toString() + "@" + q.value(1).toString();
    return out;
  }
  // Another window of the program, open beside this one: the agents' register.
  QPointer<QWidget> openAgents() {
    testsupport::click(main->ActiveBarPrc->tool("Anagrafiche", "Agenti"));
    settle();
    QWidget* agents = main->findChild<QDialog*>("frmAgenti");
    // EXPECT and not ASSERT: the fatal form needs a function returning void. A missing window
    // comes back as a null pointer, which stillOpen() reports as closed.
    EXPECT_NE(agents, nullptr);
    return agents;
  }
  // A QPointer turns null when its widget is deleted, so this holds for a window that was
  // destroyed as well as for one that was hidden.
  static bool stillOpen(const QPointer<QWidget>& window) { return window && window->isVisible(); }
  platform::db::ConnectionPtr ximpostaz() {
    // Opened at the first request and kept for the rest of the test, as most of the tests read no
    // stored layout.
    if (!xi) xi = started.inst->open(core::session().PathDitta + "XIMPOSTAZ.mdf");
    return xi;
  }
  // Gives the path in the form the program uses, which is what gets typed into the window;
  // writeFile() and readFile() turn it into a native path before Qt opens it.
  QString file(const char* name) {
    return core::session().PathCondivisa + QString::fromLatin1(name);
  }
  // Truncates, so a second call replaces the earlier content. The file is opened without text
  // translation, which keeps the line ends exactly as given, and it is flushed and closed when `f`
  // goes out of scope, before the run reads it.
  void writeFile(const QString& designed, const QByteArray& bytes) {
    QFile f(platform::fs::nativePath(designed));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  QByteArray readFile(const QString& designed) {
    QFile f(platform::fs::nativePath(designed));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
  }
  // The layout's options and path set as the user types them.
  void separatedBy(const QString& sep, const QString& path) {
    // A click toggles the box, so call this once for a layout whose separator option is still off.
    // The Tab after each text moves the focus away, as a person does, so that whatever the window
    // does on leaving a box takes place before the next step.
    testsupport::click(w->Check1);
    testsupport::focusAndType(w->MaskEdBox1, sep);
    QTest::keyClick(w->MaskEdBox1, Qt::Key_Tab);
    testsupport::focusAndType(w->Text1, path);
    QTest::keyClick(w->Text1, Qt::Key_Tab);
    settle();
  }
  // "Esegue" answered Yes to every question (35, 37 without backup, 126).
  void run() {
    for (int i = 0; i < 3; ++i) ui::Dialogs::queueAnswer(ui::vbYes);
    tool(8);
  }
  // A result that is NULL or no number becomes 0 in the conversion, so a MAX over an empty table
  // reads as 0.
  qlonglong count(const QString& sql, const QVariantList& p = {}) {
    return testsupport::scalar(*clienti, sql, p).toLongLong();
  }

  testsupport::LoggedInMain started;
  shell::PrincCC* main = nullptr;
  exchange::frmIE* w = nullptr;
  platform::db::ConnectionPtr clienti, xi;
};

TEST_P(ExchangeWindow, OpensFromTheMainWindowWhichKeepsItsToolOffUntilItCloses) {
  ASSERT_NE(open(), nullptr);
  // The tool goes off with the window open and comes back on once it is closed, which keeps a
  // second window from being opened by the same click.
  EXPECT_FALSE(mainTool()->enabled());
  EXPECT_EQ(w->Combo1->count(), 26);
  EXPECT_EQ(w->windowTitle(), core::DizionMsg(1474));
  testsupport::closeAndDelete(w);
  // The window is already deleted here; a pointer left in `w` would make TearDown close it again.
  w = nullptr;
  EXPECT_TRUE(mainTool()->enabled());
}

TEST_P(ExchangeWindow, TheCustomersCatalogueOffersTheNameAsTextOfItsDeclaredSize) {
  ASSERT_NE(open(), nullptr);
  choose(0);
  const int r = fieldRow("NOMINATIVO");
  ASSERT_GT(r, 0);
  EXPECT_EQ(w->FlexTab->TextMatrix(r, 2), "C");
  EXPECT_EQ(w->FlexTab->TextMatrix(r, 3), "255");
}

// The customers' other sites and the suppliers' e-mail addresses offer their fields, as the
// other tables do, on an installation where nobody has written them yet.
TEST_P(ExchangeWindow, OtherSitesAndSuppliersAddressesOfferTheirFields) {
  ASSERT_NE(open(), nullptr);
  for (const auto& [position, column] :
       {std::pair{10, QStringLiteral("INDIRIZZO")}, std::pair{15, QStringLiteral("EMAIL")}}) {
    SCOPED_TRACE(position);
    // Cleared inside the loop, so that a box raised by the first choice is not counted against the
    // second.
    ui::Dialogs::clearShown();
    choose(position);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
    EXPECT_GT(fieldRow(column), 0);
  }
}

TEST_P(ExchangeWindow, AnImportLayoutBeginsWithItsKeyAndRefusesCodesWithoutSynchronisation) {
  ASSERT_NE(open(), nullptr);
  choose(0);
  newLayout();
  ASSERT_TRUE(w->hasLayout());
  doubleClickField("LOCALITA");
  // Fields follow one another without gaps. With a name of 255 characters the key fills columns 1
  // to 255 and LOCALITA starts at 1 + 255 = 256. The key is in the layout although the test never
  // double-clicks it.
  const int nameLength = w->FlexTab->TextMatrix(fieldRow("NOMINATIVO"), 3).toInt();
  EXPECT_EQ(layoutFields(),
            (QStringList{"NOMINATIVO@1", "LOCALITA@" + QString::number(1 + nameLength)}));
  ui::Dialogs::clearShown();
  // Check2 was not clicked, so the layout is keyed by name and a code field is refused with
  // message 513; SyncImport turns that option on first.
  doubleClickField("CODICE");
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(513)});
  // The key cannot go while other fields are there.
  ui::Dialogs::clearShown();
  w->GridCampp->setFocus();
  // Puts the record set on the key, the first field of the layout, so that the double click below
  // acts on the key's row.
  w->DatCampp->recordset()->MoveFirst();
  const QPoint first = w->GridCampp->visualRect(w->GridCampp->model()->index(0, 0)).center();
  QTest::mouseClick(w->GridCampp->viewport(), Qt::LeftButton, {}, first);
  QTest::mouseDClick(w->GridCampp->viewport(), Qt::LeftButton, {}, first);
  settle();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(41)});
  EXPECT_EQ(layoutFields().size(), 2);
}

TEST_P(ExchangeWindow, OnlyOneLayoutPerDirectionForAlternativeCodes) {
  ASSERT_NE(open(), nullptr);
  choose(23);
  newLayout();
  ui::Dialogs::clearShown();
  // Goes straight to the tool without queueing an answer: the refusal, message 87, comes in place
  // of the question that newLayout() answers.
  tool(3);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(87)});
}

TEST_P(ExchangeWindow, ListsIniMissingLeavesNoFieldsAndNoRun) {
  ASSERT_NE(open(), nullptr);
  // No Lists.ini has been written in this test, so the list keeps a first line with no text and
  // the run tool stays off.
  choose(12);
  EXPECT_TRUE(w->FlexTab->TextMatrix(1, 1).isEmpty());
  EXPECT_FALSE(w->toolNumber(8)->enabled());
}

TEST_P(ExchangeWindow, CustomersImportedTwiceByNameAreAddedOnce) {
  ASSERT_NE(open(), nullptr);
  choose(0);
  newLayout();
  doubleClickField("LOCALITA");
  separatedBy(";", file("clienti.txt"));
  writeFile(file("clienti.txt"), "Bianchi Srl;Milano;\r\nd'Angelo;Roma;\r\n");
  const qlonglong before = count("SELECT COUNT(*) FROM tbClienti");
  run();
  EXPECT_EQ(count("SELECT COUNT(*) FROM tbClienti"), before + 2)
      << boxTexts().join("|").toStdString();
  // Names are stored in upper case with a typographic apostrophe, so "d'Angelo" from the file is
  // looked up as "D’ANGELO".
  EXPECT_EQ(
      count("SELECT COUNT(*) FROM tbClienti WHERE NOMINATIVO = ?", {QString::fromUtf8("D’ANGELO")}),
      1);
  // The same two names in different case must find the rows of the first run: the count stays at
  // before + 2, while the town of BIANCHI SRL changes from Milano to Torino.
  writeFile(file("clienti.txt"), "BIANCHI SRL;Torino;\r\nD'angelo;Roma;\r\n");
  // The second run uses the same layout, and its click needs the tool enabled.
  w->toolNumber(8)->setEnabled(true);
  run();
  EXPECT_EQ(count("SELECT COUNT(*) FROM tbClienti"), before + 2);
  EXPECT_EQ(testsupport::scalar(*clienti, "SELECT LOCALITA FROM tbClienti WHERE NOMINATIVO = ?",
                                {"BIANCHI SRL"})
                .toString(),
            "Torino");
}

TEST_P(ExchangeWindow, ALineWithoutItsKeyIsAskedAboutAndPassedOver) {
  ASSERT_NE(open(), nullptr);
  choose(0);
  newLayout();
  doubleClickField("LOCALITA");
  separatedBy(";", file("clienti.txt"));
  writeFile(file("clienti.txt"), ";Milano;\nVERDI;Roma;\n");  // LF ends are read too
  const qlonglong before = count("SELECT COUNT(*) FROM tbClienti");
  // Three answers serve the run's own questions as in run(), and the fourth serves the question
  // about the line without a key.
  for (int i = 0; i < 4; ++i) ui::Dialogs::queueAnswer(ui::vbYes);
  ui::Dialogs::clearShown();
  tool(8);
  EXPECT_TRUE(boxTexts().contains(core::DizionMsg(514) + " 1"))
      << boxTexts().join("|").toStdString();
  EXPECT_EQ(count("SELECT COUNT(*) FROM tbClienti"), before + 1);
  EXPECT_EQ(boxTexts().last(), core::DizionMsg(43) + "\r\n\r\n[" + core::DizionMsg(158) + " " +
                                   core::DizionMsg(952) + "1]");
}

TEST_P(ExchangeWindow, AnExportWithoutAPathStopsBeforeClosingAnything) {
  ASSERT_NE(open(), nullptr);
  choose(0);
  // Option2 is the export direction and Option1 the import. It is clicked before newLayout(),
  // because a layout belongs to the direction that is current when it is made.
  testsupport::click(w->Option2);
  settle();
  newLayout();
  doubleClickField("NOMINATIVO");
  const QPointer<QWidget> agents = openAgents();
  ui::Dialogs::clearShown();
  // No answer is queued, since the missing path has to stop the run before its first question. The
  // agents' window proves that the run had not yet reached the point where it closes the other
  // windows.
  tool(8);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(12)});
  EXPECT_TRUE(stillOpen(agents));
}

TEST_P(ExchangeWindow, ASeparatedExportWritesOneLinePerCustomer) {
  // Empties the demo customers, so that the file can be compared whole with a single expected
  // line.
  clienti->Execute("DELETE FROM tbClienti");
  clienti->Execute(
      "INSERT INTO tbClienti (NOMINATIVO, LOCALITA, FIDO) VALUES ('ROSSI', NULL, 12.5)");
  ASSERT_NE(open(), nullptr);
  choose(0);
  testsupport::click(w->Option2);
  settle();
  newLayout();
  doubleClickField("NOMINATIVO");
  doubleClickField("LOCALITA");
  doubleClickField("FIDO");
  separatedBy(";", file("out.txt"));
  run();
  // A NULL town leaves nothing between its separators, the number takes a decimal comma, and the
  // last field has a separator after it too: "ROSSI", "" and 12.5 become "ROSSI;;12,5;".
  EXPECT_EQ(readFile(file("out.txt")), QByteArray("ROSSI;;12,5;\r\n"));
  EXPECT_EQ(boxTexts().last(), core::DizionMsg(43) + "\r\n\r\n[" + core::DizionMsg(158) + " " +
                                   core::DizionMsg(952) + "1]");
}

TEST_P(ExchangeWindow, AWidthBeyondTheFieldsOwnIsAskedAndNoPutsItBack) {
  ASSERT_NE(open(), nullptr);
  choose(0);
  newLayout();
  tool(0);  // a fixed-text field, 50 characters at most
  ASSERT_TRUE(w->hasField());
  // 300 goes past the field's limit of 50, which raises question 745. After No the width is read
  // from the stored row, so the refused value must not have stayed in the table either.
  ui::Dialogs::queueAnswer(ui::vbNo);
  ui::Dialogs::clearShown();
  testsupport::typeIntoCell(w->GridCampp, 0, 2, "300");
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(745)});
  EXPECT_EQ(testsupport::scalar(*ximpostaz(), "SELECT LUNGHEZZA FROM tbImExx WHERE CAMPO = '*****'")
                .toInt(),
            50);
}

TEST_P(ExchangeWindow, ALayoutsNameIsKeptInUpperCaseAndTwentyCharacters) {
  ASSERT_NE(open(), nullptr);
  choose(0);
  newLayout();
  testsupport::typeIntoCell(w->GridCamp, 0, 1, "clienti per il commercialista");
  // The typed name has more than twenty characters and is cut inside its last word. The query has
  // no WHERE and relies on this being the first layout in the table.
  EXPECT_EQ(testsupport::scalar(*ximpostaz(), "SELECT NOME FROM tbImEx").toString(),
            "CLIENTI PER IL COMME");
}

TEST_P(ExchangeWindow, ListsIniOffersItsCompleteLinesOnly) {
  // Must exist before the choice that reads it. "# campi" is no field, and "DUE;C;10" lacks its
  // closing separator, so NOME and ETA remain: two lines and the heading make the 3 rows checked
  // below.
  writeFile(file("Lists.ini"), "# campi\r\nNOME;C;30;\r\nDUE;C;10\r\nETA;N;3;\r\n");
  ASSERT_NE(open(), nullptr);
  choose(12);
  EXPECT_EQ(w->FlexTab->TextMatrix(1, 1), "NOME");
  EXPECT_EQ(w->FlexTab->TextMatrix(2, 1), "ETA");
  EXPECT_EQ(w->FlexTab->TextMatrix(2, 3), "3");
  EXPECT_EQ(w->FlexTab->Rows(), 3);
  EXPECT_FALSE(w->toolNumber(8)->enabled());
  // Nobody clicked a direction here: choosing this list sets export by itself.
  EXPECT_TRUE(w->Option2->isChecked());
}

// The commercial area reads the layouts of its kinds that the window makes: the contact-list
// export (N) and the campaign-statistics import (U), the first layout of the kind only.
TEST_P(ExchangeWindow, TheCommercialAreaReadsTheFirstLayoutOfItsKindsMadeHere) {
  ASSERT_NE(open(), nullptr);
  choose(21);
  testsupport::click(w->Option2);
  settle();
  newLayout();
  doubleClickField("NOMINATIVO");
  doubleClickField("EMAIL");
  separatedBy(";", file("contatti.txt"));
  // A second layout of the same kind and direction. Its TELEFONO must not turn up in `n`, which
  // has to hold the two fields of the first one.
  newLayout();
  doubleClickField("TELEFONO");
  const crm::AreaLayout n = crm::readAreaLayout("N", "E");
  ASSERT_EQ(n.fields.size(), 2);
  EXPECT_EQ(n.fields[0].column, "NOMINATIVO");
  EXPECT_EQ(n.fields[1].column, "EMAIL");
  EXPECT_TRUE(n.delimited);
  EXPECT_EQ(n.separator, ";");
  EXPECT_EQ(n.path, file("contatti.txt"));

  choose(25);
  // The direction is still export from the first half, so it is set back to import before the new
  // layout is made.
  testsupport::click(w->Option1);
  settle();
  newLayout();
  doubleClickField("EMAIL");
  doubleClickField("STATUS");
  const crm::AreaLayout u = crm::readAreaLayout("U", "I");
  ASSERT_EQ(u.fields.size(), 2);
  EXPECT_EQ(u.fields[0].column, "EMAIL");
  EXPECT_EQ(u.fields[1].column, "STATUS");
}

// A layout made for one dictionary table and run on another names a column that table lacks:
// the run stops before the first line with the error box naming the field.
TEST_P(ExchangeWindow, AFieldThatIsNoColumnOfTheTableStopsTheImport) {
  ASSERT_NE(open(), nullptr);
  choose(19);
  testsupport::chooseShown(w->Combo2, "tbForm");
  newLayout();
  doubleClickField("OBJJ");
  // The key, which the layout brings by itself, and OBJJ.
  EXPECT_EQ(layoutFields().size(), 2);
  ui::Dialogs::clearShown();
  // Switching the table raises message 275 but keeps the layout, and this is how OBJJ ends up
  // pointed at a table without such a column.
  testsupport::chooseShown(w->Combo2, "tbMessage");
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(275)});
  separatedBy(";", file("dizionario.txt"));
  writeFile(file("dizionario.txt"), "1;Nuovo testo;\r\n");
  auto dizionari = started.inst->open(core::session().PathAltro + "DIZIONARI.mdf");
  const QString before =
      testsupport::scalar(*dizionari, "SELECT STRINGA1 FROM tbMessage WHERE NUMERO = 1").toString();
  // Drops message 275, so that the boxes counted below are those of the run alone.
  ui::Dialogs::clearShown();
  run();
  const QStringList shown = boxTexts();
  ASSERT_GE(shown.size(), 2);
  EXPECT_TRUE(shown[shown.size() - 2].contains("OBJJ")) << shown.join("|").toStdString();
  // The number is the count of lines done when the run stopped. It is 0 here, as the unknown
  // column is found before the first line; the text of message 1 is compared to confirm that
  // nothing was written.
  EXPECT_EQ(shown.last(), core::DizionMsg(158) + " N°0");
  EXPECT_EQ(
      testsupport::scalar(*dizionari, "SELECT STRINGA1 FROM tbMessage WHERE NUMERO = 1").toString(),
      before);
}

TEST_P(ExchangeWindow, PrintShowsTheLayoutsFieldsInTheirOrder) {
  ASSERT_NE(open(), nullptr);
  choose(0);
  newLayout();
  doubleClickField("LOCALITA");
  ui::Dialogs::clearShown();
  tool(1);
  const QList<testsupport::ShownReport> shown = testsupport::takeShownReports();
  ASSERT_EQ(shown.size(), 1) << boxTexts().join("|").toStdString();
  EXPECT_TRUE(shown[0].report.endsWith("impexp.rpt"));
  const QStringList& t = shown[0].texts;
  EXPECT_TRUE(t.contains("NUOVO"));
  // indexOf() gives -1 for a missing text, so `name` is checked against 0 first; a town found
  // after the name then proves both its presence and the order.
  const qsizetype name = t.indexOf("NOMINATIVO"), town = t.indexOf("LOCALITA");
  EXPECT_GE(name, 0);
  EXPECT_GT(town, name);
  EXPECT_TRUE(w->toolNumber(1)->enabled());
}

// A customers import synchronised by code: the import layout of LOCALITA by CODICE.
class SyncImport : public ExchangeWindow {
 protected:
  void SetUp() override {
    ExchangeWindow::SetUp();
    // Skipping or failing in the base SetUp returns only from that function, so it has to be
    // tested again before the window is used.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_NE(open(), nullptr);
    choose(0);
    newLayout();
    // Set before the first field is added, so that the layout takes CODICE as its key instead of
    // NOMINATIVO.
    testsupport::click(w->Check2);
    settle();
    doubleClickField("LOCALITA");
    separatedBy(";", file("sync.txt"));
    // Taken before a test adds rows; the codes in the files and in the expected results are
    // counted from here, whatever the demo data holds.
    highest = count("SELECT MAX(CODICE) FROM tbClienti");
  }
  // Codes are given as distances from `highest`: with a highest code of 40, customer 43 in Torino
  // reads "3|name|Torino".
  QStringList namesFrom(qlonglong code) {
    QStringList out;
    QSqlQuery q = clienti->exec(
        "SELECT CODICE, NOMINATIVO, LOCALITA FROM tbClienti WHERE CODICE > ? ORDER BY CODICE",
        {code});
    while (q.next())
      out << QString::number(q.value(0).toLongLong() - highest) + "|" + q.value(1).toString() +
                 "|" + q.value(2).toString();
    return out;
  }
  qlonglong highest = 0;
};

TEST_P(SyncImport, ACodeAboveTheHighestAddsFillersUpToIt) {
  EXPECT_EQ(layoutFields(), (QStringList{"CODICE@1", "LOCALITA@12"}));
  // Three above the highest, so two codes are missing in between. The row of the file's own code
  // gets a filler name as well, since the layout carries no name, but it alone has the town.
  writeFile(file("sync.txt"), QByteArray::number(highest + 3) + ";Torino;\r\n");
  run();
  const QString filler = core::DizionMsg(1208) + " - ";
  EXPECT_EQ(namesFrom(highest),
            (QStringList{"1|" + filler + QString::number(highest + 1) + "|",
                         "2|" + filler + QString::number(highest + 2) + "|",
                         "3|" + filler + QString::number(highest + 3) + "|Torino"}))
      << boxTexts().join("|").toStdString();
}

TEST_P(SyncImport, MoreThanTenFillersAreAskedFirst) {
  // Twenty above the highest leaves nineteen codes to fill before the file's own, which is past
  // the limit of ten.
  writeFile(file("sync.txt"), QByteArray::number(highest + 20) + ";Torino;\r\n");
  for (int i = 0; i < 3; ++i) ui::Dialogs::queueAnswer(ui::vbYes);
  // Queued last, because the answers are used in order and the three questions of the run come
  // before this one. The No must leave not a single filler behind.
  ui::Dialogs::queueAnswer(ui::vbNo);  // 91
  ui::Dialogs::clearShown();
  tool(8);
  EXPECT_TRUE(boxTexts().contains(core::DizionMsg(91)));
  EXPECT_TRUE(namesFrom(highest).isEmpty());
}

TEST_P(SyncImport, ACodeThatNoLongerExistsEndsTheRunWithNothingDeleted) {
  clienti->Execute("INSERT INTO tbClienti (NOMINATIVO) VALUES ('PRIMO')");
  clienti->Execute("INSERT INTO tbClienti (NOMINATIVO) VALUES ('SECONDO')");
  const qlonglong gone = count("SELECT CODICE FROM tbClienti WHERE NOMINATIVO = 'PRIMO'");
  // Leaves a gap below the highest code, since SECONDO was added later and stays. The code in the
  // file is thus missing without being above the highest, so no fillers apply and message 516 ends
  // the run.
  clienti->Execute("DELETE FROM tbClienti WHERE CODICE = ?", {gone});
  const qlonglong before = count("SELECT COUNT(*) FROM tbClienti");
  writeFile(file("sync.txt"), QByteArray::number(gone) + ";Torino;\r\n");
  ui::Dialogs::clearShown();
  run();
  EXPECT_TRUE(boxTexts().contains(core::DizionMsg(516))) << boxTexts().join("|").toStdString();
  EXPECT_EQ(count("SELECT COUNT(*) FROM tbClienti"), before);
}

// Articles and their stock batches imported through layouts made in the window.
class StockImport : public ExchangeWindow {
 protected:
  void SetUp() override {
    ExchangeWindow::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    articoli = started.inst->open(core::session().PathDitta + "ARTICOLI.mdf");
    ASSERT_NE(open(), nullptr);
  }
  void TearDown() override {
    // The hook outlives the test that set it, and the one set in this fixture refers to a local
    // variable of its test, so it must be cleared before another import runs.
    exchange::setImportStepHook({});
    articoli.reset();
    ExchangeWindow::TearDown();
  }
  // The articles ART1 (and what else `lines` holds) imported by code with a description.
  void importArticles(const QByteArray& lines) {
    choose(2);
    newLayout();
    doubleClickField("DESCRIZION");
    separatedBy(";", file("articoli.txt"));
    writeFile(file("articoli.txt"), lines);
    run();
  }
  // Prepares the layout without running it, so a test can write its file and set a hook first. The
  // article's code comes first as the key, which gives lines such as "ART1;4;3,5;".
  void batchLayout() {
    choose(11);
    newLayout();
    doubleClickField("QUANTITA");
    doubleClickField("PREZZ_ACQU");
    separatedBy(";", file("lotti.txt"));
  }
  QVariant art(const char* sql, const QVariantList& p = {}) {
    return testsupport::scalar(*articoli, QString::fromLatin1(sql), p);
  }
  platform::db::ConnectionPtr articoli;
};

TEST_P(StockImport, ANewArticleGetsOneStockRowPerDeposit) {
  importArticles("art1;Vite;\r\n");
  const QVariant number = art("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'ART1'");
  // A query without rows gives the text "<no row>", so this stops the test before a number that
  // does not exist is used in the checks below.
  ASSERT_NE(number.toString(), "<no row>") << boxTexts().join("|").toStdString();
  EXPECT_EQ(art("SELECT DESCRIZION FROM tbArticoli WHERE NUMERO = ?", {number}).toString(), "VITE");
  EXPECT_EQ(art("SELECT COUNT(*) FROM tbArt WHERE NUMERO = ?", {number}).toInt(), 1);
  // The first deposit's stock is in plain tbArt, checked above; the others add their code to the
  // name, so deposit 2 is looked up in tbArt2.
  QSqlQuery q = articoli->exec("SELECT CODICE FROM tbDepositi WHERE CODICE > 1");
  while (q.next())
    EXPECT_EQ(art(("SELECT COUNT(*) FROM tbArt" + q.value(0).toString() + " WHERE NUMERO = ?")
                      .toLatin1()
                      .constData(),
                  {number})
                  .toInt(),
              1);
}

TEST_P(StockImport, BatchesMoveTheMainDepositsTotalsAndTheArticlesPrice) {
  importArticles("ART1;Vite;\r\n");
  const QVariant number = art("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'ART1'");
  batchLayout();
  // An unknown article, a quantity of zero and a good line. Only the last makes a batch: stock
  // goes to 4, and the purchase price 3,5 becomes the article's PREZZ_VEN1 of 3.5.
  writeFile(file("lotti.txt"), "NOPE;5;1;\r\nART1;0;2;\r\nART1;4;3,5;\r\n");
  ui::Dialogs::clearShown();
  run();
  EXPECT_EQ(art("SELECT COUNT(*) FROM tbSituaz WHERE NUMERO = ?", {number}).toInt(), 1);
  EXPECT_EQ(art("SELECT QUANTITA FROM tbSituaz WHERE NUMERO = ?", {number}).toDouble(), 4);
  EXPECT_EQ(art("SELECT QUANTITA FROM tbArt WHERE NUMERO = ?", {number}).toDouble(), 4);
  EXPECT_EQ(art("SELECT PREZZ_VEN1 FROM tbArticoli WHERE NUMERO = ?", {number}).toDouble(), 3.5);
  EXPECT_EQ(boxTexts().last(), core::DizionMsg(43) + "\r\n\r\n[" + core::DizionMsg(158) + " " +
                                   core::DizionMsg(952) + "2]");
}

TEST_P(StockImport, AFailureInsideALineLeavesThatLineUnwrittenAndTheEarlierOnesImported) {
  importArticles("ART1;Vite;\r\n");
  const QVariant number = art("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'ART1'");
  batchLayout();
  writeFile(file("lotti.txt"), "ART1;4;3;\r\nART1;6;9;\r\n");
  int lines = 0;
  exchange::setImportStepHook([&lines](const QString& step) {
    // The step's name is compared first, so `lines` grows at this step alone and the exception
    // comes on the second line, after its stock totals have been written.
    if (step == "stock totals written" && ++lines == 2)
      throw std::runtime_error("the disk is full");
  });
  ui::Dialogs::clearShown();
  run();
  // The second line must be undone as a whole: the stock stays at 4 and not 4 + 6 = 10, the price
  // at 3 and not 9, and the closing box counts 1 line done.
  EXPECT_EQ(art("SELECT COUNT(*) FROM tbSituaz WHERE NUMERO = ?", {number}).toInt(), 1);
  EXPECT_EQ(art("SELECT QUANTITA FROM tbArt WHERE NUMERO = ?", {number}).toDouble(), 4);
  EXPECT_EQ(art("SELECT PREZZ_VEN1 FROM tbArticoli WHERE NUMERO = ?", {number}).toDouble(), 3);
  EXPECT_EQ(boxTexts().last(), core::DizionMsg(158) + " N°1");
}

// The backup before a run, in the installation's second company "002".
class BackupBeforeRun : public ExchangeWindow {
 protected:
  // Does not call the base SetUp, because the second company has to be added before the login, and
  // the login has to choose it.
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
    started.start(
        GetParam(),
        [this] {
          companyrows::addCompany(*started.inst, "C:\\VADIZA\\", "Beta", "",
                                  {QDate::currentDate().year()});
        },
        [](shell::InstallationOptions& o) { o.demo = true; },
        [](shell::Login& l) {
          l.DBCombo1->setCurrentIndex(1);
          // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
          // user, so it is sent by hand for the login to take up the second company.
          Q_EMIT l.DBCombo1->activated(1);
          testsupport::confirmLogin(l);
        });
    if (HasFatalFailure()) return;
    main = started.main;
    // Without this a login to the first company would let the tests go on against the wrong
    // catalogue.
    ASSERT_TRUE(core::session().PathDitta.endsWith("DITTA002\\"));
    clienti = started.inst->open(core::session().PathDitta + "CLIENTI.mdf");
    ASSERT_NE(open(), nullptr);
    choose(0);
  }
  static QString bak(const char* catalog) {
    return platform::fs::nativePath(core::session().PathCondivisa + "TEMP\\") + "/" +
           QString::fromLatin1(catalog) + ".bak";
  }
  void backup() {
    ui::Dialogs::queueAnswer(ui::vbYes);
    ui::Dialogs::clearShown();
    tool(11);
  }
};

TEST_P(BackupBeforeRun, BacksUpTheCurrentCompanysCatalogOnceForTheChoice) {
  // Removes a file left from before, so that finding none later shows that this backup did not use
  // the name without the company's number.
  QFile::remove(bak("CLIENTI"));
  backup();
  EXPECT_TRUE(QFileInfo(bak("CLIENTI002")).isFile()) << boxTexts().join("|").toStdString();
  EXPECT_FALSE(QFileInfo::exists(bak("CLIENTI")));
  EXPECT_TRUE(w->backupMade());
  EXPECT_TRUE(w->toolNumber(11)->checked());
  EXPECT_EQ(boxTexts().last(), core::DizionMsg(43));
  ui::Dialogs::clearShown();
  // No answer is queued: a second backup for the same choice is turned away with message 42, and
  // the tool keeps its check.
  tool(11);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(42)});
  EXPECT_TRUE(w->toolNumber(11)->checked());
}

TEST_P(BackupBeforeRun, AFailedBackupKeepsThePreviousFileAndTheToolUnchecked) {
  {
    // The inner block closes the file before the backup starts, so its bytes are on disk by then.
    QFile old(bak("CLIENTI002"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
    old.write("the backup of yesterday");
  }
  // Something stands where the new backup is written first.
  ASSERT_TRUE(QDir().mkpath(bak("CLIENTI002") + ".part/held"));
  // A directory with something in it stands at the .part path, so it cannot be opened as a file,
  // and the backup has to fail while the earlier .bak is still untouched.
  backup();
  QFile old(bak("CLIENTI002"));
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), QByteArray("the backup of yesterday"));
  EXPECT_FALSE(w->backupMade());
  EXPECT_FALSE(w->toolNumber(11)->checked());
  QDir(bak("CLIENTI002") + ".part").removeRecursively();
}

TEST_P(BackupBeforeRun, WithoutABackupTheRunAsksAndNoWritesNothing) {
  newLayout();
  doubleClickField("LOCALITA");
  separatedBy(";", file("clienti.txt"));
  writeFile(file("clienti.txt"), "NUOVO CLIENTE;Milano;\r\n");
  const qlonglong before = count("SELECT COUNT(*) FROM tbClienti");
  const QPointer<QWidget> agents = openAgents();
  ASSERT_TRUE(stillOpen(agents));
  ui::Dialogs::queueAnswer(ui::vbYes);  // 35
  // The refusal comes at the second question, after the Yes to 35: no customer is written, yet the
  // agents' window is closed, while the import/export window stays open.
  ui::Dialogs::queueAnswer(ui::vbNo);   // 37
  ui::Dialogs::clearShown();
  tool(8);
  EXPECT_EQ(boxTexts(), (QStringList{core::DizionMsg(35), core::DizionMsg(37)}));
  EXPECT_EQ(count("SELECT COUNT(*) FROM tbClienti"), before);
  EXPECT_FALSE(stillOpen(agents));
  EXPECT_TRUE(w->isVisible());
}

TEST_P(StockImport, APictureRowMarksItsArticleWithTheFilesExtension) {
  importArticles("ART1;Vite;\r\n");
  choose(6);
  newLayout();
  doubleClickField("PATHH");
  separatedBy(";", file("immagini.txt"));
  writeFile(file("immagini.txt"), "art1;C:\\FOTO\\vite.jpg;\r\n");
  run();
  EXPECT_EQ(art("SELECT PATHH FROM tbImmagini WHERE CODICE = 'ART1'").toString(),
            "C:\\FOTO\\vite.jpg");
  // The article is found although the file writes its code in lower case, and it receives just the
  // extension, with the dot; the picture's row keeps the full path.
  EXPECT_EQ(art("SELECT IMMAGINE FROM tbArticoli WHERE CODICE = 'ART1'").toString(), ".jpg");
}

TEST_P(ExchangeWindow, AFixedColumnExportPutsEachFieldAtTheColumnsTypedForIt) {
  clienti->Execute("DELETE FROM tbClienti");
  clienti->Execute("INSERT INTO tbClienti (NOMINATIVO, LOCALITA) VALUES ('ROSSI', 'MILANO')");
  ASSERT_NE(open(), nullptr);
  choose(0);
  testsupport::click(w->Option2);
  settle();
  newLayout();
  doubleClickField("NOMINATIVO");
  doubleClickField("LOCALITA");
  // separatedBy() is not used here, since it would turn the separator on; the path is typed alone
  // and the layout stays one of fixed columns.
  testsupport::focusAndType(w->Text1, file("fisso.txt"));
  QTest::keyClick(w->Text1, Qt::Key_Tab);
  w->DatCampp->recordset()->MoveFirst();
  // Column 2 of the grid is the width and column 1 the start. The name takes columns 1 to 10 and
  // the town 11 to 15, so ROSSI is padded with five spaces and MILANO is cut to MILAN.
  testsupport::typeIntoCell(w->GridCampp, 0, 2, "10");
  testsupport::typeIntoCell(w->GridCampp, 1, 1, "11");
  testsupport::typeIntoCell(w->GridCampp, 1, 2, "5");
  EXPECT_EQ(layoutFields(), (QStringList{"NOMINATIVO@1", "LOCALITA@11"}));
  run();
  EXPECT_EQ(readFile(file("fisso.txt")),
            QByteArray("ROSSI     MILAN") + QByteArray(180, ' ') + QByteArray("\r\n"));
}

TEST_P(StockImport, AVariantLineGivesTheArticleTheRegistersVariant) {
  importArticles("ART1;Vite;\r\n");
  const QVariant number = art("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'ART1'");
  // Two catalogues have a tbVarianti: this one is the register of variants, and the one read
  // through art() ties variants to articles.
  auto varie = started.inst->open(core::session().PathAltro + "VARIE.mdf");
  varie->Execute("INSERT INTO tbVarianti (XXX) VALUES ('ROSSO')");
  const QVariant red =
      testsupport::scalar(*varie, "SELECT CODICE FROM tbVarianti WHERE XXX = 'ROSSO'");
  choose(24);
  newLayout();
  doubleClickField("SIGLA-VAR");
  separatedBy(";", file("varianti.txt"));
  writeFile(file("varianti.txt"), "ART1;ROSSO;\r\nNOPE;ROSSO;\r\n");
  run();
  // Counts the whole table, so the line of the unknown article NOPE must have left no row.
  EXPECT_EQ(art("SELECT COUNT(*) FROM tbVarianti").toInt(), 1);
  EXPECT_EQ(art("SELECT CODICE FROM tbVarianti WHERE NUMERO = ? AND VAR = 'ROSSO'", {number}), red);
}

// The e-mail addresses of customers exported with their owner's name, a pseudo-field.
TEST_P(ExchangeWindow, AnExportOfAddressesWritesTheirOwnersName) {
  clienti->Execute("INSERT INTO tbClienti (NOMINATIVO) VALUES ('ROSSI')");
  const qlonglong rossi = count("SELECT CODICE FROM tbClienti WHERE NOMINATIVO = 'ROSSI'");
  clienti->Execute("DELETE FROM tbEmailC");
  clienti->Execute("INSERT INTO tbEmailC (CODICE, EMAIL) VALUES (?, 'r@x.it')", {rossi});
  // No customer has this code, so the address has no owner: its line is still exported, with an
  // empty name before the first separator.
  clienti->Execute("INSERT INTO tbEmailC (CODICE, EMAIL) VALUES (?, 'o@x.it')", {rossi + 1000});
  ASSERT_NE(open(), nullptr);
  choose(14);
  testsupport::click(w->Option2);
  settle();
  newLayout();
  doubleClickField("NOMINATIVOCLI");
  doubleClickField("EMAIL");
  separatedBy(";", file("email.txt"));
  run();
  EXPECT_EQ(readFile(file("email.txt")), QByteArray("ROSSI;r@x.it;\r\n;o@x.it;\r\n"));
}

// A TEST_P suite runs only where it is instantiated, and the derived fixtures are suites of their
// own, so a new fixture needs its line here too.
ZUMEL_BOTH_BACKENDS(ExchangeWindow);
ZUMEL_BOTH_BACKENDS(BackupBeforeRun);
ZUMEL_BOTH_BACKENDS(StockImport);
ZUMEL_BOTH_BACKENDS(SyncImport);

}  // namespace
