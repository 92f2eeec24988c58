#pragma once
// LibreOffice as the real reader of the workbooks and documents the program writes: a headless
// conversion with a profile of its own (tests that convert at the same time would otherwise
// meet in one running instance). The test command installs LibreOffice and sets
// ZUMEL_TEST_NEEDS_OFFICE, so that a missing one fails there instead of skipping.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "tests/support/waits.h"

namespace testsupport {

// The soffice program; empty (the test skipped, or failed under the test command) without it.
// Call as `const QString office = officeReader(); if (office.isEmpty()) return;`.
inline QString officeReader() {
  const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (office.isEmpty()) {
    if (!qEnvironmentVariableIsEmpty("ZUMEL_TEST_NEEDS_OFFICE"))
      ADD_FAILURE() << "LibreOffice is not installed (scripts/bootstrap installs it)";
    else
      GTEST_MESSAGE_("LibreOffice is not installed", ::testing::TestPartResult::kSkip);
  }
  return office;
}

// Converts `file` to `format` ("csv", "xlsx", "txt:Text") into `outDir`, with a profile of its
// own under `outDir`; the converted file's path, empty when LibreOffice wrote none.
inline QString convertWithOffice(const QString& office, const QString& file, const QString& format,
                                 const QString& outDir) {
  QDir().mkpath(outDir);
  QProcess convert;
  convert.start(
      office,
      {QStringLiteral("--headless"),
       QStringLiteral("-env:UserInstallation=file://") + outDir + QStringLiteral("/profile"),
       QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), outDir, file});
  if (!convert.waitForFinished(kChildRunWaitMs)) {
    convert.kill();
    convert.waitForFinished(kChildWaitMs);
    return QString();
  }
  const QString extension = format.section(u':', 0, 0);
  const QString out = QDir(outDir).filePath(QFileInfo(file).completeBaseName() + u'.' + extension);
  return QFileInfo::exists(out) ? out : QString();
}

// The first sheet of a workbook as LibreOffice works it out, as lines of comma-separated
// values (empty when it wrote none).
inline QStringList officeCsvLines(const QString& office, const QString& file,
                                  const QString& outDir) {
  const QString csv = convertWithOffice(office, file, QStringLiteral("csv"), outDir);
  QFile in(csv);
  if (csv.isEmpty() || !in.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(in.readAll()).remove(u'\r').split(u'\n');
}

}  // namespace testsupport
