#pragma once
// Numbers of new records: the next key of a table, or, for the order, quote and service-call
// tables, the next visible document number of the working year and series (RifRec00).
//
// A visible number is taken, not only read: the highest number of the working year and
// series, and the last number given out for them (tbNumRis of the table's catalog), are
// compared in one transaction that also records the number given out, so two workstations
// numbering at the same moment get different numbers, and a document of an earlier year
// entered late changes nothing of the year's numbering.

#include <QString>

namespace docengine {

// The next number for a new record of `table` on the connection string (see the section
// above). `keyField` may end in "*" and a character position p: the number is then read
// from position p of NUMERO and the argument returns the characters in front of p.
// `extraField` returns the newest record's value of that field (trimmed, empty when null);
// `packages` asked (not 0) returns the newest record's COLLPES1; `date` not empty asks for
// the newest record's DATA (returned as a date text "dd-mm-yy" when the gap option is off).
// gapOption -1 fills the highest gap of the keys; seriesOption -1 follows the default series
// NumeroBis. No record gives 1. The order and quote tables keep NUMERO as text; without a
// position a number past 2147483 is not read from its digits: the next number is then the
// newest record's key + 1. Returns 0 after a failure was reported.
qlonglong RifRec00(const QString& connectionString, const QString& table, QString& keyField,
                   QString& extraField, int& packages, QString& date, int gapOption,
                   int seriesOption);

// The table of the numbers given out, one row per table, year and series.
QString numberReservationTable();

}  // namespace docengine
