// Deferred invoicing in the batch runs window, opened by its own opener, on both backends:
// delivery notes grouped into invoices by customer, payment and the summary options, their
// rows and reference rows, summed charges, the notes' marks, skipped notes, simulation, and a
// note held by another workstation in the second invoice of a run.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <csignal>
#include <iostream>
#include <memory>
#include <tuple>

#include "accounting/batchopeners.h"
#include "accounting/frmCtFVA.h"
#include "accounting/module.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "core/windows/openers.h"
#include "parties/schema.h"
#include "pickers/neighbours.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"
#include "platform/print/printer.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "print/module.h"
#include "print/stamprpt.h"
#include "tests/accounting/batch_fixture.h"
#include "tests/accounting/journal_setup.h"
#include "tests/print/pdf_lines.h"
#include "tests/support/child_run.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/held_elsewhere.h"
#include "tests/support/widgets.h"

namespace {

namespace ui = platform::ui;
namespace db = platform::db;
using testsupport::insertRow;

// Set in a child: root, PostgreSQL database and the statement of the second invoice to be
// killed at (0: none); one per line.
constexpr char kKilledInvoicingVariable[] = "ZUMEL_TEST_KILLED_INVOICING";

// Set in a child that plays another workstation's run: root, PostgreSQL database and the
// first and last note number of its run (empty: every note); one per line.
constexpr char kOtherWorkstationVariable[] = "ZUMEL_TEST_OTHER_INVOICING";

bool inKilledChild() { return qEnvironmentVariableIsSet(kKilledInvoicingVariable); }
bool inOtherWorkstation() { return qEnvironmentVariableIsSet(kOtherWorkstationVariable); }
bool inChild() { return inKilledChild() || inOtherWorkstation(); }

class DeferredInvoicing : public testsupport::BatchWindowTest {
 protected:
  void SetUp() override {
    if (inChild()) {
      // The child enters the installation its parent made.
      const QStringList given = qEnvironmentVariable(inKilledChild() ? kKilledInvoicingVariable
                                                                     : kOtherWorkstationVariable)
                                    .split(u'\n');
      inst = std::make_unique<testsupport::TempInstallation>(GetParam(), given.value(0),
                                                             given.value(1));
      core::registerSchema();
      docengine::registerSchema();
      enterBatchSession();
      testsupport::enterChildDictionary(*inst);
      enterTables();
      return;
    }
    testsupport::BatchWindowTest::SetUp();
    if (IsSkipped()) return;
    enterTables();
    insertRow(*clienti, "tbClienti", {{"CODICE", 7}, {"NOMINATIVO", "Rossi"}, {"FATTRIEPC", 0}});
    insertRow(*clienti, "tbClienti", {{"CODICE", 8}, {"NOMINATIVO", "Bianchi"}, {"FATTRIEPC", 0}});
    insertRow(*varie, "tbPagam",
              {{"CODICE_PAG", 2}, {"TIPO", "RD"}, {"NUMERO_RATE", 1}, {"TP", 1}});
    insertRow(*varie, "tbCausaliMg", {{"CODICE_CAUS", 5}, {"CAUSVEND", 0}});
    openDictionary({{3, "Confermi?"},
                    {145, "Nessuna riga"},
                    {338, "senza cliente"},
                    {506, "Simulazione?"},
                    {507, "Fatturare?"},
                    {770, "Scartato N."},
                    {941, "senza pagamento"},
                    {942, "del"},
                    {943, "data successiva"},
                    {946, "DDT N."},
                    {948, "non creata"},
                    {949, "senza righe"},
                    {950, "non chiusa"},
                    {951, "Fattura N."},
                    {954, "Totale"},
                    {1249, "Rif. "},
                    {1283, " Fatt."}});
  }
  // The documents' fixtures and the catalogs the tests read, their tables made.
  void enterTables() {
    core::Session& s = core::session();
    notes = std::make_unique<testsupport::DocumentFixture>(*inst, 12);
    invoices = std::make_unique<testsupport::DocumentFixture>(*inst, 10);
    clienti = inst->open(s.PathDitta + QStringLiteral("CLIENTI.mdf"));
    varie = inChild() ? inst->open(s.PathAltro + QStringLiteral("VARIE.mdf"))
                      : testsupport::addTwoInstalmentTerms(*inst);
    db::schema::ensureTable(*varie, "tbCausaliMg");
    auto contab = inst->open(s.PathDitta + QStringLiteral("CONTAB.mdf"));
    db::schema::ensureTable(*contab, "tbCaus");
    anni = inst->open(s.PathDitta + QStringLiteral("ANNI.mdf"));
    db::schema::ensureTable(*anni, "tbSosp");
  }
  void TearDown() override {
    closeWindow();
    testsupport::settle();
    notes.reset();
    invoices.reset();
    clienti.reset();
    varie.reset();
    anni.reset();
    pn.reset();
    core::closeLockRegistries();
    testsupport::DocumentTest::TearDown();
  }

  // The company's journal in use, set up as a new installation writes it.
  void useJournal() {
    core::Session& s = core::session();
    parties::registerSchema();
    s.PNota = true;
    s.NumDec = 2;
    s.NumDecD = 2;
    s.FmtData6 = "ddmmyy";
    s.IvaCod = 22;
    auto contab = inst->open(s.PathDitta + QStringLiteral("CONTAB.mdf"));
    ASSERT_EQ(testsupport::setUpCompanyJournal(*contab), QString());
    for (const char* t : {"tbSospA", "tbPartite"}) db::schema::ensureTable(*anni, t);
    pn = inst->open(s.PathDitta + QStringLiteral("CONTABPN.mdf"));
    for (const char* t : {"tbPNota25", "tbPNotaa25", "tbRegIva25"}) db::schema::ensureTable(*pn, t);
  }

  // A delivery note with two rows; its NUMERO_DOC.
  qlonglong note(int number, int customer, int payment, const QVariantMap& extra = {}) {
    QVariantMap h{{"NUMERO", number},
                  {"NUMEROBIS", ""},
                  {"DATA", "100325"},
                  {"CODICE_CF", customer},
                  {"NOMIN_CF", customer == 7 ? "Rossi" : "Bianchi"},
                  {"CODICE_PAG", payment},
                  {"CODICE_CAUS", 1},
                  {"TIPO_CAUS", "S"},
                  {"CLFR_CAUS", "C"},
                  {"RUNDOC", 0},
                  {"TOTXXX", 100.0},
                  {"TOTIVA", 22.0}};
    for (auto it = extra.begin(); it != extra.end(); ++it) h.insert(it.key(), it.value());
    const qlonglong doc = notes->addHeader(h);
    for (int r = 1; r <= 2; ++r)
      notes->addRow(doc, {{"NUMERO", r},
                          {"DESCRIZION", QStringLiteral("Art %1-%2").arg(number).arg(r)},
                          {"QUANTITA", 1.0},
                          {"PREZZ_VEND", 50.0},
                          {"CODICE_IVA", 22},
                          {"NOFATT", 0}});
    return doc;
  }

