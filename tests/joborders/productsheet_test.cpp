// The product sheet and the various costs of a job order as a user reaches them: the job-order
// window of a new demo installation, the card opened for editing, "Scheda Prodotto" clicked,
// the sheet's fields typed into and left with Tab, its costs button clicked; on both backends.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "core/data/yeartables.h"
#include "joborders/frmCommSP.h"
#include "joborders/frmVarieCosti.h"
#include "platform/report/viewer.h"
#include "platform/ui/maskedbox.h"
#include "print/frmSttpV.h"
#include "tests/joborders/job_window.h"
#include "tests/support/line_entry.h"
#include "tests/support/locked_elsewhere.h"
#include "tests/support/modal_show.h"
#include "tests/support/shown_reports.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using joborders::frmCommSP;
using joborders::frmVarieCosti;
using testsupport::boxTexts;

class ProductSheet : public testsupport::JobOrderWindowTest {
 protected:
  // The sheet of the window's shown record, played by `act`.
  void openSheet(const std::function<void(frmCommSP&)>& act) {
    testsupport::whenModalShown<frmCommSP>(act);
    testsupport::click(window->subTool(QStringLiteral("Scheda Prodotto")));
    testsupport::settle();
  }
  // The costs window opened from the sheet's button, played by `act`.
  static void openCosts(frmCommSP& sheet, const std::function<void(frmVarieCosti&)>& act) {
    testsupport::whenModalShown<frmVarieCosti>(act);
    testsupport::click(sheet.Command10);
  }
  // A job order of a customer, as the window lets one be edited.
  qlonglong addJob(const QString& description, QVariantMap more = {}, const char* base = "tbCom") {
    more.insert("CODICE_CF", 1);
    more.insert("NOMIN_CF", "ROSSI IMPIANTI S.R.L.");
    return addJobOrder(description, more, base);
  }
  static void escape(QWidget* w) {
    testsupport::activate(w);
    QWidget* target = w->focusWidget() ? w->focusWidget() : w;
    QTest::keyClick(target, Qt::Key_Escape);
  }
  QStringList notes(qlonglong job) const {
    return read("SELECT COALESCE(TIPO, ''), PEZZI, PREZZ_PROD FROM " + table("tbListaNote") +
                    " WHERE NUMERO_DOC = ? ORDER BY SQZ",
                {job});
  }
  // The card left for the list, which saves the header under the window's lock.
  void saveCard() { clickTab(0); }
  QString headerValue(qlonglong job, const char* column) const {
    const QStringList v = read(
        "SELECT " + QLatin1String(column) + " FROM " + table("tbCom") + " WHERE NUMERO_DOC = ?",
        {job});
    return v.isEmpty() ? QStringLiteral("<none>") : v.first();
  }
};

// The first opening makes the job order's note record, the second finds it again; the quote of
// the same number keeps its own record, never shown for the job order.
TEST_P(ProductSheet, TheNoteRecordIsMadeOnceAndAQuotesRecordIsNotTheJobOrders) {
  const qlonglong job = addJob(QStringLiteral("TELAIO"));
  commesse->Execute("INSERT INTO " + table("tbListaNote") +
                        " (NUMERO_DOC, TIPO, PEZZI, PREZZ_PROD) VALUES (?, 'P', 99, 7)",
                    {job});
  ASSERT_NE(openForEditing(job), nullptr) << boxTexts().join(" | ").toStdString();
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    QString pieces = QStringLiteral("?");
    openSheet([&](frmCommSP& sheet) {
      pieces = sheet.MaskEdBox10->text().trimmed();
      EXPECT_EQ(sheet.windowTitle(), msg(1378));
      escape(&sheet);
    });
    EXPECT_NE(pieces, QStringLiteral("99"));
    EXPECT_EQ(notes(job), (QStringList{"P|99|7", "|0|0"})) << notes(job).join(" / ").toStdString();
  }
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

