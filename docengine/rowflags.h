#pragma once
// Row variants and row flags: the variant values copied between records, the variant chosen
// on a variant button, the row tools "Eseguito", "Escluso" and "FE_Note" showing the current
// row, and the quantities to process inverted.

#include <QString>

#include "platform/db/fwd.h"

namespace docengine {

class CheckedTool;

// Target VX00 and VX1..VX10 = the source's (both on their current rows).
void ElabVarVx(platform::db::Recordset& target, platform::db::Recordset& source);
// The variant of a variant button's caption into the row: "Variants" changes nothing; a
// caption with "+" writes the text before it into VAR and after it into VAR1; one without
// "+" writes VAR only.
void Command2ElabVar(const QString& buttonCaption, platform::db::Recordset& rows);

// The three row tools of a rows command bar ("Eseguito", "Escluso", "FE_Note").
struct RowFlagTools {
  CheckedTool* done = nullptr;
  CheckedTool* excluded = nullptr;
  CheckedTool* note = nullptr;
};
// Enables the tools (all three in mode 1, "FE_Note" alone otherwise) by `enabled`, set true
// when the rows data control's tag is above 0 and the rows are on a row, and shows the
// current row's RUN, ESCL and VX10 on them.
void VerifEsegEsclFE(int mode, const RowFlagTools& tools, platform::db::Recordset& rows,
                     int rowsTag, bool& enabled);

// Sets the quantity to process (mode 2 QUANTITA3, 3 QTA_SCAR, else QUANTITA1) of every row
// not done to QUANTITA, or to 0 when the first row's already holds a quantity. A row that
// cannot be saved stops the loop; the rows already changed stay.
void InvertiQta(int mode, const platform::db::RecordsetPtr& rows);

}  // namespace docengine
