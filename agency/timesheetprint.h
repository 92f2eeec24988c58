#pragma once
// The outputs of a timesheet's month (its tool "Stampa"): the print of the shown days, the
// resource's sheet of the year, and the copy of the month into the work tables tbAgMov and
// tbAgMovv that the timesheet workbook reads, with the workbook FoglioLavoro.xlsx in the
// company's folder under the shared folder.

#include <QString>
#include <functional>

namespace agency {

class frmPersFL;

// The choice of output (the print-options dialog, kind "Stampe Risorse", code 5003).
void StampaFL(frmPersFL& sheet);
// The copy of the month shown: the work tables emptied and filled again in one transaction with
// the head, its resource's data, the day rows and a filler row for every other day of the month.
void EsportaFL(frmPersFL& sheet);
// The workbook the copy writes.
QString timesheetWorkbookPath();

// Runs after each filler row the copy writes (its day): for tests that make the copy fail
// halfway.
using CopyStepHook = std::function<void(int day)>;
void setTimesheetCopyStepHook(CopyStepHook hook);

}  // namespace agency
