// The opener of the service calls window on the program started as a user starts it, on
// either backend: the main window's "Chiamate" opens the working year's calls in mode 0 and
// stays off while the window is open, and the contract window's "Call" opens the contract's
// own calls in mode 1.

#include <gtest/gtest.h>

#include <QSqlQuery>

#include "activities/frmCCCh.h"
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

using activities::frmCCCh;

// Holds a second connection to the logged-in company's CONTRATTI.mdf beside the running program,
// so that rows are in place before a window reads them; yy picks the tbChiam table of the log-in's
// year.
class CallOpenerTest : public testsupport::LoggedInMainTest {
 protected:
  void SetUp() override {
    LoggedInMainTest::SetUp();
    // A skipped or failed log-in leaves no session to take PathDitta and AnnoSuff from.
    if (IsSkipped() || HasFatalFailure()) return;
    contratti = inst->open(core::session().PathDitta + "CONTRATTI.mdf");
    // The log-in made the working year's call table.
    yy = core::session().AnnoSuff;
  }
  void TearDown() override {
    // The fixture's own handle goes first, so that it is not held while the base class takes the
    // log-in down.
    contratti.reset();
    LoggedInMainTest::TearDown();
  }
  qlonglong contract(const char* name) {
    contratti->Execute("INSERT INTO tbContratti (NOMIN_CF, STATO0) VALUES (?, 0)",
                       {QString::fromLatin1(name)});
    // The new key is read back as the highest NUMERO_DOC, which holds because the tests insert one
    // contract at a time; the NULL of an empty table would come out as 0.
    QSqlQuery q = contratti->exec("SELECT MAX(NUMERO_DOC) FROM tbContratti");
    return q.next() ? q.value(0).toLongLong() : 0;
  }
  // `day` is day and month only: "0201" with yy "25" is stored as DATA "020125".
  void call(qlonglong contract, const char* number, const QString& day) {
    contratti->Execute("INSERT INTO tbChiam" + yy + " (NUMERO_DOC, NUMERO, DATA) VALUES (?, ?, ?)",
                       {contract, QString::fromLatin1(number), QString(day + yy)});
  }
  platform::ui::Tool* calls() const {
    return main->ActiveBarPrc->tool(QStringLiteral("zToolbar1"), QStringLiteral("Chiamate"));
  }
  // The days and months of the listed calls, in the list's order.
  static QStringList listed(frmCCCh& w) {
    QStringList out;
    const platform::db::RecordsetPtr rs = w.DatCh->recordset();
    if (!rs || rs->RecordCount() == 0) return out;
    // Walking the list moves the window's current record and leaves it past the end. The year is
    // cut off so that the expected values hold in whatever year the log-in works.
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
      out << rs->field("DATA").Value().toString().left(4);
    return out;
  }
  platform::db::Connection::Ptr contratti;
  QString yy;
};

TEST_P(CallOpenerTest, MainWindowOpensTheYearsCallsAndKeepsItsToolOffMeanwhile) {
  call(contract("MIO"), "1", "0101");
  call(contract("ALTRO"), "2", "0201");
  ASSERT_TRUE(calls()->enabled());
  // The checks sit in a callback that would stay silent if no window came up; this flag proves
  // they ran.
  bool seen = false;
  // Registered before the click, because the click does not return until the modal window is
  // closed.
  testsupport::whenModalShown<frmCCCh>(
      [&](frmCCCh& w) {
        seen = true;
        EXPECT_EQ(w.Modo, 0);
        EXPECT_EQ(core::formAperti().find("Seicentoqua"), &w);
        EXPECT_EQ(w.windowTitle(), core::DizionMsg(1517));
        EXPECT_EQ(listed(w), (QStringList{"0101", "0201"}));
        EXPECT_FALSE(calls()->enabled());
        for (const char* t : {"Nuovo", "Cancella", "Run"})
          EXPECT_FALSE(w.tool(QLatin1String(t))->visible()) << t;
        for (const char* t : {"Ricerca", "Stampa"})
          EXPECT_TRUE(w.tool(QLatin1String(t))->enabled()) << t;
        w.tool("Uscita")->click();
      },
      10);
  calls()->click();
  testsupport::settle();
  EXPECT_TRUE(seen) << testsupport::boxTexts().join("|").toStdString();
  EXPECT_TRUE(calls()->enabled());
  EXPECT_FALSE(core::formAperti().contains("Seicentoqua"));
}

TEST_P(CallOpenerTest, ContractWindowsCallOpensItsContractsCalls) {
  const qlonglong mine = contract("MIO");
  call(mine, "1", "0101");
  // By date this call lies between the two of MIO, so a list that ignored the contract would show
  // "0201" in the middle.
  call(contract("ALTRO"), "2", "0201");
  call(mine, "3", "0301");
  ASSERT_TRUE(core::openWindow(QStringLiteral("ApriContratti")));
  testsupport::settle();
  auto* cc = qobject_cast<contracts::frmCContratti*>(core::formAperti().find("Seicento"));
  ASSERT_NE(cc, nullptr) << testsupport::boxTexts().join("|").toStdString();
  const platform::db::RecordsetPtr list = cc->DatMov->recordset();
  list->MoveFirst();
  // The list holds both contracts, and "Call" works on the current one, so MIO's must be current
  // before the card is opened.
  list->Find("NUMERO_DOC = " + QString::number(mine));
  ASSERT_FALSE(list->eof());
  cc->SSTab1->setTab(1);
  ASSERT_EQ(cc->SSTab1->Tab(), 1);
  QStringList numbers;
  // Stays -1 if the window never shows, which the check for mode 1 after the click then reports.
  int mode = -1;
  testsupport::whenModalShown<frmCCCh>(
      [&](frmCCCh& w) {
        numbers = listed(w);
        mode = w.Modo;
        EXPECT_TRUE(w.tool("Nuovo")->visible());
        EXPECT_EQ(w.Text3->text().toLongLong(), mine);
        w.tool("Uscita")->click();
      },
      10);
  cc->linkTool(QStringLiteral("Call"))->click();
  testsupport::settle();
  EXPECT_EQ(mode, 1) << testsupport::boxTexts().join("|").toStdString();
  EXPECT_EQ(numbers, (QStringList{"0101", "0301"}));
  cc->SSTab1->setTab(0);
  cc->close();
}

ZUMEL_BOTH_BACKENDS(CallOpenerTest);

}  // namespace
