#pragma once
// The search-condition dialog of the customers and suppliers lists (pickers/frmSqlA.h gives
// what the dialogs share). Its Tag is "Clienti" or "Fornitori" (tbFornitori); the caller
// tests the caption after the show. A payment type makes the text begin with the join on the
// payment terms of VARIE and its own WHERE, which the caller appends as it stands.

#include "pickers/frmSqlA.h"

namespace pickers {

class frmSqlC : public SqlDialog {
  Q_OBJECT
 public:
  explicit frmSqlC(QWidget* parent = nullptr);

  platform::ui::ToolBands* ActiveBarPrc;
  platform::ui::MaskEdBox* MaskEdBox2;   // nation
  platform::ui::MaskEdBox* MaskEdBox3;   // zone
  platform::ui::MaskEdBox* MaskEdBox4;   // category
  platform::ui::MaskEdBox* MaskEdBox5;   // currency
  platform::ui::MaskEdBox* MaskEdBox6;   // goods group
  platform::ui::MaskEdBox* MaskEdBox11;  // agent code
  platform::ui::MaskEdBox* MaskEdBox1;   // agent name (shown only)
  platform::ui::MaskEdBox* MaskEdBox7;   // city
  platform::ui::MaskEdBox* MaskEdBox8;   // postcode
  platform::ui::MaskEdBox* MaskEdBox10;  // province
  platform::ui::MaskEdBox* MaskEdBox62;  // vehicle
  platform::ui::MaskEdBox* MaskEdBox9;   // typology
  QComboBox* Combo2;                     // payment type
  QComboBox* Combo1;                     // EU
  QCheckBox* Check1;                     // abroad
  QCheckBox* Check2;                     // blocked
  QCheckBox* Check3;                     // privacy law
  QCheckBox* Check4;                     // "Not"
  QCheckBox* Check5;                     // CONAI
  QCheckBox* Check6;                     // second agent
  QPushButton* Command3;
  QPushButton* Command4;
  QPushButton* Command5;
  QPushButton* Command6;
  QPushButton* Command7;
  QPushButton* Command8;
  QPushButton* Command9;
  QPushButton* Command10;

  void Check6_Click();

 protected:
  bool buildCondition(QString& text) override;
  void forgetAnswer() override;
};

}  // namespace pickers
