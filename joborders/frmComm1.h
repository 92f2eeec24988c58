#pragma once
// The processing sheet frmComm1 ("Scheda di Lavorazione"): the entry of one labour charge
// (work centre and task type, unit amount and quantity, date and time span, operators, the
// article produced, accounting references, drawing codes, repetition over periods). The sheet
// writes nothing: docdialogs::InsLavCentro creates it by its name "frmComm1", registers it as
// "Tremilaquatt" (where the centre, operator and article pickers find it), shows it and turns
// its fields into labour rows. "Conferma" (F2) hides it with its values; "Uscita" (Esc) leaves
// it with an empty date, so that nothing is written.

#include <QDialog>

#include "docdialogs/processingsheet.h"
#include "pickers/selectionhosts.h"
#include "production/operprodz.h"

class QPushButton;

namespace platform::ui {
class ToolBands;
}

namespace joborders {

class frmComm1 : public QDialog,
                 public docdialogs::ProcessingSheet,
                 public production::OperatorTarget,
                 public pickers::SelectionCaller {
  Q_OBJECT

 public:
  explicit frmComm1(QWidget* parent = nullptr);
  ~frmComm1() override;

  platform::ui::ToolBands* ActiveBar21;
  QLineEdit* Text1;   // the total, shown only
  QLineEdit* Text10;  // article description
  QRadioButton* Option1;
  QRadioButton* Option2;
  QRadioButton* Option10;
  QPushButton* Command4;
  QPushButton* Command3;
  QPushButton* Command1;
  QLabel* Label36;  // the drawing codes' caption
  // The length of the time masks (5, or 8 with AM/PM).
  int LenMaskOra = 5;

  bool periodicityChecked() const override;

  // Unit amount x quantity into Text1 in the price format.
  void CalcTot() override;

  // production::OperatorTarget (mode 1)
  void addOperatorLine(const QString& line) override;
  bool takesUnitCost() const override;
  void setUnitCost(const QVariant& cost) override;
  void setOperator(const QString&, const QString&) override {}

  // pickers::SelectionCaller: the article selection writes into the sheet's named fields.
  QWidget* selectionFields() override { return this; }

  // The commands, as the buttons, the keys and the toolbar run them.
  void Command4_Click();
  void Combo1_Click();
  void Command3_Click();
  void Command1_Click();
  void Periodicita();
  void Conferma();
  void Uscita();
  void cancel() { Uscita(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Form_Initialize();
  void timeLeft();
};

// Registers the factory "frmComm1".
void registerProcessingSheet();

}  // namespace joborders
