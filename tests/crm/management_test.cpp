// The management dialog of the commercial area on either backend: the dialog reached from
// "Gestione" with the fields of each option, and the agents' exchange file, a real SQLite file
// in the shared documents folder written by the export, edited here with the SQLite library
// as an agent would, and read back by the import.

#include "crm/management.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include "core/session/session.h"
#include "crm/frmCCAreaMnt.h"
#include "office/docoffice.h"
#include "pickers/frmVAgend.h"
#include "platform/fs/fs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/richtextbox.h"
#include "print/stamprpt.h"
#include "tests/crm/management_fixture.h"
#include "tests/support/held_elsewhere.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using crm::frmCCAreaMnt;

// The exchange file opened with the SQLite library alone.
class ExchangeFile {
 public:
  // The connection name is a fresh UUID because Qt keeps connections in a process-wide registry by
  // name, and opening a second one under the same name would replace the first. SQLite creates a
  // missing file on opening, so success here does not show that an export has written anything.
  explicit ExchangeFile(const QString& native)
      : name_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name_);
    db.setDatabaseName(native);
    EXPECT_TRUE(db.open());
  }
  // The inner braces destroy the temporary QSqlDatabase handle before removeDatabase runs. Qt
  // expects no handle of a connection to be alive when the connection is removed, and warns
  // otherwise.
  ~ExchangeFile() {
    { QSqlDatabase::database(name_).close(); }
    QSqlDatabase::removeDatabase(name_);
  }
  // Runs one statement per call, since Qt's SQLite driver refuses several in one string. A script
  // of several statements has to be split by the caller.
  void run(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(name_));
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
  }
  // Gives the first column of the result as strings, in the order of the query. A NULL becomes an
  // empty string and a COUNT(*) comes back as a one-element list such as {"3"}.
  QStringList column(const QString& sql) {
    QStringList out;
    QSqlQuery q(QSqlDatabase::database(name_));
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    while (q.next()) out << q.value(0).toString();
    return out;
  }

 private:
  QString name_;
};

// Drives the export (option 2) and the import (option 3) through the real dialog and reads the
// results straight from the `contratti` database, so what is checked is the stored data and not
// only the window's list.
class ManagementTest : public testsupport::ManagementFixture {
 protected:
  // The message boxes spell this name "Zumel_ScambioAC.mdf", so the expected texts below are built
  // with that spelling and not from this function.
  static QString designedFile() { return print::reportDocumentsFolder() + "ZUMEL_SCAMBIOAC.mdf"; }
  static QString nativeFile() { return platform::fs::nativePath(designedFile()); }
  // Finds the contact by name, so the histories of two contacts with the same name would come back
  // mixed; where names repeat, query by CODICE instead. Only rows with TIPOTAB 0 count, in SQZ
  // order.
  QStringList history(const QString& name) {
    QSqlQuery q = contratti->exec(
        "SELECT d.DESCRIZION FROM tbXDati d JOIN tbXContacts c ON c.CODICE = d.CODNOM"
        " WHERE d.TIPOTAB = 0 AND c.NOMINATIVO = ? ORDER BY d.SQZ",
        {name});
    QStringList out;
    while (q.next()) out << q.value(0).toString();
    return out;
  }
  QStringList companyNames() {
    QSqlQuery q = contratti->exec("SELECT NOMINATIVO FROM tbXContacts ORDER BY NOMINATIVO");
    QStringList out;
    while (q.next()) out << q.value(0).toString();
    return out;
  }
  // The three contacts of the round trip, with history for two of them.
  void threeContacts() {
    // The codes are kept because the history rows point to their contact by CODNOM. Alfa and Beta
    // belong to ROSSI and Gamma to BIANCHI, so an import for ROSSI touches two of the three.
    const qlonglong alfa = addContact(
        "tbXContacts", {{"NOMINATIVO", "Alfa"}, {"REFERENTE", "ROSSI"}, {"PROVINCIA", "MI"}});
    const qlonglong beta =
        addContact("tbXContacts",
                   {{"NOMINATIVO", "Beta d'Oro"}, {"REFERENTE", "ROSSI"}, {"TELEFONO", "02 111"}});
    addContact("tbXContacts", {{"NOMINATIVO", "Gamma"}, {"REFERENTE", "BIANCHI"}});
    addHistory(0, alfa, "", "010624", "Alfa primo");
    addHistory(0, alfa, "", "020624", "Alfa secondo");
    addHistory(0, beta, "", "030624", "Beta unico");
    // A row of another list under the same code stays out of the export.
    addHistory(1, alfa, "", "040624", "Altra lista");
  }
  // The export answered Yes twice.
  void exportList() {
    // The answers are queued before the dialog opens, because run() comes back only after Conferma
    // has been called and the boxes need their answers by then. An export of an empty list is
    // given a single Yes further down.
    ui::Dialogs::queueAnswer(ui::vbYes);
    ui::Dialogs::queueAnswer(ui::vbYes);
    run(2);
  }
  // The import confirmed for `agent` (simulation asks one question less).
  void importFor(const QString& agent, bool simulation = false, bool namesOnly = false) {
    // The answers must stand in the order of the questions. A real import for "ROSSI" queues three
    // Yes and a simulation one; an empty agent name adds one more, so importFor("") queues four.
    ui::Dialogs::queueAnswer(ui::vbYes);
    if (!simulation) ui::Dialogs::queueAnswer(ui::vbYes);
    ui::Dialogs::queueInput(agent);
    if (agent.isEmpty()) ui::Dialogs::queueAnswer(ui::vbYes);
    if (!simulation) ui::Dialogs::queueAnswer(ui::vbYes);
    // The boxes are ticked from the fill callback, which run() calls between choosing option 3 and
    // Conferma. Choosing the option is what enables Check2 and Check3.
    run(3, [simulation, namesOnly](frmCCAreaMnt& d) {
      d.Check2->setChecked(simulation);
      d.Check3->setChecked(namesOnly);
    });
  }
};

