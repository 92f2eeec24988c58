#pragma once
// The purchase view of the article card (frmSeekAQ, "Acquisto +++"): the purchase conditions
// of the article's current supplier in two rows of price levels (levels 1 and 2 on the first
// page, 3 and 4 on the second), each a list price less three chained discounts with the net
// price and its total with VAT (shown only), the last purchase price, supplier and dates,
// the currency factor and the parameters that sale lists and stock proposals use.
//
// DatArticol is the article window's own recordset: what the window changes goes into the
// article record that the article window saves. DatArt holds the stock dates of the article
// in the chosen deposit. Opened read-only (Tag "(Sola lettura)") the window computes the
// totals for display and writes nothing; editable, every recalculation clears the levels
// whose minimum quantity does not apply and stores the net prices.
//
// Opened modally by the card's ApriAcquisto. Toolbar ActiveBar21, band "Principale":
// "Stampa", "Uscita".

#include <QString>
#include <array>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QLabel;
class QScrollBar;

namespace articles {

class frmSeekAQ : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmSeekAQ(QWidget* parent = nullptr);
  ~frmSeekAQ() override;

  platform::ui::ToolBands* ActiveBar21;
  platform::db::DataControl* DatArticol;
  platform::db::DataControl* DatArt;
  QScrollBar* VScroll1;
  QLabel* Image1;
  QLabel* Label1;  // caption of row 1
  QLabel* Label2;  // caption of row 2
  // The boxes that ApriAcquisto formats: the last purchase price, each row's list price,
  // net price and total, the value added to the last purchase price, the movement
  // parameters and the reorder quantity.
  platform::ui::MaskEdBox* MaskEdBox1;   // PREZZ_VEN1
  platform::ui::MaskEdBox* MaskEdBox3;   // row 1 list price
  platform::ui::MaskEdBox* MaskEdBox5;   // row 1 net price
  platform::ui::MaskEdBox* MaskEdBox6;   // row 1 total with VAT
  platform::ui::MaskEdBox* MaskEdBox8;   // row 2 list price
  platform::ui::MaskEdBox* MaskEdBox9;   // row 2 net price
  platform::ui::MaskEdBox* MaskEdBox10;  // row 2 total with VAT
  platform::ui::MaskEdBox* MaskEdBox11;  // LSTVAL
  platform::ui::MaskEdBox* MaskEdBox12;  // VALORE1
  platform::ui::MaskEdBox* MaskEdBox13;  // VALORE2
  platform::ui::MaskEdBox* MaskEdBox14;  // QUANT_RIOR
  // Each row's three discounts, row 2's minimum quantity and row 1's (level 3, second page).
  std::array<platform::ui::MaskEdBox*, 3> discount1{}, discount2{};
  platform::ui::MaskEdBox* MaskEdBox21;  // row 2 minimum quantity
  platform::ui::MaskEdBox* MaskEdBox25;  // ACQ3B

  // The box bound to `column` (nullptr when none is).
  platform::ui::MaskEdBox* field(const QString& column) const;
  bool readOnly() const;
  // The page: 1 levels 1 and 2, 2 levels 3 and 4.
  void ElabVScroll1();
  // Recomputes the two rows shown.
  void Ridis();

 protected:
  void activate() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void applyReadOnly();
  void bindRows(int firstLevel);
  void connectFields();
  platform::ui::MaskEdBox* box(const char* name, const QString& column = QString());
  platform::ui::MaskEdBox* boxNamed(const QString& name, const QString& column = QString());

  QList<platform::ui::MaskEdBox*> boxes_;
  bool started_ = false;
};

// Registers the window's factory "frmSeekAQ".
void registerPurchaseWindow();

}  // namespace articles
