// The contact planning window over real contact lists of both backends: the town and postcode
// tree and its bounds, and the lists built from the company configuration (lost contacts,
// to-do list, scheduled contacts, alarms).

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "core/data/query.h"
#include "core/session/logfile.h"
#include "crm/frmCCPlann.h"
#include "crm/frmCCPlanning.h"
#include "crm/frmCCSqlArea.h"
#include "office/docoffice.h"
#include "platform/fs/fs.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "print/module.h"
#include "print/stamprpt.h"
#include "tests/crm/crm_fixture.h"
#include "tests/support/held_elsewhere.h"
#include "tests/support/modal_show.h"
#include "tests/support/shown_reports.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;

// The list ends without a comma or a blank, so whatever is appended must bring its own: the plan
// query adds ", FORZORD" and the contact queries add " FROM". The same text is given to the window
// as StrAdo0, so its own reads and those of the tests can have the same columns.
const char* const kPlanningFields =
    "CODICE, NOMINATIVO, INDIRIZZO, CAP, LOCALITA, PROVINCIA, PART_IVA, COD_FISC, TELEFONO, FAX, "
    "NOTE, DATARICH, PERS_RIF, PERS_RIF1, PERS_RIF2, INTERNET, EMAIL, EMAIL1, EMAIL2, DATA, "
    "DATACONT, CODNUM, LEGGEP, GRUPPO_MRC, TIPANA, CODICE_AG, REFERENTE, PRIORITA, LINGUART, "
    "NAZIONE, ISO, ESTERO, OPERTIME, CNSTGIORNESCL, CNSTNOPRIMA, CNSTNODOPO, CNSTNOTE";

// Holds one planning window at a time over the database that AreaTest prepares. A test normally
// adds its rows, calls openPlanning, fills DatF with readContacts, runs ElabTree and then compares
// tree() or keys() with literal lists. The plan rows are read while the window opens, so rows
// meant for DatT must be in tbXTemp before openPlanning.
class PlanningTest : public testsupport::AreaTest {
 protected:
  // The window has to go before the base class takes its environment down. Left to the unique_ptr
  // member, it would be destroyed after the base TearDown, with its data controls still open.
  void TearDown() override {
    closePlanning();
    AreaTest::TearDown();
  }
  // Does nothing without a window, so it can be called before each opening and again in TearDown.
  // The entry in formAperti is discarded before reset(), otherwise the list would keep a pointer
  // to a destroyed window. After a test that closed the window with Esc the object still exists,
  // so Form_Unload runs here a second time.
  void closePlanning() {
    if (!planning) return;
    planning->Form_Unload();
    core::formAperti().discard(QStringLiteral("Seicentound"), planning.get());
    planning.reset();
    testsupport::settle();
  }
  // The window as its opener leaves it, with the period texts after its two captions.
  crm::frmCCPlanning* openPlanning() {
    // Closing first lets the tests that loop over cases reopen the window for each case, with one
    // entry at a time under the key "Seicentound".
    closePlanning();
    planning = std::make_unique<crm::frmCCPlanning>();
    platform::ui::SetTag(planning.get(), QStringLiteral("tbXContacts"));
    planning->StrAdo0 = kPlanningFields;
    const QString path = core::session().PathDitta + "CONTRATTI.mdf";
    // DatF and DatData open with LIMIT 0: they know their columns but hold no rows until a search
    // or a click fills them. DatT reads the real plan rows at once, with the four plan columns
    // after the shared ones.
    const std::pair<db::DataControl*, QString> data[] = {
        {planning->DatF, "SELECT CODICE FROM tbXContacts LIMIT 0"},
        {planning->DatT, QString("SELECT ") + kPlanningFields +
                             ", FORZORD, FORZORD1, TIPOTAB, SQZ FROM tbXTemp ORDER BY PROVINCIA, "
                             "LOCALITA, NOMINATIVO"},
        {planning->DatData, "SELECT * FROM tbXDati LIMIT 0"}};
    // Connection and recordset are new for each control, so the three do not share one. A failed
    // opening is reported by EXPECT_EQ and the loop goes on to the next control.
    for (const auto& [control, sql] : data) {
      db::Connection::Ptr cn;
      db::Recordset::Ptr rs;
      EXPECT_EQ(core::ApriDBAdo(planning.get(), control, path, sql, cn, rs), 0);
    }
    core::formAperti().Add(planning.get(), QStringLiteral("Seicentound"));
    planning->show();
    // The two periods are fixed texts and do not follow tbConf. This matters for the alarm list:
    // its first heading is expected to say 3 GIORNI even in the case where PERIODO1 is 1.
    platform::ui::Tool* planned = planning->tool("Schedulato");
    planned->setDescription(planned->description() + " (7 giorni)");
    planning->Check1->setToolTip(planning->Check1->toolTip() + " (3 giorni)");
    QApplication::processEvents();
    return planning.get();
  }
  // The contacts of the current list read into DatF in the grouping order, as a search does.
  void readContacts(const QString& where = QString()) {
    // The condition is appended straight after the table name, so it must begin with a blank. The
    // order comes from groupOrder(), which means that the grouping has to be chosen before this
    // call. The table is fixed to tbXContacts; a test on another list writes its own query.
    QString sql = QString("SELECT ") + kPlanningFields + " FROM tbXContacts" + where +
                  " ORDER BY " + planning->groupOrder();
    QString none;
    core::QueryDB2(planning->DatF, QString(), sql, none);
  }
  // The tree as indented texts.
  QStringList tree() const {
    // The iterator visits a parent before its children, and the depth is found by counting the
    // parents up to the root. With two blanks for each level, a contact under a town under a week
    // starts with four. An odd number of blanks therefore belongs to the text itself, as in "
    // PIANIFICATO ...".
    QStringList out;
    for (QTreeWidgetItemIterator it(planning->TreeView1); *it; ++it) {
      int depth = 0;
      for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) ++depth;
      out << QString(depth * 2, QLatin1Char(' ')) + (*it)->text(0);
    }
    return out;
  }
  // Same visiting order as tree(), so position n in both lists is the same node. Main node numbers
  // are padded to three characters: "X  1", "X 99".
  QStringList keys() const {
    QStringList out;
    for (QTreeWidgetItemIterator it(planning->TreeView1); *it; ++it)
      out << (*it)->data(0, Qt::UserRole).toString();
    return out;
  }
  // The old rows are deleted first, so tbConf holds just the row of the current case.
  void conf(const QVariantMap& values) {
    contratti->Execute("DELETE FROM tbConf");
    testsupport::insertRow(*contratti, "tbConf", values);
  }
  // Gives the first column of the first row. Without a row the result is an invalid QVariant,
  // which reads as 0 or as an empty text.
  QVariant scalar(const QString& sql) {
    QSqlQuery q = contratti->exec(sql);
    return q.next() ? q.value(0) : QVariant();
  }
  // Changes the index alone. Nothing is read or rebuilt here, so readContacts and ElabTree must
  // follow.
  void setGrouping(int index) { planning->tool("Condizione")->setListIndex(index); }

  std::unique_ptr<crm::frmCCPlanning> planning;
};