  void open() {
    ASSERT_EQ(accounting::ApriAutoFattureDiff(), 0);
    w = qobject_cast<accounting::frmCtFVA*>(core::formAperti().find(QStringLiteral("Diciasette")));
    ASSERT_NE(w, nullptr);
    testsupport::settle();
    ui::Dialogs::clearShown();
  }
  void run() {
    ui::Dialogs::queueAnswer(ui::vbYes);
    if (!w->toolById(4)->checked()) ui::Dialogs::queueAnswer(ui::vbYes);
    w->SSTab1->setTab(0);
    w->toolById(5)->setEnabled(true);
    w->toolById(5)->click();
    testsupport::settle();
  }
  QStringList lines() const {
    QStringList out = w->Text1->toPlainText().split(QLatin1Char('\n'));
    out.removeAll(QString());
    return out;
  }
  // Invoices as "number:rows" in number order.
  QStringList invoiceShapes() {
    QStringList out;
    QSqlQuery q =
        invoices->cn->exec("SELECT h.NUMERO, COUNT(r.SQZ) FROM " + invoices->head +
                           " h LEFT JOIN " + invoices->rowsTable +
                           " r ON r.NUMERO_DOC = h.NUMERO_DOC GROUP BY h.NUMERO ORDER BY h.NUMERO");
    while (q.next()) out << q.value(0).toString() + ":" + q.value(1).toString();
    return out;
  }
  QVariant noteField(qlonglong doc, const char* f) {
    return notes->header(doc)->field(QLatin1String(f)).Value();
  }

