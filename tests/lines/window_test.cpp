// The article selection window on both backends, opened by its launchers for the test
// document windows: the program's window behind every launcher, the caller codes and their
// hosts, the deposit's tables, the order reference, the moves and "OK", the toolbar (the
// variant phase, sorting, the last sale prices, "Conto Lav."), the keys, the price-list
// choice, the minimum billable quantity and the blinking captions.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "articles/frmPrdUV.h"
#include "articles/frmSeekSt.h"
#include "core/text/dizion.h"
#include "core/values/numbers.h"
#include "platform/ui/captions.h"
#include "platform/ui/controls.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "tests/lines/lines_fixture.h"
#include "tests/support/line_entry.h"

namespace {

using lines::frmSeekA;
using pickers::SelectionRole;
using testsupport::SelectionHost;
namespace db = platform::db;
namespace ui = platform::ui;

// The class adds nothing to the shared fixture. It gives these tests a suite name of their own,
// which the macro at the end needs to run them on the backends.
class SelectionWindowTest : public linestest::LinesFixture {};

// The window is made by the same factory that the launchers use, so this fails if another class,
// or none, stands behind it. The cast is asserted first because the lines after it use the
// pointer.
TEST_P(SelectionWindowTest, TheProgramsLaunchersCreateTheSelectionWindow) {
  std::unique_ptr<pickers::SelectionWindow> w = pickers::newSelectionWindow();
  ASSERT_NE(dynamic_cast<frmSeekA*>(w.get()), nullptr);
  EXPECT_EQ(w->objectName(), "frmSeekA");
  EXPECT_EQ(w->windowTitle(), core::DizionMsg(636));
  // A hidden instance is the engine's host: its controls are the engine's.
  EXPECT_EQ(w->DatSeekA, w->engine().DatSeekA);
}

// An empty role means that the code is not a caller code at all. This differs from an empty key,
// which a code with a role may have, as 8000 does.
struct CodeCase {
  const char* code;
  const char* key;
  std::optional<SelectionRole> role;
  bool hides;
};

// Key and role are looked up separately because neither gives the other: 606 and 2100 share the
// key "Duecento", yet the first is pick-only and the second fills fields. Codes are compared as
// text, so "01" finds neither key nor role, while 999 has no key and still counts as an opener. In
// this table the openers are the codes that hide the window on confirmation.
TEST_P(SelectionWindowTest, EveryCallerCodeHasItsKeyAndRole) {
  const CodeCase cases[] = {
      {"0", "Zero", SelectionRole::Document, false},
      {"16", "Sedici", SelectionRole::Document, false},
      {"40000", "Quattromila", SelectionRole::Document, false},
      {"60", "Sessanta", SelectionRole::Document, false},
      {"155", "Quindici", SelectionRole::PickOnly, false},
      {"606", "Duecento", SelectionRole::PickOnly, false},
      {"2100", "Duecento", SelectionRole::Fields, false},
      {"401", "Quattrocento", SelectionRole::Bill, false},
      {"402", "Quattrocdue", SelectionRole::ProductionLoad, false},
      {"403", "Quattroctre", SelectionRole::BillDocument, false},
      {"2003", "Duemilatre", SelectionRole::Opener, true},
      {"8000", "", SelectionRole::Opener, true},
      {"999", "", SelectionRole::Opener, true},
      {"01", "", std::nullopt, false},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.code);
    const QString code = QString::fromLatin1(c.code);
    EXPECT_EQ(pickers::callerKey(pickers::selectionCallerCodes(), code), c.key);
    EXPECT_EQ(pickers::selectionRole(code), c.role);
    EXPECT_EQ(pickers::selectionHidesOnConfirm(code), c.hides);
  }
}

// The deposit is a QVariant so that a header without one can be told from deposit 0. The quantity
// is that of the list's first article, which differs between the two stock tables.
struct DepositCase {
  const char* name;
  QVariant deposito;
  const char* suffix;
  int firstQuantity;
};

