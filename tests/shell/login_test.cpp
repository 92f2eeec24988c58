// The log-in window through its real controls: typed keys and clicks on its tools, on a
// temporary installation of either backend, with the dictionary's messages.
#include "shell/login.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/data/schema.h"
#include "core/session/passwords.h"
#include "core/session/session.h"
#include "core/session/userrights.h"
#include "core/text/dictionary_data.h"
#include "core/text/dizion.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "tests/support/backend.h"
#include "tests/support/main_window.h"
#include "tests/support/widgets.h"

namespace {

using testsupport::boxTexts;
using testsupport::focusAndType;

namespace ui = platform::ui;
using platform::db::Backend;
using shell::Login;

// Each test gets its own installation with one company, the years 2025 and 2026, and two users:
// ADMIN without a password and SERVICE with one. login() runs the real builder with a script in
// the user's place. What the window took over is then read from the session, from `year`, `code`
// and `userRow`, and from the boxes shown.
class LoginTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    // A skip here leaves every member empty. GoogleTest still calls TearDown, which therefore only
    // resets pointers that may be null.
    if (GetParam() == Backend::PostgreSQL && !testsupport::pgAvailable())
      GTEST_SKIP() << "no PostgreSQL test cluster";
    inst = std::make_unique<testsupport::TempInstallation>(GetParam());
    core::registerSchema();
    // The session is shared by all tests of the process, so the fields the log-in reads are set
    // here and a date left by an earlier log-in is cleared.
    core::Session& s = core::session();
    s.PathImmagini = "C:\\VADIZA\\IMMAGINI\\";
    s.IsoPaese = "IT";
    s.ColLingua = "1";
    s.DataLogin.clear();
    auto dict = inst->open(s.PathAltro + "DIZIONARI.mdf");
    ASSERT_TRUE(core::loadDictionary(*dict, core::dictionaryDataDir(), nullptr).isEmpty());
    // The expected texts of the tests are asked from DizionMsg instead of being written out, so
    // the dictionary has to be loaded and opened before any test runs.
    ASSERT_EQ(core::DizionAC(1), 0);
    ditte = inst->open(s.PathAltro + "DITTE.mdf");
    ditte->Execute("INSERT INTO tbDitte (CODICE, TIPO, RETE) VALUES (1, 'Demo S.r.l.', '')");
    addUser("ADMIN", "");
    addUser("SERVICE", core::hashPassword("service1", 1000));
    anni = inst->open(s.PathDitta + "ANNI.mdf");
    // The log-in starts in 2026. 2025 is the other year that can be chosen, and 2024 is left
    // without a row for the scrolling test.
    anni->Execute("INSERT INTO tbAnni (ANNO) VALUES (2025)");
    anni->Execute("INSERT INTO tbAnni (ANNO) VALUES (2026)");
    auto contratti = inst->open(s.PathDitta + "CONTRATTI.mdf");
    contratti->Execute("INSERT INTO tbConf (RIFRIVEND) VALUES ('Rivenditore Nord')");
    ui::Dialogs::startScript();
    ui::Dialogs::clearShown();
  }
  // The hook goes first, so no script outlives its test. The dictionary's connection is dropped
  // together with its open flag, so that the next SetUp opens it anew, and the connections are
  // released before the installation they belong to.
  void TearDown() override {
    hook.reset();
    ui::Dialogs::stopScript();
    core::session().CnDizion.reset();
    core::session().DizionAperto = false;
    ditte.reset();
    anni.reset();
    inst.reset();
  }

  // `stored` goes into the row unchanged: a hash, an older plain password or nothing. `sw` marks
  // the program the user belongs to; with 4 the log-in finds the user, with 3 it does not.
  void addUser(const QString& name, const QString& stored, int sw = 4) {
    ditte->Execute(
        "INSERT INTO tbUtenti (NOMINATIVO, PASSWORD, SW, DIZIONARIO, STAMPE, C12) "
        "VALUES (?, ?, ?, 'Default', 'Default', 0)",
        {name, stored, sw});
  }
  QString storedPassword(const QString& name) {
    QSqlQuery q = ditte->exec("SELECT PASSWORD FROM tbUtenti WHERE NOMINATIVO = '" + name + "'");
    return q.next() ? q.value(0).toString() : QString("<none>");
  }

  // Runs the builder; `script` plays the user once the window is up. A window the script
  // leaves open is cancelled, so a failing script cannot hang the test.
  int login(testsupport::LoginScript script, int inputEnabled = -1) {
    // emplace destroys the hook of an earlier call before it sets the new one, so a test can call
    // login() several times in a loop.
    hook.emplace(shell::setLoginShowHook, testsupport::playedLogin(std::move(script)));
    QString caption = "@/ZUMEL QZ";
    // Both are passed in as the starting choice and hold the user's choice afterwards, so they are
    // set again for each call.
    year = "2026";
    code = "001";
    // The result is 0 after a log-in and -1 when the window was cancelled or never shown. An
    // `inputEnabled` of 0 opens the window in information mode.
    return shell::ElabInfoZumel(caption, year, code, inputEnabled, userRow);
  }
  // A failed ASSERT leaves only this helper, not the script that called it. The script then goes
  // on with the window still open, and login() cancels it at the end.
  static void clickTool(Login& w, const char* tool) {
    ui::Tool* t = w.ActiveBar31->tool("Principale", tool);
    ASSERT_NE(t, nullptr) << tool;
    ASSERT_NE(t->widget(), nullptr) << tool;
    testsupport::click(t->widget());
  }

  std::unique_ptr<testsupport::TempInstallation> inst;
  platform::db::Connection::Ptr ditte, anni;
  QString year, code;
  platform::db::Recordset::Ptr userRow;
  std::optional<testsupport::LoginHook> hook;
};

