// The single-level cost roll-up of a bill on a new installation, both backends: a table of
// cases over one fixture bill (two components, a work card of one task, a fixed cost), the
// tolerance of a launch's roll-up, and the tasks of a work card rewritten from a launch only
// when none is held by another workstation.

#include "production/bomcost.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "tests/production/production_fixture.h"
#include "tests/support/locked_elsewhere.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;

class BomCost : public productiontest::ProductionTest {
 protected:
  void SetUp() override {
    ProductionTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    core::session().NumDecD = 2;
  }

  qlonglong addArticle(const QString& code, double price, double net, double tare) {
    articoli->Execute(
        "INSERT INTO tbArticoli (CODICE, DESCRIZION, PREZZ_VEN1, PESONETTO, TARA, UNITA_MISP) "
        "VALUES (?, ?, ?, ?, ?, 'KG.')",
        {code, code, price, net, tare});
    return id("SELECT NUMERO FROM tbArticoli WHERE CODICE = '" + code + "'");
  }
  qlonglong id(const QString& sql) {
    QSqlQuery q = articoli->exec(sql);
    return q.next() ? q.value(0).toLongLong() : -1;
  }
  QString value(const QString& sql) {
    QSqlQuery q = articoli->exec(sql);
    return q.next() ? (q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString())
                    : QStringLiteral("<none>");
  }
  double amount(const QString& sql) { return value(sql).toDouble(); }

  // ASSY: 4 of C1 (price 10, 2 kg and 0.5 kg tare) and 2 of C2 (price 3.333, 1 kg), a fixed
  // cost of 5 and the work card of one task (0.5 run and 0.25 set-up at 20).
  void makeBill() {
    for (const char* t : {"tbArticoli", "tbDist", "tbDistt", "tbFas", "tbFass", "tbSituaz"})
      articoli->Execute(QString("DELETE FROM ") + t);
    assy = addArticle("ASSY", 0, 0, 0);
    c1 = addArticle("C1", 10, 2, 0.5);
    c2 = addArticle("C2", 3.333, 1, 0);
    articoli->Execute("INSERT INTO tbFas (DESCRIZION, COSTFISS) VALUES ('SCHEDA', 0)");
    card = id("SELECT MAX(CODICE) FROM tbFas");
    articoli->Execute(
        "INSERT INTO tbFass (CODICE, CODICE_CC, QUANT_CC, QUANT_SETUP, COSTUNIT_CC) VALUES (?, 1, "
        "0.5, 0.25, 20)",
        {card});
    articoli->Execute(
        "INSERT INTO tbDist (NUMERO, CODICE, CODSCH, COSTFISS) VALUES (?, 'ASSY', ?, 5)",
        {assy, card});
    for (auto [n, code, q] : {std::tuple{c1, "C1", 4}, std::tuple{c2, "C2", 2}})
      articoli->Execute(
          "INSERT INTO tbDistt (NUMERO, NUMERO1, CODICE, QUANTITA) VALUES (?, ?, ?, ?)",
          {assy, n, QString::fromLatin1(code), q});
  }

  struct Run {
    int mode = 5;
    int priceOption = 0;
    int scrapOption = 0;
    QString dateFrom;
    qlonglong launch = 0;
    long tolerance = 0;
    db::RecordsetPtr header;  // mode 0: the caller's head
  };
  bool roll(Run r, double* total = nullptr) {
    int rowsOption = -1, kept = 1, dimension = 0;
    QString until, fields;
    double launchQuantity = 0, t = 0;
    db::RecordsetPtr article, batches, rows, tasks, work;
    const bool ok = production::DistBaseCalc(rowsOption, "ASSY", r.launch, kept, r.priceOption,
                                             until, r.dateFrom, QString(), r.mode, fields,
                                             launchQuantity, r.tolerance, r.scrapOption, dimension,
                                             t, article, batches, r.header, rows, tasks, work);
    if (total) *total = t;
    return ok;
  }

 public:  // the cases' changes reach the bill through the fixture
  qlonglong assy = 0, c1 = 0, c2 = 0, card = 0;
};

