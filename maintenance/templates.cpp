// The console templates of the maintenance window, written for the backend in use and never run
// here, and its read-only lists of the sessions and of the catalogs.
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/data/dbops.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/session/userrights.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/openers.h"
#include "maintenance/frmSistmz.h"
#include "maintenance/steps.h"
#include "platform/db/connection.h"
#include "platform/db/ops.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"

namespace maintenance {

namespace ui = platform::ui;
namespace db = platform::db;
namespace ops = platform::db::ops;

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// The database a template is written for: its catalog name and its storage.
struct Target {
  QString name;    // the catalog ("ARTICOLI002"), or the placeholder "File-name"
  QString file;    // SQLite: the native data file
  QString schema;  // PostgreSQL: the schema
  // False while the fields hold placeholders; some templates then drop their filter or leave a
  // name for the user to replace.
  bool named = false;
};

QString lines(const QStringList& l) { return l.join(kLineEnd); }

// Shared by the Backup and Restore templates, so both point to the same folder. Backup passes the
// catalog's name, as in "ARTICOLI002.bak"; Restore passes the placeholder "nomefileOrig", which
// the user replaces with the file to read.
QString backupPath(const QString& name) {
  return platform::fs::nativePath(core::session().PathBase + QStringLiteral("CONDIVISA\\TEMP\\")) +
         QLatin1Char('/') + name + QStringLiteral(".bak");
}

// Picks the text by the tool's name; nothing is executed. The lines starting with "-- sqlite3" are
// SQL comments that show how to open the data file in the SQLite shell before the statements below
// them are entered.
QString sqliteTemplate(const QString& tool, const Target& t) {
  const QString file = QLatin1Char('\'') + t.file + QLatin1Char('\'');
  if (tool == QLatin1String("Compress"))
    return lines(
        {QStringLiteral(" -- sqlite3 \"") + t.file + QLatin1Char('"'), QStringLiteral(" VACUUM;")});
  if (tool == QLatin1String("Delete"))
    return lines({QStringLiteral(" -- SQLite: a database is its file; with every program closed,"),
                  QStringLiteral(" -- remove ") + file + QStringLiteral(" and its journal.")});
  // The catalog's name becomes the schema name of the attached file, so its tables are then
  // reached as ARTICOLI002.table.
  if (tool == QLatin1String("Connection"))
    return QStringLiteral(" ATTACH DATABASE ") + file + QStringLiteral(" AS ") + t.name +
           QLatin1Char(';');
  if (tool == QLatin1String("Backup"))
    return lines({QStringLiteral("/* NB. Se il file già esiste viene sovrascritto. */"),
                  QStringLiteral(" -- sqlite3 \"") + t.file + QLatin1Char('"'),
                  QStringLiteral(" VACUUM INTO '") + backupPath(t.name) + QStringLiteral("';")});
  if (tool == QLatin1String("Restore"))
    return lines({QStringLiteral(" -- sqlite3 \"") + t.file + QLatin1Char('"'),
                  QStringLiteral(" .restore '") + backupPath(QStringLiteral("nomefileOrig")) +
                      QLatin1Char('\'')});
  // Lists the databases attached to the connection that runs it, so the target has no part in the
  // text.
  if (tool == QLatin1String("DBs")) return QStringLiteral(" PRAGMA database_list;");
  if (tool == QLatin1String("DB User"))
    return QStringLiteral(
        " -- SQLite has no single-user mode: every program opens the file by itself.");
  if (tool == QLatin1String("Process"))
    return QStringLiteral(
        " -- SQLite has no server sessions: the programs at work are listed by the button of the "
        "sessions.");
  // The integrity check only reports what it finds; REINDEX then rebuilds the indexes from the
  // tables and VACUUM rewrites the whole file.
  if (tool == QLatin1String("Repair"))
    return lines({QStringLiteral(" -- sqlite3 \"") + t.file + QLatin1Char('"'),
                  QStringLiteral(" PRAGMA integrity_check;"), QStringLiteral(" REINDEX;"),
                  QStringLiteral(" VACUUM;")});
  if (tool == QLatin1String("Kill"))
    return QStringLiteral(" -- SQLite has no server sessions to end.");
  // The marks of use are rows of the registry's own table, so they can be listed with a plain
  // query. The column is upper-cased to match whatever case it was stored in; without a named
  // catalog the marks of all catalogs are listed.
  if (tool == QLatin1String("Locked"))
    return QStringLiteral(" SELECT * FROM ") + db::LockRegistry::lockTable() +
           (t.named ? QStringLiteral(" WHERE UPPER(CATALOG) = '") + t.name + QStringLiteral("'")
                    : QString()) +
           QLatin1Char(';');
  // An unknown tool gives an empty text, which templateClick then puts in the box like any other.
  return QString();
}

// Same choice by tool name for PostgreSQL, where a catalog is a schema inside `database`. Some
// texts are SQL, others are command lines for pg_dump and pg_restore or need psql, so a template
// is not always one script that can be run in a single place.
QString pgTemplate(const QString& tool, const Target& t, const QString& database) {
  const QString s = t.schema;
  // Sessions belong to a database and not to a schema, so this filter covers the sessions of all
  // catalogs kept there, even when one catalog is named. The pid test leaves out the session that
  // runs the statement, which would otherwise end itself.
  const QString others = QStringLiteral(" WHERE datname = '") + database +
                         QStringLiteral("' AND pid <> pg_backend_pid()");
  if (tool == QLatin1String("Compress"))
    return lines(
        {QStringLiteral(" SELECT format('VACUUM ANALYZE %I.%I;', schemaname, tablename)"),
         QStringLiteral(" FROM pg_tables WHERE schemaname = '") + s + QStringLiteral("' \\gexec")});
  // Without CASCADE the server refuses to drop a schema that still holds tables; with it they go
  // together with the schema.
  if (tool == QLatin1String("Delete"))
    return QStringLiteral(" DROP SCHEMA ") + s + QStringLiteral(" CASCADE;");
  if (tool == QLatin1String("Connection"))
    return lines({QStringLiteral(" -- PostgreSQL: a database of the program is a schema, made by "
                                 "the program when it opens it."),
                  QStringLiteral(" CREATE SCHEMA IF NOT EXISTS ") + s + QLatin1Char(';')});
  // A command line, not SQL. The custom format matters because pg_restore, used by the Restore
  // template, does not read plain SQL dumps.
  if (tool == QLatin1String("Backup"))
    return lines({QStringLiteral("/* NB. Se il file già esiste viene sovrascritto. */"),
                  QStringLiteral(" pg_dump --format=custom --no-owner --schema=") + s +
                      QStringLiteral(" --file=\"") + backupPath(t.name) + QStringLiteral("\" ") +
                      database});
  // The first line is SQL and the second a command line. The schema is dropped first because
  // pg_restore, called without --clean, would meet the tables that already exist. The drop
  // concerns the target's schema, while the file restored is the one the user puts in place of the
  // placeholder.
  if (tool == QLatin1String("Restore"))
    return lines({QStringLiteral(" DROP SCHEMA IF EXISTS ") + s + QStringLiteral(" CASCADE;"),
                  QStringLiteral(" pg_restore --no-owner --dbname=") + database +
                      QStringLiteral(" \"") + backupPath(QStringLiteral("nomefileOrig")) +
                      QLatin1Char('"')});
  if (tool == QLatin1String("DBs"))
    return QStringLiteral(" SELECT nspname FROM pg_namespace") +
           (t.named ? QStringLiteral(" WHERE nspname = '") + s + QStringLiteral("'") : QString());
  if (tool == QLatin1String("DB User"))
    return lines({QStringLiteral(" -- PostgreSQL has no single-user mode: the other sessions are "
                                 "ended instead."),
                  QStringLiteral(" SELECT pg_terminate_backend(pid) FROM pg_stat_activity") +
                      others + QLatin1Char(';')});
  // With a named catalog the list holds the other sessions of its database; without one it holds
  // all the sessions of the server, the caller's included.
  if (tool == QLatin1String("Process"))
    return lines(
        {QStringLiteral(" SELECT pid, datname, client_hostname, usename, application_name"),
         QStringLiteral(" FROM pg_stat_activity") + (t.named ? others : QString())});
  // verify_heapam comes from the amcheck extension, hence the first statement. It returns a row
  // for each corruption found and changes nothing; the REINDEX is the step that rebuilds, and it
  // concerns indexes only. relkind 'r' keeps ordinary tables and leaves out indexes, views and
  // sequences.
  if (tool == QLatin1String("Repair"))
    return lines(
        {QStringLiteral(" CREATE EXTENSION IF NOT EXISTS amcheck;"),
         QStringLiteral(" SELECT c.relname, verify_heapam(c.oid) FROM pg_class c"),
         QStringLiteral(" JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = '") + s +
             QStringLiteral("' AND c.relkind = 'r';"),
         QStringLiteral(" REINDEX SCHEMA ") + s + QLatin1Char(';')});
  // With a named catalog the text ends all the other sessions of the database. Without one it ends
  // a single session, and the user replaces Spid with a pid, for example from the Process list.
  if (tool == QLatin1String("Kill"))
    return t.named ? QStringLiteral(" SELECT pg_terminate_backend(pid) FROM pg_stat_activity") +
                         others + QLatin1Char(';')
                   : QStringLiteral(" SELECT pg_terminate_backend(Spid);");
  // Advisory locks have no relation, so the joins to pg_class and pg_namespace must be left joins
  // and the filter needs its OR; with inner joins these locks would vanish from the list. Locks on
  // relations are kept only for the target's schema.
  if (tool == QLatin1String("Locked"))
    return lines(
        {QStringLiteral(
             " SELECT l.pid, l.locktype, l.mode, l.granted, a.usename, a.client_hostname,"),
         QStringLiteral(" a.application_name, a.query"),
         QStringLiteral(" FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid"),
         QStringLiteral(" LEFT JOIN pg_class c ON c.oid = l.relation"),
         QStringLiteral(" LEFT JOIN pg_namespace n ON n.oid = c.relnamespace"),
         QStringLiteral(" WHERE n.nspname = '") + s +
             QStringLiteral("' OR l.locktype = 'advisory' ORDER BY l.pid")});
  return QString();
}

QString cut(const QString& text, int width) { return text.left(width); }

QString serverLine() {
  const core::Session& s = core::session();
  return QStringLiteral("  [Server ") + s.SqlServer + QStringLiteral(" - Unit ") + s.UnitaRete +
         QStringLiteral(":]");
}

// The notes viewer with a given text (mode 8), through its opener.
void showText(const QString& text) {
  QVariantList args{8, text, QVariant(), false};
  core::openWindow(QStringLiteral("DocNote"), args);
}

}  // namespace

