/*
 * Turns an article code and an extension into a path inside the company's picture folder, or into
 * an empty text when the name is not acceptable. Deletion goes through the same path check, so
 * both follow one rule.
 */
#include "articles/picturefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/session/session.h"
#include "platform/fs/fs.h"

namespace articles {

QString pictureFolder() {
  const core::Session& s = core::session();
  // The last four characters of PathDitta must include the separator, as none is added before
  // IMMAGINI.
  return s.PathCondivisa + QStringLiteral("DITTA") + s.PathDitta.right(4) +
         QStringLiteral("IMMAGINI\\");
}

QString articleFilePath(const QString& code, const QString& extension) {
  const QString name = code.trimmed() + extension.trimmed();
  if (code.trimmed().isEmpty() || name.contains(QLatin1Char('/')) ||
      name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')) ||
      name.contains(QLatin1String("..")))
    return QString();
  const QString folder = QFileInfo(platform::fs::nativePath(pictureFolder())).canonicalFilePath();
  if (folder.isEmpty()) return QString();
  // The name as the folder holds it, whatever its case.
  QString found = name;
  const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden);
  for (const QString& entry : entries)
    if (entry.compare(name, Qt::CaseInsensitive) == 0) found = entry;
  const QString path = folder + QLatin1Char('/') + found;
  const QFileInfo file(path);
  // A link whose target is gone does not count as existing, so links are tested separately; its
  // empty canonical path then refuses it.
  if (file.exists() || file.isSymLink()) {
    const QString target = file.canonicalFilePath();
    if (target.isEmpty() || QFileInfo(target).absolutePath() != folder) return QString();
  }
  return path;
}

bool removeArticleFile(const QString& code, const QString& extension) {
  const QString path = articleFilePath(code, extension);
  if (path.isEmpty() || !QFileInfo(path).isFile() || QFileInfo(path).isSymLink()) return false;
  return QFile::remove(path);
}

}  // namespace articles