struct PlanningTreeCase {
  const char* name;
  int grouping;  // 0 by town, 1 by postcode
  // Inserted in this order, which deliberately differs from the expected one: Rossi goes in before
  // Bianchi and comes out after him.
  QList<QVariantMap> contacts;
  // In the format of tree(), two blanks for each level.
  QStringList tree;
  QStringList boxes;  // the beginnings of the boxes shown
};

// The cases fix what makes a main node. Two towns that differ by a trailing blank share one node,
// whose text has the typographic apostrophe. By postcode the node text is the code with the town
// in brackets, so 00100 (Roma) comes before 20100 (Milano). A first row without a town stops the
// build before any node exists, and the box names the contact and the column.
TEST_P(PlanningTest, TheTreeGroupsTheContactsByTownOrPostcodeWithinItsBounds) {
  const std::vector<PlanningTreeCase> cases = {
      {"ByTown",
       0,
       {{{"NOMINATIVO", "Rossi"}, {"LOCALITA", "Milano"}, {"CAP", "20100"}, {"PROVINCIA", "MI"}},
        {{"NOMINATIVO", "Bianchi"}, {"LOCALITA", "Milano"}, {"CAP", "20121"}, {"PROVINCIA", "MI"}},
        {{"NOMINATIVO", "Verdi"}, {"LOCALITA", "Roma"}, {"CAP", "00100"}, {"PROVINCIA", "RM"}},
        // Without a postcode: the first of its town gives a main node without contacts.
        {{"NOMINATIVO", "Neri"}, {"LOCALITA", "Asti"}, {"CAP", ""}, {"PROVINCIA", "AT"}},
        // One in the middle of a group is only left out.
        {{"NOMINATIVO", "Grigi"}, {"LOCALITA", "Milano"}, {"CAP", ""}, {"PROVINCIA", "MI"}}},
       {"Asti", "Milano", "  Bianchi", "  Rossi", "Roma", "  Verdi"},
       {}},
      {"ByPostcode",
       1,
       {{{"NOMINATIVO", "Rossi"}, {"LOCALITA", "Milano"}, {"CAP", "20100"}, {"PROVINCIA", "MI"}},
        {{"NOMINATIVO", "Bianchi"}, {"LOCALITA", "Milano"}, {"CAP", "20100"}, {"PROVINCIA", "MI"}},
        {{"NOMINATIVO", "Verdi"}, {"LOCALITA", "Roma"}, {"CAP", "00100"}, {"PROVINCIA", "RM"}}},
       {"00100 (Roma)", "  Verdi", "20100 (Milano)", "  Bianchi", "  Rossi"},
       {}},
      {"ApostropheTown",
       0,
       {{{"NOMINATIVO", "Alfa"}, {"LOCALITA", "L'Aquila"}, {"CAP", "67100"}, {"PROVINCIA", "AQ"}},
        {{"NOMINATIVO", "Beta"}, {"LOCALITA", "L'Aquila "}, {"CAP", "67100"}, {"PROVINCIA", "AQ"}}},
       {QString::fromUtf8("L\u2019Aquila"), "  Alfa", "  Beta"},
       {}},
      {"FirstRowWithoutTown",
       0,
       {{{"NOMINATIVO", "Senza Citta"}, {"LOCALITA", ""}, {"CAP", "10000"}, {"PROVINCIA", "AA"}},
        {{"NOMINATIVO", "Rossi"}, {"LOCALITA", "Milano"}, {"CAP", "20100"}, {"PROVINCIA", "MI"}}},
       {},
       {core::DizionMsg(275) + "\r\n\r\n[Senza Citta (LOCALITA)]"}},
  };
  for (const PlanningTreeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one database, so the contacts of the case before would otherwise end up in
    // this tree.
    contratti->Execute("DELETE FROM tbXContacts");
    for (const QVariantMap& values : c.contacts) addContact("tbXContacts", values);
    openPlanning();
    setGrouping(c.grouping);
    readContacts();
    // Cleared just before the build, so that boxes shown while opening or reading do not count.
    platform::ui::Dialogs::clearShown();
    planning->ElabTree(false, true);
    EXPECT_EQ(tree(), c.tree);
    // The texts are compared whole and in order, and an empty list also proves that no box came
    // up.
    EXPECT_EQ(boxTexts(), c.boxes);
    // The case that stops at its first row has no nodes, and first() on an empty key list is not
    // allowed.
    if (!c.tree.isEmpty()) {
      EXPECT_EQ(keys().first(), "X  1");
      // The first contact of the list is shown.
      EXPECT_FALSE(planning->TextNom->toPlainText().isEmpty());
      // This tool is enabled while a contact is current; the click test sees it go off on a main
      // node.
      EXPECT_TRUE(planning->contactTool("Varie")->enabled());
    }
  }
}

