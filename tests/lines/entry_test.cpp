// The selection window's line entry on both backends: the line totals as a table of cases
// (the rule and the window's fields), the exchange factor, and the quantity's evaluation
// through test documents: availability against the minimum stock, packs, the minimum
// billable quantity, the tare, two chosen variants, and the purchase side.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "articles/frmSeekSt.h"
#include "core/text/dizion.h"
#include "core/values/numbers.h"
#include "lines/linefields.h"
#include "platform/ui/maskedbox.h"
#include "tests/lines/lines_fixture.h"

namespace {

using lines::frmSeekA;
using testsupport::SelectionHost;
namespace ui = platform::ui;

// One row of the table: the line's fields go in, and the net unit price, the line amount and the
// amount with VAT are expected out.
struct TotalsCase {
  const char* name;
  lines::LineFields fields;
  double net, amount, amountVat;
};

// Calls the rule directly, without a window or database, so it runs once and not per backend. The
// fields are built by copying: each later set differs from the one it copies only in the values
// assigned after it.
TEST(LineFigures, TheTotalsRoundWhereTheLineSays) {
  lines::LineFields discount;
  discount.price = 100;
  discount.quantity = 3;
  discount.first = 10;
  discount.second = 5;
  lines::LineFields vat = discount;
  vat.vatRate = 22;
  lines::LineFields markup = discount;
  markup.discountMode = false;
  lines::LineFields third;
  third.price = 33.333;
  third.quantity = 3;
  lines::LineFields once = third;
  once.dcCalc = true;
  lines::LineFields receipt;
  receipt.price = 10.4;
  receipt.quantity = 3;
  receipt.decimals = 0;
  lines::LineFields factor = discount;
  factor.noFatMlt = 1;
  factor.factor = 2;
  // In discount mode both percentages come off in turn: 100 less 10% is 90, less 5% is 85.5, and
  // three of them make 256.5, or 312.93 with 22% VAT. In mark-up mode the first is added and the
  // second still comes off: 110 less 5% is 104.5. Rounding the unit first gives 33.33 x 3 = 99.99,
  // while dcCalc rounds 99.999 to 100. The factor 2 doubles the unit to 171.
  const TotalsCase cases[] = {
      {"DiscountMode", discount, 85.5, 256.5, 256.5},
      {"WithVat", vat, 85.5, 256.5, 312.93},
      {"MarkupMode", markup, 104.5, 313.5, 313.5},
      {"RoundedUnitTimesQuantity", third, 33.33, 99.99, 99.99},
      {"DcCalcRoundsTheAmountOnce", once, 33.33, 100, 100},
      {"ReceiptInWholeUnits", receipt, 10, 30, 30},
      {"FactorMultiplies", factor, 171, 513, 513},
  };
  for (const TotalsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const lines::LineFigures out = lines::lineFigures(c.fields);
    EXPECT_DOUBLE_EQ(out.net, c.net);
    EXPECT_DOUBLE_EQ(out.amount, c.amount);
    EXPECT_DOUBLE_EQ(out.amountVat, c.amountVat);
  }
}

// The quantity's checks run when its field loses the focus, so the tests call that handler
// themselves after setting the text.
class LineEntryTest : public linestest::LinesFixture {
 protected:
  static double number(const QLineEdit* field) { return core::CDblNum(field->text(), nullptr); }
  // Leaves the quantity field with `quantity` typed on the first article (A1, 10 in stock).
  static void leaveQuantity(frmSeekA& w, const QString& quantity) {
    // The boxes of earlier steps are dropped, so that boxTexts() afterwards holds only what this
    // quantity raised.
    ui::Dialogs::clearShown();
    w.MaskEdBox1->setText(quantity);
    w.MaskEdBox1_LostFocus();
  }
};

TEST_P(LineEntryTest, TheWindowsTotalsFollowItsFields) {
  // The rate must be on the article before the window opens; it turns 85.5 into 104.31 for the
  // unit and 256.5 into 312.93 for the line.
  articoli->Execute("UPDATE tbArticoli SET CODICE_IV1 = 22, PERC_IV1 = 22 WHERE NUMERO = 1");
  onDocument(SelectionHost::customerOrder(clienti, {{"RICARSCON", 1}}), "6", [&](frmSeekA& w) {
    w.MaskEdBox1->setText("3");
    w.MaskEdBox2->setText("100");
    w.MaskEdBox3->setText("10");
    w.MaskEdBox9->setText("5");
    w.MaskEdBox12->clear();
    w.CalcTot();
    EXPECT_DOUBLE_EQ(number(w.MaskEdBox5), 85.5);
    EXPECT_DOUBLE_EQ(number(w.MaskEdBox14), 104.31);
    EXPECT_DOUBLE_EQ(number(w.Text2), 256.5);
    EXPECT_DOUBLE_EQ(number(w.Text3), 312.93);
    // The exchange factor: 0 is taken as 1, a negative one is refused.
    w.MaskEdBox4->setText("0");
    w.MaskEdBox4_LostFocus();
    EXPECT_EQ(w.MaskEdBox4->Text().trimmed(), "1");
    // Clearing here makes the list below hold the refusal of -2 alone. The field then goes back to
    // 1 and does not keep the negative factor.
    ui::Dialogs::clearShown();
    w.MaskEdBox4->setText("-2");
    w.MaskEdBox4_LostFocus();
    EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(223)}));
    EXPECT_EQ(w.MaskEdBox4->Text().trimmed(), "1");
  });
  // A cash receipt in whole units adds no VAT.
  core::session().NumDec = 0;
  onDocument(SelectionHost::cashReceipt(clienti, {}), "60", [&](frmSeekA& w) {
    w.MaskEdBox1->setText("3");
    w.MaskEdBox2->setText(core::CStrNum(10.4));
    w.CalcTot();
    EXPECT_DOUBLE_EQ(number(w.Text2), 30);
    // The article still carries the 22% set above, so equal texts show that the rate is left out
    // here. With no decimals 10.4 becomes 10 before it is multiplied by 3.
    EXPECT_EQ(w.Text3->text(), w.Text2->text());
  });
}

