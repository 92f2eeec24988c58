#pragma once
// The work-centres window "Centri di Lavoro": the company's work centres (tbCC of ARTICOLI),
// each with its unit, up to ten kinds of work with their unit costs, the accounts its labour
// is posted to, a note, a memo, a picture, and per customer a discount or mark-up (tbCCSc).
//
// Tab "Elenco": DatCC, GridCC ("Cod." CODICE, "Centro di Lavoro" DESCRIZION, "U.M."
// UNITA_MIS1) and the searches MaskEdBox25 (by code) and MaskEdBox26 (by description, only
// while the code search is empty). Tab "Scheda": the centre's fields, the frame of the kinds
// of work (five type boxes MaskEdBox5 ... MaskEdBox13 and five cost boxes MaskEdBox6 ...
// MaskEdBox14, two pages chosen by VScroll1) and the customer percentages GridMov over DatMov
// with their toolbar ActiveBar21. The card's row is locked while it is shown (core::ListCard).
//
// Toolbar ActiveBarPrc, band "Principale", by id: 0 "Crea", 1 "Cancella", 2 "Stampa",
// 3 "Immagine", 4 "Note", 5 "Uscita".

#include <QString>

#include "core/windows/designedwindow.h"
#include "core/windows/listwindow.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollBar;

namespace core {
class ListCard;
}
namespace platform::ui {
class SSTab;
}

namespace production {

class frmPrdCC : public core::DesignedWindow, public core::ListWindow {
  Q_OBJECT

 public:
  explicit frmPrdCC(QWidget* parent = nullptr);
  ~frmPrdCC() override;

  platform::ui::ToolBands* ActiveBarPrc;
  platform::ui::SSTab* SSTab1;
  platform::db::DataControl* DatCC;
  platform::ui::DataGrid* GridCC;
  platform::ui::MaskEdBox* MaskEdBox25;  // search by code
  platform::ui::MaskEdBox* MaskEdBox26;  // search by description
  QLineEdit* Text1;                      // CODICE
  platform::ui::MaskEdBox* MaskEdBox1;   // DESCRIZION
  QComboBox* Combo1;                     // UNITA_MIS1
  platform::ui::MaskEdBox* MaskEdBox2;   // PCPART
  platform::ui::MaskEdBox* MaskEdBox3;   // ANALIT
  platform::ui::MaskEdBox* MaskEdBox4;   // CODCENTROC
  platform::ui::MaskEdBox* MaskEdBox15;  // TIPP
  platform::ui::MaskEdBox* MaskEdBox16;  // NOTE
  QGroupBox* Frame1;                     // " Lavorazioni del Centro "
  platform::ui::MaskEdBox* TypeBox[5];   // MaskEdBox5, 7, 9, 11, 13
  platform::ui::MaskEdBox* CostBox[5];   // MaskEdBox6, 8, 10, 12, 14
  QScrollBar* VScroll1;
  QLabel* Label20;    // the page caption (messages 798, 799)
  QGroupBox* Frame2;  // " Sconto-Ricarico Cliente per Centro "
  platform::db::DataControl* DatMov;
  platform::ui::DataGrid* GridMov;
  platform::ui::ToolBands* ActiveBar21;

  QList<platform::db::DataControl*> dataControls() const override { return {DatCC, DatMov}; }
  void Form_Activate() override;

  // -1 while the card's row is locked.
  int lockFlag() const;

  // The tools.
  void Crea();
  void Cancella();
  void Stampa();
  void Immagine();
  void Note();
  void CreaPercentuale();
  void CancellaPercentuale();
  // Binds the kinds-of-work boxes to page 1 (types and costs 1 to 5) or 2 (6 to 10).
  void ElabVScroll2(int page);

 protected:
  void unload() override;
  void activate() override { Form_Activate(); }

 private:
  void buildList(QWidget* tab);
  void buildCard(QWidget* tab);
  void toolClick(const QString& tool);
  void cardShown(bool card);
  void setTool(int id, bool enabled);
  // The centre's percentages re-read (its rows of tbCCSc by SQZ).
  void requeryPercentages();
  // The completeness check of the centre the list is leaving.
  void DatCC_WillMove();
  // Runs a move of the list made by the window itself: no completeness warning meanwhile.
  template <typename F>
  void moving(F work);
  void searchByCode();
  void searchByDescription();

  core::ListCard* card_ = nullptr;
  QString previousCost_;
  bool focused_ = false;
};

// Registers the window's factory under "frmPrdCC" (core::registerForm).
void registerWorkCentresWindow();

}  // namespace production
