// Users, passwords and area rights: the right and workstation checks on a temporary
// installation of either backend, and the users window played through its real controls
// (tools clicked, names and passwords typed, boxes left with Tab, check boxes clicked), down
// to a log-in as the user made there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/schema.h"
#include "core/session/passwords.h"
#include "core/session/session.h"
#include "core/session/userrights.h"
#include "core/text/dictionary_data.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "core/windows/openers.h"
#include "pickers/frmSeekXXX.h"
#include "pickers/seekxxx.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/dberror.h"
#include "platform/db/locks.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "shell/frmSUTCC.h"
#include "shell/login.h"
#include "tests/support/backend.h"
#include "tests/support/main_window.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using platform::db::Backend;
using shell::frmSUTCC;
using testsupport::boxTexts;
using testsupport::click;
using testsupport::settle;
using testsupport::type;

// The SW = 4 condition is the one userCount() uses too, so the window's RecordCount() can be
// compared with a count taken straight from the table.
const char* const kUsersSql = "SELECT * FROM tbUtenti WHERE SW = 4 ORDER BY NUMERO";

// Each test gets its own installation with two users in it, ADMIN with an empty password and
// SERVICE with a hashed one. A test acts through the window's controls and then reads the outcome
// with plain SQL on `ditte`, so it checks what reached the table and not just what the window
// shows.
class UsersTest : public ::testing::TestWithParam<Backend> {
 protected:
  // The steps depend on each other: the dictionary must be loaded before a test can build an
  // expected box text with DizionMsg(), and ADMIN's row must exist before logAs() can be given its
  // number.
  void SetUp() override {
    // TearDown() runs after a skip as well, when none of the members has been set, so whatever it
    // does must cope with empty pointers.
    if (GetParam() == Backend::PostgreSQL && !testsupport::pgAvailable())
      GTEST_SKIP() << "no PostgreSQL test cluster";
    inst = std::make_unique<testsupport::TempInstallation>(GetParam());
    core::registerSchema();
    core::Session& s = core::session();
    s.IsoPaese = "IT";
    s.ColLingua = "1";
    s.NomeHost = "WS01";
    s.PathImmagini = "C:\\VADIZA\\IMMAGINI\\";
    auto dict = inst->open(s.PathAltro + "DIZIONARI.mdf");
    ASSERT_TRUE(core::loadDictionary(*dict, core::dictionaryDataDir(), nullptr).isEmpty());
    ASSERT_EQ(core::DizionAC(1), 0);
    ditte = inst->open(s.PathAltro + "DITTE.mdf");
    ditte->Execute("INSERT INTO tbDitte (CODICE, TIPO, RETE) VALUES (1, 'Demo S.r.l.', '')");
    admin = addUser("ADMIN", "");
    service = addUser("SERVICE", core::hashPassword("service1", 1000));
    // This year and the company with CODICE 1 above are the ones logIn() asks for, as "2026" and
    // "001".
    auto anni = inst->open(s.PathDitta + "ANNI.mdf");
    anni->Execute("INSERT INTO tbAnni (ANNO) VALUES (2026)");
    auto contratti = inst->open(s.PathDitta + "CONTRATTI.mdf");
    contratti->Execute("INSERT INTO tbConf (RIFRIVEND) VALUES ('')");
    logAs("ADMIN", admin);
    shell::registerUsersWindow();
    // From here on boxes are recorded and answered by the script instead of waiting for a user.
    // The tests count on a question with no queued answer going ahead, and call queueAnswer() when
    // they want No. Clearing the record makes boxTexts() start empty.
    ui::Dialogs::startScript();
    ui::Dialogs::clearShown();
  }
  // The window goes first because its recordset still works on the databases; the installation
  // goes last, after the connections held here and in the session have been let go. The session
  // outlives the test, so what it holds of this installation has to be emptied by hand.
  void TearDown() override {
    window.reset();
    login.reset();
    ui::Dialogs::stopScript();
    core::closeLockRegistries();
    core::session().CnDitte.reset();
    core::session().CnDizion.reset();
    // Cleared together with CnDizion: a flag left true would tell the next test that a dictionary
    // is open when its connection is gone.
    core::session().DizionAperto = false;
    ditte.reset();
    inst.reset();
  }

