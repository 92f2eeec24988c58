// The selection window's variants on both backends, through test documents: the size of the
// variant-quantity grid by the article's variants, VARVARQTA's single row, the "Variants"
// button on a sale, the pack quantity without variants, and the grid's acceptance (no
// quantity, more than the lots hold, a column without variant, the total into the line).

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QPushButton>
#include <QTableView>

#include "articles/frmSeekSt.h"
#include "core/text/dizion.h"
#include "core/values/numbers.h"
#include "platform/ui/maskedbox.h"
#include "tests/lines/lines_fixture.h"

namespace {

using lines::frmSeekA;
using testsupport::SelectionHost;
namespace ui = platform::ui;

// Each test opens the selection window over a test document through onDocument and makes its
// checks in the callback, while the window is still open. Changes to the article tables and to the
// session must therefore come before onDocument.
class VariantsTest : public linestest::LinesFixture {
 protected:
  // `firsts` first and `seconds` second variants of article 1 (A1): "V1".., "S1"...
  void addVariants(int firsts, int seconds) {
    // Both tables are emptied first because the size test calls this again for every case. Rows
    // left from the 3 by 4 case would otherwise add to the counts of the next one.
    articoli->Execute("DELETE FROM tbVarianti");
    articoli->Execute("DELETE FROM tbVarianti1");
    for (int i = 1; i <= firsts; ++i)
      testsupport::insertRow(
          *articoli, "tbVarianti",
          {{"NUMERO", 1}, {"CODICE", i}, {"VAR", QStringLiteral("V%1").arg(i)}, {"ORD", i}});
    for (int i = 1; i <= seconds; ++i)
      testsupport::insertRow(
          *articoli, "tbVarianti1",
          {{"NUMERO", 1}, {"CODICE", i}, {"VAR", QStringLiteral("S%1").arg(i)}, {"ORD", i}});
  }
  // Section 0, the column of the second variants' names, is kept in the list, so an index in the
  // result is also the grid's column: the first variant stands at 1.
  static QStringList captions(frmSeekA& w) {
    QStringList out;
    for (int c = 0; c < w.GridVar->model()->columnCount(); ++c)
      out << w.GridVar->model()->headerData(c, Qt::Horizontal).toString();
    return out;
  }
  // The text goes in through the model with the edit role, as a cell editor would hand it over, so
  // the window's own check of an entry runs during this call and may show its box at once.
  static void setCell(frmSeekA& w, int row, int col, const QString& text) {
    QAbstractItemModel* m = w.GridVar->model();
    m->setData(m->index(row, col), text, Qt::EditRole);
  }
};

// The expected columns count the heading column 0 as well. Three first variants still give 10
// columns and 120 give 100, while 40 second variants give 30 rows, so the cases cover both a grid
// larger than its variants and one that cuts them off.
struct SizeCase {
  const char* name;
  int firsts, seconds;
  bool perLine;
  int columns, rows;
};

TEST_P(VariantsTest, ThePurchaseGridTakesAColumnPerFirstAndARowPerSecondVariant) {
  const SizeCase cases[] = {
      {"ThreeByFour", 3, 4, false, 10, 4},
      {"ManyFirstVariants", 120, 2, false, 100, 2},
      {"ManySecondVariants", 2, 40, false, 10, 30},
      {"QuantitiesPerLine", 3, 4, true, 10, 1},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    addVariants(c.firsts, c.seconds);
    // The flag is written for every case, also when it is 0, so that a case does not depend on the
    // one before it. With 1 the four second variants no longer make rows and a single row remains.
    articoli->Execute(QStringLiteral("UPDATE tbArticoli SET VARVARQTA = ") +
                      (c.perLine ? QStringLiteral("1") : QStringLiteral("0")) +
                      QStringLiteral(" WHERE NUMERO = 1"));
    onDocument(SelectionHost::receipt(clienti, {}), "33", [&](frmSeekA& w) {
      w.MaskEdBox1_GotFocus();
      ASSERT_TRUE(w.GridVar->isVisible());
      EXPECT_EQ(w.GridVar->model()->columnCount(), c.columns);
      EXPECT_EQ(w.GridVar->model()->rowCount(), c.rows);
      const QStringList heads = captions(w);
      EXPECT_EQ(heads.value(1), "V1");
      // The end of the headings can be seen only when the grid has spare columns. With 3 variants
      // and 10 columns, heading 3 is "V3" and heading 4 is empty; with 120 variants and 100
      // columns there is no such place and the check is skipped.
      if (c.firsts < c.columns - 1) {
        EXPECT_EQ(heads.value(c.firsts), QStringLiteral("V%1").arg(c.firsts));
        EXPECT_TRUE(heads.value(c.firsts + 1).isEmpty());
      }
      // Cell (0, 0) names the first second variant. With quantities per line the row stands for no
      // second variant, so the cell is empty.
      EXPECT_EQ(w.GridVar->model()->data(w.GridVar->model()->index(0, 0)).toString(),
                c.perLine ? QString() : QStringLiteral("S1"));
      EXPECT_TRUE(w.Check4->isChecked()) << "a receipt loads stock";
      EXPECT_TRUE(w.Frame1->isHidden());
    });
  }
}

// The same sale is opened twice with the variants still in their tables. What changes in between
// is the session's VarSet and the article's pack quantity, so the missing button in the second
// half is not due to missing variant rows.
TEST_P(VariantsTest, ASaleShowsTheVariantsButtonAndWithoutVariantsThePack) {
  addVariants(2, 2);
  onDocument(SelectionHost::customerOrder(clienti, {}), "6", [&](frmSeekA& w) {
    w.MaskEdBox1_GotFocus();
    EXPECT_FALSE(w.GridVar->isVisible());
    EXPECT_TRUE(w.Command2->isVisible());
    EXPECT_EQ(w.Command2->text(), "Variants");
  });
  core::session().VarSet = 2;
  // The second window must propose these 12 pieces by itself, since nothing is typed into the
  // quantity.
  articoli->Execute("UPDATE tbArticoli SET QTAPACKS = 12 WHERE NUMERO = 1");
  onDocument(SelectionHost::customerOrder(clienti, {}), "6", [&](frmSeekA& w) {
    w.MaskEdBox1_GotFocus();
    EXPECT_FALSE(w.Command2->isVisible());
    EXPECT_EQ(core::CDblNum(w.MaskEdBox1->Text(), nullptr), 12);
  });
}

// ElabVariante is called directly on a header that holds just a deposit. It must stop with one box
// that joins message 60 and message 1090, and leave the grid closed.
TEST_P(VariantsTest, AHeaderWithoutCausalPreparesNothing) {
  addVariants(2, 2);
  onDocument(SelectionHost::document(clienti, "Sei", {{"DEPOSITO", 0}}), "6", [&](frmSeekA& w) {
    w.ElabVariante();
    EXPECT_FALSE(w.GridVar->isVisible());
    // The count is asserted, not just expected, because the next lines index the first box.
    ASSERT_EQ(boxTexts().size(), 1u);
    EXPECT_TRUE(boxTexts()[0].startsWith(core::DizionMsg(60)));
    EXPECT_TRUE(boxTexts()[0].contains(core::DizionMsg(1090)));
  });
}

TEST_P(VariantsTest, TheGridsQuantitiesAreCheckedAgainstTheirLotsAndBecomeTheLine) {
  addVariants(3, 2);
  // What a lot can give is its quantity less what is committed: V1/S1 has 2 - 0 = 2 and V2/S2 has
  // 5 - 1 = 4. The entries below are chosen around these two limits.
  articoli->Execute(
      "INSERT INTO tbSituaz (NUMERO, VAR, VAR1, QUANTITA, IMPEGNATO) VALUES "
      "(1, 'V1', 'S1', 2, 0), (1, 'V2', 'S2', 5, 1)");
  core::session().CarScar = true;
  core::session().NoMessaggi = false;
  onDocument(SelectionHost::customerOrder(clienti, {}), "6", [&](frmSeekA& w) {
    w.MaskEdBox1_GotFocus();
    ASSERT_TRUE(w.GridVar->isVisible()) << "CarScar: the grid on a sale too";
    EXPECT_FALSE(w.Check4->isChecked());
    // Nothing entered.
    w.confirm();
    EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(237)}));
    EXPECT_TRUE(w.GridVar->isVisible());
    // A column without variant takes nothing.
    ui::Dialogs::clearShown();
    // Three first variants fill columns 1 to 3, so column 5 has no heading. The entry is refused
    // as it is made, without waiting for the confirmation, and the matrix behind the grid keeps 0.
    setCell(w, 0, 5, "3");
    EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(236)}));
    EXPECT_EQ(w.varMatrix[0][5], 0);
    // More than the lots hold (2 of V1/S1, 4 of V2/S2): No keeps the grid.
    setCell(w, 0, 1, "2");
    // The 2 entered for V1/S1 is exactly its limit and passes; the 5 for V2/S2 is one more than
    // its 4, and that alone brings the question.
    setCell(w, 1, 2, "5");
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbNo);
    w.confirm();
    EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(238)}));
    EXPECT_TRUE(w.GridVar->isVisible());
    // Within them: the total becomes the line's quantity (the lots offered for the line's
    // cost are left without a choice).
    setCell(w, 1, 2, "4");
    ui::Dialogs::clearShown();
    bool lotsOffered = false;
    // The handler is set before confirm() because the lots window is modal and opens inside that
    // call. The flag proves that it did open; without it the test would also pass if no lots were
    // offered.
    linestest::whenNextModal<articles::frmSeekSt>([&](articles::frmSeekSt& st) {
      lotsOffered = true;
      st.close();
    });
    w.confirm();
    EXPECT_TRUE(lotsOffered);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
    EXPECT_FALSE(w.GridVar->isVisible());
    EXPECT_FALSE(w.Frame1->isHidden());
    // The line gets the sum of the accepted cells, 2 + 4 = 6.
    EXPECT_EQ(core::CDblNum(w.MaskEdBox1->Text(), nullptr), 6);
    EXPECT_TRUE(w.isVisible()) << "the acceptance does not confirm the line";
  });
}

ZUMEL_BOTH_BACKENDS(VariantsTest);

}  // namespace