// The script types nothing: the window itself proposes ADMIN and puts the focus in the password
// box, so a click on OK is enough.
TEST_P(LoginTest, AdminWithEmptyPasswordLogsInAndTheStateIsTakenOver) {
  bool focusInPassword = false;
  QString shownUser, dealer;
  const int r = login([&](Login& w) {
    shownUser = w.txtUserName->Text();
    focusInPassword = w.focusWidget() == w.txtPassword;
    dealer = w.Label8->text();
    // The year is shown with two digits while the scroll bar holds all four: 2026 reads "26".
    EXPECT_EQ(w.Text1->text(), "26");
    EXPECT_EQ(w.VScroll1->value(), 2026);
    EXPECT_EQ(w.DBCombo1->currentText(), "Demo S.r.l.");
    EXPECT_FALSE(w.DBCombo2->isEnabled());
    clickTool(w, "OK");
  });
  EXPECT_EQ(r, 0);
  EXPECT_EQ(shownUser, "ADMIN");
  EXPECT_TRUE(focusInPassword);
  EXPECT_EQ(dealer, "Rivenditore Nord");
  const core::Session& s = core::session();
  // The session keeps the name padded with blanks to 15 characters, here 5 letters and 10 blanks.
  // The row itself, checked below, holds the bare name.
  EXPECT_EQ(s.NomeUtente, "ADMIN          ");
  EXPECT_FALSE(s.UtService);
  EXPECT_TRUE(s.UtC12);
  EXPECT_EQ(s.ColLingua, "1");
  // Day and month come from the clock, the year from the one chosen in the window: on 15 March the
  // value is "150326", whatever the real year is.
  EXPECT_EQ(s.DataLogin, QDate::currentDate().toString("ddMM") + "26");
  EXPECT_EQ(s.AnnoSuff, "26");
  EXPECT_EQ(s.NomeDitta, "Demo S.r.l.");
  EXPECT_EQ(year, "2026");
  EXPECT_EQ(code, "001");
  ASSERT_TRUE(userRow);
  EXPECT_EQ(userRow->field("NOMINATIVO").Value().toString(), "ADMIN");
  // An Italian installation warns about the short password and goes on.
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(150)});
}

