#pragma once
// Row variants and row flags: the variant values copied between records, the variant chosen
// on a variant button, the row tools "Eseguito", "Escluso" and "FE_Note" showing the current
// row, and the quantities to process inverted.

#include <QString>
#include <QVariant>

#include "platform/db/fwd.h"

namespace docengine {

class CheckedTool;
class CommandBar;

// Target VX00 and VX1..VX10 = the source's (both on their current rows).
void ElabVarVx(platform::db::Recordset& target, platform::db::Recordset& source);
// The variant of a variant button's caption into the row: "Variants" changes nothing; a
// caption with "+" writes the text before it into VAR and after it into VAR1; one without
// "+" writes VAR only.
void Command2ElabVar(const QString& buttonCaption, platform::db::Recordset& rows);

// The three row tools of a rows command bar ("Eseguito", "Escluso", "FE_Note") and the bar
// that takes the focus back after one of them changed a row.
struct RowFlagTools {
  CheckedTool* done = nullptr;
  CheckedTool* excluded = nullptr;
  CheckedTool* note = nullptr;
  CommandBar* bar = nullptr;
};
// Enables the tools (all three in mode 1, "FE_Note" alone otherwise) by `enabled`, set true
// when the rows data control's tag is above 0 and the rows are on a row, and shows the
// current row's RUN, ESCL and VX10 on them.
void VerifEsegEsclFE(int mode, const RowFlagTools& tools, platform::db::Recordset& rows,
                     int rowsTag, bool& enabled);

// Toggles one flag of the current row from its tool: mode 0 "Eseguito" (asks message 74),
// 1 "Escluso" (asks message 75), 2 "FE_Note" (refused with message 294 on a row with an
// amount); `column` is the row column the tool writes (RUN, ESCL, VX10). The tool's pressed
// state is inverted and the column saved as 1 when pressed, 0 otherwise; clearing "Eseguito"
// puts back QUANTITA from QUANTITA2 (a row without QUANTITA2 keeps its quantity). Nothing
// happens off a row or with a rows tag of 0. A save refused (another window holds the row)
// is shown, and the tool and the row stay as they were. True when the row was changed.
bool VerifEsegEsclFEOnOff(int mode, const RowFlagTools& tools,
                          const platform::db::RecordsetPtr& rows, int rowsTag,
                          const QString& column);

// Sets the quantity to process (mode 2 QUANTITA3, 3 QTA_SCAR, else QUANTITA1) of every row
// not done to QUANTITA, or to 0 when the first row's already holds a quantity. A row that
// cannot be saved stops the loop; the rows already changed stay.
void InvertiQta(int mode, const platform::db::RecordsetPtr& rows);

// Marks a header fulfilled once its document (`numeroDoc`) has no open row in `rowsTable`
// (read on the rows' connection): an open row has QUANTITA above 0 and ESCL 0. Then RUNDOC =
// 1 and, except for customer and supplier orders (tbMovvOC, tbMovvOF), EVASO = the text of
// entry 1 of coded list 12; the header is saved. A refused save is shown and leaves the
// header as it was.
void EvasOrdTesta(const QVariant& numeroDoc, const QString& rowsTable,
                  const platform::db::RecordsetPtr& header, const platform::db::RecordsetPtr& rows);

}  // namespace docengine
