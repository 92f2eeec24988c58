// The print dialog as a real window: preview without e-mail (the workstation's APPOGGIO PDF,
// opened), e-mail into MAIL under the document's code and number with its queue row written
// once and rewritten, the number rules, letters I and T, Esc, the missing MAIL folder, a PDF
// that was not made, the direct print, the module and copies settings and the data controls'
// errors.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QTimer>

#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dictionary_data.h"
#include "core/text/dizion.h"
#include "pickers/module.h"
#include "platform/db/datacontrol.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/toolbands.h"
#include "print/elabprvw.h"
#include "print/frmSModST.h"
#include "print/module.h"
#include "tests/print/pdfprint_fixture.h"

namespace {

namespace pp = platform::print;
namespace db = platform::db;
namespace ui = platform::ui;
using pdfprinttest::PdfPrintTest;

// What a run of ElabPrvw gave back.
struct DialogOutcome {
  // ElabPrvw returns 0 when the caller may go on printing and -1 when the user left the dialog or
  // its preparation failed. The direct print and the PDF paths share the 0, so options and
  // openFlag tell them apart.
  int result = 0;
  // Set by the timer in run() once the dialog is found on screen, so false means that ElabPrvw
  // returned before opening its window.
  bool shown = false;
  // Goes in as module 1 and comes back as the module picked in Combo3; the direct print test gets
  // 2 here.
  int moduleNumber = 1;
  // In and out: the document's language code selects an entry of Combo1, and the code of the entry
  // chosen at the end replaces it.
  QString language;
  // The printer to go back to. While a PDF is prepared the writer is current, and DownDriverPDF
  // needs this name to make "Ufficio" current again.
  QString printerName;
  // -1 for a preview that is opened once the PDF is finished, 0 for e-mail, for direct print and
  // when nothing was prepared.
  int openFlag = 0;
  // Null unless a PDF was prepared, so a direct print, an Esc and a failed preparation all leave
  // it empty.
  print::PdfOptionsPtr options;
  print::PdfDriverPtr driver;
};

// Fills the installation with two-module forms for the letters F, P, I, T and D and with two mail
// texts. Tests go through run(), which opens the dialog by ElabPrvw and plays it from inside, and
// then through printAndEnd(), which finishes the job that ElabPrvw left open.
class PrintDialogTest : public PdfPrintTest {
 protected:
  void SetUp() override {
    PdfPrintTest::SetUp();
    print::registerModule();
    pickers::registerModule();
    // The user number becomes part of the preview's file name (APPOGGIO7.PDF) and of its folder
    // (WS01-7), so previewPdf() and the folder check depend on this 7.
    core::session().NumUtente = 7;
    ximpostaz = inst->open(core::session().PathDitta + "XIMPOSTAZ.mdf");
    // The tests compare whole tables and row counts, so rows that came with the installation have
    // to go first.
    ximpostaz->Execute("DELETE FROM tbMConf");
    ximpostaz->Execute("DELETE FROM tbMConf1");
    ximpostaz->Execute("DELETE FROM tbMail");
    ximpostaz->Execute("DELETE FROM tbMailLoc");
    for (const char* l : {"F", "P", "I", "T", "D"}) {
      // TOTMOD is 2 while just module 1 gets a row in tbMConf below. The dialog therefore offers
      // two modules, and picking the second shows a message unless the test has added its row.
      ximpostaz->Execute(
          "INSERT INTO tbMConf1 (CNT1, TOTMOD, STRINGA1, STRINGA2) VALUES (?, 2, 'Fatture', "
          "'Invoices')",
          {QString::fromLatin1(l)});
      ximpostaz->Execute(
          "INSERT INTO tbMConf (MODD, CNT1, PRVW, TIPOSTAMP1, NUMCOPIE, SALTOPGMAN, NOTE) VALUES "
          "(1, ?, -1, 'Ufficio', 1, 0, 'Carta intestata')",
          {QString::fromLatin1(l)});
    }
    // run() gives the first address the default subject 2, so "Sollecito" is the text expected
    // before anything is changed. Two rows also make 2 the maximum of VScroll1.
    ximpostaz->Execute(
        "INSERT INTO tbMailLoc (SQZ, OGGETTO, NOTE) VALUES (1, 'Fattura', 'Gentile "
        "cliente'), (2, 'Sollecito', 'Le ricordiamo')");
    // ElabPrvw does not create this folder itself: without it an e-mail ends with message 10 and
    // result -1.
    ASSERT_TRUE(platform::fs::makePath(mailFolder()));
  }
  void TearDown() override {
    // The connection came from the base fixture's installation, so this reference to it is dropped
    // before the base class takes the installation down.
    ximpostaz.reset();
    PdfPrintTest::TearDown();
  }

