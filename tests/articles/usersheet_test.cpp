// The user-defined sheet (frmPrdArtXX) opened from the article band's "CP" on both backends:
// the fields laid out from the layout rows, bound to the company's own columns of the
// article, the read-only fields, and a sheet type without layout.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QSqlQuery>

#include "articles/frmPrdArtXX.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"
#include "tests/articles/article_window_fixture.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using articles::frmPrdArtXX;
using testsupport::boxTexts;
using testsupport::settle;

// Each test starts without layout rows and writes its own through field(), then opens the sheet
// through play(); XIMPOSTAZ.mdf holds the layout while ARTICOLI holds the values.
class UserSheetTest : public articlestest::ArticleWindowTest {
 protected:
  // The base may skip or fail before its connections exist, so nothing below may run then; layouts
  // stays null in that case.
  void SetUp() override {
    ArticleWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The middle letters pick the control: NM a numeric box, TX a text box, BL a check box.
    for (const char* column : {"PARNM1 DOUBLE PRECISION", "PARNM2 DOUBLE PRECISION",
                               "PARTX1 VARCHAR(20)", "PARBL1 INTEGER"})
      articoli->Execute(QStringLiteral("ALTER TABLE tbArticoli ADD COLUMN ") +
                        QLatin1String(column));
    layouts = inst->open(core::session().PathDitta + QStringLiteral("XIMPOSTAZ.mdf"));
  }
  // The null check covers a SetUp that returned early. The layout connection is closed before the
  // base takes the installation down.
  void TearDown() override {
    if (layouts) layouts->Close();
    ArticleWindowTest::TearDown();
  }
  // Every row shares sheet type 1, a row step of 400 twips and column lefts 300, 2800 and 5300.
  // onOff 1 makes the field editable and col selects the left.
  void field(const char* column, const char* caption, int onOff, int col) {
    layouts->Execute(
        QStringLiteral("INSERT INTO tbSettWind (WINTIPO, WINCAPTION, WINXX, WINYY, SETROWX, "
                       "SETCOL1, SETCOL2, SETCOL3, NOMECAMPO, CAPTION, MAXLUNGH, MAXLARGH, "
                       "ONOFF, COLXX) VALUES (1, 'Dati Tecnici', 6000, 5000, 400, 300, 2800, "
                       "5300, ?, ?, 10, 1200, ?, ?)"),
        {QString::fromLatin1(column), QString::fromLatin1(caption), onOff, col});
  }
  // The click blocks while the sheet is modal, so the checks go in as a callback; the result must
  // be tested, or a sheet that did not open would go unnoticed.
  bool play(const std::function<void(frmPrdArtXX&)>& act) {
    return playModal<frmPrdArtXX>(
        [&] { w->ActiveBar24->tool(core::kBand, QStringLiteral("CP"))->click(); }, act);
  }
  db::Connection::Ptr layouts;
};

TEST_P(UserSheetTest, FieldsStandInTheirColumnsBoundToTheArticlesOwnColumns) {
  const qlonglong n = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  field("PARNM1", "Spessore", 1, 1);
  field("PARNM2", "Durezza", 1, 1);
  field("PARTX1", "Finitura", 0, 2);
  field("ALTRO1", "Ignoto", 1, 1);
  field("PARBL1", "Certificato", 1, 3);
  ASSERT_NE(open(), nullptr);
  enterCard(true);
  EXPECT_TRUE(play([&](frmPrdArtXX& f) {
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Dati Tecnici"));
    // An assertion here, because the lines below index element 1; it leaves just this lambda, not
    // the test.
    ASSERT_EQ(f.Maskk_NM.size(), 2);
    EXPECT_EQ(f.Maskk_TX.size(), 1);
    EXPECT_EQ(f.Check_BL.size(), 1);
    // No control for an unknown prefix: the date array keeps its hidden designed element.
    EXPECT_TRUE(f.Maskk_DT[0]->isHidden());
    // The second box stands one SETROWX lower, 900 + 400 = 1300, and each label 225 above its box:
    // 900 - 225 = 675.
    EXPECT_EQ(f.Maskk_NM[0]->y(), ui::TwipsToPixelsY(900, &f));
    EXPECT_EQ(f.Maskk_NM[1]->y(), ui::TwipsToPixelsY(1300, &f));
    EXPECT_EQ(f.Label_NM[0]->y(), ui::TwipsToPixelsY(675, &f));
    EXPECT_EQ(f.Label_NM[1]->y(), ui::TwipsToPixelsY(1075, &f));
    EXPECT_EQ(f.Label_NM[1]->text(), QStringLiteral("Durezza"));
    EXPECT_EQ(f.Maskk_TX[0]->x(), ui::TwipsToPixelsX(2800, &f));
    EXPECT_EQ(f.Check_BL[0]->text(), QStringLiteral("Certificato"));
    EXPECT_TRUE(f.Maskk_NM[0]->isEnabled());
    // The card is in edit mode, so it is ONOFF 0 that disables this box.
    EXPECT_FALSE(f.Maskk_TX[0]->isEnabled());
    testsupport::focusAndType(f.Maskk_NM[1], QStringLiteral("42"));
    testsupport::leave(f.Maskk_NM[1]);
    settle();
  }));
  // Going back to the list saves the card, so the column is read after it.
  w->SSTab1->setTab(0);
  settle();
  QSqlQuery q =
      articoli->exec(QStringLiteral("SELECT PARNM2 FROM tbArticoli WHERE NUMERO = ?"), {n});
  ASSERT_TRUE(q.next());
  EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 42);
}

TEST_P(UserSheetTest, ASheetTypeWithoutLayoutGives610AndAReadOnlySheetIsClosed) {
  addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  ASSERT_NE(open(), nullptr);
  ui::Dialogs::clearShown();
  // Clicked directly instead of through play(), since a message box is expected and no sheet.
  w->ActiveBar24->tool(core::kBand, QStringLiteral("CP"))->click();
  settle();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(610)});
  EXPECT_EQ(w->Bloccato, 0);
  // The rows are added with the window already open, so the layout must be read when the sheet
  // opens.
  field("PARNM1", "Spessore", 1, 1);
  field("PARBL1", "Certificato", 1, 3);
  // Both rows have ONOFF 1, yet the card in view mode disables their controls; the exit tool must
  // stay usable.
  enterCard(false);
  EXPECT_TRUE(play([](frmPrdArtXX& f) {
    EXPECT_FALSE(f.Maskk_NM[0]->isEnabled());
    EXPECT_FALSE(f.Check_BL[0]->isEnabled());
    EXPECT_TRUE(f.ActiveBar31->tool(core::kBand, QStringLiteral("Uscita"))->enabled());
  }));
}

ZUMEL_BOTH_BACKENDS(UserSheetTest);

}  // namespace
