/*
 * Runs the analysis that the current row of the statistics window selects and leaves its rows in
 * an Excel workbook. ElabProces checks the filters and the workbook path, asks twice, opens the
 * workbook, looks up the analysis number in the table that registerBiAnalysis fills, calls the
 * function found there and then saves. Such a function can hand its query to runAnalysisSteps,
 * which clears the old ranges through AzzeraDati, opens the database and writes the result with
 * copyFromRecordset. The sheet pointer and the row count travel by reference through these calls.
 * Registration has to come before the first run.
 */
#include "office/analyses.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTime>
#include <algorithm>
#include <map>

#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/values/datefield.h"
#include "core/windows/openers.h"
#include "office/frmStatBI.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/office/xlsx.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"

namespace office {

namespace db = platform::db;
namespace ui = platform::ui;
using platform::office::XlsxRange;
using platform::office::XlsxSheet;
using platform::office::XlsxWorkbook;

namespace {

// Created on the first call, so a registration made while other static objects are still being
// built finds a ready table.
std::map<int, BiAnalysis>& analyses() {
  static std::map<int, BiAnalysis> table;
  return table;
}

QString timeOfDay() { return QTime::currentTime().toString(QStringLiteral("hh:mm:ss")); }

void information(const QString& text) {
  ui::Dialogs::msgBox(text, ui::vbInformation, ui::Dialogs::programTitle());
}

// The canonical native path of a designed path's deepest existing folder, with the rest
// appended, so that a file that does not exist yet is placed too; empty when nothing exists.
QString canonicalPlace(const QString& native) {
  QFileInfo info(native);
  if (info.exists()) return info.canonicalFilePath();
  // Only the direct parent is tried. For a new file in an existing folder the name is appended to
  // the resolved folder; when the parent is missing too, canonicalFilePath gives an empty text and
  // so does this function.
  const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
  return folder.isEmpty() ? QString() : folder + u'/' + info.fileName();
}

// True when the designed path lies inside the shared folder, links resolved.
bool insideSharedFolder(const QString& designedPath) {
  // Two consecutive dots refuse the path wherever they stand, even inside a file name such as
  // a..b.xlsx.
  if (designedPath.contains(QStringLiteral(".."))) return false;
  const QString shared =
      QFileInfo(platform::fs::nativePath(core::session().PathCondivisa)).canonicalFilePath();
  const QString place = canonicalPlace(platform::fs::nativePath(designedPath));
  // The added slash keeps a sibling folder out: with the share at /srv/data, /srv/data2/x.xlsx
  // does not match. The emptiness tests matter because an unresolved share would leave the bare
  // prefix "/", which an absolute Unix path begins with.
  return !shared.isEmpty() && !place.isEmpty() && place.startsWith(shared + u'/');
}

QString suffixOf(const QString& designedPath) {
  return QFileInfo(platform::fs::nativePath(designedPath)).suffix().toLower();
}

// The month or year of a combo as a number, for the order checks.
int yearOf(const QComboBox* combo) { return combo->currentText().trimmed().toInt(); }

// A recordset value as the sheet takes it: numbers of the numeric columns as numbers also when
// the driver gives their text.
QVariant cellValue(const QVariant& value, db::FieldType type) {
  if (value.isNull()) return {};
  if ((type == db::FieldType::Double || type == db::FieldType::Integer) &&
      value.typeId() == QMetaType::QString) {
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    // The text is read in the C locale: 12.50 becomes the number 12.5, while 12,50 does not parse
    // and stays text.
    return ok ? QVariant(number) : value;
  }
  return value;
}

}  // namespace

void registerBiAnalysis(const QList<int>& numbers, BiAnalysis analysis) {
  for (int n : numbers) {
    if (analysis)
      analyses()[n] = analysis;
    else
      analyses().erase(n);
  }
}

bool isDesignedAnalysis(int number) { return (number >= 1 && number <= 15) || number == 100; }

bool isAllowedWorkbookPath(const QString& designedPath) {
  return insideSharedFolder(designedPath) && suffixOf(designedPath) == QLatin1String("xlsx");
}

// Takes up to three slots in order and stops at the first empty name, so slot 3 is not looked at
// when slot 2 is empty. The variable step is updated before each piece of work, so that the error
// box names the slot, sheet or range that failed.
bool AzzeraDati(frmStatBI& window, XlsxWorkbook* workbook, XlsxSheet*& sheet) {
  QString step;
  try {
    for (int i = 1; i <= 3; ++i) {
      const QString slot = QString::number(i);
      step = QStringLiteral("Configuration ...(") + slot + u')';
      const QString name =
          window.rowValue(QStringLiteral("SCHEDADATI") + slot).toString().trimmed();
      if (name.isEmpty()) {
        if (i > 1) return true;
        information(core::DizionMsg(10) + QStringLiteral(" (Sect. AzzeraDati)"));
        return false;
      }
      step = QStringLiteral("Spreedsheet: ") + name;
      XlsxSheet* found = workbook ? workbook->sheet(name) : nullptr;
      // A missing sheet and a null workbook both end here, so a simulation has to skip this
      // function.
      if (!found) throw core::RuntimeError(9, QStringLiteral("Subscript out of range"));
      sheet = found;
      const QString first = window.rowValue(QStringLiteral("XX") + slot).toString().trimmed();
      QString last = window.rowValue(QStringLiteral("YY") + slot).toString().trimmed();
      // A last cell of one or two characters is completed with the row: YY1 as H and MAXREC as 500
      // end the range at H500. A longer text is used as it stands.
      if (last.size() <= 2)
        last += QString::number(window.rowValue(QStringLiteral("MAXREC")).toLongLong());
      step = QStringLiteral("Parameters: (") + first + u':' + last + u')';
      const XlsxRange range = XlsxRange::parse(first + u':' + last);
      if (!range.isValid()) throw core::RuntimeError(1004, QStringLiteral("Invalid range"));
      sheet->clearContents(range);
    }
    return true;
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. AzzeraDati() - ") + step);
    return false;
  }
}

// The clearing comes first, and its failure ends the run before a database is opened. The query
// then takes one of four routes, tested in this order: user text, bound values, no probe, probe. A
// non-zero result of ApriDBAdo returns false at once; an exception derived from std::exception is
// shown here and also becomes false.
bool runAnalysisSteps(frmStatBI& window, const BiQuery& query, XlsxWorkbook* workbook,
                      XlsxSheet*& sheet, bool simulation, double& rows) {
  db::ConnectionPtr cn;
  try {
    window.logLine(QStringLiteral("Starting process ") + query.procedure + QStringLiteral("()"));
    window.logLine(QStringLiteral("Deleting Excel® data ..."));
    if (!simulation && !AzzeraDati(window, workbook, sheet)) return false;
    for (const QString& line : query.logFirst) window.logLine(line);
    window.logLine(QStringLiteral("Opening database(s) ..."));
    logQuery(window, query.sql);
    // The two parts are joined as they are, so PathDitta has to end with a separator.
    const QString path = core::session().PathDitta + query.database;
    db::RecordsetPtr rs;
    if (query.userText) {
      db::RecordsetPtr probe;
      if (core::ApriDBAdo(nullptr, nullptr, path, query.probe, cn, probe) != 0) return false;
      // The typed text gets a second connection to the same database, marked for user statements
      // before it opens. The probe has only served to open cn, whose connection string is reused
      // here.
      auto reader = db::Connection::create();
      reader->setUserStatements(true);
      reader->Open(cn->ConnectionString());
      rs = db::Recordset::create();
      rs->setUserReader(reader);
      rs->Open(query.sql, cn, db::adOpenStatic, db::adLockReadOnly, query.params);
    } else if (!query.params.isEmpty()) {
      // A query with bound values opens the database first (with its probe, if any), then
      // runs on that connection.
      db::RecordsetPtr probe;
      if (core::ApriDBAdo(nullptr, nullptr, path, query.probe, cn, probe) != 0) return false;
      rs = db::Recordset::create();
      rs->Open(query.sql, cn, db::adOpenStatic, db::adLockReadOnly, query.params);
    } else if (query.probe.isEmpty()) {
      if (core::ApriDBAdo(nullptr, nullptr, path, query.sql, cn, rs) != 0) return false;
    } else {
      db::RecordsetPtr probe;
      if (core::ApriDBAdo(nullptr, nullptr, path, query.probe, cn, probe) != 0) return false;
      QString statement = query.sql;
      QString order;
      core::QueryDB3(cn->ConnectionString(), rs, QString(), statement, order, -1);
    }
    // Assigned, not added: a count from an earlier step is replaced, and a missing recordset gives
    // 0. It stands outside the simulation test below, so a simulation reports its count too.
    rows = rs ? double(rs->RecordCount()) : 0;
    window.logLine(QStringLiteral("Copying data ..."));
    if (!simulation && rs && sheet) {
      const XlsxRange at = XlsxRange::parse(window.rowValue(QStringLiteral("XX1")).toString());
      if (!at.isValid()) throw core::RuntimeError(1004, QStringLiteral("Invalid range"));
      copyFromRecordset(*sheet, *rs, at.firstRow, at.firstColumn);
    }
    return true;
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e),
                        QStringLiteral("Sect. ") + query.procedure + QStringLiteral("()"));
    if (cn) cn->Close();
    return false;
  }
}

