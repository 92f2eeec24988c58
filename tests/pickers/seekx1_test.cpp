// The two-field dialog and the range unload on both backends: the number range (proposed
// second number, refused ranges), the date range's presets, an empty list, code 0, orders
// unloaded with their rows and attachments, activity reports by date, the two measures of
// mode "100" and the measure-table lookup of the row's article.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <functional>

#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/values/datefield.h"
#include "core/windows/formaperti.h"
#include "office/schema.h"
#include "pickers/elabscarica.h"
#include "pickers/frmSeekX1.h"
#include "pickers/seeka.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"
#include "platform/ui/controls.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "tests/support/caller_windows.h"
#include "tests/support/conversion_fixture.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/range_dialog.h"
#include "tests/support/widgets.h"

namespace {

using pickers::frmSeekX1;
using testsupport::CallerWindow;
using testsupport::insertRow;
using testsupport::scalar;
using testsupport::typeRange;
using testsupport::whenDialogShown;

// Fixture for the launcher ElabScarica: `c` supplies the company's databases, order() fills them
// and ordersWindow() offers them as the list a caller would have on screen. The launcher blocks on
// its dialog, so the tests queue their input with whenDialogShown first.
class SeekX1Test : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // A skip in the base SetUp returns from that function alone, so it has to be tested here
    // before anything uses the databases.
    if (IsSkipped()) return;
    office::registerSchema();
    pickers::registerMeasureTables();
    core::session().NomeUtente = "TEST";
    // The message boxes and the window title take their texts from here; the tests compare against
    // these exact strings.
    openDictionary({{4, "Nessun dato"},
                    {43, "Dati salvati."},
                    {99, "Valore non valido"},
                    {256, "Documento non evaso"},
                    {268, "Data iniziale maggiore della finale"},
                    {269, "Numero iniziale maggiore del finale"},
                    {845, "Scarico Documenti"}});
    c = std::make_unique<testsupport::ConversionCompany>(*inst);
    // makeFile can't create a missing folder, since QFile creates just the file, so the folder has
    // to be there first.
    platform::fs::makePath("C:\\DOCUMENTI\\");
    // Starts each test with an empty box list, because boxTexts() is compared with complete lists.
    platform::ui::Dialogs::clearShown();
  }
  void TearDown() override {
    c.reset();
    DocumentTest::TearDown();
  }

  // Takes a path in the program's own Windows form and creates the file where nativePath maps it;
  // exists() goes through the same mapping, so both speak of the same file.
  static QString makeFile(const QString& designed) {
    QFile f(platform::fs::nativePath(designed));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("zumel");
    return f.fileName();
  }
  static bool exists(const QString& designed) {
    return QFileInfo::exists(platform::fs::nativePath(designed));
  }
  // Builds an order with everything the unload has to remove: the header, one row, the
  // attachment's record and its file on disk. The four are tied together by `key`.
  void order(qlonglong key) {
    insertRow(*c->moviment, "tbMovOC",
              {{"NUMERO_DOC", key},
               {"NUMERO", QString::number(key)},
               {"DATA", "010325"},
               {"CODICE_CF", 120},
               {"RUNDOC", 1}});
    insertRow(*c->moviment, "tbMovvOC",
              {{"NUMERO_DOC", key}, {"DESCRIZION", "riga"}, {"NUMERO", 0}, {"QUANTITA", 0}});
    // The key is padded to four digits, so 10 gives \DOCUMENTI\CO0010.DOC. The record stores the
    // path without a drive, while the file is created under "C:".
    const QString file = QString("\\DOCUMENTI\\CO%1.DOC").arg(key, 4, 10, QChar('0'));
    makeFile("C:" + file);
    insertRow(*c->moviment, "tbDocc", {{"TIPOSQL", "OC"}, {"NUMERO_DOC", key}, {"PATHH", file}});
  }
  // Gives headers/rows/attachments left for keys 10 to 12, so "0/0/0" means that nothing of the
  // three orders stayed behind in the tables.
  QString ordersLeft() const {
    return scalar(*c->moviment, "SELECT COUNT(*) FROM tbMovOC WHERE NUMERO_DOC BETWEEN 10 AND 12")
               .toString() +
           "/" +
           scalar(*c->moviment, "SELECT COUNT(*) FROM tbMovvOC WHERE NUMERO_DOC BETWEEN 10 AND 12")
               .toString() +
           "/" +
           scalar(*c->moviment, "SELECT COUNT(*) FROM tbDocc WHERE NUMERO_DOC BETWEEN 10 AND 12")
               .toString();
  }
  // The returned window owns the data controls handed to ElabScarica, so the caller has to keep it
  // alive during the call.
  std::unique_ptr<CallerWindow> ordersWindow() {
    const QString cs = c->moviment->ConnectionString();
    return std::make_unique<CallerWindow>(
        "Sei", QStringList{},
        std::vector<testsupport::CallerData>{
            {"DatMov", cs, "SELECT * FROM tbMovOC ORDER BY NUMERO_DOC"},
            {"DatMovv", cs, "SELECT * FROM tbMovvOC ORDER BY SQZ"}});
  }

  std::unique_ptr<testsupport::ConversionCompany> c;
};

