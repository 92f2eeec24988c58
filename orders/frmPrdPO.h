#pragma once
// The order and quote window frmPrdPO: one window for the five kinds of commercial documents
// that share the order tables of MOVIMENT, chosen by the type code its opener passes:
//
//   type  kind                         Tag                            key          SpcTB
//   5     quotation                    "Preventivi"                   "Cinque"     PR
//   6     customer order               "Ordini Cliente"               "Sei"        OC
//   4001  customer-order confirmation  "Ordini Cliente - Conferma"    "Sei"        OC
//   7     supplier order               "Ordini Fornitore"             "Sette"      OF
//   4000  request for supplier offer   "Rich. Offerta Fornitore"      "Quattromila" RC
//
// A confirmation is kept as type 6 (`vrf` reads "6") without the tools that create, delete,
// fulfil, unload or duplicate documents.
//
// Tab "Elenco" lists the open documents of the kind (RUNDOC = 0; with AccessoRapido the newest
// 26, newest first); the typed searches list fulfilled documents too. Tab "Scheda" shows the
// current document read-only: a double-click on the tab takes its edit lock (BlockRdAdoTB on
// the window's own connection, a second workstation refused with the holder named), which
// leaving the card commits. "Crea" numbers a new document of the kind (the number and series
// of docengine's numbering, its causal and defaults) and opens its card under the lock;
// "Cancella" deletes the current document with its stock effects given back, traceability,
// rows, attachments and header in one transaction.
//
// Main toolbar ActiveBarPrc, band "Principale", tools by index (their ids): 0 "Crea",
// 1 "Cancella", 2 "Evasione", 3 "Scarica", 4 "Duplica", 5 "Ricerca", 6 "Stampa",
// 7 "Exp. Word", 8 "Exp. Excel", 9 "Exp. Html", 10 "Copia Dominio", 11 "Uscita",
// 12 "ImpExpDoc", 13 "ImpExpDoc1"; on the band in the order 0 to 6, 10, 12, 13, 7, 8, 9, 11.
// The two exchange tools stay disabled until the import and export area registers their
// openers; "Evasione" fulfils the document of the card (orders/evasordini.h).
//
// The card has three more toolbars, each with one band "Principale": the header toolbar
// ActiveBar21, the row toolbar ActiveBarPP and the availability toolbar ActiveBarPP1; their
// tools stand by name and identifier, each toolbar's tools whose commands are not built yet stay
// disabled. The row toolbar's "Articoli" (F2) opens the article search for the document's rows,
// "Auto Art." (F12 unchecks it) and "Calcola" recalculate the totals (CalcolaDoc).
//
// The window is the host of the header and row dialogs (docdialogs::DialogCaller) and, for the
// article selection window and the conversion engine, a document (pickers::SelectionCaller).

#include <QString>

#include "core/windows/designedwindow.h"
#include "core/windows/listwindow.h"
#include "docdialogs/caller.h"
#include "pickers/selectionhosts.h"

class QCheckBox;
class QFrame;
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

