// The evasion of service calls from the window opened on a contract, on either backend: the
// rows and totals of a new activity report from the card and from the list, the calls'
// marks, a second evasion refused, the contract's last open activity found whatever the
// language of its state, the job-order target, and a run stopped halfway, by a call held
// elsewhere or by the process killed, that leaves nothing written.

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlRecord>
#include <csignal>
#include <iostream>

#include "core/text/dizion.h"
#include "orders/frmEvas.h"
#include "orders/module.h"
#include "platform/ui/maskedbox.h"
#include "tests/activities/calls_fixture.h"
#include "tests/support/child_run.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using activities::frmCCCh;

// Set in a child that evades and is killed: root, PostgreSQL database, the contract, the call
// and the statement to be killed at (0: none), one a line.
constexpr char kKilledEvasionVariable[] = "ZUMEL_TEST_KILLED_CALL_EVASION";

// The test body is the same in parent and child; the presence of the variable decides which part a
// process plays.
bool inKilledEvasion() { return qEnvironmentVariableIsSet(kKilledEvasionVariable); }

// Empty parts are kept by split, so the positions hold even when the database name is empty.
// Callers read with value(i), which gives an empty string, and so 0 as a number, for a part that
// is not there.
QStringList killedEvasionGiven() {
  return qEnvironmentVariable(kKilledEvasionVariable).split(QLatin1Char('\n'));
}

