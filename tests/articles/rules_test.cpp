// The rules of the article window that need no window: new articles' codes, the price-list
// columns of each page and view, the price totals and the deposit suffix of a chooser item.
#include <gtest/gtest.h>

#include "articles/articlelist.h"
#include "articles/codes.h"
#include "articles/priceslots.h"

namespace {

// The length counts the whole code, prefix included: 10 less the five letters of NUOVO leaves five
// digits, so 123 becomes 00123. A number that needs more room makes the code longer. Cutting 1234
// to fit length 8 would give NUOVO123, the code that number 123 already has.
TEST(ArticleCodes, AutomaticCodePadsTheNumberAndNeverCutsIt) {
  struct Case {
    const char* name;
    qlonglong number;
    int length;
    const char* code;
  } const cases[] = {
      {"width_5", 123, 10, "NUOVO00123"},
      {"width_2_keeps_the_placeholder", 123, 7, "NUOVO123"},
      {"wider_number_grows", 1234, 8, "NUOVO1234"},
      {"wider_number_differs_from_its_prefix", 123, 8, "NUOVO123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(articles::automaticCode(QStringLiteral("NUOVO"), c.number, c.length),
              QString::fromLatin1(c.code));
  }
}

// The pattern holds three fields of five characters, prefix, digit mask and suffix, whose blanks
// drop out: "ART  ", "00000" and "  /X " with 42 give ART00042/X. The zeros set a minimum width
// only, so 12345 passes whole through 000. Without a mask the bare number is appended.
TEST(ArticleCodes, PatternJoinsPrefixNumberAndSuffix) {
  struct Case {
    const char* name;
    const char* autoCda;
    qlonglong number;
    const char* code;
  } const cases[] = {
      {"no_pattern", "NUOVO", 42, "NUOVO42"},
      {"fifteen_characters", "ART  00000  /X ", 42, "ART00042/X"},
      {"number_wider_than_its_mask", "AB   000  SFX  ", 12345, "AB12345SFX"},
      {"three_digits_do_not_cut_1234", "AB   000       ", 1234, "AB1234"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(articles::AutoCodArt(QString::fromLatin1(c.autoCda), c.number),
              QString::fromLatin1(c.code));
  }
  EXPECT_NE(articles::AutoCodArt(QStringLiteral("AB   000       "), 1234),
            articles::AutoCodArt(QStringLiteral("AB   000       "), 123));
}

TEST(ArticlePriceSlots, PagesAndViewsBindTheirColumns) {
  const articles::SlotColumns page2 = articles::slotColumns(false, 30);
  for (int r = 0; r < 5; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(page2.price[size_t(r)], QStringLiteral("PREZZ_VEN%1").arg(30 + r));
    EXPECT_EQ(page2.first[size_t(r)], QStringLiteral("SCONTO%1").arg(30 + r));
    EXPECT_EQ(page2.second[size_t(r)], QStringLiteral("SCONTO%1").arg(105 + r));
    EXPECT_EQ(page2.fourth[size_t(r)], QStringLiteral("SCONTO%1").arg(115 + r));
  }
  // The numbering runs on from page to page: the second discounts of page 1 end at SCONTO104, just
  // before page 2's SCONTO105, and the fourth ones start at SCONTO110 against SCONTO115.
  const articles::SlotColumns page1 = articles::slotColumns(false, 10);
  EXPECT_EQ(page1.second[4], QStringLiteral("SCONTO104"));
  EXPECT_EQ(page1.fourth[0], QStringLiteral("SCONTO110"));
  // In the mark-up view row 0 binds PREZZ_VEN1 even when the page starts at 30, row 1 has no price
  // column, and the fourth slot holds the mark-up instead of a discount.
  const articles::SlotColumns markup2 = articles::slotColumns(true, 30);
  EXPECT_EQ(markup2.price[0], QStringLiteral("PREZZ_VEN1"));
  EXPECT_TRUE(markup2.price[1].isEmpty());
  EXPECT_TRUE(markup2.first[0].isEmpty());
  EXPECT_EQ(markup2.fourth[0], QStringLiteral("RICARICO20"));
  EXPECT_EQ(markup2.fourth[4], QStringLiteral("RICARICO24"));
  EXPECT_EQ(articles::slotColumns(true, 10).fourth[4], QStringLiteral("RICARICO5"));
}

TEST(ArticlePriceSlots, ChainedDiscountsMarkUpAndVat) {
  // Each discount applies to what the one before left: 100, 90, 81, and not 100 less 20 per cent.
  // The VAT check has a tolerance because 1.22 has no exact binary form.
  const double net = articles::discounted(100, 10, 10, 0);
  EXPECT_DOUBLE_EQ(net, 81.0);
  EXPECT_NEAR(articles::withVat(net, 22), 98.82, 1e-9);
  EXPECT_DOUBLE_EQ(articles::markedUp(50, 20), 60.0);
  EXPECT_DOUBLE_EQ(articles::markedUp(50, 0), 50.0);
}

TEST(ArticleList, DepositItemsGiveTheirStockTables) {
  // The number at the head of the item becomes the suffix of the stock table, so 10 leads to
  // tbArt10 below, while deposit 1 gives an empty suffix.
  EXPECT_EQ(articles::suffixOfItem(QStringLiteral(" 1 Principale")), QString());
  EXPECT_EQ(articles::suffixOfItem(QStringLiteral(" 2 Secondo")), QStringLiteral("2"));
  EXPECT_EQ(articles::suffixOfItem(QStringLiteral("10 Esterno")), QStringLiteral("10"));
  EXPECT_EQ(articles::listStatement(QStringLiteral("CODICE"), QStringLiteral("10"), QString(),
                                    QStringLiteral("CODICE"), 0),
            QStringLiteral("SELECT CODICE FROM tbArticoli INNER JOIN tbArt10 ON tbArticoli.NUMERO "
                           "= tbArt10.NUMERO ORDER BY CODICE LIMIT 0"));
}

}  // namespace
