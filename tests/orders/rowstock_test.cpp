// The rows of orders that move stock, from the real order window on both backends: a row
// removed gives back exactly its own stock effects and traceability and corrects the totals
// boxes, a text row or a row held by another workstation leaves every table as it was; "Articoli"
// (F2) and the automatic article search open the real article selection window; a supplier's
// price chosen from the row dialog's supplier prices goes into the current row, moving its
// commitment, or changes nothing when the parcel is held elsewhere.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <optional>

#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/values/numbers.h"
#include "core/windows/formaperti.h"
#include "core/windows/grids.h"
#include "docdialogs/frmDetRig.h"
#include "lines/frmSeekA.h"
#include "lines/module.h"
#include "orders/frmPrdPO.h"
#include "orders/module.h"
#include "pickers/neighbours.h"
#include "pickers/seeka.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "tests/orders/order_window.h"
#include "tests/support/conversion_fixture.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/line_entry.h"
#include "tests/support/locked_elsewhere.h"
#include "tests/support/modal_show.h"
#include "tests/support/supplier_prices.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using orders::frmPrdPO;
using testsupport::ConversionCompany;

// Runs `act` on the article selection window once it is shown (bounded passes of the loop).
void whenArticlesShown(const std::function<void(lines::frmSeekA&)>& act, bool& shown,
                       int passes = 40) {
  QTimer::singleShot(0, [act, &shown, passes] {
    auto* w = qobject_cast<lines::frmSeekA*>(QApplication::activeModalWidget());
    if (!w) {
      if (passes > 0) whenArticlesShown(act, shown, passes - 1);
      return;
    }
    shown = true;
    act(*w);
    if (w->isVisible()) w->cancel();
  });
}

// The pipe taken in the article selection window as a person takes it: 2 at 1,50.
void pickTwoPipes(lines::frmSeekA& s) {
  testsupport::pickArticle(s, "TUBO20");
  testsupport::typeQuantity(s, "2");
  // The order is in mark-up mode: the pipe's cost 3,00 less 50%.
  ASSERT_EQ(QApplication::focusWidget(), s.MaskEdBox3);
  testsupport::typeAndTab(s.MaskEdBox3, "-50");
  testsupport::clickOk(s);
}

// The grids show and read numbers as the program does; the totals read the row's cells.
struct GridFormats {
  GridFormats() { core::installGridFormats(); }
  ~GridFormats() {
    ui::DataGrid::setEditConversions(nullptr, nullptr);
    ui::DataGrid::setDisplayFormatter(nullptr);
  }
};