  static QString mailFolder() { return core::session().PathCondivisa + "MAIL"; }
  QString previewPdf() const { return native(print::previewFolder() + "\\APPOGGIO7.PDF"); }

  // A document header (NUMERO, DATA, CODICE_CF, NOMIN_CF).
  static db::RecordsetPtr header(const QString& numero, int party = 12) {
    // The recordset lives in memory without a connection, so its fields must be appended before
    // Open, and the values count as a row after AddNew and Update. NUMERO is text so that leading
    // zeros reach the code under test. There is no NUMERO_DOC or NUMEROBIS field, which keeps the
    // mail names here to code, number, year and party.
    auto rs = db::Recordset::create();
    rs->appendField("NUMERO", db::FieldType::Text, 20);
    rs->appendField("DATA", db::FieldType::Text, 8);
    rs->appendField("CODICE_CF", db::FieldType::Integer);
    rs->appendField("NOMIN_CF", db::FieldType::Text, 60);
    rs->Open();
    rs->AddNew();
    rs->fields()["NUMERO"].setValue(numero);
    // Day, month and four-digit year; the mail file name takes the last two digits, hence the
    // "-26-" in the expected names.
    rs->fields()["DATA"].setValue(QStringLiteral("15032026"));
    rs->fields()["CODICE_CF"].setValue(party);
    rs->fields()["NOMIN_CF"].setValue(QStringLiteral("Rossi Impianti"));
    rs->Update();
    return rs;
  }
  db::RecordsetPtr moduleSet(const QString& letter) const {
    // One row per letter, holding the number of modules and their Italian and English names.
    auto rs = db::Recordset::create();
    rs->Open("SELECT * FROM tbMConf1 WHERE CNT1 = '" + letter + "'", ximpostaz);
    return rs;
  }
  db::RecordsetPtr moduleRow(const QString& letter) const {
    auto rs = db::Recordset::create();
    // Asks for module 1, the number that moduleNumber starts with; the two have to agree when the
    // dialog opens.
    rs->Open(
        "SELECT MODD, CNT1, PRVW, TIPOSTAMP1, NUMCOPIE, SALTOPGMAN, NOTE, SQZ FROM tbMConf "
        "WHERE MODD = 1 AND CNT1 = '" +
            letter + "'",
        ximpostaz);
    return rs;
  }

  // Runs ElabPrvw for `letter` and document `numero` while `act` plays the dialog once shown
  // (a dialog still open afterwards is left with "Uscita").
  DialogOutcome run(const QString& letter, const QString& numero, const QStringList& addresses,
                    const std::function<void(print::frmSModST&)>& act, int party = 12,
                    const QString& language = QString()) {
    DialogOutcome out;
    out.language = language;
    // ElabPrvw blocks until its modal window closes, so the dialog can only be played from within
    // its event loop. The timer is started before the call and fires once that loop runs. If
    // ElabPrvw returns without one, the timer is destroyed unfired at the end of run() and
    // out.shown stays false.
    QTimer player;
    player.setSingleShot(true);
    QObject::connect(&player, &QTimer::timeout, [&] {
      // A message box or no window at all gives null here, and then the actions are not played on
      // the wrong window.
      auto* w = qobject_cast<print::frmSModST*>(QApplication::activeModalWidget());
      if (!w) return;
      out.shown = true;
      act(*w);
      // An action that fails to close the dialog would leave ElabPrvw waiting for ever, so the
      // test is marked as failed and the window closed by its exit tool.
      if (w->isVisible()) {
        ADD_FAILURE() << "the print dialog stayed open";
        w->ActiveBar21_ToolClick("Uscita");
      }
    });
    player.start(0);
    // The names and the default subject numbers run parallel to the addresses: "Mario Rossi" with
    // subject 2 belongs to the first, "Anna Bianchi" with 0 to the second. The language, options,
    // driver, printer name and flag are filled in by the call.
    out.result = print::ElabPrvw(letter, 2, out.moduleNumber, addresses,
                                 {"Mario Rossi", "Anna Bianchi"}, {2, 0}, out.language,
                                 moduleSet(letter), moduleRow(letter), header(numero, party),
                                 out.options, out.driver, out.printerName, out.openFlag);
    return out;
  }
  // Prints a line into what the dialog prepared and ends the job.
  static void printAndEnd(DialogOutcome& out, const QString& text) {
    // The text must be printed while the writer is still current. DownDriverPDF then closes the
    // PDF and brings back the printer named in out.printerName, so files and queue rows are
    // checked after this and not before.
    printLine(text);
    print::DownDriverPDF(out.options, out.driver, out.printerName, out.openFlag, nullptr);
  }
  QStringList queueRows() const {
    QStringList rows;
    auto rs = db::Recordset::create();
    // Ordered by SQZ, so a row added by the dialog comes after those a test inserted and can be
    // read with last().
    rs->Open(
        "SELECT TIPO_DOC, NUMDOC, CODICE_CF, NOMIN_CF, DATADOC, EMAIL, OGGETTO, NOTE, RUN "
        "FROM tbMail ORDER BY SQZ",
        ximpostaz);
    for (; !rs->eof(); rs->MoveNext()) {
      QStringList cells;
      for (int i = 0; i < rs->fields().Count(); ++i) cells << rs->field(i).toString();
      rows << cells.join('|');
    }
    return rows;
  }
  // As the user clicks a tool (a check tool switches itself).
  static void click(print::frmSModST& w, const QString& tool) { w.tool(tool)->click(); }

