// The article window opened by the main window's tool "Articoli" on a new installation of
// either backend: its list joined with the chosen deposit's stock, the sort toggle, the
// opening filters, the searches, the price-list block and the card's view and edit modes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include "articles/frmPrdArt.h"
#include "articles/picturefiles.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/values/format.h"
#include "core/windows/caller.h"
#include "pickers/frmSeekCV.h"
#include "pickers/frmSqlA.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "print/stamprpt.h"
#include "tests/articles/article_window_fixture.h"
#include "tests/support/listed.h"
#include "tests/support/main_window.h"
#include "tests/support/widgets.h"

namespace {

namespace ui = platform::ui;
namespace db = platform::db;
using platform::db::Backend;
using testsupport::boxTexts;
using testsupport::settle;

using articlestest::ArticleWindowTest;

// The tool is disabled while the window is open, which keeps a second one from being opened, and
// comes back on closing. The registration under "Uno" must go as well, or other code would still
// find a closed window there.
TEST_P(ArticleWindowTest, MainToolOpensTheWindowAsUnoOnceAndGivesItsToolBack) {
  addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"), 5);
  ASSERT_TRUE(articlesTool()->enabled());
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(core::formAperti().find(QStringLiteral("Uno")), w.data());
  EXPECT_EQ(ui::Tag(w), QStringLiteral("Articoli di magazzino"));
  EXPECT_FALSE(articlesTool()->enabled());
  // The stock of 5 comes from the joined stock table, so the list and its quantity column are
  // checked together.
  EXPECT_EQ(listed(), QStringList{QStringLiteral("A1")});
  EXPECT_DOUBLE_EQ(w->DatArticol->recordset()->field(QStringLiteral("QUANTITA")).Value().toDouble(),
                   5.0);
  EXPECT_EQ(w->GridArt->Columns()[3].NumberFormat(), QStringLiteral("#,###.#0"));
  w->tool(QStringLiteral("Uscita"))->click();
  settle();
  EXPECT_TRUE(articlesTool()->enabled());
  EXPECT_FALSE(core::formAperti().contains(QStringLiteral("Uno")));
}

// Each deposit gets a stock equal to its own number, so the quantity in the list tells which stock
// table was joined.
TEST_P(ArticleWindowTest, DepositChooserListsTheDepositsAndJoinsTheirStock) {
  addDeposit(2, QStringLiteral("Secondo deposito lungo"));
  addDeposit(10, QStringLiteral("Esterno"));
  addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"), 1,
             {{QStringLiteral("2"), 2}, {QStringLiteral("10"), 10}});
  ASSERT_NE(open(), nullptr);
  const QStringList items = w->tool(QStringLiteral("Deposito"))->items();
  ASSERT_EQ(items.size(), 3);
  // An item is the number right-aligned in two places, a space and the name cut to 12 characters:
  // "Secondo deposito lungo" becomes "Secondo depo".
  EXPECT_EQ(items[0], QStringLiteral(" 1 Principale"));
  EXPECT_EQ(items[1], QStringLiteral(" 2 Secondo depo"));
  EXPECT_EQ(items[2], QStringLiteral("10 Esterno"));
  // The blank after "tbArt" tells the main table from tbArt2 and tbArt10, which begin with the
  // same letters. The main deposit comes last, so the way back from another deposit is covered
  // too.
  const struct {
    int index;
    const char* table;
    double quantity;
  } cases[] = {{1, "tbArt2", 2}, {2, "tbArt10", 10}, {0, "tbArt ", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    chooseDeposit(c.index);
    const db::RecordsetPtr rs = w->DatArticol->recordset();
    EXPECT_TRUE(rs->Source().contains(QLatin1String(c.table))) << rs->Source().toStdString();
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_DOUBLE_EQ(rs->field(QStringLiteral("QUANTITA")).Value().toDouble(), c.quantity);
  }
  // A deposit whose stock tables were never made lists nothing (they are made now).
  articoli->Execute(QStringLiteral("INSERT INTO tbDepositi (CODICE, TIPO) VALUES (11, 'Nuovo')"));
  // The new deposit was inserted while the window was open; after reopening it is the fourth item,
  // index 3.
  closeWindow();
  ASSERT_NE(open(), nullptr);
  chooseDeposit(3);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(listed().isEmpty());
}

// The opening order B1, A1, C1 follows the descriptions ALFA, BETA, GAMMA, and the toggled one the
// codes. The two differ, so a toggle without effect would fail.
TEST_P(ArticleWindowTest, SortToggleTwiceReturnsToTheFirstOrderAndDropsTheSelection) {
  addArticle(QStringLiteral("B1"), QStringLiteral("ALFA"));
  addArticle(QStringLiteral("A1"), QStringLiteral("BETA"));
  addArticle(QStringLiteral("C1"), QStringLiteral("GAMMA"));
  // QrySel without FastExe still opens with a full list, as the first expectation shows; the empty
  // opening needs both.
  core::session().QrySel = true;
  ASSERT_NE(open(), nullptr);
  const QStringList first = listed();
  EXPECT_EQ(first, (QStringList{"B1", "A1", "C1"}));
  testsupport::focusAndType(w->MaskEdBox52, QStringLiteral("C"));
  EXPECT_EQ(listed(), QStringList{QStringLiteral("C1")});
  ui::Tool* sort = w->tool(QStringLiteral("Ordina"));
  // The selection "C" had left one row. All three come back with the new order, so the toggle
  // rebuilds the list without the typed condition.
  testsupport::click(sort);
  EXPECT_EQ(listed(), (QStringList{"A1", "B1", "C1"}));
  testsupport::click(sort);
  EXPECT_EQ(listed(), first);
}

// Two openings in one test: with FastExe and QrySel the list waits for a search and stays empty,
// and with both off the filter stored in tbConf1 is applied, leaving B1 of the two articles.
TEST_P(ArticleWindowTest, FastQueryBySelectionOpensEmptyAndTheConfiguredFilterApplies) {
  addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  addArticle(QStringLiteral("B1"), QStringLiteral("SECONDO"));
  auto anni = inst->open(core::session().PathDitta + QStringLiteral("ANNI.mdf"));
  // The filter is a bare SQL condition without WHERE, written before the window opens so that the
  // opening query can pick it up.
  anni->Execute(QStringLiteral("UPDATE tbConf1 SET QRYINTEGRART = ?"),
                {QStringLiteral("CODICE LIKE 'B%'")});
  anni->Close();
  core::session().FastExe = true;
  core::session().QrySel = true;
  ASSERT_NE(open(), nullptr);
  EXPECT_TRUE(listed().isEmpty());
  // An empty list must not lock the user out: the search box has to accept the first selection.
  EXPECT_TRUE(w->MaskEdBox52->isEnabled());
  closeWindow();
  // The flags change between closing and reopening, as it is the opening that is under test.
  core::session().FastExe = false;
  core::session().QrySel = false;
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(listed(), QStringList{QStringLiteral("B1")});
}

// One table drives several search boxes. Each article is there for one case: X2 has BLUE but lacks
// RED, X3 has both words in the other order, and ABC1 owns the variant "00".
TEST_P(ArticleWindowTest, SearchesFindWhatTheyAreMeantToFind) {
  const qlonglong abc1 = addArticle(QStringLiteral("ABC1"), QStringLiteral("VITE"));
  addArticle(QStringLiteral("X1"), QStringLiteral("BLUE CAR RED"));
  addArticle(QStringLiteral("X2"), QStringLiteral("BLUE CAR"));
  addArticle(QStringLiteral("X3"), QStringLiteral("RED BLUE"));
  // An import keeps the plain apostrophe.
  addArticle(QStringLiteral("X4"), QStringLiteral("DADO D'ACCIAIO"));
  // Code ABC1 followed by variant 00 gives the text ABC100 that the combined search is asked for.
  articoli->Execute(
      QStringLiteral("INSERT INTO tbVarianti (NUMERO, CODICE, VAR, ORD) VALUES (?, 1, "
                     "'00', 1)"),
      {abc1});
  core::Session& s = core::session();
  s.QrySel = true;
  ASSERT_NE(open(), nullptr);
  // box holds a message number as text, or an empty string when no message may appear; listed is
  // in sorted order.
  struct Case {
    const char* name;
    std::function<void()> prepare;
    ui::MaskEdBox* field;
    const char* text;
    QStringList listed;
    const char* box;
  };
  // The table is built after open() because it stores pointers to the window's boxes. What prepare
  // sets in the session stays set for later cases, so the second case has to turn LimitMg off
  // again, and reordering the cases changes what they test.
  const Case cases[] = {
      {"catch_all_refused", [&] { s.LimitMg = true; }, w->MaskEdBox52, "%", {}, "1510"},
      {"both_words", [&] { s.LimitMg = false; }, w->MaskEdBox53, "BLUE RED", {"X1", "X3"}, ""},
      {"code_and_variant", [&] { s.FindA = 4; }, w->MaskEdBox15, "ABC100", {"ABC1"}, ""},
      {"apostrophe_as_stored", [] {}, w->MaskEdBox53, "D'ACC", {"X4"}, ""},
      {"typographic_apostrophe", [] {}, w->MaskEdBox53, "D\u2019ACC", {"X4"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    ui::Dialogs::clearShown();
    // The typographic apostrophe takes three bytes in UTF-8; read as Latin-1 it would be typed as
    // three wrong characters.
    testsupport::focusAndType(c.field, QString::fromUtf8(c.text));
    settle();
    // A refused search shows exactly one message and empties its box, so the text cannot be sent
    // again by mistake.
    if (*c.box) {
      ASSERT_EQ(boxTexts().size(), 1);
      EXPECT_EQ(ui::Dialogs::shown().back().text, core::DizionMsg(QString(c.box).toInt()));
      EXPECT_TRUE(c.field->text().isEmpty());
    } else {
      EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(QStringLiteral(" | ")).toStdString();
      // Sorted before comparing, since these cases are about which articles are found and not
      // about their order.
      QStringList got = listed();
      got.sort();
      EXPECT_EQ(got, c.listed);
    }
  }
  ui::Dialogs::clearShown();
  // This box searches when it is left, so typing alone is not enough; a code that no article has
  // gives message 192.
  testsupport::focusAndType(w->MaskEdBox1, QStringLiteral("NOPE"));
  testsupport::leave(w->MaskEdBox1);
  settle();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(192)});
}

// Follows one article through view mode, edit mode with the lock, and back to the list. The lock
// is tested from a second connection, because Bloccato shows just what the window itself believes.
TEST_P(ArticleWindowTest, CardOpensInViewModeAndTheDoubleClickTakesTheLock) {
  const qlonglong n = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  ASSERT_NE(open(), nullptr);
  core::Session& s = core::session();
  w->SSTab1->setTab(1);
  settle();
  EXPECT_EQ(w->SSTab1->TabCaption(1), s.CapSchedaDc);
  // Bloccato is 0 while the card is merely viewed and -1 once this window holds the article's
  // lock.
  EXPECT_EQ(w->Bloccato, 0);
  EXPECT_FALSE(w->MaskEdBox38->isEnabled());
  EXPECT_TRUE(w->tool(QStringLiteral("Stampa"))->enabled());
  EXPECT_FALSE(w->tool(QStringLiteral("Crea"))->enabled());
  EXPECT_TRUE(w->tool(QStringLiteral("Uscita"))->enabled());
  // The signal is emitted directly, which spares the test from finding the tab's position for a
  // real double click.
  Q_EMIT w->SSTab1->tabBarDoubleClicked(1);
  EXPECT_EQ(w->SSTab1->TabCaption(1), s.CapScheda);
  EXPECT_EQ(w->Bloccato, -1);
  EXPECT_TRUE(w->MaskEdBox38->isEnabled());

  // Another workstation is refused at once, with the holder named.
  db::ConnectionInfo info = db::ConnectionInfo::parse(
      inst->connectionString(s.PathDitta + QStringLiteral("ARTICOLI.mdf")));
  // The application name carries user and workstation, so this connection counts as ANNA on WS-B
  // and not as the window's own user.
  info.applicationName = QStringLiteral("Zumel/ANNA@WS-B");
  other = db::Connection::create();
  other->Open(info.toString());
  db::RecordsetPtr locked;
  int flag = 0;
  ui::Dialogs::clearShown();
  // BlockRdAdoXX returns -1 when somebody else holds the row and 0 when the lock was obtained. The
  // message must name ADMIN, the holder, and not ANNA, who asked.
  EXPECT_EQ(
      core::BlockRdAdoXX(
          other, locked,
          QStringLiteral("SELECT * FROM tbArticoli WHERE NUMERO = ") + QString::number(n), flag),
      -1);
  ASSERT_FALSE(boxTexts().isEmpty());
  EXPECT_TRUE(boxTexts().back().contains(QLatin1String("LoginName: ADMIN")))
      << boxTexts().back().toStdString();
  // A refused call may leave a recordset open; it is closed before the same pointer is used for
  // the second attempt.
  if (locked && locked->isOpen()) locked->Close();

  // Back to the list: the edit is saved and the lock released.
  testsupport::type(w->MaskEdBox38, QStringLiteral("NUOVA DESCRIZIONE"));
  testsupport::leave(w->MaskEdBox38);
  // Changing to the list tab is what saves the card and releases the lock, so both checks come
  // after it.
  w->SSTab1->setTab(0);
  settle();
  EXPECT_EQ(w->Bloccato, 0);
  QSqlQuery q =
      articoli->exec(QStringLiteral("SELECT DESCRIZION FROM tbArticoli WHERE NUMERO = ?"), {n});
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString().trimmed(), QStringLiteral("NUOVA DESCRIZIONE"));
  EXPECT_TRUE(w->tool(QStringLiteral("Crea"))->enabled());
  flag = 0;
  // The same request that was refused above now succeeds, which proves the release reached the
  // database.
  EXPECT_EQ(
      core::BlockRdAdoXX(
          other, locked,
          QStringLiteral("SELECT * FROM tbArticoli WHERE NUMERO = ") + QString::number(n), flag),
      0);
  db::RecordsetPtr none;
  // The successful check took the lock itself, so it is handed back here with the recordset and
  // flag it filled.
  core::SBlockRdAdoXX(0, none, locked, QString(), flag);
}

