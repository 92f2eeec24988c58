#pragma once
// The driver sequence of the header dialogs. Every driver (transport, accounting, bank,
// commercial conditions, custom fields) runs the same steps, so a driver is a declaration of
// its steps (DriverShape) and a call (DriverCall), run by runDriver:
//
//    1. the hourglass;
//    2. the dialog's own check of the caller's record (custom fields); a refusal ends the
//       driver before a dialog exists, the check told the user why;
//    3. a new dialog; its FormAperti key ("Duecento") and its Tag;
//    4. the caption from the dictionary;
//    5. the enable sweep: every control whose name the dialog's exception list does not name
//       takes the enabled flag (sweep());
//    6. the bindings and enable rules by type (SettaDataField);
//    7. the type code into the hidden `vrf` (after the caption or after the bindings);
//    8. the lookup data controls through ApriDBAdo with the dialog as owner; a failed open
//       ends the driver without showing the dialog (the open reported why);
//    9. the caller's header recordset into DatMov (the same object, not a copy), and where the
//       dialog has one the caller's rows recordset into DatMovv, except on counterparties
//       (50, 51); then the steps that need the shown record;
//   10. pending events, the dialog's preparation operation, the default pointer, the modal
//       show;
//   11. the change reaction on the caption the dialog left;
//   12. any error through the common box, the dialog unloaded, and the focus back to the
//       caller where the dialog says so.
//
//   const docdialogs::DriverShape shape{.name = "VisDatiTrasp", .create = ..., .key =
//       "Duecento", .tag = "Dati Trasporto", .caption = 1431, ...};
//   docdialogs::runDriver(shape, call);

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/db/fwd.h"

class QWidget;

namespace platform::db {
class DataControl;
}

namespace docdialogs {

class DialogCaller;
class HeaderDialog;

// The type codes of the counterparty records (customers 50, suppliers and carriers 51).
inline bool isCounterparty(int type) { return type == 50 || type == 51; }

// What the caller hands a driver.
struct DriverCall {
  int type = 0;
  // The caller's header recordset (the dialog shows this very object).
  platform::db::RecordsetPtr header;
  bool enabled = false;
  // The calling window's members; nullptr for the drivers that take none (transport, custom
  // fields), or a window that is no document (the accounting dialog opening the bank dialog).
  DialogCaller* caller = nullptr;
  // The caller's rows at the moment of the call (counterparties: 0).
  int rowCount = 0;
  // Custom fields: 1 with the product block, 0 without.
  int mode = 0;
  // The window that owns the dialog and gets the focus back when no caller does.
  QWidget* owner = nullptr;
};

// The call of a driver that takes the caller's header data control: its recordset, and the
// window that holds the control as the dialog's owner.
DriverCall callOn(platform::db::DataControl* header, int type, bool enabled);

// A lookup data control of the dialog, opened in step 8.
struct LookupOpen {
  QString control;            // "DatCaus"
  QString database;           // file name: "VARIE.mdf"
  bool installation = false;  // PathAltro (VARIE, DITTE) instead of the company's PathDitta
  std::function<QString(const DriverCall&)> sql;
  std::function<bool(const DriverCall&)> when;  // empty: always opened
};

// Where step 7 writes the type code.
enum class VrfStep { AfterCaption, AfterBindings, None };

struct DriverShape {
  QString name;  // "VisDatiTrasp": the error box's section names it
  std::function<HeaderDialog*(QWidget* owner)> create;
  // Step 2: false ends the driver (the check showed its message).
  std::function<bool(const DriverCall&)> check;
  QString key;      // step 3: FormAperti key; empty: not registered
  QString tag;      // step 3: the dialog's Tag; empty: not set
  int caption = 0;  // step 4: dictionary message
  // Step 5: the names the sweep leaves alone; none: no sweep.
  std::function<bool(const QString& name, const DriverCall&)> sweepSkips;
  // Step 6: the bindings and rules by type.
  std::function<void(HeaderDialog&, const DriverCall&)> bind;
  VrfStep vrf = VrfStep::AfterBindings;
  QList<LookupOpen> lookups;  // step 8
  bool rows = false;          // step 9: the caller's rows into DatMovv (not for 50, 51)
  // Step 9, after the hand-over: the rules that need the shown record.
  std::function<void(HeaderDialog&, const DriverCall&)> shown;
  // Step 10: the dialog's preparation operation (Ddtt, ElabCausCont ...).
  std::function<void(HeaderDialog&, const DriverCall&)> prepare;
  // Step 11: the change reaction, given the caption the dialog ended with.
  std::function<void(const QString& caption, const DriverCall&)> react;
  // Step 12: the focus goes back to the caller.
  bool focusBack = false;
};

// Runs the sequence of `shape` for `call`. 0 when the dialog was shown, -1 when it was not
// (refused by the check, a lookup failed, an error).
int runDriver(const DriverShape& shape, const DriverCall& call);

// Step 5: sets every control of the dialog (a child widget with a designed name) Enabled =
// `flag`, except the toolbar ActiveBar31, the controls inside a control (a combo box's edit
// line ...) and the names `skips` names.
void sweep(QWidget* dialog, bool flag, const std::function<bool(const QString& name)>& skips);
// The usual exception list: labels ("Label..."), and `names` (exact, case-insensitive).
std::function<bool(const QString& name)> exceptLabelsAnd(const QStringList& names);

}  // namespace docdialogs
