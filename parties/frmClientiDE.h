#pragma once
// The dialog "Documenti Esclusi" on one record of its caller, set up by ApriDocEsclusi for one
// of its uses: the withholding amounts of a document (modes 2 and 3), the number and date of
// the invoice a correction refers to (modes 5 and 6), the registration and document numbers
// and dates of a journal row (modes 10 and 11, 11 with its description, balance and run
// flags). The fields edit the caller's record in place; the caller saves it.

#include <QString>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace parties {

class frmClientiDE : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmClientiDE(QWidget* parent = nullptr);
  ~frmClientiDE() override;

  platform::ui::ToolBands* ActiveBar31;
  platform::db::DataControl* DatMov;
  QGroupBox* Frame1;
  QGroupBox* Frame2;
  platform::ui::MaskEdBox* MaskEdBox1;   // TIPOCAUSRIT
  platform::ui::MaskEdBox* MaskEdBox2;   // TIPOCASSA
  platform::ui::MaskEdBox* MaskEdBox19;  // NUMEROFF
  platform::ui::MaskEdBox* MaskEdBox20;  // DATAFF
  platform::ui::MaskEdBox* MaskEdBox90;
  platform::ui::MaskEdBox* MaskEdBox91;
  platform::ui::MaskEdBox* MaskEdBox92;
  platform::ui::MaskEdBox* MaskEdBox93;
  QLineEdit* Text1;    // DESCRIZION
  QLineEdit* vrf;      // the caller's code
  QCheckBox* Check1;   // IMPSALD
  QCheckBox* Check2;   // RUN
  QCheckBox* Check11;  // BLOC
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label5;
  QLabel* Label10;

  // The boxes that follow the edit flag once bound.
  QList<QWidget*> fields() const;
  // The dialog unloads (Esc, "Uscita", the close box).
  void cancel();
};

// Sets the dialog up for `mode` (2, 3, 5, 6, 10, 11) on the current record of `record`, shows
// it modally and unloads it.
void ApriDocEsclusi(frmClientiDE& dialog, int mode, const platform::db::RecordsetPtr& record,
                    bool editable, const QString& callerCode);

}  // namespace parties
