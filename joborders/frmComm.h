#pragma once
// The job-order window frmComm: the job orders (kind 3000, mode "C") or the job-order quotes
// (kind 3001, mode "P") of one year of the company's COMMESSE, the year chosen in the main
// toolbar's "Anno" tool among the years whose job-order rows table exists.
//
//   kind  mode  Tag                              FormAperti key  tables
//   3000  "C"   "Gestione Commesse Contratti"    "Tremila"       tbCom + yy, tbComm + yy
//   3001  "P"   "Gestione Preventivi Contratti"  "Tremilauno"    tbPrv + yy, tbPrvv + yy
//
// Tab "Elenco" lists the year's records (GridMov over DatMov) with six search boxes and the
// filters "Gruppo", "Stato" and "Visto" of the main toolbar; tab "Scheda" shows one record:
// read without a lock ("Scheda (doppio-click)") until a double-click asks for the edit state,
// which takes the record lock; a fulfilled record then lets only "Evaso" change; a record
// without customer only its customer button. Leaving the card saves and releases the lock.
//
// Toolbars, each with the band "Principale", tools by their fixed ids: ActiveBar22 (main:
// 0 "Nuova", 1 "Cancella", 2 "Duplica", 3 "Evasione", 4 "Calcola", 5 "Ricerca", 6 "Stampa",
// 9 "Ricalcolo Mov.to" (checked: the totals are to be recalculated), 10 "Anno", 11 "Anno
// Dest.", 12 "Gruppo", 14 "Stato", 15 "Visto", 7 "Uscita"), ActiveBar21 (header dialogs),
// ActiveBar23 (sub-windows) and the rows toolbar ActiveBarPP. The tools whose commands are
// not part of the program yet stay disabled.

#include <QString>
#include <QVariant>

#include "core/windows/designedwindow.h"
#include "core/windows/listwindow.h"
#include "docdialogs/caller.h"
#include "docengine/handover.h"
#include "pickers/selectionhosts.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace core {
class ListCard;
}
namespace platform::ui {
class RichTextBox;
class SSTab;
class Tool;
}  // namespace platform::ui

