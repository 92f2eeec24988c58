// "OK" of the selection window on both backends, opened by SeekA for the test document
// windows: the article's status against the causal, assemblies, the tare, the line written
// through the engine with the customer's last sale price, the window kept open for the next
// line with MagOpen; "Conto Lav." on a kit, the note and component rows after a line, the
// bill of materials' header and rows and the production-load row.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "platform/db/datacontrol.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "tests/lines/lines_fixture.h"
#include "tests/support/line_entry.h"
#include "tests/support/widgets.h"

namespace {

using lines::frmSeekA;
using testsupport::SelectionHost;
namespace ui = platform::ui;

class ConfirmTest : public linestest::LinesFixture {
 protected:
  void SetUp() override {
    LinesFixture::SetUp();
    if (IsSkipped()) return;
    for (const char* t : {"tbDist", "tbDistt"})
      platform::db::schema::ensureTable(*articoli, QLatin1String(t));
  }

  // Puts the window's list on the article `code`.
  static void choose(frmSeekA& w, const QString& code) {
    auto rs = w.DatSeekA->recordset();
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
      if (rs->field("CODICE").toString() == code) break;
    ASSERT_FALSE(rs->eof()) << code.toStdString();
  }
  // Puts the window on the article `code`, checks `tools`, types the quantity and leaves it,
  // types the price over the one proposed where the line takes one, and clicks "OK". The
  // browse list that ApriSeekA prepares for the bill and production windows keeps its quantity
  // field disabled, with "OK" on: there the quantity stands for the one the caller gives.
  static void confirmLine(frmSeekA& w, const QString& code, const QString& quantity,
                          const QString& price = "10", const QList<int>& tools = {}) {
    choose(w, code);
    for (int t : tools) w.tool(t).setChecked(true);
    if (w.MaskEdBox1->isEnabled())
      testsupport::typeQuantity(w, quantity);
    else
      w.MaskEdBox1->setText(quantity);
    if (w.MaskEdBox2->isEnabled()) testsupport::typeAndTab(w.MaskEdBox2, price);
    testsupport::clickOk(w);
  }
  int rowsWritten() {
    return testsupport::scalar(*clienti, "SELECT COUNT(*) FROM tbSelRows").toInt();
  }
  int lastPrices() {
    return testsupport::scalar(*articoli, "SELECT COUNT(*) FROM tbUltVend").toInt();
  }
  // The rows of a test table as "CODICE DESCRIZION QUANTITA", in their order.
  QStringList rowsOf(const QString& table) {
    QSqlQuery q =
        clienti->exec("SELECT CODICE, DESCRIZION, QUANTITA FROM " + table + " ORDER BY ID");
    QStringList out;
    while (q.next())
      out << QStringList{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                         QString::number(q.value(2).toDouble())}
                 .join(' ');
    return out;
  }
  double onHand(int article) {
    return testsupport::scalar(*articoli, "SELECT QUANTITA FROM tbArt WHERE NUMERO = ?", {article})
        .toDouble();
  }
  // The bill of materials of DADO (B2): 2 BULLONE (A1) and 1 D'ANGELO STAFFA (C3), with its
  // note of two lines.
  void billOfB2() {
    testsupport::insertRow(*articoli, "tbDist",
                           {{"NUMERO", 2}, {"CODICE", "B2"}, {"STRINGA1", "Montaggio\nCollaudo"}});
    struct Part {
      int number;
      const char* code;
      double quantity;
    };
    for (const Part& p : {Part{1, "A1", 2}, Part{3, "C3", 1}}) {
      const QString code = QString::fromLatin1(p.code);
      testsupport::insertRow(*articoli, "tbDistt",
                             {{"NUMERO", 2},
                              {"NUMERO1", p.number},
                              {"CODICE", code},
                              {"DESCRIZION", QString(QStringLiteral("Parte ") + code)},
                              {"UNITA_MIS1", "PZ"},
                              {"QUANTITA", p.quantity},
                              {"ASSIEME", 0}});
    }
  }
  // Opens the window for `code` with its opener ApriSeekA, as a bill-of-materials or
  // production window prepares it (the launchers read a document's header): `look` runs on
  // the shown window, which is cancelled afterwards unless `look` ended it.
  static void playApriSeekA(const QString& code, const std::function<void(frmSeekA&)>& look) {
    std::unique_ptr<pickers::SelectionWindow> w = pickers::newSelectionWindow();
    // The browse list with the article's columns the window writes.
    ASSERT_EQ(pickers::ApriSeekA(*w, QString(), QStringLiteral(", UNITA_MIS1, ASSIEME"), -1), 0);
    w->vrf->setText(code);
    auto* real = dynamic_cast<frmSeekA*>(w.get());
    ASSERT_NE(real, nullptr);
    QTimer::singleShot(0, [&] {
      look(*real);
      if (w->isVisible()) w->cancel();
    });
    w->pick();
  }
  static QString keyOf(const char* code) {
    return pickers::callerKey(pickers::selectionCallerCodes(), code);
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

// The order's delivery date shows as a date in the window; the line takes it as its six
// digits, or the date the user typed over it.
TEST_P(ConfirmTest, TheDeliveryDateShowsAsADateAndTheLineTakesTheTypedOne) {
  struct DateCase {
    const char* name;
    const char* typed;  // nothing: the date is left as shown
    const char* stored;
  };
  for (const DateCase& c :
       {DateCase{"AsShown", "", "181226"}, DateCase{"Retyped", "200127", "200127"},
        DateCase{"DigitCorrected", "", "181126"}}) {
    SCOPED_TRACE(c.name);
    hosts.clear();
    clienti->Execute("DELETE FROM tbSelRows");
    SelectionHost& order = keep(SelectionHost::customerOrder(clienti, {{"DATACONS", "181226"}}));
    QString shown;
    playSeekA(&order, "6", [&](frmSeekA& w) {
      shown = w.MaskEdBoxDT->Text();
      choose(w, "A1");
      w.MaskEdBox1->setText("1");
      QApplication::setActiveWindow(&w);
      ui::MaskEdBox* date = w.MaskEdBoxDT;
      if (*c.typed) {
        QTest::mouseClick(date, Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QLatin1String(c.typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      } else if (QLatin1String(c.name) == QLatin1String("DigitCorrected")) {
        // The cursor moved after the month's "12", Backspace and the new digit.
        QTest::mouseClick(date, Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        for (int i = 0; i < 4; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QTest::keyClicks(QApplication::focusWidget(), "1");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      }
      w.MaskEdBox2->setText("10");
      w.MaskEdBox5->setText("10");
      w.MaskEdBox4->setText("1");
      w.Cmd1->setEnabled(true);
      w.confirm();
    });
    EXPECT_EQ(shown, "18-12-26");
    EXPECT_EQ(testsupport::scalar(*clienti, "SELECT DATACONS FROM tbSelRows").toString().trimmed(),
              QLatin1String(c.stored))
        << testsupport::boxTexts().join("|").toStdString();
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

// Two lines of one article with the window kept open between them: the list shows the stock
// the first line left, so the second one, beyond it, is warned of (744). Refused, it writes
// nothing and the stock stays at what the first line left; taken, it issues the whole 8 from
// the parcel, which goes below zero with the article.
TEST_P(ConfirmTest, TheSecondLineOfAnArticleSeesTheStockTheFirstLeft) {
  core::session().MagOpen = true;
  articoli->Execute("DELETE FROM tbSituaz WHERE NUMERO = 1");
  testsupport::insertRow(*articoli, "tbSituaz",
                         {{"NUMERO", 1},
                          {"QUANTITA", 10},
                          {"IMPEGNATO", 0},
                          {"ORDINATO", 0},
                          {"PREZZ_ACQU", 4},
                          {"VALUTA", 1},
                          {"CODICE_CF", 0}});
  auto lots = [&] {
    return testsupport::scalar(*articoli, "SELECT SUM(QUANTITA) FROM tbSituaz WHERE NUMERO = 1")
        .toDouble();
  };
  struct Case {
    const char* name;
    int answer;
    int rows;
    double stock;
  };
  for (const Case& k : {Case{"refused", ui::vbNo, 1, 2}, Case{"taken", ui::vbYes, 2, -6}}) {
    SCOPED_TRACE(k.name);
    hosts.clear();
    articoli->Execute("UPDATE tbArt SET QUANTITA = 10 WHERE NUMERO = 1");
    articoli->Execute("UPDATE tbSituaz SET QUANTITA = 10 WHERE NUMERO = 1");
    SelectionHost& note = keep(SelectionHost::document(
        clienti, keyOf("12"), {{"TIPO_CAUS", "S"}, {"CLFR_CAUS", "C"}, {"NUMERO_DOC", 9}}));
    ui::Dialogs::clearShown();
    playSeekA(&note, "12", [&](frmSeekA& w) {
      testsupport::typeLine(w, "A1", "8", "10");
      ASSERT_TRUE(w.isVisible());
      EXPECT_TRUE(testsupport::boxTexts().isEmpty())
          << testsupport::boxTexts().join("|").toStdString();
      // The list shows what the line left.
      EXPECT_EQ(w.DatSeekA->recordset()->field("CODICE").toString().trimmed(), "A1");
      EXPECT_DOUBLE_EQ(w.DatSeekA->recordset()->field("QUANTITA").toDouble(), 2);
      ui::Dialogs::queueAnswer(k.answer);
      testsupport::pickArticle(w, "A1");
      testsupport::typeQuantity(w, "8");
      EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(744)});
      if (k.answer == ui::vbYes) {
        if (w.MaskEdBox2->isEnabled()) testsupport::typeAndTab(w.MaskEdBox2, "10");
        testsupport::clickOk(w);
      } else {
        // The quantity is to be typed again.
        EXPECT_EQ(QApplication::focusWidget(), w.MaskEdBox1);
        testsupport::clickOk(w);
      }
    });
    EXPECT_EQ(rowsWritten(), k.rows) << testsupport::boxTexts().join("|").toStdString();
    EXPECT_DOUBLE_EQ(onHand(1), k.stock);
    EXPECT_DOUBLE_EQ(lots(), k.stock);
  }
  core::session().MagOpen = false;
}

// "Conto Lav." on a kit posts its components into the delivery note, each taken off its
// stock, and the window stays for the next article.
TEST_P(ConfirmTest, ContoLavPostsTheKitsComponentsAndTheWindowStays) {
  billOfB2();
  SelectionHost& note = keep(SelectionHost::document(
      clienti, keyOf("12"),
      {{"TIPO_CAUS", "S"}, {"CLFR_CAUS", "C"}, {"NUMERO_DOC", 9}, {"DATA", "161226"}}));
  ui::Dialogs::clearShown();
  playSeekA(&note, "12", [&](frmSeekA& w) {
    choose(w, "B2");
    ASSERT_TRUE(w.tool(pickers::kToolContoLav).enabled());
    w.tool(pickers::kToolContoLav).setChecked(true);
    testsupport::typeQuantity(w, "3");
    testsupport::clickOk(w);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.Cmd1->isVisible());
    EXPECT_TRUE(w.MaskEdBox6->Text().trimmed().isEmpty());
    // The caller's rows list shows them.
    EXPECT_EQ(note.row("DatMovv").RecordCount(), 2);
  });
  EXPECT_TRUE(testsupport::boxTexts().isEmpty()) << testsupport::boxTexts().join("|").toStdString();
  EXPECT_EQ(rowsOf("tbSelRows"), QStringList({"A1 BULLONE 6", "C3 D'ANGELO STAFFA 3"}));
  EXPECT_EQ(
      testsupport::scalar(*clienti, "SELECT COUNT(*) FROM tbSelRows WHERE NUMERO_DOC = 9").toInt(),
      2);
  EXPECT_EQ(onHand(1), 10 - 6);
  EXPECT_EQ(onHand(3), 30 - 3);
  EXPECT_EQ(onHand(2), 20) << "the kit itself is not moved";
}

struct BillRowsCase {
  const char* name;
  int tool;
  QStringList rows;
};

// After the line of a kit, "Note" writes the article's note, "Distinta Base" the lines of the
// bill's note and "Materiali" the components for the line's quantity, as rows of their own.
TEST_P(ConfirmTest, TheBillsToolsWriteTheNoteAndComponentRowsAfterTheLine) {
  billOfB2();
  articoli->Execute("UPDATE tbArticoli SET NOTE = 'Dado zincato' WHERE NUMERO = 2");
  const BillRowsCase cases[] = {
      {"Note", pickers::kToolNote, {"B2 DADO 3", " Dado zincato 0"}},
      {"Distinta Base", pickers::kToolDistintaBase, {"B2 DADO 3", " Montaggio 0", " Collaudo 0"}},
      {"Materiali", pickers::kToolMateriali, {"B2 DADO 3", "A1 Parte A1 6", "C3 Parte C3 3"}},
  };
  for (const BillRowsCase& k : cases) {
    SCOPED_TRACE(k.name);
    hosts.clear();
    SelectionHost& order = keep(SelectionHost::customerOrder(clienti, {{"NUMERO_DOC", 4}}));
    ui::Dialogs::clearShown();
    playSeekA(&order, "6", [&](frmSeekA& w) { confirmLine(w, "B2", "3", "10", {k.tool}); });
    EXPECT_TRUE(testsupport::boxTexts().isEmpty())
        << testsupport::boxTexts().join("|").toStdString();
    EXPECT_EQ(rowsOf("tbSelRows"), k.rows);
    EXPECT_EQ(testsupport::scalar(*clienti, "SELECT COUNT(*) FROM tbSelRows WHERE NUMERO_DOC = 4")
                  .toInt(),
              k.rows.size());
  }
}

// A bill's header takes the chosen article unless the article has a bill already.
TEST_P(ConfirmTest, ABillHeaderTakesAnArticleWithoutABill) {
  billOfB2();
  SelectionHost& bills = keep(SelectionHost::bill(clienti));
  ui::Dialogs::clearShown();
  playApriSeekA("400", [&](frmSeekA& w) {
    confirmLine(w, "B2", "1");
    EXPECT_TRUE(w.isVisible());
  });
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(240)});
  EXPECT_EQ(bills.row("DatDist").EditMode(), platform::db::adEditNone);
  playApriSeekA("400", [&](frmSeekA& w) {
    confirmLine(w, "C3", "1");
    EXPECT_FALSE(w.isVisible());
  });
  // The bill window saves its record.
  bills.row("DatDist").Update();
  EXPECT_EQ(rowsOf("tbSelDist"), QStringList{"C3 D'ANGELO STAFFA 0"});
  EXPECT_EQ(testsupport::scalar(*clienti, "SELECT NUMERO FROM tbSelDist").toInt(), 3);
}

struct BillRowCase {
  const char* name;
  QStringList before;  // the codes of the bill's rows, "" for a blank one
  QStringList after;
};

// A bill row fills the bill's last row while it is blank, and is added otherwise.
TEST_P(ConfirmTest, ABillRowFillsABlankLastRowOrIsAdded) {
  const BillRowCase cases[] = {
      {"an empty bill", {}, {"A1 BULLONE 4"}},
      {"a blank last row", {"C3", ""}, {"C3  0", "A1 BULLONE 4"}},
      {"a last row with its code", {"C3"}, {"C3  0", "A1 BULLONE 4"}},
  };
  for (const BillRowCase& k : cases) {
    SCOPED_TRACE(k.name);
    hosts.clear();
    SelectionHost& bills = keep(SelectionHost::bill(clienti));
    testsupport::insertRow(*clienti, "tbSelDist", {{"NUMERO", 2}, {"CODICE", "B2"}});
    for (const QString& code : k.before)
      testsupport::insertRow(
          *clienti, "tbSelDistt",
          {{"NUMERO", 2}, {"CODICE", code.isEmpty() ? QVariant() : QVariant(code)}});
    bills.dat("DatDist")->Refresh();
    bills.dat("DatDistt")->Refresh();
    // The bill window has no usable current row: the last one is taken.
    bills.dat("DatDistt")->setProperty("Tag", "0");
    playApriSeekA("401", [&](frmSeekA& w) {
      confirmLine(w, "A1", "4");
      EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(rowsOf("tbSelDistt"), k.after);
    QSqlQuery q = clienti->exec(
        "SELECT NUMERO, NUMERO1, UNITA_MIS1, DATA1 FROM tbSelDistt WHERE CODICE = 'A1'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(q.value(2).toString().trimmed(), "PZ");
    EXPECT_EQ(q.value(3).toString(), core::session().DataLogin);
  }
}

// A production-load row takes the load's code, lot and date; with MagOpen the window stays
// for the next one, "OK" off.
TEST_P(ConfirmTest, AProductionLoadRowTakesTheLoadsLotAndDate) {
  core::session().MagOpen = true;
  SelectionHost& load = keep(SelectionHost::productionLoad(clienti));
  testsupport::insertRow(*clienti, "tbSelCarP",
                         {{"CODICE", "CP1"}, {"LOTTO", "L25 "}, {"DATACAR", "161226"}});
  load.dat("DatCarP")->Refresh();
  playApriSeekA("402", [&](frmSeekA& w) {
    confirmLine(w, "A1", "4");
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.Cmd1->isEnabled());
  });
  // The browse list has no quantity entry that would switch "OK" on again: the next row is
  // taken in the window opened anew.
  playApriSeekA("402", [&](frmSeekA& w) { confirmLine(w, "C3", ""); });
  core::session().MagOpen = false;
  QSqlQuery q = clienti->exec(
      "SELECT CODICE, NUMERO, CODICED, DESCRIZION, QUANTITA, VAR, ELAB, DATACONS FROM "
      "tbSelCarPP ORDER BY ID");
  QStringList got;
  while (q.next()) {
    QStringList cells;
    for (int i = 0; i < 8; ++i) cells << q.value(i).toString().trimmed();
    got << cells.join('|');
  }
  EXPECT_EQ(got, QStringList({"CP1|1|A1|BULLONE|4|L25|1|161226",
                              "CP1|3|C3|D'ANGELO STAFFA|1|L25|1|161226"}));
}

// Caller 403 takes an article with a bill as a row of its document: a blank current row is
// filled, otherwise a row is added; the window closes.
TEST_P(ConfirmTest, Caller403FillsABlankCurrentRowOrAddsOne) {
  articoli->Execute("UPDATE tbArticoli SET PERC_IVA = 22 WHERE NUMERO = 2");
  for (bool blankRow : {false, true}) {
    SCOPED_TRACE(blankRow ? "a blank current row" : "no rows");
    hosts.clear();
    SelectionHost& doc = keep(SelectionHost::document(clienti, keyOf("403"), {{"NUMERO_DOC", 8}}));
    if (blankRow) {
      testsupport::insertRow(*clienti, "tbSelRows", {{"NUMERO_DOC", 8}, {"PREZZ_VEND", 0}});
      doc.dat("DatMovv")->Refresh();
    }
    playSeekA(&doc, "403", [&](frmSeekA& w) {
      confirmLine(w, "B2", "2");
      EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(rowsOf("tbSelRows"), QStringList{"B2 DADO 2"});
    EXPECT_EQ(testsupport::scalar(*clienti, "SELECT CODICE_IVA FROM tbSelRows WHERE NUMERO_DOC = 8")
                  .toDouble(),
              22);
  }
}

ZUMEL_BOTH_BACKENDS(ConfirmTest);

}  // namespace
