// The averages of past job orders written into a job-order quote, from the quote window's tool
// "Calcola Medie" on both backends: the job orders of the product listed with their labour per
// work centre of the quote and their costs, the averages written into the quote's labour rows
// and header, the years of the range, a quote without a product, and the attachments of a
// listed job order opened over the dialog.

#include <QTest>

#include "core/data/records.h"
#include "joborders/frmSqlComm1.h"
#include "joborders/schema.h"
#include "office/frmGestDocc.h"
#include "pickers/frmSeekCF.h"
#include "platform/db/schema.h"
#include "platform/ui/flexgrid.h"
#include "tests/joborders/job_window.h"
#include "tests/joborders/row_insert.h"
#include "tests/office/modal_play.h"
#include "tests/support/held_elsewhere.h"
#include "tests/support/line_entry.h"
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
  // A job order of the year's tables (suffix `yy`) with labour on these centres, and these other
  // header values.
  qlonglong pastJobOrder(const QString& year, const char* product, double cost1, double cost2,
                         const std::vector<std::pair<int, double>>& labour,
                         const QVariantMap& more = {}) {
    commesse->Execute("INSERT INTO tbCom" + year +
                          " (NUMERO, DATA, CODICE_CF, NOMIN_CF, CODPROD, DESPROD, QTAPROD, EVASO, "
                          "COSTOMEDIO, COSTIVARI, DATAINIZLAV) VALUES (1, '100125', 1, 'ROSSI', "
                          "?, 'PRODOTTO', 10, 'SI', ?, ?, '100125')",
                      {QString::fromLatin1(product), cost1, cost2});
    QSqlQuery q = commesse->exec("SELECT MAX(NUMERO_DOC) FROM tbCom" + year);
    const qlonglong job = q.next() ? q.value(0).toLongLong() : -1;
    q.finish();
    for (auto it = more.begin(); it != more.end(); ++it)
      commesse->Execute("UPDATE tbCom" + year + " SET " + it.key() + " = ? WHERE NUMERO_DOC = ?",
                        {it.value(), job});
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

// The state, the conformity and the customer narrow the extraction: the state starts on "SI",
// the conformity on none; the first conformity entry takes the job orders without one too.
TEST_P(JobAverages, TheStateConformityAndCustomerNarrowTheExtraction) {
  const qlonglong a = pastJobOrder(yy, "PROD1", 1, 1, {{4, 1}});
  const qlonglong b = pastJobOrder(yy, "PROD1", 2, 2, {{4, 2}}, {{"CODICE_CF", 2}, {"CNC", "NC"}});
  const qlonglong c = pastJobOrder(yy, "PROD1", 3, 3, {{4, 3}}, {{"CNC", "C"}, {"EVASO", "NO"}});
  const qlonglong e = pastJobOrder(yy, "PROD1", 5, 5, {{4, 5}}, {{"CNC", ""}});
  struct FilterCase {
    const char* name;
    const char* state;       // nullptr: as the dialog starts
    const char* conformity;  // nullptr: as the dialog starts
    const char* customer;
    QList<qlonglong> listed;
  };
  const FilterCase cases[] = {
      {"AsItStarts", nullptr, nullptr, "", {a, b, e}}, {"NotFulfilled", "NO", nullptr, "", {c}},
      {"Conforming", "SI", "C", "", {a, e}},           {"NotConforming", "SI", "NC", "", {b}},
      {"OneCustomer", "SI", nullptr, "2", {b}},
  };
  quote(5);
  EXPECT_TRUE(onAverages([&](frmSqlComm1& d) {
    EXPECT_EQ(d.Combo3->currentText(), "SI");
    EXPECT_EQ(d.Combo4->currentIndex(), -1);
    for (const FilterCase& f : cases) {
      SCOPED_TRACE(f.name);
      if (f.state) testsupport::chooseShown(d.Combo3, QLatin1String(f.state));
      if (f.conformity) testsupport::chooseShown(d.Combo4, QLatin1String(f.conformity));
      testsupport::focusAndType(d.Text2, QLatin1String(f.customer));
      clickTool(d, "Estrae Comm.");
      QList<qlonglong> listed;
      for (int r = 1; r < d.MSFlexGrid1->Rows(); ++r)
        listed << d.MSFlexGrid1->TextMatrix(r, 1).toLongLong();
      EXPECT_EQ(listed, f.listed);
      d.Text2->clear();
    }
  }));
}

// A job order keeps its state in the language of whoever set it: an English user choosing
// "YES" finds the job orders marked "SI" as well as "YES".
TEST_P(JobAverages, AStateChosenInEnglishFindsItInEveryLanguage) {
  const qlonglong si = pastJobOrder(yy, "PROD1", 1, 1, {{4, 1}});
  const qlonglong yes = pastJobOrder(yy, "PROD1", 2, 2, {{4, 2}}, {{"EVASO", "YES"}});
  pastJobOrder(yy, "PROD1", 3, 3, {{4, 3}}, {{"EVASO", "NO"}});
  quote(5);
  core::Session& session = core::session();
  const QString dictionary = session.Dizionario;
  session.Dizionario = QStringLiteral("English");
  session.ColLingua = QStringLiteral("2");
  QList<qlonglong> listed;
  EXPECT_TRUE(onAverages([&](frmSqlComm1& d) {
    EXPECT_EQ(d.Combo3->currentText(), "YES");
    clickTool(d, "Estrae Comm.");
    for (int r = 1; r < d.MSFlexGrid1->Rows(); ++r)
      listed << d.MSFlexGrid1->TextMatrix(r, 1).toLongLong();
  }));
  session.Dizionario = dictionary;
  session.ColLingua = QStringLiteral("1");
  EXPECT_EQ(listed, QList<qlonglong>({si, yes}));
}

// On an empty grid "Cancella", "Doc. Alleg." and "Conferma" only tell so, and a range whose
// first year is after its last extracts nothing. A job order double-clicked (or selected and
// "Cancella") is removed once confirmed; with one left, its values are the averages written.
TEST_P(JobAverages, RemovedJobOrdersLeaveTheRestForTheAverages) {
  const QString older = QString::number(yy.toInt() - 1).rightJustified(2, '0');
  for (const char* base : {"tbCom", "tbComm"})
    platform::db::schema::ensureTable(*commesse, QLatin1String(base) + older);
  pastJobOrder(yy, "PROD1", 100, 10, {{4, 2}, {7, 4}});
  pastJobOrder(yy, "PROD1", 300, 30, {{4, 6}, {7, 8}});
  const qlonglong q = quote(5);
  ui::Dialogs::clearShown();
  QStringList empty;
  int rowsAfterNo = 0;
  EXPECT_TRUE(onAverages([&](frmSqlComm1& d) {
    for (const char* t : {"Cancella", "Doc. Alleg.", "Conferma"}) clickTool(d, t);
    empty = boxTexts();
    ui::Dialogs::clearShown();
    testsupport::chooseShown(d.Combo1, "20" + yy);
    testsupport::chooseShown(d.Combo2, "20" + older);
    clickTool(d, "Estrae Comm.");
    empty << boxTexts();
    ui::Dialogs::clearShown();
    EXPECT_EQ(d.MSFlexGrid1->Rows(), 1);
    testsupport::chooseShown(d.Combo2, "20" + yy);
    clickTool(d, "Estrae Comm.");
    ASSERT_EQ(d.MSFlexGrid1->Rows(), 3);
    ui::Dialogs::queueAnswer(ui::vbNo);   // 3: the second job order stays
    ui::Dialogs::queueAnswer(ui::vbYes);  // 3: now it goes
    ui::Dialogs::queueAnswer(ui::vbYes);  // 683
    QWidget* port = d.MSFlexGrid1->viewport();
    const QPoint second = d.MSFlexGrid1->visualRect(d.MSFlexGrid1->model()->index(2, 1)).center();
    QTest::mouseClick(port, Qt::LeftButton, {}, second);
    QTest::mouseDClick(port, Qt::LeftButton, {}, second);
    testsupport::settle();
    rowsAfterNo = d.MSFlexGrid1->Rows();
    EXPECT_EQ(d.MSFlexGrid1->Row(), 2);
    clickTool(d, "Cancella");
    EXPECT_EQ(values(d).size(), 1);
    EXPECT_TRUE(values(d).value(0).endsWith("|2|4|100|10")) << values(d).join('/').toStdString();
    clickTool(d, "Conferma");
  }));
  EXPECT_EQ(empty, QStringList({msg(5), msg(4), msg(145), msg(269)}));
  EXPECT_EQ(rowsAfterNo, 3);
  EXPECT_EQ(boxTexts(), QStringList({msg(3), msg(3), msg(683)}));
  EXPECT_EQ(quoteRows(q), QStringList({"4|2|2|12|24|29.28", "7|4|4|0|33|0"}));
  clickTab(0);
  EXPECT_EQ(
      read("SELECT COSTOMEDIO, COSTIVARI FROM " + table("tbPrv") + " WHERE NUMERO_DOC = ?", {q}),
      QStringList{"100|10"});
}

// "Doc. Alleg." opens the attachments of the selected job order over the dialog, which gives
// its key up while they are open and takes it back after: the customer picker then fills the
// dialog's own customer field again.
TEST_P(JobAverages, TheAttachmentsOfAListedJobOrderGiveTheDialogBackWhenClosed) {
  const qlonglong past = pastJobOrder(yy, "PROD1", 100, 10, {{4, 2}});
  commesse->Execute(
      "INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, PATHH, TIPODOC) VALUES (?, ?, "
      "'C:\\DOC\\COLLAUDO.PDF', 'COLLAUDO')",
      {joborders::TBDocc(3000, yy), past});
  commesse->Execute(
      "INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, PATHH, TIPODOC) VALUES (?, ?, "
      "'C:\\DOC\\ALTRO.PDF', 'ALTRO')",
      {joborders::TBDocc(3000, yy), past + 1});
  quote(5);
  ui::Dialogs::clearShown();
  bool attachments = false;
  QString customer;
  EXPECT_TRUE(onAverages([&](frmSqlComm1& d) {
    clickTool(d, "Estrae Comm.");
    ASSERT_EQ(d.MSFlexGrid1->Rows(), 2);
    EXPECT_EQ(core::formAperti().find(QStringLiteral("Duecento")), &d);
    attachments = officetest::playModal<office::frmGestDocc>(
        [&] { clickTool(d, "Doc. Alleg."); },
        [&](office::frmGestDocc& docs) {
          EXPECT_EQ(core::formAperti().find(QStringLiteral("Duecento")), &docs);
          QStringList listed;
          const platform::db::RecordsetPtr rs = docs.list();
          for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
            listed << rs->field("TIPODOC").Value().toString().trimmed();
          EXPECT_EQ(listed, QStringList{"COLLAUDO"});
          QTest::keyClick(&docs, Qt::Key_Escape);
        });
    testsupport::settle();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(core::formAperti().find(QStringLiteral("Duecento")), &d);
    testsupport::whenModalShown<pickers::frmSeekCF>(
        [](pickers::frmSeekCF& p) {
          const platform::db::RecordsetPtr rs = p.DatSeekCF->recordset();
          rs->Find("CODICE = 1", 0, platform::db::adSearchForward, platform::db::adBookmarkFirst);
          ASSERT_FALSE(rs->eof());
          QTest::keyClick(p.MaskEdBox2, Qt::Key_F2);
        },
        50);
    testsupport::click(d.Command1);
    testsupport::settle();
    customer = d.Text2->text().trimmed();
  }));
  EXPECT_TRUE(attachments);
  EXPECT_EQ(customer, "1");
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

ZUMEL_BOTH_BACKENDS(JobAverages);

}  // namespace