// Four contacts lead to two in the tree. Gamma has postcode 00100 and is not found with "2" typed
// in the dialog. Senza citta has 20200 but no town, and the condition on LOCALITA, which the query
// text must contain, leaves it out.
TEST_P(PlanningTest, ASearchWithAConditionBuildsTheTreeAndWritesTheProcessLog) {
  for (const char* name : {"Alfa", "Beta"})
    addContact(
        "tbXContacts",
        {{"NOMINATIVO", name}, {"LOCALITA", "Milano"}, {"CAP", "20100"}, {"PROVINCIA", "MI"}});
  addContact("tbXContacts", {{"NOMINATIVO", "Senza citta"}, {"CAP", "20200"}});
  addContact(
      "tbXContacts",
      {{"NOMINATIVO", "Gamma"}, {"LOCALITA", "Roma"}, {"CAP", "00100"}, {"PROVINCIA", "RM"}});
  openPlanning();
  bool sortHidden = false;
  // The handler is set up before the click on "Ricerca", because that click does not return until
  // the modal dialog has been closed.
  testsupport::whenModalShown<crm::frmCCSqlArea>(
      [&](crm::frmCCSqlArea& d) {
        // isVisibleTo asks whether the frame itself is hidden relative to the dialog, whether or
        // not the dialog is on the screen. The answer goes into a local variable since the dialog
        // is gone when the expectations run.
        sortHidden = !d.findChild<QGroupBox*>("Frame7")->isVisibleTo(&d);
        d.MaskEdBox10->setText("2");
        d.CheckLog->setChecked(true);
        d.ActiveBar31->tool("Principale", "Seleziona")->click();
      },
      2);
  platform::ui::Dialogs::clearShown();
  planning->tool("Ricerca")->click();
  EXPECT_TRUE(sortHidden);
  EXPECT_EQ(tree(), (QStringList{"Milano", "  Alfa", "  Beta"}));
  EXPECT_TRUE(planning->DatF->RecordSource().contains(
      "BLOCCATO = 0 AND (LOCALITA IS NOT NULL AND RTrim(LOCALITA) <> '')"))
      << planning->DatF->RecordSource().toStdString();
  // The condition stays in the window after the search. The lost contacts list depends on it and
  // is refused while it is empty, which is why "Persi" is expected to be enabled below.
  EXPECT_FALSE(planning->CndSQL.isEmpty());
  EXPECT_FALSE(planning->tool("Ricerca")->checked());
  EXPECT_TRUE(planning->tool("Persi")->enabled());
  ASSERT_EQ(boxTexts().size(), 1);
  // Just the beginning is compared; what follows the exclamation mark in the box is left open.
  EXPECT_TRUE(boxTexts().first().startsWith(core::DizionMsg(552) + "!"));
  QFile log(platform::fs::nativePath(core::LogFilePath()));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QByteArray text = log.readAll();
  // The degree sign is the single byte B0, so the log is checked as one-byte text and not as
  // UTF-8. The 2 counts Alfa and Beta.
  EXPECT_TRUE(text.contains("Records N\xb0: 2\r\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("Primary node: Milano (X  1)\r\n")) << text.toStdString();
}

// The numbers are padded to three digits so that the text order equals the number order, Citta 002
// before Citta 010. With 101 towns the list goes on past the hundredth, so the stop at that point
// cannot be mistaken for the end of the data.
TEST_P(PlanningTest, TheHundredthTownStopsTheTreeWithNinetyNineMainNodes) {
  for (int i = 1; i <= 101; ++i)
    addContact("tbXContacts", {{"NOMINATIVO", QString("Contatto %1").arg(i)},
                               {"LOCALITA", QString("Citta %1").arg(i, 3, 10, QLatin1Char('0'))},
                               {"CAP", "10000"},
                               {"PROVINCIA", "TO"}});
  openPlanning();
  readContacts();
  planning->ElabTree(false, true);
  EXPECT_EQ(planning->TreeView1->topLevelItemCount(), 99);
  // Each town has one contact, so the last key is that contact's and the one before it is the key
  // of the ninety-ninth town.
  EXPECT_EQ(keys().at(keys().size() - 2), "X 99");
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(9) +
                                    "\r\n\r\n[Nodi principali (100), nodi secondari (99)]"});
  // The main count says 100 although 99 nodes exist: the hundredth town is counted before the
  // build stops, and its contact is not. The label repeats the text of the box.
  EXPECT_EQ(planning->Label3->text(), "Nodi principali (100), nodi secondari (99)");
}

// The handler is called directly with a tree item. A contact fills the detail and the history; its
// town node must clear both, or the data of the previous contact would stay beside a node that is
// none.
TEST_P(PlanningTest, AClickOnAContactShowsItAndItsHistoryOnAMainNodeTheDetailIsBlank) {
  // The three address columns cover three states: EMAIL has a value, EMAIL1 is empty and EMAIL2 is
  // not given. The blanks around the internet address must be gone in the tooltip, and the
  // apostrophe in the name must pass through unchanged.
  const qlonglong rossi = addContact("tbXContacts", {{"NOMINATIVO", "D'Angelo"},
                                                     {"LOCALITA", "Milano"},
                                                     {"CAP", "20100"},
                                                     {"PROVINCIA", "MI"},
                                                     {"EMAIL", "a@b.it"},
                                                     {"EMAIL1", ""},
                                                     {"INTERNET", " www.a.it "}});
  addHistory(0, rossi, "", "010625", "Telefonata");
  addHistory(0, rossi, "P", "020625", "Da richiamare");
  openPlanning();
  readContacts();
  planning->ElabTree(false, true);
  QTreeWidgetItem* town = planning->TreeView1->topLevelItem(0);
  // topLevelItem gives null when the tree is empty, and the next line uses the pointer.
  ASSERT_NE(town, nullptr);
  planning->TreeView1_NodeClick(town->child(0));
  ASSERT_TRUE(planning->hasContact());
  EXPECT_EQ(planning->DatF->recordset()->field("CODICE").Value().toLongLong(), rossi);
  EXPECT_TRUE(planning->TextNom->toPlainText().contains("D'Angelo"));
  const db::Recordset::Ptr history = planning->DatData->recordset();
  ASSERT_EQ(history->RecordCount(), 2);
  history->MoveFirst();
  // The row of 02-06, which also carries the mark P, comes before the one of 01-06 although it was
  // inserted last.
  EXPECT_EQ(history->field("DESCRIZION").Value().toString(), "Da richiamare");
  // An empty address enables its mail button, a missing one does not.
  EXPECT_TRUE(planning->Command6->isEnabled());
  EXPECT_TRUE(planning->Command7->isEnabled());
  EXPECT_FALSE(planning->Command8->isEnabled());
  EXPECT_EQ(planning->Command5->toolTip(), "www.a.it");
  planning->TreeView1_NodeClick(town);
  EXPECT_TRUE(planning->TextNom->toPlainText().isEmpty());
  EXPECT_EQ(planning->DatData->recordset()->RecordCount(), 0);
  EXPECT_FALSE(planning->contactTool("Varie")->enabled());
  // Esc closes the window as "Uscita" does.
  QTest::keyClick(planning.get(), Qt::Key_Escape);
  testsupport::settle();
  // The window is unloaded and out of the list of open forms, but the object is still owned by the
  // fixture, so it can still be asked.
  EXPECT_TRUE(planning->unloaded());
  EXPECT_EQ(core::formAperti().find("Seicentound"), nullptr);
}