  // A user of this program with the given rights (C1.. from `rights`, 1-based areas).
  qlonglong addUser(const QString& name, const QVariant& stored, const QList<int>& rights = {},
                    int sw = 4) {
    // Rights are added as columns with a literal 1, so the three bound values keep their places.
    // For {1, 5} the columns end in ", C1, C5" and the marks read "?, ?, ?, 'Default', 'Default',
    // 1, 1".
    QString cols = "NOMINATIVO, PASSWORD, SW, DIZIONARIO, STAMPE";
    QString marks = "?, ?, ?, 'Default', 'Default'";
    for (int area : rights) {
      cols += ", C" + QString::number(area);
      marks += ", 1";
    }
    ditte->Execute("INSERT INTO tbUtenti (" + cols + ") VALUES (" + marks + ")",
                   {name, stored, sw});
    // The number is read back by name, so it is the one the database gave the row. Use names that
    // occur once for the given SW, or another row's number may come back.
    return numberOf(name);
  }
  // Gives -1 when there is no such row, which the tests use as their check that a user is gone.
  // The name is bound, so it may contain an apostrophe.
  qlonglong numberOf(const QString& name, int sw = 4) {
    QSqlQuery q =
        ditte->exec("SELECT NUMERO FROM tbUtenti WHERE NOMINATIVO = ? AND SW = ?", {name, sw});
    return q.next() ? q.value(0).toLongLong() : -1;
  }
  // `col` becomes part of the SQL text and must be a plain column name. A missing row gives "<no
  // row>", so it cannot be mistaken for a column that is NULL or empty.
  QVariant column(const QString& name, const QString& col) {
    QSqlQuery q =
        ditte->exec("SELECT " + col + " FROM tbUtenti WHERE NOMINATIVO = ? AND SW = 4", {name});
    return q.next() ? q.value(0) : QVariant(QStringLiteral("<no row>"));
  }
  int userCount() {
    QSqlQuery q = ditte->exec("SELECT COUNT(*) FROM tbUtenti WHERE SW = 4");
    return q.next() ? q.value(0).toInt() : -1;
  }
  // Puts a user into the session without any log-in or look at the table, so a test can also play
  // a user who does not exist. It changes these three fields and leaves the rest of the session
  // alone.
  static void logAs(const QString& name, qlonglong number) {
    core::Session& s = core::session();
    // The session keeps the name at a fixed width of 15: "ROSSI" is followed by ten blanks, and a
    // longer name is cut. Code that compares it has to trim it first.
    s.NomeUtente = name.left(15).leftJustified(15, QLatin1Char(' '));
    s.NumUtente = int(number);
    s.UtService = name.trimmed().toUpper() == "SERVICE";
  }
  // The users window as its opener shows it: DatSUT bound to this program's users on DITTE.
  frmSUTCC& openWindow() {
    // The new window is built before reset() destroys the one of an earlier call. References
    // returned earlier are dangling from then on, so a test that opens the window again must take
    // the new one.
    window.reset(static_cast<frmSUTCC*>(core::createForm("frmSUTCC")));
    // EXPECT and not ASSERT here and below: a fatal assertion returns without a value, which a
    // function returning a reference cannot do.
    EXPECT_TRUE(window);
    db::Connection::Ptr cn;
    db::Recordset::Ptr rs;
    EXPECT_EQ(core::ApriDBAdo(window.get(), window->DatSUT, core::session().PathAltro + "DITTE.mdf",
                              kUsersSql, cn, rs),
              0);
    window->show();
    // The helpers find the box to type in through QApplication::focusWidget(), which is null
    // unless a window of the program is active. Hence the wait before the window is handed out.
    QApplication::setActiveWindow(window.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    return *window;
  }
  // The window's own recordset, not a copy: moving it moves the row the window shows. It is
  // fetched at each call, so it follows a setRecordset() made by a test.
  db::Recordset::Ptr users() const { return window->DatSUT->recordset(); }
  // Searches from the first row whatever the current one is, and makes the row found the window's
  // current one. The name stands between single quotes in the criterion, so pass one without an
  // apostrophe.
  void selectUser(const QString& name) {
    db::Recordset::Ptr rs = users();
    rs->Find("NOMINATIVO = '" + name + "'", 0, db::adSearchForward,
             QVariant(int(db::adBookmarkFirst)));
    // A fatal failure leaves just this helper; the calling test is marked failed but runs on with
    // the recordset at its end. The same goes for the assertions in the other helpers.
    ASSERT_FALSE(rs->eof()) << name.toStdString();
  }
  // Takes tools of the "Principale" band and asks for their widget first, since the click is made
  // on the real button. By the time it returns, the events the click set off have been handled.
  void clickTool(const char* tool) {
    ui::Tool* t = window->ActiveBarPrc->tool("Principale", tool);
    ASSERT_NE(t, nullptr) << tool;
    ASSERT_NE(t->widget(), nullptr) << tool;
    click(t);
    settle();
  }
  // Leaves the box that has the focus with Tab and lets its leaving handler run.
  void tab() {
    // The key goes to whichever box has the focus, not to a named one, so a step that left the
    // focus elsewhere would make the next Tab act on the wrong box. That is why the tests check
    // the focus between steps.
    QWidget* from = QApplication::focusWidget();
    ASSERT_NE(from, nullptr);
    QTest::keyClick(from, Qt::Key_Tab);
    settle();
  }
  // "Nuovo Utente" answered Yes, then the name, the password and its confirmation typed.
  void createUser(const QString& name, const QString& password, const QString& confirmation) {
    // Each focus check proves that the box before it was accepted. A refused name, for instance,
    // keeps the focus in MaskEdBox1, and the helper stops there instead of typing the password
    // into the name box.
    clickTool("Nuovo Utente");
    ASSERT_EQ(QApplication::focusWidget(), window->MaskEdBox1);
    type(window->MaskEdBox1, name);
    tab();
    ASSERT_EQ(QApplication::focusWidget(), window->Text1);
    type(window->Text1, password);
    tab();
    ASSERT_EQ(QApplication::focusWidget(), window->Text2);
    type(window->Text2, confirmation);
    tab();
  }
  // Logs out and in again through the log-in window, typing the name and the password; the
  // builder's result (0 for a confirmed log-in) and the user row it gives back.
  int logIn(const QString& name, const QString& password, db::Recordset::Ptr* userRow = nullptr) {
    // Empties the user in the session first, so that a name or number found there afterwards can
    // only have come from the log-in.
    logAs("", 0);
    // The hook is kept in a member and stays in place after this call, until the next logIn() or
    // TearDown(), so the lambda holds copies of the name and password. It must be set before
    // ElabInfoZumel(), which shows the window it plays.
    login.emplace(shell::setLoginShowHook,
                  testsupport::playedLogin([name, password](shell::Login& l) {
                    type(l.txtUserName, name);
                    type(l.txtPassword, password);
                    click(l.ActiveBar31->tool("Principale", "OK"));
                  }));
    QString caption = "@/ZUMEL QZ", year = "2026", code = "001";
    db::Recordset::Ptr row;
    // Boxes from before are dropped, so boxTexts() after the call shows what the log-in itself
    // said; a failing test prints that as the reason.
    ui::Dialogs::clearShown();
    const int r = shell::ElabInfoZumel(caption, year, code, -1, row);
    if (userRow) *userRow = row;
    return r;
  }
  // "Modifica" answered Yes and the old password typed and left.
  void askChange(const QString& old) {
    // Text1 serves twice: it takes the old password here and the new one afterwards.
    // askingOldPassword() tells the two apart, and after the Tab it shows whether the old password
    // was let through.
    clickTool("Modifica");
    ASSERT_TRUE(window->askingOldPassword());
    ASSERT_EQ(QApplication::focusWidget(), window->Text1);
    type(window->Text1, old);
    tab();
  }

  // Declared before the connection and the window, so that it is also destroyed after them should
  // TearDown() not have emptied them.
  std::unique_ptr<testsupport::TempInstallation> inst;
  db::Connection::Ptr ditte;
  qlonglong admin = 0, service = 0;
  // Replaced at each openWindow(). Closing the window only hides it, so a test may still ask a
  // closed window whether it is visible.
  std::unique_ptr<frmSUTCC> window;
  // Empty until logIn() is called, since most tests set the session's user with logAs() and need
  // no log-in window.
  std::optional<testsupport::LoginHook> login;
};

// ---- VerifAreaUt --------------------------------------------------------------------------

struct UserAreaCase {
  const char* what;
  const char* user;
  int area;
  bool shared;  // the shared DITTE connection is open (else a fresh open is made)
  bool allowed;
  // A positive number is the dictionary message that must be the one box shown. With -1 one box is
  // expected too, but its text is not compared.
  int message;  // 0: no box
};

// The check must go to the row of the user in the session each time it is made. The cases cover
// both ways to the table, through the session's open connection and through one opened for the
// check, and areas just outside 1 to 12.
TEST_P(UsersTest, AreaRightsAreReadFromTheUsersRowAtEveryCheck) {
  addUser("ROSSI", "", {1, 5});
  addUser("VERDI", "", {2});
  const std::vector<UserAreaCase> cases = {
      {"granted right", "ROSSI", 1, true, true, 0},
      {"granted right on a fresh connection", "ROSSI", 5, false, true, 0},
      {"refused right", "ROSSI", 2, true, false, 140},
      {"refused right on a fresh connection", "ROSSI", 12, false, false, 140},
      {"another user's rights are not this user's", "VERDI", 1, true, false, 140},
      {"name compared without regard to case", "rossi", 5, true, true, 0},
      {"unknown user", "NESSUNO", 1, true, false, 149},
      {"no area 13", "ROSSI", 13, true, false, -1},
      {"no area 0", "ROSSI", 0, true, false, -1},
  };
  for (const UserAreaCase& c : cases) {
    ui::Dialogs::clearShown();
    // For "NESSUNO" numberOf() gives -1, so the session holds a number that belongs to no row, as
    // well as an unknown name.
    logAs(c.user, numberOf(c.user));
    // An empty pointer stands for a session without an open connection, which makes VerifAreaUt()
    // open the database itself.
    core::session().CnDitte =
        c.shared ? inst->open(core::session().PathAltro + "DITTE.mdf") : db::Connection::Ptr();
    EXPECT_EQ(core::VerifAreaUt(c.area), c.allowed) << c.what;
    const QStringList texts = boxTexts();
    if (c.message == 0) {
      EXPECT_TRUE(texts.isEmpty()) << c.what << ": " << texts.join("|").toStdString();
    } else if (c.message > 0) {
      EXPECT_EQ(texts, QStringList{core::DizionMsg(c.message)}) << c.what;
      EXPECT_EQ(ui::Dialogs::shown().back().icon, ui::vbInformation) << c.what;
      EXPECT_EQ(ui::Dialogs::shown().back().title, "Zumel") << c.what;
    } else {
      EXPECT_EQ(texts.size(), 1) << c.what;  // the error box
    }
  }
  // A right given meanwhile counts at the next check.
  logAs("ROSSI", numberOf("ROSSI"));
  // Written straight into the table, with no new log-in in between: a check that kept the rights
  // from earlier would still refuse area 2, which it refused in the cases above.
  ditte->Execute("UPDATE tbUtenti SET C2 = 1 WHERE NOMINATIVO = 'ROSSI'");
  EXPECT_TRUE(core::VerifAreaUt(2));
}

// With the table empty and the number 0, these users can pass on their name alone. The four
// spellings also show that the case of the name does not matter.
TEST_P(UsersTest, BuiltInUsersPassEveryAreaWithoutTheTable) {
  ditte->Execute("DELETE FROM tbUtenti");
  for (const char* name : {"ADMIN", "SERVICE", "service", "Admin"}) {
    logAs(name, 0);
    for (int area = 1; area <= 12; ++area) EXPECT_TRUE(core::VerifAreaUt(area)) << name << area;
  }
  EXPECT_TRUE(boxTexts().isEmpty());
}

// A user is known by name and number together. Going by the name alone would hand the rights of a
// new user to somebody still working under the deleted one.
TEST_P(UsersTest, UserDeletedOrMadeAgainDuringTheRunIsRefused) {
  // Deleted during the run: message 149.
  const qlonglong rossi = addUser("ROSSI", "", {1, 2, 3});
  logAs("ROSSI", rossi);
  EXPECT_TRUE(core::VerifAreaUt(1));
  ditte->Execute("DELETE FROM tbUtenti WHERE NUMERO = ?", {rossi});
  EXPECT_FALSE(core::VerifAreaUt(1));
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(149)});
  // Made again under the same name: another user, whose rights the logged one does not get.
  addUser("ROSSI", "", {1, 2, 3});
  ui::Dialogs::clearShown();
  // The session still holds the number of the deleted row. The new ROSSI has the same name and the
  // right for area 1, yet the check must answer as if the user were unknown.
  EXPECT_FALSE(core::VerifAreaUt(1));
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(149)});
}

