/*
 * Each path is built anew from the session at the call, so a changed shared folder or country
 * shows in the next result.
 */
#include "core/session/sharedpaths.h"

#include "core/session/session.h"

namespace core {

QString sharedDrive() { return session().PathCondivisa.left(2); }

QString documentsFolderText() {
  return session().IsoPaese == QLatin1String("IT") ? QStringLiteral("\\DOCUMENTI\\")
                                                   : QStringLiteral("\\DOCUMENTS\\");
}

QString documentsFolder() { return sharedDrive() + documentsFolderText(); }

QString attachmentPath(const QVariant& rete, const QString& pathh) {
  const QString name = pathh.trimmed();
  if (name.isEmpty()) return QString();
  QString path = (rete.isNull() ? QString() : rete.toString()) + name;
  // "\DOCUMENTI\a.pdf" becomes "C:\DOCUMENTI\a.pdf" with the shared folder on C:, and "D:\a.pdf"
  // stays.
  if (path.mid(1, 1) != QLatin1String(":")) path = sharedDrive() + path;
  return path;
}

}  // namespace core