// Follows one edit session from start to end: a refused lock, a granted one, typed history rows,
// the release and finally a deletion outside the edit mode. The steps build on each other, since
// the rows written in the middle are the two counted at the end.
TEST_P(PlanningTest, TheEditModeLocksTheContactAndWritesItsHistory) {
  const qlonglong held = addContact(
      "tbXContacts",
      {{"NOMINATIVO", "Tenuto"}, {"LOCALITA", "Milano"}, {"CAP", "20100"}, {"PROVINCIA", "MI"}});
  const qlonglong free = addContact("tbXContacts", {{"NOMINATIVO", "Libero"},
                                                    {"LOCALITA", "Milano"},
                                                    {"CAP", "20100"},
                                                    {"PROVINCIA", "MI"},
                                                    {"CODICE_AG", 7}});
  openPlanning();
  readContacts();
  planning->ElabTree(false, true);
  QTreeWidgetItem* town = planning->TreeView1->topLevelItem(0);
  ASSERT_EQ(town->childCount(), 2);
  platform::ui::Tool* edit = planning->contactTool("Modifica");
  {
    // Another workstation holds the first contact: the window stays in browse mode.
    testsupport::HeldElsewhere holder;
    // The holder locks the row of this one contact. The tree is in name order, so Tenuto is child
    // 1 and Libero child 0.
    ASSERT_TRUE(holder.start(ZUMEL_LOCK_HOLDER, *inst, contratti->ConnectionString(),
                             "SELECT * FROM tbXContacts WHERE CODICE = " + QString::number(held),
                             "NOMINATIVO"));
    planning->TreeView1_NodeClick(town->child(1));
    // Confirms that the click chose the held contact; without it a refusal or a success further
    // down would prove nothing.
    ASSERT_EQ(planning->statisticsContact(), held);
    platform::ui::Dialogs::clearShown();
    edit->click();
    // A refused lock must leave no trace: flag 0, the tool not checked and the tree still usable.
    EXPECT_EQ(planning->lockFlag(), 0);
    EXPECT_FALSE(edit->checked());
    EXPECT_TRUE(boxTexts().join("|").contains("ANNA")) << boxTexts().join("|").toStdString();
    EXPECT_TRUE(planning->TreeView1->isEnabled());
    holder.quit();
  }
  planning->TreeView1_NodeClick(town->child(0));
  ASSERT_EQ(planning->statisticsContact(), free);
  edit->click();
  ASSERT_TRUE(edit->checked());
  // While the lock is held the tree, the search and the alarms box are off, so the current contact
  // cannot be changed under the lock.
  EXPECT_NE(planning->lockFlag(), 0);
  EXPECT_FALSE(planning->TreeView1->isEnabled());
  EXPECT_TRUE(planning->MaskEdBox18->isEnabled());
  EXPECT_FALSE(planning->tool("Ricerca")->enabled());
  EXPECT_FALSE(planning->Check1->isEnabled());
  // A description typed into the new-row line: one row, cut to 100 characters.
  const QString typed = QString("Telefonata ") + QString(109, QLatin1Char('x'));
  // The contact has no history yet, so row 0 is the new-row line. Column 4 is the description,
  // column 2 the date.
  testsupport::typeIntoCell(planning->GridData, 0, 4, typed);
  QSqlQuery q = contratti->exec(
      "SELECT TIPOTAB, CODNOM, TIPO, TIPOREC, DATA, CODICE_AG, DESCRIZION FROM tbXDati");
  ASSERT_TRUE(q.next());
  // Apart from the description, the values are filled in by the window: list 0, the code of the
  // contact, the working date 15-06-24 as "150624" and the agent 7 taken from the contact.
  EXPECT_EQ(q.value(0).toInt(), 0);
  EXPECT_EQ(q.value(1).toLongLong(), free);
  EXPECT_TRUE(q.value(2).toString().isEmpty());
  EXPECT_TRUE(q.value(3).toString().isEmpty());
  EXPECT_EQ(q.value(4).toString(), "150624");
  EXPECT_EQ(q.value(5).toInt(), 7);
  EXPECT_EQ(q.value(6).toString(), typed.left(100));
  EXPECT_FALSE(q.next());
  // Ends the read before the grid writes to the same table again.
  q.finish();
  // A typed date is kept; one that is no date gives way to the working date.
  testsupport::typeIntoCell(planning->GridData, 0, 2, "02-06-24");
  EXPECT_EQ(scalar("SELECT DATA FROM tbXDati").toString(), "020624");
  platform::ui::Dialogs::clearShown();
  testsupport::typeIntoCell(planning->GridData, 0, 2, "999999");
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(222)});
  EXPECT_EQ(scalar("SELECT DATA FROM tbXDati").toString(), "150624");
  // The mark cycles P, X, empty.
  QStringList marks;
  // The row starts without a mark, so three clicks go once round the cycle and end where they
  // began.
  for (int i = 0; i < 3; ++i) {
    planning->GridData_ButtonClick();
    marks << planning->DatData->recordset()->field("TIPOREC").Value().toString();
  }
  EXPECT_EQ(marks, (QStringList{"P", "X", ""}));
  // An e-mail record keeps the first 100 characters of the chosen path.
  const QString file = core::session().PathBase + QString(120, QLatin1Char('m')) + ".docx";
  QString title;
  office::setFileDialogChooser([&](const QString&, const QString&, const QString& t,
                                   const QString&) -> std::optional<QString> {
    title = t;
    return platform::fs::nativePath(file);
  });
  planning->historyTool("Email")->click();
  // The chooser refers to local variables of this test, so it is taken out again as soon as it has
  // been used.
  office::setFileDialogChooser({});
  EXPECT_EQ(title, "@/Zumel (E-Mail)");
  q = contratti->exec("SELECT DESCRIZION FROM tbXDati WHERE TIPO = 'E-Mail'");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), file.left(100));
  q.finish();
  // Leaving saves and releases the contact.
  planning->TreeView1->setFocus();
  edit->setEnabled(true);
  edit->click();
  EXPECT_FALSE(edit->checked());
  EXPECT_EQ(planning->lockFlag(), 0);
  // Leaving the edit mode keeps the same contact current; it does not jump to another one.
  EXPECT_EQ(planning->statisticsContact(), free);
  EXPECT_TRUE(planning->TreeView1->isEnabled());
  // Outside the edit mode a history row is deleted after message 3.
  const db::Recordset::Ptr h = planning->DatData->recordset();
  // The two rows are the typed one and the e-mail record.
  ASSERT_EQ(h->RecordCount(), 2);
  h->MoveFirst();
  platform::ui::Dialogs::clearShown();
  // The answer must be queued before the double click, because the question is asked inside that
  // call.
  platform::ui::Dialogs::queueAnswer(platform::ui::vbYes);
  planning->GridData_DblClick();
  EXPECT_TRUE(boxTexts().value(0).startsWith(core::DizionMsg(3)))
      << boxTexts().join("|").toStdString();
  EXPECT_EQ(planning->DatData->recordset()->RecordCount(), 1);
}

