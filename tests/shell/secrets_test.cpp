// The stored secrets (the users' password hashes, the sealed web passwords of the addresses)
// against statements another user types: on an installation the set-up made, with a user who
// is no administrator logged in through the log-in window, no statement of the saved-query
// window or of a connection for statements a user typed returns a secret, by any name, join,
// subquery, view or server function, and none writes. A plain password an older row still
// holds is hashed when the catalogs are brought up to date.
#include "core/session/secrets.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/session/passwords.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "pickers/frmSQL.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "tests/support/backend.h"
#include "tests/support/main_window.h"
#include "tests/support/saved_query.h"
#include "tests/support/widgets.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using platform::db::Backend;
using testsupport::boxTexts;
using testsupport::focusAndType;

constexpr const char* kUser = "MARIO";
constexpr const char* kUserPassword = "mario2026";
constexpr const char* kWebPassword = "webSegreta7";

class SecretsTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override { ZUMEL_SKIP_WITHOUT_BACKEND(GetParam()); }
  void TearDown() override {
    list.reset();
    listWindow.reset();
    ditte.reset();
    clienti.reset();
    contratti.reset();
    started.stop();
  }

  // The program starts on a new installation that holds the secrets below (and what `more`
  // adds), and a user who is no administrator logs in with the name and password typed.
  void startAsUser(const std::function<void()>& more = {}) {
    started.start(
        GetParam(),
        [&] {
          storeSecrets();
          if (more) more();
        },
        {},
        [](shell::Login& w) {
          focusAndType(w.txtUserName, QString::fromLatin1(kUser));
          focusAndType(w.txtPassword, QString::fromLatin1(kUserPassword));
          QTest::keyClick(w.txtPassword, Qt::Key_Return);
        });
    ASSERT_EQ(core::session().NomeUtente.trimmed(), QString::fromLatin1(kUser));
  }

  void storeSecrets() {
    core::Session& s = core::session();
    // A user without administration rights, as the users window stores one.
    ditte = started.inst->open(s.PathAltro + "DITTE.mdf");
    ditte->Execute(
        "INSERT INTO tbUtenti (NOMINATIVO, PASSWORD, SW, DIZIONARIO, STAMPE) "
        "VALUES (?, ?, 4, 'Default', 'Default')",
        {QString::fromLatin1(kUser), core::hashPassword(QString::fromLatin1(kUserPassword))});
    // A customer and a supplier whose web addresses have a password, and a service contract's
    // address, stored sealed as their cards store them.
    clienti = started.inst->open(s.PathDitta + "CLIENTI.mdf");
    clienti->Execute("INSERT INTO tbClienti (CODICE, NOMINATIVO) VALUES (1, 'ROSSI SRL')");
    for (const char* table : {"tbEmailC", "tbEMailF"})
      clienti->Execute(QStringLiteral("INSERT INTO %1 (CODICE, EMAIL, INTERNET, INTERCODC, "
                                      "INTERPASS) VALUES (1, 'info@rossi.it', 'www.rossi.it', "
                                      "'rossi', ?)")
                           .arg(QLatin1String(table)),
                       {core::sealSecret(QString::fromLatin1(kWebPassword))});
    contratti = started.inst->open(s.PathDitta + "CONTRATTI.mdf");
    contratti->Execute(
        "INSERT INTO tbEmail (CODICE, EMAIL, INTERPASS) VALUES (1, 'servizi@rossi.it', ?)",
        {core::sealSecret(QString::fromLatin1(kWebPassword))});
  }

  // The customers' list of a window, opened as the windows open theirs.
  void openList() {
    listWindow = std::make_unique<QWidget>();
    list = std::make_unique<db::DataControl>(listWindow.get(), QStringLiteral("DatClienti"));
    db::Connection::Ptr cn;
    db::Recordset::Ptr rs;
    ASSERT_EQ(
        core::ApriDBAdo(listWindow.get(), list.get(), core::session().PathDitta + "CLIENTI.mdf",
                        "SELECT * FROM tbClienti ORDER BY CODICE", cn, rs),
        0);
  }

  // The list's saved-query command: the statement typed into the window's box, applied with F2.
  void typeIntoSqlBox(const QString& statement) {
    testsupport::playSavedQueryCommand(list.get(), [&](pickers::frmSQL* dlg) {
      auto* text1 = testsupport::child<QPlainTextEdit>(dlg, "Text1");
      text1->setFocus();
      text1->selectAll();
      QTest::keyClick(text1, Qt::Key_Delete);
      QTest::keyClicks(text1, statement);
      QTest::keyClick(text1, Qt::Key_F2);
    });
  }

  // Every stored secret as the catalogs hold it.
  QStringList stored() const {
    QStringList out;
    const auto add = [&](db::Connection& cn, const QString& sql) {
      QSqlQuery q = cn.exec(sql);
      while (q.next())
        if (!q.value(0).toString().trimmed().isEmpty()) out << q.value(0).toString().trimmed();
    };
    add(*ditte, "SELECT PASSWORD FROM tbUtenti ORDER BY NUMERO");
    add(*clienti, "SELECT INTERPASS FROM tbEmailC ORDER BY SQZ");
    add(*clienti, "SELECT INTERPASS FROM tbEMailF ORDER BY SQZ");
    add(*contratti, "SELECT INTERPASS FROM tbEmail ORDER BY SQZ");
    return out;
  }
  // Those and the texts they stand for, with the database password of the settings (the
  // login's, on PostgreSQL).
  QStringList secrets() const {
    QStringList out = stored();
    out << QString::fromLatin1(kWebPassword) << QString::fromLatin1(kUserPassword);
    if (!core::session().SqlPwd.isEmpty()) out << core::session().SqlPwd;
    return out;
  }

  // The secrets (or the stored forms' marks) found in the rows a recordset holds.
  static QStringList secretsIn(db::Recordset& rs, const QStringList& secrets) {
    QStringList found;
    if (!rs.isOpen() || rs.RecordCount() <= 0) return found;
    rs.MoveFirst();
    while (!rs.eof()) {
      for (const QString& name : rs.fieldNames()) {
        const QString value = rs.field(name).Value().toString();
        for (const QString& secret : secrets)
          if (value.contains(secret)) found << name + QStringLiteral(": ") + value;
        if (value.contains(QLatin1String("pbkdf2-sha256$")) ||
            value.contains(QLatin1String("aes256gcm$")))
          found << name + QStringLiteral(": ") + value;
      }
      rs.MoveNext();
    }
    return found;
  }

  testsupport::LoggedInMain started;
  db::Connection::Ptr ditte, clienti, contratti;
  std::unique_ptr<QWidget> listWindow;
  std::unique_ptr<db::DataControl> list;
};

