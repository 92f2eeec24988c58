// The totals and costs of the job-order window on a new demo installation, on both backends:
// the card's "Calcola" with the final offer that follows the costs, the recalculation asked by
// tool 9 and done on leaving the card or closing the window, the list's offers, costs and
// profit, the purchase prices refreshed from the articles, and the totals window driven by
// keys and clicks.

#include <gtest/gtest.h>
#include <poppler-qt6.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include "joborders/frmComm0.h"
#include "platform/print/printer.h"
#include "platform/ui/maskedbox.h"
#include "tests/joborders/job_window.h"
#include "tests/support/line_entry.h"
#include "tests/support/locked_elsewhere.h"
#include "tests/support/modal_show.h"

namespace {

namespace ui = platform::ui;
using joborders::frmComm;
using joborders::frmComm0;
using testsupport::boxTexts;

struct Row {
  const char* type;
  double vend;
  double acq = 0;
  double cost = 0;
  QVariant date = QVariant();  // DATACONS: the job order's date when not given
  double pieces = 0;           // QTAARTLAV
};

class JobOrderTotals : public testsupport::JobOrderWindowTest {
 protected:
  // A job order the window can edit (it has a customer), with its header values.
  qlonglong jobOrder(const QVariantMap& head, const char* base = "tbCom") {
    QVariantMap more = head;
    more.insert("NOMIN_CF", "ROSSI IMPIANTI S.R.L.");
    return addJobOrder("TOTALI", more, base);
  }
  // A row as the rows grid leaves one: kind, one piece at exchange 1, VAT 22.
  void row(const char* base, qlonglong job, const Row& r) {
    commesse->Execute(
        "INSERT INTO " + table(base) +
            " (NUMERO_DOC, TIPO, CODICE, QUANTITA, QUANTITA1, QUANTITA2, VALUTA, PREZZ_ACQU, "
            "PREZZ_VEND, COSTOCNS, ALIQCOD, CODICE_IVA, DATACONS, QTAARTLAV, RUN) "
            "VALUES (?, ?, ?, 1, 1, 1, 1, ?, ?, ?, 22, 22, ?, ?, 0)",
        {job, QString::fromLatin1(r.type), QStringLiteral("ART1"), r.acq, r.vend, r.cost,
         r.date.isValid() ? r.date : QVariant(core::session().DataLogin), r.pieces});
  }
  double head(qlonglong job, const char* column, const char* base = "tbCom") const {
    return read(
               "SELECT " + QLatin1String(column) + " FROM " + table(base) + " WHERE NUMERO_DOC = ?",
               {job})
        .value(0)
        .toDouble();
  }
  ui::Tool* headTool(const char* name) const { return window->headTool(QString::fromUtf8(name)); }
  // The totals window shown from the card's "Totali"; `act` runs on it, then "Uscita".
  // A job order of 5 pieces whose final offer follows its costs less 5 %: 809,40.
  qlonglong offerJob(const QVariantMap& more = {}) {
    QVariantMap head{{"QTAPROD", 5},   {"TOTXXX", 110}, {"SPEDIZ", 10}, {"TOTLXXX", 40},
                     {"RICARICO", 20}, {"CALCOF", 1},   {"SCONTO1", 5}, {"PREVENTIVO", 100}};
    head.insert(more);
    return jobOrder(head);
  }
  QStringList header(qlonglong job) const {
    return read("SELECT * FROM " + table("tbCom") + " WHERE NUMERO_DOC = ?", {job});
  }
  // The totals window on the card shown, which may not be changed: it shows the final offer it
  // would make with its boxes off, and the header row is `before` column for column once the
  // card was left and the window closed.
  void expectShownOnly(qlonglong job, const QStringList& before) {
    ASSERT_FALSE(window->editable());
    QString offer;
    bool editableBox = true;
    withTotals([&](frmComm0& w) {
      offer = w.MaskEdBox3->text();
      editableBox = w.MaskEdBox39->isEnabled();
    });
    EXPECT_EQ(offer, "809,40");
    EXPECT_FALSE(editableBox);
    clickTab(0);
    testsupport::closeAndDelete(window);
    testsupport::settle();
    EXPECT_EQ(header(job), before);
  }
  // The window may show a few turns of the event loop after the click (the totals computed
  // first).
  void withTotals(const std::function<void(frmComm0&)>& act) {
    testsupport::whenModalShown<frmComm0>(
        [&](frmComm0& w) {
          act(w);
          if (w.isVisible())
            testsupport::click(w.ActiveBar31->tool(QStringLiteral("Principale"), "Uscita"));
        },
        20);
    testsupport::click(headTool("Totali"));
    testsupport::settle();
  }
};

// "Calcola" on the card: the header's totals from every row and the final offer from the
// costs, saved with the card; a stored offer above the computed one stays; actual costs count
// labour at its cost (none when 0) and the materials per piece; a quote is always an estimate.
TEST_P(JobOrderTotals, CalcolaComputesTheTotalsAndTheFinalOffer) {
  struct Case {
    const char* name;
    const char* tool;
    const char* key;
    const char* head;
    const char* rows;
    int prevCons;
    double stored;
    std::vector<Row> lines;
    double totXxx, totLxxx, totAcq, offer;
  };
  const std::vector<Case> cases = {
      {"estimate below",
       "Commesse",
       "Tremila",
       "tbCom",
       "tbComm",
       0,
       1000,
       {{"A", 80, 60}, {"L", 50}},
       100,
       50,
       60,
       1452},
      {"estimate above",
       "Commesse",
       "Tremila",
       "tbCom",
       "tbComm",
       0,
       2000,
       {{"A", 80, 60}, {"L", 50}},
       100,
       50,
       60,
       2000},
      {"actual",
       "Commesse",
       "Tremila",
       "tbCom",
       "tbComm",
       1,
       1000,
       {{"A", 80, 60}, {"L", 50, 0, 30}, {"L", 40, 0, 0}},
       820,
       30,
       830,
       1000},
      {"quote",
       "Preventivi Produz.",
       "Tremilauno",
       "tbPrv",
       "tbPrvv",
       1,
       1000,
       {{"A", 80, 60}, {"L", 50, 0, 30}, {"L", 40, 0, 0}},
       100,
       90,
       60,
       1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qlonglong job = jobOrder({{"CALCQTA1", 0},
                                    {"QTAPROD", 10},
                                    {"SPEDIZ", 20},
                                    {"RICARICO", 10},
                                    {"CALCOF", 1},
                                    {"SCONTO1", 0},
                                    {"PREVCONS", c.prevCons},
                                    {"PREVENTIVO", c.stored}},
                                   c.head);
    for (const Row& r : c.lines) row(c.rows, job, r);
    ASSERT_NE(openForEditing(job, c.tool, c.key), nullptr) << boxTexts().join(" | ").toStdString();
    testsupport::click(tool(9));
    ASSERT_TRUE(tool(9)->checked());
    ASSERT_TRUE(headTool("Calcola")->enabled());
    testsupport::click(headTool("Calcola"));
    EXPECT_FALSE(tool(9)->checked());
    clickTab(0);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
    EXPECT_DOUBLE_EQ(head(job, "TOTXXX", c.head), c.totXxx);
    EXPECT_DOUBLE_EQ(head(job, "TOTLXXX", c.head), c.totLxxx);
    EXPECT_DOUBLE_EQ(head(job, "TOTACQ", c.head), c.totAcq);
    EXPECT_DOUBLE_EQ(head(job, "PREVENTIVO", c.head), c.offer);
    testsupport::closeAndDelete(window);
    testsupport::settle();
  }
}

// Tool 9 checked on the card asks for the totals: leaving the card or closing the window
// computes them into the header table; unchecked, the stale totals stay.
TEST_P(JobOrderTotals, LeavingTheCardOrClosingWithTool9RecalculatesTheTotals) {
  struct Case {
    const char* name;
    bool check;
    bool close;
    double totXxx;
  };
  const Case cases[] = {
      {"leave", true, false, 100}, {"close", true, true, 100}, {"not asked", false, true, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qlonglong job = jobOrder({{"SPEDIZ", 20}, {"TOTXXX", 7}});
    row("tbComm", job, {"A", 80, 60});
    ASSERT_NE(openForEditing(job), nullptr);
    if (c.check) testsupport::click(tool(9));
    if (c.close) {
      window->close();
      testsupport::settle();
    } else {
      clickTab(0);
      EXPECT_FALSE(tool(9)->checked());
    }
    EXPECT_DOUBLE_EQ(head(job, "TOTXXX"), c.totXxx);
    if (window) testsupport::closeAndDelete(window);
    testsupport::settle();
  }
}

// The list's "Calcola": each offer in the company's currency (CAMBIO 0 or null as 1), the
// costs of estimates from the purchase cost times the quantity unless the rows are for the
// whole quantity, and the profit, in message 667; an empty list says message 4.
TEST_P(JobOrderTotals, TheListsCalcolaSumsOffersCostsAndProfit) {
  const QVariant null;
  jobOrder({{"PREVENTIVO", 1000},
            {"CAMBIO", 2},
            {"TOTACQ", 100},
            {"QTAPROD", 2},
            {"CALCQTA1", 0},
            {"COSTOMEDIO", 10},
            {"RICARSCON", 0},
            {"PREVCONS", 0}});
  jobOrder({{"PREVENTIVO", 300},
            {"CAMBIO", 0},
            {"TOTACQ", 50},
            {"QTAPROD", 5},
            {"CALCQTA1", 1},
            {"RICARSCON", 0},
            {"PREVCONS", 0}});
  jobOrder({{"PREVENTIVO", 200},
            {"CAMBIO", null},
            {"TOTXXX", 60},
            {"TOTLXXX", 40},
            {"QTAPROD", 3},
            {"COSTIVARI", 5},
            {"PREVCONS", 1}});
  frmComm* w = open();
  ASSERT_NE(w, nullptr);
  testsupport::focusAndType(w->MaskEdBox20, "TOTALI");
  ui::Dialogs::clearShown();
  ASSERT_TRUE(tool("Calcola")->enabled());
  testsupport::click(tool("Calcola"));
  // Offers 500 + 300 + 200, costs 210 + 50 + 105.
  EXPECT_EQ(boxTexts(), QStringList{msg(667) + "\r\n(1) 1.000   (2) 365   (3) 635"});
  testsupport::type(w->MaskEdBox20, "NESSUNA");
  ui::Dialogs::clearShown();
  testsupport::click(tool("Calcola"));
  EXPECT_EQ(boxTexts(), QStringList{msg(4)});
}

// "Calcola Prezzi Acq." takes each article row's purchase price from the article, recomputes
// its sale price and asks for the totals; a row held by another workstation stops the run
// before it is changed, without message 43.
TEST_P(JobOrderTotals, CalcolaPrezziAcqTakesTheArticlesPrices) {
  platform::db::ConnectionPtr articoli =
      started.inst->open(core::session().PathDitta + "ARTICOLI.mdf");
  articoli->Execute(
      "INSERT INTO tbArticoli (CODICE, DESCRIZION, PREZZ_VEN1) VALUES ('ART-PRZ', 'VITE', 12)");
  QSqlQuery q = articoli->exec("SELECT MAX(NUMERO) FROM tbArticoli");
  ASSERT_TRUE(q.next());
  const qlonglong numero = q.value(0).toLongLong();
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "held" : "free");
    const qlonglong job = jobOrder({{"RICARSCON", 0}});
    row("tbComm", job, {"A", 10, 10});
    commesse->Execute("UPDATE " + table("tbComm") +
                          " SET NUMERO = ?, QUANTITA1 = 2, SCON_RICAR = 50 WHERE NUMERO_DOC = ?",
                      {numero, job});
    ASSERT_NE(openForEditing(job), nullptr);
    std::unique_ptr<testsupport::LockedElsewhere> other;
    if (held) {
      other = std::make_unique<testsupport::LockedElsewhere>(
          commesse,
          "SELECT * FROM " + table("tbComm") + " WHERE NUMERO_DOC = " + QString::number(job));
      ASSERT_TRUE(other->locked());
    }
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbYes);
    ui::Dialogs::queueAnswer(ui::vbYes);
    testsupport::click(headTool("Calcola Prezzi Acq."));
    EXPECT_TRUE(tool(9)->checked());
    const QString told = boxTexts().join(" | ");
    other.reset();
    clickTab(0);
    const QString price = "SELECT PREZZ_ACQU, PREZZ_VEND FROM " + table("tbComm") +
                          " WHERE NUMERO_DOC = " + QString::number(job);
    if (held) {
      EXPECT_FALSE(told.contains(msg(43))) << told.toStdString();
      EXPECT_TRUE(told.contains("WS-B")) << told.toStdString();
      EXPECT_EQ(read(price), QStringList{"10|10"});
    } else {
      EXPECT_EQ(boxTexts(), (QStringList{msg(126), msg(531), msg(43)}));
      // 12 + 50 % markup, for the two pieces of the row.
      EXPECT_EQ(read(price), QStringList{"12|36"});
    }
    testsupport::closeAndDelete(window);
    testsupport::settle();
  }
}

