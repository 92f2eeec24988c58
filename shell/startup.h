#pragma once
// The start-up sequence: finds the program drive, reads the settings file, opens the
// dictionary, creates and registers the main window, runs the log-in, loads the company's
// configuration and shows the main window.

#include <QString>

namespace platform::ui {
class ToolBands;
}

namespace shell {

class PrincCC;

// -1 when the drive's root, the folder on it and the file in that folder all exist (tried
// up to three times), else 0. A blank drive gives 0 at once.
int VerifUnitaProg(const QString& drive, const QString& folder, const QString& file);

// Runs the start-up. True when the main window is up and the program goes on with its
// event loop; false when the program ends (a message, if any, was shown).
bool Main();

// The exit status of the program after a start-up that returned false: 1 when it failed (the
// settings file, the dictionary, the program file, a start-up query, a run-time error), 0
// when the user ended it (a cancelled log-in, the main window closed while starting).
int startupExitCode();

// Takes away the tools of the modules the logged user's row of tbUtenti does not grant
// (columns A1 to A6 holding 0), as the start-up does once the configuration is loaded.
void applyModulePrivileges(platform::ui::ToolBands* bar);

// The main window registered as "Zero" (null before the start-up created it).
PrincCC* mainWindow();

// The step text of the start-up (the context of its error box).
QString startupStep();

}  // namespace shell