// The table suffix is the deposit plus one: deposit 2 reads the tables ending in 3. Deposit 0 and
// a missing deposit both give the tables without suffix. The quantities 100 and 10 show that the
// list really reads the chosen table, beyond the suffix being noted.
TEST_P(SelectionWindowTest, TheHeadersDepositChoosesTheStockTables) {
  const DepositCase cases[] = {
      {"DepositTwo", 2, "3", 100}, {"MainDeposit", 0, "", 10}, {"NoDeposit", QVariant(), "", 10}};
  for (const DepositCase& c : cases) {
    SCOPED_TRACE(c.name);
    SelectionHost& order = keep(SelectionHost::customerOrder(clienti, {{"DEPOSITO", c.deposito}}));
    playSeekA(&order, "6", [&](frmSeekA& w) {
      EXPECT_EQ(w.vrf8->text(), c.suffix);
      // The window and its engine each hold the suffix, and the two must agree, or list and line
      // would work on different deposits.
      EXPECT_EQ(w.engine().vrf8, c.suffix);
      EXPECT_EQ(w.DatSeekA->recordset()->field("QUANTITA").toDouble(), c.firstQuantity);
      // The space after the name matters for the empty suffix: "tbSituaz" alone would also be
      // found inside "tbSituaz3".
      EXPECT_TRUE(w.DatSeekA1->recordset()->Source().contains(
          QStringLiteral("tbSituaz") + QLatin1String(c.suffix) + QLatin1Char(' ')))
          << w.DatSeekA1->recordset()->Source().toStdString();
    });
    // The host of this case is dropped so that the next window finds its own document and not the
    // one before.
    hosts.clear();
  }
}

TEST_P(SelectionWindowTest, OnlyATracedSupplierOrderShowsTheOrderReference) {
  for (bool traced : {true, false}) {
    SCOPED_TRACE(traced);
    // The setting is changed before the window opens, since the fields are looked at as soon as it
    // is shown.
    core::session().TracOrd = traced;
    SelectionHost& order = keep(SelectionHost::supplierOrder(clienti, {}));
    playSeekA(&order, "7", [&](frmSeekA& w) {
      EXPECT_EQ(w.MaskEdBoxOrd->isVisible(), traced);
      EXPECT_EQ(w.LabelOrd->isVisible(), traced);
    });
    hosts.clear();
  }
}

// The fields are checked one by one, then an ordinary order is opened as the counterpart. Without
// it, a window that hid these fields for every document would pass as well.
TEST_P(SelectionWindowTest, ACashReceiptSearchesByCodeAndDescriptionOnly) {
  SelectionHost& receipt = keep(SelectionHost::cashReceipt(clienti, {}));
  playSeekA(&receipt, "60", [&](frmSeekA& w) {
    // isHidden tells that the control itself was hidden, whereas isVisible is also false when just
    // a parent is not shown.
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{w.MaskEdBox10, w.MaskEdBox11, w.MaskEdBox16, w.Command1})
      EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    // A hidden search field takes its caption with it.
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{w.MaskEdBox10, w.MaskEdBox11, w.MaskEdBox16})
      EXPECT_TRUE(platform::ui::CaptionOf(hidden) && platform::ui::CaptionOf(hidden)->isHidden())
          << hidden->objectName().toStdString();
    EXPECT_TRUE(w.MaskEdBox6->isVisible());
    EXPECT_TRUE(w.MaskEdBox7->isVisible());
    EXPECT_FALSE(w.tool(pickers::kToolContoLav).visible());
    EXPECT_FALSE(w.tool(pickers::kToolLingua).visible());
    EXPECT_EQ(w.GridSeekA->font().pointSize(), 12);
  });
  // Another document keeps every search field.
  hosts.clear();
  SelectionHost& order = keep(SelectionHost::customerOrder(clienti, {}));
  playSeekA(&order, "6", [&](frmSeekA& w) {
    EXPECT_TRUE(w.MaskEdBox16->isVisible());
    EXPECT_TRUE(w.tool(pickers::kToolLingua).visible());
  });
}