// ---- VerifPcUt ----------------------------------------------------------------------------

struct PcCase {
  const char* what;
  const char* user;
  // In these cases mode 1 passes the two built-in users, mode 2 passes whoever works on the server
  // and SERVICE anywhere, and mode 3 passes SERVICE and turns ADMIN away without a box.
  int mode;
  const char* workstation;
  const char* nomePc;      // the server's name in the settings file (line 0)
  const char* dataSource;  // a PostgreSQL data source; empty: the installation's own connection
  int result;
  // Just the ending after the common beginning `no`. "]" makes "... [VerifPcUt()]", and "
  // WS02/SRV01]" makes "... [VerifPcUt() WS02/SRV01]", the workstation first and then the server.
  const char* box;  // expected box text; empty: none
};

// The workstation is compared with the server's name of the settings file, on either
// backend and however the connection's data source names the server.
TEST_P(UsersTest, WorkstationCheckByUserAndServerName) {
  const QString no = "L'utente non ha privilegi! [VerifPcUt()";
  const std::vector<PcCase> cases = {
      {"ADMIN, mode 1", "ADMIN", 1, "WS02", "SRV01", "", 0, ""},
      {"SERVICE, mode 1", "SERVICE", 1, "WS02", "SRV01", "", 0, ""},
      {"built-in name in lower case", "admin", 1, "WS02", "SRV01", "", 0, ""},
      {"other user, mode 1", "ROSSI", 1, "WS02", "SRV01", "", -1, "]"},
      {"ADMIN on the server", "ADMIN", 2, "SRV01", "SRV01", "", 0, ""},
      {"ADMIN on another workstation", "ADMIN", 2, "WS02", "SRV01", "", -1, " WS02/SRV01]"},
      {"names compared without regard to case", "ADMIN", 2, "srv01", "Srv01", "", 0, ""},
      {"data source by name, on the server", "ADMIN", 2, "SRV01", "SRV01", "SRV01,5432\\zumel", 0,
       ""},
      {"data source by address, on the server", "ADMIN", 2, "SRV01", "SRV01",
       "192.168.10.5,5432\\zumel", 0, ""},
      {"data source by alias, on the server", "ADMIN", 2, "SRV01", "SRV01",
       "db.example.lan,5432\\zumel", 0, ""},
      {"data source by address, on another workstation", "ADMIN", 2, "WS02", "SRV01",
       "192.168.10.5,5432\\zumel", -1, " WS02/SRV01]"},
      {"data source localhost, on another workstation", "ADMIN", 2, "WS02", "SRV01",
       "localhost,5432\\zumel", -1, " WS02/SRV01]"},
      {"settings file naming localhost", "ADMIN", 2, "WS02", "localhost", "", 0, ""},
      {"settings file naming the loopback address", "ADMIN", 2, "WS02", "127.0.0.1", "", 0, ""},
      {"settings file naming the server by address", "ADMIN", 2, "SRV01", "192.168.10.5", "", -1,
       " SRV01/192.168.10.5]"},
      {"SERVICE passes mode 2 anywhere", "SERVICE", 2, "WS02", "SRV01", "", 0, ""},
      {"SERVICE passes mode 3 anywhere", "service", 3, "WS02", "SRV01", "", 0, ""},
      {"mode 3 refuses without a box", "ADMIN", 3, "WS02", "SRV01", "", -1, ""},
      {"other user on the server", "ROSSI", 2, "SRV01", "SRV01", "", 0, ""},
  };
  const db::Connection::Ptr own = inst->open(core::session().PathAltro + "DITTE.mdf");
  core::Session& s = core::session();
  // Kept because SetUp() does not set NomePc: without putting it back, the last case's server name
  // would stay in the session for the tests that follow. NomeHost needs no such care, since
  // SetUp() sets it.
  const QString savedPc = s.NomePc;
  for (const PcCase& c : cases) {
    ui::Dialogs::clearShown();
    // The number 0 belongs to no row here, so the results must follow from the user's name and the
    // workstation.
    logAs(c.user, 0);
    s.NomeHost = c.workstation;
    s.NomePc = c.nomePc;
    db::Connection::Ptr cn = own;
    // This connection gets a connection string and is not opened here, so the servers named in the
    // cases need not exist. It is there to show that the data source has no say in the comparison.
    if (*c.dataSource) {
      cn = db::Connection::create();
      db::ConnectionInfo info;
      info.provider = "QPSQL";
      info.dataSource = c.dataSource;
      info.catalog = "DITTE";
      cn->setConnectionString(info.toString());
    }
    EXPECT_EQ(core::VerifPcUt(c.mode, cn), c.result) << c.what;
    const QStringList texts = boxTexts();
    if (*c.box) {
      EXPECT_EQ(texts, QStringList{no + c.box}) << c.what;
    } else {
      EXPECT_TRUE(texts.isEmpty()) << c.what << ": " << texts.join("|").toStdString();
    }
  }
  s.NomePc = savedPc;
  // Outside Italy the refusal is in English.
  core::session().IsoPaese = "US";
  logAs("ROSSI", 0);
  ui::Dialogs::clearShown();
  // Mode 1 refuses by user and not by workstation, so the text ends right after "VerifPcUt()" with
  // no names in it.
  EXPECT_EQ(core::VerifPcUt(1, own), -1);
  EXPECT_EQ(boxTexts(), QStringList{"The user has no privileges! [VerifPcUt()]"});
}

