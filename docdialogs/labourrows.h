#pragma once
// Labour rows from a work centre: the job-order window (Shift+F2; "3000" job orders, "3001"
// job-order quotes) and the activity-report window (F3; "602") open the processing sheet
// frmComm1 on their document header; after the user confirms it, one labour row (TIPO "L")
// is appended to the document's rows for every operator of the sheet, over every period when
// the sheet's periodicity is on, each job-order row followed by the sheet's extra text row
// (TIPO "V") when one was typed. The caller recalculates its totals afterwards.
//
//   if (docdialogs::labourRowsAvailable())
//     docdialogs::InsLavCentro(QStringLiteral("602"), DatMov, DatMovv);
//
// The sheet belongs to the job-order area, which registers its factory "frmComm1"
// (core/windows/forms.h). While none is registered the callers keep their labour tool
// disabled and InsLavCentro does nothing.

#include <QString>

namespace platform::db {
class DataControl;
}

namespace docdialogs {

// A processing sheet can be created (the factory "frmComm1" is registered).
bool labourRowsAvailable();

// Shows the processing sheet on the header of `DatMov` and writes the labour rows into the
// rows recordset of `DatMovv`, saving row by row: a row that cannot be taken or saved ends the
// run with its error shown, and the rows written before it stay. Errors are reported with
// "Sect. InsLavCentro()".
void InsLavCentro(const QString& vrf, platform::db::DataControl* DatMov,
                  platform::db::DataControl* DatMovv);

}  // namespace docdialogs
