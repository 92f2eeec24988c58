// The selection window's searches on both backends, through a customer order: the code and
// description fields (re-queried and moved in the loaded list), the callers' conditions, the
// composite field with variants and alternative codes, the supplier's code, the limited
// lists, and the renaming of placeholder articles checked against the whole article table.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "core/text/dizion.h"
#include "pickers/frmSqlA.h"
#include "platform/ui/controls.h"
#include "platform/ui/maskedbox.h"
#include "tests/lines/lines_fixture.h"
#include "tests/support/widgets.h"

namespace {

using lines::frmSeekA;
using testsupport::SelectionHost;
namespace db = platform::db;
namespace ui = platform::ui;

// Works on the fixture's four articles and two more, 5 and 6, whose codes and descriptions are
// picked so that a prefix or a word separates them. Searches are started by typing or by calling
// the window's handlers, and the codes then listed are compared.
class SelectionSearchTest : public linestest::LinesFixture {
 protected:
  void SetUp() override {
    LinesFixture::SetUp();
    if (IsSkipped()) return;
    // Searches re-query the database by default here; one test turns this off to search the loaded
    // list instead.
    core::session().QrySel = true;
    // 5 and 6 further articles; 6 a placeholder awaiting its code.
    for (auto [n, code, descr] : {std::tuple{5, "AB5", "VITE A TESTA ESAGONALE"},
                                  std::tuple{6, "NUOVO6", "ARTICOLO IMPORTATO"}}) {
      testsupport::insertRow(
          *articoli, "tbArticoli",
          {{"NUMERO", n}, {"CODICE", code}, {"DESCRIZION", descr}, {"DIST", "0"}, {"ASSIEME", 0}});
      testsupport::insertRow(*articoli, "tbArt", {{"NUMERO", n}, {"QUANTITA", 1}});
    }
  }
  // Runs `look` on the window of a customer order.
  void onOrder(const std::function<void(frmSeekA&)>& look, const char* code = "6") {
    // The caller's code decides which kind of document is opened. The host is closed again
    // afterwards, so a loop over cases starts each with a fresh document and window.
    SelectionHost& order = keep(SelectionHost::document(clienti, callerKey(code), {}));
    playSeekA(&order, code, look);
    hosts.clear();
  }
  // Types a code into the list's current code cell as a user does: its editor opened by a
  // click (F2 is the window's), the text typed over, Enter.
  static void typeCode(frmSeekA& w, const QString& text) {
    // Column 0 holds the code, and the row is the grid's current one, so the caller has to move
    // the list to the wanted article first.
    const QModelIndex cell = w.GridSeekA->model()->index(w.GridSeekA->Row(), 0);
    w.GridSeekA->setFocus();
    w.GridSeekA->setCurrentIndex(cell);
    w.GridSeekA->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(w.GridSeekA->indexWidget(cell));
    // No editor means the cell refuses editing. The ASSERT leaves only this helper, and the
    // calling test continues with its own checks.
    ASSERT_NE(editor, nullptr) << "the placeholder's code cannot be edited";
    // With the old code selected, the first key replaces it instead of adding to it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    testsupport::settle();
  }
  static QString callerKey(const char* code) {
    return pickers::callerKey(pickers::selectionCallerCodes(), QString::fromLatin1(code));
  }
};

struct PrefixCase {
  const char* name;
  bool fastExe;
  int limit;
  const char* typed;
  QStringList codes;
};

TEST_P(SelectionSearchTest, ACodePrefixListsTheMatchingCodesInCodeOrder) {
  // Both A1 and AB5 begin with A, so a limit of 1 keeps just the first in code order. With fast
  // opening and nothing typed the list stays empty.
  const PrefixCase cases[] = {
      {"AllMatches", false, 0, "A", {"A1", "AB5"}},
      {"FastOpeningLimitsTheList", true, 1, "A", {"A1"}},
      {"FastOpeningAndNothingTyped", true, 1, "", {}},
  };
  for (const PrefixCase& c : cases) {
    SCOPED_TRACE(c.name);
    core::session().FastExe = c.fastExe;
    core::session().LimitMgTop = c.limit;
    onOrder([&](frmSeekA& w) {
      if (*c.typed) {
        // Real key presses: the search must start from the typing itself, without a call to
        // VerSql.
        w.MaskEdBox6->setFocus();
        QTest::keyClicks(w.MaskEdBox6, QString::fromLatin1(c.typed));
      } else {
        // With nothing typed there is no key to start the search, so it is called directly.
        w.VerSql(w.MaskEdBox6, "CODICE");
      }
      EXPECT_EQ(listed(w), c.codes);
    });
  }
}

// The words are given in the reverse of their order in "VITE A TESTA ESAGONALE", so the match
// cannot depend on their order.
TEST_P(SelectionSearchTest, TwoDescriptionWordsFindDescriptionsWithBoth) {
  onOrder([&](frmSeekA& w) {
    w.MaskEdBox7->setText("TESTA VITE");
    w.VerSql(w.MaskEdBox7, "DESCRIZION");
    EXPECT_EQ(listed(w), QStringList({"AB5"}));
    // The first word anywhere in the description.
    w.MaskEdBox7->setText("ESAGON");
    // ESAGON stands in the middle of the description; a search from its beginning would find
    // nothing.
    w.VerSql(w.MaskEdBox7, "DESCRIZION");
    EXPECT_EQ(listed(w), QStringList({"AB5"}));
  });
}

TEST_P(SelectionSearchTest, TheCallersConditionKeepsAssembliesOrNonBillsOut) {
  struct CallerCase {
    const char* code;
    QStringList codes;
  };
  // The same search gives three lists: code 6 sees the six articles, 3000 leaves out D4, and 400
  // keeps only B2.
  const CallerCase cases[] = {{"3000", {"A1", "AB5", "B2", "C3", "NUOVO6"}},
                              {"400", {"B2"}},
                              {"6", {"A1", "AB5", "B2", "C3", "D4", "NUOVO6"}}};
  for (const CallerCase& c : cases) {
    SCOPED_TRACE(c.code);
    // A bill of materials' window has no document: its code searches a prepared list.
    if (QLatin1String(c.code) == QLatin1String("400")) {
      // Creates and opens the window without the launcher, so the test sets the caller's code
      // itself before it searches.
      std::unique_ptr<pickers::SelectionWindow> w = pickers::newSelectionWindow();
      ASSERT_EQ(pickers::ApriSeekA(*w, QString(), QString(), -1), 0);
      auto& real = dynamic_cast<frmSeekA&>(*w);
      ui::SetTag(&real, QString());
      real.vrf->setText("400");
      real.MaskEdBox6->setText("%");
      real.VerSql(real.MaskEdBox6, "CODICE");
      EXPECT_EQ(listed(real), c.codes);
    } else {
      SelectionHost& caller = keep(SelectionHost::document(clienti, callerKey(c.code), {}));
      playSeekA(&caller, c.code, [&](frmSeekA& w) {
        // The percent sign matches any code, so whatever is missing from the list was kept out by
        // the caller's condition.
        w.MaskEdBox6->setText("%");
        w.VerSql(w.MaskEdBox6, "CODICE");
        EXPECT_EQ(listed(w), c.codes);
      });
    }
    hosts.clear();
  }
}

TEST_P(SelectionSearchTest, ACodeWithItsVariantShowsThatArticleAlone) {
  core::session().FindA = 4;
  // Variant 7 is given to both A1 and AB5, so the article part of the typed text has to pick the
  // right one.
  articoli->Execute("INSERT INTO tbVarianti (NUMERO, CODICE) VALUES (1, 7), (5, 7)");
  struct VariantCase {
    const char* typed;
    QStringList codes;
    int message;
  };
  // A17 is read as A1 with variant 7. In A19 the article exists but has no variant 9, so A1 is
  // still listed, with message 191. A alone works as a prefix, and Z finds nothing and gives
  // message 224.
  const VariantCase cases[] = {
      {"A17", {"A1"}, 0}, {"A19", {"A1"}, 191}, {"A", {"A1", "AB5"}, 0}, {"Z", {}, 224}};
  for (const VariantCase& c : cases) {
    SCOPED_TRACE(c.typed);
    onOrder([&](frmSeekA& w) {
      ui::Dialogs::clearShown();
      w.MaskEdBox11->setText(QString::fromLatin1(c.typed));
      w.VerSqlMask11();
      EXPECT_EQ(listed(w), c.codes);
      if (c.message)
        EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(c.message)}));
      else
        EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
    });
  }
}

