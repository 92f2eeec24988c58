// The variants window in its two modes, on the card's and the selection window's real
// recordsets: the level switch, the deletion of a variant under the stock-lot check, the copy
// of the register, the read-only card, the flags, the customer codes, and the pick of
// "Varianti 1-2" into the selection window's button.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QPointer>
#include <QTimer>
#include <functional>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "docengine/neighbours.h"
#include "docengine/schema.h"
#include "pickers/frmSeekCF.h"
#include "pickers/frmSeekCV.h"
#include "pickers/neighbours.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "tests/support/article_card.h"
#include "tests/support/core_fixture.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/listed.h"
#include "tests/support/modal_show.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using pickers::frmSeekCV;

// Runs `act` on the variants window once its modal show has started; a window still open
// afterwards is a failure and is closed.
void whenVariantsShown(std::function<void(frmSeekCV&)> act) {
  // Queue this before calling the launcher, which blocks until its window closes. The zero timer
  // then fires inside the modal show's own event loop, where the new window is the active modal
  // widget.
  QTimer::singleShot(0, [act] {
    auto* w = qobject_cast<frmSeekCV*>(QApplication::activeModalWidget());
    if (!w) {
      ADD_FAILURE() << "no variants window shown";
      return;
    }
    act(*w);
    // The action normally closes the window, and the launcher may destroy it before the next timer
    // runs. The QPointer turns null in that case, where a raw pointer would dangle.
    QPointer<frmSeekCV> still(w);
    // Closing here matters as much as the failure: a window left open would keep the launcher from
    // returning and the test would hang.
    QTimer::singleShot(0, [still] {
      if (still && still->isVisible()) {
        ADD_FAILURE() << "the variants window stayed open";
        still->close();
      }
    });
  });
}

// Confirms the counterparty picker's current row once it is shown (its launcher lets pending
// events run before the show, so the check comes back until it is there).
void confirmCounterparty(int passes = 200) {
  // Each attempt that finds another modal window, or none, posts the next one with one pass fewer.
  // With 200 passes that makes up to 201 checks before the failure is reported, so a picker that
  // never appears cannot loop forever.
  QTimer::singleShot(0, [passes] {
    auto* p = qobject_cast<pickers::frmSeekCF*>(QApplication::activeModalWidget());
    if (p) {
      p->confirm();
      return;
    }
    if (passes > 0)
      confirmCounterparty(passes - 1);
    else
      ADD_FAILURE() << "no counterparty picker shown";
  });
}

