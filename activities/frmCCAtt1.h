#pragma once
// The hours detail of an activity report ("Dettaglio ore"): up to three intervention periods
// with their date, start and end times, hours and travel, the costs per hour and per travel,
// the minimum billable hours and a fixed value with the switch that adds them to the report's
// totals, the operator, the call type and cause, the contract category and the references to
// the call, the job order and the ticket. The window edits the activity head itself (DatMov
// shares the activity window's head recordset), so its values are saved or given up with the
// report. A change of the hours or of the switch appends " +++" to the caption once, which the
// activity window reads after the window is hidden; Esc leaves without the mark.

#include <QDialog>
#include <vector>

#include "contracts/frmCContratti.h"
#include "core/values/datefield.h"
#include "platform/db/fwd.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class MaskEdBox;
class ToolBands;
}  // namespace platform::ui

namespace activities {

// The ticket button looks up the ticket of the report's request number; a ticket card making a
// new ticket for this window (caller "602") writes its request number into the report.
class frmCCAtt1 : public QDialog, public contracts::TicketRequestTarget {
  Q_OBJECT

 public:
  explicit frmCCAtt1(QWidget* parent = nullptr);
  ~frmCCAtt1() override;

  platform::db::DataControl* DatMov;
  platform::db::DataControl* DatTipo;
  platform::db::DataControl* DatCaus;
  platform::ui::ToolBands* ActiveBar31;
  platform::ui::MaskEdBox* MaskDt[3];
  platform::ui::MaskEdBox* MaskDal[3];
  platform::ui::MaskEdBox* MaskAl[3];
  platform::ui::MaskEdBox* MaskOre[3];   // MaskEdBox9, MaskEdBox13, MaskEdBox16
  QCheckBox* CheckTrasf[3];              // Check10, Check4, Check3
  platform::ui::MaskEdBox* MaskEdBox47;  // COSTOORA
  platform::ui::MaskEdBox* MaskEdBox48;  // COSTOTRASF
  platform::ui::MaskEdBox* MaskEdBox65;  // OREMINFATT
  platform::ui::MaskEdBox* MaskEdBox1;   // COSTOFIX
  QCheckBox* Check5;                     // CALCTOT
  QLineEdit* MaskEdBox3;                 // OPERATORE
  QComboBox* DBCombo2;                   // CODICETC
  QComboBox* DBCombo4;                   // CODICECC
  QLineEdit* Text9;                      // TIPOF0
  QLineEdit* Text2;                      // RIFCHIAM
  QLineEdit* TextRifCom;                 // RIFCOMM
  QLineEdit* TextRifComAnn;              // RIFCOMMANN
  QCheckBox* CheckEvs;                   // RUNCOMM
  platform::ui::MaskEdBox* MaskTickk;    // REQNUM
  QPushButton* Command10;
  QPushButton* Command2;
  QPushButton* Command3;
  QPushButton* Command1;
  QPushButton* Command13;
  QPushButton* Command4;
  QLabel* Image1;

  // Every input control enabled or not with the activity's edit state.
  void setEditable(bool editable);
  // The call types and causes of CONTRATTI; false after a failure was reported.
  bool openLists();
  // Shows the bound values and the stored times (the first activation).
  void showStored();
  // A period's start or end box was left (n from 0): the times stored, the hours worked out.
  void MaskTime_LostFocus(int n);
  // A period's hours box was left.
  void MaskOre_LostFocus(int n);
  // "Aggiungi Costi Attività" was clicked.
  void Check5_Click();
  // Appends the change mark to the caption, once.
  void markChanged();
  // Leaves the window as Esc does: no change mark.
  void cancel();

  // The ticket card's side: the report's request number, written into its REQNUM; a new
  // ticket takes nothing from the report.
  QString ticketRequest() const override;
  void setTicketRequest(const QString& requestNumber) override;
  platform::db::RecordsetPtr ticketSource() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  platform::db::RecordsetPtr head() const;
  void chooseCode(QComboBox* combo, const char* field);
  bool shown_ = false;
  bool dying_ = false;
  QString hoursBefore_[3];
  std::vector<core::MaskEdBoxField> timeFields_;
};

}  // namespace activities
