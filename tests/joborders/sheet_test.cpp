// The processing sheet as a user fills it: opened by "Working" (F3) on an activity report in
// edit, its centre taken from the work-centre picker (F3 in the sheet), its task type chosen,
// its time span typed, its confirmation and its checks, and the report's labour row, on both
// backends.

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTest>

#include "core/text/dizion.h"
#include "core/values/numbers.h"
#include "core/windows/forms.h"
#include "joborders/frmComm1.h"
#include "joborders/frmDetRigLv.h"
#include "pickers/frmSeekXXX.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"
#include "tests/activities/activities_fixture.h"
#include "tests/support/line_entry.h"
#include "tests/support/modal_show.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using joborders::frmComm1;
using testsupport::ActivitiesTest;
using testsupport::boxTexts;
using testsupport::focusAndType;
using testsupport::typeAndTab;
using testsupport::whenModalShown;

class SheetTest : public ActivitiesTest {
 protected:
  void SetUp() override {
    ActivitiesTest::SetUp();
    if (IsSkipped()) return;
    joborders::registerProcessingSheet();
    joborders::registerLabourRowDialog();
    articoli = inst->open(core::session().PathDitta + "ARTICOLI.mdf");
    db::schema::ensureTable(*articoli, QStringLiteral("tbCC"));
    // A work centre as its window saves one: three task types, a cost for each.
    articoli->exec(
        "INSERT INTO tbCC (CODICE, DESCRIZION, UNITA_MIS1, TIPOLAV1, TIPOLAV2, TIPOLAV3, "
        "COSTOL1, COSTOL2, COSTOL3, TIPP) VALUES (4, 'TORNITURA', 'h', 'Sgrossatura', "
        "'Finitura', 'Rettifica', 30, 35, 42.5, '1')");
  }
  void TearDown() override {
    core::unregisterForm(QStringLiteral("frmComm1"));
    articoli.reset();
    ActivitiesTest::TearDown();
  }

  // In the shown sheet: F3, the first centre of the picker confirmed with F2.
  static void pickCentre(frmComm1& s) {
    whenModalShown<pickers::frmSeekXXX>([](pickers::frmSeekXXX& p) {
      p.DatXXX->recordset()->setAbsolutePosition(1);
      QTest::keyClick(p.MaskEdBox1, Qt::Key_F2);
    });
    QTest::keyClick(s.MaskEdBox1, Qt::Key_F3);
  }
  // A sheet created as its driver creates it, shown modally while `act` plays it.
  void playSheet(const std::function<void(frmComm1&)>& act) {
    std::unique_ptr<QDialog> form(core::createForm(QStringLiteral("frmComm1"), nullptr));
    auto* sheet = dynamic_cast<frmComm1*>(form.get());
    ASSERT_NE(sheet, nullptr);
    sheet->Text2->setText(QStringLiteral("0"));
    sheet->MaskEdBox4->setText(QStringLiteral("0"));
    sheet->MaskEdBox2->setText(QStringLiteral("0"));
    sheet->MaskEdBox1->setText(core::session().DataLogin);
    core::formAperti().Add(sheet, QStringLiteral("Tremilaquatt"));
    whenModalShown<frmComm1>([&](frmComm1& s) {
      testsupport::activate(&s);
      act(s);
      if (s.isVisible()) s.cancel();
    });
    form->exec();
    core::formAperti().discard(QStringLiteral("Tremilaquatt"), sheet);
  }

  // "Working" (F3) on the report's rows in edit; `act` plays the sheet, which is left if it is
  // still open afterwards.
  void onWorking(const std::function<void(frmComm1&)>& act) {
    bool shown = false;
    whenModalShown<frmComm1>([&](frmComm1& s) {
      shown = true;
      testsupport::activate(&s);
      act(s);
      if (s.isVisible()) s.cancel();
    });
    QTest::keyClick(att->GridMovv, Qt::Key_F3);
    testsupport::settle();
    EXPECT_TRUE(shown);
  }

  db::Connection::Ptr articoli;
};

