#pragma once
// The company's accounting as a new installation writes it: the chart, the posting causes and
// parameters over the VAT codes of the stamp duty (15) and the charges (22), and four sales VAT
// registers. Empty when set up, else what failed.

#include <QString>
#include <QVariantMap>

#include "accounting/installation.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "tests/support/doc_fixture.h"

namespace testsupport {

inline QString setUpCompanyJournal(platform::db::Connection& contab) {
  for (const char* t : {"tbPConti", "tbCaus", "tbCauss", "tbVincoli", "tbRegistri"})
    platform::db::schema::ensureTable(contab, t);
  QVariantMap vat;
  for (const QString side : {"PV", "PA"})
    vat.insert(
        {{side + "ALQB", 15}, {side + "ALPB", 0.0}, {side + "ALQI", 22}, {side + "ALPI", 22.0}});
  insertRow(contab, "tbVincoli", vat);
  for (int n = 1; n <= 4; ++n) insertRow(contab, "tbRegistri", {{"REGIVA", n}, {"TIPO", "V"}});
  return accounting::installAccounting(contab);
}

}  // namespace testsupport
