/*
 * Fills the record through which a document window is known to the article selection, leaving
 * Check2 and the totals boxes untouched.
 */
#include "pickers/selectionhosts.h"

#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/toolbands.h"

namespace pickers {

// Texts and entries are copied as they stand now, so later changes need another call; only deposit
// may be null.
void describeDocument(SelectionDocument& document, QWidget* window,
                      platform::db::DataControl* header, platform::db::DataControl* rows,
                      const QString& vrf, platform::ui::Tool* deposit,
                      platform::ui::DataGrid* grid) {
  document.DatMov = header;
  document.DatMovv = rows;
  document.Caption = window->windowTitle();
  document.Tag = platform::ui::Tag(window);
  document.vrf = vrf;
  document.DepositoTool = deposit != nullptr;
  document.Deposito = deposit ? deposit->items() : QStringList();
  // Emptied first, so a repeated call does not append a second set.
  document.GridMovvCaptions.clear();
  for (int i = 0; i < grid->Columns().Count(); ++i)
    document.GridMovvCaptions << grid->Columns()[i].Caption();
  document.GridMovv = grid;
}

}  // namespace pickers
