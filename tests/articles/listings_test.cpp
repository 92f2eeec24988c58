// The article window's "Stampa" tool on both backends: the print dialog of the article
// listings, and the inventory at a date read back from the user's rows of the text print table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <map>

#include "articles/frmPrdArt.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/openers.h"
#include "pickers/frmSqlXX.h"
#include "platform/db/connection.h"
#include "platform/print/printer.h"
#include "platform/report/viewer.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "print/frmSttpV.h"
#include "print/stampcalc.h"
#include "tests/articles/article_window_fixture.h"
#include "tests/print/pdf_lines.h"
#include "tests/support/modal_show.h"
#include "tests/support/shown_reports.h"
#include "tests/support/widgets.h"

namespace {

namespace ui = platform::ui;
using pickers::frmSqlXX;
using testsupport::boxTexts;
using testsupport::settle;

// page -> row -> column -> text
using Cells = std::map<int, std::map<int, std::map<int, QString>>>;

// Expected amounts go through the print formatter itself, so the tests compare values and decimals
// without repeating its layout rules. The result is trimmed because cells() trims what it reads.
QString amount(double value, int decimals) {
  QString f = QStringLiteral("Max"), step;
  int zeroFlag = 0;
  return print::formatField(value, f, zeroFlag, decimals, std::nullopt, step).trimmed();
}

// Fixture for the listings: inventoried() and lot() prepare the stock, inventory() drives both
// passes of the print dialog from the article window, and cells() reads the printed text back by
// page, row and column. Articles and lots have to be in place before open() and the print.
class ListingsTest : public articlestest::ArticleWindowTest {
 protected:
  void SetUp() override {
    articlestest::ArticleWindowTest::SetUp();
    // A skip or fatal failure in the base SetUp() returns from that function alone, so it has to
    // be tested here before the session is used.
    if (IsSkipped() || HasFatalFailure()) return;
    // Inventories at the year's end, where no warning comes first.
    core::Session& s = core::session();
    // The working date is text in day, month, year order: "150624" becomes "311224". The year is
    // kept.
    s.DataLogin = QStringLiteral("3112") + s.DataLogin.right(2);
  }
  // `factor` goes to VALUTA and multiplies the purchase price: a price of 7.5 with factor 2 is
  // printed as a cost of 15. A negative quantity is an unload.
  void lot(qlonglong article, double quantity, double price, const QString& date,
           double factor = 1) {
    articoli->Execute(QStringLiteral("INSERT INTO tbSituaz (NUMERO, QUANTITA, PREZZ_ACQU, VALUTA, "
                                     "DATA) VALUES (?, ?, ?, ?, ?)"),
                      {article, quantity, price, factor, date});
  }
  // INVENTARIO set to 1 is what brings the article into the inventory. The description is "ART"
  // plus the code, so "A1" can be looked for as "ARTA1". Group 0 leaves CODICE_MRC untouched.
  qlonglong inventoried(const QString& code, qlonglong group = 0) {
    const qlonglong n = addArticle(code, QStringLiteral("ART") + code);
    set(n, QStringLiteral("INVENTARIO"), 1);
    if (group) set(n, QStringLiteral("CODICE_MRC"), group);
    return n;
  }
  // "Stampa" on the list with the inventory at `date` chosen for the preview; `second` sets
  // the second question up before it is confirmed.
  void inventory(const QString& date, bool subtotals,
                 const std::function<void(frmSqlXX&)>& second = {}) {
    bool secondShown = false;
    // Each modal dialog blocks the call that opens it, so its handler is registered beforehand:
    // this one before the click on "Stampa", the inner one before the first Anteprima(), which
    // brings up the second dialog.
    testsupport::whenModalShown<frmSqlXX>([&](frmSqlXX& d) {
      EXPECT_EQ(d.property("Tag").toString(), QStringLiteral("Stampe Articoli"));
      d.Opt2->click();
      d.MaskEdBox2->setText(date);
      d.Check1->setChecked(subtotals);
      testsupport::whenModalShown<frmSqlXX>(
          [&](frmSqlXX& d2) {
            secondShown = true;
            EXPECT_EQ(d2.property("Tag").toString(), QStringLiteral("Stampa Inventario"));
            // The subtotals choice belongs to the first pass and is locked in the second.
            EXPECT_FALSE(d2.Check1->isEnabled());
            EXPECT_EQ(d2.Combo1->count(), 2);
            // Runs after the fixed checks and before the confirmation, so a test can set the code
            // range or the line layout. An empty function leaves the defaults.
            if (second) second(d2);
            d2.Anteprima();
          },
          5);
      d.Anteprima();
    });
    w->tool(QStringLiteral("Stampa"))->click();
    settle();
    // A second dialog that did not come up would leave its checks unrun; this turns that into a
    // failure.
    EXPECT_TRUE(secondShown);
    closeViewers();
  }
  // Closes the visible preview windows and returns how many there were; the printer test uses the
  // count to show that no preview was opened.
  static int closeViewers() {
    int n = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* v = qobject_cast<print::frmSttpV*>(top); v && v->isVisible()) {
        v->close();
        ++n;
      }
    // Carries out pending deleteLater() calls at once, so closed viewers do not linger until a
    // later event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return n;
  }
  Cells cells() {
    auto ditte = inst->open(core::session().PathAltro + QStringLiteral("DITTE.mdf"));
    Cells out;
    // The table is shared, so the rows are picked by user number and workstation name. If two rows
    // had the same page, row and column, the one read last would win in the map.
    QSqlQuery q = ditte->exec(QStringLiteral("SELECT PAGINA, RIGA, COLONNA, DATI FROM tbStamp "
                                             "WHERE NUMEROUT = ? AND POSTAZIONE = ?"),
                              {core::session().NumUtente, core::session().NomeHost});
    while (q.next())
      out[q.value(0).toInt()][q.value(1).toInt()][q.value(2).toInt()] =
          q.value(3).toString().trimmed();
    // The query is released before its connection is closed.
    q.finish();
    ditte->Close();
    return out;
  }
  // The row of a page whose column 1 holds `code`, -1 when none.
  static int rowOf(Cells& c, int page, const QString& code) {
    // Rows below 9 hold the page heading, so the search starts at 9. count() comes before the []
    // lookup because [] would add an empty column 1 to each row it visits. Asking for a page that
    // does not exist adds it to the map, so page counts are checked first.
    for (auto& [row, columns] : c[page])
      if (row >= 9 && columns.count(1) && columns[1] == code) return row;
    return -1;
  }
};