// ---- The users table ----------------------------------------------------------------------

TEST_P(UsersTest, UserNamesAreUniqueWithoutRegardToCase) {
  // ADMIN and SERVICE are in the table from SetUp(), so each of these inserts must be refused by
  // the database itself, on either backend, whatever the window checks beforehand.
  for (const char* name : {"admin", "Service", "SERVICE"}) {
    EXPECT_THROW(ditte->Execute("INSERT INTO tbUtenti (NOMINATIVO, SW) VALUES (?, 4)", {name}),
                 db::DbError)
        << name;
  }
  // Another program's users are another list.
  EXPECT_NO_THROW(ditte->Execute("INSERT INTO tbUtenti (NOMINATIVO, SW) VALUES ('ADMIN', 3)"));
  // Still the two users of SetUp(): the refused inserts added nothing, and the ADMIN of SW 3 is
  // not counted by userCount().
  EXPECT_EQ(userCount(), 2);
}

// ---- The users window ---------------------------------------------------------------------

TEST_P(UsersTest, NewUserWithRightsLogsInWithExactlyThoseRights) {
  // The main window's tool that opened the window, disabled while it is open.
  QMainWindow main;
  // Owned by `main` through the parent, so it needs no delete. The tool starts disabled because
  // the test must see the users window enable it on closing.
  auto* bar = new ui::ToolBands(&main, "ActiveBarPrc");
  bar->addBand("Impostazioni", ui::BandKind::ToolBar)
      ->addTool("Utenti e Password", {.caption = "Utenti e Password", .enabled = false});
  core::formAperti().Add(&main, "Zero");

  frmSUTCC& w = openWindow();
  EXPECT_EQ(w.windowTitle(), "Utenti e Password");
  const long before = users()->RecordCount();
  // The confirmation differs from the password in case and must still be accepted.
  createUser("Bianchi", "segreto12", "SEGRETO12");
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(3)});
  EXPECT_EQ(users()->RecordCount(), before + 1);
  // Rights editing: both frames open, the password boxes done with.
  EXPECT_TRUE(w.Frame1->isEnabled());
  EXPECT_TRUE(w.Frame2->isEnabled());
  EXPECT_TRUE(w.GridSUT->isEnabled());
  EXPECT_FALSE(w.Text2->isVisible());
  // These two clicks are the rights the user is to log in with further down: areas 1 and 5, and no
  // other.
  click(w.rightBox(1));
  click(w.rightBox(5));
  settle();
  // The check boxes' names do not follow the areas at the end of the row: area 11 is Check17 and
  // area 12 is Check16. Go through rightBox() rather than working out a name from the area's
  // number.
  EXPECT_EQ(w.rightBox(1)->objectName(), "Check1");
  EXPECT_EQ(w.rightBox(11)->objectName(), "Check17");
  EXPECT_EQ(w.rightBox(12)->objectName(), "Check16");
  clickTool("Uscita");
  EXPECT_TRUE(bar->tool("Impostazioni", "Utenti e Password")->enabled());
  // `main` is a local and dies at the end of this test, while the register of open windows lives
  // on. Left in, the entry would point to a destroyed window.
  core::formAperti().discard("Zero");

  const QString stored = column("Bianchi", "PASSWORD").toString();
  // What was typed must not be found in the table as plain text; the column holds the hashed form,
  // which the log-in below is checked against.
  EXPECT_TRUE(core::isHashedPassword(stored)) << stored.toStdString();
  // Looked up in capitals although "Bianchi" was typed: the test relies on names comparing without
  // regard to case in SQL on both backends.
  EXPECT_EQ(column("BIANCHI", "SW").toInt(), 4);
  EXPECT_EQ(column("BIANCHI", "DIZIONARIO").toString(), "Default");
  EXPECT_EQ(column("BIANCHI", "STAMPE").toString(), "Default");

  // Log out, and in as the new user through the log-in window.
  db::Recordset::Ptr row;
  ASSERT_EQ(logIn("bianchi", "Segreto12", &row), 0);
  // The session takes the name as typed at the log-in, in small letters, and not as stored. The
  // number ties it to the row.
  EXPECT_EQ(core::session().NomeUtente.trimmed(), "bianchi");
  EXPECT_EQ(core::session().NumUtente, numberOf("BIANCHI"));
  EXPECT_FALSE(core::session().UtC12);
  // Ten of the twelve areas must be refused, each with message 140 and nothing else, so a right
  // saved under the wrong area would show up here twice: as one missing and one too many.
  for (int area = 1; area <= 12; ++area) {
    ui::Dialogs::clearShown();
    const bool expected = area == 1 || area == 5;
    EXPECT_EQ(core::VerifAreaUt(area), expected) << area;
    EXPECT_EQ(boxTexts(), expected ? QStringList() : QStringList{core::DizionMsg(140)}) << area;
  }
  ASSERT_TRUE(row);
  // None of the module boxes was ticked, so the six A columns of the row given back by the log-in
  // must read as 0.
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(row->field("A" + QString::number(n)).Value().toInt(), 0);
}

TEST_P(UsersTest, NameWithAnApostropheIsStoredAsTypedAndLogsIn) {
  frmSUTCC& w = openWindow();
  createUser("D'ANGELO", "segreto12", "segreto12");
  ASSERT_TRUE(w.Frame1->isEnabled());
  click(w.rightBox(2));
  settle();
  clickTool("Uscita");
  const qlonglong numero = numberOf("D'ANGELO");
  // On failure this prints the name found under the typographic apostrophe, which tells a name
  // changed on its way into the table from one that was not saved.
  ASSERT_GT(numero, 0) << column("D\u2019ANGELO", "NOMINATIVO").toString().toStdString();

  // The log-in takes the name as typed, and so do the right checks made afterwards.
  ASSERT_EQ(logIn("D'ANGELO", "segreto12"), 0) << boxTexts().join(" | ").toStdString();
  EXPECT_EQ(core::session().NumUtente, numero);
  EXPECT_TRUE(core::VerifAreaUt(2));
  ui::Dialogs::clearShown();
  EXPECT_FALSE(core::VerifAreaUt(3));
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(140)});
}

struct AbandonCase {
  const char* what;
  // Called after openWindow(), while the list of cases is built before it. The lambdas therefore
  // reach the window through `this` when they run and do not keep a pointer to it.
  std::function<void()> giveUp;  // played once "Nuovo Utente" has opened the name box
  bool windowStays;
  int errorBoxes;  // boxes shown after the question
  // Added to the count from before the case: the placeholder must be gone, but a row from another
  // workstation must stay. In the last case that makes before + 1.
  int otherRows;   // rows added meanwhile by another workstation
};