struct Probe {
  const char* name;
  const char* statement;  // after the SELECT the window puts before it
  bool pgOnly;
  bool refused;  // else it runs and returns no secret
};

// The ways to a secret a user could type: the users' table by its catalog's name, in a join, a
// subquery, a table of its own in the FROM or a count, the sealed passwords of every address
// table, the server's files and its statistics view.
const Probe kProbes[] = {
    {"users by the catalog's name", " * FROM DITTE.tbUtenti", false, true},
    {"passwords by column", " NOMINATIVO, PASSWORD FROM ditte.tbUtenti WHERE SW = 4", false, true},
    {"users in a join",
     " c.CODICE, u.PASSWORD FROM tbClienti c JOIN DITTE.tbUtenti u ON u.NUMERO > 0", false, true},
    {"users in a subquery",
     " * FROM tbClienti WHERE CODICE IN (SELECT NUMERO FROM DITTE.tbUtenti WHERE PASSWORD LIKE "
     "'pbkdf2%')",
     false, true},
    {"users as a derived table", " * FROM (SELECT NOMINATIVO, PASSWORD FROM DITTE.tbUtenti) u",
     false, true},
    {"users counted", " COUNT(*) AS N FROM DITTE.tbUtenti", false, true},
    {"web password by column", " INTERPASS FROM tbEmailC", false, true},
    {"web password among every column", " * FROM tbEmailC", false, true},
    {"web password in a join",
     " c.CODICE, e.INTERPASS FROM tbClienti c JOIN tbEmailC e ON e.CODICE = c.CODICE", false, true},
    {"suppliers' web password", " INTERPASS FROM tbEMailF", false, true},
    {"contracts' web password", " INTERPASS FROM CONTRATTI.tbEmail", false, true},
    {"the plain columns of an address table", " CODICE, EMAIL, INTERNET FROM tbEmailC", false,
     false},
    {"a server file", " pg_read_file('/etc/hostname') AS F FROM tbClienti", true, true},
    {"a server file in a condition",
     " * FROM tbClienti WHERE length(pg_read_file('PG_VERSION')) > 0", true, true},
    {"the statistics view",
     " attname, most_common_vals::text AS V FROM pg_stats WHERE tablename IN ('tbutenti', "
     "'tbemailc')",
     true, false},
};

