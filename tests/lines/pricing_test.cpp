// The line pricing on both backends: the article list and purchase break a quantity reaches
// (tables of cases), and through test documents the customer's price lists by date and
// minimum quantity, the group discount, the article's numbered lists in both pricing modes,
// the VAT-inclusive price of cash receipts, and the purchase price from the supplier rows.

#include "lines/pricing.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QTimer>

#include "articles/frmSeekAF.h"
#include "core/text/dizion.h"
#include "core/values/numbers.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/maskedbox.h"
#include "tests/lines/lines_fixture.h"
#include "tests/support/line_entry.h"
#include "tests/support/locked_elsewhere.h"

namespace {

using lines::frmSeekA;
using testsupport::insertRow;
using testsupport::SelectionHost;
namespace db = platform::db;
namespace ui = platform::ui;

// Reads a field back as a number, so the checks compare values and do not depend on how the window
// formats them.
double number(const QLineEdit* field) { return core::CDblNum(field->text(), nullptr); }

// Builds the list caption as the window shows it: the list or break number in brackets, then the
// program's message. Message 1114 goes with a plain list or purchase break, 1116 with a mark-up,
// and 1118 with a customer's own price or group discount.
QString caption(int n, int message) {
  return QStringLiteral("(%1°) ").arg(n) + core::DizionMsg(message);
}

// Calls the rule directly, without window or database. The minimums count only from the first
// list: with list 1 and minimums 10 and 50, quantity 20 takes list 2 and 60 takes list 3, while
// lists 3 and 0 stay as the header gives them.
TEST(LinePricingRules, TheListAQuantityReaches) {
  struct Case {
    const char* name;
    const char* code;
    // An invalid variant stands for a header without a list number and gives list 1. That differs
    // from 0, which is a number of its own and means list ten.
    QVariant list;
    double quantity;
    std::array<double, 11> minimums;
    // Empty when the number belongs to no list, as with 12.
    std::optional<int> taken;
  };
  const std::array<double, 11> none{};
  std::array<double, 11> two{};
  // The index is the list number, so slot 2 holds the minimum of list 2. Slots 0 and 1 stay at
  // zero, and a zero minimum elsewhere means the list is no tier.
  two[2] = 10;
  two[3] = 50;
  std::array<double, 11> three = two;
  three[4] = 100;
  const Case cases[] = {
      {"NoListNumber", "6", QVariant(), 20, none, 1},
      {"TheCustomersList", "6", 3, 20, none, 3},
      {"ListTen", "6", 0, 20, none, 0},
      {"BelowTheFirstTier", "6", 1, 5, two, 1},
      {"SecondTier", "6", 1, 20, two, 2},
      {"ThirdTier", "6", 1, 60, two, 3},
      {"BetweenInnerTiers", "6", 1, 20, three, 2},
      {"ThirdOfThreeTiers", "6", 1, 60, three, 3},
      {"TopTier", "6", 1, 150, three, 4},
      {"CallerNineAlwaysTheFirst", "9", 3, 60, two, 1},
      {"AListBeyondTen", "6", 12, 5, none, std::nullopt},
  };
  // The trace puts the case name into a failure message, as the loop runs the whole table as one
  // test.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lines::articleListNumber(c.code, c.list, c.quantity, c.minimums), c.taken);
  }
}

// A break is reached at its exact quantity: 10 gives break 2 and 49 is still break 2. A zero
// threshold is an absent break and ends the search, so 500 against 0, 50 and 100 stays at break 1
// although it passes both later thresholds.
TEST(LinePricingRules, ThePurchaseBreakAQuantityReaches) {
  struct Case {
    double quantity, acq2, acq3, acq4;
    int taken;
  };
  const Case cases[] = {{60, 10, 50, 0, 3}, {5, 10, 50, 0, 1},     {10, 10, 50, 0, 2},
                        {49, 10, 50, 0, 2}, {500, 10, 50, 100, 4}, {500, 0, 50, 100, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quantity);
    EXPECT_EQ(lines::purchaseBreak(c.quantity, c.acq2, c.acq3, c.acq4), c.taken);
  }
}