  // Shared by the tests and by the recordsets handed to ElabPrvw, so rows a test inserts are seen
  // by the dialog and the other way round.
  db::ConnectionPtr ximpostaz;
};

TEST_P(PrintDialogTest, PreviewWithoutAddressWritesAndOpensTheWorkstationsPdf) {
  DialogOutcome out = run("F", "1234", {}, [&](print::frmSModST& w) {
    EXPECT_EQ(w.windowTitle(), core::DizionMsg(1194));
    // With an empty address list the e-mail tool is off and disabled, and the mail texts are not
    // even loaded into DatMailLoc.
    EXPECT_FALSE(w.tool("E-mail")->enabled());
    EXPECT_FALSE(w.tool("E-mail")->checked());
    EXPECT_EQ(w.tool("Anteprima")->caption(), core::DizionMsg(960));
    EXPECT_FALSE(w.DatMailLoc->recordset());
    // Two entries because TOTMOD is 2, although module 2 has no row.
    EXPECT_EQ(w.Combo3->count(), 2);
    EXPECT_EQ(w.DBCombo1->currentText(), "Fatture");
    EXPECT_EQ(w.Text3->text(), "Carta intestata");
    EXPECT_EQ(w.Combo2->currentText(), "Ufficio");
    // F7 does the same as the "Anteprima" tool.
    QTest::keyClick(&w, Qt::Key_F7);
  });
  ASSERT_TRUE(out.shown);
  ASSERT_EQ(out.result, 0);
  EXPECT_EQ(out.openFlag, -1);
  EXPECT_EQ(out.printerName, "Ufficio");
  // Between ElabPrvw and DownDriverPDF the writer is the current printer; that is how the caller's
  // ordinary Print calls end up in the PDF.
  EXPECT_EQ(current(), "PDFCreator");
  printAndEnd(out, "Anteprima fattura");
  EXPECT_EQ(current(), "Ufficio");
  EXPECT_EQ(pageTexts(previewPdf()), QStringList({"Anteprima fattura"}));
  // The preview lies in the workstation's and user's own folder.
  EXPECT_TRUE(previewPdf().contains("/WS01-7/")) << previewPdf().toStdString();
  const QStringList args = argumentsOf("xdg-open");
  // The size is checked first because args[0] is read next, and because one argument means one
  // file handed to the opener. Canonical paths are compared since the same file may be spelled in
  // two ways.
  ASSERT_EQ(args.size(), 1);
  EXPECT_EQ(QFileInfo(args[0]).canonicalFilePath(), QFileInfo(previewPdf()).canonicalFilePath());
  EXPECT_TRUE(queueRows().isEmpty());
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('\n').toStdString();
}

TEST_P(PrintDialogTest, EmailWritesTheMailPdfAndOneQueueRowRewrittenNextTime) {
  // Called twice for the same document with another address and subject. The second call has to
  // overwrite the first PDF and the first row instead of adding to them.
  auto mail = [&](const QString& address, int subject) {
    DialogOutcome out = run("F", "1234", {"info@rossi.it", address}, [&](print::frmSModST& w) {
      EXPECT_TRUE(w.tool("E-mail")->checked());
      EXPECT_EQ(w.tool("Anteprima")->caption(), core::DizionMsg(961));
      ASSERT_TRUE(w.DatMailLoc->recordset());
      EXPECT_EQ(w.VScroll1->maximum(), 2);
      // The first address's default subject is number 2.
      EXPECT_EQ(w.Text4->text(), "2");
      EXPECT_EQ(w.Label4->text(), "Mario Rossi");
      w.Combo4->setCurrentIndex(address == "info@rossi.it" ? 0 : 1);
      w.VScroll1->setValue(subject);
      click(w, "Anteprima");
    });
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(out.openFlag, 0);
    printAndEnd(out, "Fattura " + address);
  };
  mail("info@rossi.it", 2);
  // The name is built as code FTVE, number 1234, year 26 from DATA and party 12.
  EXPECT_EQ(pageTexts(native(mailFolder() + "\\FTVE1234-26-12.PDF")),
            QStringList({"Fattura info@rossi.it"}));
  // Subject 2 of tbMailLoc supplies both the subject and the note, and the written row carries RUN
  // 1.
  EXPECT_EQ(queueRows(), QStringList({"FTVE|1234|12|Rossi Impianti|15032026|info@rossi.it|"
                                      "Sollecito|Le ricordiamo|1"}));
  mail("amm@rossi.it", 1);
  EXPECT_EQ(pageTexts(native(mailFolder() + "\\FTVE1234-26-12.PDF")),
            QStringList({"Fattura amm@rossi.it"}));
  // Still one row: address, subject and note are replaced, the document's own cells stay as they
  // were.
  EXPECT_EQ(queueRows(), QStringList({"FTVE|1234|12|Rossi Impianti|15032026|amm@rossi.it|"
                                      "Fattura|Gentile cliente|1"}));
  // Never opened, and the preview folder stays empty.
  EXPECT_EQ(untakenCalls("xdg-open"), 0);
  EXPECT_FALSE(QFileInfo::exists(previewPdf()));
  EXPECT_EQ(current(), "Ufficio");
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('\n').toStdString();
}

TEST_P(PrintDialogTest, QuoteNumberLosesItsLeadingZeros) {
  // The number goes through as a plain number for letter P: "000123" becomes 123 in the file name
  // and in NUMDOC alike, so row and file keep matching.
  DialogOutcome out =
      run("P", "000123", {"info@rossi.it"}, [&](print::frmSModST& w) { click(w, "Anteprima"); });
  ASSERT_EQ(out.result, 0);
  printAndEnd(out, "Preventivo");
  EXPECT_EQ(pageTexts(native(mailFolder() + "\\PREV123-26-12.PDF")), QStringList({"Preventivo"}));
  ASSERT_EQ(queueRows().size(), 1);
  EXPECT_TRUE(queueRows()[0].startsWith("PREV|123|12|"));
}

TEST_P(PrintDialogTest, LettersIAndTFindTheirRowByCodeAndNumberAlone) {
  struct Case {
    const char* letter;
    const char* code;
    int rowsAfter;  // a row of another counterparty is rewritten only for I and T
  };
  for (const Case& c : {Case{"I", "DDTD", 1}, Case{"T", "DDTT", 1}, Case{"D", "DDT", 2}}) {
    SCOPED_TRACE(c.letter);
    // Without this the rows of the previous letter would add to the count.
    ximpostaz->Execute("DELETE FROM tbMail");
    ximpostaz->Execute(
        "INSERT INTO tbMail (TIPO_DOC, NUMDOC, CODICE_CF, EMAIL, RUN) VALUES (?, '0042', 99, "
        "'old@x.it', 0)",
        {QString::fromLatin1(c.code)});
    DialogOutcome out = run(
        c.letter, "0042", {"new@x.it"}, [&](print::frmSModST& w) { click(w, "Anteprima"); }, 5);
    ASSERT_EQ(out.result, 0);
    printAndEnd(out, "Bolla");
    const QStringList rows = queueRows();
    ASSERT_EQ(rows.size(), c.rowsAfter);
    // The party in the row is now 5, so a rewritten row has taken over the new document's party as
    // well as its address.
    EXPECT_TRUE(rows.last().startsWith(QString::fromLatin1(c.code) + "|0042|5|"))
        << rows.last().toStdString();
    EXPECT_TRUE(rows.last().contains("|new@x.it|"));
  }
}

TEST_P(PrintDialogTest, EscapeReturnsMinusOneAndWritesNothing) {
  // An address is given, so the dialog opens in e-mail mode; leaving it there must still create
  // neither file nor row.
  DialogOutcome out = run("F", "1234", {"info@rossi.it"},
                          [&](print::frmSModST& w) { QTest::keyClick(&w, Qt::Key_Escape); });
  ASSERT_TRUE(out.shown);
  EXPECT_EQ(out.result, -1);
  EXPECT_FALSE(out.options);
  EXPECT_EQ(out.openFlag, 0);
  EXPECT_EQ(current(), "Ufficio");
  EXPECT_TRUE(queueRows().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(native(mailFolder() + "\\FTVE1234-26-12.PDF")));
}

TEST_P(PrintDialogTest, MissingMailFolderShowsMessage10AndQueuesNothing) {
  // Removed after SetUp made it. The check comes once the user confirms, and it must leave
  // "Ufficio" current and no options behind.
  ASSERT_TRUE(QDir(native(mailFolder())).removeRecursively());
  DialogOutcome out =
      run("F", "1234", {"info@rossi.it"}, [&](print::frmSModST& w) { click(w, "Anteprima"); });
  EXPECT_EQ(out.result, -1);
  EXPECT_FALSE(out.options);
  EXPECT_EQ(boxTexts(),
            QStringList({core::DizionMsg(10) + " [ElabPrvw()]\r\n\r\n[" + mailFolder() + "]"}));
  EXPECT_TRUE(queueRows().isEmpty());
  EXPECT_EQ(current(), "Ufficio");
}

TEST_P(PrintDialogTest, QueueRowHeldElsewhereStopsTheEmail) {
  ximpostaz->Execute(
      "INSERT INTO tbMail (TIPO_DOC, NUMDOC, CODICE_CF, EMAIL, RUN) VALUES ('FTVE', '1234', 12, "
      "'old@x.it', 0)");
  auto held = db::Recordset::create();
  held->Open("SELECT * FROM tbMail WHERE NUMDOC = '1234'", ximpostaz);
  int heldFlag = 0;
  // The lock has to succeed, or the dialog would find the row free and the test would prove
  // nothing. heldFlag is kept because SBlockDBAdo needs it to release the row.
  ASSERT_EQ(core::BlockDBAdo(1, held, QStringLiteral("SQZ"), heldFlag), 0);
  DialogOutcome out =
      run("F", "1234", {"info@rossi.it"}, [&](print::frmSModST& w) { click(w, "Anteprima"); });
  EXPECT_EQ(out.result, -1);
  EXPECT_FALSE(out.options);
  // One message, that of the lock, and no PDF is begun.
  EXPECT_EQ(boxes().size(), 1u);
  EXPECT_EQ(current(), "Ufficio");
  core::SBlockDBAdo(held, true, heldFlag);
  // The row is as inserted, RUN 0 included: a failed lock must not leave it half rewritten.
  EXPECT_EQ(queueRows(), QStringList({"FTVE|1234|12|||old@x.it|||0"}));
  EXPECT_FALSE(QFileInfo::exists(native(mailFolder() + "\\FTVE1234-26-12.PDF")));
}

TEST_P(PrintDialogTest, NoQueueRowWhenThePdfWasNotMade) {
  DialogOutcome out =
      run("F", "1234", {"info@rossi.it"}, [&](print::frmSModST& w) { click(w, "Anteprima"); });
  // The dialog itself succeeded, so what follows concerns the end of the job alone.
  ASSERT_EQ(out.result, 0);
  // The caller printed nothing (its run stopped): the job ends without a PDF.
  print::DownDriverPDF(out.options, out.driver, out.printerName, out.openFlag, nullptr);
  // A row without its PDF would queue an e-mail with nothing to attach, so the row depends on the
  // file having been made.
  EXPECT_TRUE(queueRows().isEmpty());
  EXPECT_EQ(current(), "Ufficio");
}

TEST_P(PrintDialogTest, QueueThatCannotBeReadStopsThePrint) {
  // The schema is brought up to date once per process: a table dropped afterwards stays gone.
  ximpostaz->Execute("DROP TABLE tbMail");
  DialogOutcome out =
      run("F", "1234", {"info@rossi.it"}, [&](print::frmSModST& w) { click(w, "Anteprima"); });
  // The queue is read before the window opens, so the user sees one message and no dialog.
  EXPECT_FALSE(out.shown);
  EXPECT_EQ(out.result, -1);
  EXPECT_EQ(boxes().size(), 1u);
  EXPECT_EQ(current(), "Ufficio");
}

TEST_P(PrintDialogTest, DirectPrintOnTheChosenModulesPrinter) {
  // Gives module 2 the row it lacks in SetUp, with the writer as its printer, 3 copies and the
  // page break on.
  ximpostaz->Execute(
      "INSERT INTO tbMConf (MODD, CNT1, PRVW, TIPOSTAMP1, NUMCOPIE, SALTOPGMAN, NOTE) VALUES "
      "(2, 'F', -1, 'PDFCreator', 3, -1, 'Modulo bianco')");
  DialogOutcome out = run("F", "1234", {"info@rossi.it"}, [&](print::frmSModST& w) {
    // Index 1 is module 2. Picking it loads the module's row at once, its printer included, which
    // is why the current printer is checked straight away.
    w.Combo3->setCurrentIndex(1);
    EXPECT_EQ(current(), "PDFCreator");
    EXPECT_EQ(w.Text3->text(), "Modulo bianco");
    EXPECT_EQ(w.tool("NumCopie")->text(), "3");
    EXPECT_TRUE(w.tool("Salto Pag.")->checked());
    // On the PDF writer the printer's own settings are not offered.
    EXPECT_FALSE(w.tool("Stampa")->enabled());
    EXPECT_FALSE(w.Frame1->isEnabled());
    // The list of printers acts at once as well: the module keeps its row, but the printer chosen
    // here is the one used.
    w.Combo2->setCurrentIndex(w.Combo2->findText("Ufficio"));
    EXPECT_EQ(current(), "Ufficio");
    EXPECT_TRUE(w.tool("Stampa")->enabled());
    // F8 prints directly. Although an address was given, no options are made and no queue row is
    // written.
    QTest::keyClick(&w, Qt::Key_F8);
  });
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.moduleNumber, 2);
  EXPECT_FALSE(out.options);
  EXPECT_EQ(out.openFlag, 0);
  EXPECT_EQ(current(), "Ufficio");
  EXPECT_TRUE(queueRows().isEmpty());
}

