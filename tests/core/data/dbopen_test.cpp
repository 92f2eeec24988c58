// Catalog names, connection strings and the opener's retry and failure paths, on real
// SQLite files and the PostgreSQL test cluster.

#include "core/data/dbopen.h"

#include <QWidget>

#include "core/text/dizion.h"
#include "platform/db/datacontrol.h"
#include "platform/db/dberror.h"
#include "platform/fs/fs.h"
#include "tests/support/core_fixture.h"

namespace {

using coretest::CoreDbTest;
using platform::db::Backend;
using platform::db::Connection;
using platform::db::Recordset;
namespace ui = platform::ui;

// ---- catalog names -----------------------------------------------------------------------

struct CatalogCase {
  // The name goes in by reference and is rewritten in place, so expected is what the caller's own
  // variable holds after the call with this path.
  const char* name;
  const char* path;
  const char* expected;
};

// The digits after DITTA in the path become the suffix of the name: DITTA002 turns ARTICOLI into
// ARTICOLI002, while DITTA001 adds nothing. The last such folder counts, so DITTA007 followed by
// DITTA002 gives 002. DITTE and DIZIONARI stay bare even under a company folder, and a name that
// already ends in its suffix does not get it twice.
TEST(ElabNomeDB, CatalogNameFromPath) {
  core::resetSession();
  // Only the row with an empty path expects 004, so a fallback to the session's folder in any
  // other row would show as a wrong suffix.
  core::session().PathDitta = QStringLiteral("C:\\VADIZA\\DITTE\\DITTA004\\");
  const std::vector<CatalogCase> cases = {
      {"ARTICOLI", "C:\\VADIZA\\DITTE\\DITTA002\\ARTICOLI.mdf", "ARTICOLI002"},
      {"ARTICOLI", "C:\\VADIZA\\DITTE\\DITTA001\\ARTICOLI.mdf", "ARTICOLI"},
      {"VARIE", "C:\\VADIZA\\ALTRO\\VARIE.mdf", "VARIE"},
      {"DITTE", "C:\\VADIZA\\DITTE\\DITTA002\\DITTE.mdf", "DITTE"},
      {"DIZIONARI", "C:\\VADIZA\\DITTE\\DITTA002\\", "DIZIONARI"},
      {"ARTICOLI002", "C:\\VADIZA\\DITTE\\DITTA002\\ARTICOLI.mdf", "ARTICOLI002"},
      {"ARTICOLI", "C:\\VADIZA\\DITTE\\DITTA02", "ARTICOLI02"},  // fewer than 3 after DITTA
      {"ARTICOLI", "C:\\VADIZA\\DITTE\\DITTA", "ARTICOLI"},      // nothing after DITTA
      {"ANNI", "c:\\vadiza\\ditte\\ditta003\\anni.mdf", "ANNI003"},
      {"XIMPOSTAZ", "C:\\DITTA007\\DITTE\\DITTA002\\XIMPOSTAZ.mdf", "XIMPOSTAZ002"},
      {"ARTICOLI", "DITTA002\\ARTICOLI.mdf", "ARTICOLI"},  // a hit at the first character
      {"DOCTRANSF", "C:\\VADIZA\\ALTRO\\DOCTRANSF.mdf", "DOCTRANSF"},
      {"ARTICOLI", "", "ARTICOLI004"},  // the current company folder
  };
  for (const auto& c : cases) {
    QString catalog = QString::fromLatin1(c.name);
    core::ElabNomeDB(catalog, QString::fromLatin1(c.path));
    EXPECT_EQ(catalog, QString::fromLatin1(c.expected)) << c.name << " in " << c.path;
  }
}

// The opposite direction to ElabNomeDB: a three-digit suffix selects the company folder and is
// dropped from the file name, so CONTABPN015 becomes DITTA015\CONTABPN.mdf. A company catalog
// without suffix, such as XIMPOSTAZ, belongs to DITTA001, the shared ones live in ALTRO, and a
// lower-case name comes back in capitals.
TEST(CatalogFilePath, CatalogToDataFile) {
  core::resetSession();
  core::session().setDataDrive(QStringLiteral("C"));
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"DITTE", "C:\\VADIZA\\ALTRO\\DITTE.mdf"},
      {"dizionari", "C:\\VADIZA\\ALTRO\\DIZIONARI.mdf"},
      {"DOCTRANSF", "C:\\VADIZA\\ALTRO\\DOCTRANSF.mdf"},
      {"ARTICOLI002", "C:\\VADIZA\\DITTE\\DITTA002\\ARTICOLI.mdf"},
      {"XIMPOSTAZ", "C:\\VADIZA\\DITTE\\DITTA001\\XIMPOSTAZ.mdf"},
      {"CONTABPN015", "C:\\VADIZA\\DITTE\\DITTA015\\CONTABPN.mdf"},
  };
  for (const auto& [catalog, path] : cases)
    EXPECT_EQ(core::catalogFilePath(QString::fromLatin1(catalog)), QString::fromLatin1(path));
}

