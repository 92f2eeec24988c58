/*
 * Lets a missing catalog file be made only while the calling thread's count of live scopes is
 * above zero.
 */
#include "platform/db/catalogcreation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace platform::db {

namespace {
thread_local int g_scopes = 0;
}  // namespace

CatalogCreation::CatalogCreation() { ++g_scopes; }
CatalogCreation::~CatalogCreation() { --g_scopes; }

bool CatalogCreation::active() { return g_scopes > 0; }

QString CatalogCreation::makeOwnerOnlyFile(const QString& nativePath) {
  const QByteArray name = QFile::encodeName(nativePath);
  // O_EXCL makes test and creation one step: a file that another process makes after prepareFile's
  // test gives EEXIST, which counts as success and leaves that file untouched.
  const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return QString();
    return QString::fromLocal8Bit(std::strerror(errno));
  }
  // The process's file-mode mask may have taken bits the owner needs.
  ::fchmod(fd, 0600);
  ::close(fd);
  return QString();
}

QString CatalogCreation::prepareFile(const QString& nativePath) {
  const QFileInfo fi(nativePath);
  if (fi.exists()) return QString();
  if (!active()) return QStringLiteral("the file does not exist.");
  return makeOwnerOnlyFile(nativePath);
}

}  // namespace platform::db
