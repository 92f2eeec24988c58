// "OK" of the selection window on both backends, opened by SeekA for the test document
// windows: the article's status against the causal, assemblies, the tare, the line written
// through the engine with the customer's last sale price, the window kept open for the next
// line with MagOpen.

#include <gtest/gtest.h>

#include <QPushButton>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "tests/lines/lines_fixture.h"
#include "tests/support/widgets.h"

namespace {

using lines::frmSeekA;
using testsupport::SelectionHost;
namespace ui = platform::ui;

class ConfirmTest : public linestest::LinesFixture {
 protected:
  // Puts the window on the article `code` with a quantity and a price, and confirms.
  static void confirmLine(frmSeekA& w, const QString& code, const QString& quantity,
                          const QString& price = "10") {
    auto rs = w.DatSeekA->recordset();
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
      if (rs->field("CODICE").toString() == code) break;
    ASSERT_FALSE(rs->eof()) << code.toStdString();
    w.MaskEdBox1->setText(quantity);
    w.MaskEdBox2->setText(price);
    w.MaskEdBox5->setText(price);
    w.MaskEdBox4->setText("1");
    w.Cmd1->setEnabled(true);
    w.confirm();
  }
  int rowsWritten() {
    return testsupport::scalar(*clienti, "SELECT COUNT(*) FROM tbSelRows").toInt();
  }
  int lastPrices() {
    return testsupport::scalar(*articoli, "SELECT COUNT(*) FROM tbUltVend").toInt();
  }
};

TEST_P(ConfirmTest, TheArticlesStatusMustFitTheCausal) {
  articoli->Execute("UPDATE tbArticoli SET STATO = 1 WHERE NUMERO = 1");
  // A supplier order buys: an article that may only be sold is refused.
  SelectionHost& order = keep(SelectionHost::supplierOrder(clienti, {}));
  ui::Dialogs::clearShown();
  playSeekA(&order, "7", [&](frmSeekA& w) {
    confirmLine(w, "A1", "2");
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.Cmd1->isVisible());
  });
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(1531)});
  EXPECT_EQ(rowsWritten(), 0);
  hosts.clear();
  // A quote sells: the same article is written.
  SelectionHost& quote = keep(
      SelectionHost::document(clienti, pickers::callerKey(pickers::selectionCallerCodes(), "5"),
                              {{"TIPO_CAUS", "P"}, {"CLFR_CAUS", "C"}, {"NUMERO_DOC", 7}}));
  ui::Dialogs::clearShown();
  playSeekA(&quote, "5", [&](frmSeekA& w) {
    confirmLine(w, "A1", "2");
    EXPECT_FALSE(w.isVisible());
  });
  EXPECT_TRUE(testsupport::boxTexts().isEmpty()) << testsupport::boxTexts().join("|").toStdString();
  EXPECT_EQ(rowsWritten(), 1);
  EXPECT_EQ(testsupport::scalar(*clienti, "SELECT NUMERO_DOC FROM tbSelRows").toInt(), 7);
}

TEST_P(ConfirmTest, AnAssemblyIsNoLine) {
  SelectionHost& order = keep(SelectionHost::customerOrder(clienti, {}));
  ui::Dialogs::clearShown();
  playSeekA(&order, "6", [&](frmSeekA& w) { confirmLine(w, "D4", "1"); });
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(239)});
  EXPECT_EQ(rowsWritten(), 0);
}

TEST_P(ConfirmTest, TheTareComesOffTheQuantity) {
  core::session().PesiArt = true;
  struct TareCase {
    const char* quantity;
    int rows;
    double written;
  };
  for (const TareCase& k : {TareCase{"5", 0, 0}, TareCase{"7", 1, 2}}) {
    SCOPED_TRACE(k.quantity);
    hosts.clear();
    SelectionHost& order = keep(SelectionHost::customerOrder(clienti, {}));
    ui::Dialogs::clearShown();
    playSeekA(&order, "6", [&](frmSeekA& w) {
      w.MaskEdBox17->setText("5");
      confirmLine(w, "A1", k.quantity);
    });
    EXPECT_EQ(rowsWritten(), k.rows);
    if (k.rows == 0)
      EXPECT_EQ(testsupport::boxTexts(),
                QStringList{core::DizionMsg(10) + "\r\n\r\n[" + core::DizionMsg(984) + "]"});
    else
      EXPECT_EQ(testsupport::scalar(*clienti, "SELECT QUANTITA FROM tbSelRows").toDouble(),
                k.written);
  }
  core::session().PesiArt = false;
}

TEST_P(ConfirmTest, ALineRecordsTheCustomersLastSalePriceOnlyWhenItChanged) {
  testsupport::insertRow(*articoli, "tbUltVend",
                         {{"NUMERO", 1},
                          {"CODICE_CF", 12},
                          {"DATA", "01-01-25"},
                          {"PREZZ_VEND", 10},
                          {"RICARSCON", 0}});
  struct PriceCase {
    const char* code;
    const char* price;
    int after;
  };
  // Job orders record a new price; the newest one again records nothing; customer orders and
  // activity reports never record.
  for (const PriceCase& k : {PriceCase{"3000", "10", 1}, PriceCase{"3000", "11", 2},
                             PriceCase{"6", "13", 2}, PriceCase{"602", "14", 2}}) {
    SCOPED_TRACE(QString("%1 at %2").arg(k.code, k.price).toStdString());
    hosts.clear();
    SelectionHost& doc = keep(SelectionHost::document(
        clienti, pickers::callerKey(pickers::selectionCallerCodes(), k.code),
        {{"TIPO_CAUS", "S"}, {"CLFR_CAUS", "C"}, {"CODICE_CF", 12}, {"ULTVEND", 1}}));
    playSeekA(&doc, k.code, [&](frmSeekA& w) { confirmLine(w, "A1", "1", k.price); });
    EXPECT_EQ(lastPrices(), k.after) << testsupport::boxTexts().join("|").toStdString();
  }
}

TEST_P(ConfirmTest, WithMagOpenTheWindowStaysForTheNextLineExceptForCallerZero) {
  core::session().MagOpen = true;
  SelectionHost& order = keep(SelectionHost::customerOrder(clienti, {}));
  playSeekA(&order, "6", [&](frmSeekA& w) {
    confirmLine(w, "A1", "1");
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.Cmd1->isEnabled());
    EXPECT_TRUE(w.Cmd1->isVisible());
    // The article's lock ended with the line.
    EXPECT_FALSE(w.articleLocked);
    confirmLine(w, "C3", "1");
  });
  EXPECT_EQ(rowsWritten(), 2);
  hosts.clear();
  SelectionHost& zero = keep(
      SelectionHost::document(clienti, pickers::callerKey(pickers::selectionCallerCodes(), "0"),
                              {{"TIPO_CAUS", "S"}, {"CLFR_CAUS", "C"}}));
  playSeekA(&zero, "0", [&](frmSeekA& w) {
    confirmLine(w, "A1", "1");
    EXPECT_FALSE(w.isVisible());
  });
  EXPECT_EQ(rowsWritten(), 1);
  core::session().MagOpen = false;
}

ZUMEL_BOTH_BACKENDS(ConfirmTest);

}  // namespace
