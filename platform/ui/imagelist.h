#pragma once
// An image list: pictures under text keys, as the windows' toolbars and buttons take them
// ("Exit", "Print", "SLGreen" ...). Keys compare without regard to case. The pictures are
// loaded from a folder of image files named after their keys ("Exit.png").

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

namespace platform::ui {

class ImageList {
 public:
  explicit ImageList(const QString& name = QString()) : name_(name) {}

  const QString& name() const { return name_; }

  // Adds or replaces the picture of `key`.
  void add(const QString& key, const QIcon& icon);
  bool contains(const QString& key) const { return indexOf(key) >= 0; }
  // The picture of `key`; a null icon when the list has none.
  QIcon icon(const QString& key) const;
  int count() const { return int(images_.size()); }
  QStringList keys() const;  // in the order added
  void clear() { images_.clear(); }

  // Adds every .png, .svg, .jpg, .gif, .bmp and .ico file of `folder`, keyed by its base name;
  // returns the number of pictures added.
  int loadFolder(const QString& folder);

 private:
  struct Image {
    QString key;
    QIcon icon;
  };
  int indexOf(const QString& key) const;

  QString name_;
  QList<Image> images_;
};

}  // namespace platform::ui
