#pragma once
// The multi-level cost roll-up of an article's bill (DistBaseCalcLiv): the sub-assemblies of
// every level are listed, level by level, into a list of 200 entries ("number-code", entry 0
// the article itself, at most 198 sub-assemblies), written to the process log, confirmed by
// the user (message 461), and rolled up with the single-level roll-up in mode 5 from the last
// entry to the first, so that every sub-assembly is costed before any bill that contains it.
// The article itself is not rolled up, and a sub-assembly that two bills of the tree use is
// listed and rolled up twice. Each sub-assembly's new cost is saved as soon as it is rolled
// up: a later failure leaves the ones before it costed. The main window's progress bar shows
// the roll-ups.
//
// No command of the program starts the run yet: it is the library procedure a caller of the
// bills' costs uses.

#include <QDate>
#include <QString>
#include <array>

#include "platform/db/fwd.h"

namespace production {

using BillLevels = std::array<QString, 200>;

// True when every listed sub-assembly was rolled up (also when there is none); false after a
// full list (message 9), a No, a failed roll-up or an error ("Sect. DistBaseCalcLiv() " and
// the step). `articleRecord` stands on the article (NUMERO, CODICE, DESCRIZION); the run reads
// the bills on its connection and works on a recordset of its own in place of `rows`.
bool DistBaseCalcLiv(QString& dateUntil, QString& dateFrom, int& priceOption,
                     QString& depositSuffix, QString& fieldList, int& scrapOption,
                     int& dimensionOption, double& total, platform::db::RecordsetPtr& article,
                     platform::db::RecordsetPtr& batches, platform::db::Recordset& articleRecord,
                     platform::db::RecordsetPtr& rows, platform::db::RecordsetPtr& tasks,
                     platform::db::RecordsetPtr& work);

// Appends the direct sub-assemblies of bill `bill` (rows with DIST 1 in force at `reference`
// when `dated`) to `list` after entry `count`, writing indent + code to log file `fileNo`.
// False when the list is full (message 9) or on an error ("Sect. DistBaseCalcLiv0(" + code).
bool DistBaseCalcLiv0(const platform::db::RecordsetPtr& rows, qlonglong bill, const QString& code,
                      BillLevels& list, int& count, const QDate& reference, bool dated, int fileNo,
                      const QString& indent);

}  // namespace production
