// The purchase view (frmSeekAQ) opened by the real article window's "Acquisto +++" on both
// backends: the recalculation of the two rows shown, and the read-only view of a card in view
// mode, which writes nothing.
#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollBar>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

#include "articles/frmPrdArt.h"
#include "articles/frmSeekAQ.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/values/format.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "tests/articles/article_window_fixture.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using articles::frmSeekAQ;
using testsupport::settle;

class PurchaseViewTest : public articlestest::ArticleWindowTest {
 protected:
  qlonglong article(const QString& conditions) {
    const qlonglong n = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
    articoli->Execute(
        QStringLiteral("UPDATE tbArticoli SET ") + conditions + QStringLiteral(" WHERE NUMERO = ?"),
        {n});
    return n;
  }
  bool play(const std::function<void(frmSeekAQ&)>& act) {
    return playModal<frmSeekAQ>(
        [&] { w->ActiveBar23->tool(core::kBand, QStringLiteral("Acquisto +++"))->click(); }, act);
  }
  QStringList storedRow(qlonglong n) {
    QSqlQuery q = articoli->exec(QStringLiteral("SELECT * FROM tbArticoli WHERE NUMERO = ?"), {n});
    QStringList out;
    if (!q.next()) return out;
    for (int i = 0; i < q.record().count(); ++i)
      out << q.record().fieldName(i) + QLatin1Char('=') +
                 (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
    return out;
  }
};

// Level 1 and level 2 of one price (10 less 3.33 per cent), the VAT rate 10 per cent.
const char* const kLevels =
    "PERC_IVA = 10, PREZZ_LIST = 10, SCONTO = 3.33, ACQ2B = 5, PREZZ_LIS2 = 10, SCONTO2 = 3.33, "
    "ACQ3B = 1, PREZZ_LIS3 = 20, SCONTO3 = 5, PREZZ_ACQ3 = 19, ACQ4B = 0, PREZZ_LIS4 = 30";

TEST_P(PurchaseViewTest, TheRowsFollowTheirMinimumQuantitiesAndTheCurrencyFactor) {
  core::session().NumDecD = 2;
  struct FactorCase {
    double factor;
    double total1;
  };
  for (const FactorCase& c : {FactorCase{0, 9.67 * 1.1}, FactorCase{2, 9.67 * 2 * 1.1}}) {
    SCOPED_TRACE(c.factor);
    articoli->Execute(QStringLiteral("DELETE FROM tbArt"));
    articoli->Execute(QStringLiteral("DELETE FROM tbArticoli"));
    article(QString::fromLatin1(kLevels) + QStringLiteral(", VALUTA = ") +
            QString::number(c.factor));
    ASSERT_NE(open(), nullptr);
    enterCard(true);
    ASSERT_EQ(w->Bloccato, -1);
    EXPECT_TRUE(play([&](frmSeekAQ& f) {
      EXPECT_EQ(f.windowTitle(), core::DizionMsg(1116) + QStringLiteral(" +++"));
      EXPECT_FALSE(f.readOnly());
      db::Recordset& r = *f.DatArticol->recordset();
      // Row 1 is rounded to the price decimals, row 2 is not; VAT and factor stay out.
      EXPECT_DOUBLE_EQ(r(QStringLiteral("PREZZ_ACQU")).toDouble(), 9.67);
      EXPECT_NEAR(r(QStringLiteral("PREZZ_ACQ2")).toDouble(), 9.667, 1e-9);
      EXPECT_EQ(f.MaskEdBox6->text(),
                core::Format(c.total1, f.MaskEdBox6->property("Format").toString()));
      EXPECT_EQ(f.Label1->text(), QStringLiteral("1°    ="));
      // The second page: level 3 has a minimum of 1 and goes, level 1 stays.
      f.VScroll1->setValue(2);
      settle();
      EXPECT_EQ(f.Label1->text(), QStringLiteral("3° > ="));
      EXPECT_TRUE(f.MaskEdBox25->isVisibleTo(&f));
      for (const char* col : {"PREZZ_LIS3", "SCONTO3", "PREZZ_ACQ3", "PREZZ_LIS4"})
        EXPECT_DOUBLE_EQ(r(QString::fromLatin1(col)).toDouble(), 0) << col;
      EXPECT_DOUBLE_EQ(r(QStringLiteral("PREZZ_LIST")).toDouble(), 10);
      EXPECT_DOUBLE_EQ(r(QStringLiteral("PREZZ_ACQU")).toDouble(), 9.67);
      EXPECT_EQ(ui::DataField(f.MaskEdBox3), QStringLiteral("PREZZ_LIS3"));
      // Back on the first page, a level-2 minimum of 1 clears level 2.
      f.VScroll1->setValue(1);
      settle();
      r(QStringLiteral("ACQ2B")) = 1;
      f.Ridis();
      EXPECT_DOUBLE_EQ(r(QStringLiteral("PREZZ_LIS2")).toDouble(), 0);
      EXPECT_DOUBLE_EQ(r(QStringLiteral("SCONTO2")).toDouble(), 0);
      EXPECT_DOUBLE_EQ(r(QStringLiteral("PREZZ_ACQ2")).toDouble(), 0);
    }));
    // The article window saves what the view wrote into its record.
    w->SSTab1->setTab(0);
    settle();
    QSqlQuery q = articoli->exec(QStringLiteral("SELECT PREZZ_ACQU, PREZZ_LIS2 FROM tbArticoli"));
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 9.67);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 0);
    closeWindow();
  }
}

