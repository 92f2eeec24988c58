#pragma once
// The sales agents window "Anagrafiche Agenti": the company's agents (tbAgenti of CLIENTI) with
// their address block, zone, kind of mandate, how their commission is paid and computed, and
// their commission rates by category (tbAgentiCat).
//
// Tab "Elenco": DatAgenti, GridAgenti ("Cod." CODICE_AG, "Nominativo", "Telefono", "Fax") and
// the searches MaskEdBox10 (by name) and MaskEdBox28 (by VAT number). Tab "Scheda": the code,
// the address block TextNom (a double-click edits it), the zone MaskEdBox23 with its picker
// Command10, the option frames, "sull'Utile" Check1 and the rate list GridCat over DatCat with
// its toolbar ActiveBar21 ("Calcola Fatturato", "Categorie", "Cancella"). The card's row is
// locked while it is shown (core::ListCard); the option buttons write into that row, which is
// saved when the card is left.
//
// Toolbar ActiveBarPrc, band "Principale", by id: 0 "Crea", 1 "Cancella", 2 "Ordina Cresc.",
// 3 "Ordina Decresc.", 4 "Stampa", 5 "Uscita", 6 "Note", 7 "Condizioni".

#include <QString>

#include "core/windows/designedwindow.h"
#include "core/windows/listwindow.h"
#include "parties/listcard_fwd.h"
#include "platform/db/fwd.h"

class QCheckBox;
class QCloseEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace parties {

// What the commission run reads once: the agent's terms, its documents of one kind.
struct CommissionTerms;
struct AgentDocuments;

class frmAgenti : public core::DesignedWindow, public core::ListWindow {
  Q_OBJECT

 public:
  explicit frmAgenti(QWidget* parent = nullptr);
  ~frmAgenti() override;

  platform::ui::ToolBands* ActiveBarPrc;
  platform::ui::SSTab* SSTab1;
  platform::db::DataControl* DatAgenti;
  platform::ui::DataGrid* GridAgenti;
  platform::ui::MaskEdBox* MaskEdBox10;  // search by name
  platform::ui::MaskEdBox* MaskEdBox28;  // search by VAT number
  QLineEdit* Text1;                      // CODICE_AG
  QPlainTextEdit* TextNom;               // the address block
  platform::ui::MaskEdBox* MaskEdBox23;  // ZONA
  QPushButton* Command10;                // the zone picker
  QRadioButton* Option1;                 // "sul Fatturato"
  QRadioButton* Option2;                 // "sull'Incassato"
  QRadioButton* Option3;                 // "Categ. Cliente"
  QRadioButton* Option4;                 // "Categ. Articolo"
  QRadioButton* Option5;                 // "Monomandatario"
  QRadioButton* Option6;                 // "Plurimandatario"
  QCheckBox* Check1;                     // DIFFVA "sull'Utile"
  platform::db::DataControl* DatCat;
  platform::ui::DataGrid* GridCat;
  platform::ui::ToolBands* ActiveBar21;
  QLabel* Image1;

  QList<platform::db::DataControl*> dataControls() const override { return {DatAgenti, DatCat}; }
  void Form_Activate() override;

  // -1 while the card's row is locked.
  int lockFlag() const;
  bool onCard() const;

  // The tools.
  void Crea();
  // The agent's turnover and commission over the working year's sales and accompanying
  // invoices less its credit notes, rated by the category of the customer or the article,
  // written into the locked row (message 173 without rates, 174 for a category missing).
  void CalcFatturato();
  // The commission of each of the agent's open items (only those marked paid for an agent
  // paid on collection) into its TOTPROV: a document's commission on its first item only,
  // unpaid items and causals other than invoices, receipts and credit notes 0.
  void CalcProvvPartite();
  // Deletes the current agent with its rates, unless a customer has the agent (message 47);
  // true when deleted.
  bool CancAgente();
  void Condizioni();
  void Note();
  void Ordina(bool ascending);
  void Categorie();
  void CancellaCategoria();
  // The address block dialog on the current agent (set "0", editable on the card).
  void editAddress();
  // The agents' listings ("Stampa"): the list or the card, the agent's documents or open items
  // with their commissions, the agents' customers, the category rates (parties/agentlistings.cpp).
  void Stamp1();

 protected:
  void unload() override;
  void activate() override { Form_Activate(); }
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildCard(QWidget* tab);
  void toolClick(const QString& tool);
  void rateToolClick(const QString& tool);
  void cardShown(bool card);
  void setTool(int id, bool enabled);
  // The option buttons and Check1 from the locked row.
  void Ridis();
  // The agent's rates re-read (its rows of tbAgentiCat by SQZ).
  void requeryRates();
  // The address block written again from the current agent.
  void showAddress();
  // Writes a flag of the locked row unsaved, unless it already holds `value`; false when it
  // held it already or the write failed.
  bool writeFlag(const char* field, bool value);
  // A setting of the current agent.
  bool agentFlag(const char* field) const;
  // The agent's commission on one document (its visible number) of the agent's documents of
  // one kind, read for the run.
  double CalcProvvDoc(const AgentDocuments& docs, const CommissionTerms& terms,
                      const QVariant& document);

  core::ListCard* card_ = nullptr;
  // The connection that holds the agent's row while "Condizioni" shows it from the list.
  platform::db::ConnectionPtr conditionsLock_;
  bool focused_ = false;
};

// Registers the window's factory under "frmAgenti" (core::registerForm) and the agents'
// listings under the opener "Stamp1".
void registerAgentsWindow();
void registerAgentListings();

}  // namespace parties
