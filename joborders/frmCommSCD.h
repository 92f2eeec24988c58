#pragma once
// The instalments window frmCommSCD ("Scadenzario Pagamenti"): the payment schedule of one job
// order, the rows of tbComSosp + yy of COMMESSE whose NUMERO_DOC is the order's (GridSosp over
// DatSosp, in SQZ order; the grid's Tag holds the two-digit year). DatMov shows the job-order
// window's header recordset.
//
// Toolbar ActiveBar31, band "Principale": "Nuovo" adds an instalment with the header's
// defaults, "Cancella" deletes the current one after message 3, "Calcola" rebuilds the whole
// schedule from the header's payment terms (the old rows and the new ones in one transaction:
// a row held by another workstation stops it with the holder named and the schedule as it
// was), "Stampa", "Uscita" (Esc) closes the window. The button of the "*" column cycles the
// kind of document that collects the instalment, V, A, N, R and back to V. Without the edit
// flag the three editing tools are hidden and the grid takes no edits.

#include "core/windows/designedwindow.h"

namespace joborders {

class frmComm;

class frmCommSCD : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmCommSCD(QWidget* parent = nullptr);
  ~frmCommSCD() override;

  platform::ui::ToolBands* ActiveBar31;
  platform::db::DataControl* DatSosp;
  platform::db::DataControl* DatMov;
  platform::ui::DataGrid* GridSosp;

  // The edit flag: the editing tools shown and the grid editable.
  void setEditable(bool editable);

  void NuovaScad();
  void CancScad();
  void CalcolaScad();
  // The kind button of the current row.
  void CambiaTipo();
  void cancel();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void activate() override;
  void unload() override;

 private:
  void toolClick(const QString& tool);
  void GridSosp_BeforeColUpdate(int col, QVariant& value, bool& cancel);
  // A header field of the job order: the shared header's, else the stored record's.
  QVariant header(const char* column) const;
  void saveEdit();
  bool hasRow() const;
};

// VisScadenzario: the schedule of the job order shown by `window`, modal.
void VisScadenzario(frmComm& window, bool editable);

// Registers the window under "frmCommSCD".
void registerInstalmentsWindow();

}  // namespace joborders
