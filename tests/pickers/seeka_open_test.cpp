// ApriSeekA on both backends: the browse lists of modes -1, -2 and -3 (their rows, extra
// columns, order, fast opening and the toolbar left to them) and the hidden instances of
// modes 0 and 2 (the stock cursors open, one article, the deposit suffix).

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include "platform/ui/controls.h"
#include "platform/ui/maskedbox.h"
#include "tests/pickers/seeka_fixture.h"

namespace {

using pickers::SelectionWindow;

// The subclass is empty: it gives the tests below their own suite name, while SeekAFixture::SetUp
// rebuilds the articles and session defaults before each one.
class ApriSeekATest : public seekatest::SeekAFixture {};

struct BrowseCase {
  const char* name;
  int mode;
  // Passed to ApriSeekA in a variable that is read again after the call; a text starting with a
  // comma adds columns.
  const char* statement;
  int ordCd;
  bool fast;
  QStringList codes;
  const char* extraColumn;  // a column the extra columns bring, empty for none
  bool lots;                // DatSeekA1 opened
};

TEST_P(ApriSeekATest, BrowseModesListTheirArticles) {
  // The codes follow from addArticles: by description D'ANGELO STAFFA (C3) precedes DADO (B2), by
  // code it follows; mode -2 keeps the one article with DIST 1, and mode -3 drops D4, whose
  // ASSIEME is 1.
  const BrowseCase cases[] = {
      {"AllByDescription", -1, "", 0, false, {"A1", "C3", "B2", "D4"}, "", false},
      {"AllByCode", -1, "", 1, false, {"A1", "B2", "C3", "D4"}, "", false},
      {"CompleteStatementDropped",
       -1,
       "SELECT * FROM tbCodAlt",
       0,
       false,
       {"A1", "C3", "B2", "D4"},
       "",
       false},
      {"BillsOfMaterials", -2, "", 0, false, {"B2"}, "", true},
      {"NoAssemblies",
       -3,
       ", PESONETTO, TARA, UNITA_MIS1",
       0,
       false,
       {"A1", "C3", "B2"},
       "UNITA_MIS1",
       true},
      {"FastOpenEmpty", -1, "", 0, true, {}, "", false},
  };
  for (const BrowseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one session, so each sets all three values before opening its window;
    // otherwise it would inherit those of the case before.
    core::session().OrdCd = c.ordCd;
    core::session().FastExe = c.fast;
    core::session().QrySel = c.fast;
    auto w = pickers::newSelectionWindow();
    ASSERT_TRUE(w);
    QString statement = QString::fromLatin1(c.statement);
    ASSERT_EQ(pickers::ApriSeekA(*w, "", statement, c.mode), 0);
    EXPECT_EQ(listed(*w), c.codes);
    // An empty string begins with its terminator, so cases without an extra column skip this.
    // listed() went back to the first row, so there is a current record to read.
    if (*c.extraColumn) {
      EXPECT_EQ(w->DatSeekA->recordset()->field(QLatin1String(c.extraColumn)).toString(), "PZ");
    }
    EXPECT_EQ(statement.endsWith(c.ordCd == 1 ? " ORDER BY CODICE" : " ORDER BY DESCRIZION") ||
                  statement.endsWith(" LIMIT 0"),
              true)
        << statement.toStdString();
    EXPECT_EQ(w->DatSeekA1->recordset() != nullptr, c.lots);
    EXPECT_EQ(platform::ui::Tag(w.get()), "0");
    // Only "Uscita" of tools 4 to 19 is left, with the first four.
    for (int i = 0; i < pickers::kSelectionToolCount; ++i)
      EXPECT_EQ(w->tool(i).visible(), i < 4 || i == pickers::kToolUscita) << "tool " << i;
    EXPECT_TRUE(w->HScroll1->isHidden());
    EXPECT_TRUE(w->Command1->isHidden());
    EXPECT_TRUE(w->Command13->isHidden());
    EXPECT_FALSE(w->MaskEdBox1->isEnabled());
    EXPECT_TRUE(w->Cmd1->isEnabled());
  }
}

TEST_P(ApriSeekATest, BrowseListSortsByDescriptionWithApostrophes) {
  auto w = pickers::newSelectionWindow();
  ASSERT_EQ(pickers::ApriSeekA(*w, "", "", -1), 0);
  // The apostrophe sorts before the letters, so D' precedes DA; an order ignoring punctuation
  // would compare DAN with DAD and put DADO first.
  EXPECT_EQ(listed(*w, "DESCRIZION"), QStringList({"BULLONE", "D'ANGELO STAFFA", "DADO", "VITE"}));
}

TEST_P(ApriSeekATest, HiddenInstancesOpenTheStockCursors) {
  for (int mode : {0, 2}) {
    SCOPED_TRACE(mode);
    auto w = pickers::newSelectionWindow();
    ASSERT_EQ(pickers::ApriSeekA(*w, "3", "", mode), 0);
    // Deposit 3 stocks two articles, so a single row shows that these modes do not list the whole
    // deposit.
    EXPECT_EQ(listed(*w, "NUMERO").size(), 1);
    EXPECT_TRUE(w->DatSeekA1->recordset());
    EXPECT_TRUE(w->DatSeekA0->recordset());
    EXPECT_EQ(w->DatSeekVV->recordset() != nullptr, mode == 2);
    EXPECT_EQ(w->vrf8->text(), "3");
    EXPECT_EQ(w->tool(pickers::kToolNote).visible(), true) << "the toolbar stays whole";
  }
}

TEST_P(ApriSeekATest, AFailingStatementShowsTheBoxAndFails) {
  auto w = pickers::newSelectionWindow();
  // The leading comma makes this an extra column, as in the NoAssemblies case, but one that no
  // table has.
  EXPECT_EQ(pickers::ApriSeekA(*w, "", ", NOSUCHCOLUMN", -1), -1);
  EXPECT_FALSE(boxes().empty());
}

ZUMEL_BOTH_BACKENDS(ApriSeekATest);

}  // namespace
