#include "tests/support/stand_in.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

namespace testsupport {

namespace {

// A text as one word of the shell, taken as it is.
QByteArray shellWord(const QString& text) {
  QByteArray out = text.toUtf8();
  out.replace('\'', "'\\''");
  return '\'' + out + '\'';
}

// The program of the machine's PATH, by its full path: the stand-ins must also run with their
// folder alone on PATH.
QByteArray machineProgram(const char* name) {
  const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
  return found.isEmpty() ? QByteArray(name) : shellWord(found);
}

}  // namespace

StandIns::StandIns(OnPath onPath)
    : path_(qgetenv("PATH")), ln_(machineProgram("ln")), rm_(machineProgram("rm")) {
  setOnPath(onPath);
}

StandIns::~StandIns() { qputenv("PATH", path_); }

void StandIns::setOnPath(OnPath onPath) {
  const QByteArray folder = QFile::encodeName(folder_.path());
  qputenv("PATH", onPath == OnPath::Only ? folder : QByteArray(folder + ':' + path_));
}

QString StandIns::callsFolder(const QString& name) const {
  return folder_.path() + u'/' + name + QStringLiteral(".calls");
}

QString StandIns::add(const QString& name, const QByteArray& then) const {
  const QString calls = callsFolder(name);
  QDir().mkpath(calls);
  const QString file = folder_.path() + u'/' + name;
  QFile f(file);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return QString();
  // Each argument ends with a NUL, so an argument may hold any other character. The link fails
  // when another call took the number first; a folder that went away with its test ends the
  // stand-in quietly.
  QByteArray script = R"(#!/bin/sh
standin_calls=@CALLS@
standin_part="$standin_calls/part.$$"
{ for standin_a in "$@"; do printf '%s\0' "$standin_a"; done; } > "$standin_part" || exit 0
standin_n=1
until @LN@ "$standin_part" "$standin_calls/call-$standin_n" 2>/dev/null; do
  [ -d "$standin_calls" ] && [ "$standin_n" -lt 100000 ] || exit 0
  standin_n=$((standin_n + 1))
done
@RM@ -f "$standin_part"
)";
  script.replace("@CALLS@", shellWord(calls)).replace("@LN@", ln_).replace("@RM@", rm_);
  f.write(script + then + '\n');
  f.close();
  QFile::setPermissions(file,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return file;
}

int StandIns::callCount(const QString& name) const {
  int n = 0;
  while (QFileInfo::exists(callsFolder(name) + QStringLiteral("/call-") + QString::number(n + 1)))
    ++n;
  return n;
}

std::optional<QStringList> StandIns::waitForCall(const QString& name, int n, int timeoutMs) const {
  const QString file = callsFolder(name) + QStringLiteral("/call-") + QString::number(n);
  const auto recorded = [&] { return QFileInfo::exists(file); };
  if (timeoutMs > 0 ? !QTest::qWaitFor(recorded, timeoutMs) : !recorded()) return std::nullopt;
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  QStringList out;
  const QList<QByteArray> parts = f.readAll().split('\0');
  // The part after the last NUL is empty.
  for (qsizetype i = 0; i + 1 < parts.size(); ++i) out << QString::fromUtf8(parts[i]);
  return out;
}

std::optional<QStringList> StandIns::nextCall(const QString& name, int timeoutMs) {
  int& taken = taken_[name];
  std::optional<QStringList> call = waitForCall(name, taken + 1, timeoutMs);
  if (call) ++taken;
  return call;
}

int StandIns::untaken(const QString& name) const {
  const auto it = taken_.find(name);
  return callCount(name) - (it == taken_.end() ? 0 : it->second);
}

}  // namespace testsupport
