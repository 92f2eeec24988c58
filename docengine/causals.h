#pragma once
// Accounting causal defaults and record checks: the default causal of a document kind
// (GestCausCont) and its row in a window's causal data control (GestCausCont0), whether the
// journal registration of a document was printed (VrfCntb), the company's mandatory field of
// documents (VrfCampTC0) and the amount of a journal line (VrfImpRigaPN).

#include <QString>

#include "platform/db/fwd.h"

class QWidget;

namespace platform::db {
class DataControl;
}

namespace docengine {

// The default accounting causal of a document code ("10" 1, "11" 2, "36" by side "C"/"F",
// "38" the company's self-invoice causal AutoFattCod ...); 0 for codes without one. The
// source marker and record of the callers are accepted and not used.
double GestCausCont(const QString& code, const QString& side, const QString& marker = QString(),
                    platform::db::Recordset* source = nullptr);
// Opens the default causal of a document code (side "C") into the window's data control
// DatCC. True when the code has a causal that could not be opened (message 380 when it does
// not exist); false when it is open or the code has none.
bool GestCausCont0(const QString& code, QWidget* window, platform::db::DataControl* DatCC);
// Whether the journal registration of a document (causal, document reference, series) was
// printed in the journal or a VAT register (message 107): true blocks changes. Never for the
// service user. `rs` comes back holding the registration read, on its own connection.
bool VrfCntb(platform::db::RecordsetPtr& rs, double causal, const QString& reference,
             const QString& series);
// With VrfCampAttivo on: the column that VRFCAMPTC1 of tbConf1 names ("T" + column of the
// header, another letter + column of the rows) must not be empty; message 712 names the
// column and the header or the first row's article. The column must be one of the table's.
// `rows` is closed and reopened for the check. Returns 0.
int VrfCampTC0(platform::db::Recordset& header, platform::db::RecordsetPtr& rows,
               const QString& rowsTable, const QString& documentKey);
// Whether a journal line lacks the amount of its side (DAREAVERE "D": IMPORTO, "A":
// IMPORTO1). The text (message 415, NUMREG and ")!") is shown when `message` is "*", else
// given back in it.
bool VrfImpRigaPN(platform::db::Recordset& journal, platform::db::Recordset& line,
                  QString& message);

}  // namespace docengine