// Each test adds calls to the one contract made in SetUp, evades them through run(), which drives
// the real window and its dialog, and then reads the tables back with rows(), scalar(), contents()
// or the inherited call(). The connections to the job orders and delivery notes are opened here
// beside the inherited ones.
class CallEvasionTest : public testsupport::CallsTest {
 protected:
  void SetUp() override {
    CallsTest::SetUp();
    if (IsSkipped()) return;
    orders::registerModule();
    commesse = inst->open(core::session().PathDitta + "COMMESSE.mdf");
    // Heads and rows of the job orders, read back by the tests that choose that target.
    for (const char* t : {"tbCom25", "tbComm25"}) db::schema::ensureTable(*commesse, t);
    // The dialog lists the delivery-note books of the year.
    bolle = inst->open(core::session().PathDitta + "BOLLE.mdf");
    db::schema::ensureTable(*bolle, "tbBol25");
    core::session().UmArt = QStringLiteral("H");
    // Customer 12 is the one an existing activity has to match in the last-document test, and
    // DESCRFIX is the text expected on the row that carries a call's fixed value.
    contractKey = addContract({{"NOMIN_CF", "ROSSI SPA"},
                               {"CODICE_CF", 12},
                               {"CODICE_PAG", 3},
                               {"DESCRFIX", "Diritto fisso"},
                               {"DESCRMINFAT", "Minimo fatturabile"}});
    // Comes last because it replaces the connections and the contract key made just above with
    // those of the parent's installation.
    if (inKilledEvasion()) enterParentsInstallation();
  }
  // The child: the session the fixture set up, in the installation its parent made.
  void enterParentsInstallation() {
    const QStringList given = killedEvasionGiven();
    // Everything open on the child's own installation is let go before `inst` is destroyed: the
    // lock registries, the four connections and the dictionary connection kept in the session.
    core::closeLockRegistries();
    for (db::Connection::Ptr* cn : {&contratti, &clienti, &commesse, &bolle}) cn->reset();
    core::session().CnDizion.reset();
    // A copy, not a reference: entering the other installation changes the live session, and the
    // fixture's settings have to survive that.
    core::Session settings = core::session();
    // Reset on its own line so that the old installation is torn down before the new one is built.
    // With the assignment alone, the new object would be constructed first and the old destructor
    // would run after it.
    inst.reset();
    inst =
        std::make_unique<testsupport::TempInstallation>(GetParam(), given.value(0), given.value(1));
    // The database server of the installation entered, the rest as the fixture set it.
    const core::Session& entered = core::session();
    settings.SqlProvider = entered.SqlProvider;
    settings.SqlServer = entered.SqlServer;
    settings.SqlAuth = entered.SqlAuth;
    settings.SqlUser = entered.SqlUser;
    settings.SqlPwd = entered.SqlPwd;
    settings.NomePc = entered.NomePc;
    // `entered` refers to the very object overwritten here, so the server fields and the
    // workstation name had to be copied into `settings` beforehand.
    core::session() = settings;
    testsupport::enterChildDictionary(*inst);
    const QString company = core::session().PathDitta;
    contratti = inst->open(company + "CONTRATTI.mdf");
    clienti = inst->open(company + "CLIENTI.mdf");
    commesse = inst->open(company + "COMMESSE.mdf");
    bolle = inst->open(company + "BOLLE.mdf");
    // The parent's contract takes the place of the one SetUp added to the child's first
    // installation.
    contractKey = given.value(2).toLongLong();
  }
  // Both connections are dropped before the base teardown. This also runs after a skipped SetUp,
  // when they are still null.
  void TearDown() override {
    commesse.reset();
    bolle.reset();
    CallsTest::TearDown();
    core::unregisterForm("frmEvas");
  }
  // "Run" on the card (or the list) of the window on the contract, the dialog played by
  // `choose` and confirmed.
  void run(qlonglong sqz, bool onCard, const std::function<void(orders::frmEvas&)>& choose = {},
           bool dialog = true) {
    // Opens the calls window in mode 1 on the contract. An ASSERT that fails inside this lambda
    // leaves the lambda alone, not the test.
    withCalls(1, contractKey, [&](frmCCCh& w) {
      moveToCall(w, sqz);
      if (onCard) {
        w.SSTab1->setTab(1);
        ASSERT_EQ(w.SSTab1->Tab(), 1);
      }
      // Cleared just before the click, so that boxTexts() afterwards holds the messages of this
      // run and none from an earlier one.
      ui::Dialogs::clearShown();
      // The handler has to be waiting before the click, because the modal dialog holds up the
      // click until it is closed. With `dialog` false nothing is waiting, for runs expected to be
      // refused before the dialog opens.
      if (dialog)
        testsupport::whenModalShown<orders::frmEvas>([choose](orders::frmEvas& d) {
          if (choose) choose(d);
          d.ConfermaEvas();
        });
      w.tool("Run")->click();
      if (onCard) w.SSTab1->setTab(0);
    });
  }
  // Serves both tbMovv25 and tbComm25, which share these columns. Ordering by SQZ gives the rows
  // in key order, and names are put in upper case because PostgreSQL reports unquoted names in
  // lower case.
  QList<QVariantMap> rows(const db::Connection::Ptr& cn, const char* table) {
    QList<QVariantMap> out;
    QSqlQuery q = cn->exec(
        QString("SELECT NUMERO_DOC, DESCRIZION, QUANTITA, PREZZ_ACQU, PREZZ_VEND, RMA, NOTE "
                "FROM %1 ORDER BY SQZ")
            .arg(table));
    while (q.next()) {
      QVariantMap m;
      // The bound is the number of columns in the SELECT above; a column added there needs it
      // raised.
      for (int i = 0; i < 7; ++i) m[q.record().fieldName(i).toUpper()] = q.value(i);
      out << m;
    }
    return out;
  }
  // Two open calls of the contract, "Prima" and "Seconda"; their keys.
  std::pair<qlonglong, qlonglong> twoOpenCalls() {
    // DATA holds day, month and two-digit year: 101225 is 10 December 2025. The descriptions
    // matter to the killed-run test, which writes them back by key.
    const qlonglong first = addCall({{"NUMERO_DOC", contractKey},
                                     {"DATA", "101225"},
                                     {"EVASO", "NO"},
                                     {"DESCRIZION", "Prima"},
                                     {"COSTORIS", 40},
                                     {"DURATA", 1},
                                     {"TOTXXX", 40}});
    return {first, addCall({{"NUMERO_DOC", contractKey},
                            {"DATA", "111225"},
                            {"EVASO", "NO"},
                            {"DESCRIZION", "Seconda"},
                            {"DURATA", 1},
                            {"TOTXXX", 40}})};
  }
  // What the activity reports and the calls of the year hold, row by row.
  QStringList contents() {
    // Cells and rows are both sorted, so two snapshots compare equal whatever the order of columns
    // or of stored rows, which an UPDATE can change. A row reads like "tbMov25: A=1|B=2". NULL and
    // an empty string both come out as empty text and so count as equal.
    QStringList out;
    for (const char* table : {"tbMov25", "tbMovv25", "tbChiam25"}) {
      QSqlQuery q = contratti->exec(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
      QStringList rowsOf;
      while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
          cells << q.record().fieldName(i).toUpper() + "=" + q.value(i).toString();
        cells.sort();
        rowsOf << QLatin1String(table) + ": " + cells.join('|');
      }
      rowsOf.sort();
      out << rowsOf;
    }
    return out;
  }
  // Gives the first column of the first row. With no row the QVariant is invalid and converts to 0
  // or an empty string.
  QVariant scalar(const db::Connection::Ptr& cn, const QString& sql) {
    QSqlQuery q = cn->exec(sql);
    return q.next() ? q.value(0) : QVariant();
  }
  db::Connection::Ptr commesse, bolle;
  qlonglong contractKey = 0;
};

