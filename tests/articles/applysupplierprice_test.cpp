// A supplier price applied to the current row of a calling document on both backends, through
// the supplier prices opened in line mode by pickers::SeekAF: a customer order whose row's
// commitment moves to the chosen supplier (or stays, on a question), its prices written by the
// columns of the order window's grid, the running totals and the change mark; the customer
// commitments in discount mode that get no prices; the last purchase price refused in
// discount mode; a parcel held by another workstation, which changes nothing; a job order's
// columns, with the currency factor on the net price only.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QSqlQuery>
#include <QTimer>
#include <optional>

#include "articles/frmSeekAF.h"
#include "articles/module.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/values/numbers.h"
#include "core/windows/grids.h"
#include "pickers/neighbours.h"
#include "pickers/seekrecord.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "tests/support/caller_windows.h"
#include "tests/support/conversion_fixture.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/locked_elsewhere.h"
#include "tests/support/supplier_prices.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using testsupport::ConversionCompany;
using testsupport::insertRow;
using testsupport::scalar;

// The rows grid of the order window and of the job-order window, by their columns' fields.
const QStringList kOrderGrid{"NUMERO_DOC", "CODICE1",     "CODICE",    "DESCRIZION",  "UNITA_MIS1",
                             "QUANTITA2",  "QUANTITA",    "QUANTITA1", "PREZZ_ACQU",  "SCON_RICAR",
                             "SCONTO1",    "SCONTO2",     "FATMLT1",   "PREZZ_SCONT", "PREZZ_VEND",
                             "CODICE_IVA", "PREZZ_IVATO", "DATACONS"};
const QStringList kJobOrderGrid{"TIPO",       "CODICE",     "DESCRIZION", "QUANTITA2",
                                "QUANTITA",   "QUANTITA1",  "PREZZ_ACQU", "SCON_RICAR",
                                "SCONTO1",    "SCONTO2",    "FATMLT1",    "PREZZ_SCONT",
                                "PREZZ_VEND", "CODICE_IVA", "PREZZ_IVATO"};

// A document window as the supplier price reaches it: the header and rows of one document,
// the rows grid with its window's columns, the change mark Check2 and the totals (purchase
// MaskEdBox5, taxable MaskEdBox6, VAT MaskEdBox101, total MaskEdBox100), registered under
// the window's key and standing on the row of `article`.
class RowsWindow : public testsupport::CallerWindow {
 public:
  RowsWindow(const QString& key, const db::ConnectionPtr& cn, const QString& head,
             const QString& rows, qlonglong doc, qlonglong article, const QStringList& columns)
      : CallerWindow(key, {"Check2", "MaskEdBox5", "MaskEdBox6", "MaskEdBox100", "MaskEdBox101"},
                     {{"DatMov", cn->ConnectionString(),
                       "SELECT * FROM " + head + " WHERE NUMERO_DOC = " + QString::number(doc)},
                      {"DatMovv", cn->ConnectionString(),
                       "SELECT * FROM " + rows + " WHERE NUMERO_DOC = " + QString::number(doc) +
                           " ORDER BY SQZ"}}) {
    grid = new ui::DataGrid(this, QStringLiteral("GridMovv"));
    // Quantities and prices in the windows' number format, which the totals read back.
    const QStringList texts{"NUMERO_DOC", "CODICE1", "CODICE",  "DESCRIZION",
                            "UNITA_MIS1", "TIPO",    "DATACONS"};
    for (int i = 0; i < columns.size(); ++i) {
      grid->Columns().Add(i).setDataField(columns[i]);
      if (!texts.contains(columns[i])) grid->Columns()[i].setNumberFormat("#,###.#0");
    }
    grid->setDataSource(dat("DatMovv"));
    db::Recordset& r = row("DatMovv");
    for (r.MoveFirst(); !r.eof(); r.MoveNext())
      if (r.field("NUMERO").toLongLong() == article) break;
  }
  QCheckBox* changed() const { return member<QCheckBox>(QStringLiteral("Check2")); }
  ui::MaskEdBox* box(const char* name) const {
    return member<ui::MaskEdBox>(QString::fromLatin1(name));
  }
  // The row's prices as the window holds them (written, not saved): list price, the three
  // discounts, net price, amount, amount with VAT; and the delivered quantity, which no price
  // may touch.
  QStringList prices() const {
    QStringList out;
    for (const char* c : {"PREZZ_ACQU", "SCON_RICAR", "SCONTO1", "SCONTO2", "PREZZ_SCONT",
                          "PREZZ_VEND", "PREZZ_IVATO", "QUANTITA1"})
      out << QString::number(row("DatMovv").field(c).toDouble());
    return out;
  }

  ui::DataGrid* grid = nullptr;
};

// The price-level combo's items: the four levels, then the last purchase price.
constexpr int kLevel1 = 0, kLevel2 = 1, kLevel3 = 2, kLastPrice = 4;

