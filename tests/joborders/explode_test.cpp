// The bill explosion of the product sheet as a user runs it: the job-order card opened for
// editing, "Scheda Prodotto" clicked, "Elenco Prodotti Semilavorati-Finiti" clicked, the
// product picked in the article selection with its quantity; the rows, the note record and the
// header read back from the tables, on both backends. And the price of one article under the
// order's price list, as a table of cases.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "joborders/commexplode.h"
#include "joborders/frmCommSP.h"
#include "lines/frmSeekA.h"
#include "platform/ui/maskedbox.h"
#include "tests/joborders/job_window.h"
#include "tests/support/line_entry.h"
#include "tests/support/modal_show.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using joborders::frmCommSP;
using testsupport::boxTexts;

// ---- The price under the order's list ------------------------------------------------------

struct PriceCase {
  const char* name;
  int list;
  bool discount;
  QVariantMap article;
  std::optional<double> batch;
  const char* columns;
  double base, rate, second, third, net;
};

TEST(ExplosionPrice, TheOrdersListChoosesTheArticlesColumns) {
  const std::vector<PriceCase> cases = {
      {"DiscountList0",
       0,
       true,
       {{"PREZZ_VEN34", 100}, {"SCONTO34", 10}, {"SCONTO109", 50}, {"SCONTO119", 20}},
       std::nullopt,
       ", PREZZ_VEN34, SCONTO34, SCONTO109, SCONTO119",
       100,
       10,
       50,
       20,
       36},
      {"DiscountList6",
       6,
       true,
       {{"PREZZ_VEN30", 80}, {"SCONTO30", 25}, {"SCONTO105", 0}, {"SCONTO115", 0}},
       std::nullopt,
       ", PREZZ_VEN30, SCONTO30, SCONTO105, SCONTO115",
       80,
       25,
       0,
       0,
       60},
      {"DiscountList3",
       3,
       true,
       {{"PREZZ_VEN12", 10}, {"SCONTO12", 0}, {"SCONTO102", 0}, {"SCONTO112", 0}},
       std::nullopt,
       ", PREZZ_VEN12, SCONTO12, SCONTO102, SCONTO112",
       10,
       0,
       0,
       0,
       10},
      {"NullListPrice",
       1,
       true,
       {{"PREZZ_VEN10", QVariant()}, {"SCONTO10", 10}, {"SCONTO100", 5}, {"SCONTO110", 5}},
       std::nullopt,
       ", PREZZ_VEN10, SCONTO10, SCONTO100, SCONTO110",
       0,
       0,
       0,
       0,
       0},
      {"MarkUpList0",
       0,
       false,
       {{"RICARICO24", 50}, {"PREZZ_VEN1", 10}},
       20.0,
       ", RICARICO24",
       20,
       50,
       0,
       0,
       30},
      {"MarkUpList6",
       6,
       false,
       {{"RICARICO20", 10}, {"PREZZ_VEN1", 10}},
       40.0,
       ", RICARICO20",
       40,
       10,
       0,
       0,
       44},
      {"MarkUpWithoutBatches",
       2,
       false,
       {{"RICARICO2", 20}, {"PREZZ_VEN1", 15}},
       std::nullopt,
       ", RICARICO2",
       15,
       20,
       0,
       0,
       18},
  };
  for (const PriceCase& c : cases) {
    SCOPED_TRACE(c.name);
    joborders::OrderPriceList list;
    list.n = c.list;
    list.discount = c.discount;
    EXPECT_EQ(list.columns(), QLatin1String(c.columns));
    QStringList read;
    const joborders::ArticlePrice p = joborders::priceUnder(
        list,
        [&](const QString& column) {
          read << column;
          EXPECT_TRUE(c.article.contains(column)) << column.toStdString();
          return c.article.value(column);
        },
        c.batch);
    EXPECT_DOUBLE_EQ(p.base, c.base);
    EXPECT_DOUBLE_EQ(p.rate, c.rate);
    EXPECT_DOUBLE_EQ(p.second, c.second);
    EXPECT_DOUBLE_EQ(p.third, c.third);
    EXPECT_NEAR(p.net, c.net, 1e-9);
  }
}

// ---- The explosion -------------------------------------------------------------------------

