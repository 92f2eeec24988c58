#pragma once
// The counterparty window "Anagrafiche Clienti": the company's customers, suppliers or carriers
// (tbClienti, tbFornitori of CLIENTI), one kind per window, fixed by its opener ApriAnagCF
// through the kind table of parties/counterparties.h. A customers window and a suppliers window
// can be open side by side, each under its own FormAperti key.
//
// Tab "Elenco": the list GridCF over DatCF with the seven search boxes (code MaskEdBox11, name
// MaskEdBox12, telephone MaskEdBox9, VAT number MaskEdBox28, tax code MaskEdBox2, referent
// MaskEdBox16, additional code MaskEdBox1). Tab "Scheda": the current record, read without a
// lock ("Scheda (doppio-click)") until a double-click on the tab takes the record lock
// ("Scheda"); going back to the list sets NUOVO, saves and releases it. A record just created
// opens its card in edit mode at once ("Scheda...").
//
// Main toolbar ActiveBarPrc, band "Principale", by id: 0 "Crea", 1 "Cancella", 2 "Ordina",
// 3 "Ricerca", 4 "Stampa", 5 "Busta", 6 "Copia", 7 "Exp. Word", 8 "Exp. Excel", 9 "Exp. Html",
// 13 "Info", 11 "Telefono", 12 "Fax", 10 "Uscita". The card's side toolbars ActiveBar21 (2
// "Altre Sedi", 3 "Scadenzario", 10 "Partitario", 4 "Allegati", 7 "Dati Trasp.", 8 "Email", 9
// "Contratti") and ActiveBar23 (0 "Other", 1 "Documenti Esclusi", 2 "Dati Cont.", 6
// "IntraConai", 5 "Banca", 4 "Listini Gruppi", 3 "Tessere Cliente") act on the current record:
// from the list inside a lock of their own, from the card with the card's edit state.
//
// The window is the caller of the header dialogs for the type codes 50 (customers) and 51
// (suppliers and carriers).

#include <QString>
#include <QStringList>

#include "core/windows/designedwindow.h"
#include "core/windows/listwindow.h"
#include "docdialogs/caller.h"
#include "parties/counterparties.h"
#include "platform/db/fwd.h"

class QCloseEvent;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace core {
class ListCard;
}
namespace platform::ui {
class SSTab;
class Tool;
}  // namespace platform::ui

