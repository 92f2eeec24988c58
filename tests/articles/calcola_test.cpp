// The article window's "Calcola" tool on both backends: the inventory totals of the listed
// articles, and the refresh of the goods-group, VAT and brand copies of every listed article.
#include <gtest/gtest.h>

#include <QLabel>
#include <QRadioButton>
#include <QSqlQuery>

#include "articles/frmPrdArt.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/values/format.h"
#include "core/windows/openers.h"
#include "pickers/frmSqlXX.h"
#include "platform/db/connection.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "tests/articles/article_window_fixture.h"
#include "tests/support/widgets.h"

namespace {

namespace ui = platform::ui;
using pickers::frmSqlXX;
using testsupport::boxTexts;
using testsupport::settle;

// The tests share one order: rows go into the tables first, the window is opened on them, and the
// tool is played last. Base-class members such as articoli and w carry the state between those
// steps.
class CalcolaTest : public articlestest::ArticleWindowTest {
 protected:
  // The factor lands in VALUTA and multiplies quantity and price in the expected value, so 2, 10
  // and 1.5 count for 30. The date is the same for each lot, as no test here depends on it.
  void lot(qlonglong article, double quantity, double price, double factor) {
    articoli->Execute(QStringLiteral("INSERT INTO tbSituaz (NUMERO, QUANTITA, PREZZ_ACQU, VALUTA, "
                                     "DATA) VALUES (?, ?, ?, ?, '05-02-24')"),
                      {article, quantity, price, factor});
  }
  // "Calcola" with option `option` confirmed.
  bool calculate(int option) {
    // The click opens the modal window, so what is done inside it has to be handed over as a
    // second function. Options are numbered from 1 while options() is indexed from 0: option 1
    // clicks entry 0. Anteprima() is the confirming step.
    return playModal<frmSqlXX>([&] { w->tool(QStringLiteral("Calcola"))->click(); },
                               [&](frmSqlXX& d) {
                                 EXPECT_EQ(d.windowTitle(), core::DizionMsg(871));
                                 d.options()[option - 1]->click();
                                 d.Anteprima();
                               });
  }
  // Going through core::Format keeps separators out of the tests, so an expectation needs just the
  // two numbers.
  static QString totals(double quantity, double value) {
    return core::Format(quantity, QStringLiteral("#,###.#0")) + QStringLiteral(" - ") +
           core::Format(value, QStringLiteral("#,###.#0"));
  }
};

TEST_P(CalcolaTest, TheTotalsCountTheLotsOfListedArticlesMarkedForTheInventory) {
  const qlonglong a = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  const qlonglong b = addArticle(QStringLiteral("A2"), QStringLiteral("SECONDO"));
  set(a, QStringLiteral("INVENTARIO"), 1);
  // The two lots that count give 30 and 12.015; the sum of 42.015 has to show as 42.02, with a
  // total quantity of 2 + 3 = 5.
  lot(a, 2, 10, 1.5);
  lot(a, 3, 4.005, 1);
  // A quantity of 0 adds nothing to either total, whatever its price.
  lot(a, 0, 100, 1);
  lot(b, 50, 1, 1);  // not marked for the inventory
  ASSERT_NE(open(), nullptr);
  ASSERT_TRUE(w->tool(QStringLiteral("Calcola"))->enabled());
  EXPECT_TRUE(calculate(1));
  settle();
  EXPECT_TRUE(w->Label52->isVisible());
  // 2 x 10 x 1.5 + 3 x 4.005, rounded to the currency's decimals.
  EXPECT_EQ(w->Label52->text(), totals(5, 42.02));
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

TEST_P(CalcolaTest, WithNoQualifyingLotBothTotalsAreZero) {
  // The article has no lot and is not marked for the inventory either, yet the label must show two
  // formatted zeros and not stay blank.
  addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  ASSERT_NE(open(), nullptr);
  EXPECT_TRUE(calculate(1));
  settle();
  EXPECT_EQ(w->Label52->text(), totals(0, 0));
}

TEST_P(CalcolaTest, TheRefreshCopiesGroupVatAndBrandIntoEachArticle) {
  // Groups, VAT codes and brands live in a database of their own, apart from the articles. It is
  // filled and closed again before the window opens.
  auto varie = inst->open(core::session().PathAltro + QStringLiteral("VARIE.mdf"));
  // The group row names no offset accounts, which is what later empties the 701 and 702 set on the
  // article.
  varie->Execute(
      QStringLiteral("INSERT INTO tbGrpMrc (CODICE_MRC, TIPO, NOFATMLT) VALUES (5, "
                     "'GRP', 1)"));
  varie->Execute(
      QStringLiteral("INSERT INTO tbAlqIva (CODICE_IVA, PERC_IVA, PERC_IND) VALUES (77, 22, 40)"));
  varie->Execute(
      QStringLiteral("INSERT INTO tbMarche (CODICE, CODICE_MARC, MARCA) VALUES (3, 'BR3', 'B')"));
  varie->Close();
  const qlonglong a = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  set(a, QStringLiteral("CODICE_MRC"), 5);
  set(a, QStringLiteral("PCPARTA"), 701);
  set(a, QStringLiteral("PCPARTV"), 702);
  set(a, QStringLiteral("CODICE_IVA"), 77);
  set(a, QStringLiteral("CODICE_IV1"), 0);
  set(a, QStringLiteral("PERC_IV1"), 10);
  set(a, QStringLiteral("CODICE_MARC"), 3);
  ASSERT_NE(open(), nullptr);
  EXPECT_TRUE(calculate(2));
  settle();
  // The result is read from the table and not from the window, so the test proves that the
  // refreshed copies were stored.
  QSqlQuery q = articoli->exec(
      QStringLiteral("SELECT PCPARTA, PCPARTV, CODICE_MRC1, NOFATMLT, PERC_IVA, PERC_IND, "
                     "PERC_IV1, CODICE_MARC1 FROM tbArticoli WHERE NUMERO = ?"),
      {a});
  ASSERT_TRUE(q.next());
  // A group without offset accounts empties the article's (numeric columns: nothing or 0).
  EXPECT_EQ(q.value(0).toDouble(), 0);
  EXPECT_EQ(q.value(1).toDouble(), 0);
  EXPECT_EQ(q.value(2).toString(), QStringLiteral("GRP"));
  EXPECT_EQ(q.value(3).toInt(), 1);
  EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 22);
  EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 40);
  // The sales VAT code 0 leaves its percentages.
  EXPECT_DOUBLE_EQ(q.value(6).toDouble(), 10);
  EXPECT_EQ(q.value(7).toString(), QStringLiteral("BR3"));
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

// TEST_P only registers the test bodies; without an instantiation none of the tests above would
// run.
ZUMEL_BOTH_BACKENDS(CalcolaTest);

}  // namespace
