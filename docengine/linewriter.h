#pragma once
// The document-line writer (EsegueMg) of the article selection window, on its non-visual
// engine: a confirmed selection becomes rows of the calling document, its quantity placed on
// the article's stock parcels (receipt, issue, customer commitment, supplier order, price
// only), with the dated commitments, the article's stock totals and the records that depend
// on a row (weights, fiscal warehouse, supplier-order tracking, production commitments,
// analytic account, bill-of-materials notes and components).
//
// The writer reads nothing of a window: the selection window fills a LineState with what its
// fields show and hands the caller's document as a LineDocument, so a hidden instance or a
// test writes lines without showing anything.
//
// One line is one transaction across the catalogs it writes (stock, the document's rows and
// header, the fiscal warehouse): its parcels, commitments, article totals, rows and dependent
// records are committed together or not at all. After a failure the document's rows list and
// totals fields show what they showed before the line.

#include <QString>
#include <QStringList>
#include <QVector>

#include "platform/db/fwd.h"

namespace docengine {

class ConversionEngine;
class TextBox;

// The variant-quantity grid: the captions of its columns from column 1 on (a blank caption
// ends them), the second variant of each row (column 0, grids with several rows), the cells
// by row and column (index 0 is column 1).
struct LineGrid {
  QStringList captions;
  QStringList seconds;
  QVector<QStringList> cells;
};

// What the selection window holds for the line, by the names of its controls.
struct LineState {
  QString vrf;             // caller code
  bool RicarScon = false;  // true: discount mode; false: mark-up mode
  QString MaskEdBox1;      // quantity
  QString MaskEdBox2;      // price before discounts or mark-up
  bool MaskEdBox2Visible = true;
  QString MaskEdBox3;  // first discount or mark-up
  QString MaskEdBox4;  // exchange factor
  QString MaskEdBox5;  // net unit price
  QString MaskEdBox9;  // second discount
  QString MaskEdBox12;
  QString MaskEdBox13;  // category
  QString MaskEdBox15;  // multiplying factor
  QString MaskEdBoxDT;  // delivery date
  bool MaskEdBoxDTVisible = false;
  QString MaskEdBoxOrd;  // customer-order reference; its Tag the order (0: none chosen)
  qlonglong MaskEdBoxOrdTag = 0;
  QString Label2;  // "(n°) ..." price list or purchase break
  QString Label2Tag;
  QString vrf1;  // line supplier ("*" at its end: the article's own conditions gave the price)
  QString vrf2;  // "1": forced mode
  QString vrf3;  // alternative or supplier code
  QString vrf6;  // "2": the second unit
  bool Combo1Enabled = false;
  QString vrfdati;  // NOTE1 + "+" + NOTE2
  QString Text1;
  QString Text4;
  QString Text5;  // the purchase price of the lot chosen for a sale
  QString Command2Caption = QStringLiteral("Variants");
  bool Command2Visible = false;
  QString Command1Tip;
  LineGrid GridVar;
  bool DatCodQtaOpen = false;  // the code-quantity list is open
  QString DatCodQtaCode;       // its current CODICE
  bool Note = false;
  bool Materiali = false;
  bool DistintaBase = false;
  // Set by the writer: the net price was negative in discount mode with the price field
  // shown, so the window selects that field's text and gives it the focus.
  bool focusPrice = false;
};

// The calling document: its header on the current record, its rows list, its tracking rows
// (supplier orders), the window's Tag and its totals fields.
struct LineDocument {
  platform::db::RecordsetPtr DatMov;
  platform::db::RecordsetPtr DatMovv;
  long DatMovvTag = 0;  // 0: the rows list has no usable current row
  platform::db::RecordsetPtr DatTracc;
  QString Tag;  // "Gestione Commesse Analitiche": the caller keeps analytic accounts
  TextBox* MaskEdBox5 = nullptr;
  TextBox* MaskEdBox6 = nullptr;
  TextBox* MaskEdBox100 = nullptr;
  TextBox* MaskEdBox101 = nullptr;
  TextBox* MaskEdBox201 = nullptr;  // the header discount
};

// EsegueMg on `frmX` (prepared with ApriSeekA, DatSeekA on the article): writes the line into
// `doc`. `st` comes back with the forced mode (vrf2) and the values prepared for the last part
// (MaskEdBox1, MaskEdBox4, MaskEdBox5); `przzorig` receives the line's cost. Returns 0 when the
// line was committed (or ended at a No before anything was written), -1 after a failure,
// reported with its step text, that left everything as it was. `articleLock` is the
// window's lock on the article's row (BlockRdAdoXX), which the line's transaction takes over
// until it ends.
int EsegueMg(ConversionEngine& frmX, LineDocument& doc, LineState& st, double& przzorig,
             const platform::db::RecordsetPtr& articleLock = nullptr);

// The price-list or purchase-break number of a caption "(n°) ..." (LISTT): characters 2 and 3
// as a number; 99 for the customer's own price list.
int lineListNumber(const QString& caption, const QString& tag);

}  // namespace docengine
