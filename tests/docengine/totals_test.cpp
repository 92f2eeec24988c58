// Document totals on both backends: small invoices and orders whose VAT groups, discounts,
// stamp duty, charges, withholding, packages, free goods and CONAI are checked against the
// figures worked out by hand; a document with twelve VAT codes; a 1,000-row invoice with five
// rates against an independent computation; the window totals of one edited row and the
// derived prices of a row.

#include "docengine/totals.h"

#include <gtest/gtest.h>

#include <QVariantMap>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/session/session.h"
#include "core/values/numbers.h"
#include "docengine/controls.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"
#include "tests/support/backend.h"
#include "tests/support/doc_fixture.h"

namespace {

using platform::db::Backend;
using platform::db::Recordset;

// Stamp duty: VAT code 15 at 0%; collection and other charges: code 22 at 22%.
const QVariantMap totalsParams{{"PVALQB", 15}, {"PVALPB", 0},   {"PVALQI", 22},
                               {"PVALPI", 22}, {"PAALQB", 15},  {"PAALQI", 22},
                               {"PAALPI", 22}, {"PVBOLL", "B"}, {"PVINCA", "I"}};

QVariantMap totalsRow(int aliq, double rate, double qty, double vend,
                      const QVariantMap& more = {}) {
  QVariantMap r{{"NUMERO", 1},       {"ALIQCOD", aliq}, {"CODICE_IVA", rate}, {"QUANTITA", qty},
                {"PREZZ_ACQU", 1.0}, {"VALUTA", 1.0},   {"PREZZ_VEND", vend}};
  for (auto it = more.begin(); it != more.end(); ++it) r.insert(it.key(), it.value());
  return r;
}

struct TotalsCase {
  const char* name;
  const char* vrf;
  int mode;
  bool conai;
  QVariantMap header;
  std::vector<QVariantMap> rows;
  double totxxx, totxxx1, totiva, totind;
  std::function<void(Recordset& head)> check;  // further header columns
};

class TotalsDb : public testsupport::DocumentTest {
 protected:
  // Writes the document, totals it and gives back its header, re-read.
  Recordset::Ptr totalled(const TotalsCase& c, double* acq = nullptr) {
    const int kind = QString(c.vrf) == "6" ? 6 : QString(c.vrf) == "12" ? 12 : 10;
    testsupport::DocumentFixture doc(*inst, kind);
    doc.setAccountParams(totalsParams);
    QVariantMap h{{"NUMERO", 1}, {"DATA", "150325"}, {"NUMDEC", 2}};
    for (auto it = c.header.begin(); it != c.header.end(); ++it) h.insert(it.key(), it.value());
    const qlonglong id = doc.addHeader(h);
    doc.addRows(id, c.rows);
    auto head = doc.header(id);
    auto rows = doc.rows(id);
    double mode = c.mode, conai = c.conai ? -1 : 0, iva = 0;
    EXPECT_EQ(docengine::CalcTotMov1(*head, *rows, mode, conai, iva, head->field("BOLLI").Value(),
                                     head->field("INCASSO").Value(), head->field("VARIE").Value(),
                                     head->field("SPEDIZ").Value(), head->field("IMBALLO").Value(),
                                     c.vrf),
              0);
    head->Update();
    if (acq) *acq = mode;
    return doc.header(id);
  }
};

TEST_P(TotalsDb, DocumentsTotalAsWorkedOut) {
  using M = QVariantMap;
  std::vector<QVariantMap> twelve;
  for (int code = 1; code <= 12; ++code) twelve.push_back(totalsRow(100 + code, code, 1, 10));
  const std::vector<TotalsCase> totalsCases = {
      // 100 at 22% and 50 at 10%, 10% off; the stamp duty gets its own group, undiscounted.
      {"TwoRatesDiscountStamp",
       "10",
       0,
       false,
       M{{"SCONTO1", 10}, {"BOLLI", 2}},
       {totalsRow(22, 22, 1, 100), totalsRow(10, 10, 2, 50)},
       137,
       152,
       24.3,
       161.3,
       nullptr},
      {"SecondDiscountWithoutThreshold",
       "10",
       0,
       false,
       M{{"SCONTO", 5}, {"FATTMAGG", 0}},
       {totalsRow(22, 22, 1, 1200)},
       1200,
       1200,
       264,
       1464,
       nullptr},
      {"SecondDiscountBelowThreshold",
       "10",
       0,
       false,
       M{{"SCONTO", 5}, {"FATTMAGG", 1000}},
       {totalsRow(22, 22, 1, 800)},
       800,
       800,
       176,
       976,
       nullptr},
      {"SecondDiscountAboveThreshold",
       "10",
       0,
       false,
       M{{"SCONTO", 5}, {"FATTMAGG", 1000}},
       {totalsRow(22, 22, 1, 1200)},
       1140,
       1200,
       250.8,
       1390.8,
       nullptr},
      {"WithholdingLeavesVatOut",
       "10",
       0,
       false,
       M{{"RITENUTA", 1}},
       {totalsRow(22, 22, 1, 100)},
       100,
       100,
       22,
       100,
       nullptr},
      {"ExcludedRowLeftOut",
       "10",
       0,
       false,
       M{},
       {totalsRow(22, 22, 1, 100), totalsRow(22, 22, 1, 40, M{{"ESCL", 1}})},
       100,
       100,
       22,
       122,
       nullptr},
      {"OrderSkipsDoneRows",
       "6",
       -1,
       false,
       M{},
       {totalsRow(22, 22, 1, 100), totalsRow(22, 22, 1, 40, M{{"RUN", 1}})},
       100,
       100,
       22,
       122,
       nullptr},
      {"OrderCountsClearedRows",
       "6",
       -1,
       false,
       M{},
       {totalsRow(22, 22, 1, 100), totalsRow(22, 22, 1, 40, M{{"RUN", 0}})},
       140,
       140,
       30.8,
       170.8,
       nullptr},
      // The header's VAT code 10 has no charges code: the charges get a group of their own.
      {"ChargesInTheirOwnGroup",
       "10",
       0,
       false,
       M{{"ALIQCOD", 10}, {"INCASSO", 5}},
       {totalsRow(10, 10, 1, 100)},
       105,
       105,
       11.1,
       116.1,
       nullptr},
      // The charges code is the header's and has a group: charges join it after the discount.
      {"ChargesJoinTheHeaderGroup",
       "10",
       0,
       false,
       M{{"ALIQCOD", 22}, {"INCASSO", 3}, {"SPEDIZ", 2}, {"SCONTO1", 10}},
       {totalsRow(22, 22, 1, 100)},
       95,
       105,
       20.9,
       115.9,
       nullptr},
      // Every VAT code gets its group however many there are, expenses included.
      {"TwelveVatCodes", "10", 0, false, M{{"ALIQCOD", 99}, {"BOLLI", 2}, {"INCASSO", 3}}, twelve,
       125, 125, 8.46, 133.46, nullptr},
      // A document of stamp duty alone still carries it in its taxable amount.
      {"StampDutyAlone", "10", 0, false, M{{"BOLLI", 2}}, {}, 2, 2, 0, 2, nullptr},
      {"FreeGoodsAndPackages",
       "10",
       0,
       false,
       M{{"COLLPES1", 1}},
       {totalsRow(22, 22, 3, 30, M{{"OMAG", 1}, {"COLLPES", 1.5}}), totalsRow(22, 22, 2, 0)},
       30,
       30,
       6.6,
       36.6,
       [](Recordset& h) {
         EXPECT_DOUBLE_EQ(h.field("TOTOMAG").toDouble(), 30);
         EXPECT_EQ(h.field("NUMCOLLI").toString(), "3");  // the unpriced row is skipped
         EXPECT_DOUBLE_EQ(h.field("COLLPES").toDouble(), 1.5);
         EXPECT_EQ(h.field("CODICE_PAG").toLongLong(), 0);
       }},
      {"DeliveryNoteCountsUnpricedRows",
       "12",
       0,
       false,
       M{{"COLLPES1", 1}},
       {totalsRow(22, 22, 3, 30, M{{"COLLPES", 1.5}}), totalsRow(22, 22, 2, 0, M{{"COLLPES", 1}})},
       30,
       30,
       6.6,
       36.6,
       [](Recordset& h) {
         EXPECT_EQ(h.field("NUMCOLLI").toString(), "5");
         EXPECT_DOUBLE_EQ(h.field("COLLPES").toDouble(), 2.5);
       }},
      {"ConaiAsked",
       "10",
       0,
       true,
       M{},
       {totalsRow(22, 22, 1, 100, M{{"PREZZ_CONAI", 4}}), totalsRow(10, 10, 1, 50)},
       150,
       150,
       27.88,
       177.88,
       [](Recordset& h) {
         EXPECT_DOUBLE_EQ(h.field("TOTCONAI").toDouble(), 4);
         EXPECT_DOUBLE_EQ(h.field("TOTIVACONAI").toDouble(), 0.88);
         EXPECT_DOUBLE_EQ(h.field("TOTACQ").toDouble(), 2);
       }},
  };
  for (const TotalsCase& c : totalsCases) {
    SCOPED_TRACE(c.name);
    auto head = totalled(c);
    EXPECT_NEAR(head->field("TOTXXX").toDouble(), c.totxxx, 1e-9);
    EXPECT_NEAR(head->field("TOTXXX1").toDouble(), c.totxxx1, 1e-9);
    EXPECT_NEAR(head->field("TOTIVA").toDouble(), c.totiva, 1e-9);
    EXPECT_NEAR(head->field("TOTIND").toDouble(), c.totind, 1e-9);
    if (c.check) c.check(*head);
  }
  EXPECT_TRUE(platform::ui::Dialogs::shown().empty());
}

// A priced row without a VAT code (none or 0) never leaves the totals nor takes another row's
// rate, whichever comes first: it forms a group of its own for code 0, at the rate tbAlqIva
// gives code 0 (no VAT without it).
TEST_P(TotalsDb, RowsWithoutVatCodeFormAGroupOfTheirOwn) {
  using M = QVariantMap;
  const QVariantMap none{{"ALIQCOD", QVariant()}};
  const QVariantMap zero{{"ALIQCOD", 0}};
  struct Case {
    const char* name;
    QVariant zeroRate;  // PERC_IVA of code 0 in tbAlqIva; null: no such code
    std::vector<QVariantMap> rows;
    double totiva, totind;
  };
  const std::vector<Case> cases = {
      {"CodedRowFirst",
       QVariant(),
       {totalsRow(22, 22, 1, 100), totalsRow(0, 10, 1, 50, none)},
       22,
       172},
      {"UncodedRowFirst",
       QVariant(),
       {totalsRow(0, 10, 1, 50, zero), totalsRow(22, 22, 1, 100)},
       22,
       172},
      {"CodeZeroHasARate", 4, {totalsRow(0, 10, 1, 50, none), totalsRow(22, 22, 1, 100)}, 24, 174},
  };
  auto varie = inst->open(core::session().PathAltro + "VARIE.mdf");
  platform::db::schema::ensureTable(*varie, "tbAlqIva");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    varie->Execute("DELETE FROM tbAlqIva WHERE CODICE_IVA = 0");
    if (!k.zeroRate.isNull())
      varie->Execute(
          "INSERT INTO tbAlqIva (CODICE_IVA, TIPO, PERC_IVA, PERC_IND) VALUES (0, 'Zero', ?, 0)",
          {k.zeroRate});
    auto head = totalled({k.name, "10", 0, false, M{}, k.rows, 150, 150, k.totiva, k.totind});
    EXPECT_NEAR(head->field("TOTXXX").toDouble(), 150, 1e-9);
    EXPECT_NEAR(head->field("TOTXXX1").toDouble(), 150, 1e-9);
    EXPECT_NEAR(head->field("TOTIVA").toDouble(), k.totiva, 1e-9);
    EXPECT_NEAR(head->field("TOTIND").toDouble(), k.totind, 1e-9);
  }
  EXPECT_TRUE(platform::ui::Dialogs::shown().empty());
}

