// The averages of past job orders written into a job-order quote, from the quote window's tool
// "Calcola Medie" on both backends: the job orders of the product listed with their labour per
// work centre of the quote and their costs, the averages written into the quote's labour rows
// and header, the years of the range, and a quote without a product.

#include <QTest>

#include "core/data/records.h"
#include "joborders/frmSqlComm1.h"
#include "platform/db/schema.h"
#include "platform/ui/flexgrid.h"
#include "tests/joborders/job_window.h"
#include "tests/joborders/row_insert.h"
#include "tests/support/held_elsewhere.h"
#include "tests/support/modal_show.h"

namespace {

namespace ui = platform::ui;
using joborders::frmSqlComm1;
using testsupport::boxTexts;
using testsupport::JobOrderWindowTest;

class JobAverages : public JobOrderWindowTest {
 protected:
  // A quote of product PROD1 with a labour row on centre 4 (bought at 10, marked up 20%) and
  // one on centre 7 (no purchase price); the quote window on its card in edit.
  qlonglong quote(qlonglong product) {
    const qlonglong q = addJobOrder("PREVENTIVO",
                                    {{"CODICE_CF", 1},
                                     {"NOMIN_CF", "ROSSI"},
                                     {"NUMPROD", product},
                                     {"CODPROD", "PROD1"},
                                     {"RICARSCON", 0}},
                                    "tbPrv");
    testsupport::insertJobRow(*commesse, table("tbPrvv"),
                              {{"NUMERO_DOC", q},
                               {"TIPO", "L"},
                               {"CODCENTRO", 4},
                               {"DESCRIZION", "TORNITURA"},
                               {"PREZZ_ACQU", 10},
                               {"SCON_RICAR", 20},
                               {"VALUTA", 1},
                               {"CODICE_IVA", 22},
                               {"QUANTITA", 1}});
    testsupport::insertJobRow(*commesse, table("tbPrvv"),
                              {{"NUMERO_DOC", q},
                               {"TIPO", "L"},
                               {"CODCENTRO", 7},
                               {"DESCRIZION", "FRESATURA"},
                               {"PREZZ_ACQU", 0},
                               {"VALUTA", 1},
                               {"PREZZ_VEND", 33},
                               {"QUANTITA", 1}});
    testsupport::insertJobRow(
        *commesse, table("tbPrvv"),
        {{"NUMERO_DOC", q}, {"TIPO", "A"}, {"CODICE", "ART1"}, {"QUANTITA", 9}});
    EXPECT_NE(open("Preventivi Produz.", "Tremilauno"), nullptr);
    moveTo(q);
    clickTab(1);
    doubleClickTab(1);
    EXPECT_EQ(window->BloccoRec(), -1) << boxTexts().join(" | ").toStdString();
    return q;
  }
  // A job order of the year's tables (suffix `yy`) with labour on these centres.
  qlonglong pastJobOrder(const QString& year, const char* product, double cost1, double cost2,
                         const std::vector<std::pair<int, double>>& labour) {
    commesse->Execute("INSERT INTO tbCom" + year +
                          " (NUMERO, DATA, CODICE_CF, NOMIN_CF, CODPROD, DESPROD, QTAPROD, EVASO, "
                          "COSTOMEDIO, COSTIVARI, DATAINIZLAV) VALUES (1, '100125', 1, 'ROSSI', "
                          "?, 'PRODOTTO', 10, 'SI', ?, ?, '100125')",
                      {QString::fromLatin1(product), cost1, cost2});
    QSqlQuery q = commesse->exec("SELECT MAX(NUMERO_DOC) FROM tbCom" + year);
    const qlonglong job = q.next() ? q.value(0).toLongLong() : -1;
    q.finish();
    for (const auto& [centre, quantity] : labour)
      testsupport::insertJobRow(
          *commesse, "tbComm" + year,
          {{"NUMERO_DOC", job}, {"TIPO", "L"}, {"CODCENTRO", centre}, {"QUANTITA", quantity}});
    return job;
  }
  // "Calcola Medie" clicked; `act` plays the dialog.
  bool onAverages(const std::function<void(frmSqlComm1&)>& act) {
    bool shown = false;
    testsupport::whenModalShown<frmSqlComm1>(
        [&](frmSqlComm1& d) {
          shown = true;
          act(d);
          if (d.isVisible()) d.cancel();
        },
        20);
    ui::Tool* t = window->subTool("Calcola Medie");
    EXPECT_TRUE(t->enabled() && t->visible());
    EXPECT_TRUE(t->widget() && t->widget()->isVisible()) << (t->widget() ? "hidden" : "no widget");
    testsupport::click(t);
    testsupport::settle();
    return shown;
  }
  static void clickTool(frmSqlComm1& d, const char* name) {
    testsupport::click(d.ActiveBar21->tool(core::kBand, QString::fromUtf8(name)));
    testsupport::settle();
  }
  static QStringList values(const frmSqlComm1& d) {
    QStringList out;
    for (int r = 1; r < d.MSFlexGrid1->Rows(); ++r) {
      QStringList cells;
      for (int c = 1; c < d.MSFlexGrid1->Cols(); ++c)
        if (c == 1 || c >= 8) cells << d.MSFlexGrid1->TextMatrix(r, c);
      out << cells.join('|');
    }
    return out;
  }
  QStringList quoteRows(qlonglong q) const {
    return read(
        "SELECT CODCENTRO, QUANTITA, QUANTITA2, PREZZ_SCONT, PREZZ_VEND, PREZZ_IVATO "
        "FROM " +
            table("tbPrvv") + " WHERE NUMERO_DOC = ? AND TIPO = 'L' ORDER BY SQZ",
        {q});
  }
};

TEST_P(JobAverages, TheAveragesOfTheProductsJobOrdersGoIntoTheQuote) {
  const qlonglong a = pastJobOrder(yy, "PROD1", 100, 10, {{4, 2}, {4, 1}, {7, 4}});
  const qlonglong b = pastJobOrder(yy, "PROD1", 200, 30, {{9, 5}});  // other centres only
  pastJobOrder(yy, "PROD2", 999, 999, {{4, 50}});                    // another product
  pastJobOrder(yy, "PROD1", 999, 999, {});                           // no labour
  const qlonglong q = quote(5);
  ASSERT_TRUE(window->subTool("Calcola Medie")->enabled());
  ui::Dialogs::queueAnswer(ui::vbYes);
  ui::Dialogs::clearShown();
  EXPECT_TRUE(onAverages([&](frmSqlComm1& d) {
    EXPECT_EQ(d.Text1->text(), "PROD1");
    EXPECT_EQ(d.MSFlexGrid1->Cols(), 12);
    clickTool(d, "Estrae Comm.");
    EXPECT_EQ(values(d), QStringList({QString::number(a) + "|3|4|100|10",
                                      QString::number(b) + "|0|0|200|30"}));
    clickTool(d, "Conferma");
  }));
  EXPECT_EQ(boxTexts(), QStringList{msg(683)});
  EXPECT_EQ(quoteRows(q), QStringList({"4|1.5|1.5|12|18|21.96", "7|2|2|0|33|0"}));
  EXPECT_TRUE(tool(9)->checked());
  EXPECT_TRUE(window->Option3->isChecked());
  // The costs are the header's: saved with it when the card is left.
  clickTab(0);
  EXPECT_EQ(
      read("SELECT COSTOMEDIO, COSTIVARI FROM " + table("tbPrv") + " WHERE NUMERO_DOC = ?", {q}),
      QStringList{"150|20"});
}

TEST_P(JobAverages, TheRangeReadsEveryYearBetweenItsEnds) {
  for (const char* y : {"09", "10", "11"})
    for (const char* base : {"tbCom", "tbComm"})
      platform::db::schema::ensureTable(*commesse, QLatin1String(base) + QLatin1String(y));
  const qlonglong old = pastJobOrder("10", "PROD1", 50, 5, {{4, 6}});
  quote(5);
  EXPECT_TRUE(onAverages([&](frmSqlComm1& d) {
    d.Combo1->setCurrentText("2009");
    d.Combo2->setCurrentText("2011");
    ASSERT_EQ(d.Combo1->currentText(), "2009");
    clickTool(d, "Estrae Comm.");
    ASSERT_EQ(d.MSFlexGrid1->Rows(), 2);
    EXPECT_EQ(d.MSFlexGrid1->TextMatrix(1, 0), "10");
    EXPECT_EQ(values(d), QStringList{QString::number(old) + "|6|0|50|5"});
  }));
}

TEST_P(JobAverages, AQuoteWithoutAProductGetsItsMessage) {
  quote(0);
  ui::Dialogs::clearShown();
  testsupport::click(window->subTool("Calcola Medie"));
  testsupport::settle();
  EXPECT_EQ(boxTexts(), QStringList{msg(672)});
  EXPECT_FALSE(window->Option2->isChecked());
}

// A quote with a product but no labour rows: 673, and the rows stay filtered on labour.
TEST_P(JobAverages, AQuoteWithoutLabourRowsGets673AndKeepsTheLabourFilter) {
  const qlonglong q = addJobOrder(
      "PREVENTIVO", {{"CODICE_CF", 1}, {"NOMIN_CF", "ROSSI"}, {"NUMPROD", 5}, {"CODPROD", "PROD1"}},
      "tbPrv");
  testsupport::insertJobRow(
      *commesse, table("tbPrvv"),
      {{"NUMERO_DOC", q}, {"TIPO", "A"}, {"CODICE", "ART1"}, {"QUANTITA", 9}});
  ASSERT_NE(open("Preventivi Produz.", "Tremilauno"), nullptr);
  moveTo(q);
  clickTab(1);
  ui::Dialogs::clearShown();
  testsupport::click(window->subTool("Calcola Medie"));
  testsupport::settle();
  EXPECT_EQ(boxTexts(), QStringList{msg(673)});
  EXPECT_TRUE(window->Option2->isChecked());
  EXPECT_EQ(window->DatMovv->recordset()->RecordCount(), 0);
}

// The unit price of a written row follows the row's own price columns: a discount quote
// applies the second discount only where the row has one, a mark-up quote adds its mark-up.
TEST_P(JobAverages, TheWrittenPriceFollowsTheRowsOwnDiscounts) {
  struct PriceCase {
    const char* name;
    bool discount;
    QVariant second;  // SCONTO1
    const char* price;
  };
  const PriceCase cases[] = {
      {"DiscountWithoutSecond", true, QVariant(), "8"},
      {"DiscountWithSecond", true, 50, "4"},
      {"MarkUp", false, 50, "12"},
  };
  pastJobOrder(yy, "PROD1", 100, 10, {{4, 2}, {7, 2}});
  for (const PriceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const qlonglong q = quote(5);
    commesse->Execute("UPDATE " + table("tbPrv") + " SET RICARSCON = ? WHERE NUMERO_DOC = ?",
                      {c.discount ? 1 : 0, q});
    commesse->Execute(
        "UPDATE " + table("tbPrvv") + " SET SCONTO1 = ? WHERE NUMERO_DOC = ? AND CODCENTRO = '4'",
        {c.second, q});
    testsupport::closeAndDelete(window);
    ASSERT_NE(open("Preventivi Produz.", "Tremilauno"), nullptr);
    moveTo(q);
    clickTab(1);
    doubleClickTab(1);
    ui::Dialogs::queueAnswer(ui::vbYes);
    EXPECT_TRUE(onAverages([&](frmSqlComm1& d) {
      clickTool(d, "Estrae Comm.");
      clickTool(d, "Conferma");
    }));
    EXPECT_EQ(read("SELECT PREZZ_SCONT FROM " + table("tbPrvv") +
                       " WHERE NUMERO_DOC = ? AND CODCENTRO = '4'",
                   {q}),
              QStringList{c.price});
    testsupport::closeAndDelete(window);
  }
}

// A labour row held by another workstation stops the writing: the header's costs stay and the
// totals are not asked for.
TEST_P(JobAverages, ARowHeldElsewhereStopsTheWriting) {
  pastJobOrder(yy, "PROD1", 100, 10, {{4, 2}, {7, 4}});
  const qlonglong q = quote(5);
  QSqlQuery k = commesse->exec(
      "SELECT MIN(SQZ) FROM " + table("tbPrvv") + " WHERE NUMERO_DOC = ? AND TIPO = 'L'", {q});
  ASSERT_TRUE(k.next());
  const QString held = k.value(0).toString();
  k.finish();
  testsupport::HeldElsewhere holder;
  ASSERT_TRUE(holder.start(ZUMEL_LOCK_HOLDER, *started.inst, commesse->ConnectionString(),
                           "SELECT * FROM " + table("tbPrvv") + " WHERE SQZ = " + held, "SQZ"));
  ui::Dialogs::queueAnswer(ui::vbYes);
  ui::Dialogs::clearShown();
  EXPECT_TRUE(onAverages([&](frmSqlComm1& d) {
    clickTool(d, "Estrae Comm.");
    clickTool(d, "Conferma");
  }));
  EXPECT_TRUE(boxTexts().join('|').contains("ANNA")) << boxTexts().join('|').toStdString();
  EXPECT_EQ(quoteRows(q), QStringList({"4|1|0|0|0|0", "7|1|0|0|33|0"}));
  EXPECT_FALSE(tool(9)->checked());
  clickTab(0);
  EXPECT_EQ(
      read("SELECT COSTOMEDIO, COSTIVARI FROM " + table("tbPrv") + " WHERE NUMERO_DOC = ?", {q}),
      QStringList{"0|0"});
  holder.quit();
}

// Every distinct work centre of the quote gets its column, however many there are, and the two
// costs follow them.
TEST_P(JobAverages, ElevenCentresGetElevenColumnsAndBothCosts) {
  std::vector<std::pair<int, double>> labour;
  for (int c = 1; c <= 11; ++c) labour.push_back({100 + c, double(c)});
  const qlonglong past = pastJobOrder(yy, "PROD1", 70, 7, labour);
  const qlonglong q = quote(5);
  for (int c = 1; c <= 11; ++c)
    testsupport::insertJobRow(*commesse, table("tbPrvv"),
                              {{"NUMERO_DOC", q},
                               {"TIPO", "L"},
                               {"CODCENTRO", 100 + c},
                               {"DESCRIZION", QString("C%1").arg(c)},
                               {"VALUTA", 1}});
  window->ElabVis(QStringLiteral("*"));
  EXPECT_TRUE(onAverages([&](frmSqlComm1& d) {
    EXPECT_EQ(d.MSFlexGrid1->Cols(), 8 + 13 + 2);
    clickTool(d, "Estrae Comm.");
    EXPECT_EQ(values(d), QStringList{QString::number(past) + "|0|0|1|2|3|4|5|6|7|8|9|10|11|70|7"});
  }));
}

ZUMEL_BOTH_BACKENDS(JobAverages);

}  // namespace
