#pragma once
// The ticket card "frmTickets_Ana" (caption "Ticket"): one ticket of tbTickets (CONTRATTI)
// with every field, shown modally under the FormAperti key "Ottocentouno" by its one opener
// Tickets_Mngmt_Tck, from the register ("Apre", the double-click, "Nuovo").
//
// The card is read-only until "Modifica" locks the ticket (BlockRdAdoTB on a connection of
// the card's own); "Modifica" again, or closing the card, saves and releases it. A ticket
// just created (mode 2) opens editable without the lock: what is typed there is saved when
// the card closes, and before the first "Modifica" takes the lock (which re-reads the row).
// A ticket another workstation holds stays read-only, and the box names the holder.
//
// The customer block shows the master data of CODICE_CF (DatCF on tbClienti of CLIENTI), the
// stoplight the customer's suspension and the ticket's state, priority and expected time.

#include <QString>
#include <QVariant>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace platform::db {
class DataControl;
}
namespace platform::ui {
class MaskEdBox;
class ToolBands;
}  // namespace platform::ui

namespace tickets {

class frmTickets_Ana : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmTickets_Ana(QWidget* parent = nullptr);
  ~frmTickets_Ana() override;

  // The customer columns the card reads.
  static QString customerColumns();

  QString StrAdo0;
  // The ticket may have changed here: the caller's list row is refreshed afterwards.
  bool ModMod = false;
  // The opening mode (1 show, 2 just created).
  int mode = 1;

  platform::ui::ToolBands* ActiveBar21 = nullptr;
  platform::db::DataControl* DatMov = nullptr;   // the ticket
  platform::db::DataControl* DatCF = nullptr;    // its customer
  platform::db::DataControl* DatOper = nullptr;  // the operators
  platform::db::DataControl* DatTes = nullptr;   // the loyalty cards

  // " Riferimenti Ticket ".
  platform::ui::MaskEdBox* MaskEdBox1 = nullptr;  // DATA
  platform::ui::MaskEdBox* MaskEdBox2 = nullptr;  // DATA1RISP
  platform::ui::MaskEdBox* MaskEdBox3 = nullptr;  // DATAULTAG
  platform::ui::MaskEdBox* MaskEdBox4 = nullptr;  // DATACHIUS
  platform::ui::MaskEdBox* MaskEdBox5 = nullptr;  // DATASCAD
  QLineEdit* Text1 = nullptr;                     // REQNUM
  // The requester and the customer.
  QLineEdit* Text6 = nullptr;         // CODICE_CF
  QPlainTextEdit* TextNom = nullptr;  // the customer block
  QLineEdit* Text2 = nullptr;         // PERS_RIF
  QLineEdit* Text3 = nullptr;         // EMAIL
  QLineEdit* Text4 = nullptr;         // TELEFONO
  QLineEdit* Text5 = nullptr;         // CELL
  QLineEdit* MaskEdBox9 = nullptr;    // loyalty card number
  QPushButton* Command1 = nullptr;    // customer picker
  QPushButton* Command2 = nullptr;    // new customer
  // " Classificazione ".
  QLineEdit* Text7 = nullptr;  // TIPOLOG
  QLineEdit* Text8 = nullptr;  // CATEG1
  QLineEdit* Text9 = nullptr;  // CATEG2
  QPushButton* Command3 = nullptr;
  QPushButton* Command4 = nullptr;
  QPushButton* Command5 = nullptr;
  // " Stato, Priorità, Previsto, ... ".
  QGroupBox* Frame3 = nullptr;
  QComboBox* Combo1 = nullptr;       // STATO
  QComboBox* Combo2 = nullptr;       // PRIORITA
  QComboBox* Combo3 = nullptr;       // PREVISTO
  QComboBox* Combo4 = nullptr;       // SOURCE
  QComboBox* DBComboAg1 = nullptr;   // "Assegnato a": NOMIN_AG
  QLineEdit* Text10 = nullptr;       // CODICE_CFF
  QLineEdit* Text11 = nullptr;       // NOTA_RICH
  QLineEdit* Text12 = nullptr;       // NOTA_RISP
  QPlainTextEdit* Text13 = nullptr;  // NOTE_VARIE
  QLabel* Stoplight = nullptr;
  // " Visti ... ".
  QGroupBox* Frame5 = nullptr;
  QCheckBox* Check1 = nullptr;  // APPROVATO
  QCheckBox* Check3 = nullptr;  // RINVIATO
  QCheckBox* Check2 = nullptr;  // RIGETTATO
  QCheckBox* Check5 = nullptr;  // CHIUSO
  QCheckBox* Check6 = nullptr;  // FATTURATO
  QCheckBox* Check7 = nullptr;  // MANDATT
  // " Materiali e lavorazioni ".
  QLineEdit* Text14 = nullptr;      // CODICE_CT
  QLineEdit* Text15 = nullptr;      // CODICE_CH
  QLineEdit* Text16 = nullptr;      // ANNO_CH
  QLineEdit* Text17 = nullptr;      // TOTAL_CH
  QLineEdit* Text18 = nullptr;      // CODICE_AT
  QLineEdit* Text19 = nullptr;      // ANNO_AT
  QLineEdit* Text20 = nullptr;      // TOTAL_AT
  QLineEdit* Text21 = nullptr;      // CODICE_JO
  QLineEdit* Text22 = nullptr;      // ANNO_JO
  QLineEdit* Text23 = nullptr;      // TOTAL_JO
  QLineEdit* Text24 = nullptr;      // the total
  QPushButton* Command6 = nullptr;  // contract picker
  QPushButton* Command7 = nullptr;  // the service call
  QPushButton* Command8 = nullptr;  // the activity report
  QPushButton* Command9 = nullptr;  // the job order
  QCheckBox* Check8 = nullptr;      // the recalculation box