// Typed values: a requested quantity of 0 becomes 1, pieces and price show their product, and
// Esc after a change flags the job order for recalculation; what was typed is stored.
TEST_P(ProductSheet, TypedValuesAreCheckedShownAndStoredAndEscFlagsTheRecalculation) {
  const qlonglong job = addJob(QStringLiteral("TELAIO"));
  ASSERT_NE(openForEditing(job), nullptr) << boxTexts().join(" | ").toStdString();
  ASSERT_FALSE(tool(9)->checked());
  QString product;
  openSheet([&](frmCommSP& sheet) {
    testsupport::typeAndTab(sheet.MaskEdBox6, QStringLiteral("0"));
    testsupport::typeAndTab(sheet.MaskEdBox10, QStringLiteral("12"));
    testsupport::typeAndTab(sheet.MaskEdBox11, QStringLiteral("2,5"));
    product = sheet.Label5->text();
    EXPECT_TRUE(sheet.windowTitle().endsWith(QLatin1String("+++")));
    escape(&sheet);
  });
  EXPECT_EQ(product, QStringLiteral("30,00"));
  EXPECT_TRUE(tool(9)->checked());
  EXPECT_TRUE(window->Option3->isChecked());
  EXPECT_EQ(notes(job), QStringList{"|12|2.5"});
  saveCard();
  EXPECT_EQ(headerValue(job, "QTAPROD"), QStringLiteral("1"));
}

// Leaving the sheet without a change asks nothing and flags nothing; the close box asks 620
// and No keeps the sheet open.
TEST_P(ProductSheet, TheCloseBoxAsks620AndAnUnchangedSheetFlagsNothing) {
  const qlonglong job = addJob(QStringLiteral("TELAIO"));
  ASSERT_NE(openForEditing(job), nullptr) << boxTexts().join(" | ").toStdString();
  bool stayed = false;
  openSheet([&](frmCommSP& sheet) {
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbNo);
    sheet.close();
    stayed = sheet.isVisible();
    EXPECT_EQ(boxTexts(), QStringList{msg(620)});
    ui::Dialogs::queueAnswer(ui::vbYes);
    sheet.close();
  });
  EXPECT_TRUE(stayed);
  EXPECT_FALSE(tool(9)->checked());
}

// A fulfilled job order: every field and the explosion button are disabled, the costs button
// still opens the costs, read-only: the list alone, without "Crea" and "Cancella".
TEST_P(ProductSheet, AFulfilledJobOrderShowsTheSheetReadOnlyAndItsCostsAsAList) {
  const qlonglong job = addJob(QStringLiteral("TELAIO"), {{"RUNDOC", 1}, {"COSTIVARI", 5}});
  commesse->Execute("INSERT INTO " + table("tbCostiVari") +
                        " (NUMERO_DOC, DESCRIZION, QUANTITA, PREZZ_ACQU, PREZZ_VEND) "
                        "VALUES (?, 'TRASPORTO', 2, 10, 20)",
                    {job});
  ASSERT_NE(open(), nullptr);
  moveTo(job);
  clickTab(1);
  bool costsShown = false;
  openSheet([&](frmCommSP& sheet) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             sheet.MaskEdBox1, sheet.MaskEdBox2, sheet.Text3, sheet.MaskEdBox6, sheet.Text4,
             sheet.Text5, sheet.MaskEdBox7, sheet.MaskEdBox8, sheet.MaskEdBox9, sheet.MaskEdBox10,
             sheet.MaskEdBox11, sheet.MaskEdBox3, sheet.Text2, sheet.MaskEdBox4, sheet.MaskEdBox5,
             sheet.Command1, sheet.Command2, sheet.Command3})
      EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    ASSERT_TRUE(sheet.Command10->isEnabled());
    openCosts(sheet, [&](frmVarieCosti& costs) {
      costsShown = true;
      EXPECT_EQ(costs.windowTitle(), msg(1384));
      EXPECT_FALSE(costs.SSTab1->isTabVisible(1));
      EXPECT_FALSE(costs.ActiveBar21->tool(core::kBand, "Crea")->enabled());
      EXPECT_FALSE(costs.ActiveBar21->tool(core::kBand, "Cancella")->enabled());
      EXPECT_EQ(costs.DatCV->recordset()->RecordCount(), 1);
      escape(&costs);
    });
    escape(&sheet);
  });
  EXPECT_TRUE(costsShown);
  EXPECT_EQ(window->DatMov->recordset()->field("COSTIVARI").Value().toDouble(), 5.0);
  EXPECT_EQ(headerValue(job, "COSTIVARI"), QStringLiteral("5"));
}