// In the discount view the two discounts of 10 apply one after the other: 100 x 0.9 x 0.9 = 81.00,
// not 80. With tax at 22 percent that is 81 x 1.22 = 98.82.
TEST_P(ArticleWindowTest, PriceBlockShowsTotalsAndBindsPageTwo) {
  const qlonglong n = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  set(n, QStringLiteral("PREZZ_VEN10"), 100);
  set(n, QStringLiteral("SCONTO10"), 10);
  set(n, QStringLiteral("SCONTO100"), 10);
  set(n, QStringLiteral("PREZZ_VEN1"), 50);
  set(n, QStringLiteral("RICARICO1"), 20);
  core::session().PrdFsc = true;  // the card keeps the discount view
  ASSERT_NE(open(), nullptr);
  w->SSTab1->setTab(1);
  settle();
  // The amounts below hold for the discount view alone, so the test stops here if the card opened
  // in the other one.
  ASSERT_FALSE(w->markupView());
  EXPECT_EQ(w->netBox[0]->text(), core::Format(81.0, QStringLiteral("#,##0.00")));
  EXPECT_EQ(w->vatBox[0]->text(), core::Format(98.82, QStringLiteral("#,##0.00")));
  // The markup view starts from the base price: 50 plus 20 percent is 60. The second row has no
  // markup set and shows the base price of 50 unchanged.
  w->Option1->click();
  EXPECT_EQ(w->netBox[0]->text(), core::Format(60.0, QStringLiteral("#,##0.00")));
  EXPECT_EQ(w->netBox[1]->text(), core::Format(50.0, QStringLiteral("#,##0.00")));
  EXPECT_EQ(ui::DataField(w->fourthBox[0]), QStringLiteral("RICARICO1"));
  // Scrolling does not move the boxes; the same five rows are bound to other columns, so the box
  // must be asked for its field name again.
  w->VScroll2->setValue(2);
  EXPECT_EQ(ui::DataField(w->fourthBox[4]), QStringLiteral("RICARICO24"));
  // The scroll position survives the change of view, so the discount boxes go straight to the
  // columns of page two: row 0 has price 30 and row 4 has first discount 30 + 4 = 34.
  w->Option2->click();
  EXPECT_EQ(ui::DataField(w->priceBox[0]), QStringLiteral("PREZZ_VEN30"));
  EXPECT_EQ(ui::DataField(w->firstBox[4]), QStringLiteral("SCONTO34"));
  EXPECT_EQ(ui::DataField(w->secondBox[0]), QStringLiteral("SCONTO105"));
  EXPECT_EQ(ui::DataField(w->fourthBox[4]), QStringLiteral("SCONTO119"));
}