class OrderRowStockTest : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    if (IsSkipped()) return;
    orders::registerModule();
    lines::registerModule();
    core::Session& s = core::session();
    s.NomeUtente = "ADMIN";
    s.NomeHost = "WS01";
    s.FastExe = false;
    s.AccessoRapido = false;
    s.NumDecD = 2;
    s.NoMessaggi = false;
    s.PrdfCod = 1;
    pickers::registerSelectionTables();
    pickers::registerNeighbourTables();
    c = std::make_unique<ConversionCompany>(*inst);
    for (const char* t : {"tbDocc", "tbTraccOrdOF"})
      db::schema::ensureTable(*c->moviment, QLatin1String(t));
    for (const char* t : {"tbListGrp", "tbCodAlt", "tbListP", "tbVarianti", "tbUltVend",
                          "tbArtForn", "tbCodici", "tbDepositi"})
      db::schema::ensureTable(*c->articoli, QLatin1String(t));
    db::schema::ensureTable(*c->varie, "tbPagam");
  }
  void TearDown() override {
    testsupport::closeOrderWindow(window);
    other_.reset();
    c.reset();
    DocumentTest::TearDown();
  }

  // The card of document `key` of `type` under its edit lock.
  frmPrdPO* card(int type, qlonglong key) {
    testsupport::closeOrderWindow(window);
    window = testsupport::openOrderWindow(type);
    if (!window) return nullptr;
    db::RecordsetPtr rs = window->DatMov->recordset();
    rs->MoveFirst();
    rs->Find("NUMERO_DOC = " + QString::number(key));
    if (rs->eof()) return nullptr;
    window->SSTab1->setTab(1);
    window->OnOff(true);
    return window->RecBloccato() == -1 ? window : nullptr;
  }
  // Puts the grid on the row whose `field` is `value`.
  void onRow(frmPrdPO* w, const char* field, const QVariant& value) {
    const db::RecordsetPtr rs = w->DatMovv->recordset();
    int i = 0;
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext(), ++i)
      if (rs->field(QLatin1String(field)).Value() == value) break;
    ASSERT_FALSE(rs->eof()) << field;
    w->GridMovv->setRow(i);
  }
  qlonglong count(const db::ConnectionPtr& cn, const QString& sql) {
    QSqlQuery q = cn->exec(sql);
    return q.next() ? q.value(0).toLongLong() : -1;
  }
  double value(const db::ConnectionPtr& cn, const QString& sql) {
    QSqlQuery q = cn->exec(sql);
    return q.next() ? q.value(0).toDouble() : -1;
  }
  double box(ui::MaskEdBox* b) { return core::CDblNum(b->text(), nullptr); }
  QStringList boxTexts() {
    QStringList out;
    for (const ui::ShownBox& b : ui::Dialogs::shown()) out << b.text;
    return out;
  }
  // A record of MOVIMENT locked by the workstation of ANNA (nullptr when it could not be).
  db::RecordsetPtr holdElsewhere(const QString& sql) {
    db::ConnectionInfo info = db::ConnectionInfo::parse(c->moviment->ConnectionString());
    info.applicationName = "Zumel/ANNA@WS-B";
    other_ = db::Connection::create();
    other_->Open(info.toString());
    db::RecordsetPtr held;
    int flag = 0;
    return core::BlockRdAdoXX(other_, held, sql, flag) == 0 ? held : nullptr;
  }
  static void release(db::RecordsetPtr& held) {
    int flag = -1;
    db::RecordsetPtr none;
    core::SBlockRdAdoXX(0, none, held, QString(), flag);
  }
  // A traceability row for each row of the supplier order.
  void traceSupplierOrder() {
    c->moviment->Execute(
        "INSERT INTO tbTraccOrdOF (SQZ, RIFORD, QUANTITA) SELECT SQZ, 1, 1 FROM tbMovvOF "
        "WHERE NUMERO_DOC = ?",
        {c->supplierOrder});
  }
  // "Cancella" of the row toolbar on the current row, the question answered Yes.
  void removeRow(frmPrdPO* w) {
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbYes);
    testsupport::click(w->rowTool("Cancella"));
  }

  std::unique_ptr<ConversionCompany> c;
  frmPrdPO* window = nullptr;
  db::ConnectionPtr other_;
};

// A customer order's row gives back its own commitment exactly; the other row's stays, and the
// totals boxes lose the row's share.
TEST_P(OrderRowStockTest, ACustomerOrderRowGivesBackItsCommitment) {
  frmPrdPO* w = card(6, c->mainOrder);
  ASSERT_NE(w, nullptr) << boxTexts().join("|").toStdString();
  testsupport::click(w->rowTool("Calcola"));
  const double taxable = box(w->MaskEdBox6);
  ASSERT_GT(taxable, 0);
  const QString screw = QString::number(ConversionCompany::kScrew);
  const QString pipe = QString::number(ConversionCompany::kPipe);
  const QString doc = QString::number(c->mainOrder);
  const double pipeCommitted =
      value(c->articoli, "SELECT IMPEGNATO FROM tbArt WHERE NUMERO = " + pipe);
  const double screwCommitted =
      value(c->articoli, "SELECT IMPEGNATO FROM tbArt WHERE NUMERO = " + screw);
  onRow(w, "CODICE", "VITE8");
  removeRow(w);
  EXPECT_EQ(count(c->moviment, "SELECT COUNT(*) FROM tbMovvOC WHERE NUMERO_DOC = " + doc), 1);
  EXPECT_DOUBLE_EQ(value(c->articoli, "SELECT IMPEGNATO FROM tbArt WHERE NUMERO = " + screw),
                   screwCommitted - 10);
  EXPECT_DOUBLE_EQ(value(c->articoli, "SELECT IMPEGNATO FROM tbArt WHERE NUMERO = " + pipe),
                   pipeCommitted);
  EXPECT_EQ(count(c->articoli, "SELECT COUNT(*) FROM tbSituaz0 WHERE TIPO = 'C' AND RIFORD = " +
                                   doc + " AND NUMERO = " + screw),
            0);
  EXPECT_EQ(count(c->articoli, "SELECT COUNT(*) FROM tbSituaz0 WHERE TIPO = 'C' AND RIFORD = " +
                                   doc + " AND NUMERO = " + pipe),
            1);
  // 10 screws at 0.30 went from the taxable amount.
  EXPECT_DOUBLE_EQ(box(w->MaskEdBox6), core::Arrotonda(taxable - 3, 2));
  EXPECT_DOUBLE_EQ(box(w->MaskEdBox100),
                   core::Arrotonda(box(w->MaskEdBox6) + box(w->MaskEdBox101), 2));
  EXPECT_TRUE(w->Check2->isChecked());
}