// `what` only labels a failure. `accepted` decides the result, whether the window stays and which
// messages are expected.
struct PasswordCase {
  const char* what;
  const char* user;
  const char* typed;
  bool accepted;
};

// The stored hash was made from "service1", and both spellings have to match it.
TEST_P(LoginTest, PasswordsAreComparedInUpperCaseAndWrongOnesStay) {
  // The same password in lower and upper case; a wrong one and an empty one are refused
  // with message 152 and the window stays.
  const std::vector<PasswordCase> cases = {
      {"lower case", "SERVICE", "service1", true},
      {"upper case", "service", "SERVICE1", true},
      {"wrong", "SERVICE", "service2", false},
      {"empty for a set password", "SERVICE", "", false},
      {"non-empty for an empty password", "ADMIN", "x", false},
      {"unknown user", "NOBODY", "x", false},
  };
  for (const PasswordCase& c : cases) {
    // The list of boxes grows from one log-in to the next, so it is emptied for each case.
    ui::Dialogs::clearShown();
    bool stayed = false;
    const int r = login([&](Login& w) {
      focusAndType(w.txtUserName, c.user);
      focusAndType(w.txtPassword, c.typed);
      clickTool(w, "OK");
      // An accepted log-in closes the window during the click, so a window still visible here
      // means a refusal.
      stayed = w.isVisible();
      if (stayed) {
        EXPECT_EQ(w.focusWidget(), w.txtUserName) << c.what;
      }
    });
    // The -1 of a refused case is not returned by the refusal itself: the window stays open, and
    // login() cancels it when the script ends.
    EXPECT_EQ(r, c.accepted ? 0 : -1) << c.what;
    EXPECT_EQ(stayed, !c.accepted) << c.what;
    const QStringList texts = boxTexts();
    if (!c.accepted) {
      ASSERT_FALSE(texts.isEmpty()) << c.what;
      // Only the last box is compared, because an unknown user gets message 149 before 152; that
      // pair is checked in full below.
      EXPECT_EQ(texts.last(), core::DizionMsg(152)) << c.what;
    } else {
      // No box at all: the warning about a short password that ADMIN gets does not come for these
      // eight characters.
      EXPECT_TRUE(texts.isEmpty()) << c.what << ": " << texts.join("|").toStdString();
      EXPECT_TRUE(core::session().UtService);
    }
    if (QString(c.user) == "NOBODY") {
      EXPECT_EQ(texts, (QStringList{core::DizionMsg(149), core::DizionMsg(152)}));
    }
  }
}

// The row holds the password in plain upper case and the user types it in lower case. The log-in
// has to accept it and, in the same step, write the hash over it.
TEST_P(LoginTest, OlderPlainPasswordIsReplacedByItsHash) {
  addUser("ROSSI", "SEGRETO99");
  const int r = login([&](Login& w) {
    focusAndType(w.txtUserName, "rossi");
    focusAndType(w.txtPassword, "segreto99");
    // Enter in the password box has to confirm just as the OK tool does.
    QTest::keyClick(w.txtPassword, Qt::Key_Return);
  });
  EXPECT_EQ(r, 0);
  const QString stored = storedPassword("ROSSI");
  EXPECT_TRUE(core::isHashedPassword(stored)) << stored.toStdString();
  EXPECT_TRUE(core::verifyPassword("SEGRETO99", stored));
}