// A quote's sheet has no costs button.
TEST_P(ProductSheet, AQuoteShowsNoCostsButton) {
  const qlonglong quote = addJob(QStringLiteral("OFFERTA"), {}, "tbPrv");
  ASSERT_NE(open("Preventivi Produz.", "Tremilauno"), nullptr);
  moveTo(quote);
  clickTab(1);
  doubleClickTab(1);
  ASSERT_EQ(window->BloccoRec(), -1);
  bool hidden = false;
  openSheet([&](frmCommSP& sheet) {
    hidden = sheet.Command10->isHidden();
    escape(&sheet);
  });
  EXPECT_TRUE(hidden);
  EXPECT_EQ(read("SELECT TIPO FROM " + table("tbListaNote") + " WHERE NUMERO_DOC = ?", {quote}),
            QStringList{"P"});
}

// A new cost: its card opens on "NUOVO"; quantity 3 and unit amount 12.5 give 37.5, and
// "Uscita" with the card still open writes the sum of the order's costs into COSTIVARI.
TEST_P(ProductSheet, ANewCostIsTotalledAndItsSumBecomesTheJobOrdersVariousCosts) {
  const qlonglong job = addJob(QStringLiteral("TELAIO"));
  const qlonglong other = addJob(QStringLiteral("ALTRA"));
  commesse->Execute("INSERT INTO " + table("tbCostiVari") +
                        " (NUMERO_DOC, DESCRIZION, QUANTITA, PREZZ_ACQU, PREZZ_VEND) VALUES "
                        "(?, 'COLLAUDO', 1, 10, 10), (?, 'ESTRANEO', 1, 1000, 1000)",
                    {job, other});
  ASSERT_NE(openForEditing(job), nullptr) << boxTexts().join(" | ").toStdString();
  QString total;
  openSheet([&](frmCommSP& sheet) {
    openCosts(sheet, [&](frmVarieCosti& costs) {
      testsupport::click(costs.ActiveBar21->tool(core::kBand, "Crea"));
      ASSERT_EQ(costs.SSTab1->Tab(), 1);
      EXPECT_EQ(costs.MaskEdBox1->text().trimmed(), QStringLiteral("NUOVO"));
      testsupport::typeAndTab(costs.MaskEdBox3, QStringLiteral("3"));
      testsupport::typeAndTab(costs.MaskEdBox4, QStringLiteral("12,5"));
      total = costs.MaskEdBox5->text().trimmed();
      testsupport::click(costs.ActiveBar21->tool(core::kBand, "Uscita"));
    });
    EXPECT_EQ(sheet.MaskEdBox8->text().trimmed(), QStringLiteral("47,50"));
    escape(&sheet);
  });
  EXPECT_EQ(total, QStringLiteral("37,50"));
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  EXPECT_EQ(read("SELECT DESCRIZION, PREZZ_VEND FROM " + table("tbCostiVari") +
                     " WHERE NUMERO_DOC = ? ORDER BY SQZ",
                 {job}),
            (QStringList{"COLLAUDO|10", "NUOVO|37.5"}));
  EXPECT_TRUE(tool(9)->checked());
  saveCard();
  EXPECT_EQ(headerValue(job, "COSTIVARI"), QStringLiteral("47.5"));
}

// Various costs already written: closing asks 684; No keeps 200 while the card's row is saved.
TEST_P(ProductSheet, NoTo684KeepsTheVariousCostsAndStillSavesTheCard) {
  const qlonglong job = addJob(QStringLiteral("TELAIO"), {{"COSTIVARI", 200}});
  commesse->Execute("INSERT INTO " + table("tbCostiVari") +
                        " (NUMERO_DOC, DESCRIZION, QUANTITA, PREZZ_ACQU, PREZZ_VEND) "
                        "VALUES (?, 'COLLAUDO', 1, 10, 10)",
                    {job});
  ASSERT_NE(openForEditing(job), nullptr) << boxTexts().join(" | ").toStdString();
  openSheet([&](frmCommSP& sheet) {
    openCosts(sheet, [&](frmVarieCosti& costs) {
      QTest::keyClick(costs.GridCV, Qt::Key_F3);
      ASSERT_EQ(costs.SSTab1->Tab(), 1);
      testsupport::typeAndTab(costs.MaskEdBox3, QStringLiteral("4"));
      ui::Dialogs::clearShown();
      ui::Dialogs::queueAnswer(ui::vbNo);
      testsupport::click(costs.ActiveBar21->tool(core::kBand, "Uscita"));
      EXPECT_EQ(boxTexts(), QStringList{msg(684)});
    });
    escape(&sheet);
  });
  EXPECT_EQ(window->DatMov->recordset()->field("COSTIVARI").Value().toDouble(), 200.0);
  EXPECT_EQ(
      read("SELECT QUANTITA, PREZZ_VEND FROM " + table("tbCostiVari") + " WHERE NUMERO_DOC = ?",
           {job}),
      QStringList{"4|40"});
}

