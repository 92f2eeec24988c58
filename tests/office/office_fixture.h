#pragma once
// A temporary installation with the attachment tables, the documents folder of the shared
// folder's drive, and a folder of stand-in programs put first on PATH (a program of the
// extension/program pairs and the desktop's xdg-open), each writing the arguments it got.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "core/session/session.h"
#include "docengine/schema.h"
#include "office/schema.h"
#include "platform/fs/fs.h"
#include "tests/support/core_fixture.h"

namespace officetest {

class OfficeTest : public coretest::CoreDbTest {
 protected:
  void SetUp() override {
    CoreDbTest::SetUp();
    docengine::registerSchema();  // the attachment tables
    office::registerSchema();
    ASSERT_TRUE(bin.isValid());
    core::Session& s = core::session();
    s.DataLogin = QStringLiteral("150326");
    s.AnnoSuff = QStringLiteral("26");
    for (size_t i = 0; i < s.CrmIniKey.size(); ++i) {
      s.CrmIniKey[i].clear();
      s.CrmIniPath[i].clear();
    }
    ASSERT_TRUE(platform::fs::makePath(QStringLiteral("C:\\DOCUMENTI\\")));
    ASSERT_TRUE(platform::fs::makePath(s.PathCondivisa));
    oldPath = qgetenv("PATH");
    qputenv("PATH", (bin.path() + u':').toLocal8Bit() + oldPath);
    standIn(QStringLiteral("xdg-open"));
  }
  void TearDown() override {
    qputenv("PATH", oldPath);
    CoreDbTest::TearDown();
  }

  // A stand-in program in the PATH folder that writes each argument on a line of
  // <name>.args.
  QString standIn(const QString& name) const {
    const QString file = bin.path() + u'/' + name;
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
            argsFile(name).toUtf8() + ".part'\nmv '" + argsFile(name).toUtf8() + ".part' '" +
            argsFile(name).toUtf8() + "'\n");
    f.close();
    QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ExeOwner);
    return file;
  }
  QString argsFile(const QString& name) const { return bin.path() + u'/' + name + ".args"; }
  // The arguments a stand-in got, once it has run (empty when it did not run in time).
  QStringList argumentsOf(const QString& name) const {
    const QString file = argsFile(name);
    if (!QTest::qWaitFor([&] { return QFileInfo::exists(file); }, 20000)) return {};
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList out = QString::fromUtf8(f.readAll()).split(u'\n');
    if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    f.close();
    QFile::remove(file);
    return out;
  }

  // Writes a file under a designed path (folders made) and gives back its native path.
  static QString makeFile(const QString& designed, const QByteArray& content = "x") {
    const QString native = platform::fs::nativePath(designed);
    QDir().mkpath(QFileInfo(native).absolutePath());
    QFile f(native);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    return native;
  }

  QTemporaryDir bin;
  QByteArray oldPath;
};

}  // namespace officetest
