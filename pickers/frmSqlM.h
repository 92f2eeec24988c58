#pragma once
// The search-condition dialog of the document lists (quotes, customer and supplier orders,
// requests for supplier offers), over the head table tbMov + SpcTB and its rows tbMovv +
// SpcTB (pickers/frmSqlA.h gives what the dialogs share). Registered as "Duecento", so that
// the counterparty pickers write the chosen customer, supplier or agent into it. A
// condition on the counterparty's kind joins the counterparty table by CATALOG.table and
// says so in the caption ("***, " + the table), which the caller puts before the text.

#include <QLineEdit>

#include "pickers/frmSqlA.h"

class QRadioButton;

namespace pickers {

class frmSqlM : public SqlDialog {
  Q_OBJECT
 public:
  explicit frmSqlM(QWidget* parent = nullptr);

  // The table suffix of the document kind (PR, OC, OF, RC).
  QString SpcTB;

  platform::ui::ToolBands* ActiveBarPrc;
  QLineEdit* vrf;                        // the document type code
  QLineEdit* Text1;                      // "1" after a supplier was picked
  QLineEdit* Text2;                      // first agent's code
  QLineEdit* Text22;                     // second agent's code
  QLineEdit* Text3;                      // the picked counterparty's code
  platform::ui::MaskEdBox* MaskEdBox2;   // date from
  platform::ui::MaskEdBox* MaskEdBox4;   // date to
  platform::ui::MaskEdBox* MaskEdBox5;   // article code
  platform::ui::MaskEdBox* MaskEdBox55;  // drawing code
  platform::ui::MaskEdBox* MaskEdBox8;   // first agent's name
  platform::ui::MaskEdBox* MaskEdBox19;  // second agent's name
  platform::ui::MaskEdBox* MaskEdBox3;   // counterparty name
  platform::ui::MaskEdBox* MaskEdBox1;   // free text
  platform::ui::MaskEdBox* MaskEdBox11;  // second variant
  platform::ui::MaskEdBox* MaskEdBox12;  // row description
  platform::ui::MaskEdBox* MaskEdBox7;   // offer or order reference
  platform::ui::MaskEdBox* MaskEdBox13;  // MRN
  platform::ui::MaskEdBox* MaskEdBox9;   // vehicle
  platform::ui::MaskEdBox* MaskEdBox10;  // amount
  platform::ui::MaskEdBox* MaskEdBox6;   // counterparty typology
  QComboBox* Combo1;                     // fulfilment
  QComboBox* Combo5;                     // contract kind
  QComboBox* Combo2;                     // abroad
  QComboBox* Combo3;                     // EU
  platform::db::DataControl* DatGrp;
  platform::db::DataControl* DatSeekMv1;
  DataCombo* DBCombo2;  // goods group
  DataCombo* DBCombo4;  // movement causal
  QRadioButton* Opt6;   // head notes
  QRadioButton* Opt11;  // variants 1-2
  QRadioButton* Opt12;  // reference person
  QRadioButton* Opt15;  // row notes
  QRadioButton* Opt16;  // town
  QRadioButton* Opt13;  // document date
  QRadioButton* Opt7;   // delivery date
  QCheckBox* Check1;    // delivery date on the rows
  QCheckBox* Check2;    // second article code
  QCheckBox* Check3;    // private person or association
  QCheckBox* Check4;    // MRN "Not"
  QCheckBox* Check7;    // physical person
  QPushButton* Cmd31;
  QPushButton* Cmd32;
  QPushButton* Cmd4;
  QPushButton* Cmd44;
  QPushButton* Cmd5;
  QPushButton* Cmd6;
  QPushButton* Command10;
  QLabel* Label1;
  QLabel* Label9;
  QLabel* Image1;

 protected:
  bool buildCondition(QString& text) override;

 private:
  void Form_Initialize();
  void Cmd5_Click();
};

}  // namespace pickers