TEST_P(LoginTest, PasswordThatCannotBeRehashedStillLogsIn) {
  // The trigger below is written in SQLite's own syntax, so the test runs on that backend only.
  if (GetParam() == Backend::PostgreSQL) GTEST_SKIP() << "the same on both backends";
  addUser("ROSSI", "SEGRETO99");
  // The users table refuses every change for now.
  ditte->Execute(
      "CREATE TRIGGER tbUtentiFrozen BEFORE UPDATE ON tbUtenti "
      "BEGIN SELECT RAISE(ABORT, 'frozen'); END");
  const int r = login([&](Login& w) {
    focusAndType(w.txtUserName, "ROSSI");
    focusAndType(w.txtPassword, "segreto99");
    clickTool(w, "OK");
  });
  EXPECT_EQ(r, 0);
  // The update failed, so the row still holds the plain password and the user can log in with it
  // again. The next check shows that the user is told nothing of the failure.
  EXPECT_EQ(storedPassword("ROSSI"), "SEGRETO99");
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

struct NameFormCase {
  const char* what;
  const char* stored;  // the name in the users table
  const char* typed;
  bool accepted;
};

TEST_P(LoginTest, NameWithAnApostropheLogsInWhicheverFormItWasStoredIn) {
  // Earlier builds stored the typographic apostrophe; the name is typed with the plain one.
  const std::vector<NameFormCase> cases = {
      {"older row, plain apostrophe typed", "D\u2019ANGELO", "D'ANGELO", true},
      {"older row, typographic apostrophe typed", "D\u2019ANGELO", "D\u2019ANGELO", true},
      {"older row, other case", "D\u2019ANGELO", "d'angelo", true},
      {"row as typed, typographic apostrophe typed", "D'ANGELO", "D\u2019ANGELO", true},
      {"row as typed, plain apostrophe typed", "D'ANGELO", "D'Angelo", true},
      {"the apostrophe belongs to the name", "D\u2019ANGELO", "DANGELO", false},
  };
  for (const NameFormCase& c : cases) {
    // The row of the case before has to go: with both spellings of the name in the table, the
    // log-in could match the wrong one.
    ditte->Execute("DELETE FROM tbUtenti WHERE NOMINATIVO NOT IN ('ADMIN', 'SERVICE')");
    // A right of area 3 only, so that the right checks show they read this row.
    ditte->Execute(
        "INSERT INTO tbUtenti (NOMINATIVO, PASSWORD, SW, DIZIONARIO, STAMPE, C3) "
        "VALUES (?, ?, 4, 'Default', 'Default', 1)",
        {QString(c.stored), core::hashPassword("segreto12", 1000)});
    // The database numbers the row itself. The number is read back to prove later that the session
    // took over this very row.
    QSqlQuery q =
        ditte->exec("SELECT NUMERO FROM tbUtenti WHERE NOMINATIVO = ?", {QString(c.stored)});
    ASSERT_TRUE(q.next()) << c.what;
    const int numero = q.value(0).toInt();
    // Ends the read, which could otherwise stay open on the users table while the log-in works on
    // it.
    q.finish();
    ui::Dialogs::clearShown();
    const int r = login([&](Login& w) {
      focusAndType(w.txtUserName, c.typed);
      focusAndType(w.txtPassword, "segreto12");
      clickTool(w, "OK");
    });
    if (!c.accepted) {
      EXPECT_EQ(r, -1) << c.what;
      EXPECT_EQ(boxTexts(), (QStringList{core::DizionMsg(149), core::DizionMsg(152)})) << c.what;
      // After a refusal the session may still hold the user of an earlier case, so the checks
      // below would say nothing.
      continue;
    }
    ASSERT_EQ(r, 0) << c.what << ": " << boxTexts().join(" | ").toStdString();
    EXPECT_EQ(core::session().NumUtente, numero) << c.what;
    // Area 3 is granted and area 4 is not, which a check that missed the row or granted everything
    // would fail. The single box expected below comes from the refused area 4, as the log-in of
    // such a user shows none.
    EXPECT_TRUE(core::VerifAreaUt(3)) << c.what;
    EXPECT_FALSE(core::VerifAreaUt(4)) << c.what;
    EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(140)}) << c.what;
  }
}