// Fixture with two open databases: the articles with their own variants, and the general register
// that variants can be copied from. Tests change rows through the window and read them back
// through these connections.
class SeekCV : public coretest::CoreDbTest {
 protected:
  void SetUp() override {
    CoreDbTest::SetUp();
    docengine::registerSchema();
    docengine::registerNeighbourTables();
    pickers::registerNeighbourTables();
    core::Session& s = core::session();
    // The session is shared by the whole process, so the modes these tests depend on are set
    // explicitly instead of being taken from whatever ran before.
    s.VarSet = 0;
    s.RicTab = false;
    articoli = inst->open(s.PathDitta + "ARTICOLI.mdf");
    varie = inst->open(s.PathAltro + "VARIE.mdf");
    articoliCs = inst->connectionString(s.PathDitta + "ARTICOLI.mdf");
    // Article 5 with its own variants ROSSO (ORD 2) and BLU (ORD 1) and the second-level L;
    // article 6 without variants.
    for (int n : {5, 6})
      testsupport::insertRow(*articoli, "tbArticoli",
                             {{"NUMERO", n},
                              {"CODICE", QString(QStringLiteral("ART") + QString::number(n))},
                              {"VARVAR", "0"},
                              {"VARVARQTA", 0}});
    // The ORD values run against both the codes and the insertion order. A list that ignored ORD
    // would give ROSSO, BLU and fail the checks that expect BLU, ROSSO.
    addVariant("tbVarianti", 5, 1, "ROSSO", 2);
    addVariant("tbVarianti", 5, 2, "BLU", 1);
    addVariant("tbVarianti1", 5, 1, "L", 1);
    // The register: VERDE (ORD 3), GIALLO (ORD 1), NERO (ORD 2); sizes S and M.
    for (const auto& [code, name, ord] :
         {std::tuple{1, "VERDE", 3}, std::tuple{2, "GIALLO", 1}, std::tuple{3, "NERO", 2}})
      testsupport::insertRow(*varie, "tbVarianti",
                             {{"CODICE", code}, {"XXX", name}, {"ORD", ord}, {"NOTE", "n"}});
    for (const auto& [code, name] : {std::pair{1, "S"}, std::pair{2, "M"}})
      testsupport::insertRow(*varie, "tbVarianti1",
                             {{"CODICE", code}, {"XXX", name}, {"ORD", code}});
  }
  void TearDown() override {
    // One test sets VarSet to 4 and 5. Putting it back here also covers a run that stopped early
    // on a failure.
    core::session().VarSet = 0;
    // The fixture's own connections are let go before the base class takes its environment down.
    articoli.reset();
    varie.reset();
    CoreDbTest::TearDown();
  }
  void addVariant(const char* table, int article, int code, const char* var, int ord) {
    testsupport::insertRow(*articoli, table,
                           {{"NUMERO", article}, {"CODICE", code}, {"VAR", var}, {"ORD", ord}});
  }
  static QStringList listed(db::DataControl* d, const char* column) {
    return testsupport::listed(d, column);
  }
  // Gives the first column of each row as text, queried from the database and not from the
  // window's recordset, so it shows what was really saved. The order is the query's own: use ORDER
  // BY when more than one row is expected.
  QStringList stored(const QString& sql) const {
    QStringList out;
    auto rs = db::Recordset::create();
    rs->Open(sql, articoli);
    for (; !rs->eof(); rs->MoveNext()) out << rs->field(0).Value().toString();
    return out;
  }
  // Opens the window for article `article` on the card with `act` on it.
  void codiciVari(qlonglong article, std::function<void(frmSeekCV&)> act, bool editing = true,
                  const QString& deposit = QStringLiteral("1  PRINCIPALE")) {
    // The card lives on the stack for the whole modal run and is gone when this helper returns. A
    // test that needs to inspect the card's row afterwards has to build its own card, as the flag
    // test does.
    testsupport::ArticleCardWindow card(articoliCs, article, deposit);
    card.setEditing(editing);
    // The action has to be queued before the launcher is called, because ApriSeekCV returns only
    // once the window has closed.
    whenVariantsShown(std::move(act));
    pickers::ApriSeekCV(&card);
    // Closing must also free the key in the registry of open windows, or the next opening would
    // find it taken.
    EXPECT_FALSE(core::formAperti().contains("Duecento"));
  }
  static void click(frmSeekCV& w, const char* tool) { testsupport::click(w.tool(tool)); }

  db::Connection::Ptr articoli;
  db::Connection::Ptr varie;
  QString articoliCs;
};

// The switch is a toggle, so two clicks come back to the start. Article 5 has different variants
// on each level, which makes the list contents show which table is being read.
TEST_P(SeekCV, TheLevelSwitchGoesToTheSecondLevelAndBack) {
  codiciVari(5, [&](frmSeekCV& w) {
    EXPECT_EQ(ui::Tag(&w), "Codici Vari");
    EXPECT_EQ(w.windowTitle(), core::DizionMsg(1299));
    EXPECT_EQ(core::formAperti().find("Duecento"), &w);
    EXPECT_EQ(listed(w.DatVar, "VAR"), QStringList({"BLU", "ROSSO"}));
    click(w, "Tipo Variante");
    EXPECT_EQ(w.level(), 2);
    EXPECT_EQ(w.FrameVar->title(), core::DizionMsg(834) + "  2");
    EXPECT_EQ(listed(w.DatVar, "VAR"), QStringList({"L"}));
    click(w, "Tipo Variante");
    EXPECT_EQ(w.level(), 1);
    EXPECT_EQ(w.FrameVar->title(), core::DizionMsg(834) + "  1");
    EXPECT_EQ(listed(w.DatVar, "VAR"), QStringList({"BLU", "ROSSO"}));
    // The action must end by closing the window, or whenVariantsShown reports it as left open.
    click(w, "Uscita");
  });
}