// ---- opening -----------------------------------------------------------------------------

using ApriDBAdoTest = CoreDbTest;

// An empty statement asks for the connection alone, so the call succeeds with the recordset
// pointer still null.
TEST_P(ApriDBAdoTest, EmptySqlOpensOnlyTheConnection) {
  // Set before the opening because the value is written into the connection string, where the test
  // looks for it again as Command Timeout=12.
  core::session().CmdTimeout = 12;
  QString path = core::session().PathAltro + "DITTE.mdf";
  Connection::Ptr cn;
  Recordset::Ptr rs;
  ASSERT_EQ(core::ApriDBAdo(nullptr, nullptr, path, QString(), cn, rs), 0);
  ASSERT_TRUE(cn);
  EXPECT_TRUE(cn->isOpen());
  EXPECT_FALSE(rs);
  EXPECT_EQ(cn->lockTimeoutSetups(), 1);
  EXPECT_EQ(cn->DefaultDatabase(), "DITTE");
  const QString cs = cn->ConnectionString();
  EXPECT_TRUE(cs.contains("Initial File Name=" + path)) << cs.toStdString();
  EXPECT_TRUE(cs.contains("Application Name=Zumel/ADMIN@WS01")) << cs.toStdString();
  EXPECT_TRUE(cs.contains("Command Timeout=12")) << cs.toStdString();
  // QString::contains is true for an empty argument, so without this condition the check would
  // fail wherever the session has no password.
  if (!core::session().SqlPwd.isEmpty()) {
    EXPECT_FALSE(cs.contains(core::session().SqlPwd));
  }
  EXPECT_TRUE(boxes().empty());
}

// With both an owner and a data control, the control ends up sharing the very recordset returned
// to the caller, along with its statement and connection string. The catalog follows the folder
// rule: company 002 gives XIMPOSTAZ002.
TEST_P(ApriDBAdoTest, CompanyCatalogBoundToTheOwnersDataControl) {
  const QString path = inst->companyPath("002") + "XIMPOSTAZ.mdf";
  QWidget owner;
  platform::db::DataControl dat(&owner, QStringLiteral("DatQuery"));
  Connection::Ptr cn;
  Recordset::Ptr rs;
  ASSERT_EQ(core::ApriDBAdo(&owner, &dat, path, "SELECT * FROM tbQuery", cn, rs), 0);
  EXPECT_EQ(cn->DefaultDatabase(), "XIMPOSTAZ002");
  ASSERT_TRUE(rs);
  EXPECT_TRUE(rs->isOpen());
  EXPECT_EQ(dat.recordset(), rs);
  EXPECT_EQ(dat.RecordSource(), "SELECT * FROM tbQuery");
  EXPECT_EQ(dat.ConnectionString(), cn->ConnectionString());

  // Without an owner window the data control is left alone.
  platform::db::DataControl other(nullptr, QStringLiteral("DatOther"));
  Recordset::Ptr rs2;
  // The call succeeds and fills rs2 as usual; it is the null owner that keeps the control from
  // being bound, not a failed opening.
  ASSERT_EQ(core::ApriDBAdo(nullptr, &other, path, "SELECT * FROM tbQuery", cn, rs2), 0);
  EXPECT_FALSE(other.recordset());
}

