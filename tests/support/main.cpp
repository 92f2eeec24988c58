// Shared main of every test binary: a QApplication on the offscreen platform (unless a
// display or platform was chosen), private temporary, runtime, settings and data folders,
// then GoogleTest.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "tests/support/backend.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // The system's temporary folder is shared by every test running at the same time, and the
  // program puts files there under fixed names (the printer's PDF, the reports' folder): each
  // test process, and the programs it starts, get a temporary folder of their own. The
  // folders below are made in it.
  QTemporaryDir temp(QDir::tempPath() + QStringLiteral("/zumel-test-XXXXXX"));
  if (temp.isValid()) qputenv("TMPDIR", temp.path().toLocal8Bit());
  QTemporaryDir runtime;
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid()) {
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  }
  // The program's own settings (placement, installation settings) go to a private folder,
  // never to the settings of the user who runs the tests.
  QTemporaryDir config;
  if (config.isValid()) qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  // And the per-user data folder, where the data tree lives when no root was set.
  QTemporaryDir data;
  if (data.isValid()) qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName("Zumel");
  QCoreApplication::setApplicationName("ZumelTest");
  const testsupport::ChildDatabases children(temp.isValid() ? temp.path() : QString());
  return RUN_ALL_TESTS();
}
