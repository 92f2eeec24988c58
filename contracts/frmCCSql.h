#pragma once
// The search-conditions dialog of the contracts window ("Ricerche"): the filled fields become
// one condition over the contracts, their service rows and, for the zone, the customers.
// "Run" (F2) leaves in the Tag of the toolbar a two-character mark prefix followed by the
// condition: the first character is "+" when the condition uses service-row columns, the
// second "+" when it uses the customers' zone (the dialog's caption then names the customers'
// table as CATALOG.tbClienti); without a mark there is no prefix. "Uscita" (Esc) closes it
// and leaves nothing. Registered in FormAperti as "Duecento" while it exists; the caller
// opens DatAgenti and hides the zone in its services view.

#include "pickers/frmSqlA.h"

class QButtonGroup;
class QRadioButton;

namespace contracts {

class frmCCSql : public pickers::SqlDialog {
  Q_OBJECT
 public:
  explicit frmCCSql(QWidget* parent = nullptr);

  platform::ui::ToolBands* ActiveBarPrc;
  // " Assistenza in gestione a ... ": owner, reseller, third party; the managing party.
  QRadioButton* Option1;
  QRadioButton* Option2;
  QRadioButton* Option3;
  QLineEdit* Text3;                     // code (default "0")
  platform::ui::MaskEdBox* MaskEdBox3;  // name
  // " Riferimenti di fornitura ... ": producer or reseller, signaller.
  QLineEdit* Text5;
  QLineEdit* Text4;
  QLineEdit* Text2;
  QLineEdit* Text1;
  // " Servizi e Articoli ": code, description, version with "(Not)", serial numbers.
  platform::ui::MaskEdBox* MaskEdBox5;
  platform::ui::MaskEdBox* MaskEdBox6;
  platform::ui::MaskEdBox* MaskEdBox9;
  QCheckBox* Check7;
  platform::ui::MaskEdBox* MaskEdBox13;
  platform::ui::MaskEdBox* MaskEdBox14;
  QComboBox* Combo8;                     // "Stato contratto" (list 3)
  QLineEdit* Text6;                      // "Categoria"
  QLineEdit* Text27;                     // "Tipologia Anagr."
  platform::ui::MaskEdBox* MaskEdBox11;  // registry type notes
  // The date range and the date it applies to.
  platform::ui::MaskEdBox* MaskEdBox92;
  platform::ui::MaskEdBox* MaskEdBox93;
  QRadioButton* Option4;  // "Data Contratto"
  QRadioButton* Option5;  // "Scadenza"
  QRadioButton* Option7;  // "Decorrenza Servizi"
  QRadioButton* Option6;  // "Scadenza Servizi"
  // "Agenti o Agenzie": both lists over DatAgenti (CODICE_AG, NOMINATIVO).
  platform::db::DataControl* DatAgenti;
  pickers::DataCombo* DBComboAg1;
  pickers::DataCombo* DBComboAg2;
  platform::ui::MaskEdBox* MaskEdBox18;  // town
  platform::ui::MaskEdBox* MaskEdBox19;  // province
  QCheckBox* Check1;                     // "Varie Contratti"
  QCheckBox* Check3;                     // "Inviare dati al cliente"
  QCheckBox* Check4;                     // "Inviare news"
  QCheckBox* Check2;                     // "Varie Servizi"
  QCheckBox* Check5;                     // "C/to Vendita"
  QCheckBox* Check6;                     // "In Prova"
  QCheckBox* Check8;                     // "Estero"
  platform::ui::MaskEdBox* MaskEdBox24;  // zone
  platform::ui::MaskEdBox* MaskEdBox2;   // "Nazione"
  QPushButton* Command1;
  QPushButton* Command4;
  QPushButton* Command3;
  QPushButton* Cmd1;
  QPushButton* Cmd2;
  QPushButton* Command13;
  QPushButton* Command22;
  QPushButton* Command5;
  QPushButton* Command6;
  QLabel* Image1;

  // No "gestione" option chosen.
  void clearManagement();
  // The zone field and its picker hidden (the contracts window lists service rows).
  void hideZone();

 protected:
  bool buildCondition(QString& text) override;
  void forgetAnswer() override;

 private:
  QButtonGroup* management_;
  // The agent code of the row of DatAgenti a list's choice stands for; 0 when none.
  qlonglong agentCode(const pickers::DataCombo* combo) const;
};

// Registers the opener "frmCCSql" (the contracts window's search tool).
void registerSearchOpener();

}  // namespace contracts