// The connection argument works both ways: an open one passed in is used as it is, a null or
// closed one is replaced or reopened.
TEST_P(ApriDBAdoTest, OpenConnectionIsReused) {
  Connection::Ptr cn;
  Recordset::Ptr rs;
  const QString path = core::session().PathAltro + "DITTE.mdf";
  ASSERT_EQ(core::ApriDBAdo(nullptr, nullptr, path, QString(), cn, rs), 0);
  // A second pointer to the same object, kept to tell a reused connection from an equal one put in
  // its place.
  const Connection::Ptr first = cn;
  ASSERT_EQ(core::ApriDBAdo(nullptr, nullptr, path, "SELECT * FROM tbDitte", cn, rs), 0);
  EXPECT_EQ(cn, first);
  // Still 1 after two calls: the lock time-out is set up when the connection is opened, not at
  // each use.
  EXPECT_EQ(cn->lockTimeoutSetups(), 1);
  ASSERT_TRUE(rs);
  EXPECT_TRUE(rs->isOpen());

  // A closed connection is made again.
  cn->Close();
  ASSERT_EQ(core::ApriDBAdo(nullptr, nullptr, path, QString(), cn, rs), 0);
  EXPECT_TRUE(cn->isOpen());
  EXPECT_EQ(cn->lockTimeoutSetups(), 1);
}

// The default is written back to the session, so later openings see QSQLITE instead of an empty
// provider. On PostgreSQL the emptied setting would select the wrong backend, hence the skip.
TEST_P(ApriDBAdoTest, EmptyProviderBecomesTheEmbeddedOne) {
  if (GetParam() != Backend::SQLite) GTEST_SKIP() << "the empty provider is the SQLite one";
  core::session().SqlProvider.clear();
  Connection::Ptr cn;
  Recordset::Ptr rs;
  ASSERT_EQ(
      core::ApriDBAdo(nullptr, nullptr, core::session().PathAltro + "VARIE.mdf", QString(), cn, rs),
      0);
  EXPECT_EQ(core::session().SqlProvider, "QSQLITE");
}

TEST_P(ApriDBAdoTest, DatabaseLoginKeepsThePasswordOutOfTheText) {
  core::Session& s = core::session();
  // The SQLite session is given a database login here so that both backends go through the same
  // checks; the PostgreSQL one must already have it, which the next assertion verifies.
  if (GetParam() == Backend::SQLite) {
    s.SqlAuth = QStringLiteral("S");
    s.SqlUser = QStringLiteral("tester");
    s.SqlPwd = QStringLiteral("Segreto!1");
  }
  ASSERT_EQ(s.SqlAuth, "S");
  s.SqlPwd2 = QStringLiteral("Altro!2");
  Connection::Ptr cn;
  Recordset::Ptr rs;
  ASSERT_EQ(core::ApriDBAdo(nullptr, nullptr, s.PathAltro + "VARIE.mdf", QString(), cn, rs), 0);
  const QString cs = cn->ConnectionString();
  EXPECT_TRUE(cs.contains("User ID=" + s.SqlUser)) << cs.toStdString();
  EXPECT_FALSE(cs.contains(s.SqlPwd));
  // The password travels beside the connection string: it is stored under the pair of server and
  // user, and the string only carries the user.
  EXPECT_EQ(platform::db::Credentials::get(s.SqlServer, s.SqlUser), s.SqlPwd);

  // The document-transfer catalog logs in as "sa1" with the second password.
  const QString docTransf = core::connectionStringFor(s.PathAltro + "DOCTRANSF.mdf", "DOCTRANSF");
  // Same server but another user, so this password has its own entry and does not overwrite the
  // one stored above for SqlUser.
  EXPECT_TRUE(docTransf.contains("User ID=sa1")) << docTransf.toStdString();
  EXPECT_FALSE(docTransf.contains("Altro!2"));
  EXPECT_EQ(platform::db::Credentials::get(s.SqlServer, "sa1"), "Altro!2");
}

