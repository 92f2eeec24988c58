#pragma once
// Non-conformity records: a quality record opened against a document, a job order, an activity
// report, a production launch or a work centre, kept per year in tbXNC + yy of PRODUZ and
// managed in the register window ("Non Conformità e Reclami", FormAperti "Tremilacento").
// ApriNonConf is the command a document window offers beside its current record: it finds
// today's record of that context, offers to open one filled from the context when there is
// none, and shows the register on it.
//
// The register window belongs to a later area, which registers its factory here; until then
// the command is not available: the opener "ApriNonConf" keeps its callers' buttons disabled,
// and a direct call shows message 131 (text 9118) and writes nothing.

#include <QString>
#include <functional>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QComboBox;
class QPushButton;

namespace platform::ui {
class SSTab;
class ToolBands;
}  // namespace platform::ui

namespace production {

// What the preparation sets on the register window.
class NonConformityRegister : public core::DesignedWindow {
  Q_OBJECT
 public:
  using core::DesignedWindow::DesignedWindow;
  platform::ui::ToolBands* ActiveBar21 = nullptr;  // tools addressed by their ids 0 to 8
  QComboBox* Combo1 = nullptr;                     // coded list 30
  QComboBox* Combo2 = nullptr;                     // coded list 20 (gravity)
  QComboBox* Combo3 = nullptr;                     // coded list 25 (priority)
  QComboBox* Combo7 = nullptr;                     // the years
  platform::ui::SSTab* SSTab1 = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command3 = nullptr;
  QPushButton* Command6 = nullptr;
  QPushButton* Command8 = nullptr;
  platform::db::DataControl* DatNC = nullptr;  // the records
  platform::db::DataControl* DatRep = nullptr;
  platform::db::DataControl* DatOp = nullptr;
  platform::db::DataControl* DatTipo = nullptr;
  platform::db::DataControl* DatCausa = nullptr;
  QString StrAdo0;
  QString SqlFAD0;
  QString AlertEmail;
  virtual void OnOff(bool on) = 0;
};

using NonConformityRegisterFactory = std::function<NonConformityRegister*(QWidget* parent)>;
// Registers the register window (an empty factory takes it away again).
void registerNonConformityRegister(NonConformityRegisterFactory factory);
bool nonConformityRegisterAvailable();

// The command of context 3 (order), 4 and 5 (production launch), 9 and 10 (job order), 15
// (receiving note), 16 (activity report) or 20 (time recording) on the caller's header and
// rows; `year` the four-digit year of the tables, `prompt` the caller button's tooltip. True
// when the register was shown.
bool ApriNonConf(int context, QObject* caller, const platform::db::RecordsetPtr& header,
                 const platform::db::RecordsetPtr& rows, const QString& year,
                 const QString& prompt);

// Prepares `window` on `record` (an open recordset of tbXNC + yy on PRODUZ) and shows it
// modally; unloads it afterwards.
void ApriRegNonConf(int context, NonConformityRegister* window, const QString& year,
                    QObject* caller, const platform::db::RecordsetPtr& record);

// The opener "ApriNonConf" (arguments: context, caller, header, rows, year, prompt; -1 is
// appended when the register was shown, else 0), available while a register is registered.
void registerNonConformity();

}  // namespace production
