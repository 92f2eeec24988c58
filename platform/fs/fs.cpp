// Designed (Windows-style) paths to native paths and back.
//
// Resolution walks the path one component at a time. A component whose exact spelling exists
// costs one stat() and nothing more; only a miss lists the folder to look for the same name
// in another case. Once a component is missing, the rest cannot exist either, so the walk
// stops looking and keeps the spelling given. Nothing is cached: folders created by other
// programs (or other workstations on a shared drive) are seen at once.
#include "platform/fs/fs.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QTextStream>
#include <QtGlobal>
#include <algorithm>

namespace platform::fs {

namespace {

// Drive-map state of this process. Guarded by a mutex because workers (backups, exports)
// may build paths off the user-interface thread.
struct DriveState {
  QMutex mutex;
  QString rootOverride;  // setRoot()
  bool fileLoaded = false;
  QHash<QChar, QString> fileMap;  // letters read from drives.ini
  QHash<QChar, QString> process;  // mapDrive; an empty folder = unmapDrive
};

DriveState& state() {
  static DriveState s;
  return s;
}

bool isDriveLetter(QChar c) {
  return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
         (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

QString absoluteClean(const QString& dir, const QString& base = QString()) {
  if (dir.isEmpty()) return QString();
  QString d = dir;
  if (d == QLatin1String("~") || d.startsWith(QLatin1String("~/"))) d = QDir::homePath() + d.mid(1);
  if (QDir::isRelativePath(d)) d = (base.isEmpty() ? QDir::currentPath() : base) + '/' + d;
  return QDir::cleanPath(d);
}

QString defaultRoot() {
  // The per-user data folder: XDG_DATA_HOME when set to an absolute folder, else
  // ~/.local/share.
  QString data = qEnvironmentVariable("XDG_DATA_HOME");
  if (data.isEmpty() || QDir::isRelativePath(data)) data = QDir::homePath() + "/.local/share";
  return QDir::cleanPath(data + "/zumel/C");
}

QString rootLocked(DriveState& s) {
  if (!s.rootOverride.isEmpty()) return s.rootOverride;
  const QString env = qEnvironmentVariable("ZUMEL_ROOT");
  if (!env.isEmpty()) return absoluteClean(env);
  return defaultRoot();
}

void loadDriveMapLocked(DriveState& s) {
  if (s.fileLoaded) return;
  s.fileLoaded = true;
  s.fileMap.clear();
  const QString path = driveMapFile();
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return;  // no file: only drive C
  const QString base = QFileInfo(path).absolutePath();
  QTextStream in(&f);
  int lineNo = 0;
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    ++lineNo;
    if (line.isEmpty() || line.startsWith('#') || line.startsWith(';') || line.startsWith('['))
      continue;
    const qsizetype eq = line.indexOf('=');
    QString key = eq < 0 ? QString() : line.left(eq).trimmed();
    if (key.size() == 2 && key[1] == QLatin1Char(':')) key.chop(1);  // "D:=..." as well
    if (key.size() != 1 || !isDriveLetter(key[0])) {
      qWarning("%s:%d: not a drive line: %s", qPrintable(path), lineNo, qPrintable(line));
      continue;
    }
    const QChar letter = key[0].toUpper();
    if (letter == QLatin1Char('C')) {
      qWarning("%s:%d: drive C is the installation root (--root or ZUMEL_ROOT), line ignored",
               qPrintable(path), lineNo);
      continue;
    }
    QString value = line.mid(eq + 1).trimmed();
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
      value = value.mid(1, value.size() - 2);
    if (value.isEmpty())
      s.fileMap.remove(letter);
    else
      s.fileMap.insert(letter, absoluteClean(value, base));
  }
}

QString driveRootLocked(DriveState& s, QChar letter) {
  if (!isDriveLetter(letter)) return QString();
  letter = letter.toUpper();
  if (letter == QLatin1Char('C')) return rootLocked(s);
  const auto p = s.process.constFind(letter);
  if (p != s.process.constEnd()) return *p;
  loadDriveMapLocked(s);
  return s.fileMap.value(letter);
}

bool pathExists(const QString& native) {
  struct stat st;
  return ::stat(QFile::encodeName(native).constData(), &st) == 0;
}

bool isDirectory(const QString& native) {
  struct stat st;
  return ::stat(QFile::encodeName(native).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entry of `dir` that spells `name` in another case. With several (only possible on a
// case-sensitive disk), a folder is preferred for a component that has more to follow, then
// the first in byte order, so that the choice is the same every time.
QString findCaseInsensitive(const QString& dir, const QString& name, bool needDir) {
  DIR* d = ::opendir(QFile::encodeName(dir.isEmpty() ? QStringLiteral("/") : dir).constData());
  if (!d) return QString();
  QStringList found;
  while (dirent* e = ::readdir(d)) {
    const QString entry = QFile::decodeName(e->d_name);
    if (entry.compare(name, Qt::CaseInsensitive) == 0) found << entry;
  }
  ::closedir(d);
  if (found.size() <= 1) return found.value(0);
  std::sort(found.begin(), found.end());
  if (needDir) {
    for (const QString& f : found)
      if (isDirectory(dir + '/' + f)) return f;
  }
  return found.first();
}

// `base` is an existing native folder taken as it is ("" stands for "/"); `components` are
// the parts below it, already free of "." and "..".
QString resolveBelow(const QString& base, const QStringList& components, bool trailingSlash) {
  QString cur = base;
  bool missing = false;
  for (qsizetype i = 0; i < components.size(); ++i) {
    const QString& comp = components[i];
    QString next = cur + '/' + comp;
    if (!missing && !pathExists(next)) {
      const bool last = i + 1 == components.size();
      const QString other = findCaseInsensitive(cur, comp, !last || trailingSlash);
      if (other.isEmpty())
        missing = true;
      else
        next = cur + '/' + other;
    }
    cur = next;
  }
  if (cur.isEmpty()) return QStringLiteral("/");
  if (trailingSlash) cur += '/';
  return cur;
}

// Splits the part of a path below its root into components, dropping empty parts and "."
// and applying ".." without ever going above the root (as Windows does).
QStringList splitComponents(const QString& rest) {
  QStringList out;
  for (const QString& part : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (part == QLatin1String(".")) continue;
    if (part == QLatin1String("..")) {
      if (!out.isEmpty()) out.removeLast();
      continue;
    }
    out << part;
  }
  return out;
}

}  // namespace

void setRoot(const QString& nativeDir) {
  DriveState& s = state();
  QMutexLocker lock(&s.mutex);
  s.rootOverride = absoluteClean(nativeDir);
}

QString root() {
  DriveState& s = state();
  QMutexLocker lock(&s.mutex);
  return rootLocked(s);
}

void reloadDriveMap() {
  DriveState& s = state();
  QMutexLocker lock(&s.mutex);
  s.fileLoaded = false;
  loadDriveMapLocked(s);
}

void mapDrive(QChar letter, const QString& nativeDir) {
  if (!isDriveLetter(letter)) return;
  letter = letter.toUpper();
  if (letter == QLatin1Char('C')) {
    setRoot(nativeDir);
    return;
  }
  DriveState& s = state();
  QMutexLocker lock(&s.mutex);
  s.process.insert(letter, absoluteClean(nativeDir));
}

void unmapDrive(QChar letter) {
  if (!isDriveLetter(letter)) return;
  letter = letter.toUpper();
  if (letter == QLatin1Char('C')) {
    setRoot(QString());
    return;
  }
  DriveState& s = state();
  QMutexLocker lock(&s.mutex);
  s.process.insert(letter, QString());
}

void resetDrive(QChar letter) {
  if (!isDriveLetter(letter)) return;
  letter = letter.toUpper();
  if (letter == QLatin1Char('C')) {
    setRoot(QString());
    return;
  }
  DriveState& s = state();
  QMutexLocker lock(&s.mutex);
  s.process.remove(letter);
}

QString driveRoot(QChar letter) {
  DriveState& s = state();
  QMutexLocker lock(&s.mutex);
  return driveRootLocked(s, letter);
}

QString driveMapFile() {
  const QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Zumel", "Zumel");
  return QFileInfo(settings.fileName()).absolutePath() + "/drives.ini";
}

QString nativePath(const QString& designedPath, QChar defaultDrive) {
  if (designedPath.isEmpty()) return QString();
  QString p = designedPath;
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const bool trailing = p.endsWith(QLatin1Char('/'));

  // "C:..." (any case; "C:x" is taken as "C:\x").
  if (p.size() >= 2 && p[1] == QLatin1Char(':') && isDriveLetter(p[0])) {
    const QString base = driveRoot(p[0]);
    if (base.isEmpty()) return QString();
    return resolveBelow(base == QLatin1String("/") ? QString() : base, splitComponents(p.mid(2)),
                        trailing);
  }
  // "\\server\share": no drive of ours holds it.
  if (designedPath.startsWith(QLatin1String("\\\\"))) return QString();
  // "\VADIZA\...": the default drive's root.
  if (designedPath.startsWith(QLatin1Char('\\'))) {
    const QString base = driveRoot(defaultDrive);
    if (base.isEmpty()) return QString();
    return resolveBelow(base == QLatin1String("/") ? QString() : base, splitComponents(p),
                        trailing);
  }
  // "/tmp/x": a native absolute path, resolved from "/".
  if (p.startsWith(QLatin1Char('/'))) return resolveBelow(QString(), splitComponents(p), trailing);
  // "ALTRO\x": below the current folder (".." may leave it).
  return resolveBelow(QString(), splitComponents(QDir::currentPath() + '/' + p), trailing);
}

QString designedPath(const QString& nativePath) {
  if (nativePath.isEmpty()) return QString();
  const bool trailing = nativePath.endsWith(QLatin1Char('/'));
  const QString path = absoluteClean(nativePath);

  DriveState& s = state();
  QChar bestLetter;
  QString bestRoot;
  {
    QMutexLocker lock(&s.mutex);
    loadDriveMapLocked(s);
    for (char c = 'A'; c <= 'Z'; ++c) {
      const QString r = driveRootLocked(s, QLatin1Char(c));
      if (r.isEmpty() || r.size() <= bestRoot.size()) continue;
      const bool under = r == QLatin1String("/") ? true : (path == r || path.startsWith(r + '/'));
      if (under) {
        bestLetter = QLatin1Char(c);
        bestRoot = r;
      }
    }
  }
  if (bestRoot.isEmpty()) return QString();
  QString rest = bestRoot == QLatin1String("/") ? path.mid(1) : path.mid(bestRoot.size() + 1);
  rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
  QString out = QString(bestLetter) + ":\\" + rest;
  if (trailing && !out.endsWith(QLatin1Char('\\'))) out += '\\';
  return out;
}

bool fileExists(const QString& designedPath) {
  const QString p = nativePath(designedPath);
  return !p.isEmpty() && QFileInfo(p).isFile();
}

bool dirExists(const QString& designedPath) {
  const QString p = nativePath(designedPath);
  return !p.isEmpty() && QFileInfo(p).isDir();
}

bool makePath(const QString& designedPath) {
  const QString p = nativePath(designedPath);
  return !p.isEmpty() && QDir().mkpath(p);
}

bool makePrivatePath(const QString& designedPath) {
  const QString p = nativePath(designedPath);
  if (p.isEmpty()) return false;
  // The missing folders, the outermost first.
  QStringList missing;
  QString at = QDir::cleanPath(QFileInfo(p).absoluteFilePath());
  while (!QFileInfo::exists(at)) {
    missing.prepend(at);
    const QString up = QFileInfo(at).path();
    if (up == at) break;
    at = up;
  }
  for (const QString& dir : missing)
    if (!QDir().mkdir(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) &&
        !QFileInfo(dir).isDir())
      return false;
  return QFileInfo(p).isDir();
}

QString fileName(const QString& designedPath) {
  const qsizetype sep = std::max(designedPath.lastIndexOf(QLatin1Char('\\')),
                                 designedPath.lastIndexOf(QLatin1Char('/')));
  if (sep >= 0) return designedPath.mid(sep + 1);
  if (designedPath.size() >= 2 && designedPath[1] == QLatin1Char(':') &&
      isDriveLetter(designedPath[0]))
    return designedPath.mid(2);
  return designedPath;
}

}  // namespace platform::fs