TEST_P(SelectionSearchTest, AnAlternativeCodeOrASuppliersCodeFindsItsArticle) {
  // Makes the composite field search alternative codes; the variant test uses 4.
  core::session().FindA = 5;
  articoli->Execute("INSERT INTO tbCodAlt (NUMERO, CODICE_CF, CODALT) VALUES (3, 1, 'ALT-3')");
  articoli->Execute("INSERT INTO tbArtForn (NUMERO, CODICE_CF, CODICE1) VALUES (2, 9, 'SUP''9')");
  onOrder([&](frmSeekA& w) {
    // Typed in lower case and incomplete, this must still find ALT-3, which belongs to article 3.
    w.MaskEdBox11->setText("alt-");
    w.VerSqlMask11();
    EXPECT_EQ(listed(w), QStringList({"C3"}));
    w.MaskEdBox11->clear();
    w.VerSqlMask11();
    EXPECT_EQ(listed(w).size(), 6) << "a blank field lists every article";
    // The supplier's code, its apostrophe typographic as typed in the program.
    articoli->Execute(QString::fromUtf8("UPDATE tbArtForn SET CODICE1 = 'SUP’9'"));
    // Typed with a straight apostrophe, while the stored code now has the typographic one; the
    // search must treat them as equal.
    w.MaskEdBox16->setText("SUP'9");
    w.MaskEdBox16_LostFocus();
    EXPECT_EQ(listed(w), QStringList({"B2"}));
    ui::Dialogs::clearShown();
    // An unknown supplier's code is reported with message 192.
    w.MaskEdBox16->setText("NONE");
    w.MaskEdBox16_LostFocus();
    EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(192)}));
  });
}

