// Texts that name what they stand for, read as a person reads them in Italian and in English:
// the document kinds of the batch printing, the causal a new supplier order carries, and the
// contact lists of the commercial area.

#include <gtest/gtest.h>

#include <QComboBox>

#include "accounting/frmCtFVA.h"
#include "crm/frmCCArea.h"
#include "tests/road/road.h"

namespace road {
namespace {

class TextsTest : public LanguageRoadTest {
 protected:
  QString text(const char* italian, const char* english) const {
    return QString::fromUtf8(this->english() ? english : italian);
  }

  // The document kinds the batch printing offers after the coded list of invoices and notes.
  void batchPrintingKinds() {
    auto* w = openFromMain<accounting::frmCtFVA>("Contratti", "Auto-Stampe");
    ASSERT_NE(w, nullptr);
    QStringList kinds;
    for (int i = 0; i < w->Combo1->count(); ++i) kinds << w->Combo1->itemText(i);
    ASSERT_GE(kinds.size(), 4);
    EXPECT_EQ(kinds.mid(kinds.size() - 4),
              (QStringList{text("Ordini Clienti", "Customer orders"),
                           text("Ordini Fornitori", "Supplier orders"),
                           text("Preventivi", "Quotes"), text("Attività", "Activities")}))
        << kinds.join(" | ").toStdString();
  }

  // A new supplier order carries the supplier orders' causal, named as such.
  void supplierOrderCausal() {
    auto* w = openFromMain<orders::frmPrdPO>("Contratti", "Ordini Fornitore");
    ASSERT_NE(w, nullptr);
    tool(w->ActiveBarPrc, "Crea");
    noBoxes("a new supplier order");
    ASSERT_EQ(w->SSTab1->Tab(), 1);
    const db::RecordsetPtr order = w->DatMov->recordset();
    EXPECT_EQ(order->field("CODICE_CAUS").Value().toInt(), 9);
    EXPECT_EQ(order->field("DESC_CAUS").Value().toString(),
              text("ORDINI FORNITORI", "SUPPLIER ORDERS"));
  }

  // The commercial area's list chooser names the lists, not their tables, and the list's two
  // columns of the last contact tell the kind from the date.
  void commercialAreaLists() {
    auto* w = openFromMain<crm::frmCCArea>("Contratti", "Area");
    ASSERT_NE(w, nullptr);
    const QStringList lists = w->ActiveBarPrc->tool("Principale", "Tabella")->items();
    EXPECT_EQ(lists, (QStringList{text("Contatti", "Contacts"), text("Segnalatori", "Signallers"),
                                  text("Rivenditori", "Retailers"), text("Clienti", "Customers"),
                                  text("Scuole e Formazione", "Education"), text("Altri", "Others"),
                                  text("Bloccati", "Blocked"), text("Contatti 2", "Contacts 2"),
                                  text("Contatti 3", "Contacts 3"),
                                  text("Pianificazione 1", "Plan table 1"),
                                  text("Pianificazione 2", "Plan table 2")}))
        << lists.join(" | ").toStdString();
    if (!english()) {
      EXPECT_EQ(w->GridF->Columns()[7].Caption(), "Ult. Cont.");
      EXPECT_EQ(w->GridF->Columns()[8].Caption(), "Data Ultimo Contatto");
    }
    EXPECT_NE(w->GridF->Columns()[7].Caption(), w->GridF->Columns()[8].Caption());
  }
};

class ItalianTexts : public TextsTest {
  bool english() const override { return false; }
};
class EnglishTexts : public TextsTest {
  bool english() const override { return true; }
};

TEST_P(ItalianTexts, BatchPrintingKinds) { batchPrintingKinds(); }
TEST_P(EnglishTexts, BatchPrintingKinds) { batchPrintingKinds(); }
TEST_P(ItalianTexts, SupplierOrderCausal) { supplierOrderCausal(); }
TEST_P(EnglishTexts, SupplierOrderCausal) { supplierOrderCausal(); }
TEST_P(ItalianTexts, CommercialAreaLists) { commercialAreaLists(); }
TEST_P(EnglishTexts, CommercialAreaLists) { commercialAreaLists(); }

ZUMEL_BOTH_BACKENDS(ItalianTexts);
ZUMEL_BOTH_BACKENDS(EnglishTexts);

}  // namespace
}  // namespace road