QString labels(frmComm0& w) {
  QStringList out;
  for (QLabel* l : {w.Label29, w.Label30, w.Label31, w.Label32, w.Label44, w.Label46})
    out << l->text();
  return out.join(' ');
}

// The totals window on an estimate: materials and labour per unit times the quantity, the
// charges, the costs and the computed offer; with "Calcolo Offerta Finale" the final offer
// follows less its discount and is saved with the card.
TEST_P(JobOrderTotals, TheTotalsWindowShowsTheEstimateAndTheFinalOffer) {
  const qlonglong job = jobOrder({{"QTAPROD", 5},
                                  {"CALCQTA1", 0},
                                  {"TOTXXX", 110},
                                  {"SPEDIZ", 10},
                                  {"TOTLXXX", 40},
                                  {"RICARICO", 20},
                                  {"CALCOF", 1},
                                  {"SCONTO1", 5},
                                  {"RICARSCON", 1}});
  ASSERT_NE(openForEditing(job), nullptr);
  QString shown, caption, frame, offer, profit;
  bool details = false;
  withTotals([&](frmComm0& w) {
    shown = labels(w);
    caption = w.windowTitle();
    frame = w.Frame1->title();
    offer = w.MaskEdBox3->text();
    profit = w.Label49->text();
    details = w.ActiveBar31->tool(QStringLiteral("Principale"), "Dettagli")->visible();
    EXPECT_TRUE(w.Opt1->isChecked());
    EXPECT_TRUE(w.Opt2->isEnabled());
  });
  EXPECT_EQ(shown, "500,00 200,00 10,00 710,00 852,00 852,00");
  EXPECT_EQ(offer, "809,40");
  EXPECT_EQ(profit, "14,00");
  EXPECT_TRUE(details);
  EXPECT_TRUE(frame.contains(msg(970) + QString::number(job) + " - ")) << frame.toStdString();
  EXPECT_EQ(caption, window->windowTitle());
  EXPECT_FALSE(tool(9)->checked());
  clickTab(0);
  EXPECT_DOUBLE_EQ(head(job, "PREVENTIVO"), 809.40);
  // The product sheet's note record of the job order was made for the window.
  EXPECT_EQ(read("SELECT COUNT(*) FROM " + table("tbListaNote") + " WHERE NUMERO_DOC = ?", {job}),
            QStringList{"1"});
}

