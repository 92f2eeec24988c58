#pragma once
// The order row with its bill of materials, frmScadOrd1 ("Dettaglio riga"): one row of an
// order schedule (DatSO, the caller's rows) with the order's data, the row's work state from
// the state list (DatSL, shown by TIPO) and the components of the bill of the row's article
// (DatDistt under the head DatDist), so that the planner sees the order, sets the work state,
// manages the components' variants and prints the bill.
//
// Two modes, set by DetDistComm: work-order mode (a work-state list given: the "Stato Lav."
// caption Label14 shows) and document mode (Label14 hidden: the customer-order reference and
// the launch code in place of the reference and the order number, the delivery date read
// only, and the variant tools shown). The hidden RifDep holds the deposit's index as the
// deposit chooser gives it (0: the main deposit).
//
// Toolbar ActiveBar31: "Stampa" [0] (the print options "Stampe Distinte"), "Gestione Varianti"
// [4] (the row article's batches for production), "Carica Varianti" [2], "Azzera Varianti" [3],
// "Scheda Produzione" [5] (no action), "Uscita" [1] (and Esc). Every change of a component
// cell asks message 3; the variant cells take 15 upper-case characters, and a cell button
// opens the variants' lookup ("Varianti Distinta 2" in "Variante 2", "Varianti Distinta"
// elsewhere). Shift with the left button over the components re-reads them, with the right
// one opens the saved-query editor.

#include <QVariant>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QLabel;
class QLineEdit;

namespace docdialogs {
class DBList;
}

namespace production {

class frmScadOrd1 : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmScadOrd1(QWidget* parent = nullptr);
  ~frmScadOrd1() override;

  platform::ui::ToolBands* ActiveBar31;
  platform::db::DataControl* DatSO;
  platform::db::DataControl* DatSL;
  platform::db::DataControl* DatDist;
  platform::db::DataControl* DatDistt;
  platform::ui::DataGrid* GridDistt;
  QLineEdit* Text1;                     // "Riferimento" NUMERO (document mode: RIFORDCLI)
  QLineEdit* Text2;                     // "Numero Ordine" NUMERO_DOC (document mode: CODLANC)
  QLineEdit* Text4;                     // "Nominativo" NOMIN_CF
  QLineEdit* Text5;                     // "Codice" CODICE_CF
  QLineEdit* Text6;                     // "Codice Articolo" CODICE
  QLineEdit* Text7;                     // "Descrizione" DESCRIZION
  QLineEdit* Text8;                     // UNITA_MIS1
  QLineEdit* Text9;                     // "Variante 1-2" VAR
  QLineEdit* Text10;                    // VAR1
  QLineEdit* Text11;                    // CODDS, the drawing
  QLineEdit* Text12;                    // CODDSSP, its special code
  QLineEdit* Text13;                    // CODDSVR, its variant code
  QLineEdit* RifDep;                    // the deposit's index, hidden
  platform::ui::MaskEdBox* MaskEdBox1;  // "Data Consegna" DATACONS
  platform::ui::MaskEdBox* MaskEdBox2;  // the order's date
  platform::ui::MaskEdBox* MaskEdBox7;  // the quantity
  platform::ui::MaskEdBox* MaskEdBox3;  // "Totale Unitario"
  platform::ui::MaskEdBox* MaskEdBox4;  // "Q.tà Consegn."
  platform::ui::MaskEdBox* MaskEdBox5;  // "Totale"
  QLabel* Label14;                      // "Stato Lav."
  docdialogs::DBList* DBCombo2;         // the work state STATOLAV

  // Work-order mode: the "Stato Lav." caption is shown.
  bool workOrderMode() const;
  // The row shown: the order's figures, the bill's head and components.
  void DatSO_MoveComplete();
  // The tools.
  void StampaDistinta();
  void GestioneVarianti();
  void CaricaVarianti();
  void AzzeraVarianti();
  // The deposit's stock-table suffix of RifDep (empty: the main deposit).
  QString depositSuffixOfRow() const;
  // Ends the show as "Uscita" does.
  void cancel();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void toolClick(const QString& tool);
  void readComponents();
  void GridDistt_BeforeColUpdate(int col, const QVariant& old, QVariant& value, bool& cancel);
};

// Prepares `window` for the row of `rows` and shows it modally: work-order mode with the
// work-state list `states`, document mode without one; `deposit` goes into RifDep; `editable`
// allows the components' and the row's editable fields to change and shows the cell buttons.
// Errors: "Sect. DetDistComm()". The window is unloaded afterwards.
void DetDistComm(frmScadOrd1& window, const platform::db::RecordsetPtr& rows,
                 platform::db::DataControl* states, const QVariant& deposit, bool editable);

// Registers the window under "frmScadOrd1".
void registerOrderRowBill();

}  // namespace production
