#pragma once
// The generic code-table window: one window class for the small code tables (goods
// appearance, contract categories, counterparty kinds, goods groups, brands, currencies).
// Its opener sets the Tag that names the table, binds the data control DatXXX and sets the
// DataField, mask, size, position, visibility and caption of the boxes, labels, check boxes
// and grid columns that table needs; everything else keeps the state built here.
//
// As built: the grid GridXXX on DatXXX (column 0 CODICE "Codice", column 1 XXX
// "Descrizione", column 2 unbound), the code box MaskEdBox1 (CODICE) and the description box
// MaskEdBox2 (XXX) are shown; the short-code box MaskEdBox3, the boxes MaskEdBox4..7, the
// search boxes MaskEdBox8 and MaskEdBox9, the frame Frame1 of the counter-accounts
// (MaskEdBox46, MaskEdBox10, MaskEdBox11, Label9), the labels Label3..Label8, the check boxes
// Check1..Check6 and the button Command1 are hidden and unbound.

#include <QString>
#include <array>

#include "core/windows/designedwindow.h"
#include "core/windows/listwindow.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace shell {

class frmAXXX : public core::DesignedWindow, public core::ListWindow {
  Q_OBJECT

 public:
  explicit frmAXXX(QWidget* parent = nullptr);
  ~frmAXXX() override;

  // Controls, named as designed.
  platform::ui::ToolBands* ActiveBarPrc;  // band "Principale"
  platform::db::DataControl* DatXXX;
  platform::ui::DataGrid* GridXXX;
  platform::ui::MaskEdBox* MaskEdBox1;  // code
  platform::ui::MaskEdBox* MaskEdBox2;  // description
  platform::ui::MaskEdBox* MaskEdBox3;  // short code
  platform::ui::MaskEdBox* MaskEdBox4;
  platform::ui::MaskEdBox* MaskEdBox5;
  platform::ui::MaskEdBox* MaskEdBox6;
  platform::ui::MaskEdBox* MaskEdBox7;
  platform::ui::MaskEdBox* MaskEdBox8;  // search boxes above the grid
  platform::ui::MaskEdBox* MaskEdBox9;
  QGroupBox* Frame1;                     // counter-accounts
  platform::ui::MaskEdBox* MaskEdBox46;  // in Frame1
  platform::ui::MaskEdBox* MaskEdBox10;  // in Frame1
  platform::ui::MaskEdBox* MaskEdBox11;  // in Frame1
  QLabel* Label1;                        // "Codice"
  QLabel* Label2;                        // "Descrizione"
  QLabel* Label3;                        // "Sigla"
  QLabel* Label4;                        // "Euro"
  QLabel* Label5;                        // "Fornitore"
  QLabel* Label6;                        // "Decimali"
  QLabel* Label7;                        // "Contropartite Anagr." (in Frame1)
  QLabel* Label8;                        // "Cambio"
  QLabel* Label9;                        // "Acquisto e Vendita di Articoli" (in Frame1)
  std::array<QCheckBox*, 6> Check{};     // Check1 .. Check6
  QPushButton* Command1;

  // The opener opens DatXXX on its table.
  QList<platform::db::DataControl*> dataControls() const override { return {DatXXX}; }

  // The boxes and check boxes bound to DatXXX: the opener sets their DataField through this.
  static void bindField(QWidget* control, const QString& field);

 private:
  void ActiveBarPrc_ToolClick(const QString& tool);
};

// Registers the window's factory under "frmAXXX" (core::registerForm).
void registerCodeTableWindow();

}  // namespace shell