// `password` is a QString because some cases compute a hash for it; the other fields are literals.
struct PlaceholderCase {
  const char* what;
  const char* placeholder;  // the company's placeholder name for new rows
  const char* stored;       // the left-over row's name
  QString password;         // its stored password
  const char* typed;
  const char* typedPassword;
};

// Even the right password does not help: the answer is the same pair of messages an unknown name
// gets, as if the row did not exist.
TEST_P(LoginTest, PlaceholderRowOfAnUnnamedUserNeverLogsIn) {
  const QString savedPlaceholder = core::session().AutoCda;
  const std::vector<PlaceholderCase> cases = {
      {"no password, name as stored", "NUOVO", "NUOVO", "", "NUOVO", ""},
      {"no password, other case", "NUOVO", "NUOVO", "", "nuovo", ""},
      {"a password set on it", "NUOVO", "NUOVO", core::hashPassword("segreto12", 1000), "NUOVO",
       "segreto12"},
      {"an older plain password", "NUOVO", "NUOVO", "SEGRETO12", "Nuovo", "segreto12"},
      {"the company's own placeholder", "NEW", "NEW", "", "NEW", ""},
  };
  for (const PlaceholderCase& c : cases) {
    ditte->Execute("DELETE FROM tbUtenti WHERE NOMINATIVO NOT IN ('ADMIN', 'SERVICE')");
    addUser(c.stored, c.password);
    core::session().AutoCda = c.placeholder;
    ui::Dialogs::clearShown();
    bool stayed = false;
    const int r = login([&](Login& w) {
      focusAndType(w.txtUserName, c.typed);
      focusAndType(w.txtPassword, c.typedPassword);
      clickTool(w, "OK");
      stayed = w.isVisible();
    });
    EXPECT_EQ(r, -1) << c.what;
    EXPECT_TRUE(stayed) << c.what;
    EXPECT_EQ(boxTexts(), (QStringList{core::DizionMsg(149), core::DizionMsg(152)})) << c.what;
  }
  // The placeholder lives in the shared session and has to be put back for the tests that follow.
  // The loop above uses only EXPECT, since a failing ASSERT would return before this line.
  core::session().AutoCda = savedPlaceholder;
}

// At the log-in the chosen company's flags are not read yet (the placeholder is still the
// default "NUOVO"): a row left with the placeholder name of any company of the installation,
// without a password, is no user either.
TEST_P(LoginTest, PlaceholderOfAnyCompanyNeverLogsInBeforeTheFlagsAreRead) {
  // With any other value left in the session, a refusal below could come from that value instead
  // of from the companies' own flags.
  ASSERT_EQ(core::session().AutoCda, "NUOVO");
  anni->Execute("INSERT INTO tbConf1 (AUTOCDA) VALUES ('NEW')");
  ditte->Execute("INSERT INTO tbDitte (CODICE, TIPO, RETE) VALUES (2, 'Seconda S.r.l.', '')");
  // The second company keeps its placeholder in its own ANNI database, so "NOVO" is found only if
  // the log-in looks beyond the first company.
  inst->open(inst->companyPath("002") + "ANNI.mdf")
      ->Execute("INSERT INTO tbConf1 (AUTOCDA) VALUES ('NOVO')");
  // A company listed without its data is passed over.
  ditte->Execute("INSERT INTO tbDitte (CODICE, TIPO, RETE) VALUES (3, 'Vuota S.r.l.', '')");
  struct Case {
    const char* stored;
    const char* typed;
  };
  // One placeholder of each company, the first typed in lower case to show that case does not
  // matter here either.
  for (const Case& c : {Case{"NEW", "new"}, Case{"NOVO", "NOVO"}}) {
    SCOPED_TRACE(c.stored);
    ditte->Execute("DELETE FROM tbUtenti WHERE NOMINATIVO NOT IN ('ADMIN', 'SERVICE')");
    addUser(c.stored, "");
    ui::Dialogs::clearShown();
    const int r = login([&](Login& w) {
      focusAndType(w.txtUserName, c.typed);
      focusAndType(w.txtPassword, "");
      clickTool(w, "OK");
    });
    EXPECT_EQ(r, -1);
    EXPECT_EQ(boxTexts(), (QStringList{core::DizionMsg(149), core::DizionMsg(152)}));
  }
}

