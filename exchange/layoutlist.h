#pragma once
// What the two exchange windows share about their layouts: the layout list (the layout's number
// and its name, typed upper case and cut to 20 characters, saved as soon as a cell is left), the
// columns of a field list, and a layout column written only when it changes.

#include <QVariant>

#include "platform/db/fwd.h"

namespace platform::ui {
class DataGrid;
}

namespace exchange {

// True when the recordset is open on a row.
bool hasCurrentRow(const platform::db::RecordsetPtr& rs);

// The columns NUMERO (locked) and "Configurazione" (NOME) of `grid` over `data`.
void bindLayoutList(platform::ui::DataGrid* grid, platform::db::DataControl* data);

// The first `count` columns of a field list: "Nome Campo", "Inizio", "Lung.", "Tipo" (locked),
// "Val. Integr.", "Formato", "Oblig.", "Da Verif.".
void addFieldColumns(platform::ui::DataGrid* grid, int count);

// The rules of a field-list cell about to be stored (`col` from 0; other columns are left as
// typed): the name of a constant text ("X") trimmed and cut to 15 characters, its width following
// it, any other name refused; "Inizio" and "Lung." the number typed, 0 becoming 1, anything else
// refused; a width above the field's real one asked (message 745), No giving the real one back.
void editFieldCell(const platform::db::RecordsetPtr& rows, int col, QVariant& value, bool& cancel);

// Writes `value` into `column` of the current row of `rs` and saves it, unless it holds that
// value already; nothing without a current row.
void writeLayoutColumn(const platform::db::RecordsetPtr& rs, const char* column,
                       const QVariant& value);

}  // namespace exchange
