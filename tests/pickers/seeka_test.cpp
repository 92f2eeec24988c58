// SeekA on both backends, through the program's selection window on real calling windows: the
// deposit's stock table and suffix, the last-sale-prices tool, the alternative codes, the
// search dialogs, a typed text with an apostrophe, a taken "Cento", and the rows moved to the
// newest line.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "platform/ui/maskedbox.h"
#include "tests/pickers/seeka_fixture.h"

namespace {

using pickers::SelectionWindow;
namespace db = platform::db;

// The documents, the article database and helpers such as `openDocument` and `listed` come from
// the base fixture; this class adds only the play that looks and cancels.
class SeekATest : public seekatest::SeekAFixture {
 protected:
  // Plays SeekA: `look` runs on the shown window, which is then cancelled.
  void playSeekA(QWidget* caller, const QString& code,
                 const std::function<void(SelectionWindow&)>& look,
                 const pickers::SeekACondition& list = {},
                 const pickers::SeekACondition& alt = {}) {
    // The expectations of a test sit inside `look`, so a window that did not open would let the
    // test pass without checking anything; this flag turns that into a failure.
    bool shown = false;
    seekatest::whenSelectionShown([&](SelectionWindow& w) {
      shown = true;
      look(w);
      w.cancel();
    });
    pickers::SeekA(caller, code, code, list, alt);
    EXPECT_TRUE(shown) << "no selection window shown";
  }
};

struct DepositCase {
  const char* name;
  QVariant deposito;
  const char* suffix;
  QStringList codes;
  int firstQuantity;  // QUANTITA of the first article listed
};

TEST_P(SeekATest, TheDepositChoosesTheStockTable) {
  // Deposit 0 and a null deposit must both give the empty suffix and the full list, with quantity
  // 10 on A1. Deposit 2 gives suffix "3" and only A1 and B2, with 100 on A1, so both the rows and
  // the quantity show which table was read.
  const DepositCase cases[] = {
      {"MainDeposit", 0, "", {"A1", "C3", "B2", "D4"}, 10},
      {"NoDeposit", QVariant(), "", {"A1", "C3", "B2", "D4"}, 10},
      {"DepositTwo", 2, "3", {"A1", "B2"}, 100},
  };
  for (const DepositCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto& order = openDocument("Sei", {{"DEPOSITO", c.deposito}});
    playSeekA(&order, "6", [&](SelectionWindow& w) {
      EXPECT_EQ(w.vrf8->text(), c.suffix);
      EXPECT_EQ(listed(w), c.codes);
      EXPECT_EQ(w.DatSeekA->recordset()->field("QUANTITA").toDouble(), c.firstQuantity);
      EXPECT_EQ(w.vrf->text(), "6");
      EXPECT_EQ(w.vrf4->text(), "D");
    });
    // The next round opens the same key again, so this round's window goes first; `order` must not
    // be used below this line.
    callers.clear();
  }
}

struct LastSaleCase {
  const char* name;
  const char* key;
  const char* code;
  int customer;
  int ultvend;
  bool enabled;
};

TEST_P(SeekATest, OnlyCustomerDocumentsHandTheCustomerToLastSalePrices) {
  // The second case differs from the first only in ULTVEND 0; the third has ULTVEND 1 but customer
  // 0; the fourth has both, on a supplier order. Only the first may enable the tool and pass 12 in
  // `vrf7`; the others leave it empty.
  const LastSaleCase cases[] = {
      {"CustomerOrder", "Sei", "6", 12, 1, true},
      {"CustomerOrderWithoutLastSales", "Sei", "6", 12, 0, false},
      {"QuoteWithoutCustomer", "Cinque", "5", 0, 1, false},
      {"SupplierOrder", "Sette", "7", 12, 1, false},
  };
  for (const LastSaleCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto& doc = openDocument(c.key, {{"CODICE_CF", c.customer}, {"ULTVEND", c.ultvend}});
    playSeekA(&doc, c.code, [&](SelectionWindow& w) {
      EXPECT_EQ(w.tool(pickers::kToolUltimiPVend).enabled(), c.enabled);
      EXPECT_EQ(w.vrf7->text(), c.enabled ? QString::number(c.customer) : QString());
    });
    callers.clear();
  }
}

struct AltCase {
  const char* name;
  const char* typed;
  const char* causal;
  QStringList codes;
};

TEST_P(SeekATest, AnAlternativeCodeFoundOpensItsArticleOnly) {
  // ALT-2 stands on two articles, for customer 12 on article 2 and for party 99 on article 3, so
  // finding B2 alone proves that the customer counts in the search.
  articoli->Execute(
      "INSERT INTO tbCodAlt (NUMERO, CODICE_CF, NOMINATIVO, CODALT) VALUES (2, 12, 'D''ANGELO', "
      "'ALT-2'), (3, 99, 'OTHER', 'ALT-2')");
  // The first case types the code in lower case and must still find ALT-2. A code that is not
  // found, or a causal of "C", opens the whole list instead of an empty one.
  const AltCase cases[] = {
      {"FoundForTheCustomer", "alt-2", "P", {"B2"}},
      {"NotFound", "ALT-9", "P", {"A1", "C3", "B2", "D4"}},
      {"CausalWithoutAlternativeCodes", "ALT-2", "C", {"A1", "C3", "B2", "D4"}},
  };
  for (const AltCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto& quote = openDocument("Cinque", {{"CODICE_CF", 12}, {"TIPO_CAUS", c.causal}});
    playSeekA(
        &quote, "5", [&](SelectionWindow& w) { EXPECT_EQ(listed(w), c.codes); }, {},
        pickers::seekACondition("CODALT", c.typed, 12));
    callers.clear();
  }
}

TEST_P(SeekATest, ATypedTextWithAnApostropheFiltersTheList) {
  auto& order = openDocument("Sei", {});
  playSeekA(
      &order, "6", [](SelectionWindow& w) { EXPECT_EQ(listed(w), QStringList({"C3"})); },
      pickers::seekACondition("DESCRIZION", "D'AN", 0));
  playSeekA(
      &order, "6", [](SelectionWindow& w) { EXPECT_EQ(listed(w), QStringList({"B2"})); },
      pickers::seekACondition("CODICE1", "xb", 0));
}

TEST_P(SeekATest, FastOpenListsNothingUntilTheUserSearches) {
  // Both session flags are set before the window opens. Without a condition the list must then
  // stay empty, while the same launch with "A" on CODICE lists A1 at once.
  core::session().FastExe = true;
  core::session().QrySel = true;
  auto& order = openDocument("Sei", {});
  playSeekA(&order, "6", [](SelectionWindow& w) { EXPECT_TRUE(listed(w).isEmpty()); });
  playSeekA(
      &order, "6", [](SelectionWindow& w) { EXPECT_EQ(listed(w), QStringList({"A1"})); },
      pickers::seekACondition("CODICE", "A", 0));
}

TEST_P(SeekATest, SearchDialogsPickWithoutQuantity) {
  for (const char* code : {"55", "606"}) {
    SCOPED_TRACE(code);
    playSeekA(nullptr, code, [](SelectionWindow& w) {
      EXPECT_FALSE(w.MaskEdBox1->isEnabled());
      EXPECT_TRUE(w.Cmd1->isEnabled());
      EXPECT_TRUE(w.MaskEdBoxDT->isHidden());
      EXPECT_EQ(listed(w).size(), 4);
    });
  }
}

TEST_P(SeekATest, ATakenCentoShowsTheStepAndNothing) {
  // "Cento" is the name the selection window registers under, so holding it with another widget
  // makes the opening fail.
  QWidget other;
  core::formAperti().Add(&other, "Cento");
  auto& order = openDocument("Sei", {});
  // Called directly, because `playSeekA` would report the missing window as a failure.
  pickers::SeekA(&order, "6", "6");
  QCoreApplication::processEvents();
  ASSERT_FALSE(boxes().empty());
  EXPECT_TRUE(boxes().back().text.contains("Sect. SeekA() - Form opening ..."))
      << boxes().back().text.toStdString();
  EXPECT_EQ(core::formAperti().find("Cento"), &other);
  // allWidgets also returns hidden widgets, so a window that was built but not shown would be
  // counted too.
  int left = 0;
  for (QWidget* w : QApplication::allWidgets())
    if (qobject_cast<SelectionWindow*>(w)) ++left;
  EXPECT_EQ(left, 0) << "the launcher discarded its window";
  // `other` is a local, so the registry must drop its pointer before the widget is destroyed at
  // the end of the test.
  core::formAperti().discard("Cento");
}

TEST_P(SeekATest, AConfirmedLineLeavesTheRowsOnTheNewest) {
  auto& order = openDocument("Sei", {{"RICARSCON", 1}}, 3);
  pickers::PickOutcome outcome = pickers::PickOutcome::Cancelled;
  seekatest::whenSelectionShown([&](SelectionWindow& w) {
    EXPECT_EQ(core::formAperti().find("Cento"), &w);
    EXPECT_FALSE(w.Label8->isHidden()) << "markup documents show the second discount";
    w.confirm();
    outcome = w.outcome();
  });
  // Standing on the first of the three rows beforehand makes the move to the newest row visible.
  order.row("DatMovv").MoveFirst();
  order.dat("DatMovv")->setTag("1");
  pickers::SeekA(&order, "6", "6");
  EXPECT_EQ(outcome, pickers::PickOutcome::Delivered) << boxTexts().join("|").toStdString();
  // The confirmed line is written as the document's newest row, and the rows stand on it.
  EXPECT_EQ(order.row("DatMovv").field("CODICE").toString(), "A1");
  EXPECT_FALSE(core::formAperti().contains("Cento")) << "the window left the registry";
}

// The list shows its first rows and reads the rest while the window is idle: the tables the
// launcher opens empty after it must not make it read every row before the show.
TEST_P(SeekATest, TheListShowsBeforeItsLastRowsAreRead) {
  // Numbers 5 to 20000 make 19,996 articles, which with the four of the fixture give the 20,000
  // rows counted below. A1 must still be the first row listed.
  articoli->Execute(
      "WITH RECURSIVE n(i) AS (SELECT 5 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
      "INSERT INTO tbArticoli (NUMERO, CODICE, DESCRIZION) SELECT i, 'Z' || i, 'ZETA ' || i "
      "FROM n");
  articoli->Execute(
      "INSERT INTO tbArt (NUMERO, QUANTITA) SELECT NUMERO, 1 FROM tbArticoli WHERE NUMERO > 4");
  struct OpenCase {
    const char* name;
    const char* key;
    const char* code;
    int findA;
    bool tracOrd;
  };
  const OpenCase cases[] = {
      {"CustomerOrderWithVariantSearch", "Sei", "6", 4, false},
      {"TracedSupplierOrder", "Sette", "7", 2, true},
      {"SearchDialog", nullptr, "55", 2, false},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    core::session().FindA = c.findA;
    core::session().TracOrd = c.tracOrd;
    QWidget* caller = c.key ? &openDocument(c.key, {}) : nullptr;
    playSeekA(caller, c.code, [](SelectionWindow& w) {
      const db::RecordsetPtr rs = w.DatSeekA->recordset();
      EXPECT_EQ(rs->field("CODICE").toString(), "A1");
      EXPECT_TRUE(rs->hasUnreadRows()) << rs->readRowCount() << " rows read";
      // The total is asked for after the unread-rows check, so that counting cannot have any
      // effect on it.
      EXPECT_EQ(rs->RecordCount(), 20000);
    });
    callers.clear();
  }
}

// TEST_P only defines the tests; they run once this line instantiates the suite.
ZUMEL_BOTH_BACKENDS(SeekATest);

}  // namespace