class ApplySupplierPriceTest : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    if (IsSkipped()) return;
    core::Session& s = core::session();
    s.NomeUtente = "ADMIN";
    s.NomeHost = "WS01";
    s.NumDecD = 2;
    s.VarSet = 0;
    // The grids show and read numbers as the program does.
    core::installGridFormats();
    openDictionary(testsupport::supplierPriceMessages(), {{176, 0, "Ultimo Prezzo"}});
    pickers::registerNeighbourTables();
    c = std::make_unique<ConversionCompany>(*inst);
    db::schema::ensureTable(*c->articoli, "tbArtForn");
    articles::registerModule();
    doc = c->mainOrder;
    // Suppliers 200 ("ALFA") and 201 ("BETA") of the pipe.
    testsupport::pipeSuppliers(*c->articoli);
  }
  void TearDown() override {
    window.reset();
    c.reset();
    ui::DataGrid::setEditConversions(nullptr, nullptr);
    ui::DataGrid::setDisplayFormatter(nullptr);
    DocumentTest::TearDown();
  }

  // The main order's pipe as the company has it: 4 pieces bought from supplier 200 at 3.00
  // and committed on its parcel (the only one of the pipe), sold at 5.00 with a mark-up of 20;
  // the order priced by mark-up.
  void pipeAsBought() { testsupport::pipeAsBought(*c, doc); }

  // The customer order's window on the pipe's row, with the order's totals shown.
  RowsWindow& order() {
    window.reset();
    window =
        std::make_unique<RowsWindow>("Sei", c->moviment, "tbMovOC", "tbMovvOC", doc, 3, kOrderGrid);
    window->box("MaskEdBox5")->setText("23.3");
    window->box("MaskEdBox6")->setText("23");
    window->box("MaskEdBox101")->setText("5.06");
    window->box("MaskEdBox100")->setText("28.06");
    return *window;
  }

  // Opens the supplier prices of the pipe for the document `code` as its row dialog does
  // (`discounts`: the discount mode), picks the row of `supplier` and the price level `item`
  // and confirms; `answer` is the answer to a question.
  void apply(const QString& code, bool discounts, const QString& supplier, int item,
             std::optional<int> answer = std::nullopt) {
    ui::Dialogs::clearShown();
    if (answer) ui::Dialogs::queueAnswer(*answer);
    bool shown = false;
    testsupport::whenSupplierPricesShown(supplier, item, shown);
    pickers::SeekAF(code, "X", "C", 3, 0, discounts);
    EXPECT_TRUE(shown);
  }

  // The pipe's parcels in the main deposit: "supplier@price:committed/the order's commitment".
  QStringList parcels() {
    QSqlQuery q = c->articoli->exec(
        "SELECT SQZ, CODICE_CF, PREZZ_ACQU, IMPEGNATO FROM tbSituaz WHERE NUMERO = 3 ORDER BY SQZ");
    QStringList out;
    while (q.next()) {
      const double ofOrder =
          scalar(*c->articoli,
                 "SELECT COALESCE(SUM(QUANTITA), 0) FROM tbSituaz0 WHERE SQZ = ? AND RIFORD = ? "
                 "AND TIPO = 'C'",
                 {q.value(0), doc})
              .toDouble();
      out << QString("%1@%2:%3/%4")
                 .arg(q.value(1).toLongLong())
                 .arg(q.value(2).toDouble())
                 .arg(q.value(3).toDouble())
                 .arg(ofOrder);
    }
    return out;
  }
  qlonglong storedSupplier(const db::ConnectionPtr& cn, const QString& rows) {
    return scalar(*cn, "SELECT CODICE_CF FROM " + rows + " WHERE NUMERO_DOC = ? AND NUMERO = 3",
                  {doc})
        .toLongLong();
  }

  std::unique_ptr<ConversionCompany> c;
  std::unique_ptr<RowsWindow> window;
  qlonglong doc = 0;
};

// The pipe's row before any price is applied: 3.00 with a mark-up of 20, 4 pieces for 20.00.
const QStringList kUntouched{"3", "20", "0", "0", "5", "20", "0", "4"};

