/*
 * Produces the outputs of a timesheet month from the recordsets the sheet already has open.
 * StampaFL shows the options dialog and either sends a report to StampRpt or hands over to
 * EsportaFL. EsportaFL reads the month's rows into memory, rewrites the two work tables in one
 * transaction while filling the days that have no row, and then builds the workbook from the same
 * list of rows, so tables and workbook agree. The column arrays fix the order of both the SQL
 * parameters and the workbook cells.
 */
#include "agency/timesheetprint.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <algorithm>

#include "agency/frmPersFL.h"
#include "agency/worktimes.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "pickers/frmSqlXX.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/fs/fs.h"
#include "platform/office/xlsx.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "print/stamprpt.h"

namespace agency {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

const QString kPrintKind = QStringLiteral("Stampe Risorse");

// Holds the one hook shared by the setter and EsportaFL. It starts empty, and an empty hook is
// skipped.
CopyStepHook& stepHook() {
  static CopyStepHook hook;
  return hook;
}

bool resourceChosen(frmPersFL& sheet) {
  return !sheet.tool(QStringLiteral("RifRisorsa"))->caption().trimmed().isEmpty();
}

// The day columns of a work row (every column of the year's row but its own number).
const char* const kDayColumns[] = {
    "NUMERO",         "SQZ",         "MESE",        "GIORNO",       "GIORNOEST",
    "ENTRATA1",       "USCITA1",     "ENTRATA2",    "USCITA2",      "ENTRATA3",
    "USCITA3",        "ORESTD",      "ORELAV",      "OREFESTNOGOD", "OREFESTNOGODREC",
    "ORERIPOSONOGOD", "ASPETTATIVA", "FERIEGODUTE", "MALATTIA",     "CODICE_CF"};
// These names are used both to read the sheet's head and to insert into tbAgMov, so a column added
// here must exist in both places.
const char* const kHeadColumns[] = {"NUMERO",    "SQZ",          "CODICE_CF",    "NOMIN_CF",
                                    "SCATTIANZ", "RETRIBORASTD", "RETRIBORASTR", "FERIEANNOPREC",
                                    "FERIEANNO", "CONTRIB1",     "CONTRIB2",     "RATEO",
                                    "CONTRATTO", "CONTRATTOIMP"};
const char* const kResourceColumns[] = {"COGNOME", "NOME", "COD_FISC", "MATRICOLA"};

QString text(const db::RecordsetPtr& rs, const char* column) {
  const QVariant v = rs->field(QLatin1String(column)).Value();
  return v.isNull() ? QString() : v.toString().trimmed();
}

}  // namespace

void setTimesheetCopyStepHook(CopyStepHook hook) { stepHook() = std::move(hook); }

// No separator is added after the four characters taken from PathDitta, so they must bring their
// own. A PathDitta ending in "001/" gives a path ending in "DITTA001/FoglioLavoro.xlsx".
QString timesheetWorkbookPath() {
  const core::Session& s = core::session();
  return s.PathCondivisa + QStringLiteral("DITTA") + s.PathDitta.right(4) +
         QStringLiteral("FoglioLavoro.xlsx");
}

