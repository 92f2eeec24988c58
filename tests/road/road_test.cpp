// The firm's main road, stretch by stretch, each from a new installation: master data, then
// what the later stretches walk on top of it.

#include "tests/road/road.h"

#include <gtest/gtest.h>

#include "platform/print/printer.h"
#include "tests/print/pdf_lines.h"

namespace road {
namespace {

// The road's stretches, each walked by an Italian and by an English user.
class Road : public RoadTest {
 protected:
  void masterData();
  void purchasing();
  void sales();
  void typedOrder();
  void service();
};
class ItalianRoad : public Road {};
class EnglishRoad : public Road {
  const char* language() const override { return "English"; }
};

#define ROAD_STRETCH(Name, stretch)        \
  TEST_P(ItalianRoad, Name) { stretch(); } \
  TEST_P(EnglishRoad, Name) { stretch(); }

// The customer and the supplier with address, VAT number, tax code and payment term, and two
// articles with their list prices.
void Road::masterData() {
  const qlonglong customerCode = addCustomer();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_GT(customerCode, 0);
  const qlonglong supplierCode = addSupplier();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_GT(supplierCode, 0);
  addArticles();
}

// A supplier order fulfilled into a receiving delivery note loads the stock.
void Road::purchasing() {
  addSupplier();
  ASSERT_FALSE(HasFatalFailure());
  addArticles();
  ASSERT_FALSE(HasFatalFailure());
  receiveGoods();
}

// A customer order whose two rows come from the article selection with typed quantities.
void Road::sales() {
  stockTheFirm();
  ASSERT_FALSE(HasFatalFailure());
  const qlonglong note = deliverOrder();
  ASSERT_GT(note, 0);
  const QString pdf = files.filePath(QStringLiteral("invoice.pdf"));
  printInto(pdf);
  const qlonglong invoice = invoiceNotes();
  ASSERT_GT(invoice, 0);
  platform::print::currentPrinter().EndDoc();
  // The invoice read back from the PDF.
  const QString text = pdfText(pdf);
  ASSERT_FALSE(text.isEmpty()) << "no PDF at " << pdf.toStdString();
  QStringList lines;
  for (const QString& line : text.split(QLatin1Char('\n'))) lines << line.simplified();
  for (const QString& expected : invoiceLines()) {
    bool found = false;
    for (const QString& line : lines) found = found || line.contains(expected);
    EXPECT_TRUE(found) << "\"" << expected.toStdString() << "\" is not on the invoice:\n"
                       << text.toStdString();
  }
  // Every word stands inside the printable area, well off the paper's edges.
  EXPECT_EQ(printtest::wordsNearTheEdge(pdf, 9), QStringList());
}

// A customer order whose rows are typed, on stock the supplier delivered: one through the row
// toolbar's "Articoli", one into the rows grid, cell by cell; the totals boxes follow each cell
// and the order saves them.
void Road::typedOrder() {
  stockTheFirm();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_GT(typeOrder(), 0);
}

// The firm's open service call answered, an activity report on its contract, and a ticket of
// the new customer.
void Road::service() {
  addCustomer();
  ASSERT_FALSE(HasFatalFailure());
  answerCall(QStringLiteral("SOSTITUITA LA SCHEDA DI ACCENSIONE"));
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_GT(addActivityReport(), 0);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_GT(addTicket(QStringLiteral("MARIO ROSSI"), QStringLiteral("STAMPANTE NON RISPONDE")), 0);
}

ROAD_STRETCH(MasterData, masterData)
ROAD_STRETCH(Purchasing, purchasing)
ROAD_STRETCH(Sales, sales)
ROAD_STRETCH(TypedOrder, typedOrder)
ROAD_STRETCH(Service, service)

ZUMEL_BOTH_BACKENDS(ItalianRoad);
ZUMEL_BOTH_BACKENDS(EnglishRoad);

}  // namespace
}  // namespace road
