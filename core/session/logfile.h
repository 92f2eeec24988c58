#pragma once
// The process log of long batch operations, and the file numbers the program writes text
// files through.
//
// File numbers: a caller opens a file under a number of its choice (the callers of the
// process log use 1), writes lines to it and closes it. Text is written in Windows-1252 with
// CR LF line ends. Errors are RuntimeError with the run time's numbers (52 bad file number,
// 55 file already open, 75 path/file access error).

#include <QString>

#include "platform/db/fwd.h"

namespace core {

void FileOpenOutput(int fileNo, const QString& designedPath);
void PrintLine(int fileNo, const QString& text);
void FileClose(int fileNo);
bool FileIsOpen(int fileNo);
// The lowest number not in use.
int FreeFile();

// The log file's designed path: PathCondivisa + "Temp\LogFile_Process.txt".
QString LogFilePath();

// Recreates the log and writes its header; stepText becomes the step text for the caller's
// own error reports.
void LogFile_Open(int processNumber, const QString& title, QString& stepText, int fileNo);
// Writes "End Process!" and closes the file; with show non-zero tells the user where it is.
void LogFile_Close(int show, int fileNo);

// Adds one line at the end of the process log (created when missing), leaving what an
// earlier process wrote; for notes of the start-up. False when the file cannot be written.
bool LogFile_Append(const QString& text);

// The lines that a stock-posting run writes into the process log above: a line
// of its trace, a converted line with its quantity, and the stock parcels of an article.
//
// The log is a help, never a condition of the run: when its file number is not open (the
// log could not be opened, and LogFile_Open said so) these procedures write nothing and
// say nothing. A write that fails is reported once, with the procedure's section, and the
// file number is closed, so that the rest of the run goes on without the log; the caller
// closes the log with LogFile_Close only while FileIsOpen says it is still open.

// One line of the run's trace; a failed write is reported with the caller's section (its
// step text), as the caller's own write would be.
void LogFile_Line(const QString& text, int fileNo, const QString& section);
// " >" + code in 15 + " " + description in 50 + " " + unit in 4 + " " + quantity
// ("#,###.###0") right-aligned in 11; texts longer than their field are cut.
void LogFile_Proc0(const QString& code, const QString& description, const QString& unit,
                   double quantity, int fileNo);
// The header line of the parcel list, one line per parcel from the current one to the last
// (supplier in 5, cost, quantity, ordered and committed in 11), then an empty line; the
// parcels are read again and stand on the first one afterwards.
void LogFile_Proc1(const platform::db::RecordsetPtr& parcels, int fileNo);

}  // namespace core