void EsportaFL(frmPersFL& sheet) {
  core::runProcedure(QStringLiteral("Sect. EsportaFL()"), [&] {
    // An editable sheet goes on without a chosen resource; one that is not editable needs it.
    if (!sheet.editable() && !resourceChosen(sheet)) {
      ui::Dialogs::msgBox(core::DizionMsg(285), ui::vbInformation);
      return;
    }
    const db::RecordsetPtr rows = sheet.DatFLL->recordset();
    const db::RecordsetPtr head = sheet.DatFL->recordset();
    if (!rows || rows->RecordCount() == 0 || !head || head->eof() || head->bof()) {
      ui::Dialogs::msgBox(core::DizionMsg(145), ui::vbInformation);
      return;
    }
    ui::Hourglass wait;
    const db::RecordsetPtr resource = sheet.DatMov->recordset();
    const QString yy = sheet.yearShown();
    const int month = sheet.monthShown();
    const QString monthName = sheet.tool(QStringLiteral("Mese"))->text();
    const QString year = sheet.tool(QStringLiteral("Anno"))->text().trimmed();
    const QDate first = monthDay(1, month, yy);
    const int last = first.daysInMonth();
    db::ConnectionPtr cn = rows->ActiveConnection();
    // The stored rows of the month in day order, and the month's lines of the workbook.
    QList<QVariantList> days;
    {
      // The loop below moves the sheet's own recordset, so the current row is remembered and put
      // back afterwards. With no current row there is nothing to restore.
      const QVariant at = rows->eof() || rows->bof() ? QVariant() : rows->Bookmark();
      for (rows->MoveFirst(); !rows->eof(); rows->MoveNext()) {
        QVariantList r;
        for (const char* c : kDayColumns) r << rows->field(QLatin1String(c)).Value();
        days << r;
      }
      if (at.isValid()) rows->setBookmark(at);
      // Index 3 is GIORNO in kDayColumns. The gap filling further down relies on ascending days.
      std::sort(days.begin(), days.end(), [](const QVariantList& a, const QVariantList& b) {
        return a[3].toInt() < b[3].toInt();
      });
    }
    const qlonglong number = head->field("NUMERO").Value().toLongLong();
    const qlonglong sqz = head->field("SQZ").Value().toLongLong();
    QList<QVariantList> copied;
    {
      // Both deletes have no condition, so the work tables hold just the month copied last.
      // Deletes and inserts share the transaction, so that a failure halfway does not leave a
      // half-filled month behind.
      db::TransactionScope tx(cn);
      cn->Execute(QStringLiteral("DELETE FROM tbAgMov"));
      cn->Execute(QStringLiteral("DELETE FROM tbAgMovv"));
      QStringList names, marks;
      QVariantList values;
      for (const char* c : kHeadColumns) {
        names << QLatin1String(c);
        values << head->field(QLatin1String(c)).Value();
      }
      // Without a resource recordset these columns are still named but get nulls, which keeps
      // names, marks and values equal in number.
      for (const char* c : kResourceColumns) {
        names << QLatin1String(c);
        values << (resource ? resource->field(QLatin1String(c)).Value() : QVariant());
      }
      names << QStringLiteral("ANNO") << QStringLiteral("MESE");
      values << year << monthName;
      for (int i = 0; i < names.size(); ++i) marks << QStringLiteral("?");
      cn->Execute(
          "INSERT INTO tbAgMov (" + names.join(", ") + ") VALUES (" + marks.join(", ") + ")",
          values);
      QStringList dayNames, dayMarks;
      for (const char* c : kDayColumns) {
        dayNames << QLatin1String(c);
        dayMarks << QStringLiteral("?");
      }
      const QString insertDay =
          "INSERT INTO tbAgMovv (" + dayNames.join(", ") + ") VALUES (" + dayMarks.join(", ") + ")";
      const QString insertFiller = QStringLiteral(
          "INSERT INTO tbAgMovv (NUMERO, SQZ, MESE, GIORNO, GIORNOEST) VALUES (?, ?, ?, ?, ?)");
      // A filler carries only the row's keys, the day and its weekday; its other cells stay null.
      // Positions 0 to 4 follow the first five entries of kDayColumns, so reordering that array
      // would misplace them here.
      auto filler = [&](int day) {
        const QString weekday = weekdayName(monthDay(day, month, yy));
        cn->Execute(insertFiller, {number, sqz, month, day, weekday});
        QVariantList r;
        for (size_t i = 0; i < std::size(kDayColumns); ++i) r << QVariant();
        r[0] = number;
        r[1] = sqz;
        r[2] = month;
        r[3] = day;
        r[4] = weekday;
        copied << r;
        if (stepHook()) stepHook()(day);
      };
      // The counter holds the last day dealt with. If the first stored day is 3, days 1 and 2
      // become fillers, then row 3 is inserted; if the next stored day is 6, fillers 4 and 5 come
      // before it. The loop after this one fills from the day after the last stored row to the end
      // of the month, and all of the month when no row was read.
      int day = 0;
      for (const QVariantList& r : days) {
        const int stored = r[3].toInt();
        while (++day < stored && day <= last) filler(day);
        if (day > last) break;
        cn->Execute(insertDay, r);
        copied << r;
      }
      while (++day <= last) filler(day);
      // Reached only after the last day is written; an exception from an insert or from the hook
      // skips it. The workbook comes later, so a failure to write it does not undo the tables.
      tx.commit();
    }
    // The workbook: the head's line, the columns' captions, then one line per day of the month.
    QList<platform::office::XlsxNewRow> lines;
    auto textOf = [](const QVariant& v) -> QString {
      return v.isNull() ? QString() : v.toString();
    };
    lines << platform::office::XlsxNewRow{1,
                                          {resource ? text(resource, "COGNOME") : QString(),
                                           resource ? text(resource, "NOME") : QString(),
                                           resource ? text(resource, "MATRICOLA") : QString(),
                                           text(head, "NOMIN_CF"), monthName, year}};
    QStringList captions;
    for (const char* c : kDayColumns) captions << QLatin1String(c);
    lines << platform::office::XlsxNewRow{2, captions};
    // Rows 1 and 2 are the head and the captions, so the first day goes to row 3, and a month of
    // 31 day rows ends at row 33.
    int row = 3;
    for (const QVariantList& r : copied) {
      QStringList cells;
      for (const QVariant& v : r) cells << textOf(v);
      lines << platform::office::XlsxNewRow{row++, cells};
    }
    const QString path = timesheetWorkbookPath();
    const QString native = platform::fs::nativePath(path);
    platform::fs::makePath(QFileInfo(native).absolutePath());
    QString error;
    // Throwing skips the closing message, so the path is announced only for a workbook that was
    // written.
    if (!platform::office::writeNewWorkbook(native, {{QStringLiteral("Foglio"), lines}}, &error))
      throw core::RuntimeError(75, error, QStringLiteral("Zumel"));
    ui::restorePointer();
    ui::Dialogs::msgBox(core::DizionMsg(552) + QStringLiteral(":\r\n\r\n[") + path +
                        QLatin1Char(']'));
  });
}