// The card is opened with deposit "3  TERZO", so the stock check has to look in tbSituaz3. BLU has
// a lot there and is refused; ROSSO has one only in tbSituaz and may be deleted.
TEST_P(SeekCV, AVariantInAStockLotOfTheCardsDepositIsKept) {
  auto lots = inst->open(core::session().PathDitta + "ARTICOLI.mdf");
  db::schema::ensureTable(*lots, "tbSituaz3");
  // BLU lies in deposit 3, ROSSO only in the main deposit.
  testsupport::insertRow(*lots, "tbSituaz3", {{"NUMERO", 5}, {"VAR", "BLU"}, {"QUANTITA", 4}});
  // This row would keep ROSSO too if the check looked at the main deposit instead of the card's
  // own.
  testsupport::insertRow(*lots, "tbSituaz", {{"NUMERO", 5}, {"VAR", "ROSSO"}, {"QUANTITA", 1}});
  codiciVari(
      5,
      [&](frmSeekCV& w) {
        // Answers are queued before the click because the message box takes its reply from the
        // queue while the click is still being handled.
        ui::Dialogs::queueAnswer(ui::vbYes);
        EXPECT_EQ(w.DatVar->recordset()->field("VAR").Value().toString(), "BLU");
        click(w, "Elimina Variante");
        // The question comes first and the stock check after the Yes, so the refusal appears as a
        // second box and the row stays.
        EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(3), core::DizionMsg(47)}));
        EXPECT_EQ(listed(w.DatVar, "VAR"), QStringList({"BLU", "ROSSO"}));
        // Deposit 3 holds no ROSSO: it goes.
        ui::Dialogs::clearShown();
        ui::Dialogs::queueAnswer(ui::vbYes);
        // The deletion acts on the current row. In ORD order the last one is ROSSO.
        w.DatVar->recordset()->MoveLast();
        click(w, "Elimina Variante");
        EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(3)}));
        EXPECT_EQ(listed(w.DatVar, "VAR"), QStringList({"BLU"}));
        // No to the question keeps it.
        ui::Dialogs::queueAnswer(ui::vbNo);
        db::schema::ensureTable(*lots, "tbSituaz3");
        click(w, "Elimina Variante");
        EXPECT_EQ(listed(w.DatVar, "VAR"), QStringList({"BLU"}));
        click(w, "Uscita");
      },
      true, "3  TERZO");
  // Read after the window has closed, this shows that the deletion reached the table and not just
  // the displayed list.
  EXPECT_EQ(stored("SELECT VAR FROM tbVarianti WHERE NUMERO = 5"), QStringList({"BLU"}));
}

// Article 6 starts without variants. The first copy gives 3 rows, the refused one leaves 3, the
// next makes 6, and the deletion brings them to 5.
TEST_P(SeekCV, AllVariantsCopiesTheRegisterInItsOrder) {
  codiciVari(6, [&](frmSeekCV& w) {
    ui::Dialogs::queueAnswer(ui::vbYes);
    click(w, "Tutte le Varianti");
    EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(48)}));
    EXPECT_EQ(listed(w.DatVar, "VAR"), QStringList({"GIALLO", "NERO", "VERDE"}));
    // Again: the article has variants now, so 49 asks too; No stops.
    ui::Dialogs::clearShown();
    // The answers are used in the order they are queued: Yes goes to message 48 and No to message
    // 49, so the list stays at three rows.
    ui::Dialogs::queueAnswer(ui::vbYes);
    ui::Dialogs::queueAnswer(ui::vbNo);
    click(w, "Tutte le Varianti");
    EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(48), core::DizionMsg(49)}));
    // Yes to both: the register is copied again beside the variants the article has.
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbYes);
    ui::Dialogs::queueAnswer(ui::vbYes);
    click(w, "Tutte le Varianti");
    EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(48), core::DizionMsg(49)}));
    // The copies keep the register's ORD, so equal variants sit side by side instead of forming a
    // second block at the end.
    EXPECT_EQ(listed(w.DatVar, "VAR"),
              QStringList({"GIALLO", "GIALLO", "NERO", "NERO", "VERDE", "VERDE"}));
    // Deleting one of two twins leaves the other.
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbYes);
    w.DatVar->recordset()->MoveFirst();
    click(w, "Elimina Variante");
    EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(3)}));
    // Twins agree in article, code, name and ORD, so a deletion matching on those values would
    // remove both. Exactly one GIALLO must be left.
    EXPECT_EQ(listed(w.DatVar, "VAR"), QStringList({"GIALLO", "NERO", "NERO", "VERDE", "VERDE"}));
    // The second level copies its own register.
    click(w, "Tipo Variante");
    // One answer is enough here: the article has no second-level variants yet, so message 49 is
    // not due.
    ui::Dialogs::queueAnswer(ui::vbYes);
    click(w, "Tutte le Varianti");
    EXPECT_EQ(listed(w.DatVar, "VAR"), QStringList({"S", "M"}));
    click(w, "Uscita");
  });
  // The copies also keep the register's codes. By ORD they read GIALLO 2, NERO 3 twice and VERDE 1
  // twice.
  EXPECT_EQ(stored("SELECT CODICE FROM tbVarianti WHERE NUMERO = 6 ORDER BY ORD"),
            QStringList({"2", "3", "3", "1", "1"}));
  EXPECT_EQ(stored("SELECT COUNT(*) FROM tbVarianti1 WHERE NUMERO = 6"), QStringList({"2"}));
}