TEST_P(SelectionSearchTest, WithoutRequeriesASearchMovesInTheLoadedList) {
  // Without re-queries the search only moves the current row, so the list keeps its six articles.
  core::session().QrySel = false;
  onOrder([&](frmSeekA& w) {
    w.MaskEdBox6->setText("C");
    w.VerSql(w.MaskEdBox6, "CODICE");
    EXPECT_EQ(w.DatSeekA->recordset()->field("CODICE").toString(), "C3");
    EXPECT_EQ(listed(w).size(), 6) << "the list stays whole";
    // No code begins with CX: the window reports it with message 193 and takes back the last
    // character, leaving the C that did match.
    w.MaskEdBox6->setText("CX");
    w.VerSql(w.MaskEdBox6, "CODICE");
    EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(193)}));
    EXPECT_EQ(w.MaskEdBox6->text(), "C") << "the last typed character goes";
  });
}

TEST_P(SelectionSearchTest, LimitedListsRefuseAPercentAlone) {
  core::session().LimitMg = true;
  onOrder([&](frmSeekA& w) {
    w.MaskEdBox6->setText("%");
    // Taken before the search, to show that the refused one leaves the list as it was.
    const QStringList before = listed(w);
    w.VerSql(w.MaskEdBox6, "CODICE");
    EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(1510)}));
    EXPECT_TRUE(w.MaskEdBox6->text().isEmpty());
    EXPECT_EQ(listed(w), before);
  });
}