// Writes the template of one tool into Text2 and the clipboard. The name in Text1 is checked and
// resolved first, and each early return leaves both with what they held before.
void frmSistmz::templateClick(const QString& tool) {
  core::runProcedure(QStringLiteral("Sect. ActiveBar31_ToolClick()"), [&] {
    const core::Session& s = core::session();
    const QString t = Text1->text().trimmed().toUpper();
    Text1->setText(t);
    // An empty box is accepted and leads to a template with placeholders. Text typed as "
    // articoli.mdf " was already turned into "ARTICOLI.MDF" and written back to the box, so the
    // test needs one case only.
    if (!t.isEmpty() && !t.endsWith(QLatin1String("MDF"))) {
      ui::Dialogs::msgBox(core::DizionMsg(167), ui::vbInformation);
      return;
    }
    auto inst = core::dbopsdetail::installationConnection();
    Target target;
    if (t.isEmpty()) {
      target.name = QStringLiteral("File-name");
      target.file = platform::fs::nativePath(s.PathDitta + QStringLiteral("File-name.mdf"));
      // An underscore here, since a hyphen is not allowed in an SQL name without quotes.
      target.schema = QStringLiteral("file_name");
    } else {
      // Only a catalog of this installation is named in a template.
      const NamedCatalog c = namedCatalog(t);
      if (!c.valid) {
        ui::Dialogs::msgBox(
            core::DizionMsg(581) + core::kCrLf + QLatin1Char('[') + t + QLatin1Char(']'),
            ui::vbInformation);
        return;
      }
      target.name = c.catalog;
      target.file = ops::catalogFile(c.catalog);
      // The schema is written without quotes in several templates, and PostgreSQL folds such names
      // to lower case. Lower case here lets the same text also match the names stored in
      // pg_namespace and pg_tables: "ARTICOLI002" gives articoli002.
      target.schema = c.catalog.toLower();
      target.named = true;
    }
    ActiveBar21->tool(core::kBand, QStringLiteral("Conferma"))->setEnabled(true);
    // These three texts are written only when VerifPcUt returns 0; the other tools do not pass
    // through this check.
    if (tool == QLatin1String("Connection") || tool == QLatin1String("Backup") ||
        tool == QLatin1String("Restore")) {
      if (core::VerifPcUt(2, s.CnDitte) != 0) return;
    }
    // The backend of the installation's connection decides the dialect, and only the PostgreSQL
    // texts need the database name as well.
    const QString text = inst->backend() == db::Backend::SQLite
                             ? sqliteTemplate(tool, target)
                             : pgTemplate(tool, target, inst->info().pgDatabase());
    Text2->setPlainText(text);
    QGuiApplication::clipboard()->clear();
    // Taken from the box and not from `text`, so the clipboard holds what the user sees there.
    QGuiApplication::clipboard()->setText(Text2->toPlainText());
    Text2->setFocus();
  });
}