  std::unique_ptr<testsupport::DocumentFixture> notes, invoices;
  db::ConnectionPtr clienti, varie, anni, pn;
  // The window closed as the person closes it, and gone as the main window's work area takes a
  // closed window away (these tests open it without one).
  void closeWindow() {
    if (!w) return;
    ui::CloseWindow(w);
    w->deleteLater();
    w = nullptr;
  }
  accounting::frmCtFVA* w = nullptr;
};

// The grouping of two notes of customer 7 by the summary options and payments.
TEST_P(DeferredInvoicing, NotesGroupIntoInvoicesByCustomerAndPayment) {
  struct Case {
    const char* name;
    bool summary;
    bool customerSummary;
    int secondPayment;
    QStringList shapes;
  };
  const QList<Case> cases = {
      {"summary ticked", true, false, 1, {"1:4"}},
      {"customer's summary flag", false, true, 1, {"1:4"}},
      {"neither", false, false, 1, {"1:2", "2:2"}},
      {"different payments", true, false, 2, {"1:2", "2:2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    invoices->cn->Execute("DELETE FROM " + invoices->rowsTable);
    invoices->cn->Execute("DELETE FROM " + invoices->head);
    notes->cn->Execute("DELETE FROM " + notes->rowsTable);
    notes->cn->Execute("DELETE FROM " + notes->head);
    clienti->Execute("UPDATE tbClienti SET FATTRIEPC = ? WHERE CODICE = 7",
                     {c.customerSummary ? 1 : 0});
    const qlonglong a = note(1, 7, 1);
    const qlonglong b = note(2, 7, c.secondPayment);
    open();
    w->Check1->setChecked(c.summary);
    run();
    EXPECT_EQ(invoiceShapes(), c.shapes) << lines().join("\n").toStdString();
    for (qlonglong d : {a, b}) EXPECT_EQ(noteField(d, "RUNDOC").toInt(), 1);
    if (c.shapes.size() == 1) {
      EXPECT_TRUE(lines().value(1).endsWith(" ''    ''")) << lines().value(1).toStdString();
    }
    closeWindow();
    testsupport::settle();
  }
}

// With the reference option each note's rows follow its reference row, the second after an
// empty row; charges are summed; the notes carry the invoice reference after their own text.
TEST_P(DeferredInvoicing, ReferenceRowsChargesAndNoteMarks) {
  const QString own = QString(45, QLatin1Char('n'));
  const qlonglong a = note(1, 7, 1,
                           {{"VARIE", 1.0},
                            {"SPEDIZ", 2.0},
                            {"IMBALLO", 3.0},
                            {"ACCONTO", 4.0},
                            {"ABBUONO", 5.0},
                            {"CAPARRA", 6.0},
                            {"NOTE", own}});
  note(2, 7, 1,
       {{"VARIE", 10.0},
        {"SPEDIZ", 20.0},
        {"IMBALLO", 30.0},
        {"ACCONTO", 40.0},
        {"ABBUONO", 50.0},
        {"CAPARRA", 60.0}});
  open();
  w->Check1->setChecked(true);
  w->Check3->setChecked(true);
  run();
  QStringList descriptions;
  QSqlQuery q =
      invoices->cn->exec("SELECT DESCRIZION FROM " + invoices->rowsTable + " ORDER BY SQZ");
  while (q.next()) descriptions << q.value(0).toString().trimmed();
  EXPECT_EQ(descriptions, (QStringList{"Rif. DDT N.1 del 10-03-25", "Art 1-1", "Art 1-2", "",
                                       "Rif. DDT N.2 del 10-03-25", "Art 2-1", "Art 2-2"}));
  QSqlQuery h = invoices->cn->exec(
      "SELECT VARIE, SPEDIZ, IMBALLO, ACCONTO, ABBUONO, CAPARRA FROM " + invoices->head);
  ASSERT_TRUE(h.next());
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(h.value(i).toDouble(), 11.0 * (i + 1)) << i;
  const QString marked = noteField(a, "NOTE").toString();
  EXPECT_TRUE(marked.startsWith(own)) << marked.toStdString();
  EXPECT_LE(marked.size(), 50);
}

// A summary invoice takes each note's billable rows in their order, after those of the note
// before it, however the rows of the notes were entered; the next customer's invoice takes only
// its own.
TEST_P(DeferredInvoicing, EachNoteGivesItsOwnBillableRowsInTheirOrder) {
  const qlonglong second = note(2, 7, 1);
  const qlonglong first = note(1, 7, 1);
  const qlonglong other = note(3, 8, 1);
  const auto row = [&](qlonglong doc, const QString& description, int notBilled) {
    notes->addRow(doc, {{"NUMERO", 3},
                        {"DESCRIZION", description},
                        {"QUANTITA", 1.0},
                        {"PREZZ_VEND", 50.0},
                        {"CODICE_IVA", 22},
                        {"NOFATT", notBilled}});
  };
  row(second, "Art 2-3", 0);
  row(first, "Art 1-3", 0);
  row(second, "Not billed", 1);
  row(other, "Art 3-3", 0);
  open();
  w->Check1->setChecked(true);
  run();
  const auto rowsOf = [&](int number) {
    QStringList out;
    QSqlQuery q = invoices->cn->exec("SELECT r.DESCRIZION FROM " + invoices->rowsTable +
                                         " r JOIN " + invoices->head +
                                         " h ON h.NUMERO_DOC = r.NUMERO_DOC WHERE h.NUMERO = ? "
                                         "ORDER BY r.SQZ",
                                     {number});
    while (q.next()) out << q.value(0).toString().trimmed();
    return out;
  };
  EXPECT_EQ(rowsOf(1),
            (QStringList{"Art 1-1", "Art 1-2", "Art 1-3", "Art 2-1", "Art 2-2", "Art 2-3"}))
      << lines().join("\n").toStdString();
  EXPECT_EQ(rowsOf(2), (QStringList{"Art 3-1", "Art 3-2", "Art 3-3"}));
  for (qlonglong d : {first, second, other}) EXPECT_EQ(noteField(d, "RUNDOC").toInt(), 1);
}

// A note dated after the run date and one with payment 0 leave their reason; a causal that
// does not sell leaves no line; simulation writes nothing and numbers as the real run does.
TEST_P(DeferredInvoicing, SkippedNotesAndSimulation) {
  note(1, 7, 1, {{"DATA", "140325"}});
  note(2, 7, 0);
  note(3, 8, 1, {{"CODICE_CAUS", 5}});
  note(4, 8, 1);
  open();
  w->MaskEdBox5->setText("12-03-25");
  w->toolById(4)->click();
  ASSERT_TRUE(w->toolById(4)->checked());
  run();
  const QStringList simulated = lines();
  EXPECT_TRUE(invoiceShapes().isEmpty());
  ASSERT_EQ(simulated.size(), 4) << simulated.join("\n").toStdString();
  EXPECT_TRUE(simulated[0].endsWith("senza pagamento"));
  EXPECT_TRUE(simulated[1].endsWith("data successiva"));
  EXPECT_TRUE(simulated[2].endsWith("Fattura N. 1")) << simulated[2].toStdString();
  w->toolById(4)->click();
  run();
  EXPECT_EQ(lines(), simulated);
  EXPECT_EQ(invoiceShapes(), QStringList{"1:2"});
}

// A row of the second invoice's note held by another workstation: the first invoice is
// complete, nothing of the second stays, its note stays unbilled, and the third customer's
// invoice takes the number the second gave back.
TEST_P(DeferredInvoicing, AHeldRowInTheSecondInvoiceLeavesTheFirstAndGoesOn) {
  const qlonglong a = note(1, 7, 1);
  const qlonglong b = note(2, 8, 1);
  insertRow(*clienti, "tbClienti", {{"CODICE", 9}, {"NOMINATIVO", "Verdi"}, {"FATTRIEPC", 0}});
  const qlonglong c = note(3, 9, 1, {{"NOMIN_CF", "Verdi"}});
  // The query is read and finished at once: on SQLite a statement left open keeps a read lock
  // on the notes' file, and every invoice's commit would wait for it up to the command time-out.
  const QString held =
      testsupport::scalar(*notes->cn,
                          "SELECT MIN(SQZ) FROM " + notes->rowsTable + " WHERE NUMERO_DOC = ?", {b})
          .toString();
  testsupport::HeldElsewhere holder;
  ASSERT_TRUE(holder.start(ZUMEL_LOCK_HOLDER, *inst, notes->cn->ConnectionString(),
                           "SELECT * FROM " + notes->rowsTable + " WHERE SQZ = " + held, "SQZ"));
  open();
  run();
  const QStringList out = lines();
  ASSERT_EQ(out.size(), 4) << out.join("\n").toStdString();
  EXPECT_TRUE(out[1].endsWith("senza righe")) << out[1].toStdString();
  EXPECT_EQ(invoiceShapes(), (QStringList{"1:2", "2:2"})) << out.join("\n").toStdString();
  EXPECT_EQ(noteField(a, "RUNDOC").toInt(), 1);
  EXPECT_EQ(noteField(b, "RUNDOC").toInt(), 0);
  EXPECT_EQ(noteField(c, "RUNDOC").toInt(), 1);
  EXPECT_TRUE(out[2].endsWith("Fattura N. 2")) << out[2].toStdString();
  QSqlQuery s = anni->exec("SELECT COUNT(*) FROM tbSosp WHERE NUMERO = 3");
  ASSERT_TRUE(s.next());
  EXPECT_EQ(s.value(0).toInt(), 0);
}

// A summary invoice whose third note has a row held elsewhere stops at that note, as its lines
// say, and leaves nothing of itself: the first two notes' lines were written as they joined.
TEST_P(DeferredInvoicing, ARowHeldInTheLastNoteOfASummaryInvoiceStopsItThere) {
  const qlonglong a = note(1, 7, 1);
  const qlonglong b = note(2, 7, 1);
  const qlonglong c = note(3, 7, 1);
  const QString held =
      testsupport::scalar(*notes->cn,
                          "SELECT MAX(SQZ) FROM " + notes->rowsTable + " WHERE NUMERO_DOC = ?", {c})
          .toString();
  testsupport::HeldElsewhere holder;
  ASSERT_TRUE(holder.start(ZUMEL_LOCK_HOLDER, *inst, notes->cn->ConnectionString(),
                           "SELECT * FROM " + notes->rowsTable + " WHERE SQZ = " + held, "SQZ"));
  open();
  w->Check1->setChecked(true);
  run();
  const QStringList out = lines();
  ASSERT_EQ(out.size(), 4) << out.join("\n").toStdString();
  EXPECT_TRUE(out[0].endsWith("Fattura N. 1")) << out[0].toStdString();
  EXPECT_TRUE(out[1].endsWith("''    ''")) << out[1].toStdString();
  EXPECT_TRUE(out[2].endsWith("senza righe")) << out[2].toStdString();
  EXPECT_TRUE(invoiceShapes().isEmpty()) << invoiceShapes().join(" ").toStdString();
  for (const qlonglong doc : {a, b, c}) EXPECT_EQ(noteField(doc, "RUNDOC").toInt(), 0) << doc;
}

// With the journal in use each invoice is posted in its own transaction: the entry carries
// the invoice's number and gives the invoice its protocol. A posting that fails (the cause of
// sales invoices missing) rolls its invoice back whole: no invoice, no entry, no schedule, the
// notes unbilled, and the line says how far the invoice got.
TEST_P(DeferredInvoicing, InvoicesArePostedInTheirTransactionOrNotAtAll) {
  useJournal();
  struct Case {
    const char* name;
    bool causeMissing;
    QStringList invoices, entries;
  };
  const QList<Case> cases = {
      {"posted", false, {"1:2", "2:2"}, {"1/1", "2/2"}},
      {"cause missing", true, {}, {}},
  };
  auto contab = inst->open(core::session().PathDitta + QStringLiteral("CONTAB.mdf"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.causeMissing) contab->Execute("DELETE FROM tbCaus WHERE NUMERO = 1");
    for (testsupport::DocumentFixture* f : {invoices.get(), notes.get()})
      for (const QString& t : {f->rowsTable, f->head}) f->cn->Execute("DELETE FROM " + t);
    for (const char* t : {"tbPNota25", "tbPNotaa25", "tbRegIva25"})
      pn->Execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    anni->Execute("DELETE FROM tbSosp");
    const qlonglong a = note(1, 7, 1);
    const qlonglong b = note(2, 8, 1);
    open();
    run();
    const QStringList out = lines();
    EXPECT_EQ(invoiceShapes(), c.invoices) << out.join("\n").toStdString();
    QStringList entries;
    QSqlQuery q = pn->exec(
        "SELECT CAST(NUMDOC AS INTEGER), NUMPROT FROM tbPNota25 ORDER BY CAST(NUMDOC AS INTEGER)");
    while (q.next()) entries << q.value(0).toString() + "/" + q.value(1).toString();
    EXPECT_EQ(entries, c.entries);
    QStringList protocols;
    QSqlQuery p =
        invoices->cn->exec("SELECT NUMERO, NUMEROPROT FROM " + invoices->head + " ORDER BY NUMERO");
    while (p.next()) protocols << p.value(0).toString() + "/" + p.value(1).toString();
    EXPECT_EQ(protocols, c.entries);
    for (qlonglong d : {a, b}) EXPECT_EQ(noteField(d, "RUNDOC").toInt(), c.causeMissing ? 0 : 1);
    if (c.causeMissing) {
      EXPECT_EQ(testsupport::scalar(*anni, "SELECT COUNT(*) FROM tbSosp").toInt(), 0);
      ASSERT_GE(out.size(), 2) << out.join("\n").toStdString();
      EXPECT_TRUE(out[0].endsWith("non chiusa")) << out[0].toStdString();
    }
    closeWindow();
    testsupport::settle();
  }
}

// With "Stampa" the run prints its own new invoices after the total, from its first up to the
// highest number it wrote, on the sales invoices' module; an invoice written before the run
// is not printed again. Into the file chosen for the PDF writer every invoice goes, each on its
// own sheet, and the run's lines name the file.
TEST_P(DeferredInvoicing, TheRunPrintsItsNewInvoices) {
  namespace pp = platform::print;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pdf = dir.filePath(QStringLiteral("invoices.pdf"));
  pp::currentPrinter().setPdfOutput(pdf);
  pp::currentPrinter().select(pp::PrinterEntry{QStringLiteral("PDFCreator"),
                                               QStringLiteral("PDFCreator"), true, false, true});
  invoices->setAccountParams({{"PVALQB", 15}, {"PVALPB", 0.0}, {"PVALQI", 22}, {"PVALPI", 22.0}});
  auto ximpostaz = inst->open(core::session().PathDitta + QStringLiteral("XIMPOSTAZ.mdf"));
  testsupport::definePrintModule(
      *ximpostaz, "F",
      {{"T", "Fattura", 1, 10}, {"E", "NUMERO", 2, 10}, {"I", "DESCRIZION", 5, 30}});
  openDictionary(
      {{945, "senza righe"}, {955, "Stampa fatture"}, {956, "non stampata"}, {957, "stampata"}});
  invoices->addHeader({{"NUMERO", 1}, {"NUMEROBIS", ""}, {"DATA", "010325"}});
  note(1, 7, 1);
  note(2, 8, 1);
  open();
  w->Check2->setChecked(true);
  run();
  pp::currentPrinter().KillDoc();
  const QStringList out = lines();
  const qsizetype at = out.indexOf(QStringLiteral("Stampa fatture"));
  ASSERT_GE(at, 0) << out.join("\n").toStdString();
  EXPECT_EQ(out.mid(at + 1), (QStringList{" Scartato N.    2 del 15-03-25  stampata  " + pdf,
                                          " Scartato N.    3 del 15-03-25  stampata  " + pdf}));
  const QList<printtest::PageLines> pages = printtest::pdfPageLines(pdf);
  ASSERT_EQ(pages.size(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(pages[i].value(1), QStringLiteral("Fattura"));
    EXPECT_EQ(pages[i].value(2), QString::number(i + 2));
    EXPECT_EQ(pages[i].value(5), QStringLiteral("Art %1-1").arg(i + 1));
  }
  EXPECT_EQ(printtest::wordsNearTheEdge(pdf, 9), QStringList());
}

// Without a file chosen for the PDF writer, each invoice the run prints is a file of its own in
// the documents folder, named after the invoice; a file of that name from an earlier print
// stays as it was and the invoice takes the next free name. The run's lines name each file,
// and no box interrupts the run.
TEST_P(DeferredInvoicing, EachPrintedInvoiceIsAFileOfItsOwn) {
  namespace pp = platform::print;
  core::Session& s = core::session();
  pp::currentPrinter().setPdfOutput(QString());
  pp::currentPrinter().select(pp::PrinterEntry{QStringLiteral("PDFCreator"),
                                               QStringLiteral("PDFCreator"), true, false, true});
  invoices->setAccountParams({{"PVALQB", 15}, {"PVALPB", 0.0}, {"PVALQI", 22}, {"PVALPI", 22.0}});
  auto ximpostaz = inst->open(s.PathDitta + QStringLiteral("XIMPOSTAZ.mdf"));
  ximpostaz->Execute(
      "INSERT INTO tbMConf1 (CNT1, TOTMOD, STRINGA1, STRINGA2) VALUES ('F', 1, 'Fattura', "
      "'Invoice')");
  testsupport::definePrintModule(
      *ximpostaz, "F",
      {{"T", "Fattura", 1, 10}, {"E", "NUMERO", 2, 10}, {"I", "DESCRIZION", 5, 30}});
  openDictionary(
      {{945, "senza righe"}, {955, "Stampa fatture"}, {956, "non stampata"}, {957, "stampata"}});
  const QString folder = print::reportDocumentsFolder();
  const QDir documents(platform::fs::nativePath(folder));
  ASSERT_TRUE(QDir().mkpath(documents.path()));
  {
    QFile earlier(documents.filePath(QStringLiteral("Fattura 1 2025.pdf")));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("printed before");
  }
  note(1, 7, 1);
  note(2, 8, 1);
  note(3, 7, 1);
  open();
  w->Check2->setChecked(true);
  run();
  const QStringList files = {"Fattura 1 2025 (2).pdf", "Fattura 2 2025.pdf", "Fattura 3 2025.pdf"};
  // The notes are invoiced in the order of their customers.
  const QStringList firstRows = {"Art 1-1", "Art 3-1", "Art 2-1"};
  const QStringList out = lines();
  const qsizetype at = out.indexOf(QStringLiteral("Stampa fatture"));
  ASSERT_GE(at, 0) << out.join("\n").toStdString();
  QStringList expected;
  for (int n = 1; n <= 3; ++n)
    expected << QStringLiteral(" Scartato N.    %1 del 15-03-25  stampata  ").arg(n) + folder +
                    files[n - 1];
  EXPECT_EQ(out.mid(at + 1), expected);
  for (const auto& b : ui::Dialogs::shown())
    EXPECT_NE(b.text.left(core::DizionMsg(9990).size()), core::DizionMsg(9990));
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    const QString file = documents.filePath(files[n - 1]);
    const QList<printtest::PageLines> pages = printtest::pdfPageLines(file);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].value(2), QString::number(n));
    EXPECT_EQ(pages[0].value(5), firstRows[n - 1]);
    EXPECT_EQ(printtest::wordsNearTheEdge(file, 9), QStringList());
  }
  QFile earlier(documents.filePath(QStringLiteral("Fattura 1 2025.pdf")));
  ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
  EXPECT_EQ(earlier.readAll(), QByteArray("printed before"));
  EXPECT_EQ(documents.entryList(QDir::Files).size(), 4);
}

// Without a journal the invoice's header keeps the instalments its schedule made, which its
// printed module shows under "Scadenze".
TEST_P(DeferredInvoicing, AnInvoiceKeepsItsInstalmentsWithoutAJournal) {
  note(1, 7, 2);
  open();
  run();
  QSqlQuery q =
      invoices->cn->exec("SELECT SCADTOT1, SCADDAT1, TOTXXX + TOTIVA FROM " + invoices->head);
  ASSERT_TRUE(q.next()) << lines().join("\n").toStdString();
  EXPECT_GT(q.value(0).toDouble(), 0.0);
  EXPECT_DOUBLE_EQ(q.value(0).toDouble(), q.value(2).toDouble());
  QSqlQuery due = anni->exec("SELECT DATA_SCAD FROM tbSosp WHERE CODICE_CF = 7");
  ASSERT_TRUE(due.next());
  EXPECT_EQ(q.value(1).toString().trimmed(), due.value(0).toString().trimmed());
  EXPECT_FALSE(q.value(1).toString().trimmed().isEmpty());
}

// Fiscal receipts through their own opener: only those not given as daily takings are billed,
// each marked; the lines name the receipts.
TEST_P(DeferredInvoicing, FiscalReceiptsBecomeInvoices) {
  openDictionary({{1014, "Ricevuta N."}});
  testsupport::DocumentFixture receipts(*inst, 16);
  auto receipt = [&](int number, int takings) {
    const qlonglong doc = receipts.addHeader({{"NUMERO", number},
                                              {"NUMEROBIS", ""},
                                              {"DATA", "100325"},
                                              {"CODICE_CF", 7},
                                              {"NOMIN_CF", "Rossi"},
                                              {"CODICE_PAG", 1},
                                              {"RUNDOC", 0},
                                              {"CORRISPETT", takings}});
    receipts.addRow(doc, {{"DESCRIZION", QStringLiteral("Scontrino %1").arg(number)},
                          {"QUANTITA", 1.0},
                          {"PREZZ_VEND", 10.0},
                          {"CODICE_IVA", 22},
                          {"NOFATT", 0}});
    return doc;
  };
  const qlonglong billed = receipt(1, 0);
  const qlonglong takings = receipt(2, 1);
  ASSERT_EQ(accounting::ApriAutoRicevFiscali(), 0);
  w = qobject_cast<accounting::frmCtFVA*>(core::formAperti().find(QStringLiteral("Ventinove")));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(ui::Tag(w), QStringLiteral("Auto-Ricev. Fiscali"));
  testsupport::settle();
  ui::Dialogs::queueAnswer(ui::vbYes);
  w->toolById(5)->click();
  testsupport::settle();
  EXPECT_EQ(invoiceShapes(), QStringList{"1:1"});
  ASSERT_FALSE(lines().isEmpty());
  EXPECT_TRUE(lines()[0].startsWith(" Ricevuta N.   1 del 10-03-25 Rossi"))
      << lines()[0].toStdString();
  EXPECT_EQ(receipts.header(billed)->field("RUNDOC").Value().toInt(), 1);
  EXPECT_EQ(receipts.header(takings)->field("RUNDOC").Value().toInt(), 0);
}

// Job orders through their own opener: a run by dates bills the open rows due in the period
// (sales invoices, or accompanying ones), marks them billed and closes a job order once none
// of its rows is open; a run by numbers bills every open row left.
TEST_P(DeferredInvoicing, JobOrderRowsDueInThePeriodBecomeInvoices) {
  openDictionary({{947, "Commessa N."}});
  for (const bool accompanying : {false, true}) {
    SCOPED_TRACE(accompanying ? "accompanying" : "sales");
    testsupport::DocumentFixture jobs(*inst, 3000);
    testsupport::DocumentFixture billedTo(*inst, accompanying ? 13 : 10);
    for (const QString& t : {jobs.rowsTable, jobs.head}) jobs.cn->Execute("DELETE FROM " + t);
    auto job = [&](int number, const QList<std::tuple<const char*, int>>& rows) {
      const qlonglong doc = jobs.addHeader({{"NUMERO", number},
                                            {"NUMEROBIS", ""},
                                            {"DATA", "010325"},
                                            {"CODICE_CF", 7},
                                            {"NOMIN_CF", "Rossi"},
                                            {"CODICE_PAG", 1},
                                            {"CODICE_CAUS", 1},
                                            {"RUNDOC", 0}});
      for (const auto& [due, excluded] : rows)
        jobs.addRow(doc, {{"DESCRIZION", QStringLiteral("Lavoro %1").arg(due)},
                          {"DATACONS", due},
                          {"QUANTITA", 2.0},
                          {"QUANTITA1", 2.0},
                          {"QUANTITA2", 5.0},
                          {"PREZZ_VEND", 10.0},
                          {"CODICE_IVA", 22},
                          {"RUN", 0},
                          {"ESCL", excluded},
                          {"NOFATT", 0}});
      return doc;
    };
    const qlonglong first = job(1, {{"100325", 0}, {"200425", 0}, {"110325", 1}});
    const qlonglong second = job(2, {{"120325", 0}});
    auto rowState = [&](qlonglong doc) {
      QStringList out;
      QSqlQuery q = jobs.cn->exec("SELECT QUANTITA, QUANTITA1, RUN FROM " + jobs.rowsTable +
                                      " WHERE NUMERO_DOC = ? ORDER BY SQZ",
                                  {doc});
      while (q.next())
        out << QStringLiteral("%1/%2/%3")
                   .arg(q.value(0).toDouble())
                   .arg(q.value(1).toDouble())
                   .arg(q.value(2).toInt());
      return out;
    };
    auto closed = [&](qlonglong doc) { return jobs.header(doc)->field("RUNDOC").Value().toInt(); };
    auto shapes = [&] {
      QStringList out;
      QSqlQuery q = billedTo.cn->exec("SELECT h.NUMERO, COUNT(r.SQZ) FROM " + billedTo.head +
                                      " h LEFT JOIN " + billedTo.rowsTable +
                                      " r ON r.NUMERO_DOC = h.NUMERO_DOC GROUP BY h.NUMERO ORDER "
                                      "BY h.NUMERO");
      while (q.next()) out << q.value(0).toString() + ":" + q.value(1).toString();
      return out;
    };
    ASSERT_EQ(accounting::ApriAutoCommesse(), 0);
    w = qobject_cast<accounting::frmCtFVA*>(
        core::formAperti().find(QStringLiteral("Tremiladieci")));
    ASSERT_NE(w, nullptr);
    testsupport::settle();
    if (accompanying) {
      w->Option2->click();
      testsupport::settle();
    }
    auto runOnce = [&] {
      ui::Dialogs::queueAnswer(ui::vbYes);
      w->SSTab1->setTab(0);
      w->toolById(5)->setEnabled(true);
      w->toolById(5)->click();
      testsupport::settle();
    };
    runOnce();
    EXPECT_EQ(shapes(), (QStringList{"1:1", "2:1"})) << lines().join("\n").toStdString();
    EXPECT_EQ(rowState(first), (QStringList{"0/5/1", "2/2/0", "2/2/0"}));
    EXPECT_EQ(closed(first), 0);
    EXPECT_EQ(closed(second), 1);
    ASSERT_FALSE(lines().isEmpty());
    EXPECT_TRUE(lines()[0].startsWith(QStringLiteral(" Commessa N.") +
                                      QString::number(first).rightJustified(4, QLatin1Char(' '))))
        << lines()[0].toStdString();
    // By numbers: the row due in April too.
    w->MaskEdBox1->setText(QString());
    w->MaskEdBox2->setText(QString());
    w->MaskEdBox3->setText("1");
    w->MaskEdBox4->setText("1");
    runOnce();
    EXPECT_EQ(shapes(), (QStringList{"1:1", "2:1", "3:1"})) << lines().join("\n").toStdString();
    EXPECT_EQ(rowState(first), (QStringList{"0/5/1", "0/5/1", "2/2/0"}));
    EXPECT_EQ(closed(first), 1);
    closeWindow();
    testsupport::settle();
  }
}

// Bank receipts through their own opener, as a table of cases: grouped instalments of one
// customer, payment and due date make one receipt of up to five (credit notes netted), each
// instalment marked in the receipt's transaction, so that a second run writes nothing; the
// bank's value days move the due date; the run ends without an error box.
TEST_P(DeferredInvoicing, DueInstalmentsBecomeBankReceipts) {
  openDictionary({{944, "importo zero"}, {953, "scad."}, {1286, "Ricevuta bancaria"}});
  auto ximpostaz = inst->open(core::session().PathDitta + QStringLiteral("XIMPOSTAZ.mdf"));
  db::schema::ensureTable(*ximpostaz, "tbBanche");
  insertRow(*ximpostaz, "tbBanche",
            {{"RIFBANCA", "B1"}, {"NOMINATIVO", "Banca Uno"}, {"VALRB", 30}, {"CSTRB", 1.5}});
  // A main window that offers its bank statement: a real run that wrote receipts hands over to
  // it, a simulation or an empty run does not.
  QWidget main;
  auto* bar = new ui::ToolBands(&main, nullptr, QStringLiteral("ActiveBarPrc"));
  bar->addBand(QStringLiteral("Banca"), ui::BandKind::ToolBar)
      ->addTool(QStringLiteral("Estratto C/to"), {.enabled = true});
  core::formAperti().Add(&main, QStringLiteral("Zero"));
  int statements = 0;
  core::registerOpener(QStringLiteral("ElabBanca"), [&](QVariantList&) { ++statements; });
  struct Case {
    const char* name;
    bool grouped;
    QList<double> amounts;  // one instalment each, due 31/03/25; a negative one a credit note
    QStringList receipts;   // NUMERO_RB/TIPO1/IMPORTO
    bool simulated = false;
  };
  const QList<Case> cases = {
      {"grouped", true, {100, 200, 300}, {"3/+/600"}},
      {"ungrouped", false, {100, 200, 300}, {"1//100", "1//200", "1//300"}},
      {"six grouped", true, {1, 2, 3, 4, 5, 6}, {"5/+/15", "1//6"}},
      {"credit note netted", true, {1000, -200}, {"2/+/800"}},
      {"simulated", true, {100, 200, 300}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    anni->Execute("DELETE FROM tbSosp");
    // The bank's receipt table is made when the bank is first chosen.
    if (&c != &cases.first()) ximpostaz->Execute("DELETE FROM tbBancaB1");
    int number = 0;
    for (double amount : c.amounts)
      insertRow(*anni, "tbSosp",
                {{"NUMERO", ++number},
                 {"NUMEROBIS", ""},
                 {"CNT", amount < 0 ? "N" : "V"},
                 {"DATA", "050325"},
                 {"DATA_SCAD", "31/03/25"},
                 {"TOTXXX", amount},
                 {"CODICE_CF", 7},
                 {"NOMIN_CF", "Rossi"},
                 {"CODICE_PAG", 2},
                 {"CONTROLLO", ""},
                 {"SURIBA", 0}});
    ASSERT_EQ(accounting::ApriAutoRicevuteBancarie(), 0);
    w = qobject_cast<accounting::frmCtFVA*>(core::formAperti().find(QStringLiteral("Diciotto")));
    ASSERT_NE(w, nullptr);
    testsupport::settle();
    ASSERT_EQ(w->DBCombo1->currentText(), QStringLiteral("Banca Uno"));
    w->Check1->setChecked(c.grouped);
    w->Option3->setChecked(true);
    if (c.simulated) w->toolById(4)->click();
    // A simulation writes nothing: each run finds the same instalments again.
    for (int pass = 0; pass < 2; ++pass) {
      statements = 0;
      ui::Dialogs::clearShown();
      ui::Dialogs::queueAnswer(ui::vbYes);
      w->SSTab1->setTab(0);
      w->toolById(5)->setEnabled(true);
      w->toolById(5)->click();
      testsupport::settle();
      // The second run finds nothing left.
      const QStringList expected = c.simulated ? QStringList{"Simulazione?"}
                                   : pass == 0 ? QStringList{"Confermi?"}
                                               : QStringList{"Confermi?", "Nessuna riga"};
      EXPECT_EQ(testsupport::boxTexts(), expected);
      EXPECT_EQ(statements, pass == 0 && !c.simulated ? 1 : 0);
      if ((pass == 0 || c.simulated) && c.grouped) {
        // The receipt's line: its amount, the due date (moved by the bank's value days once
        // written), grouped.
        ASSERT_FALSE(lines().isEmpty());
        EXPECT_TRUE(
            lines()[0].endsWith(c.simulated ? " 31-03-25 scad. (RB+)" : " 30-04-25 scad. (RB+)"))
            << lines()[0].toStdString();
      }
    }
    QStringList receipts;
    QSqlQuery q = ximpostaz->exec(
        "SELECT NUMERO_RB, TIPO1, IMPORTO, SCADENZA1, SCADDAT, VALUTA, NUMERO_FATT FROM tbBancaB1 "
        "ORDER BY SQZ");
    while (q.next()) {
      receipts << QStringLiteral("%1/%2/%3")
                      .arg(q.value(0).toInt())
                      .arg(q.value(1).toString().trimmed())
                      .arg(q.value(2).toDouble());
      EXPECT_EQ(q.value(3).toString(), QStringLiteral("310325"));
      EXPECT_EQ(q.value(4).toString(), QStringLiteral("300425"));
      EXPECT_EQ(q.value(5).toInt(), 30);
      if (c.grouped && c.amounts.size() == 3) {
        EXPECT_EQ(q.value(6).toString(), QStringLiteral("1-05/03/25 2-05/03/25 3-05/03/25"));
      }
      if (!c.grouped && receipts.size() == 1) {
        EXPECT_EQ(q.value(6).toString(), QStringLiteral("1-5/03/25"));
      }
    }
    EXPECT_EQ(receipts, c.receipts);
    EXPECT_EQ(testsupport::scalar(*anni, "SELECT COUNT(*) FROM tbSosp WHERE SURIBA = 0").toInt(),
              c.simulated ? c.amounts.size() : 0);
    closeWindow();
    testsupport::settle();
  }
  core::unregisterOpener(QStringLiteral("ElabBanca"));
  core::formAperti().discard(QStringLiteral("Zero"));
}

// A run killed (SIGKILL) inside its second invoice, at points from the new header to its
// commit and past it: the first invoice stays complete, the second is complete or leaves no
// trace (no header, rows or instalments, its note unbilled), and the next run bills what was
// left with the numbers that follow, none skipped.
TEST_P(DeferredInvoicing, AKilledRunLeavesEachInvoiceCompleteOrNothingOfIt) {
  if (inKilledChild()) {
    // The child: the run, killed at the chosen statement counted from the second invoice's
    // header; it prints how many statements the second invoice took.
    const int killAt = qEnvironmentVariable(kKilledInvoicingVariable).section(u'\n', 2).toInt();
    // A new invoice's header is added through a cursor opened empty on the invoices.
    const QRegularExpression header(
        QStringLiteral("^SELECT \\* FROM [^\\s]*tbMovFV25 WHERE 1 = 0$"),
        QRegularExpression::CaseInsensitiveOption);
    int headers = 0, second = 0;
    db::setStatementObserver([&](const QString& sql) {
      if (header.match(sql).hasMatch()) ++headers;
      if (headers == 2 && ++second == killAt) ::raise(SIGKILL);
    });
    open();
    run();
    db::setStatementObserver(nullptr);
    std::cout << "SECOND " << second << std::endl;
    return;
  }
  const qlonglong a = note(1, 7, 1);
  const qlonglong b = note(2, 8, 1);
  insertRow(*clienti, "tbClienti", {{"CODICE", 9}, {"NOMINATIVO", "Verdi"}, {"FATTRIEPC", 0}});
  const qlonglong c = note(3, 9, 1, {{"NOMIN_CF", "Verdi"}});
  // The other workstation finds the installation made: its shared catalog holds the locks, and
  // the window reads the printers' set-up.
  inst->open(core::session().PathAltro + "DITTE.mdf")->Close();
  inst->open(core::session().PathDitta + "XIMPOSTAZ.mdf")->Close();
  auto runChild = [&](int killAt) {
    return testsupport::runThisTestAsChild(
        kKilledInvoicingVariable,
        QStringList{inst->rootDir(), inst->pgDatabase(), QString::number(killAt)}.join(u'\n'));
  };
  auto unbill = [&] {
    invoices->cn->Execute("DELETE FROM " + invoices->rowsTable);
    invoices->cn->Execute("DELETE FROM " + invoices->head);
    notes->cn->Execute("UPDATE " + notes->head + " SET RUNDOC = 0, NOTE = NULL");
    anni->Execute("DELETE FROM tbSosp");
  };
  auto instalments = [&](int number) {
    return testsupport::scalar(*anni, "SELECT COUNT(*) FROM tbSosp WHERE NUMERO = ?", {number})
        .toInt();
  };
  // A whole run tells how many statements its second invoice takes (up to the third's header).
  const testsupport::ChildRun whole = runChild(0);
  ASSERT_TRUE(whole.finished);
  ASSERT_EQ(whole.status, QProcess::NormalExit) << whole.output.toStdString();
  const qsizetype at = whole.output.indexOf(QLatin1String("SECOND "));
  ASSERT_GE(at, 0) << whole.output.toStdString();
  const int span = whole.output.mid(at + 7).section(u'\n', 0, 0).trimmed().toInt();
  ASSERT_GT(span, 8) << whole.output.toStdString();
  EXPECT_EQ(invoiceShapes(), (QStringList{"1:2", "2:2", "3:2"}));
  int absent = 0, complete = 0;
  for (const int killAt : {1, span / 3, 2 * span / 3, span - 1}) {
    SCOPED_TRACE(killAt);
    unbill();
    const testsupport::ChildRun killed = runChild(killAt);
    ASSERT_TRUE(killed.finished);
    ASSERT_EQ(killed.status, QProcess::CrashExit) << killed.output.toStdString();
    ASSERT_TRUE(testsupport::waitForTheChildsSessions(*inst));
    const QStringList shapes = invoiceShapes();
    ASSERT_FALSE(shapes.isEmpty());
    EXPECT_EQ(shapes.first(), QStringLiteral("1:2"));
    EXPECT_EQ(noteField(a, "RUNDOC").toInt(), 1);
    EXPECT_GT(instalments(1), 0);
    EXPECT_EQ(noteField(c, "RUNDOC").toInt(), 0);
    if (shapes == QStringList{"1:2"}) {
      ++absent;
      EXPECT_EQ(noteField(b, "RUNDOC").toInt(), 0);
      EXPECT_EQ(instalments(2), 0);
    } else {
      ++complete;
      EXPECT_EQ(shapes, (QStringList{"1:2", "2:2"}));
      EXPECT_EQ(noteField(b, "RUNDOC").toInt(), 1);
      EXPECT_GT(instalments(2), 0);
    }
  }
  EXPECT_GE(absent, 1);
  EXPECT_GE(complete, 1);
  // The last kill came after the second invoice's commit; one before it, and the next run.
  unbill();
  ASSERT_EQ(runChild(span / 2).status, QProcess::CrashExit);
  ASSERT_TRUE(testsupport::waitForTheChildsSessions(*inst));
  ASSERT_EQ(invoiceShapes(), QStringList{"1:2"});
  open();
  run();
  EXPECT_EQ(invoiceShapes(), (QStringList{"1:2", "2:2", "3:2"}))
      << lines().join("\n").toStdString();
  for (qlonglong d : {a, b, c}) EXPECT_EQ(noteField(d, "RUNDOC").toInt(), 1);
}

// Two workstations run the deferred invoicing over one period. The other workstation's run (a
// process of its own) goes through after this run has read its selection, or after this run's
// first invoice, or bills only the second note of the summary invoice this run is about to
// make. Every note is billed once (its rows on one invoice, one invoice reference in its note),
// the invoices' numbers follow one another without a gap, each invoice has the totals and the
// instalments of its own rows, and this run's list names every note it left to the other.
TEST_P(DeferredInvoicing, TwoWorkstationsBillEachNoteOnce) {
  if (inOtherWorkstation()) {
    core::session().NomeHost = QStringLiteral("WS-B");
    const QStringList given = qEnvironmentVariable(kOtherWorkstationVariable).split(u'\n');
    open();
    w->Check1->setChecked(true);
    if (!given.value(2).isEmpty()) {
      w->MaskEdBox3->setText(given.value(2));
      w->MaskEdBox4->setText(given.value(3));
    }
    run();
    std::cout << lines().join("\n").toStdString() << std::endl;
    return;
  }
  openDictionary({{9941, "fatturato altrove"}});
  insertRow(*clienti, "tbClienti", {{"CODICE", 9}, {"NOMINATIVO", "Verdi"}, {"FATTRIEPC", 0}});
  // The other workstation finds the installation made: its shared catalog holds the locks, and
  // the window reads the printers' set-up.
  inst->open(core::session().PathAltro + "DITTE.mdf")->Close();
  inst->open(core::session().PathDitta + "XIMPOSTAZ.mdf")->Close();
  const QList<qlonglong> docs = {note(1, 7, 1), note(2, 8, 1),
                                 note(3, 9, 1, {{"NOMIN_CF", "Verdi"}}),
                                 note(4, 9, 1, {{"NOMIN_CF", "Verdi"}})};
  enum class When { SelectionRead, FirstInvoiceWritten };
  struct Case {
    const char* name;
    When when;
    QString from, to;      // the note numbers of the other run (empty: all)
    QStringList invoices;  // number: the notes of its rows
    QStringList endings;   // this run's lines, one a note, by their end
    int held = 0;          // the note one of whose rows a third workstation holds
  };
  const QString skipped = QStringLiteral("fatturato altrove");
  const QList<Case> cases = {
      {"after the selection was read",
       When::SelectionRead,
       {},
       {},
       {"1:1 1 ", "2:2 2 ", "3:3 3 4 4 "},
       {skipped, skipped, skipped, skipped}},
      {"after the first invoice",
       When::FirstInvoiceWritten,
       {},
       {},
       {"1:1 1 ", "2:2 2 ", "3:3 3 4 4 "},
       {"Fattura N. 1", skipped, skipped, skipped}},
      {"the summary's second note",
       When::SelectionRead,
       "4",
       "4",
       {"1:4 4 ", "2:1 1 ", "3:2 2 ", "4:3 3 "},
       {"Fattura N. 2", "Fattura N. 3", "Fattura N. 4", skipped}},
      // The summary's notes cannot be locked together: each is locked and read as it comes.
      {"the summary's first note, a row of its second held",
       When::SelectionRead,
       "3",
       "3",
       {"1:3 3 ", "2:1 1 ", "3:2 2 "},
       {"Fattura N. 2", "Fattura N. 3", skipped, "senza righe"},
       4},
  };
  // Invoices as "number:" and the note of each of their rows, in number and row order.
  const auto billed = [&] {
    QStringList out;
    QSqlQuery q = invoices->cn->exec("SELECT h.NUMERO, r.DESCRIZION FROM " + invoices->head +
                                     " h JOIN " + invoices->rowsTable +
                                     " r ON r.NUMERO_DOC = h.NUMERO_DOC ORDER BY h.NUMERO, r.SQZ");
    while (q.next()) {
      const QString number = q.value(0).toString() + ":";
      if (out.isEmpty() || !out.last().startsWith(number)) out << number;
      out.last() += q.value(1).toString().trimmed().mid(4).section(u'-', 0, 0) + " ";
    }
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    invoices->cn->Execute("DELETE FROM " + invoices->rowsTable);
    invoices->cn->Execute("DELETE FROM " + invoices->head);
    notes->cn->Execute("UPDATE " + notes->head + " SET RUNDOC = 0, NOTE = NULL");
    anni->Execute("DELETE FROM tbSosp");
    testsupport::HeldElsewhere holder;
    if (c.held) {
      const QString row =
          testsupport::scalar(*notes->cn,
                              "SELECT MIN(SQZ) FROM " + notes->rowsTable + " WHERE NUMERO_DOC = ?",
                              {docs[c.held - 1]})
              .toString();
      ASSERT_TRUE(holder.start(ZUMEL_LOCK_HOLDER, *inst, notes->cn->ConnectionString(),
                               "SELECT * FROM " + notes->rowsTable + " WHERE SQZ = " + row, "SQZ",
                               QStringLiteral("PIA@WS-C")));
    }
    open();
    w->Check1->setChecked(true);
    // The other workstation's run, whole, while this one waits at the chosen point.
    testsupport::OtherWorkstationRun otherRuns(
        kOtherWorkstationVariable, QStringList{inst->rootDir(), inst->pgDatabase(), c.from, c.to});
    if (c.when == When::SelectionRead) {
      // The run looks its customers up once it has read its selection, before its first
      // invoice.
      db::setStatementObserver([&](const QString& sql) {
        if (sql.contains(QLatin1String("FATTRIEPC"))) otherRuns();
      });
    } else {
      QObject::connect(w->Text1, &QPlainTextEdit::textChanged, w, [&] {
        if (!lines().isEmpty()) otherRuns();
      });
    }
    run();
    db::setStatementObserver(nullptr);
    ASSERT_TRUE(otherRuns.ran());
    const QStringList out = lines();
    EXPECT_EQ(billed(), c.invoices) << out.join("\n").toStdString() << "\n"
                                    << otherRuns.output().toStdString();
    ASSERT_EQ(out.size(), c.endings.size() + 1) << out.join("\n").toStdString();
    for (int i = 0; i < c.endings.size(); ++i)
      EXPECT_TRUE(out[i].startsWith(QStringLiteral(" DDT N.   %1").arg(i + 1)) &&
                  out[i].endsWith(c.endings[i]))
          << out[i].toStdString();
    for (int i = 0; i < docs.size(); ++i) {
      const int once = i + 1 == c.held ? 0 : 1;
      EXPECT_EQ(noteField(docs[i], "RUNDOC").toInt(), once) << i + 1;
      EXPECT_EQ(noteField(docs[i], "NOTE").toString().count(QLatin1String("Fatt.")), once)
          << noteField(docs[i], "NOTE").toString().toStdString();
    }
    QSqlQuery q = invoices->cn->exec(
        "SELECT h.NUMERO, h.TOTXXX, (SELECT SUM(r.PREZZ_VEND * r.QUANTITA) FROM " +
        invoices->rowsTable + " r WHERE r.NUMERO_DOC = h.NUMERO_DOC) FROM " + invoices->head +
        " h");
    while (q.next()) {
      EXPECT_DOUBLE_EQ(q.value(1).toDouble(), q.value(2).toDouble()) << q.value(0).toInt();
      EXPECT_GT(
          testsupport::scalar(*anni, "SELECT COUNT(*) FROM tbSosp WHERE NUMERO = ?", {q.value(0)})
              .toInt(),
          0)
          << q.value(0).toInt();
    }
    holder.quit();
    closeWindow();
    testsupport::settle();
  }
}

ZUMEL_BOTH_BACKENDS(DeferredInvoicing);

}  // namespace