TEST_P(SelectionWindowTest, EscUnloadsAtOnceAndLeavesTheRegistry) {
  SelectionHost& order = keep(SelectionHost::customerOrder(clienti, {}));
  playSeekA(&order, "6", [&](frmSeekA& w) {
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The key goes to the grid and not to the window, because the grid is where a user is while
    // browsing; the window has to catch it from there.
    QApplication::sendEvent(w.GridSeekA, &esc);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.outcome(), pickers::PickOutcome::Cancelled);
    EXPECT_TRUE(w.unloaded());
  });
  // "Cento" is the window's entry in the registry of open forms. It is looked for after the window
  // has ended, when a leftover entry would make it still count as open.
  EXPECT_FALSE(core::formAperti().contains("Cento"));
  EXPECT_EQ(order.row("DatMovv").RecordCount(), 0) << "nothing written";
}

// F2 does one of two things depending on whether "OK" is enabled. The first press finds it
// disabled and proposes 1; after the quantity has been typed the second press confirms and closes
// the window.
TEST_P(SelectionWindowTest, F2EntersTheQuantityAndThenConfirms) {
  SelectionHost& order = keep(SelectionHost::customerOrder(clienti, {}));
  playSeekA(&order, "6", [&](frmSeekA& w) {
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    ASSERT_FALSE(w.Cmd1->isEnabled());
    QApplication::sendEvent(w.GridSeekA, &f2);
    EXPECT_TRUE(w.isVisible()) << "without OK, F2 prepares the quantity";
    // The masked box may pad its text, hence the trim before comparing.
    EXPECT_EQ(w.MaskEdBox1->Text().trimmed(), "1");
    // The quantity typed and left makes the line; F2 then confirms it.
    testsupport::typeQuantity(w, "2");
    ASSERT_TRUE(w.Cmd1->isEnabled());
    QApplication::sendEvent(w.GridSeekA, &f2);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.outcome(), pickers::PickOutcome::Delivered);
  });
}

TEST_P(SelectionWindowTest, WhileTheVariantGridIsShownOnlyUscitaActs) {
  SelectionHost& order = keep(SelectionHost::customerOrder(clienti, {}));
  playSeekA(&order, "6", [&](frmSeekA& w) {
    // The grid is shown by hand, without any variants, since its mere visibility is what must
    // block the other tools.
    w.GridVar->show();
    w.tool(pickers::kToolOrdinaCodice).first()->click();
    // The click on the sort by code must have no effect: the order mark stays "D" and the list
    // stays in description order, where C3 comes before B2.
    EXPECT_EQ(w.vrf4->text(), "D");
    EXPECT_EQ(listed(w), QStringList({"A1", "C3", "B2", "D4"}));
    w.tool(pickers::kToolUscita).first()->click();
    EXPECT_FALSE(w.isVisible());
  });
}

TEST_P(SelectionWindowTest, TheSortToolsReorderTheListAndKeepTheCallersCondition) {
  SelectionHost& order = keep(SelectionHost::customerOrder(clienti, {}));
  playSeekA(&order, "6", [&](frmSeekA& w) {
    // The sort by code comes first because the list opens in description order; starting with the
    // other tool would change nothing and prove nothing.
    w.tool(pickers::kToolOrdinaCodice).first()->click();
    EXPECT_EQ(w.vrf4->text(), "C");
    EXPECT_EQ(listed(w), QStringList({"A1", "B2", "C3", "D4"}));
    w.tool(pickers::kToolOrdinaDescrizione).first()->click();
    EXPECT_EQ(w.vrf4->text(), "D");
    EXPECT_EQ(listed(w), QStringList({"A1", "C3", "B2", "D4"}));
    EXPECT_TRUE(w.tool(pickers::kToolOrdinaCodice).enabled());
  });
  // A document of bills of materials lists only bills once re-sorted.
  hosts.clear();
  // Sorting reads the list again, and the condition for bills of materials has to be part of that
  // new reading too. B2 is the one bill among the four articles, so any other code in the list
  // means that the condition was lost.
  SelectionHost& bills = keep(SelectionHost::document(clienti, "Quattroctre", {}));
  playSeekA(&bills, "403", [&](frmSeekA& w) {
    w.tool(pickers::kToolOrdinaCodice).first()->click();
    EXPECT_EQ(listed(w), QStringList({"B2"}));
  });
}

