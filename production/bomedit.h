#pragma once
// The procedures that serve the editing of bills of materials: the data dialog of a bill's
// head (VisDatiDist) and the kind of work of a task chosen in a combo tool (ElabLavCentro).
// The bill-editing window that calls them is not part of the program yet: a dialog that
// shows a bill's head implements BillDataDialog.

#include <QList>
#include <QString>
#include <QVariant>

#include "platform/db/fwd.h"

class QDialog;
class QWidget;

namespace platform::db {
class DataControl;
}
namespace platform::ui {
class SSTab;
class Tool;
}  // namespace platform::ui

namespace production {

// What VisDatiDist needs of a bill's data dialog.
class BillDataDialog {
 public:
  virtual ~BillDataDialog() = default;
  virtual QDialog& window() = 0;
  // The bill's head and the materials' list.
  virtual platform::db::DataControl* DatDist() = 0;
  virtual platform::db::DataControl* DatMat() = 0;
  // The number fields MaskEdBox2, MaskEdBox7, MaskEdBox8, MaskEdBox11 and MaskEdBox13.
  virtual QList<QWidget*> numberFields() = 0;
  // Every control of the dialog, each named as designed (Label..., ActiveBar31, Frame1 ...).
  virtual QList<QWidget*> controls() = 0;
  // The dialog unloaded at the end.
  virtual void unload() {}
};

// Shows `dialog` modally over the caller's current bill head (`header`): mode 0 on the head
// itself, mode 1 on a copy read by NUMERO. While the caller shows its list (`callerTab` on tab
// 0) the head is locked for the time of the dialog (`cn`, `commandText`, `lockFlag` and
// `bookmark` as the record-lock procedures take them) and released afterwards. `editable`
// enables the dialog's controls but the labels, the toolbar, the frame and the three fields
// that keep their own state. No current head: message 4. Errors: the common error box.
void VisDatiDist(BillDataDialog& dialog, platform::db::ConnectionPtr& cn, QString& commandText,
                 int& lockFlag, const QVariant& bookmark, int mode, platform::ui::SSTab* callerTab,
                 platform::db::DataControl* header, bool editable);

// Gives the current task of `tasks` the kind of work chosen in `combo` (item 0 = kind 1) and
// the unit cost of that kind at the task's work centre (0 when the centre is gone), then
// clears the combo's choice. Nothing when nothing is chosen or the task has that kind
// already. Errors: "Sect. ElabLavCentro()".
void ElabLavCentro(platform::ui::Tool* combo, const platform::db::RecordsetPtr& tasks);

}  // namespace production