// The language of the article descriptions, from the installation's dictionary: the
// document's language chosen first, and the code of the language the user picks handed back
// for the rows (the rows area prints the descriptions of that code, ContentTest).
TEST_P(PrintDialogTest, TheLanguageListGivesTheCodeOfTheChosenLanguage) {
  core::Session& s = core::session();
  auto dict = inst->open(s.PathAltro + "DIZIONARI.mdf");
  ASSERT_TRUE(core::loadDictionary(*dict, core::dictionaryDataDir(), nullptr).isEmpty());
  dict.reset();
  // Must succeed before the cases run, since the captions and language names they expect come from
  // the dictionary just loaded; DizionAC(0) at the end is its counterpart.
  ASSERT_EQ(core::DizionAC(1), 0);
  struct Case {
    const char* dictionary;
    const char* column;
    // The code handed to ElabPrvw: "EN" selects entry 1, "DE" entry 3 and an empty code entry 0,
    // "Default".
    const char* documentLanguage;
    QStringList items;
    int preselected;
    // The entry picked by the user: 2 is French in either dictionary and gives "FR", 0 gives an
    // empty code.
    int chosen;
    const char* code;
    const char* caption;
  };
  const Case cases[] = {
      {"Default",
       "1",
       "EN",
       {"Default", "Inglese", "Francese", "Tedesco", "Spagnolo"},
       1,
       2,
       "FR",
       "Stampa Documento"},
      {"English",
       "2",
       "DE",
       {"Default", "English", "French", "German", "Spanish"},
       3,
       2,
       "FR",
       "Print document"},
      {"English",
       "2",
       "",
       {"Default", "English", "French", "German", "Spanish"},
       0,
       0,
       "",
       "Print document"},
  };
  for (const Case& c : cases) {
    // The dictionary language is set apart from the document's language: the first changes the
    // captions and the names in the list, the second the entry selected in it.
    s.Dizionario = QString::fromLatin1(c.dictionary);
    s.ColLingua = QString::fromLatin1(c.column);
    DialogOutcome out = run(
        "F", "1234", {},
        [&](print::frmSModST& w) {
          EXPECT_EQ(w.windowTitle(), QString::fromUtf8(c.caption)) << c.dictionary;
          QStringList items;
          for (int i = 0; i < w.Combo1->count(); ++i) items << w.Combo1->itemText(i);
          EXPECT_EQ(items, c.items) << c.dictionary;
          EXPECT_EQ(w.Combo1->currentIndex(), c.preselected) << c.dictionary;
          w.Combo1->setCurrentIndex(c.chosen);
          QTest::keyClick(&w, Qt::Key_F8);
        },
        12, QString::fromLatin1(c.documentLanguage));
    EXPECT_EQ(out.result, 0) << c.dictionary;
    EXPECT_EQ(out.language, QString::fromLatin1(c.code)) << c.dictionary;
  }
  // The session is shared by the whole process, so the language has to be put back for the tests
  // that follow.
  s.Dizionario = QStringLiteral("Default");
  s.ColLingua = QStringLiteral("1");
  core::DizionAC(0);
}

