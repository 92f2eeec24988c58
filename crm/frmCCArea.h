#pragma once
// The commercial area window "Area Commerciale": one contact list at a time (the nine lists
// and the two plan tables of the list combo) on tab "Elenco", the current contact on the card
// tab with its history, stoplight and commercial flags.
//
// The window's Tag names the list shown; the list number (TIPOTAB) is the position of the
// combo tool "Tabella". DatF holds the list, or the contact alone on the card; DatData the
// contact's history (tbXDati). The card opens read-only, its row read without a lock; a
// double-click on the tab strip takes the record lock (edit mode, OnOff(true)); going back to
// the list saves, releases the lock and reopens the list on the same contact. A contact just
// created ("Scheda..." on the tab) opens straight in edit mode.
//
// Toolbars (band "Principale"; tool ids in brackets): ActiveBarPrc Nuovo (0), Cancella (1),
// All (16), Evasione (13), Ricerca (2), Send (3), Stampa (4), Tabella (5, combo), NomeTabella
// (17, label), Gestione (6), Vincoli (18), BI (19), Uscita (10); ActiveBar32 on the list tab:
// Google Maps (0), SendNom (1); ActiveBar31 on the card: Other, Telefono, Allegati, Vincoli,
// Statistiche (4). Registered in FormAperti as "Seicentonov" while open.

#include <QString>
#include <QVariant>

#include "core/windows/designedwindow.h"
#include "core/windows/listwindow.h"
#include "crm/frmCCAreaStat.h"
#include "platform/db/fwd.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace platform::ui {
class SSTab;
class Tool;
}  // namespace platform::ui

namespace crm {

class frmCCArea : public core::DesignedWindow, public core::ListWindow, public StatisticsCaller {
  Q_OBJECT

 public:
  explicit frmCCArea(QWidget* parent = nullptr);
  ~frmCCArea() override;

  platform::ui::ToolBands* ActiveBarPrc;
  platform::ui::ToolBands* ActiveBar32;
  platform::ui::ToolBands* ActiveBar31;
  platform::ui::SSTab* SSTab1;
  platform::db::DataControl* DatF;
  platform::db::DataControl* DatData;
  platform::ui::DataGrid* GridF;
  platform::ui::DataGrid* GridData0;
  platform::ui::DataGrid* GridData;
  // Quick search boxes of the list tab.
  platform::ui::MaskEdBox* MaskEdBox20;  // CODICE
  platform::ui::MaskEdBox* MaskEdBox12;  // NOMINATIVO
  platform::ui::MaskEdBox* MaskEdBox19;  // PERS_RIF
  platform::ui::MaskEdBox* MaskEdBox1;   // PERS_RIF1
  platform::ui::MaskEdBox* MaskEdBox31;  // TELEFONO
  platform::ui::MaskEdBox* MaskEdBox22;  // FAX
  platform::ui::MaskEdBox* MaskEdBox23;  // EMAIL
  platform::ui::MaskEdBox* MaskEdBox2;   // EMAIL1
  platform::ui::MaskEdBox* MaskEdBox3;   // EMAIL2
  QCheckBox* Check17;                    // "Ricerca Increm."
  QLineEdit* Text2;                      // TELEFONO under the list
  QLineEdit* Text7;                      // CELLULARE under the list
  QPlainTextEdit* Text4;                 // NOTE under the list
  QPlainTextEdit* Text6;                 // NOTE on the card
  QComboBox* Combo2;                     // the list chooser of SendNom
  QRadioButton* OptMem1;                 // "Griglia"
  QRadioButton* OptMem2;                 // "Campo"
  QLabel* Stoplight;
  // The card.
  QPlainTextEdit* TextNom;
  QLineEdit* Text1;                                                  // CODICE
  QLineEdit* Text3;                                                  // CODICECLI
  platform::ui::MaskEdBox *MaskEdBox10, *MaskEdBox13, *MaskEdBox16;  // first reference person
  platform::ui::MaskEdBox *MaskEdBox26, *MaskEdBox25, *MaskEdBox27;  // second
  platform::ui::MaskEdBox *MaskEdBox29, *MaskEdBox28, *MaskEdBox30;  // third
  platform::ui::MaskEdBox* MaskEdBox15;                              // INTERNET
  QPushButton *Command5, *Command6, *Command7, *Command8;
  QGroupBox *Frame1, *Frame2, *Frame3, *Frame4, *Frame5, *Frame6;
  // " VARIE "
  QCheckBox *Check8, *Check9, *Check10, *Check13, *Check14, *Check15;
  // " INVIO "
  QCheckBox *Check12, *Check1, *Check2, *Check3, *Check6, *Check7;
  // "ULTIMO/PROS. CONTATTO"
  QCheckBox *Check5, *Check19;
  QRadioButton *Option1, *Option2, *Option8, *Option9;
  // " DA RISENTIRE "
  QCheckBox *Check20, *Check11, *Check4;
  QRadioButton *Option6, *Option7;
  platform::ui::MaskEdBox* MaskEdBox18;  // DATARICH
  // " INTERESSE "
  QRadioButton *Option3, *Option4, *Option5, *Option12;

