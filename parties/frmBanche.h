#pragma once
// The bank directory "Banche": the banks and branches of the installation's directory,
// opened only as the bank picker (pickers::SeekBanche). The directory is chosen once, by the
// installation's country: tbBanche with the codes ABI and CAB in Italy, tbBancheXX with RN
// and SWIFT everywhere else; the first list and the window's own searches read the same one.
//
// Tab "Elenco": DatBanc, GridBanc (name, the two codes, branch, postcode, town, province) and
// the searches MaskEdBox1 (name), MaskEdBox13 (branch), MaskEdBox2 and MaskEdBox3 (the two
// codes), run when a box is left. Tab "Scheda" (hidden while picking) holds the boxes bound to
// the current row, among them MaskEdBox4 (name), MaskEdBox9 and MaskEdBox10 (the codes) that
// the picker's caller reads. Toolbar ActiveBarPrc, band "Principale": 0 "Nuova Banca" (the
// select tool while picking), 1 "Cancella", 2 (no caption), 3 "Stampa", 4 "Uscita".

#include <QString>

#include "core/windows/designedwindow.h"
#include "pickers/seekrecord.h"

class QKeyEvent;

namespace core {
class ListCard;
}

namespace parties {

class frmBanche : public core::DesignedWindow, public pickers::BanksPicker {
  Q_OBJECT

 public:
  explicit frmBanche(QWidget* parent = nullptr);
  ~frmBanche() override;

  platform::ui::ToolBands* ActiveBarPrc;
  platform::ui::SSTab* SSTab1_;
  platform::db::DataControl* DatBanc_;
  platform::ui::DataGrid* GridBanc;
  platform::ui::MaskEdBox* MaskEdBox1;    // search by name
  platform::ui::MaskEdBox* MaskEdBox13;   // search by branch
  platform::ui::MaskEdBox* MaskEdBox2;    // search by the first code
  platform::ui::MaskEdBox* MaskEdBox3;    // search by the second code
  platform::ui::MaskEdBox* MaskEdBox4_;   // BANCA
  platform::ui::MaskEdBox* MaskEdBox9_;   // ABI, or RN
  platform::ui::MaskEdBox* MaskEdBox10_;  // CAB, or SWIFT

  // pickers::BanksPicker
  QDialog* window() override { return this; }
  platform::db::DataControl* DatBanc() override { return DatBanc_; }
  platform::ui::MaskEdBox* MaskEdBox4() override { return MaskEdBox4_; }
  platform::ui::MaskEdBox* MaskEdBox9() override { return MaskEdBox9_; }
  platform::ui::MaskEdBox* MaskEdBox10() override { return MaskEdBox10_; }
  platform::ui::SSTab* SSTab1() override { return SSTab1_; }

  // The directory and its two code columns, by the installation's country.
  QString table() const { return table_; }
  QString firstCode() const { return first_; }
  QString secondCode() const { return second_; }

  // The search of the four boxes together (AttivaSql).
  void AttivaSql();

  // A pick of the current row (the select tool, F2, a double-click): the window hides, while
  // picking. A cancel (Esc, "Uscita", the close box): the window unloads.
  void pick();
  void cancel();

 protected:
  void activate() override;
  void unload() override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void toolClick(const QString& tool);
  bool selectionTool() const;

  core::ListCard* card_ = nullptr;
  QString table_, first_, second_;
};

// Registers the window's factory under "frmBanche" (core::registerForm).
void registerBanksWindow();

}  // namespace parties
