// Production in conversions, on both backends: the receipt of a kit against a supplier order
// loads the kit, unloads its three components across their parcels through a load and an
// unload movement numbered after the movements already there (two runs in a row, two lines in
// one run), and a supplier-order causal replaces an article that has a bill by its components.

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <map>
#include <memory>
#include <tuple>

#include "core/session/session.h"
#include "docengine/conversion.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "tests/support/conversion_fixture.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/widgets.h"

namespace {

using platform::db::Recordset;
using testsupport::ConversionCompany;
using testsupport::insertRow;
using testsupport::scalar;

// The kit KIT (10) is made of 3 BASE (11), 2 PERNO (12) and 1 MOLLA (13), and a component
// whose validity has ended (GUARN). BASE has two parcels in the main deposit, 5 at its
// purchase price and 10 from another supplier at another price; PERNO one parcel of 20; MOLLA
// none. Supplier orders for kits are received into delivery notes.
class ProductionTest : public testsupport::DocumentTest {
 protected:
  static constexpr int kKit = 10;
  static constexpr int kBase = 11;
  static constexpr int kPin = 12;
  static constexpr int kSpring = 13;

  void SetUp() override {
    DocumentTest::SetUp();
    if (IsSkipped()) return;
    core::Session& s = core::session();
    s.NomeUtente = "TEST";
    openDictionary({{253, "Articolo non trovato"}, {1081, "Movimento di produzione"}});
    c = std::make_unique<ConversionCompany>(*inst);
    struct Part {
      int number;
      const char* code;
      double cost;
    };
    for (const Part& p : {Part{kKit, "KIT", 50}, Part{kBase, "BASE", 4}, Part{kPin, "PERNO", 0.5},
                          Part{kSpring, "MOLLA", 0.2}}) {
      insertRow(*c->articoli, "tbArticoli",
                {{"NUMERO", p.number},
                 {"CODICE", p.code},
                 {"DESCRIZION", QString(QString(p.code) + " DI PROVA")},
                 {"UNITA_MIS1", "PZ"},
                 {"VALUTA", 1},
                 {"PREZZ_ACQU", p.cost},
                 {"CODICE_CF", ConversionCompany::kSupplier},
                 {"PERC_IVA", 22},
                 {"CODICE_IVA", 22},
                 {"PERC_IV1", 22},
                 {"CODICE_IV1", 22},
                 {"DIST", p.number == kKit ? "1" : "0"}});
      insertRow(*c->articoli, "tbArt",
                {{"NUMERO", p.number},
                 {"QUANTITA", p.number == kBase  ? 15
                              : p.number == kPin ? 20
                                                 : 0},
                 {"ORDINATO", 0},
                 {"IMPEGNATO", 0}});
    }
    baseOwn = parcel(kBase, ConversionCompany::kSupplier, 4, 5);
    baseOther = parcel(kBase, ConversionCompany::kSupplier2, 4.5, 10);
    pin = parcel(kPin, ConversionCompany::kSupplier, 0.5, 20);
    insertRow(*c->articoli, "tbDist", {{"NUMERO", kKit}, {"CODICE", "KIT"}});
    struct Component {
      int number;
      const char* code;
      double quantity;
      QVariant ended;
    };
    for (const Component& k :
         {Component{kBase, "BASE", 3, QVariant()}, Component{kPin, "PERNO", 2, QVariant("  ")},
          Component{ConversionCompany::kGasket, "GUARN", 7, "010125"},
          Component{kSpring, "MOLLA", 1, QVariant()}})
      insertRow(*c->articoli, "tbDistt",
                {{"NUMERO", kKit},
                 {"NUMERO1", k.number},
                 {"CODICE", k.code},
                 {"DESCRIZION", k.code},
                 {"UNITA_MIS1", "PZ"},
                 {"QUANTITA", k.quantity},
                 {"ASSIEME", 0},
                 {"DATA2", k.ended}});
  }
  void TearDown() override {
    c.reset();
    DocumentTest::TearDown();
  }

