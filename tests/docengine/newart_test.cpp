// The article of a code found or created for the imports (ConversionEngine::NewArt) on both
// backends: the generated code, the three modes for an existing code, the simulation, the
// defaults, and the article written with its stock rows or not at all.
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "core/session/session.h"
#include "docengine/conversion.h"
#include "docengine/neighbours.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"
#include "tests/support/backend.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;

// The fixture opens the company's article database with two deposits and fixed session values, and
// newArt() hands the shared recordsets to the engine with a constant drawing code and revision.
// The tests then read the tables back through the same connection, so they check what was written
// and not just the returned flag. SetUp of the base class has to run first, since it provides the
// installation that the connection is opened from.
class NewArtTest : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // A skip in the base SetUp returns from that call only, so this one must stop by itself.
    // TearDown still runs afterwards, which is why it checks art for null.
    if (IsSkipped()) return;
    docengine::registerNeighbourTables();
    core::Session& s = core::session();
    // The prefix of generated codes: with 41 as the highest NUMERO the next code is NUOVO42.
    s.AutoCda = QStringLiteral("NUOVO");
    s.DataLogin = QStringLiteral("170326");
    s.UmArt = QStringLiteral("PZ");
    s.IvaCod = 22;
    s.PercIva = 22;
    openDictionary({{3, "Confermi?"}, {159, "Dato già presente!"}, {880, "Articolo importato"}});
    art = inst->open(s.PathDitta + "ARTICOLI.mdf");
    for (const char* t : {"tbArticoli", "tbDepositi", "tbArt", "tbArt3"})
      db::schema::ensureTable(*art, QString::fromLatin1(t));
    // The deposit codes leave a gap on purpose of the check: deposit 1 keeps its stock in tbArt
    // without a number, deposit 3 in tbArt3.
    for (int d : {1, 3})
      art->Execute(QStringLiteral("INSERT INTO tbDepositi (CODICE, TIPO) VALUES (?, 'D')"), {d});
    clone = db::Recordset::create();
    // LIMIT 0 gives the recordset its NUMERO column but no row, so a number read from it later can
    // only come from the engine.
    clone->Open(QStringLiteral("SELECT NUMERO FROM tbArticoli LIMIT 0"), art);
    deposits = db::Recordset::create();
    deposits->Open(QStringLiteral("SELECT CODICE FROM tbDepositi ORDER BY CODICE"), art);
  }
  void TearDown() override {
    // The recordsets are released before the connection they were opened on is closed.
    clone.reset();
    deposits.reset();
    if (art) art->Close();
    DocumentTest::TearDown();
  }
  int count(const QString& tableAndCondition) {
    QSqlQuery q = art->exec(QStringLiteral("SELECT COUNT(*) FROM ") + tableAndCondition);
    // A query without a result row gives -1, so it cannot pass for an expected count of 0.
    return q.next() ? q.value(0).toInt() : -1;
  }
  // The code is passed by reference because the engine writes a generated code back into it.
  // Without deps the two deposits of the fixture are used.
  bool newArt(int mode, QString& code, const QString& description, bool simulation = false,
              const db::RecordsetPtr& deps = nullptr) {
    return engine.NewArt(mode, code, description, false, QStringLiteral("DIS-1"),
                         QStringLiteral("B"), clone, deps ? deps : deposits, simulation);
  }

  db::Connection::Ptr art;
  db::RecordsetPtr clone;
  db::RecordsetPtr deposits;
  docengine::ConversionEngine engine;
};

