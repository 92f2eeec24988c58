#pragma once
// A temporary installation with the attachment tables, the documents folder of the shared
// folder's drive, and a folder of stand-in programs put first on PATH (a program of the
// extension/program pairs and the desktop's xdg-open), each recording the arguments it got.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/session/session.h"
#include "docengine/schema.h"
#include "office/schema.h"
#include "platform/fs/fs.h"
#include "tests/support/core_fixture.h"
#include "tests/support/stand_in.h"

namespace officetest {

class OfficeTest : public coretest::CoreDbTest {
 protected:
  void SetUp() override {
    CoreDbTest::SetUp();
    docengine::registerSchema();  // the attachment tables
    office::registerSchema();
    ASSERT_TRUE(standIns.isValid());
    core::Session& s = core::session();
    s.DataLogin = QStringLiteral("150326");
    s.AnnoSuff = QStringLiteral("26");
    for (size_t i = 0; i < s.CrmIniKey.size(); ++i) {
      s.CrmIniKey[i].clear();
      s.CrmIniPath[i].clear();
    }
    ASSERT_TRUE(platform::fs::makePath(QStringLiteral("C:\\DOCUMENTI\\")));
    ASSERT_TRUE(platform::fs::makePath(s.PathCondivisa));
    standIn(QStringLiteral("xdg-open"));
  }

  // A stand-in program in the PATH folder that records each call's arguments.
  QString standIn(const QString& name) {
    const QString file = standIns.add(name);
    EXPECT_FALSE(file.isEmpty()) << name.toStdString();
    return file;
  }
  // The arguments of the next call of a stand-in, once it has run (empty when it did not run
  // in time).
  QStringList argumentsOf(const QString& name) {
    return standIns.nextCall(name).value_or(QStringList());
  }
  // Calls of a stand-in that argumentsOf has not given yet.
  int untakenCalls(const QString& name) const { return standIns.untaken(name); }

  // Writes a file under a designed path (folders made) and gives back its native path.
  static QString makeFile(const QString& designed, const QByteArray& content = "x") {
    const QString native = platform::fs::nativePath(designed);
    QDir().mkpath(QFileInfo(native).absolutePath());
    QFile f(native);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    return native;
  }

  testsupport::StandIns standIns;
};

}  // namespace officetest
