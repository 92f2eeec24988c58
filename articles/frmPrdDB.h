#pragma once
// The extra data of an article (frmPrdDB, "D.B."): a two-way table whose layout (tbXConf:
// title, the names of the row and column dimensions, the value columns' width, up to 100
// column headings, a picture) and rows (tbXDati: the row key CAMPO0 and the cells CAMPO1 to
// CAMPO100 under the headings of the same number) belong to one article, or to every article
// when NoFatMlt is above 4 (one shared table).
//
// Opened modally by the opener "ApriPrdDB" (caller, article recordset, maintenance flag,
// editable flag) in two ways: maintenance, from the article window's band "DB", where the
// layout grid GridMov is shown and the rows of GridMovv are edited; choice, from the article
// selection window's "[DB]", where the user looks a cell up by row key (MaskEdBox1) and
// column heading (MaskEdBox2) and "Run" (F2) hands its value to the selection window's line
// as the unit price. Toolbar ActiveBarPrc, band "Principale": "Crea", "Cancella", "Apre File",
// "Stampa", "Run", "Uscita". "Uscita" hides the window and Esc unloads it; neither hands a
// value back.

#include <QString>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QLabel;
class QPushButton;

namespace platform::ui {
class Tool;
}

namespace articles {

class frmPrdDB : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmPrdDB(QWidget* parent = nullptr);
  ~frmPrdDB() override;

  platform::ui::ToolBands* ActiveBarPrc;
  platform::db::DataControl* DatMov;      // the layout (tbXConf)
  platform::db::DataControl* DatMovv;     // the rows (tbXDati)
  platform::db::DataControl* DatArticol;  // the caller's article record
  platform::ui::DataGrid* GridMov;
  platform::ui::DataGrid* GridMovv;
  QLabel* LabelMov;                     // the layout grid's caption
  QLabel* LabelMovv;                    // the data grid's caption: the column dimension
  QPushButton* Command1;                // left of the rows: the row dimension
  platform::ui::MaskEdBox* MaskEdBox1;  // row key searched
  platform::ui::MaskEdBox* MaskEdBox2;  // column heading searched
  QLabel* Label1;                       // "Ricerca per ..."
  QLabel* Image1;

  // Prepares the window for `article` (opening step 1 to 4 without the display): the tools and
  // controls of the mode, the lists opened. Returns 0, or -1 after the failure was reported.
  int prepare(const platform::db::RecordsetPtr& article, bool maintenance, bool editable);
  // Applies the current layout row: caption, dimension names, value columns.
  void DisMask();
  // The cell lookup run when a search box is left with both filled.
  void ElabRicerca();
  void Crea();
  void Cancella();
  void ApreFile();
  // "Run" and F2: hides the window with the chosen cell when there is one.
  void Run();
  // After "Run": the chosen cell's text; empty when nothing is handed back (no row, the first
  // column, no choice).
  QString chosenValue() const;
  bool chosen() const { return chosen_; }
  bool maintenance() const { return maintenance_; }
  bool editable() const { return editable_; }

 protected:
  void activate() override;
  void unload() override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  platform::ui::Tool* tool(const char* name) const;
  void loadPicture();
  void layoutChanged(int column);
  void rowChanged(int column);
  void savePendingRows();
  void requeryLayout();
  void requeryRows();
  qlonglong newNumber() const;

  bool maintenance_ = true;
  bool editable_ = true;
  bool chosen_ = false;
  bool closing_ = false;
};

// Opens the window modally for `article` (a record with NUMERO) and, in the choice mode, hands
// a chosen value into `caller` when it is an article selection window.
void ApriPrdDB(QWidget* caller, const platform::db::RecordsetPtr& article, bool maintenance,
               bool editable);
// Registers the window "frmPrdDB" and the opener "ApriPrdDB" (caller, article recordset,
// maintenance flag, editable flag).
void registerExtraDataWindow();

}  // namespace articles
