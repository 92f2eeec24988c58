// The resources register as a user works it: opened from the main toolbar, new resources
// numbered under the number row (two workstations never get one code), opened read-only and
// locked on demand, searched as typed, sorted, duplicated without their child rows and
// deleted with them in one transaction.

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <atomic>
#include <chrono>
#include <thread>

#include "core/data/locks.h"
#include "office/paths.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/maskedbox.h"
#include "tests/agency/agency_fixture.h"

namespace {

namespace ui = platform::ui;
namespace db = platform::db;
using testsupport::AgencyTest;
using testsupport::boxTexts;
using testsupport::click;
using testsupport::settle;

// The suite adds nothing to the shared fixture. It needs a name of its own because the macro on
// the file's last line instantiates the parametrised tests under it. Tests seed rows through
// `addResource` or the `contratti` connection, drive the window through `openRegister` and
// `withCard`, then read the tables back with `stored` and `count`.
class AgencyRegisterTest : public AgencyTest {};

TEST_P(AgencyRegisterTest, BothToolsOpenTheRegisterAndStayDisabledWhileItIsOpen) {
  // The same tool id stands in two bands. Each pass opens the register through one of them but
  // checks both, because the two must be disabled and enabled together.
  for (const char* band : {"Agenzia", "zVerticale/Gestione"}) {
    SCOPED_TRACE(band);
    click(main->ActiveBarPrc->tool(band, "GestPers"));
    settle();
    // The cast gives null both when no window is registered under this key and when it is of
    // another class, so the assertion prints the message boxes shown as the likely reason.
    auto* w = qobject_cast<agency::frmPerson*>(core::formAperti().find("Cinquemil"));
    ASSERT_NE(w, nullptr) << boxTexts().join(" | ").toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), main->ActiveBarPrc->tool("Agenzia", "GestPers")->caption());
    EXPECT_FALSE(main->ActiveBarPrc->tool("Agenzia", "GestPers")->enabled());
    EXPECT_FALSE(main->ActiveBarPrc->tool("zVerticale/Gestione", "GestPers")->enabled());
    // Closing ends the pass as well as testing the tools: the next band could not open the
    // register while its tool is disabled.
    closeWindow(w);
    EXPECT_TRUE(main->ActiveBarPrc->tool("Agenzia", "GestPers")->enabled());
    EXPECT_TRUE(main->ActiveBarPrc->tool("zVerticale/Gestione", "GestPers")->enabled());
  }
}

TEST_P(AgencyRegisterTest, ANewResourceGetsItsCodeAndDefaultsAndStartsLocked) {
  core::Session& s = core::session();
  // The blanks around the suffix are deliberate: the code expected below is "1AG", number 1
  // followed by the trimmed suffix.
  s.PostCodice = " AG ";
  agency::frmPerson* w = openRegister();
  ASSERT_NE(w, nullptr);
  bool refused = false;
  QString holderBox;
  // The lock belongs to the open card, so the second workstation's attempt has to run inside this
  // callback. Its outcome is kept in outer variables and checked once the card has closed.
  withCard(w, "Nuova", [&](agency::frmPerson1& card) {
    EXPECT_EQ(card.Text1->text(), "1AG");
    EXPECT_FALSE(card.Check2->isEnabled());
    EXPECT_TRUE(card.MaskEdBox3->isEnabled());
    EXPECT_TRUE(card.Option2->isChecked());
    // A second workstation that asks for the resource is refused and told who holds it.
    ui::Dialogs::clearShown();
    // NUMERO 1 is the resource the card has just created, the first of this test. `locked()` tells
    // whether the second connection got the row.
    testsupport::LockedElsewhere other(contratti, "SELECT * FROM tbAgPers WHERE NUMERO = 1");
    refused = !other.locked();
    holderBox = boxTexts().join(" | ");
    testsupport::focusAndType(card.MaskEdBox4, "MARIO");
  });
  EXPECT_TRUE(refused);
  EXPECT_TRUE(holderBox.contains("LoginName: " + s.NomeUtente.trimmed(), Qt::CaseInsensitive))
      << holderBox.toStdString();
  const qlonglong n = 1;
  EXPECT_EQ(stored(n, "CODICE").toString(), "1AG");
  // The default surname takes the bare number, "1" after the AutoCda text, and not the code with
  // its suffix.
  EXPECT_EQ(stored(n, "COGNOME").toString(), s.AutoCda + "1");
  EXPECT_EQ(stored(n, "NOME").toString(), "MARIO");
  EXPECT_EQ(stored(n, "RISOCCLIB").toInt(), 1);
  EXPECT_EQ(stored(n, "RISOCCLIBDT").toString(), s.DataLogin);
  EXPECT_EQ(stored(n, "SEND").toInt(), 1);
  EXPECT_EQ(stored(n, "NAZIONE").toString(), s.Nazione);
  // A Null also reads as an empty string here, so this accepts either form of "no date".
  EXPECT_EQ(stored(n, "SCADPERMSOGG").toString(), "");
  // Only the first four characters are compared, so the rest of the stamp may differ from the
  // login date.
  EXPECT_EQ(stored(n, "DTULTAG").toString().left(4), s.DataLogin.left(4));
  // The lock went with the card: the list shows the new resource and nothing is held.
  EXPECT_EQ(current(w, "CODICE"), "1AG");
  testsupport::LockedElsewhere after(contratti, "SELECT * FROM tbAgPers WHERE NUMERO = 1");
  EXPECT_TRUE(after.locked());
}