TEST_P(ListingsTest, EachLineCostsItsLotOrTheWeightedCostOfItsLots) {
  const qlonglong a = inventoried(QStringLiteral("A1"));
  const qlonglong b = inventoried(QStringLiteral("A2"));
  const qlonglong c = inventoried(QStringLiteral("A3"));
  // Has a lot in the period but no INVENTARIO mark, so it must be left out of both lines and
  // total.
  const qlonglong d = addArticle(QStringLiteral("A4"), QStringLiteral("NOT COUNTED"));
  lot(a, 2, 10, QStringLiteral("05-02-24"));
  lot(a, 3, 20, QStringLiteral("28-01-24"));
  lot(a, 9, 99, QStringLiteral("01-01-25"));  // after the inventory date
  // Cost 7.5 x 2 = 15, value 4 x 15 = 60.
  lot(b, 4, 7.5, QStringLiteral("03-03-24"), 2);
  lot(c, 2, 10, QStringLiteral("03-03-24"));
  lot(c, -2, 10, QStringLiteral("04-03-24"));
  lot(d, 5, 5, QStringLiteral("03-03-24"));
  ASSERT_NE(open(), nullptr);
  // One line per article.
  inventory(QStringLiteral("31-12-24"), false, [](frmSqlXX& d2) { d2.Combo1->setCurrentIndex(1); });
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  Cells p = cells();
  ASSERT_EQ(p.size(), 1u);
  // Reading a cell that was not printed yields an empty string through [], so a missing cell shows
  // up as a failed comparison and not as a crash.
  auto& rows = p[1];
  EXPECT_EQ(rows[3][111], core::DizionMsg(1043) + QStringLiteral(" 1"));
  EXPECT_EQ(rows[7][1], core::DizionMsg(10202).trimmed());
  EXPECT_TRUE(rows[5][111].endsWith(QStringLiteral("31-12-24"))) << rows[5][111].toStdString();
  const int ra = rowOf(p, 1, "A1"), rb = rowOf(p, 1, "A2"), rc = rowOf(p, 1, "A3");
  // The first row under the heading is 9, and the articles follow in code order.
  EXPECT_EQ(ra, 9);
  EXPECT_EQ(rb, 10);
  EXPECT_EQ(rc, 11);
  EXPECT_EQ(rowOf(p, 1, "A4"), -1);
  const int dd = core::session().NumDecD, dv = core::session().NumDec;
  // (2 x 10 + 3 x 20) / 5
  EXPECT_EQ(rows[ra][99], amount(16, dd));
  EXPECT_EQ(rows[ra][116], amount(80, dv));
  // A single lot: its own cost, factor included.
  EXPECT_EQ(rows[rb][99], amount(15, dd));
  EXPECT_EQ(rows[rb][116], amount(60, dv));
  // Lots summing to nothing: no value, the last lot's cost (not the sum of the costs).
  EXPECT_EQ(rows[rc][99], amount(10, dd));
  EXPECT_EQ(rows[rc][116], amount(0, dv));
  // Three lines fill rows 9 to 11, so the rule of 36 em dashes falls on row 12 and the grand total
  // on row 13.
  EXPECT_EQ(rows[12][96], QString(36, QChar(0x2014)));
  EXPECT_EQ(rows[13][99], core::DizionMsg(10204));
  // 80 + 60 + 0 = 140.
  EXPECT_EQ(rows[13][116], amount(140, dv));
}