// The first line of numbers goes into the call; the second, with rowCount, is what the report must
// hold afterwards.
struct EvasAmountCase {
  const char* name;
  double rate, duration, total, fixed;
  double quantity, price, headTotal;
  int rowCount;
};

// The dialog is confirmed with its defaults, which here means a new activity report.
TEST_P(CallEvasionTest, CardIntoANewActivityWritesTheAmountsAndMarksTheCall) {
  // With an hourly rate, 1.5 hours at 40 make one row of 60. With no rate, the total less the
  // fixed value is charged as a single unit, 150 - 30 = 120, and the 30 gets a row of its own,
  // hence two rows. The head is expected to hold 120 in that case, without the fixed row.
  const std::vector<EvasAmountCase> cases = {
      {"cost per hour", 40, 1.5, 60, 0, 1.5, 40, 60, 1},
      {"total less the fixed value", 0, 1, 150, 30, 1, 120, 120, 2},
  };
  for (const EvasAmountCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The checks below read tbMov25 without a condition, so the report of the previous case must
    // be gone. Calls may pile up, being read by key.
    contratti->Execute("DELETE FROM tbMov25");
    contratti->Execute("DELETE FROM tbMovv25");
    const qlonglong sqz = addCall({{"NUMERO_DOC", contractKey},
                                   {"DATA", "101225"},
                                   {"EVASO", "NO"},
                                   {"DESCRIZION", "Guasto caldaia"},
                                   {"RMA", "R-9"},
                                   {"COSTORIS", c.rate},
                                   {"DURATA", c.duration},
                                   {"TOTXXX", c.total},
                                   {"COSTOFIX", c.fixed}});
    run(sqz, true);
    // Comparing the whole list also proves that no other message was shown during the run.
    EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(43)});
    const QList<QVariantMap> r = rows(contratti, "tbMovv25");
    ASSERT_EQ(r.size(), c.rowCount);
    EXPECT_EQ(r[0]["DESCRIZION"].toString(), "Guasto caldaia");
    EXPECT_DOUBLE_EQ(r[0]["QUANTITA"].toDouble(), c.quantity);
    EXPECT_DOUBLE_EQ(r[0]["PREZZ_ACQU"].toDouble(), c.price);
    EXPECT_DOUBLE_EQ(r[0]["PREZZ_VEND"].toDouble(), c.quantity * c.price);
    EXPECT_EQ(r[0]["RMA"].toString(), "R-9");
    // The note ties the row to its call by ending in the key: call 5 gives a note ending in "
    // (5)".
    EXPECT_EQ(r[0]["NOTE"].toString(), core::DizionMsg(1517) + " (" + QString::number(sqz) + ")");
    if (c.fixed > 0) {
      EXPECT_EQ(r[1]["DESCRIZION"].toString(), "Diritto fisso");
      EXPECT_DOUBLE_EQ(r[1]["PREZZ_VEND"].toDouble(), c.fixed);
    }
    EXPECT_DOUBLE_EQ(scalar(contratti, "SELECT TOTXXX FROM tbMov25").toDouble(), c.headTotal);
    EXPECT_EQ(scalar(contratti, "SELECT NUMERO_DOC1 FROM tbMov25").toLongLong(), contractKey);
    EXPECT_EQ(scalar(contratti, "SELECT RIFCHIAM FROM tbMov25").toLongLong(), sqz);
    EXPECT_EQ(call(sqz, "EVASO").toString(), "SI");
    EXPECT_EQ(call(sqz, "ESITO").toString(), "Positivo");
    EXPECT_EQ(call(sqz, "DATA1").toString(), "151225");
    // A second evasion of the call is refused.
    run(sqz, true, {}, false);
    EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(67)});
    // An unchanged count shows that the refusal came before any row was added.
    EXPECT_EQ(rows(contratti, "tbMovv25").size(), c.rowCount);
  }
}

