// The supplier prices of an article (frmSeekAF) opened by pickers::SeekAF over the real
// article window, on both backends: the article mode's editing and confirmation, the line
// mode's locked fields.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTimer>
#include <functional>

#include "articles/frmPrdArt.h"
#include "articles/frmSeekAF.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/values/format.h"
#include "core/windows/formaperti.h"
#include "pickers/seekrecord.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "tests/articles/article_window_fixture.h"
#include "tests/support/main_window.h"
#include "tests/support/waits.h"
#include "tests/support/widgets.h"

namespace {

namespace ui = platform::ui;
namespace db = platform::db;
using testsupport::boxTexts;
using testsupport::settle;

// Closes the first modal window other than `under` once it shows (looking every 10 ms, at
// most `tries` times), without blocking the event loop that is about to show it.
void closeOtherModal(QWidget* under, int tries) {
  // Each look is a new single-shot timer, so the event loop runs freely in between. With tries 2
  // it looks after about 10, 20 and 30 ms and then records a failure. The window in `under` is
  // itself modal and must be passed over, or it would be closed in place of the picker.
  QTimer::singleShot(10, [under, tries] {
    QWidget* m = QApplication::activeModalWidget();
    if (m && m != under) {
      m->close();
      return;
    }
    if (tries > 0)
      closeOtherModal(under, tries - 1);
    else
      ADD_FAILURE() << "no supplier picker shown";
  });
}

// The supplier rows are prepared and read back by SQL, while the window is driven through play.
// Values checked inside play are those of the window's current record; values read with stored
// afterwards are what reached the database.
class SupplierPricesTest : public articlestest::ArticleWindowTest {
 protected:
  qlonglong addArticle(const QString& code) { return ArticleWindowTest::addArticle(code, code); }
  // The mark goes into CNT, where "x" stands for the article's confirmed supplier and a blank for
  // the others. Supplier code 7 and the date 020325 are fixed, and the confirmation test finds
  // both again in the article.
  void addSupplierRow(qlonglong article, const QString& name, const QString& mark) {
    articoli->Execute(QStringLiteral("INSERT INTO tbArtForn (NUMERO, NOMINATIVO, CODICE_CF, CNT, "
                                     "DATA) VALUES (?, ?, 7, ?, '020325')"),
                      {article, name, mark});
  }
  // A failed ASSERT ends only this helper, so the tests wrap the call in ASSERT_NO_FATAL_FAILURE
  // to stop as well.
  void openArticles() { ASSERT_NE(open(), nullptr); }
  // Runs `act` on the supplier prices window once SeekAF shows it, then hides it (the exit).
  void play(const QString& code, qlonglong article,
            const std::function<void(articles::frmSeekAF&)>& act) {
    bool shown = false;
    // Queued before SeekAF is called, since that call does not return while the window is modal.
    // Hiding the window at the end lets it return.
    QTimer::singleShot(0, [&] {
      auto* f = qobject_cast<articles::frmSeekAF*>(QApplication::activeModalWidget());
      if (!f) {
        ADD_FAILURE() << "no supplier prices window shown";
        return;
      }
      shown = true;
      act(*f);
      // A test may stop on the detail page; the window goes back to the list first, so that the
      // exit is always made from tab 0.
      if (f->SSTab1->Tab() == 1) {
        f->SSTab1->setTab(0);
        settle();
      }
      f->hide();
    });
    pickers::SeekAF(code, QString(), QString(), article, 0, false);
    EXPECT_TRUE(shown);
    // Once SeekAF has returned, the window must no longer be listed among the open forms.
    EXPECT_FALSE(core::formAperti().contains(QStringLiteral("Duecentoqua")));
  }
  // Returns the first row's value only, so with several rows the caller needs a condition. Without
  // a row the result is an invalid QVariant, which reads as 0 or as empty text.
  QVariant stored(const QString& column, const QString& table = QStringLiteral("tbArtForn"),
                  const QString& where = QString()) {
    QSqlQuery q =
        articoli->exec(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table +
                       (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
    return q.next() ? q.value(0) : QVariant();
  }
  // The rules of a field run when the focus leaves it, so typing alone would not trigger them; the
  // box is left and the events settled before anything is checked.
  static void enter(ui::MaskEdBox* box, const QString& text) {
    testsupport::focusAndType(box, text);
    testsupport::leave(box);
    settle();
  }
};

TEST_P(SupplierPricesTest, ArticleModeComputesTheLevelsChecksTheQuantitiesAndKeepsTheEndDate) {
  const qlonglong n = addArticle(QStringLiteral("A1"));
  addSupplierRow(n, QStringLiteral("ALFA"), QStringLiteral(" "));
  ASSERT_NO_FATAL_FAILURE(openArticles());
  core::session().NumDecD = 2;
  play(QStringLiteral("1"), n, [&](articles::frmSeekAF& f) {
    EXPECT_EQ(core::formAperti().find(QStringLiteral("Duecentoqua")), &f);
    EXPECT_EQ(f.ActiveBar21()->band(QStringLiteral("Principale"))->toolAt(5)->caption(),
              core::DizionMsg(1071));
    EXPECT_FALSE(f.lineMode());
    EXPECT_TRUE(f.MaskEdBox7()->isEnabled());
    f.SSTab1->setTab(1);
    settle();
    ASSERT_EQ(f.SSTab1->Tab(), 1);
    // List price 100 less 10, 5 and 0 per cent.
    enter(f.field(QStringLiteral("PREZZ_LIST")), QStringLiteral("100"));
    enter(f.field(QStringLiteral("SCONTO")), QStringLiteral("10"));
    enter(f.field(QStringLiteral("SCONTO200")), QStringLiteral("5"));
    enter(f.field(QStringLiteral("SCONTO204")), QStringLiteral("0"));
    db::Recordset& r = *f.DatSeekAF()->recordset();
    // The discounts follow one another: 100 less 10 per cent is 90, less 5 per cent is 85.5, and
    // the last 0 changes nothing.
    EXPECT_DOUBLE_EQ(r(QStringLiteral("PREZZ_ACQU")).toDouble(), 85.5);
    // Entering prices also stamps the row with the login date, in place of the 020325 it was
    // inserted with.
    EXPECT_EQ(r(QStringLiteral("DATA")).toString(), core::session().DataLogin);
    // A level-2 price without its minimum quantity goes back to 0.
    enter(f.field(QStringLiteral("PREZZ_LIS2")), QStringLiteral("50"));
    EXPECT_DOUBLE_EQ(r(QStringLiteral("PREZZ_LIS2")).toDouble(), 0);
    // The date of level 2 is stamped although its price went back to 0. It is stored with dashes,
    // so 020325 would read 02-03-25, unlike DATA above.
    EXPECT_EQ(r(QStringLiteral("DATA1")).toString(),
              core::Format(QVariant(core::session().DataLogin), QStringLiteral("0#-##-##")));
    // Minimum quantities 10, 10: level 3 must be above level 2.
    enter(f.field(QStringLiteral("ACQ2B")), QStringLiteral("10"));
    // Earlier messages are dropped so that exactly one box can be expected from the next entry.
    // Equal quantities are refused: the field just typed returns to 0 and level 2 keeps its 10.
    ui::Dialogs::clearShown();
    enter(f.field(QStringLiteral("ACQ3B")), QStringLiteral("10"));
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_EQ(boxTexts().front(), core::DizionMsg(264));
    EXPECT_DOUBLE_EQ(r(QStringLiteral("ACQ3B")).toDouble(), 0);
    EXPECT_DOUBLE_EQ(r(QStringLiteral("ACQ2B")).toDouble(), 10);
    ui::Dialogs::clearShown();
    // The end of validity: typed, then blanked.
    enter(f.MaskEdBoxDataF, QStringLiteral("311226"));
    EXPECT_EQ(r(QStringLiteral("DATAF")).toString(), QStringLiteral("311226"));
  });
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("PREZZ_ACQU")).toDouble(), 85.5);
  EXPECT_EQ(stored(QStringLiteral("DATAF")).toString(), QStringLiteral("311226"));
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("ACQ3B")).toDouble(), 0);

  play(QStringLiteral("1"), n, [&](articles::frmSeekAF& f) {
    f.SSTab1->setTab(1);
    settle();
    EXPECT_EQ(f.MaskEdBoxDataF->ClipText(), QStringLiteral("311226"));
    // The same date again changes nothing: the row holds no edit.
    enter(f.MaskEdBoxDataF, QStringLiteral("311226"));
    EXPECT_EQ(f.DatSeekAF()->recordset()->EditMode(), db::adEditNone);
    // Blanking the date has to store NULL and not an empty text, as the check after the window is
    // closed shows.
    enter(f.MaskEdBoxDataF, QString());
  });
  EXPECT_TRUE(stored(QStringLiteral("DATAF")).isNull());
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(QStringLiteral(" | ")).toStdString();
}