namespace orders {

// The widget of a toolbar's band "Principale" (its enabled state is the toolbar's).
QWidget* bandWidget(platform::ui::ToolBands* bar);

// A figure of the card's totals boxes: two decimals with the regional separator, as the boxes
// are read back while rows are edited.
QString totalsText(double value);

// The kinds of the window.
struct OrderKind {
  int type;          // the opener's type: 5, 6, 7, 4000 or 4001
  int vrf;           // the type kept: 4001 becomes 6
  const char* tag;   // the window's Tag
  const char* key;   // FormAperti key
  const char* spc;   // table suffix
  const char* tool;  // the main window's tool of the kind
  const char* band;  // its band
};
// The kind of a type code, or nullptr.
const OrderKind* orderKind(int type);

// How far left of the tab control's right edge the counterparty frame Frame1 stands, and the
// width of the row toolbar of every kind but customer orders (twips).
constexpr double kFrame1Right = 6120;
constexpr double kRowToolbarWidth = 8860;

class frmPrdPO : public core::DesignedWindow,
                 public core::ListWindow,
                 public docdialogs::DialogCaller,
                 public pickers::SelectionCaller {
  Q_OBJECT

 public:
  explicit frmPrdPO(QWidget* parent = nullptr);
  ~frmPrdPO() override;

  // The kind, set by the opener before the data controls open.
  void setKind(const OrderKind& kind, bool nonConformity = false);
  const OrderKind& kind() const { return *kind_; }

  QLineEdit* vrf;  // hidden: the type as text
  QString RifMem;
  QString SpcTB;

  platform::ui::ToolBands* ActiveBarPrc;
  platform::ui::ToolBands* ActiveBar21;   // header toolbar
  platform::ui::ToolBands* ActiveBarPP;   // row toolbar
  platform::ui::ToolBands* ActiveBarPP1;  // availability toolbar
  platform::ui::SSTab* SSTab1;
  platform::db::DataControl* DatMov;
  platform::db::DataControl* DatMovv;
  platform::db::DataControl* DatTracc;  // supplier orders and requests for offers only
  platform::db::DataControl* DatPagam;
  platform::ui::DataGrid* GridMov;
  platform::ui::DataGrid* GridMovv;

  // The typed searches of the list.
  platform::ui::MaskEdBox* MaskEdBox12;  // NUMERO
  platform::ui::MaskEdBox* MaskEdBox21;  // NUMERO_DOC
  platform::ui::MaskEdBox* MaskEdBox8;   // RIFERIM
  platform::ui::MaskEdBox* MaskEdBox7;   // NOTE
  platform::ui::MaskEdBox* MaskEdBox30;  // NOMIN_CF

  // The card.
  platform::ui::MaskEdBox* MaskEdBox10;   // NUMERO
  platform::ui::MaskEdBox* MaskEdBox29;   // NUMEROBIS
  platform::ui::MaskEdBox* MaskEdBox1;    // DATA
  platform::ui::MaskEdBox* MaskEdBox18;   // DATACONS
  QLineEdit* Text11;                      // FAX1
  QLineEdit* Text6;                       // CODICE_CF
  QLineEdit* Text1;                       // CODICE_CF1
  QCheckBox* CheckEvs;                    // RUNDOC
  QPushButton* Command2;                  // picks the counterparty
  platform::ui::MaskEdBox* MaskEdBox201;  // SCONTO1
  platform::ui::MaskEdBox* MaskEdBox5;    // purchase total
  platform::ui::MaskEdBox* MaskEdBox6;    // taxable total
  platform::ui::MaskEdBox* MaskEdBox101;  // VAT
  platform::ui::MaskEdBox* MaskEdBox100;  // document total
  QCheckBox* Check1;                      // a search with conditions is listed
  QCheckBox* Check2;                      // the totals are to be recalculated
  QLineEdit* Text4;                       // the payment terms' description
  QPlainTextEdit* TextNom;                // the counterparty block
  QPlainTextEdit* TextNom1;               // the destination block
  QLabel* Stoplight;                      // the delivery stop-light
  QPushButton* Command1;                  // opens a non-conformity (supplier orders)
  QFrame* Frame1 = nullptr;               // the counterparty controls, on the card only
  QFrame* Frame100;                       // the totals

  // The discount mode of the current document (NomiCol); the rows shown are filtered by a row
  // search.
  bool ModoSconto = false;
  bool RigheFiltrate = false;

  QList<platform::db::DataControl*> dataControls() const override;
  void Form_Activate() override;

  // The list statement of the opening (SqlFAD0): the open documents of the kind, `filter`
  // appended after "WHERE RUNDOC = 0 ".
  QString listSql(const QString& filter) const;
  // -1 while the current document is held under the edit lock.
  int RecBloccato() const;
  // The card in edit (true) or view (false); the state really set.
  bool OnOff(bool edit);
  // The typed search of the list on one column; the integer NUMERO_DOC is searched as text.
  void ElabMask2187(platform::ui::MaskEdBox* field, const QString& column);
  // The name search of the list: the documents whose name begins with the text of
  // MaskEdBox30.
  void VerSql1();

  // The search with conditions of the list (frmSqlM), tool "Ricerca" on the list tab.
  void RicercaDoc();

  // "Stampa" (F8): on the card the document on the module of its kind's letter, on the list
  // the prints asked in the print-options dialog (orders/ordprint.cpp).
  void StampaOrd();
  // The module letter of the window's kind: "P" quotes, "X" customer orders ("J" in the
  // confirmation window, which has no "Crea"), "Y" supplier orders, "E" requests for offers.
  QString moduleLetter() const;
  // "Exp. Word", "Exp. Excel", "Exp. Html" (modes 11 to 13): the list through its report.
  void exportList(int mode);

  void CreaDoc();
  // The list re-read on a document just made (`key`) and its card opened for editing under
  // the "..." caption of a new document; false when the card could not be entered.
  bool openNewOnCard(qlonglong key);
  // A new document of the kind from the current one, header and rows, in one write; it opens
  // on the card for editing (orders/ordduplicate.cpp).
  void DuplicaDoc();
  // "Copia Dominio" of quotations (orders/orddomain.cpp): every listed document, header and
  // rows, into the quotations of another network domain's first company, in one write there.
  void CopiaDominio();
  // "ImpExpDoc1" of supplier orders: the document import of the import and export area on the
  // supplier's confirmation of the current order.
  void ImpExpDoc1();
  void CancellaDoc();
  // Recalculates and stores the totals of the current document into its header (saved with
  // the card's lock) and shows them on the card.
  void CalcolaDoc();
  // The discount mode and the captions and visibility of the price columns 8 to 11.
  void NomiCol();

  // The current row removed with its stock effects and traceability ("Cancella" of the row
  // toolbar), and the totals boxes corrected.
  void CancRiga();
  // The row e-invoice data of the current row in the row dialog.
  void VisDatiFE();

  // The header of the card (orders/ordheader.cpp): a tool of the header toolbar, from the list
  // tab under a lock of the listed document; the destination picked among customers ("C") or
  // suppliers ("F"), or among the counterparty's other sites; the counterparty picked
  // (Command2, F3); the "Evaso" box ticked or unticked by the user; the delivery date checked
  // and carried to the open rows and the document's dated commitments.
  void headToolClick(const QString& name);
  // The name-and-address dialog on the counterparty's block (set empty) or the destination's
  // ("1"), opened by a double-click on the block.
  void ModNominativo(const QString& set, QPlainTextEdit* box);
  void SelDestCF(const QString& kindCode);
  void SelAltraSede();
  void Command2_Click();
  void CheckEvs_Click();
  void MaskEdBox18_Validate();

  // The availability toolbar (orders/ordavail.cpp): a tool of it on the current row; the
  // quantities to deliver filled from the stock free now; the traceability dialog of the current
  // row.
  void availabilityToolClick(const QString& name);
  void ElabDispp();
  void ApriTracc();

  // The tools of the toolbars by name (band "Principale").
  platform::ui::Tool* headTool(const QString& name) const;
  platform::ui::Tool* rowTool(const QString& name) const;
  platform::ui::Tool* availabilityTool(const QString& name) const;

  // docdialogs::DialogCaller
  QWidget* callerForm() override { return this; }
  platform::db::RecordsetPtr headerRecordset() override;
  platform::db::RecordsetPtr rowsRecordset() override;
  platform::db::RecordsetPtr paymentTerms() override;
  QString cardTabCaption() const override;
  QString callerTag() const override;
  void setRecalculate() override;
  void checkRecalcTool() override {}
  void returnFocus() override { setFocus(); }

  // pickers::SelectionCaller: the document of the window, as the article selection window and
  // the conversion engine read it.
  pickers::SelectionDocument* selectionDocument() override;

 protected:
  void unload() override;
  void activate() override { Form_Activate(); }
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class EvasOrdini;
  void buildList(QWidget* tab);
  void buildCard(QWidget* tab);
  // The three toolbars of the card and the columns of the rows grid (orders/ordbands.cpp).
  void buildBands(QWidget* tab, class QGridLayout* grid, int row);
  void buildRowColumns();
  // The typed searches of the list and the focus rules of the card's bound fields.
  void connectFields();
  // Frame1 kFrame1Right twips left of the tab control's right edge.
  void placeFrame1();
  // What differs by kind on the card's toolbars and rows grid.
  void bandLayout(const OrderKind& kind, bool nonConformity);
  void rowToolClick(const QString& tool);
  void connectHeader();
  // "Altro" on the card of a document not fulfilled.
  void customFieldsTool();
  // Every row of the document back to its ordered quantity, open and not excluded, in one
  // write (a row held elsewhere changes none); true when written.
  bool reopenRows(bool frozen);
  // The rows grid's events and the rows data control's (orders/ordrows.cpp).
  void connectRows();
  bool GridMovv_AddNewRow(int c, const QVariant& typed);
  void GridMovv_BeforeColUpdate(int c, const QVariant& oldValue, QVariant& value, bool& cancel);
  void GridMovv_AfterColEdit(int c);
  void GridMovv_BeforeColEdit(int c, bool& cancel);
  void GridMovv_ButtonClick(int c);
  void GridMovv_DblClick();
  void GridMovv_LostFocus();
  void DatMovv_MoveComplete(int reason);
  // What follows the current row: the deposit choice, the counterparty button, the row flags'
  // tools and the lock of the open quantity.
  void rowState();
  // The list tab, the fulfilment tool and the row toolbars while a cell is edited (off) or not.
  void cellEditing(bool on);
  // Whether a saved row is current (the rows data control's Tag above 0).
  bool rowCurrent() const;
  // The automatic article search for text typed into column c of a text row.
  void autoArticleSearch(int c, const QString& typed);
  // The availability toolbar's print, stock situation and traceability tree.
  void printAvailability();
  void stockSituation();
  void traceabilityTree();
  // The row toolbar's commands (orders/ordrowtools.cpp).
  void rowDialog();
  void rowFlag(int mode, const QString& field);
  void depositChange(int index);
  void rowLabels();
  // What the dialogs opened from the rows may edit.
  bool rowsEditable() const;
  // The card's own state after the lock: the stop-light, the address blocks, the columns.
  void showCardState();
  void articleSearch();
  bool cardEditable() const;
  void toolClick(const QString& tool);
  void cardShown(bool card);
  void setTool(int index, bool enabled);
  bool hasDocument() const;
  bool newCaption() const;

  const OrderKind* kind_;
  core::ListCard* card_ = nullptr;
  pickers::SelectionDocument document_;
  bool ToolInCorso = false;
  bool focused_ = false;
  bool rowMade_ = false;      // the value being written made its row
  bool editingCell_ = false;  // a cell editor is open: the list tab and row toolbars are off
  int lastCol_ = -1;          // the rows grid's column before its last move
  QString deliveryText_;      // the delivery date's text when it got the focus
};

// ApriGestOrdini: prepares and shows a new frmPrdPO for `type` (5, 6, 7, 4000, 4001) with
// `filter` appended to its list statement and `caption`; the non-conformity flag shows the
// button on supplier orders. 0 when shown, -1 otherwise (a failure was reported, the window
// unloaded).
int ApriGestOrdini(int type, const QString& filter, const QString& caption, bool nonConformity);

// Registers the window's factory under "frmPrdPO" and the opener "ApriGestOrdini".
void registerOrderWindow();

}  // namespace orders