TEST_P(CallEvasionTest, ListSkipsEvadedCallsAndAppendsDateAndTimesInShortRows) {
  // This flag on the contract is what makes the evasion add the date and times to the description.
  contratti->Execute("UPDATE tbContratti SET INSDATEORE = 1 WHERE NUMERO_DOC = ?", {contractKey});
  // Longer than the 50 characters a row may hold and with two apostrophes in it, so one text
  // exercises both the splitting and the replacement.
  const QString longText = QString::fromLatin1(
      "Sostituzione della scheda elettronica dell'unita' esterna e verifica del circuito");
  const qlonglong open = addCall({{"NUMERO_DOC", contractKey},
                                  {"DATA", "101225"},
                                  {"EVASO", "NO"},
                                  {"DESCRIZION", longText},
                                  {"OREDAL1", "10/12/25 09:00:00"},
                                  {"OREAL1", "10/12/25 10:30:00"},
                                  {"COSTORIS", 40},
                                  {"DURATA", 1.5},
                                  {"TOTXXX", 60}});
  // Already evaded, so the run over the list has to pass it by and leave its description as it is.
  const qlonglong done = addCall({{"NUMERO_DOC", contractKey},
                                  {"DATA", "111225"},
                                  {"EVASO", "SI"},
                                  {"DESCRIZION", "Evasa"},
                                  {"DURATA", 1}});
  run(open, false);
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(43)});
  const QList<QVariantMap> r = rows(contratti, "tbMovv25");
  // Joining with single spaces rebuilds the original only if the rows break between words; a word
  // cut in two would show up as an extra space. simplified() also removes the trailing space left
  // by the empty last row.
  QStringList texts;
  for (const QVariantMap& m : r) {
    EXPECT_LE(m["DESCRIZION"].toString().size(), 50);
    texts << m["DESCRIZION"].toString();
  }
  // The whole description and its times, the apostrophes as back-quotes, then a separator.
  EXPECT_EQ(texts.join(' ').simplified(),
            QString(longText).replace('\'', '`') + " 10-12-25 dalle ore 09:00 alle ore 10:30");
  EXPECT_TRUE(texts.last().isEmpty());
  // The call's own description receives the same line of times after a line break, so the change
  // is not confined to the report.
  EXPECT_TRUE(
      call(open, "DESCRIZION").toString().endsWith("\r\n10-12-25 dalle ore 09:00 alle ore 10:30"))
      << call(open, "DESCRIZION").toString().toStdString();
  EXPECT_EQ(call(done, "DESCRIZION").toString(), "Evasa");
  EXPECT_EQ(call(open, "EVASO").toString(), "SI");
}

