// Price helpers, weights and packages on rows and headers made in memory; the CONAI data of
// a row and the currency of a document on both backends.

#include "docengine/prices.h"

#include <gtest/gtest.h>

#include <QVariantMap>
#include <memory>
#include <vector>

#include "core/session/session.h"
#include "core/values/numbers.h"
#include "docengine/controls.h"
#include "docengine/schema.h"
#include "docengine/weights.h"
#include "docengine/windowcontrols.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "tests/support/backend.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/widgets.h"

namespace {

using platform::db::Backend;
using platform::db::FieldType;
using platform::db::Recordset;

// A one-row recordset in memory with these fields and values.
Recordset::Ptr pricesRow(const QVariantMap& values, FieldType type = FieldType::Double) {
  // Fields must be appended before Open, because the recordset's columns are fixed once it is
  // open. They all get the same type, so a row that mixes texts and numbers has to be made as
  // Text. A null QVariant still creates its column, which lets a test tell an empty value from a
  // missing column. AddNew and Update leave the row stored and current, so callers can read and
  // write its fields directly.
  auto rs = Recordset::create();
  for (auto it = values.begin(); it != values.end(); ++it) rs->appendField(it.key(), type);
  rs->Open();
  rs->AddNew();
  for (auto it = values.begin(); it != values.end(); ++it) rs->field(it.key()) = it.value();
  rs->Update();
  return rs;
}

TEST(PricesHelpers, FactorsVatAndExchangeTexts) {
  // The session is shared by the whole process, so the test sets the decimals itself and does not
  // depend on what ran before it.
  core::session().NumDec = 2;
  EXPECT_DOUBLE_EQ(docengine::ElabFatMlt6(10, 1.5), 15);
  // A null or negative factor leaves the amount as it is: 10 stays 10 for both, while 1.5 gives
  // 15.
  EXPECT_DOUBLE_EQ(docengine::ElabFatMlt6(10, QVariant()), 10);
  EXPECT_DOUBLE_EQ(docengine::ElabFatMlt6(10, -2), 10);
  EXPECT_DOUBLE_EQ(docengine::ElabFatMlt6(0, 3), 0);
  // The first argument selects the operation on 100 at 22 percent: 0 adds the VAT (122), 1 takes
  // it off (78) and 2 gives 0.
  EXPECT_DOUBLE_EQ(docengine::CalcTotIvato(0, 100, 22, 2), 122);
  EXPECT_DOUBLE_EQ(docengine::CalcTotIvato(1, 100, 22, 2), 78);
  EXPECT_DOUBLE_EQ(docengine::CalcTotIvato(2, 100, 22, 2), 0);
  // Every rate has its VAT, not only the six of the fixed divisors.
  struct ScorpCase {
    double rate, amount, vat;
  };
  // The amount includes the VAT and the result is the part that is VAT, amount * rate / (100 +
  // rate): 122 * 22 / 122 = 22. A rate of 0 gives 0. The division is inexact in floating point, so
  // the check allows a small tolerance.
  for (const ScorpCase& c : {ScorpCase{22, 122, 22}, ScorpCase{7, 107, 7}, ScorpCase{4, 104, 4},
                             ScorpCase{8.5, 108.5, 8.5}, ScorpCase{0, 50, 0}}) {
    SCOPED_TRACE(c.rate);
    EXPECT_NEAR(docengine::CalcScorp(c.rate, c.amount), c.vat, 1e-9);
  }
  struct ValDecCase {
    double amount;
    const char* kind;
    int decimals;
    const char* text;
  };
  // Two decimals are the minimum: 0 with three decimals prints 0.00 and 7.25 with none stays 7.25,
  // while 1234.5678 with three becomes 1234.568. A negative amount keeps its sign with an empty
  // kind, but TD04 prints it without one, so -12.3 becomes 12.30.
  for (const ValDecCase& c :
       {ValDecCase{0.5, "", 2, "0.50"}, ValDecCase{-0.5, "", 2, "-0.50"},
        ValDecCase{-12.3, "TD04", 2, "12.30"}, ValDecCase{0, "", 3, "0.00"},
        ValDecCase{1234.5678, "", 3, "1234.568"}, ValDecCase{7.25, "", 0, "7.25"}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(docengine::ElabValDec(c.amount, c.kind, c.decimals), c.text);
  }
}

TEST(PricesHelpers, WholeUnitsAndThousands) {
  struct UnitCase {
    int valutaCod;
    double amount, rounded;
  };
  // Code 6 rounds to whole units and code 3 to whole thousands, with halves going up: 2.5 gives 3
  // and 12500 gives 13000, where rounding halves to even would give 2 and 12000. The thousands are
  // rounded in a single step: 12499.6 gives 12000, whereas rounding it to units first would make
  // it 12500 and then 13000.
  for (const UnitCase& c :
       {UnitCase{6, 2.5, 3}, UnitCase{6, 2.4, 2}, UnitCase{6, 0, 0}, UnitCase{3, 12499.6, 12000},
        UnitCase{3, 12500, 13000}, UnitCase{3, 12000.4, 12000}, UnitCase{3, -12600, -13000}}) {
    SCOPED_TRACE(c.amount);
    core::session().ValutaCod = c.valutaCod;
    // ArrotUnita both returns the rounded value and writes it back into its argument, so it needs
    // a variable of its own; the case itself is const.
    double a = c.amount;
    EXPECT_DOUBLE_EQ(docengine::ArrotUnita(a), c.rounded);
    EXPECT_DOUBLE_EQ(a, c.rounded);
  }
  core::session().ValutaCod = 6;
}

// The value starts as "x", so a box that GestScont never wrote cannot pass for one it set to 0.
class PricesBox : public docengine::TextBox {
 public:
  QString value = "x";
  QString text() const override { return value; }
  void setText(const QString& t) override { value = t; }
};

// The price list chosen on the article-selection window shows its price and discounts; a
// discount the article does not have shows 0.
TEST(PricesHelpers, PriceListsShowTheirPriceAndDiscounts) {
  // The dialogs stay scripted for the whole loop, so the message of the reported case can be
  // counted through shown(). The stopScript at the end must match this call, or later tests would
  // inherit the scripted state.
  platform::ui::Dialogs::startScript();
  platform::ui::Dialogs::clearShown();
  // The column names follow the list number irregularly. List 1 uses PREZZ_LIST and SCONTO, and
  // list 2 uses PREZZ_LIS2 and SCONTO2. The second and third discounts are SCONTO with 199 + n and
  // 203 + n, so list 3 reads SCONTO202 and SCONTO206. List 0 takes its price from PREZZ_VEN1.
  QVariantMap values{
      {"PREZZ_VEN1", 10}, {"PREZZ_LIST", 20}, {"SCONTO", 5},  {"SCONTO200", QVariant()},
      {"SCONTO204", 3},   {"PREZZ_LIS2", 30}, {"SCONTO2", 2}, {"SCONTO201", 4},
      {"SCONTO205", 6},   {"PREZZ_LIS3", 40}, {"SCONTO3", 7}, {"SCONTO202", 8},
      {"SCONTO206", 9}};
  auto article = pricesRow(values);
  struct ListCase {
    const char* name;
    int list;
    double price, d1, d2, d3;
    bool reported;
  };
  // Two cases end in zeros for different reasons: list -1 is accepted silently, while list 5 has
  // no columns in this article and must also raise one message.
  for (const ListCase& c :
       {ListCase{"ListZeroHasNoDiscounts", 0, 10, 0, 0, 0, false},
        ListCase{"ListOneNullDiscountIsZero", 1, 20, 5, 0, 3, false},
        ListCase{"ListTwo", 2, 30, 2, 4, 6, false}, ListCase{"ListThree", 3, 40, 7, 8, 9, false},
        ListCase{"NegativeListShowsZeros", -1, 0, 0, 0, 0, false},
        ListCase{"ListWithoutColumnsIsReported", 5, 0, 0, 0, 0, true}}) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so the count below covers this call alone.
    platform::ui::Dialogs::clearShown();
    PricesBox price, d1, d2, d3;
    // The boxes go in a fixed order: the price, then the first, second and third discount. The
    // expected texts pass through CStrNum too, so the comparison does not depend on how numbers
    // are written.
    docengine::GestScont({&price, &d1, &d2, &d3}, *article, c.list);
    EXPECT_EQ(price.value, core::CStrNum(c.price));
    EXPECT_EQ(d1.value, core::CStrNum(c.d1));
    EXPECT_EQ(d2.value, core::CStrNum(c.d2));
    EXPECT_EQ(d3.value, core::CStrNum(c.d3));
    EXPECT_EQ(platform::ui::Dialogs::shown().size(), c.reported ? 1u : 0u);
  }
  platform::ui::Dialogs::stopScript();
}

// The price boxes of a window take the list's price and discounts.
TEST(PricesHelpers, PriceListFillsTheWindowsMaskedBoxes) {
  platform::ui::MaskEdBox price(nullptr, "MaskEdBox2"), d1(nullptr, "MaskEdBox3"),
      d2(nullptr, "MaskEdBox9"), d3(nullptr, "MaskEdBox12");
  docengine::MaskedTextBox b2(&price), b3(&d1), b9(&d2), b12(&d3);
  // List 4 continues the numbering with SCONTO203 and SCONTO207; the null SCONTO203 must show as
  // 0.
  auto article = pricesRow(
      {{"PREZZ_LIS4", 12.5}, {"SCONTO4", 1}, {"SCONTO203", QVariant()}, {"SCONTO207", 2}});
  docengine::GestScont({&b2, &b3, &b9, &b12}, *article, 4);
  EXPECT_EQ(price.Text(), core::CStrNum(12.5));
  EXPECT_EQ(d1.Text(), core::CStrNum(1));
  EXPECT_EQ(d2.Text(), core::CStrNum(0));
  EXPECT_EQ(d3.Text(), core::CStrNum(2));
}

// Packages and weights of a row added to and taken from a header.
TEST(PricesWeights, RowsAddAndRemovePackagesAndWeights) {
  core::session().IsoPaese = "US";  // the point as decimal separator in the texts
  struct WeightCase {
    const char* name;
    int collpes1;
    const char* sign;
    double qty;
    QVariantMap article;
    const char* numcolli;
    const char* peso;
    const char* tara;
  };
  // Each total is the quantity times the article's weight. With a tare, PESO is 3 * (2 + 0.5) =
  // 7.50; without one it comes from the gross weight, 3 * 2.2 = 6.60. The header's TARA receives
  // the net weight, 3 * 2 = 6.00, in both cases. With COLLPES1 at 0 the texts stay empty.
  const std::vector<WeightCase> weightCases = {
      {"NetAndTare",
       1,
       "+",
       3,
       {{"PESONETTO", 2}, {"TARA", 0.5}, {"PESOLORDO", 0}},
       "3.00",
       "7.50",
       "6.00"},
      {"GrossWeightWithoutTare",
       1,
       "+",
       3,
       {{"PESONETTO", 2}, {"TARA", 0}, {"PESOLORDO", 2.2}},
       "3.00",
       "6.60",
       "6.00"},
      {"NotComputedIgnoresRows",
       0,
       "+",
       3,
       {{"PESONETTO", 2}, {"TARA", 0.5}, {"PESOLORDO", 0}},
       "",
       "",
       ""},
  };
  for (const WeightCase& c : weightCases) {
    SCOPED_TRACE(c.name);
    auto texts = Recordset::create();
    for (const char* f : {"NUMCOLLI", "PESO", "TARA", "COLLPES1"}) texts->appendField(f);
    texts->Open();
    texts->AddNew();
    texts->field("COLLPES1") = c.collpes1;
    auto article = pricesRow(c.article);
    double q = c.qty;
    docengine::AggiornaPesoTara(c.sign, *texts, *article, q);
    EXPECT_EQ(texts->field("NUMCOLLI").toString(), c.numcolli);
    EXPECT_EQ(texts->field("PESO").toString(), c.peso);
    EXPECT_EQ(texts->field("TARA").toString(), c.tara);
    // The case that computed nothing has no totals to take off again.
    if (QString(c.numcolli).isEmpty()) continue;
    // The same row taken off again.
    q = c.qty;
    // The quantity is set again before this call, so the result does not depend on what the first
    // call left in q. Zero is written as ".00", without a leading digit.
    docengine::AggiornaPesoTara("-", *texts, *article, q);
    EXPECT_EQ(texts->field("NUMCOLLI").toString(), ".00");
    EXPECT_EQ(texts->field("PESO").toString(), ".00");
  }
  // A document's weights copied over (quantity -3) apply whatever COLLPES1 says.
  auto texts = Recordset::create();
  for (const char* f : {"NUMCOLLI", "PESO", "TARA", "COLLPES1"}) texts->appendField(f);
  texts->Open();
  texts->AddNew();
  texts->field("COLLPES1") = "0";
  auto other = Recordset::create();
  for (const char* f : {"NUMCOLLI", "PESO", "TARA"}) other->appendField(f);
  other->Open();
  other->AddNew();
  other->field("NUMCOLLI") = "4";
  other->field("PESO") = "12.5";
  other->field("TARA") = "10";
  double q = -3;
  // Here -3 is a marker and not a factor: 4, 12.5 and 10 arrive whole, only formatted to two
  // decimals. The source record has a header's columns instead of an article's.
  docengine::AggiornaPesoTara("+", *texts, *other, q);
  EXPECT_EQ(texts->field("NUMCOLLI").toString(), "4.00");
  EXPECT_EQ(texts->field("PESO").toString(), "12.50");
  EXPECT_EQ(texts->field("TARA").toString(), "10.00");
  // Puts back the country that later tests expect. The checks above are EXPECTs, which do not stop
  // the test, so a failed one still reaches this line.
  core::session().IsoPaese = "IT";
}

TEST(PricesWeights, WeightUnitsFollowTheirRatios) {
  struct UnitRatioCase {
    const char* from;
    const char* to;
    double factor;
  };
  // The factor turns a weight in the first unit into the second, so tonnes to grams is 1000 *
  // 1000. Litres count as kilograms one to one.
  for (const UnitRatioCase& c :
       {UnitRatioCase{"GR.", "KG.", 0.001}, UnitRatioCase{"TON.", "KG.", 1000},
        UnitRatioCase{"Q.LI", "KG.", 100}, UnitRatioCase{"KG.", "Q.LI", 0.01},
        UnitRatioCase{"TON.", "GR.", 1000000}, UnitRatioCase{"LT.", "KG.", 1}}) {
    SCOPED_TRACE(std::string(c.from) + c.to);
    EXPECT_NEAR(docengine::weightUnitFactor(c.from, c.to), c.factor, 1e-12);
  }
  auto article = Recordset::create();
  for (const char* f : {"UNITA_MISP", "PESONETTO", "TARA"}) article->appendField(f);
  article->Open();
  article->AddNew();
  article->field("UNITA_MISP") = "GR.";
  article->field("PESONETTO") = 500;
  article->field("TARA") = 100;
  double net = 1, tare = 0;
  // The weights are added to what net and tare already hold: 1 + 500 * 0.001 = 1.5 and 0 + 100 *
  // 0.001 = 0.1.
  docengine::CalcolaPesoTara("KG.", net, tare, *article);
  EXPECT_NEAR(net, 1.5, 1e-12);
  EXPECT_NEAR(tare, 0.1, 1e-12);
  // With the country set to US the article's weight is added unconverted, so the same 500 takes
  // net from 1.5 to 501.5.
  core::session().IsoPaese = "US";
  docengine::CalcolaPesoTara("KG.", net, tare, *article);
  EXPECT_NEAR(net, 501.5, 1e-12);
  core::session().IsoPaese = "IT";
}

class PricesDb : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // A skip in the base SetUp returns only from that function, so this one has to check for it
    // before going on.
    if (IsSkipped()) return;
    core::session().NumDec = 2;
  }
};

