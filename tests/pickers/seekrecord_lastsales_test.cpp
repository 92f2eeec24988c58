// The last sale prices as a picker over real tbUltVend rows: the newest five of a customer's
// rows kept by their real sale date when the list is opened from the article selection
// window, nothing deleted from the article window, and a choice without a chosen row.

#include <gtest/gtest.h>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "docengine/neighbours.h"
#include "docengine/schema.h"
#include "lines/frmSeekA.h"
#include "pickers/artmgupv.h"
#include "pickers/neighbours.h"
#include "platform/db/recordset.h"
#include "tests/support/caller_windows.h"
#include "tests/support/core_fixture.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/listed.h"
#include "tests/support/record_pickers.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using testsupport::LastSalesTestPicker;
using testsupport::whenPickerShown;

class LastSales : public coretest::CoreDbTest {
 protected:
  void SetUp() override {
    CoreDbTest::SetUp();
    docengine::registerSchema();
    docengine::registerNeighbourTables();
    pickers::registerNeighbourTables();
    core::Session& s = core::session();
    s.NoFatMlt = 0;
    s.NoSconti = false;
    s.OrdCd = 0;
    articoli = inst->open(s.PathDitta + "ARTICOLI.mdf");
    articoliCs = inst->connectionString(s.PathDitta + "ARTICOLI.mdf");
    testsupport::insertRow(*articoli, "tbArticoli",
                           {{"NUMERO", 5}, {"CODICE", "ART5"}, {"DESCRIZION", "VITE"}});
  }
  void TearDown() override {
    core::session().NoFatMlt = 0;
    articoli.reset();
    CoreDbTest::TearDown();
  }
  // A sale of article 5 to `customer` on `date` ("dd-mm-yy") at `price`.
  void sale(int customer, const char* date, double price, int markup = 0) {
    testsupport::insertRow(*articoli, "tbUltVend",
                           {{"NUMERO", 5},
                            {"CODICE_CF", customer},
                            {"DATA", date},
                            {"PREZZ_LIST", price},
                            {"RICARSCON", markup},
                            {"QUANTITA", 1}});
  }
  QStringList prices(int customer) const {
    QStringList out;
    auto rs = db::Recordset::create();
    rs->Open("SELECT PREZZ_LIST FROM tbUltVend WHERE CODICE_CF = ? ORDER BY PREZZ_LIST", articoli,
             db::adOpenForwardOnly, db::adLockReadOnly, {customer});
    for (; !rs->eof(); rs->MoveNext()) out << QString::number(rs->field(0).Value().toDouble());
    return out;
  }
  // Eight sales of customer 7 (the price tells the order of the sale: 1 the oldest), two of
  // them on one day, dates across two years whose texts sort otherwise; one sale of
  // customer 8 and one at markup prices of customer 7.
  void eightSales() {
    sale(7, "31-12-24", 6);
    sale(7, "15-03-24", 2);
    sale(7, "02-01-25", 7);
    sale(7, "10-06-24", 4);
    sale(7, "10-06-24", 5);
    sale(7, "01-02-23", 1);
    sale(7, "28-02-25", 8);
    sale(7, "20-05-24", 3);
    sale(8, "01-01-20", 100);
    sale(7, "01-01-20", 200, 1);
  }

  db::Connection::Ptr articoli;
  QString articoliCs;
};

