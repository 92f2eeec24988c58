#pragma once
// The row-search dialog of the open document (pickers/frmSqlA.h gives what the dialogs
// share): one shared instance, not registered, marked "Ricerca" by the row driver, which
// reads `apsql`, the "Flag" tool (filter the rows, or find the first match) and the option
// group after the show.

#include "pickers/frmSqlA.h"

class QRadioButton;

namespace pickers {

class frmSqlABC : public SqlDialog {
  Q_OBJECT
 public:
  explicit frmSqlABC(QWidget* parent = nullptr);

  // The condition text of the last run.
  QString apsql;

  platform::ui::ToolBands* ActiveBar31;
  platform::ui::MaskEdBox* MaskEdBox1;   // article code
  platform::ui::MaskEdBox* MaskEdBox6;   // second code
  platform::ui::MaskEdBox* MaskEdBox66;  // drawing code
  platform::ui::MaskEdBox* MaskEdBox2;   // description
  platform::ui::MaskEdBox* MaskEdBox3;   // unit of measure
  platform::ui::MaskEdBox* MaskEdBox9;   // delivery date from
  platform::ui::MaskEdBox* MaskEdBox10;  // delivery date to
  platform::ui::MaskEdBox* MaskEdBox4;   // variant 1
  platform::ui::MaskEdBox* MaskEdBox5;   // variant 2
  platform::ui::MaskEdBox* MaskEdBox7;   // notes
  platform::ui::MaskEdBox* MaskEdBox8;   // position
  QRadioButton* Option1;                 // executed
  QRadioButton* Option2;                 // not executed
  QRadioButton* Option3;                 // all
  QLabel* Image1;

  // Whether the "Flag" tool is checked (filter mode).
  bool flagChecked() const;
  // The "Flag" tool's click: flips it, empties the fields, enables the five filter fields.
  void ElabFiltroRighe();

 protected:
  bool buildCondition(QString& text) override;
  void forgetAnswer() override { apsql.clear(); }
};

// Date fields of the search dialogs: entering selects the 8 characters; leaving a non-empty
// one checks it (VerifMaskData, year flag off, force on, `year` as the working year or mode)
// and copies a valid date into `to` when given and enabled.
void dateFieldHandling(platform::ui::MaskEdBox* from, platform::ui::MaskEdBox* to,
                       const std::function<int()>& year);

}  // namespace pickers