// Covers two separate restrictions: a card that is not being edited, and the session's VarSet
// values 4 and 5, which disable the variant tools even while the card is edited.
TEST_P(SeekCV, ACardNotBeingEditedLeavesOnlyTheLevelSwitchAndTheExit) {
  struct ToolsCase {
    const char* name;
    bool editing;
    int varSet;
    QStringList enabled;
  };
  // The expected lists are compared with their order, so each case has to name its tools in the
  // sequence used here.
  const QStringList all{"Clienti",
                        "Elimina Codice",
                        "Tipo Variante",
                        "Varianti",
                        "Elimina Variante",
                        "Tutte le Varianti",
                        "Varianti Anagrafica",
                        "Varianti Anagr.+",
                        "Uscita"};
  const ToolsCase cases[] = {
      {"Editing", true, 0, all},
      {"NotEditing", false, 0, {"Tipo Variante", "Uscita"}},
      {"VarSet4", true, 4, {"Clienti", "Elimina Codice", "Uscita"}},
      {"VarSet5", true, 5, {"Clienti", "Elimina Codice", "Uscita"}},
  };
  for (const ToolsCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The value must be in the session before the window opens. TearDown puts 0 back after the
    // last case.
    core::session().VarSet = c.varSet;
    codiciVari(
        5,
        [&](frmSeekCV& w) {
          QStringList enabled;
          for (const QString& t : all)
            if (w.tool(t)->enabled()) enabled << t;
          EXPECT_EQ(enabled, c.enabled);
          // The customer-code grid follows the card's editing state alone: with VarSet 4 and 5 it
          // still accepts changes.
          EXPECT_EQ(w.GridCodA->AllowUpdate(), c.editing);
          // This is the NotEditing case only. It shows that the level switch not only looks
          // enabled but works on a read-only card.
          if (!c.editing) {
            click(w, "Tipo Variante");
            EXPECT_EQ(listed(w.DatVar, "VAR"), QStringList({"L"}));
          }
          click(w, "Uscita");
        },
        c.editing);
  }
}

// The first flag is clicked once and ends up set; the second is clicked twice and ends up cleared.
// The card is built here because its row is read after the window has closed.
TEST_P(SeekCV, TheFlagToolsWriteTheCardsArticleRow) {
  testsupport::ArticleCardWindow card(articoliCs, 5, "1  PRINCIPALE");
  whenVariantsShown([&](frmSeekCV& w) {
    EXPECT_FALSE(w.tool("Varianti Anagrafica")->checked());
    click(w, "Varianti Anagrafica");
    click(w, "Varianti Anagr.+");
    click(w, "Varianti Anagr.+");
    click(w, "Uscita");
  });
  pickers::ApriSeekCV(&card);
  db::Recordset& art = card.row("DatArticol");
  EXPECT_TRUE(docengine::flagValue(art.field("VARVAR").Value()));
  EXPECT_FALSE(docengine::flagValue(art.field("VARVARQTA").Value()));
  // The window changes the card's current row and the card does the saving, so the update is
  // issued here before the table is queried. The set flag is stored as the text "-1".
  art.Update();
  EXPECT_EQ(stored("SELECT VARVAR FROM tbArticoli WHERE NUMERO = 5"), QStringList({"-1"}));
}

