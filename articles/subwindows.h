#pragma once
// What the article card's sub-windows share: the error boxes of their data controls, the
// read-only pass that closes every editing control but those of the toolbar, and the way a
// modal sheet is left.

#include <initializer_list>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QBoxLayout;
class QWidget;

namespace platform::ui {
class ToolBands;
}

namespace platform::db {
class DataControl;
}

namespace articles {

// The data controls report their errors as "[Error] number - description" (not 383).
void reportDataErrors(QWidget* window, std::initializer_list<platform::db::DataControl*> controls);
// Disables the text, list and check controls of `window` except those inside `toolbar` and
// those named "Label..." or "Frame...".
void closeEditors(QWidget* window, QWidget* toolbar);

// A modal sheet over the article window's record: Esc hides it, and the close box completes
// the field being edited and hides it, either way ending its modal display.
class ArticleSheet : public core::DesignedWindow {
  Q_OBJECT

 public:
  using core::DesignedWindow::DesignedWindow;

 protected:
  // The sheet's toolbar `name` at the top of `layout`: band "Principale" with "Stampa" (the
  // window's image after message 118) and "Uscita" (the pointer back, the sheet hidden).
  platform::ui::ToolBands* addPrintExitBar(QBoxLayout* layout, const QString& name);
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace articles
