#pragma once
// The detail of one pick-list row, frmDetRigLP ("Dettaglio riga (Lista Prelievo)"): its drawing,
// position and pieces, the stock article, dimensions and weight, the quantities, the type, the
// supplier and the costs, each box bound to the pick-list window's own rows recordset. The
// quantity follows from the dimensions, the specific weight and the pieces, in the unit of the
// pick-list window's "UM" tool; the total from the quantity and the unit cost.
//
// The opener (the pick-list window's command) gives DatMovv its rows recordset positioned on the
// row and DatMov its job-order heads, shows the dialog modally and unloads it afterwards.

#include <QString>

#include "core/windows/designedwindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::db {
class DataControl;
}
namespace platform::ui {
class MaskEdBox;
class ToolBands;
}  // namespace platform::ui

namespace production {

class frmDetRigLP : public core::DesignedWindow {
  Q_OBJECT
 public:
  explicit frmDetRigLP(QWidget* parent = nullptr);
  ~frmDetRigLP() override;

  platform::db::DataControl* DatMovv = nullptr;
  platform::db::DataControl* DatMov = nullptr;
  platform::ui::ToolBands* ActiveBar21 = nullptr;
  QLineEdit* TextDisegno = nullptr;        // CODICE1
  QPushButton* Command7 = nullptr;         // "Selezione Tavola-Disegno ..."
  QPushButton* CommandArticolo = nullptr;  // "Selezione Codice Articolo di Magazzino ..."
  QPushButton* CommandElimina = nullptr;   // "Elimina riferimento dell'Articolo, Lavorazioni, ..."
  QPushButton* CommandTipo = nullptr;
  QPushButton* CommandFornitore = nullptr;  // "Elenco Fornitori dell'Articolo ..."
  // The bound boxes by their column.
  platform::ui::MaskEdBox* box(const QString& column) const;

  // The drawing file chosen into the row (question 688 for a row in progress); a cancelled
  // file dialog changes nothing.
  void Command7_Click();
  // The stock article chosen into the row (question 688 for a row in progress) with its
  // weights, cost, preferred supplier and the first four work centres of its bill; the row
  // saved and the pick-list window told to recompute it.
  void ElabCodd();
  // The article reference, its work centres and costs taken off the row (3, then 694 when it
  // has centres); pending in the row, saved with it.
  void removeArticle();
  // The pick-list type chosen into CODICE_TLP (pending, saved with the row).
  void chooseType();
  // The supplier chosen among the article's supplier prices: a different one is written and
  // saved by the list; choosing the same one again, or none, takes the row's supplier off
  // (pending).
  void chooseSupplier();
  // QUANTITA from the dimensions, the weight and the pieces, then the total.
  void CalcTotQta(bool totalOnly = false);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool askInProgress();
  void leaveDialog();
};

}  // namespace production
