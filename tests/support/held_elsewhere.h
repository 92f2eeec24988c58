#pragma once
// Another workstation in a process of its own (the lock_holder program of tests/core): it locks
// one record of a catalog and holds it until it is told to quit or is killed, which the end of
// the object does at the latest.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include "core/session/session.h"
#include "platform/db/connection.h"
#include "tests/support/backend.h"
#include "tests/support/waits.h"

namespace testsupport {

class HeldElsewhere {
 public:
  HeldElsewhere() = default;
  ~HeldElsewhere() { kill(); }
  HeldElsewhere(const HeldElsewhere&) = delete;
  HeldElsewhere& operator=(const HeldElsewhere&) = delete;

  // Starts `program` as the workstation `user@host` on the catalog of `connectionString` of
  // `inst`, locking the record of `sql` by its `field`; true once the record is held. With
  // `sql` "-" the workstation locks nothing and opens nothing until it is told to ("OPEN").
  bool start(const QString& program, TempInstallation& inst, const QString& connectionString,
             const QString& sql, const QString& field,
             const QString& workstation = QStringLiteral("ANNA@WS-B")) {
    // Another workstation finds the installation made: its shared catalog holds the locks.
    inst.open(core::session().PathAltro + QStringLiteral("DITTE.mdf"))->Close();
    platform::db::ConnectionInfo info = platform::db::ConnectionInfo::parse(connectionString);
    info.applicationName = QStringLiteral("Zumel/") + workstation;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, {inst.rootDir(), info.toString(), sql, field});
    while (!process.canReadLine() && process.waitForReadyRead(kChildRunWaitMs)) {
    }
    const QString first = QString::fromUtf8(process.readLine());
    return first.startsWith(QLatin1String("LOCKED")) || first.startsWith(QLatin1String("READY"));
  }
  // Sends one command and gives its one-line answer (empty when none came in time).
  QString say(const QString& command) {
    process.write((command + QLatin1Char('\n')).toUtf8());
    while (!process.canReadLine() && process.waitForReadyRead(kChildRunWaitMs)) {
    }
    return QString::fromUtf8(process.readLine()).trimmed();
  }
  // Ends the holder normally: its lock goes with it.
  void quit() {
    if (process.state() == QProcess::NotRunning) return;
    process.write("QUIT\n");
    process.closeWriteChannel();
    if (!process.waitForFinished(kChildRunWaitMs)) kill();
  }
  void kill() {
    if (process.state() == QProcess::NotRunning) return;
    process.kill();
    process.waitForFinished();
  }

  QProcess process;
};

}  // namespace testsupport