TEST_P(PrintDialogTest, ModuleSettingsAreWrittenAtOnce) {
  DialogOutcome out = run("F", "1234", {}, [&](print::frmSModST& w) {
    click(w, "Salto Pag.");
    EXPECT_TRUE(w.tool("Salto Pag.")->checked());
    // Setting the text from code is followed by an explicit call of the change handler. A count of
    // 0 is raised to 1, the smallest number of copies.
    w.tool("NumCopie")->setText("0");
    w.Copies_Change();
    EXPECT_EQ(w.tool("NumCopie")->text(), "1");
    w.tool("NumCopie")->setText("4");
    w.Copies_Change();
    // A module number without its row.
    w.Combo3->setCurrentIndex(1);
    // Leaving with the exit tool gives -1, yet the values read below are the new ones: they were
    // stored when changed and not on confirmation.
    click(w, "Uscita");
  });
  EXPECT_EQ(out.result, -1);
  auto rs = db::Recordset::create();
  rs->Open("SELECT SALTOPGMAN, NUMCOPIE FROM tbMConf WHERE CNT1 = 'F' AND MODD = 1", ximpostaz);
  // Compared with zero and not with 1, because a true value is stored as -1 in these tables.
  EXPECT_NE(rs->field("SALTOPGMAN").Value().toInt(), 0);
  EXPECT_EQ(rs->field("NUMCOPIE").Value().toInt(), 4);
  // The one message is that of the missing module 2 row; the changes to module 1 raised none.
  EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(543) + "'2')!"}));
}