TEST_P(SelectionWindowTest, AMoveDisablesOkForDocumentsAndTheToolsFollowTheBill) {
  SelectionHost& order = keep(SelectionHost::document(clienti, "Otto", {}));
  playSeekA(&order, "8", [&](frmSeekA& w) {
    // A line being entered: its "OK" goes with a move.
    testsupport::typeQuantity(w, "1");
    ASSERT_TRUE(w.Cmd1->isEnabled());
    // The move is made on the recordset and not in the grid: the window must follow its data,
    // whatever causes the move. The line typed belonged to the article just left, so "OK" must not
    // confirm it for the next one.
    w.DatSeekA->recordset()->MoveNext();
    EXPECT_FALSE(w.Cmd1->isEnabled());
  });
  // Browsing, the bill's tools follow the article.
  playSeekA(&order, "8", [&](frmSeekA& w) {
    db::RecordsetPtr rs = w.DatSeekA->recordset();
    rs->MoveNext();  // C3, no bill
    EXPECT_FALSE(w.tool(pickers::kToolContoLav).enabled());
    EXPECT_FALSE(w.tool(pickers::kToolMateriali).enabled());
    rs->MoveNext();  // B2, a bill of materials
    EXPECT_EQ(rs->field("CODICE").toString(), "B2");
    EXPECT_TRUE(w.tool(pickers::kToolContoLav).enabled());
    for (int t : {pickers::kToolMateriali, pickers::kToolDistintaBase, pickers::kToolLingua})
      EXPECT_TRUE(w.tool(t).enabled()) << t;
    EXPECT_EQ(w.Label10->text(), "DADO");
  });
  // A pick-only code keeps "OK" through the moves.
  playSeekA(nullptr, "55", [&](frmSeekA& w) {
    w.DatSeekA->recordset()->MoveNext();
    EXPECT_TRUE(w.Cmd1->isEnabled());
  });
}

TEST_P(SelectionWindowTest, ContoLavAsksAndNoLeavesItUnchecked) {
  SelectionHost& order = keep(SelectionHost::document(clienti, "Otto", {}));
  playSeekA(&order, "8", [&](frmSeekA& w) {
    // The list opens on A1, which is followed by C3 and B2. The tool needs a bill, and B2 is the
    // first article that has one.
    w.DatSeekA->recordset()->MoveNext();
    w.DatSeekA->recordset()->MoveNext();  // B2
    ui::Tool* contoLav = w.tool(pickers::kToolContoLav).first();
    // The answer is queued before the click because the question is asked inside it. After No,
    // both the tool's checked state and the engine's flag must be off, or the button would show
    // something that the line does not carry.
    ui::Dialogs::queueAnswer(ui::vbNo);
    contoLav->click();
    EXPECT_FALSE(contoLav->checked());
    EXPECT_FALSE(w.engine().ContoLav);
    ui::Dialogs::queueAnswer(ui::vbYes);
    contoLav->click();
    EXPECT_TRUE(contoLav->checked());
    EXPECT_TRUE(w.engine().ContoLav);
    // Note and bill notes exclude each other.
    w.tool(pickers::kToolNote).first()->click();
    w.tool(pickers::kToolDistintaBase).first()->click();
    EXPECT_FALSE(w.tool(pickers::kToolNote).first()->checked());
    EXPECT_TRUE(w.engine().DistintaBase);
  });
  // Two boxes for four clicks: the question comes from the two clicks on "Conto Lav.", while the
  // two note tools ask nothing.
  EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(977), core::DizionMsg(977)}));
}