// The RMT prefix marks a path of another installation, and the drive letter after it tells where
// that installation's settings are. RMTR:\VADIZA\... makes the reader receive R:\Zumel.ini, and
// after a successful opening the caller's path reads R:\VADIZA\... without the prefix. The same
// path variable serves all three calls, so the two failures must leave the prefix on it.
TEST_P(ApriDBAdoTest, RemoteInstallationThroughItsSettings) {
  QString path = QStringLiteral("RMTR:\\VADIZA\\ALTRO\\DITTE.mdf");
  Connection::Ptr cn;
  Recordset::Ptr rs;
  // No reader registered: -1 and no box.
  core::setRemoteSettingsReader(nullptr);
  EXPECT_EQ(core::ApriDBAdo(nullptr, nullptr, path, QString(), cn, rs), -1);
  // Either outcome is accepted after a failure: no connection object at all, or one that is not
  // open.
  EXPECT_FALSE(cn && cn->isOpen());
  EXPECT_TRUE(boxes().empty());

  // A reader that refuses the file: -1 and no box.
  core::setRemoteSettingsReader(
      [](const QString&, QString&, QString&, QString&, QString&, QString&) { return 0; });
  EXPECT_EQ(core::ApriDBAdo(nullptr, nullptr, path, QString(), cn, rs), -1);
  EXPECT_TRUE(boxes().empty());

  // The other installation is this one's tree seen as drive R.
  platform::fs::mapDrive(QLatin1Char('R'), inst->rootDir());
  QString readPath;
  // A copy, so the reader hands out the login values as they were before the call, whatever the
  // opening does to the live session.
  const core::Session s = core::session();
  core::setRemoteSettingsReader([&](const QString& ini, QString& ds, QString& auth, QString& user,
                                    QString& pwd, QString& drive) {
    readPath = ini;
    ds = s.SqlServer;
    auth = s.SqlAuth;
    user = s.SqlUser;
    pwd = s.SqlPwd;
    drive = QStringLiteral("R");
    // The reader reports success with -1; 0, as in the reader above, means the settings could not
    // be had.
    return -1;
  });
  EXPECT_EQ(core::ApriDBAdo(nullptr, nullptr, path, QString(), cn, rs), 0);
  EXPECT_EQ(readPath, "R:\\Zumel.ini");
  EXPECT_EQ(path, "R:\\VADIZA\\ALTRO\\DITTE.mdf");
  EXPECT_TRUE(cn->isOpen());
  // The reader refers to readPath and s, which are locals of this test, so it must be unregistered
  // before they go out of scope.
  core::setRemoteSettingsReader(nullptr);
  platform::fs::unmapDrive(QLatin1Char('R'));
}

// ---- failures ----------------------------------------------------------------------------

// A database that cannot be reached: SQLite, a data file in a folder that does not exist;
// PostgreSQL, a server port nothing listens on.
QString unreachablePath(Backend backend) {
  // On PostgreSQL this changes the session's server as a side effect, so a caller that needs the
  // working server afterwards must save it before calling. On SQLite the session is untouched and
  // only the path is bad.
  core::Session& s = core::session();
  if (backend == Backend::SQLite) return s.PathBase + "NONESISTE\\ARCHIVIO\\DITTE.mdf";
  s.SqlServer = testsupport::TempInstallation::unreachablePgDataSource();
  return s.PathAltro + "DITTE.mdf";
}

// One row is one call of the opener that ends in -1; the rows differ in how often it tries, what
// it shows and whether the owner survives.
struct NetCase {
  const char* label;
  // The number of failures before the user is asked; 0 means no question at all, just a notice
  // after the first failure.
  int reteTemp;
  // Selects the language of the ReteTemp 0 notice: IT gives the Italian one, another country the
  // English one, and an empty value shows both in turn.
  const char* iso;
  bool silent;
  // Replies queued before the call, one for each question in the order they appear.
  std::vector<int> answers;
  std::vector<const char*> boxStarts;  // each box's text begins so
  int buttons;                         // of every box
  int failures;                        // network failures counted in the call
  bool ownerClosed;
};

