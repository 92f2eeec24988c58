#pragma once
// The resource card "frmPerson1" (caption "Risorsa"): one row of tbAgPers, shown modally by
// the resources window over its own data control, under the FormAperti key "Cinquemiluno".
//
// Read mode: every entry field disabled, the row not locked. Modify mode (the graphical check
// box Check2): the row locked on the card's own connection, DTULTAG and SEND set; leaving it,
// or closing the card, saves and releases the row (never a roll-back). Esc leaves modify mode,
// and in read mode closes the card. A new resource comes locked by the register: Check2 and
// the data control are disabled and the register saves the row when the card closes.
//
// The record tools open the notes, the attachments (area 5001) and the photo chooser; the
// detail tools open the dialogs that edit the rest of the same row through the card's
// recordset.

#include <QString>
#include <QVariant>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform::ui {
class Tool;
}

namespace agency {

class frmPerson1 : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmPerson1(QWidget* parent = nullptr);
  ~frmPerson1() override;

  platform::db::DataControl* DatMov;
  platform::ui::ToolBands* ActiveBarPrc1;  // record tools
  platform::ui::ToolBands* ActiveBarPrc;   // detail dialogs
  QCheckBox* Check2;                       // modify / read
  QLineEdit* Text1;                        // CODICE
  QFrame* Frame1;
  QRadioButton* Option2;                 // "Libera"
  QRadioButton* Option1;                 // "Occupata"
  platform::ui::MaskEdBox* MaskEdBox2;   // RISOCCLIBDT
  QCheckBox* Check11;                    // SEND
  QLineEdit* Text2;                      // DTULTAG
  platform::ui::MaskEdBox* MaskEdBox1;   // MATRICOLA
  platform::ui::MaskEdBox* MaskEdBox9;   // CODAZIENDA
  platform::ui::MaskEdBox* MaskEdBox3;   // COGNOME
  platform::ui::MaskEdBox* MaskEdBox4;   // NOME
  platform::ui::MaskEdBox* MaskEdBox5;   // NATOIL
  platform::ui::MaskEdBox* MaskEdBox6;   // ETA
  platform::ui::MaskEdBox* MaskEdBox7;   // LUOGO
  platform::ui::MaskEdBox* MaskEdBox8;   // PROV
  QLineEdit* Text3;                      // NAZIONE
  QPushButton* Command9;                 // nations lookup
  platform::ui::MaskEdBox* MaskEdBox13;  // COD_FISC
  QComboBox* Combo1;                     // SESSO
  platform::ui::MaskEdBox* MaskEdBox39;  // CODICESTATO
  QLineEdit* Text17;                     // NAZIONALITA
  QComboBox* Combo2;                     // STATOCIVILE
  platform::ui::MaskEdBox* MaskEdBox14;  // RESIDENZA
  platform::ui::MaskEdBox* MaskEdBox17;  // CAPRES
  platform::ui::MaskEdBox* MaskEdBox16;  // LOCALITARES
  platform::ui::MaskEdBox* MaskEdBox15;  // PROVRES
  QPushButton* Command2;                 // town lookup, residence
  platform::ui::MaskEdBox* MaskEdBox18;  // DOMICILIO
  platform::ui::MaskEdBox* MaskEdBox10;  // CAPDOM
  platform::ui::MaskEdBox* MaskEdBox12;  // LOCALITADOM
  platform::ui::MaskEdBox* MaskEdBox11;  // PROVDOM
  QPushButton* Command10;                // town lookup, domicile
  QLineEdit* Text12;                     // TELEFONO
  QLineEdit* Text19;                     // TELEFONO1
  QLineEdit* Text4;                      // TELEFONO2
  QLineEdit* Text14;                     // EMAIL
  QLineEdit* Text13;                     // EMAIL1
  QPushButton* Command5;
  QPushButton* Command6;
  QLabel* Picture1;  // the photo
  QPushButton* Command1;
  QPushButton* Command13;
  QLabel* Image1;
  QLabel* Image2;
  QLabel* Label6;   // "RESIDENZA"
  QLabel* Label10;  // "DOMICILIO"
  QLabel* Label9;   // "Matricola"
  QLabel* Label11;  // "Cod. Azienda"

  // The lock flag of the card's row: -1 while locked (by the register for a new resource).
  int varlock = 0;

  // The mode switch: entering modify mode with Check2 checked, leaving it unchecked.
  void Check2_Click();
  // True in modify mode.
  bool editable() const;
  platform::ui::Tool* recordTool(const QString& name) const;
  platform::ui::Tool* detailTool(const QString& name) const;
  // Closes the card as "Uscita (Esc)" does.
  void cancel() { Uscita(); }
  // Loads the photo of FOTO into Picture1 when its file exists.
  void showPhoto();

 protected:
  void unload() override;
  void activate() override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void connectControls();
  void recordToolClick(const QString& tool);
  void detailToolClick(const QString& tool);
  void Foto();
  void Option2_Click();
  void Option1_Click();
  void MaskEdBox5_Validate();
  void enableFields(bool on);
  void nations();
  void towns(bool residence);
  void dataMoved();
  bool hasRow() const;

  QString commandText_;
  QVariant bookmark_;
  platform::db::ConnectionPtr cn_;
  bool switching_ = false;
};

// Registers the window's factory "frmPerson1".
void registerResourceCard();

}  // namespace agency
