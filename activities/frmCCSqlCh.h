#pragma once
// The search-conditions dialog of the service calls window ("Condizioni di Ricerca"): the
// opening or closing date range, outcome, severity, priority, call type and cause, return
// number, description and the company's custom fields of the calls of one year become one
// condition (without the word WHERE), left in the Tag of the toolbar ActiveBarPrc. The caller
// puts the two digits of the year into the Tag of MaskEdBox4 (the columns that the contracts
// share are named with the year's table), its mark into the dialog's Tag, opens DatTipo and
// DatCaus and shows it modally; "Run" (F2) builds the text and hides the dialog, a from-date
// after the to-date gives message 268 and keeps it open; "Uscita" (Esc) closes it and leaves
// neither mark nor text. Registered in FormAperti as "Duecento" while it exists.

#include "docdialogs/customsearch.h"
#include "pickers/frmSqlA.h"

class QRadioButton;

namespace activities {

class frmCCSqlCh : public pickers::SqlDialog {
  Q_OBJECT
 public:
  explicit frmCCSqlCh(QWidget* parent = nullptr);

  platform::ui::ToolBands* ActiveBarPrc;
  platform::ui::MaskEdBox* MaskEdBox4;  // from; its Tag holds the year
  platform::ui::MaskEdBox* MaskEdBox2;  // to
  QRadioButton* Option1;                // "Aperta il": the range on DATA
  QRadioButton* Option2;                // "Chiusa il": the range on DATA1
  QComboBox* Combo5;                    // "Esito" (list 30)
  platform::ui::MaskEdBox* MaskEdBox1;  // "R.M.N."
  QComboBox* Combo2;                    // "Gravità" (list 20)
  QComboBox* Combo4;                    // "Priorità" (list 25)
  platform::db::DataControl* DatTipo;
  platform::db::DataControl* DatCaus;
  pickers::DataCombo* DBCombo2;  // "Tipo Chiamata"
  pickers::DataCombo* DBCombo4;  // "Causa"
  QLineEdit* Text1;              // "Descrizione"
  docdialogs::CustomSearchFields custom;

 protected:
  bool buildCondition(QString& text) override;
};

// Registers the dialog's factory "frmCCSqlCh".
void registerCallSearchDialog();

}  // namespace activities