// With ReteTemp 3 the opener fails three times in silence, then asks. Yes allows one more attempt,
// and its failure asks again at once instead of starting a new round of three, so Yes then No
// counts 3 + 1 = 4 failures. No gives up and closes the owner. A silent call makes the same three
// attempts and closes the owner without asking.
TEST_P(ApriDBAdoTest, NetworkFailureRetriesAndAsks) {
  // The question has this English wording even in the rows with IT, because no dictionary is open
  // here; IsoPaese affects only the notices below.
  const char* ask = "Network Unit not available, do I try the connection?";
  const char* it = "Unità rete non disponibile, verificare connessione!";
  const char* en = "Network drive not available, verify the connection!";
  const std::vector<NetCase> cases = {
      {"3 failures then asks, No", 3, "IT", false, {ui::vbNo}, {ask}, ui::vbYesNo, 3, true},
      {"Yes, fails again, asks at once",
       3,
       "IT",
       false,
       {ui::vbYes, ui::vbNo},
       {ask, ask},
       ui::vbYesNo,
       4,
       true},
      {"ReteTemp 1 asks at the first", 1, "IT", false, {ui::vbNo}, {ask}, ui::vbYesNo, 1, true},
      {"silent closes the owner", 3, "IT", true, {}, {}, 0, 3, true},
      {"ReteTemp 0 Italian", 0, "IT", false, {}, {it}, ui::vbOKOnly, 1, false},
      {"ReteTemp 0 no country", 0, "", false, {}, {it, en}, ui::vbOKOnly, 1, false},
      {"ReteTemp 0 other country", 0, "US", false, {}, {en}, ui::vbOKOnly, 1, false},
  };
  const QString sql = QStringLiteral("SELECT * FROM tbDitte");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    core::Session& s = core::session();
    // Must be read before unreachablePath, which may replace the server in the session.
    const QString savedServer = s.SqlServer;
    s.ReteTemp = c.reteTemp;
    s.IsoPaese = QString::fromLatin1(c.iso);
    const QString target = unreachablePath(GetParam());
    QString path = c.silent ? "SLT" + target : target;
    // Shown boxes pile up across the rows, so they are cleared for the count below to concern this
    // call only.
    ui::Dialogs::clearShown();
    for (int a : c.answers) ui::Dialogs::queueAnswer(a);
    QWidget owner;
    // Visibility stands for the owner being open, so it has to be shown first; a window never
    // shown would look closed in every row.
    owner.show();
    Connection::Ptr cn;
    Recordset::Ptr rs;

    EXPECT_EQ(core::ApriDBAdo(&owner, nullptr, path, sql, cn, rs), -1);
    EXPECT_EQ(core::lastNetworkFailureCount(), c.failures);
    EXPECT_EQ(owner.isVisible(), !c.ownerClosed);
    // An assertion rather than an expectation, since the loop below indexes the boxes by the
    // expected count.
    ASSERT_EQ(boxes().size(), c.boxStarts.size()) << boxTexts().join("\n|").toStdString();
    for (size_t i = 0; i < c.boxStarts.size(); ++i) {
      const auto& b = boxes()[i];
      EXPECT_TRUE(b.text.startsWith(QString::fromUtf8(c.boxStarts[i]))) << b.text.toStdString();
      // The box names the path without the silent prefix, even when the caller passed one,
      // followed by the statement.
      EXPECT_TRUE(b.text.contains("\r\n[" + target + " - " + sql + "]\r\n\r\n"))
          << b.text.toStdString();
      EXPECT_EQ(b.buttons, c.buttons);
    }
    // The silent prefix goes back on the caller's path only where a box was shown.
    if (c.silent) {
      EXPECT_EQ(path, target);
    }
    s.SqlServer = savedServer;
  }
}

// The prefix suppresses the question, not the notice of ReteTemp 0: one box still appears.
TEST_P(ApriDBAdoTest, SilentOpenShowingABoxGivesThePrefixBack) {
  core::Session& s = core::session();
  s.ReteTemp = 0;
  s.IsoPaese = QStringLiteral("IT");
  const QString target = unreachablePath(GetParam());
  QString path = "SLT" + target;
  Connection::Ptr cn;
  Recordset::Ptr rs;
  EXPECT_EQ(core::ApriDBAdo(nullptr, nullptr, path, QString(), cn, rs), -1);
  EXPECT_EQ(boxes().size(), 1u);
  EXPECT_EQ(path, "SLT" + target);
}