TEST_P(CallEvasionTest, LastDocumentFindsTheContractsOpenActivityInEveryLanguage) {
  const qlonglong sqz = addCall({{"NUMERO_DOC", contractKey},
                                 {"DATA", "101225"},
                                 {"EVASO", "NO"},
                                 {"DESCRIZION", "Verifica"},
                                 {"COSTORIS", 40},
                                 {"DURATA", 1},
                                 {"TOTXXX", 40}});
  // Asks for the contract's last document in place of a new one; run() confirms the dialog
  // afterwards.
  auto last = [](orders::frmEvas& d) {
    d.Check(1)->click();
    d.Check(3)->click();
  };
  struct Case {
    const char* name;
    const char* language;
    const char* state;
    qlonglong customer;
    bool found;
  };
  // An activity counts as open with the state "NO" as well as with an empty one, and not with
  // "SI". The last case is open but belongs to customer 99, while the contract is for customer 12,
  // so it must not be found.
  const std::vector<Case> cases = {{"an Italian user", "1", "NO", 12, true},
                                   {"an English user", "2", "", 12, true},
                                   {"an evaded activity", "2", "SI", 12, false},
                                   {"another customer", "1", "NO", 99, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    contratti->Execute("DELETE FROM tbMov25");
    contratti->Execute("DELETE FROM tbMovv25");
    // One call serves all the cases, and the cases that succeed mark it as evaded, so its marks
    // are put back each time.
    contratti->Execute("UPDATE tbChiam25 SET EVASO = 'NO', RUNDOC = 0, ESITO = '', DATA1 = ''");
    core::session().ColLingua = QString::fromLatin1(c.language);
    core::session().Dizionario = c.language[0] == '1' ? "Default" : "Inglese";
    // The head starts with a total of 10. When it is found, the call's 40 is added to it, giving
    // the 50 checked below, and the count of heads stays at 1.
    addReport({{"NUMERO", 4},
               {"NUMERO_DOC1", contractKey},
               {"CODICE_CF", c.customer},
               {"CODICE_PAG", 3},
               {"EVASO", c.state},
               {"TOTXXX", 10}});
    run(sqz, true, last);
    // The texts are fetched while the language of the case is still set, since the boxes were
    // shown in it. The session then goes back to Italian before the checks and the next case.
    const QString saved = core::DizionMsg(43), refused = core::DizionMsg(666);
    core::session().ColLingua = "1";
    core::session().Dizionario = "Default";
    if (c.found) {
      EXPECT_EQ(testsupport::boxTexts(), QStringList{saved});
      EXPECT_EQ(scalar(contratti, "SELECT COUNT(*) FROM tbMov25").toInt(), 1);
      EXPECT_DOUBLE_EQ(scalar(contratti, "SELECT TOTXXX FROM tbMov25").toDouble(), 50);
    } else {
      EXPECT_EQ(testsupport::boxTexts(), QStringList{refused});
      // A refusal must leave no trace: no rows, and the call still open.
      EXPECT_EQ(rows(contratti, "tbMovv25").size(), 0);
      EXPECT_EQ(call(sqz, "EVASO").toString(), "NO");
    }
  }
}

TEST_P(CallEvasionTest, JobOrderCarriesTheReturnReferenceAndLeavesTheCall) {
  const qlonglong sqz = addCall({{"NUMERO_DOC", contractKey},
                                 {"DATA", "101225"},
                                 {"EVASO", "NO"},
                                 {"DESCRIZION", "Ricambio"},
                                 {"RMA", "R-77"},
                                 {"COSTORIS", 50},
                                 {"DURATA", 2},
                                 {"TOTXXX", 100}});
  // The third option sends the call to a job order in place of an activity.
  run(sqz, true, [](orders::frmEvas& d) { d.Opt(3)->click(); });
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(43)});
  const QList<QVariantMap> r = rows(commesse, "tbComm25");
  ASSERT_EQ(r.size(), 1);
  // Here the return reference lands in NOTE, whereas an activity row keeps it in RMA and uses NOTE
  // for the call's key.
  EXPECT_EQ(r[0]["NOTE"].toString(), "R-77");
  // Two hours at 50 give the selling price of 100.
  EXPECT_DOUBLE_EQ(r[0]["PREZZ_VEND"].toDouble(), 100);
  EXPECT_EQ(scalar(commesse, "SELECT ANNOTAZ2 FROM tbCom25").toString(), "Ricambio");
  // Unlike an activity, a job order does not close the call: neither the state nor the date is
  // set.
  EXPECT_EQ(call(sqz, "EVASO").toString(), "NO");
  EXPECT_TRUE(call(sqz, "DATA1").toString().isEmpty());
}

// An English user is asked in English, over the dialog's own texts, and the chosen job order
// is made as for an Italian user.
TEST_P(CallEvasionTest, AnEnglishUserIsAskedInEnglish) {
  const qlonglong sqz = addCall({{"NUMERO_DOC", contractKey},
                                 {"DATA", "101225"},
                                 {"EVASO", "NO"},
                                 {"DESCRIZION", "Ricambio"},
                                 {"COSTORIS", 50},
                                 {"DURATA", 2},
                                 {"TOTXXX", 100}});
  // Set before the window and the dialog open, so that both take their texts in English.
  core::session().ColLingua = "2";
  core::session().Dizionario = "English";
  QStringList asked;
  // Capturing by reference is sound because run() returns after the dialog has closed, while
  // `asked` is still in scope. The texts are collected before the click and compared once the
  // session is Italian again.
  run(sqz, true, [&](orders::frmEvas& d) {
    asked << d.Label1()->text();
    for (int n = 1; n <= 4; ++n) asked << d.Opt(n)->text();
    d.Opt(3)->click();
  });
  // Taken before the language goes back, to match the box shown to the English user.
  const QString saved = core::DizionMsg(43);
  core::session().ColLingua = "1";
  core::session().Dizionario = "Default";
  EXPECT_EQ(asked, QStringList({"Fulfil calls?", "Activities (contracts)", "Transport", "Job order",
                                "Production quotes"}));
  EXPECT_EQ(testsupport::boxTexts(), QStringList{saved});
  EXPECT_EQ(rows(commesse, "tbComm25").size(), 1);
}