TEST_P(LastSales, FromTheSelectionWindowTheNewestFiveAreKept) {
  eightSales();
  testsupport::CallerWindow selection(
      "Cento", {"vrf7", "MaskEdBox1"},
      {{"DatSeekA", articoliCs, "SELECT * FROM tbArticoli WHERE NUMERO = 5"}});
  selection.member<QLineEdit>("vrf7")->setText("7");
  LastSalesTestPicker picker;
  whenPickerShown<LastSalesTestPicker>([&](LastSalesTestPicker& p) {
    EXPECT_EQ(ui::Tag(&p), "Ultimi Prezzi di Vendita (Articoli)");
    EXPECT_EQ(p.windowTitle(), core::DizionMsg(1467));
    EXPECT_EQ(core::formAperti().find("Centocinqua"), &p);
    EXPECT_EQ(testsupport::listed(p.DatUV(), "PREZZ_LIST"), QStringList({"4", "5", "6", "7", "8"}));
    EXPECT_FALSE(p.MaskEdBox52()->isEnabled());
    EXPECT_FALSE(p.GridUV()->AllowUpdate());
    EXPECT_EQ(p.ActiveBarPrc()->tool("Principale", "Cancella")->caption(), core::DizionMsg(953));
    // No quantity in the selection window: no first tool.
    EXPECT_FALSE(p.ActiveBarPrc()->tool("Principale", "Seleziona")->visible());
    p.cancel();
  });
  int mode = 99;
  int lockFlag = 0;
  pickers::ElabArtMgUPV(picker, mode, &selection, false, lockFlag);
  EXPECT_EQ(prices(7), QStringList({"4", "5", "6", "7", "8", "200"}));
  EXPECT_EQ(prices(8), QStringList({"100"}));
  EXPECT_FALSE(core::formAperti().contains("Centocinqua"));
  EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_P(LastSales, FromTheArticleWindowNothingIsDeletedNorWritten) {
  eightSales();
  testsupport::CallerWindow card(
      "Uno", {}, {{"DatArticol", articoliCs, "SELECT * FROM tbArticoli WHERE NUMERO = 5"}});
  LastSalesTestPicker picker;
  whenPickerShown<LastSalesTestPicker>([&](LastSalesTestPicker& p) {
    EXPECT_EQ(ui::Tag(&p), "Ultimi Prezzi di Vendita (Magazzino)");
    // Every customer's sales at discount prices, oldest first.
    EXPECT_EQ(testsupport::listed(p.DatUV(), "PREZZ_LIST"),
              QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "100"}));
    p.DatUV()->recordset()->MoveLast();
    p.confirm();
  });
  int mode = 98;
  int lockFlag = 0;
  pickers::ElabArtMgUPV(picker, mode, &card, false, lockFlag);
  EXPECT_EQ(mode, 99);
  EXPECT_EQ(prices(7).size(), 9);
  EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_P(LastSales, AChoiceWithoutAChosenRowGives5) {
  sale(7, "01-01-25", 9);
  testsupport::CallerWindow selection(
      "Cento", {"vrf7", "MaskEdBox1"},
      {{"DatSeekA", articoliCs, "SELECT * FROM tbArticoli WHERE NUMERO = 5"}});
  selection.member<QLineEdit>("vrf7")->setText("7");
  LastSalesTestPicker picker;
  // Hidden without a row chosen: the list's Tag is still empty.
  whenPickerShown<LastSalesTestPicker>([](LastSalesTestPicker& p) { p.hide(); });
  int mode = 99;
  int lockFlag = 0;
  pickers::ElabArtMgUPV(picker, mode, &selection, false, lockFlag);
  EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(5)}));
}

TEST_P(LastSales, TheChosenPriceGoesIntoTheSelectionWindowsLine) {
  struct WriteCase {
    const char* name;
    const char* quantity;
    int noFatMlt;
    QString lineQuantity, listPrice;
    double valore1, valore2;
    // The line's net price once its totals ran (mark-up mode: 9.5 and 10%), empty when not.
    QString net;
  };
  // Without a quantity in the factor modes, the quantity field's got-focus handling proposes 1.
  const WriteCase cases[] = {
      {"FactorsMultiplyTheQuantity", "2", 0, "12", "9,5", 2, 3, "10,45"},
      {"EmptyQuantityWritesNothing", "", 1, "", "", 0, 0, ""},
      {"FactorModeTwoKeepsTheQuantity", "", 2, "1", "9,5", 0, 0, "10,45"},
  };
  // The article has no stock row here: the availability stays silent.
  core::session().NoMessaggi = true;
  testsupport::insertRow(*articoli, "tbUltVend",
                         {{"NUMERO", 5},
                          {"CODICE_CF", 7},
                          {"DATA", "01-01-25"},
                          {"PREZZ_LIST", 9.5},
                          {"SCON_RICAR", 10},
                          {"FATMLT1", 2},
                          {"FATMLT2", 3},
                          {"FATMLT3", 0},
                          {"RICARSCON", 0}});
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    articoli->Execute("UPDATE tbArticoli SET VALORE1 = 0, VALORE2 = 0 WHERE NUMERO = 5");
    core::session().NoFatMlt = c.noFatMlt;
    lines::frmSeekA selection;
    // A pick without a document: no variants are prepared for it.
    selection.vrf->setText("999");
    selection.DatSeekA->setConnectionString(articoliCs);
    selection.DatSeekA->setRecordSource("SELECT * FROM tbArticoli WHERE NUMERO = 5");
    selection.DatSeekA->Refresh();
    selection.vrf7->setText("7");
    selection.MaskEdBox1->setText(QString::fromLatin1(c.quantity));
    LastSalesTestPicker picker;
    whenPickerShown<LastSalesTestPicker>([&](LastSalesTestPicker& p) {
      // Factor mode 1 and above shows the factor columns.
      EXPECT_EQ(p.GridUV()->Columns()[7].Visible(), c.noFatMlt > 0);
      p.confirm();
    });
    int mode = 99;
    int lockFlag = 0;
    pickers::ElabArtMgUPV(picker, mode, &selection, false, lockFlag);
    EXPECT_EQ(selection.MaskEdBox1->Text().trimmed(), c.lineQuantity);
    EXPECT_EQ(selection.MaskEdBox2->Text().trimmed(), c.listPrice);
    EXPECT_EQ(selection.MaskEdBox5->Text().trimmed(), c.net);
    auto rs = db::Recordset::create();
    rs->Open("SELECT VALORE1, VALORE2 FROM tbArticoli WHERE NUMERO = 5", articoli);
    EXPECT_EQ(rs->field("VALORE1").Value().toDouble(), c.valore1);
    EXPECT_EQ(rs->field("VALORE2").Value().toDouble(), c.valore2);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  }
}

ZUMEL_BOTH_BACKENDS(LastSales);

}  // namespace