// The colour depends on more than the quantity. With 10 in stock and 12 committed the balance is
// -2 and the light yellow; a stock of -2 is red, unless 5 on order bring it to 3, which gives
// green.
TEST_P(ArticleWindowTest, StoplightFollowsTheStockLevel) {
  addDeposit(2, QStringLiteral("Secondo"));
  const qlonglong n = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  core::session().LivSemaforo = 1;
  ASSERT_NE(open(), nullptr);
  w->SSTab1->setTab(1);
  settle();
  const struct {
    double qta, ord, imp;
    const char* picture;
  } cases[] = {{10, 0, 12, "SLYellow"}, {-2, 0, 0, "SLRed"}, {-2, 5, 0, "SLGreen"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture);
    // The old row goes first, so that each case is judged on a single row with its own figures.
    articoli->Execute(QStringLiteral("DELETE FROM tbSituaz"));
    articoli->Execute(QStringLiteral("INSERT INTO tbSituaz (NUMERO, QUANTITA, ORDINATO, IMPEGNATO) "
                                     "VALUES (?, ?, ?, ?)"),
                      {n, c.qta, c.ord, c.imp});
    // The rows are changed behind the window's back, so the light is recomputed by a direct call;
    // the Tag holds the name of the picture shown.
    EXPECT_TRUE(w->Semaforo_Mngmt(0));
    EXPECT_EQ(ui::Tag(w->Stoplight), QString::fromLatin1(c.picture));
  }
}

// In Italy the comma is the decimal sign, but a typed point must be understood as one too: 12,5
// and 12.5 both store 12.5, and not 125.
TEST_P(ArticleWindowTest, DiscountsTypedWithCommaOrPointStoreTheSameNumber) {
  const qlonglong n = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  core::Session& s = core::session();
  s.PrdFsc = true;
  // The session outlives the loop, so the country is kept here and put back at the end.
  const QString country = s.IsoPaese;
  ASSERT_NE(open(), nullptr);
  const struct {
    const char* name;
    const char* country;
    const char* typed;
  } cases[] = {{"comma_in_italy", "IT", "12,5"},
               {"point_in_italy", "IT", "12.5"},
               {"point_elsewhere", "GB", "12.5"}};
  // SCONTO10 is set to 0 in each round, otherwise the 12.5 saved by the previous case would let a
  // failed save pass.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    s.IsoPaese = QString::fromLatin1(c.country);
    set(n, QStringLiteral("SCONTO10"), 0);
    w->SSTab1->setTab(1);
    settle();
    // The lock was given up with the last return to the list, so edit mode has to be entered anew
    // for every case.
    Q_EMIT w->SSTab1->tabBarDoubleClicked(1);
    ASSERT_EQ(w->Bloccato, -1);
    testsupport::focusAndType(w->firstBox[0], QString::fromLatin1(c.typed));
    testsupport::leave(w->firstBox[0]);
    // The value reaches the table on the return to the list; reading it earlier would find the 0.
    w->SSTab1->setTab(0);
    settle();
    QSqlQuery q =
        articoli->exec(QStringLiteral("SELECT SCONTO10 FROM tbArticoli WHERE NUMERO = ?"), {n});
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 12.5);
  }
  s.IsoPaese = country;
}

