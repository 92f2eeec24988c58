#pragma once
// The operators window "Operatori": the company's operators (tbOperat of ARTICOLI), the
// technicians and other staff whose time is booked, with their photo for badges.
//
// Tab "Elenco": DatOper, GridOper ("Codice" CODICE, "Nominativo" NOMINATIVO) and the search
// MaskEdBox6 (a filter of the listed names). Tab "Scheda": the operator's fields and the photo
// box Picture1, always 1800 by 2220 twips, showing a larger photo cut. The card's row is
// locked while it is shown (core::ListCard).
//
// Toolbar ActiveBarPrc, band "Principale", in this order: "Crea" (0), "Cancella" (1), "Foto"
// (5, on the card only), "Stampa" (3), "Uscita" (4); the numbers are the tools' ids.

#include <QString>

#include "core/windows/designedwindow.h"
#include "core/windows/listwindow.h"
#include "parties/listcard_fwd.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace parties {

class frmOper : public core::DesignedWindow, public core::ListWindow {
  Q_OBJECT

 public:
  explicit frmOper(QWidget* parent = nullptr);
  ~frmOper() override;

  platform::ui::ToolBands* ActiveBarPrc;
  platform::ui::SSTab* SSTab1;
  platform::db::DataControl* DatOper;
  platform::ui::DataGrid* GridOper;
  platform::ui::MaskEdBox* MaskEdBox6;  // search by name
  QLineEdit* Text2;                     // CODICE
  platform::ui::MaskEdBox* MaskEdBox3;  // NOMINATIVO
  platform::ui::MaskEdBox* MaskEdBox4;  // REPARTO
  platform::ui::MaskEdBox* MaskEdBox5;  // QUALIFICA
  platform::ui::MaskEdBox* MaskEdBox1;  // COSTUNIT
  platform::ui::MaskEdBox* MaskEdBox2;  // CODICERIS
  platform::ui::MaskEdBox* MaskEdBox7;  // MATRICOLA
  QLabel* Label1;                       // "Codice Risorsa e Matricola"
  QLineEdit* Text1;                     // NOTE
  QCheckBox* Check1;                    // MANDATT
  QLabel* Picture1;                     // the photo

  QList<platform::db::DataControl*> dataControls() const override { return {DatOper}; }
  void Form_Activate() override;

  // -1 while the card's row is locked.
  int lockFlag() const;

  // The tools.
  void Crea();
  void Cancella();
  void Foto();
  void Stampa();

  // The company's picture folder (designed path): PathCondivisa + "DITTA" + the last four
  // characters of PathDitta + "IMMAGINI".
  static QString pictureFolder();

 protected:
  void unload() override;
  void activate() override { Form_Activate(); }

 private:
  void buildCard(QWidget* tab);
  void toolClick(const QString& tool);
  void cardShown(bool card);
  void setTool(int id, bool enabled);
  // Shows the photo of the designed path (an empty photo for a blank path); true when the
  // picture is larger than the box. A file that cannot be loaded throws, the box unchanged.
  bool showPhoto(const QString& path);

  core::ListCard* card_ = nullptr;
  QString previousCost_;
  bool focused_ = false;
};

// Registers the window's factory under "frmOper" (core::registerForm).
void registerOperatorsWindow();

}  // namespace parties
