// The drawing sheet (frmProdArtDis) opened from the article band's "Scheda Disegno" on both
// backends: the sub-categories chosen and cleared, the company's captions, and the read-only
// sheet of a card in view mode.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QSqlQuery>

#include "articles/frmProdArtDis.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "docdialogs/dblist.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "tests/articles/article_window_fixture.h"

namespace {

namespace ui = platform::ui;
using articles::frmProdArtDis;
using testsupport::boxTexts;
using testsupport::settle;

// Seeds sub-categories, opens the modal sheet from a running article window and checks what
// reaches the article's row in tbArticoli. SetUp keeps the codes of two seeded sectors in screws
// and bolts, and the first test compares them with the saved columns. The article window must be
// open before play, which clicks the band tool and runs the test's checks on the sheet. Saved
// values are read only after the article window has gone back to tab 0 and settled. The captions
// come from session strings that outlive a test, so TearDown empties them.
class DrawingSheetTest : public articlestest::ArticleWindowTest {
 protected:
  void SetUp() override {
    ArticleWindowTest::SetUp();
    // GoogleTest carries on with a derived SetUp after the base one has skipped or failed fatally,
    // so without this check inst would be used before it is known to be ready.
    if (IsSkipped() || HasFatalFailure()) return;
    auto varie = inst->open(core::session().PathAltro + QStringLiteral("VARIE.mdf"));
    // ALTRO has an empty SOTTOCATEGORIA, which keeps it out of the sheet's list: three rows go in,
    // two are offered.
    varie->Execute(
        QStringLiteral("INSERT INTO tbSettori (XXX, SOTTOCATEGORIA) VALUES "
                       "('VITI', 'M'), ('BULLONI', 'M'), ('ALTRO', '')"));
    // The insert gives no CODICE, so each code is read back by the sector's name.
    for (auto [name, code] : {std::pair{"VITI", &screws}, std::pair{"BULLONI", &bolts}}) {
      QSqlQuery q = varie->exec(QStringLiteral("SELECT CODICE FROM tbSettori WHERE XXX = ?"),
                                {QString::fromLatin1(name)});
      if (q.next()) *code = q.value(0).toLongLong();
    }
    varie->Close();
  }
  void TearDown() override {
    core::session().DrawingCodes.clear();
    core::session().CodMatPri.clear();
    ArticleWindowTest::TearDown();
  }
  bool play(const std::function<void(frmProdArtDis&)>& act) {
    return playModal<frmProdArtDis>(
        [&] { w->ActiveBar24->tool(core::kBand, QStringLiteral("Scheda Disegno"))->click(); }, act);
  }
  QVariant stored(qlonglong n, const char* column) {
    QSqlQuery q = articoli->exec(QStringLiteral("SELECT ") + QLatin1String(column) +
                                     QStringLiteral(" FROM tbArticoli WHERE NUMERO = ?"),
                                 {n});
    return q.next() ? q.value(0) : QVariant();
  }
  qlonglong screws = 0;
  qlonglong bolts = 0;
};

TEST_P(DrawingSheetTest, ASubcategoryIsChosenFromTheSubcategoriesAndClearedAfterMessage180) {
  const qlonglong n = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  set(n, QStringLiteral("CODICE_CATT2"), screws);
  ASSERT_NE(open(), nullptr);
  enterCard(true);
  EXPECT_TRUE(play([&](frmProdArtDis& f) {
    EXPECT_EQ(f.windowTitle(), core::DizionMsg(1584) + QStringLiteral(", ..."));
    EXPECT_EQ(f.DBCombo5->count(), 2);
    EXPECT_EQ(f.DBCombo55->Text(), QStringLiteral("VITI"));
    const int index = f.DBCombo5->findText(QStringLiteral("BULLONI"));
    // In Qt setCurrentIndex does not emit activated, which is kept for a user's choice, so the
    // signal is emitted by hand to act as a real pick.
    f.DBCombo5->setCurrentIndex(index);
    Q_EMIT f.DBCombo5->activated(index);
    ui::Dialogs::clearShown();
    // The answer has to be queued before the call, because the question is asked and answered
    // inside clearSubcategory.
    ui::Dialogs::queueAnswer(ui::vbYes);
    f.clearSubcategory(f.DBCombo55, QStringLiteral("CODICE_CATT2"));
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(180)});
  }));
  w->SSTab1->setTab(0);
  settle();
  EXPECT_EQ(stored(n, "CODICE_CATT1").toLongLong(), bolts);
  EXPECT_EQ(stored(n, "CODICE_CATT2").toLongLong(), 0);
}

TEST_P(DrawingSheetTest, TheCompanysCaptionsReplaceTheLabelsAndAFinal2HidesTheVariant) {
  addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  ASSERT_NE(open(), nullptr);
  // This first opening, with no codes set, is the baseline: it proves that the later hiding comes
  // from the caption and not from the sheet's default.
  EXPECT_TRUE(play([](frmProdArtDis& f) { EXPECT_FALSE(f.MaskEdBox2->isHidden()); }));
  // The ending "-2" is cut from the label and hides MaskEdBox2, while the comma stays part of the
  // text.
  core::session().DrawingCodes = QStringLiteral("Disegno, Parte-2");
  core::session().CodMatPri = QStringLiteral("Materia");
  EXPECT_TRUE(play([](frmProdArtDis& f) {
    EXPECT_EQ(f.Label1->text(), QStringLiteral("Disegno, Parte"));
    EXPECT_EQ(f.Label2->text(), QStringLiteral("Materia"));
    EXPECT_TRUE(f.MaskEdBox2->isHidden());
    EXPECT_FALSE(f.MaskEdBox1->isHidden());
  }));
}

TEST_P(DrawingSheetTest, FromACardInViewModeTheSheetIsClosed) {
  const qlonglong n = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  const QStringList before = rowTexts(n);
  ASSERT_NE(open(), nullptr);
  enterCard(false);
  EXPECT_TRUE(play([](frmProdArtDis& f) {
    EXPECT_FALSE(f.editable());
    for (QWidget* c : std::initializer_list<QWidget*>{f.MaskEdBox36, f.DBCombo5, f.Check2})
      EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_TRUE(f.ActiveBar31->tool(core::kBand, QStringLiteral("Uscita"))->enabled());
    // Called directly, past the disabled controls and with no answer queued: the row must still
    // equal the copy taken before the window opened.
    f.clearSubcategory(f.DBCombo5, QStringLiteral("CODICE_CATT1"));
  }));
  w->SSTab1->setTab(0);
  settle();
  EXPECT_EQ(rowTexts(n), before);
}

ZUMEL_BOTH_BACKENDS(DrawingSheetTest);

}  // namespace