TEST_P(PrintDialogTest, OrientationAndPrinterSetUp) {
  int setUps = 0;
  // Answers in place of the printer's set-up window: false means cancelled, true accepted. The
  // function refers to the local counter, so it is removed again before an assertion can end the
  // test.
  pp::setSetUpAnswer([&](pp::Printer& printer) {
    // The first set-up is cancelled, the second turns the page.
    if (++setUps == 1) return false;
    printer.setOrientation(pp::Printer::vbPRORLandscape);
    return true;
  });
  DialogOutcome out = run("F", "1234", {}, [&](print::frmSModST& w) {
    EXPECT_TRUE(w.Option1->isChecked());
    click(w, "Propriet\u00e0");
    // After the cancelled set-up the buttons still show portrait; after the accepted one they
    // follow the printer to landscape.
    EXPECT_TRUE(w.Option1->isChecked());
    click(w, "Propriet\u00e0");
    EXPECT_TRUE(w.Option2->isChecked());
    w.Option1->click();
    EXPECT_EQ(pp::currentPrinter().Orientation(), pp::Printer::vbPRORPortrait);
    w.Option2->click();
    // With no printer in the list the third click shows message 27 and does not reach the set-up,
    // so the counter stays at 2. The preview still works afterwards.
    w.Combo2->clear();
    click(w, "Propriet\u00e0");
    click(w, "Anteprima");
  });
  pp::setSetUpAnswer(nullptr);
  EXPECT_EQ(setUps, 2);
  EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(27)}));
  ASSERT_EQ(out.result, 0);
  printAndEnd(out, "Orizzontale");
  const QSizeF size = pageSize(previewPdf());
  // Option2 was clicked last, so landscape must have carried over from the paper printer to the
  // writer.
  EXPECT_GT(size.width(), size.height());
  // The current printer outlives the test, so it is turned back to portrait.
  pp::currentPrinter().setOrientation(pp::Printer::vbPRORPortrait);
}

