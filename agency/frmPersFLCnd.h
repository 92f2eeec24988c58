#pragma once
// The year's working conditions "frmPersFLCnd": the standard week (two entry/exit pairs for
// each weekday, Monday to Sunday) with the hours it gives per day and per week, the holidays,
// the hourly pay and contributions and the fixed-cost contract, on the one row of the year's
// conditions table. The timesheets copy them into every new head and day. Opened modally by
// GestPersFLCnd, editable or read-only for its whole life; the year tool shows another
// year's conditions.

#include <QList>
#include <QString>
#include <array>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QCheckBox;
class QLineEdit;

namespace agency {

class frmPersFLCnd : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmPersFLCnd(QWidget* parent = nullptr);

  platform::db::DataControl* DatFLC;
  platform::ui::ToolBands* ActiveBar31;
  // MaskEdBox1 .. MaskEdBox28: weekday by weekday ENTRATA1d, USCITA1d, ENTRATA2d, USCITA2d.
  std::array<platform::ui::MaskEdBox*, 28> times{};
  // MaskEdBox29 .. MaskEdBox35: FERIEANNOPREC, FERIEANNO, RETRIBORASTD, RETRIBORASTR,
  // CONTRIB1, CONTRIB2, CONTRATTOIMP.
  QList<platform::ui::MaskEdBox*> amounts;
  QCheckBox* Check1;  // CONTRATTO
  QCheckBox* Check2;  // RATEO
  // Text1 .. Text7: the hours of Monday .. Sunday; Text8: the week's total.
  std::array<QLineEdit*, 7> dayHours{};
  QLineEdit* Text8;

  // The column of the time box `index` (0 .. 27): "ENTRATA11" .. "USCITA27".
  static QString timeColumn(int index);
  // Sets every control's enabled state from the edit flag (fixed at opening).
  void setEditable(bool editable);
  bool editable() const { return editable_; }
  // Shows the row's times and recomputes the hours of the days and of the week.
  void ElabCalc();
  // Closes the dialog as "Uscita" does.
  void cancel() { Uscita(); }

 protected:
  void activate() override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool VerifOra(platform::ui::MaskEdBox* box);
  void showTimes();
  void yearChanged();
  bool hasRow() const;
  QChar separator() const;

  bool editable_ = false;
};

// The opener "GestPersFLCnd" (edit flag) and the window's factory.
int GestPersFLCnd(bool editable);
void registerConditionsWindow();

}  // namespace agency
