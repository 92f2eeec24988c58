// The production commitments of a document's article on a new installation, both backends:
// nothing while the commitments are not in use, one row per open load or launch and the stock
// figure moved by their sum, everything taken back, more taken back than committed, an
// assembly exploded into its components in force, and a failure between a commitment row and
// the stock figure leaving both as they were.

#include "production/commitments.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <stdexcept>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/windows/openers.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"
#include "tests/production/production_fixture.h"
#include "tests/support/hooks.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;

class Commitments : public productiontest::ProductionTest {
 protected:
  void SetUp() override {
    ProductionTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    article = addArticle("PEZZO", 4);
  }

  // An article with its stock record of the main deposit, `committed` already in production.
  qlonglong addArticle(const QString& code, double committed) {
    articoli->Execute("INSERT INTO tbArticoli (CODICE, DESCRIZION) VALUES (?, ?)", {code, code});
    QSqlQuery q = articoli->exec("SELECT NUMERO FROM tbArticoli WHERE CODICE = ?", {code});
    const qlonglong n = q.next() ? q.value(0).toLongLong() : -1;
    articoli->Execute("INSERT INTO tbArt (NUMERO, QUANTITA, QTAPROD) VALUES (?, 0, ?)",
                      {n, committed});
    return n;
  }
  // An open load of document `document` with one row of `quantity`; its code.
  qlonglong addLoad(qlonglong document, double quantity) {
    articoli->Execute("INSERT INTO tbCarP (NUMERO, RUNDOC) VALUES (?, 0)", {document});
    QSqlQuery q = articoli->exec("SELECT MAX(CODICE) FROM tbCarP");
    const qlonglong load = q.next() ? q.value(0).toLongLong() : -1;
    articoli->Execute("INSERT INTO tbCarPP (CODICE, QUANTITA) VALUES (?, ?)", {load, quantity});
    return load;
  }
  // Another article's commitment: the commitments are in use.
  void inUse() {
    articoli->Execute(
        "INSERT INTO tbImpProd (NUMERO, TIPO, RIFLANCCAR, RIFORDCLI, QTAPROD) VALUES "
        "(999, 'C', 1, 0, 1)");
  }
  QStringList commitments(qlonglong n) {
    QSqlQuery q = articoli->exec(
        "SELECT TIPO, RIFLANCCAR, QTAPROD FROM tbImpProd WHERE NUMERO = ? ORDER BY SQZ", {n});
    QStringList out;
    while (q.next())
      out << q.value(0).toString() + "|" + q.value(1).toString() + "|" +
                 QString::number(q.value(2).toDouble());
    return out;
  }
  double inProduction(qlonglong n) {
    QSqlQuery q = articoli->exec("SELECT QTAPROD FROM tbArt WHERE NUMERO = ?", {n});
    return q.next() ? q.value(0).toDouble() : -1;
  }
  // The opener the job-order rows call.
  static void post(qlonglong document, qlonglong article, double quantity, int explode = 0) {
    ASSERT_TRUE(core::openWindow(QStringLiteral("ElabSitProdDC"),
                                 QVariantList{"C", document, article, quantity, explode}));
  }

  qlonglong article = 0;
};

TEST_P(Commitments, NothingIsCommittedWhileTheCommitmentsAreNotInUse) {
  addLoad(500, 5);
  post(500, article, 2);
  EXPECT_EQ(commitments(article), QStringList{});
  EXPECT_EQ(inProduction(article), 4);
}

TEST_P(Commitments, EachOpenLoadAndLaunchCommitsTheQuantityTimesItsRowAndAllIsTakenBack) {
  inUse();
  const qlonglong first = addLoad(500, 5);
  const qlonglong second = addLoad(500, 3);
  // A processed load and another document's load commit nothing.
  articoli->Execute("INSERT INTO tbCarP (NUMERO, RUNDOC) VALUES (500, 1)");
  addLoad(501, 7);
  // A launch of the job order: its rows count while CARCOMP is 0.
  const QString launch = QString::number(addLaunch(500));
  produz->Execute("INSERT INTO tbLancc (CODLANC, QUANTITA) VALUES (?, 4)", {launch});

  post(500, article, 2);
  EXPECT_EQ(commitments(article),
            (QStringList{"C|" + QString::number(first) + "|10",
                         "C|" + QString::number(second) + "|6", "L|" + launch + "|8"}));
  EXPECT_EQ(inProduction(article), 4 + 24);
  post(500, article, 2);
  EXPECT_EQ(inProduction(article), 4 + 48);
  post(500, article, -4);
  EXPECT_EQ(commitments(article), QStringList{});
  EXPECT_EQ(inProduction(article), 4);
  EXPECT_TRUE(testsupport::boxTexts().isEmpty())
      << testsupport::boxTexts().join(" | ").toStdString();
}

// Kept as designed: more taken back than committed deletes the row and lowers the stock
// figure by the whole amount, never below 0.
TEST_P(Commitments, TakingBackMoreThanCommittedDeletesTheRowAndStopsAtZero) {
  inUse();
  const qlonglong load = addLoad(500, 1);
  post(500, article, 3);
  EXPECT_EQ(commitments(article), QStringList{"C|" + QString::number(load) + "|3"});
  EXPECT_EQ(inProduction(article), 7);
  post(500, article, -5);
  EXPECT_EQ(commitments(article), QStringList{});
  EXPECT_EQ(inProduction(article), 2);
  post(500, article, 3);
  post(500, article, -100);
  EXPECT_EQ(inProduction(article), 0);
}

