#pragma once
// The production sheets (tbSdPrd with their rows tbSdPrdd, in PRODUZ): for an article and a
// customer a production batch with its materials, costs and processing steps. The sheets
// window (FormAperti "Duemilaventi") belongs to a later area, which registers its factory here;
// ApriSchedeProd prepares it on every sheet or on one article's and shows it. The article
// window's tool "Scheda Produzione" reaches it through the opener "ApriSchedeProd" (arguments:
// the article's NUMERO, CODICE, DESCRIZION and the article window's edit flag), available
// while a sheets window is registered, and only while the main window's tool "Schede
// Produzione" of band "Analisi" is enabled.

#include <QString>
#include <functional>

#include "core/windows/designedwindow.h"

namespace platform::db {
class DataControl;
}
namespace platform::ui {
class DataGrid;
class ToolBands;
}  // namespace platform::ui

namespace production {

// What the preparation sets on the sheets window.
class ProductionSheetsWindow : public core::DesignedWindow {
  Q_OBJECT
 public:
  using core::DesignedWindow::DesignedWindow;
  platform::ui::DataGrid* GridMov = nullptr;
  platform::ui::DataGrid* GridMovv = nullptr;
  platform::db::DataControl* DatMov = nullptr;      // the sheets
  platform::db::DataControl* DatMovv = nullptr;     // a sheet's rows
  platform::db::DataControl* DatCF = nullptr;       // customers
  platform::db::DataControl* DatMat = nullptr;      // active materials
  platform::db::DataControl* DatLot = nullptr;      // batches
  platform::db::DataControl* DatArticol = nullptr;  // the article
  platform::ui::ToolBands* ActiveBarPrc = nullptr;  // tools addressed by their ids
  QWidget* MaskRic0 = nullptr;
  QWidget* MaskRic1 = nullptr;
  QWidget* MaskRic2 = nullptr;
  QWidget* MaskRic3 = nullptr;
  QString StrAdo0;
  QString SqlFAD0;
  qlonglong RifArt = 0;
  bool OnOffMain = false;
};

using ProductionSheetsFactory = std::function<ProductionSheetsWindow*(QWidget* parent)>;
void registerProductionSheets(ProductionSheetsFactory factory);  // empty: none
bool productionSheetsAvailable();

// Prepares `window` on the sheets of `article` (0: every sheet) and shows it; `callerEditing`
// is the article window's edit flag. Errors go to the error box.
void ApriSchedeProd(ProductionSheetsWindow* window, qlonglong article, bool callerEditing);

// The opener "ApriSchedeProd".
void registerProductionSheetsOpener();

}  // namespace production