// One quantity typed on the article, with the box, the flag in vrf2 and the quantity it must lead
// to.
struct QuantityCase {
  const char* name;
  const char* setup;  // UPDATE tbArticoli SET ... WHERE NUMERO = 1
  bool noMessaggi;
  const char* tare;
  const char* quantity;
  int answer;   // the answer queued for a question, 0 for none
  int message;  // the box shown, 0 for none
  const char* vrf2;
  const char* after;  // the quantity afterwards
};

// A1 has 10 in stock. With a minimum of 2 only 8 are free, so 9 raises the question and 8 passes.
// A tare of 1.5 brings 10 down to 8.5, just what a minimum of 1.5 leaves free. With packs of 6,
// answering No turns 8 into 6. Below the minimum billable quantity, 2 is raised to 5 and vrf2
// stays empty.
TEST_P(LineEntryTest, ASaleChecksTheFreeStockPacksAndMinimums) {
  const QuantityCase cases[] = {
      {"AboveFreeLessMinimum", "SCORTA_MIN = 2", false, "", "9", ui::vbYes, 744, "1", "9"},
      {"WithinFreeLessMinimum", "SCORTA_MIN = 2", false, "", "8", 0, 0, "0", "8"},
      {"NoMessagesAndNoMinimum", "SCORTA_MIN = 0", true, "", "11", 0, 0, "1", "11"},
      {"TheTareComesOff", "SCORTA_MIN = 1.5", false, "1.5", "10", 0, 0, "0", "10"},
      {"WithoutTare", "SCORTA_MIN = 1.5", false, "", "10", ui::vbYes, 744, "1", "10"},
      {"NotAWholeNumberOfPacks", "QTAPACKS = 6", false, "", "8", ui::vbNo, 244, "0", "6"},
      {"BelowTheMinimumBillable", "MINFATTQTA = 5", false, "", "2", 0, 988, "", "5"},
  };
  for (const QuantityCase& c : cases) {
    SCOPED_TRACE(c.name);
    // All three columns are emptied first, because each case sets only one and would otherwise
    // inherit the limits of the case before.
    articoli->Execute(
        "UPDATE tbArticoli SET SCORTA_MIN = NULL, QTAPACKS = NULL, MINFATTQTA = NULL");
    articoli->Execute(QStringLiteral("UPDATE tbArticoli SET ") + QLatin1String(c.setup) +
                      QStringLiteral(" WHERE NUMERO = 1"));
    core::session().NoMessaggi = c.noMessaggi;
    onDocument(SelectionHost::customerOrder(clienti, {}), "6", [&](frmSeekA& w) {
      ASSERT_EQ(w.DatSeekA->recordset()->field("CODICE").toString(), "A1");
      w.MaskEdBox17->setText(c.tare);
      // The answer has to be queued before the field is left, since the question is raised inside
      // that handler.
      if (c.answer) ui::Dialogs::queueAnswer(c.answer);
      leaveQuantity(w, c.quantity);
      if (c.message)
        EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(c.message)}));
      else
        EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
      // The flag is 1 when the quantity exceeds the free stock, even if NoMessaggi keeps the
      // question from being shown.
      EXPECT_EQ(w.vrf2->text(), c.vrf2);
      EXPECT_EQ(number(w.MaskEdBox1), QString::fromLatin1(c.after).toDouble());
      EXPECT_EQ(w.vrf5->text(), "S");
    });
  }
}

