#pragma once
// The two sub-dialogs of the contract card's links band that edit further fields of the
// current contract in place: their DatMov is the contracts window's own recordset, so what
// they change lands in the contract record that the window saves when its lock is released.
//
// - frmCCForn ("Dati Contabili", VisDatiContratto): the invoicing data: the two invoice-to
//   customers with their payment terms, categories, hourly, travel, call and fixed amounts,
//   counter-accounts, goods group, payment terms, currency, country and notes.
// - frmCCForn1 ("Condizioni di fornitura", VisCondContratto): who manages the contract, the
//   supply references, agents, registry type and mailing flags.
//
// Both are registered in FormAperti as "Seicentotre" while open (caller code 603), so the
// pickers write into the contract record through them. Toolbar ActiveBar31: "Stampa" (the
// window's image after message 118) and "Uscita" (Esc); everything else is enabled only while
// the card edits the contract.

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace docdialogs {
class DBList;
}

namespace contracts {

class ContractSubDialog : public core::DesignedWindow {
  Q_OBJECT
 public:
  ContractSubDialog(QWidget* parent, const QString& name, const QString& caption);

  platform::ui::ToolBands* ActiveBar31;
  platform::db::DataControl* DatMov;  // the contracts window's contract
  QLabel* Image1;

  // Every control but the toolbar, the labels, the frames and the picture takes `enabled`.
  void setEditable(bool enabled);
  bool editable() const { return editable_; }
  // The bound fields show the contract's current values again.
  virtual void refresh();
  // "Uscita": the modal showing ends.
  void cancel();
  // The contract of the contracts window `caller`, or nothing.
  static platform::db::RecordsetPtr contractOf(QWidget* caller);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void unload() override;
  // A number box over `field` whose text is checked as a number when it is left (message 223
  // restores the value it had).
  void numberBox(platform::ui::MaskEdBox* box, const QString& field);
  bool onContract() const;
  // The builders of the two dialogs' controls: a control bound to the contract's `field`, a
  // picker button with its picture, a label, a bound check box.
  void bindField(QWidget* control, const char* field);
  QPushButton* pickerButton(QWidget* parent, const char* name, const char* picture,
                            const char* tip = "");
  static QLabel* caption(QWidget* parent, const char* name, const char* text);
  QCheckBox* flagBox(QWidget* parent, const char* name, const char* text, const char* field,
                     const char* tip = "");

 private:
  void toolClick(const QString& tool);
  bool editable_ = true;
  QList<std::pair<platform::ui::MaskEdBox*, QString>> numbers_;
  QHash<QString, QVariant> numberValues_;
};

class frmCCForn : public ContractSubDialog {
  Q_OBJECT
 public:
  explicit frmCCForn(QWidget* parent = nullptr);

  platform::db::DataControl* DatCli;      // customers, for the names of the invoice-to parties
  platform::db::DataControl* DatGrpMr;    // goods groups (CODICE_MRC, TIPO)
  platform::db::DataControl* DatPagam;    // payment terms (CODICE_PAG, TIPO, NUMERO_RATE, SPESE)
  QLineEdit* Text6;                       // CODICE_CFF1
  QLineEdit* Text5;                       // its name
  QLineEdit* Text7;                       // CODICE_CFF2
  QLineEdit* Text8;                       // its name
  QLineEdit* Text9;                       // TIPOF1
  QLineEdit* Text10;                      // TIPOF2
  QLineEdit* Text1;                       // CODICE_CAT
  platform::ui::MaskEdBox* MaskEdBox47;   // COSTOORA
  platform::ui::MaskEdBox* MaskEdBox48;   // COSTOTRASF
  platform::ui::MaskEdBox* MaskEdBox65;   // OREMINFATT
  platform::ui::MaskEdBox* MaskEdBox4;    // COSTOCHIAM
  platform::ui::MaskEdBox* MaskEdBox1;    // OREMINFATT1
  platform::ui::MaskEdBox* MaskEdBox2;    // DESCRMINFAT
  platform::ui::MaskEdBox* MaskEdBox3;    // DESCRFIX
  platform::ui::MaskEdBox* MaskEdBox5;    // COSTOFIX
  platform::ui::MaskEdBox* MaskEdBox25;   // PCPART
  platform::ui::MaskEdBox* MaskEdBox6;    // PCPART1
  docdialogs::DBList* DBCombo5;           // CODICE_MRC
  docdialogs::DBList* DBCombo3;           // CODICE_PAG
  QCheckBox* Check1;                      // INSSUATT
  QCheckBox* Check2;                      // INSSUFATT
  QCheckBox* Check3;                      // INSSUFATT1
  QCheckBox* Check4;                      // INSSUCH
  QCheckBox* Check5;                      // INSDATEORE
  QCheckBox* Check6;                      // STMPTOTCAL
  platform::ui::MaskEdBox* MaskEdBox350;  // VALUTA
  platform::ui::MaskEdBox* MaskEdBox351;  // CAMBIO
  QLineEdit* Text4;                       // NAZIONE
  QCheckBox* Check7;                      // ESTERO
  platform::ui::MaskEdBox* MaskEdBox7;    // NOTE1
  QPushButton* Command2;                  // invoice-to 1 (6031)
  QPushButton* Command3;                  // invoice-to 2 (6032)
  QPushButton* Command13;                 // "Categorie Contratti 1"
  QPushButton* Command4;                  // "Categorie Contratti 2"
  QPushButton* Command7;                  // category of calls
  QPushButton* Command1;                  // counter-account (fixed)
  QPushButton* Command6;                  // counter-account (calls)
  QPushButton* Command5;                  // currency