TEST_P(SelectionWindowTest, LastSalePricesOpenTheLastSalesWindowOfTheCustomer) {
  // The sale belongs to article 1, the first of the list, and to customer 12, the same code that
  // the order's header carries below. If either differed, the window would have no row to show.
  testsupport::insertRow(*articoli, "tbUltVend",
                         {{"NUMERO", 1},
                          {"CODICE_CF", 12},
                          {"DATA", "01-01-25"},
                          {"PREZZ_LIST", 9.5},
                          {"RICARSCON", 0}});
  SelectionHost& order =
      keep(SelectionHost::customerOrder(clienti, {{"CODICE_CF", 12}, {"ULTVEND", 1}}));
  QString tag;
  // The value -1 cannot be a row count, so if the window does not open the test fails and does not
  // pass by chance.
  long rows = -1;
  playSeekA(&order, "6", [&](frmSeekA& w) {
    // The handler is set before the click, as the modal window lives inside it. It copies what it
    // needs into the outer variables and then leaves, which lets the click return.
    linestest::whenNextModal<articles::frmPrdUV>([&](articles::frmPrdUV& uv) {
      tag = ui::Tag(&uv);
      rows = uv.DatUV()->recordset()->RecordCount();
      uv.leave();
    });
    w.tool(pickers::kToolUltimiPVend).first()->click();
    EXPECT_TRUE(w.tool(pickers::kToolUltimiPVend).enabled()) << "enabled again afterwards";
  });
  EXPECT_EQ(tag, "Ultimi Prezzi di Vendita (Articoli)");
  EXPECT_EQ(rows, 1);
}

TEST_P(SelectionWindowTest, OrdinatoFornitoriShowsTheLotsOnOrder) {
  // One of the three lots fits: the first, with 5 on order. The second is of the same article but
  // has 0 on order, and the third is of article 2.
  articoli->Execute(
      "INSERT INTO tbSituaz (NUMERO, CODICE_CF, QUANTITA, ORDINATO) VALUES (1, 7, 4, 5), "
      "(1, 8, 9, 0), (2, 7, 1, 3)");
  SelectionHost& order = keep(SelectionHost::customerOrder(clienti, {}));
  QString title;
  long lots = -1;
  playSeekA(&order, "6", [&](frmSeekA& w) {
    linestest::whenNextModal<articles::frmSeekSt>([&](articles::frmSeekSt& st) {
      title = st.windowTitle();
      lots = st.DatSituaz->recordset()->RecordCount();
      st.close();
    });
    w.tool(pickers::kToolOrdinatoFornitori).first()->click();
    EXPECT_TRUE(w.isVisible());
  });
  EXPECT_EQ(title, core::DizionMsg(1331));
  EXPECT_EQ(lots, 1) << "the article's lots with a quantity on order";
}

// These two settings open the window with an empty list, which the assertion below makes sure of.
// The header has the same customer and flag as in the test of the last sale prices, so what is
// missing here is the article.
TEST_P(SelectionWindowTest, ToolsOnAnArticleWantOne) {
  core::session().FastExe = true;
  core::session().QrySel = true;
  SelectionHost& order =
      keep(SelectionHost::customerOrder(clienti, {{"CODICE_CF", 12}, {"ULTVEND", 1}}));
  playSeekA(&order, "6", [&](frmSeekA& w) {
    ASSERT_TRUE(listed(w).isEmpty());
    for (int t :
         {pickers::kToolOrdinatoFornitori, pickers::kToolUltimiPVend, pickers::kToolAllegati}) {
      // The boxes are cleared in every round, so each of the three tools must show message 5
      // itself and show it once.
      ui::Dialogs::clearShown();
      w.tool(t).first()->click();
      EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(5)})) << t;
    }
  });
}