TEST_P(ApplySupplierPriceTest, OnACustomerOrder) {
  struct Case {
    const char* name;
    int discountHeader;  // the order's RICARSCON
    bool discounts;      // the supplier prices' discount mode
    const char* supplier;
    int item;
    std::optional<int> answer;
    QStringList messages;
    qlonglong supplierAfter;
    QStringList parcelsAfter;
    QStringList pricesAfter;  // empty: the row's prices as they were
  };
  const QString same = core::DizionMsg(262);
  const Case cases[] = {
      // 3.00 with the row's mark-up: 3.60, 14.40 for 4, 17.57 with VAT.
      {"AnotherSupplierTakesTheCommitment",
       0,
       false,
       "BETA",
       kLevel1,
       std::nullopt,
       {},
       201,
       {"200@3:0/0", "201@3:4/4"},
       {"3", "20", "0", "0", "3.6", "14.4", "17.57", "4"}},
      {"TheSameSupplierAnsweredNoKeepsTheCommitment",
       0,
       false,
       "ALFA",
       kLevel2,
       ui::vbNo,
       {same},
       200,
       {"200@3:4/4"},
       {"3", "20", "0", "0", "3.6", "14.4", "17.57", "4"}},
      {"ALevelWithoutPriceWritesZero",
       0,
       false,
       "ALFA",
       kLevel3,
       ui::vbNo,
       {same},
       200,
       {"200@3:4/4"},
       {"0", "20", "0", "0", "0", "0", "0", "4"}},
      // The supplier's list and discounts as they are, its net price 3.04: 12.16 for 4.
      {"DiscountModeWritesTheSuppliersListAndDiscounts",
       0,
       true,
       "BETA",
       kLevel2,
       std::nullopt,
       {},
       201,
       {"200@3:0/0", "201@3.04:4/4"},
       {"3.8", "20", "0", "0", "3.04", "12.16", "14.84", "4"}},
      {"ACustomerCommitmentInDiscountModeGetsNoPrices",
       1,
       true,
       "BETA",
       kLevel1,
       std::nullopt,
       {},
       201,
       {"200@3:0/0", "201@3:4/4"},
       {}},
      {"TheLastPurchasePriceInDiscountModeIsRefused",
       0,
       true,
       "BETA",
       kLastPrice,
       std::nullopt,
       {core::DizionMsg(261)},
       200,
       {"200@3:4/4"},
       {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    pipeAsBought();
    c->moviment->Execute("UPDATE tbMovOC SET RICARSCON = ? WHERE NUMERO_DOC = ?",
                         {k.discountHeader, doc});
    RowsWindow& w = order();
    apply("6", k.discounts, k.supplier, k.item, k.answer);
    EXPECT_EQ(testsupport::boxTexts(), k.messages);
    EXPECT_EQ(storedSupplier(c->moviment, "tbMovvOC"), k.supplierAfter);
    EXPECT_EQ(parcels(), k.parcelsAfter);
    EXPECT_EQ(w.prices(), k.pricesAfter.isEmpty() ? kUntouched : k.pricesAfter);
    EXPECT_EQ(w.changed()->isChecked(), !k.pricesAfter.isEmpty());
    if (!k.pricesAfter.isEmpty()) {
      // The taxable total follows the row: 23 less its 20 before plus its amount now.
      EXPECT_DOUBLE_EQ(core::CDblNum(w.box("MaskEdBox6")->text(), nullptr),
                       23 - 20 + k.pricesAfter[5].toDouble());
    }
  }
}

// A parcel another workstation holds: the move is refused, and the row keeps its supplier,
// its commitment and its prices.
TEST_P(ApplySupplierPriceTest, AParcelHeldElsewhereChangesNothing) {
  pipeAsBought();
  testsupport::LockedElsewhere held(c->articoli, "SELECT * FROM tbSituaz WHERE NUMERO = 3");
  ASSERT_TRUE(held.locked());
  RowsWindow& w = order();
  apply("6", false, "BETA", kLevel1);
  EXPECT_FALSE(testsupport::boxTexts().isEmpty());
  EXPECT_EQ(storedSupplier(c->moviment, "tbMovvOC"), 200);
  EXPECT_EQ(parcels(), QStringList({"200@3:4/4"}));
  EXPECT_EQ(w.prices(), kUntouched);
  EXPECT_FALSE(w.changed()->isChecked());
}

// A job order's row: its own columns, no stock move and no running totals; in discount mode
// the supplier's list price and discounts as they are, the net price with the row's currency
// factor (2).
TEST_P(ApplySupplierPriceTest, OnAJobOrder) {
  pipeAsBought();
  testsupport::DocumentFixture jobs(*inst, 3000);
  const qlonglong n = jobs.addHeader({{"NUMERO", "1"},
                                      {"DATA", "100325"},
                                      {"CODICE_CF", 120},
                                      {"TIPO_CAUS", "X"},
                                      {"CLFR_CAUS", "C"},
                                      {"RICARSCON", 0}});
  jobs.addRow(n, {{"TIPO", "A"},
                  {"NUMERO", 3},
                  {"CODICE", "TUBO20"},
                  {"QUANTITA", 4},
                  {"QUANTITA1", 4},
                  {"QUANTITA2", 4},
                  {"PREZZ_ACQU", 3},
                  {"SCON_RICAR", 20},
                  {"PREZZ_SCONT", 5},
                  {"PREZZ_VEND", 20},
                  {"VALUTA", 2},
                  {"CODICE_IVA", 22},
                  {"CODICE_CF", 200}});
  doc = n;
  RowsWindow w("Tremila", jobs.cn, jobs.head, jobs.rowsTable, n, 3, kJobOrderGrid);
  apply("3000", true, "BETA", kLevel2);
  EXPECT_EQ(testsupport::boxTexts(), QStringList());
  EXPECT_EQ(storedSupplier(jobs.cn, jobs.rowsTable), 201);
  // 2 x 3.04 = 6.08, 24.32 for 4, 29.67 with VAT.
  EXPECT_EQ(w.prices(), QStringList({"3.8", "20", "0", "0", "6.08", "24.32", "29.67", "4"}));
  EXPECT_FALSE(w.changed()->isChecked());
  doc = c->mainOrder;
  EXPECT_EQ(parcels(), QStringList({"200@3:4/4"}));
}

ZUMEL_BOTH_BACKENDS(ApplySupplierPriceTest);

}  // namespace
