// The hours detail of an activity report under the offscreen platform on either backend: the
// times of a period stored with their date and turned into hours, the change mark that makes
// the activity window recompute its totals, and what leaves no mark (Esc, the costs alone).

#include <QCheckBox>
#include <QTest>

#include "activities/frmCCAtt1.h"
#include "platform/ui/maskedbox.h"
#include "tests/activities/activities_fixture.h"
#include "tests/support/modal_show.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using activities::frmCCAtt1;
using testsupport::ActivitiesTest;

class ActivityHoursTest : public ActivitiesTest {
 protected:
  // The card of a new report of period date `date`, editing, "Forza ricalcolo" clear.
  qlonglong cardOn(const QString& date) {
    const qlonglong report =
        addReport({{"NUMERO", 1}, {"DATA", "151225"}, {"DATAINT1", date}, {"COSTOORA", 30}});
    openReports(0);
    editReport(report);
    att->Check2->setChecked(false);
    return report;
  }
  // Shows the hours detail from the row band and runs `act` on it; the caption it had before
  // it went.
  QString withHours(const std::function<void(frmCCAtt1&)>& act) {
    QString caption;
    testsupport::whenModalShown<frmCCAtt1>([&](frmCCAtt1& d) {
      act(d);
      caption = d.windowTitle();
      if (d.isVisible()) d.ActiveBar31->tool("Principale", "Uscita")->click();
    });
    att->ActiveBarPP_ToolClick(QStringLiteral("OreLav"));
    return caption;
  }
};

struct PeriodCase {
  const char* country;
  const char* date;
  const char* start;
  const char* end;
  const char* stored;
};

TEST_P(ActivityHoursTest, PeriodTimesStoreTheirHoursAndMarkTheChange) {
  const std::vector<PeriodCase> cases = {
      {"IT", "151225", "0830", "1245", "15/12/25 08:30:00"},
      {"US", "121525", "0830AM", "1245PM", "12/15/2025 08:30 AM"},
  };
  for (const PeriodCase& c : cases) {
    SCOPED_TRACE(c.country);
    core::session().IsoPaese = QString::fromLatin1(c.country);
    const qlonglong report = cardOn(QString::fromLatin1(c.date));
    const QString caption = withHours([&](frmCCAtt1& d) {
      testsupport::type(d.MaskDal[0], QString::fromLatin1(c.start));
      testsupport::type(d.MaskAl[0], QString::fromLatin1(c.end));
      d.MaskTime_LostFocus(0);
    });
    EXPECT_TRUE(caption.endsWith(" +++")) << caption.toStdString();
    EXPECT_TRUE(att->Check2->isChecked());
    att->Check2->setChecked(false);
    att->SSTab1->setTab(0);
    EXPECT_DOUBLE_EQ(head(report, "TOTORE1").toDouble(), 4.25);
    EXPECT_EQ(head(report, "OREDAL1").toString(), QString::fromLatin1(c.stored));
    att->close();
    core::formAperti().discard(QStringLiteral("Seicentodue"), att.get());
    att.reset();
    contratti->Execute("DELETE FROM tbMov25");
  }
  core::session().IsoPaese = QStringLiteral("IT");
}

TEST_P(ActivityHoursTest, EscAndCostsAloneLeaveNoMark) {
  cardOn(QStringLiteral("151225"));
  // Esc: the times stay in the report, but the window finds no mark.
  withHours([&](frmCCAtt1& d) {
    testsupport::type(d.MaskDal[0], "0900");
    testsupport::type(d.MaskAl[0], "1000");
    d.MaskTime_LostFocus(0);
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  EXPECT_FALSE(att->Check2->isChecked());
  EXPECT_DOUBLE_EQ(att->DatMov->recordset()->field("TOTORE1").Value().toDouble(), 1.0);
  // The cost per hour changed alone marks nothing.
  const QString caption = withHours([&](frmCCAtt1& d) {
    testsupport::type(d.MaskEdBox47, "45");
    d.MaskEdBox47->clearFocus();
  });
  EXPECT_FALSE(caption.endsWith("+++")) << caption.toStdString();
  EXPECT_FALSE(att->Check2->isChecked());
  // "Aggiungi Costi Attività" clicked marks the change.
  const QString switched = withHours([&](frmCCAtt1& d) { d.Check5->click(); });
  EXPECT_TRUE(switched.endsWith(" +++")) << switched.toStdString();
  EXPECT_TRUE(att->Check2->isChecked());
}

TEST_P(ActivityHoursTest, ReadOnlyCardDisablesTheInputs) {
  const qlonglong report = addReport({{"NUMERO", 1}, {"DATA", "151225"}});
  openReports(0);
  moveToReport(report);
  att->SSTab1->setTab(1);
  bool startEnabled = true, exitEnabled = false;
  withHours([&](frmCCAtt1& d) {
    startEnabled = d.MaskDal[0]->isEnabled();
    exitEnabled = d.ActiveBar31->tool("Principale", "Uscita")->enabled();
  });
  EXPECT_FALSE(startEnabled);
  EXPECT_TRUE(exitEnabled);
}

ZUMEL_BOTH_BACKENDS(ActivityHoursTest);

}  // namespace
