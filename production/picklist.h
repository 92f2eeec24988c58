#pragma once
// The pick lists: for each job order of a year the parts it needs (tbLista + yy of COMMESSE),
// each with its drawing, article, dimensions, quantities, supplier and up to four work
// centres. The pick-list window (FormAperti "Tremiladue", caller code 3002) belongs to a later
// area; ElabListaPrel prepares it on the year's job orders, or read only on one job order
// shared with the job-order window, and shows it.

#include <QString>
#include <QVariant>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace platform::ui {
class DataGrid;
class SSTab;
class ToolBands;
}  // namespace platform::ui

namespace production {

// What the preparation and the row dialogs need of the pick-list window.
class PickListWindow : public core::DesignedWindow {
  Q_OBJECT
 public:
  using core::DesignedWindow::DesignedWindow;
  platform::ui::DataGrid* GridMov = nullptr;   // the job orders
  platform::ui::DataGrid* GridMovv = nullptr;  // the pick-list rows
  platform::db::DataControl* DatMov = nullptr;
  platform::db::DataControl* DatMovv = nullptr;
  platform::db::DataControl* DatLista = nullptr;  // the job order's note record
  platform::db::DataControl* DatTLP = nullptr;    // the pick-list types
  // Band "Principale": the text tool "Anno" and at least nine tools.
  platform::ui::ToolBands* ActiveBar22 = nullptr;
  // Band "Principale": "Inverti", the text tool "UM" (unit of the dimensions), at least three.
  platform::ui::ToolBands* ActiveBarPP = nullptr;
  platform::ui::SSTab* SSTab1 = nullptr;  // tab 0: the job orders
  QWidget* Frame1 = nullptr;
  QCheckBox* Check1 = nullptr;
  QCheckBox* Check4 = nullptr;
  QWidget* CmdObj = nullptr;
  QWidget* Drive1 = nullptr;
  QComboBox* Combo1 = nullptr;
  QComboBox* Combo2 = nullptr;
  QLabel* Image1 = nullptr;
  QWidget* MaskEdBox20 = nullptr;
  QWidget* MaskEdBox40 = nullptr;
  QString StrAdo0;
  QString SqlFAD0;
  QString TBAnn;
  // Recomputes the current row after a change of `column`.
  virtual void GridMovv_BeforeColUpdate(int column, const QVariant& oldValue, int& cancel) = 0;
};

// The job-order window, when it asks for the pick list of its job order: its head recordset,
// which the pick-list window then shares.
class PickListCaller {
 public:
  virtual ~PickListCaller() = default;
  virtual platform::db::RecordsetPtr jobOrderHeads() = 0;
};

// Prepares and shows `window`: `year` ("2024" or empty: the window's "Anno" tool) comes back
// as the two-digit suffix used; `band` names the main toolbar's band holding "Liste
// Prelievo" (empty: none); `filter` is empty for every job order of the year or
// " WHERE NUMERO_DOC = " + a job order's key, given with `caller`. Errors show the box
// "Sect. ElabListaPrel()".
void ElabListaPrel(PickListWindow* window, QWidget* main, PickListCaller* caller, QString& year,
                   const QString& band, const QString& filter);

}  // namespace production
