// A delivery note in another currency on both backends: the exchange rate and decimals taken
// from the currency, the totals rounded to the currency's decimals, and the company amounts
// (currency amount times the rate, to the company's decimals).

#include <gtest/gtest.h>

#include <QVariantMap>
#include <vector>

#include "core/session/session.h"
#include "docengine/prices.h"
#include "docengine/totals.h"
#include "platform/db/recordset.h"
#include "tests/support/backend.h"
#include "tests/support/doc_fixture.h"

namespace {

using platform::db::Recordset;

class CurrencyDb : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    if (IsSkipped()) return;
    core::session().NumDec = 2;
    const QString varie = core::session().PathAltro + "VARIE.mdf";
    auto cn = inst->open(varie);
    for (const char* sql :
         {"INSERT INTO tbValute (XXX, DECIMALI, EXTRAEURO) VALUES ('DOLLARO', 3, 0.9)",
          "INSERT INTO tbValute (XXX, DECIMALI, EXTRAEURO) VALUES ('YEN', 0, 0.0062)",
          "INSERT INTO tbValute (XXX, DECIMALI, EXTRAEURO) VALUES ('LIRA', 0, 0)"})
      cn->Execute(sql);
    varieCs = inst->connectionString(varie);
  }
  QString varieCs;
};

// Two rows at 22% and 10% whose amounts carry four decimals; the first row's purchase price
// counts twice (its factor VALUTA is 2).
TEST_P(CurrencyDb, DeliveryNoteInAnotherCurrency) {
  struct CurrencyCase {
    const char* name;
    const char* currency;
    double cambio;
    int numdec;
    double totxxx, totiva, totind;
    double companyTotal;
  };
  const std::vector<CurrencyCase> currencyCases = {
      {"DollarsToThreeDecimals", " DOLLARO ", 0.9, 3, 120.581, 24.113, 144.694, 130.22},
      // Currency names compare without regard to case.
      {"NameInSmallLetters", "dollaro", 0.9, 3, 120.581, 24.113, 144.694, 130.22},
      {"YenInWholeUnits", "YEN", 0.0062, 0, 120, 24, 144, 0.89},
      // A currency without a rate keeps the rate the document had.
      {"RateZeroKeepsTheRate", "LIRA", 1, 0, 120, 24, 144, 144},
      {"UnknownCurrencyKeepsCompanyDecimals", "FRANCO", 1, 2, 120.58, 24.11, 144.69, 144.69},
      {"NoCurrency", "", 1, 2, 120.58, 24.11, 144.69, 144.69},
  };
  testsupport::DocumentFixture doc(*inst, 12);
  doc.setAccountParams({{"PVALQB", 15}, {"PVALPB", 0}, {"PVALQI", 22}, {"PVALPI", 22}});
  int number = 0;
  for (const CurrencyCase& c : currencyCases) {
    SCOPED_TRACE(c.name);
    // The counterparty picker sets the company's decimals and rate 1, then the currency's.
    const qlonglong id = doc.addHeader({{"NUMERO", ++number},
                                        {"DATA", "150325"},
                                        {"VALUTA", QString(c.currency).trimmed()},
                                        {"NUMDEC", core::session().NumDec},
                                        {"CAMBIO", 1}});
    doc.addRows(id, {{{"ALIQCOD", 22},
                      {"CODICE_IVA", 22},
                      {"QUANTITA", 1},
                      {"PREZZ_ACQU", 50},
                      {"VALUTA", 2},
                      {"PREZZ_VEND", 100.4567}},
                     {{"ALIQCOD", 10},
                      {"CODICE_IVA", 10},
                      {"QUANTITA", 2},
                      {"PREZZ_ACQU", 8},
                      {"VALUTA", 1},
                      {"PREZZ_VEND", 20.1237}}});
    auto head = doc.header(id);
    auto rows = doc.rows(id);
    EXPECT_FALSE(docengine::GestValuteDoc(c.currency, *head, varieCs));
    double acq = 0, conai = 0, iva = 0;
    ASSERT_EQ(docengine::CalcTotMov1(*head, *rows, acq, conai, iva, QVariant(), QVariant(),
                                     QVariant(), QVariant(), QVariant(), "12"),
              0);
    head->Update();
    auto saved = doc.header(id);
    EXPECT_DOUBLE_EQ(saved->field("CAMBIO").toDouble(), c.cambio);
    EXPECT_EQ(saved->field("NUMDEC").toLongLong(), c.numdec);
    EXPECT_NEAR(saved->field("TOTXXX").toDouble(), c.totxxx, 1e-9);
    EXPECT_NEAR(saved->field("TOTIVA").toDouble(), c.totiva, 1e-9);
    EXPECT_NEAR(saved->field("TOTIND").toDouble(), c.totind, 1e-9);
    EXPECT_NEAR(saved->field("TOTACQ").toDouble(), 116, 1e-9);
    EXPECT_NEAR(iva, c.totiva, 1e-9);
    EXPECT_NEAR(docengine::companyAmount(*saved, saved->field("TOTIND").toDouble()), c.companyTotal,
                1e-9);
  }
  EXPECT_TRUE(platform::ui::Dialogs::shown().empty());
}

ZUMEL_BOTH_BACKENDS(CurrencyDb);

}  // namespace
