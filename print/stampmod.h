#pragma once
// StampMod: one document printed on a module of its letter. The letter is resolved ("W" by
// the batch window's document kind, "F" with a withholding tax to "G", "WW" by the CRM view's
// options, "Z" on the modules of "F"), the module and printer are chosen (the print dialog,
// or message 3 and the module's printer), the checks run (no module, no rows, no background
// picture), and the copies and pages are printed through the field walk. Every way out closes
// what the run opened and ends the PDF hand-over.
//
//   QString letter = QStringLiteral("F");
//   print::StampMod(letter, QString(), window, header, rows);  // letter: "F" or "G" after

#include <QString>

#include "platform/db/fwd.h"

class QWidget;

namespace print {

class PrintCaller;

// The module letter that a run prints with: "W" by the caller's document kind index (0 to 8:
// "F", "A", "D", "N", "H", "X", "Y", "P", "O"; anything else stays "W"), "F" whose header has
// RITENUTA set becomes "G" (also from "W"), "WW" by the options of the CRM view registered
// as "Cinquantcin" (a later option wins: Option4 "P", Option3 "Y" or "X" with its tool 1
// checked, Option5 "D", Option1 "F", Option2 "M", Option6 "C", Option8 "N", Option7 "A";
// "WW" when none is chosen or no view is open); every other letter is kept ("Z" included).
QString resolveModuleLetter(const QString& letter, const PrintCaller* caller,
                            const platform::db::RecordsetPtr& header);

// Prints the current document of `header` with its `rows` on a module of `letter`, which holds
// the resolved letter afterwards. `optionText` is letter "U"'s condition on the rows of every
// listed document. `caller` is the window that prints: when it is a PrintCaller the run reads
// and sets its controls (batch failures go to its Check600 only, without a box). `year` is the
// two-digit year of the job orders that letter "U" prints (their rows are read from that year's
// tbComm); empty means the working year.
void StampMod(QString& letter, const QString& optionText, QWidget* caller,
              const platform::db::RecordsetPtr& header, const platform::db::RecordsetPtr& rows,
              const QString& year = QString());

}  // namespace print
