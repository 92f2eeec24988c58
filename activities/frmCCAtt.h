#pragma once
// The activity reports window: the technicians' reports of one year (tbMov + yy of CONTRATTI)
// listed, searched, created from a contract, edited, deleted. Tab "Elenco" lists the reports
// (GridMov over DatMov) with the number, name and ticket searches; tab "Scheda" shows one
// report, read without a lock ("Scheda (doppio-click)") until a double-click on the tab locks
// it for editing; going back to the list saves and releases it and brings the totals up to
// date when "Forza ricalcolo" is ticked. An invoiced report ("Fatturata") stays read-only but
// for that box. The card holds the report's rows (GridMovv over DatMovv) with the row band
// ActiveBarPP, and the header band ActiveBar21.
//
// Opened only through Attivita_Mngmt, modally, in four modes: 0 from the main window (the
// year's reports), 1 from the contract window (the reports of its contract; only this mode
// creates and deletes), 2 from the ticket card and 3 from the ticket list (the one report of
// the ticket). Registered in FormAperti as "Seicentodue" while open (caller code 602).
//
// Main toolbar ActiveBarPrc, band "Principale", tools by id: 0 "Nuovo", 1 "Uscita",
// 2 "Cancella", 3 "Stampa", 4 "Ricerca", 5 "Scarica", 6 "Anno" (year combo), 7 "Adds",
// 9 "Exp. Word", 10 "Exp. Excel", 11 "Exp. Html", 15 "Run".

#include <QString>
#include <QVariant>

#include "activities/amounts.h"
#include "core/windows/designedwindow.h"
#include "core/windows/listwindow.h"
#include "docdialogs/caller.h"
#include "pickers/selectionhosts.h"
#include "platform/db/fwd.h"
#include "print/doccontent.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace platform::ui {
class SSTab;
class Tool;
}  // namespace platform::ui

