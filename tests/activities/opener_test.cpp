// The opener of the activity reports window on the program started as a user starts it, on
// either backend: the main window's "Attività" opens the working year's reports and stays off
// while the window is open, the newest 26 with quick access, the contract window's "Attività"
// and F3 open the contract's own reports, and a year without report tables shows no window.

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QSqlQuery>
#include <QTest>

#include "activities/frmCCAtt.h"
#include "contracts/frmCContratti.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "core/windows/openers.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/sstab.h"
#include "shell/princcc.h"
#include "tests/support/main_window.h"
#include "tests/support/modal_show.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using activities::frmCCAtt;

// Each test starts from a logged-in main window and shares one connection to the contracts file
// and the year suffix that names the report tables.
class ActivityOpenerTest : public testsupport::LoggedInMainTest {
 protected:
  void SetUp() override {
    LoggedInMainTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it is checked
    // here before inst and the session are used.
    if (IsSkipped() || HasFatalFailure()) return;
    contratti = inst->open(core::session().PathDitta + "CONTRATTI.mdf");
    // The log-in made the working year's report tables.
    yy = core::session().AnnoSuff;
  }
  void TearDown() override {
    // The connection is dropped first, so that it is no longer held while the base fixture takes
    // the installation down.
    contratti.reset();
    LoggedInMainTest::TearDown();
  }
  // Writes a report head straight into the table, without the program's own creation. The day is
  // given as day and month only and yy completes it, so "0201" in year 25 is stored as "020125".
  void report(qlonglong contract, int number, const QString& day) {
    contratti->Execute("INSERT INTO tbMov" + yy + " (NUMERO_DOC1, NUMERO, DATA) VALUES (?, ?, ?)",
                       {contract, number, QString(day + yy)});
  }
  ui::Tool* activities(const char* band) const {
    return main->ActiveBarPrc->tool(QString::fromLatin1(band), QString::fromUtf8("Attività"));
  }
  // The numbers of the listed reports, in the list's order.
  static QList<int> listed(frmCCAtt& w) {
    QList<int> out;
    const db::RecordsetPtr rs = w.DatMov->recordset();
    // MoveFirst needs a record, so an empty list returns before it. The walk moves the window's
    // own current record and leaves it past the end.
    if (!rs || rs->RecordCount() == 0) return out;
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext()) out << rs->field("NUMERO").Value().toInt();
    return out;
  }
  db::Connection::Ptr contratti;
  QString yy;
};

// The two reports belong to different contracts, so seeing both shows that the list is not limited
// to one contract.
TEST_P(ActivityOpenerTest, MainWindowOpensTheYearsReportsAndKeepsItsToolOffMeanwhile) {
  report(1, 1, "0101");
  report(2, 2, "0201");
  ASSERT_TRUE(activities("zToolbar1")->enabled());
  // Shows that the callback ran; without it the expectations inside would be skipped unnoticed if
  // no window opened.
  bool seen = false;
  // Registered before the click, because the click returns only once the modal window has closed.
  testsupport::whenModalShown<frmCCAtt>(
      [&](frmCCAtt& w) {
        seen = true;
        EXPECT_EQ(w.Modo, 0);
        EXPECT_EQ(core::formAperti().find("Seicentodue"), &w);
        EXPECT_EQ(w.windowTitle(), core::DizionMsg(1407));
        EXPECT_EQ(listed(w), (QList<int>{1, 2}));
        EXPECT_FALSE(activities("zToolbar1")->enabled());
        for (const char* t : {"Nuovo", "Cancella", "Scarica", "Run"})
          EXPECT_FALSE(w.tool(QLatin1String(t))->visible()) << t;
        EXPECT_TRUE(w.GridMov->Columns()[0].Visible());
        w.tool("Uscita")->click();
      },
      10);
  activities("zToolbar1")->click();
  testsupport::settle();
  EXPECT_TRUE(seen);
  EXPECT_TRUE(activities("zToolbar1")->enabled());
  EXPECT_FALSE(core::formAperti().contains("Seicentodue"));
}

