#pragma once
// The process log of long batch operations, and the file numbers the program writes text
// files through.
//
// File numbers: a caller opens a file under a number of its choice (the callers of the
// process log use 1), writes lines to it and closes it. Text is written in Windows-1252 with
// CR LF line ends. Errors are RuntimeError with the run time's numbers (52 bad file number,
// 55 file already open, 75 path/file access error).

#include <QString>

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

}  // namespace core