// 50 is far above the 10 in stock less the minimum of 5, so a sale would have raised the question;
// here vrf2 stays 0 and vrf5 reads C, not S.
TEST_P(LineEntryTest, APurchaseNeverAsksForAvailability) {
  articoli->Execute("UPDATE tbArticoli SET SCORTA_MIN = 5 WHERE NUMERO = 1");
  onDocument(SelectionHost::receipt(clienti, {}), "33", [&](frmSeekA& w) {
    leaveQuantity(w, "50");
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
    EXPECT_EQ(w.vrf2->text(), "0");
    EXPECT_EQ(w.vrf5->text(), "C");
    EXPECT_TRUE(w.Cmd1->isEnabled());
    EXPECT_EQ(w.Combo2->count(), 4) << "the supplier price breaks";
  });
}

// Only the RED and XL lot counts, with 3 pieces: 3 pass and 4 raise the question. Matching on
// either variant alone would add another lot of 20 and let 4 through.
TEST_P(LineEntryTest, TwoChosenVariantsCountOnlyTheirLots) {
  articoli->Execute(
      "INSERT INTO tbSituaz (NUMERO, VAR, VAR1, QUANTITA, IMPEGNATO) VALUES "
      "(1, 'RED', 'XL', 3, 0), (1, 'RED', 'S', 20, 0), (1, 'BLUE', 'XL', 20, 0)");
  articoli->Execute("UPDATE tbArticoli SET SCORTA_MIN = 0 WHERE NUMERO = 1");
  core::session().NoMessaggi = false;
  onDocument(SelectionHost::customerOrder(clienti, {}), "6", [&](frmSeekA& w) {
    w.Command2->setText("RED+XL");
    w.Command2->show();
    // A line priced from its cost offers the lots for a choice, here left without one.
    auto closeLots = [] {
      // The modal window holds up the handler until it closes, so the closing is arranged
      // beforehand, and again for each quantity left.
      linestest::whenNextModal<articles::frmSeekSt>([](articles::frmSeekSt& st) { st.close(); });
    };
    closeLots();
    leaveQuantity(w, "3");
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
    EXPECT_EQ(w.vrf2->text(), "0");
    ui::Dialogs::queueAnswer(ui::vbYes);
    closeLots();
    leaveQuantity(w, "4");
    EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(744)}));
    EXPECT_EQ(w.vrf2->text(), "1");
    w.Command2->hide();
  });
}

// The mark-up is taken on the cost: from 80 to 100 is 20 / 80 = 25%. The other way round, 50% over
// 80 gives a price of 120.
TEST_P(LineEntryTest, TheMarkupOverTheCostAndThePriceFromIt) {
  onDocument(SelectionHost::customerOrder(clienti, {{"RICARSCON", 1}}), "6", [&](frmSeekA& w) {
    w.MaskEdBox1->setText("1");
    w.MaskEdBox2->setText("100");
    w.Text5->setText("80");
    w.CalcTot();
    EXPECT_DOUBLE_EQ(number(w.MaskEdBox18), 25);
    // A cost of 0 leaves the mark-up as it is.
    w.Text5->setText("0");
    w.Text5_LostFocus();
    EXPECT_DOUBLE_EQ(number(w.MaskEdBox18), 25);
    // The mark-up typed gives the price over the cost.
    w.Text5->setText("80");
    w.MaskEdBox18->setText("50");
    w.MaskEdBox18_LostFocus();
    EXPECT_DOUBLE_EQ(number(w.MaskEdBox2), 120);
    // The net price follows at once, with no further call of CalcTot.
    EXPECT_DOUBLE_EQ(number(w.MaskEdBox5), 120);
  });
}

