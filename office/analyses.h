#pragma once
// The run of a catalogue row of the BI window ("Run"): the filter checks, the row's workbook
// (an .xlsx in the shared folder, filled in its XML by platform/office/xlsx.h: there is no
// spreadsheet program to start or quit), the clearing of its data ranges, the analysis chosen by
// the row's RIFBI, the save and the count of the rows written. A simulation runs the analysis
// without the workbook. Every step goes to the window's run log.
//
// The analyses register themselves by their numbers (registerBiAnalysis); a number that names
// no analysis of the catalogue's design runs nothing and counts as a success with 0 rows.

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

#include "platform/db/fwd.h"

namespace platform::office {
class XlsxSheet;
class XlsxWorkbook;
}  // namespace platform::office

namespace office {

class frmStatBI;

// An analysis: the window, the workbook (null in simulation), the data sheet (in and out), the
// simulation flag and the row counter (in and out); true on success.
using BiAnalysis =
    std::function<bool(frmStatBI& window, platform::office::XlsxWorkbook* workbook,
                       platform::office::XlsxSheet*& sheet, bool simulation, double& rows)>;

// Registers (or replaces) the analysis of catalogue numbers; an empty function removes it.
void registerBiAnalysis(const QList<int>& numbers, BiAnalysis analysis);
// The numbers the catalogue's design gives an analysis (1 to 15 and 100).
bool isDesignedAnalysis(int number);

// The message that refuses a query text that is not one join clause (frmStatBI.h
// isSingleJoinClause), when it is saved and when a run would use it.
inline constexpr int kMsgNotJoinClause = 9902;

// ElabProces: the run of the window's current row.
void ElabProces(frmStatBI& window);

// True when a designed workbook path may be filled by a run: inside the shared folder (its
// canonical path, links resolved, below the shared folder's canonical path; no ".." part) and
// naming an .xlsx workbook.
bool isAllowedWorkbookPath(const QString& designedPath);

// AzzeraDati: clears the data ranges of the row's sheets (SCHEDADATI1 to 3, XX1 to 3 to YY1 to
// 3; a last cell of at most two characters gets MAXREC as its row); `sheet` becomes the last
// sheet cleared. False (after message 10 for an empty first sheet name, or the error box) when
// the ranges could not be cleared.
bool AzzeraDati(frmStatBI& window, platform::office::XlsxWorkbook* workbook,
                platform::office::XlsxSheet*& sheet);

// What an analysis runs through the common steps.
struct BiQuery {
  QString procedure;  // "ElabOpt5": the log line and the section text
  QString database;   // the company database's file name ("CLIENTI.mdf")
  QString sql;
  // A probe statement that opens the database first (its SELECT TOP(0) of one column); the
  // query then runs on the same connection string. Empty: the query opens the database.
  QString probe;
  QStringList logFirst;  // lines logged before "Opening database(s) ..."
  // Values bound to the "?" of `sql` (typed codes, numbers and dates).
  QVariantList params;
  // `sql` carries a text the user typed (a join text): it is read through a connection for
  // statements a user typed, so that it can only read.
  bool userText = false;
};

// The common steps of an analysis: the log lines, the clearing (unless simulating), the query
// (logged between ">>>" lines when "SQL" is marked), the row count and the copy of every row
// at the cell XX1 of the data sheet (unless simulating). False after the error box.
bool runAnalysisSteps(frmStatBI& window, const BiQuery& query,
                      platform::office::XlsxWorkbook* workbook, platform::office::XlsxSheet*& sheet,
                      bool simulation, double& rows);

// CopyFromRecordset: writes every row of the recordset into the sheet from a cell (row and
// column from 1), the numeric columns as numbers; at most `columns` columns when above 0.
// Returns the number of rows written.
int copyFromRecordset(platform::office::XlsxSheet& sheet, platform::db::Recordset& rs, int row,
                      int column, int columns = 0);

// Logs a query between ">>>" lines when the tool "SQL" carries its check mark.
void logQuery(frmStatBI& window, const QString& sql);

}  // namespace office