// "Stampa" shows this job order's costs of the working year only: not another job order's, not
// those of the same number in another year.
TEST_P(ProductSheet, ThePrintShowsOnlyThisJobOrdersCostsOfItsYear) {
  const QString before = QString::number(yy.toInt() - 1).rightJustified(2, '0');
  ASSERT_EQ(core::makeYearTables(before), QString());
  const qlonglong job = addJob(QStringLiteral("TELAIO"));
  const qlonglong other = addJob(QStringLiteral("ALTRA"));
  const char* cost =
      " (NUMERO_DOC, DESCRIZION, QUANTITA, PREZZ_ACQU, PREZZ_VEND) VALUES (?, ?, 1, ?, ?)";
  commesse->Execute("INSERT INTO " + table("tbCostiVari") + cost, {job, "COLLAUDO", 10, 10});
  commesse->Execute("INSERT INTO " + table("tbCostiVari") + cost, {other, "ESTRANEO", 7, 7});
  commesse->Execute("INSERT INTO tbCostiVari" + before + cost, {job, "ANNO PRIMA", 5, 5});
  ASSERT_NE(openForEditing(job), nullptr) << boxTexts().join(" | ").toStdString();
  testsupport::ShownReport shown;
  const QString& report = shown.report;
  const QStringList& texts = shown.texts;
  openSheet([&](frmCommSP& sheet) {
    openCosts(sheet, [&](frmVarieCosti& costs) {
      testsupport::takeModalReportWhenShown(shown);
      testsupport::click(costs.ActiveBar21->tool(core::kBand, "Stampa"));
      escape(&costs);
    });
    escape(&sheet);
  });
  EXPECT_TRUE(report.endsWith("CommCostiVari.rpt", Qt::CaseInsensitive)) << report.toStdString();
  EXPECT_TRUE(texts.contains("COLLAUDO")) << texts.join(" | ").toStdString();
  EXPECT_FALSE(texts.contains("ESTRANEO"));
  EXPECT_FALSE(texts.contains("ANNO PRIMA"));
  EXPECT_TRUE(texts.contains(QString::number(job))) << texts.join(" | ").toStdString();
}

// A cost whose card another workstation has open: F3 is refused, the holder is named and the
// user stays on the list.
TEST_P(ProductSheet, ACostCardHeldElsewhereIsRefusedAndNamesItsHolder) {
  const qlonglong job = addJob(QStringLiteral("TELAIO"));
  commesse->Execute("INSERT INTO " + table("tbCostiVari") +
                        " (NUMERO_DOC, DESCRIZION, QUANTITA, PREZZ_ACQU, PREZZ_VEND) "
                        "VALUES (?, 'COLLAUDO', 1, 10, 10)",
                    {job});
  testsupport::LockedElsewhere other(commesse, "SELECT * FROM " + table("tbCostiVari") +
                                                   " WHERE NUMERO_DOC = " + QString::number(job));
  ASSERT_TRUE(other.locked());
  ASSERT_NE(openForEditing(job), nullptr) << boxTexts().join(" | ").toStdString();
  int tab = -1;
  QString told;
  openSheet([&](frmCommSP& sheet) {
    openCosts(sheet, [&](frmVarieCosti& costs) {
      ui::Dialogs::clearShown();
      QTest::keyClick(costs.GridCV, Qt::Key_F3);
      tab = costs.SSTab1->Tab();
      told = boxTexts().join("|");
      escape(&costs);
    });
    escape(&sheet);
  });
  EXPECT_EQ(tab, 0);
  EXPECT_TRUE(told.contains("ANNA") && told.contains("WS-B")) << told.toStdString();
}