// Kilograms subject to the contribution per weight unit, with the customer's exemption
// before the header's.
TEST_P(PricesDb, ConaiDataOfARow) {
  auto anniCn = inst->open(core::session().PathDitta + "ANNI.mdf");
  anniCn->Execute("INSERT INTO tbCnMateriali (CODMAT, CONTRIBUTO) VALUES (3, 20)");
  anniCn->Execute("INSERT INTO tbCnCliEsen (CODICE_CF, CODMATCONAI, ESENCONAI) VALUES (7, 3, 40)");
  struct ConaiCase {
    const char* name;
    const char* unit;
    double weight;
    int customer;
    double headerExemption;
    double pesoNetto, quantitaConai, prezzConai;
  };
  // PESONETTO becomes the weight of one piece in kilograms, QUANTITACONAI that weight times the
  // quantity of 10 less the exemption, and PREZZ_CONAI the result times 20 / 1000. For customer 7:
  // 2 * 10 = 20, less 40 percent is 12, and 12 * 0.02 = 0.24; the header's 10 percent is ignored.
  // Customer 1 has no exemption of its own, so the header's applies: 18 and 0.36.
  const std::vector<ConaiCase> conaiCases = {
      {"Kilograms", "KG.", 2, 1, 0, 2, 20, 0.4},
      {"Grams", "GR.", 500, 1, 0, 0.5, 5, 0.1},
      {"Tonnes", "TON.", 0.002, 1, 0, 2, 20, 0.4},
      {"Quintals", "Q.LI", 0.05, 1, 0, 5, 50, 1},
      {"CustomerExemptionFirst", "KG.", 2, 7, 10, 2, 12, 0.24},
      {"HeaderExemption", "KG.", 2, 1, 10, 2, 18, 0.36},
      {"KilogramsOfNothing", "KG.", 0, 1, 0, 0, 0, 0},
  };
  for (const ConaiCase& c : conaiCases) {
    SCOPED_TRACE(c.name);
    auto anni = Recordset::create();
    anni->Open("SELECT * FROM tbCnMateriali", anniCn);
    // Made as Text because the code and the unit are texts and pricesRow gives every field one
    // type; the numbers are then stored as texts too.
    auto article = pricesRow({{"CODICE", "ART1"},
                              {"SOGGCONAI", 1},
                              {"CODMATCONAI", 3},
                              {"PESONETTO", c.weight},
                              {"UNITA_MISP", c.unit}},
                             FieldType::Text);
    auto head =
        pricesRow({{"SOGGCONAI", 1}, {"CODICE_CF", c.customer}, {"ESENCONAI", c.headerExemption}});
    auto row = pricesRow({{"QUANTITA", 10},
                          {"PESONETTO", 0},
                          {"CONTRIBCONAI", 0},
                          {"QUANTITACONAI", 0},
                          {"PREZZ_CONAI", 0}});
    docengine::ElabConai(anni, *article, *head, *row);
    EXPECT_NEAR(row->field("PESONETTO").toDouble(), c.pesoNetto, 1e-9);
    EXPECT_NEAR(row->field("QUANTITACONAI").toDouble(), c.quantitaConai, 1e-9);
    EXPECT_NEAR(row->field("PREZZ_CONAI").toDouble(), c.prezzConai, 1e-9);
  }
  // A zero weight in kilograms is valid and gives zeros without a message, unlike a zero weight in
  // another unit, which the next test covers.
  EXPECT_TRUE(platform::ui::Dialogs::shown().empty());
}

