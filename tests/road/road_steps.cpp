// The steps of the road (tests/road/road.h), each walked through the real windows.

#include <QCheckBox>
#include <QDate>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

#include "accounting/frmCtFVA.h"
#include "activities/frmCCAtt.h"
#include "activities/frmCCCh.h"
#include "articles/frmPrdArt.h"
#include "articles/frmPrdArtC.h"
#include "contracts/frmCContratti.h"
#include "docdialogs/dblist.h"
#include "docdialogs/frmPrdPODC.h"
#include "docdialogs/frmPrdPODP.h"
#include "lines/frmSeekA.h"
#include "orders/frmEvas.h"
#include "orders/frmPrdPO.h"
#include "parties/frmClienti.h"
#include "parties/frmClientiSA.h"
#include "pickers/frmSeekCF.h"
#include "platform/print/printer.h"
#include "platform/ui/flexgrid.h"
#include "tests/road/road.h"
#include "tickets/frmTickets.h"
#include "tickets/frmTickets_Ana.h"

namespace road {

// Reads one header from the deliveries catalog and compares its three totals. The caller passes
// the full table name with its year suffix, and it is joined into the SQL because a table name
// can't be a bound parameter. A fatal failure here leaves this helper alone; the calling step goes
// on.
void RoadTest::expectHeaderTotals(const QString& table, qlonglong key, const HeaderTotals& want) {
  const QVariantMap head = row(company("BOLLE.mdf"),
                               QStringLiteral("SELECT TOTXXX, TOTIVA, TOTIND FROM ") + table +
                                   QStringLiteral(" WHERE NUMERO_DOC = ?"),
                               {key});
  // An empty map would read as 0 for each total, so a header that isn't there is reported as such
  // before any figure is compared.
  ASSERT_FALSE(head.isEmpty()) << table.toStdString();
  EXPECT_DOUBLE_EQ(head.value("TOTXXX").toDouble(), want.taxable) << table.toStdString();
  EXPECT_DOUBLE_EQ(head.value("TOTIVA").toDouble(), want.vat) << table.toStdString();
  EXPECT_DOUBLE_EQ(head.value("TOTIND").toDouble(), want.total) << table.toStdString();
}

// Gives the description itself, not the code, because the caller picks it by its text in the
// combo. When several terms match the pattern the lowest CODICE_PAG wins; when none does the
// result is an empty string, which addCounterparty takes as "leave the term alone".
QString RoadTest::paymentTerm(const char* pattern) {
  return value(shared("VARIE.mdf"),
               QStringLiteral("SELECT TIPO FROM tbPagam WHERE TIPO LIKE ? ORDER BY CODICE_PAG"),
               {QString::fromLatin1(pattern)})
      .toString()
      .trimmed();
}

// Types a new record through two modal dialogs, saves it by going back to the list tab, then reads
// it back by the code the card showed. The window stays open afterwards. Returns 0 when the step
// can't reach the window; a failed check further on is recorded, yet the code is still returned.
qlonglong RoadTest::addCounterparty(const char* kind, const Party& p, const QString& payment) {
  const bool customers = QLatin1String(kind) == QLatin1String("Clienti");
  const QString table = customers ? QStringLiteral("tbClienti") : QStringLiteral("tbFornitori");
  // Customers and suppliers share one window class and differ by kind(). With the customers'
  // window open from addCustomer, addSupplier finds a window of the wrong kind and clicks its own
  // tool; a window of the right kind found first is used again.
  if (!shown<parties::frmClienti>() ||
      shown<parties::frmClienti>()->kind().customers() != customers)
    mainTool("Anagrafiche", kind);
  if (::testing::Test::HasFatalFailure()) return 0;
  // shown() gives the first window of the class, which may be the other kind, so the work area is
  // searched again for the one whose kind matches.
  parties::frmClienti* w = nullptr;
  for (QMdiArea* area : main->findChildren<QMdiArea*>())
    for (QMdiSubWindow* sub : area->subWindowList())
      if (auto* c = qobject_cast<parties::frmClienti*>(sub->widget()))
        if (c->kind().customers() == customers) w = c;
  // A fatal assertion can't be used in a function that returns a value, so the pointer is checked
  // with EXPECT and then tested by hand. The other steps that return a key do the same.
  EXPECT_NE(w, nullptr) << boxTexts().join(QStringLiteral(" | ")).toStdString();
  if (!w) return 0;
  noBoxes("the counterparty window opens");

  // "Crea": the new record's name and address, typed into the dialog that comes up.
  bool typed = false;
  // Armed before the tool is clicked: the dialog runs its own event loop inside that click, so the
  // typing has to come from the timer whenShown sets. The lambda writes to locals by reference,
  // which holds because the click returns after the dialog has closed.
  whenShown<parties::frmClientiSA>([&](parties::frmClientiSA& d) {
    fill(d.MaskEdBox16, p.name);
    fill(d.MaskEdBox17, p.address);
    fill(d.MaskEdBox20, p.postcode);
    fill(d.MaskEdBox18, p.town);
    fill(d.MaskEdBox19, p.province);
    fill(d.MaskEdBox8, p.vat);
    fill(d.MaskEdBox5, p.taxCode);
    tool(d.ActiveBar31(), "Uscita");
    // Set last, so the flag tells that the dialog came up and the script ran to its end. A fatal
    // failure inside fill() or tool() returns from that helper alone and doesn't stop the lambda.
    typed = true;
  });
  tool(w->ActiveBarPrc, "Crea");
  EXPECT_TRUE(typed);
  noBoxes("the name and address of a new counterparty");
  EXPECT_EQ(w->SSTab1->Tab(), 1);
  EXPECT_TRUE(w->TextNom->toPlainText().startsWith(p.name + QStringLiteral("\n") + p.address))
      << w->TextNom->toPlainText().toStdString();
  // The code is taken from the card while it is still on show; the stored row is looked up by it
  // after saving.
  const qlonglong code = w->Text1->text().toLongLong();
  EXPECT_GT(code, 0);

  // The payment term and, for a customer, the sale lists priced by discounts, in the
  // commercial conditions of the card.
  bool chosen = false;
  whenShown<docdialogs::frmPrdPODP>([&](docdialogs::frmPrdPODP& d) {
    if (!payment.isEmpty()) {
      choose(d.DBCombo2, payment);
      EXPECT_EQ(d.DBCombo2->Text(), payment);
    }
    // Ticked for customers alone. The saved row shows the choice in RICARSCON: 1 for a customer, 0
    // for a supplier.
    if (customers) {
      testsupport::click(d.Option2);
      EXPECT_TRUE(d.Option2->isChecked());
    }
    tool(d.ActiveBar31(), "Uscita");
    chosen = true;
  });
  tool(w->ActiveBar23, "Documenti Esclusi");
  EXPECT_TRUE(chosen);
  // The term chosen is told whether it brings collection charges.
  EXPECT_EQ(boxTexts().size(), 1) << boxTexts().join(QStringLiteral(" | ")).toStdString();
  // value(0) gives an empty text when no box was shown, so a missing message fails the check
  // instead of reading past the list's end.
  EXPECT_TRUE(boxTexts().value(0).contains(said("spese di incasso", "collection expenses")));
  // The expected message is forgotten here, or the noBoxes() after saving would count it as an
  // unexpected one.
  ui::Dialogs::clearShown();

  // Back to the list: the card is saved and the list shows it.
  clickTab(w->SSTab1, 0);
  noBoxes("the card of a new counterparty saved");
  EXPECT_TRUE(column(w->GridCF, 2).contains(p.name))
      << column(w->GridCF, 2).join("|").toStdString();
  // Read after the move to the list, since that move is what saves the card. Texts are compared
  // trimmed, so blanks padding a column don't matter.
  const QVariantMap stored = row(company("CLIENTI.mdf"),
                                 QStringLiteral("SELECT NOMINATIVO, INDIRIZZO, CAP, LOCALITA, "
                                                "PROVINCIA, PART_IVA, COD_FISC, CODICE_PAG, "
                                                "RICARSCON FROM ") +
                                     table + QStringLiteral(" WHERE CODICE = ?"),
                                 {code});
  EXPECT_EQ(stored.value("NOMINATIVO").toString().trimmed(), p.name);
  EXPECT_EQ(stored.value("INDIRIZZO").toString().trimmed(), p.address);
  EXPECT_EQ(stored.value("CAP").toString().trimmed(), p.postcode);
  EXPECT_EQ(stored.value("LOCALITA").toString().trimmed(), p.town);
  EXPECT_EQ(stored.value("PROVINCIA").toString().trimmed(), p.province);
  EXPECT_EQ(stored.value("PART_IVA").toString().trimmed(), p.vat);
  EXPECT_EQ(stored.value("COD_FISC").toString().trimmed(), p.taxCode);
  EXPECT_EQ(stored.value("RICARSCON").toInt(), customers ? 1 : 0);
  // The card was given a description but the row stores a code, so the description is turned into
  // its CODICE_PAG with an exact match and the two codes are compared.
  EXPECT_EQ(stored.value("CODICE_PAG"),
            value(shared("VARIE.mdf"),
                  QStringLiteral("SELECT CODICE_PAG FROM tbPagam WHERE TIPO = ?"), {payment}));
  return code;
}

// Makes the articles one after the other in a single window, each saved by going back to the list
// before the next "Crea". A fatal failure ends the whole method, so callers test HasFatalFailure()
// before they use the articles.
void RoadTest::addArticles() {
  auto* w = openFromMain<articles::frmPrdArt>("Anagrafiche", "Articoli");
  ASSERT_NE(w, nullptr);
  for (const Article& a : articles()) {
    SCOPED_TRACE(a.code.toStdString());
    tool(w->ActiveBarPrc, "Crea");
    noBoxes("a new article");
    ASSERT_EQ(w->SSTab1->Tab(), 1);
    fill(w->MaskEdBox36, a.code);
    fill(w->MaskEdBox38, a.description);
    // The sale lists in their discount view, list 1's price typed.
    if (!w->Option2->isChecked()) testsupport::click(w->Option2);
    // Fatal because the price box typed next is meant for the discount view; going on in the other
    // view would test something else.
    ASSERT_TRUE(w->Option2->isChecked());
    // The price is typed as text with a decimal comma and checked later as a number: "2,50" must
    // be stored as 2.5 in PREZZ_VEN10.
    fill(w->priceBox[0], a.price);
    noBoxes("the card of a new article typed");
    // VITE8 has no VAT text, so its sheet isn't opened and the card must save code 22 by itself.
    // DADO8 chooses "IVA 10%" and must save code 10.
    if (!a.vat.isEmpty()) {
      bool chosen = false;
      whenShown<articles::frmPrdArtC>([&](articles::frmPrdArtC& sheet) {
        choose(sheet.DBCombo3, a.vat);
        tool(sheet.ActiveBar31, "Uscita");
        chosen = true;
      });
      tool(w->ActiveBar23, "S.C.");
      EXPECT_TRUE(chosen);
      noBoxes("the sale VAT of a new article");
    }
    clickTab(w->SSTab1, 0);
    noBoxes("the card of a new article saved");
    const QVariantMap stored =
        row(company("ARTICOLI.mdf"),
            QStringLiteral("SELECT DESCRIZION, PREZZ_VEN10, CODICE_IV1 FROM tbArticoli "
                           "WHERE CODICE = ?"),
            {a.code});
    EXPECT_EQ(stored.value("DESCRIZION").toString().trimmed(), a.description);
    EXPECT_DOUBLE_EQ(stored.value("PREZZ_VEN10").toDouble(), a.priceValue);
    EXPECT_EQ(stored.value("CODICE_IV1").toInt(), a.vatCode);
    // The list shows the article just made.
    EXPECT_TRUE(column(w->GridArt, said("Codice", "Code")).contains(a.code));
    EXPECT_TRUE(column(w->GridArt, said("Descrizione", "Description")).contains(a.description));
  }
}

// Creates the order, picks the party, adds each row through a fresh article selection and saves by
// returning to the list. The order window is left open on purpose: callers find it again with
// shown(). Returns 0 when the window doesn't open, otherwise the key, even if a later check
// failed.
qlonglong RoadTest::addOrder(const char* which, const QString& party,
                             const std::vector<Line>& rows) {
  auto* w = openFromMain<orders::frmPrdPO>("Contratti", which);
  if (!w) return 0;
  tool(w->ActiveBarPrc, "Crea");
  noBoxes("a new order");
  EXPECT_EQ(w->SSTab1->Tab(), 1);
  // The key is taken from the record "Crea" has just made current, before anything else is done in
  // the window. The saved rows are looked up by it.
  const qlonglong key = w->DatMov->recordset()->field("NUMERO_DOC").Value().toLongLong();

  // F3: the counterparty found by its name and confirmed with F2.
  pickCounterparty(party, [&] { press(w, Qt::Key_F3); });
  noBoxes("the order's counterparty");
  EXPECT_TRUE(w->TextNom->toPlainText().startsWith(party))
      << w->TextNom->toPlainText().toStdString();

  // F2: the article selection, one row after the other.
  for (const Line& l : rows) {
    SCOPED_TRACE(l.code.toStdString());
    bool entered = false;
    // Armed anew for each row, because each F2 in the order window opens the selection again and
    // one arming plays one window.
    whenShown<lines::frmSeekA>([&](lines::frmSeekA& a) {
      fill(a.MaskEdBox6, l.code);
      // A failure here leaves the lambda, not addOrder. `entered` then stays false and is reported
      // after the key press, and whenShown closes the selection that was left open.
      ASSERT_TRUE(a.DatSeekA->recordset() && !a.DatSeekA->recordset()->eof());
      EXPECT_EQ(a.DatSeekA->recordset()->field("CODICE").Value().toString().trimmed(), l.code);
      fill(a.MaskEdBox1, l.quantity);
      // Typed after the quantity and only when the line gives a price; otherwise the price the
      // selection proposes from the lists stays.
      if (!l.price.isEmpty()) fill(a.MaskEdBox2, l.price);
      press(&a, Qt::Key_F2);
      entered = true;
      // If F2 takes the row and the selection stays open for another one, Escape closes it. Left
      // open, it would hold up the order window and whenShown would record a failure.
      if (a.isVisible()) press(&a, Qt::Key_Escape);
    });
    press(w, Qt::Key_F2);
    EXPECT_TRUE(entered);
    noBoxes("an order row");
  }
  // The column is found by its heading, which follows the user's language, hence said().
  const QStringList codes = column(w->GridMovv, said("Codice", "Code"));
  for (const Line& l : rows) EXPECT_TRUE(codes.contains(l.code)) << codes.join("|").toStdString();

  // Back to the list: the order is saved.
  clickTab(w->SSTab1, 0);
  noBoxes("the order saved");
  // The window's own suffix completes the rows table's name, so the same query serves customer and
  // supplier orders.
  const QString spc = w->SpcTB;
  // The quantities are summed by article code, so a code should appear once in `rows`: two lines
  // of 10 and 5 for one article would give 15 and match neither. An article with no stored row
  // gives a null sum, read as 0.
  for (const Line& l : rows)
    EXPECT_DOUBLE_EQ(value(company("MOVIMENT.mdf"),
                           QStringLiteral("SELECT SUM(QUANTITA) FROM tbMovv") + spc +
                               QStringLiteral(" WHERE NUMERO_DOC = ? AND CODICE = ?"),
                           {key, l.code})
                         .toDouble(),
                     l.quantityValue)
        << l.code.toStdString();
  return key;
}

// The texts are returned as the boxes format them, so a comparison checks the notation as well as
// the figure: 2100 has to read "2.100,00".
QStringList RoadTest::totalsShown(const orders::frmPrdPO& w) {
  return {w.MaskEdBox6->text().trimmed(), w.MaskEdBox101->text().trimmed(),
          w.MaskEdBox100->text().trimmed()};
}

// Needs the road's customer and articles to exist already, and its figures rest on VITE8 carrying
// 22% VAT. The totals are checked after each stage, so a wrong sum points at the row that caused
// it. The window is left open on the list; 0 comes back when the window or the first row is
// missing.
qlonglong RoadTest::typeOrder() {
  auto* w = openFromMain<orders::frmPrdPO>("Contratti", "Ordini Cliente");
  if (!w) return 0;
  tool(w->ActiveBarPrc, "Crea");
  noBoxes("a new order");
  EXPECT_EQ(w->SSTab1->Tab(), 1);
  const qlonglong key = w->DatMov->recordset()->field("NUMERO_DOC").Value().toLongLong();
  pickCounterparty(customer().name, [&] { press(w, Qt::Key_F3); });
  noBoxes("the order's counterparty");

  // "Articoli": two VITE8 at 1.050,00 each, confirmed with F2.
  bool entered = false;
  whenShown<lines::frmSeekA>([&](lines::frmSeekA& a) {
    fill(a.MaskEdBox6, QStringLiteral("VITE8"));
    ASSERT_TRUE(a.DatSeekA->recordset() && !a.DatSeekA->recordset()->eof());
    EXPECT_EQ(a.DatSeekA->recordset()->field("CODICE").Value().toString().trimmed(), "VITE8");
    fill(a.MaskEdBox1, QStringLiteral("2"));
    // The dot is a thousands separator and the comma the decimal one. Read wrongly as 1,05 the two
    // pieces would come to 2,10 instead of 2.100,00.
    fill(a.MaskEdBox2, QStringLiteral("1.050,00"));
    press(&a, Qt::Key_F2);
    entered = true;
    if (a.isVisible()) press(&a, Qt::Key_Escape);
  });
  tool(w->ActiveBarPP, "Articoli");
  EXPECT_TRUE(entered);
  noBoxes("a row from the article selection");
  ui::DataGrid* grid = w->GridMovv;
  EXPECT_EQ(grid->model()->rowCount(), 2) << "the row and the new line";
  // The labour row is typed into grid row 1, so there is no point in going on without it.
  if (grid->model()->rowCount() != 2) return 0;
  EXPECT_EQ(column(grid, 2).value(0), QStringLiteral("VITE8"));
  // 2 x 1.050,00 makes 2.100,00; VAT at 22% is 462,00; together 2.562,00.
  EXPECT_EQ(totalsShown(*w), (QStringList{"2.100,00", "462,00", "2.562,00"}));

  // The labour row typed into the new line: description, ordered quantity, price, VAT rate.
  enum { kDescription = 3, kOrdered = 5, kPrice = 8, kVat = 15 };
  // Row 0 holds the screws and row 1 is the empty new line. Typing into its cells turns it into
  // the labour row.
  testsupport::typeIntoCell(grid, 1, kDescription, QStringLiteral("MANODOPERA"));
  testsupport::typeIntoCell(grid, 1, kOrdered, QStringLiteral("10"));
  noBoxes("a quantity typed into the grid");
  // The price cell asks before it is edited.
  ui::Dialogs::queueAnswer(ui::vbYes);
  testsupport::typeIntoCell(grid, 1, kPrice, QStringLiteral("18"));
  // Exactly one question is expected, the one answered by the Yes queued before the cell was
  // touched. It is then cleared so that the next check starts from no boxes.
  EXPECT_EQ(boxTexts(),
            QStringList{said("Confermi l'operazione?", "Do you confirm the operation?")});
  ui::Dialogs::clearShown();
  testsupport::typeIntoCell(grid, 1, kVat, QStringLiteral("10"));
  noBoxes("a VAT rate typed into the grid");
  // The labour adds 10 x 18 = 180,00 at 10%. Taxable 2.100 + 180 = 2.280,00; VAT 462 + 18 =
  // 480,00; total 2.760,00.
  EXPECT_EQ(totalsShown(*w), (QStringList{"2.280,00", "480,00", "2.760,00"}));
  // Its quantity typed again.
  testsupport::typeIntoCell(grid, 1, kOrdered, QStringLiteral("12"));
  noBoxes("a quantity typed again");
  const QStringList shownBeforeSaving = totalsShown(*w);
  // With 12 hours' worth of quantity the labour is 216,00 and its VAT 21,60: taxable 2.316,00, VAT
  // 483,60, total 2.799,60. The old 180,00 must have been replaced, not added to.
  EXPECT_EQ(shownBeforeSaving, (QStringList{"2.316,00", "483,60", "2.799,60"}));

  // Back to the list: the header holds what the boxes showed, the labour row its VAT code.
  clickTab(w->SSTab1, 0);
  noBoxes("the order saved");
  const QVariantMap head = row(company("MOVIMENT.mdf"),
                               QStringLiteral("SELECT TOTXXX, TOTIVA, TOTIND FROM tbMovOC "
                                              "WHERE NUMERO_DOC = ?"),
                               {key});
  EXPECT_DOUBLE_EQ(head.value("TOTXXX").toDouble(), 2316.0);
  EXPECT_DOUBLE_EQ(head.value("TOTIVA").toDouble(), 483.6);
  EXPECT_DOUBLE_EQ(head.value("TOTIND").toDouble(), 2799.6);
  // The labour row was typed without an article code, so it is found by its description.
  const QVariantMap labour = row(company("MOVIMENT.mdf"),
                                 QStringLiteral("SELECT QUANTITA2, QUANTITA, PREZZ_VEND, "
                                                "CODICE_IVA, ALIQCOD, PREZZ_IVATO FROM tbMovvOC "
                                                "WHERE NUMERO_DOC = ? AND DESCRIZION = ?"),
                                 {key, QStringLiteral("MANODOPERA")});
  EXPECT_DOUBLE_EQ(labour.value("QUANTITA2").toDouble(), 12);
  EXPECT_DOUBLE_EQ(labour.value("QUANTITA").toDouble(), 12);
  // PREZZ_VEND holds the amount of the whole row, not the unit price: 12 x 18 = 216. With its 10%
  // VAT, PREZZ_IVATO is 237,60.
  EXPECT_DOUBLE_EQ(labour.value("PREZZ_VEND").toDouble(), 216);
  EXPECT_DOUBLE_EQ(labour.value("CODICE_IVA").toDouble(), 10);
  EXPECT_EQ(labour.value("ALIQCOD").toInt(), 10);
  EXPECT_DOUBLE_EQ(labour.value("PREZZ_IVATO").toDouble(), 237.6);
  const QVariantMap screws = row(company("MOVIMENT.mdf"),
                                 QStringLiteral("SELECT PREZZ_VEND, CODICE_IVA, ALIQCOD FROM "
                                                "tbMovvOC WHERE NUMERO_DOC = ? AND CODICE = ?"),
                                 {key, QStringLiteral("VITE8")});
  EXPECT_DOUBLE_EQ(screws.value("PREZZ_VEND").toDouble(), 2100);
  EXPECT_DOUBLE_EQ(screws.value("CODICE_IVA").toDouble(), 22);
  EXPECT_EQ(screws.value("ALIQCOD").toInt(), 22);
  return key;
}

// Arms the picker's script first and then runs `click`, which must open the picker. It also works
// from inside another modal window's script, as addTicket uses it: while that window is still the
// active one, whenShown tries again for a limited number of passes.
void RoadTest::pickCounterparty(const QString& name, const std::function<void()>& click) {
  bool picked = false;
  whenShown<pickers::frmSeekCF>([&](pickers::frmSeekCF& p) {
    fill(p.MaskEdBox2, name);
    // Makes sure the search landed on the wanted party before F2 confirms it; otherwise a
    // neighbouring row could be taken unnoticed.
    EXPECT_EQ(p.col(1), name);
    p.GridSeekCF->setFocus();
    QTest::keyClick(p.GridSeekCF, Qt::Key_F2);
    picked = true;
  });
  click();
  EXPECT_TRUE(picked);
}

// Works on the order window already open and on its current order, so the caller must have opened
// the order's card first. It leaves the windows as they are; checking what the new document holds
// is the caller's part.
void RoadTest::fulfil(const QString& target, const QString& reference) {
  auto* w = shown<orders::frmPrdPO>();
  ASSERT_NE(w, nullptr);
  bool confirmed = false;
  whenShown<orders::frmEvas>([&](orders::frmEvas& d) {
    QRadioButton* option = nullptr;
    // The caption has to be equal, not just begin alike: "D D T" is also the start of "D D T di
    // Carico". Numbers with no option and options disabled for this order are passed over.
    for (int n = 1; n <= 8; ++n)
      if (d.Opt(n) && d.Opt(n)->isEnabled() && d.Opt(n)->text().trimmed() == target)
        option = d.Opt(n);
    ASSERT_NE(option, nullptr) << "no option " << target.toStdString();
    testsupport::click(option);
    EXPECT_TRUE(option->isChecked());
    // The box is enabled for targets that want the counterparty's own document number.
    // deliverOrder passes no reference, receiveGoods passes one.
    if (d.MaskEdBox3()->isEnabled()) fill(d.MaskEdBox3(), reference);
    tool(d.ActiveBarPrc(), "Conferma");
    confirmed = true;
  });
  tool(w->ActiveBarPrc, "Evasione");
  EXPECT_TRUE(confirmed);
  // The run ends with its closing message, which names the new document.
  const QStringList boxes = boxTexts();
  EXPECT_EQ(boxes.size(), 1) << boxes.join(QStringLiteral(" | ")).toStdString();
  // Only the beginning is compared, because the rest of the message changes with the new document.
  // The box is then cleared so that later checks don't meet it.
  EXPECT_TRUE(boxes.value(0).startsWith(said("Dati salvati.", "Data saved.")))
      << boxes.join(QStringLiteral(" | ")).toStdString();
  ui::Dialogs::clearShown();
}

// Orders 100 of each article from the supplier and fulfils the order into a receiving note. It
// needs the supplier and the articles, and a firm that has received nothing yet, since stock and
// row counts are checked as absolute figures.
void RoadTest::receiveGoods() {
  const qlonglong order =
      addOrder("Ordini Fornitore", supplier().name,
               {{QStringLiteral("VITE8"), QStringLiteral("100"), 100, QStringLiteral("1,10")},
                {QStringLiteral("DADO8"), QStringLiteral("100"), 100, QStringLiteral("0,40")}});
  ASSERT_GT(order, 0);
  auto* w = shown<orders::frmPrdPO>();
  ASSERT_NE(w, nullptr);
  // addOrder leaves the window on its list; the order's card is opened again before it is
  // fulfilled.
  clickTab(w->SSTab1, 1);
  fulfil(QStringLiteral("D D T di Carico"), QStringLiteral("B4711"));
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("VITE8")), 100);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("DADO8")), 100);
  const QString yy = core::session().AnnoSuff;
  // Counts the year's rows for both articles over all receiving notes, so exactly one note may
  // hold them: one row each, two in all.
  EXPECT_EQ(value(company("BOLLE.mdf"), QStringLiteral("SELECT COUNT(*) FROM tbMovvCar") + yy +
                                            QStringLiteral(" WHERE CODICE IN ('VITE8', 'DADO8')"))
                .toInt(),
            2);
  // The receiving note's header carries the totals of its rows: 110,00 and 40,00, both at the
  // 22% the articles' purchase VAT code leaves to the company's default.
  const qlonglong note =
      value(company("BOLLE.mdf"), QStringLiteral("SELECT MAX(NUMERO_DOC) FROM tbMovvCar") + yy +
                                      QStringLiteral(" WHERE CODICE = 'VITE8'"))
          .toLongLong();
  // 100 x 1,10 and 100 x 0,40 make 150,00 taxable; 22% of that is 33,00 and the total 183,00.
  expectHeaderTotals(QStringLiteral("tbMovCar") + yy, note, {150.0, 33.0, 183.0});
  // The order, received in full, must now be marked with RUNDOC 1.
  EXPECT_EQ(value(company("MOVIMENT.mdf"),
                  QStringLiteral("SELECT RUNDOC FROM tbMovOF WHERE NUMERO_DOC = ?"), {order})
                .toInt(),
            1);
  // Closing the order window matters for the next step: shown() returns the first window of a
  // type, and one left over could be mistaken for the new one.
  closeWindows();
}