// In an Italian installation a base price typed into the card, with or without its thousands
// point, shows its amount formatted when left and as typed when the box is entered again, and
// is saved with it.
TEST_P(ArticleWindowTest, ABasePriceOfAThousandShowsAndSavesAsTyped) {
  const qlonglong n = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  core::Session& s = core::session();
  const QString country = s.IsoPaese;
  s.IsoPaese = QStringLiteral("IT");
  ASSERT_NE(open(), nullptr);
  // typed is what the user enters, left the text after leaving the box, again the text on
  // re-entering it and stored the number in the table. For 1.234,5 the point is dropped as a
  // thousands mark and the comma gives the decimals: 1234.5.
  const struct {
    const char* typed;
    const char* left;
    const char* again;
    double stored;
  } cases[] = {{"1000", "1.000,00", "1000", 1000}, {"1.234,5", "1.234,50", "1234,5", 1234.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    w->SSTab1->setTab(1);
    settle();
    Q_EMIT w->SSTab1->tabBarDoubleClicked(1);
    ASSERT_EQ(w->Bloccato, -1);
    ui::MaskEdBox* price = w->priceBox[0];
    // Makes sure the first price box is bound to the base price before anything is typed, since
    // the binding changes with the view and the page.
    ASSERT_EQ(ui::DataField(price), QStringLiteral("PREZZ_VEN1"));
    testsupport::focusAndType(price, QString::fromLatin1(c.typed));
    QTest::keyClick(price, Qt::Key_Tab);
    settle();
    EXPECT_EQ(price->text(), QLatin1String(c.left));
    // On re-entry the formatted text must give way to the plain one without thousands points,
    // ready for editing.
    price->setFocus();
    settle();
    EXPECT_EQ(price->text(), QLatin1String(c.again));
    // The box is left a second time without a change, so the save also proves that formatting and
    // unformatting did not alter the amount.
    QTest::keyClick(price, Qt::Key_Tab);
    settle();
    w->SSTab1->setTab(0);
    settle();
    QSqlQuery q =
        articoli->exec(QStringLiteral("SELECT PREZZ_VEN1 FROM tbArticoli WHERE NUMERO = ?"), {n});
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), c.stored);
  }
  s.IsoPaese = country;
}

// The alternative code belongs to A1 alone, so seeing ALTA1 in the dialog shows that it opened on
// the card's article and not on another row.
TEST_P(ArticleWindowTest, VariantsWindowOpensOnTheCardsArticle) {
  const qlonglong n = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  addArticle(QStringLiteral("B1"), QStringLiteral("SECONDO"));
  articoli->Execute(
      QStringLiteral("INSERT INTO tbCodAlt (NUMERO, CODICE_CF, CODALT) VALUES (?, 1, 'ALTA1')"),
      {n});
  ASSERT_NE(open(), nullptr);
  moveTo(QStringLiteral("A1"));
  w->SSTab1->setTab(1);
  settle();
  bool shown = false;
  // ApriCodVari does not return while its dialog is open, so the checks are queued first and run
  // inside the dialog's own event loop. Queued after the call, they would come too late.
  QTimer::singleShot(0, [&] {
    auto* modal = qobject_cast<pickers::frmSeekCV*>(QApplication::activeModalWidget());
    ASSERT_NE(modal, nullptr);
    pickers::frmSeekCV& cv = *modal;
    // An assertion in the lambda leaves only the lambda; this flag lets the test fail if the
    // dialog was not found.
    shown = true;
    EXPECT_EQ(ui::Tag(&cv), QStringLiteral("Codici Vari"));
    EXPECT_EQ(core::formAperti().find(QStringLiteral("Duecento")), &cv);
    EXPECT_EQ(testsupport::listed(cv.DatCodA, "CODALT"), QStringList{QStringLiteral("ALTA1")});
    // The card is in view mode: the codes cannot be changed there.
    EXPECT_FALSE(cv.tool(QStringLiteral("Elimina Codice"))->enabled());
    // The dialog must be closed from in here, or ApriCodVari would keep the test waiting.
    cv.tool(QStringLiteral("Uscita"))->click();
  });
  w->ApriCodVari();
  EXPECT_TRUE(shown);
}

// Double-clicking the goods group asks for confirmation and then empties the group's code and name
// together with both accounts, PCPARTA and PCPARTV, which would otherwise stay behind without
// their group.
TEST_P(ArticleWindowTest, ClearingTheGoodsGroupClearsBothCounterAccounts) {
  const qlonglong n = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  set(n, QStringLiteral("PCPARTA"), 600100);
  set(n, QStringLiteral("PCPARTV"), 700100);
  set(n, QStringLiteral("CODICE_MRC"), 4);
  set(n, QStringLiteral("CODICE_MRC1"), QStringLiteral("FERRAMENTA"));
  ASSERT_NE(open(), nullptr);
  w->SSTab1->setTab(1);
  settle();
  Q_EMIT w->SSTab1->tabBarDoubleClicked(1);
  // The answer has to be queued before the double click, which raises the question at once.
  ui::Dialogs::queueAnswer(ui::vbYes);
  QTest::mouseDClick(w->Text3, Qt::LeftButton);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(182)});
  w->SSTab1->setTab(0);
  settle();
  // COALESCE lets the accounts count as cleared whether the save leaves NULL or 0 in them. No
  // WHERE is needed with a single article.
  QSqlQuery q =
      articoli->exec(QStringLiteral("SELECT COALESCE(PCPARTA, 0), COALESCE(PCPARTV, 0), "
                                    "CODICE_MRC, CODICE_MRC1 FROM tbArticoli"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 0);
  EXPECT_EQ(q.value(1).toInt(), 0);
  EXPECT_EQ(q.value(2).toInt(), 0);
  EXPECT_TRUE(q.value(3).toString().trimmed().isEmpty());
}