class Explosion : public testsupport::JobOrderWindowTest {
 protected:
  void SetUp() override {
    JobOrderWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    articoli = started.inst->open(core::session().PathDitta + "ARTICOLI.mdf");
  }
  void TearDown() override {
    joborders::setExplosionRowHook({});
    articoli.reset();
    JobOrderWindowTest::TearDown();
  }
  // An article as the article card leaves one, with its main-deposit stock row.
  qlonglong addArticle(const QString& code, const QString& description, QVariantMap more = {}) {
    return addArticleTo(*articoli, code, description, more);
  }
  qlonglong addJob(QVariantMap more = {}) {
    more.insert("CODICE_CF", 1);
    more.insert("NOMIN_CF", "ROSSI IMPIANTI S.R.L.");
    more.insert("PREZZ_LIST", "1");
    more.insert("RICARSCON", 1);
    return addJobOrder(QStringLiteral("TELAIO"), more);
  }
  // The product "TAVOLO" with its bill: two components and one whose article was deleted, and
  // the work scheme 5 with one task.
  qlonglong addProduct() {
    const qlonglong product =
        addArticle("TAVOLO", "TAVOLO QUADRO",
                   {{"DIST", "1"}, {"NOTE", " Legno  "}, {"PREZZ_VEN10", 500}, {"SCONTO10", 10}});
    const qlonglong leg = addArticle("GAMBA", "GAMBA LEGNO",
                                     {{"PREZZ_VEN10", 20}, {"SCONTO10", 10}, {"PREZZ_VEN1", 8}});
    const qlonglong top = addArticle("PIANO", "PIANO LEGNO", {{"PREZZ_VEN10", 100}});
    articoli->Execute(
        "INSERT INTO tbDist (NUMERO, CODICE, CODSCH, PEZZI) VALUES (?, 'TAVOLO', 5, 4)", {product});
    const char* part =
        "INSERT INTO tbDistt (NUMERO, NUMERO1, CODICE, DESCRIZION, UNITA_MIS1, QUANTITA) "
        "VALUES (?, ?, ?, ?, 'NR', ?)";
    articoli->Execute(part, {product, leg, "GAMBA", "GAMBA LEGNO", 4});
    articoli->Execute(part, {product, 99999, "SPARITO", "ARTICOLO CANCELLATO", 1});
    articoli->Execute(part, {product, top, "PIANO", "PIANO LEGNO", 0.5});
    articoli->Execute(
        "INSERT INTO tbFass (CODICE, CODICE_CC, NUMLAV_CC, DESCRIZ_CC, UNITA_MIS1, QUANT_CC, "
        "COSTUNIT_CC) VALUES (5, 3, 7, 'MONTAGGIO', 'H', 1.5, 20)");
    articoli->Execute(
        "INSERT INTO tbFass (CODICE, CODICE_CC, NUMLAV_CC, DESCRIZ_CC, UNITA_MIS1, QUANT_CC, "
        "COSTUNIT_CC) VALUES (0, 4, 8, 'IMBALLO', 'H', 1, 10)");
    return product;
  }
  // The sheet opened, the explosion run: `picked` plays the article selection window.
  void explode(const std::function<void(lines::frmSeekA&)>& picked,
               const std::function<void(frmCommSP&)>& after = {}) {
    testsupport::whenModalShown<frmCommSP>([&](frmCommSP& sheet) {
      testsupport::whenModalShown<lines::frmSeekA>(picked, 50);
      testsupport::click(sheet.Command1);
      testsupport::settle();
      if (after) after(sheet);
      testsupport::activate(&sheet);
      QTest::keyClick(&sheet, Qt::Key_Escape);
    });
    testsupport::click(window->subTool(QStringLiteral("Scheda Prodotto")));
    testsupport::settle();
  }
  static std::function<void(lines::frmSeekA&)> pick(const QString& code, const QString& quantity) {
    return [code, quantity](lines::frmSeekA& w) {
      testsupport::pickArticle(w, code);
      if (!quantity.isEmpty()) testsupport::typeAndTab(w.MaskEdBox1, quantity);
      testsupport::click(w.Cmd1);
    };
  }
  QStringList rows(qlonglong job) const {
    return read(
        "SELECT TIPO, CODICE, DESCRIZION, QUANTITA, PREZZ_ACQU, SCON_RICAR, PREZZ_SCONT, "
        "PREZZ_VEND, CODCENTRO, NUMLAV FROM " +
            table("tbComm") + " WHERE NUMERO_DOC = ? ORDER BY SQZ",
        {job});
  }
  QStringList note(qlonglong job) const {
    return read("SELECT PEZZI, PREZZ_PROD FROM " + table("tbListaNote") +
                    " WHERE NUMERO_DOC = ? AND TIPO IS NULL",
                {job});
  }
  QString head(qlonglong job) const {
    const QStringList v = read("SELECT NUMPROD, CODPROD, DESPROD, NOTEPROD, QTAPROD FROM " +
                                   table("tbCom") + " WHERE NUMERO_DOC = ?",
                               {job});
    return v.isEmpty() ? QString() : v.first();
  }

  db::ConnectionPtr articoli;
};