// With the dictionary open, message 232 replaces the built-in wording of the question. ColLingua 2
// picks the text in STRINGA2, and ReteTemp 1 brings the question after a single failure.
TEST_P(ApriDBAdoTest, QuestionUsesMessage232WhenTheDictionaryIsOpen) {
  core::Session& s = core::session();
  Connection::Ptr dic;
  Recordset::Ptr none;
  // The dictionary must be opened before unreachablePath is called, because on PostgreSQL that
  // call takes the working server out of the session.
  ASSERT_EQ(core::ApriDBAdo(nullptr, nullptr, s.PathAltro + "DIZIONARI.mdf", QString(), dic, none),
            0);
  dic->Execute("INSERT INTO tbMessage (NUMERO, STRINGA1, STRINGA2) VALUES (?, ?, ?)",
               {232, QStringLiteral("Unità di rete non disponibile, ritento la connessione?"),
                QStringLiteral("Network unit not available, shall I try the connection again?")});
  s.CnDizion = dic;
  s.DizionAperto = true;
  s.ColLingua = QStringLiteral("2");
  s.ReteTemp = 1;
  const QString target = unreachablePath(GetParam());
  ui::Dialogs::queueAnswer(ui::vbNo);
  Connection::Ptr cn;
  Recordset::Ptr rs;
  EXPECT_EQ(core::ApriDBAdo(nullptr, nullptr, target, QString(), cn, rs), -1);
  ASSERT_EQ(boxes().size(), 1u);
  // An empty statement leaves nothing after the dash, so the bracket closes right behind it.
  EXPECT_TRUE(boxes()[0].text.startsWith(
      "Network unit not available, shall I try the connection again?\r\n[" + target + " - ]"))
      << boxes()[0].text.toStdString();
  EXPECT_EQ(boxes()[0].title, "Zumel");
  // Stops later message lookups in this session from going through the connection opened by this
  // test.
  s.DizionAperto = false;
}

// The catalog opens but the statement fails, which is not a network failure: nobody is asked to
// retry. Normally the error box appears and the owner stays; in silent mode there is no box and
// the owner is closed instead.
TEST_P(ApriDBAdoTest, CommandErrorShowsTheErrorBoxUnlessSilent) {
  const QString path = core::session().PathAltro + "DITTE.mdf";
  const QString sql = QStringLiteral("SELECT * FROM tbNonEsiste");
  {
    QWidget owner;
    owner.show();
    Connection::Ptr cn;
    Recordset::Ptr rs;
    EXPECT_EQ(core::ApriDBAdo(&owner, nullptr, path, sql, cn, rs), -1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(boxes()[0].text.startsWith(
        "Error No. " + QString::number(platform::db::err::CommandError) + "\r\nSource: "))
        << boxes()[0].text.toStdString();
    EXPECT_TRUE(owner.isVisible());
  }
  ui::Dialogs::clearShown();
  {
    QWidget owner;
    owner.show();
    Connection::Ptr cn;
    Recordset::Ptr rs;
    QString silent = "SLT" + path;
    EXPECT_EQ(core::ApriDBAdo(&owner, nullptr, silent, sql, cn, rs), -1);
    EXPECT_TRUE(boxes().empty());
    EXPECT_FALSE(owner.isVisible());
  }
}

TEST_P(ApriDBAdoTest, LoginFailedShowsSourceAndDescription) {
  if (GetParam() != Backend::PostgreSQL) GTEST_SKIP() << "SQLite files have no login";
  core::Session& s = core::session();
  const QString good = s.SqlPwd;
  s.SqlPwd = QStringLiteral("not-the-password");
  QWidget owner;
  owner.show();
  Connection::Ptr cn;
  Recordset::Ptr rs;
  EXPECT_EQ(core::ApriDBAdo(&owner, nullptr, s.PathAltro + "DITTE.mdf", QString(), cn, rs), -1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].text.startsWith("Source: ")) << boxes()[0].text.toStdString();
  EXPECT_EQ(boxes()[0].buttons, ui::vbOKOnly);
  EXPECT_TRUE(owner.isVisible());
  // A refused login is not counted as a network failure, so it does not enter the retry and
  // question path.
  EXPECT_EQ(core::lastNetworkFailureCount(), 0);
  s.SqlPwd = good;
  // Opening stores the session's password for this server and user, so the wrong one has to be
  // replaced there too; restoring the session field alone would leave it behind.
  platform::db::Credentials::set(s.SqlServer, s.SqlUser, good);
}