// 1,000 rows at five rates, a document discount and stamp duty, against a computation of
// its own: per VAT code the rounded sum, discounted and rounded again, its VAT rounded.
TEST_P(TotalsDb, ThousandRowsMatchAnIndependentComputation) {
  const int codes[] = {4, 5, 10, 22, 7};
  const double rates[] = {4, 5, 10, 22, 0};
  TotalsCase c{"Thousand", "10", 0, false,  QVariantMap{{"SCONTO1", 3.5}, {"BOLLI", 2}}, {}, 0,
               0,          0,    0, nullptr};
  std::map<int, double> sums;
  double goods = 0;
  for (int i = 0; i < 1000; ++i) {
    const int k = (i * 7) % 5;
    const double amount = double((i * 3779) % 100000) / 100.0;  // 0.00 to 999.99
    c.rows.push_back(totalsRow(codes[k], rates[k], 1 + i % 4, amount));
    sums[codes[k]] += amount;
    goods += amount;
  }
  double taxable = 2, gross = 2, vat = 0;
  for (int k = 0; k < 5; ++k) {
    double g = core::Arrotonda(sums[codes[k]], 2);
    g = core::Arrotonda(g - g * 3.5 / 100, 2);
    taxable += g;
    vat += core::Arrotonda(rates[k] * g / 100, 2);
  }
  gross += core::Arrotonda(goods, 2);
  auto head = totalled(c);
  EXPECT_NEAR(head->field("TOTXXX").toDouble(), core::Arrotonda(taxable, 2), 1e-9);
  EXPECT_NEAR(head->field("TOTXXX1").toDouble(), core::Arrotonda(gross, 2), 1e-9);
  EXPECT_NEAR(head->field("TOTIVA").toDouble(), core::Arrotonda(vat, 2), 1e-9);
  EXPECT_NEAR(head->field("TOTIND").toDouble(),
              core::Arrotonda(taxable, 2) + core::Arrotonda(vat, 2), 1e-9);
}

