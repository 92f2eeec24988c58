// The accounting and CONAI sheet (frmPrdArtC) opened from the article card's band "S.C." on
// both backends: the VAT codes with the price totals that follow them, the CONAI material and
// its packaging types, the weight unit of a CONAI article, the US installation and the
// read-only sheet of a card in view mode.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>

#include "articles/frmPrdArtC.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/values/format.h"
#include "docdialogs/dblist.h"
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
using articles::frmPrdArtC;
using testsupport::boxTexts;
using testsupport::settle;

// Seeds the VAT and CONAI lookup tables, then drives the modal sheet through the article window
// and compares what its controls show with what ends up in tbArticoli. Articles and their columns
// are written before open(). A test that needs the card in edit or view mode calls enterCard(),
// the others start from the list. Checks on the sheet go into play(), which runs them while it is
// modal, and stored() reads the row back afterwards. The session's IsoPaese and PNota outlive a
// test, so TearDown resets them.
class AccountSheetTest : public articlestest::ArticleWindowTest {
 protected:
  void SetUp() override {
    ArticleWindowTest::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that method, so it has to be
    // tested again before `inst` is used.
    if (IsSkipped() || HasFatalFailure()) return;
    auto varie = inst->open(core::session().PathAltro + QStringLiteral("VARIE.mdf"));
    // Emptied first, so the VAT combos offer just the two codes below. Their PERC_IND differ (0
    // and 40), which lets a test see that this rate is copied along with PERC_IVA.
    varie->Execute(QStringLiteral("DELETE FROM tbAlqIva"));
    varie->Execute(
        QStringLiteral("INSERT INTO tbAlqIva (CODICE_IVA, TIPO, PERC_IVA, PERC_IND) "
                       "VALUES (22, 'IVA 22%', 22, 0), (10, 'IVA 10%', 10, 40)"));
    varie->Close();
    auto anni = inst->open(core::session().PathDitta + QStringLiteral("ANNI.mdf"));
    anni->Execute(QStringLiteral("DELETE FROM tbCnMateriali"));
    anni->Execute(
        QStringLiteral("INSERT INTO tbCnMateriali (CODMAT, MATERIALE) VALUES "
                       "(1, 'ACCIAIO'), (2, 'CARTA')"));
    // 'FUSTI' goes in before 'BARATTOLI' but with the higher SQZ, so the list order expected later
    // cannot come from insertion order.
    anni->Execute(
        QStringLiteral("INSERT INTO tbCnTipImb (CODMAT, TIPIMB, SQZ) VALUES "
                       "(1, 'FUSTI', 2), (1, 'BARATTOLI', 1), (2, 'SCATOLE', 1)"));
    // The insert gives no CODTIP, so the value the database assigned is read back for the articles
    // that refer to it.
    QSqlQuery q =
        anni->exec(QStringLiteral("SELECT CODTIP FROM tbCnTipImb WHERE TIPIMB = 'FUSTI'"));
    if (q.next()) drums = q.value(0).toLongLong();
    // Finished before the connection closes, so that no active result is left on it.
    q.finish();
    anni->Close();
  }
  void TearDown() override {
    // Done here and not at the end of the test that changes them, because a fatal assertion leaves
    // the test body early.
    core::session().IsoPaese = QStringLiteral("IT");
    core::session().PNota = false;
    ArticleWindowTest::TearDown();
  }
  // Opens the sheet from the band and runs `act` on it; false when it did not show.
  bool play(const std::function<void(frmPrdArtC&)>& act) {
    // playModal queues `act` on a zero timer before this click, so it can run while the modal
    // sheet is still up.
    return playModal<frmPrdArtC>(
        [&] { w->ActiveBar23->tool(core::kBand, QStringLiteral("S.C."))->click(); }, act);
  }
  // setCurrentIndex() does not emit activated(), the signal of a user's choice, so it is emitted
  // by hand. That also covers picking the entry already current, where the index does not change.
  // The ASSERT returns only from this helper, and the calling test goes on.
  static void choose(docdialogs::DBList* list, const QString& text) {
    const int index = list->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    list->setCurrentIndex(index);
    Q_EMIT list->activated(index);
    settle();
  }
  static QStringList entries(QComboBox* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->itemText(i);
    return out;
  }
  // Values come in the order of `columns`, which is pasted into the SQL text while the number is
  // bound. Without a matching row the list is empty, so a comparison with expected values fails.
  QVariantList stored(qlonglong n, const QString& columns) {
    QSqlQuery q = articoli->exec(
        QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM tbArticoli WHERE NUMERO = ?"),
        {n});
    QVariantList out;
    if (q.next())
      for (int i = 0; i < q.record().count(); ++i) out << q.value(i);
    return out;
  }

