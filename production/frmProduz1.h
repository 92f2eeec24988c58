#pragma once
// The production lookup list frmProduz1: launches, launch phases, work centres or operators in
// a grid over the data control DatXXX that the opener fills, searched by description or by
// code (the columns chosen by the window's Tag), moved with "Su" and "Giù", confirmed with
// "Conferma", F2 or a double click (the window hides and the opener reads the current row),
// left with "Uscita" or Esc (the Tag is cleared, so the opener writes nothing).
//
// ElabXXXRT runs one named lookup for a production window (one with the data control DatP)
// and writes the confirmed row into that window's record or controls.

#include <QString>

#include "core/windows/designedwindow.h"

class QLineEdit;
class QPushButton;

namespace platform::db {
class DataControl;
}
namespace platform::ui {
class DataGrid;
class SSTab;
class ToolBands;
}  // namespace platform::ui

namespace production {

class frmProduz1 : public core::DesignedWindow {
  Q_OBJECT
 public:
  explicit frmProduz1(QWidget* parent = nullptr);
  ~frmProduz1() override;

  platform::ui::ToolBands* ActiveBar31 = nullptr;
  platform::db::DataControl* DatXXX = nullptr;
  platform::ui::DataGrid* GridXXX = nullptr;
  QLineEdit* MaskEdDescr = nullptr;  // the description search (20 characters, upper case)
  QLineEdit* MaskEdCod = nullptr;    // the code search (6 digits)

  void confirm();
  void cancel();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void activate() override;

 private:
  void search(QLineEdit* field, bool code);
};

// What a lookup writes into of the production window that calls it.
struct ProductionCaller {
  QWidget* window = nullptr;
  platform::db::DataControl* DatP = nullptr;
  platform::ui::SSTab* SSTab1 = nullptr;
  QPushButton* Command9 = nullptr;
  QLineEdit* Text7 = nullptr;
  QLineEdit* Text8 = nullptr;
  QLineEdit* MaskEdBox1 = nullptr;
  QLineEdit* MaskEdBox2 = nullptr;
  QLineEdit* MaskEdBox3 = nullptr;
};

// Runs the lookup `name` on `window` (a new frmProduz1, unloaded here) for `caller`; errors
// show the box "Sect. ElabXXXRT()".
void ElabXXXRT(frmProduz1* window, const QString& name, const ProductionCaller& caller);

}  // namespace production