TEST_P(ListingsTest, OneLinePerLotOnlyWithinTheCodeRange) {
  const qlonglong a = inventoried(QStringLiteral("A1"));
  const qlonglong b = inventoried(QStringLiteral("B1"));
  lot(a, 2, 10, QStringLiteral("05-02-24"));
  lot(a, 3, 20, QStringLiteral("28-01-24"));
  lot(b, 1, 1, QStringLiteral("05-02-24"));
  ASSERT_NE(open(), nullptr);
  // "A" as both limits still takes in A1, so the upper limit covers the codes that begin with it,
  // not just the exact code. B1 falls outside.
  inventory(QStringLiteral("31-12-24"), false, [](frmSqlXX& d2) {
    d2.MaskEdBox1->setText(QStringLiteral("A"));
    d2.MaskEdBox2->setText(QStringLiteral("A"));
  });
  Cells p = cells();
  auto& rows = p[1];
  EXPECT_EQ(rows[9][1], QStringLiteral("A1"));
  EXPECT_EQ(rows[10][1], QStringLiteral("A1"));
  EXPECT_EQ(rowOf(p, 1, "B1"), -1);
  // Two lots on rows 9 and 10, the rule on 11, the total on 12: 2 x 10 + 3 x 20 = 80. With B1 it
  // would be 81.
  EXPECT_EQ(rows[12][116], amount(80, core::session().NumDec));
}

