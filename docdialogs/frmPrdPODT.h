#pragma once
// The transport data dialog "Dati Trasporto": port terms, transport mode, carrier lines,
// vehicle and driver, packages and weights, delivery times, validity and transport costs of a
// document header, or the transport defaults of a customer or supplier (with its warehouse
// causal, default carrier and vehicle). It edits the caller's record in place; the caller
// saves it. Opened through VisDatiTrasp.

#include <QString>

#include "docdialogs/headerdialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class MaskEdBox;
}

namespace docdialogs {

class DBList;

class frmPrdPODT : public HeaderDialog {
  Q_OBJECT
 public:
  explicit frmPrdPODT(QWidget* parent = nullptr);
  ~frmPrdPODT() override;

  // The carrier mode: the transport-mode list left empty, or on its carrier entry. Carrier
  // lines are emptied when the transport is not by carrier, and editable only when it is.
  void Ddtt();
  // True when the transport mode `text` means a carrier.
  static bool isCarrierMode(const QString& text);

  QComboBox* Combo3 = nullptr;  // PORTO
  QComboBox* Combo4 = nullptr;  // TRASPMEZZ
  QLineEdit* Text9 = nullptr;   // SPEDIZIONE
  QLineEdit* Text14 = nullptr;  // RESA
  QLineEdit* Text10 = nullptr;  // GARANZIA
  QLineEdit* Text7 = nullptr;   // TEMPICONS
  QLineEdit* Text4 = nullptr;   // VALIDITA
  QLineEdit* Text1 = nullptr;   // MEZZOTRASP
  QLineEdit* Text5 = nullptr;   // AUTISTA
  QPushButton* Command14 = nullptr;
  QLineEdit* Text17 = nullptr;  // VETTORE1
  QLineEdit* Text18 = nullptr;  // VETTORE2
  QLineEdit* Text2 = nullptr;   // VETTORE3
  QPushButton* Command9 = nullptr;
  platform::ui::MaskEdBox* MaskEdBox47 = nullptr;  // COSTOORA
  platform::ui::MaskEdBox* MaskEdBox48 = nullptr;  // COSTOTRASF
  platform::ui::MaskEdBox* MaskEdBox65 = nullptr;  // OREMINFATT
  platform::ui::MaskEdBox* MaskEdBox16 = nullptr;  // NUMCOLLI
  platform::ui::MaskEdBox* MaskEdBox20 = nullptr;  // PESO
  platform::ui::MaskEdBox* MaskEdBox27 = nullptr;  // TARA
  platform::ui::MaskEdBox* MaskEdBox1 = nullptr;   // COLLPES
  QCheckBox* Check8 = nullptr;                     // COLLPES1
  DBList* DBCombo5 = nullptr;                      // CODICE_CAUS
  QLineEdit* Text29 = nullptr;                     // CODVETT
  QPushButton* Command20 = nullptr;
  platform::ui::MaskEdBox* MaskEdBox62 = nullptr;  // MEZZOTRASP (counterparties)
  QPushButton* Command21 = nullptr;
  // The date and time stamps of sender and carrier, which no caller uses.
  QPushButton* Command12 = nullptr;
  QPushButton* Command13 = nullptr;
  platform::ui::MaskEdBox* MaskEdBox18 = nullptr;
  platform::ui::MaskEdBox* MaskEdBox21 = nullptr;
  platform::ui::MaskEdBox* MaskEdBox2 = nullptr;
  platform::ui::MaskEdBox* MaskEdBox19 = nullptr;
  platform::ui::MaskEdBox* MaskEdBox17 = nullptr;
  platform::ui::MaskEdBox* MaskEdBox3 = nullptr;
  platform::db::DataControl* DatCaus = nullptr;

 protected:
  void unload() override;

 private:
  void Check8_Click(bool on);
  void DBCombo5_Click();
  void DBCombo5_DblClick();
  void Command9_Click();
  void Command14_Click();
  void Command20_Click();
  void Command21_Click();
  void packagesLeft();
  void packageFieldLeft();
  void weightLeft(platform::ui::MaskEdBox* box);
  void costLeft(platform::ui::MaskEdBox* box);
  // "Auto Colli/Peso" on, changed by the user's typing into a package box: switched off.
  bool switchOffAuto(platform::ui::MaskEdBox* box);
};

// The transport driver: the dialog on the caller's header data control `header` for the type
// code `type`, editable where the caller's `enabled` flag allows.
void VisDatiTrasp(int type, platform::db::DataControl* header, bool enabled);

}  // namespace docdialogs
