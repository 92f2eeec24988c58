// The contracts window over real contracts of either backend: the list's searches and state
// filter, the card read without a lock and locked by a double-click (refused while another
// workstation holds the contract), the state-only edit of a contract that is not active, new
// contracts, and the holder's e-mail addresses.

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <tuple>

#include "core/session/secrets.h"
#include "core/text/dizion.h"
#include "core/windows/openers.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/maskedbox.h"
#include "tests/contracts/contracts_fixture.h"
#include "tests/support/user_language.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using testsupport::ContractsTest;

class ContractsWindowTest : public ContractsTest {
 protected:
  // Four contracts: two holders whose names begin alike, users and references whose order
  // differs from the holders'.
  void addFour() {
    mario = addContract({{"NOMIN_CF", "D'ANGELO MARIO"},
                         {"NOMIN_CF1", "ZETA"},
                         {"RIFCONTR", "B-1"},
                         {"DATA", "010125"},
                         {"STATO0", 0},
                         {"STATO", "Attivo"}});
    bianchi = addContract({{"NOMIN_CF", "BIANCHI"},
                           {"NOMIN_CF1", "ALFA"},
                           {"RIFCONTR", "A-9"},
                           {"DATA", "020125"},
                           {"STATO0", 1},
                           {"STATO", "Disattivo"}});
    luca = addContract({{"NOMIN_CF", "D'ANGELO LUCA"},
                        {"NOMIN_CF1", ""},
                        {"RIFCONTR", "C-3"},
                        {"DATA", "030125"},
                        {"STATO0", 2},
                        {"STATO", "Sospeso"}});
    rossi = addContract({{"NOMIN_CF", "ROSSI"},
                         {"NOMIN_CF1", "ABETE"},
                         {"RIFCONTR", "A-2"},
                         {"DATA", "040125"},
                         {"STATO0", 0},
                         {"STATO", "Attivo"}});
  }
  void chooseState(int index) {
    auto* combo = qobject_cast<QComboBox*>(tool("Stato")->widget());
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
  }
  void doubleClickTab() { Q_EMIT window->SSTab1->tabBarDoubleClicked(1); }
  qlonglong mario = 0, bianchi = 0, luca = 0, rossi = 0;
};

struct SearchCase {
  const char* box;
  const char* text;
  int state;  // the toolbar's state filter, -1 none
  QStringList names;
};

TEST_P(ContractsWindowTest, SearchesAndStateFilterListTheirContractsInTheirOrder) {
  addFour();
  open();
  const std::vector<SearchCase> cases = {
      // The apostrophe is searched as typed.
      {"MaskEdBox8", "D'ANG", -1, {"D'ANGELO LUCA", "D'ANGELO MARIO"}},
      // Typed with the typographic apostrophe, it finds the plain one stored.
      {"MaskEdBox8", "D\u2019ANG", -1, {"D'ANGELO LUCA", "D'ANGELO MARIO"}},
      // The user's name orders by the user first.
      {"MaskEdBox9", "A", -1, {"ROSSI", "BIANCHI"}},
      // The reference orders by the holder.
      {"MaskEdBox12", "A-", -1, {"BIANCHI", "ROSSI"}},
      {"MaskEdBox8", "", 2, {"D'ANGELO LUCA"}},
      {"MaskEdBox8", "", 0, {"D'ANGELO MARIO", "ROSSI"}},
      {"MaskEdBox8", "", 3, {"BIANCHI", "D'ANGELO LUCA", "D'ANGELO MARIO", "ROSSI"}},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.box << " '" << c.text << "' state " << c.state);
    if (c.state >= 0) chooseState(c.state);
    auto* box = testsupport::child<ui::MaskEdBox>(window.get(), QLatin1String(c.box));
    // A box is typed into after a first character, so that an empty text is a change too.
    testsupport::type(box, "X");
    testsupport::type(box, QString::fromUtf8(c.text));
    EXPECT_EQ(listed(), c.names);
    const bool searching = QString::fromUtf8(c.text).size() > 0;
    EXPECT_EQ(window->Check1->isChecked(), searching);
    EXPECT_EQ(tool("Nuovo")->enabled(), !searching);
    EXPECT_EQ(tool("Cancella")->enabled(), !searching);
    testsupport::type(box, "");
  }
  EXPECT_TRUE(testsupport::boxTexts().isEmpty()) << testsupport::boxTexts().join("|").toStdString();
}