// Goes through a second contact list and the plan tables. tbXTempp is a plan table of its own,
// distinct from tbXTemp by one letter; its row "Gia in piano" must not show up until both tables
// are joined.
TEST_P(PlanningTest, ADoubleClickCopiesTheContactIntoThePlanTable) {
  addContact("tbXSignallers", {{"NOMINATIVO", "Segnalatore"},
                               {"LOCALITA", "Milano"},
                               {"CAP", "20100"},
                               {"PROVINCIA", "MI"},
                               {"TELEFONO", "02 1234"}});
  addContact("tbXTempp", {{"CODICE", 9}, {"NOMINATIVO", "Gia in piano"}, {"TIPOTAB", 0}});
  openPlanning();
  planning->tool("Tabella")->setListIndex(1);
  // Setting the index does not run the handler of the combo, so it is called by hand to make the
  // change take effect.
  planning->ActiveBarPrc_ComboSelChange("Tabella");
  ASSERT_EQ(planning->currentList(), "tbXSignallers");
  // Kept in a variable because the same list is read again further down, after a contact has been
  // added.
  QString sql = QString("SELECT ") + kPlanningFields + " FROM tbXSignallers ORDER BY " +
                planning->groupOrder();
  QString none;
  core::QueryDB2(planning->DatF, QString(), sql, none);
  planning->ElabTree(false, true);
  QTreeWidgetItem* contact = planning->TreeView1->topLevelItem(0)->child(0);
  planning->TreeView1_NodeClick(contact);
  planning->TreeView1_DblClick(contact);
  QSqlQuery q = contratti->exec("SELECT TIPOTAB, NOMINATIVO, TELEFONO FROM tbXTemp");
  ASSERT_TRUE(q.next());
  // TIPOTAB records the list the contact comes from, here index 1, so that equal codes of
  // different lists stay apart.
  EXPECT_EQ(q.value(0).toInt(), 1);
  EXPECT_EQ(q.value(1).toString(), "Segnalatore");
  EXPECT_EQ(q.value(2).toString(), "02 1234");
  EXPECT_FALSE(q.next());
  q.finish();
  // The copied contact has left the tree and its town node remains without children.
  EXPECT_EQ(tree(), QStringList{"Milano"});
  EXPECT_EQ(planning->DatT->recordset()->RecordCount(), 1);
  // With the link on, the history follows the plan row: the contact's of list 1.
  addHistory(1, scalar("SELECT CODICE FROM tbXSignallers").toLongLong(), "", "010624", "Sua");
  addHistory(0, scalar("SELECT CODICE FROM tbXSignallers").toLongLong(), "", "010624", "Altra");
  planning->Check3->click();
  ASSERT_TRUE(planning->DatData->recordset());
  ASSERT_EQ(planning->DatData->recordset()->RecordCount(), 1);
  EXPECT_EQ(planning->DatData->recordset()->field("DESCRIZION").Value().toString(), "Sua");
  EXPECT_FALSE(planning->contactTool("Modifica")->enabled());
  // The link is turned off again, so the steps on the joined table run without it.
  planning->Check3->click();
  // Both tables joined are only read: a copy is refused, and a second workstation reading the
  // joined table while it is made again finds it.
  auto other = db::Connection::create();
  other->Open(contratti->ConnectionString());
  // The second pass makes tbXXTmp again after the other connection has already read it. The count
  // is 2 in both passes: Segnalatore from tbXTemp and "Gia in piano" from tbXTempp.
  for (int pass = 0; pass < 2; ++pass) {
    planning->tool("Tabella Plan")->setListIndex(2);
    planning->ActiveBarPrc_ComboSelChange("Tabella Plan");
    QSqlQuery read = other->exec("SELECT COUNT(*) FROM tbXXTmp");
    ASSERT_TRUE(read.next());
    EXPECT_EQ(read.value(0).toInt(), 2);
    // Ends the read of the other connection before the next pass makes the table again.
    read.finish();
  }
  other->Close();
  EXPECT_EQ(planning->DatT->recordset()->RecordCount(), 2);
  addContact(
      "tbXSignallers",
      {{"NOMINATIVO", "Altro"}, {"LOCALITA", "Milano"}, {"CAP", "20100"}, {"PROVINCIA", "MI"}});
  core::QueryDB2(planning->DatF, QString(), sql, none);
  planning->ElabTree(false, true);
  platform::ui::Dialogs::clearShown();
  // The tree has been rebuilt, so the earlier item pointer is no longer valid and the contact is
  // fetched anew.
  contact = planning->TreeView1->topLevelItem(0)->child(0);
  planning->TreeView1_NodeClick(contact);
  planning->TreeView1_DblClick(contact);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(87) + " [Tab.Pian.  <ALL>]"});
  // The refused copy has written nothing; the one row is the Segnalatore copied before.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM tbXTemp").toInt(), 1);
}

TEST_P(PlanningTest, ThePlanGridKeepsItsRulesAndIsEmptiedPastAHeldRow) {
  // The three rows share the code 5, so a row can be told from the others by its name or by SQZ,
  // not by CODICE.
  for (const char* name : {"Uno", "Due", "Tre"})
    addContact("tbXTemp", {{"CODICE", 5}, {"NOMINATIVO", name}, {"FORZORD", 4}, {"TIPOTAB", 0}});
  openPlanning();
  // A click on the head of column 3 sorts by name: Due, Tre, Uno, which makes Due the row edited
  // below.
  planning->GridT_HeadClick(3);
  const db::Recordset::Ptr rs = planning->DatT->recordset();
  ASSERT_EQ(rs->RecordCount(), 3);
  rs->MoveFirst();
  EXPECT_EQ(rs->field("NOMINATIVO").Value().toString(), "Due");
  testsupport::typeIntoCell(planning->GridT, 0, 2, "abcd");
  testsupport::clearCell(planning->GridT, 0, 1);
  QSqlQuery q = contratti->exec("SELECT FORZORD, FORZORD1 FROM tbXTemp WHERE NOMINATIVO = 'Due'");
  ASSERT_TRUE(q.next());
  // The cleared number, 4 before, reads as 0, and of "abcd" the first three characters are kept.
  EXPECT_EQ(q.value(0).toInt(), 0);
  EXPECT_EQ(q.value(1).toString(), "abc");
  q.finish();
  const QString held = scalar("SELECT SQZ FROM tbXTemp WHERE NOMINATIVO = 'Tre'").toString();
  testsupport::HeldElsewhere holder;
  ASSERT_TRUE(holder.start(ZUMEL_LOCK_HOLDER, *inst, contratti->ConnectionString(),
                           "SELECT * FROM tbXTemp WHERE SQZ = " + held, "SQZ"));
  platform::ui::Dialogs::queueAnswer(platform::ui::vbYes);
  // The head of column 0 empties the plan after the question answered above. Uno and Due are
  // deleted, while Tre, held by the other process, stays and does not stop the deletion of the
  // rest.
  planning->GridT_HeadClick(0);
  // The lock is released before the table is read for the check.
  holder.quit();
  QStringList left;
  QSqlQuery rest = contratti->exec("SELECT NOMINATIVO FROM tbXTemp");
  while (rest.next()) left << rest.value(0).toString();
  EXPECT_EQ(left, QStringList{"Tre"});
}