namespace activities {

class frmCCAtt : public core::DesignedWindow,
                 public core::ListWindow,
                 public docdialogs::DialogCaller,
                 public print::PrintCaller,
                 public pickers::SelectionCaller {
  Q_OBJECT

 public:
  explicit frmCCAtt(QWidget* parent = nullptr);
  ~frmCCAtt() override;

  // Controls, named as designed.
  platform::ui::ToolBands* ActiveBarPrc;
  platform::ui::SSTab* SSTab1;
  platform::db::DataControl* DatMov;
  platform::db::DataControl* DatMovv;
  platform::db::DataControl* DatCC;  // mode 1: the contract window's contract
  platform::ui::DataGrid* GridMov;
  platform::ui::MaskEdBox* MaskEdBox12;  // number search
  platform::ui::MaskEdBox* MaskEdBox26;  // name search
  platform::ui::MaskEdBox* MaskTck;      // ticket search
  // The card.
  platform::ui::MaskEdBox* MaskEdBox1;  // NUMERO
  platform::ui::MaskEdBox* MaskEdBox2;  // DATA
  QComboBox* Combo1;                    // EVASO
  QLineEdit* Text2;                     // NUMERO_DOC1
  QLineEdit* Text6;                     // CODICE_CFF
  QLineEdit* Text5;                     // NOMIN_CFF
  QPushButton* Command2;                // invoice-to picker
  QPushButton* Command1;                // "Inserisce Contratto", no action
  QCheckBox* Check2;                    // "Forza ricalcolo"
  QCheckBox* Check1;                    // "Controllo x buttons del Toolbar"
  QFrame* Frame1;                       // the customer frame
  QCheckBox* CheckEvs;                  // "Fatturata" (RUNDOC)
  QLineEdit* Text4;                     // CODICE_CF
  QPlainTextEdit* TextNom;              // the customer block
  QPushButton* Cmd1;                    // customer picker
  QPushButton* Command3;                // non-conformity
  QLabel* Stoplight;
  platform::ui::ToolBands* ActiveBar21;  // header band
  platform::ui::DataGrid* GridMovv;
  platform::ui::ToolBands* ActiveBarPP;  // row band

  QList<platform::db::DataControl*> dataControls() const override { return {DatMov, DatMovv}; }

  // Set by the opener.
  int Modo = 0;
  bool TckOnOff = false;

  platform::ui::Tool* tool(const QString& name) const;
  platform::ui::Tool* toolById(int id) const;
  platform::ui::Tool* headTool(const QString& name) const;
  platform::ui::Tool* rowTool(const QString& name) const;
  // The two digits of the year of the "Anno" tool (the working year when none is chosen).
  QString yearSuffix() const;
  // Fills the "Anno" tool with the years that have report tables, the working year chosen.
  void fillYears();
  // Leaves the window as "Uscita" does.
  void cancel() { Uscita(); }
  // The opener's changes for the modes other than 1: the tools that create, delete and
  // convert hidden, the contract reference shown.
  void applyViewMode();

  // The list (activities/attlist.cpp).
  static QString dateOrder(bool descending);
  void ActiveBarPrc_ComboSelChange();
  void VerSql();
  void VerSql1();
  void MaskEdBox12_LostFocus();
  void Scarica();

  // The card (activities/attcard.cpp).
  bool enterCard();
  bool leaveCard();
  void OnOff(bool on);
  // Saves the card's report and gives up the user's lock on it, the card still showing it;
  // and takes the lock again, the report read anew. True when done.
  bool releaseCardLock();
  bool retakeCardLock();
  void CheckEvs_Click();
  bool hasReport() const;
  qlonglong currentKey() const;
  bool editing() const;
  // The card edits: the report is not invoiced and the card is not read-only.
  bool editable() const;
  void pickCustomer(const QString& kind);
  void pickInvoiceTo();
  void clearInvoiceTo();
  void editAddress();
  void ActiveBar21_ToolClick(const QString& tool);
  void refreshHead();

  // Creation and deletion (activities/attnew.cpp, activities/attdelete.cpp).
  bool ElabNewwAtt();
  void Nuovo();
  void CancAttivita();

  // The rows (activities/attrows.cpp).
  void NomiCol();
  void loadRows();
  void ActiveBarPP_ToolClick(const QString& tool);
  void rowToolsState();
  void CancRiga();
  void toggleRowFlag(const QString& tool);
  void markBlankRowAsService();
  void cellEditing(bool on);
  void OreLav(bool editable);
  void CalcolaDoc();

  // Printing and exports (activities/attprint.cpp): the card's report on its module, the
  // list in one of the three reports of the print dialog, the list exported to Word (mode 11),
  // Excel (12) or HTML (13).
  void StmpAttivita();
  void exportList(int mode);
  // The list's search dialog and the list's new statement (activities/attsearch.cpp).
  void RicAttivita();

  // print::PrintCaller
  bool batchRun() const override { return false; }
  bool movementsShowSecondColumn() const override;
  QVariant contractColumn(const QString& column) const override;
  int currentTab() const override;

  // The conversion of the card's report into a delivery note (activities/attconvert.cpp).
  void EvasAttivita();
  // The pricing mode of the card's report: true list price less discounts, false cost plus
  // mark-up.
  bool discountPricing() const { return Ricarscon; }

  // docdialogs::DialogCaller
  QWidget* callerForm() override { return this; }
  platform::db::RecordsetPtr headerRecordset() override;
  platform::db::RecordsetPtr rowsRecordset() override;
  platform::db::RecordsetPtr paymentTerms() override { return nullptr; }
  QString cardTabCaption() const override;
  QString callerTag() const override;
  void setRecalculate() override;
  void checkRecalcTool() override {}
  void returnFocus() override;
  // pickers::SelectionCaller: the card's report and its rows, into which the article
  // selection writes the material rows (caller code 602).
  pickers::SelectionDocument* selectionDocument() override;

  int LockAtt = 0;
  QString QueryLista;
  QVariant Segnalibro;
  platform::db::ConnectionPtr ConnBlocco;
  bool RigheFiltrate = false;
  bool Ricarscon = true;

 protected:
  void unload() override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildList(QWidget* tab);
  void buildCard(QWidget* tab);
  void buildRows(QWidget* tab, QGridLayout* grid, int row);
  void connectList();
  void connectCard();
  void connectRows();
  void ActiveBarPrc_ToolClick(const QString& tool);
  void SSTab1_Click(int tab);
  void listTools(bool list);
  void showStoplight();
  void showBindings();
  // The amounts rule of a cell about to be updated, and what follows an edit.
  void GridMovv_BeforeColUpdate(int col, const QVariant& oldValue, const QVariant& newValue,
                                bool& cancel);
  void GridMovv_AfterColEdit(int col);
  // A value typed on the rows grid's add-new line: the new row of the report it goes into.
  bool GridMovv_AddNewRow(int col, const QVariant& typed);
  RowContext rowContext() const;

  int shownTab_ = 0;
  bool switching_ = false;
  bool deletingRow_ = false;  // the grid's Tag "X"
  // The value the amounts rule gave the edited cell, written once the grid wrote its own.
  int fixCol_ = -1;
  QVariant fixValue_;
  bool fixPending_ = false;
  bool editingCell_ = false;  // a rows cell's editor has the focus
  QMetaObject::Connection editFocusLink_;
  pickers::SelectionDocument document_;
};

// Adds the head of a new report of the contract that `contract` is on to the year table of
// `yy`: its number the highest key of the table plus 1, taken in the transaction that adds the
// head and holds the year's number row of tbNumRis, the working date, the contract's customer
// (the columns with `suffix`, "1" for its second party). The new key, or 0 after a failure was
// reported.
qlonglong addReportHead(const platform::db::RecordsetPtr& contract, const QString& yy,
                        const QString& suffix);

// Registers the window's factory "frmCCAtt" and the opener "Attivita_Mngmt".
void registerActivityWindow();

// The opener: mode 0 to 3, the calling window, the report's key (modes 2 and 3) and the year
// text (mode 3). 0 when the window was shown, -1 when not.
int Attivita_Mngmt(int mode, QWidget* caller, qlonglong number, const QString& yearText);

}  // namespace activities
