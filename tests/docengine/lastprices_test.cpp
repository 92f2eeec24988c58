// Last sale prices on both backends: a sale recorded as a new row or as a rewrite of the
// newest one, at most five rows per customer and article (the oldest go, other customers'
// rows stay), the columns written from the line, the article and the document, and a row
// held by another workstation refused without a change.

#include "docengine/lastprices.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/data/locks.h"
#include "core/session/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "tests/support/backend.h"
#include "tests/support/doc_fixture.h"

namespace {

using platform::db::Recordset;

// Runs docengine::ElabUltPVend against a real database and checks what it leaves in tbUltVend. The
// fixture seeds two articles and a document of one row, then gathers the head, row, article and
// customer in `windows`, from which the call takes the values not passed as arguments. Tests set
// up a sale by changing `windows` or the session, record it through a cursor, and read the result
// back through a new cursor. The cursor passed in must match the customer and article currently in
// `windows`.
class LastSales : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // A skip in the base SetUp returns from that method alone, so it has to be tested again here
    // before the company is used.
    if (IsSkipped()) return;
    core::Session& s = core::session();
    // The padding is deliberate: OPERATORE is expected to hold "MARIO", without the blanks.
    s.NomeUtente = "  MARIO ";
    // Three decimals for prices: the 12.34567 passed further down must be stored as 12.346.
    s.NumDecD = 3;
    s.NoFatMlt = 0;
    // This text is also the document kind that sell() passes. A sale of that kind is dated from
    // its note rather than from the document.
    openDictionary({{1527, "Conversione"}});
    art = inst->open(s.PathDitta + "ARTICOLI.mdf");
    // VALORE1, VALORE2 and PESONETTO are the values expected in FATMLT1, FATMLT2 and FATMLT3 when
    // the factors come from the article.
    testsupport::insertRow(*art, "tbArticoli",
                           {{"NUMERO", 7},
                            {"CODICE", "VITE8"},
                            {"VALORE1", 2.5},
                            {"VALORE2", 4},
                            {"PESONETTO", 0.75}});
    testsupport::insertRow(*art, "tbArticoli", {{"NUMERO", 8}, {"CODICE", "DADO8"}});
    doc = std::make_unique<testsupport::DocumentFixture>(*inst, 12);
    const qlonglong key = doc->addHeader({{"NUMERO", 41},
                                          {"DATA", "050325"},
                                          {"CODICE_PAG", 3},
                                          {"VALUTA", "Dollaro USA corrente"},
                                          {"CAMBIO", 1.08}});
    doc->addRow(key, {{"CODICE", "VITE8"}, {"VAR", "ROSSO"}, {"VAR1", "M8"}});
    windows.head = doc->header(key);
    windows.row = doc->rows(key);
    // Blanks around the code are part of the test: the sale must still be found under customer
    // 120.
    windows.customer = " 120 ";
    chooseArticle(7);
  }
  void TearDown() override {
    // The recordsets in `windows` go first, then the document and the connection they were opened
    // on, and the base class last.
    windows = {};
    doc.reset();
    art.reset();
    DocumentTest::TearDown();
  }

  // Replaces the article used by the sales that follow. The customer is not touched, so a test
  // that switches both has to do both.
  void chooseArticle(qlonglong number) {
    windows.article = Recordset::create();
    windows.article->Open("SELECT * FROM tbArticoli WHERE NUMERO = " + QString::number(number),
                          art);
  }
  // Opens an updatable cursor that starts on the newest sale, the row that mode 1 rewrites. Each
  // call runs the query again, so rows added or dropped since the last call are seen.
  Recordset::Ptr cursor(qlonglong customer = 120, qlonglong article = 7) {
    auto rs = Recordset::create();
    rs->Open(docengine::UltVendSql(customer, article), art, platform::db::adOpenKeyset,
             platform::db::adLockOptimistic);
    return rs;
  }
  // A sale of the current article at this price, as a conversion records it.
  int sell(int mode, double price, const Recordset::Ptr& rows, double quantity = 1) {
    // One price serves as list, selling and original price. The three null values are the first
    // discount, the second discount and the factor, so a test using this helper depends on price
    // and quantity alone.
    return docengine::ElabUltPVend(mode, price, 10, QVariant(), QVariant(), QVariant(), price,
                                   price, 0, quantity, "Conversione", "NUMERO", windows, "V-8",
                                   "160325", rows);
  }
  // PREZZ_VEND of a customer's and article's rows, newest first.
  std::vector<double> prices(qlonglong customer = 120, qlonglong article = 7) {
    std::vector<double> out;
    auto rs = cursor(customer, article);
    for (; !rs->eof(); rs->MoveNext()) out.push_back(rs->field("PREZZ_VEND").toDouble());
    return out;
  }

  platform::db::Connection::Ptr art;
  std::unique_ptr<testsupport::DocumentFixture> doc;
  docengine::LastSaleWindows windows;
};