// ALFA starts as the marked supplier and BETA holds the conditions. Confirming BETA must move the
// mark, leaving one "x" in the table, and carry BETA's prices, discounts, quantity, supplier and
// date into the article.
TEST_P(SupplierPricesTest, ConfirmingMarksOneRowAndCopiesItsConditionsIntoTheArticle) {
  const qlonglong n = addArticle(QStringLiteral("A1"));
  addSupplierRow(n, QStringLiteral("ALFA"), QStringLiteral("x"));
  addSupplierRow(n, QStringLiteral("BETA"), QStringLiteral(" "));
  articoli->Execute(
      QStringLiteral("UPDATE tbArtForn SET PREZZ_ACQU = 42.5, PREZZ_LIST = 50, "
                     "SCONTO = 15, ACQ2B = 5, SCONTO205 = 3 WHERE NOMINATIVO = 'BETA'"));
  ASSERT_NO_FATAL_FAILURE(openArticles());
  // The article's card in edit mode, as the article window's bands open the list.
  w->SSTab1->setTab(1);
  settle();
  // A double click on the card's tab switches the article window to editing, which Bloccato shows
  // as -1. The confirmation writes into that record, so it has to be in this state beforehand.
  Q_EMIT w->SSTab1->tabBarDoubleClicked(1);
  ASSERT_EQ(w->Bloccato, -1);
  play(QStringLiteral("1"), n, [&](articles::frmSeekAF& f) {
    db::Recordset& r = *f.DatSeekAF()->recordset();
    r.MoveLast();
    // The test relies on BETA being the last row and verifies it before confirming, otherwise the
    // wrong supplier would be marked.
    ASSERT_EQ(r(QStringLiteral("NOMINATIVO")).toString(), QStringLiteral("BETA"));
    f.ActiveBar21()->band(QStringLiteral("Principale"))->toolAt(5)->click();
    settle();
  });
  EXPECT_EQ(
      stored(QStringLiteral("COUNT(*)"), QStringLiteral("tbArtForn"), QStringLiteral("CNT = 'x'"))
          .toInt(),
      1);
  EXPECT_EQ(
      stored(QStringLiteral("NOMINATIVO"), QStringLiteral("tbArtForn"), QStringLiteral("CNT = 'x'"))
          .toString(),
      QStringLiteral("BETA"));
  db::Recordset& a = *w->DatArticol->recordset();
  // The net price 42.5, which is 50 less 15 per cent, goes both to the purchase price and to the
  // first selling price.
  EXPECT_DOUBLE_EQ(a(QStringLiteral("PREZZ_VEN1")).toDouble(), 42.5);
  EXPECT_DOUBLE_EQ(a(QStringLiteral("PREZZ_ACQU")).toDouble(), 42.5);
  EXPECT_DOUBLE_EQ(a(QStringLiteral("PREZZ_LIST")).toDouble(), 50);
  EXPECT_DOUBLE_EQ(a(QStringLiteral("SCONTO")).toDouble(), 15);
  EXPECT_DOUBLE_EQ(a(QStringLiteral("ACQ2B")).toDouble(), 5);
  EXPECT_DOUBLE_EQ(a(QStringLiteral("SCONTO205")).toDouble(), 3);
  EXPECT_EQ(a(QStringLiteral("CODICE_CF")).toLongLong(), 7);
  // The supplier row's 020325 is day first; where the session's order is month first, the same day
  // is expected as 030225.
  EXPECT_EQ(a(QStringLiteral("DATA_ACQUI")).toString(),
            core::session().FmtData6 == QLatin1String("mmddyy") ? QStringLiteral("030225")
                                                                : QStringLiteral("020325"));
  // The article window saves the record by its own means.
  w->SSTab1->setTab(0);
  settle();
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("PREZZ_VEN1"), QStringLiteral("tbArticoli")).toDouble(),
                   42.5);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(QStringLiteral(" | ")).toStdString();
}

