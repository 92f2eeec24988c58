// The properties, packages and units of an article (frmPrdArtVR) opened from the article
// band's "Other" on both backends: the language descriptions, the multiplying factor, the
// bill-of-materials flag guard, and the read-only window that writes nothing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QSqlQuery>
#include <QSqlRecord>

#include "articles/frmPrdArtVR.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/values/format.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "tests/articles/article_window_fixture.h"

namespace {

namespace ui = platform::ui;
namespace db = platform::db;
using articles::frmPrdArtVR;
using testsupport::boxTexts;
using testsupport::settle;

// Adds readers for the article row and its language rows, so that tests compare what the tables
// hold with what the window shows.
class PropertiesTest : public articlestest::ArticleWindowTest {
 protected:
  void TearDown() override {
    // The session outlives a test. One test turns this flag on, and the next would inherit it
    // without the reset.
    core::session().UtService = false;
    ArticleWindowTest::TearDown();
  }
  bool play(const std::function<void(frmPrdArtVR&)>& act) {
    return playModal<frmPrdArtVR>(
        [&] { w->ActiveBar24->tool(core::kBand, QStringLiteral("Other"))->click(); }, act);
  }
  QVariant stored(qlonglong n, const QString& column) {
    QSqlQuery q = articoli->exec(
        QStringLiteral("SELECT ") + column + QStringLiteral(" FROM tbArticoli WHERE NUMERO = ?"),
        {n});
    return q.next() ? q.value(0) : QVariant();
  }
  // Each row becomes "LINGUA=DESCRIZIONE", for example "F=PREMIER". The ordering makes the list
  // comparable as a whole.
  QStringList languages(qlonglong n) {
    QSqlQuery q = articoli->exec(QStringLiteral("SELECT LINGUA, DESCRIZIONE FROM tbLingArt WHERE "
                                                "NUMERO = ? ORDER BY LINGUA"),
                                 {n});
    QStringList out;
    while (q.next()) out << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
    return out;
  }
  // Makes an article the head of a bill by its code, not its number; this row is the difference
  // between A1 and B1 in the flag test.
  void headBill(const QString& code) {
    articoli->Execute(QStringLiteral("INSERT INTO tbDist (NUMERO, CODICE) VALUES (0, ?)"), {code});
  }
};

TEST_P(PropertiesTest, TheFirstChoiceOfALanguageCreatesItsRowAndLeavingTheTextWritesIt) {
  const qlonglong n = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  ASSERT_NE(open(), nullptr);
  enterCard(true);
  EXPECT_TRUE(play([&](frmPrdArtVR& f) {
    EXPECT_EQ(f.windowTitle(), core::DizionMsg(1301));
    // At first the box shows the article's own description, locked; it takes text once a language
    // has been chosen.
    EXPECT_EQ(f.MaskEdBox38->text(), QStringLiteral("PRIMO"));
    EXPECT_FALSE(f.MaskEdBox38->isEnabled());
    f.Combo6->setCurrentIndex(2);
    // Qt emits activated for a user's choice and not for setCurrentIndex, so the signal is sent by
    // hand to run the window's handler.
    Q_EMIT f.Combo6->activated(2);
    settle();
    // The row is created as soon as the language is chosen, with "*****" as its text until a
    // description is written.
    EXPECT_EQ(languages(n), QStringList{"F=*****"});
    EXPECT_EQ(f.MaskEdBox38->text(), QStringLiteral("*****"));
    testsupport::focusAndType(f.MaskEdBox38, QStringLiteral("PREMIER"));
    // Leaving the box is what writes the text; the row is read again right after it, while the
    // window is still open.
    testsupport::leave(f.MaskEdBox38);
    settle();
    EXPECT_EQ(languages(n), QStringList{"F=PREMIER"});
    // Chosen again, the row is read, not made anew.
    Q_EMIT f.Combo6->activated(2);
    settle();
    // Had the row been made anew, the box would show "*****" again.
    EXPECT_EQ(f.MaskEdBox38->text(), QStringLiteral("PREMIER"));
    f.Combo6->setCurrentIndex(0);
    Q_EMIT f.Combo6->activated(0);
    settle();
    EXPECT_EQ(f.MaskEdBox38->text(), QStringLiteral("PRIMO"));
  }));
  EXPECT_EQ(languages(n), QStringList{"F=PREMIER"});
}

TEST_P(PropertiesTest, AFactorOfZeroTypedBecomesOneAfterMessage155) {
  const qlonglong n = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  ASSERT_NE(open(), nullptr);
  enterCard(true);
  EXPECT_TRUE(play([&](frmPrdArtVR& f) {
    // An article that is not a bill of materials may have a factor; the test on the bill flag
    // shows the opposite case.
    ASSERT_TRUE(f.MaskEdBox63->isEnabled());
    testsupport::focusAndType(f.MaskEdBox63, QStringLiteral("0"));
    // Cleared before the box is left, because message 155 appears during the leaving.
    ui::Dialogs::clearShown();
    testsupport::leave(f.MaskEdBox63);
    settle();
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(155)});
  }));
  // Going back to the list tab saves the article record, so the table is read after it.
  w->SSTab1->setTab(0);
  settle();
  EXPECT_DOUBLE_EQ(stored(n, QStringLiteral("FATTMOLTP")).toDouble(), 1);
}