// The removal by case: the only row zeroes the four totals boxes and goes with its ordering
// and traceability; an excluded row leaves the boxes; a supplier order's text row touches
// neither stock nor traceability; a row, or a traceability row, held elsewhere is refused with
// its holder named and every table stays.
TEST_P(OrderRowStockTest, RemovalByCase) {
  const QString supplierDoc = QString::number(c->supplierOrder);
  traceSupplierOrder();
  {
    SCOPED_TRACE("text row of a supplier order");
    c->moviment->Execute(
        "INSERT INTO tbMovvOF (NUMERO_DOC, NUMERO, DESCRIZION, QUANTITA, RUN, "
        "ESCL) VALUES (?, 0, 'NOTA', 0, 0, 0)",
        {c->supplierOrder});
    frmPrdPO* w = card(7, c->supplierOrder);
    ASSERT_NE(w, nullptr) << boxTexts().join("|").toStdString();
    const auto before = c->snapshot();
    const qlonglong traced = count(c->moviment, "SELECT COUNT(*) FROM tbTraccOrdOF");
    onRow(w, "DESCRIZION", "NOTA");
    removeRow(w);
    EXPECT_EQ(count(c->moviment, "SELECT COUNT(*) FROM tbMovvOF WHERE DESCRIZION = 'NOTA'"), 0);
    auto after = c->snapshot();
    for (const auto& [table, rows] : before) {
      if (table != "MOVIMENT.tbMovvOF") {
        EXPECT_EQ(after[table], rows) << table.toStdString();
      }
    }
    EXPECT_EQ(count(c->moviment, "SELECT COUNT(*) FROM tbTraccOrdOF"), traced);
  }
  {
    SCOPED_TRACE("row held by another workstation");
    frmPrdPO* w = card(6, c->mainOrder);
    ASSERT_NE(w, nullptr);
    onRow(w, "CODICE", "TUBO20");
    const qlonglong sqz = w->DatMovv->recordset()->field("SQZ").Value().toLongLong();
    db::RecordsetPtr held =
        holdElsewhere("SELECT * FROM tbMovvOC WHERE SQZ = " + QString::number(sqz));
    ASSERT_NE(held, nullptr);
    const auto before = c->snapshot();
    const QString taxable = w->MaskEdBox6->text();
    removeRow(w);
    EXPECT_TRUE(boxTexts().join("|").contains("ANNA")) << boxTexts().join("|").toStdString();
    EXPECT_EQ(c->snapshot(), before);
    EXPECT_EQ(w->MaskEdBox6->text(), taxable);
    release(held);
  }
  {
    SCOPED_TRACE("traceability held by another workstation");
    frmPrdPO* w = card(7, c->supplierOrder);
    ASSERT_NE(w, nullptr);
    onRow(w, "CODICE", "TUBO20");
    const qlonglong sqz = w->DatMovv->recordset()->field("SQZ").Value().toLongLong();
    db::RecordsetPtr held =
        holdElsewhere("SELECT * FROM tbTraccOrdOF WHERE SQZ = " + QString::number(sqz));
    ASSERT_NE(held, nullptr);
    const auto before = c->snapshot();
    const qlonglong traced = count(c->moviment, "SELECT COUNT(*) FROM tbTraccOrdOF");
    removeRow(w);
    EXPECT_TRUE(boxTexts().join("|").contains("ANNA")) << boxTexts().join("|").toStdString();
    EXPECT_EQ(c->snapshot(), before);
    EXPECT_EQ(count(c->moviment, "SELECT COUNT(*) FROM tbTraccOrdOF"), traced);
    release(held);
  }
  {
    SCOPED_TRACE("excluded row");
    c->moviment->Execute("UPDATE tbMovvOC SET ESCL = 1 WHERE CODICE = 'VITE8' AND NUMERO_DOC = ?",
                         {c->mainOrder});
    frmPrdPO* w = card(6, c->mainOrder);
    ASSERT_NE(w, nullptr);
    testsupport::click(w->rowTool("Calcola"));
    const QStringList boxes{w->MaskEdBox5->text(), w->MaskEdBox6->text(), w->MaskEdBox101->text(),
                            w->MaskEdBox100->text()};
    onRow(w, "CODICE", "VITE8");
    removeRow(w);
    EXPECT_EQ((QStringList{w->MaskEdBox5->text(), w->MaskEdBox6->text(), w->MaskEdBox101->text(),
                           w->MaskEdBox100->text()}),
              boxes);
  }
  {
    SCOPED_TRACE("the only row");
    c->moviment->Execute("DELETE FROM tbMovvOF WHERE NUMERO = 0");
    frmPrdPO* w = card(7, c->supplierOrder);
    ASSERT_NE(w, nullptr);
    testsupport::click(w->rowTool("Calcola"));
    ASSERT_GT(box(w->MaskEdBox6), 0);
    onRow(w, "CODICE", "TUBO20");
    removeRow(w);
    for (ui::MaskEdBox* b : {w->MaskEdBox5, w->MaskEdBox6, w->MaskEdBox101, w->MaskEdBox100})
      EXPECT_DOUBLE_EQ(box(b), 0) << b->objectName().toStdString();
    EXPECT_EQ(count(c->moviment, "SELECT COUNT(*) FROM tbMovvOF WHERE NUMERO_DOC = " + supplierDoc),
              0);
    EXPECT_EQ(count(c->moviment, "SELECT COUNT(*) FROM tbTraccOrdOF"), 0);
    EXPECT_DOUBLE_EQ(value(c->articoli, "SELECT ORDINATO FROM tbArt WHERE NUMERO = " +
                                            QString::number(ConversionCompany::kPipe)),
                     0);
  }
}

