#pragma once
// The resource card's dialog "frmPersZZ" (caption "Azienda ..."): the resource's current
// employment (company, category, role, duties, level, pay, insurance position and period),
// the hiring paperwork's flags and the pay's bank details, all of the card's own row through
// its recordset (saved with the card), and the grid of the resource's selection interviews
// (tbAgColloqui, saved at once on a connection of its own). While it is open it is the window
// "Cinquemildue" of FormAperti, where the counterparty picker writes the chosen company.

#include "agency/resourcedialogs.h"

class QPushButton;

namespace platform::ui {
class DataGrid;
}

namespace agency {

class frmPersZZ : public frmPersDialog {
  Q_OBJECT

 public:
  explicit frmPersZZ(QWidget* parent = nullptr);

  platform::ui::MaskEdBox* MaskEdBox21;  // AZIENDA
  platform::ui::MaskEdBox* MaskEdBox23;  // SETTORE
  platform::ui::MaskEdBox* MaskEdBox29;  // RETRIBUZIONE
  QPushButton* Command1;                 // the company
  QPushButton* Command7;                 // the category
  QLabel* GridColCaption;
  platform::ui::DataGrid* GridCol;
  platform::db::DataControl* DatCol;

  // Opens the interviews of the card's resource; false when they could not be opened.
  bool openInterviews();
  void setGridEditable(bool editable);

 protected:
  void activated() override;
  void unload() override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Command7_Click();
  bool newInterview();
  QString code() const;
};

// Opens the dialog over the card `card` (a frmPerson1) with the card's editable flag.
void openEmployment(QWidget* card, bool editable);

void registerEmploymentDialog();

}  // namespace agency
