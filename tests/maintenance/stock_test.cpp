// The stock recalculation of the maintenance window on both backends, as a table of cases run
// through "Sistema Carichi di Magazzino" and "Compressione per Prezzo Medio Ponderato": batches
// merged or kept apart, empty batches deleted with their dated commitments, the weighted
// average, the totals rewritten, article codes cleaned, and an empty main deposit.
#include "tests/maintenance/maintenance_fixture.h"

namespace {

using testsupport::MaintenanceTest;
namespace ui = platform::ui;

struct BatchRow {
  double q, o, i, price;
  const char* date;
};
struct Kept {
  double q, price, currency;
};
struct StockCase {
  const char* name;
  int box;  // 3 or 4
  std::vector<BatchRow> batches;
  std::vector<Kept> kept;  // by quantity, then price
  double total;            // tbArt.QUANTITA after the run (box 3 only)
};

const StockCase kCases[] = {
    {"equal at six decimals merge",
     3,
     {{5, 0, 0, 10, "150624"}, {7, 0, 0, 10.0000004, "010124"}},
     {{12, 10, 1}},
     12},
    {"different prices stay apart",
     3,
     {{5, 0, 0, 10, "150624"}, {7, 0, 0, 12, "010124"}},
     {{5, 10, 1}, {7, 12, 1}},
     12},
    {"different prices stay apart by average too",
     4,
     {{5, 0, 0, 10, "150624"}, {7, 0, 0, 12, "010124"}},
     {{5, 10, 1}, {7, 12, 1}},
     0},
    {"a batch with nothing is deleted",
     3,
     {{4, 0, 0, 3, "150624"}, {0, -2, 0, 3, "010124"}},
     {{4, 3, 1}},
     4},
    {"without the average the head keeps its price",
     3,
     {{10, 0, 0, 5, "150624"}, {30, 0, 0, 0, "010124"}},
     {{40, 5, 1}},
     40},
    {"the weighted average",
     4,
     {{10, 0, 0, 5, "150624"}, {30, 0, 0, 0, "010124"}},
     {{40, 1.25, 1}},
     0},
};

class StockRecalcTest : public MaintenanceTest {
 protected:
  // A new article with its stock row of the main deposit and its batches; gives its number.
  qlonglong article(const QString& code, const std::vector<BatchRow>& batches) {
    auto a = company("ARTICOLI.mdf");
    a->Execute("INSERT INTO tbArticoli (CODICE, DESCRIZION) VALUES (?, 'x')", {code});
    const qlonglong n =
        testsupport::scalar(*a, "SELECT NUMERO FROM tbArticoli WHERE CODICE = ?", {code})
            .toLongLong();
    a->Execute("INSERT INTO tbArt (NUMERO, QUANTITA, ORDINATO, IMPEGNATO) VALUES (?, 0, 0, 0)",
               {n});
    for (const BatchRow& b : batches)
      a->Execute(
          "INSERT INTO tbSituaz (NUMERO, CODICE_CF, VAR, VAR1, VALUTA, PREZZ_ACQU, "
          "QUANTITA, ORDINATO, IMPEGNATO, DATA) VALUES (?, 7, 'R', NULL, 2, ?, ?, ?, ?, ?)",
          {n, b.price, b.q, b.o, b.i, QString::fromLatin1(b.date)});
    return n;
  }
  // Runs the step of the box, both prompts and the run answered Yes.
  void runStep(int box) {
    ASSERT_NE(open(), nullptr);
    clickBox(box == 3 ? window->Check3 : window->Check4, {ui::vbYes, ui::vbYes});
    ASSERT_TRUE((box == 3 ? window->Check3 : window->Check4)->isChecked());
    confirm();
  }
  void closeWindow() {
    testsupport::closeAndDelete(window);
    window.clear();
  }
};

TEST_P(StockRecalcTest, BatchesAreCleanedMergedAndTotalledByTheTableOfCases) {
  ASSERT_FALSE(core::session().FrzMovOrd);
  for (int box : {3, 4}) {
    SCOPED_TRACE(box);
    QList<std::pair<const StockCase*, qlonglong>> made;
    int k = 0;
    for (const StockCase& c : kCases)
      if (c.box == box)
        made << std::make_pair(&c, article(QString("CASE%1%2").arg(box).arg(++k), c.batches));
    // The empty batch has a dated commitment, which goes with it.
    auto a = company("ARTICOLI.mdf");
    const qlonglong emptyArticle =
        box == 3 ? made.at(3).second : 0;  // "a batch with nothing is deleted"
    if (emptyArticle)
      a->Execute(
          "INSERT INTO tbSituaz0 (RIFMAG, NUMERO, SQZ, TIPO, QUANTITA) SELECT '', NUMERO, "
          "SQZ, 'F', -2 FROM tbSituaz WHERE NUMERO = ? AND QUANTITA = 0",
          {emptyArticle});
    runStep(box);
    EXPECT_TRUE(shown(43)) << testsupport::boxTexts().join("|").toStdString();
    for (const auto& [c, n] : made) {
      SCOPED_TRACE(c->name);
      QSqlQuery q = a->exec(
          "SELECT QUANTITA, PREZZ_ACQU, VALUTA FROM tbSituaz WHERE NUMERO = ? ORDER BY QUANTITA",
          {n});
      std::vector<Kept> kept;
      while (q.next())
        kept.push_back({q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble()});
      ASSERT_EQ(kept.size(), c->kept.size());
      for (size_t r = 0; r < kept.size(); ++r) {
        EXPECT_DOUBLE_EQ(kept[r].q, c->kept[r].q);
        EXPECT_NEAR(kept[r].price, c->kept[r].price, 1e-6);
        // Only the weighted average moves a head to currency 1; the others keep theirs.
        EXPECT_DOUBLE_EQ(kept[r].currency,
                         box == 4 && c->kept.size() == 1 ? c->kept[r].currency : 2);
      }
      EXPECT_DOUBLE_EQ(
          testsupport::scalar(*a, "SELECT QUANTITA FROM tbArt WHERE NUMERO = ?", {n}).toDouble(),
          c->total);
    }
    if (emptyArticle) {
      EXPECT_EQ(
          testsupport::scalar(*a, "SELECT COUNT(*) FROM tbSituaz0 WHERE NUMERO = ?", {emptyArticle})
              .toInt(),
          0);
    }
    closeWindow();
  }
}

TEST_P(StockRecalcTest, ACodeEndingInATabIsSavedWithoutIt) {
  const qlonglong n = article("TABBED\t", {{1, 0, 0, 1, "150624"}});
  runStep(3);
  EXPECT_TRUE(shown(43)) << testsupport::boxTexts().join("|").toStdString();
  auto a = company("ARTICOLI.mdf");
  EXPECT_EQ(
      testsupport::scalar(*a, "SELECT CODICE FROM tbArticoli WHERE NUMERO = ?", {n}).toString(),
      "TABBED");
}

TEST_P(StockRecalcTest, AnEmptyMainDepositGivesNoFinalMessageAndEndsTheRun) {
  company("ARTICOLI.mdf")->Execute("DELETE FROM tbArt");
  runStep(3);
  EXPECT_FALSE(shown(43)) << testsupport::boxTexts().join("|").toStdString();
  EXPECT_EQ(testsupport::boxTexts().size(), 1);  // the question of the run only
}

ZUMEL_BOTH_BACKENDS(StockRecalcTest);

}  // namespace