// Checks the dialog's starting state, then compares the enabled state of all the listed fields
// under each option, so a field left enabled by the previous option fails as well as one not
// enabled by its own.
TEST_P(ManagementTest, GestioneOpensTheDialogAndEachOptionEnablesItsOwnFields) {
  open();
  EXPECT_TRUE(tool("Gestione")->enabled());
  gestione([](frmCCAreaMnt& d) {
    EXPECT_EQ(ui::Tag(&d), "Management");
    EXPECT_EQ(d.Check1->text(), "applica query corrente ... (No Bloccato, No Documenti)");
    EXPECT_EQ(d.Combo1->currentIndex(), 1);
    EXPECT_EQ(d.chosen(), 0);
    const QList<QWidget*> fields{d.Combo1, d.Label14,  d.MaskEdBox14, d.Label2, d.MaskEdBox1,
                                 d.Check1, d.Label1,   d.MaskEdBox2,  d.Check2, d.Check3,
                                 d.Check4, d.Command1, d.Command2,    d.Label3, d.MaskEdBox3,
                                 d.Label4, d.Text1,    d.Command13,   d.Check5};
    // Options 2, 6 and 7 have no fields of their own, so choosing one of them must leave the whole
    // list disabled. A new field in the dialog belongs both in the list above and in the row of
    // its option.
    const std::map<int, QList<QWidget*>> own{
        {1, {d.Combo1, d.Label14, d.MaskEdBox14, d.Label2, d.MaskEdBox1, d.Check1}},
        {2, {}},
        {3, {d.Label1, d.MaskEdBox2, d.Check2, d.Check3}},
        {4, {d.Check4, d.Command1}},
        {5, {d.Command2, d.Label3, d.MaskEdBox3, d.Label4, d.Text1, d.Command13, d.Check5}},
        {6, {}},
        {7, {}}};
    // Both boxes belong to option 5. The map is walked in key order from 1 to 7, so by the time
    // they are read after the loop, option 5 has been chosen and left again.
    d.MaskEdBox3->setText("Campagna");
    d.Text1->setText("C:\\x.txt");
    for (const auto& [option, enabled] : own) {
      d.Option_Click(option);
      for (QWidget* w : fields)
        EXPECT_EQ(w->isEnabled(), enabled.contains(w))
            << "option " << option << " " << w->objectName().toStdString();
    }
    // Leaving an option empties the boxes it filled.
    EXPECT_TRUE(d.MaskEdBox3->Text().trimmed().isEmpty());
    EXPECT_TRUE(d.Text1->text().isEmpty());
    d.Uscita();
  });
  EXPECT_TRUE(tool("Gestione")->enabled());
  EXPECT_TRUE(boxTexts().isEmpty());
}