TEST_P(SelectionSearchTest, APlaceholderTakesOnlyACodeNoOtherArticleHas) {
  struct RenameCase {
    const char* name;
    const char* listOnly;  // the list narrowed to this code first (empty: the whole list)
    const char* typed;
    const char* stored;
    int message;
  };
  // In the second case the list is narrowed to NUOVO, so B2 is not in it and the clash can be
  // found only in the article table. The free code is typed in lower case and stored in capitals.
  const RenameCase cases[] = {
      {"TakenByAListedArticle", "", "A1", "NUOVO6", 159},
      {"TakenByAnArticleNotListed", "NUOVO", "B2", "NUOVO6", 159},
      {"Free", "", "new7", "NEW7", 0},
  };
  for (const RenameCase& c : cases) {
    SCOPED_TRACE(c.name);
    onOrder([&](frmSeekA& w) {
      if (*c.listOnly) {
        w.MaskEdBox6->setText(QString::fromLatin1(c.listOnly));
        w.VerSql(w.MaskEdBox6, "CODICE");
      }
      db::RecordsetPtr rs = w.DatSeekA->recordset();
      // Find searches onward from the current row, so the list goes back to its start first.
      rs->MoveFirst();
      rs->Find("CODICE = 'NUOVO6'");
      ASSERT_FALSE(rs->eof());
      ui::Dialogs::clearShown();
      typeCode(w, QString::fromLatin1(c.typed));
      if (c.message)
        EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(c.message)}));
      else
        EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
      // Read from the database, because the grid could show a code that was never stored.
      EXPECT_EQ(testsupport::scalar(*articoli, "SELECT CODICE FROM tbArticoli WHERE NUMERO = 6")
                    .toString(),
                c.stored);
      // The recordset is fetched again, as the renaming may have given the list a new one.
      const db::RecordsetPtr after = w.DatSeekA->recordset();
      ASSERT_TRUE(!after->eof() && !after->bof()) << "the list lost its row";
      EXPECT_EQ(after->field("NUMERO").toLongLong(), 6) << "the list stays on it";
    });
    // Puts the placeholder's code back, so that a case that stored a new one does not affect what
    // follows.
    articoli->Execute("UPDATE tbArticoli SET CODICE = 'NUOVO6' WHERE NUMERO = 6");
  }
}

TEST_P(SelectionSearchTest, TheConditionDialogNarrowsTheList) {
  // The condition dialog needs these tables, which are in a database other than the articles'.
  auto varie = inst->open(core::session().PathAltro + "VARIE.mdf");
  for (const char* t : {"tbGrpMrc", "tbMarche", "tbSettori"})
    platform::db::schema::ensureTable(*varie, QLatin1String(t));
  onOrder([&](frmSeekA& w) {
    bool shown = false;
    // Set up before the click that opens the dialog, because that call returns only once the
    // dialog has closed.
    linestest::whenNextModal<pickers::frmSqlA>([&](pickers::frmSqlA& dlg) {
      shown = true;
      // The dialog is registered under this name while it is open; after it closes the name must
      // be gone again.
      EXPECT_EQ(core::formAperti().find("Duecentouno"), &dlg);
      EXPECT_FALSE(dlg.Check1->isEnabled());
      dlg.MaskEdBox5->setText("DADO");
      // Applies the condition and closes the dialog, after which the list behind it holds only the
      // matching article.
      dlg.ElabCondizioni();
    });
    w.GridSeekA_MouseUp();
    EXPECT_TRUE(shown);
    EXPECT_EQ(listed(w), QStringList({"B2"}));
    EXPECT_FALSE(core::formAperti().contains("Duecentouno")) << "the dialog is unloaded";
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  });
}

ZUMEL_BOTH_BACKENDS(SelectionSearchTest);

}  // namespace
