#pragma once
// The print dialog of the contracts window ("Stampe"): one of up to thirteen reports and, for
// some of them, a customer reference (producer, distributor or reseller), a category, a state
// and a date range. Options 1 to 10 are the designed reports; 11 to 13 stay "....." and
// disabled until the contracts window configures them from the company's ContrattiPrint file.
// "Anteprima" and "Stampa" confirm (the dialog hides, its Tag kept); "Uscita" and Esc cancel
// (the Tag is emptied). Registered in FormAperti as "Duecento" by its caller, so the pickers
// write the customer (code 607) and the category into it.

#include <QString>

#include "core/windows/designedwindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace contracts {

class frmCCStmp : public core::DesignedWindow {
  Q_OBJECT
 public:
  explicit frmCCStmp(QWidget* parent = nullptr);

  platform::ui::ToolBands* ActiveBar21;
  QRadioButton* Opt[13];                // Opt1 ... Opt13
  platform::ui::MaskEdBox* MaskEdBox1;  // "Dal"
  platform::ui::MaskEdBox* MaskEdBox2;  // "al"
  QLineEdit* Text3;                     // the customer reference's code
  platform::ui::MaskEdBox* MaskEdBox3;  // its name
  QLineEdit* Text6;                     // category
  QComboBox* Combo8;                    // state (list 3)
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;          // the category's caption
  QLabel* Label45;         // the state's caption
  QPushButton* Command3;   // customer picker
  QPushButton* Command13;  // category picker

  // The number (1 to 13) of the option chosen; 0 when none.
  int chosenOption() const;
  // A click on option `option` (2 to 10): the filters that option offers.
  void AttivaCC(int option);
  // "Anteprima" or "Stampa": a range with "Dal" after "al" gives message 268 and the dialog
  // stays; otherwise it hides with its Tag kept.
  void confirm();
  void cancel();

 protected:
  void activate() override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void unload() override;

 private:
  void toolClick(const QString& tool);
};

// The company's ContrattiPrint file (ContrattiPrint-US.ini outside Italy), beside
// ContrattiConfig: a line beginning with "#" is a comment; the first three other lines
// configure options 11, 12 and 13, further lines are ignored. In a line the last "-" splits it:
// the text before it is the option's caption, the text from the second character after it the
// report file (relative to the reports folder), which the option keeps as its tooltip. A line
// without "-" leaves its option as designed; a missing file leaves all three.
QString contrattiPrintPath();
void ElabPrint(frmCCStmp* dialog);
// Option `option` configured from `line` and the 1-based position `k` of a dash in it.
void ElabOptPrint(QRadioButton* option, const QString& line, int k);

// Registers the opener "frmCCStmp" (the contracts window's print tool and exports).
void registerPrintOpener();

}  // namespace contracts
