#pragma once
// ElabStamp: one run of labels from the state of the label window. The run checks the layout
// and paper, opens the records (customers, suppliers, articles, or the rows of one document),
// places one label after another on the sheet left to right and top to bottom with the copies
// each record gets, renders the layout's fields into each label (texts, prices, counters,
// address blocks, pictures and barcodes), repeats the phase fields of job-order rows and
// prints each row's attachment after its label. It reports its progress in the window's
// status line and ends with its three counters. Every way out restores the printer's font and
// closes what the run opened.
//
//   MyLabelWindow w;           // implements print::LabelWindow
//   print::ElabStamp(w);       // prints on the current printer

#include <QString>

#include "platform/db/fwd.h"

class QWidget;

namespace print {

// What the run reads of the label window and writes back into it.
class LabelWindow {
 public:
  virtual ~LabelWindow() = default;
  // The window that owns the boxes (message boxes stand over it); may be null.
  virtual QWidget* labelWidget() = 0;
  // The current layout row of tbEtEtic (DatEtic), the layout's fields of tbEtEticc in SQZ
  // order (DatEticc), the current paper row of tbEtCarta (DatCarta) and tbEtBC (DatBC).
  virtual platform::db::RecordsetPtr layoutRow() = 0;
  virtual platform::db::RecordsetPtr layoutFields() = 0;
  virtual platform::db::RecordsetPtr paperRow() = 0;
  virtual platform::db::RecordsetPtr barcodeRows() = 0;
  // The printer box Combo2: its text and list position; a preview keeps the PDF writer.
  virtual QString printerBoxText() const = 0;
  virtual int printerBoxIndex() const = 0;
  virtual bool previewRunning() const = 0;
  // The copies box MaskEdBox2 and the document box MaskEdBox3.
  virtual QString copiesText() const = 0;
  virtual void setCopiesText(const QString& text) = 0;
  virtual QString documentText() const = 0;
  virtual void selectDocumentBox() = 0;  // its six characters selected, the focus on it
  // The SQL box Text1, the code box Text3, the database box Text2, the first-label boxes
  // Text4 (row) and Text5 (column).
  virtual QString sqlText() const = 0;
  virtual QString codeText() const = 0;
  virtual QString databaseText() const = 0;
  virtual QString firstRowText() const = 0;
  virtual QString firstColumnText() const = 0;
  // Check1 "Stampa Elenco" to Check5 "Pausa per ogni etichetta stampata ...".
  virtual bool optionChecked(int check) const = 0;
  virtual void setDuplexTip(const QString& tip) = 0;  // the tooltip of Check4
  // The tool "Orientamento" pressed: landscape paper.
  virtual bool landscapePressed() const = 0;
  // The status line LabelCheck and the counters Label13 (records), Label14 (labels) and
  // Label15 (pages printed).
  virtual void setStatus(const QString& text) = 0;
  virtual void setCounters(const QString& records, const QString& labels, const QString& pages) = 0;
};

void ElabStamp(LabelWindow& window);

// The copies of a quantity: the nearest whole number, halves to the even one, kept within 0
// to 32767 (by its absolute value for a negative quantity, whose sign is kept).
int labelCopies(double quantity);

}  // namespace print