// Code and key together decide what is written. Codes 55 and 606 share a key, but 606 fills a
// second field with the description, and 155 writes the article's code into both of its fields.
TEST_P(SelectionWindowTest, APickOnlyCodeWritesTheCallersFields) {
  struct PickCase {
    const char* code;
    const char* key;
    QStringList fields;
    QStringList expected;  // field=value
  };
  const PickCase cases[] = {
      {"55", "Duecento", {"MaskEdBox5"}, {"MaskEdBox5=A1"}},
      {"606", "Duecento", {"MaskEdBox5", "MaskEdBox6"}, {"MaskEdBox5=A1", "MaskEdBox6=BULLONE"}},
      {"155", "Quindici", {"MaskEdBox8", "MaskEdBox11"}, {"MaskEdBox8=A1", "MaskEdBox11=A1"}},
  };
  for (const PickCase& c : cases) {
    SCOPED_TRACE(c.code);
    SelectionHost& dialog = keep(SelectionHost::pickDialog(c.key, c.fields));
    std::unique_ptr<pickers::SelectionWindow> w = pickers::newSelectionWindow();
    ASSERT_EQ(pickers::ApriSeekA(*w, QString(), QString(), -1), 0);
    // The caller code is set after the window has been prepared and before pick(), so that it is
    // in place when the confirmation decides where to write.
    w->vrf->setText(c.code);
    // pick() does not return until the window ends, so the confirmation is put on the event queue
    // first and runs once the window's loop has started.
    QTimer::singleShot(0, [&] { w->confirm(); });
    EXPECT_EQ(w->pick(), pickers::PickOutcome::Delivered) << boxTexts().join("|").toStdString();
    QStringList got;
    for (const QString& f : c.fields) got << f + QLatin1Char('=') + dialog.text(f);
    EXPECT_EQ(got, c.expected);
    hosts.clear();
  }
}

// The error is reported and the window stays with "OK", writing nothing.
TEST_P(SelectionWindowTest, ADocumentCodeWithoutItsHostIsRefused) {
  // This caller has the key that goes with code 6, but it is a plain window with a field and
  // offers no document to write to.
  testsupport::CallerWindow plain("Sei", {"MaskEdBox7"});
  std::unique_ptr<pickers::SelectionWindow> w = pickers::newSelectionWindow();
  ASSERT_EQ(pickers::ApriSeekA(*w, QString(), QString(), -1), 0);
  w->vrf->setText("6");
  bool stayed = false;
  QTimer::singleShot(0, [&] {
    w->confirm();
    // The state is stored inside the callback because the next line closes the window; after
    // pick() it could no longer be seen.
    stayed = w->isVisible() && w->Cmd1->isVisible();
    // Since the refusal leaves the window open, it has to be cancelled here, or pick() would wait
    // without end.
    w->cancel();
  });
  EXPECT_EQ(w->pick(), pickers::PickOutcome::Cancelled);
  EXPECT_TRUE(stayed);
  ASSERT_FALSE(boxes().empty());
  EXPECT_TRUE(boxes().back().text.contains("438")) << boxes().back().text.toStdString();
}