// An article weighed in another unit without its weight: the box names it and the row keeps
// what it had.
TEST_P(PricesDb, ConaiWithoutWeightNamesTheArticle) {
  // The expected message is put together from these two dictionary texts and the article's code.
  openDictionary({{629, "Peso mancante"}, {1099, "Articolo"}});
  auto anniCn = inst->open(core::session().PathDitta + "ANNI.mdf");
  anniCn->Execute("INSERT INTO tbCnMateriali (CODMAT, CONTRIBUTO) VALUES (3, 20)");
  auto anni = Recordset::create();
  anni->Open("SELECT * FROM tbCnMateriali", anniCn);
  auto article = pricesRow({{"CODICE", "ART9"},
                            {"SOGGCONAI", 1},
                            {"CODMATCONAI", 3},
                            {"PESONETTO", 0},
                            {"UNITA_MISP", "GR."}},
                           FieldType::Text);
  auto head = pricesRow({{"SOGGCONAI", 1}, {"CODICE_CF", 1}, {"ESENCONAI", 0}});
  // The row starts with values other than zero, so a row left alone can be told from one that was
  // recalculated to 0.
  auto row = pricesRow({{"QUANTITA", 10},
                        {"PESONETTO", 7},
                        {"CONTRIBCONAI", 1},
                        {"QUANTITACONAI", 70},
                        {"PREZZ_CONAI", 1.4}});
  docengine::ElabConai(anni, *article, *head, *row);
  EXPECT_EQ(testsupport::boxTexts(), QStringList{"Peso mancante (Articolo/CONAI: ART9)"});
  EXPECT_DOUBLE_EQ(row->field("PESONETTO").toDouble(), 7);
  EXPECT_DOUBLE_EQ(row->field("QUANTITACONAI").toDouble(), 70);
  EXPECT_DOUBLE_EQ(row->field("PREZZ_CONAI").toDouble(), 1.4);
}

