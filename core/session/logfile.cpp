/*
 * Keeps text files open under numbers chosen by the caller and builds the log of a process run on
 * top of them. One static map holds the open files: FileOpenOutput adds an entry, PrintLine writes
 * through it and FileClose takes it out. A run calls LogFile_Open, then the line writers with the
 * same file number, then LogFile_Close. The line writers do nothing while that number is not open,
 * and a failed write closes it, so the rest of the run goes on without a log. LogFile_Append
 * bypasses the map and opens the log file by itself.
 */
#include "core/session/logfile.h"

#include <QFile>
#include <QStringEncoder>
#include <map>
#include <memory>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/text/procedure_extra.h"
#include "core/values/format.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"

namespace core {

namespace ui = platform::ui;

namespace {

// A number is in the map exactly while its file is in use; the map owns the QFile, so a reference
// from fileOf ends with FileClose.
std::map<int, std::unique_ptr<QFile>>& openFiles() {
  static std::map<int, std::unique_ptr<QFile>> files;
  return files;
}

QFile& fileOf(int fileNo) {
  auto it = openFiles().find(fileNo);
  if (it == openFiles().end()) throw RuntimeError(52, QStringLiteral("Bad file name or number"));
  return *it->second;
}

// The working date "ddmmyy" through the format "0#/##/##": its three pairs of digits.
QString slashDate(const QString& date6) {
  // "50324" is padded to "050324" and gives "05/03/24"; an empty, longer or non-digit text comes
  // back merely trimmed.
  const QString d = date6.trimmed();
  bool numeric = !d.isEmpty() && d.size() <= 6;
  for (QChar c : d) numeric = numeric && c.isDigit();
  if (!numeric) return d;
  const QString p = d.rightJustified(6, QLatin1Char('0'));
  return p.mid(0, 2) + "/" + p.mid(2, 2) + "/" + p.mid(4, 2);
}

}  // namespace

void FileOpenOutput(int fileNo, const QString& designedPath) {
  // Tested before the file is touched, because opening truncates it.
  if (openFiles().count(fileNo)) throw RuntimeError(55, QStringLiteral("File already open"));
  const QString native = platform::fs::nativePath(designedPath);
  if (native.isEmpty()) throw RuntimeError(76, QStringLiteral("Path not found"));
  auto file = std::make_unique<QFile>(native);
  if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw RuntimeError(75, "Path/File access error: " + file->errorString());
  // Registered only after a successful open, so a failed one leaves the number free.
  openFiles()[fileNo] = std::move(file);
}

void PrintLine(int fileNo, const QString& text) {
  QFile& f = fileOf(fileNo);
  QStringEncoder encoder("windows-1252");
  const QByteArray bytes = encoder.encode(text + kCrLf);
  if (f.write(bytes) != bytes.size())
    throw RuntimeError(75, "Path/File access error: " + f.errorString());
}

void FileClose(int fileNo) {
  auto it = openFiles().find(fileNo);
  if (it == openFiles().end()) return;  // closing a number not in use does nothing
  // The entry leaves the map before the close, so the number is free again even when the close
  // reports an error.
  std::unique_ptr<QFile> f = std::move(it->second);
  openFiles().erase(it);
  f->close();
  // QFile buffers its writes, so a full disk may show only when close flushes them.
  if (f->error() != QFileDevice::NoError)
    throw RuntimeError(75, "Path/File access error: " + f->errorString());
}

bool FileIsOpen(int fileNo) { return openFiles().count(fileNo) != 0; }

// Reports failure by returning false instead of throwing, and creates the file when it does not
// exist.
bool LogFile_Append(const QString& text) {
  const QString native = platform::fs::nativePath(LogFilePath());
  if (native.isEmpty()) return false;
  QFile f(native);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
  QStringEncoder encoder("windows-1252");
  const QByteArray bytes = encoder.encode(text + kCrLf);
  return f.write(bytes) == bytes.size();
}

// Gives the lowest unused number: with 1 and 3 open, 2. Nothing is reserved, so a second call
// before FileOpenOutput returns the same number.
int FreeFile() {
  int n = 1;
  while (openFiles().count(n)) ++n;
  return n;
}

// "Temp" is joined on directly, so PathCondivisa must end with its separator.
QString LogFilePath() { return session().PathCondivisa + "Temp\\LogFile_Process.txt"; }

void LogFile_Open(int processNumber, const QString& title, QString& stepText, int fileNo) {
  const QString path = LogFilePath();
  stepText = "Opening log-file ..." + kCrLf + "[" + path + "]";
  auto section = [&]() -> QString {
    return "Sect. LogFile_Open()" + kCrLf + kCrLf + "[" + path + "]";
  };
  auto body = [&] {
    const QString native = platform::fs::nativePath(path);
    // An old log that cannot be removed stops the procedure before the number is taken; the line
    // writers then find no open log and stay silent.
    if (!native.isEmpty() && QFile::exists(native) && !QFile::remove(native))
      throw RuntimeError(75, QStringLiteral("Path/File access error"));
    ui::DoEvents();
    FileOpenOutput(fileNo, path);
    PrintLine(fileNo, QString(80, QLatin1Char('#')));
    PrintLine(fileNo, "# Execution Process(" + QString::number(processNumber) + ")" + " '" + title +
                          "'" + QString(10, QLatin1Char(' ')) + "Date " +
                          slashDate(session().DataLogin));
    PrintLine(fileNo, QString());
    ui::DoEvents();
  };
  runProcedureAt(section, body);
}

// Unlike the line writers it does not test for an open log: without one, PrintLine raises error 52
// and the message box is not reached.
void LogFile_Close(int show, int fileNo) {
  auto body = [&] {
    Attendi(4, 0);
    PrintLine(fileNo, QStringLiteral("End Process!"));
    ui::DoEvents();
    FileClose(fileNo);
    // Shown after the close, so the file is complete when the user reads its path.
    if (show != 0) {
      ui::Dialogs::msgBox(DizionMsg(552) + "!" + kCrLf + kCrLf + "[" + session().PathCondivisa +
                              "Temp\\LogFile_Process.txt]",
                          ui::vbOKOnly + ui::vbInformation, QString());
    }
  };
  runProcedure(QStringLiteral("Sect. LogFile_Close()"), body);
}

// ---- Lines of a stock-posting run ----------------------------------------------------

namespace {

// Both helpers cut a text that is too long at its end, so the columns keep their width:
// leftIn("AB", 4) gives "AB" and two spaces.
QString leftIn(const QString& text, int width) { return text.left(width).leftJustified(width); }
QString rightIn(const QString& text, int width) { return text.left(width).rightJustified(width); }
// A null value converts to 0 and is printed as a zero quantity.
QString quantityIn11(const QVariant& value) {
  return rightIn(Format(value.toDouble(), QStringLiteral("#,###.###0")), 11);
}

// Runs the writes of one procedure: nothing without an open log; a failure is reported
// with the procedure's section and ends the log for the rest of the run.
template <class Body>
void writeLog(const QString& section, int fileNo, Body&& body) {
  if (!FileIsOpen(fileNo)) return;
  bool failed = false;
  runProcedure(section, [&] {
    try {
      body();
    } catch (...) {
      // The exception goes on to runProcedure for the report; this flag is how the code after it
      // learns that the body failed.
      failed = true;
      throw;
    }
  });
  if (!failed) return;
  try {
    // With the number closed, later calls return at the first test, so one failure is not reported
    // again for every line.
    FileClose(fileNo);
  } catch (const std::exception&) {
    // Already reported: the log is given up either way.
  }
}

}  // namespace

void LogFile_Line(const QString& text, int fileNo, const QString& section) {
  writeLog(section, fileNo, [&] { PrintLine(fileNo, text); });
}

void LogFile_Proc0(const QString& code, const QString& description, const QString& unit,
                   double quantity, int fileNo) {
  writeLog(QStringLiteral("Sect. LogFile_Proc0()"), fileNo, [&] {
    PrintLine(fileNo, " >" + leftIn(code, 15) + " " + leftIn(description, 50) + " " +
                          leftIn(unit, 4) + " " + quantityIn11(quantity));
    platform::ui::DoEvents();
  });
}

// Reads from the recordset's current row, without moving to the first. With no open log the
// recordset is neither moved nor requeried; parcels must not be null when a log is open.
void LogFile_Proc1(const platform::db::RecordsetPtr& parcels, int fileNo) {
  writeLog(QStringLiteral("Sect. LogFile_Proc1()"), fileNo, [&] {
    PrintLine(fileNo, QStringLiteral(" >>Suppl. ---- Price ------ Q.ty --- Ordered -- Committed"));
    platform::db::Recordset& rs = *parcels;
    for (; !rs.eof(); rs.MoveNext()) {
      // The fixed widths end the price at column 20 (3+5+1+11), the quantity at 32 and the ordered
      // amount at 44, under the last letters of their headings; a changed width needs a changed
      // heading.
      PrintLine(fileNo, " >>" + rightIn(rs.field(QStringLiteral("CODICE_CF")).toString(), 5) + " " +
                            rightIn(Format(rs.field(QStringLiteral("PREZZ_ACQU")).toDouble(),
                                           QStringLiteral("#,###.#0")),
                                    11) +
                            " " + quantityIn11(rs.field(QStringLiteral("QUANTITA")).Value()) + " " +
                            quantityIn11(rs.field(QStringLiteral("ORDINATO")).Value()) +
                            quantityIn11(rs.field(QStringLiteral("IMPEGNATO")).Value()));
    }
    // Reached only when every row was written; a failed write leaves the recordset on the row it
    // had reached.
    rs.Requery();
    PrintLine(fileNo, QString());
  });
}

}  // namespace core