TEST_P(CallEvasionTest, ACallHeldElsewhereStopsTheRunWithNothingWritten) {
  const std::pair<qlonglong, qlonglong> calls = twoOpenCalls();
  const qlonglong first = calls.first, second = calls.second;
  // The second call is the one held while the run starts from the first, which is free. A run that
  // saved call by call could leave the first one evaded; the checks below require both to stay
  // open.
  auto other = otherWorkstation(contratti);
  auto held =
      holdElsewhere(other, "SELECT * FROM tbChiam25 WHERE SQZ = " + QString::number(second), "SQZ");
  run(first, false);
  // Released before the checks, so the record does not stay held whatever they find.
  release(held);
  // The message has to tell who holds the record, and the confirmation of a saved evasion must be
  // absent.
  EXPECT_TRUE(testsupport::boxTexts().join("|").contains("ANNA"))
      << testsupport::boxTexts().join("|").toStdString();
  EXPECT_FALSE(testsupport::boxTexts().contains(core::DizionMsg(43)));
  EXPECT_EQ(scalar(contratti, "SELECT COUNT(*) FROM tbMov25").toInt(), 0);
  EXPECT_EQ(rows(contratti, "tbMovv25").size(), 0);
  for (qlonglong k : {first, second}) {
    EXPECT_EQ(call(k, "EVASO").toString(), "NO");
    EXPECT_TRUE(call(k, "DATA1").toString().isEmpty());
  }
}