// Covers the keys that must do nothing on a card in edit mode, then an unload that takes place
// with the lock still held.
TEST_P(ArticleWindowTest, KeysOnTheCardAndTheUnloadReleaseTheLock) {
  const qlonglong n = addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  ASSERT_NE(open(), nullptr);
  w->SSTab1->setTab(1);
  settle();
  Q_EMIT w->SSTab1->tabBarDoubleClicked(1);
  ASSERT_EQ(w->Bloccato, -1);
  // F4 creates nothing on the card; Esc with the list tab closed stays there.
  QTest::keyClick(w, Qt::Key_F4);
  EXPECT_EQ(count(QStringLiteral("tbArticoli")), 1);
  // With the list tab disabled, Esc has no page to go back to and must leave the card, and its
  // edit, as they are.
  w->SSTab1->setTabEnabled(0, false);
  QTest::keyClick(w, Qt::Key_Escape);
  EXPECT_EQ(w->SSTab1->Tab(), 1);
  w->SSTab1->setTabEnabled(0, true);
  // Closing the window with the lock held gives the article up.
  w->Form_Unload();
  // Bloccato is the window's own view of the lock; the second connection below confirms it in the
  // database.
  EXPECT_EQ(w->Bloccato, 0);
  EXPECT_TRUE(articlesTool()->enabled());
  db::ConnectionInfo info = db::ConnectionInfo::parse(
      inst->connectionString(core::session().PathDitta + QStringLiteral("ARTICOLI.mdf")));
  info.applicationName = QStringLiteral("Zumel/ANNA@WS-B");
  other = db::Connection::create();
  other->Open(info.toString());
  db::RecordsetPtr locked;
  int flag = 0;
  // The result 0 means that ANNA obtained the row the window had locked, so the unload released
  // it.
  EXPECT_EQ(
      core::BlockRdAdoXX(
          other, locked,
          QStringLiteral("SELECT * FROM tbArticoli WHERE NUMERO = ") + QString::number(n), flag),
      0);
  db::RecordsetPtr none;
  core::SBlockRdAdoXX(0, none, locked, QString(), flag);
}

// The export is read back from disk and searched for the descriptions alone, which leaves the
// layout of the page free to change.
TEST_P(ArticleWindowTest, HtmlExportListsTheArticlesOfTheList) {
  addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"), 3);
  addArticle(QStringLiteral("B1"), QStringLiteral("SECONDO"));
  ASSERT_NE(open(), nullptr);
  ui::Dialogs::queueAnswer(ui::vbYes);  // into the documents folder
  w->tool(QStringLiteral("Exp. Html"))->click();
  settle();
  QFile page(
      platform::fs::nativePath(print::reportDocumentsFolder() + QStringLiteral("Articoli.html")));
  // If the page was not written, the messages shown by the program are printed, as they are likely
  // to tell why.
  ASSERT_TRUE(page.open(QIODevice::ReadOnly))
      << boxTexts().join(QStringLiteral(" | ")).toStdString();
  const QString html = QString::fromUtf8(page.readAll());
  EXPECT_TRUE(html.contains(QLatin1String("PRIMO")));
  EXPECT_TRUE(html.contains(QLatin1String("SECONDO")));
}

// BLUE in the dialog's field finds "BLUE CAR" but not "RED BLUE": unlike the word search on the
// list, this condition matches from the start of the description.
TEST_P(ArticleWindowTest, SearchConditionsFilterTheList) {
  addArticle(QStringLiteral("X1"), QStringLiteral("BLUE CAR"));
  addArticle(QStringLiteral("X2"), QStringLiteral("RED BLUE"));
  ASSERT_NE(open(), nullptr);
  bool shown = false;
  // Queued before the click, because the tool opens a modal dialog and the click returns after it
  // has closed.
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<pickers::frmSqlA*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    shown = true;
    EXPECT_EQ(core::formAperti().find(QStringLiteral("Duecentouno")), dlg);
    EXPECT_EQ(dlg->windowTitle(), core::DizionMsg(1220));
    dlg->MaskEdBox5->setText(QStringLiteral("BLUE"));
    // Called in place of pressing the dialog's button; it applies the condition and closes the
    // dialog, as the last check on the open windows confirms.
    dlg->ElabCondizioni();
  });
  w->tool(QStringLiteral("Ricerca"))->click();
  settle();
  EXPECT_TRUE(shown);
  EXPECT_EQ(listed(), QStringList{QStringLiteral("X1")});
  EXPECT_FALSE(core::formAperti().contains(QStringLiteral("Duecentouno")));
}

// ---- Creation, duplication and deletion ------------------------------------------------------

TEST_P(ArticleWindowTest, CreateAndDeleteRefuseAnotherDepositThanTheMainOne) {
  addDeposit(2, QStringLiteral("Secondo"));
  addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"), 0, {{QStringLiteral("2"), 0}});
  ASSERT_NE(open(), nullptr);
  // Index 1 is deposit 2, the first one after the main deposit.
  chooseDeposit(1);
  // Both tools must stop with the same message 186 before they touch a table, hence the counts
  // after the loop.
  for (const char* name : {"Crea", "Cancella"}) {
    SCOPED_TRACE(name);
    ui::Dialogs::clearShown();
    w->tool(QString::fromLatin1(name))->click();
    settle();
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(186)});
  }
  EXPECT_EQ(count(QStringLiteral("tbArticoli")), 1);
  EXPECT_EQ(count(QStringLiteral("tbArt2")), 1);
}