// The second unit's name is set in all three cases, so the factor alone decides whether it is
// offered.
TEST_P(LineEntryTest, TheSecondUnitNeedsAFactorOtherThanOne) {
  struct UnitCase {
    const char* name;
    const char* factor;
    int units;
  };
  const UnitCase cases[] = {{"FactorOne", "1", 1}, {"NoFactor", "NULL", 1}, {"FactorTwo", "2", 2}};
  for (const UnitCase& c : cases) {
    SCOPED_TRACE(c.name);
    articoli->Execute(QStringLiteral("UPDATE tbArticoli SET UNITA_MIS2 = 'CF', FATTMOLTP = ") +
                      QLatin1String(c.factor) + QStringLiteral(" WHERE NUMERO = 1"));
    onDocument(SelectionHost::customerOrder(clienti, {}), "6", [&](frmSeekA& w) {
      leaveQuantity(w, "1");
      EXPECT_EQ(w.Combo1->count(), c.units);
      EXPECT_EQ(w.Combo1->isEnabled(), c.units == 2);
      EXPECT_EQ(w.vrf6->text(), QString::number(c.units));
      if (c.units == 2) {
        // The price is converted when the unit changes.
        w.vrf6->setText("1");
        w.MaskEdBox2->setText("10");
        w.Combo1->setCurrentIndex(1);
        // The handler is called directly. Going from unit 1 to unit 2 multiplies the price by the
        // factor, 10 x 2 = 20, and leaves the quantity at 1.
        w.Combo1_Click();
        EXPECT_DOUBLE_EQ(number(w.MaskEdBox2), 20);
        EXPECT_EQ(w.vrf6->text(), "2");
        EXPECT_EQ(w.MaskEdBox1->Text().trimmed(), "1");
      }
    });
  }
}

TEST_P(LineEntryTest, AVariantsFreeStockIsReadFromTheDocumentsDeposit) {
  // Deposit 2 keeps its lots in tbSituaz3; the main deposit's lots do not count.
  articoli->Execute(
      "INSERT INTO tbSituaz3 (NUMERO, VAR, QUANTITA, IMPEGNATO) VALUES (1, 'RED', 3, 0)");
  // These 50 pieces are the trap: if they were counted, 4 would pass without a question instead of
  // exceeding the 3 of deposit 2.
  articoli->Execute(
      "INSERT INTO tbSituaz (NUMERO, VAR, QUANTITA, IMPEGNATO) VALUES (1, 'RED', 50, 0)");
  onDocument(SelectionHost::customerOrder(clienti, {{"DEPOSITO", 2}}), "6", [&](frmSeekA& w) {
    w.Command2->setText("RED");
    w.Command2->show();
    ui::Dialogs::queueAnswer(ui::vbNo);
    leaveQuantity(w, "4");
    EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(744)}));
    // The flag is 1 after a No as well, just as after a Yes in the tests above.
    EXPECT_EQ(w.vrf2->text(), "1");
    w.Command2->hide();
  });
}

// Order 5 belongs to customer 12, whose code ends up in the field's Tag. Reference 9 matches no
// order: the Tag must be emptied, or the line would keep the customer of the previous reference,
// and one box is shown.
TEST_P(LineEntryTest, ATracedOrderReferenceTakesTheOrdersCustomer) {
  core::session().TracOrd = true;
  auto moviment = inst->open(core::session().PathDitta + "MOVIMENT.mdf");
  platform::db::schema::ensureTable(*moviment, "tbMovOC");
  moviment->Execute("INSERT INTO tbMovOC (NUMERO_DOC, CODICE_CF) VALUES (5, 12)");
  onDocument(SelectionHost::supplierOrder(clienti, {}), "7", [&](frmSeekA& w) {
    w.MaskEdBoxOrd->setText("5");
    w.MaskEdBoxOrd_LostFocus();
    EXPECT_EQ(w.MaskEdBoxOrd->Tag(), "12");
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
    w.MaskEdBoxOrd->setText("9");
    w.MaskEdBoxOrd_LostFocus();
    EXPECT_TRUE(w.MaskEdBoxOrd->Tag().isEmpty());
    EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(8) + " (" + core::DizionMsg(1019) + ")"}));
  });
}

// The TEST_P bodies above run only through this instantiation, once for each backend.
ZUMEL_BOTH_BACKENDS(LineEntryTest);

}  // namespace