TEST_P(NewArtTest, AnEmptyCodeCreatesTheNextPlaceholderWithAStockRowPerDeposit) {
  art->Execute(QStringLiteral("INSERT INTO tbArticoli (NUMERO, CODICE) VALUES (41, 'VITE')"));
  QString code;
  EXPECT_TRUE(newArt(0, code, QString()));
  EXPECT_EQ(code, QStringLiteral("NUOVO42"));
  // A single question, dictionary entry 3, comes before a code is generated.
  ASSERT_EQ(testsupport::boxTexts().size(), 1);
  EXPECT_EQ(testsupport::boxTexts().front(), QStringLiteral("Confermi?"));
  QSqlQuery q = art->exec(QStringLiteral(
      "SELECT NUMERO, DESCRIZION, DATA_ACQUI, QUANT_RIOR, UNITA_MIS1, CODICE_IVA, PERC_IV1, CODDS, "
      "REVV, FATTMOLTP FROM tbArticoli WHERE CODICE = 'NUOVO42'"));
  ASSERT_TRUE(q.next());
  // The key is read from the new row instead of being assumed, then used to find its stock rows.
  const qlonglong n = q.value(0).toLongLong();
  EXPECT_EQ(q.value(1).toString(), QStringLiteral("Articolo importato"));
  EXPECT_EQ(q.value(2).toString(), QStringLiteral("170326"));
  EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 1);
  EXPECT_EQ(q.value(4).toString().trimmed(), QStringLiteral("PZ"));
  EXPECT_EQ(q.value(5).toInt(), 22);
  EXPECT_DOUBLE_EQ(q.value(6).toDouble(), 22);
  EXPECT_EQ(q.value(7).toString(), QStringLiteral("DIS-1"));
  EXPECT_EQ(q.value(8).toString(), QStringLiteral("B"));
  EXPECT_DOUBLE_EQ(q.value(9).toDouble(), 1);
  EXPECT_EQ(count(QStringLiteral("tbArt WHERE NUMERO = ") + QString::number(n)), 1);
  EXPECT_EQ(count(QStringLiteral("tbArt3 WHERE NUMERO = ") + QString::number(n)), 1);
  // The engine leaves the caller's recordset on the new article.
  EXPECT_EQ(clone->field(QStringLiteral("NUMERO")).toLongLong(), n);
}

TEST_P(NewArtTest, AnExistingCodeFollowsTheModeAndASimulationWritesNothing) {
  art->Execute(QStringLiteral(
      "INSERT INTO tbArticoli (NUMERO, CODICE, DESCRIZION) VALUES (5, 'VITE', 'OLD')"));
  struct Case {
    const char* name;
    int mode;
    const char* code;
    bool simulation;
    bool result;
    const char* description;  // of VITE afterwards
    int articles;
  };
  // The cases share one table and run in order. The simulated rewrite stands before the real one,
  // while OLD can still show that nothing was written; after mode2 the description stays NEW for
  // the last case.
  const Case cases[] = {{"mode0", 0, "VITE", false, false, "OLD", 1},
                        {"mode1", 1, "VITE", false, true, "OLD", 1},
                        {"simulated_rewrite", 2, "VITE", true, true, "OLD", 1},
                        {"mode2", 2, "VITE", false, true, "NEW", 1},
                        {"simulated_new", 0, "DADO", true, true, "NEW", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString code = QString::fromLatin1(c.code);
    EXPECT_EQ(newArt(c.mode, code, QStringLiteral("NEW"), c.simulation), c.result);
    QSqlQuery q =
        art->exec(QStringLiteral("SELECT DESCRIZION FROM tbArticoli WHERE CODICE = 'VITE'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QString::fromLatin1(c.description));
    EXPECT_EQ(count(QStringLiteral("tbArticoli")), c.articles);
    // Even the rewrite in mode 2 adds no stock row to an existing article.
    EXPECT_EQ(count(QStringLiteral("tbArt")), 0);
  }
  EXPECT_TRUE(testsupport::boxTexts().isEmpty());
}

TEST_P(NewArtTest, AFailureOnTheSecondDepositLeavesNoArticle) {
  // Deposit 7 has no stock table: its row cannot be written.
  art->Execute(QStringLiteral("INSERT INTO tbDepositi (CODICE, TIPO) VALUES (7, 'D')"));
  auto deps = db::Recordset::create();
  // Leaves deposits 1 and 7 in this order: the row in tbArt can be written before 7 fails, so the
  // empty tbArt below shows that it was undone.
  deps->Open(QStringLiteral("SELECT CODICE FROM tbDepositi WHERE CODICE <> 3 ORDER BY CODICE"),
             art);
  QString code = QStringLiteral("BULLONE");
  EXPECT_FALSE(newArt(0, code, QStringLiteral("Bullone M8"), false, deps));
  EXPECT_EQ(count(QStringLiteral("tbArticoli")), 0);
  EXPECT_EQ(count(QStringLiteral("tbArt")), 0);
  EXPECT_FALSE(testsupport::boxTexts().isEmpty());
}

ZUMEL_BOTH_BACKENDS(NewArtTest);

}  // namespace