TEST_P(PricesDb, DocumentTakesItsCurrencysRateAndDecimals) {
  auto varie = inst->open(core::session().PathAltro + "VARIE.mdf");
  varie->Execute("INSERT INTO tbValute (XXX, DECIMALI, EXTRAEURO) VALUES ('DOLLARO', 3, 1.08)");
  const QString cs = inst->connectionString(core::session().PathAltro + "VARIE.mdf");
  auto head = pricesRow({{"CAMBIO", 1}, {"NUMDEC", 2}});
  // The spaces around the name are ignored when the currency is looked up. The result is false
  // here and also for the empty and unknown names below, so it does not tell whether the currency
  // was found; the header's fields do.
  EXPECT_FALSE(docengine::GestValuteDoc(" DOLLARO ", *head, cs));
  EXPECT_DOUBLE_EQ(head->field("CAMBIO").toDouble(), 1.08);
  EXPECT_EQ(head->field("NUMDEC").toLongLong(), 3);
  auto other = pricesRow({{"CAMBIO", 1}, {"NUMDEC", 2}});
  EXPECT_FALSE(docengine::GestValuteDoc("", *other, cs));
  // An empty or unknown currency leaves the header's rate of 1 and its 2 decimals untouched.
  EXPECT_FALSE(docengine::GestValuteDoc("YEN", *other, cs));
  EXPECT_DOUBLE_EQ(other->field("CAMBIO").toDouble(), 1);
  EXPECT_EQ(other->field("NUMDEC").toLongLong(), 2);
}

// The TEST_P cases run only through this instantiation. The PricesHelpers and PricesWeights tests
// are plain TESTs and run once, without a database.
ZUMEL_BOTH_BACKENDS(PricesDb);

}  // namespace
