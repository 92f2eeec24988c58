// Change of supplier on both backends: the row's quantity leaves the old supplier's parcel and
// enters the new supplier's at the new price with its dated commitment, in one transaction;
// the cases that matter, and a change without an old parcel that changes nothing.

#include "docengine/supplierchange.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <memory>
#include <vector>

#include "core/session/session.h"
#include "docengine/conversion.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "tests/support/caller_windows.h"
#include "tests/support/conversion_fixture.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/widgets.h"

namespace {

using testsupport::ConversionCompany;
using testsupport::insertRow;
using testsupport::scalar;

// A parcel of the article as it stands before the change.
struct SupplierParcel {
  int supplier;
  double price;
  double ordered;
  double ofRow;  // the row's own dated order on it
};

struct SupplierCase {
  const char* name;
  const char* type;  // the head's TIPO_CAUS ("X" with "F" for supplier orders)
  double quantity;
  double unitFactor;
  double unitPrice;  // PREZZ_VEND = unit price x quantity
  std::vector<SupplierParcel> parcels;
  double newPrice;
  int result;
  // The price and the row's own part are both in the text, so a quantity moved without its
  // commitment, or the reverse, makes the comparison fail.
  QStringList parcelsAfter;  // "supplier@price:ordered/row's order" in parcel order
  double priceAfter;         // the row's PREZZ_ORIG
  QStringList messages;
};

// An old parcel left with nothing ordered disappears, which is why 200 is missing after a
// successful change. With a parcel already at the new price the row joins it: 3+5=8 ordered, of
// which 5 are the row's. For boxes of 12, a quantity of 24 is 2 boxes, the old price 10 x 12 = 120
// and the new one 110 is per box as well. Type "P" returns 0 yet leaves parcels and price as they
// were.
const SupplierCase kSupplierCases[] = {
    {"to a supplier without a parcel",
     "X",
     5,
     0,
     10,
     {{200, 10, 5, 5}},
     9.5,
     0,
     {"201@9.5:5/5"},
     9.5,
     {}},
    {"to a supplier with a parcel at the new price",
     "X",
     5,
     0,
     10,
     {{200, 10, 5, 5}, {201, 9.5, 3, 0}},
     9.5,
     0,
     {"201@9.5:8/5"},
     9.5,
     {}},
    {"a causal that moves no stock",
     "P",
     5,
     0,
     10,
     {{200, 10, 5, 5}},
     9.5,
     0,
     {"200@10:5/5"},
     10,
     {}},
    {"a row in boxes of 12", "X", 24, 12, 10, {{200, 120, 2, 2}}, 110, 0, {"201@110:2/2"}, 110, {}},
    {"no parcel of the old supplier",
     "X",
     5,
     0,
     10,
     {{202, 10, 5, 5}},
     9.5,
     -1,
     {"202@10:5/5"},
     10,
     {"Nessuna partita del fornitore"}},
};

class SupplierChangeTest : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    if (IsSkipped()) return;
    core::session().NomeUtente = "TEST";
    // Gives the message its text, so that the last case can compare what the box shows.
    openDictionary({{257, "Nessuna partita del fornitore"}});
    // Built on the installation that the base SetUp makes, so it comes after it, and TearDown
    // drops it first.
    c = std::make_unique<ConversionCompany>(*inst);
  }
  void TearDown() override {
    c.reset();
    DocumentTest::TearDown();
  }

  // Describes the article's parcels in the form of parcelsAfter. A new parcel gets a higher SQZ
  // and so comes last.
  QStringList parcelsOf(int article, qlonglong doc) {
    QSqlQuery q = c->articoli->exec(
        "SELECT SQZ, CODICE_CF, PREZZ_ACQU, ORDINATO FROM tbSituaz WHERE NUMERO = ? ORDER BY SQZ",
        {article});
    QStringList out;
    while (q.next()) {
      // The sum takes only the commitments of this document. A parcel without any gives null,
      // which COALESCE turns into 0.
      const double ofRow =
          scalar(*c->articoli,
                 "SELECT COALESCE(SUM(QUANTITA), 0) FROM tbSituaz0 WHERE SQZ = ? AND RIFORD = ?",
                 {q.value(0), doc})
              .toDouble();
      out << QString("%1@%2:%3/%4")
                 .arg(q.value(1).toLongLong())
                 .arg(q.value(2).toDouble())
                 .arg(q.value(3).toDouble())
                 .arg(ofRow);
    }
    return out;
  }

  std::unique_ptr<ConversionCompany> c;
};