ZUMEL_BOTH_BACKENDS(TotalsDb);

// The expense part on groups of its own: the stamp duty goes into the first free group after
// group 0 and the charges into the next; a document that fills nine groups still gets both.
TEST(TotalsExpenses, ExpensesFindAGroupPastTheNinth) {
  auto head = Recordset::create();
  for (const char* f : {"SCONTO1", "SCONTO", "FATTMAGG", "TOTXXX1", "CAMBIO", "FORZALIQ", "ALIQCOD",
                        "NUMDEC", "COSTOMEDIO", "COSTIVARI"})
    head->appendField(f, platform::db::FieldType::Double);
  head->Open();
  head->AddNew();
  head->field("NUMDEC") = 2;
  head->field("CAMBIO") = 1;
  docengine::AccountParams params{totalsParams};
  docengine::VatGroups groups;
  for (int i = 0; i < 9; ++i) groups.append(docengine::VatGroup{100 + i, 10, 10, 0, 0, 0});
  int stamp = 0, charges = 0;
  bool stampPresent = false, headerPresent = false;
  double gross = 90, other = 0;
  QStringList accounts;
  EXPECT_EQ(docengine::CalcTotSpese(stamp, charges, stampPresent, headerPresent, *head, params,
                                    groups, &accounts, gross, other, 2, 3, 0, 0, 0, "V"),
            0);
  ASSERT_EQ(groups.size(), 11);
  EXPECT_EQ(stamp, 9);
  EXPECT_EQ(charges, 10);
  EXPECT_EQ(groups[9].code, 15);
  EXPECT_DOUBLE_EQ(groups[9].goods, 2);
  EXPECT_EQ(groups[10].code, 22);
  EXPECT_DOUBLE_EQ(groups[10].goods, 3);
  EXPECT_DOUBLE_EQ(gross, 95);
  EXPECT_DOUBLE_EQ(other, -3);
  // Account entries go only to the groups of the account tables (below 7).
  EXPECT_TRUE(accounts.isEmpty());
}