TEST_P(ActivityOpenerTest, QuickAccessListsTheNewest26NewestFirst) {
  // Day n % 28 + 1, in January up to n = 28 and in February after it: 27 falls on 28 January, 28
  // on 1 January, 29 and 30 on 2 and 3 February. Number order and date order therefore differ, and
  // 28 is among the four oldest that the list drops.
  for (int n = 1; n <= 30; ++n)
    report(1, n,
           QStringLiteral("%1%2")
               .arg(n % 28 + 1, 2, 10, QChar('0'))
               .arg(n <= 28 ? 1 : 2, 2, 10, QChar('0')));
  core::session().AccessoRapido = true;
  QList<int> numbers;
  testsupport::whenModalShown<frmCCAtt>(
      [&](frmCCAtt& w) {
        numbers = listed(w);
        w.tool("Uscita")->click();
      },
      10);
  // An empty year text as the last argument leaves the choice of year to the opener.
  QVariantList args{0, QVariant::fromValue<QObject*>(nullptr), QVariant::fromValue<QObject*>(main),
                    0, QString()};
  core::openWindow(QStringLiteral("Attivita_Mngmt"), args);
  // Put back before the assertion, which would leave the test at once if it failed.
  core::session().AccessoRapido = false;
  ASSERT_EQ(numbers.size(), 26);
  // Reports 29 and 30 are of February, the rest of January by their day.
  EXPECT_EQ(numbers.mid(0, 3), (QList<int>{30, 29, 27}));
}

TEST_P(ActivityOpenerTest, YearWithoutReportTablesShowsNoWindow) {
  // A year text that names no year opens nothing either: it never reaches a table name.
  for (const char* year : {"2019", "20x'"}) {
    SCOPED_TRACE(year);
    ui::Dialogs::clearShown();
    QVariantList args{3, QVariant::fromValue<QObject*>(nullptr),
                      QVariant::fromValue<QObject*>(main), 1, QString::fromLatin1(year)};
    // The call itself succeeds even when no window is shown; the refusal is the -1 found in args
    // after the five values passed in.
    ASSERT_TRUE(core::openWindow(QStringLiteral("Attivita_Mngmt"), args));
    EXPECT_EQ(args.value(5).toInt(), -1);
    EXPECT_FALSE(core::formAperti().contains("Seicentodue"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

TEST_P(ActivityOpenerTest, ContractWindowOpensItsContractsReports) {
  contratti->Execute("INSERT INTO tbContratti (NOMIN_CF, STATO0) VALUES ('MIO', 0)");
  contratti->Execute("INSERT INTO tbContratti (NOMIN_CF, STATO0) VALUES ('ALTRO', 0)");
  qlonglong mine = 0, theirs = 0;
  {
    // The database assigns the keys, so they are read back by customer name. The block ends the
    // query before the inserts below.
    QSqlQuery q = contratti->exec("SELECT NUMERO_DOC, NOMIN_CF FROM tbContratti");
    while (q.next()) (q.value(1).toString() == "MIO" ? mine : theirs) = q.value(0).toLongLong();
  }
  report(mine, 1, "0101");
  report(theirs, 2, "0201");
  report(mine, 3, "0301");
  ASSERT_TRUE(core::openWindow(QStringLiteral("ApriContratti")));
  testsupport::settle();
  auto* cc = qobject_cast<contracts::frmCContratti*>(core::formAperti().find("Seicento"));
  ASSERT_NE(cc, nullptr) << testsupport::boxTexts().join("|").toStdString();
  const db::RecordsetPtr list = cc->DatMov->recordset();
  list->MoveFirst();
  // Find searches from the current record onwards, hence the MoveFirst; reaching the end means the
  // contract is not listed.
  list->Find("NUMERO_DOC = " + QString::number(mine));
  ASSERT_FALSE(list->eof());
  cc->SSTab1->setTab(1);
  ASSERT_EQ(cc->SSTab1->Tab(), 1);
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way == 0 ? "tool" : "F3");
    // Both results are declared afresh in each pass, so F3 cannot succeed on what the tool left; a
    // mode of -1 means that no window came up.
    QList<int> numbers;
    int mode = -1;
    testsupport::whenModalShown<frmCCAtt>(
        [&](frmCCAtt& w) {
          numbers = listed(w);
          mode = w.Modo;
          EXPECT_TRUE(w.tool("Nuovo")->visible());
          w.tool("Uscita")->click();
        },
        10);
    if (way == 0)
      cc->linkTool(QString::fromUtf8("Attività"))->click();
    else
      QTest::keyClick(cc, Qt::Key_F3);
    testsupport::settle();
    EXPECT_EQ(mode, 1) << testsupport::boxTexts().join("|").toStdString();
    EXPECT_EQ(numbers, (QList<int>{1, 3}));
  }
  cc->SSTab1->setTab(0);
  cc->close();
}

ZUMEL_BOTH_BACKENDS(ActivityOpenerTest);

}  // namespace