TEST_P(PrintDialogTest, DataControlErrorsShowTheirNumberAndText) {
  // Built without ElabPrvw or a recordset: only the data control's error handling is needed.
  print::frmSModST w;
  // Both errors go through attempt(), but just one box is expected: 383 is passed over in silence
  // and 3021 is shown with its number and text.
  for (int number : {383, 3021}) {
    w.DatMailLoc->attempt([&] {
      throw db::DbError(db::DbErrorKind::Other, number, QStringLiteral("Nessun record corrente"));
    });
  }
  EXPECT_EQ(boxTexts(), QStringList({"[Error] 3021 - Nessun record corrente"}));
}

// The dialog tests are written with TEST_P, so they get their parameter and come into being here.
ZUMEL_BOTH_BACKENDS(PrintDialogTest);

// ---- The names of mail files ---------------------------------------------------------------

struct MailNameCase {
  const char* name;
  const char* letter;
  QString numero;
  const char* code;
  const char* number;
};

class MailNames : public ::testing::TestWithParam<MailNameCase> {};

TEST_P(MailNames, CodeAndNumberOfTheQueueRowAndFile) {
  const MailNameCase& c = GetParam();
  // The expected names depend on these two: user 3 gives APPOGGIO3 for letter C, and the working
  // date 150326 is the number for letter V.
  core::session().NumUtente = 3;
  core::session().DataLogin = "150326";
  EXPECT_EQ(print::mailDocumentCode(c.letter), c.code);
  EXPECT_EQ(print::mailDocumentNumber(c.letter, c.numero), c.number);
}

// Documents of the same number in two series, years or counterparties, or two documents of the
// same table, get PDFs of their own in the mail folder.
TEST(MailFileNames, TellDocumentsOfTheSameNumberApart) {
  struct Header {
    const char* numerobis;
    const char* data;
    int party;
    // Stored in NUMERO_DOC, the field that separates two documents whose number, series, year and
    // party are all the same.
    int key;
  };
  const auto name = [](const Header& h) {
    auto rs = db::Recordset::create();
    rs->appendField("NUMERO_DOC", db::FieldType::Integer);
    rs->appendField("NUMERO", db::FieldType::Text, 20);
    rs->appendField("NUMEROBIS", db::FieldType::Text, 10);
    rs->appendField("DATA", db::FieldType::Text, 8);
    rs->appendField("CODICE_CF", db::FieldType::Integer);
    rs->Open();
    rs->AddNew();
    rs->fields()["NUMERO_DOC"].setValue(h.key);
    // Fixed at 12, so any difference between two names comes from the other four fields.
    rs->fields()["NUMERO"].setValue(QStringLiteral("12"));
    rs->fields()["NUMEROBIS"].setValue(QString::fromLatin1(h.numerobis));
    rs->fields()["DATA"].setValue(QString::fromLatin1(h.data));
    rs->fields()["CODICE_CF"].setValue(h.party);
    rs->Update();
    return print::mailFileName("FTVE", "12", rs);
  };
  // An empty series leaves no part and no extra dash: FTVE and 12, then year 25, party 7 and key
  // 31.
  EXPECT_EQ(name({"", "15032025", 7, 31}), "FTVE12-25-7-31");
  // The slash of the series "A/" is dropped, and a date with a two-digit year gives the same 25 as
  // the eight-character one.
  EXPECT_EQ(name({"A/", "150325", 7, 31}), "FTVE12-A-25-7-31");
  // The first name is the base and each of the others changes one field: series, year, party and
  // key in turn. A set as large as the list means that no two are equal.
  const QStringList names = {name({"", "15032025", 7, 31}), name({"B", "15032025", 7, 31}),
                             name({"", "15032026", 7, 31}), name({"", "15032025", 8, 31}),
                             name({"", "15032025", 7, 32})};
  EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size())
      << names.join(' ').toStdString();
  // Without a header the name is the code and number.
  EXPECT_EQ(print::mailFileName("PART", "150326", nullptr), "PART150326");
}