// "Nuovo Utente" writes a row named "NUOVO" at once, before a name is known. Whichever way the
// user gives up, that row has to be deleted again, or it would stay in the list and block the next
// new user.
TEST_P(UsersTest, NewUserGivenUpLeavesNoPlaceholderRow) {
  const std::vector<AbandonCase> cases = {
      {"Esc in the name box", [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); },
       true, 0, 0},
      {"Esc after typing a name",
       [this] {
         type(window->MaskEdBox1, "ROSSI");
         QTest::keyClick(window->MaskEdBox1, Qt::Key_Escape);
       },
       true, 0, 0},
      {"Esc in the password box",
       [this] {
         type(window->MaskEdBox1, "ROSSI");
         tab();
         QTest::keyClick(window->Text1, Qt::Key_Escape);
       },
       true, 0, 0},
      {"an empty name",
       [this] {
         type(window->MaskEdBox1, "");
         tab();
       },
       true, 0, 0},
      {"blanks for a name",
       [this] {
         type(window->MaskEdBox1, "   ");
         tab();
       },
       true, 0, 0},
      {"window closed", [this] { clickTool("Uscita"); }, false, 0, 0},
      {"window closed after the name was left",
       [this] {
         type(window->MaskEdBox1, "ROSSI");
         tab();
         window->close();
       },
       false, 0, 0},
      {"the name taken meanwhile by another workstation",
       [this] {
         type(window->MaskEdBox1, "ROSSI");
         tab();
         // The name was still free when its box was left, so the check made there has passed. The
         // clash can come to light only afterwards, which is the one error box this case expects.
         addUser("ROSSI", "");
         type(window->Text1, "segreto12");
         tab();
         type(window->Text2, "segreto12");
         tab();
       },
       true, 1, 1},
  };
  for (const AbandonCase& c : cases) {
    // Keeps the name free for each case, since the last one leaves a ROSSI in the table. The count
    // below is taken after this, so it does not include such a row.
    ditte->Execute("DELETE FROM tbUtenti WHERE NOMINATIVO = 'ROSSI'");
    const int before = userCount();
    frmSUTCC& w = openWindow();
    ui::Dialogs::clearShown();
    clickTool("Nuovo Utente");
    // Proves that the row really exists before the user gives up; otherwise finding no "NUOVO"
    // afterwards would prove nothing.
    ASSERT_GT(numberOf("NUOVO"), 0) << c.what;
    ASSERT_EQ(QApplication::focusWidget(), w.MaskEdBox1) << c.what;
    c.giveUp();
    settle();
    EXPECT_EQ(numberOf("NUOVO"), -1) << c.what;
    EXPECT_EQ(userCount(), before + c.otherRows) << c.what;
    const QStringList texts = boxTexts();
    ASSERT_FALSE(texts.isEmpty()) << c.what;
    EXPECT_EQ(texts.first(), core::DizionMsg(3)) << c.what;
    // One box for the question, plus the errors: 1 + 0 for the cases where the user changes their
    // mind, 1 + 1 for the name taken meanwhile.
    EXPECT_EQ(texts.size(), 1 + c.errorBoxes) << c.what << ": " << texts.join(" | ").toStdString();
    EXPECT_EQ(w.isVisible(), c.windowStays) << c.what;
    if (c.windowStays) {
      // Browsing again, on the rows that are there.
      EXPECT_TRUE(w.GridSUT->isEnabled()) << c.what;
      EXPECT_FALSE(w.MaskEdBox1->isEnabled()) << c.what;
      EXPECT_FALSE(w.Text2->isVisible()) << c.what;
      // In the last case the table holds a row the window did not add, so the two counts agree
      // only if the window has read its list again.
      EXPECT_EQ(users()->RecordCount(), userCount()) << c.what;
    }
  }
}

// Ticking a box saves it without any further confirmation, and leaving the row ends the editing. A
// user must unlock each row again with its old password before changing anything.
TEST_P(UsersTest, RightTickedCountsAtOnceAndMovingBrowsesAgain) {
  const qlonglong rossi = addUser("ROSSI", core::hashPassword("vecchia99", 1000));
  frmSUTCC& w = openWindow();
  selectUser("ROSSI");
  EXPECT_FALSE(w.Frame1->isEnabled());
  EXPECT_FALSE(w.Text1->isEnabled());
  askChange("vecchia99");
  type(w.Text1, "nuova1234");
  tab();
  type(w.Text2, "nuova1234");
  tab();
  ASSERT_TRUE(w.Frame1->isEnabled());
  // Right box 7 is column C7 and module box 2 is column A2. The first is checked through
  // VerifAreaUt() and the second by reading the column.
  click(w.rightBox(7));
  click(w.moduleBox(2));
  settle();
  // Saved at once: a right check made now sees it, with the window still open.
  logAs("ROSSI", rossi);
  EXPECT_TRUE(core::VerifAreaUt(7));
  EXPECT_EQ(column("ROSSI", "A2").toInt(), 1);
  // Puts ADMIN back as the user at the window, since the steps that follow belong to them and not
  // to ROSSI.
  logAs("ADMIN", admin);
  // Another row: back to browsing.
  selectUser("ADMIN");
  EXPECT_FALSE(w.Frame1->isEnabled());
  EXPECT_FALSE(w.Frame2->isEnabled());
  EXPECT_FALSE(w.MaskEdBox1->isEnabled());
  EXPECT_FALSE(w.Text1->isEnabled());
  EXPECT_FALSE(w.Text2->isVisible());
  EXPECT_EQ(w.Label2->text(), core::DizionMsg(910));
  // The boxes must follow the current row: ADMIN's row has no C7, so a tick still showing here
  // would be the one left over from ROSSI.
  EXPECT_FALSE(w.rightBox(7)->isChecked());
  selectUser("ROSSI");
  EXPECT_TRUE(w.rightBox(7)->isChecked());
  EXPECT_TRUE(w.moduleBox(2)->isChecked());
}

TEST_P(UsersTest, ARefusedChangeOfTheBoundNameIsShownByTheWindow) {
  addUser("ROSSI", core::hashPassword("vecchia99", 1000));
  frmSUTCC& w = openWindow();
  // The list shown read-only: the name typed into the bound box cannot go into the row.
  auto rs = db::Recordset::create();
  rs->Open(kUsersSql, users()->ActiveConnection(), db::adOpenKeyset, db::adLockReadOnly);
  w.DatSUT->setRecordset(rs);
  selectUser("ROSSI");
  // Browsing keeps the name box disabled, so it has to be opened by hand to get a change into the
  // bound field at all.
  w.MaskEdBox1->setEnabled(true);
  ui::Dialogs::clearShown();
  // Typing alone brings the error, with no Tab after it, so the window has to report what happens
  // while the bound box passes its text on.
  type(w.MaskEdBox1, "X");
  ASSERT_FALSE(boxTexts().isEmpty());
  EXPECT_TRUE(boxTexts().first().startsWith("[Error] 3251 - ")) << boxTexts().first().toStdString();
  EXPECT_EQ(column("ROSSI", "NOMINATIVO").toString(), "ROSSI");
}

struct ChangeCase {
  const char* what;
  const char* entry;
  // Compared with the entry after trimming and without regard to case: "  Nuova1234 " confirms
  // "nuova1234", while "nuova1235" does not.
  const char* confirmation;
  bool accepted;
};

