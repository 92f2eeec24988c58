#pragma once
// The day detail of a timesheet "frmPersFL1" (FormAperti key "Cinquemilqua"): the current day
// row of the timesheet's month, edited through the timesheet's own recordset: its day number
// (checked against the month and year shown), up to three entry/exit pairs whose minutes give
// the day's ordinary and worked hours, the day's counters and the customer served. Modal,
// editable or read-only as the timesheet is; it closes with "Uscita" or Esc only.

#include <QString>
#include <array>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QCloseEvent;
class QLineEdit;
class QPushButton;

namespace agency {

class frmPersFL;

class frmPersFL1 : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmPersFL1(QWidget* parent = nullptr);

  platform::db::DataControl* DatFLL;
  platform::ui::ToolBands* ActiveBar31;
  platform::ui::MaskEdBox* MaskEdBox5;  // GIORNO
  QLineEdit* Text11;                    // GIORNOEST
  // MaskEdBox1, 2, 3, 4, 6, 7: ENTRATA1, USCITA1, ENTRATA2, USCITA2, ENTRATA3, USCITA3.
  std::array<platform::ui::MaskEdBox*, 6> times{};
  platform::ui::MaskEdBox* MaskEdBox8;   // ORESTD
  platform::ui::MaskEdBox* MaskEdBox9;   // ORELAV
  QLineEdit* Text1;                      // CODICE_CF
  QLineEdit* Text3;                      // the customer's name
  QPushButton* Command2;                 // the customer picker
  platform::ui::MaskEdBox* MaskEdBox55;  // the date check of the day number

  // Set before showing: the timesheet it details and whether it may change the row.
  void setUp(frmPersFL* sheet, bool editable);
  bool editable() const { return editable_; }
  void ElabCalc();
  void ElabCF();
  // Closes the dialog as "Uscita" does.
  void cancel();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void unload() override;

 private:
  bool VerifOra(platform::ui::MaskEdBox* box);
  bool MaskEdBox5_Validate();
  bool hasRow() const;

  frmPersFL* sheet_ = nullptr;
  bool editable_ = false;
  bool closing_ = false;
};

// Opens the day detail on the timesheet's current day row, modally.
void showDayDetail(frmPersFL& sheet);
void registerDayDetailWindow();

}  // namespace agency
