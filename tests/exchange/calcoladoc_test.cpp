// The totals of a document the exchange wrote, on both backends: the rows are read again
// whatever the caller's rows recordset held, the totals follow the side of the kind (sales or
// purchases), a supplier order is closed once none of its rows is open, a missing header is
// told with its document, and everything joins the caller's transaction.

#include "exchange/calcoladoc.h"

#include <gtest/gtest.h>

#include "core/text/errbox.h"
#include "exchange/dockinds.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "tests/support/backend.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;
using testsupport::boxTexts;

// The stamp duty's VAT code differs by side: 15 on purchases, 99 on sales. A group of the
// stamp duty's code is never discounted, so a 10% document discount on a row of code 15 shows
// which side the totals took.
const QVariantMap kParams{{"PVALQB", 99}, {"PVALPB", 0},  {"PAALQB", 15}, {"PAALPB", 0},
                          {"PVALQI", 22}, {"PVALPI", 22}, {"PAALQI", 22}, {"PAALPI", 22}};

class CalcolaDocTest : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    if (IsSkipped()) return;
    openDictionary(
        {{8, "Il record non esiste più"}, {1018, "Ordini Fornitori"}, {1335, "D.D.T. di Carico"}});
  }
  // The document's rows as a stale recordset: opened before any row was written.
  db::RecordsetPtr staleRows(testsupport::DocumentFixture& doc) {
    auto rs = db::Recordset::create();
    rs->Open("SELECT * FROM " + doc.rowsTable + " WHERE 1 = 0", doc.cn);
    return rs;
  }
  QVariant column(testsupport::DocumentFixture& doc, qlonglong id, const QString& name) {
    return testsupport::scalar(*doc.cn, "SELECT " + name + " FROM " + doc.head +
                                            " WHERE NUMERO_DOC = " + QString::number(id));
  }
};

