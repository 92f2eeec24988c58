#pragma once
// The call types and causes window: one window class for the two code tables of the call
// centre in the company's CONTRATTI, chosen by the opener through the Tag: "Chiamate-Tipo"
// tbTipo, "Chiamate-Cause" tbCause (columns CODICE, DESCRIZIONE, NOTE).
//
// Tab "Elenco": DatNC, GridNC ("Cod." CODICE, "Descrizione" DESCRIZIONE) and the search box
// MaskEdBox2, emptied whenever it gets the focus and searched in the listed rows when it is
// left. Tab "Scheda": Text1 CODICE, Text2 DESCRIZIONE, Text3 NOTE, the row locked while shown.
// Toolbar ActiveBar21, band "Principale": 0 "Crea", 1 "Cancella", 2 "Stampa" (hidden by the
// opener), 3 "Uscita". A type or cause is deleted without a check of its use.

#include <QString>

#include "core/windows/designedwindow.h"
#include "parties/listcard_fwd.h"

class QLineEdit;

namespace parties {

class frmNCTip : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmNCTip(QWidget* parent = nullptr);
  ~frmNCTip() override;

  platform::ui::ToolBands* ActiveBar21;
  platform::ui::SSTab* SSTab1;
  platform::db::DataControl* DatNC;
  platform::ui::DataGrid* GridNC;
  platform::ui::MaskEdBox* MaskEdBox2;  // search by description
  QLineEdit* Text1;                     // CODICE
  QLineEdit* Text2;                     // DESCRIZIONE
  QLineEdit* Text3;                     // NOTE

  // The table the Tag names: tbCause for a Tag ending with "Cause", else tbTipo.
  QString table() const;
  // -1 while the card's row is locked.
  int lockFlag() const;

  void Crea();
  void Form_Activate();

 protected:
  void unload() override;
  void activate() override { Form_Activate(); }

 private:
  void toolClick(const QString& tool);

  core::ListCard* card_ = nullptr;
};

// Registers the window's factory under "frmNCTip" (core::registerForm).
void registerCallTypesWindow();

}  // namespace parties