TEST_P(SeekCV, CustomerCodesAreAddedThroughTheCounterpartyPickerAndDeleted) {
  auto clienti = inst->open(clientiPath());
  testsupport::insertRow(*clienti, "tbClienti", {{"CODICE", 7}, {"NOMINATIVO", "ROSSI SPA"}});
  testsupport::ArticleCardWindow card(articoliCs, 5, "1  PRINCIPALE");
  whenVariantsShown([&](frmSeekCV& w) {
    // This has to be queued before the click, since the click blocks inside the second modal
    // window. While the variants window is still the active one, the helper keeps retrying.
    confirmCounterparty();
    click(w, "Clienti");
    // Customer 7 is the only one inserted, so confirming the picker's current row must add exactly
    // that code.
    EXPECT_EQ(listed(w.DatCodA, "CODICE_CF"), QStringList({"7"}));
    ui::Dialogs::queueAnswer(ui::vbYes);
    click(w, "Elimina Codice");
    EXPECT_EQ(boxTexts(), QStringList({core::DizionMsg(3)}));
    EXPECT_TRUE(listed(w.DatCodA, "CODICE_CF").isEmpty());
    click(w, "Uscita");
  });
  pickers::ApriSeekCV(&card);
  EXPECT_EQ(stored("SELECT COUNT(*) FROM tbCodAlt"), QStringList({"0"}));
}

// The other window holds the key "Duecento" first. The launcher must show one message, open
// nothing and leave the earlier registration as it was.
TEST_P(SeekCV, TheOpenerRefusesATakenKey) {
  testsupport::CallerWindow other("Duecento", {});
  testsupport::ArticleCardWindow card(articoliCs, 5, "1  PRINCIPALE");
  // No action is queued for a modal window: the call is expected to return by itself.
  pickers::ApriSeekCV(&card);
  EXPECT_EQ(boxes().size(), 1u);
  EXPECT_EQ(core::formAperti().find("Duecento"), &other);
}

TEST_P(SeekCV, VariantsOneTwoWriteTheChosenCodesIntoTheButton) {
  struct PickCase {
    const char* name;
    const char* varvar;
    bool emptySecond;
    int firstRow;
    QString caption;
  };
  // firstRow counts from 0 in the first list, while the second list stays on its first row. Row 1
  // of BLU, ROSSO together with L gives "ROSSO+L"; an empty second list leaves out the plus sign
  // too.
  const PickCase cases[] = {
      // The article's own variants of every article, in ORD order: BLU, ROSSO.
      {"ArticleVariants", "0", false, 1, "ROSSO+L"},
      {"SecondListEmpty", "0", true, 0, "BLU"},
      // VARVAR set: the register's variants, GIALLO, NERO, VERDE and S, M.
      {"RegisterVariants", "-1", false, 2, "VERDE+S"},
  };
  for (const PickCase& c : cases) {
    SCOPED_TRACE(c.name);
    articoli->Execute("UPDATE tbArticoli SET VARVAR = ? WHERE NUMERO = 5", {c.varvar});
    // The deleted rows do not come back for the later case. That is harmless, because the register
    // case takes its sizes from the other database.
    if (c.emptySecond) articoli->Execute("DELETE FROM tbVarianti1");
    testsupport::VariantsCallerWindow selection(articoliCs, 5);
    // The action never clicks the exit: in this mode "Tipo Variante" takes the choice and closes
    // the window.
    whenVariantsShown([&](frmSeekCV& w) {
      EXPECT_EQ(ui::Tag(&w), "Varianti 1-2");
      EXPECT_EQ(w.windowTitle(), core::DizionMsg(1100));
      EXPECT_FALSE(w.tool("Clienti")->visible());
      EXPECT_TRUE(w.tool("Uscita")->visible());
      EXPECT_EQ(w.tool("Tipo Variante")->toolTip(), core::DizionMsg(953));
      // In this mode the first list is in DatCodA. The move is counted from the first record, so 2
      // goes from GIALLO to VERDE wherever the cursor was.
      w.DatCodA->recordset()->Move(c.firstRow, db::adBookmarkFirst);
      click(w, "Tipo Variante");
    });
    pickers::SeekCV12(&selection);
    EXPECT_EQ(selection.Command2->text(), c.caption);
    EXPECT_FALSE(core::formAperti().contains("Duecento"));
  }
  // Without an entry field enabled and with another caller code nothing opens.
  testsupport::VariantsCallerWindow selection(articoliCs, 5);
  for (const char* box : {"MaskEdBox2", "MaskEdBox3"})
    selection.member<QWidget>(box)->setEnabled(false);
  pickers::SeekCV12(&selection);
  // "Variants" is the button's caption before any pick, so finding it unchanged shows that nothing
  // was written.
  EXPECT_EQ(selection.Command2->text(), "Variants");
  EXPECT_TRUE(boxTexts().isEmpty());
}

// TEST_P only defines the test bodies; googletest runs them once the suite has been instantiated
// with its parameters.
ZUMEL_BOTH_BACKENDS(SeekCV);

}  // namespace
