/*
 * Keeps icons in a list searched linearly by case-insensitive key; adding, lookup and folder
 * loading all go through the same search, so no key is held twice.
 */
#include "platform/ui/imagelist.h"

#include <QDir>
#include <QFileInfo>

namespace platform::ui {

int ImageList::indexOf(const QString& key) const {
  for (int i = 0; i < images_.size(); ++i)
    if (images_[i].key.compare(key, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void ImageList::add(const QString& key, const QIcon& icon) {
  const int i = indexOf(key);
  // A replaced picture keeps its place and the key's first spelling.
  if (i >= 0)
    images_[i].icon = icon;
  else
    images_.append(Image{key, icon});
}

QIcon ImageList::icon(const QString& key) const {
  const int i = indexOf(key);
  return i < 0 ? QIcon() : images_[i].icon;
}

QStringList ImageList::keys() const {
  QStringList out;
  for (const Image& im : images_) out << im.key;
  return out;
}

int ImageList::loadFolder(const QString& folder) {
  const QDir dir(folder);
  if (!dir.exists()) return 0;
  int added = 0;
  // Name order decides which file wins a shared key: Exit.png is added after Exit.bmp and replaces
  // it, yet both count.
  const QFileInfoList files =
      dir.entryInfoList({QStringLiteral("*.png"), QStringLiteral("*.svg"), QStringLiteral("*.jpg"),
                         QStringLiteral("*.gif"), QStringLiteral("*.bmp"), QStringLiteral("*.ico")},
                        QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& f : files) {
    QIcon icon(f.absoluteFilePath());
    // An icon made from an undecodable file may not be null, so its sizes are checked too.
    if (icon.isNull() || icon.availableSizes().isEmpty()) continue;
    add(f.completeBaseName(), icon);
    ++added;
  }
  return added;
}

}  // namespace platform::ui
