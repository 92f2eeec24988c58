#pragma once
// The activity reports' part of the program's registration (shell/modules.h): the activity
// reports window with its opener Attivita_Mngmt and its hours detail. The year tables of the
// reports are declared by the document engine with the other documents (docengine/schema.cpp),
// completed there with the columns of the reports.

namespace activities {

void registerModule();

}  // namespace activities