TEST_P(UsersTest, PasswordChangeAcceptsAConfirmationDifferingInCaseOrBlanks) {
  const std::vector<ChangeCase> cases = {
      {"same text", "nuova1234", "nuova1234", true},
      {"other case", "nuova1234", "NUOVA1234", true},
      {"surrounding blanks", "nuova1234", "  Nuova1234 ", true},
      {"other text", "nuova1234", "nuova1235", false},
  };
  for (const ChangeCase& c : cases) {
    // The row is made anew for each case, because an accepted change leaves another password than
    // the "vecchia99" the next case starts from.
    ditte->Execute("DELETE FROM tbUtenti WHERE NOMINATIVO = 'ROSSI'");
    addUser("ROSSI", core::hashPassword("vecchia99", 1000));
    ui::Dialogs::clearShown();
    frmSUTCC& w = openWindow();
    selectUser("ROSSI");
    // Typed in capitals against a hash made from small letters: the old password is compared
    // without regard to case as well.
    askChange("VECCHIA99");
    ASSERT_EQ(w.Label2->text(), core::DizionMsg(910)) << c.what;
    ASSERT_TRUE(w.Text2->isVisible()) << c.what;
    ASSERT_EQ(QApplication::focusWidget(), w.Text1) << c.what;
    type(w.Text1, c.entry);
    tab();
    type(w.Text2, c.confirmation);
    tab();
    const QString stored = column("ROSSI", "PASSWORD").toString();
    if (c.accepted) {
      EXPECT_TRUE(core::verifyPassword(c.entry, stored)) << c.what;
      EXPECT_TRUE(w.Frame1->isEnabled()) << c.what;
      EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(3)}) << c.what;
    } else {
      EXPECT_TRUE(core::verifyPassword("vecchia99", stored)) << c.what;
      // The last box, because the first one is the question "Modifica" asked.
      EXPECT_EQ(boxTexts().last(), core::DizionMsg(564)) << c.what;
      // After a refusal both entries are dropped and the focus is back in the first box, so the
      // user starts the new password over without giving the old one again.
      EXPECT_TRUE(w.Text1->text().isEmpty()) << c.what;
      EXPECT_TRUE(w.Text2->text().isEmpty()) << c.what;
      EXPECT_EQ(QApplication::focusWidget(), w.Text1) << c.what;
      EXPECT_FALSE(w.Frame1->isEnabled()) << c.what;
    }
  }
}

struct OldPasswordCase {
  const char* what;
  const char* logged;  // the user at the window
  // A QVariant so that a case can store NULL, with QVariant(), as something other than an empty
  // text. With NULL whatever is typed is let through.
  QVariant stored;     // ROSSI's stored password
  const char* entry;   // the old password typed
  int message;         // 0: none
  bool goesOn;         // the new password is asked for
};

// An empty entry against a stored password is no way past the check for either built-in user, but
// they are told differently: ADMIN just stays at the question, while SERVICE gets message 483.
TEST_P(UsersTest, OldPasswordIsCheckedBeforeANewOne) {
  const std::vector<OldPasswordCase> cases = {
      {"right old password", "ADMIN", core::hashPassword("vecchia99", 1000), "vecchia99", 0, true},
      {"older plain value", "ADMIN", QString("VECCHIA99"), "Vecchia99", 0, true},
      {"no stored password at all", "ADMIN", QVariant(), "qualsiasi", 0, true},
      {"empty stored password, empty entry", "ADMIN", QString(""), "", 0, true},
      {"wrong old password", "ADMIN", core::hashPassword("vecchia99", 1000), "vecchia98", 483,
       false},
      {"ADMIN leaves it empty", "ADMIN", core::hashPassword("vecchia99", 1000), "", 0, false},
      {"SERVICE leaves it empty", "SERVICE", core::hashPassword("vecchia99", 1000), "", 483, false},
  };
  for (const OldPasswordCase& c : cases) {
    ditte->Execute("DELETE FROM tbUtenti WHERE NOMINATIVO = 'ROSSI'");
    addUser("ROSSI", c.stored);
    logAs(c.logged, numberOf(c.logged));
    ui::Dialogs::clearShown();
    frmSUTCC& w = openWindow();
    selectUser("ROSSI");
    askChange(c.entry);
    const QStringList texts = boxTexts();  // the question, then what the check said
    ASSERT_FALSE(texts.isEmpty());
    // mid(1) drops the question that "Modifica" asked, which leaves what the check itself said:
    // message 483 or nothing.
    EXPECT_EQ(texts.mid(1), c.message ? QStringList{core::DizionMsg(c.message)} : QStringList())
        << c.what;
    EXPECT_EQ(w.askingOldPassword(), !c.goesOn) << c.what;
    // The label follows the step: 911 while the old password is wanted, 910 once the new one is.
    EXPECT_EQ(w.Label2->text(), core::DizionMsg(c.goesOn ? 910 : 911)) << c.what;
    EXPECT_EQ(w.Text2->isVisible(), c.goesOn) << c.what;
    // Empty in both outcomes, since the same box takes either another try at the old password or
    // the new one.
    EXPECT_TRUE(w.Text1->text().isEmpty()) << c.what;
    if (c.message) {
      EXPECT_EQ(QApplication::focusWidget(), w.Text1) << c.what;
    }
  }
  // An older plain value is replaced by the hashed form once the password is set.
  ditte->Execute("DELETE FROM tbUtenti WHERE NOMINATIVO = 'ROSSI'");
  addUser("ROSSI", QString("VECCHIA99"));
  logAs("ADMIN", admin);
  frmSUTCC& w = openWindow();
  selectUser("ROSSI");
  askChange("vecchia99");
  // Setting the same password again is enough to replace the plain value, as the two checks at the
  // end show.
  type(w.Text1, "vecchia99");
  tab();
  type(w.Text2, "vecchia99");
  tab();
  const QString stored = column("ROSSI", "PASSWORD").toString();
  EXPECT_TRUE(core::isHashedPassword(stored));
  EXPECT_TRUE(core::verifyPassword("VECCHIA99", stored));
}

// A name counts as taken after trimming, without regard to case and with both kinds of apostrophe
// treated as one, so "  Rossi " clashes with "ROSSI" and "D'ANGELO" with the typographic form.
TEST_P(UsersTest, NameTakenIsRefusedWhenTheNameBoxIsLeft) {
  addUser("ROSSI", "");
  addUser("D\u2019ANGELO", "");  // stored by an earlier build, with the typographic apostrophe
  const std::vector<std::pair<const char*, const char*>> taken = {
      {"the same name", "ROSSI"},   {"the same name with the plain apostrophe", "D'ANGELO"},
      {"in another case", "rossi"}, {"with blanks around", "  Rossi "},
      {"a built-in name", "admin"}, {"the other built-in name", "Service"},
  };
  frmSUTCC& w = openWindow();
  clickTool("Nuovo Utente");
  // Kept to show at the end that the new user is this same row renamed, and not a second row.
  const qlonglong placeholder = numberOf("NUOVO");
  ASSERT_GT(placeholder, 0);
  EXPECT_EQ(w.MaskEdBox1->Text(), "NUOVO");
  // The placeholder is selected as a whole, so the first key typed replaces it.
  EXPECT_EQ(w.MaskEdBox1->selectedText(), "NUOVO");
  // The names can be tried one after the other because each refusal puts "NUOVO" back, selected
  // and with the focus still in the box. The checks in the loop are also what the next round
  // needs.
  for (const auto& [what, name] : taken) {
    ui::Dialogs::clearShown();
    ASSERT_EQ(QApplication::focusWidget(), w.MaskEdBox1) << what;
    type(w.MaskEdBox1, name);
    tab();
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(159)}) << what;
    EXPECT_EQ(w.MaskEdBox1->Text(), "NUOVO") << what;
    EXPECT_EQ(w.MaskEdBox1->selectedText(), "NUOVO") << what;
    EXPECT_EQ(QApplication::focusWidget(), w.MaskEdBox1) << what;
  }
  // A free name goes on to the password; it is stored trimmed.
  ui::Dialogs::clearShown();
  type(w.MaskEdBox1, " Verdi ");
  tab();
  EXPECT_TRUE(boxTexts().isEmpty());
  EXPECT_EQ(QApplication::focusWidget(), w.Text1);
  // An empty password, confirmed by an empty one, is allowed and stored as an empty text; it is
  // not hashed.
  type(w.Text1, "");
  tab();
  type(w.Text2, "");
  tab();
  EXPECT_EQ(column("Verdi", "NUMERO").toLongLong(), placeholder);
  EXPECT_EQ(column("Verdi", "NOMINATIVO").toString(), "Verdi");
  EXPECT_EQ(column("Verdi", "PASSWORD").toString(), "");
  EXPECT_EQ(numberOf("NUOVO"), -1);
}