TEST_P(ListingsTest, AGroupEndingOnTheLastRowClosesAtTheTopOfTheNextPage) {
  // Only group 5 gets a description, so the test covers both a named group and one that cannot be
  // looked up.
  auto varie = inst->open(core::session().PathAltro + QStringLiteral("VARIE.mdf"));
  varie->Execute(QStringLiteral("INSERT INTO tbGrpMrc (CODICE_MRC, TIPO) VALUES (5, 'VITI')"));
  varie->Close();
  const qlonglong a = inventoried(QStringLiteral("A1"), 5);
  const qlonglong b = inventoried(QStringLiteral("B1"), 6);  // a group tbGrpMrc lacks
  // Rows 10 to 57 of the first page: 48 lots of group 5.
  for (int i = 0; i < 48; ++i) lot(a, 1, 2, QStringLiteral("05-02-24"));
  lot(b, 1, 3, QStringLiteral("05-02-24"));
  ASSERT_NE(open(), nullptr);
  inventory(QStringLiteral("31-12-24"), true);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  Cells p = cells();
  // Page 1 holds the lots of group 5, page 2 just its closing, page 3 group 6 with the grand
  // total.
  ASSERT_EQ(p.size(), 3u);
  const int dv = core::session().NumDec;
  // The group title takes row 9, so 48 lots starting at row 10 end exactly on row 57, the last one
  // used. One lot fewer or more would miss the case under test.
  EXPECT_EQ(p[1][9][18], QStringLiteral("* 5 - VITI *"));
  EXPECT_EQ(p[1][57][1], QStringLiteral("A1"));
  EXPECT_FALSE(p[1].count(58));
  // The closing rule and subtotal of group 5 under the next page's heading.
  EXPECT_EQ(p[2][3][111], core::DizionMsg(1043) + QStringLiteral(" 2"));
  // The group title is repeated on the new page, which pushes the rule to row 10 and the subtotal
  // to row 11.
  EXPECT_EQ(p[2][9][18], QStringLiteral("* 5 - VITI *"));
  EXPECT_EQ(p[2][10][96], QString(36, QChar(0x2014)));
  EXPECT_EQ(p[2][11][97], core::DizionMsg(10203));
  // 48 lots of 1 x 2 = 96, carried over the page break without loss.
  EXPECT_EQ(p[2][11][116], amount(96, dv));
  // Group 6 on its own page, its subtotal its own, the grand total once at the end.
  EXPECT_EQ(p[3][9][18], core::DizionMsg(193));
  EXPECT_EQ(p[3][10][1], QStringLiteral("B1"));
  EXPECT_EQ(p[3][12][97], core::DizionMsg(10203));
  // Just the 3 of B1: the subtotal starts again from zero after group 5.
  EXPECT_EQ(p[3][12][116], amount(3, dv));
  EXPECT_EQ(p[3][13][99], core::DizionMsg(10204));
  // 96 + 3 = 99, one row below the subtotal of the last group.
  EXPECT_EQ(p[3][13][116], amount(99, dv));
  // Each cell of each page is searched, since a total printed a second time at the page break
  // would not show in the checks above.
  int totals = 0;
  for (auto& [page, rows] : p)
    for (auto& [row, columns] : rows)
      for (auto& [column, text] : columns)
        if (text == core::DizionMsg(10204)) ++totals;
  EXPECT_EQ(totals, 1);
}

TEST_P(ListingsTest, BothCodesBlankWithLimitedListsAskFirst) {
  const qlonglong a = inventoried(QStringLiteral("A1"));
  lot(a, 2, 10, QStringLiteral("05-02-24"));
  ASSERT_NE(open(), nullptr);
  core::session().LimitMg = true;
  // The answer is queued before the box comes up. The question follows the confirmation of the
  // second dialog, where the two codes were left blank.
  ui::Dialogs::queueAnswer(ui::vbNo);
  inventory(QStringLiteral("31-12-24"), false);
  core::session().LimitMg = false;
  EXPECT_EQ(boxTexts(),
            QStringList{core::DizionMsg(1510) + QStringLiteral("\n\n") + core::DizionMsg(641)});
  // Answering no stops the inventory before a single row is written to the table.
  EXPECT_TRUE(cells().empty());
}

