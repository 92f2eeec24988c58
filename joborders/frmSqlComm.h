#pragma once
// The job-order search dialog frmSqlComm ("Condizioni di ricerca", registered as "Duecento"
// while it is open): the fields of a job order or quote and of its rows that the job-order
// window's "Ricerca" searches its list by. Run (F2) turns the filled fields into one condition
// over the year's header table (rows and instalments through subqueries on the year's tables),
// every typed or picked value a bound parameter (values()), and hides the dialog; Esc closes
// it and the window keeps its list.
//
//   frmComm::RicercaComm() prepares it, shows it and re-reads the list with its condition,
//   the toolbar filters and the chosen order.
//
// The pickers write into the dialog, which they find registered as "Duecento": the customer
// into MaskEdBox13 / MaskEdBox1 (code, name), the agents into Text2 / MaskEdBox8 and Text22 /
// MaskEdBox19, the product into MaskEdBox2 / MaskEdBox26 (code, description), the article of
// a row into MaskEdBox7, the operator through production::OperatorTarget.

#include "pickers/frmSqlA.h"
#include "production/operprodz.h"

class QRadioButton;

namespace joborders {

class frmSqlComm : public pickers::SqlDialog, public production::OperatorTarget {
  Q_OBJECT
 public:
  explicit frmSqlComm(QWidget* parent = nullptr);

  platform::ui::ToolBands* ActiveBarPrc;
  QCheckBox* Check1;  // "Movimenti esclusi ..."
  QComboBox* Combo1;  // state
  QComboBox* Combo2;  // C/CN
  platform::db::DataControl* DatGrp;
  pickers::DataCombo* DBCombo1;  // goods group
  platform::db::DataControl* DatTC;
  pickers::DataCombo* DBCombo2;          // call type
  platform::ui::MaskEdBox* MaskEdBox2;   // product code
  platform::ui::MaskEdBox* MaskEdBox26;  // product description
  QPushButton* Cmd5;                     // product picker
  platform::ui::MaskEdBox* MaskEdBox4;   // customer's order reference
  platform::ui::MaskEdBox* MaskEdBox5;   // our quote reference
  platform::ui::MaskEdBox* MaskEdBox7;   // article code of a row
  QPushButton* Cmd7;                     // article picker
  QRadioButton* Option1;                 // row text: description
  QRadioButton* Option2;                 // notes
  QRadioButton* Option3;                 // variant
  platform::ui::MaskEdBox* MaskEdBox6;   // row text
  platform::ui::MaskEdBox* MaskEdBox9;   // second variant
  platform::ui::MaskEdBox* MaskEdBox10;  // SCHEMA1
  platform::ui::MaskEdBox* MaskEdBox11;  // SCHEMA2
  platform::ui::MaskEdBox* MaskEdBox12;  // CODDES
  QPushButton* Cmd8;                     // coded-list picker
  platform::ui::MaskEdBox* MaskEdBox14;  // MANUALE
  platform::ui::MaskEdBox* MaskEdBox15;  // ISO1
  platform::ui::MaskEdBox* MaskEdBox16;  // ISO2
  platform::ui::MaskEdBox* MaskEdBox17;  // ISO3
  platform::ui::MaskEdBox* MaskEdBox1;   // customer's name
  platform::ui::MaskEdBox* MaskEdBox13;  // customer's code
  QCheckBox* Check2;                     // "Destinazione"
  QPushButton* Cmd32;                    // customer picker
  platform::ui::MaskEdBox* MaskEdBox88;  // operator's name
  QLineEdit* Text1;                      // operator's code
  QPushButton* Cmd6;                     // operator picker
  platform::ui::MaskEdBox* MaskEdBox20;  // date from
  platform::ui::MaskEdBox* MaskEdBox21;  // date to
  QRadioButton* Option4;                 // delivery
  QRadioButton* Option5;                 // work start
  QRadioButton* Option6;                 // work end
  QRadioButton* Option7;                 // instalments' due dates
  platform::ui::MaskEdBox* MaskEdBox22;  // MATRICOLA
  platform::db::DataControl* DatNaz;
  pickers::DataCombo* DBCombo3;  // nation
  platform::db::DataControl* DatZone;
  pickers::DataCombo* DBCombo4;          // zone
  platform::ui::MaskEdBox* MaskEdBox23;  // town
  platform::ui::MaskEdBox* MaskEdBox24;  // province
  platform::ui::MaskEdBox* MaskEdBox8;   // first agent's name
  QLineEdit* Text2;                      // first agent's code
  QPushButton* Cmd44;                    // first agent picker
  platform::ui::MaskEdBox* MaskEdBox19;  // second agent's name
  QLineEdit* Text22;                     // second agent's code
  QPushButton* Cmd45;                    // second agent picker
  QRadioButton* Option8;                 // order by number
  QRadioButton* Option9;                 // order by delivery date
  QLineEdit* TBComm;                     // hidden: the year's rows table

  // production::OperatorTarget: the operator picker's choice (mode 3) into Text1 and
  // MaskEdBox88; the dialog has no operator list.
  void addOperatorLine(const QString&) override {}
  bool takesUnitCost() const override { return false; }
  void setUnitCost(const QVariant&) override {}
  void CalcTot() override {}
  void setOperator(const QString& code, const QString& name) override;

  // The values bound to the "?" of the condition text, in order.
  const QVariantList& values() const { return values_; }

 protected:
  bool buildCondition(QString& text) override;

 private:
  // Job orders some row of which meets `condition`.
  pickers::sqlcond::Bound rowsHolding(const pickers::sqlcond::Bound& condition) const;
  void Cmd32_Click();
  void Cmd5_Click();
  void Cmd7_Click();
  QVariantList values_;
};

// The company's captions (CampiComm) on the dialog's labels, where not empty; "Elenco ..."
// takes `codedListCaption` (the tooltip of the window's coded-list button) when not empty.
void applySearchCaptions(frmSqlComm& dialog, const QString& codedListCaption);

void registerJobOrderSearchDialog();

}  // namespace joborders
