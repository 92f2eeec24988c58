#pragma once
// Queries, commands and bound data controls: reloading a data control or a recordset with a
// table, condition and order, running commands, finding a record by a condition, the
// statement of a list for printing, writing one field, the record counter of a data
// control, its refresh on activation and its mouse commands, the saved-query editor.

#include <QString>
#include <QVariant>

#include "platform/db/fwd.h"

class QWidget;

namespace platform::db {
class DataControl;
}

namespace core {

// Reloads a data control: with a table, "SELECT * FROM " + table + condition + order
// (" WHERE " / " ORDER BY " put in front where missing), given back in `condition`;
// without a table the condition is the whole statement.
void QueryDB2(platform::db::DataControl* data, const QString& table, QString& condition,
              QString& order);
// Reloads a data control with a whole statement whose "?" placeholders take `params`; the
// control keeps them for its later refreshes.
void QueryDB2(platform::db::DataControl* data, const QString& statement,
              const QVariantList& params);
// The same rule on a recordset opened on a connection string; with rawFlag -1 the
// condition is the whole statement. The recordset is created when there is none.
void QueryDB3(const QString& connectionString, platform::db::RecordsetPtr& rs, const QString& table,
              QString& condition, QString& order, int rawFlag = 0);

// Executes a statement as a command; with a holder, the resulting recordset goes into it.
void EsegueExcRst(const QString& connectionString, const QString& sql,
                  platform::db::RecordsetPtr* holder, QString& section);
void EsegueExcRst(const QString& connectionString, const QString& sql,
                  platform::db::RecordsetPtr* holder = nullptr);
// Opens a new recordset for a statement; 0, or -1 after the error box.
int EsegueExcRst0(const QString& connectionString, const QString& sql,
                  platform::db::RecordsetPtr& rs, QString& section);

// Positions `rs` on the first record whose key field satisfies `condition` in `table`
// (a whole statement when the table is empty); no such row leaves it at EOF.
int EsegueFindMltp(const QString& connectionString, const QString& table, QString& condition,
                   const platform::db::RecordsetPtr& rs, QString& keyField);

// Rows from the current position to the end; the recordset is left at its end.
long EsegueVrfRcst(const platform::db::RecordsetPtr& rs);

// The recordset's statement rewritten for printing or export: "*" or ", COLUMNS" as the
// select list; with stripFlag -1 without its row limit and without descending orders.
QString QueryAttiva(const platform::db::RecordsetPtr& rs, const QString& selectList,
                    int stripFlag = 0);
// The same rewrite on a statement text (used by QueryAttiva).
QString QueryAttivaText(const QString& statement, const QString& selectList, int stripFlag);

// Writes one field of the current record and saves it. Modes: 2 adds a new record first;
// 10 reports no error; 11 leaves the record in edit for the caller to save.
int AggRecAdo(int mode, const platform::db::RecordsetPtr& rs, const QString& field,
              const QVariant& value);

// The record counter "    Record n / m" in a data control's caption, on its move events.
int AdoNumRec(platform::db::DataControl* data, int reason);
// Refreshes a data control when its window becomes active (modes 0, 1, 2, 10).
void AdoFormAct(int mode, platform::db::DataControl* data, bool skip = false);
// The data control's mouse command: left button, mode 1 re-reads, mode 2 opens QueryDB.
void AdoGCMouse(platform::db::DataControl* data, int button, int mode);
// The saved-query editor for the list shown by a data control. Afterwards ADMIN and SERVICE
// run an UPDATE or DELETE once on the list's database (the list then re-reads its own
// statement after a DELETE) and any other verb as the list's new statement; other users'
// statement becomes the list's statement only as one read-only SELECT, else message 140.
void QueryDB(platform::db::DataControl* data);

// Sets the data field of a bound field control (bound to `data` when it is not bound yet):
// enabled with the flag when the field name is not empty, disabled when it is empty.
void SettaDataField(QWidget* control, const QString& field, bool enabled,
                    platform::db::DataControl* data = nullptr);

}  // namespace core
