#pragma once
// The exchange of resources between the head office and its branches, "Esporta dati ...".
//
// At a branch, "Esporta" towards the head office writes the agency's tables (the resources,
// their six child tables and their 'AG' attachment rows) into a standalone exchange file
// "CONTRATTI.MDF" in the head office's folder VPNSEDE, and copies the documents folder there;
// the exchange file also lists the documents it copied (tbXFile), so that nothing else of the
// folder is ever deleted by the exchange. At the head office, "Aggiorna archivi" reads each
// active branch's exchange file in its PATHDATI (read-only, by its path) and merges its
// resources by CODICE, each resource in one transaction; "Elimina dati" then deletes the files
// the exchange wrote there. No step creates, restores, drops or names a catalog.
//
// A branch's file is outside input: only resources whose code does not carry the head office's
// own suffix (PostCodice) are added or replaced (the others are skipped and logged), and an
// attachment's file name is reduced to its base name and stays inside the documents folder.
//
// Controls: SSTab1 (tabs "Dati ..." and "Risultati"), Option1 "verso la Sede" and Option2
// "verso le Filiali ...", Frame1 with Option3 to Option5 and the dates MaskEdBox1, MaskEdBox2,
// Frame2 " Filiali " with the branch grid GridMail on DatMail, the log Text1, the toolbar
// ActiveBarPrc (toggles "su Vpn", "su E-mail", "Elimina dati", buttons "Esporta", "Annulla").

#include <QString>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QGroupBox;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;

namespace agency {

class frmIESF : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmIESF(QWidget* parent = nullptr);
  ~frmIESF() override;

  QTabWidget* SSTab1;
  QRadioButton* Option1;
  QRadioButton* Option2;
  QGroupBox* Frame1;
  QRadioButton* Option3;
  QRadioButton* Option4;
  QRadioButton* Option5;
  platform::ui::MaskEdBox* MaskEdBox1;
  platform::ui::MaskEdBox* MaskEdBox2;
  QGroupBox* Frame2;
  platform::ui::DataGrid* GridMail;
  platform::db::DataControl* DatMail;
  QPlainTextEdit* Text1;
  platform::ui::ToolBands* ActiveBarPrc;

  // The tool "Annulla": the window closes.
  void cancel() { Uscita(); }
  // The command "Esporta".
  void ElabEsporta();
  // The branch's copy towards the head office's folder `destination`.
  void ExpDatSede(const QString& destination);
  // The head office's merge of the active branches' copies.
  void ImportaFiliali();

 private:
  void toolClick(const QString& tool);
  void log(const QString& line, bool replace = false);
  void showResults();
  void optionChosen();
  // The copy of one branch; false when the merge stops (shown).
  bool importBranch(const platform::db::ConnectionPtr& hq, const QString& folder,
                    const QString& number);
  // Deletes what the exchange wrote into `folder` (the exchange file and the documents it
  // lists); nothing else there.
  void deleteExchange(const QString& folder);
};

// The openers of the agency's tools "Esporta dati" (direction "S" towards the head office, "F"
// towards the branches) and "Aggiorna archivi": area right 8, the database server's computer,
// the window modal over the branch list tbAgEmail.
int ApriEsportaDati(const QString& direction);
int ApriAggArchivi();

// Registers the window "frmIESF" and its two openers.
void registerExchangeWindow();

}  // namespace agency