// Two plan rows have the same code 4 but come from lists 0 and 2, and a third history row belongs
// to list 3. The print must pair list and code: by the code alone, each contact would also get the
// rows of the others.
TEST_P(PlanningTest, ThePlanPrintListsThePlanRowsWithTheirHistory) {
  print::registerModule();
  core::Session& s = core::session();
  s.PathStampe = s.PathCondivisa + QStringLiteral("STAMPE\\");
  // The templates have to be in place before the window prints. An empty result is required here,
  // otherwise the test ends at once.
  ASSERT_EQ(print::installReportTemplates(s.PathCondivisa), QString());
  addContact("tbXTemp", {{"CODICE", 4}, {"TIPOTAB", 0}, {"NOMINATIVO", "Alfa"}, {"FORZORD", 1}});
  addContact("tbXTemp", {{"CODICE", 4}, {"TIPOTAB", 2}, {"NOMINATIVO", "Beta"}, {"FORZORD", 2}});
  addHistory(0, 4, "", "010624", "Visita di Alfa");
  addHistory(2, 4, "", "020624", "Telefonata a Beta");
  addHistory(3, 4, "", "030624", "Di un altro");
  openPlanning();
  planning->OptMem1->setChecked(true);
  // The print starts from the current row. From the first one no question is expected.
  planning->DatT->recordset()->MoveFirst();
  planning->Command2->click();
  QList<testsupport::ShownReport> shown = testsupport::takeShownReports();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown.first().report.endsWith("ccontrattiarea12.rpt"));
  const QStringList& t = shown.first().texts;
  // Gives the position of the text that is equal as a whole, or -1. That is why both names are
  // first checked to be present: comparing positions means nothing if one is -1.
  const auto at = [&](const char* text) { return t.indexOf(QString::fromUtf8(text)); };
  ASSERT_GE(at("Alfa"), 0);
  ASSERT_GE(at("Beta"), 0);
  EXPECT_GT(at("Visita di Alfa"), at("Alfa"));
  EXPECT_LT(at("Visita di Alfa"), at("Beta"));
  EXPECT_GT(at("Telefonata a Beta"), at("Beta"));
  EXPECT_EQ(at("Di un altro"), -1);
  // A first row visited second asks first; with the notes field the plan prints alone.
  planning->OptMem2->setChecked(true);
  // With the last row current, the print asks before it starts. The answer no leaves no report,
  // the answer yes gives one.
  planning->DatT->recordset()->MoveLast();
  platform::ui::Dialogs::clearShown();
  platform::ui::Dialogs::queueAnswer(platform::ui::vbNo);
  planning->Command2->click();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(1596) + "\r\n\r\n" + core::DizionMsg(126)});
  EXPECT_TRUE(testsupport::takeShownReports().isEmpty());
  platform::ui::Dialogs::queueAnswer(platform::ui::vbYes);
  planning->Command2->click();
  shown = testsupport::takeShownReports();
  ASSERT_EQ(shown.size(), 1);
  // The second option chooses another template, 11 in place of 12.
  EXPECT_TRUE(shown.first().report.endsWith("ccontrattiarea11.rpt"));
  EXPECT_TRUE(shown.first().texts.contains("Beta"));
}

struct PlanningMeetingCase {
  const char* name;
  QString text;
  bool scheduled;
  // Used only when scheduled is true.
  const char* date;  // the schedule box
  QStringList rows;  // the descriptions recorded
  // Compared once for each recorded row, so it does not count where no rows are expected.
  const char* rowDate;
  const char* datarich;  // the contact's scheduled date afterwards
  QStringList boxes;
};

// At most five lines become rows, one for each line. An empty line ends the text unless it is the
// first: "uno", empty, "tre" gives one row, while an empty line followed by "due" gives two. An
// apostrophe is stored as a back quote. A schedule writes its date to the rows and to the contact;
// a missing or impossible date gives a box and changes nothing.
TEST_P(PlanningTest, TheMeetingRecordsUpToFiveLinesAsHistoryRows) {
  const qlonglong code = addContact("tbXContacts", {{"NOMINATIVO", "Cliente"},
                                                    {"LOCALITA", "Milano"},
                                                    {"CAP", "20100"},
                                                    {"PROVINCIA", "MI"},
                                                    {"CODICE_AG", 3},
                                                    {"DATARICH", "010124"}});
  const std::vector<PlanningMeetingCase> cases = {
      {"SevenLines",
       "a\nb\nc\nd\ne\nf\ng",
       false,
       "",
       {"a", "b", "c", "d", "e"},
       "150624",
       "010124",
       {}},
      {"EmptySecondLine", "uno\n\ntre", false, "", {"uno"}, "150624", "010124", {}},
      {"EmptyFirstLine", "\ndue", false, "", {"", "due"}, "150624", "010124", {}},
      {"Scheduled",
       "visita dall'ufficio",
       true,
       "200624",
       {"visita dall`ufficio"},
       "200624",
       "200624",
       {}},
      {"ScheduledWithoutDate", "x", true, "", {}, "", "010124", {core::DizionMsg(509)}},
      {"InvalidScheduledDate", "x", true, "321324", {}, "", "010124", {core::DizionMsg(222)}},
  };
  for (const PlanningMeetingCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Rows and scheduled date are reset for each case, but the contact itself stays, since its
    // code is compared below.
    contratti->Execute("DELETE FROM tbXDati");
    contratti->Execute("UPDATE tbXContacts SET DATARICH = '010124'");
    openPlanning();
    readContacts();
    planning->ElabTree(false, true);
    planning->TreeView1_NodeClick(planning->TreeView1->topLevelItem(0)->child(0));
    // The meeting writes into the contact, so the contact is locked through the edit mode first.
    planning->contactTool("Modifica")->click();
    ASSERT_NE(planning->lockFlag(), 0);
    crm::frmCCPlann1 meeting(planning.get());
    platform::ui::SetTag(&meeting, "0");
    // The meeting works on the same recordsets as the planning window. The new date is therefore
    // visible in the window's DatF before it has been checked in the table.
    meeting.DatF->setRecordset(planning->DatF->recordset());
    meeting.DatData->setRecordset(planning->DatData->recordset());
    meeting.show();
    meeting.RichTextBox1->setPlainText(c.text);
    if (c.scheduled) {
      meeting.OptMet2->click();
      meeting.MaskSch->setText(c.date);
    }
    platform::ui::Dialogs::clearShown();
    meeting.ElabMeeting();
    EXPECT_EQ(boxTexts(), c.boxes);
    QStringList rows;
    // Ordered by SQZ, so the rows can be compared with the lines in their sequence.
    QSqlQuery q = contratti->exec(
        "SELECT DESCRIZION, DATA, CODICE_AG, CODNOM, TIPO FROM tbXDati ORDER BY SQZ");
    while (q.next()) {
      rows << q.value(0).toString();
      EXPECT_EQ(q.value(1).toString(), c.rowDate);
      EXPECT_EQ(q.value(2).toInt(), 3);
      EXPECT_EQ(q.value(3).toLongLong(), code);
      EXPECT_TRUE(q.value(4).toString().isEmpty());
    }
    q.finish();
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(planning->DatF->recordset()->field("DATARICH").Value().toString(), c.datarich);
    meeting.Form_Unload();
    planning->contactTool("Modifica")->setEnabled(true);
    // Leaves the edit mode, which releases the contact; after that the date is read from the table
    // itself and no longer from the shared recordset.
    planning->contactTool("Modifica")->click();
    EXPECT_EQ(planning->lockFlag(), 0);
    EXPECT_EQ(scalar("SELECT DATARICH FROM tbXContacts").toString(), c.datarich);
  }
}