TEST_P(SeekX1Test, TheNumberRangeProposesAndChecksTheSecondNumber) {
  // 9 and 13 lie just outside the range 10 to 12, so a bound that reaches one too far shows up in
  // the final count.
  for (qlonglong k : {9, 10, 11, 12, 13}) order(k);
  // Counted rather than assumed, since the table may hold other orders than those inserted here.
  const int before = scalar(*c->moviment, "SELECT COUNT(*) FROM tbMovOC").toInt();
  auto orders = ordersWindow();
  QString text;
  whenDialogShown([](frmSeekX1& d) {
    EXPECT_EQ(d.windowTitle(), "Scarico Documenti");
    EXPECT_EQ(d.vrf->text(), "2");
    EXPECT_TRUE(core::formAperti().contains("Cento")) << "the hidden host is registered";
    // With the second number left empty the dialog proposes the first one, so 12 gives the range
    // 12 to 12.
    typeRange(d, "12", "");
    EXPECT_EQ(d.MaskEdBox2->Text().trimmed(), "12");
    // 12 to 10 runs backwards: the dialog stays open, shows the message and empties both fields,
    // so the range has to be typed again in full.
    testsupport::type(d.MaskEdBox2, "10");
    d.Conferma_Click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(testsupport::boxTexts(), QStringList({"Numero iniziale maggiore del finale"}));
    EXPECT_EQ(d.MaskEdBox1->Text().trimmed(), "");
    EXPECT_EQ(d.MaskEdBox2->Text().trimmed(), "");
    typeRange(d, "10", "12");
    d.Conferma_Click();
  });
  pickers::ElabScarica(6, text, orders->dat("DatMov"));
  EXPECT_EQ(ordersLeft(), "0/0/0");
  EXPECT_FALSE(exists("C:\\DOCUMENTI\\CO0011.DOC"));
  EXPECT_TRUE(exists("C:\\DOCUMENTI\\CO0013.DOC"));
  // Both ends belong to the range: 10, 11 and 12 go, which makes three.
  EXPECT_EQ(scalar(*c->moviment, "SELECT COUNT(*) FROM tbMovOC").toInt(), before - 3);
  EXPECT_FALSE(core::formAperti().contains("Cento")) << "the host left the registry";
}

TEST_P(SeekX1Test, AZeroOrCancelledRangeUnloadsNothing) {
  order(10);
  const int before = scalar(*c->moviment, "SELECT COUNT(*) FROM tbMovOC").toInt();
  auto orders = ordersWindow();
  QString text;
  whenDialogShown([](frmSeekX1& d) {
    // A zero counts as an invalid value, not as an open end. The refusal keeps the dialog open, so
    // the test has to leave it through Uscita_Click.
    typeRange(d, "10", "0");
    d.Conferma_Click();
    EXPECT_EQ(testsupport::boxTexts(), QStringList({"Valore non valido"}));
    d.Uscita_Click();
  });
  pickers::ElabScarica(6, text, orders->dat("DatMov"));
  EXPECT_EQ(scalar(*c->moviment, "SELECT COUNT(*) FROM tbMovOC").toInt(), before);
}