  // CODTIP of 'FUSTI', a packaging type of material 1; it stays 0 if SetUp finds no such row.
  qlonglong drums = 0;
};

TEST_P(AccountSheetTest, ChoosingAVatCodeEvenTheSameAgainMarksTheSheetAndTheTotalsFollow) {
  const qlonglong n = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  set(n, QStringLiteral("PREZZ_VEN10"), 100);
  set(n, QStringLiteral("PREZZ_VEN1"), 100);
  set(n, QStringLiteral("CODICE_IV1"), 22);
  ASSERT_NE(open(), nullptr);
  enterCard(true);
  ASSERT_EQ(w->Bloccato, -1);
  // Taken before the sheet opens: a price of 100 at 22% shows as 122.00, and 10% must turn it into
  // 110.00.
  const QString before = w->vatBox[0]->text();
  EXPECT_TRUE(play([&](frmPrdArtC& f) {
    EXPECT_EQ(f.windowTitle(), core::DizionMsg(1261));
    EXPECT_EQ(f.DBCombo3->Text(), QStringLiteral("IVA 22%"));
    choose(f.DBCombo3, QStringLiteral("IVA 10%"));
    EXPECT_TRUE(f.windowTitle().endsWith(QLatin1String(" +++")));
    choose(f.DBCombo4, QStringLiteral("IVA 10%"));
    // Marked once.
    EXPECT_FALSE(f.windowTitle().endsWith(QLatin1String("+++ +++")));
  }));
  EXPECT_EQ(before, core::Format(122.0, QStringLiteral("#,##0.00")));
  const QString ten = core::Format(110.0, QStringLiteral("#,##0.00"));
  EXPECT_EQ(w->vatBox[0]->text(), ten);
  // The same code again still marks the sheet: the totals are recomputed from the record.
  w->DatArticol->recordset()->field(QStringLiteral("PERC_IV1")) = 5;
  // The record now holds 5%, which would make the total 105.00. Choosing the unchanged code must
  // bring the 10% back from the VAT table, and with it 110.00.
  EXPECT_TRUE(play([&](frmPrdArtC& f) {
    choose(f.DBCombo3, QStringLiteral("IVA 10%"));
    EXPECT_TRUE(f.windowTitle().endsWith(QLatin1String(" +++")));
  }));
  EXPECT_EQ(w->vatBox[0]->text(), ten);
  // The row is read only after going back to the list tab, by when the card's edit must have been
  // written.
  w->SSTab1->setTab(0);
  settle();
  EXPECT_EQ(stored(n, QStringLiteral("CODICE_IV1, PERC_IV1, PERC_IN1, CODICE_IVA, PERC_IVA, "
                                     "PERC_IND")),
            (QVariantList{10, 10.0, 40.0, 10, 10.0, 40.0}));
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

TEST_P(AccountSheetTest, ANewConaiMaterialEmptiesThePackagingTypeAndNarrowsItsList) {
  const qlonglong n = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  set(n, QStringLiteral("CODMATCONAI"), 1);
  set(n, QStringLiteral("CODTIPCONAI"), drums);
  ASSERT_NE(open(), nullptr);
  enterCard(true);
  EXPECT_TRUE(play([&](frmPrdArtC& f) {
    EXPECT_EQ(f.DBCombo1->Text(), QStringLiteral("ACCIAIO"));
    EXPECT_EQ(entries(f.DBCombo2), (QStringList{"BARATTOLI", "FUSTI"}));
    EXPECT_EQ(f.DBCombo2->Text(), QStringLiteral("FUSTI"));
    EXPECT_TRUE(f.DBCombo2->isEnabled());
    choose(f.DBCombo1, QStringLiteral("CARTA"));
    EXPECT_EQ(entries(f.DBCombo2), QStringList{"SCATOLE"});
    // The narrowed list has a single entry, yet it is not picked for the user.
    EXPECT_EQ(f.DBCombo2->Text(), QString());
  }));
  w->SSTab1->setTab(0);
  settle();
  // The type must become 0: 'FUSTI' belongs to material 1 and would not match material 2.
  EXPECT_EQ(stored(n, QStringLiteral("CODMATCONAI, CODTIPCONAI")), (QVariantList{2, 0}));
}

TEST_P(AccountSheetTest, AConaiArticleWithoutWeightUnitLeavesWithKg) {
  const qlonglong n = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  // The counterpart article: it already has a unit, which closing the sheet must not overwrite
  // with KG.
  const qlonglong kept = addArticle(QStringLiteral("B1"), QStringLiteral("SECONDO"));
  set(n, QStringLiteral("SOGGCONAI"), 1);
  set(kept, QStringLiteral("SOGGCONAI"), 1);
  set(kept, QStringLiteral("UNITA_MISP"), QStringLiteral("GR."));
  ASSERT_NE(open(), nullptr);
  // The sheet is opened from the list and nothing is changed on it, so the unit is filled in
  // without any choice by the user, and the row is already stored once the sheet closes.
  for (const char* code : {"A1", "B1"}) {
    moveTo(QString::fromLatin1(code));
    EXPECT_TRUE(play([](frmPrdArtC& f) { EXPECT_TRUE(f.Check1->isChecked()); }));
  }
  EXPECT_EQ(stored(n, QStringLiteral("UNITA_MISP")), QVariantList{"KG."});
  EXPECT_EQ(stored(kept, QStringLiteral("UNITA_MISP")), QVariantList{"GR."});
}

TEST_P(AccountSheetTest, AUsInstallationShowsNoConaiControlAndNoJournalClosesTheOffsetAccounts) {
  addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  ASSERT_NE(open(), nullptr);
  // The first opening is the reference: with the journal on and the country not yet changed, the
  // same controls must be shown and open.
  core::session().PNota = true;
  EXPECT_TRUE(play([](frmPrdArtC& f) {
    // isHidden() reports the control's own hidden state, whereas isVisible() would also depend on
    // its parents.
    for (QWidget* c :
         std::initializer_list<QWidget*>{f.Check1, f.Label1, f.DBCombo1, f.Label8, f.DBCombo2})
      EXPECT_FALSE(c->isHidden()) << c->objectName().toStdString();
    EXPECT_TRUE(f.MaskEdBox16->isEnabled());
  }));
  // The article window stays open, so the sheet has to read both session values each time it is
  // shown.
  core::session().IsoPaese = QStringLiteral("US");
  core::session().PNota = false;
  EXPECT_TRUE(play([](frmPrdArtC& f) {
    for (QWidget* c :
         std::initializer_list<QWidget*>{f.Check1, f.Label1, f.DBCombo1, f.Label8, f.DBCombo2})
      EXPECT_TRUE(c->isHidden()) << c->objectName().toStdString();
    EXPECT_FALSE(f.MaskEdBox16->isEnabled());
    EXPECT_FALSE(f.MaskEdBox17->isEnabled());
  }));
}

TEST_P(AccountSheetTest, FromACardInViewModeTheSheetIsClosedAndWritesNothing) {
  const qlonglong n = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  set(n, QStringLiteral("SOGGCONAI"), 1);
  set(n, QStringLiteral("CODICE_IV1"), 22);
  const QString columns = QStringLiteral("CODICE_IV1, PERC_IV1, UNITA_MISP, STATO, CODMATCONAI");
  // A snapshot from the database avoids literals for defaults. It includes UNITA_MISP, because
  // this CONAI article has no unit and an editable sheet would store KG.
  const QVariantList before = stored(n, columns);
  ASSERT_NE(open(), nullptr);
  enterCard(false);
  EXPECT_TRUE(play([](frmPrdArtC& f) {
    EXPECT_FALSE(f.editable());
    for (QWidget* c : std::initializer_list<QWidget*>{f.Combo2, f.DBCombo3, f.DBCombo1,
                                                      f.MaskEdBox114, f.Check1, f.Command12})
      EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_TRUE(f.ActiveBar31->tool(core::kBand, QStringLiteral("Uscita"))->enabled());
    // The combo is disabled, so its handler is called directly, with the VAT list on a row: the
    // handler itself must refuse the change.
    f.DatAlq->recordset()->MoveLast();
    f.ElabDBComboIva(QStringLiteral("1"));
    EXPECT_FALSE(f.windowTitle().endsWith(QLatin1String("+++")));
  }));
  // No edit may be pending, or the return to the list could still write it.
  EXPECT_EQ(w->DatArticol->recordset()->EditMode(), db::adEditNone);
  w->SSTab1->setTab(0);
  settle();
  EXPECT_EQ(stored(n, columns), before);
}

ZUMEL_BOTH_BACKENDS(AccountSheetTest);

}  // namespace
