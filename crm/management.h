#pragma once
// The bulk operations of the management dialog over the list the commercial area window
// shows, and what they share: closing the other windows, the main window's progress bar.

#include <QString>

#include "platform/db/fwd.h"

namespace crm {

class frmCCArea;
class frmCCAreaMnt;

// The mailing-list export (Option1).
void EstrSQL(frmCCArea& area, frmCCAreaMnt& dialog);
// The exchange database for an agent (Option2) and its return (Option3).
void ExportDB(frmCCArea& area);
void ImportDB(frmCCArea& area, frmCCAreaMnt& dialog);
// The mapping export of `contacts` (Option4): the commercial area's list or the planning
// window's plan rows.
void EstrMapApp(frmCCAreaMnt& dialog, const platform::db::RecordsetPtr& contacts);
// The campaign statistics import (Option5).
void ImportStat(frmCCArea& area, frmCCAreaMnt& dialog);
// The customers (Option6) or suppliers (Option7) that the master data marks for the area.
void ImportCF(frmCCArea& area, frmCCAreaMnt& dialog);

// Every open window of the program's window list but the first is unloaded, from the last,
// except the hidden dialog ("Management"), the commercial area itself (Tag "tbX..."), windows
// whose Tag begins with "@/Zumel" and the monitor panel "frmTasks"; then a short pause.
void closeOtherWindows();
// The main window's progress bar "ProgressBar1" (nothing when there is none).
void mainProgress(int value);

}  // namespace crm