  // The names of the invoice-to parties; with `which` 1 or 2 that party's payment terms are
  // applied to the contract.
  void ElabClFr(int which);
  // The payment terms of customer code `terms` applied (nothing for 0).
  void ElabClFr1(qlonglong terms);
  void refresh() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void pickInvoiceTo(int which);
  void clearInvoiceTo(int which);
  void DBCombo5_Click();
  void DBCombo3_Click();
};

class frmCCForn1 : public ContractSubDialog {
  Q_OBJECT
 public:
  explicit frmCCForn1(QWidget* parent = nullptr);

  platform::db::DataControl* DatAgenti;  // CODICE_AG, NOMINATIVO
  QCheckBox* Check4;                     // INVDATI
  QCheckBox* Check5;                     // INVNEWS
  QLineEdit* Text27;                     // TIPANA
  platform::ui::MaskEdBox* MaskEdBox11;  // TIPANANOTE
  QRadioButton* Option1;                 // "Proprietario"
  QRadioButton* Option2;                 // "Rivenditore"
  QRadioButton* Option3;                 // "Terzi"
  QLineEdit* Text7;                      // IGCODICE_CF
  platform::ui::MaskEdBox* MaskEdBox6;   // IGNOMIN_CF
  QLineEdit* Text4;                      // CODICE_CFRF1
  platform::ui::MaskEdBox* MaskEdBox1;   // NOMIN_CFRF1
  QLineEdit* Text2;                      // CODICE_CFRF2
  platform::ui::MaskEdBox* MaskEdBox2;   // NOMIN_CFRF2
  docdialogs::DBList* DBComboAg1;        // CODICE_AG
  docdialogs::DBList* DBComboAg2;        // CODICE_AG1
  platform::ui::MaskEdBox* MaskEdBox3;   // NOTERF
  QPushButton* Command22;                // registry type
  QPushButton* Command2;                 // managing party (6003)
  QPushButton* Cmd1;                     // producer, distributor or reseller (603 "C")
  QPushButton* Command1;                 // signaller (603 "F")

  // "In gestione a": 0 owner, 1 reseller, 2 third party; the owner and the reseller leave no
  // managing party.
  void ElabOpt123(int value);
  // The option of INGEST selected, without running ElabOpt123.
  void showManagement();
  void refresh() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void pick(const QString& kind, const QString& code);
  void agentChosen(docdialogs::DBList* list, const QString& column);
  void agentCleared(docdialogs::DBList* list, const QString& column);
  bool showing_ = false;
};

// The links band's "Dati Cont." and "Condizioni": the dialog over the contracts window's
// contract, editable when `editable`.
void VisDatiContratto(QWidget* caller, bool editable);
void VisCondContratto(QWidget* caller, bool editable);

// Registers the openers "VisDatiContratto" and "VisCondContratto".
void registerConditionsOpeners();

}  // namespace contracts