// Of the 18 letters typed, A to O remain. They fill the 15 places, so the session's name has no
// blanks after it.
TEST_P(LoginTest, LongUserNameIsCutToFifteenCharacters) {
  addUser("ABCDEFGHIJKLMNO", "");
  const int r = login([&](Login& w) {
    // The box takes at most 15 characters; the name is cut before the search.
    focusAndType(w.txtUserName, "ABCDEFGHIJKLMNOPQR");
    focusAndType(w.txtPassword, "");
    clickTool(w, "OK");
  });
  EXPECT_EQ(r, 0);
  EXPECT_EQ(core::session().NomeUtente, "ABCDEFGHIJKLMNO");
}

// 2025 has a row and is taken. 2024 has none, so the bar returns to 2025, the last valid year, and
// not to 2026 where it started.
TEST_P(LoginTest, ScrollingToAYearWithoutRowSpringsBack) {
  const int r = login([&](Login& w) {
    w.VScroll1->setValue(2025);
    EXPECT_EQ(w.Text1->text(), "25");
    // The last two digits of the date box follow the chosen year.
    EXPECT_EQ(w.MaskEdBox1->ClipText().right(2), "25");
    w.VScroll1->setValue(2024);
    EXPECT_EQ(w.VScroll1->value(), 2025);
    EXPECT_EQ(w.Text1->text(), "25");
    clickTool(w, "OK");
  });
  EXPECT_EQ(r, 0);
  EXPECT_EQ(core::session().AnnoSuff, "25");
  EXPECT_EQ(year, "2025");
}

TEST_P(LoginTest, CompanyOnAnotherDriveMovesTheDataDrive) {
  // A second company whose databases live on drive D.
  QTemporaryDir other;
  platform::fs::mapDrive(QLatin1Char('D'), other.path());
  // The folder has to exist before the company's databases are opened in it.
  platform::fs::makePath("D:\\VADIZA\\DITTE\\DITTA002");
  ditte->Execute("INSERT INTO tbDitte (CODICE, TIPO, RETE) VALUES (2, 'Filiale', 'D:')");
  {
    // The inner block releases these connections before the log-in opens the same databases.
    auto a = inst->open("D:\\VADIZA\\DITTE\\DITTA002\\ANNI.mdf");
    a->Execute("INSERT INTO tbAnni (ANNO) VALUES (2024)");
    inst->open("D:\\VADIZA\\DITTE\\DITTA002\\CONTRATTI.mdf");
  }
  QString driveAfterClick;
  const int r = login([&](Login& w) {
    QTest::keyClick(w.DBCombo1, Qt::Key_Down);  // the user picks the second entry
    // The key may not move the list on every platform. setCurrentIndex alone does not emit
    // activated, which Qt keeps for a choice by the user, so the signal is sent by hand.
    if (w.DBCombo1->currentIndex() != 1) {
      w.DBCombo1->setCurrentIndex(1);
      Q_EMIT w.DBCombo1->activated(1);
    }
    // Read while the window is still open: the drive changes with the choice of the company, not
    // with OK.
    driveAfterClick = core::session().UnitaRete;
    EXPECT_EQ(w.Text1->text(), "24");
    EXPECT_EQ(w.companyCode(), "002");
    clickTool(w, "OK");
  });
  EXPECT_EQ(r, 0);
  EXPECT_EQ(driveAfterClick, "D");
  EXPECT_EQ(code, "002");
  EXPECT_EQ(core::session().NomeDitta, "Filiale");
  // The mapping is not tied to the test, while its temporary folder is deleted when the test
  // returns.
  platform::fs::unmapDrive(QLatin1Char('D'));
}