TEST_P(PropertiesTest, ClearingTheBillFlagOfAnArticleThatHeadsABillGives184) {
  const qlonglong head = addArticle(QStringLiteral("A1"), QStringLiteral("ASSIEME"));
  const qlonglong loose = addArticle(QStringLiteral("B1"), QStringLiteral("SCIOLTO"));
  // Both articles carry the flag, but A1 alone gets a bill row, so a different outcome can come
  // from nothing but that row.
  for (const qlonglong n : {head, loose}) set(n, QStringLiteral("DIST"), QStringLiteral("1"));
  headBill(QStringLiteral("A1"));
  ASSERT_NE(open(), nullptr);
  moveTo(QStringLiteral("A1"));
  EXPECT_TRUE(play([&](frmPrdArtVR& f) {
    // A bill of materials has no factor.
    EXPECT_FALSE(f.MaskEdBox63->isEnabled());
    ASSERT_TRUE(f.Check4->isChecked());
    ui::Dialogs::clearShown();
    f.Check4->click();
    settle();
    ASSERT_EQ(boxTexts().size(), 1u);
    // The box starts with message 184 and also names message 1296 in square brackets, so the parts
    // are checked apart and not as one exact text.
    EXPECT_TRUE(boxTexts()[0].startsWith(core::DizionMsg(184)));
    EXPECT_TRUE(boxTexts()[0].contains(QStringLiteral("[") + core::DizionMsg(1296) + "]"));
    // The refused click must be undone on screen too, or the box would disagree with the row.
    EXPECT_TRUE(f.Check4->isChecked());
  }));
  EXPECT_EQ(stored(head, QStringLiteral("DIST")).toString(), QStringLiteral("1"));
  EXPECT_DOUBLE_EQ(stored(head, QStringLiteral("FATTMOLTP")).toDouble(), 0);
  moveTo(QStringLiteral("B1"));
  EXPECT_TRUE(play([&](frmPrdArtVR& f) {
    ui::Dialogs::clearShown();
    // B1 has the flag but heads no bill, so the same click goes through without a box and 0 is
    // stored.
    f.Check4->click();
    settle();
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_FALSE(f.Check4->isChecked());
  }));
  EXPECT_EQ(stored(loose, QStringLiteral("DIST")).toString(), QStringLiteral("0"));
}

TEST_P(PropertiesTest, OpenedReadOnlyItWritesNothingAndAssiemeFollowsTheFlag) {
  // The flag is on while the card is read-only, to show that view mode wins over the user's right
  // to Check2.
  core::session().UtService = true;
  const qlonglong n = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  set(n, QStringLiteral("DIST"), QStringLiteral("1"));
  // The whole row is kept, so a change to any column is caught at the end.
  const QStringList before = rowTexts(n);
  ASSERT_NE(open(), nullptr);
  enterCard(false);
  EXPECT_TRUE(play([&](frmPrdArtVR& f) {
    EXPECT_FALSE(f.editable());
    // Shown as 0, stored as it was.
    EXPECT_EQ(f.MaskEdBox63->text(), core::Format(0.0, QStringLiteral("#,###.###0")));
    for (QWidget* c : std::initializer_list<QWidget*>{f.MaskEdBox63, f.MaskEdBox46, f.Combo1,
                                                      f.Combo6, f.Check2, f.Check4, f.Text12})
      EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    // Called directly because the disabled combo cannot lead here; on an editable card choosing a
    // language creates a row, here it must create none.
    f.ElabDescrLing(1);
  }));
  // An edit left open would be saved by the change of tab below, so none may have been started.
  EXPECT_EQ(w->DatArticol->recordset()->EditMode(), db::adEditNone);
  w->SSTab1->setTab(0);
  settle();
  EXPECT_EQ(rowTexts(n), before);
  EXPECT_TRUE(languages(n).isEmpty());
  // Editable, the SERVICE user has "Assieme".
  enterCard(true);
  // Same user and same article: what has changed is that the card is now editable.
  EXPECT_TRUE(play([&](frmPrdArtVR& f) { EXPECT_TRUE(f.Check2->isEnabled()); }));
}

ZUMEL_BOTH_BACKENDS(PropertiesTest);

}  // namespace