// "Spazio" on a supplier order puts a blank row before the current one: the row's contents
// move down with their traceability.
TEST_P(OrderRowStockTest, SpazioMovesTheTraceabilityWithItsRow) {
  const QString doc = QString::number(c->supplierOrder);
  traceSupplierOrder();
  frmPrdPO* w = card(7, c->supplierOrder);
  ASSERT_NE(w, nullptr) << boxTexts().join("|").toStdString();
  onRow(w, "CODICE", "TUBO20");
  const qlonglong before = w->DatMovv->recordset()->field("SQZ").Value().toLongLong();
  ui::Dialogs::clearShown();
  testsupport::click(w->rowTool("Spazio"));
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  EXPECT_EQ(count(c->moviment, "SELECT COUNT(*) FROM tbMovvOF WHERE NUMERO_DOC = " + doc), 2);
  const qlonglong moved = count(c->moviment,
                                "SELECT SQZ FROM tbMovvOF WHERE CODICE = 'TUBO20' "
                                "AND NUMERO_DOC = " +
                                    doc);
  EXPECT_NE(moved, before);
  EXPECT_EQ(count(c->moviment, "SELECT SQZ FROM tbTraccOrdOF"), moved);
  EXPECT_TRUE(w->GridMovv->isEnabled());
}

