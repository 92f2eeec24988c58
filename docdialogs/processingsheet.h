#pragma once
// The processing sheet frmComm1 ("Scheda di Lavorazione") as the labour rows see it. The sheet
// is a window of the job-order area, created through the window registry
// (core::createForm("frmComm1")); the QDialog it creates also derives from ProcessingSheet and
// sets every member below to its own control of that name. InsLavCentro prepares the sheet
// through these members, shows it modally and reads the user's choices from them afterwards:
//
//   std::unique_ptr<QDialog> form(core::createForm(QStringLiteral("frmComm1"), owner));
//   auto* sheet = dynamic_cast<docdialogs::ProcessingSheet*>(form.get());
//   sheet->MaskEdBox1->setText(core::session().DataLogin);
//
// "Conferma" hides the sheet with its values kept; "Uscita" unloads it, so that its date box
// reads empty afterwards.

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace platform::db {
class DataControl;
}
namespace platform::ui {
class FlexGrid;
class MaskEdBox;
}  // namespace platform::ui

namespace docdialogs {

class ProcessingSheet {
 public:
  virtual ~ProcessingSheet() = default;

  // The "Periodicità" check tool of the sheet's toolbar is pressed: the rows repeat over
  // MaskEdBox3 periods of the step chosen in Option3..Option9.
  virtual bool periodicityChecked() const = 0;

  // The document header the sheet's pickers read (DatMov shows the caller's header recordset).
  platform::db::DataControl* DatMov = nullptr;
  // The header's mark-up flag RICARSCON, used by the sheet's own price computations.
  int RicarScon = 0;
  // The sheet's picture.
  QLabel* Picture1 = nullptr;

  platform::ui::MaskEdBox* MaskEdBox1 = nullptr;  // date; empty after the user left the sheet
  QLineEdit* Text2 = nullptr;   // work-centre code; its "Tag" the customer's mark-up/discount
  QComboBox* Combo1 = nullptr;  // the centre's processings
  QCheckBox* Check2 = nullptr;  // the processing's name as description
  platform::ui::MaskEdBox* MaskEdBox5 = nullptr;   // description
  platform::ui::MaskEdBox* MaskEdBox6 = nullptr;   // produced article quantity
  QLineEdit* Text6 = nullptr;                      // unit of measure
  QLineEdit* Text9 = nullptr;                      // article code
  QLineEdit* Text11 = nullptr;                     // article number
  platform::ui::MaskEdBox* MaskEdBox2 = nullptr;   // quantity
  platform::ui::MaskEdBox* MaskEdBox4 = nullptr;   // unit amount
  platform::ui::FlexGrid* FGridFA = nullptr;       // operators from row 1, the code in column 0
  QLineEdit* Text7 = nullptr;                      // counter-account
  QLineEdit* Text8 = nullptr;                      // analytic account
  QLineEdit* Text12 = nullptr;                     // cost or revenue centre
  QLineEdit* Text5 = nullptr;                      // print flag
  platform::ui::MaskEdBox* MaskEdBox8 = nullptr;   // position (job orders)
  platform::ui::MaskEdBox* MaskEdBox7 = nullptr;   // text of an extra text row (job orders)
  platform::ui::MaskEdBox* MaskDal1 = nullptr;     // start time, tool-tip "Dalle"
  platform::ui::MaskEdBox* MaskAl1 = nullptr;      // end time, tool-tip "alle"
  platform::ui::MaskEdBox* MaskEdBox36 = nullptr;  // drawing code
  platform::ui::MaskEdBox* MaskEdBox20 = nullptr;  // special code
  platform::ui::MaskEdBox* MaskEdBox21 = nullptr;  // variant code
  QCheckBox* Check3 = nullptr;                     // "Escluso"
  QCheckBox* Check5 = nullptr;                     // "No Evasione"
  platform::ui::MaskEdBox* MaskEdBox3 = nullptr;   // "N° Periodi"
  // The period steps: "Giorno", "Settimana", "Mese", "Bimestre", "Trimestre", "Quadrimestre",
  // "Semestre".
  QRadioButton* Option3 = nullptr;
  QRadioButton* Option4 = nullptr;
  QRadioButton* Option5 = nullptr;
  QRadioButton* Option6 = nullptr;
  QRadioButton* Option7 = nullptr;
  QRadioButton* Option8 = nullptr;
  QRadioButton* Option9 = nullptr;
  QCheckBox* Check1 = nullptr;  // "Fine Mese"
};

}  // namespace docdialogs