TEST_P(ListingsTest, TheDialogOffersWhatThisInstallationHas) {
  const qlonglong a = inventoried(QStringLiteral("A1"));
  Q_UNUSED(a);
  ASSERT_NE(open(), nullptr);
  for (const QString& country : {QStringLiteral("IT"), QStringLiteral("CH")}) {
    // The country is read when the dialog opens, so changing the session between two clicks is
    // enough. Opt10, the Conai report, is offered for Italy alone.
    core::session().IsoPaese = country;
    bool shown = false;
    testsupport::whenModalShown<frmSqlXX>([&](frmSqlXX& d) {
      shown = true;
      EXPECT_EQ(d.Opt10->isEnabled(), country == QLatin1String("IT"));
      // Opt6 needs the "VendSingArt" opener, which is registered further down; at this point it is
      // still missing.
      for (QRadioButton* o : {d.Opt6, d.Opt7, d.Opt8}) EXPECT_FALSE(o->isEnabled());
      // Ends the modal dialog so that the click on "Stampa" can return.
      d.cancel();
    });
    w->tool(QStringLiteral("Stampa"))->click();
    settle();
    EXPECT_TRUE(shown);
  }
  core::session().IsoPaese = QStringLiteral("IT");
  // With the main window's sales per article registered, they take the current article.
  QVariantList got;
  // Takes the place of the real sales window and keeps the arguments it is called with. The lambda
  // refers to the local `got`, so the opener has to be unregistered before the test ends.
  core::registerOpener(QStringLiteral("VendSingArt"), [&](QVariantList& args) { got = args; });
  testsupport::whenModalShown<frmSqlXX>([&](frmSqlXX& d) {
    EXPECT_TRUE(d.Opt6->isEnabled());
    d.Opt6->click();
    // Choosing the option fills the code and description boxes from the article the window is on.
    EXPECT_EQ(d.MaskEdBox5->text().trimmed(), QStringLiteral("A1"));
    EXPECT_EQ(d.MaskEdBox3->text().trimmed(), QStringLiteral("ARTA1"));
    d.MaskEdBox1->setText(QStringLiteral("01-01-24"));
    d.MaskEdBox2->setText(QStringLiteral("31-12-24"));
    d.Anteprima();
  });
  w->tool(QStringLiteral("Stampa"))->click();
  settle();
  core::unregisterOpener(QStringLiteral("VendSingArt"));
  // A fatal check, because the lines below index into the list.
  ASSERT_EQ(got.size(), 3);
  EXPECT_EQ(got[0].toInt(), -1);
  EXPECT_EQ(got[2].toInt(), 1);
  // The card prints the window's image after message 118, without the dialog.
  enterCard(false);
  // Queued first because message 118 appears during the click itself.
  ui::Dialogs::queueAnswer(ui::vbNo);
  w->tool(QStringLiteral("Stampa"))->click();
  settle();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(118)});
}