TEST_P(SeekX1Test, CodeZeroReturnsTheRangeAndDeletesNothing) {
  order(10);
  const int before = scalar(*c->moviment, "SELECT COUNT(*) FROM tbMovOC").toInt();
  QString text;
  whenDialogShown([](frmSeekX1& d) {
    typeRange(d, "7", "10");
    d.Conferma_Click();
  });
  // Code 0 needs no list, hence the null data control: the range comes back in `text` as
  // first+second, here "7+10", and the order inserted with key 10 must survive.
  pickers::ElabScarica(0, text, nullptr);
  EXPECT_EQ(text, "7+10");
  EXPECT_EQ(scalar(*c->moviment, "SELECT COUNT(*) FROM tbMovOC").toInt(), before);
  QString cancelled;
  // After a cancel `text` stays empty, which is how a caller tells it from a confirmed range.
  whenDialogShown([](frmSeekX1& d) { d.Uscita_Click(); });
  pickers::ElabScarica(0, cancelled, nullptr);
  EXPECT_EQ(cancelled, "");
}

TEST_P(SeekX1Test, AnEmptyListGetsMessageFourAndNoDialog) {
  CallerWindow orders(
      "Sei", {},
      {{"DatMov", c->moviment->ConnectionString(), "SELECT * FROM tbMovOC WHERE NUMERO_DOC < 0"}});
  QString text;
  // No handler is queued here: the message has to come instead of the dialog, as nothing would
  // close one that opened.
  pickers::ElabScarica(6, text, orders.dat("DatMov"));
  EXPECT_EQ(testsupport::boxTexts(), QStringList({"Nessun dato"}));
}

// One country and the two dates the dialog should propose for it, written as the fields display
// them.
struct PresetCase {
  const char* name;
  const char* country;
  const char* first;
  const char* second;
};

TEST_P(SeekX1Test, TheDateRangeOpensOnTheWorkingYear) {
  // The US puts the month first, which shows in 12-31-25 but not in 01-01-25, the same in either
  // order. For the other country tried, the second date stays empty.
  const PresetCase cases[] = {{"Italy", "IT", "01-01-25", "31-12-25"},
                              {"UnitedStates", "US", "01-01-25", "12-31-25"},
                              {"Elsewhere", "FR", "01-01-25", ""}};
  for (const PresetCase& p : cases) {
    SCOPED_TRACE(p.name);
    core::session().IsoPaese = QLatin1String(p.country);
    // An asterisk passed in `text` asks for dates instead of numbers: vrf is then "10", where the
    // number range has "2".
    QString text = "*";
    whenDialogShown([&](frmSeekX1& d) {
      EXPECT_EQ(d.vrf->text(), "10");
      EXPECT_EQ(d.MaskEdBox1->Text(), p.first);
      // An empty date mask still returns its blanks and dashes, so these are stripped before
      // deciding that the field is empty.
      EXPECT_EQ(
          d.MaskEdBox2->Text().remove(' ').remove('-').isEmpty() ? QString() : d.MaskEdBox2->Text(),
          p.second);
      d.Uscita_Click();
    });
    pickers::ElabScarica(0, text, nullptr);
  }
  // The session is shared, so the last case's country must not reach the tests that follow.
  core::session().IsoPaese = "IT";
}

TEST_P(SeekX1Test, ALaterFirstDateIsRefused) {
  QString text = "*";
  whenDialogShown([](frmSeekX1& d) {
    // The six digits are day, month, year: 1 June against 1 May 2025.
    testsupport::type(d.MaskEdBox1, "010625");
    testsupport::type(d.MaskEdBox2, "010525");
    d.Conferma_Click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(testsupport::boxTexts(), QStringList({"Data iniziale maggiore della finale"}));
    // Unlike the number range, a refused date range leaves what was typed in place for correction.
    EXPECT_EQ(d.MaskEdBox1->Text(), "01-06-25") << "the fields are kept";
    d.Uscita_Click();
  });
  pickers::ElabScarica(0, text, nullptr);
}