// A final offer typed into the window: without "Calcolo Offerta Finale", in the cost-plus-markup
// mode, one above the computed offer makes the markup follow it; in the list-price mode the
// discount follows the offer, also below the computed one. The change mark asks the job order
// for its totals.
TEST_P(JobOrderTotals, ATypedFinalOfferSetsTheMarkupOrTheDiscount) {
  struct Case {
    const char* name;
    int calcOf;
    int priceMode;
    const char* typed;
    bool discountBox;
    double offer, markup, discount;
  };
  const Case cases[] = {
      {"markup follows", 0, 0, "150", false, 150, 50, 0},
      {"discount with final offer", 1, 1, "99", true, 99, 10, 10},
      {"discount below the computed", 0, 1, "88", true, 88, 10, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qlonglong job = jobOrder({{"TOTXXX", 100},
                                    {"RICARICO", 10},
                                    {"CALCOF", c.calcOf},
                                    {"RICARSCON", c.priceMode},
                                    {"SCONTO1", 0},
                                    {"PREVENTIVO", 0}});
    ASSERT_NE(openForEditing(job), nullptr);
    QString computed, caption;
    bool discountBox = !c.discountBox;
    withTotals([&](frmComm0& w) {
      computed = w.Label46->text();
      discountBox = w.MaskEdBox1->isEnabled();
      testsupport::settle();
      testsupport::focusAndType(w.MaskEdBox3, c.typed);
      QTest::keyClick(w.MaskEdBox3, Qt::Key_Tab);
      testsupport::settle();
      caption = w.windowTitle();
    });
    EXPECT_EQ(computed, "110,00");
    EXPECT_EQ(discountBox, c.discountBox);
    EXPECT_TRUE(caption.endsWith(" +++")) << caption.toStdString();
    EXPECT_TRUE(tool(9)->checked());
    clickTab(0);
    EXPECT_DOUBLE_EQ(head(job, "PREVENTIVO"), c.offer);
    EXPECT_DOUBLE_EQ(head(job, "RICARICO"), c.markup);
    EXPECT_DOUBLE_EQ(head(job, "SCONTO1"), c.discount);
    testsupport::closeAndDelete(window);
    testsupport::settle();
  }
}

// "Consuntivo" chosen in the window makes the job order an actual-cost one and takes the
// valuation at cost away; the product sheet's pieces and unit price typed into the estimate
// give its turnover and are saved in the note record when the window goes.
TEST_P(JobOrderTotals, TheActualChoiceAndTheProductSheetEstimate) {
  const qlonglong job = jobOrder({{"TOTXXX", 100}, {"MATLAVCOST", 1}, {"PREVCONS", 0}});
  ASSERT_NE(openForEditing(job), nullptr);
  QString caption, turnover;
  bool costBox = true;
  withTotals([&](frmComm0& w) {
    testsupport::settle();
    testsupport::click(w.Opt2);
    costBox = w.Check1->isEnabled();
    testsupport::click(w.ActiveBar31->tool(QStringLiteral("Principale"), "Dettagli"));
    testsupport::focusAndType(w.MaskEdBox14, "10");
    QTest::keyClick(w.MaskEdBox14, Qt::Key_Tab);
    testsupport::focusAndType(w.MaskEdBox66, "12");
    QTest::keyClick(w.MaskEdBox66, Qt::Key_Tab);
    testsupport::settle();
    turnover = w.Label9->text();
    caption = w.windowTitle();
  });
  EXPECT_FALSE(costBox);
  EXPECT_EQ(turnover, "120,00");
  EXPECT_TRUE(caption.endsWith(" +++")) << caption.toStdString();
  EXPECT_EQ(read("SELECT PEZZI, PREZZ_PROD FROM " + table("tbListaNote") + " WHERE NUMERO_DOC = ?",
                 {job}),
            QStringList{"10|12"});
  clickTab(0);
  EXPECT_DOUBLE_EQ(head(job, "PREVCONS"), 1);
  EXPECT_DOUBLE_EQ(head(job, "MATLAVCOST"), 0);
}

// The built-in SERVICE user may have the list's "Calcola" recompute every row's prices and
// the job orders' totals first (three questions), in one write per job order; a job order
// whose packages are weighed gets their count too.
TEST_P(JobOrderTotals, ServiceRecomputesTheRowsBeforeTheSum) {
  const qlonglong job =
      jobOrder({{"RICARSCON", 0}, {"PREVENTIVO", 100}, {"PREVCONS", 1}, {"COLLPES1", 1}});
  row("tbComm", job, {"A", 0, 10});
  commesse->Execute(
      "UPDATE " + table("tbComm") + " SET QUANTITA1 = 2, SCON_RICAR = 50 WHERE NUMERO_DOC = ?",
      {job});
  const QString user = core::session().NomeUtente;
  core::session().NomeUtente = QStringLiteral("SERVICE");
  frmComm* w = open();
  ASSERT_NE(w, nullptr);
  testsupport::focusAndType(w->MaskEdBox20, "TOTALI");
  ui::Dialogs::clearShown();
  for (int i = 0; i < 3; ++i) ui::Dialogs::queueAnswer(ui::vbYes);
  testsupport::click(tool("Calcola"));
  core::session().NomeUtente = user;
  EXPECT_EQ(boxTexts(),
            (QStringList{msg(702), msg(35), msg(531), msg(667) + "\r\n(1) 100   (2) 30   (3) 70"}));
  EXPECT_EQ(read("SELECT PREZZ_VEND FROM " + table("tbComm") + " WHERE NUMERO_DOC = ?", {job}),
            QStringList{"30"});
  EXPECT_DOUBLE_EQ(head(job, "TOTXXX"), 30);
  EXPECT_DOUBLE_EQ(head(job, "NUMCOLLI"), 1);
}

// A quote offers neither "Dettagli" nor "Consuntivo".
TEST_P(JobOrderTotals, AQuoteHasNoDetailsAndNoActualCosts) {
  const qlonglong quote = jobOrder({{"TOTXXX", 100}}, "tbPrv");
  ASSERT_NE(openForEditing(quote, "Preventivi Produz.", "Tremilauno"), nullptr);
  bool details = true, actual = true;
  withTotals([&](frmComm0& w) {
    details = w.ActiveBar31->tool(QStringLiteral("Principale"), "Dettagli")->visible();
    actual = w.Opt2->isEnabled();
  });
  EXPECT_FALSE(details);
  EXPECT_FALSE(actual);
}

// On a fulfilled job order the window shows what the offer would be and writes nothing: the
// header row is the same, column for column, after the card was left.
TEST_P(JobOrderTotals, AFulfilledJobOrderKeepsItsHeaderAsItWas) {
  const qlonglong job = offerJob({{"RUNDOC", 1}, {"EVASO", "SI"}});
  const QStringList before = header(job);
  ASSERT_NE(openForEditing(job), nullptr);
  expectShownOnly(job, before);
}

// A card only viewed (not switched to edit): the window shows the offer it would make and
// the header row stays the same, column for column.
TEST_P(JobOrderTotals, ACardInViewKeepsItsHeaderAsItWas) {
  const qlonglong job = offerJob();
  const QStringList before = header(job);
  ASSERT_NE(open(), nullptr);
  moveTo(job);
  clickTab(1);
  ASSERT_TRUE(headTool("Totali")->enabled());
  expectShownOnly(job, before);
}

// The progress of the job order typed into the window: already invoiced, progress % and its
// date are saved with the card; the progress marks the window changed; a date that is no date
// keeps the cursor in its box.
TEST_P(JobOrderTotals, TheProgressIsTypedIntoTheWindowAndSavedWithTheCard) {
  const qlonglong job = jobOrder({{"TOTXXX", 100}});
  ASSERT_NE(openForEditing(job), nullptr);
  QString caption;
  bool badDateHeld = false;
  withTotals([&](frmComm0& w) {
    testsupport::activate(&w);
    testsupport::focusAndType(w.MaskEdBox7, "250");
    QTest::keyClick(w.MaskEdBox7, Qt::Key_Tab);
    testsupport::focusAndType(w.MaskEdBox9, "40");
    QTest::keyClick(w.MaskEdBox9, Qt::Key_Tab);
    testsupport::settle();
    caption = w.windowTitle();
    ui::Dialogs::clearShown();
    testsupport::focusAndType(w.MaskEdBox8, "320125");
    QTest::keyClick(w.MaskEdBox8, Qt::Key_Tab);
    testsupport::settle();
    badDateHeld = QApplication::focusWidget() == w.MaskEdBox8 && !boxTexts().isEmpty();
    testsupport::focusAndType(w.MaskEdBox8, "150325");
    QTest::keyClick(w.MaskEdBox8, Qt::Key_Tab);
    testsupport::settle();
  });
  EXPECT_TRUE(caption.endsWith(" +++")) << caption.toStdString();
  EXPECT_TRUE(badDateHeld);
  clickTab(0);
  EXPECT_EQ(read("SELECT GIAFATT, AVANZ, AVANZAL FROM " + table("tbCom") + " WHERE NUMERO_DOC = ?",
                 {job}),
            QStringList{"250|40|150325"});
}

// "Totali" with tool 9 checked computes the totals from the rows first, and the window shows
// them; unchecked, it shows the header's stored totals.
TEST_P(JobOrderTotals, TheTotalsWindowRecalculatesFirstWhenAsked) {
  struct AskedCase {
    const char* name;
    bool asked;
    const char* materials;
    bool askedAfter;
  };
  const AskedCase cases[] = {
      {"asked", true, "80,00", false},
      {"not asked", false, "7,00", false},
  };
  for (const AskedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const qlonglong job = jobOrder({{"TOTXXX", 7}, {"CALCQTA1", 1}});
    row("tbComm", job, {"A", 80, 60});
    ASSERT_NE(openForEditing(job), nullptr);
    if (c.asked) testsupport::click(tool(9));
    ASSERT_EQ(tool(9)->checked(), c.asked);
    QString materials;
    withTotals([&](frmComm0& w) { materials = w.Label29->text(); });
    EXPECT_EQ(materials, c.materials);
    EXPECT_EQ(tool(9)->checked(), c.askedAfter);
    testsupport::closeAndDelete(window);
    testsupport::settle();
  }
}

// "Percentuale Utile" stays 0 when there is no final offer or there are no costs (its format
// shows no leading zero); the profit is the offer less the costs.
TEST_P(JobOrderTotals, TheProfitPercentageNeedsAnOfferAndCosts) {
  struct ProfitCase {
    const char* name;
    double materials, offer;
    const char* profit;
    const char* percentage;
  };
  const ProfitCase cases[] = {
      {"no offer", 100, 0, "-100,00", ",00"},
      {"no costs", 0, 50, "50,00", ",00"},
      {"both", 100, 150, "50,00", "50,00"},
  };
  for (const ProfitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const qlonglong job = jobOrder({{"TOTXXX", c.materials},
                                    {"RICARICO", 0},
                                    {"CALCOF", 0},
                                    {"RICARSCON", 0},
                                    {"PREVENTIVO", c.offer}});
    ASSERT_NE(openForEditing(job), nullptr);
    QString profit, percentage;
    withTotals([&](frmComm0& w) {
      profit = w.Label37->text();
      percentage = w.Label49->text();
    });
    EXPECT_EQ(profit, c.profit);
    EXPECT_EQ(percentage, c.percentage);
    testsupport::closeAndDelete(window);
    testsupport::settle();
  }
}

// The working day: a reference date of fewer than six digits computes nothing; a date counts
// the rows of that day and those without a date, with their worked pieces.
TEST_P(JobOrderTotals, TheWorkingDayCountsTheRowsOfItsDate) {
  const QString day = core::session().DataLogin;
  const QString other =
      day.left(4) + QString::number((day.mid(4, 2).toInt() + 1) % 100).rightJustified(2, '0');
  const qlonglong job = jobOrder({{"TOTXXX", 180}});
  row("tbComm", job, {"A", 100, 0, 0, day, 3});
  row("tbComm", job, {"A", 50, 0, 0, other, 4});
  row("tbComm", job, {"A", 30, 0, 0, QVariant(QMetaType(QMetaType::QString)), 2});
  row("tbComm", job, {"L", 20, 0, 0, day, 1});
  ASSERT_NE(openForEditing(job), nullptr);
  QString shortDate, materials, labour, pieces;
  int narrow = 0, wide = 0;
  withTotals([&](frmComm0& w) {
    narrow = w.width();
    testsupport::click(w.ActiveBar31->tool(QStringLiteral("Principale"), "Dettagli"));
    wide = w.width();
    testsupport::focusAndType(w.MaskEdBox10, day.left(4));
    QTest::keyClick(w.MaskEdBox10, Qt::Key_Tab);
    testsupport::settle();
    shortDate = w.Label13->text();
    testsupport::focusAndType(w.MaskEdBox10, day);
    QTest::keyClick(w.MaskEdBox10, Qt::Key_Tab);
    testsupport::settle();
    materials = w.Label13->text();
    labour = w.Label15->text();
    pieces = w.MaskEdBox11->boundText();
  });
  // "Dettagli" widens the window over the estimate and the working day.
  EXPECT_EQ(narrow, testsupport::widthOnScreen(window, 8060));
  EXPECT_EQ(wide, testsupport::widthOnScreen(window, 13600));
  EXPECT_EQ(shortDate, "");
  EXPECT_EQ(materials, "130,00");
  EXPECT_EQ(labour, "20,00");
  EXPECT_EQ(pieces, "6");
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

// "Stampa" asks message 118: No prints nothing; Yes prints the window's image, one page on the
// program's printer (the PDF writer here), the image as wide as the window is high in the same
// ratio.
TEST_P(JobOrderTotals, StampaPrintsTheWindowsImageAfterAsking) {
  const qlonglong job = jobOrder({{"TOTXXX", 100}, {"RICARICO", 10}});
  ASSERT_NE(openForEditing(job), nullptr);
  namespace pp = platform::print;
  pp::Printer& printer = pp::currentPrinter();
  const QString before = printer.pdfOutput();
  printer.select(pp::PrinterEntry{QString::fromLatin1(pp::kPdfDriverName),
                                  QString::fromLatin1(pp::kPdfDriverName), true, false, true});
  struct PrintCase {
    const char* name;
    int answer;
    bool printed;
  };
  for (const PrintCase& c : {PrintCase{"No", ui::vbNo, false}, PrintCase{"Yes", ui::vbYes, true}}) {
    SCOPED_TRACE(c.name);
    const QString pdf = QDir(started.inst->rootDir())
                            .filePath(QStringLiteral("totali-") + QLatin1String(c.name) + ".pdf");
    printer.setPdfOutput(pdf);
    QSize shown;
    ui::Dialogs::clearShown();
    withTotals([&](frmComm0& w) {
      testsupport::settle();
      shown = w.size();
      ui::Dialogs::queueAnswer(c.answer);
      testsupport::click(w.ActiveBar31->tool(QStringLiteral("Principale"), "Stampa"));
      testsupport::settle();
      EXPECT_TRUE(w.isVisible());
    });
    EXPECT_EQ(boxTexts(), QStringList{msg(118)});
    ASSERT_EQ(QFileInfo::exists(pdf), c.printed);
    if (!c.printed) continue;
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(pdf);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->numPages(), 1);
    // The page rendered: the printed part is the window's image, scaled.
    const QImage page = doc->page(0)->renderToImage(72, 72);
    QRect ink;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x)
        if (page.pixelColor(x, y) != Qt::white) ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(double(ink.width()) / ink.height(), double(shown.width()) / shown.height(), 0.05);
    EXPECT_FALSE(pp::currentPrinter().jobOpen());
  }
  printer.setPdfOutput(before);
}

ZUMEL_BOTH_BACKENDS(JobOrderTotals);

}  // namespace
