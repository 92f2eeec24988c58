#include "core/windows/designedwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/windows/fit.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/openers.h"
#include "core/windows/printimage.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"

namespace core {

namespace ui = platform::ui;

DesignedWindow::DesignedWindow(QWidget* parent) : QDialog(parent) {}

DesignedWindow::DesignedWindow(QWidget* parent, const QString& name, const QString& caption)
    : QDialog(parent) {
  setObjectName(name);
  setWindowTitle(caption);
}

ui::ToolBands* DesignedWindow::addMainToolBar(QBoxLayout* layout,
                                              std::initializer_list<ToolCaption> tools) {
  auto* bar = new ui::ToolBands(this, layout, QStringLiteral("ActiveBarPrc"));
  ui::Band* band = bar->addBand(kBand, ui::BandKind::ToolBar);
  for (const ToolCaption& t : tools)
    band->addTool(QString::fromUtf8(t.name),
                  {.caption = QString::fromUtf8(t.caption ? t.caption : t.name)});
  return bar;
}

void DesignedWindow::setVisible(bool visible) {
  if (visible && isWindow() && !isVisible()) fitToScreen(this);
  QDialog::setVisible(visible);
}

// The derived window has ended; its controls are destroyed next and must not run its focus
// handlers.
DesignedWindow::~DesignedWindow() { endFocusHandlers(this); }

void DesignedWindow::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  unload();
}

void DesignedWindow::Uscita() {
  ui::restorePointer();
  ui::CloseWindow(this);
}

void DesignedWindow::printImage() { PrintWindowImage(this); }

void DesignedWindow::enableMainTool(const QString& band, const QString& tool) {
  if (QWidget* main = formAperti().find(QStringLiteral("Zero")))
    if (auto* bar = main->findChild<ui::ToolBands*>(QStringLiteral("ActiveBarPrc")))
      // A tool held off because its command is not available stays so.
      if (ui::Tool* t = bar->tool(band, tool); t && !heldOffByOpener(t)) t->setEnabled(true);
}

bool DesignedWindow::mainLabelsToolEnabled() {
  QWidget* main = formAperti().find(QStringLiteral("Zero"));
  auto* bar = main ? main->findChild<ui::ToolBands*>(QStringLiteral("ActiveBarPrc")) : nullptr;
  if (!bar) return false;
  const ui::ToolSet tools = bar->toolsById(kMainLabelsTool);
  // A toolbar without the tool has nothing to withhold the labels with.
  return tools.isEmpty() || tools.enabled();
}

void DesignedWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  keepOnScreen(this);
}

void DesignedWindow::closeEvent(QCloseEvent* event) {
  Form_Unload();
  QDialog::closeEvent(event);
}

bool DesignedWindow::event(QEvent* event) {
  // A box shown over the window hands the activation back when it closes: that is no new
  // activation. Counting it would set the window up again after every box, and a box shown
  // by the activation itself would come back each time it is closed.
  if (event->type() == QEvent::WindowDeactivate) {
    const QWidget* now = QApplication::activeWindow();
    overBox_ = qobject_cast<const QMessageBox*>(now) || qobject_cast<const QInputDialog*>(now) ||
               qobject_cast<const QColorDialog*>(now) || qobject_cast<const QFileDialog*>(now);
    // The activation went to another program: coming back to it activates no window of the
    // work area, or every return would set them up again (and the monitor panel would run its
    // cycle). A window of its own keeps its activations.
    leftProgram_ = now == nullptr && qobject_cast<QMdiSubWindow*>(parentWidget());
  }
  if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange) watchArea();
  // A designed window's buttons answer Enter only when they are designed as its default: the
  // dialog would otherwise take the first button of its focus chain as the default one once it
  // is shown, and Enter typed to leave a field would press it (the row detail's chart of
  // accounts). The choice is made as the window shows, after this event.
  if (event->type() == QEvent::Show)
    for (QPushButton* button : findChildren<QPushButton*>())
      if (!button->isDefault()) button->setAutoDefault(false);
  const bool r = QDialog::event(event);
  if (event->type() == QEvent::WindowActivate) {
    const bool fromBox = overBox_;
    const bool fromOutside = leftProgram_;
    overBox_ = false;
    leftProgram_ = false;
    // The main window's activation reaches every window of its work area; only the area's
    // active one is activated by it.
    if (!fromBox && !fromOutside && activeInItsArea()) activate();
  }
  return r;
}

bool DesignedWindow::activeInItsArea() const {
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (!sub || !sub->mdiArea()) return true;
  return sub->mdiArea()->activeSubWindow() == sub;
}

void DesignedWindow::watchArea() {
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  QMdiArea* area = sub ? sub->mdiArea() : nullptr;
  if (!area || area == watchedArea_) return;
  watchedArea_ = area;
  // The user (or the program) makes the window the area's active one: a click on it, a move
  // from another window of the area, its first show.
  connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* now) {
    if (!unloaded_ && now && now == parentWidget() && now->mdiArea() == watchedArea_) activate();
  });
}

void runTool(const QString& tool, std::initializer_list<ToolHandler> handlers,
             const QString& section) {
  for (const ToolHandler& h : handlers) {
    if (tool != QString::fromUtf8(h.tool)) continue;
    runProcedure(section, h.run);
    return;
  }
}

// ---- Range checks ---------------------------------------------------------------------------

int leadingNumber(const QString& text) {
  const QString t = text.trimmed();
  int end = 0;
  if (end < t.size() && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+'))) ++end;
  while (end < t.size() && t[end].isDigit()) ++end;
  return t.left(end).toInt();
}

RangeOutcome checkRange(const RangeRule& rule, const QString& text) {
  const bool blank = text.trimmed().isEmpty();
  const int v = leadingNumber(text);
  const bool inRange = (v >= rule.low && v <= rule.high) || rule.further.contains(v);
  if (rule.onlyOutOfRange) {
    if (inRange) return {};
    return {rule.fallback, true};
  }
  if (blank || (rule.quietBelow && v < rule.low)) return {rule.fallback, false};
  if (!inRange) return {rule.fallback, true};
  return {v, false};
}

void showOutOfRange(const RangeRule& rule) {
  ui::Dialogs::msgBox(DizionMsg(276) + QStringLiteral(" (%1-%2)!").arg(rule.low).arg(rule.high),
                      ui::vbInformation, QStringLiteral("Zumel"));
}

}  // namespace core
