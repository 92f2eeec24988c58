#pragma once
// The row variants dialog frmDetRigVxx ("Dettaglio riga ... (Varianti)"): the current row of
// a document window (orders and quotes, job orders, activity reports) as a one-line grid, its
// code followed by the nine variant values VX1 ... VX9 headed with the names of the
// article's variants, and the row's two variant codes under "Variante 1-2". The grid shows
// the caller's own rows recordset (DatMovv), so a typed value lands in the caller's row.
//
// The headings come from the article's own variant list (tbVarianti of ARTICOLI, when the
// article's VARVAR is set) or from the general list (tbVarianti of VARIE), in the lists'
// order (ORD); the variant in position i owns VXi, names past the ninth are not shown. A
// typed value is stored as the number it reads as; a text that is no number is undone. A
// change puts " +++" on the caption; the caller is told nothing else.

#include <QString>

#include "docdialogs/headerdialog.h"

class QLabel;

namespace platform::db {
class DataControl;
}
namespace platform::ui {
class DataGrid;
class MaskEdBox;
}  // namespace platform::ui

namespace docdialogs {

class DialogCaller;

class frmDetRigVxx : public HeaderDialog {
  Q_OBJECT
 public:
  explicit frmDetRigVxx(QWidget* parent = nullptr);
  ~frmDetRigVxx() override;

  // The headings of the variant columns for the row shown: columns 1 to 9 made again under
  // "...", then named from the article's list or the general one (message 193 when the
  // row's article does not exist). A text row keeps nine "...".
  void DisMask();

  // Shows the current row of DatMovv with its headings: the recordset moves next and back
  // (the moves the grid and the record counter follow). The headings are built for the row it
  // comes back to only, so that a following row's missing article raises no message here.
  void showCurrentRow();

  // Columns 1 to 9 bound to VX1 ... VX9 (the driver's and DisMask's own widths).
  void addVariantColumns(double widthTwips, bool centred, bool headed);

  platform::ui::DataGrid* GridMovv = nullptr;
  platform::ui::MaskEdBox* MaskEdBox1 = nullptr;  // VAR
  platform::ui::MaskEdBox* MaskEdBox7 = nullptr;  // VAR1
  QLabel* Label1 = nullptr;                       // "Variante 1-2"
  QLabel* Image1 = nullptr;
  platform::db::DataControl* DatArt = nullptr;     // tbArticoli (ARTICOLI)
  platform::db::DataControl* DatVarAna = nullptr;  // the general list (VARIE)
  platform::db::DataControl* DatVarArt = nullptr;  // the articles' lists (ARTICOLI)

 private:
  bool passing_ = false;  // moving over the next row: no headings for it
  void DatMovv_MoveComplete(int reason);
  void GridMovv_BeforeColUpdate(int colIndex, const QVariant& oldValue, const QVariant& newValue,
                                bool& cancel);
  void GridMovv_AfterColUpdate(int colIndex);
  void GridMovv_Error(int dataError, const QString& description);
};

// The row variants driver: the dialog on the current row of `rows` (the caller's rows data
// control) of a document with type code `type` ("6", "3000", "602" ...). Nothing happens
// without a current row (either end, or 0 as the position in the control's Tag). A fulfilled
// document (RUNDOC set in the caller's header) clears `allowUpdate`, and the grid takes
// edits only while `allowUpdate` is true.
void VisVariantiRiga(DialogCaller& caller, const QString& type, platform::db::DataControl* rows,
                     bool& allowUpdate);

}  // namespace docdialogs