// The placeholder code is NUOVO followed by the article's number, so article 1 gets NUOVO1. The
// unit comes from the session, and the reorder quantity and the factor start at 1.
TEST_P(ArticleWindowTest, CreationWritesTheArticleWithAStockRowPerDepositAndEditsItsCard) {
  addDeposit(2, QStringLiteral("Secondo"));
  core::session().UmArt = QStringLiteral("PZ");
  ASSERT_NE(open(), nullptr);
  w->tool(QStringLiteral("Crea"))->click();
  settle();
  ASSERT_EQ(count(QStringLiteral("tbArticoli")), 1);
  QSqlQuery q = articoli->exec(QStringLiteral(
      "SELECT NUMERO, CODICE, QUANT_RIOR, UNITA_MIS1, FATTMOLTP, VALUTA FROM tbArticoli"));
  ASSERT_TRUE(q.next());
  const qlonglong n = q.value(0).toLongLong();
  EXPECT_EQ(q.value(1).toString(), QStringLiteral("NUOVO") + QString::number(n));
  EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 1.0);
  EXPECT_EQ(q.value(3).toString().trimmed(), QStringLiteral("PZ"));
  EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 1.0);
  // Both deposits get their stock row at once, since the list of a deposit is joined with its own
  // stock table.
  EXPECT_EQ(count(QStringLiteral("tbArt")), 1);
  EXPECT_EQ(count(QStringLiteral("tbArt2")), 1);
  EXPECT_EQ(w->SSTab1->Tab(), 1);
  EXPECT_EQ(w->SSTab1->TabCaption(1), core::session().CapScheda);
  // A new article goes straight into edit mode: the lock is already held and the code box is open
  // for the real code.
  EXPECT_EQ(w->Bloccato, -1);
  EXPECT_TRUE(w->MaskEdBox36->isEnabled());
}

// Length 10 leaves 5 places after NUOVO, and the number fills them with leading zeros: article 1
// becomes NUOVO00001.
TEST_P(ArticleWindowTest, AutomaticCodeTakesTheChosenLength) {
  ASSERT_NE(open(), nullptr);
  w->MaskEdBox2->setText(QStringLiteral("10"));
  // The length box is made visible as well as filled, as it would be for a user who had chosen a
  // length.
  w->MaskEdBox2->show();
  w->tool(QStringLiteral("Crea"))->click();
  settle();
  QSqlQuery q = articoli->exec(QStringLiteral("SELECT NUMERO, CODICE FROM tbArticoli"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(
      q.value(1).toString(),
      QStringLiteral("NUOVO") + QString::number(q.value(0).toLongLong()).rightJustified(5, u'0'));
}

// A trigger makes the insert into the second deposit's table fail after the first steps of the
// creation have gone through. The article and its main stock row must then be gone as well, or a
// half-made article would remain.
TEST_P(ArticleWindowTest, FailureOnTheSecondDepositLeavesNoArticle) {
  addDeposit(2, QStringLiteral("Secondo"));
  // SQLite can raise the error in the trigger body, while PostgreSQL needs a function for it.
  // PostgreSQL folds unquoted names to lower case, hence tbart2.
  if (GetParam() == Backend::SQLite) {
    articoli->Execute(
        QStringLiteral("CREATE TRIGGER noStock BEFORE INSERT ON tbArt2 BEGIN SELECT RAISE(ABORT, "
                       "'no stock'); END"));
  } else {
    articoli->Execute(
        QStringLiteral("CREATE FUNCTION nostock() RETURNS trigger AS $$ BEGIN RAISE "
                       "EXCEPTION 'no stock'; END $$ LANGUAGE plpgsql"));
    articoli->Execute(QStringLiteral(
        "CREATE TRIGGER nostock BEFORE INSERT ON tbart2 FOR EACH ROW EXECUTE FUNCTION nostock()"));
  }
  ASSERT_NE(open(), nullptr);
  w->tool(QStringLiteral("Crea"))->click();
  settle();
  ASSERT_FALSE(boxTexts().isEmpty());
  EXPECT_TRUE(boxTexts().back().contains(QLatin1String("Recordsets Warehouse")))
      << boxTexts().back().toStdString();
  EXPECT_EQ(count(QStringLiteral("tbArticoli")), 0);
  EXPECT_EQ(count(QStringLiteral("tbArt")), 0);
}

// The copy takes over the article's own columns and its language rows. Alternative codes stay with
// the original, and the copy's stock row starts at 0 although the original has 3 in that deposit.
TEST_P(ArticleWindowTest, DuplicationCopiesTheRowAndItsLanguagesOnly) {
  addDeposit(2, QStringLiteral("Secondo"));
  const qlonglong n =
      addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"), 7, {{QStringLiteral("2"), 3}});
  set(n, QStringLiteral("PREZZ_VEN10"), 12.5);
  articoli->Execute(QStringLiteral("INSERT INTO tbLingArt (NUMERO, LINGUA, DESCRIZIONE) VALUES (?, "
                                   "'EN', 'FIRST')"),
                    {n});
  articoli->Execute(
      QStringLiteral("INSERT INTO tbCodAlt (NUMERO, CODICE_CF, CODALT) VALUES (?, 1, 'ALT')"), {n});
  ASSERT_NE(open(), nullptr);
  ui::Dialogs::queueAnswer(ui::vbYes);
  w->tool(QStringLiteral("Duplica"))->click();
  settle();
  // With two articles in the table, the one whose number is not n must be the copy.
  QSqlQuery q = articoli->exec(
      QStringLiteral(
          "SELECT NUMERO, CODICE, DESCRIZION, PREZZ_VEN10 FROM tbArticoli WHERE NUMERO <> ?"),
      {n});
  ASSERT_TRUE(q.next()) << boxTexts().join(QStringLiteral(" | ")).toStdString();
  const qlonglong copy = q.value(0).toLongLong();
  EXPECT_EQ(q.value(1).toString(), QStringLiteral("NUOVO") + QString::number(n + 1));
  EXPECT_EQ(q.value(2).toString().trimmed(), QStringLiteral("PRIMO"));
  EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 12.5);
  // count() gets the condition along with the table name, so one helper serves whole tables and
  // single articles.
  EXPECT_EQ(count(QStringLiteral("tbLingArt WHERE NUMERO = ") + QString::number(copy)), 1);
  EXPECT_EQ(count(QStringLiteral("tbCodAlt WHERE NUMERO = ") + QString::number(copy)), 0);
  EXPECT_EQ(count(QStringLiteral("tbArt2 WHERE NUMERO = ") + QString::number(copy)), 1);
  EXPECT_EQ(
      count(QStringLiteral("tbArt2 WHERE QUANTITA <> 0 AND NUMERO = ") + QString::number(copy)), 0);
}

// A row in the lot table is enough to refuse, even with quantity 0, and so is being a component in
// tbDistt. Each reason has its own message.
TEST_P(ArticleWindowTest, DeletionRefusesLotsAndBillComponents) {
  addDeposit(2, QStringLiteral("Secondo"));
  const qlonglong lot =
      addArticle(QStringLiteral("A1"), QStringLiteral("LOTTO"), 0, {{QStringLiteral("2"), 0}});
  const qlonglong part =
      addArticle(QStringLiteral("B1"), QStringLiteral("PARTE"), 0, {{QStringLiteral("2"), 0}});
  articoli->Execute(QStringLiteral("INSERT INTO tbSituaz2 (NUMERO, QUANTITA) VALUES (?, 0)"),
                    {lot});
  articoli->Execute(QStringLiteral("INSERT INTO tbDistt (NUMERO, NUMERO1) VALUES (99, ?)"), {part});
  ASSERT_NE(open(), nullptr);
  const struct {
    const char* code;
    int message;
  } cases[] = {{"A1", 188}, {"B1", 189}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    moveTo(QString::fromLatin1(c.code));
    ui::Dialogs::clearShown();
    w->tool(QStringLiteral("Cancella"))->click();
    settle();
    // No answer is queued and exactly one box is expected: the refusal has to come in place of the
    // confirmation question.
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(c.message)});
  }
  EXPECT_EQ(count(QStringLiteral("tbArticoli")), 2);
}

