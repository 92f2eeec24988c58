// The order window as the host of what writes into its document from outside, on both
// backends: the counterparty picker's deliveries into the header, the address blocks and the
// carrier lines of each kind, and the header dialogs run on its card. Each writes into the
// document held under the card's edit lock; leaving the card saves it, as a second connection
// reads back.

#include <gtest/gtest.h>

#include <QLineEdit>

#include "docdialogs/dblist.h"
#include "docdialogs/frmPrdPODC.h"
#include "docdialogs/frmPrdPODP.h"
#include "orders/frmPrdPO.h"
#include "orders/module.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/sstab.h"
#include "tests/docdialogs/po_fixture.h"
#include "tests/orders/order_window.h"
#include "tests/support/cf_callers.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using orders::frmPrdPO;

class OrderPickTest : public testsupport::CfPickTest {
 protected:
  void SetUp() override {
    CfPickTest::SetUp();
    if (IsSkipped()) return;
    orders::registerModule();
    for (int kind : {5, 6, 7, 4000}) tables.emplace_back(*inst, kind);
    for (const char* t : {"tbTraccOrdOF", "tbTraccOrdRC"})
      db::schema::ensureTable(*tables.front().cn, QLatin1String(t));
  }
  void TearDown() override {
    testsupport::closeOrderWindow(window);
    tables.clear();
    CfPickTest::TearDown();
  }
  testsupport::DocumentFixture& tableOf(int type) {
    const int index = type == 5 ? 0 : type == 7 ? 2 : type == 4000 ? 3 : 1;
    return tables[size_t(index)];
  }

  std::vector<testsupport::DocumentFixture> tables;
  frmPrdPO* window = nullptr;
};

// Every kind's window takes what the picker delivers for its caller codes, and keeps it until
// the card is left.
TEST_P(OrderPickTest, EachKindTakesThePickUnderItsLock) {
  addCustomer(12);
  addParty("tbFornitori", 31, {{"NOMINATIVO", "FORNITORE 31"}});
  addParty("tbFornitori", 30, {{"NOMINATIVO", "ROSSI TRASPORTI"}, {"VETTORE", 1}});
  struct Case {
    const char* name;
    int type;          // the window's kind, 4001 a confirmation
    const char* code;  // the caller code the picker is opened with
    const char* party;
    int counterparty;
    const char* column;
    const char* value;  // what the stored column begins with
  };
  const Case cases[] = {
      {"quotation", 5, "5", "C", 12, "NOMIN_CF", "CLIENTE 12"},
      {"customer order", 6, "6", "C", 12, "NOMIN_CF", "CLIENTE 12"},
      {"confirmation", 4001, "6", "C", 12, "NOMIN_CF", "CLIENTE 12"},
      {"supplier order", 7, "7", "F", 31, "NOMIN_CF", "FORNITORE 31"},
      {"request for offer", 4000, "4000", "F", 31, "NOMIN_CF", "FORNITORE 31"},
      {"quotation's destination", 5, "555", "C", 12, "NOMIN_CF1", "CLIENTE 12"},
      {"order's destination", 6, "666", "C", 12, "NOMIN_CF1", "CLIENTE 12"},
      {"order's third block", 6, "66666", "C", 12, "NOMIN_CF2", "CLIENTE 12"},
      {"supplier order's destination", 7, "777", "C", 12, "NOMIN_CF1", "CLIENTE 12"},
      {"request's destination", 4000, "444", "C", 12, "NOMIN_CF1", "CLIENTE 12"},
      {"quotation's carrier", 5, "5555", "V", 30, "VETTORE1", "ROSSI TRASPORTI"},
      {"order's carrier", 6, "6666", "V", 30, "VETTORE1", "ROSSI TRASPORTI"},
      {"confirmation's carrier", 4001, "4001", "V", 30, "VETTORE1", "ROSSI TRASPORTI"},
      {"supplier order's carrier", 7, "7777", "V", 30, "VETTORE1", "ROSSI TRASPORTI"},
      {"request's carrier", 4000, "40000", "V", 30, "VETTORE1", "ROSSI TRASPORTI"},
  };
  auto other = second("MOVIMENT.mdf");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::DocumentFixture& t = tableOf(c.type == 4001 ? 6 : c.type);
    const qlonglong key = t.addHeader({{"NUMERO", 1}, {"RUNDOC", 0}, {"CODICE_CF", 0}});
    window = testsupport::openOrderCard(c.type);
    ASSERT_NE(window, nullptr) << boxTexts().join(" | ").toStdString();
    const testsupport::CfPlay play = pickParty(c.party, c.code, c.counterparty);
    EXPECT_EQ(play.ending, testsupport::CfEnd::Closed);
    EXPECT_TRUE(play.boxes.isEmpty()) << play.boxes.join(" | ").toStdString();
    const QString sql =
        "SELECT " + QLatin1String(c.column) + " FROM " + t.head + " WHERE NUMERO_DOC = ?";
    const QString value = QLatin1String(c.value);
    EXPECT_FALSE(testsupport::scalar(*other, sql, {key}).toString().startsWith(value));
    window->SSTab1->setTab(0);
    EXPECT_EQ(window->RecBloccato(), 0);
    const QString stored = testsupport::scalar(*other, sql, {key}).toString();
    EXPECT_TRUE(stored.startsWith(value)) << stored.toStdString();
    testsupport::closeOrderWindow(window);
    t.cn->Execute("DELETE FROM " + t.head);
  }
}

ZUMEL_BOTH_BACKENDS(OrderPickTest);

// Chooses the entry `text` of a dialog's data list as the user does.
void chooseOrderEntry(docdialogs::DBList* list, const char* text) {
  const int i = list->findText(QString::fromUtf8(text));
  ASSERT_GE(i, 0) << text;
  list->setCurrentIndex(i);
  Q_EMIT list->activated(i);
}