TEST_P(CalcolaDocTest, TheTotalsTakeTheSideOfTheKindFromRowsReadAgain) {
  struct Case {
    const char* what;
    int kind;
    double taxable;
  };
  const Case cases[] = {
      {"purchase invoice", exchange::kDocPurchaseInvoice, 100},
      {"sales invoice", 1, 90},
      {"delivery note", exchange::kDocDeliveryNote, 90},
      {"supplier order confirmation", exchange::kDocConfirmation, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::DocumentFixture doc(*inst, exchange::docExchangeKind(c.kind)->code);
    doc.setAccountParams(kParams);
    doc.cn->Execute("DELETE FROM " + doc.head);
    const qlonglong id = doc.addHeader({{"NUMERO", 1}, {"NUMDEC", 2}, {"SCONTO1", 10}});
    auto rows = staleRows(doc);
    doc.addRow(id, {{"ALIQCOD", 15}, {"CODICE_IVA", 0}, {"QUANTITA", 1}, {"PREZZ_VEND", 100}});
    auto head = doc.header(id);
    ASSERT_EQ(exchange::CalcolaDoc(c.kind, id, *head, *rows, doc.rowsTable, 0, -1, 0, QString()), 0)
        << boxTexts().join("|").toStdString();
    EXPECT_DOUBLE_EQ(column(doc, id, "TOTXXX").toDouble(), c.taxable);
    EXPECT_EQ(rows->RecordCount(), 1) << "the caller's rows are the document's rows now";
  }
}

TEST_P(CalcolaDocTest, ASupplierOrderIsClosedOnceNoneOfItsRowsIsOpen) {
  testsupport::DocumentFixture order(*inst, 7);
  order.setAccountParams(kParams);
  const qlonglong id = order.addHeader({{"NUMERO", "OF1"}, {"NUMDEC", 2}, {"RUNDOC", 0}});
  order.addRow(id, {{"ALIQCOD", 22}, {"QUANTITA", 2}, {"PREZZ_VEND", 10}, {"RUN", 1}});
  order.addRow(id, {{"ALIQCOD", 22}, {"QUANTITA", 1}, {"PREZZ_VEND", 5}, {"RUN", 0}});
  auto rows = staleRows(order);
  auto head = order.header(id);
  // The loading totals only the rows still open; one is, so the order stays open.
  ASSERT_EQ(exchange::CalcolaDoc(exchange::kDocConfirmation, id, *head, *rows, order.rowsTable, -1,
                                 0, 0, exchange::kCalcSupplierOrder),
            0);
  EXPECT_DOUBLE_EQ(column(order, id, "TOTXXX").toDouble(), 5);
  EXPECT_EQ(column(order, id, "RUNDOC").toInt(), 0);

  // The last open row received: a receiving note's context leaves the order as it is, the
  // order's own closes it.
  order.cn->Execute("UPDATE " + order.rowsTable + " SET RUN = 1");
  struct Case {
    QString context;
    int rundoc;
  };
  for (const Case& c : {Case{exchange::kCalcReceivingNote, 0}, Case{QString(), 0},
                        Case{exchange::kCalcSupplierOrder, 1}}) {
    SCOPED_TRACE(c.context.toStdString());
    head = order.header(id);
    ASSERT_EQ(exchange::CalcolaDoc(exchange::kDocConfirmation, id, *head, *rows, order.rowsTable,
                                   -1, 0, 0, c.context),
              0);
    EXPECT_DOUBLE_EQ(column(order, id, "TOTXXX").toDouble(), 0);
    EXPECT_EQ(column(order, id, "RUNDOC").toInt(), c.rundoc);
  }
}

TEST_P(CalcolaDocTest, ItJoinsTheCallersTransaction) {
  testsupport::DocumentFixture order(*inst, 7);
  order.setAccountParams(kParams);
  const qlonglong id = order.addHeader({{"NUMERO", "OF2"}, {"NUMDEC", 2}, {"RUNDOC", 0}});
  order.addRow(id, {{"ALIQCOD", 22}, {"QUANTITA", 1}, {"PREZZ_VEND", 7}, {"RUN", 1}});
  auto rows = staleRows(order);
  order.cn->BeginTrans();
  auto head = order.header(id);
  ASSERT_EQ(exchange::CalcolaDoc(exchange::kDocConfirmation, id, *head, *rows, order.rowsTable, 0,
                                 0, 0, exchange::kCalcSupplierOrder),
            0);
  EXPECT_EQ(column(order, id, "RUNDOC").toInt(), 1);
  order.cn->RollbackTrans();
  EXPECT_EQ(column(order, id, "RUNDOC").toInt(), 0);
  EXPECT_TRUE(column(order, id, "TOTXXX").isNull() || column(order, id, "TOTXXX").toDouble() == 0);
}

TEST_P(CalcolaDocTest, AMissingHeaderIsToldWithItsDocumentAndNothingIsDone) {
  testsupport::DocumentFixture order(*inst, 7);
  const qlonglong id = order.addHeader({{"NUMERO", "OF3"}, {"RUNDOC", 0}});
  order.addRow(id, {{"ALIQCOD", 22}, {"QUANTITA", 1}, {"PREZZ_VEND", 7}, {"RUN", 1}});
  struct Case {
    QString context;
    QString told;
  };
  const QString key = QString::number(id + 1);
  const Case cases[] = {
      {exchange::kCalcSupplierOrder,
       "Il record non esiste più\r\n\r\n[Ordini Fornitori: " + key + "]"},
      {exchange::kCalcReceivingNote,
       "Il record non esiste più\r\n\r\n[D.D.T. di Carico: " + key + "]"},
      {QString(), "Il record non esiste più"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.context.toStdString());
    platform::ui::Dialogs::clearShown();
    auto head = order.header(id + 1);
    auto rows = order.rows(id);
    EXPECT_EQ(exchange::CalcolaDoc(exchange::kDocConfirmation, id + 1, *head, *rows,
                                   order.rowsTable, 0, 0, 0, c.context),
              -1);
    EXPECT_EQ(boxTexts(), QStringList{c.told});
    EXPECT_EQ(column(order, id, "RUNDOC").toInt(), 0);
  }
}

ZUMEL_BOTH_BACKENDS(CalcolaDocTest);

}  // namespace