// Sells 10 VITE8 and 20 DADO8 at the list prices, with a shipping charge, and fulfils the order
// into a delivery note. Needs the customer, the articles and enough stock; invoiceNotes and
// invoiceLines expect the amounts made here.
qlonglong RoadTest::deliverOrder() {
  const qlonglong order = addOrder("Ordini Cliente", customer().name,
                                   {{QStringLiteral("VITE8"), QStringLiteral("10"), 10},
                                    {QStringLiteral("DADO8"), QStringLiteral("20"), 20}});
  EXPECT_GT(order, 0);
  if (order <= 0) return 0;
  auto* w = shown<orders::frmPrdPO>();
  EXPECT_NE(w, nullptr);
  if (!w) return 0;
  // Taken before fulfilling, so the stock is checked as a difference and the step doesn't depend
  // on how much was loaded.
  const double before[] = {stock(QStringLiteral("VITE8")), stock(QStringLiteral("DADO8"))};
  // The card opened for editing, and the shipping charge typed into the order's accounting
  // data: the delivery note and its invoice carry it.
  clickTab(w->SSTab1, 1, true);
  bool charged = false;
  whenShown<docdialogs::frmPrdPODC>([&](docdialogs::frmPrdPODC& d) {
    // The charge bears 22% VAT. Taxable is 25,00 + 24,00 + 5,00 = 54,00; VAT is 22% of 30,00 plus
    // 10% of 24,00, that is 6,60 + 2,40 = 9,00; the total is 63,00.
    fill(d.MaskEdBox3, QStringLiteral("5,00"));
    tool(d.ActiveBar31(), "Uscita");
    charged = true;
  });
  tool(w->ActiveBar21, "Dati Cont.");
  EXPECT_TRUE(charged);
  noBoxes("the order's accounting data");
  fulfil(QStringLiteral("D D T"));
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("VITE8")), before[0] - 10);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("DADO8")), before[1] - 20);
  EXPECT_EQ(value(company("MOVIMENT.mdf"),
                  QStringLiteral("SELECT RUNDOC FROM tbMovOC WHERE NUMERO_DOC = ?"), {order})
                .toInt(),
            1);
  const QString yy = core::session().AnnoSuff;
  // The customer may have several notes; the highest NUMERO_DOC comes first and row() reads that
  // one.
  const QVariantMap note = row(company("BOLLE.mdf"),
                               QStringLiteral("SELECT NUMERO_DOC, NOMIN_CF FROM tbMov") + yy +
                                   QStringLiteral(" WHERE NOMIN_CF = ? ORDER BY NUMERO_DOC DESC"),
                               {customer().name});
  EXPECT_FALSE(note.isEmpty());
  const qlonglong key = note.value("NUMERO_DOC").toLongLong();
  struct NoteRow {
    const char* code;
    // The price here is for one piece while the stored PREZZ_VEND is for the row, so the check
    // multiplies: 10 x 2,50 = 25,00 and 20 x 1,20 = 24,00.
    double quantity, price;
    int vat;
  };
  for (const NoteRow& r : {NoteRow{"VITE8", 10, 2.5, 22}, NoteRow{"DADO8", 20, 1.2, 10}}) {
    const QVariantMap stored =
        row(company("BOLLE.mdf"),
            QStringLiteral("SELECT QUANTITA, PREZZ_VEND, CODICE_IVA FROM tbMovv") + yy +
                QStringLiteral(" WHERE NUMERO_DOC = ? AND CODICE = ?"),
            {key, QString::fromLatin1(r.code)});
    EXPECT_DOUBLE_EQ(stored.value("QUANTITA").toDouble(), r.quantity) << r.code;
    EXPECT_DOUBLE_EQ(stored.value("PREZZ_VEND").toDouble(), r.quantity * r.price) << r.code;
    EXPECT_EQ(stored.value("CODICE_IVA").toInt(), r.vat) << r.code;
  }
  // The header carries the rows' totals, 25,00 at 22% and 24,00 at 10%, and the shipping
  // of 5,00 at 22%.
  expectHeaderTotals(QStringLiteral("tbMov") + yy, key, {54.0, 9.0, 63.0});
  closeWindows();
  return key;
}