// The window totals while one row is edited, on boxes and a grid row of the test's own.
class TotalsBox : public docengine::TextBox {
 public:
  explicit TotalsBox(QString t) : value(std::move(t)) {}
  QString text() const override { return value; }
  void setText(const QString& t) override { value = t; }
  QString value;
};
class TotalsGridRow : public docengine::GridRow {
 public:
  std::map<int, QString> cells;
  QString cellText(int column) const override {
    auto it = cells.find(column);
    return it == cells.end() ? QString() : it->second;
  }
};

TEST(TotalsWindow, OneEditedRowMovesTheBoxes) {
  core::session().NumDec = 2;
  auto head = Recordset::create();
  for (const char* f : {"TOTXXX1", "SCONTO1", "SCONTO", "FATTMAGG", "NUMDEC"})
    head->appendField(f, platform::db::FieldType::Double);
  head->Open();
  head->AddNew();
  head->field("TOTXXX1") = 300;
  head->field("NUMDEC") = 2;
  auto rows = Recordset::create();
  for (const char* f : {"ESCL", "VALUTA", "CODICE_IVA"})
    rows->appendField(f, platform::db::FieldType::Double);
  rows->Open();
  for (int i = 0; i < 2; ++i) {
    rows->AddNew();
    rows->field("ESCL") = 0;
    rows->field("VALUTA") = 1;
    rows->field("CODICE_IVA") = 22;
    rows->Update();
  }
  // The row went from 2 x 50 = 100 to 3 x 50 = 150.
  TotalsGridRow grid;
  grid.cells = {{5, "3"}, {8, "50"}, {14, "150"}, {15, "22"}};
  TotalsBox acq(""), taxable("300"), vat("66"), total("366");
  docengine::CalcTotMov(14, 8, 15, 2, 50, 100, grid, *head, *rows, acq, taxable, vat, total);
  EXPECT_DOUBLE_EQ(core::CDblNum(acq.value, nullptr), 50);
  EXPECT_DOUBLE_EQ(core::CDblNum(taxable.value, nullptr), 350);
  EXPECT_DOUBLE_EQ(core::CDblNum(vat.value, nullptr), 77);
  EXPECT_DOUBLE_EQ(core::CDblNum(total.value, nullptr), 427);
  // An excluded row changes nothing.
  rows->field("ESCL") = 1;
  docengine::CalcTotMov(14, 8, 15, 2, 50, 100, grid, *head, *rows, acq, taxable, vat, total);
  EXPECT_DOUBLE_EQ(core::CDblNum(taxable.value, nullptr), 350);
}