// The components become "A" rows and the task an "L" row, each quantity times the one typed;
// the deleted component is passed over without a word; the product goes into the header and
// the bill's pieces and the product's net price into the note record.
TEST_P(Explosion, TheBillBecomesRowsTimesTheQuantityTyped) {
  const qlonglong product = addProduct();
  const qlonglong job = addJob();
  ASSERT_NE(openForEditing(job), nullptr) << boxTexts().join(" | ").toStdString();
  ui::Dialogs::clearShown();
  explode(pick("TAVOLO", "2"));
  EXPECT_EQ(boxTexts(), (QStringList{msg(670), msg(458)}));
  EXPECT_EQ(rows(job), (QStringList{"A|GAMBA|GAMBA LEGNO|8|20|10|18|144||0",
                                    "A|PIANO|PIANO LEGNO|1|100|0|100|100||0",
                                    "L||MONTAGGIO|3|20|0|20|60|3|7"}))
      << rows(job).join(" / ").toStdString();
  EXPECT_EQ(note(job), QStringList{"4|450"});
  EXPECT_TRUE(tool(9)->checked());
  clickTab(0);
  EXPECT_EQ(head(job), QString::number(product) + "|TAVOLO|TAVOLO QUADRO|Legno|2");
}

// The quantity left blank counts 1; No to the components still offers the labour rows; a
// product without a bill header makes no component rows and takes the tasks of scheme 0.
TEST_P(Explosion, ABlankQuantityIsOneAndNoToTheComponentsStillOffersTheTasks) {
  addProduct();
  addArticle("SEDIA", "SEDIA", {{"DIST", "1"}, {"PREZZ_VEN10", 50}});
  struct Case {
    const char* product;
    QList<int> answers;
    QStringList asked;
    QStringList rows;
  };
  const Case cases[] = {
      {"TAVOLO", {ui::vbNo, ui::vbYes}, {msg(670), msg(458)}, {"L||MONTAGGIO|1.5|20|0|20|30|3|7"}},
      {"SEDIA", {ui::vbYes}, {msg(458)}, {"L||IMBALLO|1|10|0|10|10|4|8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.product);
    const qlonglong job = addJob();
    ASSERT_NE(openForEditing(job), nullptr) << boxTexts().join(" | ").toStdString();
    ui::Dialogs::clearShown();
    for (int a : c.answers) ui::Dialogs::queueAnswer(a);
    explode(pick(c.product, QString()));
    EXPECT_EQ(boxTexts(), c.asked);
    EXPECT_EQ(rows(job), c.rows) << rows(job).join(" / ").toStdString();
    clickTab(0);
    EXPECT_TRUE(head(job).endsWith("|1")) << head(job).toStdString();
    testsupport::closeAndDelete(window);
  }
}

// A failure between two rows: no row, no note figure and no product field was written.
TEST_P(Explosion, AFailureBetweenTwoRowsLeavesEverythingAsItWas) {
  addProduct();
  const qlonglong job = addJob();
  ASSERT_NE(openForEditing(job), nullptr) << boxTexts().join(" | ").toStdString();
  joborders::setExplosionRowHook([](int added) {
    if (added == 1) throw std::runtime_error("the workstation lost its connection");
  });
  explode(pick("TAVOLO", "2"));
  EXPECT_EQ(rows(job), QStringList{});
  EXPECT_EQ(note(job), QStringList{"0|0"});
  EXPECT_FALSE(tool(9)->checked());
  clickTab(0);
  EXPECT_EQ(head(job), "0||||0");
}

// The picker closed without a choice on an order with a product: 668 first, then 669; Yes
// clears the product and the note figures and leaves the rows.
TEST_P(Explosion, CancellingThePickerClearsTheProductAfterAsking) {
  const qlonglong product = addProduct();
  const qlonglong job = addJob(
      {{"NUMPROD", product}, {"CODPROD", "TAVOLO"}, {"DESPROD", "TAVOLO QUADRO"}, {"QTAPROD", 2}});
  addRow("tbComm", job, "GAMBA", 8, 8, 0);
  ASSERT_NE(openForEditing(job), nullptr) << boxTexts().join(" | ").toStdString();
  ui::Dialogs::clearShown();
  explode([](lines::frmSeekA& w) { w.cancel(); });
  EXPECT_EQ(boxTexts(), (QStringList{msg(668), msg(669)}));
  EXPECT_EQ(read("SELECT CODICE FROM " + table("tbComm") + " WHERE NUMERO_DOC = ?", {job}),
            QStringList{"GAMBA"});
  EXPECT_EQ(note(job), QStringList{"0|0"});
  clickTab(0);
  EXPECT_EQ(head(job), "0||||2");
}

ZUMEL_BOTH_BACKENDS(Explosion);

}  // namespace