namespace parties {

class frmClienti : public core::DesignedWindow,
                   public core::ListWindow,
                   public docdialogs::DialogCaller {
  Q_OBJECT

 public:
  explicit frmClienti(QWidget* parent = nullptr);
  ~frmClienti() override;

  platform::ui::ToolBands* ActiveBarPrc;
  platform::ui::ToolBands* ActiveBar21;
  platform::ui::ToolBands* ActiveBar23;
  platform::ui::SSTab* SSTab1;
  platform::db::DataControl* DatCF;
  platform::ui::DataGrid* GridCF;
  // The search boxes of the list.
  platform::ui::MaskEdBox* MaskEdBox11;  // CODICE
  platform::ui::MaskEdBox* MaskEdBox12;  // NOMINATIVO
  platform::ui::MaskEdBox* MaskEdBox9;   // TELEFONO
  platform::ui::MaskEdBox* MaskEdBox28;  // PART_IVA
  platform::ui::MaskEdBox* MaskEdBox2;   // COD_FISC
  platform::ui::MaskEdBox* MaskEdBox16;  // PERS_RIF
  platform::ui::MaskEdBox* MaskEdBox1;   // CODICEPLUS
  // The card.
  QLineEdit* Text1;                      // CODICE (read-only)
  platform::ui::MaskEdBox* MaskEdBox8;   // CODICEPLUS
  QLineEdit* Text27;                     // TIPANA ("Tipologia Anagrafica")
  platform::ui::MaskEdBox* MaskEdBox3;   // ZONA
  platform::ui::MaskEdBox* MaskEdBox4;   // SETTORE ("Categoria")
  platform::ui::MaskEdBox* MaskEdBox6;   // NAZIONE
  platform::ui::MaskEdBox* MaskEdBox7;   // ISO
  platform::ui::MaskEdBox* MaskEdBox13;  // TELEFONO
  platform::ui::MaskEdBox* MaskEdBox14;  // FAX
  platform::ui::MaskEdBox* MaskEdBox15;  // PERS_RIF
  platform::ui::MaskEdBox* MaskEdBox17;  // PART_IVA
  platform::ui::MaskEdBox* MaskEdBox18;  // COD_FISC
  QComboBox* Combo6;                     // LINGUART (coded list 91)
  QPushButton* Command22;                // country picker
  QPushButton* Command10;                // zone picker
  QPushButton* Command11;                // category picker
  QPushButton* Command9;                 // type picker
  QPlainTextEdit* TextNom;               // "Sede legale"
  QPlainTextEdit* TextNom1;              // "Sede amministrativa o altra sede"
  QComboBox* Combo5;                     // the salutations of the envelope (coded list 90)
  QLabel* Label46;                       // "*** b l o c c a t o ***"
  QLabel* Stoplight;

  // The kind: set by the opener (setKind) before the list opens.
  const CounterpartyKind& kind() const { return *kind_; }
  void setKind(const CounterpartyKind& kind);
  // riftb: the table the window edits.
  QString riftb() const;
  // The opener's list statement (StrAdo0 built from the grid's columns, the searched ones and
  // the kind's).
  QString listSql() const;
  // Once shown: the tooltips of the search boxes, the focus on the name search.
  void shown();

  QList<platform::db::DataControl*> dataControls() const override { return {DatCF}; }
  void Form_Activate() override;

  // -1 while the window holds the card's row lock.
  int lockFlag() const;
  // The card tab is shown.
  bool onCard() const;
  // A record is current (the list is on a row and the DatCF Tag is not 0).
  bool hasRecord() const;

  // The list searches (parties/frmClienti_search.cpp).
  void ElabRic(QLineEdit* box, const QString& column);
  void RicercaCF();
  void Ordina();

  // The card (parties/frmClienti_card.cpp).
  void OnOff(int enabled);
  void Semaforo();
  // The edit flag of the card tools: true when the card's caption is exactly CapScheda.
  bool editFlag() const;
  // The card tools: the protocol of the two side toolbars, and the tools themselves.
  void cardToolClick(const QString& tool);
  void SediCF(bool editable);
  void AltriDatiCF(bool editable);
  void IntraConaiCF(bool editable);
  // The name and address dialog on address set `set` ("0" the legal seat, TextNom; empty the
  // own set, TextNom1; "00" a new record's name), then both blocks shown again.
  void NominativoCF(const QString& set);
  void TelefonoCF(const QString& field);
  void freeEnvelope();
  void pick(const QString& lookup);
  // Double-click on the type, zone or category field: message 230, then the code cleared.
  void clearCode(const QString& field);
  void showAddresses();

  // The main toolbar (parties/frmClienti.cpp).
  void NuovaAnag();
  void Busta();
  void exportList(int mode);
  void Info();

  // DialogCaller.
  QWidget* callerForm() override { return this; }
  platform::db::RecordsetPtr headerRecordset() override;
  platform::db::RecordsetPtr rowsRecordset() override { return {}; }
  platform::db::RecordsetPtr paymentTerms() override { return {}; }
  QString cardTabCaption() const override;
  QString callerTag() const override;
  void setRecalculate() override {}
  void checkRecalcTool() override {}
  void returnFocus() override;

  platform::ui::Tool* tool(const QString& name) const;
  platform::ui::Tool* toolById(int id) const;

 protected:
  void unload() override;
  void activate() override { Form_Activate(); }
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildToolbars(class QBoxLayout* layout);
  void buildList(QWidget* tab);
  void buildCard(QWidget* tab);
  void connectSearches();
  void connectCard();
  void toolClick(const QString& tool);
  void cardShown(bool card);
  void listMoved();
  // Runs a card tool on the current record: from the list inside a lock of its own, which is
  // saved and released afterwards; nothing without a current record or when the lock is
  // refused.
  void onRecord(const std::function<void(bool editable)>& run);

  const CounterpartyKind* kind_;
  // The columns of the seven search boxes, in the boxes' order (connectSearches).
  QStringList searchedColumns_;
  core::ListCard* card_ = nullptr;
  bool focused_ = false;
};

// Registers the window's factory "frmClienti" and its opener "ApriAnagCF" (origin, kind "C",
// "F" or "V", main window).
void registerCounterpartyWindow();
// The opener: 0 when the window of that kind was shown, -1 otherwise.
int ApriAnagCF(const QString& kind);

}  // namespace parties
