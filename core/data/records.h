#pragma once
// Record copies and table structure: copying a record field by field into another recordset
// (a document into a new one, a row into a table of the same shape), empty copies of tables
// in other catalogs, dropping and testing work tables, the custom parameter columns of a
// table for a list's select list, and the years for which per-year tables exist.
//
// Results follow the database layer: 0 / -1 as each procedure states, a failure having been
// shown in the common error box with the procedure's section text.

#include <QString>
#include <QStringList>

#include "platform/db/fwd.h"

namespace core {

// Copies the source's current record into the target, matching fields by name; source
// fields the target lacks are skipped. Never copied: SSMA_TimeStamp and the auto-increment
// columns. The key fields (`keyText`: one name or two joined by "+", given back as the first)
// and the article numbers tbArt.NUMERO / tbArticoli.NUMERO get `numDoc` when it is above 0
// and keep the target's values otherwise.
// Modes: 1 and 3 overwrite the target's current record and save it; 2 and 4 add a new record
// and save it; 5 overwrites the current record with empty values (text "", numbers 0, flags
// False, VALUTA and UNITA_MIS2 1) and saves it; 10 overwrites without saving.
// Returns 0, or -1 after the failure was shown.
int CopiaRecord(int mode, const platform::db::RecordsetPtr& target,
                const platform::db::RecordsetPtr& source, QString& keyText, double numDoc);
int CopiaRecord(int mode, const platform::db::RecordsetPtr& target,
                const platform::db::RecordsetPtr& source, const QString& keyText, double numDoc);

// Creates in the target connection's catalog an empty table `targetTable` with the columns,
// defaults and key of the declared table `sourceTable` of the source connection's catalog
// (columns a company added to the source table are copied too). Failures are shown.
void CreaTBAdo(const platform::db::ConnectionPtr& source, const QString& sourceTable,
               const platform::db::ConnectionPtr& target, const QString& targetTable);

// The names of the tables of the connection's own catalog, as the program spells them (a
// family's tables with their suffixes: "tbMovv25"). Throws DbError.
QStringList tablesOfCatalog(const platform::db::ConnectionPtr& cn);
// Looks for the table of that exact name in the connection's catalog. Mode 0 drops it when it
// exists (0; -1 after an error); mode 1 only tests (-1 when it exists, else 0).
int CancTBAdo(const platform::db::ConnectionPtr& cn, const QString& tableName, int mode);

// Appends to `selectList` ", " + name for each custom parameter column of `table` in the
// company's catalog `database` ("ARTICOLI"): the PARNM columns, then PARTX, PARDT, PARBL,
// each group in the table's order. Returns -1 once the table was read, 0 after a failure.
int CP_SQL(const QString& database, const QString& table, QString& selectList);

// Fills session().AnniTab with the four-digit years (newest first, at most 10, empty slots
// after the last) of the tables of the company's catalog `database` whose name satisfies
// `condition`, an SQL condition on the column Name ("SubString(Name, 1, 6) = 'tbMovv'"); the
// year is the two-digit year at the end of each name. Table names are given as declared.
void ELabAnnTbs(const QString& database, const QString& condition);

}  // namespace core