// Option 2 opens with a question when it runs, so an empty list of boxes after Esc and after
// closing shows that the export did not start. No answer is queued for it.
TEST_P(ManagementTest, EscAndTheCloseBoxRunNothing) {
  open();
  gestione([](frmCCAreaMnt& d) {
    d.Option2->click();
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  gestione([](frmCCAreaMnt& d) {
    d.Option2->click();
    d.close();
  });
  EXPECT_TRUE(boxTexts().isEmpty());
  EXPECT_TRUE(tool("Gestione")->enabled());
}

TEST_P(ManagementTest, TheFileButtonPutsTheChosenPathIntoThePathBox) {
  QString filter, title, folder;
  // Stands in for the system's file dialog and records what it was asked. It answers with a native
  // path, while the text box must end up with the program's own form under PathBase, so the
  // conversion back is tested too.
  office::setFileDialogChooser([&](const QString&, const QString& f, const QString& t,
                                   const QString& in) -> std::optional<QString> {
    filter = f;
    title = t;
    folder = in;
    return platform::fs::nativePath(core::session().PathBase + "stat.txt");
  });
  open();
  gestione([](frmCCAreaMnt& d) {
    d.Option5->click();
    d.Command13->click();
    EXPECT_EQ(d.Text1->text(), core::session().PathBase + "stat.txt");
    d.Uscita();
  });
  // The chooser holds references to this test's local strings, so it has to be removed before they
  // go out of scope.
  office::setFileDialogChooser({});
  EXPECT_EQ(filter, "Testo (*.txt)|*.txt|CSV (*.csv)|*.csv");
  EXPECT_EQ(title, "Zumel");
  EXPECT_EQ(folder, platform::fs::nativePath(core::session().PathBase));
}

TEST_P(ManagementTest, EachOptionRunsItsOperationFromConferma) {
  open();
  // A file left by another test would carry option 3 past its check for a missing file, and its
  // first box would then be a different one.
  QFile::remove(nativeFile());
  // The first box of each operation on an empty list without files; a question is answered No.
  struct FirstBox {
    int option;
    QString text;
    bool question;
  };
  // The table gives the first and only box expected from each option. Where `question` is set the
  // box is answered No, which must end the operation without another box.
  const std::vector<FirstBox> cases{
      {1, core::DizionMsg(5), false},
      {2, core::DizionMsg(580) + "\r\n[" + core::DizionMsg(145) + "]", true},
      {3,
       core::DizionMsg(32) + "\r\n\r\n[" + print::reportDocumentsFolder() + "Zumel_ScambioAC.mdf]",
       false},
      {4, core::DizionMsg(5), false},
      {5, core::DizionMsg(541), true},
      {6, core::DizionMsg(541), true},
      {7, core::DizionMsg(541), true}};
  for (const FirstBox& c : cases) {
    ui::Dialogs::clearShown();
    if (c.question) ui::Dialogs::queueAnswer(ui::vbNo);
    // The name is filled in for every option, although only option 5 needs it: with an empty name
    // that option shows message 99 and the dialog stays open.
    run(c.option, [](frmCCAreaMnt& d) { d.MaskEdBox3->setText("Campagna"); });
    EXPECT_EQ(boxTexts(), QStringList{c.text}) << c.option;
    // A queued No that nobody asked for would stay in the queue and answer a question of the next
    // case, so the queue must be empty after each one.
    EXPECT_EQ(ui::Dialogs::pendingAnswers(), 0) << c.option;
    EXPECT_TRUE(tool("Gestione")->enabled()) << c.option;
  }
}

// With the name empty, Conferma shows its message and leaves the dialog visible, so the test has
// to leave it through Uscita.
TEST_P(ManagementTest, TheStatisticsImportAsksForItsNameBeforeTheDialogConfirms) {
  open();
  gestione([](frmCCAreaMnt& d) {
    d.Option5->click();
    d.Conferma();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(boxTexts().value(0), core::DizionMsg(99) + " (Nome Statistica)");
    d.Uscita();
  });
}

// The whole path: export, the file edited as an agent would, import for that agent, and then the
// same import again to show that repeating it adds nothing.
TEST_P(ManagementTest, ExportAndImportRoundTripThroughTheExchangeFile) {
  // The head office's codes run ahead of the file's, which numbers its rows from 1: the
  // history of each returned row must reach its contact by the contact's own code.
  for (int i = 0; i < 2; ++i) {
    // Each pass uses up a contact code and deletes its row. With a counter that starts at 1, Alfa,
    // Beta and Gamma get 3, 4 and 5 here and 1, 2 and 3 in the file, so an import that mixed up
    // the two numberings would attach history to the wrong contact.
    const qlonglong gone = addContact("tbXContacts", {{"NOMINATIVO", "Cancellato"}});
    contratti->Execute("DELETE FROM tbXContacts WHERE CODICE = ?", {gone});
  }
  threeContacts();
  open();
  exportList();
  ASSERT_TRUE(QFile::exists(nativeFile()));
  EXPECT_EQ(boxTexts().last(), core::DizionMsg(552) + ":\r\n\r\n" + print::reportDocumentsFolder() +
                                   "Zumel_ScambioAC.mdf");
  EXPECT_FALSE(window->busy);
  {
    // The block closes the SQLite connection before the import opens the same file.
    ExchangeFile x(nativeFile());
    EXPECT_EQ(x.column("SELECT NOMINATIVO FROM tbXContacts ORDER BY NOMINATIVO"),
              (QStringList{"Alfa", "Beta d'Oro", "Gamma"}));
    // The history under the contacts' new codes, only the current list's rows.
    EXPECT_EQ(x.column("SELECT d.DESCRIZION FROM tbXDati d JOIN tbXContacts c ON c.CODICE ="
                       " d.CODNOM WHERE d.TIPOTAB = 0 ORDER BY d.SQZ"),
              (QStringList{"Alfa primo", "Alfa secondo", "Beta unico"}));
    EXPECT_EQ(x.column("SELECT COUNT(*) FROM tbXDati"), QStringList{"3"});
    QSqlQuery own = contratti->exec("SELECT CODICE FROM tbXContacts ORDER BY NOMINATIVO");
    QStringList ownCodes;
    while (own.next()) ownCodes << own.value(0).toString();
    own.finish();
    const QStringList fileCodes = x.column("SELECT CODICE FROM tbXContacts ORDER BY NOMINATIVO");
    ASSERT_EQ(fileCodes.size(), 3);
    // Both lists are sorted by name, so equal positions mean the same contact. If any pair were
    // equal, the test would no longer prove that the import translates the codes.
    for (int i = 0; i < 3; ++i) EXPECT_NE(fileCodes.at(i), ownCodes.value(i)) << i;
    // The tables of the other lists must exist even though they are empty: a missing one would
    // fail the query itself.
    for (const char* t : {"tbXCustomers", "tbXEducational", "tbXLocked", "tbXOther", "tbXRetailers",
                          "tbXSignallers", "tbXContacts_2", "tbXContacts_3"})
      EXPECT_EQ(x.column(QString("SELECT COUNT(*) FROM ") + t), QStringList{"0"}) << t;
    // The agent's changes: a history text, a new contact with its history, a new phone.
    x.run("UPDATE tbXDati SET DESCRIZION = 'Alfa cambiato' WHERE DESCRIZION = 'Alfa secondo'");
    x.run("UPDATE tbXContacts SET TELEFONO = '02 999' WHERE NOMINATIVO = 'Beta d''Oro'");
    // The agent is written "Rossi" here, "ROSSI" in the other contacts and "rossi" in the import's
    // input, so the match must ignore case.
    x.run("INSERT INTO tbXContacts (NOMINATIVO, REFERENTE) VALUES ('Delta', 'Rossi')");
    x.run(
        "INSERT INTO tbXDati (TIPOTAB, CODNOM, DESCRIZION) SELECT 0, CODICE, 'Delta nuovo'"
        " FROM tbXContacts WHERE NOMINATIVO = 'Delta'");
    // Gamma belongs to BIANCHI. Its new phone is in the file but must not arrive with an import
    // for ROSSI.
    x.run("UPDATE tbXContacts SET TELEFONO = '03 333' WHERE NOMINATIVO = 'Gamma'");
  }
  ui::Dialogs::clearShown();
  importFor("rossi");
  // The three counted are Alfa, Beta d'Oro and the new Delta; Gamma is skipped and not counted.
  EXPECT_EQ(boxTexts().last(), core::DizionMsg(43) + "\r\n\r\n" + core::DizionMsg(158) + " 3");
  EXPECT_EQ(companyNames(), (QStringList{"Alfa", "Beta d'Oro", "Delta", "Gamma"}));
  EXPECT_EQ(history("Alfa"), (QStringList{"Alfa primo", "Alfa cambiato"}));
  EXPECT_EQ(history("Delta"), QStringList{"Delta nuovo"});
  QSqlQuery phones =
      contratti->exec("SELECT NOMINATIVO, TELEFONO FROM tbXContacts ORDER BY NOMINATIVO");
  QStringList seen;
  while (phones.next()) seen << phones.value(0).toString() + "=" + phones.value(1).toString();
  phones.finish();
  // Another agent's contact is not read.
  EXPECT_EQ(seen, (QStringList{"Alfa=", "Beta d'Oro=02 999", "Delta=", "Gamma="}));
  // The other list's history stays.
  QSqlQuery other = contratti->exec("SELECT COUNT(*) FROM tbXDati WHERE TIPOTAB = 1");
  ASSERT_TRUE(other.next());
  EXPECT_EQ(other.value(0).toInt(), 1);
  other.finish();
  EXPECT_FALSE(window->busy);
  EXPECT_EQ(names(), (QStringList{"Alfa", "Beta d'Oro", "Delta", "Gamma"}));

  // The same file again: the same contacts, each history still single.
  importFor("ROSSI");
  // By now Delta exists at the head office, so the second import must find it instead of adding
  // it, and rows already copied must not be copied again.
  EXPECT_EQ(companyNames(), (QStringList{"Alfa", "Beta d'Oro", "Delta", "Gamma"}));
  EXPECT_EQ(history("Alfa"), (QStringList{"Alfa primo", "Alfa cambiato"}));
  EXPECT_EQ(history("Beta d'Oro"), QStringList{"Beta unico"});
  EXPECT_EQ(history("Delta"), QStringList{"Delta nuovo"});
}

// Two contacts of one name in two towns come back as two, each with its own data and history;
// a name an agent retyped in capitals is the same contact, its history not copied twice.
TEST_P(ManagementTest, AReturnedContactIsMatchedByItsNameAndTownWithoutRegardToCase) {
  const qlonglong milano = addContact("tbXContacts", {{"NOMINATIVO", "Bar Sport"},
                                                      {"LOCALITA", "Milano"},
                                                      {"REFERENTE", "ROSSI"},
                                                      {"TELEFONO", "02 1"}});
  const qlonglong roma = addContact("tbXContacts", {{"NOMINATIVO", "Bar Sport"},
                                                    {"LOCALITA", "Roma"},
                                                    {"REFERENTE", "ROSSI"},
                                                    {"TELEFONO", "06 1"}});
  const qlonglong alfa =
      addContact("tbXContacts", {{"NOMINATIVO", "Alfa"}, {"REFERENTE", "ROSSI"}});
  addHistory(0, milano, "", "010624", "Milano primo");
  addHistory(0, roma, "", "010624", "Roma primo");
  addHistory(0, alfa, "", "010624", "Alfa primo");
  open();
  exportList();
  {
    ExchangeFile x(nativeFile());
    x.run("UPDATE tbXContacts SET TELEFONO = '06 2' WHERE LOCALITA = 'Roma'");
    x.run(
        "INSERT INTO tbXDati (TIPOTAB, CODNOM, DESCRIZION) SELECT 0, CODICE, 'Roma secondo'"
        " FROM tbXContacts WHERE LOCALITA = 'Roma'");
    // The name changes in case and gains two trailing blanks, and the town becomes NULL. None of
    // this may turn Alfa into a new contact.
    x.run(
        "UPDATE tbXContacts SET NOMINATIVO = 'ALFA  ', LOCALITA = NULL WHERE NOMINATIVO = 'Alfa'");
  }
  importFor("ROSSI");
  EXPECT_EQ(boxTexts().last(), core::DizionMsg(43) + "\r\n\r\n" + core::DizionMsg(158) + " 3");
  QSqlQuery all = contratti->exec("SELECT COUNT(*) FROM tbXContacts");
  ASSERT_TRUE(all.next());
  // Still three contacts after an import that counted three, so each returned row was matched and
  // none was added.
  EXPECT_EQ(all.value(0).toInt(), 3);
  all.finish();
  EXPECT_EQ(stored("tbXContacts", milano, "TELEFONO").toString(), "02 1");
  EXPECT_EQ(stored("tbXContacts", roma, "TELEFONO").toString(), "06 2");
  EXPECT_EQ(stored("tbXContacts", alfa, "NOMINATIVO").toString().trimmed(), "ALFA");
  // history() looks up by name and would merge the two called "Bar Sport", so this one goes by
  // code.
  const auto historyOf = [this](qlonglong code) {
    QSqlQuery q = contratti->exec(
        "SELECT DESCRIZION FROM tbXDati WHERE TIPOTAB = 0 AND CODNOM = ? ORDER BY SQZ", {code});
    QStringList out;
    while (q.next()) out << q.value(0).toString();
    return out;
  };
  EXPECT_EQ(historyOf(milano), QStringList{"Milano primo"});
  EXPECT_EQ(historyOf(roma), (QStringList{"Roma primo", "Roma secondo"}));
  EXPECT_EQ(historyOf(alfa), QStringList{"Alfa primo"});
}

// The history comes back in the form the head office keeps it, whichever form the agent keeps:
// lines of the field become rows of the grid, rows of the grid become lines of the field, and
// what the head office had stays.
TEST_P(ManagementTest, TheHistoryIsCarriedIntoTheFormTheHeadOfficeKeeps) {
  // CampGrig selects where the history is kept: 0 for rows in tbXDati, 1 for lines in the
  // contact's NOTE. Each case exports under one value and imports under the other.
  struct HistoryCase {
    const char* name;
    int agentKeeps;       // CampGrig of the agent (the export's form)
    int headOfficeKeeps;  // CampGrig at the import
    std::vector<const char*> agentDoes;
    QStringList rows;  // Alfa's history rows after the import
    QString note;      // Alfa's NOTE after the import, lines joined by "|"
  };
  // In the first case the agent's NOTE holds "Visita 1" and "Telefonata 2"; the head office
  // already has the first line in its NOTE, so only the second becomes a grid row. In the second
  // case the agent's single row, dated 050624, is appended to NOTE as "05-06-24 Tel Richiamare",
  // and the two rows deleted in the file stay at the head office.
  const std::vector<HistoryCase> cases = {
      {"TheFieldIntoTheGrid",
       1,
       0,
       {"UPDATE tbXContacts SET NOTE = 'Visita 1' || char(13) || char(10) || 'Telefonata 2'"
        " WHERE NOMINATIVO = 'Alfa'"},
       {"Alfa primo", "Alfa secondo", "Telefonata 2"},
       "Visita 1|Telefonata 2"},
      {"TheGridIntoTheField",
       0,
       1,
       {"DELETE FROM tbXDati",
        "INSERT INTO tbXDati (TIPOTAB, CODNOM, DATA, TIPO, DESCRIZION) SELECT 0, CODICE,"
        " '050624', 'Tel', 'Richiamare' FROM tbXContacts WHERE NOMINATIVO = 'Alfa'"},
       {"Alfa primo", "Alfa secondo"},
       "Visita 1|05-06-24 Tel Richiamare"},
  };
  // CampGrig lives in the session that the tests share. The guard puts it back even when a failed
  // ASSERT leaves the test early.
  const auto restore = qScopeGuard([] { core::session().CampGrig = 0; });
  for (const HistoryCase& c : cases) {
    SCOPED_TRACE(c.name);
    contratti->Execute("DELETE FROM tbXContacts");
    contratti->Execute("DELETE FROM tbXDati");
    threeContacts();
    contratti->Execute("UPDATE tbXContacts SET NOTE = 'Visita 1' WHERE NOMINATIVO = 'Alfa'");
    open();
    core::session().CampGrig = c.agentKeeps;
    exportList();
    {
      ExchangeFile x(nativeFile());
      for (const char* sql : c.agentDoes) x.run(QString::fromUtf8(sql));
    }
    // The value is switched between export and import, so the file is written in the agent's form
    // and read under the head office's.
    core::session().CampGrig = c.headOfficeKeeps;
    ui::Dialogs::clearShown();
    importFor("ROSSI");
    EXPECT_EQ(boxTexts().last(), core::DizionMsg(43) + "\r\n\r\n" + core::DizionMsg(158) + " 2");
    EXPECT_EQ(history("Alfa"), c.rows);
    EXPECT_EQ(history("Beta d'Oro"), QStringList{"Beta unico"});
    QSqlQuery note = contratti->exec("SELECT NOTE FROM tbXContacts WHERE NOMINATIVO = 'Alfa'");
    ASSERT_TRUE(note.next());
    EXPECT_EQ(note.value(0).toString().replace("\r\n", "|"), c.note);
  }
}

// Another process holds Beta d'Oro while the import runs. The import stops at that contact, and
// what it had already written for Alfa stays.
TEST_P(ManagementTest, AContactHeldElsewhereEndsTheImportWithoutTheClosingMessage) {
  threeContacts();
  QSqlQuery beta = contratti->exec("SELECT CODICE FROM tbXContacts WHERE NOMINATIVO = ?",
                                   {QString("Beta d'Oro")});
  ASSERT_TRUE(beta.next());
  const QString code = beta.value(0).toString();
  beta.finish();
  open();
  exportList();
  {
    ExchangeFile x(nativeFile());
    // Each contact and each history row is changed in the file, so any value still old after the
    // import shows exactly what was not written.
    x.run("UPDATE tbXContacts SET TELEFONO = 'nuovo'");
    x.run("UPDATE tbXDati SET DESCRIZION = 'cambiato'");
  }
  testsupport::HeldElsewhere holder;
  ASSERT_TRUE(holder.start(ZUMEL_LOCK_HOLDER, *inst, contratti->ConnectionString(),
                           "SELECT * FROM tbXContacts WHERE CODICE = " + code, "NOMINATIVO"));
  ui::Dialogs::clearShown();
  importFor("ROSSI");
  const QStringList texts = boxTexts();
  EXPECT_FALSE(texts.contains(core::DizionMsg(43) + "\r\n\r\n" + core::DizionMsg(158) + " 2"))
      << texts.join(" | ").toStdString();
  // The last box must contain "ANNA" in place of the closing message with its count of 2.
  EXPECT_TRUE(texts.last().contains("ANNA")) << texts.join(" | ").toStdString();
  // The contact before it was copied whole, the held one not at all.
  EXPECT_EQ(stored("tbXContacts", code.toLongLong(), "TELEFONO").toString(), "02 111");
  EXPECT_EQ(history("Alfa"), (QStringList{"cambiato", "cambiato"}));
  EXPECT_EQ(history("Beta d'Oro"), QStringList{"Beta unico"});
  // `busy` stays set when an import ends on a held contact, whereas a completed one clears it.
  EXPECT_TRUE(window->busy);
  holder.quit();
}

TEST_P(ManagementTest, TheExportClosesTheOtherWindowsButKeepsTheAreaAndTheProgramsOwn) {
  open();
  auto other = std::make_unique<core::DesignedWindow>(nullptr, "frmAltro", "Altro");
  auto own = std::make_unique<core::DesignedWindow>(nullptr, "frmProprio", "Proprio");
  // Apart from name and title, this tag is the only difference between the two windows, and it is
  // what keeps this one open during the export.
  ui::SetTag(own.get(), "@/ZUMEL QZ");
  core::formAperti().Add(other.get(), "Altro");
  core::formAperti().Add(own.get(), "Proprio");
  other->show();
  own->show();
  exportList();
  EXPECT_TRUE(other->unloaded());
  EXPECT_FALSE(other->isVisible());
  EXPECT_FALSE(own->unloaded());
  EXPECT_FALSE(window->unloaded());
  // The collection was given plain pointers while the unique_ptrs keep ownership, so both entries
  // are taken out before the windows are destroyed.
  core::formAperti().discard("Altro");
  core::formAperti().discard("Proprio");
}

TEST_P(ManagementTest, TheMainWindowsProgressBarFollowsTheExportsSteps) {
  threeContacts();
  QWidget main;
  auto* bar = new QProgressBar(&main);
  bar->setObjectName("ProgressBar1");
  core::formAperti().Add(&main, "Zero");
  QList<int> values;
  // valueChanged is emitted only when the value really changes, so the list holds the export's
  // steps in order, with the final return to 0.
  QObject::connect(bar, &QProgressBar::valueChanged, [&values](int v) { values << v; });
  open();
  exportList();
  core::formAperti().discard("Zero");
  EXPECT_EQ(values, (QList<int>{20, 50, 80, 100, 0}));
  EXPECT_TRUE(boxTexts().last().startsWith(core::DizionMsg(552)));
}

TEST_P(ManagementTest, SimulationReportsAndWritesNothing) {
  threeContacts();
  open();
  exportList();
  {
    ExchangeFile x(nativeFile());
    x.run(
        "INSERT INTO tbXContacts (NOMINATIVO, REFERENTE, PROVINCIA) VALUES ('Delta', 'ROSSI',"
        " 'TO')");
    // In the file Gamma now belongs to ROSSI while the head office still has BIANCHI. It is
    // therefore read, and the report marks it with "Reference Not Correspond ...".
    x.run("UPDATE tbXContacts SET REFERENTE = 'ROSSI' WHERE NOMINATIVO = 'Gamma'");
    x.run("UPDATE tbXDati SET DESCRIZION = 'cambiato'");
  }
  QString report;
  // The report window is shown once the run has ended; it is read and closed then.
  QTimer poll;
  // The report window is modal, so importFor does not return until it is closed. The timer fires
  // inside the window's own event loop, and the cast skips ticks on which a different modal
  // window, or none, is active.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* v = qobject_cast<pickers::frmVAgend*>(QApplication::activeModalWidget());
    if (!v) return;
    report = v->RichTextBox1->Text();
    EXPECT_TRUE(v->RichTextBox1->Locked());
    EXPECT_FALSE(v->Text7->isVisibleTo(v));
    v->reject();
  });
  poll.start(20);
  importFor("ROSSI", true);
  poll.stop();
  // The pairs are replaced first; replacing single CRs first would turn each CR LF into two line
  // ends.
  report.replace("\r\n", "\n").replace('\r', '\n');
  EXPECT_EQ(report,
            "\nModify-> Alfa  (MI)\nModify-> Beta d'Oro\nNew   -> Delta  (TO)\n"
            "Modify-> Gamma\nReference Not Correspond ...")
      << report.toStdString();
  EXPECT_EQ(companyNames(), (QStringList{"Alfa", "Beta d'Oro", "Gamma"}));
  EXPECT_EQ(history("Alfa"), (QStringList{"Alfa primo", "Alfa secondo"}));
}