TEST_P(ContractsWindowTest, SearchConditionKeepsNewAndDeleteOffAfterTheCard) {
  addFour();
  open();
  testsupport::type(window->MaskEdBox8, "ROS");
  ASSERT_EQ(listed(), QStringList{"ROSSI"});
  window->SSTab1->setTab(1);
  ASSERT_EQ(window->SSTab1->Tab(), 1);
  EXPECT_FALSE(tool("Nuovo")->enabled());
  window->SSTab1->setTab(0);
  ASSERT_EQ(window->SSTab1->Tab(), 0);
  EXPECT_EQ(listed(), QStringList{"ROSSI"});
  EXPECT_FALSE(tool("Nuovo")->enabled());
  EXPECT_FALSE(tool("Cancella")->enabled());
  EXPECT_TRUE(window->Check1->isChecked());
  testsupport::type(window->MaskEdBox8, "");
  EXPECT_TRUE(tool("Nuovo")->enabled());
  EXPECT_EQ(listed().size(), 4);
}

TEST_P(ContractsWindowTest, NumberSearchMovesToTheContractOrSaysItIsNotListed) {
  addFour();
  open();
  window->MaskEdBox10->setFocus();
  testsupport::type(window->MaskEdBox10, QString::number(luca));
  testsupport::leave(window->MaskEdBox10);
  EXPECT_EQ(window->currentNumber(), luca);
  EXPECT_TRUE(testsupport::boxTexts().isEmpty());
  testsupport::type(window->MaskEdBox10, "999");
  testsupport::leave(window->MaskEdBox10);
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(224)});
  EXPECT_EQ(window->currentNumber(), luca);
}

TEST_P(ContractsWindowTest, EmptyListKeepsTheListTabAndHasNothingToDelete) {
  open();
  window->SSTab1->setTab(1);
  EXPECT_EQ(window->SSTab1->Tab(), 0);
  testsupport::click(tool("Cancella"));
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(5)});
}

// Workstation B (the window) finds the contract held by A: refused with A's login and host,
// the card read-only; once A lets it go, B's double-click locks it, and the list saves it.
TEST_P(ContractsWindowTest, CardIsReadOnlyUntilItsLockIsTakenAndRefusedWhileHeldElsewhere) {
  addFour();
  open();
  moveTo(rossi);
  window->SSTab1->setTab(1);
  ASSERT_EQ(window->SSTab1->Tab(), 1);
  EXPECT_EQ(caption(), core::session().CapSchedaDc);
  EXPECT_EQ(window->LockContratto, 0);
  EXPECT_FALSE(window->Text2->isEnabled());
  EXPECT_FALSE(window->Command1->isEnabled());
  EXPECT_TRUE(window->MaskEdBox8->isEnabled());

  auto other = otherWorkstation(contratti);
  auto held =
      holdElsewhere(other, "SELECT * FROM tbContratti WHERE NUMERO_DOC = " + QString::number(rossi),
                    "NUMERO_DOC");
  doubleClickTab();
  ASSERT_FALSE(testsupport::boxTexts().isEmpty());
  const QString refusal = testsupport::boxTexts().join("|");
  EXPECT_TRUE(refusal.contains("ANNA")) << refusal.toStdString();
  EXPECT_TRUE(refusal.contains("WS-B")) << refusal.toStdString();
  EXPECT_EQ(caption(), core::session().CapSchedaDc);
  EXPECT_EQ(window->LockContratto, 0);
  EXPECT_FALSE(window->Text2->isEnabled());
  release(held);

  ui::Dialogs::clearShown();
  doubleClickTab();
  EXPECT_TRUE(testsupport::boxTexts().isEmpty()) << testsupport::boxTexts().join("|").toStdString();
  EXPECT_EQ(caption(), core::session().CapScheda);
  EXPECT_EQ(window->LockContratto, -1);
  ASSERT_TRUE(window->Text2->isEnabled());
  window->Text2->setFocus();
  testsupport::type(window->Text2, "Assistenza");
  // A's attempt now meets B's lock.
  auto again = db::Recordset::create();
  again->Open("SELECT * FROM tbContratti WHERE NUMERO_DOC = " + QString::number(rossi), other,
              db::adOpenKeyset, db::adLockOptimistic);
  int flag = 0;
  EXPECT_NE(core::BlockDBAdo(1, again, "NUMERO_DOC", flag), 0);
  ui::Dialogs::clearShown();
  window->SSTab1->setTab(0);
  ASSERT_EQ(window->SSTab1->Tab(), 0);
  EXPECT_EQ(window->LockContratto, 0);
  EXPECT_EQ(stored(rossi, "DESCRIZIONE").toString(), "Assistenza");
  EXPECT_EQ(window->currentNumber(), rossi);
  EXPECT_EQ(listed().size(), 4);
}

