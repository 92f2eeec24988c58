#pragma once
// The conditions dialog of a sales agent "Condizioni": Enasarco shares, minimum and maximum
// amounts, turnover, accrued commission, two budgets, advances and payments of one agent. It
// edits the agents window's own recordset (the row that window holds locked); it never saves
// nor locks. Each amount is kept rounded half up to the price decimals.
//
// Toolbar ActiveBar31: "Stampa" (the dialog's image, after message 118), "Uscita".

#include <QString>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QLabel;

namespace parties {

class frmAgentiCnd : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmAgentiCnd(QWidget* parent = nullptr);
  ~frmAgentiCnd() override;

  // Opens the dialog modally on `agent` (the caller's recordset, on the agent), every box
  // editable when `editable`, and unloads it afterwards.
  static void open(QWidget* caller, const platform::db::RecordsetPtr& agent, bool editable);

  platform::ui::ToolBands* ActiveBar31;
  platform::db::DataControl* DatAgenti;
  platform::ui::MaskEdBox* MaskEdBox14;  // ENASDIT
  platform::ui::MaskEdBox* MaskEdBox15;  // ENASAG
  platform::ui::MaskEdBox* MaskEdBox16;  // IMPMIN
  platform::ui::MaskEdBox* MaskEdBox17;  // IMPMAX
  platform::ui::MaskEdBox* MaskEdBox1;   // FATTURATO
  platform::ui::MaskEdBox* MaskEdBox2;   // PROVVIGION
  platform::ui::MaskEdBox* MaskEdBox3;   // BUDGET
  platform::ui::MaskEdBox* MaskEdBox13;  // BUDGET1
  platform::ui::MaskEdBox* MaskEdBox18;  // ANTICIPATO
  platform::ui::MaskEdBox* MaskEdBox12;  // PAGATO
  QLabel* Label5;                        // "Ditta" and "Agente"
  QLabel* Label13;                       // "Enasarco % a carico"
  QLabel* Image1;

  // Enables or disables every box; outside Italy the Enasarco row stays disabled.
  void setEditable(bool editable);
  // Validates a box on leaving it: an unchanged value does nothing; a value that is no number
  // sets `cancel`; otherwise the column gets the value rounded half up to NumDecD.
  void MaskkCheck(platform::ui::MaskEdBox* box, const QString& column, bool& cancel);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void enterAccrued();
  QString previous_;
};

// Registers the window's factory under "frmAgentiCnd".
void registerAgentConditionsDialog();

}  // namespace parties
