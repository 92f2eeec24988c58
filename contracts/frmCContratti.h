#pragma once
// The contracts window: the service contracts of the company listed, searched, created, edited
// and deleted. Tab "Elenco" lists the contracts (GridMov over DatMov) with five search boxes and
// the notes of the current contract; with the tool "ContrattiServizi" ticked it lists one line
// per service row with its contract instead. Tab "Scheda" shows one contract, read without a
// lock ("Scheda (doppio-click)") until a double-click on the tab switches it to edit mode under
// the record lock; going back to the list saves and releases it. A contract that is not active
// lets only its state change. The card holds the contract's service rows (GridSer over DatSer)
// with their band ActiveBar32 and the band of links ActiveBar31.
//
// Main toolbar ActiveBarPrc, band "Principale", tools by id: 0 "Nuovo", 1 "Cancella",
// 2 "Ricerca", 3 "Stampa", 4 "Uscita", 5 "Dettagli", 6 "Note" (check), 7 "Stato" (state filter
// combo), 8 "Exp. Word", 9 "Exp. Excel", 10 "Exp. Html", 11 "ContrattiServizi" (check),
// 12 "BI". Registered in FormAperti as "Seicento" while open (caller code 600).

#include <QString>
#include <QVariant>

#include "core/windows/designedwindow.h"
#include "core/windows/listwindow.h"
#include "platform/db/fwd.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace platform::ui {
class RichTextBox;
class SSTab;
class Tool;
}  // namespace platform::ui