// Replaces the system's printer dialog with a function that points the printer at a PDF file. The
// selection stays in force afterwards, so documents printed later go to `pdf`.
void RoadTest::printInto(const QString& pdf) {
  namespace pp = platform::print;
  bool asked = false;
  pp::setSetUpAnswer([&](pp::Printer& printer) {
    asked = true;
    printer.setPdfOutput(pdf);
    printer.select(pp::PrinterEntry{QString::fromLatin1(pp::kPdfDriverName),
                                    QString::fromLatin1(pp::kPdfDriverName), true, false, true});
    return true;
  });
  mainTool("Impostazioni", "Imposta Stampante");
  // The answer refers to `asked` and `pdf` by reference, so it has to be taken away before this
  // method returns.
  pp::setSetUpAnswer(nullptr);
  EXPECT_TRUE(asked);
  // Asks the current printer, not the one handed to the answer, to prove that the choice reached
  // what later prints will use.
  EXPECT_EQ(pp::currentPrinter().pdfOutput(), pdf);
  noBoxes("the printer set-up");
}

// Expects the one delivery note deliverOrder makes, not yet invoiced, because the amounts and the
// run's total are fixed figures. Whether paper or PDF comes out depends on the printer set
// beforehand, for instance with printInto.
qlonglong RoadTest::invoiceNotes() {
  auto* w = openFromMain<accounting::frmCtFVA>("Contratti", "Auto-Fatture Diff.");
  if (!w) return 0;
  // The period and the invoices' date are the working date's: the person ticks "Stampa" and
  // runs it.
  testsupport::click(w->Check2);
  EXPECT_TRUE(w->Check2->isChecked());
  // The run asks whether to print, to go on and to make the invoices for good: Yes to each.
  for (int i = 0; i < 3; ++i) ui::Dialogs::queueAnswer(ui::vbYes);
  tool(w->ActiveBarPrc, "Esegue");
  // The window's report is copied now because the window is closed at the end of the step.
  const QString results = w->Text1->toPlainText();
  const QStringList boxes = boxTexts();
  EXPECT_EQ(boxes, (QStringList{said("Stampare le fatture al termine dell'elaborazione?",
                                     "Print the invoices when the run ends?"),
                                said("Confermi l'operazione?", "Do you confirm the operation?"),
                                said("Le fatture saranno generate definitivamente: proseguire?",
                                     "The invoices will be written for good: go on?")}));
  for (const auto& b : ui::Dialogs::shown()) EXPECT_EQ(b.answer, ui::vbYes) << b.text.toStdString();
  ui::Dialogs::clearShown();
  const QString yy = core::session().AnnoSuff;
  const QVariantMap invoice =
      row(company("FATTURE.mdf"),
          QStringLiteral("SELECT NUMERO_DOC, NUMERO, TOTXXX, TOTIVA FROM tbMovFV") + yy +
              QStringLiteral(" WHERE NOMIN_CF = ?"),
          {customer().name});
  EXPECT_FALSE(invoice.isEmpty()) << results.toStdString()
                                  << "\nboxes: " << boxes.join(QStringLiteral(" | ")).toStdString();
  const qlonglong key = invoice.value("NUMERO_DOC").toLongLong();
  EXPECT_EQ(value(company("FATTURE.mdf"),
                  QStringLiteral("SELECT COUNT(*) FROM tbMovvFV") + yy +
                      QStringLiteral(" WHERE NUMERO_DOC = ? AND CODICE IN ('VITE8', 'DADO8')"),
                  {key})
                .toInt(),
            2);
  // Once invoiced, the delivery note itself is marked with RUNDOC 1.
  EXPECT_EQ(
      value(company("BOLLE.mdf"),
            QStringLiteral("SELECT RUNDOC FROM tbMov") + yy + QStringLiteral(" WHERE NOMIN_CF = ?"),
            {customer().name})
          .toInt(),
      1);
  // The window lists the invoice it made.
  EXPECT_TRUE(results.contains(said("Fattura ", "Invoice ") + invoice.value("NUMERO").toString()))
      << results.toStdString();
  // The run's line for the delivery note and its total give the note's amount with VAT.
  EXPECT_TRUE(results.simplified().contains(said("Totale elaborato 63,00", "Run total 63,00")))
      << results.toStdString();
  // 54,00 and 9,00 are the delivery note's own totals, shipping included, so the invoice must have
  // carried the charge over along with the rows.
  EXPECT_DOUBLE_EQ(invoice.value("TOTXXX").toDouble(), 54.0);
  EXPECT_DOUBLE_EQ(invoice.value("TOTIVA").toDouble(), 9.0);
  closeWindows();
  return key;
}

