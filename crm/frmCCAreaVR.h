#pragma once
// The contact details and visit constraints dialog "Varie": the less frequent data of one
// contact and the constraints on when it may be visited. The dialog owns no data: its DatF is
// given the caller's recordset, so every change goes into the caller's current contact, which
// the caller saves or discards under its own lock. Opened only by DocDatAreaInfo, registered
// as "Seicentodie" with the Tag "Area Commerciale (Varie)".

#include <QString>
#include <array>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace docdialogs {
class DBList;
}
namespace platform::db {
class DataControl;
}
namespace platform::ui {
class MaskEdBox;
class ToolBands;
}  // namespace platform::ui

namespace crm {

class frmCCAreaVR : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmCCAreaVR(QWidget* parent = nullptr);
  ~frmCCAreaVR() override;

  platform::ui::ToolBands* ActiveBar31;
  platform::db::DataControl* DatF;
  platform::db::DataControl* DatCat;
  QGroupBox* FrameV;                    // " Vincoli "
  platform::ui::MaskEdBox* MaskDal1;    // OPERTIME (its Tag names the column)
  QLineEdit *Text20, *Text21, *Text22;  // CNSTGIORNESCL, CNSTNOPRIMA, CNSTNODOPO
  QLineEdit* Text23;                    // CNSTNOTE
  QLineEdit* Text1;                     // TIPOCAT
  docdialogs::DBList* DBCombo1;         // the categories
  QPushButton* Command2;                // "DEL"
  std::array<QCheckBox*, 4> XC{};       // XC1 to XC4
  QCheckBox *Check1, *Check2;           // XDAACQ, XACQ
  QLineEdit *Text10, *Text11;           // CODICE_AG, REFERENTE
  QLineEdit *Text12, *Text13;           // CODICE_AG1, REFERENTE1
  QLineEdit* Text14;                    // GRUPPO_MRC
  QLineEdit* Text27;                    // TIPANA
  QCheckBox* Check3;                    // ESTERO
  QLineEdit *Text15, *Text16;           // NAZIONE, ISO
  QComboBox* Combo1;                    // LINGUART
  QComboBox* Combo2;                    // PRIORITA
  QCheckBox* Check4;                    // LEGGEP
  platform::ui::MaskEdBox *MaskEdBox1, *MaskEdBox2, *MaskEdBox3;      // DATA, DATACONT, BIRTHDAY
  QLineEdit *Text17, *Text18;                                         // REPARTO, SKYPEZOOM
  platform::ui::MaskEdBox* MaskEdBox4;                                // CODNUM
  QPushButton *Command3, *Command4, *Command5, *Command6, *Command7;  // the lookups
  QLineEdit* OnOff;  // the edit state, "True" or "False"

  // The opening time: checked and written into OPERTIME when it changed; false when refused.
  bool MaskDal1_LostFocus();
  void DBCombo1_Click(int row);
  void Command2_Click();
  // The priority cut to five characters.
  void Combo2_LostFocus();
  void Form_Activate();
  // The country lookup: NAZIONE, ISO, CEE and ESTERO.
  void chooseCountry();
  // The agent lookups into this dialog's contact.
  void chooseAgent(bool second);
  // "Uscita": the dialog hidden, so that its opener goes on and unloads it.
  void cancel() { hide(); }

 protected:
  void activate() override { Form_Activate(); }
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void unload() override;

 private:
  bool activated_ = false;
  int timeLength_ = 5;
};

// Opens the dialog on `recordset` (the caller's current contact): mode 1 the details, mode 2
// the visit constraints; `enabled` makes it editable.
void DocDatAreaInfo(int mode, const platform::db::RecordsetPtr& recordset, bool enabled);

void registerDetailsDialog();

}  // namespace crm
