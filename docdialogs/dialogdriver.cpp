#include "docdialogs/dialogdriver.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QToolBar>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/windows/formaperti.h"
#include "core/windows/windows.h"
#include "docdialogs/caller.h"
#include "docdialogs/headerdialog.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"

namespace docdialogs {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// A widget that belongs to another control (a combo box's edit line, a masked box's inner
// line, a toolbar's buttons): the sweep leaves it to its control.
bool insideControl(const QWidget* w, const QWidget* dialog) {
  for (const QWidget* p = w->parentWidget(); p && p != dialog; p = p->parentWidget()) {
    if (qobject_cast<const QToolBar*>(p) || qobject_cast<const QComboBox*>(p) ||
        qobject_cast<const QAbstractSpinBox*>(p))
      return true;
    if (qobject_cast<const QLineEdit*>(p)) return true;
    // A composite control of the designed names (a masked box) owns the widgets inside it.
    const QString name = p->objectName();
    if (name.startsWith(QLatin1String("MaskEdBox"))) return true;
  }
  return qobject_cast<const QToolBar*>(w) != nullptr;
}

}  // namespace

DriverCall callOn(db::DataControl* header, int type, bool enabled) {
  DriverCall call;
  call.type = type;
  call.header = header ? header->recordset() : db::RecordsetPtr();
  call.enabled = enabled;
  call.owner = header ? qobject_cast<QWidget*>(header->parent()) : nullptr;
  return call;
}

void sweep(QWidget* dialog, bool flag, const std::function<bool(const QString& name)>& skips) {
  if (!dialog) return;
  const QList<QWidget*> controls = dialog->findChildren<QWidget*>();
  for (QWidget* w : controls) {
    const QString name = w->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue;
    if (name.compare(QLatin1String("ActiveBar31"), Qt::CaseInsensitive) == 0) continue;
    if (insideControl(w, dialog)) continue;
    if (skips && skips(name)) continue;
    w->setEnabled(flag);
  }
}

std::function<bool(const QString& name)> exceptLabelsAnd(const QStringList& names) {
  return [names](const QString& name) {
    return name.startsWith(QLatin1String("Label"), Qt::CaseInsensitive) ||
           names.contains(name, Qt::CaseInsensitive);
  };
}

int runDriver(const DriverShape& shape, const DriverCall& call) {
  const QString section = QStringLiteral("Sect. ") + shape.name + QStringLiteral("()");
  ui::setHourglass();
  QPointer<HeaderDialog> dialog;
  int result = -1;
  try {
    // 2. The dialog's own check of the record.
    if (shape.check && !shape.check(call)) {
      ui::restorePointer();
      return -1;
    }
    // 3. The dialog, its key and Tag.
    QWidget* owner = call.owner ? call.owner : (call.caller ? call.caller->callerForm() : nullptr);
    dialog = shape.create(owner);
    if (!shape.key.isEmpty()) {
      core::formAperti().discard(shape.key);
      core::formAperti().Add(dialog, shape.key);
    }
    if (!shape.tag.isEmpty()) dialog->setProperty("Tag", shape.tag);
    // 4. The caption.
    if (shape.caption > 0) dialog->setWindowTitle(core::DizionMsg(shape.caption));
    if (shape.vrf == VrfStep::AfterCaption) dialog->vrf()->setText(QString::number(call.type));
    // 5. The enable sweep.
    if (shape.sweepSkips)
      sweep(dialog, call.enabled,
            [&](const QString& name) { return shape.sweepSkips(name, call); });
    // 6. The bindings.
    if (shape.bind) shape.bind(*dialog, call);
    // 7. The type code.
    if (shape.vrf == VrfStep::AfterBindings) dialog->vrf()->setText(QString::number(call.type));
    // 8. The lookups, each only when the one before opened.
    bool opened = true;
    for (const LookupOpen& lookup : shape.lookups) {
      if (lookup.when && !lookup.when(call)) continue;
      auto* data = dialog->findChild<db::DataControl*>(lookup.control);
      if (!data) data = dialog->addDataControl(lookup.control);
      const core::Session& s = core::session();
      const QString path = (lookup.installation ? s.PathAltro : s.PathDitta) + lookup.database;
      db::ConnectionPtr cn;
      db::RecordsetPtr rs;
      if (core::ApriDBAdo(dialog, data, path, lookup.sql(call), cn, rs) != 0 || !dialog) {
        opened = false;
        break;
      }
    }
    if (opened) {
      // 9. The caller's records, shown by the dialog's own data controls.
      dialog->DatMov()->setRecordset(call.header);
      if (shape.rows && dialog->DatMovv() && !isCounterparty(call.type) && call.caller)
        dialog->DatMovv()->setRecordset(call.caller->rowsRecordset());
      if (shape.shown) shape.shown(*dialog, call);
      // 10. The preparation and the modal show.
      ui::DoEvents();
      if (dialog && shape.prepare) shape.prepare(*dialog, call);
      ui::restorePointer();
      if (dialog) core::VisFinest(nullptr, dialog, 99);
      result = 0;
      // 11. The change reaction.
      if (shape.react) shape.react(dialog ? dialog->windowTitle() : QString(), call);
    }
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), section);
    result = -1;
  }
  // 12. The dialog unloaded, the focus back.
  ui::restorePointer();
  if (dialog) {
    dialog->unloadDialog();
    if (!shape.key.isEmpty()) core::formAperti().discard(shape.key, dialog);
    delete dialog;
  }
  if (shape.focusBack && call.caller) call.caller->returnFocus();
  return result;
}

}  // namespace docdialogs