TEST_P(ApriDBAdoTest, TimeoutClosesTheOwnerWithMessage132) {
  if (GetParam() != Backend::PostgreSQL)
    GTEST_SKIP() << "a SQLite file lock also blocks opening the catalog itself";
  core::Session& s = core::session();
  const QString path = s.PathAltro + "DITTE.mdf";
  // Another workstation holds the table; the statement gives up after the command time-out.
  auto holder = inst->open(path);
  // PostgreSQL holds a table lock until the transaction ends, and ACCESS EXCLUSIVE conflicts even
  // with a plain SELECT. The lock covers the table only, so the opener still connects and it is
  // the statement that waits.
  holder->BeginTrans();
  holder->Execute("LOCK TABLE tbDitte IN ACCESS EXCLUSIVE MODE");
  s.CmdTimeout = 1;
  QWidget owner;
  owner.show();
  Connection::Ptr cn;
  Recordset::Ptr rs;
  const QString sql = QStringLiteral("SELECT * FROM tbDitte");
  EXPECT_EQ(core::ApriDBAdo(&owner, nullptr, path, sql, cn, rs), -1);
  // Released before the assertions, since a failing ASSERT leaves the test at once and would skip
  // it.
  holder->RollbackTrans();
  ASSERT_EQ(boxes().size(), 1u) << boxTexts().join("|").toStdString();
  EXPECT_EQ(boxes()[0].text,
            "Operation denied for the server!\r\n[Timeout query scaduto]\r\n\r\n[" + path +
                "]\r\n[" + sql + "]");
  EXPECT_EQ(boxes()[0].icon, ui::vbInformation);
  // Unlike a command error, a time-out closes the owner although the call was not silent.
  EXPECT_FALSE(owner.isVisible());
}

// ---- the second opener -------------------------------------------------------------------

TEST_P(ApriDBAdoTest, ExplicitServerOpenerUsesTheGivenValues) {
  core::Session& s = core::session();
  const QString path = inst->companyPath("002") + "ANNI.mdf";
  QString provider = s.SqlProvider;
  QString cs;
  Connection::Ptr cn;
  Recordset::Ptr rs;
  ASSERT_EQ(core::ApriDBVVAdo(path, "SELECT * FROM tbAnni", provider, s.SqlServer, s.SqlAuth,
                              s.SqlUser, s.SqlPwd, cn, rs, cs),
            0);
  EXPECT_EQ(cn->DefaultDatabase(), "ANNI");  // no company suffix
  // The entry must end right after the name, at a semicolon or at the end of the string, so that
  // ANNI002 would not pass.
  EXPECT_TRUE(cs.contains("Initial Catalog=ANNI;") || cs.endsWith("Initial Catalog=ANNI"))
      << cs.toStdString();
  ASSERT_TRUE(rs);
  EXPECT_TRUE(rs->isOpen());

  // A network failure asks at once, also with ReteTemp 0, naming the step.
  s.ReteTemp = 0;
  QString server = s.SqlServer;
  QString badPath = path;
  if (GetParam() == Backend::SQLite)
    badPath = s.PathBase + "NONESISTE\\ANNI.mdf";
  else
    server = testsupport::TempInstallation::unreachablePgDataSource();
  // Yes leads to a second attempt and a second box, No ends the call: two answers, two boxes.
  // ReteTemp 0 would have shown a notice without a question in ApriDBAdo.
  ui::Dialogs::queueAnswer(ui::vbYes);
  ui::Dialogs::queueAnswer(ui::vbNo);
  // cn still holds the open connection of the first call, yet the call fails on the unreachable
  // database: this opener does not fall back on a connection it is given.
  EXPECT_EQ(core::ApriDBVVAdo(badPath, QString(), provider, server, s.SqlAuth, s.SqlUser, s.SqlPwd,
                              cn, rs, cs),
            -1);
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_TRUE(boxes()[1].text.endsWith("\r\n[Defining connection ...(2)]"))
      << boxes()[1].text.toStdString();
  EXPECT_EQ(boxes()[1].buttons, ui::vbYesNo);
}

// TEST_P bodies run only once instantiated; this supplies the backends that GetParam() returns in
// the tests above.
ZUMEL_BOTH_BACKENDS(ApriDBAdoTest);

}  // namespace