TEST_P(SheetTest, WorkingOnAReportOpensTheSheetAndWritesTheConfirmedRow) {
  const qlonglong report = addReport({{"DATA", "151225"}, {"CODICE_CF", 0}});
  openReports(0);
  editReport(report);
  ASSERT_TRUE(att->rowTool(QStringLiteral("Working"))->enabled());
  ui::Dialogs::clearShown();
  bool shown = false;
  whenModalShown<frmComm1>([&](frmComm1& s) {
    shown = true;
    pickCentre(s);
    EXPECT_EQ(s.Text2->text(), "4");
    EXPECT_EQ(s.Combo1->count(), 3);
    typeAndTab(s.MaskDal1, "0800");
    typeAndTab(s.MaskAl1, "1230");
    EXPECT_DOUBLE_EQ(core::CDblNum(s.MaskEdBox2->Text(), nullptr), 4.5)
        << s.MaskEdBox2->Text().toStdString();
    QTest::keyClick(s.MaskEdBox4, Qt::Key_F2);
  });
  QTest::keyClick(att->GridMovv, Qt::Key_F3);
  testsupport::settle();
  ASSERT_TRUE(shown);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
  QSqlQuery q = contratti->exec(
      "SELECT TIPO, CODCENTRO, QUANTITA FROM tbMovv25 WHERE NUMERO_DOC = ?", {report});
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "L");
  EXPECT_EQ(q.value(1).toInt(), 4);
  EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 4.5);
  EXPECT_FALSE(q.next());
}

TEST_P(SheetTest, ConfirmingWithoutACentreKeepsTheSheetOpen) {
  ui::Dialogs::clearShown();
  playSheet([](frmComm1& s) {
    QTest::keyClick(s.MaskEdBox1, Qt::Key_F2);
    EXPECT_TRUE(s.isVisible());
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(676)});
  });
}

TEST_P(SheetTest, TheThirdTaskTypeLoadsItsCostAndTicksTheDescription) {
  playSheet([&](frmComm1& s) {
    pickCentre(s);
    typeAndTab(s.MaskEdBox2, "2");
    testsupport::chooseShown(s.Combo1, "Rettifica");
    EXPECT_DOUBLE_EQ(core::CDblNum(s.MaskEdBox4->Text(), nullptr), 42.5)
        << s.MaskEdBox4->Text().toStdString();
    EXPECT_TRUE(s.Check2->isChecked());
    EXPECT_EQ(s.Text1->text(), "85,00");
  });
}

TEST_P(SheetTest, AnHourOfTwentyFiveShowsTheMessageAndReturnsToTheStart) {
  ui::Dialogs::clearShown();
  playSheet([](frmComm1& s) {
    typeAndTab(s.MaskDal1, "2500");
    typeAndTab(s.MaskAl1, "1200");
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(223)});
    EXPECT_EQ(QApplication::focusWidget(), s.MaskDal1);
    EXPECT_EQ(s.MaskEdBox2->Text(), "0");
  });
}

TEST_P(SheetTest, PeriodicityWidensTheSheetOnMonthlyWithOnePeriod) {
  playSheet([](frmComm1& s) {
    s.MaskEdBox3->setText(QStringLiteral("4"));
    testsupport::click(s.ActiveBar21->tool(core::kBand, QStringLiteral("Periodicità")));
    EXPECT_TRUE(s.periodicityChecked());
    EXPECT_TRUE(s.Option5->isChecked());
    EXPECT_EQ(s.MaskEdBox3->Text(), "1");
    EXPECT_NEAR(ui::Width(&s), 13700, 20);
    testsupport::click(s.ActiveBar21->tool(core::kBand, QStringLiteral("Periodicità")));
    EXPECT_NEAR(ui::Width(&s), 10500, 20);
  });
}

// "Conferma" (F2) keeps the sheet open while a check fails: no centre (676), a periodicity of
// no periods (677), a zero amount or quantity not confirmed (248 answered No); Yes to 248
// confirms it.
TEST_P(SheetTest, ConfirmationChecksKeepTheSheetOpenUntilTheyPass) {
  struct ConfirmCase {
    const char* name;
    bool centre;
    const char* quantity;
    const char* periods;  // nullptr: no periodicity
    std::vector<int> answers;
    std::vector<int> boxes;
    bool confirmed;
  };
  const ConfirmCase cases[] = {
      {"NoCentre", false, "2", nullptr, {}, {676}, false},
      {"NoPeriods", true, "2", "0", {}, {677}, false},
      {"ZeroQuantityNotConfirmed", true, "0", nullptr, {ui::vbNo}, {248}, false},
      {"ZeroQuantityConfirmed", true, "0", nullptr, {ui::vbYes}, {248}, true},
      {"AllSet", true, "2", "1", {}, {}, true},
  };
  const qlonglong report = addReport({{"DATA", "151225"}, {"CODICE_CF", 0}});
  openReports(0);
  editReport(report);
  for (const ConfirmCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Dialogs::clearShown();
    for (int a : c.answers) ui::Dialogs::queueAnswer(a);
    bool hidden = false;
    onWorking([&](frmComm1& s) {
      if (c.centre) pickCentre(s);
      typeAndTab(s.MaskEdBox2, QLatin1String(c.quantity));
      if (c.periods) {
        testsupport::click(s.ActiveBar21->tool(core::kBand, QStringLiteral("Periodicità")));
        typeAndTab(s.MaskEdBox3, QLatin1String(c.periods));
      }
      QTest::keyClick(s.MaskEdBox2, Qt::Key_F2);
      hidden = !s.isVisible();
    });
    QStringList expected;
    for (int b : c.boxes) expected << core::DizionMsg(b);
    EXPECT_EQ(boxTexts(), expected);
    EXPECT_EQ(hidden, c.confirmed);
    EXPECT_EQ(ui::Dialogs::pendingAnswers(), 0);
  }
  // The two confirmed sheets wrote a row each.
  QSqlQuery q = contratti->exec("SELECT COUNT(*) FROM tbMovv25 WHERE NUMERO_DOC = ?", {report});
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 2);
}