// Gives article 1 prices and discounts that differ from list to list, so that the price a test
// reads shows which list it came from. A test adds its rows, opens a document and leaves the
// quantity field, which is what starts the pricing.
class LinePricingTest : public linestest::LinesFixture {
 protected:
  void SetUp() override {
    LinesFixture::SetUp();
    if (IsSkipped()) return;
    // Single tests change these session values (NoFatMlt to 2, LstVndSpp to true), so they are set
    // again before each test.
    core::Session& s = core::session();
    s.NoFatMlt = 0;
    s.LstVndSpp = false;
    s.NumDecD = 2;
    // Article 1: the first three sale lists and their discounts, mark-ups and categories.
    articoli->Execute(
        "UPDATE tbArticoli SET PREZZ_VEN10 = 3, SCONTO10 = 1, PREZZ_VEN11 = 4, SCONTO11 = 2, "
        "PREZZ_VEN12 = 5, SCONTO12 = 3, SCONTO102 = 4, SCONTO112 = 6, RICARICO1 = 20, RICARICO3 = "
        "30, PREZZ_VEN34 = 7, SCONTO34 = 8, PREZZ_VEN1 = 2.5, VALUTA = 1 WHERE NUMERO = 1");
    articoli->Execute("UPDATE tbArt SET QUANTITA = 1000 WHERE NUMERO = 1");
  }
  // The quantity typed into its field and left with Tab, as a person does.
  static void leaveQuantity(frmSeekA& w, const QString& quantity) {
    // Clears the record of message boxes first, so that boxTexts() afterwards holds only what
    // leaving the quantity raised.
    ui::Dialogs::clearShown();
    testsupport::typeQuantity(w, quantity);
  }
  // Inserts a price list row for article 1 and customer 120, started before the document's date
  // and not a simulation. The given values replace defaults of the same name, so a case names only
  // what it varies. Dates are text in day, month, year order.
  void listRow(const QVariantMap& values) {
    QVariantMap row{{"NUMERO", 1}, {"CODICE_CF", 120}, {"DATA1", "010125"}, {"SIMUL", 0}};
    for (auto it = values.begin(); it != values.end(); ++it) row.insert(it.key(), it.value());
    insertRow(*articoli, "tbListP", row);
  }
  // A customer order in discount mode (RICARSCON 1) for customer 120. Values in `more` replace the
  // defaults, which is how a case switches to mark-up mode or names a list. Without PREZZ_LIST the
  // article's first list applies.
  std::unique_ptr<SelectionHost> order(const QVariantMap& more = {}) {
    QVariantMap h{{"RICARSCON", 1}, {"CODICE_CF", 120}, {"DATA", "150325"}};
    for (auto it = more.begin(); it != more.end(); ++it) h.insert(it.key(), it.value());
    return SelectionHost::customerOrder(clienti, h);
  }
};

