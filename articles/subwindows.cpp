/*
 * Connects data controls to the shared error box, turns off a window's input controls, and gives a
 * sheet its print and exit toolbar. A sheet is left by hiding it: the toolbar's exit tool, Esc and
 * the close box of a visible sheet end in hide(), so the object stays alive and can be shown
 * again. closeEditors acts on the controls that exist when it is called, not on later ones.
 */
#include "articles/subwindows.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include "core/text/errbox.h"
#include "core/windows/windows.h"
#include "platform/db/datacontrol.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"

namespace articles {

void reportDataErrors(QWidget* window, std::initializer_list<platform::db::DataControl*> controls) {
  // The window is the context of each connection, so Qt drops the connection when the window or
  // the control is destroyed.
  for (platform::db::DataControl* d : controls)
    QObject::connect(d, &platform::db::DataControl::error, window,
                     [](int number, const QString& description, bool& showBox) {
                       core::DataErrorBox(number, description, showBox);
                     });
}

void closeEditors(QWidget* window, QWidget* toolbar) {
  for (QWidget* w : window->findChildren<QWidget*>()) {
    // A null toolbar exempts nothing; otherwise the bar and its descendants stay usable in the
    // read-only window.
    if (toolbar && (w == toolbar || toolbar->isAncestorOf(w))) continue;
    const QString name = w->objectName();
    if (name.startsWith(QLatin1String("Label")) || name.startsWith(QLatin1String("Frame")))
      continue;
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w) ||
        w->inherits("QPushButton"))
      w->setEnabled(false);
  }
}

platform::ui::ToolBands* ArticleSheet::addPrintExitBar(QBoxLayout* layout, const QString& name) {
  namespace ui = platform::ui;
  auto* bar = new ui::ToolBands(this, layout, name);
  ui::Band* band = bar->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Stampa"), {.caption = QStringLiteral("Stampa"), .id = 0});
  band->addTool(
      QStringLiteral("Uscita"),
      {.caption = QStringLiteral("Uscita"), .id = 1, .toolTip = QStringLiteral("Uscita (Esc)")});
  core::ActBarIco(bar, core::kBand, {QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")},
                  0);
  connect(bar, &ui::ToolBands::toolClick, this, [this, name](const QString&, const QString& t) {
    core::runTool(t,
                  {{"Stampa", [this] { printImage(); }},
                   {"Uscita",
                    [this] {
                      ui::restorePointer();
                      hide();
                    }}},
                  QStringLiteral("Sect. ") + name + QStringLiteral("_ToolClick()"));
  });
  return bar;
}

void ArticleSheet::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    hide();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

void ArticleSheet::closeEvent(QCloseEvent* event) {
  // A visible sheet refuses the close; moving the focus on makes the field being edited lose it
  // before the sheet hides. A sheet already hidden takes the base class's close.
  if (isVisible()) {
    event->ignore();
    focusNextChild();
    hide();
    return;
  }
  core::DesignedWindow::closeEvent(event);
}

}  // namespace articles