// An assembly exploded commits its components in force (one level), not itself; an assembly
// whose rows all ended commits nothing.
TEST_P(Commitments, AnExplodedAssemblyCommitsItsComponentsInForce) {
  inUse();
  const qlonglong part = addArticle("VITE", 0);
  const qlonglong gone = addArticle("DADO", 0);
  articoli->Execute("INSERT INTO tbDistt (NUMERO, NUMERO1, CODICE, QUANTITA) VALUES (?, ?, ?, 3)",
                    {article, part, "VITE"});
  articoli->Execute(
      "INSERT INTO tbDistt (NUMERO, NUMERO1, CODICE, QUANTITA, DATA2) VALUES (?, ?, ?, 2, "
      "'010125')",
      {article, gone, "DADO"});
  const qlonglong load = addLoad(500, 2);
  post(500, article, 1, 1);
  EXPECT_EQ(commitments(article), QStringList{});
  EXPECT_EQ(commitments(part), QStringList{"C|" + QString::number(load) + "|6"});
  EXPECT_EQ(commitments(gone), QStringList{});
  EXPECT_EQ(inProduction(part), 6);
  EXPECT_EQ(inProduction(article), 4);
}

// A failure between the commitment row and the stock figure: the call is one transaction, so
// neither changes, and the user is told.
TEST_P(Commitments, AFailureBetweenTheRowAndTheStockFigureLeavesBothAsTheyWere) {
  inUse();
  addLoad(500, 5);
  addLoad(500, 3);
  int calls = 0;
  testsupport::ScopedHook fail(production::setCommitmentStepHook, [&] {
    if (++calls == 2) throw std::runtime_error("refused");
  });
  platform::ui::Dialogs::clearShown();
  post(500, article, 2);
  EXPECT_EQ(commitments(article), QStringList{});
  EXPECT_EQ(inProduction(article), 4);
  const QString shown = testsupport::boxTexts().join(" | ");
  EXPECT_TRUE(shown.contains("Sect. ElabSitProdDC()")) << shown.toStdString();
}

// The modes of one source row: a bill row (its component and quantity) posted or taken back
// as a load's or a launch's, per customer order where the mode says so, and a document row's
// second quantity for a launch.
TEST_P(Commitments, EachModeOfASourceRowPostsOrTakesBackItsKind) {
  inUse();
  articoli->Execute("INSERT INTO tbDistt (NUMERO, NUMERO1, CODICE, QUANTITA) VALUES (1, ?, 'X', 3)",
                    {article});
  db::ConnectionPtr cn;
  db::RecordsetPtr billRow, docRow;
  const core::Session& s = core::session();
  ASSERT_EQ(core::ApriDBAdo(nullptr, nullptr, s.PathDitta + "ARTICOLI.mdf", "SELECT * FROM tbDistt",
                            cn, billRow),
            0);
  const QString rows = "tbComm" + s.AnnoSuff;
  auto commesse = started.inst->open(s.PathDitta + "COMMESSE.mdf");
  commesse->Execute("INSERT INTO " + rows + " (NUMERO_DOC, NUMERO, QUANTITA2) VALUES (1, ?, 4)",
                    {article});
  db::ConnectionPtr cn2;
  ASSERT_EQ(core::ApriDBAdo(nullptr, nullptr, s.PathDitta + "COMMESSE.mdf", "SELECT * FROM " + rows,
                            cn2, docRow),
            0);
  struct Case {
    int mode;
    bool document;
    qlonglong order;
    QString rows;  // TIPO|RIFLANCCAR|RIFORDCLI|QTAPROD of the article afterwards
    double inProduction;
  };
  const std::vector<Case> cases = {
      {2, false, 33, "C|70|33|6", 4 + 6},  // 2 x 3, for the order 33
      {2, false, 33, "C|70|33|12", 4 + 12},
      {5, false, 0, "C|70|33|12,L|70|0|6", 4 + 18},
      {6, true, 0, "C|70|33|12,L|70|0|14", 4 + 26},  // 2 x 4 more on the launch's row
      {7, false, 0, "C|70|33|12,L|70|0|8", 4 + 20},
      {8, true, 0, "C|70|33|12", 4 + 12},  // 8 or more taken back: the row goes
      {0, false, 0, "C|70|33|6", 4 + 6},
      {1, false, 0, "", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    production::ElabPIP(c.mode, c.document ? *docRow : *billRow, 70, c.order, 2);
    QSqlQuery q = articoli->exec(
        "SELECT TIPO, RIFLANCCAR, RIFORDCLI, QTAPROD FROM tbImpProd WHERE NUMERO = ? ORDER BY SQZ",
        {article});
    QStringList got;
    while (q.next())
      got << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                         QString::number(q.value(3).toDouble())}
                 .join('|');
    EXPECT_EQ(got.join(','), c.rows);
    EXPECT_EQ(inProduction(article), c.inProduction);
  }
}

// Another workstation posting for the same article while this one is between its commitment
// row and the stock figure: the figure moves by what each posted, nothing is lost. (SQLite
// serves one workstation: its file is written by one transaction at a time.)
TEST_P(Commitments, TwoWorkstationsPostingForOneArticleLoseNothing) {
  if (GetParam() != db::Backend::PostgreSQL) GTEST_SKIP() << "one workstation on SQLite";
  inUse();
  addLoad(500, 5);
  auto other = db::Connection::create();
  other->Open(articoli->ConnectionString());
  bool once = false;
  testsupport::ScopedHook meanwhile(production::setCommitmentStepHook, [&] {
    if (once) return;
    once = true;
    other->Execute("UPDATE tbArt SET QTAPROD = QTAPROD + 7 WHERE NUMERO = ?", {article});
  });
  post(500, article, 2);
  EXPECT_EQ(inProduction(article), 4 + 7 + 10);
}

ZUMEL_BOTH_BACKENDS(Commitments);

}  // namespace