TEST_P(SelectionWindowTest, ChoosingAPriceListReadsItsColumnsOnce) {
  // Every column gets a different number, so a value read from the wrong column shows up in the
  // checks below.
  articoli->Execute(
      "UPDATE tbArticoli SET PREZZ_VEN34 = 44, SCONTO34 = 4, SCONTO109 = 9, SCONTO119 = 19, "
      "CODICE_CAT10 = 7, PREZZ_VEN12 = 33 WHERE NUMERO = 1");
  SelectionHost& order = keep(SelectionHost::customerOrder(clienti, {{"RICARSCON", 1}}));
  playSeekA(&order, "6", [&](frmSeekA& w) {
    w.vrf5->setText("S");
    w.Combo2->clear();
    w.Combo2->addItems({"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"});
    // The tenth entry is written "0" and stands for list 10, as the caption shows. Its price and
    // first discount come from the columns ending in 34, the other two discounts from 109 and 119,
    // and the category from CODICE_CAT10.
    w.Combo2->setCurrentIndex(9);
    w.Combo2_Click();
    EXPECT_TRUE(w.Label2->text().startsWith(QStringLiteral("(10°) ")))
        << w.Label2->text().toStdString();
    auto number = [](ui::MaskEdBox* b) { return core::CDblNum(b->Text(), nullptr); };
    EXPECT_EQ(number(w.MaskEdBox2), 44);
    EXPECT_EQ(number(w.MaskEdBox3), 4);
    EXPECT_EQ(number(w.MaskEdBox9), 9);
    EXPECT_EQ(number(w.MaskEdBox12), 19);
    EXPECT_EQ(number(w.MaskEdBox13), 7);
    // The list already shown changes nothing.
    w.MaskEdBox2->setText("1");
    w.Combo2_Click();
    EXPECT_EQ(number(w.MaskEdBox2), 1);
    // List 3 reads PREZZ_VEN12.
    w.Combo2->setCurrentIndex(2);
    w.Combo2_Click();
    EXPECT_TRUE(w.Label2->text().startsWith(QStringLiteral("(3°) ")));
    EXPECT_EQ(number(w.MaskEdBox2), 33);
  });
}

// With a minimum of 5 and a quantity of 2 the check returns true, raises the quantity to 5, sets
// the price field to 0, shows message 988 and starts the blinking. The result tells the caller
// that it stepped in.
TEST_P(SelectionWindowTest, TheMinimumBillableQuantityRaisesTheQuantity) {
  articoli->Execute("UPDATE tbArticoli SET MINFATTQTA = 5 WHERE NUMERO = 1");
  // The second article tried has NULL and not 0, so that a missing minimum is covered too.
  articoli->Execute("UPDATE tbArticoli SET MINFATTQTA = NULL WHERE NUMERO = 3");
  SelectionHost& order = keep(SelectionHost::customerOrder(clienti, {}));
  playSeekA(&order, "6", [&](frmSeekA& w) {
    w.MaskEdBox1->setText("2");
    EXPECT_TRUE(w.VerifMinFattQta());
    EXPECT_EQ(core::CDblNum(w.MaskEdBox1->Text(), nullptr), 5);
    EXPECT_EQ(w.MaskEdBox2->Text().trimmed(), "0");
    EXPECT_TRUE(w.Timer1->isActive());
    EXPECT_EQ(w.Timer1->interval(), 500);
    EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(988)}));
    // The timer makes the quantity caption blink, the others stay.
    w.Timer1_Timer();
    // The blink is kept in a property of the label. Calling the handler twice by hand shows it go
    // on and off again without waiting for the 500 ms interval.
    EXPECT_TRUE(w.Label1->property("blinkHidden").toBool());
    EXPECT_FALSE(w.Label2->property("blinkHidden").toBool());
    w.Timer1_Timer();
    EXPECT_FALSE(w.Label1->property("blinkHidden").toBool());
    // No minimum never interferes.
    w.DatSeekA->recordset()->MoveNext();  // C3
    ui::Dialogs::clearShown();
    w.MaskEdBox1->setText("2");
    // The same quantity of 2 now stays as it is: the check returns false and shows no box.
    EXPECT_FALSE(w.VerifMinFattQta());
    EXPECT_TRUE(boxTexts().isEmpty());
  });
}

ZUMEL_BOTH_BACKENDS(SelectionWindowTest);

}  // namespace