namespace contracts {

// A window that opens the ticket card for its record: the card reads the request number of
// the window's "Rif. Ticket" (MaskTickk) to look a ticket up, makes a new ticket from the
// window's record and writes the new ticket's request number back.
class TicketRequestTarget {
 public:
  virtual ~TicketRequestTarget() = default;
  // The text of the window's request-number box.
  virtual QString ticketRequest() const = 0;
  // Writes a new ticket's request number into the box and gives it the focus.
  virtual void setTicketRequest(const QString& requestNumber) = 0;
  // The record a new ticket is made from (the contract row for the contract window); null
  // when there is none.
  virtual platform::db::RecordsetPtr ticketSource() = 0;
  // A service-call window's current call, which a new ticket links: its SQZ (0 for the
  // other windows) and the year of the window's "Anno" tool (its last two digits count).
  virtual qlonglong ticketCall() const { return 0; }
  virtual QString ticketCallYear() const { return QString(); }
};

class frmCContratti : public core::DesignedWindow,
                      public core::ListWindow,
                      public TicketRequestTarget {
  Q_OBJECT

 public:
  explicit frmCContratti(QWidget* parent = nullptr);
  ~frmCContratti() override;

  // Controls, named as designed.
  platform::ui::ToolBands* ActiveBarPrc;
  platform::ui::SSTab* SSTab1;
  platform::db::DataControl* DatMov;
  platform::db::DataControl* DatSer;
  platform::ui::DataGrid* GridMov;
  // The list's searches: holder name, user name, reference, telephone, number.
  platform::ui::MaskEdBox* MaskEdBox8;
  platform::ui::MaskEdBox* MaskEdBox9;
  platform::ui::MaskEdBox* MaskEdBox12;
  platform::ui::MaskEdBox* MaskEdBox13;
  platform::ui::MaskEdBox* MaskEdBox10;
  QCheckBox* Check1;                        // "Controllo x ricerche"
  platform::ui::RichTextBox* RichTextBox1;  // NOTE of the current contract
  // The card.
  QLineEdit* Text1;                     // NUMERO_DOC
  platform::ui::MaskEdBox* MaskEdBox1;  // DATA
  platform::ui::MaskEdBox* MaskEdBox2;  // RIFCONTR
  QLineEdit* Text2;                     // DESCRIZIONE
  platform::ui::MaskEdBox* MaskEdBox3;  // DATADECOR
  platform::ui::MaskEdBox* MaskEdBox4;  // DATASCAD
  QComboBox* Combo8;                    // STATO (list 3)
  QLineEdit* Text3;                     // TIPOF0
  QPushButton* Command3;                // category picker
  QLineEdit* Text4;                     // PERS_RIF
  QLineEdit* Text5;                     // PERS_RIF1
  QLineEdit* Text6;                     // CODICE_CF
  QPushButton* Command1;                // holder picker
  QPlainTextEdit* TextNom;              // holder block
  QLineEdit* Text7;                     // CODICE_CF1
  QPushButton* Command2;                // user picker
  QPlainTextEdit* TextNom1;             // user block
  platform::ui::MaskEdBox* MaskTickk;   // REQNUM
  QLabel* ImageT;                       // "Apre Ticket ..."
  QLabel* Image1;                       // the card's picture
  QLabel* ImageSem;                     // the stoplight
  platform::ui::DataGrid* GridSer;
  platform::ui::ToolBands* ActiveBar32;  // services band
  platform::ui::ToolBands* ActiveBar31;  // links band

  QList<platform::db::DataControl*> dataControls() const override { return {DatMov, DatSer}; }

  platform::ui::Tool* tool(const QString& name) const;
  platform::ui::Tool* toolById(int id) const;
  platform::ui::Tool* serviceTool(const QString& name) const;
  platform::ui::Tool* linkTool(const QString& name) const;

  // Shows or hides the notes box as the tool `tool` ("Note") is ticked or not, after inverting
  // its ticked state.
  Q_INVOKABLE void ElabNote(const QString& tool);

  // The list (contracts/cclist.cpp).
  void ElabRic(QString condition, QString order, const QString& join, const QString& table);
  void RicCampo(QLineEdit* box, const QString& column);
  void ContrattiServizi();
  // The search dialog; its condition becomes the list's (contracts/ccsearch.cpp).
  void RicContratti();
  bool servicesView() const;
  // The number box left: the list moves to that contract (message 224 when it is not listed).
  void MaskEdBox10_LostFocus();
  // The statement the list was last opened with.
  QString listStatement() const;

  // The card (contracts/cccard.cpp).
  bool enterCard();
  bool leaveCard();
  void OnOff(bool enable);
  void Combo8_Click(int index);
  // The holder (6001) and user (6002) pickers, their blocks and the holder's addresses.
  void pickHolder();
  void pickUser();
  void clearParty(bool user);
  void ElabTextNom(bool user);
  void ElabCFmail();
  void pickCategory();
  void NuovoContratto();
  // The card's captions: read-only, editing, a contract just created.
  bool editing() const;
  bool justCreated() const;
  // The shown contract's number (0 when none).
  qlonglong currentNumber() const;
  bool hasContract() const;

  // The ticket picture: a new ticket for the contract (the ticket card, mode 4), whose request
  // number comes back into "Rif. Ticket" while the card edits the contract.
  void ApriTicket();
  QString ticketRequest() const override;
  void setTicketRequest(const QString& requestNumber) override;
  platform::db::RecordsetPtr ticketSource() override;

  // Printing (contracts/ccprint.cpp): on the card the window's image, on the list the print
  // dialog and the report chosen there; the list exported through CContratti1 (mode 1 Word,
  // 2 Excel, 3 HTML).
  void StmpContratti();
  void exportList(int mode);

  // The contract deleted with all that hangs on it (contracts/ccdelete.cpp).
  void CancContratto();

  // The service rows of the card and their band (contracts/ccservices.cpp).
  void ElabRicSA();
  void NuovoServizio();
  void CancServizio();
  // The row detail on the current row, editable while the card is.
  void DettServizio();
  bool hasService() const;

  // The links band (contracts/cclinks.cpp): the ticket list, and the holder's job orders ("C")
  // or production quotes ("P").
  void AA_Tickets();
  void AA_Comm(const QString& kind);

  int LockContratto = 0;
  QString QueryLista;
  QVariant Segnalibro;
  platform::db::ConnectionPtr ConnBlocco;

 protected:
  void unload() override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildList(QWidget* tab);
  void buildCard(QWidget* tab);
  void connectList();
  void connectCard();
  void ActiveBarPrc_ToolClick(const QString& tool);
  void ActiveBar32_ToolClick(const QString& tool);
  void ActiveBar31_ToolClick(const QString& tool);
  static bool mainToolEnabled(const QString& band, const QString& tool);
  static void setMainToolEnabled(const QString& band, const QString& tool, bool enabled);
  void connectServices();
  void SSTab1_Click(int tab);
  void relayout();
  void listTools(bool enabled);
  void showStoplight();
  void showState();

  int shownTab_ = 0;
  bool switching_ = false;
  bool adviceShown_ = false;
  QString statement_;
};

// Registers the window's factory "frmCContratti".
void registerContractsWindow();

// The opener "ApriContratti" of the main window's "Contratti" (contracts/contractsopener.cpp):
// 0 when the window was shown, -1 when not. registerContractsOpener registers it by name; it
// counts as registered only while the window's factory is.
int ApriContratti();
void registerContractsOpener();

}  // namespace contracts
