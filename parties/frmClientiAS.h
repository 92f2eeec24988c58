#pragma once
// The panel of a record's child lists, "Altre Sedi": one list-and-card window that its
// openers set up by the window's Tag for
//   "Altre Sedi" / "Altre Sedi+"   the other sites of a customer or supplier (tbSedi + SpcTB
//                                  of CLIENTI), also as the sites picker (pickers::SeekSEDI);
//   "E-mail"                       the e-mail and web addresses of a counterparty or a
//                                  contract (tbEmail + SpcTB), or the whole list;
//   "... Merceologico"             a customer's discounts per goods group (tbListGrp);
//   "Dettaglio Anticipi ..."       the advances of a journal registration (tbTesorAnt + yy);
//   "... Contratti"                the services of a customer's contracts (no card).
//
// Tab "Elenco": DatSedi, GridSedi and the search box MaskEdBox13 (shown by the e-mail and
// group openers). Tab "Scheda": the row's fields, in the sites use MaskEdBox55 NOMINATIVO,
// MaskEdBox56 NOMINATIVOO, MaskEdBox57 INDIRIZZO, MaskEdBox58 CAP, MaskEdBox59 LOCALITA,
// MaskEdBox60 PROVINCIA, Text16 CODICEPLUS, Text18 PERS_RIF, Text21 TELEFONO, MaskEdBox64
// FAX, DBCombo3 CODICE_AG (over DatAgenti) and Text22 TIPANA (shown on request); the e-mail
// opener binds them again. Toolbar ActiveBar21, band "Principale": "Nuova Sede" (0), "Elimina"
// (1), "Stampa" (5), "Email" (3), "Internet" (4), "CliFor" (6), "Uscita" (2).
//
// The card's row is locked by SQZ on the mode's table while the card is shown. "Nuova Sede"
// adds a row (NuovaRigaAS) as designed; as a picker's select tool (caption message 953) it
// confirms: the window hides with its list on the chosen row and its Tag kept (a cancel
// unloads it and the Tag goes); on the contract services ("Details") it shows the row's
// detail.

#include <QString>

#include "core/windows/designedwindow.h"
#include "pickers/seekrecord.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QKeyEvent;

namespace core {
class ListCard;
}
namespace docdialogs {
class DBList;
}

namespace parties {

class frmClientiAS : public core::DesignedWindow, public pickers::SitesPicker {
  Q_OBJECT

 public:
  explicit frmClientiAS(QWidget* parent = nullptr);
  ~frmClientiAS() override;

  // "C" for customers, "F" for suppliers; set by the openers.
  QString SpcTB;

  platform::ui::ToolBands* ActiveBar21_;
  platform::ui::SSTab* SSTab1_;
  platform::db::DataControl* DatSedi_;
  platform::db::DataControl* DatAgenti_;
  platform::ui::DataGrid* GridSedi_;
  platform::ui::MaskEdBox* MaskEdBox13_;  // search
  platform::ui::MaskEdBox* MaskEdBox55_;
  platform::ui::MaskEdBox* MaskEdBox56_;
  platform::ui::MaskEdBox* MaskEdBox57_;
  platform::ui::MaskEdBox* MaskEdBox58_;
  platform::ui::MaskEdBox* MaskEdBox59_;
  platform::ui::MaskEdBox* MaskEdBox60_;
  platform::ui::MaskEdBox* MaskEdBox64_;
  QLineEdit* Text1_;  // the owner's key
  QLineEdit* Text4_;
  QLineEdit* Text16_;
  QLineEdit* Text18_;
  QLineEdit* Text21_;
  QLineEdit* Text22_;  // TIPANA
  QLabel* vrf_;        // the caller's code
  QLabel* Label1_;
  QLabel* Label2_;
  QLabel* Label3_;
  QLabel* Label8_;
  QLabel* Label11_;
  QLabel* Label18_;
  QLabel* Label22_;  // "Tipologia Anagrafica"
  docdialogs::DBList* DBCombo3_;
  QCheckBox* Check16_;
  QCheckBox* Check166_;
  QCheckBox* Check1666_;
  QCheckBox* Check17_;
  QPushButton* Command1_;   // e-mail description picker
  QPushButton* Command5_;   // towns picker
  QPushButton* Command22_;  // type picker

  // pickers::SitesPicker
  QDialog* window() override { return this; }
  platform::db::DataControl* DatSedi() override { return DatSedi_; }
  platform::ui::SSTab* SSTab1() override { return SSTab1_; }
  platform::ui::ToolBands* ActiveBar21() override { return ActiveBar21_; }

  // The toolbar for the tab shown: "Nuova Sede" and "Elimina" follow the card's editability
  // on the list and are off on the card, "Stampa" the other way round, "Uscita" only on the
  // list. The openers run it once for the list before the show.
  void SSTab1_Click(int previousTab);

  // The set-up of the card tool "Altre Sedi" of the counterparty window: registered as
  // "Duecento", Tag "Altre Sedi", the type field shown, the agents listed for customers, the
  // sites of the counterparty `code` of table `owner` (tbClienti: tbSediC, else tbSediF)
  // listed, every field enabled by `editable`. False when a list did not open (reported);
  // the caller shows the window modally when true, and unloads it in any case.
  bool setUpSites(const QString& owner, qlonglong code, bool editable);

  // Binds a card control to `field` of the list (none: unbound and disabled), enabled by
  // `enabled` (SettaDataField).
  void bind(QWidget* control, const QString& field, bool enabled);

  // The e-mail use's password box: MaskEdBox64 shows INTERPASS masked and opened, and what
  // is typed goes into the row sealed (core/session/secrets.h); an older plain value is
  // sealed when its card is entered, so that the row's next save stores it so.
  void usePassword(bool editable);
  // The card's fields that the openers bind or leave unbound.
  QList<QWidget*> cardFields() const;

  // A new row for the window's use (the tool "Nuova Sede" as designed).
  void NuovaRigaAS();
  // The tools by name.
  void toolClick(const QString& tool);
  // The search of MaskEdBox13 over the list (e-mail and group uses).
  void search();
  // The contract row's detail of the current service (the contract-services use).
  void details();
  // A cancel: the window unloads (and its Tag, a picker's mark, goes with it).
  void cancel();

 protected:
  void activate() override;
  void unload() override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  enum class Use { Sites, SitesPicker, Email, Groups, Advances, Contracts, Other };
  Use use() const;
  // The table the card's row is locked and searched in.
  QString table() const;
  bool editable() const;
  void Elimina();
  void Stampa();
  void CliFor();
  void buttonColumn(int column);
  void cellRule(int column, const QVariant& value, bool& cancel);

  void showPassword();
  void cardEntered(bool shown);

  core::ListCard* card_ = nullptr;
  bool password_ = false;
  bool typing_ = false;
};

// Registers the window's factory under "frmClientiAS" (core::registerForm).
void registerSitesWindow();

}  // namespace parties