// F2 opens the real article selection window for the document; the chosen article becomes a
// row (a second one of the pipe). With "Auto Art." a code typed into a text row opens it on the
// codes that begin with it.
TEST_P(OrderRowStockTest, ArticlesReachTheSelectionWindow) {
  // A text row of the main order, which moves the main deposit.
  c->moviment->Execute(
      "INSERT INTO tbMovvOC (NUMERO_DOC, NUMERO, DESCRIZION, QUANTITA, RUN, ESCL) "
      "VALUES (?, 0, 'NOTA', 0, 0, 0)",
      {c->mainOrder});
  frmPrdPO* w = card(6, c->mainOrder);
  ASSERT_NE(w, nullptr) << boxTexts().join("|").toStdString();
  const QString doc = QString::number(c->mainOrder);
  const qlonglong rows =
      count(c->moviment, "SELECT COUNT(*) FROM tbMovvOC WHERE NUMERO_DOC = " + doc);
  bool shown = false;
  whenArticlesShown(pickTwoPipes, shown);
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_TRUE(shown);
  EXPECT_EQ(count(c->moviment, "SELECT COUNT(*) FROM tbMovvOC WHERE NUMERO_DOC = " + doc),
            rows + 1);
  EXPECT_EQ(count(c->moviment,
                  "SELECT COUNT(*) FROM tbMovvOC WHERE CODICE = 'TUBO20' AND "
                  "NUMERO_DOC = " +
                      doc),
            2);

  // The automatic search from the text row.
  w->rowTool("Auto Art.")->setChecked(true);
  struct Case {
    const char* typed;
    QStringList codes;
  };
  const Case cases[] = {{"TUBO", {"TUBO20"}}, {"D'AN", {}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed);
    onRow(w, "NUMERO", 0);
    const int row = w->GridMovv->Row();
    // A code already typed: the question on another code answered Yes.
    if (!w->DatMovv->recordset()->field("CODICE").Value().toString().trimmed().isEmpty())
      ui::Dialogs::queueAnswer(ui::vbYes);
    QStringList listed;
    shown = false;
    whenArticlesShown([&listed](lines::frmSeekA& s) { listed = testsupport::listedCodes(s); },
                      shown);
    testsupport::typeIntoCell(w->GridMovv, row, 2, QLatin1String(k.typed));
    EXPECT_TRUE(shown);
    EXPECT_EQ(listed, k.codes);
  }
}

// A row the article selection window writes into the order counts in the order's stored
// totals: the card marks them for recalculation, and leaving the card saves them with the
// rows the order had (4 pipes at 5,00 and 10 screws at 0,30) and the new one (2 at 1,50),
// all at 22%.
TEST_P(OrderRowStockTest, ARowFromTheSelectionWindowCountsInTheSavedTotals) {
  frmPrdPO* w = card(6, c->mainOrder);
  ASSERT_NE(w, nullptr) << boxTexts().join("|").toStdString();
  w->Check2->setChecked(false);
  bool shown = false;
  whenArticlesShown(pickTwoPipes, shown);
  QTest::keyClick(w, Qt::Key_F2);
  ASSERT_TRUE(shown);
  EXPECT_TRUE(w->Check2->isChecked());
  w->SSTab1->setTab(0);
  EXPECT_EQ(w->SSTab1->Tab(), 0) << boxTexts().join("|").toStdString();
  QSqlQuery q =
      c->moviment->exec("SELECT TOTXXX, TOTIVA FROM tbMovOC WHERE NUMERO_DOC = ?", {c->mainOrder});
  ASSERT_TRUE(q.next());
  EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 26.0);
  EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 5.72);
}