// The copy would be named after the next number, so the second article is given that very code
// beforehand: with second = 2 the taken code is NUOVO3.
TEST_P(ArticleWindowTest, DuplicationRefusesACodeAnotherArticleHas) {
  addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  const qlonglong second = addArticle(QStringLiteral("TEMP"), QStringLiteral("SECONDO"));
  const QString taken = QStringLiteral("NUOVO") + QString::number(second + 1);
  set(second, QStringLiteral("CODICE"), taken);
  ASSERT_NE(open(), nullptr);
  ui::Dialogs::queueAnswer(ui::vbYes);
  w->tool(QStringLiteral("Duplica"))->click();
  settle();
  // Box 0 is the question answered with Yes and box 1 the refusal. value() gives an empty string
  // if there is no second box, so the check fails instead of crashing.
  EXPECT_EQ(boxTexts().value(1),
            core::DizionMsg(190) + QLatin1Char(' ') + taken + QLatin1Char('!'));
  EXPECT_EQ(count(QStringLiteral("tbArticoli")), 2);
}

// The handler is called directly, without moving the focus. A length of 20 is reported and then
// replaced by the maximum of 15, not merely refused.
TEST_P(ArticleWindowTest, CodeLengthAboveFifteenGives276) {
  ASSERT_NE(open(), nullptr);
  w->MaskEdBox2->setText(QStringLiteral("20"));
  w->MaskEdBox2_LostFocus();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(276) + QStringLiteral(" (Max. 15)!")});
  EXPECT_EQ(w->MaskEdBox2->text().trimmed(), QStringLiteral("15"));
}

// Deletion has to reach many tables, the production database and the picture folder, so this
// fixture builds an article present in all dependent tables and counts what is left of it. Tests
// that use richArticle() must call addDeposit(2) first, because it writes a stock row for that
// deposit.
class ArticleDeletionTest : public ArticleWindowTest {
 protected:
  // An article with a row in every dependent table, its picture and notes files.
  qlonglong richArticle(const QString& code) {
    const qlonglong n = addArticle(code, QStringLiteral("RICCO"), 0, {{QStringLiteral("2"), 0}});
    set(n, QStringLiteral("IMMAGINE"), QStringLiteral(".JPG"));
    for (const char* table :
         {"tbArtForn", "tbLingArt", "tbListP", "tbVarianti", "tbCodAlt", "tbCodici"})
      articoli->Execute(QStringLiteral("INSERT INTO ") + QLatin1String(table) +
                            QStringLiteral(" (NUMERO) VALUES (?)"),
                        {n});
    // Documents are tied to the article by the pair TIPOSQL 'A' and NUMERO_DOC, not by a NUMERO
    // column.
    articoli->Execute(QStringLiteral("INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC) VALUES ('A', ?)"),
                      {n});
    return n;
  }
  // Also creates the folder, so a test can write files into it on a new installation.
  QString folder() const {
    const QString native = platform::fs::nativePath(articles::pictureFolder());
    QDir().mkpath(native);
    return native;
  }
  void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  // Adds up the article's rows over all these tables: 0 means nothing was left behind, and an
  // unchanged total that nothing was deleted. tbDocc is counted apart because its key column has
  // another name.
  int rowsOf(qlonglong n) {
    int total = 0;
    for (const char* table : {"tbArticoli", "tbArtForn", "tbLingArt", "tbListP", "tbVarianti",
                              "tbCodAlt", "tbCodici", "tbArt", "tbArt2"})
      total +=
          count(QLatin1String(table) + QStringLiteral(" WHERE NUMERO = ") + QString::number(n));
    return total + count(QStringLiteral("tbDocc WHERE NUMERO_DOC = ") + QString::number(n));
  }
  // Selects the article in the list and deletes it with Yes as the answer. Older messages are
  // cleared first, so what boxTexts() gives afterwards belongs to this deletion.
  void remove(const QString& code) {
    moveTo(code);
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbYes);
    w->tool(QStringLiteral("Cancella"))->click();
    settle();
  }
};

TEST_P(ArticleDeletionTest, DeletionRemovesEveryRowAndTheArticlesFiles) {
  addDeposit(2, QStringLiteral("Secondo"));
  const qlonglong n = richArticle(QStringLiteral("R1"));
  // A second article with its own production sheet shows that the deletion is limited to the
  // chosen one.
  const qlonglong kept = addArticle(QStringLiteral("K1"), QStringLiteral("ALTRO"));
  touch(folder() + QStringLiteral("/R1.JPG"));
  // The notes file is written in lower case although the code is R1, so the deletion must find it
  // whatever its case.
  touch(folder() + QStringLiteral("/r1.txt"));
  // Its production sheet with a row, and another article's sheet that stays.
  core::session().ProdAttiva = true;
  auto produz = inst->open(core::session().PathDitta + QStringLiteral("PRODUZ.mdf"));
  for (const qlonglong article : {n, kept})
    produz->Execute(QStringLiteral("INSERT INTO tbSdPrd (NUMERO) VALUES (?)"), {article});
  // Copies the number of each sheet into a detail row, which gives both sheets one detail.
  produz->Execute(
      QStringLiteral("INSERT INTO tbSdPrdd (NUMERO_DOC) SELECT NUMERO_DOC FROM tbSdPrd"));
  ASSERT_NE(open(), nullptr);
  remove(QStringLiteral("R1"));
  EXPECT_EQ(rowsOf(n), 0) << boxTexts().join(QStringLiteral(" | ")).toStdString();
  // Returns -1 when the query yields no row, so a failed query cannot pass for a count of 0.
  auto countIn = [&](const QString& sql) {
    QSqlQuery q = produz->exec(sql);
    return q.next() ? q.value(0).toInt() : -1;
  };
  // One sheet of the two is left, and the next check makes sure that it is the kept article's.
  EXPECT_EQ(countIn(QStringLiteral("SELECT COUNT(*) FROM tbSdPrd")), 1);
  EXPECT_EQ(countIn(QStringLiteral("SELECT COUNT(*) FROM tbSdPrd WHERE NUMERO = ") +
                    QString::number(kept)),
            1);
  EXPECT_EQ(countIn(QStringLiteral("SELECT COUNT(*) FROM tbSdPrdd")), 1);
  produz->Close();
  // The session is shared, so the production module is switched off again before the test ends.
  core::session().ProdAttiva = false;
  EXPECT_EQ(count(QStringLiteral("tbArticoli WHERE NUMERO = ") + QString::number(kept)), 1);
  EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/R1.JPG")));
  EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/r1.txt")));
  EXPECT_EQ(listed(), QStringList{QStringLiteral("K1")});
}