// Derived prices of a row by factor mode and quantity factor.
TEST(TotalsRowPrices, DerivedPricesFollowTheFactorMode) {
  struct RowPriceCase {
    const char* name;
    int noFatMlt;
    bool dcCalc;
    double qty;
    double vend, scont;
  };
  // List price 10, 10% off, factor 2: net price 9.
  const std::vector<RowPriceCase> rowPriceCases = {
      {"Mode4QuantityFactor", 4, true, 3, 18, 9},   {"Mode4Plain", 4, false, 3, 18, 18},
      {"Mode0Plain", 0, false, 3, 27, 9},           {"Mode0QuantityFactor", 0, true, 3, 27, 9},
      {"Mode1NetTimesFactor", 1, false, 3, 54, 18}, {"Mode6ListTimesFactor", 6, false, 1, 18, 18},
  };
  core::Session& s = core::session();
  s.NumDecD = 2;
  s.NumDec = 2;
  for (const RowPriceCase& c : rowPriceCases) {
    SCOPED_TRACE(c.name);
    s.NoFatMlt = c.noFatMlt;
    s.DcCalc = c.dcCalc;
    auto rows = Recordset::create();
    for (const char* f :
         {"PREZZ_ACQU", "VALUTA", "SCON_RICAR", "SCONTO1", "SCONTO2", "FATMLT1", "PREZZ_VEND",
          "PREZZ_SCONT", "PREZZ_IVATO", "PREZZ_SCRC", "PREZZ_ORIG", "CODICE_IVA"})
      rows->appendField(f, platform::db::FieldType::Double);
    rows->Open();
    rows->AddNew();
    rows->field("PREZZ_ACQU") = 10;
    rows->field("VALUTA") = 1;
    rows->field("SCON_RICAR") = 10;
    rows->field("FATMLT1") = 2;
    rows->field("CODICE_IVA") = 10;
    docengine::CalcTotMovRR(0, *rows, c.qty, true);
    EXPECT_DOUBLE_EQ(rows->field("PREZZ_VEND").toDouble(), c.vend);
    EXPECT_DOUBLE_EQ(rows->field("PREZZ_SCONT").toDouble(), c.scont);
    EXPECT_DOUBLE_EQ(rows->field("PREZZ_IVATO").toDouble(), core::Arrotonda(c.vend * 1.1, 2));
    EXPECT_DOUBLE_EQ(rows->field("PREZZ_ORIG").toDouble(), 10);
  }
  s.NoFatMlt = 0;
  s.DcCalc = false;
}

}  // namespace
