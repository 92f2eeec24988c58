// The company that conversions run on, built on both backends: its stock totals are the sums
// of its parcels, its parcels' commitments and orders the sums of their dated rows, which
// belong to its open documents, and two snapshots of an untouched company are equal.

#include "tests/support/conversion_fixture.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/backend.h"
#include "tests/support/doc_fixture.h"

namespace {

using testsupport::ConversionCompany;

class ConversionCompanyTest : public testsupport::DocumentTest {};

// "NUMERO/sum of QUANTITA/sum of ORDINATO/sum of IMPEGNATO" per article of a statement.
QStringList stockSums(platform::db::Connection& cn, const QString& sql) {
  QSqlQuery q = cn.exec(sql);
  QStringList out;
  while (q.next())
    out << QStringList{q.value(0).toString(), QString::number(q.value(1).toDouble()),
                       QString::number(q.value(2).toDouble()),
                       QString::number(q.value(3).toDouble())}
               .join('/');
  return out;
}

TEST_P(ConversionCompanyTest, StockAgreesWithParcelsAndOpenDocuments) {
  ConversionCompany c(*inst);
  for (const char* suffix : {"", "2"}) {
    SCOPED_TRACE(std::string("deposit suffix '") + suffix + "'");
    const QString s = QString::fromLatin1(suffix);
    EXPECT_EQ(stockSums(*c.articoli, "SELECT NUMERO, QUANTITA, ORDINATO, IMPEGNATO FROM tbArt" + s +
                                         " ORDER BY NUMERO"),
              stockSums(*c.articoli,
                        "SELECT NUMERO, SUM(QUANTITA), SUM(ORDINATO), SUM(IMPEGNATO) "
                        "FROM tbSituaz" +
                            s + " GROUP BY NUMERO ORDER BY NUMERO"));
    // Each parcel's ordered and committed quantities are its dated rows.
    EXPECT_EQ(stockSums(*c.articoli, "SELECT SQZ, 0, ORDINATO, IMPEGNATO FROM tbSituaz" + s +
                                         " WHERE ORDINATO <> 0 OR IMPEGNATO <> 0 ORDER BY SQZ"),
              stockSums(*c.articoli,
                        "SELECT SQZ, 0, SUM(CASE WHEN TIPO = 'F' THEN QUANTITA ELSE 0 END), "
                        "SUM(CASE WHEN TIPO = 'C' THEN QUANTITA ELSE 0 END) FROM tbSituaz0 "
                        "WHERE RIFMAG = '" +
                            s + "' GROUP BY SQZ ORDER BY SQZ"));
  }
  // The dated rows belong to the open orders.
  EXPECT_EQ(testsupport::scalar(*c.articoli,
                                "SELECT COUNT(*) FROM tbSituaz0 WHERE NOT ((TIPO = 'C' AND RIFORD "
                                "IN (?, ?)) OR (TIPO = 'F' AND RIFORD = ?))",
                                {c.roadOrder, c.mainOrder, c.supplierOrder})
                .toInt(),
            0);

  // The road order: two article lines and a text row, on deposit 2, for the first customer.
  auto head = c.header(ConversionCompany::customerOrders(), c.roadOrder);
  EXPECT_EQ(head->field("CODICE_CF").toLongLong(), ConversionCompany::kCustomer);
  EXPECT_EQ(head->field("DEPOSITO").toLongLong(), ConversionCompany::kDeposit2);
  auto lines = c.rows(ConversionCompany::customerOrderRows(), c.roadOrder);
  QStringList codes;
  for (; !lines->eof(); lines->MoveNext())
    codes << lines->field("CODICE").toString() + "/" + lines->field("QUANTITA1").toString();
  EXPECT_EQ(codes, (QStringList{"VITE8/30", "DADO8/5", "/0"}));
  EXPECT_EQ(c.rows(ConversionCompany::supplierOrderRows(), c.supplierOrder)->RecordCount(), 1);
  EXPECT_EQ(c.rows(ConversionCompany::quoteRows(), c.quote)->RecordCount(), 3);

  // A delivery note to convert into, numbered after the last.
  const qlonglong first = c.newDeliveryNote(ConversionCompany::kCustomer, 1);
  const qlonglong second = c.newDeliveryNote(ConversionCompany::kCustomer2);
  EXPECT_EQ(c.header(ConversionCompany::deliveryNotes(), first)->field("NUMERO").toLongLong(), 1);
  EXPECT_EQ(c.header(ConversionCompany::deliveryNotes(), second)->field("NUMERO").toLongLong(), 2);

  const auto before = c.snapshot();
  EXPECT_EQ(before.at("ARTICOLI.tbSituaz2").size(), 3);
  EXPECT_EQ(before.at("BOLLE.tbMov25").size(), 2);
  EXPECT_TRUE(before.at("ARTICOLI.tbUltVend").isEmpty());
  EXPECT_EQ(c.snapshot(), before);
}

ZUMEL_BOTH_BACKENDS(ConversionCompanyTest);

}  // namespace