// The name of a document's own PDF: kind, number with its series, and year; characters that a
// file system refuses are left out, so the name never reaches another folder.
struct DocumentNameCase {
  const char* name;
  const char* kind;
  const char* letter;
  // Variants, so that a case can store a null as well as an empty text in the header.
  QVariant numero;
  QVariant numerobis;
  QVariant data;
  const char* expected;
};

class DocumentFileNames : public ::testing::TestWithParam<DocumentNameCase> {};

TEST_P(DocumentFileNames, KindNumberSeriesAndYear) {
  const DocumentNameCase& c = GetParam();
  // The working date is set, yet the case with a null DATA expects "Fattura 7" without a year: a
  // missing date is not filled in from the session.
  core::session().DataLogin = "150326";
  auto rs = db::Recordset::create();
  rs->appendField("NUMERO", db::FieldType::Text, 20);
  rs->appendField("NUMEROBIS", db::FieldType::Text, 10);
  rs->appendField("DATA", db::FieldType::Text, 8);
  rs->Open();
  rs->AddNew();
  rs->fields()["NUMERO"].setValue(c.numero);
  rs->fields()["NUMEROBIS"].setValue(c.numerobis);
  rs->fields()["DATA"].setValue(c.data);
  rs->Update();
  EXPECT_EQ(print::documentFileName(QString::fromUtf8(c.kind), c.letter, rs),
            QString::fromUtf8(c.expected));
}

// The year is always written with four digits: "150326" gives 2026, "150399" gives 1999 and
// "01012026" gives 2026. In the last case dots, slashes, colon, angle brackets and bar all go, so
// "..\..\X/1" with series "<A>|/.." becomes X1-A. An apostrophe stays, being allowed in file
// names.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentFileNames,
    ::testing::Values(DocumentNameCase{"InvoiceWithSeries", "Fattura", "F", "12", "A", "150326",
                                       "Fattura 12-A 2026"},
                      DocumentNameCase{"NoSeries", "Invoice", "F", "12", "", "150399",
                                       "Invoice 12 1999"},
                      DocumentNameCase{"NullSeriesAndDate", "Fattura", "F", "7", QVariant(),
                                       QVariant(), "Fattura 7"},
                      DocumentNameCase{"QuoteAsPlainNumber", "Preventivo", "P", "000123", "B",
                                       "01012026", "Preventivo 123-B 2026"},
                      DocumentNameCase{"KindWithAccentAndApostrophe", "Conferma d'ordine", "J", "5",
                                       "", "311226", "Conferma d'ordine 5 2026"},
                      DocumentNameCase{"NothingLeadsOutOfTheFolder", "..\\Fat/tura:", "F",
                                       "..\\..\\X/1", "<A>|/..", "150326", "Fattura X1-A 2026"}));

INSTANTIATE_TEST_SUITE_P(
    Cases, MailNames,
    ::testing::Values(MailNameCase{"InvoiceKeepsTenCharacters", "F", "12345678901234", "FTVE",
                                   "1234567890"},
                      MailNameCase{"QuoteAsPlainNumber", "P", "000123", "PREV", "123"},
                      MailNameCase{"ActivityReportAsPlainNumber", "O", " 0042", "RAPP", "42"},
                      MailNameCase{"DeliveryNoteIAsStored", "I", "00012 ", "DDTD", "00012"},
                      MailNameCase{"LetterVTakesTheWorkingDate", "V", "9", "PART", "150326"},
                      MailNameCase{"OtherLetterKeepsTheUsersFile", "C", "77", "APPOGGIO3", "77"},
                      MailNameCase{"NoPathOutOfTheMailFolder", "F", "..\\..\\X/1", "FTVE", "X1"}));

}  // namespace
