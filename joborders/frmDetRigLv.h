#pragma once
// The labour-row detail dialog frmDetRigLv ("Dettaglio riga ... Lavorazione"): the current
// labour row of the calling document's rows (job orders "3000", job-order quotes "3001",
// activity reports "602") in full, edited in place through the caller's rows recordset, with
// its operator, its analytic references and, on job orders, the progress of the work: the work
// state (0 "Da Iniziare", 1 "In Esecuzione", 2 "Terminato!") and the time or cost booked
// against the estimate, drawn as two proportional bars (the longer one 5000 twips). A booking
// or a state change marks the caption with " +++", which tells a job-order caller to recompute
// its totals.
//
//   joborders::VisDettRigaLav(*this, QStringLiteral("3000"), editable);

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace docdialogs {
class DialogCaller;
}
namespace platform::db {
class DataControl;
}
namespace platform::ui {
class MaskEdBox;
}

namespace joborders {

class frmDetRigLv : public QDialog {
  Q_OBJECT

 public:
  explicit frmDetRigLv(QWidget* parent = nullptr);
  ~frmDetRigLv() override;

  QString vrf;  // "3000", "3001" or "602"
  platform::db::DataControl* DatMovv;
  platform::db::DataControl* DatOper;
  QLineEdit* TextOper;                // the operator's name
  QLineEdit* TextStima;               // the estimate, shown
  platform::ui::MaskEdBox* MaskCons;  // the actual value ("Consuntivo")
  QLabel* LabelCons;
  platform::ui::MaskEdBox* MaskValore;   // the progress value
  QRadioButton* OptionPiu;               // "+"
  QRadioButton* OptionMeno;              // "-"
  QCheckBox* CheckEnd;                   // "END"
  QPushButton* CommandConf;              // the confirm button
  QComboBox* Combo1;                     // the work state
  QLabel* LabelTime;                     // "T I M E": double-click switches time and cost mode
  QFrame* Shape1;                        // the estimate bar
  QFrame* Shape2;                        // the actual bar
  QPushButton* Command1;                 // operator
  QPushButton* Command2;                 // analytic account
  QPushButton* Command3;                 // cost centre
  platform::ui::MaskEdBox* MaskEdBox1;   // DATACONS
  platform::ui::MaskEdBox* MaskEdBoxSP;  // RIFSP
  QLabel* LabelDs;                       // the drawing codes' caption
  platform::ui::MaskEdBox* MaskEdBox21;  // CODDSVR

  bool timeMode() const;
  // The rows' current row shown again: state, estimate, actual value and bars.
  void DisMask();
  // The operator's name from tbOperat.
  void DisOper();
  void Conferma();      // progress booking
  void Combo1_Click();  // work-state change
  void switchMode();    // the "T I M E" label double-clicked
  // The progress controls enabled as the row's state and the document allow.
  void progressControls();
  // Closes the dialog as F2 and Esc do.
  void cancel();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void mark();
  bool plainDetail() const { return vrf == QLatin1String("602") || vrf == QLatin1String("3001"); }
  bool writePending();
  bool editable_ = true;
  friend void VisDettRigaLav(docdialogs::DialogCaller& caller, const QString& code, bool editable);
};

// Opens the dialog modally on the caller's current row; afterwards, for "3000" and "3001" when
// the row was changed by a booking or a state change, checks the caller's recalculation tool.
void VisDettRigaLav(docdialogs::DialogCaller& caller, const QString& code, bool editable);

// Registers the opener "VisDettRigaLav" (arguments: the document code and the editable flag;
// the caller is the open window of that code).
void registerLabourRowDialog();

}  // namespace joborders