// The customer's row wins over the article's list only if its dates include the document's and its
// minimum is reached. Where no row qualifies, the article's first list shows through: price 3,
// discount 1, message 1114 and no blinking.
TEST_P(LinePricingTest, TheCustomersListValidAtTheDocumentDate) {
  struct Case {
    const char* name;
    QList<QVariantMap> rows;
    const char* quantity;
    double price, discount;
    QString shown;  // the list caption
    int interval;   // the blinking caption's timer, 0 when it does not blink
  };
  // In the first case quantity 20 reaches the minimums 0 and 10 but not 50, so the row with price
  // 8 and discount 5 is taken. In the expired case the row from 10 ended on 280225, before the
  // document's 150325, so the row without a minimum gives 9. An end date equal to the document's
  // still counts.
  const Case cases[] = {
      {"TheHighestReachedMinimum",
       {{{"QUANTITA", 0}, {"LISTINO", 9}},
        {{"QUANTITA", 10}, {"LISTINO", 8}, {"SCONTO", 5}},
        {{"QUANTITA", 50}, {"LISTINO", 7}}},
       "20",
       8,
       5,
       caption(1, 1118),
       600},
      {"ValidUntilALaterDate",
       {{{"DATA2", "311225"}, {"LISTINO", 6}}},
       "1",
       6,
       0,
       caption(1, 1118),
       600},
      {"ValidUntilTheDocumentDate",
       {{{"DATA2", "150325"}, {"LISTINO", 6.5}}},
       "1",
       6.5,
       0,
       caption(1, 1118),
       600},
      {"AnExpiredTierIsNeverTaken",
       {{{"DATA2", "280225"}, {"QUANTITA", 10}, {"LISTINO", 5}}, {{"LISTINO", 9}}},
       "20",
       9,
       0,
       caption(1, 1118),
       600},
      {"NotYetStarted", {{{"DATA1", "010425"}, {"LISTINO", 5}}}, "1", 3, 1, caption(1, 1114), 0},
      {"SimulationAndUndatedRowsAreNotUsed",
       {{{"SIMUL", 1}, {"LISTINO", 5}}, {{"DATA1", ""}, {"LISTINO", 4}}},
       "1",
       3,
       1,
       caption(1, 1114),
       0},
      {"AnotherCustomersRow",
       {{{"CODICE_CF", 121}, {"LISTINO", 5}}},
       "1",
       3,
       1,
       caption(1, 1114),
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one database, so the rows of the case before must go or they would compete
    // with the new ones.
    articoli->Execute("DELETE FROM tbListP");
    for (const QVariantMap& r : c.rows) listRow(r);
    onDocument(order(), "6", [&](frmSeekA& w) {
      leaveQuantity(w, c.quantity);
      // Pricing must finish without any message; a box here would mean that it stopped part way.
      EXPECT_EQ(testsupport::boxTexts(), QStringList());
      EXPECT_DOUBLE_EQ(number(w.MaskEdBox2), c.price);
      EXPECT_DOUBLE_EQ(number(w.MaskEdBox3), c.discount);
      EXPECT_EQ(w.Label2->text(), c.shown);
      // An inactive timer is read as 0 whatever its interval, because a timer keeps its interval
      // after it stops.
      EXPECT_EQ(w.Timer1->isActive() ? w.Timer1->interval() : 0, c.interval);
    });
  }
}

// With the factors kept as the article's measures, the customer row's factors go into the
// article (where the line writer reads them) and make the quantity; an article row another
// workstation holds ends the pricing with the report and leaves the article as it was.
TEST_P(LinePricingTest, TheCustomerRowsFactorsBecomeTheArticlesMeasures) {
  // Selects the mode in which the row's factors are written into the article; the fixture's
  // default is 0.
  core::session().NoFatMlt = 2;
  articoli->Execute(
      "UPDATE tbArticoli SET VALORE1 = 1, VALORE2 = 1, PESONETTO = 5 WHERE NUMERO = 1");
  // The third factor is NULL on purpose. It must clear the article's PESONETTO of 5 and still
  // count as 1 in the quantity, which gives 2 x 3 = 6.
  listRow({{"LISTINO", 9}, {"FATMLT1", 2}, {"FATMLT2", 3}, {"FATMLT3", QVariant()}});
  // Reads the three measures from the database, not from the window, and shows NULL as "-" so that
  // a cleared measure cannot pass for a zero.
  auto measures = [&] {
    QSqlQuery q =
        articoli->exec("SELECT VALORE1, VALORE2, PESONETTO FROM tbArticoli WHERE NUMERO = 1");
    // This has to be an EXPECT: an ASSERT returns without a value, which a lambda returning a list
    // does not allow.
    EXPECT_TRUE(q.next());
    return QStringList({q.value(0).isNull() ? "-" : QString::number(q.value(0).toDouble()),
                        q.value(1).isNull() ? "-" : QString::number(q.value(1).toDouble()),
                        q.value(2).isNull() ? "-" : QString::number(q.value(2).toDouble())});
  };
  onDocument(order(), "6", [&](frmSeekA& w) {
    leaveQuantity(w, "1");
    EXPECT_EQ(testsupport::boxTexts(), QStringList());
    EXPECT_DOUBLE_EQ(number(w.MaskEdBox2), 9);
    // The typed 1 is replaced by the product of the factors.
    EXPECT_DOUBLE_EQ(number(w.MaskEdBox1), 6);
    // Checked before OK is clicked: the article is already updated when the quantity is left, not
    // when the line is written.
    EXPECT_EQ(measures(), QStringList({"2", "3", "-"}));
    // The line takes them as its factors (a factor without measure counts 1).
    testsupport::clickOk(w);
  });
  QSqlQuery line = clienti->exec("SELECT FATMLT1, FATMLT2, FATMLT3 FROM tbSelRows");
  // If no line was written, the failure message carries the boxes shown, which usually name the
  // reason.
  ASSERT_TRUE(line.next()) << testsupport::boxTexts().join("|").toStdString();
  EXPECT_DOUBLE_EQ(line.value(0).toDouble(), 2);
  EXPECT_DOUBLE_EQ(line.value(1).toDouble(), 3);
  EXPECT_DOUBLE_EQ(line.value(2).toDouble(), 1);
  // Another workstation holds the article's row.
  articoli->Execute(
      "UPDATE tbArticoli SET VALORE1 = 1, VALORE2 = 1, PESONETTO = 5 WHERE NUMERO = 1");
  {
    // The lock object lives only in this block, so the last reading of the measures comes after it
    // has gone.
    testsupport::LockedElsewhere held(articoli, "SELECT * FROM tbArticoli WHERE NUMERO = 1");
    ASSERT_TRUE(held.locked());
    onDocument(order(), "6", [&](frmSeekA& w) {
      leaveQuantity(w, "1");
      EXPECT_FALSE(testsupport::boxTexts().isEmpty());
      // The quantity stays at the typed 1 instead of becoming 6, so the factors were not applied
      // to the window either.
      EXPECT_DOUBLE_EQ(number(w.MaskEdBox1), 1);
    });
  }
  EXPECT_EQ(measures(), QStringList({"1", "1", "5"}));
}

// With the sale price lists shown against the purchase cost, a customer commitment shows the
// cost of the supplier row that applies to the customer (the customer's own row first, at the
// break the quantity reaches) under its caption, takes that supplier and its delivery
// condition, and the customer's own code of the article.
TEST_P(LinePricingTest, TheCustomersSupplierCostAndOwnCode) {
  // The fixture turns this off; with it on, the window shows the cost field and its caption.
  core::session().LstVndSpp = true;
  // The general row, with no customer (CODICE_CFC 0). It would give cost 2 and supplier 200 if the
  // customer's own row did not come first.
  insertRow(*articoli, "tbArtForn",
            {{"NUMERO", 1}, {"CODICE_CF", 200}, {"CODICE_CFC", 0}, {"PREZZ_ACQU", 2}});
  // The row for customer 120 costs 1.8, or 1.6 from quantity 10 on. The typed 12 reaches that
  // break, so 1.6 is expected.
  insertRow(*articoli, "tbArtForn",
            {{"NUMERO", 1},
             {"CODICE_CF", 201},
             {"CODICE_CFC", 120},
             {"PREZZ_ACQU", 1.8},
             {"ACQ2B", 10},
             {"PREZZ_ACQ2", 1.6},
             {"DLVCND", "Franco partenza "}});
  insertRow(*articoli, "tbCodAlt", {{"NUMERO", 1}, {"CODICE_CF", 120}, {"CODALT", "CLI-77"}});
  onDocument(order(), "6", [&](frmSeekA& w) {
    leaveQuantity(w, "12");
    EXPECT_EQ(testsupport::boxTexts(), QStringList());
    EXPECT_TRUE(w.Label16->isVisibleTo(&w));
    EXPECT_TRUE(w.Text5->isVisibleTo(&w));
    EXPECT_DOUBLE_EQ(number(w.Text5), 1.6);
    EXPECT_EQ(w.vrf1->text(), "201");
    // The stored condition ends with a space, which must be gone in the window.
    EXPECT_EQ(w.Text1->text(), "Franco partenza");
    EXPECT_EQ(w.vrf3->text(), "CLI-77");
  });
}

// The group row matches on both the customer and the article's CODICE_MRC. It replaces the list's
// discount of 1 with 15 and 5 but leaves the list price of 3. The row of customer 121 would show
// 40 if the customer were ignored.
TEST_P(LinePricingTest, AGroupDiscountKeepsTheListPrice) {
  articoli->Execute("UPDATE tbArticoli SET CODICE_MRC = 7 WHERE NUMERO = 1");
  insertRow(*articoli, "tbListGrp",
            {{"CODICE_CF", 120}, {"CODICE_MRC", "7"}, {"SCONTO", 15}, {"SCONTO1", 5}});
  insertRow(*articoli, "tbListGrp",
            {{"CODICE_CF", 121}, {"CODICE_MRC", "7"}, {"SCONTO", 40}, {"SCONTO1", 40}});
  onDocument(order(), "6", [&](frmSeekA& w) {
    leaveQuantity(w, "2");
    EXPECT_DOUBLE_EQ(number(w.MaskEdBox2), 3);
    EXPECT_DOUBLE_EQ(number(w.MaskEdBox3), 15);
    EXPECT_DOUBLE_EQ(number(w.MaskEdBox9), 5);
    EXPECT_EQ(w.Label2->text(), caption(1, 1118));
    // The group discount blinks at 610, against 600 for a customer's price row, so the interval
    // tells the two apart where the caption is the same.
    EXPECT_EQ(w.Timer1->interval(), 610);
  });
}

// In discount mode the window shows the list's price with its discounts. In mark-up mode it shows
// the article's PREZZ_VEN1 and puts the list's RICARICO percentage into the first discount field.
TEST_P(LinePricingTest, TheArticlesNumberedListsInBothModes) {
  struct Case {
    const char* name;
    QVariantMap header;
    const char* quantity;
    double price, first, second, third;
    QString shown;
  };
  // List ten is stored as 0 in the header, reads PREZZ_VEN34 and SCONTO34 (7 and 8) and is
  // captioned 10. In mark-up mode list 3 leaves the price at 2.5 and shows 30. In the last case
  // the header names list 1, but quantity 60 passes the minimum of 50 and moves the line to list
  // 3.
  const Case cases[] = {
      {"ListThreeWithDiscounts", {{"PREZZ_LIST", 3}}, "1", 5, 3, 4, 6, caption(3, 1114)},
      {"ListTen", {{"PREZZ_LIST", 0}}, "1", 7, 8, 0, 0, caption(10, 1114)},
      {"ListThreeMarkUp",
       {{"PREZZ_LIST", 3}, {"RICARSCON", 0}},
       "1",
       2.5,
       30,
       0,
       0,
       caption(3, 1116)},
      {"ATierOfTheFirstList", {{"PREZZ_LIST", 1}}, "60", 5, 3, 4, 6, caption(3, 1114)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The minimums depend on the case's name: only a name containing "Tier" sets them, so renaming
    // a case can change its data. The other cases set them back to NULL.
    const bool tiers = QString(c.name).contains("Tier");
    articoli->Execute(tiers ? "UPDATE tbArticoli SET QTALIST2 = 10, QTALIST3 = 50"
                            : "UPDATE tbArticoli SET QTALIST2 = NULL, QTALIST3 = NULL");
    onDocument(order(c.header), "6", [&](frmSeekA& w) {
      leaveQuantity(w, c.quantity);
      EXPECT_DOUBLE_EQ(number(w.MaskEdBox2), c.price);
      EXPECT_DOUBLE_EQ(number(w.MaskEdBox3), c.first);
      // The second and third discounts are compared only in discount mode; the default of 1 is the
      // one order() uses.
      if (c.header.value("RICARSCON", 1).toInt() == 1) {
        EXPECT_DOUBLE_EQ(number(w.MaskEdBox9), c.second);
        EXPECT_DOUBLE_EQ(number(w.MaskEdBox12), c.third);
      }
      EXPECT_EQ(w.Label2->text(), c.shown);
    });
  }
}

// The list price of 10 with 22 percent VAT is 12.2, the same as the fixed price, so the price
// alone cannot show which way was taken. The discount does: the list brings its 1, the fixed price
// none.
TEST_P(LinePricingTest, ACashReceiptsPriceIncludesVat) {
  articoli->Execute(
      "UPDATE tbArticoli SET PREZZ_VEN10 = 10, CODICE_IV1 = 22, PERC_IV1 = 22 WHERE NUMERO = 1");
  struct Case {
    const char* name;
    QVariant fixed;
    double price;
  };
  const Case cases[] = {{"AFixedPriceWithVat", 12.2, 12.2},
                        {"TheListPricePlusVat", QVariant(), 12.2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A null variant writes NULL and so removes the fixed price left by the case before.
    articoli->Execute("UPDATE tbArticoli SET FISSOIVATO = ? WHERE NUMERO = 1", {c.fixed});
    onDocument(SelectionHost::cashReceipt(clienti, {{"RICARSCON", 1}, {"DATA", "150325"}}), "60",
               [&](frmSeekA& w) {
                 leaveQuantity(w, "1");
                 EXPECT_DOUBLE_EQ(number(w.MaskEdBox2), c.price);
                 EXPECT_DOUBLE_EQ(number(w.MaskEdBox3), c.fixed.isNull() ? 1 : 0);
               });
  }
}

// Adds purchase prices to the article (20, 19 and 18, supplier 300) that differ from those of the
// supplier rows (10, 9 and 8), so a price shows whether it came from the article or from the row.
class PurchasePricingTest : public LinePricingTest {
 protected:
  void SetUp() override {
    LinePricingTest::SetUp();
    // A skip in the base class returns only from the base's own SetUp, so it has to be tested
    // again before the database is used.
    if (IsSkipped()) return;
    articoli->Execute(
        "UPDATE tbArticoli SET PREZZ_LIST = 20, PREZZ_LIS2 = 19, PREZZ_LIS3 = 18, CODICE_CF = 300 "
        "WHERE NUMERO = 1");
  }
  // Inserts a row of supplier 200 that costs 10 below quantity 10, 9 from 10 and 8 from 50, with
  // no fourth break. The given values replace the defaults of the same name.
  void supplierRow(const QVariantMap& values) {
    QVariantMap row{{"NUMERO", 1},      {"CODICE_CF", 200},  {"CODICE_CFC", 0},
                    {"PREZZ_LIST", 10}, {"PREZZ_ACQU", 10},  {"ACQ2B", 10},
                    {"PREZZ_LIS2", 9},  {"ACQ3B", 50},       {"PREZZ_LIS3", 8},
                    {"ACQ4B", 0},       {"CODICE1", "S-A1"}, {"NOTE1", "door 3"}};
    for (auto it = values.begin(); it != values.end(); ++it) row.insert(it.key(), it.value());
    insertRow(*articoli, "tbArtForn", row);
  }
  // Supplier 0 leaves the document without a supplier, so the rows of several suppliers can apply
  // to the article.
  std::unique_ptr<SelectionHost> supplierOrder(qlonglong supplier = 200) {
    return SelectionHost::supplierOrder(
        clienti, {{"RICARSCON", 1}, {"CODICE_CF", supplier}, {"DATA", "150325"}});
  }
};

// The break is always taken from the supplier row, the price from the row or, where the row has
// none, from the article.
TEST_P(PurchasePricingTest, TheSupplierRowsBreakForTheQuantity) {
  struct Case {
    const char* name;
    QVariantMap row;  // over the default row; empty: no row
    const char* quantity;
    double price;
    int shownBreak;
    const char* supplier;  // vrf1
  };
  // With PREZZ_LIST 0 the row still decides the break: 60 reaches 50, the third, and the price is
  // the article's third, 18. A row that ended before the document's date is passed over: the price
  // is the article's 20 and the supplier is shown with an asterisk.
  const Case cases[] = {
      {"ThirdBreak", {{"SQZ", QVariant()}}, "60", 8, 3, "200"},
      {"FirstBreak", {{"SQZ", QVariant()}}, "5", 10, 1, "200"},
      {"SecondBreak", {{"SQZ", QVariant()}}, "10", 9, 2, "200"},
      {"PricesOfTheArticleBreaksOfTheRow", {{"PREZZ_LIST", 0}}, "60", 18, 3, "200"},
      {"AnExpiredRowIsNotOffered", {{"DATAF", "010325"}}, "5", 20, 1, "200*"},
      {"ARowValidUntilLater", {{"DATAF", "010425"}}, "5", 10, 1, "200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    articoli->Execute("DELETE FROM tbArtForn");
    QVariantMap row = c.row;
    // SQZ only marks a case as having a row. It is taken out before the insert, so the first three
    // cases use the default row unchanged.
    row.remove("SQZ");
    supplierRow(row);
    onDocument(supplierOrder(), "7", [&](frmSeekA& w) {
      leaveQuantity(w, c.quantity);
      EXPECT_EQ(testsupport::boxTexts(), QStringList());
      EXPECT_DOUBLE_EQ(number(w.MaskEdBox2), c.price);
      EXPECT_EQ(w.Label2->text(), caption(c.shownBreak, 1114));
      EXPECT_EQ(w.vrf1->text(), c.supplier);
      // The supplier's article code and note come from the row, so they are checked only where a
      // row was used.
      if (QString(c.supplier) == "200") {
        EXPECT_EQ(w.vrf3->text(), "S-A1");
        EXPECT_EQ(w.vrfdati->text(), "door 3");
      }
    });
  }
}

// The typed 10 is below the row's QUANT_RIOR of 24 and is raised to it.
TEST_P(PurchasePricingTest, TheSuppliersReorderQuantityRaisesTheLine) {
  supplierRow({{"QUANT_RIOR", 24}});
  onDocument(supplierOrder(), "7", [&](frmSeekA& w) {
    leaveQuantity(w, "10");
    EXPECT_DOUBLE_EQ(number(w.MaskEdBox1), 24);
  });
}

TEST_P(PurchasePricingTest, TwoSuppliersAreOfferedForAChoice) {
  supplierRow({});
  supplierRow({{"CODICE_CF", 201}, {"PREZZ_LIST", 11}});
  // Counted inside the dialog and checked after the window has closed; it stays 0 if the dialog
  // never appears.
  int offered = 0;
  onDocument(supplierOrder(0), "7", [&](frmSeekA& w) {
    // The window is the active one before the supplier rows are awaited.
    testsupport::activate(w.MaskEdBox1);
    // Must be set up before the quantity is left: the dialog opens inside that call, which does
    // not return until the dialog is hidden.
    linestest::whenNextModal<articles::frmSeekAF>([&](articles::frmSeekAF& af) {
      offered = af.DatSeekAF()->recordset()->RecordCount();
      af.hide();
    });
    leaveQuantity(w, "5");
  });
  EXPECT_EQ(offered, 2);
  // One supplier is applied at once.
  articoli->Execute("DELETE FROM tbArtForn WHERE CODICE_CF = 201");
  // With one row left no choice is offered, so nothing waits for a dialog here, and the row's
  // price and supplier are applied directly.
  onDocument(supplierOrder(0), "7", [&](frmSeekA& w) {
    leaveQuantity(w, "5");
    EXPECT_DOUBLE_EQ(number(w.MaskEdBox2), 10);
    EXPECT_EQ(w.vrf1->text(), "200");
  });
}

// The level chosen in the dialog decides the price, not the break for the quantity: 5 is below the
// second break at 10, yet the second level's 9.5 with discount 2 is taken.
TEST_P(PurchasePricingTest, TheChosenSupplierAndLevelPriceTheLine) {
  supplierRow({});
  supplierRow({{"CODICE_CF", 201},
               {"PREZZ_LIS2", 9.5},
               {"SCONTO2", 2},
               {"CODICE1", "Q-7"},
               {"NOTE1", "dock"},
               {"NOTE2", "am"}});
  struct Case {
    const char* name;
    int item;  // of the price-level combo: 0 to 3 the levels, 4 the last purchase price
    double price, first;
    QString shown, supplier, notes;
  };
  // The last purchase price is the article's PREZZ_VEN1, 2.5, without discount and captioned as
  // break 1. The supplier, its code and its notes still come from the chosen row, with the two
  // notes joined by a plus sign.
  const Case cases[] = {
      {"SecondLevelOfTheSecondRow", 1, 9.5, 2, caption(2, 1114), "201", "dock+am"},
      {"TheLastPurchasePrice", 4, 2.5, 0, caption(1, 1114), "201", "dock+am"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    onDocument(supplierOrder(0), "7", [&](frmSeekA& w) {
      // The window is the active one before the supplier rows are awaited.
      testsupport::activate(w.MaskEdBox1);
      linestest::whenNextModal<articles::frmSeekAF>([&](articles::frmSeekAF& af) {
        // Moves to the row of supplier 201, which the expected values belong to.
        af.DatSeekAF()->recordset()->MoveLast();
        auto* levels = af.findChild<QComboBox*>();
        // The dialog has to be hidden on this path too, or the call that opened it would never
        // return and the test would hang.
        if (!levels) {
          ADD_FAILURE() << "no price-level combo";
          af.hide();
          return;
        }
        levels->setCurrentIndex(c.item);
        // Setting the index from code does not emit activated, which Qt sends only for a user's
        // choice, so it is emitted by hand.
        Q_EMIT levels->activated(c.item);
        af.Conferma(false);
        EXPECT_TRUE(af.isHidden());
        // Reached only if the confirmation left the dialog open; hiding it lets the run go on to
        // report the failure.
        if (af.isVisible()) af.hide();
      });
      leaveQuantity(w, "5");
      EXPECT_DOUBLE_EQ(number(w.MaskEdBox2), c.price);
      EXPECT_DOUBLE_EQ(number(w.MaskEdBox3), c.first);
      EXPECT_EQ(w.Label2->text(), c.shown);
      EXPECT_EQ(w.vrf1->text(), c.supplier);
      EXPECT_EQ(w.vrf3->text(), "Q-7");
      EXPECT_EQ(w.vrfdati->text(), c.notes);
    });
  }
  // Without a level chosen the confirmation asks for one and stays open.
  onDocument(supplierOrder(0), "7", [&](frmSeekA& w) {
    // The window is the active one before the supplier rows are awaited.
    testsupport::activate(w.MaskEdBox1);
    linestest::whenNextModal<articles::frmSeekAF>([&](articles::frmSeekAF& af) {
      // Index -1 clears the combo, so no level is chosen.
      af.findChild<QComboBox*>()->setCurrentIndex(-1);
      ui::Dialogs::clearShown();
      af.Conferma(false);
      EXPECT_EQ(testsupport::boxTexts(), QStringList({core::DizionMsg(259)}));
      EXPECT_TRUE(af.isVisible());
      // The refused confirmation leaves the dialog open, so the test has to end it.
      af.hide();
    });
    leaveQuantity(w, "5");
  });
}

// Parameterized tests belong to the suite they are named after. The derived class does not repeat
// its base's tests and needs its own line here to run.
ZUMEL_BOTH_BACKENDS(LinePricingTest);
ZUMEL_BOTH_BACKENDS(PurchasePricingTest);

}  // namespace