namespace joborders {

class frmComm : public core::DesignedWindow,
                public core::ListWindow,
                public docengine::HandOverWindow,
                public docdialogs::DialogCaller,
                public pickers::SelectionCaller {
  Q_OBJECT

 public:
  explicit frmComm(QWidget* parent = nullptr);
  ~frmComm() override;

  // The kind, fixed by the opener before anything is read: 3000 or 3001.
  void setKind(int kind);
  int kind() const { return kind_; }

  // Public members other windows read: the year's tables (Form_Activate sets them).
  QString TBCom;
  QString TBComm;
  QString TBDocc;

  QLineEdit* vrf;     // hidden: "3000" or "3001"
  QLineEdit* RifCli;  // hidden: the customer of the opening context (a contract's)
  platform::ui::ToolBands* ActiveBar22;
  platform::ui::ToolBands* ActiveBar21;
  platform::ui::ToolBands* ActiveBar23;
  platform::ui::ToolBands* ActiveBarPP;
  platform::ui::SSTab* SSTab1;
  platform::ui::SSTab* SSTab2;
  platform::db::DataControl* DatMov;
  platform::db::DataControl* DatMovv;
  platform::ui::DataGrid* GridMov;
  platform::ui::DataGrid* GridMovv;

  // The list's search boxes.
  platform::ui::MaskEdBox* MaskEdBox19;  // NUMERO_DOC
  platform::ui::MaskEdBox* MaskEdBox20;  // DESCRIZIONE
  platform::ui::MaskEdBox* MaskTck;      // REQNUM
  platform::ui::MaskEdBox* MaskEdBox11;  // NOMIN_CF
  platform::ui::MaskEdBox* MaskEdBox40;  // CODDES (moves the list only)
  platform::ui::MaskEdBox* MaskEdBox3;   // NUMEROBIS (moves the list only)

  // The card: tab "Generale" of SSTab2 ...
  QLineEdit* Text2;                      // NUMERO_DOC
  platform::ui::MaskEdBox* MaskEdBox41;  // NUMEROBIS
  platform::ui::MaskEdBox* MaskEdBox92;  // DATA
  QComboBox* Combo3;                     // EVASO
  platform::ui::MaskEdBox* MaskEdBox10;  // CODDES
  QPushButton* Command8;                 // picks CODDES among the coded items
  platform::ui::MaskEdBox* MaskEdBox6;   // DESCRIZIONE
  QCheckBox* CheckEvs;                   // RUNDOC
  // ... tab "Rif. Cliente" ...
  QLineEdit* Text5;                      // CODICE_CF
  QPushButton* Command3;                 // the customer picker (F3)
  QPlainTextEdit* TextNom;               // the customer's address block
  QPlainTextEdit* TextNom1;              // the second address block
  QPushButton* Command6;                 // another site of the customer
  platform::ui::MaskEdBox* MaskEdBox5;   // RIFNSOFF
  platform::ui::MaskEdBox* MaskEdBox1;   // RIFNSORD (job orders)
  platform::ui::MaskEdBox* MaskEdBox91;  // RIFORD
  platform::ui::MaskEdBox* MaskEdBox4;   // DATARO
  QLabel* Label41;                       // ZONA
  QLabel* Label33;                       // NAZIONE
  // ... and on the card itself.
  platform::ui::RichTextBox* RichTextBox1;  // ANNOTAZ
  QLabel* Stoplight;
  QPushButton* Command1;  // non-conformity: hidden in every context the program opens it
  QRadioButton* Option1;  // articles
  QRadioButton* Option2;  // labour
  QRadioButton* Option3;  // all
  QRadioButton* Option4;  // natural order
  QRadioButton* Option5;  // by delivery date
  QRadioButton* Option6;  // by position
  // The captions the custom captions replace.
  QLabel* Label9;
  QLabel* Label15;
  QLabel* Label16;
  QLabel* Label40;
  QLabel* Label7;
  QLabel* Label4;
  QLabel* Label1;

  QList<platform::db::DataControl*> dataControls() const override { return {DatMov, DatMovv}; }

  platform::ui::Tool* mainTool(int id) const;
  platform::ui::Tool* mainTool(const QString& name) const;
  platform::ui::Tool* headTool(const QString& name) const;
  platform::ui::Tool* subTool(const QString& name) const;
  platform::ui::Tool* rowTool(const QString& name) const;

  // The two digits of the year the window works on: the "Anno" tool's, else AnnoSuff.
  QString yearSuffix() const;
  // The year list into "Anno" and "Anno Dest.", the goods groups into "Gruppo"; false when the
  // company has no job-order year (message 411 shown, the window disabled).
  bool Form_Initialize();
  // The rows toolbar's deposits, the rows grid's code and description widths and the grids'
  // fonts of the company.
  void Form_Load();
  // The year's table names and the list refreshed.
  void Form_Activate() override;
  // The list statement of the opening: the opening context's condition (may be empty).
  QString listSql(const QString& condition, bool newest) const;

  // The list (joborders/commlist.cpp).
  void ActiveBar22_ComboSelChange(const QString& tool);
  void VerSql(QLineEdit* box, const QString& column);
  void VerSql1();
  // The list filters of the main toolbar: goods group, state and approval.
  QStringList toolbarFilters() const;
  // The record of the list the card would show: 0 when none.
  qlonglong currentNumber() const;
  bool hasRecord() const;
  // -1 while the shown record is held under the edit lock.
  int BloccoRec() const;

  // The card (joborders/commcard.cpp).
  bool OnOff(bool enabled);
  void NomiCol();
  void ElabVis(const QString& mode);
  void ElabTextNom(const QString& suffix, QPlainTextEdit* block);
  void Command3_Click();
  void Command6_Click();
  void CheckEvs_Click();
  void MaskEdBox92_Validate();

  // New and deleted records (joborders/commrecords.cpp).
  void NuovaComm();
  void CancComm();

  // Totals and costs (joborders/commtotals.cpp) and the totals window (joborders/frmComm0.cpp).
  // The header's totals from every row, with the final offer that follows the costs; clears
  // the recalculation request (tool 9).
  void CalcTot();
  // Offers, costs and profit of the listed job orders (message 667).
  void TotFatt();
  // The purchase prices of the article rows from the article master.
  void CalcPrzAcq();
  // The totals window over the job order shown; `edit` lets it change the job order.
  void VisTotali(bool edit);
  // ---- The rows: the rows grid, its cell edits and the row toolbar (joborders/commrows.cpp)
  void buildRows(QWidget* tab, QGridLayout* grid, int row);
  void connectRows();
  // The row tools by the card's state: the tools that change rows only in the edit state.
  void rowTools(bool edit);
  // A saved row is current (the rows data control's position tag above 0).
  bool rowCurrent() const;
  void InsArticoli();
  void ActiveBarPP_ToolClick(const QString& tool);
  void ActiveBarPP_ComboSelChange(const QString& tool);
  void SettaFlagRiga(int toolId, const QString& column);
  void DatMovv_MoveComplete(int reason);
  void CancRiga();
  void rowDetail();
  // The dialogs opened from the rows may change them: the card in its edit state, not fulfilled.
  bool rowsEditable() const;
  // The card's keys of the rows (F2, Shift+F2, F9): true when the key was one of them.
  bool rowKey(QKeyEvent* event);
  pickers::SelectionDocument* selectionDocument() override;
  void GridMovv_BeforeColEdit(int c, bool& cancel);
  bool GridMovv_AddNewRow(int c, const QVariant& typed);
  void GridMovv_BeforeColUpdate(int c, const QVariant& oldValue, QVariant& value, bool& cancel);
  void GridMovv_AfterColEdit(int c);
  void GridMovv_LostFocus();
  // ---- (end of the rows)
  // Fulfilment (joborders/evascomm.cpp): "Evasione" on the current record, and the list's
  // bookmark dropped after it.
  void EvasCommRun();
  void clearListBookmark();
  // The sub-window toolbar and the product sheet's return (joborders/commside.cpp).
  void ActiveBar23_ToolClick(const QString& tool);
  // A product sheet that changed something: the job order is to be recalculated and all its
  // rows are shown, the appended ones too.
  void productSheetChanged();
  // Duplication (joborders/commduplicate.cpp): "Duplica" arms the destination year on its
  // first press and copies the job order on its second.
  void DuplicaComm();

  // Search (joborders/frmSqlComm.cpp): "Ricerca" on the list re-reads it with the conditions
  // of the search dialog.
  void RicercaComm();

  // Printing (joborders/commprint.cpp): "Stampa" and F8 on the list and the card.
  void StampaComm();

  // docengine::HandOverWindow
  int tab(const QString& tabControl) const override;
  void setTab(const QString& tabControl, int tab) override;
  void setTabCaption(const QString& tabControl, int tab, const QString& caption) override;
  void setText(const QString& box, const QString& text) override;
  void focusText(const QString& box, int length) override;
  void setCheck(const QString&, int, const QString& = QString()) override {}
  void setComboIndex(const QString&, int) override {}
  void requeryDocuments() override;
  void modd(bool) override {}
  void setCustomer(const QVariant& code) override;
  void bringToFront() override;

  // docdialogs::DialogCaller
  QWidget* callerForm() override { return this; }
  platform::db::RecordsetPtr headerRecordset() override;
  platform::db::RecordsetPtr rowsRecordset() override;
  platform::db::RecordsetPtr paymentTerms() override { return nullptr; }
  QString cardTabCaption() const override;
  QString callerTag() const override;
  void setRecalculate() override { checkRecalcTool(); }
  void checkRecalcTool() override;
  void returnFocus() override { setFocus(); }

  // The header toolbar's dialogs may change the record: not fulfilled and not in view state.
  bool editable() const;
  bool newCaption() const;
  // The company's custom captions applied to the list and the card (after the window's texts).
  void applyCaptions();
  // The list was opened (the opener's data controls); before, no search reads it.
  bool listOpened() const { return listOpened_; }
  void setListOpened() { listOpened_ = true; }

 protected:
  void unload() override;
  void activate() override { Form_Activate(); }
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildToolbars(class QBoxLayout* layout);
  void buildList(QWidget* tab);
  void buildCard(QWidget* tab);
  void connectList();
  void connectCard();
  void ActiveBar22_ToolClick(const QString& tool);
  void ActiveBar21_ToolClick(const QString& tool);
  void cardShown(bool card);
  void listTools(bool enabled);
  bool jobOrders() const { return kind_ == 3000; }
  // The rows of the shown record are there.
  bool hasRows() const;
  void reloadRows();
  void copyJobOrder(QString& step);

  int kind_ = 3000;
  core::ListCard* card_ = nullptr;
  bool CmdAttivo = false;
  bool RicScon = false;
  bool listOpened_ = false;
  QString dateText_;
  // The rows (joborders/commrows.cpp).
  void cellEditing(bool on);
  bool editingCell_ = false;
  bool rowMade_ = false;
  int lastCol_ = 0;
  pickers::SelectionDocument document_;
};

// ApriGestComm: opens a new job-order window. `mode` "C" job orders, "P" quotes; `context` 2
// the main window, 22 one customer's records (the contract's customer code in `filter`), 23
// one record (its NUMERO_DOC in `filter`, its year in `year`). 0 when shown, -1 otherwise.
int ApriGestComm(const QString& mode, int context, const QString& caption, QObject* owner,
                 const QVariant& filter, const QVariant& year);

// Registers the window's factory "frmComm" and the opener "ApriGestComm".
void registerJobOrderWindow();

}  // namespace joborders