void StampaFL(frmPersFL& sheet) {
  pickers::frmSqlXX d(&sheet);
  core::runProcedure(QStringLiteral("Sect. StampaFL()"), [&] {
    ui::SetTag(&d, kPrintKind);
    d.Label3->setText(QStringLiteral("............."));
    d.vrf->setText(QStringLiteral("5003"));
    d.exec();
    // The tag set before the dialog opens serves as its confirmation: if it no longer matches on
    // return, nothing is printed or copied.
    if (ui::Tag(&d) != kPrintKind) return;
    core::Session& s = core::session();
    int modal = -1, mode = 0, printIt = 0;
    QString selection;
    print::RptData data;
    QString path;
    switch (d.chosenOption()) {
      case 1:
        data.control = sheet.DatFLL;
        path = s.PathStampe + QStringLiteral("AGFoglioPres1.rpt");
        break;
      case 2:
        if (!resourceChosen(sheet)) {
          ui::Dialogs::msgBox(core::DizionMsg(285), ui::vbInformation);
          return;
        }
        // The report's year, tables and resource number travel through the session's shared
        // arrays, so they must be set before StampRpt is called below.
        s.StmpTabelle[0] = sheet.yearShown();
        s.StmpTabelle[1] = QStringLiteral("CONTRATTI+tbAgMov+tbAgMov");
        s.StmpParam[0] =
            QStringLiteral("Numero+") + sheet.tool(QStringLiteral("RifRisorsa"))->text().trimmed();
        path = s.PathStampe + QStringLiteral("AGFoglioPres2.rpt");
        break;
      // The copy makes its own output, so this case returns without reaching StampRpt.
      case 3:
        EsportaFL(sheet);
        return;
      default:
        return;
    }
    print::StampRpt(modal, mode, printIt, path, data, s.StmpTabelle, s.StmpFormule, selection,
                    s.StmpSort, s.StmpParam);
  });
}

}  // namespace agency