class OrderDialogHostTest : public podialogs::PoDialogTest {
 protected:
  void SetUp() override {
    PoDialogTest::SetUp();
    if (IsSkipped()) return;
    orders::registerModule();
    core::session().NomeUtente = QStringLiteral("ADMIN");
    core::session().NomeHost = QStringLiteral("WS01");
  }
  void TearDown() override {
    testsupport::closeOrderWindow(window);
    PoDialogTest::TearDown();
  }
  // A document of `type` with this header and `rows` rows of VAT 22 worth 100 each, shown on
  // the card of the real window under its edit lock.
  frmPrdPO* card(int type, const QVariantMap& header, int rows) {
    doc = std::make_unique<testsupport::DocumentFixture>(*inst, type);
    doc->setAccountParams({{"PVALQB", 15}, {"PVALQI", 22}, {"PVALPI", 22}});
    for (const char* t : {"tbTraccOrdOF", "tbTraccOrdRC"})
      db::schema::ensureTable(*doc->cn, QLatin1String(t));
    QVariantMap values{{"NUMERO", 1}, {"RUNDOC", 0}, {"NOMIN_CF", "ROSSI"}, {"NUMDEC", 2}};
    for (auto it = header.begin(); it != header.end(); ++it) values.insert(it.key(), it.value());
    docNumber = doc->addHeader(values);
    for (int i = 0; i < rows; ++i)
      doc->addRow(docNumber, {{"NUMERO", 0},
                              {"CODICE", QStringLiteral("ART%1").arg(i)},
                              {"CODICE_IVA", 22},
                              {"ALIQCOD", 22},
                              {"PERC_IND", 0},
                              {"QUANTITA", 1.0},
                              {"VALUTA", 1.0},
                              {"PREZZ_VEND", 100.0},
                              {"RUN", 0}});
    window = testsupport::openOrderCard(type);
    return window;
  }
  QVariant storedHeader(const char* column) {
    return stored(
        "SELECT " + QLatin1String(column) + " FROM " + doc->head + " WHERE NUMERO_DOC = ?",
        {docNumber});
  }
  int rowCount() const { return int(window->DatMovv->recordset()->RecordCount()); }

  frmPrdPO* window = nullptr;
};

// A VAT rate chosen in the accounting data rewrites the rows and ticks "Ricalcola" of the
// window; leaving the card stores the header's rate with the totals of the new rate.
TEST_P(OrderDialogHostTest, TheAccountingDataOfTheCardAreSavedWithTheirTotals) {
  openDictionary({{1007, "Aggiorno l'aliquota delle righe"}});
  ASSERT_NE(card(6, {{"ALIQCOD", 22}, {"PERC_IVA", 22}}, 3), nullptr)
      << testsupport::boxTexts().join(" | ").toStdString();
  ui::Dialogs::queueAnswer(ui::vbYes);
  ASSERT_TRUE(podialogs::whenShown<docdialogs::frmPrdPODC>(
      [&] { docdialogs::VisDatiCont(*window, 6, window->DatMov->recordset(), rowCount(), true); },
      [](docdialogs::frmPrdPODC& d) { chooseOrderEntry(d.DBCombo4, "Iva 10%"); }));
  EXPECT_EQ(stored("SELECT COUNT(*) FROM " + doc->rowsTable +
                       " WHERE NUMERO_DOC = ? AND CODICE_IVA = 10 AND ALIQCOD = 10",
                   {docNumber})
                .toInt(),
            3);
  EXPECT_TRUE(window->Check2->isChecked());
  EXPECT_EQ(storedHeader("ALIQCOD").toInt(), 22);
  window->SSTab1->setTab(0);
  EXPECT_EQ(window->RecBloccato(), 0);
  EXPECT_FALSE(window->Check2->isChecked());
  EXPECT_EQ(storedHeader("ALIQCOD").toInt(), 10);
  EXPECT_DOUBLE_EQ(storedHeader("TOTXXX").toDouble(), 300);
  EXPECT_DOUBLE_EQ(storedHeader("TOTIVA").toDouble(), 30);
}

// A payment term chosen in the commercial conditions rescales the collection charge, and the
// window's payment box follows the header's new term; leaving the card stores both.
TEST_P(OrderDialogHostTest, TheCommercialConditionsOfTheCardMoveItsPaymentTerms) {
  ASSERT_NE(card(6, {{"RICARSCON", 1}, {"CODICE_PAG", 1}, {"INCASSO", 5}}, 1), nullptr)
      << testsupport::boxTexts().join(" | ").toStdString();
  EXPECT_EQ(window->Text4->text(), "Bonifico");
  ASSERT_TRUE(podialogs::whenShown<docdialogs::frmPrdPODP>(
      [&] { docdialogs::VisCondComm(*window, 6, window->DatMov->recordset(), rowCount(), true); },
      [](docdialogs::frmPrdPODP& d) { chooseOrderEntry(d.DBCombo2, "Ri.Ba. 30-60-90"); }));
  EXPECT_TRUE(window->Check2->isChecked());
  EXPECT_EQ(window->DatPagam->recordset()->field("CODICE_PAG").Value().toInt(), 3);
  EXPECT_EQ(window->Text4->text(), "Ri.Ba. 30-60-90");
  window->SSTab1->setTab(0);
  EXPECT_EQ(storedHeader("CODICE_PAG").toInt(), 3);
  EXPECT_DOUBLE_EQ(storedHeader("INCASSO").toDouble(), 15);
}

ZUMEL_BOTH_BACKENDS(OrderDialogHostTest);

}  // namespace
