// The planning window's openings of its two dialogs over the selected contact: outside the
// edit mode the contact row is read for them without a lock, and shown again afterwards.

#include <QGroupBox>
#include <QRadioButton>

#include "core/data/locks.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/procedure.h"
#include "crm/frmCCPlann.h"
#include "crm/frmCCPlanning.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace crm {

namespace ui = platform::ui;
namespace db = platform::db;

// Reads the contact row by its code through DatF and gives true when the call returns 0. The
// caller keeps `command` while the dialog is open and hands it to showContactAgain.
bool frmCCPlanning::readContactUnlocked(QString& command) {
  command = QStringLiteral("*");
  int flag = 0;
  const QString sql = QStringLiteral("SELECT * FROM ") + currentList() +
                      QStringLiteral(" WHERE CODICE = ") + QString::number(statisticsContact());
  return core::BlockRdAdoTB(ConnBlocco, DatF, command, sql, flag) == 0;
}

void frmCCPlanning::showContactAgain(QString& command) {
  int flag = 0;
  // The column name CODICE is passed only when there is no valid bookmark to return to.
  QString position = Segnalibro.isValid() ? QString() : QStringLiteral("CODICE");
  core::SBlockRdAdoTB(ConnBlocco, DatF, command, flag, position, Segnalibro);
}

void frmCCPlanning::CondizComm(bool editing) {
  ui::Hourglass wait;
  core::runProcedure(QStringLiteral("Sect. CondizComm()"), [&] {
    if (!hasContact()) return;
    frmCCPlann0 dialog(this);
    dialog.setWindowTitle(
        core::DizionMsg(1433) + QStringLiteral(" (") +
        DatF->recordset()->field(QStringLiteral("NOMINATIVO")).Value().toString().trimmed() +
        QLatin1Char(')'));
    for (QGroupBox* f : dialog.frames()) f->setEnabled(editing);
    QString command;
    // In the edit mode the row is already held, so it is not read again; `opened` then stays false
    // and showContactAgain is left out after the dialog.
    const bool opened = !editing && readContactUnlocked(command);
    if (!editing && !opened) return;
    // The recordset is taken after the unlocked read and not before, since that read goes through
    // DatF.
    dialog.DatF->setRecordset(DatF->recordset());
    dialog.Ridis();
    core::DizionForm(4, QStringLiteral("frmCCPlann0"), &dialog, QString());
    // The waiting pointer ends before exec, which blocks until the user closes the dialog.
    ui::restorePointer();
    dialog.exec();
    dialog.Form_Unload();
    if (opened) showContactAgain(command);
  });
}

// Outside the edit mode the meeting controls are shut off and the row is read unlocked; in it the
// dialog works on the row the window holds. A failed read ends the method before the dialog is
// shown.
void frmCCPlanning::MeetingDialog(bool editing) {
  if (!hasContact()) {
    ui::Dialogs::msgBox(core::DizionMsg(566), ui::vbExclamation);
    return;
  }
  ui::Hourglass wait;
  core::runProcedure(QString(), [&] {
    frmCCPlann1 dialog(this);
    dialog.setWindowTitle(
        dialog.windowTitle() + QStringLiteral(" (") +
        DatF->recordset()->field(QStringLiteral("NOMINATIVO")).Value().toString().trimmed() +
        QLatin1Char(')'));
    ui::SetTag(&dialog, QString::number(listNumber()));
    QString command;
    bool opened = false;
    if (!editing) {
      // Without the edit mode no meeting is recorded: the dialog only shows the contact.
      dialog.ActiveBar31->tool(core::kBand, QStringLiteral("Conferma"))->setVisible(false);
      for (QWidget* w : std::initializer_list<QWidget*>{dialog.OptMet1, dialog.OptMet2,
                                                        dialog.MaskSch, dialog.FrameText})
        w->setEnabled(false);
      opened = readContactUnlocked(command);
      if (!opened) return;
    }
    dialog.DatF->setRecordset(DatF->recordset());
    // The dialog gets the window's own history recordset, and so works on the rows that the grid
    // shows.
    dialog.DatData->setRecordset(DatData->recordset());
    dialog.Ridis();
    core::DizionForm(4, QStringLiteral("frmCCPlann1"), &dialog, QString());
    ui::restorePointer();
    dialog.exec();
    dialog.Form_Unload();
    if (opened) showContactAgain(command);
  });
}

}  // namespace crm