TEST_P(BomCost, TheRollUpPricesTheRowsInForceAndWritesTheArticleAndTheBill) {
  struct Case {
    const char* name;
    std::function<void(BomCost&)> change;
    Run run;
    double material, labour, hours, net;
    bool dated;  // DATAU of the bill and of the card written
  };
  const QString today = core::session().DataLogin;
  const std::vector<Case> cases = {
      // 4 x 10 + 2 x 3.33 + 5; a component of 2 kg counts once whatever its quantity.
      {"a row of 4 of a 2 kg component adds 2 kg", {}, {}, 51.66, 15, 0.75, 3, true},
      {"every row out of validity",
       [](BomCost& t) { t.articoli->Execute("UPDATE tbDistt SET DATA1 = '311248'"); },
       {.dateFrom = today},
       5,
       15,
       0.75,
       0,
       true},
      {"no work card",
       [](BomCost& t) { t.articoli->Execute("UPDATE tbDist SET CODSCH = 0"); },
       {},
       51.66,
       0,
       0,
       3,
       false},
      {"the same component twice",
       [](BomCost& t) {
         t.articoli->Execute(
             "INSERT INTO tbDistt (NUMERO, NUMERO1, CODICE, QUANTITA) VALUES (?, ?, 'C1', 1)",
             {t.assy, t.c1});
       },
       {},
       61.66,
       15,
       0.75,
       5,
       true},
      {"price option 1 with a free batch",
       [](BomCost& t) {
         t.articoli->Execute(
             "INSERT INTO tbSituaz (NUMERO, PREZZ_ACQU, VALUTA, QUANTITA, IMPEGNATO) VALUES (?, "
             "8, 1, 5, 0), (?, 6, 1, 2, 2)",
             {t.c1, t.c1});
       },
       {.priceOption = 1},
       43.66,
       15,
       0.75,
       3,
       true},
      {"price option 1 without a free batch",
       [](BomCost& t) {
         t.articoli->Execute(
             "INSERT INTO tbSituaz (NUMERO, PREZZ_ACQU, VALUTA, QUANTITA, IMPEGNATO) VALUES (?, "
             "6, 1, 2, 2)",
             {t.c1});
       },
       {.priceOption = 1},
       51.66,
       15,
       0.75,
       3,
       true},
      {"scrap larger than the quantity",
       [](BomCost& t) {
         t.articoli->Execute("UPDATE tbDistt SET QUANTITA_SCARTO = 6 WHERE CODICE = 'C1'");
       },
       {.scrapOption = 1},
       -8.34,
       15,
       0.75,
       3,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeBill();
    if (c.change) c.change(*this);
    platform::ui::Dialogs::clearShown();
    double total = 0;
    ASSERT_TRUE(roll(c.run, &total)) << testsupport::boxTexts().join(" | ").toStdString();
    const double expected = c.material + c.labour;
    EXPECT_NEAR(total, expected, 1e-9);
    EXPECT_NEAR(amount("SELECT COST_MAT FROM tbDist"), c.material, 1e-9);
    EXPECT_NEAR(amount("SELECT COST_LAV FROM tbDist"), c.labour, 1e-9);
    EXPECT_NEAR(amount("SELECT TOTORE FROM tbDist"), c.hours, 1e-9);
    EXPECT_NEAR(amount("SELECT PREZZ_VEN1 FROM tbDist"), expected, 1e-9);
    const QString a = "FROM tbArticoli WHERE CODICE = 'ASSY'";
    for (const char* price : {"PREZZ_LIST", "PREZZ_ACQU", "PREZZ_LIS2", "PREZZ_ACQ2", "PREZZ_VEN1"})
      EXPECT_NEAR(amount(QString("SELECT ") + price + " " + a), expected, 1e-9) << price;
    EXPECT_NEAR(amount("SELECT PESONETTO " + a), c.net, 1e-9);
    EXPECT_EQ(value("SELECT DATAU FROM tbDist"), today);
    EXPECT_EQ(value("SELECT DATAU FROM tbFas"), c.dated ? today : QStringLiteral("<null>"));
  }
}

// Mode 0 costs the caller's head and writes neither date.
TEST_P(BomCost, ModeZeroWritesNoDateOfTheLastRollUp) {
  makeBill();
  db::ConnectionPtr cn;
  Run r{.mode = 0};
  ASSERT_EQ(core::ApriDBAdo(nullptr, nullptr, core::session().PathDitta + "ARTICOLI.mdf",
                            "SELECT * FROM tbDist WHERE CODICE = 'ASSY'", cn, r.header),
            0);
  ASSERT_TRUE(roll(r));
  EXPECT_NEAR(amount("SELECT COST_MAT FROM tbDist"), 51.66, 1e-9);
  EXPECT_EQ(value("SELECT DATAU FROM tbDist"), "<null>");
  EXPECT_EQ(value("SELECT DATAU FROM tbFas"), "<null>");
}

// A launch's roll-up with a tolerance of 10 on a previous 100: 109 is the bill's new cost,
// 111 and 89 are not, while the article's prices and the dates change all the same.
TEST_P(BomCost, TheToleranceKeepsTheBillsCostButNotTheArticlesPrices) {
  const QString today = core::session().DataLogin;
  for (double labour : {109.0, 111.0, 89.0}) {
    SCOPED_TRACE(labour);
    makeBill();
    articoli->Execute("DELETE FROM tbDistt");
    articoli->Execute("UPDATE tbDist SET COSTFISS = 0, PREZZ_VEN1 = 100");
    const qlonglong launch = addLaunch();
    produz->Execute(
        "INSERT INTO tbLancf (CODLANC, CODICE, COSTOCNS, TEMPUNIT_CC, QUANT_SETUP) VALUES (?, "
        "'ASSY', ?, 1, 0)",
        {launch, labour});
    ASSERT_TRUE(roll({.mode = 1, .launch = launch, .tolerance = 10}))
        << testsupport::boxTexts().join(" | ").toStdString();
    EXPECT_NEAR(amount("SELECT PREZZ_VEN1 FROM tbDist"), labour == 109 ? 109 : 100, 1e-9);
    EXPECT_NEAR(amount("SELECT PREZZ_VEN1 FROM tbArticoli WHERE CODICE = 'ASSY'"), labour, 1e-9);
    EXPECT_EQ(value("SELECT DATAU FROM tbDist"), today);
    EXPECT_EQ(value("SELECT DATAU FROM tbFas"), today);
  }
}

// Mode 2 makes the card's tasks again from the launch; a task another workstation holds stops
// the roll-up, its holder named, with the tasks and the article's prices as they were.
TEST_P(BomCost, ALaunchRewritesTheTasksOnlyWhenNoneIsHeldElsewhere) {
  makeBill();
  const qlonglong launch = addLaunch();
  produz->Execute(
      "INSERT INTO tbLancf (CODLANC, CODICE, CODICE_CC, COSTUNIT_CC, TEMPUNIT_CC, QUANT_SETUP, "
      "COSTOCNS, TEMPOCNS) VALUES (?, 'ASSY', 3, 30, 2, 1, 60, 2)",
      {launch});
  const QString tasks = "SELECT CODICE_CC, QUANT_CC, COSTUNIT_CC FROM tbFass ORDER BY SQZ";
  const QString before = value(tasks);
  {
    testsupport::LockedElsewhere held(
        articoli, "SELECT * FROM tbFass WHERE CODICE = " + QString::number(card));
    ASSERT_TRUE(held.locked());
    platform::ui::Dialogs::clearShown();
    EXPECT_FALSE(roll({.mode = 2, .launch = launch}));
    const QString shown = testsupport::boxTexts().join(" | ");
    EXPECT_TRUE(shown.contains("ANNA") && shown.contains("WS-B")) << shown.toStdString();
    EXPECT_EQ(value(tasks), before);
    EXPECT_EQ(value("SELECT COUNT(*) FROM tbFass"), "1");
    EXPECT_NEAR(amount("SELECT PREZZ_VEN1 FROM tbArticoli WHERE CODICE = 'ASSY'"), 0, 1e-9);
  }
  ASSERT_TRUE(roll({.mode = 2, .launch = launch}))
      << testsupport::boxTexts().join(" | ").toStdString();
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbFass"), "1");
  EXPECT_EQ(value("SELECT CODICE_CC FROM tbFass"), "3");
  EXPECT_NEAR(amount("SELECT QUANT_CC FROM tbFass"), 2, 1e-9);
  EXPECT_NEAR(amount("SELECT COST_LAV FROM tbDist"), 60, 1e-9);
  EXPECT_NEAR(amount("SELECT TOTORE FROM tbDist"), 3, 1e-9);
}

// An article or a bill that is not there: its message and the code, nothing written.
TEST_P(BomCost, AMissingArticleOrBillIsToldWithItsCode) {
  makeBill();
  articoli->Execute("DELETE FROM tbDist");
  platform::ui::Dialogs::clearShown();
  EXPECT_FALSE(roll({}));
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(253) + " [ASSY]"});
  articoli->Execute("DELETE FROM tbArticoli WHERE CODICE = 'ASSY'");
  platform::ui::Dialogs::clearShown();
  EXPECT_FALSE(roll({}));
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(463) + " [ASSY]"});
}

ZUMEL_BOTH_BACKENDS(BomCost);

}  // namespace
