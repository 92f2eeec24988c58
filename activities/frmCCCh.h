#pragma once
// The service calls window: the call centre's calls of one year (tbChiam + yy of CONTRATTI).
// Tab "Elenco" lists the calls that pass the window's filters (GridCh over DatCh): the contract
// field, the operator, month, "Fatturato" and "Stato" tools, the ticket search and the options
// "Risolte", "Aperte", "Tutte", with the conditions of the search dialog frmCCSqlCh. Tab
// "Scheda" shows one call, read without a lock ("Scheda (doppio-click)") until a double-click
// on the tab locks it for editing; going back to the list saves and releases it. A closed call
// (its state at position 1 or 4 of the state list) stays read-only but for "Fatturata".
//
// The card costs the call in one of two ways: without an outcome its start and end times give
// its duration (raised to the contract's minimum billable hours unless "Forza valore ..." is
// ticked) and the total is the duration times the cost per hour plus the fixed value; with an
// outcome the times are frozen and the total is the resolution time times the cost per hour
// plus the materials. The traffic light marks the calls of the highest severity or of the
// most urgent priority: yellow while open, red with a negative outcome.
//
// Opened only through Chiamate_Mngmt, modally, in four modes: 0 from the main window (the
// year's calls), 1 from the contract window (the calls of its contract; only this mode
// creates, deletes and evades), 2 from the ticket card and 3 from the ticket list or the
// dispatch scheduler (the one call named by key and year). Registered in FormAperti as
// "Seicentoqua" while open (caller code 604).
//
// Main toolbar ActiveBarPrc, band "Principale", tools by id: 0 "Nuovo", 1 "Uscita",
// 2 "Cancella", 3 "Stampa", 4 "Ricerca", 6 "Anno", 8 "Run", 12 "Operatore", 13 "Mese",
// 14 "Fatturato", 15 "Stato", 16 "Altro".

#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

#include "contracts/frmCContratti.h"
#include "core/windows/designedwindow.h"
#include "core/windows/listwindow.h"
#include "docdialogs/caller.h"
#include "platform/db/fwd.h"
#include "print/doccontent.h"

class QCheckBox;
class QGridLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace platform::ui {
class SSTab;
class Tool;
}  // namespace platform::ui

namespace docdialogs {
class DBList;
}

