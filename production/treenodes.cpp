/*
 * Adds nodes to the detail window's tree: addNode makes sure the window holds two pictures,
 * creates the item, then stores its text, key and two-state icon in column 0.
 */
#include "production/treenodes.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>

#include "orders/frmDetPnf.h"

namespace production {

void prepareNodePictures(orders::frmDetPnf& window) {
  // A list that already has two or more pictures is kept; a shorter one is replaced whole, since
  // addNode reads positions 0 and 1.
  if (window.ImageList1.size() >= 2) return;
  QStyle* style = QApplication::style();
  window.ImageList1 = {style->standardIcon(QStyle::SP_DirOpenIcon),
                       style->standardIcon(QStyle::SP_DirClosedIcon)};
}

QTreeWidgetItem* addNode(orders::frmDetPnf& window, QTreeWidgetItem* parent, const QString& key,
                         const QString& text) {
  prepareNodePictures(window);
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(window.TreeView1);
  item->setText(0, text);
  item->setData(0, kNodeKeyRole, key);
  // Picture 2 at rest, picture 1 while selected.
  QIcon icon;
  // The view's iconSize() stays invalid until a size is set, hence 16 x 16.
  const QSize size =
      window.TreeView1->iconSize().isValid() ? window.TreeView1->iconSize() : QSize(16, 16);
  icon.addPixmap(window.ImageList1.at(1).pixmap(size), QIcon::Normal);
  icon.addPixmap(window.ImageList1.at(0).pixmap(size), QIcon::Selected);
  item->setIcon(0, icon);
  return item;
}

QString rightIn(const QString& text, int width) { return text.rightJustified(width, u' '); }

}  // namespace production