// A supplier's price for the pipe's row of the main order, from the real window: "Dettaglio
// Riga", the dialog's supplier prices, a supplier row and a price level confirmed. The pipe is
// bought from supplier 200 at 3.00 with its 4 pieces committed on that parcel; BETA (201) sells
// level 2 at 3.80 less 20%, 3.04 net. The prices go in as the supplier keeps them, the
// commitment moves to a parcel of BETA at 3.04, the totals follow the row; a parcel held by
// another workstation refuses the move and the row keeps its supplier, commitment and prices.
TEST_P(OrderRowStockTest, ASuppliersPriceGoesIntoTheCurrentRow) {
  const GridFormats formats;
  articles::registerSupplierPricesWindow();
  openDictionary(testsupport::supplierPriceMessages(), {{176, 0, "Ultimo Prezzo"}});
  const QString pipe = QString::number(ConversionCompany::kPipe);
  testsupport::pipeSuppliers(*c->articoli);
  const QString doc = QString::number(c->mainOrder);
  // The pipe's parcels: "supplier@price:committed/the order's commitment".
  auto parcels = [&] {
    QSqlQuery q = c->articoli->exec(
        "SELECT SQZ, CODICE_CF, PREZZ_ACQU, IMPEGNATO FROM tbSituaz WHERE NUMERO = " + pipe +
        " ORDER BY SQZ");
    QStringList out;
    while (q.next())
      out << QString("%1@%2:%3/%4")
                 .arg(q.value(1).toLongLong())
                 .arg(q.value(2).toDouble())
                 .arg(q.value(3).toDouble())
                 .arg(value(c->articoli,
                            "SELECT COALESCE(SUM(QUANTITA), 0) FROM tbSituaz0 WHERE TIPO = 'C' "
                            "AND SQZ = " +
                                q.value(0).toString() + " AND RIFORD = " + doc));
    return out;
  };
  struct Case {
    const char* name;
    bool heldElsewhere;
    qlonglong supplier;
    QStringList parcels;
    // List price, three discounts, net price, amount, amount with VAT, delivered quantity.
    QStringList prices;
  };
  const QStringList untouched{"3", "20", "0", "0", "5", "20", "0", "4"};
  const Case cases[] = {
      {"another supplier",
       false,
       201,
       {"200@3:0/0", "201@3.04:4/4"},
       {"3.8", "20", "0", "0", "3.04", "12.16", "14.84", "4"}},
      {"the parcel held elsewhere", true, 200, {"200@3:4/4"}, untouched},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    testsupport::pipeAsBought(*c, c->mainOrder);
    std::optional<testsupport::LockedElsewhere> held;
    if (k.heldElsewhere) {
      held.emplace(c->articoli, "SELECT * FROM tbSituaz WHERE NUMERO = " + pipe);
      ASSERT_TRUE(held->locked());
    }
    frmPrdPO* w = card(6, c->mainOrder);
    ASSERT_NE(w, nullptr) << boxTexts().join("|").toStdString();
    onRow(w, "CODICE", "TUBO20");
    w->MaskEdBox6->setText("23");
    w->Check2->setChecked(false);
    ui::Dialogs::clearShown();
    bool shown = false;
    testsupport::whenModalShown<docdialogs::frmDetRig>(
        [&](docdialogs::frmDetRig& d) {
          testsupport::whenSupplierPricesShown("BETA", 1, shown);
          d.Command1->click();
          d.cancel();
        },
        40);
    testsupport::click(w->rowTool("Dettaglio Riga"));
    EXPECT_TRUE(shown);
    EXPECT_EQ(boxTexts().isEmpty(), !k.heldElsewhere) << boxTexts().join("|").toStdString();
    db::Recordset& row = *w->DatMovv->recordset();
    QStringList prices;
    for (const char* f : {"PREZZ_ACQU", "SCON_RICAR", "SCONTO1", "SCONTO2", "PREZZ_SCONT",
                          "PREZZ_VEND", "PREZZ_IVATO", "QUANTITA1"})
      prices << QString::number(row.field(QLatin1String(f)).Value().toDouble());
    EXPECT_EQ(prices, k.prices);
    EXPECT_EQ(value(c->moviment, "SELECT CODICE_CF FROM tbMovvOC WHERE NUMERO_DOC = " + doc +
                                     " AND NUMERO = " + pipe),
              k.supplier);
    EXPECT_EQ(parcels(), k.parcels);
    EXPECT_EQ(w->Check2->isChecked(), !k.heldElsewhere);
    // The taxable total follows the row: 23 less its 20 before plus its amount now.
    EXPECT_DOUBLE_EQ(box(w->MaskEdBox6), 23 - 20 + k.prices[5].toDouble());
    testsupport::closeOrderWindow(window);
  }
}