// "Calc." is created disabled; its action writes the order's goods and labour totals into the
// product's article and its bill, after the checks and message 461, as a table of cases.
TEST_P(ProductSheet, TheCalcActionWritesTheTotalsIntoTheProductsArticleAndBill) {
  auto articoli = started.inst->open(core::session().PathDitta + "ARTICOLI.mdf");
  for (const char* code : {"CON-DISTINTA", "SENZA-DISTINTA"})
    articoli->Execute("INSERT INTO tbArticoli (CODICE, DESCRIZION, PREZZ_VEN1) VALUES (?, ?, 1)",
                      {code, code});
  articoli->Execute(
      "INSERT INTO tbDist (CODICE, PREZZ_VEN1, COST_MAT, COST_LAV) VALUES ('CON-DISTINTA', 1, 1, "
      "1)");
  const QString today = core::session().DataLogin;
  struct Case {
    const char* product;
    double goods, labour;
    int answer;
    QStringList told;
    QStringList article, bill;
  };
  const QStringList untouched{"1|"}, billUntouched{"1|1|1|"};
  const Case cases[] = {
      {"", 10, 5, ui::vbYes, {msg(459)}, untouched, billUntouched},
      {"CON-DISTINTA",
       0,
       0,
       ui::vbYes,
       {msg(145) + " (" + msg(944) + ")"},
       untouched,
       billUntouched},
      {"CON-DISTINTA", 10, 5, ui::vbNo, {msg(461)}, untouched, billUntouched},
      {"NESSUNO", 10, 5, ui::vbYes, {msg(461), msg(253)}, untouched, billUntouched},
      {"SENZA-DISTINTA", 10, 5, ui::vbYes, {msg(461), msg(253)}, {"15|" + today}, billUntouched},
      {"CON-DISTINTA",
       10,
       5,
       ui::vbYes,
       {msg(461), msg(43)},
       {"15|" + today},
       {"15|10|5|" + today}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.product) + " " + std::to_string(c.goods));
    const qlonglong job =
        addJob(QStringLiteral("TELAIO"),
               {{"CODPROD", c.product}, {"TOTXXX", c.goods}, {"TOTLXXX", c.labour}});
    ASSERT_NE(openForEditing(job), nullptr) << boxTexts().join(" | ").toStdString();
    bool toolEnabled = true;
    openSheet([&](frmCommSP& sheet) {
      toolEnabled = sheet.ActiveBar1->tool(core::kBand, "AggDat")->enabled();
      ui::Dialogs::clearShown();
      ui::Dialogs::queueAnswer(c.answer);
      sheet.AggDat();
      escape(&sheet);
    });
    EXPECT_FALSE(toolEnabled);
    EXPECT_EQ(boxTexts(), c.told);
    const QString code = *c.product ? QString::fromLatin1(c.product) : "SENZA-DISTINTA";
    QSqlQuery a = articoli->exec(
        "SELECT PREZZ_VEN1, COALESCE(DATA_ACQUI, '') FROM tbArticoli WHERE CODICE = ?", {code});
    QStringList article;
    while (a.next())
      article << QString::number(a.value(0).toDouble()) + "|" + a.value(1).toString();
    if (QLatin1String(c.product) != QLatin1String("NESSUNO")) {
      EXPECT_EQ(article, c.article);
    }
    QSqlQuery b = articoli->exec(
        "SELECT PREZZ_VEN1, COST_MAT, COST_LAV, COALESCE(DATAU, '') "
        "FROM tbDist WHERE CODICE = 'CON-DISTINTA'");
    QStringList bill;
    while (b.next())
      bill << QString::number(b.value(0).toDouble()) + "|" +
                  QString::number(b.value(1).toDouble()) + "|" +
                  QString::number(b.value(2).toDouble()) + "|" + b.value(3).toString();
    EXPECT_EQ(bill, c.bill);
    // The next case starts from the untouched rows again.
    articoli->Execute("UPDATE tbArticoli SET PREZZ_VEN1 = 1, DATA_ACQUI = NULL");
    articoli->Execute("UPDATE tbDist SET PREZZ_VEN1 = 1, COST_MAT = 1, COST_LAV = 1, DATAU = NULL");
    testsupport::closeAndDelete(window);
  }
}

ZUMEL_BOTH_BACKENDS(ProductSheet);

}  // namespace
