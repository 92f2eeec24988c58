#pragma once
// The management dialog "Management" of the commercial area: one of seven bulk operations on
// the list the area window shows, chosen by an option, with the fields that option reads.
// GestMnt (the window's "Gestione") shows it modally; confirming hides it with its Tag still
// "Management", and GestMnt then runs the operation of the chosen option.
//
//   Option1 "Esporta su file esterno (formato Ascii)"      EstrSQL
//   Option2 "Esporta su database esterno (SQL Server)"     ExportDB
//   Option3 "Importa da database (Zumel_ScambioAC.mdf)"    ImportDB
//   Option4 "Esporta su file esterno per mapping apps"     EstrMapApp
//   Option5 "Importa statistiche ..."                      ImportStat
//   Option6 "Importa Clienti (da @/Zumel)"                 ImportCF (customers)
//   Option7 "... Fornitori (da @/Zumel)"                   ImportCF (suppliers)

#include <QString>
#include <array>

#include "core/windows/designedwindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform::ui {
class MaskEdBox;
class ToolBands;
}  // namespace platform::ui

namespace crm {

class frmCCArea;

class frmCCAreaMnt : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmCCAreaMnt(QWidget* parent = nullptr);
  ~frmCCAreaMnt() override;

  platform::ui::ToolBands* ActiveBar31;
  QRadioButton *Option1, *Option2, *Option3, *Option4, *Option5, *Option6, *Option7;
  QComboBox* Combo1;  // "Modulo": 0 fax, 1 e-mail (value list 370)
  QLabel *Label14, *Label2, *Label1, *Label3, *Label4;
  platform::ui::MaskEdBox* MaskEdBox14;  // the note text of the exported contacts
  platform::ui::MaskEdBox* MaskEdBox1;   // "Max x file"
  platform::ui::MaskEdBox* MaskEdBox2;   // "Referente/Agente" (not read: the agent is asked)
  platform::ui::MaskEdBox* MaskEdBox3;   // "Nome Statistica"
  QCheckBox* Check1;                     // "applica query corrente ..."
  QCheckBox* Check2;                     // "solo simulazione"
  QCheckBox* Check3;                     // "forza il pre-carico dei soli nominativi"
  QCheckBox* Check4;                     // "Primo record di intestazione" (mapping)
  QCheckBox* Check5;                     // "Primo record di intestazione" (statistics)
  QLineEdit* Text1;                      // "Percorso del file"
  QPushButton* Command13;                // the file dialog for Text1
  QPushButton* Command1;                 // the route-planning guide
  QPushButton* Command2;                 // the statistics guide
  QLabel* Image1;

  // The options in their order (Option1 first).
  std::array<QRadioButton*, 7> options() const;
  // The chosen option, 1 to 7; 0 when none is chosen.
  int chosen() const;

  // Every field disabled, the boxes emptied.
  void AzzeraOpz();
  // The click of option `option` (1 to 7): AzzeraOpz, then the fields that option reads.
  void Option_Click(int option);
  void Command13_Click();
  void Command1_Click();
  void Command2_Click();
  // "Conferma": the statistics import needs its name; otherwise the dialog hides itself.
  void Conferma();
  // "Uscita" and Esc: the dialog closes without confirming.
  void Uscita();
  void cancel() { Uscita(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // The close box confirms nothing either.
  void closeEvent(QCloseEvent* event) override;
  void unload() override;
};

// The window's "Gestione": the dialog, then the operation the user confirmed.
void GestMnt(frmCCArea& area);

void registerManagementDialog();

}  // namespace crm