struct StateCase {
  int answer;  // to message 3
  int code;
  const char* text;
  bool editable;
};

// A contract that is not active opens with only its state editable; "Attivo" asks message 3.
TEST_P(ContractsWindowTest, InactiveContractLetsOnlyItsStateChange) {
  const std::vector<StateCase> cases = {{ui::vbYes, 0, "Attivo", true},
                                        {ui::vbNo, 1, "Disattivo", false}};
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.text);
    const qlonglong n = addContract(
        {{"NOMIN_CF", "VERDI"}, {"STATO0", 1}, {"STATO", "Disattivo"}, {"DATA", "010125"}});
    open();
    moveTo(n);
    window->SSTab1->setTab(1);
    doubleClickTab();
    ASSERT_EQ(window->LockContratto, -1);
    EXPECT_EQ(caption(), core::session().CapScheda);
    EXPECT_TRUE(window->Combo8->isEnabled());
    EXPECT_FALSE(window->Text2->isEnabled());
    EXPECT_FALSE(window->MaskEdBox1->isEnabled());
    EXPECT_EQ(window->Combo8->currentText(), "Disattivo");
    ui::Dialogs::queueAnswer(c.answer);
    window->Combo8->setCurrentIndex(0);
    Q_EMIT window->Combo8->activated(0);
    EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(3)});
    EXPECT_EQ(window->Combo8->currentText(), QString::fromUtf8(c.text));
    EXPECT_EQ(window->Text2->isEnabled(), c.editable);
    window->SSTab1->setTab(0);
    EXPECT_EQ(stored(n, "STATO0").toInt(), c.code);
    EXPECT_EQ(stored(n, "STATO").toString(), QString::fromUtf8(c.text));
    window->close();
    core::formAperti().discard(QStringLiteral("Seicento"), window.get());
    window.reset();
    ui::Dialogs::clearShown();
  }
}

// Suspending asks nothing; choosing the stored state changes nothing.
TEST_P(ContractsWindowTest, StateComboWritesCodeAndTextOfTheChosenEntry) {
  const qlonglong n = addContract({{"NOMIN_CF", "VERDI"}, {"STATO0", 0}, {"STATO", "Attivo"}});
  open();
  moveTo(n);
  window->SSTab1->setTab(1);
  doubleClickTab();
  ASSERT_EQ(window->LockContratto, -1);
  window->Combo8->setCurrentIndex(0);
  Q_EMIT window->Combo8->activated(0);
  EXPECT_TRUE(testsupport::boxTexts().isEmpty());
  window->Combo8->setCurrentIndex(2);
  Q_EMIT window->Combo8->activated(2);
  EXPECT_TRUE(testsupport::boxTexts().isEmpty());
  // Only its state stays editable now.
  EXPECT_FALSE(window->Text2->isEnabled());
  EXPECT_TRUE(window->Combo8->isEnabled());
  window->SSTab1->setTab(0);
  EXPECT_EQ(stored(n, "STATO0").toInt(), 2);
  EXPECT_EQ(stored(n, "STATO").toString(), "Sospeso");
}

// "Nuovo" from the list, and F4 from the card of another contract: each gets its own number,
// the working date and the defaults, and opens in edit mode under its lock.
TEST_P(ContractsWindowTest, NewContractGetsItsNumberAndDefaultsAndOpensInEditMode) {
  addFour();
  open();
  QList<qlonglong> made;
  for (bool fromCard : {false, true}) {
    SCOPED_TRACE(fromCard ? "F4 on the card" : "Nuovo on the list");
    if (fromCard) {
      moveTo(mario);
      window->SSTab1->setTab(1);
      ASSERT_EQ(window->SSTab1->Tab(), 1);
      QTest::keyClick(window.get(), Qt::Key_F4);
    } else {
      testsupport::click(tool("Nuovo"));
    }
    ASSERT_EQ(window->SSTab1->Tab(), 1);
    EXPECT_EQ(caption(), core::session().CapScheda);
    EXPECT_EQ(window->LockContratto, -1);
    EXPECT_TRUE(window->Text2->isEnabled());
    const qlonglong n = window->currentNumber();
    EXPECT_GT(n, rossi);
    EXPECT_FALSE(made.contains(n));
    made << n;
    EXPECT_EQ(window->Text1->text(), QString::number(n));
    EXPECT_EQ(window->Combo8->currentText(), "Attivo");
    window->SSTab1->setTab(0);
    ASSERT_EQ(window->SSTab1->Tab(), 0);
    EXPECT_EQ(stored(n, "DATA").toString(), "151225");
    EXPECT_EQ(stored(n, "DATADECOR").toString(), "151225");
    EXPECT_EQ(stored(n, "STATO").toString(), "Attivo");
    EXPECT_EQ(stored(n, "STATO0").toInt(), 0);
    EXPECT_EQ(stored(n, "VALUTA").toString(), "EURO");
    EXPECT_EQ(stored(n, "CAMBIO").toDouble(), 1.0);
    EXPECT_EQ(stored(n, "NUMDEC").toInt(), 2);
    EXPECT_EQ(stored(n, "STMPTOTCAL").toInt(), 1);
    EXPECT_EQ(window->currentNumber(), n);
  }
  EXPECT_EQ(count("tbContratti"), 6);
}

