#pragma once
// The search-conditions dialog of the activity reports' list: state, customer name, agent,
// operator, date range, goods group, article code, description, notes or variants of the rows,
// job-order link, call type and cause and the company's custom fields, turned into one
// condition over the reports of one year (without the word WHERE). The conditions on the rows
// are sub-queries on tbMovv + AnnTb. "Run" (F2) leaves the condition in the Tag of the toolbar
// and hides the dialog; "Uscita" (Esc) closes it without one. Registered as "Duecento" while
// it exists; the caller opens the four lists.

#include "pickers/frmSqlA.h"

class QButtonGroup;
class QRadioButton;

namespace activities {

class frmCCSqlAtt : public pickers::SqlDialog {
  Q_OBJECT
 public:
  explicit frmCCSqlAtt(QWidget* parent = nullptr);

  // The two digits of the year of the tables searched.
  QString AnnTb;

  platform::ui::ToolBands* ActiveBarPrc;
  platform::ui::MaskEdBox* MaskEdBox4;  // date from
  platform::ui::MaskEdBox* MaskEdBox2;  // date to
  QComboBox* Combo1;                    // "Stato"
  platform::db::DataControl* DatGrp;
  pickers::DataCombo* DBCombo2;         // "Gruppo Merc."
  QLineEdit* Text3;                     // the picked customer's code
  platform::ui::MaskEdBox* MaskEdBox3;  // "Nominativo"
  QPushButton* Cmd32;
  platform::ui::MaskEdBox* MaskEdBox10;  // "Operatore"
  platform::ui::MaskEdBox* MaskEdBox6;   // notes or first variant
  QRadioButton* Opt9;                    // "Note"
  QRadioButton* Opt10;                   // "Variante 1-2"
  platform::ui::MaskEdBox* MaskEdBox7;   // "Variante 2"
  platform::ui::MaskEdBox* MaskEdBox5;   // "Codice Articolo"
  QPushButton* Cmd5;
  QCheckBox* Check2;                    // "C.P."
  platform::ui::MaskEdBox* MaskEdBox1;  // "Descrizione"
  platform::db::DataControl* DatAgenti;
  pickers::DataCombo* DBCombo1;  // "Agente"
  QComboBox* Combo5;             // "Evasa su commessa ..."
  QLineEdit* TextRifCom;
  QLineEdit* TextRifComAnn;
  QPushButton* Command13;
  platform::db::DataControl* DatTipo;
  pickers::DataCombo* DBCombo3;  // "Tipo Chiamata"
  platform::db::DataControl* DatCaus;
  pickers::DataCombo* DBCombo4;  // "Causa"
  QLabel* Label7;
  platform::ui::MaskEdBox* MaskEdBox8;  // custom text
  QLabel* Label8;
  platform::ui::MaskEdBox* MaskEdBox9;  // custom number
  QCheckBox *Check7, *Check8, *Check9, *Check10, *Check11, *Check12;

  // The captions of the company's custom fields from its QuoteOrder file.
  void readCustomCaptions();

 protected:
  bool buildCondition(QString& text) override;

 private:
  // The key column's value of the row a list stands on, as a literal; empty when none.
  static QString chosenKey(const pickers::DataCombo* combo, const QString& column);
  QString rowsHolding(const QString& condition) const;
};

// The dialog by its name, for the activity window's "Ricerca" and the callers that name it.
void registerActivitySearchDialog();

}  // namespace activities
