#pragma once
// The to-do list set-up (frmConfTDL, "To Do List"): which to-do categories the planning's
// to-do list and alarms show (TODOLST1 to TODOLST9), the periods of the scheduled list
// (PERIODO) and of the alarms (PERIODO1), the contact history as a grid or as a notes field
// (CAMPGRIG) and the captions of the contacts' four extra fields (XC1 to XC4). The window owns
// no data: DatConf is given the configuration window's recordset of the company row, which
// that window saves or discards; only the global CampGrig changes at once.
//
// Created by name by the configuration window's "To Do List", which hands it DatConf, calls
// ElabCmb1x and shows it modally. Toolbar ActiveBarPrc, band "Principale": "Stampa",
// "Uscita". Esc and the close box only hide the window.

#include <array>

#include "core/windows/designedwindow.h"

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace platform::db {
class DataControl;
}
namespace platform::ui {
class MaskEdBox;
class ToolBands;
}  // namespace platform::ui

namespace crm {

class frmConfTDL : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmConfTDL(QWidget* parent = nullptr);
  ~frmConfTDL() override;

  platform::ui::ToolBands* ActiveBarPrc;
  platform::db::DataControl* DatConf;
  // The category check boxes by category: Check5, Check6, Check1 ... Check4, Check7 ... Check9.
  std::array<QCheckBox*, 9> categories{};
  QComboBox* Combo1;      // PERIODO
  QComboBox* Combo2;      // PERIODO1
  QRadioButton* OptMem1;  // "Griglia"
  QRadioButton* OptMem2;  // "Campo"
  // The captions XC1 to XC4: MaskEdBox6, MaskEdBox1, MaskEdBox2, MaskEdBox3.
  std::array<platform::ui::MaskEdBox*, 4> captions{};

  // Shows the stored periods in the two combos (no item for a period of 0 or none).
  Q_INVOKABLE void ElabCmb1x();
  // The combo's item chosen: its position + 1 into `column` unless it is there already.
  void periodChosen(QComboBox* combo, const char* column);
  // "Griglia" (0) or "Campo" (1): CAMPGRIG and the global CampGrig.
  void ElabOptMem12(int value);
  // Selects the option of the stored CAMPGRIG.
  void Ridis();

 protected:
  void activate() override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
};

// Registers the window "frmConfTDL".
void registerToDoListSetup();

}  // namespace crm