struct PlanningConditionCase {
  const char* name;
  std::function<void(crm::frmCCPlann0&)> click;
  // Names just the columns worth checking in this case; others are not compared.
  QVariantMap after;
};

// The record starts with the options DARISENT 1, ULTCONTAT 2 and INTDIM 2. Choosing no for hearing
// again also clears ABREVE and the scheduled date. A contact by telephone sets DATACONT to the
// working date, while no contact leaves the old date, 010524, as it was.
TEST_P(PlanningTest, TheConditionOptionsWriteTheirColumnsOnlyWhenTheyChange) {
  addContact("tbXContacts", {{"NOMINATIVO", "Cliente"},
                             {"DARISENT", 1},
                             {"ABREVE", 1},
                             {"DATARICH", "010124"},
                             {"ULTCONTAT", 2},
                             {"DATACONT", "010524"},
                             {"INTDIM", 2}});
  const std::vector<PlanningConditionCase> cases = {
      {"HeardAgainNo",
       [](crm::frmCCPlann0& d) { d.Option7->click(); },
       {{"DARISENT", 2}, {"ABREVE", 0}, {"DATARICH", ""}}},
      {"LastContactTelephone",
       [](crm::frmCCPlann0& d) { d.Option1->click(); },
       {{"ULTCONTAT", 1}, {"DATACONT", "150624"}}},
      {"LastContactNone",
       [](crm::frmCCPlann0& d) { d.Option9->click(); },
       {{"ULTCONTAT", 0}, {"DATACONT", "010524"}}},
      {"SameInterest", [](crm::frmCCPlann0& d) { d.Option4->click(); }, {{"INTDIM", 2}}},
  };
  for (const PlanningConditionCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto cn = db::Connection::create();
    cn->Open(contratti->ConnectionString());
    auto rs = db::Recordset::create();
    // Opened for optimistic changes, so the values set by a click stay pending in this recordset
    // and can be dropped at the end of the case.
    rs->Open("SELECT * FROM tbXContacts", cn, db::adOpenKeyset, db::adLockOptimistic);
    crm::frmCCPlann0 d;
    d.DatF->setRecordset(rs);
    // Shows the record in the options. Option4 stands for INTDIM 2 and Option2 for ULTCONTAT 2,
    // which gives every case the same start.
    d.Ridis();
    EXPECT_TRUE(d.Option4->isChecked());
    EXPECT_TRUE(d.Option2->isChecked());
    c.click(d);
    // Values are compared as texts, so a number matches its digits and an empty field matches "".
    for (auto it = c.after.constBegin(); it != c.after.constEnd(); ++it)
      EXPECT_EQ(rs->field(it.key()).Value().toString(), it.value().toString())
          << it.key().toStdString();
    if (QString(c.name) == "SameInterest") {
      // A click on the option already chosen must not even begin an edit. The equal value alone
      // would not show that, as writing 2 over 2 looks the same.
      EXPECT_EQ(rs->EditMode(), db::adEditNone);
    }
    // Drops the pending values, so the next case finds the record as it was inserted.
    rs->CancelUpdate();
    d.Form_Unload();
    cn->Close();
  }
}

// The seeded list of the list tests; working date 28-02-25.
class PlanningListsTest : public PlanningTest {
 protected:
  void SetUp() override {
    PlanningTest::SetUp();
    // A skip in the base SetUp returns here as well, without stopping the derived function, so it
    // has to be asked for before the database is used.
    if (IsSkipped()) return;
    // The lists are measured from this date, so it is set before the windows are opened.
    core::session().DataLogin = QStringLiteral("280225");
    // The extra columns are taken by value because the common ones are added to them. The postcode
    // is the same for all contacts, so none is left out of a tree for lack of one.
    const auto contact = [&](const char* name, const char* town, const char* province,
                             QVariantMap more) {
      more["NOMINATIVO"] = name;
      more["LOCALITA"] = town;
      more["CAP"] = "10000";
      more["PROVINCIA"] = province;
      addContact("tbXContacts", more);
    };
    // The dates lie around 28-02-25: Anna 8 days before, Bruno on the day, Elena 1 day after,
    // Carla 3 and Dario 46. Elena is also blocked, and Franco has the same PROSSINC mark without
    // being blocked.
    contact("Anna", "Milano", "MI", {{"DATARICH", "200225"}});
    contact("Bruno", "Milano", "MI", {{"DATARICH", "280225"}});
    contact("Carla", "Roma", "RM", {{"DATARICH", "030325"}});
    contact("Dario", "Torino", "TO", {{"DATARICH", "150425"}});
    contact("Elena", "Verona", "VR", {{"DATARICH", "010325"}, {"BLOCCATO", 1}, {"PROSSINC", 1}});
    contact("Franco", "Bari", "BA", {{"PROSSINC", 1}});
    contact("Gina", "Bari", "BA", {{"DARISENT", 1}});
    // The birthday is 29-02 and the working year has no such day; Hugo is expected among the
    // birthdays on 28-02. Mara, on 01-03, is one day later.
    contact("Hugo", "Como", "CO", {{"BIRTHDAY", "290290"}});
    contact("Ivo", "Como", "CO", {{"XDAACQ", 1}});
    contact("Luca", "Lecco", "LC", {{"SENDMAIL", 1}});
    contact("Mara", "Lecco", "LC", {{"BIRTHDAY", "010390"}});
  }
  // Adds the nine to-do switches to the given periods. A case that leaves this call out has none
  // of them set.
  QVariantMap allOn(const QVariantMap& periods) {
    QVariantMap v = periods;
    for (int i = 1; i <= 9; ++i) v[QString("TODOLST%1").arg(i)] = 1;
    return v;
  }
};

struct PlanningListCase {
  const char* name;
  QVariantMap conf;
  std::function<void(crm::frmCCPlanning&)> run;
  QStringList tree;
};

