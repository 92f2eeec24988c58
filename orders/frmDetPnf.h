#pragma once
// The planning detail window frmDetPnf ("Dettaglio Pianificazione"): a tree of the planning and
// traceability detail of an order row, or of an article's bill of materials, which its fillers
// build and show modally. The tree keeps 315 twips narrower and 765 twips lower than the window
// (never below nothing), its labels are not edited, and Esc closes the window.

#include <QIcon>
#include <QList>

#include "core/windows/designedwindow.h"

class QTreeWidget;

namespace orders {

class frmDetPnf : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmDetPnf(QWidget* parent = nullptr);
  ~frmDetPnf() override;

  QTreeWidget* TreeView1;
  QList<QIcon> ImageList1;  // the pictures the fillers give the tree's nodes

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

// Registers the window under "frmDetPnf".
void registerPlanningDetail();

}  // namespace orders
