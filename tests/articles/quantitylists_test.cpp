// The quantity price lists and quantity codes (frmPrdArtL) opened from the article band's
// "Listini Q.tà" on both backends: the ten levels on two pages, the quantity codes written at
// once (upper case, quantity 0 becoming 1, deleted after message 3) and the read-only window
// of a card in view mode.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QSqlQuery>
#include <QSqlRecord>

#include "articles/frmPrdArtL.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "docdialogs/dblist.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "tests/articles/article_window_fixture.h"

namespace {

namespace ui = platform::ui;
namespace db = platform::db;
using articles::frmPrdArtL;
using testsupport::boxTexts;
using testsupport::settle;

// Tests two kinds of data with different timing: the price levels belong to the article record and
// are saved with it, while the quantity codes go to tbCodici at once.
class QuantityListsTest : public articlestest::ArticleWindowTest {
 protected:
  bool play(const std::function<void(frmPrdArtL&)>& act) {
    return playModal<frmPrdArtL>(
        [&] { w->ActiveBar23->tool(core::kBand, QStringLiteral("Listini Q.tà"))->click(); }, act);
  }
  // Reads the table and not the grid, as sorted "CODICE=QUANTITA" texts, so a test can see what
  // has been written while the window is still open.
  QStringList codes(qlonglong n) {
    QSqlQuery q = articoli->exec(
        QStringLiteral("SELECT CODICE, QUANTITA FROM tbCodici WHERE NUMERO = ? ORDER BY CODICE"),
        {n});
    QStringList out;
    while (q.next()) out << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
    return out;
  }
};

TEST_P(QuantityListsTest, LevelOneHasNoQuantityAndPageTwoStartsWithQtalist6) {
  const qlonglong n = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  ASSERT_NE(open(), nullptr);
  enterCard(true);
  EXPECT_TRUE(w->ActiveBar23->tool(core::kBand, QStringLiteral("Listini Q.tà"))->enabled());
  EXPECT_TRUE(play([&](frmPrdArtL& f) {
    EXPECT_EQ(f.windowTitle(), core::DizionMsg(1297));
    // The open window is registered as "Duecento", and a lookup by that name has to give this very
    // window.
    EXPECT_EQ(core::formAperti().find(QStringLiteral("Duecento")), &f);
    // Index 0 is level 1 on the first page, and that level has no quantity box.
    EXPECT_TRUE(f.MaskEdBox[0]->isHidden());
    EXPECT_EQ(f.Label3->text(), QStringLiteral("1° 2° 3° 4° 5°"));
    // The column of level 1 has no number; the others carry their level, so index 1 is bound to
    // CODICE_CAT2.
    EXPECT_EQ(ui::DataField(f.Combo[0]), QStringLiteral("CODICE_CAT"));
    EXPECT_EQ(ui::DataField(f.Combo[1]), QStringLiteral("CODICE_CAT2"));
    EXPECT_EQ(ui::DataField(f.MaskEdBox[1]), QStringLiteral("QTALIST2"));
    EXPECT_EQ(ui::DataField(f.MaskEdBox[4]), QStringLiteral("QTALIST5"));
    // The same five rows of controls are bound again to the second page: index r now stands for
    // level r + 6, so 0 gives QTALIST6 and 4 gives QTALIST10.
    f.VScroll1->setValue(2);
    settle();
    EXPECT_FALSE(f.MaskEdBox[0]->isHidden());
    // The tenth level is labelled 0°, although its columns end in 10.
    EXPECT_EQ(f.Label3->text(), QStringLiteral("6° 7° 8° 9° 0°"));
    EXPECT_EQ(ui::DataField(f.MaskEdBox[0]), QStringLiteral("QTALIST6"));
    EXPECT_EQ(ui::DataField(f.Combo[0]), QStringLiteral("CODICE_CAT6"));
    EXPECT_EQ(ui::DataField(f.Combo[4]), QStringLiteral("CODICE_CAT10"));
    EXPECT_EQ(ui::DataField(f.MaskEdBox[4]), QStringLiteral("QTALIST10"));
    // Typed on the second page, the value has to reach the column bound now, QTALIST6, which is
    // read back below.
    testsupport::focusAndType(f.MaskEdBox[0], QStringLiteral("12"));
    testsupport::leave(f.MaskEdBox[0]);
    settle();
  }));
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  // The level is part of the article record, which is saved on going back to the list tab.
  w->SSTab1->setTab(0);
  settle();
  QSqlQuery q =
      articoli->exec(QStringLiteral("SELECT QTALIST6 FROM tbArticoli WHERE NUMERO = ?"), {n});
  ASSERT_TRUE(q.next());
  EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 12);
}