// Lost holds the dates up to today, Anna and Bruno. The to-do list leaves out the blocked Elena,
// who does appear among the scheduled. Seven days reach Carla; 56 days also reach Dario, 46 days
// ahead. Weeks are numbered within the month and begin on Monday, so Elena's Saturday 01-03 is
// still in FEBBRAIO (5) and Carla's Monday 03-03 opens MARZO (2). The alarms reach Carla with 3
// days but not with 1, and Mara's birthday is there with 3.
TEST_P(PlanningListsTest, EachListHoldsExactlyItsContacts) {
  const std::vector<PlanningListCase> cases = {
      {"Lost",
       allOn({{"PERIODO", 1}, {"PERIODO1", 1}}),
       [](crm::frmCCPlanning& w) {
         // Stands in for a search, which the lost contacts need before they can be listed.
         w.CndSQL = "NOMINATIVO <> ''";
         w.tool("Persi")->click();
       },
       {"Milano", "  Anna", "  Bruno"}},
      {"ToDo",
       allOn({{"PERIODO", 1}, {"PERIODO1", 1}}),
       [](crm::frmCCPlanning& w) { w.tool("ToDoList")->click(); },
       {"Prossimo incontro", "  Franco", "Da risentire", "  Gina", "Inviare e-mail", "  Luca",
        "Compleanno", "  Hugo", "Intende acquistare", "  Ivo"}},
      {"ScheduledSevenDays",
       allOn({{"PERIODO", 1}, {"PERIODO1", 1}}),
       [](crm::frmCCPlanning& w) { w.tool("Schedulato")->click(); },
       {"FEBBRAIO (5)", "  Milano", "    Bruno", "  Verona", "    Elena", "MARZO (2)", "  Roma",
        "    Carla"}},
      {"ScheduledFiftySixDays",
       allOn({{"PERIODO", 5}, {"PERIODO1", 1}}),
       [](crm::frmCCPlanning& w) { w.tool("Schedulato")->click(); },
       {"FEBBRAIO (5)", "  Milano", "    Bruno", "  Verona", "    Elena", "MARZO (2)", "  Roma",
        "    Carla", "APRILE (3)", "  Torino", "    Dario"}},
      {"AlarmsThreeDays",
       allOn({{"PERIODO", 1}, {"PERIODO1", 3}}),
       [](crm::frmCCPlanning& w) { w.Check1->click(); },
       {" PIANIFICATO ... (3 GIORNI)", "  Bruno", "  Elena", "  Carla", "TO DO LIST",
        "  PROSSIMO INCONTRO", "    Franco", "  INVIARE E-MAIL", "    Luca", "  COMPLEANNO",
        "    Hugo", "    Mara"}},
      {"AlarmsOneDayNothingToDo",
       {{"PERIODO", 1}, {"PERIODO1", 1}},
       [](crm::frmCCPlanning& w) { w.Check1->click(); },
       {" PIANIFICATO ... (3 GIORNI)", "  Bruno", "  Elena", "TO DO LIST"}},
      {"ToDoNothingOn",
       {{"PERIODO", 1}, {"PERIODO1", 1}},
       [](crm::frmCCPlanning& w) { w.tool("ToDoList")->click(); },
       {}},
  };
  for (const PlanningListCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Written before the window opens, so opening and building both find the configuration of this
    // case.
    conf(c.conf);
    openPlanning();
    platform::ui::Dialogs::clearShown();
    c.run(*planning);
    EXPECT_EQ(tree(), c.tree);
    // No box is expected even where the list comes out empty, as with all switches off.
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
  }
}

// The tools work as switches: one click builds a list, the next one empties the tree and gives the
// other tools back. The steps share one window, so each list has to be turned off before the next
// is tried.
TEST_P(PlanningListsTest, AListKeepsTheOthersOffUntilItIsTurnedOff) {
  conf(allOn({{"PERIODO", 1}, {"PERIODO1", 1}}));
  openPlanning();
  planning->tool("Schedulato")->click();
  EXPECT_FALSE(planning->tool("ToDoList")->enabled());
  EXPECT_FALSE(planning->tool("Ricerca")->enabled());
  EXPECT_FALSE(planning->Check1->isEnabled());
  EXPECT_TRUE(planning->tool("Schedulato")->enabled());
  // The scheduled keys: week, town and contact.
  EXPECT_EQ(keys().at(0), "X  0");
  // A town's key begins with the key of its week, so the same town can occur under two weeks with
  // different keys.
  EXPECT_TRUE(keys().at(1).startsWith("X  0Milano0"));
  planning->tool("Schedulato")->click();
  EXPECT_TRUE(tree().isEmpty());
  EXPECT_TRUE(planning->tool("ToDoList")->enabled());
  EXPECT_TRUE(planning->Check1->isEnabled());
  // The next build reads the configuration as it is then.
  contratti->Execute("UPDATE tbConf SET PERIODO = 5");
  // The window is not reopened in between; with PERIODO 5 Dario comes into the list at the next
  // click.
  planning->tool("Schedulato")->click();
  EXPECT_TRUE(tree().contains("    Dario")) << tree().join("|").toStdString();
  planning->tool("Schedulato")->click();
  // A scheduled contact without a town stops the scheduled tree.
  addContact("tbXContacts", {{"NOMINATIVO", "Zeta"}, {"PROVINCIA", "AA"}, {"DATARICH", "280225"}});
  platform::ui::Dialogs::clearShown();
  planning->tool("Schedulato")->click();
  // Province AA puts Zeta ahead of Milano in the same week. The week node already exists when the
  // missing town is met, so it remains alone.
  EXPECT_EQ(tree(), QStringList{"FEBBRAIO (5)"});
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(341) + "\r\n\r\n[Zeta]"});
  planning->tool("Schedulato")->click();
  // Zeta is also due today and would be picked up by the lost list built below.
  contratti->Execute("DELETE FROM tbXContacts WHERE NOMINATIVO = 'Zeta'");
  // The lost contacts need a search first.
  platform::ui::Dialogs::clearShown();
  // No search has been made in this window, so its condition is still empty; the click is refused
  // and the tool springs back.
  planning->tool("Persi")->click();
  EXPECT_FALSE(planning->tool("Persi")->checked());
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(87) + " (Condizioni di Ricerca)"});
  // Unchecked after a search, the lost list empties the tree with both counts 0.
  planning->CndSQL = "NOMINATIVO <> ''";
  planning->tool("Persi")->click();
  EXPECT_FALSE(tree().isEmpty());
  planning->tool("Persi")->click();
  EXPECT_TRUE(tree().isEmpty());
  EXPECT_EQ(planning->Label3->text(), "Nodi principali (0), nodi secondari (0)");
}

// A parameterised suite runs nothing until it is instantiated.
ZUMEL_BOTH_BACKENDS(PlanningTest);
// The derived fixture is a suite of its own, so the line above does not cover its tests.
ZUMEL_BOTH_BACKENDS(PlanningListsTest);

}  // namespace