// The evasion of a list in a process of its own, killed (SIGKILL) at statements from the new
// header's cursor to the commit: nothing of the new activity report and none of the calls'
// marks stay, and the calls can be evaded afterwards.
TEST_P(CallEvasionTest, AnEvasionKilledHalfwayLeavesNothingWritten) {
  // The child's part: it opens the window, counts statements, and either reports the positions or
  // dies at the one given. The rest of the body is the parent's.
  if (inKilledEvasion()) {
    const QStringList given = killedEvasionGiven();
    const int killAt = given.value(4).toInt();
    // Recognises the empty cursor opened on the head table, with or without a prefix before its
    // name. The rows table tbMovv25 does not match.
    const QRegularExpression header(QStringLiteral("^SELECT \\* FROM \\S*tbMov25 LIMIT 0$"),
                                    QRegularExpression::CaseInsensitiveOption);
    int statements = 0, headerAt = 0, commitAt = 0;
    withCalls(1, contractKey, [&](frmCCCh& w) {
      moveToCall(w, given.value(3).toLongLong());
      testsupport::whenModalShown<orders::frmEvas>([](orders::frmEvas& d) { d.ConfermaEvas(); });
      // Installed once the window is open and the call is current, so counting starts from the
      // click. Positions measured in the whole run are used in the killed ones, which relies on
      // each child issuing the same statements in the same order.
      db::setStatementObserver([&](const QString& sql) {
        ++statements;
        if (headerAt == 0 && header.match(sql.trimmed()).hasMatch()) headerAt = statements;
        // A COMMIT before the header's cursor belongs to earlier work and is passed over; the
        // first one after it is the one that counts.
        if (headerAt > 0 && commitAt == 0 &&
            sql.trimmed().startsWith("COMMIT", Qt::CaseInsensitive))
          commitAt = statements;
        // The list of statements is printed by the measuring run alone, up to its commit, to
        // explain a failure in the parent.
        if (killAt == 0 && commitAt == 0)
          std::cout << "SQL " << statements << ' ' << sql.left(80).toStdString() << std::endl;
        // With killAt 0 this is never true, as the count starts at 1. SIGKILL cannot be caught, so
        // no destructor or rollback runs in the child, and undoing the work is left to the
        // database.
        if (statements == killAt) ::raise(SIGKILL);
      });
      w.tool("Run")->click();
      // The observer refers to the counters of this block and is removed before they go out of
      // scope.
      db::setStatementObserver(nullptr);
    });
    // The parent looks for exactly this wording in the child's output.
    std::cout << "HEADER " << headerAt << " COMMIT " << commitAt << std::endl;
    return;
  }
  const std::pair<qlonglong, qlonglong> calls = twoOpenCalls();
  const qlonglong first = calls.first, second = calls.second;
  // The other process finds the installation made, as the window and the run read it: the
  // shared catalog with the locks, the operators, the settings.
  const core::Session& s = core::session();
  for (const char* catalog :
       {"ALTRO\\DITTE", "ALTRO\\VARIE", "DITTE\\DITTA001\\ARTICOLI", "DITTE\\DITTA001\\MOVIMENT",
        "DITTE\\DITTA001\\XIMPOSTAZ", "DITTE\\DITTA001\\ANNI"})
    inst->open(s.PathBase + QLatin1String(catalog) + ".mdf")->Close();
  // Taken once both calls exist and before any child runs; every later state is measured against
  // it.
  const QStringList before = contents();
  // The order of the parts is the one killedEvasionGiven() is read by; the call passed is the
  // first, from which the list run starts.
  auto runChild = [&](int killAt) {
    return testsupport::runThisTestAsChild(
        kKilledEvasionVariable,
        QStringList{inst->rootDir(), inst->pgDatabase(), QString::number(contractKey),
                    QString::number(first), QString::number(killAt)}
            .join('\n'));
  };
  // A whole run tells where its header's cursor and its commit come.
  const testsupport::ChildRun whole = runChild(0);
  ASSERT_TRUE(whole.finished) << whole.output.toStdString();
  ASSERT_EQ(whole.status, QProcess::NormalExit) << whole.output.toStdString();
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("HEADER (\\d+) COMMIT (\\d+)")).match(whole.output);
  ASSERT_TRUE(m.hasMatch()) << whole.output.toStdString();
  const int headerAt = m.captured(1).toInt(), commitAt = m.captured(2).toInt();
  ASSERT_GT(headerAt, 0) << whole.output.toStdString();
  // Keeps the kill points meaningful: with the header at 10 and the commit at 20 they are 11, 15,
  // 19 and 20. The gap leaves at least two statements between header and commit to be killed at.
  ASSERT_GT(commitAt, headerAt + 2) << whole.output.toStdString();
  // Proves that the child's writes reach the database the parent reads. Otherwise finding nothing
  // after a kill would prove nothing.
  ASSERT_EQ(scalar(contratti, "SELECT COUNT(*) FROM tbMov25").toInt(), 1);
  EXPECT_EQ(call(second, "EVASO").toString(), "SI");
  // As before the run.
  contratti->Execute("DELETE FROM tbMovv25");
  contratti->Execute("DELETE FROM tbMov25");
  for (const auto& [key, text] : {std::pair{first, "Prima"}, std::pair{second, "Seconda"}})
    contratti->Execute(
        "UPDATE tbChiam25 SET EVASO = 'NO', ESITO = NULL, DATA1 = NULL, DESCRIZION = ? "
        "WHERE SQZ = ?",
        {QString::fromLatin1(text), key});
  // Catches any column the evasion changed that the statements above do not put back. It is an
  // ASSERT because the comparisons in the loop depend on it.
  ASSERT_EQ(contents(), before);
  // The kill at the commit itself is also expected to leave nothing, which relies on the observer
  // being called before the statement is sent.
  for (const int killAt : {headerAt + 1, (headerAt + commitAt) / 2, commitAt - 1, commitAt}) {
    SCOPED_TRACE(killAt);
    const testsupport::ChildRun killed = runChild(killAt);
    ASSERT_TRUE(killed.finished) << killed.output.toStdString();
    // CrashExit shows that the signal ended the child; a normal exit would mean it never reached
    // the statement.
    ASSERT_EQ(killed.status, QProcess::CrashExit) << killed.output.toStdString();
    // A database server can take a moment to notice that a client has died, and until then its
    // session may still hold locks. The tables are read once those sessions are gone.
    ASSERT_TRUE(testsupport::waitForTheChildsSessions(*inst));
    EXPECT_EQ(contents(), before);
  }
  // Nothing is left held: the calls evade here as they would have there.
  run(first, false);
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(43)});
  EXPECT_EQ(scalar(contratti, "SELECT COUNT(*) FROM tbMov25").toInt(), 1);
  EXPECT_EQ(call(first, "EVASO").toString(), "SI");
}

// Instantiates the parameterised tests; the value GetParam() returns is the backend that a child
// also builds its installation with.
ZUMEL_BOTH_BACKENDS(CallEvasionTest);

}  // namespace