  QList<platform::db::DataControl*> dataControls() const override { return {DatF, DatData}; }

  // The list shown (the window's Tag) and its number (the Tabella tool's position).
  QString currentList() const;
  int listNumber() const;
  bool planTable() const;
  // -1 while the contact is locked for editing.
  int lockFlag() const { return Bloccato; }
  bool onCard() const;
  // The list has a current contact.
  bool hasContact() const;
  platform::ui::Tool* tool(const QString& name) const;

  // StatisticsCaller: the list shown and the current contact's code.
  int statisticsList() const override { return listNumber(); }
  qlonglong statisticsContact() const override;

  // The frame of the window.
  void ActiveBarPrc_ComboSelChange();
  void GridF_HeadClick(int column);
  void DatF_MoveComplete(int reason);
  void SSTab1_Click(int tab);
  void OnOff(bool enabled);
  // The double-click on the tab strip: edit mode on the card of an ordinary list.
  void SSTab1_DblClick();
  void ActiveBarPrc_ToolClick(const QString& tool);
  void ActiveBar32_ToolClick(const QString& tool);
  void OptMem12();
  // The list read again whole, by name, on its first contact.
  void reloadList();
  // The history of the current contact read again (planned rows first).
  void requeryHistory();

  // The searches (crm/areasearch.cpp).
  void VerSql(QLineEdit* box, const QString& column);
  void RicercaNom();
  void Check17_Click();

  // The card (crm/areacard.cpp).
  void Ridis();
  void ElabOpt9128(int kind);
  void ElabOpt34512(int interest);
  void ElabOpt67(int choice);
  void NuovoNom();
  void CancNom();
  void VisSedeNom(const QString& set);
  void InsRecData(int mode, int column, const QString& text = QString());
  void GridData_ButtonClick();
  void GridData_DblClick();
  void Semaforo();
  void ElabVincoli();
  void ActiveBar31_ToolClick(const QString& tool);
  void TelefonaNom(const QString& field, const QString& caption);

  // The fulfilment of the current contact (crm/areafulfil.cpp).
  void EvasNom();

  // The send marking and the transfer of contacts (crm/areasend.cpp).
  void ElabInvio();
  void TrasfNom();
  // The prints of the list, or the window's image on the card (crm/areaprint.cpp).
  void StampaNom();

  // True while the exchange database runs: record moves and the stoplight do nothing.
  bool busy = false;

 protected:
  void unload() override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildList(QWidget* tab);
  void buildCard(QWidget* tab);
  void connectCard();
  void connectSearches();
  void enterCard();
  void leaveCard();
  // The list statement of `table`: StrAdo0 (+ the plan tables' orders) with `order`.
  QString listStatement(const QString& table, bool fastEmpty, const QString& tail) const;
  // The list reopened on `sql` (QueryDB2), the bookmark on its first contact.
  void reopenList(const QString& sql);
  void setTool(platform::ui::Tool* t, bool enabled);
  void mainTools(bool enabled);
  // The statistics tool and the commands of later areas held off until they are there.
  void holdUnavailable();
  QString lockStatement() const;
  // The column a row of the current list is found again by: CODICE, or the plan tables' own
  // key (their copied codes repeat).
  QString rowKey() const;
  // What the list queries add for the plan tables: the orders and the row key.
  QString planColumns(bool bothOrders) const;
  void showName();
  // Writes a flag of the contact when it differs.
  void writeField(const char* field, const QVariant& value);
  void historyEditing(bool editing);
  // The targets of EvasNom; `date` is the dialog's six-digit document date.
  void newCustomer(const platform::db::RecordsetPtr& contact);
  void newQuote(const platform::db::RecordsetPtr& contact, const QString& date);
  void newProductionQuote(const platform::db::RecordsetPtr& contact, const QString& date,
                          const QString& year);

  int Bloccato = 0;
  QString TestoCmd;
  QVariant Segnalibro;
  platform::db::ConnectionPtr ConnBlocco;
  int shownTab_ = 0;
  bool switching_ = false;
  bool loading_ = false;
};

// Registers the window "frmCCArea".
void registerAreaWindow();

// The opener "ApriAreaCom" of the main window's "Area" (crm/areaopen.cpp): 0 when the window
// was shown, -1 when not. registerAreaOpener registers it by name; it counts as registered only
// while the window's factory is.
int ApriAreaCom();
void registerAreaOpener();

}  // namespace crm