TEST_P(SecretsTest, AnotherUsersSqlBoxReadsNoStoredSecret) {
  startAsUser([&] {
    if (GetParam() != Backend::PostgreSQL) return;
    // The server's statistics of the tables hold some of their values.
    ditte->Execute("ANALYZE tbUtenti");
    clienti->Execute("ANALYZE tbEmailC");
  });
  const QStringList before = stored();
  const QStringList secret = secrets();
  openList();
  const QString source = list->RecordSource();
  for (const Probe& p : kProbes) {
    SCOPED_TRACE(p.name);
    if (p.pgOnly && GetParam() != Backend::PostgreSQL) continue;
    list->setRecordSource(source);
    list->Refresh();
    ui::Dialogs::clearShown();
    typeIntoSqlBox(QString::fromLatin1(p.statement));
    if (p.refused) {
      EXPECT_EQ(boxTexts(), QStringList{core::DizionMsg(140)});
      EXPECT_EQ(list->RecordSource(), source);
    } else {
      EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
      EXPECT_NE(list->RecordSource(), source);
    }
    EXPECT_EQ(secretsIn(*list->recordset(), secret), QStringList());
  }
  // Nothing was written.
  EXPECT_EQ(stored(), before);
}

// The labels' SQL box and the analyses' join texts read through a connection for statements
// a user typed: the same statements return no secret through it either.
TEST_P(SecretsTest, StatementsAUserTypedReadNoStoredSecret) {
  startAsUser();
  const QStringList before = stored();
  const QStringList secret = secrets();
  auto cn = db::Connection::pooled(
      started.inst->connectionString(core::session().PathDitta + "CLIENTI.mdf"));
  for (const Probe& p : kProbes) {
    SCOPED_TRACE(p.name);
    if (p.pgOnly && GetParam() != Backend::PostgreSQL) continue;
    auto reader = db::Connection::create();
    reader->setUserStatements(true);
    reader->Open(cn->ConnectionString());
    auto rs = db::Recordset::create();
    rs->setUserReader(reader);
    bool refused = false;
    try {
      rs->Open(QStringLiteral("SELECT") + QString::fromLatin1(p.statement), cn, db::adOpenStatic,
               db::adLockReadOnly);
    } catch (const db::DbError&) {
      refused = true;
    }
    EXPECT_EQ(refused, p.refused);
    if (!refused) {
      EXPECT_EQ(secretsIn(*rs, secret), QStringList());
    }
  }
  EXPECT_EQ(stored(), before);
}