// The reports of the first pass: each option runs its template over its own rows, the code box
// choosing one customer or supplier; the list's report takes the list as it stands.
TEST_P(ListingsTest, EachListingRunsItsReportOverItsRows) {
  const qlonglong a1 = addArticle(QStringLiteral("A1"), QStringLiteral("VITE A1"));
  const qlonglong a2 = addArticle(QStringLiteral("A2"), QStringLiteral("DADO A2"));
  addArticle(QStringLiteral("A3"), QStringLiteral("BULLONE A3"));
  // A1 last moved in 2023, A2 unloaded in June 2024, A3 never moved.
  articoli->Execute(
      QStringLiteral("UPDATE tbArt SET DATA_ULTCR = '100123', DATA_ULTSC = '200323' WHERE "
                     "NUMERO = ?"),
      {a1});
  articoli->Execute(QStringLiteral("UPDATE tbArt SET DATA_ULTSC = '150624' WHERE NUMERO = ?"),
                    {a2});
  auto clienti = inst->open(core::session().PathDitta + QStringLiteral("CLIENTI.mdf"));
  clienti->Execute(
      QStringLiteral("INSERT INTO tbClienti (CODICE, NOMINATIVO) VALUES (7, 'Rossi')"));
  clienti->Execute(
      QStringLiteral("INSERT INTO tbClienti (CODICE, NOMINATIVO) VALUES (8, 'Bianchi')"));
  clienti->Close();
  // One sale per customer, each of a different article, so choosing customer 7 must bring up Rossi
  // with A1 and leave Bianchi out.
  for (const auto& [customer, article, price] : {std::tuple{7, a1, 12.5}, std::tuple{8, a2, 9.75}})
    articoli->Execute(QStringLiteral("INSERT INTO tbUltVend (CODICE_CF, NUMERO, PREZZ_VEND, DATA, "
                                     "QUANTITA) VALUES (?, ?, ?, '05-02-24', 1)"),
                      {customer, article, price});
  // The suppliers are split in the same way: 20 has A1, 21 has A2.
  for (const auto& [supplier, name, article] :
       {std::tuple{20, "Fornitore Uno", a1}, std::tuple{21, "Fornitore Due", a2}})
    articoli->Execute(QStringLiteral("INSERT INTO tbArtForn (CODICE_CF, NOMINATIVO, NUMERO, "
                                     "PREZZ_LIST) VALUES (?, ?, ?, 4)"),
                      {supplier, QString::fromLatin1(name), article});
  // The negative quantity puts A1 in the loads report, while the positive lot of A2 keeps it out.
  lot(a1, -3, 2, QStringLiteral("05-02-24"));
  lot(a2, 5, 2, QStringLiteral("05-02-24"));
  set(a2, QStringLiteral("SOGGCONAI"), 1);
  set(a2, QStringLiteral("CODMATCONAI"), 3);
  ASSERT_NE(open(), nullptr);
  // The warehouse name is read from the window's tool, as the loads report has to print the same
  // text.
  const QString deposit = w->tool(QStringLiteral("Deposito"))->text().trimmed();

  // One run of the dialog: the option number counted from 1, the text for the code box, the
  // expected template, and the texts its output must and must not contain.
  struct Case {
    const char* name;
    int option;
    const char* code;
    const char* report;
    QStringList shows, hides;
  };
  const std::vector<Case> cases{
      {"TheList", 1, "", "articoli.rpt", {"VITE A1", "DADO A2", "BULLONE A3"}, {}},
      {"NotMovedSince", 3, "", "artnomov.rpt", {"VITE A1", "BULLONE A3"}, {"DADO A2"}},
      {"LastPricesOfOneCustomer", 4, "7", "ultpvend.rpt", {"Rossi", "VITE A1"}, {"Bianchi"}},
      {"LastPricesOfAll", 4, "", "ultpvend.rpt", {"Rossi", "Bianchi", "DADO A2"}, {}},
      {"OneSupplier", 5, "21", "fornart.rpt", {"Fornitore Due", "DADO A2"}, {"Fornitore Uno"}},
      {"NegativeLoads", 9, "", "articolicarichi.rpt", {"VITE A1", deposit}, {"DADO A2"}},
      {"Conai", 10, "", "articoliconai.rpt", {"DADO A2"}, {"VITE A1", "BULLONE A3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the boxes of the previous case, so that the check for no messages concerns this one.
    ui::Dialogs::clearShown();
    bool shown = false;
    testsupport::whenModalShown<frmSqlXX>([&](frmSqlXX& d) {
      shown = true;
      // Options are numbered from 1 and the list is indexed from 0.
      d.options()[c.option - 1]->click();
      // The limit date is needed by the "not moved" listing alone.
      if (c.option == 3) d.MaskEdBox1->setText(QStringLiteral("01-01-24"));
      // A blank code means every customer or supplier; 7 or 21 narrows the report to one.
      d.MaskEdBox5->setText(QString::fromLatin1(c.code));
      d.Anteprima();
    });
    w->tool(QStringLiteral("Stampa"))->click();
    settle();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(QStringLiteral(" | ")).toStdString();
    // Takes the reports shown so far out of the list, so each case expects exactly one.
    const QList<testsupport::ShownReport> reports = testsupport::takeShownReports();
    ASSERT_EQ(reports.size(), 1);
    // Compared by its ending, which leaves the template's folder out of the check.
    EXPECT_TRUE(reports[0].report.endsWith(QLatin1String(c.report)))
        << reports[0].report.toStdString();
    for (const QString& t : c.shows) EXPECT_TRUE(reports[0].texts.contains(t)) << t.toStdString();
    for (const QString& t : c.hides) EXPECT_FALSE(reports[0].texts.contains(t)) << t.toStdString();
  }
}

// Closing the first pass with "Stampa" sends the inventory to the printer: each goods group on a
// page of its own, nothing in the text print table. Without the fiscal warehouse, away from the
// year's end, message 194 warns first and the answer changes nothing.
TEST_P(ListingsTest, TheInventoryGoesToThePrinterAfterTheYearEndWarning) {
  // Two articles in two goods groups give two printed pages.
  const qlonglong a = inventoried(QStringLiteral("A1"), 1);
  const qlonglong b = inventoried(QStringLiteral("B1"), 2);
  lot(a, 2, 10, QStringLiteral("05-02-24"));
  lot(b, 3, 4, QStringLiteral("06-02-24"));
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pdf = dir.filePath(QStringLiteral("inventory.pdf"));
  namespace pp = platform::print;
  // Printing goes to a file in the temporary folder, which the test can read back page by page.
  pp::currentPrinter().setPdfOutput(pdf);
  pp::currentPrinter().select(pp::PrinterEntry{QStringLiteral("PDFCreator"),
                                               QStringLiteral("PDFCreator"), true, false, true});
  ASSERT_NE(open(), nullptr);
  core::Session& s = core::session();
  struct Case {
    const char* name;
    bool fiscal;
    const char* working;
    const char* country;
    bool warned;
  };
  // The warning depends on how the country writes dates: 31 December is "311224" for Italy and
  // "123124" for the US. "311224" is therefore no year end under "US", and the warning is
  // expected. With the fiscal warehouse, mid-year passes without it.
  const std::vector<Case> cases{{"MidYear", false, "150624", "IT", true},
                                {"YearEnd", false, "311224", "IT", false},
                                {"YearEndInTheUs", false, "123124", "US", false},
                                {"ItalianYearEndInTheUs", false, "311224", "US", true},
                                {"FiscalWarehouse", true, "150624", "IT", false}};
  // The loop changes these three session values for each case; the originals are set again after
  // it.
  const bool fiscal = s.FiscMg;
  const QString working = s.DataLogin, country = s.IsoPaese;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the previous case's output, so that a run which prints nothing cannot pass on old
    // pages.
    QFile::remove(pdf);
    ui::Dialogs::clearShown();
    s.FiscMg = c.fiscal;
    s.DataLogin = QString::fromLatin1(c.working);
    s.IsoPaese = QString::fromLatin1(c.country);
    // An answer is queued just for the cases that expect the box.
    if (c.warned) ui::Dialogs::queueAnswer(ui::vbNo);
    testsupport::whenModalShown<frmSqlXX>([&](frmSqlXX& d) {
      d.Opt2->click();
      d.MaskEdBox2->setText(QStringLiteral("31-12-24"));
      // Asks for the subtotals by goods group, the layout in which each group has its own page.
      d.Check1->setChecked(true);
      // "Stampa" leaves the preview tool off for the second pass, which "Stampa" closes.
      testsupport::whenModalShown<frmSqlXX>(
          [&](frmSqlXX& d2) {
            EXPECT_FALSE(d2.tool(QStringLiteral("Anteprima"))->enabled());
            d2.Stampa();
          },
          5);
      d.Stampa();
    });
    w->tool(QStringLiteral("Stampa"))->click();
    settle();
    // Exactly message 194 or no box at all; an extra box in either case fails here.
    EXPECT_EQ(boxTexts(), c.warned ? QStringList{core::DizionMsg(194)} : QStringList{});
    // Neither a preview nor rows in the text print table: the output went to the printer alone.
    EXPECT_EQ(closeViewers(), 0);
    EXPECT_TRUE(cells().empty());
    const QList<printtest::PageLines> pages = printtest::pdfPageLines(pdf);
    // Fatal, because the loop below indexes both pages.
    ASSERT_EQ(pages.size(), 2);
    for (int p = 0; p < 2; ++p) {
      const QString body = QStringList(pages[p].values()).join(QLatin1Char('\n'));
      EXPECT_TRUE(body.contains(core::DizionMsg(10199))) << p;
      // Page 0 must hold A1's description and not B1's, page 1 the reverse, while the text of
      // message 10199 is on both.
      EXPECT_TRUE(body.contains(p == 0 ? QStringLiteral("ARTA1") : QStringLiteral("ARTB1")))
          << body.toStdString();
      EXPECT_FALSE(body.contains(p == 0 ? QStringLiteral("ARTB1") : QStringLiteral("ARTA1")));
    }
  }
  s.FiscMg = fiscal;
  s.DataLogin = working;
  s.IsoPaese = country;
}

// Without this the TEST_P cases above would have no parameters to run with; each is run once per
// backend.
ZUMEL_BOTH_BACKENDS(ListingsTest);

}  // namespace