TEST_P(PurchaseViewTest, ACardInViewModeOpensItReadOnlyAndWritesNothing) {
  const qlonglong n = article(QString::fromLatin1(kLevels) + QStringLiteral(", VALUTA = 0"));
  const QStringList before = storedRow(n);
  ASSERT_NE(open(), nullptr);
  enterCard(false);
  ASSERT_EQ(w->Bloccato, 0);
  EXPECT_TRUE(play([&](frmSeekAQ& f) {
    EXPECT_TRUE(f.readOnly());
    EXPECT_FALSE(f.MaskEdBox3->isEnabled());
    EXPECT_TRUE(f.MaskEdBox6->isEnabled());
    EXPECT_EQ(f.DatArticol->recordset()->EditMode(), db::adEditNone);
    // The totals are shown all the same, from the prices as they would be.
    EXPECT_EQ(f.MaskEdBox6->text(),
              core::Format(9.67 * 1.1, f.MaskEdBox6->property("Format").toString()));
    f.VScroll1->setValue(2);
    settle();
    EXPECT_EQ(f.DatArticol->recordset()->EditMode(), db::adEditNone);
  }));
  w->SSTab1->setTab(0);
  settle();
  EXPECT_EQ(storedRow(n), before);
}

// From the list the band locks the article while the view is open, and a price typed there
// recomputes its row; going back saves the record and releases the lock.
TEST_P(PurchaseViewTest, FromTheListTheArticleIsLockedWhileTheViewEditsIt) {
  core::session().NumDecD = 2;
  const qlonglong n = article(QString::fromLatin1(kLevels) + QStringLiteral(", VALUTA = 1"));
  ASSERT_NE(open(), nullptr);
  enterCard(false);
  w->SSTab1->setTab(0);
  settle();
  ASSERT_EQ(w->SSTab1->TabCaption(1), core::session().CapScheda);
  EXPECT_TRUE(play([&](frmSeekAQ& f) {
    EXPECT_EQ(w->Bloccato, -1);
    EXPECT_FALSE(f.readOnly());
    testsupport::focusAndType(f.MaskEdBox3, QStringLiteral("20"));
    testsupport::leave(f.MaskEdBox3);
    settle();
    EXPECT_DOUBLE_EQ(f.DatArticol->recordset()->field(QStringLiteral("PREZZ_ACQU")).toDouble(),
                     19.33);
  }));
  EXPECT_EQ(w->Bloccato, 0);
  EXPECT_EQ(w->SSTab1->Tab(), 0);
  QSqlQuery q = articoli->exec(
      QStringLiteral("SELECT PREZZ_LIST, PREZZ_ACQU FROM tbArticoli WHERE NUMERO = ?"), {n});
  ASSERT_TRUE(q.next());
  EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 20);
  EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 19.33);
  EXPECT_EQ(listed(), QStringList{QStringLiteral("A1")});
}

ZUMEL_BOTH_BACKENDS(PurchaseViewTest);

}  // namespace