TEST_P(ManagementTest, NamesOnlyAddsTheMissingContactWithoutItsHistory) {
  threeContacts();
  open();
  exportList();
  {
    ExchangeFile x(nativeFile());
    x.run(
        "INSERT INTO tbXContacts (NOMINATIVO, REFERENTE, TELEFONO) VALUES ('Delta', 'ROSSI',"
        " '011')");
    x.run(
        "INSERT INTO tbXDati (TIPOTAB, CODNOM, DESCRIZION) SELECT 0, CODICE, 'Delta nuovo'"
        " FROM tbXContacts WHERE NOMINATIVO = 'Delta'");
    x.run("UPDATE tbXDati SET DESCRIZION = 'Alfa cambiato' WHERE DESCRIZION = 'Alfa primo'");
  }
  // An empty agent name takes in the contacts of every agent and costs one more Yes. The last
  // argument ticks Check3, under which a missing contact is added by name without its phone or
  // history.
  importFor("", false, true);
  EXPECT_EQ(companyNames(), (QStringList{"Alfa", "Beta d'Oro", "Delta", "Gamma"}));
  EXPECT_TRUE(history("Delta").isEmpty());
  QSqlQuery delta = contratti->exec("SELECT TELEFONO FROM tbXContacts WHERE NOMINATIVO = 'Delta'");
  ASSERT_TRUE(delta.next());
  EXPECT_TRUE(delta.value(0).toString().isEmpty());
  delta.finish();
  // The contacts found are overwritten as usual.
  EXPECT_EQ(history("Alfa"), (QStringList{"Alfa cambiato", "Alfa secondo"}));
}