TEST_P(LastSales, KeepsTheFiveNewestSalesOfACustomersArticle) {
  chooseArticle(8);
  // The sales of article 8 and of customer 121 are recorded before the six below. Being older,
  // they would be the first to go if the limit of five were applied without regard to customer and
  // article.
  ASSERT_EQ(sell(2, 99, cursor(120, 8)), 0);
  windows.customer = "121";
  chooseArticle(7);
  ASSERT_EQ(sell(2, 98, cursor(121, 7)), 0);
  windows.customer = "120";
  // Mode 2 adds a row each time. The sixth sale exceeds the limit, so price 1 is dropped and 6 to
  // 2 remain.
  for (int price = 1; price <= 6; ++price) {
    SCOPED_TRACE(price);
    ASSERT_EQ(sell(2, price, cursor()), 0);
  }
  EXPECT_EQ(prices(), (std::vector<double>{6, 5, 4, 3, 2}));
  // The newest row rewritten: still five rows, the newest one changed in place.
  auto rows = cursor();
  // Mode 1 rewrites the row under the cursor, here the newest: price 6 becomes 7 and the count
  // stays at five. The quantity 4 shows that the other columns are rewritten too.
  ASSERT_EQ(sell(1, 7, rows, 4), 0);
  EXPECT_EQ(prices(), (std::vector<double>{7, 5, 4, 3, 2}));
  EXPECT_EQ(cursor()->field("QUANTITA").toDouble(), 4);
  // Other customers and other articles keep their rows.
  EXPECT_EQ(prices(120, 8), std::vector<double>{99});
  EXPECT_EQ(prices(121, 7), std::vector<double>{98});
  EXPECT_TRUE(platform::ui::Dialogs::shown().empty());
}

