#pragma once
// The various data frmCommVR of a job order (kind 3000) or production quote (3001): the
// approvals, the work dates, the planned delivery, the references to a launch, a movement and a
// ticket, the call type, the serial data, the quality references, the operator and free notes,
// edited straight in the job-order window's header record. From it the ticket card opens
// read-only, the serial data go into the serial-number register, and a new delivery date is
// carried to the open rows (the caption then ends with " +++", so that the job order is
// recalculated).

#include <QString>

#include "contracts/frmCContratti.h"
#include "core/windows/designedwindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::db {
class DataControl;
}
namespace platform::ui {
class MaskEdBox;
class ToolBands;
}  // namespace platform::ui

namespace joborders {

class frmComm;

class frmCommVR : public core::DesignedWindow, public contracts::TicketRequestTarget {
  Q_OBJECT

 public:
  explicit frmCommVR(QWidget* parent = nullptr);
  ~frmCommVR() override;

  QCheckBox* Check1;                     // VISTOP
  QCheckBox* Check2;                     // VISTOD
  QCheckBox* Check3;                     // VISTOC
  QLabel* Label1;                        // "Inizio Lavori"
  platform::ui::MaskEdBox* MaskEdBox1;   // DATAINIZLAV
  QLabel* Label2;                        // "Fine Lavori"
  platform::ui::MaskEdBox* MaskEdBox2;   // DATAFINLAV
  platform::ui::MaskEdBox* MaskEdBox23;  // DATACONS
  platform::ui::MaskEdBox* MaskEdBox3;   // RIFLANCIO
  platform::ui::MaskEdBox* MaskEdBox4;   // RIFCOMM
  platform::ui::MaskEdBox* MaskEdBox5;   // RIFCOMMBIS
  platform::ui::MaskEdBox* MaskTickk;    // REQNUM
  QComboBox* DBCombo1;                   // CODICE_TC among the call types
  platform::ui::MaskEdBox* MaskEdBox6;   // MATRICOLA
  platform::ui::MaskEdBox* MaskEdBox7;   // MANUALE
  platform::ui::MaskEdBox* MaskEdBox9;   // ISO1
  platform::ui::MaskEdBox* MaskEdBox10;  // ISO2
  platform::ui::MaskEdBox* MaskEdBox11;  // ISO3
  platform::ui::MaskEdBox* MaskEdBox8;   // OPERATORE
  QLineEdit* Text1;                      // ANNOTAZ
  QLabel* Image1;
  QPushButton* Command1;  // the serial data into the register
  QPushButton* Command2;  // the ticket
  QPushButton* Command8;  // the serial list
  platform::ui::ToolBands* ActiveBar1;
  platform::db::DataControl* DatMov;
  platform::db::DataControl* DatMovv;

  bool prepare(frmComm& caller, const QString& vrf, bool edit);
  bool changed() const;
  void cancel();

  void Command1_Click();
  void Command2_Click();
  // The serial list: the register's chosen row into the order's serial data.
  void Command8_Click();
  void DBCombo1_DblClick();
  // The delivery date left: checked, and carried to the open rows after message 71.
  void MaskEdBox23_Validate();

  // contracts::TicketRequestTarget
  QString ticketRequest() const override;
  void setTicketRequest(const QString& requestNumber) override;
  // No ticket is made from here.
  platform::db::RecordsetPtr ticketSource() override { return nullptr; }

 protected:
  void keyPressEvent(class QKeyEvent* event) override;
  void closeEvent(class QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void unload() override;

 private:
  void toolClick(const QString& tool);
  bool byKey_ = false;
  QString deliveryShown_;
};

// Shows the various data of the job-order window's current record modally; a window that
// carried a delivery date into the rows flags the job order for recalculation.
void VisVarieComm(frmComm& caller, const QString& vrf, bool edit);

}  // namespace joborders
