#pragma once
// The fulfilment of the job-order window's current record ("Evasione", EvasComm): a job order
// becomes a delivery note, a sales invoice, a sale movement, an accompanying invoice, a
// receipt-invoice, a pro-forma invoice, a cash receipt or a fiscal receipt; a job-order quote
// becomes a customer job order or a customer order, with or without its rows.
//
// The run asks the user in the fulfilment dialog "frmEvas", then writes everything in one
// transaction on one connection (ARTICOLI with COMMESSE, the target's catalog, CLIENTI, the
// fiscal warehouse and, for a posted invoice, the journal attached), which the conversion
// engine, the numbering, the payment schedule and the posting join: the target header and
// rows, the stock, the fiscal-warehouse mirror, a customer created by name, the source's marks
// and annotation, the note record and attachments of a job order made from a quote and the
// postings are committed together or not at all. The source stays under the lock the window
// holds (the run's transaction takes it over) or, in view mode, under the run's own, and is
// read again under it, so two workstations never fulfil it twice. A failure rolls back and
// shows the error box with "Sect. " and the step reached.
//
// What the run creates is released by stage on every exit path: 1 the dialog, 2 the target
// connection, 4 the document-type causal, 5 the conversion engine (then the posting engine),
// 6 the customer catalog.

#include <QList>
#include <QString>
#include <functional>

namespace pickers {
class FulfilmentDialog;
}

namespace joborders {

class frmComm;

// One line of the company's CommesseConfigEvas file: the caption and the tag (a field of the
// job-order header) of one of the dialog's boxes Chk0 to Chk8. `set` is false for a line
// without "--", which takes its place and sets nothing.
struct ConfEvasLine {
  QString caption;
  QString tag;
  bool set = false;
};
// The file's designed path for the session's company and country.
QString confEvasPath();
// The boxes' lines of the file's lines: comments skipped, at most nine.
QList<ConfEvasLine> confEvasLines(const QStringList& lines);
// ElabConfEvas: the file read into the dialog's Chk0 to Chk8; "NoteCampo" enabled when the file
// exists. A read error is shown with "Sect. ElabConfEvas()".
void ElabConfEvas(pickers::FulfilmentDialog& dialog);

class EvasComm {
 public:
  explicit EvasComm(frmComm& window);
  ~EvasComm();
  EvasComm(const EvasComm&) = delete;
  EvasComm& operator=(const EvasComm&) = delete;

  // The whole run, from the entry checks to the end sequence.
  void run();

  // The step name reached ("Lock record ...", "Open db(s) ...", "Create document ...", "Other
  // operations ...", "Moviment store ...", "Finantial accounting ...").
  const QString& stepText() const { return step_; }
  // Called with each step name as the run reaches it (none by default).
  static void setStepObserver(std::function<void(const QString&)> observer);
  // The job order's totals recalculated, called before the source is read when the window's
  // "Ricalcolo Mov.to" is checked: the window's CalcTot unless another is set (nullptr puts
  // CalcTot back).
  static void setTotalsHook(std::function<void(frmComm&)> recalculate);

 private:
  struct Run;
  frmComm& w_;
  QString step_;
};

}  // namespace joborders
