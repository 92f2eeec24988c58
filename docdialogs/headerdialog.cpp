/*
 * Gives the document header dialogs their common frame: a tool band, a body layout for the derived
 * class to fill, a hidden vrf box holding the type code and the DatMov data control. Escape, the
 * Uscita tool and cancel() each run beforeLeave and then leave, which hides or unloads the window
 * as ways_ says. The window's close box goes through closeEvent instead, where it can be refused.
 */
#include "docdialogs/headerdialog.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/printimage.h"
#include "platform/db/datacontrol.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"

namespace docdialogs {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {
const QString kDialogBand = QStringLiteral("Principale");
}

bool hasChangeMark(const QString& caption) { return caption.endsWith(QLatin1String("+++")); }

void addChangeMark(QWidget* dialog) {
  // Repeated calls leave a single mark, provided kChangeMark ends in the "+++" tested here.
  if (!dialog || hasChangeMark(dialog->windowTitle())) return;
  dialog->setWindowTitle(dialog->windowTitle() + kChangeMark);
}

void showDataErrors(db::DataControl* data) {
  if (!data) return;
  // The control is also the connection's context, so the handler goes away with it.
  QObject::connect(data, &db::DataControl::error, data,
                   [](int number, const QString& description, bool& showBox) {
                     core::DataErrorBox(number, description, showBox);
                   });
}

HeaderDialog::HeaderDialog(QWidget* parent, const QString& name, const QString& caption,
                           const WaysOut& ways, const QStringList& tools)
    : core::DesignedWindow(parent, name, caption), ways_(ways) {
  auto* layout = new QVBoxLayout(this);
  bar_ = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar31"));
  ui::Band* band = bar_->addBand(kDialogBand, ui::BandKind::ToolBar);
  for (const QString& tool : tools) band->addTool(tool, {.caption = tool});
  connect(bar_, &ui::ToolBands::toolClick, this, &HeaderDialog::onTool);
  body_ = new QVBoxLayout;
  layout->addLayout(body_);
  vrf_ = new QLineEdit(this);
  vrf_->setObjectName(QStringLiteral("vrf"));
  vrf_->setVisible(false);
  datMov_ = addDataControl(QStringLiteral("DatMov"));
}

HeaderDialog::~HeaderDialog() = default;

// Gives 0 when the box is empty or holds no whole number.
int HeaderDialog::typeCode() const { return vrf_->text().trimmed().toInt(); }

ui::Band* HeaderDialog::toolBand() const { return bar_->band(kDialogBand); }

db::DataControl* HeaderDialog::addDataControl(const QString& name) {
  auto* control = new db::DataControl(this, name);
  showDataErrors(control);
  return control;
}

void HeaderDialog::addRowsControl() {
  // A second call keeps the existing control.
  if (!datMovv_) datMovv_ = addDataControl(QStringLiteral("DatMovv"));
}

void HeaderDialog::cancel() {
  beforeLeave();
  leave(ways_.uscita);
}

void HeaderDialog::unloadDialog() {
  // The unload hook runs even for a hidden window; only a visible one still has to be closed.
  Form_Unload();
  if (isVisible()) {
    // Lets closeEvent accept this close when closeRefused is set; it is reset at once so the
    // user's close box is refused again.
    closingFromCode_ = true;
    close();
    closingFromCode_ = false;
  }
}

void HeaderDialog::toolClicked(const QString&) {}

void HeaderDialog::leave(Leave how) {
  ui::restorePointer();
  if (how == Leave::Unload) {
    unloadDialog();
  } else {
    hide();
  }
}

void HeaderDialog::onTool(const QString&, const QString& tool) {
  core::runProcedure(QStringLiteral("Sect. ActiveBar31_ToolClick()"), [&] {
    if (tool == QLatin1String("Stampa")) {
      core::PrintWindowImage(this, ways_.printQuestion);
    } else if (tool == QLatin1String("Uscita")) {
      beforeLeave();
      leave(ways_.uscita);
    } else {
      toolClicked(tool);
    }
  });
}

void HeaderDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Escape) {
    core::DesignedWindow::keyPressEvent(event);
    return;
  }
  // Accepted before the checks, so an ignored Escape does not travel on to the parent widget.
  event->accept();
  if (!isVisible()) return;
  if (ways_.escOnce) {
    // With escOnce, the "*" left on the bar makes later Escapes do nothing while it stays there.
    if (bar_->property("Tag").toString() == QLatin1String("*")) return;
    bar_->setProperty("Tag", QStringLiteral("*"));
  }
  beforeLeave();
  leave(ways_.esc);
}

void HeaderDialog::closeEvent(QCloseEvent* event) {
  // The close box is refused where the dialog says so; the driver's own unloading closes it.
  if (ways_.closeRefused && !closingFromCode_ && !unloaded()) {
    event->ignore();
    return;
  }
  core::DesignedWindow::closeEvent(event);
}

}  // namespace docdialogs