// Lists the sessions at work, narrowed in one of two ways: by the catalog named in Text1 or, when
// the box is empty and the user answers yes, to the sessions of this computer.
void frmSistmz::Command1_Click() {
  core::runProcedure(QStringLiteral("Sect. Command1_Click()"), [&] {
    const core::Session& s = core::session();
    const QString t = Text1->text().trimmed();
    bool serverOnly = false;
    QString catalog;
    if (t.isEmpty()) {
      serverOnly =
          ui::Dialogs::msgBox(core::DizionMsg(1512), ui::vbYesNo + ui::vbQuestion) == ui::vbYes;
    } else {
      const NamedCatalog c = namedCatalog(t.toUpper());
      // A name that does not resolve leaves `catalog` empty and is caught below by noCatalog.
      if (c.valid) catalog = c.catalog;
    }
    auto registry = core::lockRegistryFor(core::dbopsdetail::installationConnection());
    QString out = QStringLiteral("   Lists Processes:") + kLineEnd + serverLine() + kLineEnd;
    if (!t.isEmpty()) out += QStringLiteral("  [") + t + QStringLiteral("]") + kLineEnd;
    out += kLineEnd + QStringLiteral("  Spid   Dbid   Hostname  Loginame");
    // A blank box also passes an empty catalog to sessions(), so an unresolved name has to be
    // stopped here; otherwise it would produce the same list as no name at all. The user then sees
    // the headings without rows.
    const bool noCatalog = !t.isEmpty() && catalog.isEmpty();
    if (!noCatalog) {
      for (const ops::Session& x : ops::sessions(*registry, catalog)) {
        if (x.self) continue;
        // The computer's name is compared without regard to case.
        if (serverOnly && x.host.compare(s.NomePc, Qt::CaseInsensitive) != 0) continue;
        // The first column has room for four digits and shows the last four of the pid: 42 prints
        // as 0042 and 123456 as 3456. The second column is a constant. Host and login are cut to 8
        // and 16 characters and right-aligned so that the columns stay in line.
        out += kLineEnd + QStringLiteral("  ") +
               QStringLiteral("%1").arg(x.pid % 10000, 4, 10, QLatin1Char('0')) +
               QStringLiteral("  ") + QStringLiteral("0000") + QLatin1Char(' ') +
               cut(x.host, 8).rightJustified(8) + QStringLiteral("   ") +
               cut(x.login, 16).rightJustified(16);
      }
    }
    showText(out);
  });
}