TEST_P(SeekX1Test, ActivityReportsOfTheDateRangeAreAllUnloaded) {
  auto contratti = inst->open(core::session().PathDitta + "CONTRATTI.mdf");
  for (const char* t : {"tbMov25", "tbMovv25", "tbDocc"})
    platform::db::schema::ensureTable(*contratti, t);
  // Dates are stored as ddmmyyyy text. Compared as text, 15032025 would fall before 28022025 and
  // report 4 would be unloaded too, so the range has to compare real dates.
  for (const auto& [key, date] : std::vector<std::pair<int, const char*>>{
           {1, "05012025"}, {2, "10022025"}, {3, "28022025"}, {4, "15032025"}}) {
    insertRow(*contratti, "tbMov25",
              {{"NUMERO_DOC", key}, {"NUMERO", key}, {"DATA", date}, {"RUNDOC", 1}});
    insertRow(*contratti, "tbMovv25", {{"NUMERO_DOC", key}, {"DESCRIZION", "intervento"}});
  }
  CallerWindow reports(
      "Seicentodue", {},
      {{"DatMov", contratti->ConnectionString(), "SELECT * FROM tbMov25 ORDER BY NUMERO_DOC"}});
  QString text = "*";
  // Just the end is typed; the start keeps the proposed 1 January, giving 01-01-25 to 28-02-25.
  // Report 3, dated on the last day, is included.
  whenDialogShown([](frmSeekX1& d) {
    testsupport::type(d.MaskEdBox2, "280225");
    d.Conferma_Click();
  });
  pickers::ElabScarica(602, text, reports.dat("DatMov"));
  EXPECT_EQ(scalar(*contratti, "SELECT COUNT(*) FROM tbMov25").toInt(), 1);
  // The survivor must be the March report, since a count of one alone wouldn't tell which report
  // stayed.
  EXPECT_EQ(scalar(*contratti, "SELECT NUMERO_DOC FROM tbMov25").toInt(), 4);
  EXPECT_EQ(scalar(*contratti, "SELECT COUNT(*) FROM tbMovv25").toInt(), 1);
}

// The measures of mode "100" over a row of the article list.
class SeekX1MeasureTest : public SeekX1Test {
 protected:
  // Builds the measure tables and a dialog of its own, set to mode "100" on article 1, without
  // going through a launcher. The article row has to be loaded, because the lookup takes the
  // article's number from it.
  void SetUp() override {
    SeekX1Test::SetUp();
    if (IsSkipped()) return;
    core::session().NoFatMlt = 5;
    art = inst->open(core::session().PathDitta + "ARTICOLI.mdf");
    for (const char* t : {"tbXConf", "tbXDati"}) platform::db::schema::ensureTable(*art, t);
    // Article 1: columns 10, 20, 30 (then none); first measures 0 (passed over), 5, 15.
    // Article 2 has a smaller table that would match first without the article's condition.
    insertRow(*art, "tbXConf", {{"NUMERO", 1}, {"CAMPO1", 10}, {"CAMPO2", 20}, {"CAMPO3", 30}});
    // A column of 100 would reach any second measure used below, so a lookup that forgot the
    // article would land here.
    insertRow(*art, "tbXConf", {{"NUMERO", 2}, {"CAMPO1", 100}});
    insertRow(*art, "tbXDati", {{"NUMERO", 1}, {"CAMPO0", 0}, {"CAMPO1", "Z"}});
    // The empty CAMPO3 is deliberate: it is the cell where row and column both match but there is
    // nothing to show.
    insertRow(*art, "tbXDati",
              {{"NUMERO", 1}, {"CAMPO0", 5}, {"CAMPO1", "A1"}, {"CAMPO2", "A2"}, {"CAMPO3", ""}});
    insertRow(
        *art, "tbXDati",
        {{"NUMERO", 1}, {"CAMPO0", 15}, {"CAMPO1", "B1"}, {"CAMPO2", "B2"}, {"CAMPO3", "B3"}});
    insertRow(*art, "tbXDati", {{"NUMERO", 2}, {"CAMPO0", 1}, {"CAMPO1", "OTHER"}});
    dialog = std::make_unique<frmSeekX1>();
    dialog->vrf->setText("100");
    dialog->DatArticol->setConnectionString(c->articoli->ConnectionString());
    dialog->DatArticol->setRecordSource("SELECT * FROM tbArticoli WHERE NUMERO = 1");
    dialog->DatArticol->Refresh();
  }
  // The dialog goes first, while the databases its data controls use are still open.
  void TearDown() override {
    dialog.reset();
    art.reset();
    SeekX1Test::TearDown();
  }
  // Runs the lookup without opening the dialog. The test asks isHidden because isVisible is false
  // for any child of a window that isn't shown, whatever the lookup did.
  QString lookup(const QString& first, const QString& second) {
    dialog->MaskEdBox1->setText(first);
    dialog->MaskEdBox2->setText(second);
    dialog->ElabMis1Mis2();
    return dialog->Mis1Mis2->isHidden() ? QString() : dialog->Mis1Mis2->text();
  }