struct HolderCase {
  qlonglong holder;
  QStringList emails;
};

// The contract's e-mail addresses become the new holder's, copied as the customer keeps them.
TEST_P(ContractsWindowTest, HolderChangeReplacesTheContractsEmailAddresses) {
  db::schema::ensureTable(*clienti, "tbEmailC");
  const QString sealed = core::sealSecret("segreto");
  clienti->Execute(
      "INSERT INTO tbEmailC (CODICE, EMAIL, REFERENTE, INTERPASS, SENDFATMAIL) VALUES (11, "
      "'a@verdi.it', 'Anna', ?, 1), (11, 'b@verdi.it', 'Bruno', '', 0), (13, 'c@altro.it', '', "
      "'', 0)",
      {sealed});
  const qlonglong n = addContract({{"NOMIN_CF", "VECCHIO"}, {"CODICE_CF", 10}, {"STATO0", 0}});
  const qlonglong other = addContract({{"NOMIN_CF", "ALTRO"}, {"CODICE_CF", 13}});
  contratti->Execute(
      "INSERT INTO tbEmail (CODICE, EMAIL) VALUES (?, 'old@vecchio.it'), (?, "
      "'keep@altro.it')",
      {n, other});
  open();
  moveTo(n);
  window->SSTab1->setTab(1);
  doubleClickTab();
  ASSERT_EQ(window->LockContratto, -1);
  const std::vector<HolderCase> cases = {{11, {"a@verdi.it", "b@verdi.it"}}, {12, {}}};
  for (const HolderCase& c : cases) {
    SCOPED_TRACE(c.holder);
    window->DatMov->recordset()->field("CODICE_CF") = c.holder;
    window->ElabCFmail();
    EXPECT_TRUE(testsupport::boxTexts().isEmpty())
        << testsupport::boxTexts().join("|").toStdString();
    QStringList emails;
    QSqlQuery q = contratti->exec("SELECT EMAIL FROM tbEmail WHERE CODICE = ? ORDER BY EMAIL", {n});
    while (q.next()) emails << q.value(0).toString();
    EXPECT_EQ(emails, c.emails);
  }
  // The copies came before the second holder's (none): copy again to read what was copied.
  window->DatMov->recordset()->field("CODICE_CF") = 11;
  window->ElabCFmail();
  QSqlQuery q = contratti->exec(
      "SELECT INTERPASS, REFERENTE, SENDFATMAIL FROM tbEmail WHERE CODICE = ? AND EMAIL = "
      "'a@verdi.it'",
      {n});
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), sealed);
  EXPECT_EQ(q.value(1).toString(), "Anna");
  EXPECT_EQ(q.value(2).toInt(), 1);
  EXPECT_EQ(count("tbEmail", "CODICE = ?", {other}), 1);
}

