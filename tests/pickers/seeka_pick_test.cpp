// SeekAA on both backends, through the test selection window on real calling windows: a
// cancel writes nothing; the job-order search fields, the contract row (its second unit,
// saved) and the label list (a new row) receive the chosen article.

#include <gtest/gtest.h>

#include <QLineEdit>

#include "tests/pickers/seeka_fixture.h"

namespace {

using pickers::SelectionWindow;
using testsupport::CallerWindow;

class SeekAATest : public seekatest::SeekAFixture {
 protected:
  // The base SetUp goes first because it declares the tables that the inserts below fill.
  void SetUp() override {
    SeekAFixture::SetUp();
    // A skip raised in the base SetUp returns from that function alone, so it has to be tested
    // again before the database is used.
    if (IsSkipped()) return;
    clienti = inst->open(clientiPath());
    // The old values differ from those of every article, so a field left unwritten shows up in the
    // checks.
    clienti->Execute(
        "INSERT INTO tbSkContract (CODICE, DESCRIZION, UNITA_MIS1, PCPART, CODICE_CAT, QUANTITA) "
        "VALUES ('OLD', 'VECCHIO', 'KG', 1, 'X', 9)");
    clienti->Execute(
        "INSERT INTO tbSkLabels (CODICE, DESCRIZION, QUANTITA, RUN) VALUES ('L0', 'PRIMA', 5, 0)");
    const QString cs = inst->connectionString(clientiPath());
    callers.push_back(std::make_unique<CallerWindow>(
        "Duecento", QStringList{"MaskEdBox7", "MaskEdBox2", "MaskEdBox26"},
        std::vector<testsupport::CallerData>{
            {"DatMov", cs, "SELECT * FROM tbSkContract ORDER BY ID"},
            {"DatElenco", cs, "SELECT * FROM tbSkLabels ORDER BY ID"}}));
  }
  void TearDown() override {
    clienti.reset();
    SeekAFixture::TearDown();
  }
  // Returns the window added last, which is the one from SetUp as long as a test opens no further
  // document.
  CallerWindow& caller() { return *callers.back(); }

  // Plays SeekAA: the list row `row` (1-based, 0 cancels) is confirmed.
  void pick(const QString& code, int row, const QString& condition = QString(),
            QStringList* listedOut = nullptr) {
    // Queued before SeekAA is called, because that call returns only after the modal window
    // closes; the lambda runs inside the window's event loop.
    seekatest::whenSelectionShown([=](SelectionWindow& w) {
      // Must come before the row is chosen: listed() walks the whole recordset and ends on the
      // first row, which would undo the positioning below.
      if (listedOut) *listedOut = listed(w);
      EXPECT_FALSE(w.MaskEdBox1->isEnabled());
      EXPECT_FALSE(w.tool(7).enabled());
      EXPECT_TRUE(w.RicarScon);
      if (row == 0) {
        w.cancel();
        return;
      }
      w.DatSeekA->recordset()->setAbsolutePosition(row);
      w.confirm();
    });
    pickers::SeekAA(&caller(), code, "1", condition);
  }
  QVariant stored(const QString& sql) const { return testsupport::scalar(*clienti, sql); }

  platform::db::Connection::Ptr clienti;
};

TEST_P(SeekAATest, ACancelWritesNothing) {
  // The same codes are confirmed in the tests below, where they fill a search field, the contract
  // row and the label list.
  for (const char* code : {"58", "601", "8000"}) {
    SCOPED_TRACE(code);
    pick(code, 0);
    EXPECT_EQ(caller().text("MaskEdBox7"), "");
    EXPECT_EQ(stored("SELECT CODICE FROM tbSkContract").toString(), "OLD");
    EXPECT_EQ(stored("SELECT COUNT(*) FROM tbSkLabels").toInt(), 1);
  }
  EXPECT_TRUE(boxes().empty());
}

TEST_P(SeekAATest, JobOrderSearchFieldsTakeTheCode) {
  pick("58", 2);  // by description: BULLONE, D'ANGELO STAFFA ...
  EXPECT_EQ(caller().text("MaskEdBox7"), "C3");
  QStringList kits;
  // The condition leaves B2 as the only row, so row 1 is DADO; this code fills two boxes, one with
  // the article code and one with the description.
  pick("57", 1, "DIST = '1'", &kits);
  EXPECT_EQ(kits, QStringList({"B2"}));
  EXPECT_EQ(caller().text("MaskEdBox2"), "B2");
  EXPECT_EQ(caller().text("MaskEdBox26"), "DADO");
}

TEST_P(SeekAATest, TheContractRowTakesTheArticleWithItsSecondUnit) {
  pick("601", 3);  // DADO
  EXPECT_TRUE(boxes().empty());
  // CF is the article's UNITA_MIS2, stored in the contract's UNITA_MIS1. The query needs no WHERE
  // because SetUp inserts a single contract row.
  EXPECT_EQ(stored("SELECT CODICE || '/' || DESCRIZION || '/' || UNITA_MIS1 || '/' || CODICE_CAT "
                   "FROM tbSkContract")
                .toString(),
            "B2/DADO/CF/12");
  // The quantity goes from 9 to 1 and is not taken from the article's stock, which is 20 for B2.
  EXPECT_EQ(stored("SELECT QUANTITA FROM tbSkContract").toDouble(), 1);
  EXPECT_EQ(stored("SELECT PCPART FROM tbSkContract").toDouble(), 7.5);
}

TEST_P(SeekAATest, TheLabelListGetsANewRow) {
  pick("8000", 4);  // VITE
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(stored("SELECT COUNT(*) FROM tbSkLabels").toInt(), 2);
  // The row from SetUp has RUN 0, so RUN 1 singles out the added one.
  EXPECT_EQ(stored("SELECT CODICE || '/' || DESCRIZION FROM tbSkLabels WHERE RUN = 1").toString(),
            "D4/VITE");
  EXPECT_EQ(stored("SELECT QUANTITA FROM tbSkLabels WHERE RUN = 1").toDouble(), 1);
  EXPECT_EQ(caller().row("DatElenco").field("CODICE").toString(), "D4") << "the new row is current";
}

TEST_P(SeekAATest, ADepositSuffixJoinsItsStockTable) {
  QStringList codes;
  // pick() always passes "1" as the deposit, so this test scripts the window itself. Capturing
  // codes by reference works because SeekAA returns after the window has closed.
  seekatest::whenSelectionShown([&](SelectionWindow& w) {
    codes = listed(w);
    w.cancel();
  });
  pickers::SeekAA(&caller(), "58", "3");
  // addArticles puts only articles 1 and 2 in tbArt3, so C3 and D4 drop out of the list.
  EXPECT_EQ(codes, QStringList({"A1", "B2"}));
}

ZUMEL_BOTH_BACKENDS(SeekAATest);

}  // namespace