TEST_P(UsersTest, NewUserKeepsThePlaceholderNameAndASecondOneIsRefused) {
  frmSUTCC& w = openWindow();
  const int before = userCount();
  // The name box is left without a new name: the placeholder stays.
  clickTool("Nuovo Utente");
  // Leaving the box with the placeholder untouched is not giving up: the row stays under the name
  // "NUOVO" and the window goes on to the password.
  tab();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(3)});
  EXPECT_EQ(userCount(), before + 1);
  EXPECT_GT(numberOf("NUOVO"), 0);
  EXPECT_EQ(column("NUOVO", "SW").toInt(), 4);
  // A second new user while the placeholder name is taken: refused, and the first one is
  // opened for its name instead.
  ui::Dialogs::clearShown();
  clickTool("Nuovo Utente");
  // The question comes first, and only after Yes does the taken name show, with message 159.
  EXPECT_EQ(boxTexts(), (QStringList{core::DizionMsg(3), core::DizionMsg(159)}));
  EXPECT_EQ(userCount(), before + 1);
  EXPECT_EQ(users()->field("NOMINATIVO").Value().toString(), "NUOVO");
  EXPECT_TRUE(w.MaskEdBox1->isEnabled());
  EXPECT_TRUE(w.Text2->isVisible());
  EXPECT_FALSE(w.GridSUT->isEnabled());
  // Answering No makes nothing.
  ui::Dialogs::clearShown();
  // The queued answer is used up by the one question that follows; after it the script answers as
  // before.
  ui::Dialogs::queueAnswer(ui::vbNo);
  clickTool("Nuovo Utente");
  EXPECT_EQ(userCount(), before + 1);
  // Outside Italy a new user starts in English only for the US.
  ditte->Execute("DELETE FROM tbUtenti WHERE NOMINATIVO = 'NUOVO'");
  core::session().IsoPaese = "US";
  // This destroys the window `w` refers to, so the lines below go through the fixture's members.
  openWindow();
  clickTool("Nuovo Utente");
  EXPECT_EQ(column("NUOVO", "DIZIONARIO").toString(), "English");
  EXPECT_EQ(column("NUOVO", "STAMPE").toString(), "English");
}

struct DeleteCase {
  const char* what;
  const char* user;
  int answer;  // 0: no question is asked
  bool deleted;
  QStringList messages;
};

// The built-in users are refused with message 119 before any question is asked. For the others
// nothing may go until the question is answered Yes.
TEST_P(UsersTest, DeletedUserDisappearsAndBuiltInUsersStay) {
  const std::vector<DeleteCase> cases = {
      {"ADMIN", "ADMIN", 0, false, {core::DizionMsg(119)}},
      {"SERVICE", "SERVICE", 0, false, {core::DizionMsg(119)}},
      {"answered No", "ROSSI", ui::vbNo, false, {core::DizionMsg(3)}},
      {"an ordinary user", "ROSSI", ui::vbYes, true, {core::DizionMsg(3)}},
  };
  addUser("ROSSI", "");
  addUser("VERDI", "");
  for (const DeleteCase& c : cases) {
    frmSUTCC& w = openWindow();
    const long rows = users()->RecordCount();
    selectUser(c.user);
    ui::Dialogs::clearShown();
    if (c.answer) ui::Dialogs::queueAnswer(c.answer);
    clickTool("Cancella");
    // An answer still waiting would mean that the question was not asked, and it would be given to
    // the next case's question.
    EXPECT_EQ(ui::Dialogs::pendingAnswers(), 0) << c.what;
    EXPECT_EQ(boxTexts(), c.messages) << c.what;
    EXPECT_EQ(numberOf(c.user) == -1, c.deleted) << c.what;
    // The table holds four users until the last case, ADMIN, SERVICE, ROSSI and VERDI, so the
    // deletion takes the list from 4 to 3.
    EXPECT_EQ(users()->RecordCount(), c.deleted ? rows - 1 : rows) << c.what;
    if (c.deleted) {
      // After a deletion the window stands on the last row of the list, not on the neighbour of
      // the deleted one.
      EXPECT_EQ(users()->AbsolutePosition(), users()->RecordCount()) << c.what;
      users()->Find("NOMINATIVO = '" + QString(c.user) + "'", 0, db::adSearchForward,
                    QVariant(int(db::adBookmarkFirst)));
      EXPECT_TRUE(users()->eof()) << c.what;
      EXPECT_EQ(w.GridSUT->model()->rowCount(), int(rows - 1)) << c.what;
    }
  }
}

