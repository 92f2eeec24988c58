#pragma once
// The customers' loyalty cards "Tessere Cliente" (tbTess of CLIENTI): list and card of the
// cards, the card locked by SQZ while it is shown; the searches by name (MaskEdBox13) and by
// card number (MaskEdBox9); the delete of cards no cash receipt of the working year carries;
// the card list and the points situation; the range download (ElabScarica, code 203).
//
// Opened by ApriTessere: mode 0 the cards of one customer (or all), mode 1 the choice of a card
// for a document (Tag "Seleziona Tessera Cliente", no card tab, "Nuovo" the select tool).
// Toolbar ActiveBar31, band "Principale": "Nuovo" (0), "Cancella" (1), "Scarica" (4),
// "Stampa" (2), "Uscita" (3).

#include <QString>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace platform::ui {
class SSTab;
}

namespace core {
class ListCard;
}

namespace parties {

class frmClientiTS : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmClientiTS(QWidget* parent = nullptr);
  ~frmClientiTS() override;

  // The list's select list (the grid's fields and ", CODICE"), and the read-only switch.
  QString StrAdo0;
  bool OnOff = false;

  platform::ui::ToolBands* ActiveBar31;
  platform::ui::SSTab* SSTab1;
  platform::db::DataControl* DatMov;
  platform::ui::DataGrid* GridMov;
  platform::ui::MaskEdBox* MaskEdBox9;   // search by card number
  platform::ui::MaskEdBox* MaskEdBox13;  // search by name
  platform::ui::MaskEdBox* MaskEdBox1;   // NUMTESS
  platform::ui::MaskEdBox* MaskEdBox2;   // DATA
  platform::ui::MaskEdBox* MaskEdBox3;   // DATADAL
  platform::ui::MaskEdBox* MaskEdBox4;   // DATAAL
  platform::ui::MaskEdBox* MaskEdBox5;   // CODPROM
  platform::ui::MaskEdBox* MaskEdBox6;   // DESCRIZION
  platform::ui::MaskEdBox* MaskEdBox7;   // PUNTITOT
  platform::ui::MaskEdBox* MaskEdBox8;   // PUNTICON
  platform::ui::MaskEdBox* MaskEdBox10;  // CONTRIB
  platform::ui::MaskEdBox* MaskEdBox11;  // ASSNPUNTI
  platform::ui::MaskEdBox* MaskEdBox12;  // ASSNPUNTIOGN
  platform::ui::MaskEdBox* MaskEdBox14;  // TOTPUNTI
  platform::ui::MaskEdBox* MaskEdBox15;  // TOTPUNTIUT
  platform::ui::MaskEdBox* MaskEdBox16;  // TOTPUNTIPR
  platform::ui::MaskEdBox* MaskEdBox17;  // "Punti Disponibili", computed
  QRadioButton* Option1;
  QRadioButton* Option2;
  QRadioButton* Option3;
  QLabel* Label6;

  // The list search of a box on its column (NOMINATIVO, NUMTESS).
  void ElabMask913(QLineEdit* box, const QString& column);
  // "Nuovo": a new card for the customer of the customers window ("Cinquanta"), or in the
  // selection mode the choice of the current card (message 991 for a card not valid on the
  // working date).
  void NuovaTessera();
  void toolClick(const QString& tool);
  // A cancel: the window unloads (Esc, "Uscita", the close box).
  void cancel();
  // The card's fields that follow the edit flag.
  QList<QWidget*> editable() const;

 protected:
  void unload() override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool selecting() const;
  void cardShown(bool shown);
  void available();
  void Cancella();
  void Stampa();
  void usedPoints();

  core::ListCard* card_ = nullptr;
  QString usedBefore_;
  // The used points as the card's row holds them (the box writes what is typed at once).
  QString usedStored_;
};

// Registers the window's factory under "frmClientiTS" (core::registerForm).
void registerLoyaltyCardsWindow();

// The loyalty cards: mode 0 of the customer `owner` is on (null: every card), mode 1 the choice
// of a card for the document `owner` is on (its CODICE_CF and NUMTESS). Shows the window
// modally (registered "Duecentotre") and unloads it.
void ApriTessere(frmClientiTS& window, int mode, const platform::db::RecordsetPtr& owner,
                 bool editable);

}  // namespace parties
