#pragma once
// The task manager of the monitor panel: it creates the panel at start-up, places it in the
// main window's lower right corner, posts an advice for the window in use, tests whether a
// task exists and closes the panel at exit. Every operation works on the panel's connection
// to DITTE (its data control DatTasks); the panel is the window named "frmTasks" of
// FormAperti.
//
// The openers of the same names (registerTaskManager) take the arguments the shell passes:
// Tasks_Manager (main window, program code), Tasks_Manager_Adv (advice number),
// Tasks_Manager_Dim (tag number, main window), Tasks_Manager_Close (); a Boolean result is
// appended to the argument list.

#include <QDate>
#include <QString>
#include <QVariantList>

#include "platform/db/fwd.h"

class QWidget;

namespace tickets {

class frmTasks;

// Creates the panel (program code 5 at start-up, 1 from database maintenance), binds it to
// tbTasks, fills its company and user lists, deletes the advices that earlier runs left
// for this company and user, and shows it. Nothing for "SERVICE" or TTasks 0.
void Tasks_Manager(QWidget* main, int programCode);
// Posts advice `advice` (a template row of tbTasks with that TIPO_0) on the open panel for
// the current company and user: True when a row was added.
bool Tasks_Manager_Adv(int advice);
// True when a row of tbTasks satisfying `condition` has the description `description`
// (trimmed, bound as a value), opened into `result` on the connection of `rs`; with
// `deleteRow` the row found is deleted.
bool Chk_Task(const platform::db::RecordsetPtr& rs, platform::db::RecordsetPtr& result,
              const QString& condition, const QString& description, bool deleteRow);
// Places the panel in the lower right corner of the main window's work area.
void Tasks_Manager_Dim(int tag, QWidget* main);
// Closes the panel without asking; always True.
bool Tasks_Manager_Close();

// Deletes the rows of tbTasks that satisfy `where` (bound to `params`; every row with an
// empty one) except those another workstation holds in the lock registry, which are skipped,
// not waited for. With `reseed` the key starts again after the highest remaining one (1 on an
// empty table), so that a skipped row never meets a new one. Gives the number deleted.
int purgeTasks(const platform::db::ConnectionPtr& cn, const QString& where,
               const QVariantList& params, bool reseed = false);

// The open panel, or nullptr.
frmTasks* openPanel();
// The current company's number: the numeric value of the company folder's code
// ("...\DITTA002\" gives 2).
int companyNumber();
// The text of a priority (0 low, 1 medium, 2 high) in the user's language (value list 20).
QString priorityText(int priority);
// A day as six digits in the order of FmtData6.
QString date6(const QDate& day);

// A vendor address of the installation settings (group "Settings"); empty when unset.
QString vendorAddress(const QString& key);

// Registers the openers above.
void registerTaskManager();

}  // namespace tickets
