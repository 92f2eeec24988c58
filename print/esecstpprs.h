#pragma once
// Prepares one report of the reports catalogue (tbStamp and its parameter rows tbStampp of
// XIMPOSTAZ) for the report runner StampRpt: checks the report row, resolves the template's
// path, turns the date range into the formulas Data1 and Data2, the choices of the calling
// print dialog into a record-selection text, and the parameter rows, in SQZ order, into table
// locations, formulas, selection conditions and parameters. It does not run the report: the
// caller does, with what was filled here.
//
//   QString d1 = DATA1, d2 = DATA2, path, selection;
//   if (print::EsecStpPrs(DatSttp->recordset(), DatSttpp, this, QString(), d1, d2, path,
//                         s.StmpTabelle, s.StmpFormule, selection, s.StmpSort, s.StmpParam) == 0)
//     print::StampRpt(...);

#include <QString>

#include "platform/db/fwd.h"
#include "print/stamprpt.h"

class QWidget;

namespace platform::db {
class DataControl;
}

namespace print {

// `reports` is positioned on the report; `parameterRows` is re-opened here on the report's rows
// (in SQZ order) and re-read at the end. `dialog` is the print-options dialog the report was
// chosen in (pickers::frmSqlXX), whose date range, counterparty, agent, domestic/foreign and
// status choices are read, or the catalogue window itself (frmSttp), whose dates are the stored
// ones and which adds no conditions. `yearText` (two digits, or empty) replaces the working year
// in the year items of table locations. The arrays are filled from element 0 (the formulas from
// element 2 when the date formulas were set); the selection is extended with " AND ". 0 when the
// report is ready to run, -1 when it is not (the user has been told).
int EsecStpPrs(const platform::db::RecordsetPtr& reports, platform::db::DataControl* parameterRows,
               QWidget* dialog, const QString& yearText, QString& date1, QString& date2,
               QString& path, RptTexts30& tables, RptTexts30& formulas, QString& selection,
               RptTexts30& sorts, RptTexts10& params);

// The full path of a report template as stored in FILERPT: a path with a drive letter as it
// stands; any other one, without one leading "\", after the shared folder.
QString catalogueTemplatePath(const QString& storedPath);

}  // namespace print
