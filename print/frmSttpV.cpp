/*
 * Shows one report template in a window of its own: the constructor builds the viewer, a hidden
 * path box and a data control, and ties two viewer signals to message boxes. Text1 is read when a
 * message is built, not when the signals are connected, so it must hold the path by then. Resizing
 * reaches the viewer twice, through the layout and through a refresh that waits for NumTent to be
 * 1. Unloading detaches the recordset from the data control.
 */
#include "print/frmSttpV.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/values/format.h"
#include "platform/db/datacontrol.h"
#include "platform/fs/fs.h"
#include "platform/report/viewer.h"
#include "platform/ui/dialogs.h"

namespace print {

frmSttpV::frmSttpV(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmSttpV"), QStringLiteral("Anteprima")) {
  // Closing the window deletes it, so it must be created with new, and a pointer to it is dead
  // after the close.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  CARViewer1 = new platform::report::ReportViewer(this);
  CARViewer1->setObjectName(QStringLiteral("CARViewer1"));
  layout->addWidget(CARViewer1);
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setVisible(false);
  DatCryst = new platform::db::DataControl(this, QStringLiteral("DatCryst"));
  resize(900, 1000);
  if (core::session().AnteprMax) setWindowState(windowState() | Qt::WindowMaximized);
  connect(CARViewer1, &platform::report::ReportViewer::informationRequested, this,
          &frmSttpV::CARViewer1_ShowInformation);
  // The window is the connection's context object, so Qt drops the connection when the window is
  // destroyed and the lambda cannot run on a dead this.
  connect(CARViewer1, &platform::report::ReportViewer::printFailed, this,
          [this](const QString& why) {
            core::MsgErroreSect(core::ErrObject{482, QStringLiteral("Printer"), why},
                                QStringLiteral("Crystal Report XI") + core::kCrLf + core::kCrLf +
                                    QStringLiteral("[") + Text1->text() + QStringLiteral("]"));
          });
}

frmSttpV::~frmSttpV() = default;

void frmSttpV::resizeEvent(QResizeEvent* event) {
  core::DesignedWindow::resizeEvent(event);
  // The viewer fills the window through the layout; once shown it lays the report out again
  // for the new size, unless the program runs in its fast mode.
  if (NumTent != 1 || isMinimized() || !CARViewer1->EnableRefreshButton() ||
      core::session().FastExe)
    return;
  // Qt does not support exceptions that leave an event handler, so a failed refresh has to end
  // here as a message.
  try {
    CARViewer1->Refresh();
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Crystal Report XI"));
  }
}

void frmSttpV::CARViewer1_ShowInformation() {
  try {
    const QString path = Text1->text();
    // For a file that is gone, lastModified gives an invalid date and time instead of throwing.
    const QDateTime modified = QFileInfo(platform::fs::nativePath(path)).lastModified();
    // 5 March 2024 reads 03/05/24 for US and 05/03/24 elsewhere. The time uses nn for minutes,
    // since mm is the month.
    const bool us = core::session().IsoPaese == QLatin1String("US");
    platform::ui::Dialogs::msgBox(
        core::DizionMsg(960) + QStringLiteral(":") + core::kCrLf + path + core::kCrLf +
            QStringLiteral("Last Modified: ") +
            core::Format(modified.date(),
                         us ? QStringLiteral("mm/dd/yy") : QStringLiteral("dd/mm/yy")) +
            QStringLiteral(" ") + core::Format(modified.time(), QStringLiteral("hh:nn")),
        platform::ui::vbOKOnly + platform::ui::vbInformation);
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e),
                        QStringLiteral("Crystal Report XI") + core::kCrLf + core::kCrLf +
                            QStringLiteral("[") + Text1->text() + QStringLiteral("]"));
  }
}

void frmSttpV::unload() {
  // The listing's lines stay with their caller.
  DatCryst->setRecordset(nullptr);
}

}  // namespace print