  qlonglong parcel(int article, int supplier, double cost, double onHand) {
    insertRow(*c->articoli, "tbSituaz",
              {{"NUMERO", article},
               {"CODICE_CF", supplier},
               {"PREZZ_ACQU", cost},
               {"VALUTA", 1},
               {"UNITA_MIS1", "PZ"},
               {"QUANTITA", onHand},
               {"ORDINATO", 0},
               {"IMPEGNATO", 0},
               {"DATA", "010325"},
               {"VAR", ""},
               {"VAR1", ""}});
    return scalar(*c->articoli, "SELECT MAX(SQZ) FROM tbSituaz").toLongLong();
  }

  // A supplier order of kits to be produced on receipt, one line per quantity; the kit's
  // ordered quantity stands on a parcel of the supplier.
  qlonglong kitOrder(const QList<double>& quantities, int carico = 1) {
    auto rs = Recordset::create();
    rs->Open("SELECT * FROM tbMovOF WHERE 1 = 0", c->moviment);
    rs->AddNew();
    for (const auto& [k, v] : std::map<QString, QVariant>{{"NUMERO", "8"},
                                                          {"DATA", "100325"},
                                                          {"DATACONS", "250325"},
                                                          {"CODICE_CF", 200},
                                                          {"CODICE_CAUS", 9},
                                                          {"TIPO_CAUS", "X"},
                                                          {"CLFR_CAUS", "F"},
                                                          {"RICARSCON", 0},
                                                          {"VALUTA", "Euro"},
                                                          {"CAMBIO", 1}})
      rs->field(k) = v;
    rs->Update();
    const qlonglong doc = rs->field("NUMERO_DOC").toLongLong();
    double total = 0;
    for (double q : quantities) {
      insertRow(*c->moviment, "tbMovvOF",
                {{"NUMERO_DOC", doc},
                 {"NUMERO", kKit},
                 {"CODICE", "KIT"},
                 {"DESCRIZION", "KIT DI PROVA"},
                 {"UNITA_MIS1", "PZ"},
                 {"QUANTITA", q},
                 {"QUANTITA1", q},
                 {"QUANTITA2", q},
                 {"PREZZ_ACQU", 50},
                 {"PREZZ_ORIG", 50},
                 {"PREZZ_VEND", 50 * q},
                 {"VALUTA", 1},
                 {"CODICE_IVA", 22},
                 {"ALIQCOD", 22},
                 {"CARICOPROD", carico}});
      total += q;
    }
    c->articoli->Execute("UPDATE tbArt SET ORDINATO = ORDINATO + ? WHERE NUMERO = ?",
                         {total, kKit});
    return doc;
  }

  // Converts a document of the order window (its code `vrf`, its mode text `tag`) into a
  // target document as the window does.
  int convert(const Recordset::Ptr& head, const Recordset::Ptr& rows, const QString& tag,
              const QString& vrf, int mode, platform::db::Connection::Ptr mydb,
              Recordset::Ptr tgtHead, Recordset::Ptr tgtRows, const QString& tgtTable,
              const QString& tgtVrf) {
    platform::db::DataControl mov(nullptr, "DatMov"), movv(nullptr, "DatMovv");
    mov.setRecordset(head);
    movv.setRecordset(rows);
    docengine::ConversionSource source;
    source.DatMov = &mov;
    source.DatMovv = &movv;
    source.Tag = tag;
    source.vrf = vrf;
    docengine::ConversionEngine engine;
    EXPECT_EQ(engine.ApriSeekA("", "", 0, nullptr), 0);
    docengine::ConversionSource* frmX = &source;
    int ap0 = mode;
    return engine.MovInvv(ap0, frmX, mydb, tgtHead, tgtRows, tgtTable, nullptr, 1, 0, tgtVrf, 1, 0,
                          0);
  }

  // Receives a supplier order into a new delivery note.
  int receive(qlonglong order) {
    const qlonglong note = c->newDeliveryNote(ConversionCompany::kCustomer);
    return convert(c->header(ConversionCompany::supplierOrders(), order),
                   c->rows(ConversionCompany::supplierOrderRows(), order), "Ordini Fornitore", "7",
                   2, c->bolle, c->header(ConversionCompany::deliveryNotes(), note),
                   c->rows(ConversionCompany::deliveryNoteRows(), note), "tbMovv25", "12");
  }