TEST_P(ManagementTest, AnEmptyListStillGivesTheFileAndHistoryInTheFieldIsNotExported) {
  const qlonglong alfa = addContact("tbXContacts", {{"NOMINATIVO", "Alfa"}});
  addHistory(0, alfa, "", "010624", "Alfa primo");
  open();
  core::session().CampGrig = 1;
  exportList();
  core::session().CampGrig = 0;
  {
    ExchangeFile x(nativeFile());
    EXPECT_EQ(x.column("SELECT COUNT(*) FROM tbXContacts"), QStringList{"1"});
    EXPECT_EQ(x.column("SELECT COUNT(*) FROM tbXDati"), QStringList{"0"});
  }
  contratti->Execute("DELETE FROM tbXContacts");
  // The window still holds the list loaded before the delete, and it must be read again for the
  // export to meet an empty one.
  window->reloadList();
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  run(2);
  EXPECT_EQ(boxTexts().value(0), core::DizionMsg(580) + "\r\n[" + core::DizionMsg(145) + "]");
  EXPECT_TRUE(boxTexts().last().startsWith(core::DizionMsg(552)));
  ExchangeFile x(nativeFile());
  // The earlier export left one contact in this file, so a count of 0 shows that the new export
  // replaced the content instead of adding to it.
  EXPECT_EQ(x.column("SELECT COUNT(*) FROM tbXContacts"), QStringList{"0"});
}