// Another workstation creating a resource at the same moment, in a thread of its own with a
// connection of its own: it holds the resources' number row while it adds its resource "1"
// and commits a moment later.
class OtherCreation {
 public:
  // Blocks until the thread either holds the number row or has given up, so that the caller never
  // starts its own creation too early. Waiting on `done_` as well keeps a failed connection from
  // hanging the test.
  OtherCreation(const db::ConnectionPtr& like, const QString& nativeFile) {
    const db::ConnectionInfo info = db::ConnectionInfo::parse(like->ConnectionString());
    // The thread starts in the body, not in the initialiser list: `thread_` is declared before the
    // flags and `error_`, which `run` uses and which must be constructed by then.
    thread_ = std::thread([this, info, nativeFile] { run(info, nativeFile); });
    while (!holding_ && !done_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Joining waits for the commit and the closing of the connection. It is also required by the
  // language: destroying a joinable `std::thread` ends the program.
  ~OtherCreation() { thread_.join(); }
  bool holding() const { return holding_; }
  // Read this only when `holding()` is false after construction. Then `done_` has been set, which
  // happens after the last write to `error_`; while the thread is still running, the string is not
  // synchronised.
  QString error() const { return error_; }

 private:
  // Runs in the second thread and opens its own connection there, because a Qt SQL connection may
  // be used only in the thread that created it.
  void run(const db::ConnectionInfo& info, const QString& nativeFile) {
    const QString name = QStringLiteral("other-workstation");
    {
      const bool pg = info.backend() == db::Backend::PostgreSQL;
      QSqlDatabase d = QSqlDatabase::addDatabase(pg ? "QPSQL" : "QSQLITE", name);
      if (pg) {
        d.setHostName(info.pgHost());
        // Without a port in the connection data the driver's default applies.
        if (info.pgPort() > 0) d.setPort(info.pgPort());
        d.setDatabaseName(info.pgDatabase());
        d.setUserName(info.user);
        d.setPassword(db::Credentials::get(info.dataSource, info.user));
      } else {
        d.setDatabaseName(nativeFile);
      }
      QSqlQuery q(d);
      // Keeps the first error only. After a failed statement PostgreSQL rejects the rest of the
      // transaction, and those follow-up errors would hide the cause.
      auto exec = [&](const QString& sql) {
        if (!q.exec(sql) && error_.isEmpty()) error_ = sql + ": " + q.lastError().text();
      };
      if (d.open()) {
        // The statements below use bare table names, so the company's schema has to be on the
        // search path before them.
        if (pg) exec("SET search_path TO " + info.catalog.toLower() + ", public");
        exec("BEGIN");
        // Makes sure there is a row for the UPDATE to lock, and leaves an existing counter
        // untouched.
        exec(
            "INSERT INTO tbNumRis (TABELLA, ANNO, SERIE, ULTIMO) VALUES ('tbAgPers', '', '*', "
            "0) ON CONFLICT DO NOTHING");
        // Assigning the column to itself changes no value, but the row stays locked until the
        // commit. On SQLite the open write transaction holds off other writers to the whole file.
        exec(
            "UPDATE tbNumRis SET ULTIMO = ULTIMO WHERE TABELLA = 'tbAgPers' AND ANNO = '' AND "
            "SERIE = '*'");
        // The row takes code "1" without advancing ULTIMO. With a fresh counter at 0, adding one
        // to it would give "1" a second time, so the card has to notice this row to arrive at "2".
        exec("INSERT INTO tbAgPers (CODICE, COGNOME) VALUES ('1', 'ALTRO1')");
        // Set before the pause and the commit, so the constructor returns while the transaction is
        // still open. The 800 ms leave the test time to press "Nuova" against the held row.
        holding_ = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        exec("COMMIT");
        // The query is released before its connection closes.
        q.finish();
        d.close();
      } else {
        error_ = d.lastError().text();
      }
    }
    // The block above has ended, so the query and the database handle are gone. Qt warns that the
    // connection is still in use if it is removed while either exists.
    QSqlDatabase::removeDatabase(name);
    done_ = true;
  }

  std::thread thread_;
  std::atomic<bool> holding_{false};
  std::atomic<bool> done_{false};
  QString error_;
};

TEST_P(AgencyRegisterTest, TwoWorkstationsCreatingAtOnceGetTwoCodes) {
  agency::frmPerson* w = openRegister();
  ASSERT_NE(w, nullptr);
  // The number row exists, as after the first resource of the company.
  db::schema::ensureTable(*contratti, "tbNumRis");
  const QString file = platform::fs::nativePath(core::session().PathDitta + "CONTRATTI.mdf");
  ui::Dialogs::clearShown();
  {
    // The inner block bounds the other workstation's life: its destructor joins the thread, so
    // both creations are committed before the counts below.
    OtherCreation other(contratti, file);
    ASSERT_TRUE(other.holding()) << other.error().toStdString();
    // The empty action lets the card open and close at once; creating the resource is all that is
    // wanted here.
    withCard(w, "Nuova", [](agency::frmPerson1&) {});
  }
  // Waiting for the other workstation must not surface as a message to the user.
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  EXPECT_EQ(count("tbAgPers"), 2);
  EXPECT_EQ(count("tbAgPers", "CODICE = '1'"), 1);
  EXPECT_EQ(count("tbAgPers", "CODICE = '2'"), 1);
}

TEST_P(AgencyRegisterTest, AnOpenedResourceIsReadUntilModifyLocksItAndEscLeavesThenCloses) {
  // SEND starts at 0 so that the 1 read later can only come from saving the card.
  const qlonglong n = addResource({{"CODICE", "7"}, {"COGNOME", "ROSSI"}, {"SEND", 0}});
  agency::frmPerson* w = openRegister();
  ASSERT_NE(w, nullptr);
  moveTo(w, n);
  bool closedBySecondEsc = false;
  withCard(w, "Apri", [&](agency::frmPerson1& card) {
    EXPECT_TRUE(card.Check2->isEnabled());
    EXPECT_FALSE(card.MaskEdBox3->isEnabled());
    EXPECT_FALSE(card.recordTool("Foto")->enabled());
    {
      // No lock in read mode.
      testsupport::LockedElsewhere other(
          contratti, "SELECT * FROM tbAgPers WHERE NUMERO = " + QString::number(n));
      EXPECT_TRUE(other.locked());
    }
    // Ticking Check2 is the step from reading to modifying. Before it a second connection can lock
    // the row, after it the same attempt is refused.
    QTest::mouseClick(card.Check2, Qt::LeftButton);
    // A failed assertion leaves only this callback, not the test. `closedBySecondEsc` then stays
    // false and fails below.
    ASSERT_TRUE(card.editable());
    EXPECT_TRUE(card.MaskEdBox3->isEnabled());
    EXPECT_EQ(card.varlock, -1);
    {
      testsupport::LockedElsewhere other(
          contratti, "SELECT * FROM tbAgPers WHERE NUMERO = " + QString::number(n));
      EXPECT_FALSE(other.locked());
    }
    ui::Dialogs::clearShown();
    testsupport::focusAndType(card.MaskEdBox4, "ANNA");
    // Esc goes straight to the box just typed in, which has not lost the focus, so leaving modify
    // mode has to save the pending text too.
    QTest::keyClick(card.MaskEdBox4, Qt::Key_Escape);
    EXPECT_FALSE(card.editable());
    EXPECT_TRUE(card.isVisible());
    EXPECT_EQ(stored(n, "NOME").toString(), "ANNA");
    EXPECT_EQ(stored(n, "SEND").toInt(), 1);
    EXPECT_EQ(stored(n, "DTULTAG").toString().left(4), core::session().DataLogin.left(4));
    // Leaving modify mode disables fields, so the card may have no focused widget; the key then
    // goes to the card itself.
    QTest::keyClick(card.focusWidget() ? card.focusWidget() : &card, Qt::Key_Escape);
    closedBySecondEsc = !card.isVisible();
  });
  EXPECT_TRUE(closedBySecondEsc);
  EXPECT_EQ(current(w), "ROSSI");
}

TEST_P(AgencyRegisterTest, ClosingTheCardInModifyModeKeepsTheEdits) {
  const qlonglong n = addResource({{"CODICE", "3"}, {"COGNOME", "BIANCHI"}});
  agency::frmPerson* w = openRegister();
  ASSERT_NE(w, nullptr);
  moveTo(w, n);
  withCard(w, "Apri", [&](agency::frmPerson1& card) {
    QTest::mouseClick(card.Check2, Qt::LeftButton);
    testsupport::focusAndType(card.Text12, "0612345");
    // Tab makes the box lose the focus before the close button is clicked. The card is then closed
    // with Check2 still ticked, without the step back to reading.
    QTest::keyClick(card.Text12, Qt::Key_Tab);
    click(card.Command1);
  });
  EXPECT_EQ(stored(n, "TELEFONO").toString(), "0612345");
  // Closing in modify mode must also give the lock back, so a second connection can take the row.
  testsupport::LockedElsewhere after(contratti,
                                     "SELECT * FROM tbAgPers WHERE NUMERO = " + QString::number(n));
  EXPECT_TRUE(after.locked());
}

TEST_P(AgencyRegisterTest, TypedSearchFollowsRicTabAndQueryBySelection) {
  for (const auto& [surname, name, company] : {std::tuple{"ROSSI", "MARIO", "ACME"},
                                               {"ROSSETTI", "ANNA", "BETA"},
                                               {"D'ANGELO", "MARIA", "ACME"},
                                               {"VERDI", "MARIA", "GAMMA"}})
    addResource({{"COGNOME", surname}, {"NOME", name}, {"AZIENDA", company}});
  core::Session& s = core::session();
  // Both switches are set explicitly, as each stage below depends on their combination.
  s.QrySelCF = false;
  s.RicTab = false;
  agency::frmPerson* w = openRegister();
  ASSERT_NE(w, nullptr);
  // Every keystroke moves the list to the first match.
  w->MaskEdBox2->setFocus();
  QTest::keyClicks(w->MaskEdBox2, "VER");
  EXPECT_EQ(current(w), "VERDI");
  // With RicTab only the box's leaving searches, and only with the code box blank.
  s.RicTab = true;
  // Back to a known row: ROSSI must still be current after typing "ROSSE", which shows that the
  // keystrokes alone did not search.
  w->DatMov->recordset()->MoveFirst();
  testsupport::type(w->MaskEdBox2, "ROSSE");
  EXPECT_EQ(current(w), "ROSSI");
  QTest::keyClick(w->MaskEdBox2, Qt::Key_Tab);
  EXPECT_EQ(current(w), "ROSSETTI");
  // Query by selection: the list holds the matches only.
  s.QrySelCF = true;
  s.RicTab = false;
  // The two matches come back ordered by surname, ROSSETTI before ROSSI, although ROSSI was added
  // first.
  testsupport::focusAndType(w->MaskEdBox2, "ROSS");
  EXPECT_EQ(listed(w), (QStringList{"ROSSETTI", "ROSSI"}));
  testsupport::focusAndType(w->MaskEdBox2, "");
  testsupport::focusAndType(w->MaskEdBox2, "VE");
  // The two boxes combine: MARIA alone would also match D'ANGELO, and "VE" leaves only VERDI.
  testsupport::focusAndType(w->MaskEdBox4, "MARIA");
  EXPECT_EQ(listed(w), QStringList{"VERDI"});
  ui::Dialogs::clearShown();
  testsupport::focusAndType(w->MaskEdBox4, "");
  // The apostrophe would end a quoted SQL text early if it were not escaped. The empty box list
  // below shows that no error was reported.
  testsupport::focusAndType(w->MaskEdBox2, "D'ANG");
  EXPECT_EQ(listed(w), QStringList{"D'ANGELO"});
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

// `starts` holds the start dates of resources A, B and C: the same three days in both cases,
// written day first or month first.
struct SortCase {
  int styleUs;  // the installation's month-first order
  QStringList starts;
};

TEST_P(AgencyRegisterTest, SortByRiskDatesHidesTheUndatedAndOrdersByTheRealDate) {
  core::Session& s = core::session();
  // The days are 2 March 2024, 15 January 1999 and 1 December 2023, so the real order is B, C, A.
  // Sorted as text, the first case would give C, A, B and the second B, A, C, so neither passes by
  // accident.
  const SortCase cases[] = {{0, {"02032024", "15011999", "01122023"}},
                            {1, {"03022024", "01151999", "12012023"}}};
  for (const SortCase& c : cases) {
    SCOPED_TRACE(c.styleUs);
    contratti->Execute("DELETE FROM tbAgPers");
    // A has an empty end date while B and D are given none. Sorting by end date must hide all
    // three and leave C.
    addResource({{"COGNOME", "A"}, {"DATAINIZRISC", c.starts[0]}, {"DATAFINERISC", ""}});
    addResource({{"COGNOME", "B"}, {"DATAINIZRISC", c.starts[1]}});
    addResource({{"COGNOME", "C"}, {"DATAINIZRISC", c.starts[2]}, {"DATAFINERISC", c.starts[0]}});
    addResource({{"COGNOME", "D"}});
    // The date order is switched before the register opens, so the window works with it from the
    // start.
    s.StileConvert = c.styleUs ? 101 : 103;
    s.IsoPaese = c.styleUs ? "US" : "IT";
    agency::frmPerson* w = openRegister();
    ASSERT_NE(w, nullptr);
    ui::Tool* sort = w->tool("Ordina");
    EXPECT_EQ(sort->listItem(0), "Naturale");
    testsupport::chooseShown(sort, sort->listItem(3));
    EXPECT_EQ(listed(w), (QStringList{"B", "C", "A"}));
    testsupport::chooseShown(sort, sort->listItem(4));
    EXPECT_EQ(listed(w), QStringList{"C"});
    // The natural order must bring back the undated rows, D among them, that the date sorts left
    // out.
    testsupport::chooseShown(sort, sort->listItem(0));
    EXPECT_EQ(listed(w), (QStringList{"A", "B", "C", "D"}));
    closeWindow(w);
  }
  s.IsoPaese = "IT";
}

TEST_P(AgencyRegisterTest, DuplicateCopiesTheResourceButItsKeysAndNoChildRows) {
  // Without a suffix the copy's code is its plain number, which is what the checks below compare.
  core::session().PostCodice = "";
  const qlonglong n = addResource({{"CODICE", "5"},
                                   {"COGNOME", "ROSSI"},
                                   {"NOME", "MARIO"},
                                   {"COD_FISC", "RSSMRA80A01H501U"},
                                   {"PT1", "50"},
                                   {"DATAINIZRISC", "01022024"},
                                   {"NOTE", "note"}});
  // One language row and one attachment belong to code 5. Both counts must still be 1 after the
  // copy.
  contratti->Execute("INSERT INTO tbAgLingue (CODICE, CODICE1, LINGUA) VALUES ('5', 1, 'EN')");
  contratti->Execute("INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC1, TIPODOC) VALUES ('AG', '5', 'cv')");
  agency::frmPerson* w = openRegister();
  ASSERT_NE(w, nullptr);
  moveTo(w, n);
  // The answer is queued before the click because the question is asked while the click is being
  // handled.
  ui::Dialogs::queueAnswer(ui::vbYes);
  click(w->tool("Duplica"));
  ASSERT_EQ(count("tbAgPers"), 2) << boxTexts().join(" | ").toStdString();
  // The copy is the latest resource, so it has the highest number.
  QSqlQuery q = contratti->exec("SELECT MAX(NUMERO) FROM tbAgPers");
  ASSERT_TRUE(q.next());
  const qlonglong copy = q.value(0).toLongLong();
  q.finish();
  EXPECT_EQ(stored(copy, "CODICE").toString(), QString::number(copy));
  EXPECT_EQ(stored(copy, "COGNOME").toString(), core::session().AutoCda + QString::number(copy));
  for (const char* column : {"NOME", "COD_FISC", "PT1", "DATAINIZRISC", "NOTE"})
    EXPECT_EQ(stored(copy, column), stored(n, column)) << column;
  EXPECT_EQ(count("tbAgLingue"), 1);
  EXPECT_EQ(count("tbDocc", "TIPOSQL = 'AG'"), 1);
  EXPECT_EQ(current(w, "CODICE"), QString::number(copy));
}

// One way of deleting a resource. With `nullCode` it has no CODICE to link child rows; with
// `childHeld` the transaction meets a locked row and must leave everything in place.
struct DeleteCase {
  const char* name;
  bool nullCode;
  bool childHeld;  // a child row held by a second workstation
};

TEST_P(AgencyRegisterTest, DeleteTakesTheChildRowsAndAttachmentsOrNothing) {
  const DeleteCase cases[] = {{"with its rows", false, false},
                              {"a null code", true, false},
                              {"a child row held elsewhere", false, true}};
  ASSERT_TRUE(platform::fs::makePath(office::documentsFolder()));
  const QString folder = platform::fs::nativePath(office::documentsFolder());
  for (const DeleteCase& c : cases) {
    SCOPED_TRACE(c.name);
    contratti->Execute("DELETE FROM tbAgPers");
    QVariantMap values{{"COGNOME", "ROSSI"}};
    if (!c.nullCode) values.insert("CODICE", "9");
    const qlonglong n = addResource(values);
    // A neighbour with rows of its own under code 10. They must survive every case, so a delete
    // that reaches beyond the chosen code shows up.
    addResource({{"CODICE", "10"}, {"COGNOME", "VERDI"}});
    for (const char* table :
         {"tbAgColloqui", "tbAgSpec", "tbAgStudi", "tbAgConosc", "tbAgLingue", "tbAgEsper"}) {
      contratti->Execute(QString("DELETE FROM %1").arg(table));
      for (const char* code : {"9", "10"})
        contratti->Execute(QString("INSERT INTO %1 (CODICE) VALUES (?)").arg(table),
                           QVariantList{QString::fromLatin1(code)});
    }
    contratti->Execute("DELETE FROM tbDocc");
    // A model copy and a file the attachments window named, both in the documents folder.
    QStringList files;
    for (const QString& f : {QString("9-Registrazione.docx"), QString("RI0009.pdf")}) {
      const QString path = QDir(folder).filePath(f);
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("x");
      files << path;
      contratti->Execute(
          "INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC1, TIPODOC, PATHH, RETE) VALUES ('AG', '9', ?, "
          "?, '')",
          QVariantList{f, QString(office::documentsFolderText() + f)});
    }
    agency::frmPerson* w = openRegister();
    ASSERT_NE(w, nullptr);
    moveTo(w, n);
    // Taken after the window is open and before "Cancella", so the delete meets the lock. It stays
    // null in the other two cases.
    std::unique_ptr<testsupport::LockedElsewhere> held;
    if (c.childHeld)
      held = std::make_unique<testsupport::LockedElsewhere>(
          contratti, "SELECT * FROM tbAgEsper WHERE CODICE = '9'");
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbYes);
    click(w->tool("Cancella"));
    settle();
    const bool gone = !c.childHeld;
    EXPECT_EQ(count("tbAgPers", "NUMERO = ?", {n}), gone ? 0 : 1);
    EXPECT_EQ(count("tbAgPers"), gone ? 1 : 2);
    for (const char* table :
         {"tbAgColloqui", "tbAgSpec", "tbAgStudi", "tbAgConosc", "tbAgLingue", "tbAgEsper"}) {
      // With a null code the resource goes but the rows of code 9 stay, as nothing ties them to
      // it. So 0 is expected in the first case only, and 1 in the other two.
      EXPECT_EQ(count(table, "CODICE = '9'"), gone && !c.nullCode ? 0 : 1) << table;
      EXPECT_EQ(count(table, "CODICE = '10'"), 1) << table;
    }
    EXPECT_EQ(count("tbDocc"), gone && !c.nullCode ? 0 : 2);
    // The files must follow their tbDocc rows: removed with them in the first case, still on disk
    // in the other two.
    for (const QString& f : files)
      EXPECT_EQ(QFile::exists(f), !(gone && !c.nullCode)) << f.toStdString();
    if (c.childHeld) {
      EXPECT_TRUE(boxTexts().join("|").contains("ANNA")) << boxTexts().join(" | ").toStdString();
    }
    // The lock is released before the window closes and the tables are used again; on a null
    // pointer this does nothing.
    held.reset();
    closeWindow(w);
    // Two of the cases leave the files behind. Removing one that is already gone merely returns
    // false.
    for (const QString& f : files) QFile::remove(f);
  }
}

ZUMEL_BOTH_BACKENDS(AgencyRegisterTest);

}  // namespace