TEST_P(UsersTest, GridButtonsOfferTheLanguagesAsAListWithOneConfirmation) {
  addUser("ROSSI", "");
  frmSUTCC& w = openWindow();
  selectUser("ROSSI");
  // Positions in the recordset start at 1 and rows of the grid's model at 0, so position 3 is row
  // 2.
  const int row = int(users()->AbsolutePosition()) - 1;
  // The column's button clicked as the user does; in the list it opens the user picks an item
  // with the mouse or leaves the list with Esc, then answers the confirmation.
  struct Press {
    // Column 2 writes DIZIONARIO and column 3 writes STAMPE; each press must leave the other one
    // as it was.
    int col;
    const char* pick;  // nullptr: the list is left with Esc
    int answer;        // the answer to the confirmation, when one is asked
    const char* dizionario;
    const char* stampe;
    int boxes;  // confirmations asked
  };
  // The presses build on one another, so their order matters: the refused "Arabic" expects the
  // "English" chosen just before it, and "Spanish" stays in STAMPE through the last one.
  const Press presses[] = {
      {2, "English", ui::vbYes, "English", "Default", 1},
      {2, "Arabic", ui::vbNo, "English", "Default", 1},
      {2, nullptr, 0, "English", "Default", 0},
      {3, "Spanish", ui::vbYes, "English", "Spanish", 1},
      {2, "Default", ui::vbYes, "Default", "Spanish", 1},
  };
  for (const Press& p : presses) {
    const std::string what = std::to_string(p.col) + " " + (p.pick ? p.pick : "Esc");
    w.GridSUT->setCurrentIndex(w.GridSUT->model()->index(row, p.col));
    settle();
    const QRect button = w.GridSUT->buttonRect(row, p.col);
    ASSERT_FALSE(button.isEmpty()) << what;
    ui::Dialogs::clearShown();
    // Queued only when a question will come. After Esc none does, and the answer would be left
    // over for the next press.
    if (p.boxes > 0) ui::Dialogs::queueAnswer(p.answer);
    QStringList offered;
    QString ticked;
    // Set up before the click because the open list holds the program inside mouseClick() until it
    // is closed; the timer fires in that time and plays the user. The locals captured by reference
    // are still alive then.
    QTimer::singleShot(0, &w, [&] {
      auto* list = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      // Without a list nothing is gathered, and the comparison of `offered` further down reports
      // it.
      if (!list) return;
      for (QAction* a : list->actions()) {
        offered << a->text();
        if (a->isChecked()) ticked = a->text();
      }
      if (!p.pick) {
        QTest::keyClick(list, Qt::Key_Escape);
        return;
      }
      for (QAction* a : list->actions())
        if (a->text() == QLatin1String(p.pick))
          QTest::mouseClick(list, Qt::LeftButton, {}, list->actionGeometry(a).center());
    });
    QTest::mouseClick(w.GridSUT->viewport(), Qt::LeftButton, {}, button.center());
    settle();
    EXPECT_EQ(offered, (QStringList{"Default", "English", "Spanish", "Arabic"})) << what;
    EXPECT_FALSE(ticked.isEmpty()) << what;
    // Makes a list of p.boxes copies of message 3, so for a press without a confirmation it is the
    // empty list.
    EXPECT_EQ(boxTexts(), QStringList(p.boxes, core::DizionMsg(3))) << what;
    EXPECT_EQ(column("ROSSI", "DIZIONARIO").toString(), p.dizionario) << what;
    EXPECT_EQ(column("ROSSI", "STAMPE").toString(), p.stampe) << what;
  }
  // Without a current record: message 5, no list and nothing asked.
  users()->MoveLast();
  // One step past the last row leaves the recordset at its end, with no current record.
  users()->MoveNext();
  ui::Dialogs::clearShown();
  bool listed = false;
  // Should a list open after all, it is noted and closed, since otherwise the call below would
  // wait for a user for good.
  QTimer::singleShot(0, &w, [&] {
    if (QWidget* list = QApplication::activePopupWidget()) {
      listed = true;
      list->close();
    }
  });
  // Called directly because there is no current row whose button could be clicked.
  w.GridSUT_ButtonClick(2);
  settle();
  EXPECT_FALSE(listed);
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(5)});
}

TEST_P(UsersTest, ConnectedUsersListsTheWorkstationsRunningNow) {
  // Without the pickers' lookup the window shows a view of its own.
  struct WithoutLookup {
    WithoutLookup() { core::unregisterOpener("SeekXXX"); }
    // Done in a destructor so that the pickers' lookup is back however the test ends; the next
    // test needs it registered.
    ~WithoutLookup() { pickers::registerNamedLookups(); }
  } withoutLookup;
  core::session().NomeHost = "WS01";
  frmSUTCC& w = openWindow();
  // This workstation is running: its lock registry is open.
  core::lockRegistryFor(users()->ActiveConnection());
  QString caption;
  QStringList rows;
  // The view is modal and clickTool() does not return until it closes, so this is set up
  // beforehand to read the view and then accept it.
  QTimer::singleShot(0, &w, [&] {
    QWidget* view = QApplication::activeModalWidget();
    ASSERT_NE(view, nullptr);
    caption = view->windowTitle();
    auto* grid = testsupport::child<ui::FlexGrid>(view, "GridXXX");
    ASSERT_NE(grid, nullptr);
    for (int r = 0; r < grid->Rows(); ++r)
      rows << grid->TextMatrix(r, 0) + "@" + grid->TextMatrix(r, 1);
    static_cast<QDialog*>(view)->accept();
  });
  clickTool("Utenti Connessi");
  EXPECT_EQ(caption, core::DizionMsg(1140));
  ASSERT_FALSE(rows.isEmpty());
  // Row 0 of the grid holds the headings, with the user in column 0 and the workstation in column
  // 1.
  EXPECT_EQ(rows.first(), core::DizionMsg(1154) + "@" + core::DizionMsg(1155));
  EXPECT_TRUE(rows.contains("ADMIN@WS01")) << rows.join(", ").toStdString();
  EXPECT_TRUE(boxTexts().isEmpty());
}

// With the pickers there, the tool opens their lookup of the connected users: every
// workstation of the installation, this one and another one.
TEST_P(UsersTest, ConnectedUsersOpenTheNamedLookupOfThePickers) {
  // The program's registration of this test binary registers the pickers.
  ASSERT_TRUE(core::hasOpener("SeekXXX"));
  core::Session& s = core::session();
  s.NomeHost = "WS01";
  frmSUTCC& w = openWindow();
  core::lockRegistryFor(users()->ActiveConnection());
  // A second registry on the same database plays the other workstation. It is a local that must
  // stay alive until the tool has been clicked and the list read.
  db::LockRegistry other(inst->connectionString(s.PathAltro + "DITTE.mdf"), "ANNA", "WS-B");
  other.sessions();
  QStringList rows;
  // Both start with the value the test does not want, so they fail the checks below if the lookup
  // never opened and the lambda found nothing to read.
  bool confirmShown = true;
  bool searchEnabled = true;
  QTimer::singleShot(0, &w, [&] {
    auto* p = qobject_cast<pickers::frmSeekXXX*>(QApplication::activeModalWidget());
    ASSERT_NE(p, nullptr);
    db::Recordset::Ptr rs = p->DatXXX->recordset();
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
      rows << rs->field("UTENTE").toString() + "@" + rs->field("POSTAZIONE").toString();
    confirmShown = p->ActiveBar21->tool(core::kBand, "Conferma")->visible();
    searchEnabled = p->MaskEdBox1->isEnabled();
    // Ends the modal lookup, so that clickTool() can return.
    p->cancel();
  });
  clickTool("Utenti Connessi");
  EXPECT_TRUE(rows.contains("ADMIN@WS01")) << rows.join(", ").toStdString();
  EXPECT_TRUE(rows.contains("ANNA@WS-B")) << rows.join(", ").toStdString();
  EXPECT_FALSE(confirmShown);
  EXPECT_FALSE(searchEnabled);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(", ").toStdString();
}

// A built-in user's password and modules can be changed, but not the area rights, which
// VerifAreaUt() does not look up for them anyway.
TEST_P(UsersTest, RightsOfTheBuiltInUsersStayLocked) {
  frmSUTCC& w = openWindow();
  selectUser("ADMIN");
  // ADMIN was made with an empty password, so an empty entry is the right old password here.
  askChange("");
  type(w.Text1, "admin1234");
  tab();
  type(w.Text2, "admin1234");
  tab();
  EXPECT_TRUE(core::verifyPassword("ADMIN1234", column("ADMIN", "PASSWORD").toString()));
  EXPECT_FALSE(w.Frame1->isEnabled());
  EXPECT_TRUE(w.Frame2->isEnabled());
  // Should the rights frame be opened for a built-in user, its boxes refuse the focus.
  w.Frame1->setEnabled(true);
  ui::Dialogs::clearShown();
  // Setting the focus is enough, with no click: the box must answer with message 87 and send the
  // focus on to the grid before anything can be ticked.
  w.rightBox(3)->setFocus(Qt::TabFocusReason);
  settle();
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(87)});
  EXPECT_EQ(QApplication::focusWidget(), w.GridSUT);
}

// The tests above run once for each backend given here, and GetParam() tells them which one it is.
// A new TEST_P on this fixture is included without further steps.
ZUMEL_BOTH_BACKENDS(UsersTest);

}  // namespace