  QStringList lines(const QString& sql, const QVariantList& params = {}) {
    QSqlQuery q = c->moviment->exec(sql, params);
    QStringList out;
    while (q.next()) {
      QStringList cells;
      for (int i = 0; i < q.record().count(); ++i) {
        bool isNumber = false;
        const double n = q.value(i).toString().toDouble(&isNumber);
        cells << (isNumber ? QString::number(n) : q.value(i).toString());
      }
      out << cells.join('/');
    }
    return out;
  }
  // The production movements: "NUMERO/CODICE_CAUS/TIPO_CAUS" per head.
  QStringList movementHeads() {
    return lines("SELECT NUMERO, CODICE_CAUS, TIPO_CAUS FROM tbMov25 ORDER BY NUMERO");
  }
  // The rows of the movement numbered `number`: "CODICE/QUANTITA".
  QStringList movementRows(int number) {
    return lines(
        "SELECT r.CODICE, r.QUANTITA FROM tbMovv25 r INNER JOIN tbMov25 h ON h.NUMERO_DOC = "
        "r.NUMERO_DOC WHERE h.NUMERO = ? ORDER BY r.SQZ",
        {number});
  }
  double stock(int article, const char* field = "QUANTITA") {
    return scalar(*c->articoli, QString("SELECT %1 FROM tbArt WHERE NUMERO = ?").arg(field),
                  {article})
        .toDouble();
  }
  QString parcelState(qlonglong sqz) {
    QSqlQuery q = c->articoli->exec("SELECT QUANTITA FROM tbSituaz WHERE SQZ = ?", {sqz});
    return q.next() ? QString::number(q.value(0).toDouble()) : QString("gone");
  }
  QString parcelsOf(int article) {
    QSqlQuery q = c->articoli->exec(
        "SELECT QUANTITA, PREZZ_ACQU FROM tbSituaz WHERE NUMERO = ? ORDER BY SQZ", {article});
    QStringList out;
    while (q.next())
      out << QString::number(q.value(0).toDouble()) + "@" + QString::number(q.value(1).toDouble());
    return out.join(' ');
  }