// The nuts of the road order (deposit 2): 5 committed on their parcel B1, with the dated
// commitment of the order. A quantity typed into "Q.tà-Ord" and confirmed takes the
// commitments with it in the same write: the deposit's total, the parcel's and the dated one
// follow the row; a No, or a parcel another workstation holds, leaves the row and the stock as
// they were.
TEST_P(OrderRowStockTest, ATypedQuantityTakesTheCommitmentsWithIt) {
  const GridFormats formats;
  const QString nut = QString::number(ConversionCompany::kNut);
  const QString doc = QString::number(c->roadOrder);
  // Row quantities, the deposit's commitment, the parcel's, the dated commitment.
  auto state = [&] {
    QSqlQuery q = c->moviment->exec(
        "SELECT QUANTITA2, QUANTITA, QUANTITA1 FROM tbMovvOC WHERE NUMERO_DOC = " + doc +
        " AND NUMERO = " + nut);
    QStringList out;
    if (q.next())
      for (int i = 0; i < 3; ++i) out << QString::number(q.value(i).toDouble());
    out << QString::number(value(c->articoli, "SELECT IMPEGNATO FROM tbArt2 WHERE NUMERO = " + nut))
        << QString::number(value(c->articoli, "SELECT IMPEGNATO FROM tbSituaz2 WHERE SQZ = " +
                                                  QString::number(c->parcel("B1"))))
        << QString::number(
               value(c->articoli,
                     "SELECT COALESCE(SUM(QUANTITA), 0) FROM tbSituaz0 WHERE TIPO = 'C' "
                     "AND RIFMAG = '2' AND RIFORD = " +
                         doc + " AND NUMERO = " + nut));
    return out;
  };
  const QStringList untouched{"5", "5", "5", "5", "5", "5"};
  ASSERT_EQ(state(), untouched);
  struct Case {
    const char* name;
    const char* typed;
    int answer;
    bool heldElsewhere;
    QStringList after;
  };
  const Case cases[] = {
      {"more", "8", ui::vbYes, false, {"8", "8", "8", "8", "8", "8"}},
      {"answered No", "8", ui::vbNo, false, untouched},
      {"the parcel held elsewhere", "8", ui::vbYes, true, untouched},
      {"less", "2", ui::vbYes, false, {"2", "2", "2", "2", "2", "2"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Each case starts from the order's 5 nuts.
    if (state() != untouched) {
      testsupport::closeOrderWindow(window);
      frmPrdPO* back = card(6, c->roadOrder);
      ASSERT_NE(back, nullptr);
      onRow(back, "CODICE", "DADO8");
      ui::Dialogs::queueAnswer(ui::vbYes);
      testsupport::typeIntoCell(back->GridMovv, back->GridMovv->Row(), 5, "5");
      ASSERT_EQ(state(), untouched) << boxTexts().join("|").toStdString();
    }
    std::optional<testsupport::LockedElsewhere> held;
    if (k.heldElsewhere) {
      held.emplace(c->articoli, "SELECT * FROM tbSituaz2 WHERE NUMERO = " + nut);
      ASSERT_TRUE(held->locked());
    }
    frmPrdPO* w = card(6, c->roadOrder);
    ASSERT_NE(w, nullptr) << boxTexts().join("|").toStdString();
    onRow(w, "CODICE", "DADO8");
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(k.answer);
    testsupport::typeIntoCell(w->GridMovv, w->GridMovv->Row(), 5, QLatin1String(k.typed));
    const QStringList shown = boxTexts();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), core::DizionMsg(76));
    if (k.heldElsewhere)
      EXPECT_TRUE(shown.join("|").contains("ANNA")) << shown.join("|").toStdString();
    else
      EXPECT_EQ(shown.size(), 1) << shown.join("|").toStdString();
    EXPECT_EQ(state(), k.after);
    // The grid shows the quantity the row keeps.
    EXPECT_DOUBLE_EQ(w->DatMovv->recordset()->field("QUANTITA2").Value().toDouble(),
                     k.after[0].toDouble());
    testsupport::closeOrderWindow(window);
  }
}

// A supplier order's row: the pipes ordered (25 on parcel C1) follow a typed quantity, up and
// down, with the deposit's total and the dated order.
TEST_P(OrderRowStockTest, ASupplierOrderRowsTypedQuantityTakesItsOrderWithIt) {
  const GridFormats formats;
  const QString pipe = QString::number(ConversionCompany::kPipe);
  const QString doc = QString::number(c->supplierOrder);
  auto ordered = [&] {
    return QStringList{
        QString::number(value(c->moviment, "SELECT QUANTITA2 FROM tbMovvOF WHERE NUMERO_DOC = " +
                                               doc + " AND NUMERO = " + pipe)),
        QString::number(value(c->articoli, "SELECT ORDINATO FROM tbArt WHERE NUMERO = " + pipe)),
        QString::number(value(c->articoli, "SELECT ORDINATO FROM tbSituaz WHERE SQZ = " +
                                               QString::number(c->parcel("C1")))),
        QString::number(value(c->articoli,
                              "SELECT COALESCE(SUM(QUANTITA), 0) FROM tbSituaz0 WHERE TIPO = 'F' "
                              "AND RIFORD = " +
                                  doc + " AND NUMERO = " + pipe))};
  };
  ASSERT_EQ(ordered(), QStringList({"25", "25", "25", "25"}));
  for (const char* typed : {"30", "12"}) {
    SCOPED_TRACE(typed);
    frmPrdPO* w = card(7, c->supplierOrder);
    ASSERT_NE(w, nullptr) << boxTexts().join("|").toStdString();
    onRow(w, "CODICE", "TUBO20");
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbYes);
    testsupport::typeIntoCell(w->GridMovv, w->GridMovv->Row(), 5, QLatin1String(typed));
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(76)});
    const QString q = QLatin1String(typed);
    EXPECT_EQ(ordered(), QStringList({q, q, q, q}));
    testsupport::closeOrderWindow(window);
  }
}