// One dependent row locked by ANNA must stop the whole deletion. The notes file still being there
// shows that files are not removed ahead of rows that cannot be deleted.
TEST_P(ArticleDeletionTest, SupplierRowHeldElsewhereStopsItWithEveryRowAndFileKept) {
  addDeposit(2, QStringLiteral("Secondo"));
  const qlonglong n = richArticle(QStringLiteral("R1"));
  touch(folder() + QStringLiteral("/R1.TXT"));
  ASSERT_NE(open(), nullptr);
  db::ConnectionInfo info = db::ConnectionInfo::parse(
      inst->connectionString(core::session().PathDitta + QStringLiteral("ARTICOLI.mdf")));
  info.applicationName = QStringLiteral("Zumel/ANNA@WS-B");
  other = db::Connection::create();
  other->Open(info.toString());
  db::RecordsetPtr held;
  int flag = 0;
  ASSERT_EQ(
      core::BlockRdAdoXX(
          other, held,
          QStringLiteral("SELECT * FROM tbArtForn WHERE NUMERO = ") + QString::number(n), flag),
      0);
  // Counted with the foreign lock already in place, just before the attempt, so any difference
  // comes from the deletion.
  const int before = rowsOf(n);
  remove(QStringLiteral("R1"));
  ASSERT_FALSE(boxTexts().isEmpty());
  EXPECT_TRUE(boxTexts().back().contains(QLatin1String("ANNA"))) << boxTexts().back().toStdString();
  EXPECT_EQ(rowsOf(n), before);
  EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("/R1.TXT")));
  db::RecordsetPtr none;
  core::SBlockRdAdoXX(0, none, held, QString(), flag);
}

// The click is made here and not through remove(), which would answer Yes. After No, the article
// must be free for another workstation at once.
TEST_P(ArticleDeletionTest, NoToTheQuestionChangesNothingAndHoldsNoLock) {
  addDeposit(2, QStringLiteral("Secondo"));
  const qlonglong n = richArticle(QStringLiteral("R1"));
  ASSERT_NE(open(), nullptr);
  const int before = rowsOf(n);
  moveTo(QStringLiteral("R1"));
  ui::Dialogs::queueAnswer(ui::vbNo);
  w->tool(QStringLiteral("Cancella"))->click();
  settle();
  EXPECT_EQ(rowsOf(n), before);
  db::ConnectionInfo info = db::ConnectionInfo::parse(
      inst->connectionString(core::session().PathDitta + QStringLiteral("ARTICOLI.mdf")));
  info.applicationName = QStringLiteral("Zumel/ANNA@WS-B");
  other = db::Connection::create();
  other->Open(info.toString());
  db::RecordsetPtr locked;
  int flag = 0;
  // The result 0 shows that a lock taken for the question, if there was one, was given back.
  EXPECT_EQ(
      core::BlockRdAdoXX(
          other, locked,
          QStringLiteral("SELECT * FROM tbArticoli WHERE NUMERO = ") + QString::number(n), flag),
      0);
  db::RecordsetPtr none;
  core::SBlockRdAdoXX(0, none, locked, QString(), flag);
}

// A code may contain path parts: "../X" joined to the folder would point to X.TXT one level above
// it. The article itself is deleted as usual, but that file must survive.
TEST_P(ArticleDeletionTest, CodeLeavingThePictureFolderDeletesNothingOutsideIt) {
  const QString outside = folder() + QStringLiteral("/../X.TXT");
  touch(outside);
  const qlonglong n = addArticle(QStringLiteral("../X"), QStringLiteral("FUORI"));
  ASSERT_NE(open(), nullptr);
  remove(QStringLiteral("../X"));
  EXPECT_EQ(count(QStringLiteral("tbArticoli WHERE NUMERO = ") + QString::number(n)), 0);
  EXPECT_TRUE(QFile::exists(outside));
}

// A code owned by A1 gives 159 and the bare word NUOVO gives 183. Both times the box falls back to
// the placeholder with the article's own number, NUOVO2, as B1 is the second article created.
TEST_P(ArticleWindowTest, CardCodeOfAnotherArticleGives159AndANewPlaceholder) {
  addArticle(QStringLiteral("A1"), QStringLiteral("PRIMO"));
  addArticle(QStringLiteral("B1"), QStringLiteral("SECONDO"));
  ASSERT_NE(open(), nullptr);
  moveTo(QStringLiteral("B1"));
  w->SSTab1->setTab(1);
  settle();
  Q_EMIT w->SSTab1->tabBarDoubleClicked(1);
  // The code box is enabled by the test itself, so the check does not depend on when the card
  // allows a code to be changed.
  w->MaskEdBox36->setEnabled(true);
  const struct {
    const char* typed;
    int message;
  } cases[] = {{"A1", 159}, {"NUOVO", 183}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ui::Dialogs::clearShown();
    testsupport::type(w->MaskEdBox36, QString::fromLatin1(c.typed));
    testsupport::leave(w->MaskEdBox36);
    settle();
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(c.message)});
    EXPECT_EQ(w->MaskEdBox36->text().trimmed(), QStringLiteral("NUOVO2"));
  }
}

// A derived fixture is a test suite of its own and needs its own instantiation; the one for
// ArticleWindowTest does not cover it.
ZUMEL_BOTH_BACKENDS(ArticleDeletionTest);

ZUMEL_BOTH_BACKENDS(ArticleWindowTest);

}  // namespace