  platform::db::Connection::Ptr art;
  std::unique_ptr<frmSeekX1> dialog;
};

// Two measures as typed, the text expected in Mis1Mis2 and the matched column's number as its Tag.
struct MeasureCase {
  const char* name;
  const char* first;
  const char* second;
  const char* shown;  // empty: nothing shown
  const char* column;
};

TEST_P(SeekX1MeasureTest, TheLookupFindsTheCellOfTheRowsArticle) {
  // The lookup takes the first row, then the first column, not smaller than the measure. For 3 and
  // 12 that is row 5 and, as 10 is too small, column 20, so cell A2. Equal values match, as 15 and
  // 30 show, while 31 and 16 lie beyond the last column and row.
  const MeasureCase cases[] = {
      {"FirstRowAtLeastBothMeasures", "3", "12", "[5  x 20] -> A2", "2"},
      {"ExactValues", "15", "30", "[15  x 30] -> B3", "3"},
      {"BlankCell", "4", "25", "", ""},
      {"NoColumnReachesTheSecond", "15", "31", "", ""},
      {"NoRowReachesTheFirst", "16", "1", "", ""},
      {"OneMeasureMissing", "3", "", "", ""},
  };
  for (const MeasureCase& m : cases) {
    SCOPED_TRACE(m.name);
    EXPECT_EQ(lookup(m.first, m.second), QLatin1String(m.shown));
    // Tag and row are checked just where a cell was found; the other cases expect nothing shown.
    if (*m.column) {
      EXPECT_EQ(platform::ui::Tag(dialog->Mis1Mis2), m.column);
      EXPECT_EQ(dialog->DatDB->recordset()->field("NUMERO").toLongLong(), 1);
    }
  }
}

TEST_P(SeekX1MeasureTest, OneMissingMeasureDoesNothingAndBothCancel) {
  // The first press has one measure and is ignored without a message; the second has none and
  // closes the dialog as a cancel.
  whenDialogShown([](frmSeekX1& d) {
    d.MaskEdBox1->setText("3");
    d.MaskEdBox2->setText("");
    d.Conferma_Click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(testsupport::boxTexts().isEmpty());
    d.MaskEdBox1->setText("");
    d.Conferma_Click();
    EXPECT_FALSE(d.isVisible()) << "both missing: cancelled";
  });
  dialog->showModal();
  EXPECT_EQ(dialog->MaskEdBox1->Text().trimmed(), "");
}