namespace activities {

class frmCCCh : public core::DesignedWindow,
                public core::ListWindow,
                public docdialogs::DialogCaller,
                public contracts::TicketRequestTarget,
                public print::PrintCaller {
  Q_OBJECT

 public:
  explicit frmCCCh(QWidget* parent = nullptr);
  ~frmCCCh() override;

  // Controls, named as designed.
  platform::ui::ToolBands* ActiveBarPrc;
  platform::ui::SSTab* SSTab1;
  platform::db::DataControl* DatCh;    // the calls of the year
  platform::db::DataControl* DatCC;    // mode 1: the contract window's contract
  platform::db::DataControl* DatOp;    // operators
  platform::db::DataControl* DatTipo;  // call types
  platform::db::DataControl* DatCaus;  // call causes
  platform::ui::DataGrid* GridCh;
  // The head, outside the tabs.
  QComboBox* DBCombo1;  // operator of new calls
  QLabel* LabelNom;     // the contract's customer
  QLineEdit* Text3;     // "Rif. Contr.": bound in mode 1, a filter otherwise
  QPushButton* Command3;
  QRadioButton* Option1;  // "Risolte"
  QRadioButton* Option2;  // "Aperte"
  QRadioButton* Option3;  // "Tutte"
  platform::ui::MaskEdBox* MaskTck;
  // The card.
  QLineEdit* Text2;                      // SQZ
  platform::ui::MaskEdBox* MaskEdBox10;  // NUMERO
  QComboBox* Combo3;                     // EVASO
  platform::ui::MaskEdBox* MaskEdBox18;  // DATA
  platform::ui::MaskEdBox* MaskEdBox21;  // DATA1
  platform::ui::MaskEdBox* MaskEdBox22;  // DATA2
  platform::ui::MaskEdBox* MaskEdBox19;  // PERS_RIF
  QPlainTextEdit* Text1;                 // DESCRIZION
  QPlainTextEdit* Text11;                // DESCRIZION1
  QComboBox* Combo2;                     // GRAVIT
  QComboBox* Combo4;                     // PRIORITA
  QComboBox* Combo1;                     // PREVISTO
  QComboBox* Combo5;                     // ESITO
  docdialogs::DBList* DBCombo2;          // CODICETC
  docdialogs::DBList* DBCombo4;          // CODICECC
  QLineEdit* Text4;                      // TIPOLOG
  QPushButton* Command4;
  platform::ui::MaskEdBox* MaskTickk;  // REQNUM
  QPushButton* Command2;
  platform::ui::MaskEdBox* MaskEdBox2;  // RMA
  platform::ui::MaskEdBox* MaskDal1;    // start time (OREDAL1)
  platform::ui::MaskEdBox* MaskAl1;     // end time (OREAL1)
  QPushButton* Command10;
  QPushButton* Command1;
  platform::ui::MaskEdBox* MaskHH1;      // DURATA
  QCheckBox* Check2;                     // FORZAVAL
  QCheckBox* Check1;                     // OREMINFATT
  platform::ui::MaskEdBox* MaskHH2;      // TEMPORIS
  platform::ui::MaskEdBox* MaskEdBox24;  // COSTORIS
  platform::ui::MaskEdBox* MaskEdBox25;  // COSTOMATRIS
  platform::ui::MaskEdBox* MaskEdBox3;   // COSTOFIX
  platform::ui::MaskEdBox* MaskEdBox1;   // TOTXXX
  QCheckBox* Check5;                     // STMPTOTCAL
  QCheckBox* CheckEvs1;                  // RUNDOC
  QLabel* Stoplight;
  QLabel* Label2;  // "Gravità"
  QLabel* Label4;  // "Priorità"
  QLabel* Label5;  // "Esito"
  QLabel* LabelDal;
  QLabel* LabelAl;

  QList<platform::db::DataControl*> dataControls() const override {
    return {DatCh, DatCC, DatOp, DatTipo, DatCaus};
  }

  // Set by the opener.
  int Modo = 0;

  platform::ui::Tool* tool(const QString& name) const;
  platform::ui::Tool* toolById(int id) const;
  // The two digits of the year of the "Anno" tool (the working year when none is chosen).
  QString yearSuffix() const;
  QString callTable() const { return QStringLiteral("tbChiam") + yearSuffix(); }
  // Fills the "Anno" tool with the years that have call tables, the working year chosen.
  void fillYears();
  // The opener's changes for the modes other than 1.
  void applyViewMode();
  // Leaves the window as "Uscita" does.
  void leave();
  void cancel() { leave(); }

  // The list (activities/callslist.cpp).
  QString dateExpression() const;
  // The list's order: the date, then `more` keys, each descending with quick access.
  QString listOrder(const QStringList& more) const;
  void ElabSekk(QString& condition);
  void Option123();
  void ActiveBarPrc_ComboSelChange(const QString& toolName);
  void RicChiamate();
  // Reloads the list with `condition` (already through ElabSekk): the newest 26 only with
  // quick access and no condition.
  void reloadList(const QString& condition);
  void fillOperatorTool();

  // The card (activities/callscard.cpp).
  bool enterCard();
  bool leaveCard();
  void OnOff(bool edit);
  void OnOffPrz();
  void Semaforo();
  void CalcTotTCM();
  void Combo3_Click(int index);
  void CheckEvs1_Click();
  void Check2_Click();
  // The duration from the card's times, typed duration, cost or fixed value.
  void timesChanged();
  void typedValue(platform::ui::MaskEdBox* box, const QString& field);
  void nowInto(platform::ui::MaskEdBox* box);
  bool hasCall() const;
  qlonglong currentKey() const;
  bool editing() const;
  // The state of the card's call stands at position 1 or 4 of its list.
  bool closedState() const;
  // The card's lists of coded columns, each with its coded list.
  QList<std::pair<QComboBox*, int>> codedCombos() const;
  // The contract's minimum billable hours as a whole number, a half to the even one.
  long minimumHours() const;
  void showBindings();
  void openTicket();

  // Creation and deletion (activities/callsnew.cpp).
  void NuovaChiamata();
  void CancChiamata();

  // Prints (activities/callsprint.cpp).
  void StmpChiamate();
  // The list's calls with their contracts' customers, and with the contracts' invoice-to
  // customers: the list's conditions and order after the join.
  QString detailStatement() const;
  QString invoiceToStatement() const;

  // print::PrintCaller: the module of a call reads the customer of the window's contract.
  bool batchRun() const override;
  bool movementsShowSecondColumn() const override;
  QVariant contractColumn(const QString& column) const override;
  int currentTab() const override;

  // The evasion (activities/callsevas.cpp).
  void EvasChiamate();
  // Adds the header of a new target document to `head` (open on `table` of the run's
  // connection `cn`, inside its transaction) from the contract and the current call: -1 when
  // done, 0 when the run must stop.
  int ElabNewwAtt(const platform::db::RecordsetPtr& contract,
                  const platform::db::RecordsetPtr& head, const QString& table, bool jobOrQuote,
                  bool quote, const platform::db::RecordsetPtr& current, bool fromTheCard,
                  const platform::db::ConnectionPtr& cn);

  // docdialogs::DialogCaller
  QWidget* callerForm() override { return this; }
  platform::db::RecordsetPtr headerRecordset() override;
  platform::db::RecordsetPtr rowsRecordset() override { return nullptr; }
  platform::db::RecordsetPtr paymentTerms() override { return nullptr; }
  QString cardTabCaption() const override;
  QString callerTag() const override;
  void setRecalculate() override {}
  void checkRecalcTool() override {}
  void returnFocus() override;

  // contracts::TicketRequestTarget: the ticket card reads "Rif. Ticket" (MaskTickk) and
  // writes a new ticket's request number into it, and so into the call's REQNUM; a new
  // ticket takes the customer, person and typology of the call's contract, and links the
  // current call with the two digits of the "Anno" tool's year.
  QString ticketRequest() const override;
  void setTicketRequest(const QString& requestNumber) override;
  platform::db::RecordsetPtr ticketSource() override;
  qlonglong ticketCall() const override { return currentKey(); }
  QString ticketCallYear() const override { return yearSuffix(); }

  int LockCh = 0;
  QString QueryLista;
  QVariant Segnalibro;
  platform::db::ConnectionPtr ConnBlocco;
  int MaskLength = 5;

 protected:
  void unload() override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void activate() override;

 private:
  void buildHead(QWidget* parent, QGridLayout* grid);
  void buildList(QWidget* tab);
  void buildCard(QWidget* tab);
  void connectList();
  void connectCard();
  void ActiveBarPrc_ToolClick(const QString& tool);
  void SSTab1_Click(int tab);
  void listTools(bool list);
  QString singleCallStatement() const;

  int shownTab_ = 0;
  bool switching_ = false;
  bool closedWish_ = false;  // a closed call's card was asked to edit
  bool activatedOnce_ = false;
  bool unloading_ = false;
};

// Adds a new call of the contract that `contract` is on to the year table of `yy`: its number
// taken (docengine::takeCallNumber) in the transaction that adds it, the working date, the
// open state (list 10 code 0) and the contract's person of reference. Its SQZ, or 0 after a
// failure was reported.
qlonglong addCall(const platform::db::RecordsetPtr& contract, const QString& yy);

// Registers the window's factory "frmCCCh" and the opener "Chiamate_Mngmt".
void registerCallWindow();

// The opener: mode 0 to 3, the calling window, the call's key (modes 2 and 3) and the year
// text (mode 3). 0 when the window was shown, -1 when not.
int Chiamate_Mngmt(int mode, QWidget* caller, qlonglong key, const QString& yearText);

}  // namespace activities
