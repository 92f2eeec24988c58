#pragma once
// The row detail dialog frmDetRig ("Dettaglio riga") over the current row of a document
// window's rows (orders and quotes, job orders, activity reports): every stored field of the
// row, with its prices, quantities, VAT, weights, accounting and reference data corrected in
// place. Its data control DatMovv shows the caller's rows recordset itself, so whatever the
// user changes is in the caller's row when the dialog closes.
//
// A changed value marks the caption with a single trailing "+"; the numeric boxes recalculate
// the row (CalcTot) as the user leaves them, by the multiplying-factor mode NoFatMlt of the
// company. The driver VisDettRiga adapts the dialog to the kind of document and shows it.
//
//   QString code = QStringLiteral("6");
//   bool editable = true;
//   docdialogs::VisDettRiga(*this, code, DatMovv, editable);

#include <QString>
#include <functional>
#include <vector>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QWidget;

namespace platform::db {
class DataControl;
}
namespace platform::ui {
class MaskEdBox;
class ToolBands;
}  // namespace platform::ui

namespace docdialogs {

class DialogCaller;

class frmDetRig : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmDetRig(QWidget* parent = nullptr);
  ~frmDetRig() override;

  // The margin of the row: Text4 the net unit price less the purchase price, Text5 that
  // margin in percent of the net price; the article's number in Label10's tool-tip and, with
  // the weights shown (NoFatMlt 0), the gross weight in MaskEdBox10.
  void CalcTot1();
  // 15000 twips wide while "Accounting" is checked, else (and always with `narrow`, which
  // unchecks it) 8100 twips; centred across the screen when the width changes.
  void SettaDim(bool narrow);
  // Recalculates the row after a change (modes: 0 formula, 1 VAT rate, 2 factors, 3 price
  // multiplier, 4 net unit price, 5 quantity).
  void CalcTot(int mode);

  // The calling window (its header and its rows' window), set by the driver.
  void setCaller(DialogCaller* caller) { caller_ = caller; }
  DialogCaller* caller() const { return caller_; }
  // The type code in `vrf` (602 counts as written there).
  int typeCode() const;
  // The row's work state STATOLAV in MaskEdBox8 (with Label8) instead of the factor: the box
  // is bound to the state as text, enabled by `editable`, and takes no part in the row's
  // recalculation.
  void showRowState(bool editable);
  // Ends the show as "Uscita" does.
  void cancel();
  // The driver's unloading (closes the window when it is still open).
  void unloadDialog();
  // Runs the handlers of the box being edited, as leaving it would: its check, its mark and
  // its recalculation. The ways out call it before the dialog goes.
  void commitEditing();

  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();
  void Command5_Click();
  void Check1_Click();
  void Check3_Click();
  void Check3_LostFocus();
  void Check4_Click();
  void HScroll1_Change();

