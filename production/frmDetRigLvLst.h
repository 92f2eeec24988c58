#pragma once
// The work-centre progress of one pick-list row, frmDetRigLvLst ("Dettaglio riga ...
// Lavorazione (Lista Prelievo)"): the row's four work centres with the time worked and the
// cost accrued at each, its state flags, job-order reference and markup. The user records
// progress at the selected centre in steps ("+" or "-" a value, costed at the centre's unit
// cost COSTOL1); confirming adds what was recorded to the row and, when asked, to the job
// order's labour row of the same centre, in one transaction. Esc after recording asks before
// the recorded progress is dropped.
//
// The dialog works on the pick-list window's own rows recordset: the opener gives DatMovv
// that recordset positioned on the row, DatCC the company's ARTICOLI catalog and the year box
// the job order's four-digit year (its last two digits name the job order's rows table),
// shows it modally and unloads it afterwards.

#include <QString>
#include <array>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform::db {
class DataControl;
}
namespace platform::ui {
class MaskEdBox;
class ToolBands;
}  // namespace platform::ui

namespace production {

class frmDetRigLvLst : public core::DesignedWindow {
  Q_OBJECT
 public:
  explicit frmDetRigLvLst(QWidget* parent = nullptr);
  ~frmDetRigLvLst() override;

  // One work centre's frame: its code, description, pick button, selecting option, the
  // initial quantity and cost (bound to TEMPOCNSn, COSTOCNSn) and what this dialog added.
  struct Centre {
    QGroupBox* frame = nullptr;
    QLabel* code = nullptr;
    QLabel* description = nullptr;
    QPushButton* pick = nullptr;
    QRadioButton* option = nullptr;
    platform::ui::MaskEdBox* quantity = nullptr;
    platform::ui::MaskEdBox* cost = nullptr;
    QLineEdit* addedQuantity = nullptr;
    QLineEdit* addedCost = nullptr;
    bool recorded = false;  // progress recorded here (the frame's caption is red)
  };

  platform::db::DataControl* DatMovv = nullptr;  // the pick-list window's rows
  platform::db::DataControl* DatCC = nullptr;    // the centre shown (tbCC of ARTICOLI)
  platform::ui::ToolBands* ActiveBar21 = nullptr;
  std::array<Centre, 4> centres;
  platform::ui::MaskEdBox* MaskEdValue = nullptr;  // the progress value
  QRadioButton* OptionPlus = nullptr;
  QRadioButton* OptionMinus = nullptr;
  QPushButton* CmdRecord = nullptr;
  QCheckBox* CheckYear = nullptr;      // caption: the job order's year; ticked while pending
  QCheckBox* CheckJobOrder = nullptr;  // update the job order's labour rows too
  platform::ui::MaskEdBox* MaskEdRifComm = nullptr;
  platform::ui::MaskEdBox* MaskEdRicarico = nullptr;

  // Shows the current row: the options of the centres that are set, the first selected, the
  // added boxes and the value box at 0, the selected centre's description.
  void DisMask();
  // Selects the frame of centre n (1 to 4).
  void selectFrame(int n);
  // The centre button of frame n: centres are filled in order (696), a centre with costs is
  // replaced only after a question (697), then the work-centre lookup writes CODCENTROCn.
  void chooseCentre(int n);
  // The record button: the value added to (or taken from) the selected centre's added
  // quantity, and its cost at the centre's unit cost to the added cost.
  void recordProgress();
  // "Conferma": the recorded progress written (673 when there is none; question 3).
  void confirm();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int selected() const;  // the enabled frame, 0 for none
  void showCentreDescription();
  void applyCentre(int n, const platform::db::ConnectionPtr& cn, const QString& yy);
  void editFields(bool on);
  void onTool(const QString& band, const QString& tool);
};

}  // namespace production