TEST_P(SupplierPricesTest, AnArticleWithoutRowsHasNoDetailAndItsFirstNewRowIsMarked) {
  const qlonglong n = addArticle(QStringLiteral("A1"));
  ASSERT_NO_FATAL_FAILURE(openArticles());
  play(QStringLiteral("1"), n, [&](articles::frmSeekAF& f) {
    f.SSTab1->setTab(1);
    settle();
    // With no row to show, the detail page is refused and the list stays in front; confirming
    // gives message 260 instead of marking anything.
    EXPECT_EQ(f.SSTab1->Tab(), 0);
    ui::Dialogs::clearShown();
    f.ActiveBar21()->band(QStringLiteral("Principale"))->toolAt(5)->click();
    settle();
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(260)});
    // The supplier picker that a new row opens is left without a choice.
    closeOtherModal(&f, testsupport::kChildWaitMs / 10);
    f.ActiveBar21()->band(QStringLiteral("Principale"))->toolAt(0)->click();
    settle();
  });
  // Leaving the picker without a choice keeps the new row: it is marked because it is the
  // article's first, takes the session's AutoCda as its name and 1 as its reorder quantity.
  EXPECT_EQ(stored(QStringLiteral("CNT")).toString(), QStringLiteral("x"));
  EXPECT_EQ(stored(QStringLiteral("NOMINATIVO")).toString().trimmed(), core::session().AutoCda);
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("QUANT_RIOR")).toDouble(), 1);
}