// The time span typed into "Dalle" and "alle" becomes the quantity in hours, up to four
// decimals; an end before the start gives a negative quantity.
TEST_P(SheetTest, TheTimeSpanBecomesTheQuantity) {
  struct SpanCase {
    const char* from;
    const char* to;
    double hours;
  };
  const SpanCase cases[] = {
      {"0800", "1230", 4.5}, {"0900", "0920", 0.3333}, {"1200", "1030", -1.5}};
  for (const SpanCase& c : cases) {
    SCOPED_TRACE(c.from + std::string("-") + c.to);
    ui::Dialogs::clearShown();
    playSheet([&](frmComm1& s) {
      typeAndTab(s.MaskDal1, QLatin1String(c.from));
      typeAndTab(s.MaskAl1, QLatin1String(c.to));
      EXPECT_DOUBLE_EQ(core::CDblNum(s.MaskEdBox2->ClipText(), nullptr), c.hours)
          << s.MaskEdBox2->Text().toStdString();
    });
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
  }
}

// On an activity report the sheet has no position, and the centre's note writes no text row:
// the report gets the labour row alone.
TEST_P(SheetTest, AReportGetsItsLabourRowWithoutANoteRow) {
  articoli->exec("UPDATE tbCC SET NOTE = 'COLLAUDO' WHERE CODICE = 4");
  const qlonglong report = addReport({{"DATA", "151225"}, {"CODICE_CF", 0}});
  openReports(0);
  editReport(report);
  ui::Dialogs::clearShown();
  onWorking([](frmComm1& s) {
    EXPECT_FALSE(s.MaskEdBox8->isEnabled());
    pickCentre(s);
    EXPECT_EQ(s.MaskEdBox7->text().trimmed(), "COLLAUDO");
    typeAndTab(s.MaskEdBox2, "3");
    QTest::keyClick(s.MaskEdBox2, Qt::Key_F2);
  });
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
  QSqlQuery q = contratti->exec(
      "SELECT TIPO, DESCRIZION, QUANTITA FROM tbMovv25 WHERE NUMERO_DOC = ? ORDER BY SQZ",
      {report});
  QStringList rows;
  while (q.next())
    rows << q.value(0).toString() + "|" + q.value(1).toString() + "|" + q.value(2).toString();
  EXPECT_EQ(rows, QStringList{"L|TORNITURA|3"});
}

// The detail of a labour row of an activity report is a plain detail editor: no work state, no
// progress, no recalculation of the report.
TEST_P(SheetTest, AReportsLabourRowDetailHasNoProgress) {
  const qlonglong report = addReport({{"DATA", "151225"}, {"CODICE_CF", 0}});
  addRow(report, {{"TIPO", "L"}, {"CODCENTRO", 4}, {"DESCRIZION", "TORNITURA"}, {"QUANTITA", 2}});
  openReports(0);
  editReport(report);
  att->Check2->setChecked(false);
  bool shown = false;
  whenModalShown<joborders::frmDetRigLv>([&](joborders::frmDetRigLv& d) {
    shown = true;
    EXPECT_FALSE(d.Combo1->isEnabled());
    EXPECT_FALSE(d.CommandConf->isEnabled());
    EXPECT_FALSE(d.MaskValore->isEnabled());
    EXPECT_FALSE(d.MaskCons->isVisible());
    EXPECT_TRUE(d.MaskEdBox1->isEnabled());
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  testsupport::click(att->rowTool(QStringLiteral("Dettaglio Riga")));
  testsupport::settle();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(att->Check2->isChecked());
}

ZUMEL_BOTH_BACKENDS(SheetTest);

}  // namespace
