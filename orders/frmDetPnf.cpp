/*
 * Builds the window with an empty tree and keeps the tree fitted to it. The constructor makes the
 * tree before the first resize, because resizeEvent moves TreeView1 and needs it to exist.
 */
#include "orders/frmDetPnf.h"

#include <QKeyEvent>
#include <QTreeWidget>
#include <algorithm>

#include "core/text/dizionform.h"
#include "core/windows/designedwindow.h"
#include "platform/ui/twips.h"

namespace orders {

namespace ui = platform::ui;

frmDetPnf::frmDetPnf(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmDetPnf"),
                           QStringLiteral("Dettaglio Pianificazione")) {
  setSizeGripEnabled(true);
  TreeView1 = new QTreeWidget(this);
  TreeView1->setObjectName(QStringLiteral("TreeView1"));
  TreeView1->setHeaderHidden(true);
  TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ui::Move(TreeView1, 60, 60);
  resize(ui::TwipsToPixelsX(9000, this), ui::TwipsToPixelsX(6000, this));
  core::DizionForm(4, objectName(), this);
}

frmDetPnf::~frmDetPnf() = default;

void frmDetPnf::resizeEvent(QResizeEvent* event) {
  core::DesignedWindow::resizeEvent(event);
  // A window 9000 twips wide leaves the tree 9000 - 315 = 8685, and one 6000 high leaves 6000 -
  // 765 = 5235. A window smaller than those margins gives 0, not a negative size.
  const double width = std::max(0.0, ui::PixelsToTwipsX(this->width(), this) - 315);
  const double height = std::max(0.0, ui::PixelsToTwipsY(this->height(), this) - 765);
  ui::Move(TreeView1, 60, 60, width, height);
}

void frmDetPnf::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    close();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

void registerPlanningDetail() { core::registerWindow<frmDetPnf>(QStringLiteral("frmDetPnf")); }

}  // namespace orders