TEST_P(LastSales, WritesTheLineTheArticleAndTheDocument) {
  struct LastSaleCase {
    const char* name;
    int noFatMlt;
    QVariant discount2;
    QVariant factor;
    QString docKind;
    QString numberColumn;
    // Expected SCONTO2, FATMLT1, FATMLT2, FATMLT3, DATA, TIPODOC, NUMDOC.
    QVariantList expected;
  };
  // SCONTO2 stays at the seeded 7 when the discount is null or blank. NoFatMlt 1 takes the factor
  // passed in (1.2), 2 takes the article's three values and ignores the 3.0 passed, and 0 ignores
  // it as well. The kind is cut to ten characters, so "Conversione" gives "Conversion" and
  // "Documento di trasporto" keeps its trailing blank. The number column names the head field
  // copied to NUMDOC; an empty name leaves it null.
  const std::vector<LastSaleCase> lastSaleCases = {
      {"ConversionDatedByItsNote",
       1,
       4.5,
       1.2,
       "Conversione",
       "NUMERO",
       {4.5, 1.2, 1.0, 1.0, "16-03-25", "Conversion", "41"}},
      {"SaleDatedByTheDocumentBlankDiscountKept",
       4,
       "  ",
       QVariant(),
       "Documento di trasporto",
       "NUMERO_DOC",
       {7.0, 1.0, 1.0, 1.0, "05-03-25", "Documento ", "doc"}},
      {"ZeroFactorNotWritten",
       6,
       QVariant(),
       0.0,
       "Fattura",
       "",
       {7.0, 1.0, 1.0, 1.0, "05-03-25", "Fattura", QVariant()}},
      {"FactorsFromTheArticle",
       2,
       QVariant(),
       3.0,
       "Fattura",
       "",
       {7.0, 2.5, 4.0, 0.75, "05-03-25", "Fattura", QVariant()}},
      {"MissingMessageNoKind",
       0,
       QVariant(),
       3.0,
       ">Messagge not found - Ref.946<",
       "",
       {7.0, 1.0, 1.0, 1.0, "05-03-25", QVariant(), QVariant()}},
  };
  // The document key is known only at run time, so the table holds "doc" in its place and the loop
  // swaps in the real key.
  const QString docKey = windows.head->field("NUMERO_DOC").toString();
  for (const LastSaleCase& c : lastSaleCases) {
    SCOPED_TRACE(c.name);
    core::session().NoFatMlt = c.noFatMlt;
    // Each case starts from a single row holding just its keys and SCONTO2 7. Mode 1 then has a
    // row to rewrite, and a discount left alone can be told from one written.
    art->Execute("DELETE FROM tbUltVend");
    testsupport::insertRow(*art, "tbUltVend", {{"NUMERO", 7}, {"CODICE_CF", 120}, {"SCONTO2", 7}});
    auto rows = cursor();
    ASSERT_EQ(docengine::ElabUltPVend(1, 12.34567, 15.5f, 2.0, c.discount2, c.factor, 19.9, 11.0, 1,
                                      3, c.docKind, c.numberColumn, windows, "V-8", "160325", rows),
              0);
    auto r = cursor();
    ASSERT_FALSE(r->eof());
    QVariantList expected = c.expected;
    if (expected[6] == QVariant("doc")) expected[6] = docKey;
    // A column left unwritten reads as a null of its own type.
    const auto text = [&](const char* column) {
      const QVariant v = r->field(column).Value();
      return v.isNull() ? QVariant() : v;
    };
    EXPECT_EQ(QVariantList({r->field("SCONTO2").toDouble(), r->field("FATMLT1").toDouble(),
                            r->field("FATMLT2").toDouble(), r->field("FATMLT3").toDouble(),
                            text("DATA"), text("TIPODOC"), text("NUMDOC")}),
              expected);
    // The rest is the same for every case.
    EXPECT_EQ(r->field("NUMERO").toLongLong(), 7);
    EXPECT_EQ(r->field("CODICE_CF").toLongLong(), 120);
    EXPECT_DOUBLE_EQ(r->field("PREZZ_LIST").toDouble(), 12.346);
    EXPECT_DOUBLE_EQ(r->field("SCON_RICAR").toDouble(), 15.5);
    EXPECT_DOUBLE_EQ(r->field("SCONTO1").toDouble(), 2);
    EXPECT_DOUBLE_EQ(r->field("PREZZ_VEND").toDouble(), 19.9);
    EXPECT_DOUBLE_EQ(r->field("PREZZ_ORIG").toDouble(), 11);
    EXPECT_EQ(r->field("RICARSCON").toLongLong(), 1);
    EXPECT_DOUBLE_EQ(r->field("QUANTITA").toDouble(), 3);
    EXPECT_EQ(r->field("CODICE_PAG").toLongLong(), 3);
    // The currency is cut to ten characters as well: "Dollaro USA corrente" becomes "Dollaro US".
    EXPECT_EQ(r->field("VALUTA").toString(), "Dollaro US");
    EXPECT_DOUBLE_EQ(r->field("CAMBIO").toDouble(), 1.08);
    EXPECT_EQ(r->field("CODICE1").toString(), "V-8");
    EXPECT_EQ(r->field("NOTE").toString(), "160325");
    // Both variants come from the document's row in `windows`, not from an argument.
    EXPECT_EQ(r->field("VAR").toString(), "ROSSO");
    EXPECT_EQ(r->field("VAR1").toString(), "M8");
    EXPECT_EQ(r->field("OPERATORE").toString(), "MARIO");
  }
  EXPECT_TRUE(platform::ui::Dialogs::shown().empty());
}

// A row that another workstation holds is not rewritten: the box names the procedure and
// the row keeps its values.
TEST_P(LastSales, HeldRowIsRefusedAndKept) {
  ASSERT_EQ(sell(2, 5, cursor()), 0);
  auto other = cursor();
  int lockFlag = 0;
  // A second cursor takes the lock on the same row, so the rewrite below meets a row already held.
  ASSERT_EQ(core::BlockDBAdo(1, other, "SQZ", lockFlag), 0);
  EXPECT_EQ(sell(1, 6, cursor()), -1);
  // Has to be fatal, because back() on an empty list is undefined.
  ASSERT_FALSE(platform::ui::Dialogs::shown().empty());
  const QString box = platform::ui::Dialogs::shown().back().text;
  EXPECT_TRUE(box.contains("Sect. ElabUltPVend()")) << box.toStdString();
  EXPECT_EQ(prices(), std::vector<double>{5});
  // The lock is released with the flag that taking it filled in, so the row is not left held at
  // TearDown.
  core::SBlockDBAdo(other, false, lockFlag);
}

// Parameterised tests do not run until they are instantiated; this does it for both backends.
ZUMEL_BOTH_BACKENDS(LastSales);

}  // namespace
