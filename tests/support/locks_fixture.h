#pragma once
// Two workstations on one installation: connections whose application names carry
// different users and hosts ("Zumel/MARIO@WS-A", "Zumel/ANNA@WS-B"), the customers table
// with three rows, and the dictionary open with short texts for the messages of the lock
// reports.

#include <QFile>
#include <QProcess>
#include <QSqlQuery>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "platform/db/locks.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "tests/support/core_fixture.h"
#include "tests/support/waits.h"

namespace coretest {

class LockTest : public CoreDbTest {
 protected:
  void SetUp() override {
    CoreDbTest::SetUp();
    customers({{1, "ROSSI", "MILANO"}, {2, "BIANCHI", "ROMA"}, {3, "VERDI", "TORINO"}});
    openDictionary();
  }
  void TearDown() override {
    core::closeLockRegistries();
    CoreDbTest::TearDown();
  }

  void openDictionary() {
    core::Session& s = core::session();
    platform::db::Connection::Ptr cn;
    platform::db::Recordset::Ptr none;
    ASSERT_EQ(core::ApriDBAdo(nullptr, nullptr, s.PathAltro + "DIZIONARI.mdf", QString(), cn, none),
              0);
    for (int n : {8, 87, 136, 154, 224, 227})
      cn->Execute("INSERT INTO tbMessage (NUMERO, STRINGA1, STRINGA2) VALUES (?, ?, ?)",
                  {n, QString("M" + QString::number(n)), QString("E" + QString::number(n))});
    s.CnDizion = cn;
    s.DizionAperto = true;
    s.ColLingua = QStringLiteral("1");
  }

  // A workstation's connection to the customers catalog.
  platform::db::Connection::Ptr workstation(const QString& user, const QString& host) const {
    auto cn = platform::db::Connection::create();
    cn->Open(connectionFor(user, host));
    return cn;
  }
  QString connectionFor(const QString& user, const QString& host) const {
    platform::db::ConnectionInfo info =
        platform::db::ConnectionInfo::parse(inst->connectionString(clientiPath()));
    info.applicationName = "Zumel/" + user + "@" + host;
    return info.toString();
  }
  static platform::db::Recordset::Ptr open(const platform::db::Connection::Ptr& cn,
                                           const QString& sql) {
    auto rs = platform::db::Recordset::create();
    rs->Open(sql, cn, platform::db::adOpenKeyset, platform::db::adLockOptimistic);
    return rs;
  }
  static platform::db::Recordset::Ptr openAll(const platform::db::Connection::Ptr& cn) {
    return open(cn, "SELECT * FROM tbClienti ORDER BY CODICE");
  }

  // A row as a fresh connection reads it: its values and, to tell a write that changed
  // nothing from no write, SQLite's stored types or PostgreSQL's row version.
  QString rowImage(int code) const {
    auto cn = inst->open(clientiPath());
    const QString sql =
        GetParam() == Backend::SQLite
            ? "SELECT quote(CODICE) || '|' || quote(NOMINATIVO) || '|' || quote(CITTA) || '|' || "
              "quote(NOTE) || '|' || typeof(CODICE) || typeof(NOMINATIVO) || typeof(CITTA) || "
              "typeof(NOTE) FROM tbClienti WHERE CODICE = ?"
            : "SELECT CAST(xmin AS text) || '|' || CODICE || '|' || COALESCE(NOMINATIVO, '~') || "
              "'|' || COALESCE(CITTA, '~') || '|' || COALESCE(NOTE, '~') FROM tbClienti WHERE "
              "CODICE = ?";
    QSqlQuery q = cn->exec(sql, {code});
    return q.next() ? q.value(0).toString() : QStringLiteral("(none)");
  }
  QVariant valueOf(int code, const char* field) const {
    auto cn = inst->open(clientiPath());
    QSqlQuery q =
        cn->exec(QStringLiteral("SELECT %1 FROM tbClienti WHERE CODICE = ?").arg(field), {code});
    return q.next() ? q.value(0) : QVariant();
  }
  // The bytes of the customers catalog's file (SQLite).
  QByteArray fileBytes() const {
    QFile f(platform::fs::nativePath(clientiPath()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The text of the lock-conflict box naming a holder of the customers catalog.
  static QString conflictText(const QString& login, const QString& host) {
    return "M87\r\nM136\r\n\r\nDatabase Name: CLIENTI\r\nLoginName: " + login +
           "\r\nHostName: " + host;
  }
  static int code(const platform::db::Recordset::Ptr& rs) {
    return rs->field("CODICE").Value().toInt();
  }
};

#ifdef ZUMEL_LOCK_HOLDER
// A second workstation in a process of its own (lock_holder) that has customer 1 of the
// installation locked, follows the commands it is sent and is killed at the end.
class LockTestWithHolder : public LockTest {
 protected:
  void TearDown() override {
    if (holder.state() != QProcess::NotRunning) {
      holder.kill();
      holder.waitForFinished();
    }
    LockTest::TearDown();
  }
  // Starts the holder on customer 1; its first line says whether it locked it
  // ("LOCKED <pid>").
  QString launchHolder(const QString& user, const QString& host) {
    // Another workstation finds the installation made: its shared catalog holds the locks.
    inst->open(core::session().PathAltro + "DITTE.mdf")->Close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    holder.setProcessEnvironment(env);
    holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    holder.start(QStringLiteral(ZUMEL_LOCK_HOLDER),
                 {inst->rootDir(), connectionFor(user, host),
                  "SELECT * FROM tbClienti WHERE CODICE = 1", "NOMINATIVO"});
    return readLine();
  }
  QString say(const QString& line) {
    holder.write((line + "\n").toUtf8());
    return readLine();
  }
  QString readLine() {
    while (!holder.canReadLine()) {
      if (!holder.waitForReadyRead(testsupport::kChildRunWaitMs))
        return QStringLiteral("(no answer)");
    }
    return QString::fromUtf8(holder.readLine()).trimmed();
  }
  QProcess holder;
};
#endif

}  // namespace coretest
