#pragma once
// The bank data dialog frmPrdPOBK ("Dati Bancari"): on a document header the customer's bank
// (name, ABI and CAB) and the company's collection bank; on a customer or supplier record the
// bank name, ABI, CAB, CIN, account, IBAN and BIC. The name may be picked from the bank
// directory (frmBanche, when its window is there), the collection bank from the company's
// own accounts. The dialog edits the caller's record in place and reports no change.

#include <QString>

#include "docdialogs/headerdialog.h"
#include "platform/db/fwd.h"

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

namespace docdialogs {

class frmPrdPOBK : public HeaderDialog {
  Q_OBJECT

 public:
  explicit frmPrdPOBK(QWidget* parent = nullptr);
  ~frmPrdPOBK() override;

  // Shows in Text22 the name of the company's bank account numbered as Text4 (empty for 0 or
  // an unknown account).
  void ElabBancInc();

  // The driver's rules before the record is shown: bindings by type, the United States' bank
  // fields, vrf.
  void applyRules(int type, bool enabled);

  void Command7_Click();
  void Command16_Click();

  platform::db::DataControl* DatBanc;    // the company's own bank accounts
  platform::ui::MaskEdBox* MaskEdBox16;  // VAR1, bank name
  platform::ui::MaskEdBox* MaskEdBox9;   // ABI or VAR2
  platform::ui::MaskEdBox* MaskEdBox21;  // CAB or VAR22
  platform::ui::MaskEdBox* MaskEdBox54;  // CIN
  platform::ui::MaskEdBox* MaskEdBox10;  // VAR3, account
  platform::ui::MaskEdBox* MaskEdBox15;  // VAR4, IBAN
  platform::ui::MaskEdBox* MaskEdBox18;  // BIC
  QLineEdit* Text4;                      // BANCAINC
  QLineEdit* Text22;                     // the collection bank's name
  QPushButton* Command16;                // bank directory
  QPushButton* Command7;                 // company collection bank
  QLabel* Label9;                        // "ABI CAB CIN"
  QLabel* Image1;

 private:
  void Form_Initialize();
};

class DialogCaller;

// The driver of the bank dialog on `header`: from a counterparty window (its caller interface)
// or from the accounting dialog (`owner`, no caller), which gets the focus back. 0 when the
// dialog was shown.
int VisDatiBanca(QWidget* owner, DialogCaller* caller, int type,
                 const platform::db::RecordsetPtr& header, bool enabled);

}  // namespace docdialogs