  std::unique_ptr<ConversionCompany> c;
  qlonglong baseOwn = 0, baseOther = 0, pin = 0;
};

TEST_P(ProductionTest, KitReceiptLoadsTheKitAndUnloadsItsComponentsIntoNumberedMovements) {
  const qlonglong first = kitOrder({2});
  ASSERT_EQ(receive(first), 0) << testsupport::boxTexts().join("\n").toStdString();

  // The kit is loaded by the receipt; the components in force are unloaded: 6 BASE, 5 from the
  // parcel at the article's price (which goes) and 1 from the other; 4 PERNO; 2 MOLLA from a
  // parcel made at its purchase price, which goes negative. The ended component stays.
  EXPECT_EQ(stock(kKit), 2);
  EXPECT_EQ(stock(kKit, "ORDINATO"), 0);
  EXPECT_EQ(stock(kBase), 9);
  EXPECT_EQ(parcelState(baseOwn), "gone");
  EXPECT_EQ(parcelState(baseOther), "9");
  EXPECT_EQ(stock(kPin), 16);
  EXPECT_EQ(parcelState(pin), "16");
  EXPECT_EQ(stock(kSpring), -2);
  EXPECT_EQ(parcelsOf(kSpring), "-2@0.2");

  EXPECT_EQ(movementHeads(), (QStringList{"1/12/C", "2/11/S"}));
  EXPECT_EQ(movementRows(1), (QStringList{"KIT/2"}));
  EXPECT_EQ(movementRows(2), (QStringList{"BASE/5", "BASE/1", "PERNO/4", "MOLLA/2"}));
  // The bill's last use is the working date; the heads refer to the production.
  EXPECT_EQ(scalar(*c->articoli, "SELECT DATAU FROM tbDist WHERE NUMERO = ?", {kKit}).toString(),
            "150325");
  EXPECT_EQ(lines("SELECT DESC_CAUS, NOTE, RICARSCON FROM tbMov25 ORDER BY NUMERO"),
            (QStringList{"Carico da produzione/Movimento di produzione/1",
                         "Scarico per produzione/Movimento di produzione/1"}));

  // A second run, of two kit lines: its heads are made once, numbered after the first run's,
  // and both lines add to them.
  const qlonglong second = kitOrder({1, 1});
  ASSERT_EQ(receive(second), 0) << testsupport::boxTexts().join("\n").toStdString();
  EXPECT_EQ(movementHeads(), (QStringList{"1/12/C", "2/11/S", "3/12/C", "4/11/S"}));
  EXPECT_EQ(movementRows(3), (QStringList{"KIT/1", "KIT/1"}));
  EXPECT_EQ(movementRows(4),
            (QStringList{"BASE/3", "PERNO/2", "MOLLA/1", "BASE/3", "PERNO/2", "MOLLA/1"}));
  EXPECT_EQ(stock(kKit), 4);
  EXPECT_EQ(stock(kBase), 3);
  EXPECT_EQ(parcelState(baseOther), "3");
  EXPECT_EQ(stock(kSpring), -4);
}

TEST_P(ProductionTest, ReceiptWithoutProductionMarkOrBillMakesNoMovement) {
  struct Case {
    const char* name;
    int carico;
    bool bill;
  };
  for (const Case& k :
       {Case{"row not marked for production", 0, true}, Case{"article without a bill", 1, false}}) {
    SCOPED_TRACE(k.name);
    if (!k.bill) c->articoli->Execute("DELETE FROM tbDist");
    ASSERT_EQ(receive(kitOrder({2}, k.carico)), 0);
    EXPECT_TRUE(movementHeads().isEmpty());
    EXPECT_EQ(stock(kBase), 15);
  }
  EXPECT_EQ(stock(kKit), 4);
}

// A customer order passed to a supplier as a request (conversion causal -89): the kit's row is
// replaced by its components in force, with the order's quantity.
TEST_P(ProductionTest, SupplierOrderCausalWritesTheComponentsInsteadOfTheKit) {
  auto order = Recordset::create();
  order->Open("SELECT * FROM tbMovOC WHERE 1 = 0", c->moviment);
  order->AddNew();
  for (const auto& [k, v] : std::map<QString, QVariant>{{"NUMERO", "30"},
                                                        {"DATA", "100325"},
                                                        {"CODICE_CF", 120},
                                                        {"CODICE_CAUS", 0},
                                                        {"TIPO_CAUS", "P"},
                                                        {"CLFR_CAUS", "C"}})
    order->field(k) = v;
  order->Update();
  const qlonglong doc = order->field("NUMERO_DOC").toLongLong();
  for (const auto& [number, code, q] :
       {std::tuple{kKit, "KIT", 2.0}, std::tuple{kPin, "PERNO", 5.0}})
    insertRow(*c->moviment, "tbMovvOC",
              {{"NUMERO_DOC", doc},
               {"NUMERO", number},
               {"CODICE", code},
               {"DESCRIZION", code},
               {"UNITA_MIS1", "PZ"},
               {"QUANTITA", q},
               {"QUANTITA1", q},
               {"VALUTA", 1}});
  auto target = Recordset::create();
  target->Open("SELECT * FROM tbMovOF WHERE 1 = 0", c->moviment);
  target->AddNew();
  target->field("NUMERO") = "9";
  target->field("DATA") = "150325";
  target->field("CODICE_CF") = 200;
  target->field("TIPO_CAUS") = "P";
  target->field("CODICE_CAUS") = 0;
  target->Update();
  const qlonglong tgt = target->field("NUMERO_DOC").toLongLong();

  ASSERT_EQ(
      convert(c->header("tbMovOC", doc), c->rows("tbMovvOC", doc), "Ordini Cliente", "6", 41,
              c->moviment, c->header("tbMovOF", tgt), c->rows("tbMovvOF", tgt), "tbMovvOF", "7"),
      0)
      << testsupport::boxTexts().join("\n").toStdString();
  EXPECT_EQ(lines("SELECT CODICE, QUANTITA, QUANTITA1, QUANTITA2, NUMERO FROM tbMovvOF WHERE "
                  "NUMERO_DOC = ? ORDER BY SQZ",
                  {tgt}),
            (QStringList{"BASE/6/6/6/0", "PERNO/4/4/4/0", "MOLLA/2/2/2/0", "PERNO/5/5/5/12"}));
  // Both source rows are marked as passed on; no stock moved.
  EXPECT_EQ(lines("SELECT ELABROF FROM tbMovvOC WHERE NUMERO_DOC = ? ORDER BY SQZ", {doc}),
            (QStringList{"1", "1"}));
  EXPECT_EQ(stock(kBase), 15);
}

ZUMEL_BOTH_BACKENDS(ProductionTest);

}  // namespace