TEST_P(SupplierPricesTest, LineModeLocksThePricesButNotTheOfferReference) {
  const qlonglong n = addArticle(QStringLiteral("A1"));
  addSupplierRow(n, QStringLiteral("ALFA"), QStringLiteral("x"));
  // Code "5" selects the line mode, and the article window is not opened for it, unlike in the
  // other tests.
  play(QStringLiteral("5"), n, [&](articles::frmSeekAF& f) {
    EXPECT_TRUE(f.lineMode());
    ui::Band* band = f.ActiveBar21()->band(QStringLiteral("Principale"));
    EXPECT_FALSE(band->toolAt(0)->visible());
    EXPECT_FALSE(band->toolAt(1)->visible());
    EXPECT_EQ(band->toolAt(2)->listIndex(), 0);
    // The confirmation applies the chosen price to the caller's line.
    EXPECT_TRUE(band->toolAt(5)->enabled());
    // A sample from each group of fields, list prices, discounts and quantities, must be locked,
    // while the two notes checked below stay open to editing.
    for (const char* c : {"PREZZ_LIST", "SCONTO", "SCONTO204", "ACQ2B", "PREZZ_LIS4", "QUANT_RIOR"})
      EXPECT_FALSE(f.field(QString::fromLatin1(c))->isEnabled()) << c;
    EXPECT_FALSE(f.Text1->isEnabled());
    EXPECT_FALSE(f.Check1->isEnabled());
    EXPECT_FALSE(f.MaskEdBox7()->isEnabled());
    EXPECT_TRUE(f.field(QStringLiteral("NOTE1"))->isEnabled());
    EXPECT_TRUE(f.field(QStringLiteral("NOTE2"))->isEnabled());
  });
}

// Runs each test above once on either backend.
ZUMEL_BOTH_BACKENDS(SupplierPricesTest);

}  // namespace