// Lists the expected pieces in the Italian layout with single spaces, so the PDF's text needs the
// same simplifying before it is searched. The 22% line is 25,00 of screws plus 5,00 of shipping,
// VAT 6,60; the total of 63,00 falls due in two halves of 31,50.
QStringList RoadTest::invoiceLines() {
  const QDate date = QDate::currentDate();
  auto endOfMonth = [&](int months) -> QString {
    // addMonths keeps to the target month when the day doesn't exist there: one month after 31
    // January is the last day of February, not a day in March. The day is then moved to that
    // month's end.
    const QDate d = date.addMonths(months);
    return QDate(d.year(), d.month(), d.daysInMonth()).toString(QStringLiteral("dd/MM/yy"));
  };
  const Party c = customer();
  // The issuer, the demo firm, above the customer.
  return {QStringLiteral("Azienda Demo S.r.l."), QStringLiteral("P.IVA 09876543210"), c.name,
          // The invoice's date, the working date, as its module formats six digits.
          core::session().DataLogin.left(2) + u'/' + core::session().DataLogin.mid(2, 2) + u'/' +
              core::session().DataLogin.mid(4, 2),
          c.address, c.postcode + QStringLiteral(" ") + c.town + QStringLiteral(" ") + c.province,
          QStringLiteral("P.IVA ") + c.vat, QStringLiteral("Pagamento RI.BA. 30/60 GG F.M."),
          QStringLiteral("VITE8 VITE ACCIAIO M8 10,00 2,50 25,00 22"),
          QStringLiteral("DADO8 DADO ACCIAIO M8 20,00 1,20 24,00 10"),
          // The shipping enters the taxable amount at 22% and prints on its own line.
          QStringLiteral("30,00 22 6,60 IVA 22%"), QStringLiteral("24,00 10 2,40 IVA 10%"),
          QStringLiteral("Spese di trasporto 5,00"), QStringLiteral("Totale imponibile 54,00"),
          QStringLiteral("Totale IVA 9,00"), QStringLiteral("Totale documento 63,00"),
          QStringLiteral("31,50 ") + endOfMonth(1), QStringLiteral("31,50 ") + endOfMonth(2)};
}

