#pragma once
// The handler behind the tool "Scarica" of the list windows: it asks a range of record
// numbers (or of dates, text "*") in the two-field dialog and has the records of that range
// unloaded (deleted with their rows and attachments) by EseScarr on a hidden article
// selection window, entered in FormAperti as "Cento" for the call:
//   - code 602 (activity reports, with "*"): the caller's list is filtered to the reports
//     dated within the range, and every report of the filtered list is unloaded;
//   - a code below 1: nothing is deleted, `text` receives first value + "+" + second value;
//   - 5, 6, 7, 4000 and 203: the records numbered first to last.
// A list without rows gets message 4 and no dialog; a cancelled dialog does nothing.

#include <QString>

namespace platform::db {
class DataControl;
}

namespace pickers {

void ElabScarica(int code, QString& text, platform::db::DataControl* list);

}  // namespace pickers
