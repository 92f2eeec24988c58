// The alarm count over a company's alarm settings: the window of days, yearly deadlines
// (29 February, a window across the year end), open and fulfilled orders, instalments, the
// backup of the first company and the user's own alarms.

#include "tickets/alarms.h"

#include <gtest/gtest.h>

#include <QDate>

#include "contracts/schema.h"
#include "core/session/session.h"
#include "docengine/schema.h"
#include "tests/support/core_fixture.h"
#include "tickets/module.h"

namespace {

using platform::db::Backend;

// Both ends of the window count, as the one-day windows show.
TEST(DeadlineWindow, YearlyDeadlinesMeetTheWindowInEveryYearItTouches) {
  struct Case {
    int day, month;
    QDate from, to;
    bool in;
  };
  // In the window from 20 December 2025 to 5 January 2026, 3 January is found only with the year
  // of the end and 22 December only with the year of the start. 29 February in a common year moves
  // back to the 28th, not on to 1 March, so the window starting on 1 March 2025 misses it.
  const QList<Case> cases = {
      {29, 2, QDate(2025, 2, 20), QDate(2025, 3, 5), true},  // counts as 28 February
      {29, 2, QDate(2024, 2, 29), QDate(2024, 2, 29), true},
      {29, 2, QDate(2025, 3, 1), QDate(2025, 3, 5), false},
      {3, 1, QDate(2025, 12, 20), QDate(2026, 1, 5), true},  // across the year end
      {22, 12, QDate(2025, 12, 20), QDate(2026, 1, 5), true},
      {10, 1, QDate(2025, 12, 20), QDate(2026, 1, 5), false},
      {15, 6, QDate(2025, 6, 15), QDate(2025, 6, 15), true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tickets::deadlineInWindow(c.day, c.month, c.from, c.to), c.in)
        << c.day << "/" << c.month << " " << c.from.toString().toStdString();
}

// Runs AllarmCnt() on real catalogs of company 001 and reports which of its eight text slots were
// filled. As the tests show, slot 0 is a deadline of category F, 1 of category P, 2 an OC order, 3
// an OF order, 5 a tbSospA date, 6 the backup date in tbConf1 and 7 a row of tbAllarm1.
class AlarmCountTest : public coretest::CoreDbTest {
 protected:
  void SetUp() override {
    CoreDbTest::SetUp();
    docengine::registerSchema();
    // The tickets and the alarm settings are the contracts' tables.
    contracts::registerSchema();
    tickets::registerModule();
    core::session().PathDitta = inst->companyPath(QStringLiteral("001"));
    x = inst->open(core::session().PathDitta + "XIMPOSTAZ.mdf");
    anni = inst->open(core::session().PathDitta + "ANNI.mdf");
    mov = inst->open(core::session().PathDitta + "MOVIMENT.mdf");
    // The tables are emptied so that a slot can only fire for rows the test itself puts in.
    for (const char* t : {"tbAllarm", "tbAllarm1"}) x->Execute(QString("DELETE FROM ") + t);
    for (const char* t : {"tbScad", "tbScadd", "tbSosp", "tbSospA", "tbConf1"})
      anni->Execute(QString("DELETE FROM ") + t);
    for (const char* t : {"tbMovOC", "tbMovvOC", "tbMovOF", "tbMovvOF"})
      mov->Execute(QString("DELETE FROM ") + t);
  }
  // Switches on every kind of check; `delay` is the window in days, and `ahead` chooses whether it
  // runs forward from today or back.
  void settings(int onoff, int delay, bool ahead) {
    x->Execute(
        "INSERT INTO tbAllarm (ONOFF, RITARDO, PIUMENO, SCADFIS, SCADPERS, ORDCLI, ORDFOR, "
        "SCADVEND, SCADACQ, SALVDAT) VALUES (?, ?, ?, 1, 1, 1, 1, 1, 1, 1)",
        {onoff, delay, ahead ? 1 : 0});
  }
  // `date` is day and month with a closing slash and no year ("20/06/"), since these deadlines
  // return yearly.
  void deadline(const char* category, const QString& date) {
    anni->Execute("INSERT INTO tbScad (CATEGORIA) VALUES (?)", {category});
    // The highest number is that of the header just inserted, which ties the date row to it.
    const QVariant id = testsupport::scalar(*anni, "SELECT MAX(NUMERO_DOC) FROM tbScad");
    anni->Execute("INSERT INTO tbScadd (NUMERO_DOC, DATA) VALUES (?, ?)", {id, date});
  }
  // `kind` is "OC" or "OF" and completes both table names; `delivery` is day, month and two-digit
  // year, so "241225" is 24 December 2025.
  void order(const char* kind, int rundoc, const QString& delivery) {
    const QString h = QString("tbMov") + kind, r = QString("tbMovv") + kind;
    mov->Execute("INSERT INTO " + h + " (NUMERO, RUNDOC) VALUES (1, ?)", {rundoc});
    const QVariant id = testsupport::scalar(*mov, "SELECT MAX(NUMERO_DOC) FROM " + h);
    mov->Execute("INSERT INTO " + r + " (NUMERO_DOC, DATACONS) VALUES (?, ?)", {id, delivery});
  }
  // The slots that fired (indexes).
  QList<int> fired(const QDate& today) {
    int count = 0;
    QStringList texts(8);
    tickets::AllarmCnt(2, count, texts, today);
    QList<int> out;
    for (int i = 0; i < texts.size(); ++i)
      if (!texts[i].trimmed().isEmpty()) out << i;
    // Checked on each call: the count is positive exactly when some slot has a text.
    EXPECT_EQ(count > 0, !out.isEmpty());
    return out;
  }

  platform::db::Connection::Ptr x, anni, mov;
};

// The deadline of 20 June and the own alarm of 17 June both lie within their days from 15 June.
// With ONOFF 0 neither fires, the own alarm included; with ONOFF 1 and a window of 0 days only the
// own alarm does, as it brings its own 5 days.
TEST_P(AlarmCountTest, SwitchedOffOrWithoutAWindowOnlyPersonalAlarmsCount) {
  settings(0, 10, true);
  deadline("F", "20/06/");
  x->Execute("INSERT INTO tbAllarm1 (ONOFF, RITARDO, DATASCAD) VALUES (1, 5, '170625')");
  EXPECT_EQ(fired(QDate(2025, 6, 15)), QList<int>{});
  x->Execute("UPDATE tbAllarm SET ONOFF = 1, RITARDO = 0");
  EXPECT_EQ(fired(QDate(2025, 6, 15)), QList<int>{7});
}

TEST_P(AlarmCountTest, EachCheckFiresForWhatFallsInsideTheWindow) {
  settings(1, 10, true);  // 20 December 2025 to 30 December
  deadline("F", "29/12/");
  deadline("P", "10/01/");   // outside
  order("OC", 1, "251225");  // fulfilled: never
  order("OC", 0, "");        // no delivery date: never
  order("OF", 0, "241225");
  anni->Execute("INSERT INTO tbSosp (DATA_SCAD) VALUES ('05/01/26')");
  anni->Execute("INSERT INTO tbSospA (DATA_SCAD) VALUES ('22/12/25')");
  anni->Execute("INSERT INTO tbConf1 (SALVDATA) VALUES ('22122025')");
  // An own alarm uses its own days, not the 10 of the settings: 3 days from 20 December reach the
  // 23rd, short of the 30th.
  x->Execute("INSERT INTO tbAllarm1 (ONOFF, RITARDO, DATASCAD) VALUES (1, 3, '301225')");
  EXPECT_EQ(fired(QDate(2025, 12, 20)), (QList<int>{0, 3, 5, 6}));

  // An open order with a delivery date inside the window, which makes slot 2 fire where the two
  // orders above did not.
  mov->Execute("INSERT INTO tbMovOC (NUMERO, RUNDOC) VALUES (2, 0)");
  const QVariant id = testsupport::scalar(*mov, "SELECT MAX(NUMERO_DOC) FROM tbMovOC");
  mov->Execute("INSERT INTO tbMovvOC (NUMERO_DOC, DATACONS) VALUES (?, '281225')", {id});
  // 11 days reach 31 December, so the same date now fires slot 7.
  x->Execute("INSERT INTO tbAllarm1 (ONOFF, RITARDO, DATASCAD) VALUES (1, 11, '301225')");
  EXPECT_EQ(fired(QDate(2025, 12, 20)), (QList<int>{0, 2, 3, 5, 6, 7}));
}

TEST_P(AlarmCountTest, AWindowAcrossTheYearEndAndTheLeapDayFindTheirDeadlines) {
  settings(1, 20, false);  // looking back: 16 December 2025 to 5 January 2026
  deadline("P", "20/12/");
  EXPECT_EQ(fired(QDate(2026, 1, 5)), QList<int>{1});
  x->Execute("UPDATE tbAllarm SET PIUMENO = 1, RITARDO = 3");
  // Only the date rows go; the P header stays without a date and must not fire. The window is now
  // 26 February to 1 March 2025, where 29 February counts as the 28th.
  anni->Execute("DELETE FROM tbScadd");
  deadline("F", "29/02/");
  EXPECT_EQ(fired(QDate(2025, 2, 26)), QList<int>{0});
}

TEST_P(AlarmCountTest, TheBackupAlarmIsTheFirstCompanysOnly) {
  settings(1, 5, true);
  anni->Execute("INSERT INTO tbConf1 (SALVDATA) VALUES ('16062025')");
  EXPECT_EQ(fired(QDate(2025, 6, 15)), QList<int>{6});
  // AllarmCnt() gets no company from fired(), so the session's path selects it. Company 002
  // receives the same window and backup date that fired slot 6 in 001, and nothing may fire.
  core::session().PathDitta = inst->companyPath(QStringLiteral("002"));
  auto x2 = inst->open(core::session().PathDitta + "XIMPOSTAZ.mdf");
  x2->Execute("DELETE FROM tbAllarm");
  x2->Execute("INSERT INTO tbAllarm (ONOFF, RITARDO, PIUMENO, SALVDAT) VALUES (1, 5, 1, 1)");
  auto anni2 = inst->open(core::session().PathDitta + "ANNI.mdf");
  anni2->Execute("DELETE FROM tbConf1");
  anni2->Execute("INSERT INTO tbConf1 (SALVDATA) VALUES ('16062025')");
  EXPECT_EQ(fired(QDate(2025, 6, 15)), QList<int>{});
}

// TEST_P bodies run only through an instantiation, which this supplies for the fixture.
ZUMEL_BOTH_BACKENDS(AlarmCountTest);

}  // namespace