// The services view lists one line per service row with its contract, sorted by holder and
// row order; the card cannot be reached meanwhile.
TEST_P(ContractsWindowTest, ServicesViewListsEveryServiceRowWithItsContract) {
  addFour();
  for (const auto& [contract, code, posiz] :
       {std::tuple{rossi, "R2", 2}, std::tuple{rossi, "R1", 1}, std::tuple{mario, "M1", 1}})
    contratti->Execute(
        "INSERT INTO tbElencoServ (NUMERO_DOC, CODICE, POSIZ, STATO, STATO0) VALUES (?, ?, ?, "
        "'Attivo', 0)",
        {contract, QString::fromLatin1(code), posiz});
  open();
  testsupport::click(tool("ContrattiServizi"));
  ASSERT_TRUE(tool("ContrattiServizi")->checked());
  EXPECT_FALSE(window->SSTab1->isTabVisible(1));
  EXPECT_FALSE(tool("Nuovo")->enabled());
  EXPECT_FALSE(tool("Dettagli")->enabled());
  EXPECT_EQ(listed("CODICE"), (QStringList{"M1", "R1", "R2"}));
  EXPECT_EQ(listed("NOMIN_CF"), (QStringList{"D'ANGELO MARIO", "ROSSI", "ROSSI"}));
  EXPECT_EQ(window->GridMov->Columns()[12].DataField(), "X_STATO");
  EXPECT_TRUE(window->GridMov->Columns()[7].Visible());
  testsupport::click(tool("ContrattiServizi"));
  EXPECT_TRUE(window->SSTab1->isTabVisible(1));
  EXPECT_TRUE(tool("Nuovo")->enabled());
  EXPECT_FALSE(window->GridMov->Columns()[7].Visible());
  EXPECT_EQ(listed().size(), 4);
  EXPECT_TRUE(testsupport::boxTexts().isEmpty()) << testsupport::boxTexts().join("|").toStdString();
}

// The monitor panel's advice on the window is asked for at the first tool click only, until it
// was posted.
TEST_P(ContractsWindowTest, FirstToolClickPostsTheWindowsAdviceOnce) {
  QList<int> advices;
  core::registerOpener("Tasks_Manager_Adv", [&](QVariantList& args) {
    advices << args.value(0).toInt();
    args.append(true);
  });
  open();
  testsupport::click(tool("Note"));
  testsupport::click(tool("Note"));
  core::unregisterOpener("Tasks_Manager_Adv");
  EXPECT_EQ(advices, QList<int>{80});
}

// A contract's state is stored in one form whoever chooses it on the card: a user of the
// other language sees it in theirs on the card and finds it with the list's state filter.
TEST_P(ContractsWindowTest, StateChosenInOneLanguageIsShownAndFoundInTheOther) {
  struct Case {
    const char* writer;
    const char* reader;
    const char* before;  // the state the writer's card shows first
    const char* chosen;
    const char* stored;
    const char* shown;  // what the reader's card and filter show
  };
  const Case cases[] = {{"English", "Default", "Active", "Inactive", "Disattivo", "Disattivo"},
                        {"Default", "English", "Disattivo", "Sospeso", "Sospeso", "Suspended"}};
  const qlonglong n = addContract({{"NOMIN_CF", "VERDI"}, {"STATO0", 0}, {"STATO", "Attivo"}});
  // The window with the coded lists of the user's language, as its opener fills them.
  const auto openAs = [&](const char* language) {
    testsupport::asUserOf(language);
    open();
    core::DizionCmbBx(2, 1, tool("Stato"), false);
    core::DizionCmbBx(3, 1, window->Combo8, false);
  };
  const auto closeWindow = [&] {
    window->close();
    core::formAperti().discard(QStringLiteral("Seicento"), window.get());
    window.reset();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.writer) + " > " + c.reader);
    openAs(c.writer);
    moveTo(n);
    window->SSTab1->setTab(1);
    doubleClickTab();
    ASSERT_EQ(window->LockContratto, -1);
    EXPECT_EQ(window->Combo8->currentText(), QString::fromLatin1(c.before));
    testsupport::chooseShown(window->Combo8, QString::fromLatin1(c.chosen));
    window->SSTab1->setTab(0);
    EXPECT_EQ(stored(n, "STATO").toString(), QString::fromLatin1(c.stored));
    closeWindow();

    openAs(c.reader);
    testsupport::chooseShown(tool("Stato"), QString::fromLatin1(c.shown));
    EXPECT_EQ(listed(), QStringList{"VERDI"});
    moveTo(n);
    EXPECT_EQ(window->GridMov->Columns()[6].Text(), QString::fromLatin1(c.shown));
    window->SSTab1->setTab(1);
    EXPECT_EQ(window->Combo8->currentText(), QString::fromLatin1(c.shown));
    window->SSTab1->setTab(0);
    closeWindow();
  }
  EXPECT_TRUE(testsupport::boxTexts().isEmpty()) << testsupport::boxTexts().join("|").toStdString();
}

ZUMEL_BOTH_BACKENDS(ContractsWindowTest);

}  // namespace