TEST_P(QuantityListsTest, AQuantityCodeIsStoredUpperCaseWithQuantityOneAndDeletedAfterMessage3) {
  const qlonglong n = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  const qlonglong second = addArticle(QStringLiteral("B1"), QStringLiteral("SECONDO"));
  // A code of another article, there to show that the window neither lists it nor touches it.
  articoli->Execute(QStringLiteral("INSERT INTO tbCodici (NUMERO, CODICE, QUANTITA) VALUES "
                                   "(?, 'ALTRO', 6)"),
                    {second});
  ASSERT_NE(open(), nullptr);
  moveTo(QStringLiteral("A1"));
  EXPECT_TRUE(play([&](frmPrdArtL& f) {
    // Zero although tbCodici already has a row: the list is limited to the current article.
    EXPECT_EQ(f.DatCodQta->recordset()->RecordCount(), 0);
    QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    // The Insert key is sent to the grid itself and adds one empty row to type into.
    QApplication::sendEvent(f.GridCodQta, &insert);
    settle();
    ASSERT_EQ(f.DatCodQta->recordset()->RecordCount(), 1);
    // Blanks around the code are dropped and the letters raised: "  scatola12  " becomes
    // SCATOLA12.
    testsupport::typeIntoCell(f.GridCodQta, 0, 0, QStringLiteral("  scatola12  "));
    // A quantity of 0 is not kept but turned into 1, hence SCATOLA12=1 in the table.
    testsupport::typeIntoCell(f.GridCodQta, 0, 1, QStringLiteral("0"));
    EXPECT_EQ(codes(n), QStringList{"SCATOLA12=1"});
    // A code is cut to 20 characters: 25 typed letters leave 20, in upper case, and the quantity
    // stays 1.
    testsupport::typeIntoCell(f.GridCodQta, 0, 0, QString(25, QLatin1Char('x')));
    EXPECT_EQ(codes(n), QStringList{QString(20, QLatin1Char('X')) + QStringLiteral("=1")});
    ui::Dialogs::clearShown();
    // No comes first, to show that a refused question leaves the code in place.
    ui::Dialogs::queueAnswer(ui::vbNo);
    f.ActiveBar21->tool(core::kBand, QStringLiteral("Elimina Codice"))->click();
    settle();
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(3)});
    EXPECT_EQ(codes(n).size(), 1);
    ui::Dialogs::queueAnswer(ui::vbYes);
    f.ActiveBar21->tool(core::kBand, QStringLiteral("Elimina Codice"))->click();
    settle();
    EXPECT_TRUE(codes(n).isEmpty());
    // Nothing left to delete: message 5.
    ui::Dialogs::clearShown();
    // With no row left there is nothing to confirm, so message 5 comes instead of the question and
    // no answer is queued.
    f.ActiveBar21->tool(core::kBand, QStringLiteral("Elimina Codice"))->click();
    settle();
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(5)});
  }));
  // Had the delete gone by anything wider than the current article, this row would be gone too.
  EXPECT_EQ(codes(second), QStringList{"ALTRO=6"});
  // The article opened from the list must not stay locked once the window has closed.
  EXPECT_EQ(w->Bloccato, 0);
}

TEST_P(QuantityListsTest, FromACardInViewModeOnlyThePagesAndTheLabelsStayUsable) {
  const qlonglong n = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  // The article needs a code of its own, otherwise a delete that did go through would leave no
  // trace.
  articoli->Execute(QStringLiteral("INSERT INTO tbCodici (NUMERO, CODICE, QUANTITA) VALUES "
                                   "(?, 'BOX', 12)"),
                    {n});
  // Taken before the window opens, so that turning the pages is covered by the comparison as well.
  const QStringList before = rowTexts(n);
  ASSERT_NE(open(), nullptr);
  enterCard(false);
  EXPECT_TRUE(play([&](frmPrdArtL& f) {
    EXPECT_FALSE(f.ActiveBar21->tool(core::kBand, QStringLiteral("Elimina Codice"))->enabled());
    EXPECT_TRUE(f.VScroll1->isEnabled());
    for (int r = 0; r < 5; ++r) {
      EXPECT_FALSE(f.Combo[size_t(r)]->isEnabled());
      EXPECT_FALSE(f.MaskEdBox[size_t(r)]->isEnabled());
    }
    EXPECT_FALSE(f.GridCodQta->AllowUpdate());
    // Both methods are called directly, past the disabled tool, so they have to refuse by
    // themselves in view mode.
    f.NuovoCodice();
    f.EliminaCodice();
    // Turning the page binds the boxes to other columns, which must work in view mode without
    // changing the record.
    f.VScroll1->setValue(2);
    settle();
    EXPECT_EQ(ui::DataField(f.MaskEdBox[0]), QStringLiteral("QTALIST6"));
  }));
  w->SSTab1->setTab(0);
  settle();
  EXPECT_EQ(codes(n), QStringList{"BOX=12"});
  EXPECT_EQ(rowTexts(n), before);
}

ZUMEL_BOTH_BACKENDS(QuantityListsTest);

}  // namespace