// Recordset row r goes to sheet row "row + r": three rows written from row 4 fill 4, 5 and 6, and
// the next free row is "row" plus the result. The limit is capped at the number of fields. The
// value list is reused, which works because each pass overwrites all its elements.
int copyFromRecordset(XlsxSheet& sheet, db::Recordset& rs, int row, int column, int columns) {
  const int all = rs.fields().Count();
  const int count = columns > 0 ? std::min(columns, all) : all;
  std::vector<db::FieldType> types;
  for (int c = 0; c < count; ++c) types.push_back(rs.field(c).Type());
  QVariantList values(count);
  const int rows = rs.visibleRowCount();
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < count; ++c) values[c] = cellValue(rs.valueAt(r, c), types[std::size_t(c)]);
    sheet.writeRow(row + r, column, values);
  }
  return rows;
}

void logQuery(frmStatBI& window, const QString& sql) {
  if (!window.tool(QStringLiteral("SQL"))->checked()) return;
  window.logLine(QString());
  window.logLine(QStringLiteral(">>>"));
  window.logLine(sql);
  window.logLine(QStringLiteral(">>>"));
}

void ElabProces(frmStatBI& w) {
  const QString crlf2 = core::kCrLf + core::kCrLf;
  w.SSTab1->setCurrentIndex(1);
  w.Text1->setPlainText(QStringLiteral("Verification process ..."));

  // The checks, a later failing one replacing an earlier one.
  int message = 0;
  const int analysis = w.analysisNumber();
  // Positions in the lists are compared, not texts; equal positions pass.
  if (w.Combo2->currentIndex() < w.Combo1->currentIndex()) message = 223;
  if (analysis == 1 && yearOf(w.Combo4) < yearOf(w.Combo3)) message = 223;
  if (!w.Check1->isChecked() && !w.Check2->isChecked()) message = 223;
  if (analysis == 4) {
    // The dates are compared only when both boxes hold six digits. Both must end in the same two
    // characters, so a range cannot cross a year. A first date ending in 24 and a second in 23 set
    // 223 and then 268, and 268 is shown.
    if (maskDigits(w.MaskEdBox2).size() == 6 && maskDigits(w.MaskEdBox4).size() == 6) {
      const QString fromText = w.MaskEdBox2->Text().trimmed();
      const QString toText = w.MaskEdBox4->Text().trimmed();
      if (fromText.right(2) != toText.right(2)) message = 223;
      if (core::ReadDateText(fromText) > core::ReadDateText(toText)) message = 268;
    }
  }
  // The last check wins over all the others. A null or non-numeric MAXREC converts to 0 and is
  // refused as well.
  if (w.rowValue(QStringLiteral("MAXREC")).toDouble() <= 0) message = 417;
  if (message != 0) {
    information(core::DizionMsg(message));
    return;
  }
  // The query text of the row is put into the analysis's query: one join clause only.
  if (w.rowValue(QStringLiteral("PAR_SQL")).toInt() > 0 &&
      !isSingleJoinClause(w.rowValue(QStringLiteral("PAR_SQL1")).toString())) {
    ui::Dialogs::msgBox(core::DizionMsg(kMsgNotJoinClause), ui::vbExclamation,
                        ui::Dialogs::programTitle());
    return;
  }

  // The workbook: an existing .xlsx inside the shared folder, never any other file.
  const QString path = w.workbookPath();
  const bool exists = platform::fs::fileExists(path);
  // The folder test stands first, so isBinaryWorkbook is not asked about a file outside the share.
  // Message 60 is for a workbook in the old format, also one named .xlsx; other refusals get
  // message 32 below.
  if (exists && insideSharedFolder(path) &&
      (suffixOf(path) == QLatin1String("xls") ||
       XlsxWorkbook::isBinaryWorkbook(platform::fs::nativePath(path)))) {
    information(core::DizionMsg(60) + crlf2 + u'[' + path + u']');
    return;
  }
  if (!exists || !isAllowedWorkbookPath(path)) {
    information(core::DizionMsg(32) + crlf2 + QStringLiteral(" (") + path + u')');
    return;
  }
  if (ui::Dialogs::msgBox(core::DizionMsg(1546), ui::vbYesNo + ui::vbQuestion) != ui::vbYes) return;
  if (ui::Dialogs::msgBox(core::DizionMsg(531), ui::vbYesNo + ui::vbQuestion) != ui::vbYes) return;

  ui::Hourglass hourglass;
  w.logLine(QStringLiteral("Starting process ... (") + timeOfDay() + u')');
  // No return lies between here and the line that enables the button again, and the catch keeps a
  // standard exception from skipping it. An early return added in between would leave the button
  // disabled.
  w.Command1->setEnabled(false);
  // A simulation has already passed the path checks and both questions; it differs only in not
  // opening, filling or saving the workbook.
  const bool simulation = w.tool(QStringLiteral("Simulazione"))->checked();
  XlsxWorkbook workbook;
  XlsxSheet* sheet = nullptr;
  bool success = false;
  double rows = 0;
  try {
    bool run = true;
    if (!simulation) {
      QString error;
      if (!workbook.open(platform::fs::nativePath(path), &error)) {
        information(core::DizionMsg(60) + crlf2 + u'[' + path + u']');
        run = false;
      }
    }
    if (run) {
      w.logLine(QStringLiteral("Executing process ..."));
      const auto found = analyses().find(analysis);
      if (found != analyses().end()) {
        success = found->second(w, simulation ? nullptr : &workbook, sheet, simulation, rows);
      } else if (isDesignedAnalysis(analysis)) {
        // An analysis of the design that this installation does not have yet.
        w.logLine(core::openerUnavailableText());
        information(core::openerUnavailableText());
      } else {
        success = true;
      }
    }
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. ElabProces()"));
  }
  if (!simulation) {
    // The workbook is saved as far as it was filled, also after a failed analysis: the rows
    // already copied stay. The save replaces the file only with a complete copy.
    w.logLine(QStringLiteral("Saving data ...(") +
              (workbook.isOpen() ? QStringLiteral("True") : QStringLiteral("False")) + u')');
    QString error;
    if (workbook.isOpen() && !workbook.save(&error)) {
      core::MsgErroreSect(core::ErrObject{75, QStringLiteral("Workbook"), error},
                          QStringLiteral("Sect. ElabProces()"));
      // Suppresses the closing message, which would otherwise report rows that did not reach the
      // file.
      success = false;
    }
  }
  w.Command1->setEnabled(true);
  w.logLine(QStringLiteral("Process End (") + timeOfDay() + u')');
  if (success) {
    // The count is a double, so the format is fixed: by default 1234567 would be shown as
    // 1.23457e+06.
    information(core::DizionMsg(43) + QStringLiteral(" (") + core::DizionMsg(158) +
                QStringLiteral(": ") + QString::number(rows, 'f', 0) + u')' + crlf2 + u'[' + path +
                u']');
  }
}

}  // namespace office