TEST_P(LoginTest, CancelAndInformationModeTakeNothingOver) {
  // A reference, so the checks below see whatever a log-in would have changed. The name and date
  // set here stand for a user already logged in.
  core::Session& s = core::session();
  s.NomeUtente = "ADMIN          ";
  s.DataLogin = "010126";
  // Exit, Esc and the system button cancel.
  for (int way = 0; way < 3; ++way) {
    const int r = login([&](Login& w) {
      // Another user's name is typed before each way out, so there is something that could wrongly
      // be taken over.
      focusAndType(w.txtUserName, "SERVICE");
      if (way == 0) clickTool(w, "Uscita");
      if (way == 1) QTest::keyClick(&w, Qt::Key_Escape);
      if (way == 2) w.close();
    });
    EXPECT_EQ(r, -1) << way;
  }
  EXPECT_EQ(s.DataLogin, "010126");
  // Information mode shows the logged user; nothing can be changed.
  bool disabled = false;
  QString shown;
  const int r = login(
      [&](Login& w) {
        // The session's padded name is shown without its blanks.
        shown = w.txtUserName->Text();
        disabled = !w.txtUserName->isEnabled() && !w.txtPassword->isEnabled() &&
                   !w.MaskEdBox1->isEnabled() && !w.DBCombo1->isEnabled() &&
                   !w.ActiveBar31->tool("Principale", "OK")->enabled();
        // Enter confirms nothing here (ADMIN has no password: it would log in again).
        ui::Dialogs::clearShown();
        QTest::keyClick(&w, Qt::Key_Return);
        // Had Enter confirmed, the window would already be closed and the result below would be 0.
        // Still open, it is left by the exit tool and gives -1.
        if (w.isVisible()) clickTool(w, "Uscita");
      },
      0);
  EXPECT_EQ(r, -1);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  EXPECT_TRUE(disabled);
  EXPECT_EQ(shown, "ADMIN");
  EXPECT_EQ(s.DataLogin, "010126");
}

// Both cases take the focus from the box, but Qt gives a different reason for each: a change of
// the active window, or Tab. Only the second may run the check, which 999999 fails because it is
// no date.
TEST_P(LoginTest, DateCheckRunsWhenTheUserLeavesTheBoxNotWhenTheWindowIsLeft) {
  QStringList whileAway, afterLeaving;
  login([&](Login& w) {
    QApplication::setActiveWindow(&w);
    focusAndType(w.MaskEdBox1, "999999");
    w.MaskEdBox1->setTag(QString());  // the first leaving is behind
    ui::Dialogs::clearShown();
    // Another window of the program (or of the desktop) takes the activation for a while.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QApplication::setActiveWindow(&w);
    whileAway = boxTexts();
    // Leaving the box for another field runs the check.
    w.txtUserName->setFocus(Qt::TabFocusReason);
    // The list is not emptied after `whileAway`, so a single message 222 here also shows that the
    // check ran just once.
    afterLeaving = boxTexts();
    clickTool(w, "Uscita");
  });
  EXPECT_TRUE(whileAway.isEmpty()) << whileAway.join(" | ").toStdString();
  EXPECT_EQ(afterLeaving, QStringList{core::DizionMsg(222)});
}

// The only user left has SW 3, so the builder ends before it shows the window, and the script that
// would set `shown` never runs.
TEST_P(LoginTest, NoUserOfThisEditionEndsTheLogIn) {
  ditte->Execute("DELETE FROM tbUtenti");
  addUser("ADMIN", "", 3);  // a user of another program
  bool shown = false;
  const int r = login([&](Login&) { shown = true; });
  EXPECT_EQ(r, -1);
  EXPECT_FALSE(shown);
  // One box holds both messages, joined by a line break, unlike the separate boxes of a refused
  // password.
  EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(10) + "\n" + core::DizionMsg(149)});
}

// Runs each test above once per backend; without it the parameterised tests would not run at all.
ZUMEL_BOTH_BACKENDS(LoginTest);

}  // namespace
