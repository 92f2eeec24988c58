#pragma once
// The traceability dialog of a supplier-order (or request-for-offer) row, frmDetRigTrc
// ("Dettaglio riga ... (Tracciabilità)"): which customer orders the row serves and how much of
// it is set aside for each. GridTracc shows DatTracc, the rows of tbTraccOrd + suffix that the
// order row owns (by its SQZ, in SQZ1 order): "Rif. Ord." RIFORD (the customer order's
// NUMERO_DOC), "Quantità" QUANTITA, "Note" NOTE (25 characters). DatMovv shows the order
// window's own rows, so the dialog sees the order row it was opened for.
//
// Toolbar ActiveBar31, band "Principale": "Crea" adds a row for the customer order of the
// current one (0 when there is none) with the order row's open quantity, "Cancella" deletes the
// current one after message 3, "Uscita" (and Esc) closes the dialog, saving a cell edit still
// pending. The opener shows it modally and deletes it afterwards.

#include "core/windows/designedwindow.h"

class QLabel;

namespace orders {

class frmDetRigTrc : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmDetRigTrc(QWidget* parent = nullptr);
  ~frmDetRigTrc() override;

  platform::ui::ToolBands* ActiveBar31;
  platform::db::DataControl* DatTracc;
  platform::db::DataControl* DatMovv;
  platform::ui::DataGrid* GridTracc;
  QLabel* Image1;

  void CreaTracc();
  void CancTracc();
  // Ends the show as "Uscita" does.
  void cancel();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void unload() override;

 private:
  void toolClick(const QString& tool);
  void GridTracc_BeforeColUpdate(int c, QVariant& value, bool& cancel);
  // The open quantity of the order row (0 when it has none).
  QVariant openQuantity() const;
  void saveEdit();
};

// Registers the dialog under "frmDetRigTrc".
void registerTraceabilityDialog();

}  // namespace orders