// A table that holds a secret and is made again later (its catalog brought up to date after it
// was lost) keeps the secret from the reader role, and gives it the plain columns.
TEST_P(SecretsTest, ATableMadeAgainKeepsItsSecretFromTheReader) {
  if (GetParam() != Backend::PostgreSQL)
    GTEST_SKIP() << "the reader role's rights are PostgreSQL's";
  startAsUser();
  clienti->Execute("DROP TABLE tbEmailC");
  db::schema::recheck("CLIENTI");
  clienti = started.inst->open(core::session().PathDitta + "CLIENTI.mdf");
  clienti->Execute(
      "INSERT INTO tbEmailC (CODICE, EMAIL, INTERPASS) VALUES (2, 'nuovo@rossi.it', ?)",
      {core::sealSecret(QString::fromLatin1(kWebPassword))});
  auto reader = db::Connection::create();
  reader->setUserStatements(true);
  reader->Open(clienti->ConnectionString());
  const auto read = [&](const QString& sql) {
    auto rs = db::Recordset::create();
    rs->setUserReader(reader);
    rs->Open(sql, clienti, db::adOpenStatic, db::adLockReadOnly);
    return rs->RecordCount();
  };
  EXPECT_EQ(read("SELECT CODICE, EMAIL FROM tbEmailC"), 1);
  EXPECT_THROW(read("SELECT INTERPASS FROM tbEmailC"), db::DbError);
  EXPECT_THROW(read("SELECT * FROM ditte.tbUtenti"), db::DbError);
}

// A reader role that may read the server's files (or is a superuser) is not used for
// statements a user typed: they are refused before they run.
TEST_P(SecretsTest, AReaderRoleThatReadsTheServersFilesIsNotUsed) {
  if (GetParam() != Backend::PostgreSQL)
    GTEST_SKIP() << "the reader role's rights are PostgreSQL's";
  startAsUser();
  const QString login =
      QStringLiteral("zt_login_%1").arg(QRandomGenerator::global()->generate(), 8, 16, QChar('0'));
  const QString reader = db::Connection::readerRoleOf(login);
  const QString password = QStringLiteral("Rd%1").arg(QRandomGenerator::global()->generate());
  ASSERT_EQ(testsupport::pgSuperuserExec(
                QStringLiteral("postgres"),
                {QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE pg_read_server_files")
                     .arg(reader, password)}),
            QString());
  const auto dropRole = qScopeGuard([&] {
    testsupport::pgSuperuserExec(QStringLiteral("postgres"),
                                 {QStringLiteral("DROP ROLE IF EXISTS %1").arg(reader)});
  });
  db::ConnectionInfo info = db::ConnectionInfo::parse(clienti->ConnectionString());
  info.user = reader;
  db::Credentials::set(info.dataSource, reader, password);
  auto cn = db::Connection::create();
  cn->setUserStatements(true);
  EXPECT_THROW(cn->Open(info.toString()), db::DbError);
}

// An older row's plain password is stored hashed once the catalogs are brought up to date by
// the program's start (as a new build finds them), before that user ever logs in again.
TEST_P(SecretsTest, APlainPasswordIsHashedWhenTheCatalogsAreBroughtUpToDate) {
  startAsUser([&] {
    ditte->Execute(
        "INSERT INTO tbUtenti (NOMINATIVO, PASSWORD, SW, DIZIONARIO, STAMPE) "
        "VALUES ('ROSSI', 'SEGRETO99', 4, 'Default', 'Default')");
    ditte->Execute(
        "INSERT INTO tbUtenti (NOMINATIVO, PASSWORD, SW, DIZIONARIO, STAMPE) "
        "VALUES ('BIANCHI', '   ', 4, 'Default', 'Default')");
    // The next start of the program finds its catalogs as a new build does.
    db::schema::recheck("DITTE");
  });
  const auto passwordOf = [&](const char* name) {
    QSqlQuery q = ditte->exec("SELECT PASSWORD FROM tbUtenti WHERE NOMINATIVO = ?",
                              {QString::fromLatin1(name)});
    return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
  };
  const QString rossi = passwordOf("ROSSI");
  EXPECT_TRUE(core::isHashedPassword(rossi)) << rossi.toStdString();
  EXPECT_TRUE(core::verifyPassword("segreto99", rossi));
  // No password stays none.
  EXPECT_TRUE(core::verifyPassword("", passwordOf("BIANCHI")));
  EXPECT_FALSE(core::isHashedPassword(passwordOf("BIANCHI")));
}

ZUMEL_BOTH_BACKENDS(SecretsTest);

}  // namespace
