/*
 * Runs the modal data dialog of a bill's head, and changes the kind of work of a task together
 * with its unit cost. VisDatiDist prepares the controls, locks the head when the caller stands on
 * its list, loads the materials and binds a head before it shows the dialog. A refusal or an error
 * in these steps leads to the same closing part, which releases only what was taken. ElabLavCentro
 * works on its own: it reads the price from the work centre first and locks the task just for the
 * writing.
 */
#include "production/bomedit.h"

#include <QDialog>
#include <QWidget>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/values/numbers.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"

namespace production {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// The controls that keep their own state whatever the editable flag says.
bool keepsItsState(const QString& name) {
  // Labels match by prefix, the others by their whole name, so MaskEdBox7 is left alone while
  // MaskEdBox13 follows the flag.
  if (name.startsWith(QLatin1String("Label"))) return true;
  for (const char* n : {"ActiveBar31", "Frame1", "MaskEdBox7", "MaskEdBox8", "MaskEdBox11"})
    if (name == QLatin1String(n)) return true;
  return false;
}

// An orderly end: the lock layer or the opener told why.
struct Refused {};

bool onRecord(const db::RecordsetPtr& rs) { return rs && rs->isOpen() && !rs->eof() && !rs->bof(); }

}  // namespace

void VisDatiDist(BillDataDialog& dialog, db::ConnectionPtr& cn, QString& commandText, int& lockFlag,
                 const QVariant& bookmark, int mode, ui::SSTab* callerTab, db::DataControl* header,
                 bool editable) {
  // Set only once the lock is granted, so the closing part does not release a lock that was
  // refused or not asked for.
  bool lockedHere = false;
  db::RecordsetPtr copy;
  try {
    // 1. A current head.
    if (!header || !onRecord(header->recordset())) {
      ui::Dialogs::msgBox(core::DizionMsg(4), ui::vbInformation, QStringLiteral("Zumel"));
      dialog.unload();
      return;
    }
    // 2. The caption and the number formats.
    dialog.window().setWindowTitle(core::DizionMsg(1378));
    for (QWidget* field : dialog.numberFields()) {
      QString format;
      core::GestNumDecD(field, format);
    }
    // 3. The controls by the editable flag.
    for (QWidget* control : dialog.controls())
      if (!keepsItsState(control->objectName())) control->setEnabled(editable);
    const QVariant number = header->recordset()->field("NUMERO").Value();
    // 4. From the caller's list the head is taken for the dialog.
    if (callerTab && callerTab->Tab() == 0) {
      commandText = QStringLiteral("*");
      if (core::BlockRdAdoTB(cn, header, commandText,
                             QStringLiteral("SELECT * FROM tbDist WHERE NUMERO = ") +
                                 QString::number(number.toLongLong()),
                             lockFlag, bookmark) != 0)
        throw Refused{};
      lockedHere = true;
    }
    // 5. The materials.
    db::ConnectionPtr varie;
    // These live to the end of the try block, past exec(), so the connection of the materials'
    // list outlasts the modal dialog.
    db::RecordsetPtr materials;
    if (core::ApriDBAdo(&dialog.window(), dialog.DatMat(),
                        core::session().PathAltro + QStringLiteral("VARIE.mdf"),
                        QStringLiteral("SELECT * FROM tbMateriali ORDER BY XXX"), varie,
                        materials) != 0)
      throw Refused{};
    // 6. The head the dialog edits.
    if (mode == 0) {
      dialog.DatDist()->setRecordset(header->recordset());
    } else {
      // The copy has its own cursor on the connection of the caller's head, so moving in the
      // dialog leaves the caller's position alone.
      copy = db::Recordset::create();
      copy->Open(QStringLiteral("SELECT * FROM tbDist WHERE NUMERO = ?"),
                 header->recordset()->ActiveConnection(), db::adOpenKeyset, db::adLockOptimistic,
                 {number});
      dialog.DatDist()->setRecordset(copy);
    }
    // 7. The dialog.
    dialog.window().exec();
  } catch (const Refused&) {
  } catch (const std::exception& e) {
    core::MsgErrore(core::ErrObject::from(e));
  }
  // 8. The head given back, the copy closed, the dialog unloaded.
  try {
    // A second try block, so that after an error in the release the copy is still closed and the
    // dialog unloaded.
    if (lockedHere) {
      QString position = bookmark.isNull() ? QStringLiteral("NUMERO") : QString();
      core::SBlockRdAdoTB(cn, header, commandText, lockFlag, position, bookmark);
    }
  } catch (const std::exception& e) {
    core::MsgErrore(core::ErrObject::from(e));
  }
  if (copy && copy->isOpen()) copy->Close();
  dialog.unload();
}

void ElabLavCentro(ui::Tool* combo, const db::RecordsetPtr& tasks) {
  try {
    const int i = combo ? combo->listIndex() : -1;
    if (i < 0 || !onRecord(tasks)) return;
    // Item 2 is kind 3, so a task that already holds 3 stops here before any query. A null kind
    // reads as 0 and never matches, since i + 1 is at least 1.
    if (tasks->field("NUMLAV_CC").Value().toInt() == i + 1) return;
    db::ConnectionPtr cn;
    db::RecordsetPtr centre;
    if (core::ApriDBAdo(nullptr, nullptr,
                        core::session().PathDitta + QStringLiteral("ARTICOLI.mdf"),
                        QStringLiteral("SELECT COSTOL1, COSTOL2, COSTOL3, COSTOL4, COSTOL5, "
                                       "COSTOL6, COSTOL7, COSTOL8, COSTOL9, COSTOL10 FROM tbCC "
                                       "WHERE CODICE = ") +
                            QString::number(tasks->field("CODICE_CC").Value().toLongLong()),
                        cn, centre) != 0)
      return;
    // For item 2 the column is COSTOL3. The query brings ten such columns, so the combo's items
    // must stay within 0 to 9.
    const QVariant cost =
        centre->eof() ? QVariant(0)
                      : centre->field(QStringLiteral("COSTOL") + QString::number(i + 1)).Value();
    int flag = 0;
    // Kind and cost go into one update, so that they change together. When the lock is refused
    // nothing is written, yet the combo's choice is still cleared below.
    if (core::BlockDBAdo(1, tasks, QString(), flag) == 0) {
      tasks->field("NUMLAV_CC") = i + 1;
      tasks->field("COSTUNIT_CC") = cost.isNull() ? QVariant(0) : cost;
      tasks->Update();
    }
    centre->Close();
    cn->Close();
    combo->setListIndex(-1);
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. ElabLavCentro()"));
  }
}

}  // namespace production