  platform::db::DataControl* DatMovv;
  platform::ui::ToolBands* ActiveBarPrc;
  QLineEdit* vrf;
  QLineEdit* vrf1;
  QLabel* Label10;                        // CODICE
  QLabel* Label11;                        // DESCRIZION
  QLabel* Label1;                         // "Aggio"
  QLabel* Label9;                         // "Acquisto Unit."
  QLabel* Label4;                         // drawing codes
  QLabel* Label18;                        // factors or weights
  QLabel* Label21;                        // CONAI quantity and contribution
  QLabel* Label30;                        // CONAI total
  QLineEdit* Text1;                       // ALIQCOD
  platform::ui::MaskEdBox* MaskEdBox39;   // CODICE_IVA
  platform::ui::MaskEdBox* MaskEdBox3;    // PERC_IND
  platform::ui::MaskEdBox* MaskEdBox41;   // UNITA_MIS1
  platform::ui::MaskEdBox* MaskEdBox5;    // QUANTITA
  platform::ui::MaskEdBox* MaskEdBox16;   // COLLPES
  platform::ui::MaskEdBox* MaskEdBox8;    // FATMLT1 (PESONETTO)
  platform::ui::MaskEdBox* MaskEdBox9;    // FATMLT2 (TARA)
  platform::ui::MaskEdBox* MaskEdBox10;   // FATMLT3 (gross weight)
  platform::ui::MaskEdBox* MaskEdBox42;   // VALUTA
  platform::ui::MaskEdBox* MaskEdBox37;   // PREZZ_SCONT
  platform::ui::MaskEdBox* MaskEdBox38;   // PREZZ_VEND
  platform::ui::MaskEdBox* MaskEdBox40;   // PREZZ_IVATO
  platform::ui::MaskEdBox* MaskEdBox4;    // PREZZ_SCRC
  platform::ui::MaskEdBox* MaskEdBox11;   // PREZZ_ORIG
  QLineEdit* Text4;                       // margin
  QLineEdit* Text5;                       // margin %
  platform::ui::MaskEdBox* MaskEdBox43;   // PCPART
  platform::ui::MaskEdBox* MaskEdBox114;  // (NOMENCL)
  platform::ui::MaskEdBox* MaskEdBox44;   // LISTT
  platform::ui::MaskEdBox* MaskEdBox45;   // TIPP
  platform::ui::MaskEdBox* MaskEdBox1;    // VAR
  platform::ui::MaskEdBox* MaskEdBox7;    // VAR1
  platform::ui::MaskEdBox* MaskEdBox12;   // CODICE1
  platform::ui::MaskEdBox* MaskEdBox36;   // CODDS
  platform::ui::MaskEdBox* MaskEdBox20;   // CODDSSP
  platform::ui::MaskEdBox* MaskEdBox21;   // CODDSVR
  platform::ui::MaskEdBox* MaskEdBox2;    // NOTE
  platform::ui::MaskEdBox* MaskEdBox6;    // (DATACONS)
  platform::ui::MaskEdBox* MaskEdBox17;   // (SQZART)
  platform::ui::MaskEdBox* MaskEdBox18;   // (NOTE1)
  platform::ui::MaskEdBox* MaskEdBox19;   // (NOTE2)
  platform::ui::MaskEdBox* MaskEdBox22;   // (RMA)
  platform::ui::MaskEdBox* MaskEdBox13;   // (QUANTITACONAI)
  platform::ui::MaskEdBox* MaskEdBox14;   // (CONTRIBCONAI)
  platform::ui::MaskEdBox* MaskEdBox15;   // (PREZZ_CONAI)
  QLineEdit* Text2;                       // CODICE_CF
  QLineEdit* Text3;                       // CODICE_CAT
  QLineEdit* Text6;                       // RIFOCF, locked
  QComboBox* Combo3;                      // (ACTN)
  QCheckBox* Check1;                      // ESCL (DIST)
  QCheckBox* Check2;                      // NOPROV
  QCheckBox* Check3;                      // OMAG
  QCheckBox* Check4;                      // (CARPROD or FI)
  QCheckBox* Check5;                      // NOFATT
  QCheckBox* Check6;                      // (SENDD)
  QScrollBar* HScroll1;
  QPushButton* Command1;  // supplier price list
  QPushButton* Command2;  // category
  QPushButton* Command3;  // counter-account
  QPushButton* Command4;  // first variant
  QPushButton* Command5;  // second variant

 protected:
  void unload() override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // A numeric box's rule: the value put back when the check refuses the text, what leaving it
  // recalculates, and whether a change marks the caption.
  struct NumberRule {
    platform::ui::MaskEdBox* box;
    double fallback;
    std::function<void()> lostFocus;
    bool mark = true;
  };
  void Form_Initialize();
  void buildNumberRules();
  // The check of a numeric box (Validate) and, when its value changed, its recalculation
  // (LostFocus).
  // False when the box keeps the focus.
  bool leaveNumberBox(const NumberRule& rule);
  void MaskEdBox6_Validate();
  void upperCaseBox(platform::ui::MaskEdBox* box);
  void MaskEdBox43_Validate();
  void MaskEdBox114_Validate();
  void onTool(const QString& band, const QString& tool);
  // Commits the box being edited and leaves by hiding or unloading.
  void leaveDialog(bool unloadIt);
  void markChanged();
  bool onRow() const;

  DialogCaller* caller_ = nullptr;
  std::vector<NumberRule> numberRules_;
  bool closingFromCode_ = false;
  bool stateShown_ = false;  // MaskEdBox8 holds the row's state, not its factor
  // The values of Check1 and Check3 as last shown or clicked: a click that changes nothing is
  // no change.
  bool check1Was_ = false;
  bool check3Was_ = false;
};

// The row detail dialog on the current row of the caller's rows data control `rows`: `code`
// is the caller's document type as text ("5", "6", "7", "4000", "3000", "3001", "602");
// `editable` becomes False for a row already fulfilled. Without a current row: message 5 and
// no dialog.
void VisDettRiga(DialogCaller& caller, QString& code, platform::db::DataControl* rows,
                 bool& editable);

}  // namespace docdialogs