TEST_P(SupplierChangeTest, RowQuantityMovesToTheNewSuppliersParcel) {
  // All cases share one company, so each takes an article of its own, from 61 on; parcels left by
  // an earlier case then stay out of the comparison.
  int article = 60;
  for (const SupplierCase& k : kSupplierCases) {
    SCOPED_TRACE(k.name);
    ++article;
    insertRow(*c->articoli, "tbArticoli",
              {{"NUMERO", article}, {"CODICE", QString("F%1").arg(article)}, {"VALUTA", 1}});
    auto head = platform::db::Recordset::create();
    head->Open("SELECT * FROM tbMovOF WHERE 1 = 0", c->moviment);
    head->AddNew();
    head->field("NUMERO") = QString::number(article);
    head->field("DATA") = "100325";
    head->field("DATACONS") = "250325";
    head->field("CODICE_CF") = 200;
    head->field("TIPO_CAUS") = k.type;
    head->field("CLFR_CAUS") = k.type == QString("P") ? "" : "F";
    head->Update();
    // The key is not set above; it is read only after Update has stored the header, and ties the
    // row and the commitments to it.
    const qlonglong doc = head->field("NUMERO_DOC").toLongLong();
    for (const SupplierParcel& p : k.parcels) {
      insertRow(*c->articoli, "tbSituaz",
                {{"NUMERO", article},
                 {"CODICE_CF", p.supplier},
                 {"PREZZ_ACQU", p.price},
                 {"VALUTA", 1},
                 {"QUANTITA", 0},
                 {"ORDINATO", p.ordered},
                 {"IMPEGNATO", 0},
                 {"DATA", "010325"}});
      // The parcel was inserted just before and keys increase, so MAX(SQZ) is its key.
      if (p.ofRow != 0)
        insertRow(*c->articoli, "tbSituaz0",
                  {{"RIFMAG", ""},
                   {"NUMERO", article},
                   {"SQZ", scalar(*c->articoli, "SELECT MAX(SQZ) FROM tbSituaz")},
                   {"TIPO", "F"},
                   {"RIFORD", doc},
                   {"DATA", "2025-03-25T00:00:00"},
                   {"QUANTITA", p.ofRow}});
    }
    insertRow(*c->moviment, "tbMovvOF",
              {{"NUMERO_DOC", doc},
               {"NUMERO", article},
               {"CODICE", QString("F%1").arg(article)},
               {"QUANTITA", k.quantity},
               {"UNITA_MIS2", k.unitFactor},
               {"PREZZ_ACQU", k.unitPrice},
               {"PREZZ_ORIG", k.unitPrice},
               {"PREZZ_VEND", k.unitPrice * k.quantity},
               {"VALUTA", 1},
               {"CODICE_CF", 200}});
    // The supplier orders' window on the order and its row.
    const QString cs = c->moviment->ConnectionString();
    // CambForn receives neither the document nor the article: it works on the order and the row
    // this window has open. The window must therefore exist before the call and stay open until
    // the checks are done.
    testsupport::CallerWindow orders(
        "Sette", {},
        {{"DatMov", cs, QString("SELECT * FROM tbMovOF WHERE NUMERO_DOC = %1").arg(doc)},
         {"DatMovv", cs, QString("SELECT * FROM tbMovvOF WHERE NUMERO_DOC = %1").arg(doc)}});
    docengine::ConversionEngine engine;
    ASSERT_EQ(engine.ApriSeekA("", "", 0, nullptr), 0);
    // Boxes of the previous case, or of opening the engine, would otherwise be counted among the
    // messages of this one.
    platform::ui::Dialogs::clearShown();
    EXPECT_EQ(docengine::CambForn(engine, 7, k.newPrice, 200, 201), k.result);
    EXPECT_EQ(parcelsOf(article, doc), k.parcelsAfter);
    // The new price has to reach both the row open in the window and the stored one; checking only
    // one would miss a change that was not written or not shown.
    EXPECT_EQ(orders.row("DatMovv").field("PREZZ_ORIG").toDouble(), k.priceAfter);
    EXPECT_EQ(scalar(*c->moviment, "SELECT PREZZ_ORIG FROM tbMovvOF WHERE NUMERO_DOC = ?", {doc})
                  .toDouble(),
              k.priceAfter);
    EXPECT_EQ(testsupport::boxTexts(), k.messages);
  }
}

TEST_P(SupplierChangeTest, WithoutTheDocumentWindowNothingIsChanged) {
  docengine::ConversionEngine engine;
  ASSERT_EQ(engine.ApriSeekA("", "", 0, nullptr), 0);
  // The whole company is captured after the engine is opened, so the comparison covers only what
  // CambForn itself does.
  const auto before = c->snapshot();
  // No window holds a document here, so the call has nothing to work on: it must return -1, show
  // exactly one box and write nothing.
  EXPECT_EQ(docengine::CambForn(engine, 6, 9.5, 200, 201), -1);
  EXPECT_EQ(c->snapshot(), before);
  EXPECT_EQ(testsupport::boxTexts().size(), 1u);
}

ZUMEL_BOTH_BACKENDS(SupplierChangeTest);

}  // namespace