// Mode 0 lists each catalog with its access and state; mode 1 lists the files behind the catalogs
// in a table whose column widths are worked out here. Both modes end with the number of catalogs.
void frmSistmz::ElabCmd12(int mode) {
  core::runProcedure(QStringLiteral("Sect. ElabCmd12()"), [&] {
    bool dataOnly = false;
    if (mode == 1) {
      QString ask = core::DizionMsg(167);
      // Turns the message into a question by replacing its last character, whatever it is, with a
      // question mark. A yes leaves the log rows out.
      ask.chop(1);
      dataOnly =
          ui::Dialogs::msgBox(ask + QLatin1Char('?'), ui::vbYesNo + ui::vbQuestion) == ui::vbYes;
    }
    auto inst = core::dbopsdetail::installationConnection();
    auto registry = core::lockRegistryFor(inst);
    const QList<ops::CatalogDetail> catalogs =
        ops::catalogDetails(*inst, *registry, core::dbopsdetail::installationCatalogs(*inst));
    QString out = QStringLiteral("   Lists db(s) connected") +
                  (mode == 1 ? QStringLiteral(" (physical names)") : QString()) + QLatin1Char(':') +
                  kLineEnd + serverLine();
    int count = 0;
    if (mode == 0) {
      out += kLineEnd + QStringLiteral("   Name                 User_Access    State");
      for (const ops::CatalogDetail& c : catalogs) {
        // Padding does not shorten: a name over 26 characters is shown whole and pushes the rest
        // of its line to the right.
        out += kLineEnd + QStringLiteral(" - ") + c.name.leftJustified(26) +
               QString::number(c.access).leftJustified(2) + QString(8, QLatin1Char(' ')) + c.state;
        ++count;
      }
    } else {
      // Every catalog has its data file; an SQLite journal left by a write that did not end is
      // its log.
      QList<QStringList> rows;
      // A running number for this list only; the data row and the log row of a catalog share it.
      int id = 0;
      for (const ops::CatalogDetail& c : catalogs) {
        ++id;
        // The cells follow the order of `heads` below, and later code reaches some by position: 2
        // is the type, 3 the name, 4 the path. A new column must be added to both lists and to
        // both kinds of row, and those positions checked.
        rows << QStringList{QString::number(id),
                            QStringLiteral("1"),
                            QStringLiteral("ROWS"),
                            c.name,
                            c.storage,
                            QStringLiteral("0"),
                            c.state,
                            QString::number(c.sizeKb)};
        const QString journal = c.storage + QStringLiteral("-journal");
        // The size is rounded up to whole kilobytes: 1 and 1024 bytes give 1, 1025 bytes give 2,
        // and an empty journal gives 0.
        if (!dataOnly && inst->backend() == db::Backend::SQLite && QFileInfo::exists(journal))
          rows << QStringList{QString::number(id),
                              QStringLiteral("2"),
                              QStringLiteral("LOG"),
                              c.name + QStringLiteral("_log"),
                              journal,
                              QStringLiteral("0"),
                              c.state,
                              QString::number((QFileInfo(journal).size() + 1023) / 1024)};
      }
      const QStringList heads{QStringLiteral("Database_id"),   QStringLiteral("File_id"),
                              QStringLiteral("Type_desc"),     QStringLiteral("Name"),
                              QStringLiteral("Physical_name"), QStringLiteral("State"),
                              QStringLiteral("State_desc"),    QStringLiteral("Size_kb")};
      // Widths come from the heading and the first row only, plus 2 for spacing and 10 more for
      // name and path, which vary most. With "ARTICOLI002" in the first row the name column is 11
      // + 2 + 10 = 23 wide; a longer cell in a later row is cut to its column's width.
      QList<int> widths;
      for (int col = 0; col < heads.size(); ++col) {
        int w = heads[col].size();
        // With no catalogs there is no first row to measure, and the headings alone set the
        // widths.
        if (!rows.isEmpty()) w = std::max(w, int(rows.first()[col].size()));
        w += 2;
        if (col == 3 || col == 4) w += 10;
        widths << w;
      }
      const auto line = [&](const QStringList& cells) -> QString {
        QString l;
        for (int col = 0; col < cells.size(); ++col) {
          const QString cell = cut(cells[col], widths[col]);
          // The last column is the size, aligned right so that the figures line up; the others are
          // aligned left.
          l += col == cells.size() - 1 ? cell.rightJustified(widths[col])
                                       : cell.leftJustified(widths[col]);
        }
        return l;
      };
      out += kLineEnd + line(heads);
      for (const QStringList& r : rows) {
        out += kLineEnd + line(r);
        // Journals are files of a catalog already counted, so the total is one of catalogs and
        // agrees with mode 0.
        if (r[2] != QLatin1String("LOG")) ++count;
      }
    }
    out += kLineEnd + QString(mode == 1 ? 122 : 45, QLatin1Char('-')) + kLineEnd +
           QStringLiteral("   Totals db(s) connected: ") + QString::number(count);
    showText(out);
  });
}

}  // namespace maintenance