// Runs the external pdftotext with its output sent to the standard output. An empty string comes
// back when the program can't be started or doesn't finish within the wait, so a missing tool
// looks like a PDF without text.
QString RoadTest::pdfText(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  if (!p.waitForFinished(testsupport::kChildWaitMs)) return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Answers the open call with the lowest SQZ. The calls window is modal, so the whole visit is
// played in the script armed before the main tool is clicked, and the stored answer is read once
// the window is gone.
void RoadTest::answerCall(const QString& answer) {
  const QString yy = core::session().AnnoSuff;
  const QVariantMap call =
      row(company("CONTRATTI.mdf"), QStringLiteral("SELECT SQZ, DESCRIZION FROM tbChiam") + yy +
                                        QStringLiteral(" WHERE RUNDOC = 0 ORDER BY SQZ"));
  // Needs an installation that already holds an open call; this step doesn't make one.
  ASSERT_FALSE(call.isEmpty()) << "the firm has no open call";
  bool done = false;
  whenShown<activities::frmCCCh>([&](activities::frmCCCh& w) {
    noBoxes("the calls window opens");
    ASSERT_GE(w.GridCh->model()->rowCount(), 1);
    EXPECT_TRUE(column(w.GridCh, said("Descrizione", "Description"))
                    .contains(call.value("DESCRIZION").toString().trimmed()))
        << column(w.GridCh, said("Descrizione", "Description")).join("|").toStdString();
    clickTab(w.SSTab1, 1, true);
    noBoxes("the call's card taken for editing");
    // The card opens on the list's current row, which has to be the very call the query found, or
    // the answer would go to another one.
    EXPECT_EQ(w.Text2->text().toLongLong(), call.value("SQZ").toLongLong());
    ASSERT_TRUE(w.Text11->isEnabled());
    // The click goes to the viewport because that is where a scrolling text box receives the
    // mouse; the keys go to the box itself.
    testsupport::click(w.Text11->viewport());
    QTest::keyClicks(w.Text11, answer);
    testsupport::leave(w.Text11);
    clickTab(w.SSTab1, 0);
    noBoxes("the call saved");
    tool(w.ActiveBarPrc, "Uscita");
    done = true;
  });
  mainTool("Contratti", "Chiamate");
  EXPECT_TRUE(done);
  // The call's text is in DESCRIZION and the answer in DESCRIZION1, so the row is read again by
  // its SQZ.
  EXPECT_EQ(value(company("CONTRATTI.mdf"),
                  QStringLiteral("SELECT DESCRIZION1 FROM tbChiam") + yy +
                      QStringLiteral(" WHERE SQZ = ?"),
                  {call.value("SQZ")})
                .toString()
                .trimmed(),
            answer);
}

// Uses the contract with the lowest NUMERO_DOC and needs one to exist. In this catalog tbMov with
// the year's suffix holds activity reports, while deliverOrder reads delivery notes from a table
// of the same name in BOLLE.mdf.
qlonglong RoadTest::addActivityReport() {
  const QString yy = core::session().AnnoSuff;
  const QVariantMap contract =
      row(company("CONTRATTI.mdf"),
          QStringLiteral("SELECT NUMERO_DOC, NOMIN_CF FROM tbContratti ORDER BY NUMERO_DOC"));
  EXPECT_FALSE(contract.isEmpty()) << "the firm has no contract";
  if (contract.isEmpty()) return 0;
  const QString name = contract.value("NOMIN_CF").toString().trimmed();
  auto* w = openFromMain<contracts::frmCContratti>("Contratti", "Contratti");
  if (!w) return 0;
  EXPECT_TRUE(column(w->GridMov, 2).contains(name) || column(w->GridMov, 3).contains(name) ||
              column(w->GridMov, 1).contains(name));
  // Counted before the report is made, so that afterwards exactly one more row proves a single
  // save.
  const int before =
      value(company("CONTRATTI.mdf"), QStringLiteral("SELECT COUNT(*) FROM tbMov") + yy).toInt();
  bool made = false;
  whenShown<activities::frmCCAtt>([&](activities::frmCCAtt& a) {
    noBoxes("the contract's activity reports open");
    tool(a.ActiveBarPrc, "Nuovo");
    noBoxes("a new activity report");
    EXPECT_EQ(a.SSTab1->Tab(), 1);
    // The report takes its party from the contract without anything being picked, so the name must
    // already be there.
    EXPECT_TRUE(a.TextNom->toPlainText().startsWith(name))
        << a.TextNom->toPlainText().toStdString();
    clickTab(a.SSTab1, 0);
    noBoxes("the activity report saved");
    tool(a.ActiveBarPrc, "Uscita");
    made = true;
  });
  tool(w->ActiveBar31, "Attività");
  EXPECT_TRUE(made);
  EXPECT_EQ(
      value(company("CONTRATTI.mdf"), QStringLiteral("SELECT COUNT(*) FROM tbMov") + yy).toInt(),
      before + 1);
  // The report just saved has the highest NUMERO_DOC, so the descending order puts it first.
  const QVariantMap report =
      row(company("CONTRATTI.mdf"),
          QStringLiteral("SELECT NUMERO_DOC, NOMIN_CF, NUMERO_DOC1 FROM tbMov") + yy +
              QStringLiteral(" ORDER BY NUMERO_DOC DESC"));
  EXPECT_EQ(report.value("NOMIN_CF").toString().trimmed(), name);
  closeWindows();
  return report.value("NUMERO_DOC").toLongLong();
}

// Plays two modal windows, one inside the other: the ticket's card, and over it the counterparty
// picker opened by the card's button. Needs the road's customer. The new ticket is then checked in
// the database and in the list.
qlonglong RoadTest::addTicket(const QString& requester, const QString& request) {
  auto* w = openFromMain<tickets::frmTickets>("Contratti", "Tickets");
  if (!w) return 0;
  const int before = w->MSHFG->Rows();
  bool typed = false;
  whenShown<tickets::frmTickets_Ana>([&](tickets::frmTickets_Ana& card) {
    // Returns after the picker has closed, so the customer's name can be checked on the card
    // straight away.
    pickCounterparty(customer().name,
                     [&] { testsupport::click(static_cast<QWidget*>(card.Command1)); });
    EXPECT_TRUE(card.TextNom->toPlainText().startsWith(customer().name))
        << card.TextNom->toPlainText().toStdString();
    fill(card.Text2, requester);
    fill(card.Text11, request);
    tool(card.ActiveBar21, "Uscita");
    typed = true;
  });
  tool(w->ActiveBarPrc, "Nuovo");
  EXPECT_TRUE(typed);
  noBoxes("a new ticket");
  EXPECT_EQ(w->MSHFG->Rows(), before + 1);
  // The newest ticket has the highest SQZ and comes first.
  const QVariantMap stored =
      row(company("CONTRATTI.mdf"),
          QStringLiteral("SELECT SQZ, REQNUM, CODICE_CF, PERS_RIF, NOTA_RICH FROM tbTickets "
                         "ORDER BY SQZ DESC"));
  // The ticket stores the customer's code and not the name, so the code is looked up by name; both
  // are compared as text.
  EXPECT_EQ(
      stored.value("CODICE_CF").toString(),
      value(company("CLIENTI.mdf"),
            QStringLiteral("SELECT CODICE FROM tbClienti WHERE NOMINATIVO = ?"), {customer().name})
          .toString());
  EXPECT_EQ(stored.value("PERS_RIF").toString().trimmed(), requester);
  EXPECT_EQ(stored.value("NOTA_RICH").toString().trimmed(), request);
  // The list shows the new ticket's request number.
  bool listed = false;
  // Starts at 1 to pass over the grid's row 0, and looks through all the others because the new
  // ticket's place in the list isn't assumed.
  for (int r = 1; r < w->MSHFG->Rows(); ++r)
    listed = listed ||
             w->MSHFG->TextMatrix(r, 2).trimmed() == stored.value("REQNUM").toString().trimmed();
  EXPECT_TRUE(listed);
  closeWindows();
  return stored.value("SQZ").toLongLong();
}

}  // namespace road