TEST_P(SeekX1MeasureTest, WithTheUnitShownTheRowIsLockedBeforeHiding) {
  // Showing Text1 before the dialog opens is what makes the confirm take the lock on the article
  // row.
  dialog->Text1->show();
  whenDialogShown([](frmSeekX1& d) {
    d.MaskEdBox1->setText("3");
    d.MaskEdBox2->setText("4");
    d.Conferma_Click();
  });
  dialog->showModal();
  // The lock outlives the dialog: -1 is still there after it has hidden, and releasing it is left
  // to whoever opened the dialog.
  EXPECT_EQ(dialog->lockFlag, -1);
  int flag = dialog->lockFlag;
  core::SBlockDBAdo(dialog->DatArticol->recordset(), false, flag);
}

// In an Italian installation the measures are typed with the decimal comma: below 1 they are
// still measures (not a cancel), and what the bound boxes hold reaches the row as numbers.
TEST_P(SeekX1MeasureTest, DecimalCommaMeasuresAreNumbersOfTheRow) {
  // The country has to be set before the display formats are installed, otherwise the box would
  // not show 1,50 with a comma.
  core::session().IsoPaese = "IT";
  core::InstallDisplayFormats();
  c->articoli->Execute("UPDATE tbArticoli SET PESONETTO = 1.5 WHERE NUMERO = 1");
  // The update went past the data control, so it has to reload the row before the bound box can
  // show the new weight.
  dialog->DatArticol->Refresh();
  EXPECT_EQ(dialog->MaskEdBox3->text(), "1,50");
  dialog->Text1->show();
  dialog->MaskEdBox3->show();
  whenDialogShown([](frmSeekX1& d) {
    // Focus, typing and leaving go through the boxes' own events, as with a user, where the
    // earlier tests set the text directly. Read as a whole number "0,5" would become 0, that is, a
    // missing measure.
    for (auto [box, text] : {std::pair{d.MaskEdBox1, "0,5"}, std::pair{d.MaskEdBox2, "2"},
                             std::pair{d.MaskEdBox3, "1,25"}}) {
      testsupport::focusAndType(box, QString::fromLatin1(text));
      testsupport::leave(box);
    }
    d.Conferma_Click();
  });
  dialog->showModal();
  ASSERT_EQ(dialog->lockFlag, -1);
  int flag = dialog->lockFlag;
  // The table is read after this call has returned 0; until then the values belong to a row still
  // locked by the dialog.
  ASSERT_EQ(core::SBlockDBAdo(dialog->DatArticol->recordset(), false, flag), 0);
  EXPECT_TRUE(testsupport::boxTexts().isEmpty()) << testsupport::boxTexts().join("|").toStdString();
  // SQLite keeps a type with each stored value, so a text such as "0,5" could sit unnoticed in a
  // numeric column; typeof exposes it. On the other backend the query returns the expected string
  // as a constant, and the value checks below do the work.
  const char* sql = GetParam() == platform::db::Backend::SQLite
                        ? "SELECT typeof(VALORE1) || typeof(VALORE2) || typeof(PESONETTO) FROM "
                          "tbArticoli WHERE NUMERO = 1"
                        : "SELECT 'realrealreal' FROM tbArticoli WHERE NUMERO = 1";
  EXPECT_EQ(scalar(*c->articoli, sql).toString(), "realrealreal");
  EXPECT_DOUBLE_EQ(
      scalar(*c->articoli, "SELECT VALORE1 FROM tbArticoli WHERE NUMERO = 1").toDouble(), 0.5);
  EXPECT_DOUBLE_EQ(
      scalar(*c->articoli, "SELECT VALORE2 FROM tbArticoli WHERE NUMERO = 1").toDouble(), 2.0);
  // 1.25 has replaced the 1.5 set at the start, so the bound box wrote back and did not merely
  // display.
  EXPECT_DOUBLE_EQ(
      scalar(*c->articoli, "SELECT PESONETTO FROM tbArticoli WHERE NUMERO = 1").toDouble(), 1.25);
}

ZUMEL_BOTH_BACKENDS(SeekX1Test);
// The derived fixture is a suite of its own to GoogleTest and needs its own instantiation; the one
// above doesn't cover it.
ZUMEL_BOTH_BACKENDS(SeekX1MeasureTest);

}  // namespace
