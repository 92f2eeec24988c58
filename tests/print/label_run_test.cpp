// The label print run: the sheet placement of labels from the first-label boxes, full sheets,
// copies and front/back pages, document rows and work-list rows, the checks of the SQL and
// database boxes, printed into the PDF writer and read back, on both backends.

#include "platform/ui/dialogs.h"
#include "print/labelrun.h"
#include "tests/print/label_fixture.h"
#include "tests/support/user_sql_probe.h"

namespace {

using labeltest::LabelTest;
using labeltest::textsOf;
using labeltest::wordsOf;
using testsupport::insertRow;
namespace ui = platform::ui;

// Drives label runs through the window's boxes and reads the result back as words with a page and
// a position. Each test fills tables and boxes, calls print() with a layout and optionally a
// paper, then compares words, counters, messages or the absence of a PDF. One fixture prints
// customers through layout 1, the other the rows of one order through layout 5. The window, the
// PDF path and the dialogs' shown list and answer queue outlive a single print(), so tests that
// print repeatedly reset what the next check depends on, and answers are queued before the run
// that asks for them.
class LabelRunTest : public LabelTest {
 protected:
  void SetUp() override {
    LabelTest::SetUp();
    // A skip raised in the base SetUp only leaves that function, so this one has to stop too
    // before it touches the window.
    if (IsSkipped()) return;
    window->Text2->setText(QStringLiteral("Clienti"));
    // Layout 1 prints the single field NOMINATIVO, so each label yields one word that identifies
    // its customer.
    addLayout(1, 0, {{"NOMINATIVO", {}}});
  }
  // Customers C01, C02 ... with codes from 1.
  void addCustomers(int n) {
    // The number is padded to two digits, so 1 gives C01 and 12 gives C12. The front/back check
    // reads the last digit back as the customer number, which works for up to nine customers.
    for (int i = 1; i <= n; ++i) addCustomer(i, QStringLiteral("C%1").arg(i, 2, 10, QChar('0')));
  }
};

// Prints once with the boxes untouched to learn where the first place of the sheet lies, then
// measures the moved labels against it. The checks therefore depend on the distance between places
// and not on the margins.
TEST_P(LabelRunTest, FirstLabelBoxesPlaceTheFirstLabelAndTheRowGoesOn) {
  addCustomers(2);
  const QList<labeltest::Word> plain = print(1);
  ASSERT_EQ(wordsOf(plain, "C01").size(), 1);
  const labeltest::Word origin = wordsOf(plain, "C01")[0];

  // Text4 takes the sheet row and Text5 the column, both counted from 1: here row 3, column 2.
  window->Text4->setText(QStringLiteral("3"));
  window->Text5->setText(QStringLiteral("2"));
  const QList<labeltest::Word> moved = print(1);
  ASSERT_EQ(wordsOf(moved, "C01").size(), 1);
  ASSERT_EQ(wordsOf(moved, "C02").size(), 1);
  const labeltest::Word first = wordsOf(moved, "C01")[0];
  const labeltest::Word second = wordsOf(moved, "C02")[0];
  // One column to the right is (2 - 1) x 3600.
  EXPECT_NEAR(first.x - origin.x, 3600, 2);
  // Two rows down is (3 - 1) x 2160 = 4320.
  EXPECT_NEAR(first.y - origin.y, 4320, 2);
  // The next label of that sheet row is in column 3.
  EXPECT_NEAR(second.x - origin.x, 7200, 2);
  EXPECT_NEAR(second.y, first.y, 2);
  // Label13 counts the records read and Label15 the pages.
  EXPECT_EQ(window->Label13->text(), "2");
  EXPECT_EQ(window->Label15->text(), "1");
}

// The sheet has 3 columns and 4 rows, so 12 labels fill it exactly: the twelfth must not open an
// empty page and the thirteenth must open the second.
TEST_P(LabelRunTest, SheetsCopiesAndFrontBackPages) {
  struct SheetCase {
    const char* name;
    int customers;
    const char* copies;
    bool frontBack;
    int pages;
    // Left empty where only the page count matters; the order is then not compared.
    QStringList order;  // the names in the order printed
  };
  const SheetCase cases[] = {
      {"full_sheet_no_empty_page", 12, "1", false, 1, {}},
      {"thirteenth_label_new_page", 13, "1", false, 2, {}},
      {"copies_three_in_a_row", 2, "3", false, 1, {"C01", "C01", "C01", "C02", "C02", "C02"}},
      {"front_back_one_per_page", 3, "1", true, 3, {"C01", "C02", "C03"}},
  };
  for (const SheetCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The codes start from 1 again in each case, so the customers of the case before have to go
    // first.
    clienti->Execute("DELETE FROM tbClienti");
    addCustomers(c.customers);
    // Copies and front/back are set in every case, also to their plain values, because the window
    // keeps them from one print to the next.
    window->MaskEdBox2->setText(QString::fromLatin1(c.copies));
    window->check(4, c.frontBack);
    const QList<labeltest::Word> words = print(1);
    EXPECT_EQ(labeltest::pdfPages(pdf), c.pages);
    EXPECT_EQ(window->Label15->text(), QString::number(c.pages));
    if (!c.order.isEmpty()) {
      EXPECT_EQ(textsOf(words), c.order);
    }
    if (c.frontBack) {
      // Pages count from 0 and each customer has its own page, so C03 is expected on page 2.
      for (const labeltest::Word& w : words) EXPECT_EQ(w.page, w.text.right(1).toInt() - 1);
    }
    // With three copies, words 0 to 2 are C01 across the first row and word 3 is the first C02,
    // one row of 2160 lower.
    if (QLatin1String(c.copies) == QLatin1String("3")) {
      // Three consecutive places: the first row of the sheet, then the second.
      EXPECT_NEAR(words[1].x - words[0].x, 3600, 2);
      EXPECT_NEAR(words[3].y - words[0].y, 2160, 2);
    }
  }
}

// Each case breaks one condition of a run and expects its message as the last one shown, with no
// PDF created. Nothing is printed successfully in this test, so a PDF found at any point comes
// from a run that should have stopped.
TEST_P(LabelRunTest, ChecksOfTheLayoutAndPaper) {
  addCustomers(1);
  // Paper 2 has a height of 0, which the paper_without_height case needs; its other sizes are
  // filled in.
  addPaper(2, 2.5, 0, 3, 4);
  addLayout(2, 0, {});
  addLayout(3, 4, {{"CODICE", {}}}, {{"PATHFILE", ""}, {"TBFILE", "tbMovvOC"}});
  // This layout names a path and a table, so its check gets as far as the document number, which
  // no box supplies here.
  addLayout(4, 4, {{"CODICE", {}}}, {{"PATHFILE", "MOVIMENT.MDF"}, {"TBFILE", "tbMovvOC"}});
  struct CheckCase {
    const char* name;
    int layout;
    int paper;
    const char* message;
  };
  const CheckCase cases[] = {
      {"layout_without_fields", 2, 1, "Nessun campo"},
      {"paper_without_height", 1, 2, "Carta errata"},
      {"document_without_path", 3, 1, "Nessun archivio"},
      {"document_number_missing", 4, 1, "Numero mancante"},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Dialogs::clearShown();
    print(c.layout, c.paper);
    ASSERT_FALSE(ui::Dialogs::shown().empty());
    EXPECT_EQ(ui::Dialogs::shown().back().text, QString::fromLatin1(c.message));
    EXPECT_FALSE(QFile::exists(pdf));
  }
  EXPECT_TRUE(window->documentBoxSelected);
  // Every record without list or SQL: two questions, No to the second prints nothing.
  ui::Dialogs::clearShown();
  // Answers are taken in the order queued: Yes goes to the first question, No to the second.
  ui::Dialogs::queueAnswer(ui::vbYes);
  ui::Dialogs::queueAnswer(ui::vbNo);
  print(1);
  ASSERT_EQ(ui::Dialogs::shown().size(), 2u);
  EXPECT_EQ(ui::Dialogs::shown()[0].text, "Tutti i record?");
  EXPECT_EQ(ui::Dialogs::shown()[1].text, "Stampo tutto?");
  EXPECT_FALSE(QFile::exists(pdf));
}

// Starts with an accepted select that prints two of the three customers, then tries statements and
// database names that must be refused. Each refusal is checked three ways: by its message, by the
// missing PDF and by the untouched customer table.
TEST_P(LabelRunTest, SqlBoxPrintsOneSelectAndRefusesTheRest) {
  addCustomer(1, "Milano1", "MI");
  addCustomer(2, "Torino1", "TO");
  addCustomer(3, "Milano2", "MI");
  window->Text1->setText(QStringLiteral("SELECT * FROM tbClienti WHERE PROVINCIA = 'MI'"));
  EXPECT_EQ(textsOf(print(1)), (QStringList{"Milano1", "Milano2"}));

  struct RefusedCase {
    const char* name;
    const char* sql;
    const char* database;
  };
  // The last two cases leave the SQL box empty, so the refusal can only come from the database
  // box.
  const RefusedCase cases[] = {
      {"delete", "DELETE FROM tbClienti", "Clienti"},
      {"select_then_delete", "SELECT 1; DELETE FROM tbClienti", "Clienti"},
      {"select_then_delete_no_blank", "SELECT * FROM tbClienti;DELETE FROM tbClienti", "Clienti"},
      {"database_outside_the_company", "", "..\\..\\ALTRO\\DITTE"},
      {"database_of_another_kind", "", "Articoli"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The accepted select has left a PDF behind, which would make the check for no PDF fail.
    QFile::remove(pdf);
    ui::Dialogs::clearShown();
    window->Text1->setText(QString::fromLatin1(c.sql));
    window->Text2->setText(QString::fromLatin1(c.database));
    print(1);
    ASSERT_FALSE(ui::Dialogs::shown().empty());
    EXPECT_TRUE(ui::Dialogs::shown().back().text.startsWith("Valore non valido!"));
    EXPECT_FALSE(QFile::exists(pdf));
    // A DELETE that got through would lower the count from 3, even if the message had been shown.
    EXPECT_EQ(count(*clienti, "SELECT COUNT(*) FROM tbClienti"), 3);
  }
}

// The SQL box's statement can only read: nothing written, no sequence moved, no session ended,
// no advisory lock left, whatever it calls.
TEST_P(LabelRunTest, SqlBoxStatementHasNoEffect) {
  // Leaves before the probe is built, so on the other backend nothing of it is set up.
  if (inst->backend() != platform::db::Backend::PostgreSQL)
    GTEST_SKIP() << "the functions with effects are PostgreSQL's";
  addCustomers(3);
  const testsupport::UserSqlProbe probe(clienti);
  for (const auto& attack : probe.attacks()) {
    SCOPED_TRACE(attack.name.toStdString());
    ui::Dialogs::clearShown();
    // The condition becomes the WHERE part of a plain select, so the statement still begins like
    // one the box accepts.
    window->Text1->setText("SELECT * FROM tbClienti WHERE " + attack.condition);
    print(1);
    // What print() returns is not compared: a condition may be refused or may run, as long as it
    // leaves no effect behind.
    EXPECT_EQ(probe.effects(3), QStringList());
  }
}

TEST_P(LabelRunTest, PauseQuestionStopsTheRunAndEndsItsDocument) {
  addCustomers(3);
  // Turns on the question asked between labels.
  window->check(5);
  // The explicit order makes C01 the first label on both backends, so the word expected after the
  // stop is certain.
  window->Text1->setText(QStringLiteral("SELECT * FROM tbClienti ORDER BY CODICE"));
  // Yes to the start and to the first label, No after it.
  for (int answer : {ui::vbYes, ui::vbYes, ui::vbNo}) ui::Dialogs::queueAnswer(answer);
  EXPECT_EQ(textsOf(print(1)), QStringList{"C01"});
  // No answer is left over, so the run asked at least the three questions expected; a missing one
  // would leave an answer waiting for the next test.
  EXPECT_EQ(ui::Dialogs::pendingAnswers(), 0);
  EXPECT_TRUE(window->statuses.contains("Starting Record(s) Print ..."));
  EXPECT_TRUE(window->statuses.contains("Label Print/1 ... [1]"));
  // The closing status appears although the run was stopped, and counts the one label printed.
  EXPECT_TRUE(window->statuses.contains("End Label Print ... [1]"));
}

TEST_P(LabelRunTest, WorkListOfCounterpartiesWithTheOtherSite) {
  // Only customer 1 has a second name, so the list row that asks for the other site can be told
  // from the one that does not.
  insertRow(*clienti, "tbClienti",
            {{"CODICE", 1}, {"NOMINATIVO", "Sede"}, {"NOMINATIVO1", "Filiale"}});
  insertRow(*clienti, "tbClienti", {{"CODICE", 2}, {"NOMINATIVO", "Altro"}});
  addLayout(2, 1, {{"NOMINATIVO", {}}});
  // The pairs are the customer code and the other-site flag. Code 1 appears twice: with 1 it
  // prints NOMINATIVO1 (Filiale), with 0 NOMINATIVO (Sede). The list's own name, x, must not
  // appear on a label.
  for (const auto& [code, other] : {std::pair{2, 0}, std::pair{1, 1}, std::pair{1, 0}})
    insertRow(*ximpostaz, "tbEtElenco",
              {{"POSTAZIONE", print::labelWorkstation()},
               {"CODICE", code},
               {"NOMINATIVO", "x"},
               {"ALTRASEDE", other}});
  // Makes the run take its records from the work list.
  window->check(1);
  window->MaskEdBox2->setText(QStringLiteral("2"));
  EXPECT_EQ(textsOf(print(2)),
            (QStringList{"Altro", "Altro", "Filiale", "Filiale", "Sede", "Sede"}));
  // Counts the three list rows, not the six labels or the two customers.
  EXPECT_EQ(window->Label13->text(), "3");
}

TEST_P(LabelRunTest, CodeBoxPrintsOneCounterparty) {
  addCustomers(3);
  // With a code in Text3 only that customer prints, and no SQL is needed to choose it.
  window->Text3->setText(QStringLiteral("2"));
  EXPECT_EQ(textsOf(print(1)), QStringList{"C02"});
}

// ---- document rows and work lists -------------------------------------------------------

class LabelDocumentTest : public LabelTest {
 protected:
  // Prepares one order and a layout that reads its rows. The order key goes into MaskEdBox3,
  // without which a document layout is refused for its missing number.
  void SetUp() override {
    LabelTest::SetUp();
    if (IsSkipped()) return;
    orders = std::make_unique<testsupport::DocumentFixture>(*inst, 6);
    addLayout(5, 4, {{"CODICE", {}}}, {{"PATHFILE", "MOVIMENT.MDF"}, {"TBFILE", "tbMovvOC"}});
    order = orders->addHeader({{"NUMERO", "7"}, {"DATA", "010325"}, {"NOMIN_CF", "Rossi"}});
    window->MaskEdBox3->setText(QString::number(order));
    // With 0 copies the quantity of each row decides its number of labels, so a QUANTITA1 of 2
    // gives two.
    window->MaskEdBox2->setText(QStringLiteral("0"));
  }
  void TearDown() override {
    // The document fixture was built on the instance of the base class, so it is released before
    // the base takes that down. After a skip the pointer is null and the reset does nothing.
    orders.reset();
    LabelTest::TearDown();
  }
  std::unique_ptr<testsupport::DocumentFixture> orders;
  // The key returned by addHeader, which ties the rows added by the tests to the header; it stays
  // 0 when the test is skipped.
  qlonglong order = 0;
};

// A row with number 0 and no code prints no text but still uses up a place, so the labels after it
// shift by one.
TEST_P(LabelDocumentTest, RowWithoutCodeLeavesItsPlaceBlank) {
  orders->addRows(order, {{{"SQZ", 1}, {"NUMERO", 1}, {"CODICE", "A1"}, {"QUANTITA1", 1}},
                          {{"SQZ", 2}, {"NUMERO", 0}, {"CODICE", ""}, {"QUANTITA1", 1}},
                          {{"SQZ", 3}, {"NUMERO", 2}, {"CODICE", "A3"}, {"QUANTITA1", 2}}});
  const QList<labeltest::Word> words = print(5);
  ASSERT_EQ(textsOf(words), (QStringList{"A1", "A3", "A3"}));
  // A1 in column 1, the blank place in column 2, A3 in columns 3 and 1 of the next row.
  EXPECT_NEAR(words[1].x - words[0].x, 7200, 2);
  EXPECT_NEAR(words[2].y - words[0].y, 2160, 2);
  // Three labels with text are counted, one A1 and two A3; the blank place is not.
  EXPECT_EQ(window->Label14->text(), "3");
}

// Traces the quantities of the work list: 1 label of A2, then 4 more of it from the quantity -4,
// then 2 of A1 from 2.5, which makes 7. The row with RUN 0 and the row of another workstation add
// nothing.
TEST_P(LabelDocumentTest, WorkListRowsByPlaceCodeAndNegativeQuantity) {
  orders->addRows(order, {{{"SQZ", 1}, {"NUMERO", 1}, {"CODICE", "A1"}, {"QUANTITA1", 1}},
                          {{"SQZ", 2}, {"NUMERO", 2}, {"CODICE", "A2"}, {"QUANTITA1", 1}}});
  // The order's second row by its place, four numbered labels of it, a row typed by hand
  // (no SQZ1) found by its code, a row not to print, and another workstation's row.
  addListRow({{"SQZ", 1}, {"CODICE", "A2"}, {"SQZ1", 2}, {"QUANTITA", 1}});
  addListRow({{"SQZ", 2}, {"CODICE", ""}, {"QUANTITA", -4}});
  addListRow({{"SQZ", 3}, {"CODICE", "A1"}, {"QUANTITA", 2.5}});
  addListRow({{"SQZ", 4}, {"CODICE", "A1"}, {"QUANTITA", 1}, {"RUN", 0}});
  // Inserted directly because the workstation has to differ from the one the run prints for.
  insertRow(*ximpostaz, "tbEtElencoA",
            {{"POSTAZIONE", "ws2-1"}, {"SQZ", 5}, {"CODICE", "A1"}, {"QUANTITA", 1}, {"RUN", 1}});
  window->check(1);
  // Five copies are asked for to show that the list's quantities win; the run also sets the box
  // back to 0.
  window->MaskEdBox2->setText(QStringLiteral("5"));
  // 2.5 labels round to the even 2.
  EXPECT_EQ(textsOf(print(5)), (QStringList{"A2", "A2", "A2", "A2", "A2", "A1", "A1"}));
  EXPECT_EQ(window->MaskEdBox2->text(), "0");
  // Only the three rows that printed are counted, not the two left out.
  EXPECT_EQ(window->Label13->text(), "3");
  EXPECT_EQ(window->Label14->text(), "7");
}

TEST_P(LabelDocumentTest, WorkListRowNotFoundAsksToGoOn) {
  orders->addRows(order, {{{"SQZ", 1}, {"NUMERO", 1}, {"CODICE", "A1"}, {"QUANTITA1", 1}}});
  addListRow({{"SQZ", 1}, {"CODICE", "ZZ"}, {"QUANTITA", 1}});
  addListRow({{"SQZ", 2}, {"CODICE", "A1"}, {"QUANTITA", 1}});
  window->check(1);
  ui::Dialogs::clearShown();
  // No answer is queued here, and the run goes on as it would after Yes: ZZ is reported and A1
  // still prints.
  EXPECT_EQ(textsOf(print(5)), QStringList{"A1"});
  ASSERT_EQ(ui::Dialogs::shown().size(), 1u);
  EXPECT_EQ(ui::Dialogs::shown()[0].text,
            "Record non trovato.\r\n[CODICE = 'ZZ']\r\n\r\nProseguo?");
  // No ends the run: nothing after it is printed.
  QFile::remove(pdf);
  // The earlier PDF is removed first, so the page count below can only come from this run. The row
  // for A1 exists but comes after the No.
  ui::Dialogs::queueAnswer(ui::vbNo);
  print(5);
  EXPECT_EQ(labeltest::pdfPages(pdf), 0);
}

TEST_P(LabelDocumentTest, TablesOutsideTheDocumentKindsAreRefused) {
  // The one row serves as a witness: the count at the end must still be 1 after the case whose
  // table name carries a DELETE.
  orders->addRows(order, {{{"SQZ", 1}, {"NUMERO", 1}, {"CODICE", "A1"}, {"QUANTITA1", 1}}});
  struct TableCase {
    const char* name;
    const char* pathfile;
    const char* tbfile;
  };
  const TableCase cases[] = {
      {"statement_in_the_table", "MOVIMENT.MDF", "tbMovvOC; DELETE FROM tbMovvOC"},
      {"other_table", "MOVIMENT.MDF", "tbMovimenti"},
      {"job_order_of_a_missing_year", "COMMESSE.MDF", "tbComm99"},
      {"other_catalog", "C:\\VADIZA\\ALTRO\\DITTE.MDF", "tbMovvOC"},
  };
  int code = 10;
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new layout code, 11 to 14, so it neither meets layout 5 nor reuses the
    // layout of the case before.
    addLayout(++code, 4, {{"CODICE", {}}}, {{"PATHFILE", c.pathfile}, {"TBFILE", c.tbfile}});
    ui::Dialogs::clearShown();
    // The order number is already in its box from SetUp, so the refusal comes from the path or
    // table and not from a missing number.
    print(code);
    ASSERT_FALSE(ui::Dialogs::shown().empty());
    EXPECT_TRUE(ui::Dialogs::shown().back().text.startsWith("Valore non valido!"));
  }
  EXPECT_EQ(count(*orders->cn, "SELECT COUNT(*) FROM tbMovvOC"), 1);
}

// Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. The sign is kept, since a
// negative quantity has its own meaning in the work list, and larger values stop at 32767.
TEST(LabelCopies, NearestWholeNumberHalvesToEven) {
  EXPECT_EQ(print::labelCopies(2.5), 2);
  EXPECT_EQ(print::labelCopies(3.5), 4);
  EXPECT_EQ(print::labelCopies(-4), -4);
  EXPECT_EQ(print::labelCopies(1.4), 1);
  EXPECT_EQ(print::labelCopies(99999), 32767);
}

// The parameterised tests run only for the backends their suite is instantiated with; LabelCopies
// needs no database and runs once.
ZUMEL_BOTH_BACKENDS(LabelRunTest);
ZUMEL_BOTH_BACKENDS(LabelDocumentTest);

}  // namespace