// `change` may hold several statements separated by "; ", which the test splits and runs one at a
// time.
struct RefusedCase {
  const char* name;
  const char* change;
};

TEST_P(ManagementTest, AReturnedFileWithoutTheExpectedTableIsRefusedBeforeAnythingIsWritten) {
  // In the view case a SELECT on tbXContacts would still work, so the import has to tell a table
  // from a view. The others lack the name column or the history table.
  const RefusedCase cases[] = {
      {"view",
       "ALTER TABLE tbXContacts RENAME TO tbXOld; CREATE VIEW tbXContacts AS SELECT *"
       " FROM tbXOld"},
      {"no name", "ALTER TABLE tbXContacts DROP COLUMN NOMINATIVO"},
      {"no history", "DROP TABLE tbXDati"}};
  threeContacts();
  open();
  for (const RefusedCase& c : cases) {
    exportList();
    {
      ExchangeFile x(nativeFile());
      // The data is edited before the structure, since an insert with NOMINATIVO would fail once
      // the column is dropped or the table has become a view. If the import wrote anything before
      // its check, "cambiato" or Delta would show up.
      x.run("UPDATE tbXContacts SET TELEFONO = 'cambiato'");
      x.run("INSERT INTO tbXContacts (NOMINATIVO) VALUES ('Delta')");
      for (const QString& statement : QString(c.change).split("; ")) x.run(statement);
    }
    ui::Dialogs::clearShown();
    importFor("");
    const QStringList texts = boxTexts();
    EXPECT_TRUE(texts.last().contains("Sect. ImportDB() - Opening data tables ..."))
        << c.name << ": " << texts.join(" | ").toStdString();
    QSqlQuery q = contratti->exec("SELECT COUNT(*) FROM tbXContacts WHERE TELEFONO = 'cambiato'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0) << c.name;
    q.finish();
    EXPECT_EQ(companyNames(), (QStringList{"Alfa", "Beta d'Oro", "Gamma"})) << c.name;
    EXPECT_EQ(history("Alfa"), (QStringList{"Alfa primo", "Alfa secondo"})) << c.name;
  }
}

TEST_P(ManagementTest, APlanTableHasNoTableInTheExchangeFile) {
  threeContacts();
  testsupport::insertRow(*contratti, "tbXTemp",
                         {{"CODICE", 1}, {"NOMINATIVO", "Copia"}, {"TIPOTAB", 0}});
  open();
  // This first export, from the ordinary list, leaves a valid exchange file. The later import
  // therefore gets past the check for a missing file and stops at the tables.
  exportList();
  chooseList(9);
  ui::Dialogs::clearShown();
  exportList();
  EXPECT_TRUE(boxTexts().last().contains("Sect. ExportDB() - Opening data tables ..."))
      << boxTexts().join(" | ").toStdString();
  EXPECT_TRUE(window->busy);
  ui::Dialogs::clearShown();
  importFor("");
  EXPECT_TRUE(boxTexts().last().contains("Sect. ImportDB() - Opening data tables ..."))
      << boxTexts().join(" | ").toStdString();
}

TEST_P(ManagementTest, AMissingFileIsNamedAndNothingRuns) {
  threeContacts();
  open();
  QFile::remove(nativeFile());
  // No answer is queued: the missing file has to be reported before the import asks anything, in a
  // single box, and `busy` must not stay set.
  run(3);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(32) + "\r\n\r\n[" +
                                    print::reportDocumentsFolder() + "Zumel_ScambioAC.mdf]"});
  EXPECT_FALSE(window->busy);
}

ZUMEL_BOTH_BACKENDS(ManagementTest);

}  // namespace