// Lines of the nuts taken into the road order (deposit 2: 20 on hand, 5 committed) with the
// selection window kept open: the first of 8 leaves 7 free, so the second of 8 is warned of
// (744); No writes nothing, and Yes takes it on the parcel the first went to.
TEST_P(OrderRowStockTest, TheNextLineOfAnArticleSeesWhatTheLineBeforeCommitted) {
  core::session().MagOpen = true;
  const QString nut = QString::number(ConversionCompany::kNut);
  const QString doc = QString::number(c->roadOrder);
  frmPrdPO* w = card(6, c->roadOrder);
  ASSERT_NE(w, nullptr) << boxTexts().join("|").toStdString();
  ui::Dialogs::clearShown();
  bool shown = false;
  QStringList warned;
  whenArticlesShown(
      [&](lines::frmSeekA& s) {
        testsupport::typeLine(s, "DADO8", "8");
        EXPECT_TRUE(s.isVisible());
        warned << boxTexts().join("|");
        // Refused: the quantity is to be typed again and nothing is written.
        ui::Dialogs::queueAnswer(ui::vbNo);
        testsupport::pickArticle(s, "DADO8");
        testsupport::typeQuantity(s, "8");
        warned << boxTexts().join("|");
        EXPECT_FALSE(s.Cmd1->isEnabled());
        // Taken.
        ui::Dialogs::clearShown();
        ui::Dialogs::queueAnswer(ui::vbYes);
        testsupport::pickArticle(s, "DADO8");
        testsupport::typeQuantity(s, "8");
        warned << boxTexts().join("|");
        testsupport::clickOk(s);
      },
      shown);
  QTest::keyClick(w, Qt::Key_F2);
  core::session().MagOpen = false;
  ASSERT_TRUE(shown);
  EXPECT_EQ(warned, QStringList({"", core::DizionMsg(744), core::DizionMsg(744)}));
  EXPECT_EQ(count(c->moviment, "SELECT COUNT(*) FROM tbMovvOC WHERE NUMERO_DOC = " + doc +
                                   " AND NUMERO = " + nut),
            3);
  EXPECT_DOUBLE_EQ(value(c->articoli, "SELECT IMPEGNATO FROM tbArt2 WHERE NUMERO = " + nut), 21);
  EXPECT_DOUBLE_EQ(value(c->articoli, "SELECT SUM(IMPEGNATO) FROM tbSituaz2 WHERE NUMERO = " + nut),
                   21);
  EXPECT_DOUBLE_EQ(value(c->articoli,
                         "SELECT SUM(QUANTITA) FROM tbSituaz0 WHERE TIPO = 'C' AND "
                         "RIFMAG = '2' AND RIFORD = " +
                             doc + " AND NUMERO = " + nut),
                   21);
}

// Where a quantity moves no stock (the order keeps its stock out), it is taken without a
// question.
TEST_P(OrderRowStockTest, AQuantityThatMovesNoStockAsksNothing) {
  const GridFormats formats;
  c->moviment->Execute("UPDATE tbMovOC SET NOMOVMAG = 1 WHERE NUMERO_DOC = ?", {c->roadOrder});
  const QString nut = QString::number(ConversionCompany::kNut);
  frmPrdPO* w = card(6, c->roadOrder);
  ASSERT_NE(w, nullptr) << boxTexts().join("|").toStdString();
  onRow(w, "CODICE", "DADO8");
  ui::Dialogs::clearShown();
  testsupport::typeIntoCell(w->GridMovv, w->GridMovv->Row(), 5, "8");
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  EXPECT_DOUBLE_EQ(value(c->moviment, "SELECT QUANTITA2 FROM tbMovvOC WHERE NUMERO_DOC = " +
                                          QString::number(c->roadOrder) + " AND NUMERO = " + nut),
                   8);
  EXPECT_DOUBLE_EQ(value(c->articoli, "SELECT IMPEGNATO FROM tbArt2 WHERE NUMERO = " + nut), 5);
}

ZUMEL_BOTH_BACKENDS(OrderRowStockTest);

}  // namespace