  // The edit toggle: takes the ticket's lock, or saves and releases it.
  void Modd();
  // Switches the card's fields on or off.
  void Modd_OnOff(bool on);
  // The customer block and the total.
  void Vis_Dati();
  // The stoplight.
  void Semaforo();
  // -1 while the card holds the ticket's lock.
  int locked() const { return Bloccato; }
  // Ends the modal show.
  void cancel();
  // DatCF on the customer of `code`; false when there is none.
  bool reopenCustomer(const QVariant& code);

  // The customer picker, the loyalty card, the pickers of the classification.
  void Command1_Click();
  void MaskEdBox9_LostFocus();
  // The contract button.
  void Command6_Click();
  // The link button of `kind` (0 the service call, 1 the activity report, 2 the job order):
  // opens the linked call or report in the table of its stored year, or, with none linked,
  // the link picker (always the picker for a job order, and nothing without the company's
  // job-order catalog); then recalculates.
  void CollegaDoc(int kind);
  // Clears the links and their amounts; `keepContract` keeps the contract and the job order.
  void Modd_AzzDat(bool keepContract);
  // The recalculation box: the linked documents' totals copied into the ticket while the card
  // holds its lock, and the total shown again.
  void Check8_Click();
  void DBComboAg1_Click(int index);
  void Check5_Click();
  void Check2_Click();

 protected:
  void unload() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  platform::db::RecordsetPtr ticket() const;
  // The bound fields show the ticket's values again (after a change made here).
  void showFields();
  // The total box: the three linked amounts summed.
  void showTotal();
  // "Rigettato" and "CHIUSO" show the stored flags.
  void showChecks();
  // Saves what was typed into a ticket not held under the lock (a new ticket).
  bool saveUnlocked();
  QString lockStatement() const;

  int Bloccato = 0;
  QString TestoCmd;
  QVariant Segnalibro;
  platform::db::ConnectionPtr ConnBlocco;
};

// The company has its job-order catalog (COMMESSE), which the job-order link reads.
bool hasJobOrderCatalog();

// A text box typed in upper case, up to `length` characters.
void upperCaseBox(QLineEdit* box, int length);

// Tickets_Mngmt_Tck(mode, caller list grid, caller code, caller window, ticket SQZ): modes 1
// (show) and 2 (edit, just created) of the register; 3 the ticket of the request number in the
// caller's box, read-only; 4 a new ticket made from the caller's record after a confirmation
// (caller "600": the contract window's contract; "604": the call window's call with the two
// digits of its year and the call's contract), whose request number goes into the caller's
// box. The callers of modes 3 and 4 implement contracts::TicketRequestTarget. The right of
// area 11 is checked in every mode. 0 when the card was shown, -1 when not.
int Tickets_Mngmt_Tck(int mode, QObject* grid, const QString& callerCode, QWidget* caller,
                      qlonglong sqz);

// Registers the window "frmTickets_Ana" and the opener "Tickets_Mngmt_Tck".
void registerTicketCard();

}  // namespace tickets
