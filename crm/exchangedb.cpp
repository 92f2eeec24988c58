// The exchange database of the agents: a self-contained SQLite file "ZUMEL_SCAMBIOAC.mdf" in
// the shared documents folder, whatever the company's backend, so that it can be handed to an
// agent as it is. ExportDB builds it from the contacts of the current list and their history;
// ImportDB merges the contacts of one agent (or all) back into the current list.
//
// A returned file is outside input: it is opened for reading only (query_only, trusted_schema
// off), only the expected tables are read, and only when they are real tables, and only the
// columns the program declares for them. A file that lacks them is refused before anything is
// written. A contact is matched by its name and its town (compared as text keys compare,
// without regard to case or trailing blanks), so that two contacts of one name in two towns
// stay two; among several that match, the one whose code the returned row carries comes first
// (a contact the head office exported keeps no code of its own in the file, a new one has
// none). One contact's copy and the replacement of its history are one transaction.
//
// The history travels in the form the receiving side keeps it: rows of tbXDati when the
// history is kept in the grid, lines of NOTE when it is kept in the field (CampGrig 1). A
// returned contact without rows in the file brings its history in its NOTE (an agent who keeps
// it in the field): its new lines become rows, and the head office's rows stay. Rows of the
// file reaching a head office that keeps the field are added to NOTE as lines. Nothing the
// head office has is lost.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <memory>

#include "core/data/query.h"
#include "core/data/records.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "crm/frmCCArea.h"
#include "crm/frmCCAreaMnt.h"
#include "crm/management.h"
#include "crm/schema.h"
#include "crm/values.h"
#include "pickers/frmVAgend.h"
#include "platform/db/catalogcreation.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/richtextbox.h"
#include "platform/ui/toolbands.h"
#include "print/stamprpt.h"

namespace crm {

namespace ui = platform::ui;
namespace db = platform::db;
using core::kCrLf;

namespace {

const QString kExchangeFile = QStringLiteral("ZUMEL_SCAMBIOAC.mdf");
const QString kExchangeShown = QStringLiteral("Zumel_ScambioAC.mdf");

// The tables of the exchange database besides the template's: the contact lists and the
// history.
const QStringList& exchangeTables() {
  static const QStringList t{QStringLiteral("tbXContacts"),    QStringLiteral("tbXCustomers"),
                             QStringLiteral("tbXEducational"), QStringLiteral("tbXLocked"),
                             QStringLiteral("tbXOther"),       QStringLiteral("tbXRetailers"),
                             QStringLiteral("tbXSignallers"),  QStringLiteral("tbXContacts_2"),
                             QStringLiteral("tbXContacts_3"),  QStringLiteral("tbXDati")};
  return t;
}

bool exchangeAsk(const QString& text) {
  return ui::Dialogs::msgBox(text, ui::vbYesNo + ui::vbQuestion) == ui::vbYes;
}

// A connection to the exchange file; a missing file is made only when `create`.
db::ConnectionPtr openExchange(const QString& designedPath, bool create) {
  db::ConnectionInfo info;
  info.provider = QStringLiteral("QSQLITE");
  info.fileName = designedPath;
  info.catalog = QStringLiteral("ZUMEL_SCAMBIOAC");
  db::ConnectionPtr cn = db::Connection::create();
  if (create) {
    db::CatalogCreation scope;
    cn->Open(info.toString());
  } else {
    cn->Open(info.toString());
  }
  return cn;
}

// The company catalog's declaration of `table`.
const db::schema::TableDef* exchangeDeclaration(const QString& table) {
  return db::schema::find(table, QStringLiteral("CONTRATTI"));
}

// The declared columns of `table` that the exchange file's table of that name holds, as a
// select list; throws when it is no real table or lacks one of `required`.
QString exchangeColumns(db::Connection& x, const QString& table, const QStringList& required) {
  QSqlQuery kind = x.exec(
      QStringLiteral("SELECT type FROM sqlite_master WHERE name = ? COLLATE NOCASE"), {table});
  if (!kind.next() || kind.value(0).toString() != QLatin1String("table"))
    throw core::RuntimeError(
        3265, QStringLiteral("The exchange file has no table ") + table + QLatin1Char('.'));
  QStringList present;
  QSqlQuery info = x.exec(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
  while (info.next()) present << info.value(0).toString().toUpper();
  const db::schema::TableDef* declared = exchangeDeclaration(table);
  QStringList columns;
  if (declared)
    for (const db::schema::Column& c : declared->columns)
      if (present.contains(c.name.toUpper())) columns << c.name;
  for (const QString& r : required)
    if (!columns.contains(r, Qt::CaseInsensitive))
      throw core::RuntimeError(3265, QStringLiteral("The table ") + table +
                                         QStringLiteral(" of the exchange file has no column ") +
                                         r + QLatin1Char('.'));
  return columns.join(QStringLiteral(", "));
}

// A copy that failed: its box was shown already; the run ends there.
struct ExchangeCopyFailed {};

void exchangeCopy(int result) {
  if (result != 0) throw ExchangeCopyFailed{};
}

db::RecordsetPtr exchangeRows(const QString& sql, const db::ConnectionPtr& cn,
                              const QVariantList& params = {}, bool write = false) {
  auto rs = db::Recordset::create();
  rs->Open(sql, cn, write ? db::adOpenKeyset : db::adOpenForwardOnly,
           write ? db::adLockOptimistic : db::adLockReadOnly, params);
  return rs;
}

QString fieldText(db::Recordset& rs, const QString& column) {
  if (!rs.fields().contains(column)) return QString();
  const QVariant v = rs.field(column).Value();
  return v.isNull() ? QString() : v.toString();
}

// The lines of a history kept in the field, without blank ones.
QStringList noteLines(const QString& note) {
  QStringList out;
  for (const QString& l : QString(note)
                              .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                              .replace(QLatin1Char('\r'), QLatin1Char('\n'))
                              .split(QLatin1Char('\n')))
    if (!l.trimmed().isEmpty()) out << l.trimmed();
  return out;
}

// A history row as a line of the field: its date as shown, its kind and its text.
QString historyLine(db::Recordset& row) {
  const QString date = fieldText(row, QStringLiteral("DATA")).trimmed();
  QStringList parts;
  if (date.size() == 6)
    parts << date.left(2) + QLatin1Char('-') + date.mid(2, 2) + QLatin1Char('-') + date.mid(4, 2);
  else if (!date.isEmpty())
    parts << date;
  for (const char* c : {"TIPO", "DESCRIZION"}) {
    const QString t = fieldText(row, QLatin1String(c)).trimmed();
    if (!t.isEmpty()) parts << t;
  }
  return parts.join(QLatin1Char(' '));
}

// The head office's contacts that stand for a returned row: same name and town, the one with
// the row's code first.
db::RecordsetPtr matchingContacts(const db::ConnectionPtr& company, const QString& table,
                                  db::Recordset& row, bool write) {
  const QString name = fieldText(row, QStringLiteral("NOMINATIVO")).trimmed();
  const QString town = fieldText(row, QStringLiteral("LOCALITA")).trimmed();
  QString sql = QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") +
                db::sql::trimmedTextIs(QStringLiteral("NOMINATIVO"));
  QVariantList params{name};
  if (!row.fields().contains(QStringLiteral("LOCALITA"))) {
    // A file without towns matches by the name alone.
  } else if (town.isEmpty()) {
    sql += QStringLiteral(" AND (LOCALITA IS NULL OR RTRIM(LOCALITA) = '')");
  } else {
    sql += QStringLiteral(" AND ") + db::sql::trimmedTextIs(QStringLiteral("LOCALITA"));
    params << town;
  }
  sql += QStringLiteral(" ORDER BY CASE WHEN CODICE = ? THEN 0 ELSE 1 END, CODICE");
  params << row.field(QStringLiteral("CODICE")).Value();
  return exchangeRows(sql, company, params, write);
}

}  // namespace

void ExportDB(frmCCArea& area) {
  QString step;
  const core::Session& s = core::session();
  const db::RecordsetPtr shown = area.DatF->recordset();
  if (!shown || !shown->isOpen()) return;
  const long count = shown->RecordCount();
  QString question = core::DizionMsg(580);
  if (count == 0) question += kCrLf + QLatin1Char('[') + core::DizionMsg(145) + QLatin1Char(']');
  if (!exchangeAsk(question)) return;
  if (count > 0 && !exchangeAsk(core::DizionMsg(529))) return;

  ui::Hourglass wait;
  db::ConnectionPtr x;
  bool done = false;
  const QString folder = print::reportDocumentsFolder();
  const QString designed = folder + kExchangeFile;
  try {
    step = QStringLiteral("Initializing ...");
    area.busy = true;
    closeOtherWindows();
    mainProgress(20);

    step = QStringLiteral("Verifing file ...");
    const QString native = platform::fs::nativePath(designed);
    QDir().mkpath(QFileInfo(native).absolutePath());
    db::Connection::finishPendingReadsOf(native);
    for (const QString& f : QStringList{native, native + QStringLiteral("-journal")})
      if (QFile::exists(f) && !QFile::remove(f))
        throw core::RuntimeError(75, QStringLiteral("Path/File access error: ") + designed);

    step =
        QStringLiteral("Copying, compacting database (") + kExchangeShown + QStringLiteral(") ...");
    x = openExchange(designed, true);
    const db::ConnectionPtr company = shown->ActiveConnection();
    // The template's empty structure.
    auto docTransf = db::Connection::create();
    docTransf->Open(core::connectionStringFor(s.PathAltro + QStringLiteral("DOCTRANSF.mdf"),
                                              QStringLiteral("DOCTRANSF")));
    const QStringList templateTables = core::tablesOfCatalog(docTransf);
    for (const db::schema::TableDef& t : db::schema::tablesOf(QStringLiteral("DOCTRANSF")))
      if (templateTables.contains(t.name, Qt::CaseInsensitive))
        core::CreaTBAdo(docTransf, t.name, x, t.name);
    docTransf->Close();
    mainProgress(50);

    step = QStringLiteral("Deleting tables ...");
    for (const QString& t : core::tablesOfCatalog(x))
      x->Execute(QStringLiteral("DELETE FROM \"") + t + QLatin1Char('"'));

    step = QStringLiteral("Creating tables ...");
    for (const QString& t : exchangeTables()) core::CreaTBAdo(company, t, x, t);
    const QStringList made = core::tablesOfCatalog(x);
    for (const QString& t : exchangeTables())
      if (!made.contains(t, Qt::CaseInsensitive))
        throw core::RuntimeError(
            3265, QStringLiteral("Invalid object name '") + t + QStringLiteral("'."));

    step = QStringLiteral("Opening data tables ...");
    mainProgress(80);
    const QString table = area.currentList();
    const int list = area.listNumber();
    if (!made.contains(table, Qt::CaseInsensitive))
      throw core::RuntimeError(
          3265, QStringLiteral("Invalid object name '") + table + QStringLiteral("'."));
    db::RecordsetPtr xList = exchangeRows(
        QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" LIMIT 0"), x, {}, true);
    db::RecordsetPtr xDati =
        exchangeRows(QStringLiteral("SELECT * FROM tbXDati LIMIT 0"), x, {}, true);
    db::RecordsetPtr source =
        exchangeRows(core::QueryAttiva(shown, QStringLiteral("*")), company, shown->parameters());

    step = QStringLiteral("Copying data ...");
    {
      db::TransactionScope tx(x);
      for (; !source->eof(); source->MoveNext()) {
        exchangeCopy(core::CopiaRecord(2, xList, source, QStringLiteral("CODICE"), 0));
        if (s.CampGrig == 1) continue;
        const QVariant newCode = xList->field(QStringLiteral("CODICE")).Value();
        db::RecordsetPtr history =
            exchangeRows(QStringLiteral("SELECT * FROM tbXDati WHERE TIPOTAB = ? AND CODNOM = ?"
                                        " ORDER BY SQZ"),
                         company, {list, source->field(QStringLiteral("CODICE")).Value()});
        for (; !history->eof(); history->MoveNext()) {
          exchangeCopy(core::CopiaRecord(2, xDati, history, QStringLiteral("SQZ"), 0));
          exchangeCopy(core::AggRecAdo(1, xDati, QStringLiteral("CODNOM"), newCode));
        }
      }
      tx.commit();
    }
    xList->Close();
    xDati->Close();

    step = QStringLiteral("Last operations ...");
    mainProgress(100);
    x->Execute(QStringLiteral("VACUUM"));
    x->Close();
    area.busy = false;
    done = true;
  } catch (const ExchangeCopyFailed&) {
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. ExportDB() - ") + step);
  }
  if (x && x->isOpen()) x->Close();
  mainProgress(0);
  if (done)
    ui::Dialogs::msgBox(
        core::DizionMsg(552) + QLatin1Char(':') + kCrLf + kCrLf + folder + kExchangeShown,
        ui::vbInformation);
}

void ImportDB(frmCCArea& area, frmCCAreaMnt& dialog) {
  QString step = QStringLiteral("Verifing file ...");
  const core::Session& s = core::session();
  const bool simulation = dialog.Check2->isChecked();
  const bool namesOnly = dialog.Check3->isChecked();
  const QString folder = print::reportDocumentsFolder();
  const QString designed = folder + kExchangeFile;
  if (!QFileInfo(platform::fs::nativePath(designed)).isFile()) {
    ui::Dialogs::msgBox(core::DizionMsg(32) + kCrLf + kCrLf + QLatin1Char('[') + folder +
                            kExchangeShown + QLatin1Char(']'),
                        ui::vbExclamation);
    return;
  }
  if (!exchangeAsk(core::DizionMsg(simulation ? 506 : 3) + kCrLf + kCrLf + QLatin1Char('[') +
                   designed + QLatin1Char(']')))
    return;
  if (!simulation && !exchangeAsk(core::DizionMsg(144))) return;
  const QString agent =
      ui::Dialogs::inputBox(core::DizionMsg(1001), QStringLiteral("Zumel"), QString()).trimmed();
  if (agent.isEmpty() &&
      !exchangeAsk(core::DizionMsg(51) + QStringLiteral(" (") + core::DizionMsg(900) +
                   QLatin1Char(')') + kCrLf + kCrLf + core::DizionMsg(541)))
    return;
  if (!simulation && !exchangeAsk(core::DizionMsg(531))) return;

  ui::Hourglass wait;
  db::ConnectionPtr x;
  std::unique_ptr<pickers::frmVAgend> report;
  bool done = false;
  try {
    step = QStringLiteral("Initializing ...");
    area.busy = true;
    closeOtherWindows();
    mainProgress(20);

    step = QStringLiteral("Connecting database (") + kExchangeShown + QStringLiteral(") ...");
    x = openExchange(designed, false);
    x->Execute(QStringLiteral("PRAGMA trusted_schema = OFF"));
    x->Execute(QStringLiteral("PRAGMA query_only = ON"));

    step = QStringLiteral("Opening data tables ...");
    const QString table = area.currentList();
    const int list = area.listNumber();
    const QString listColumns =
        exchangeColumns(*x, table, {QStringLiteral("CODICE"), QStringLiteral("NOMINATIVO")});
    const QString historyColumns = exchangeColumns(
        *x, QStringLiteral("tbXDati"), {QStringLiteral("TIPOTAB"), QStringLiteral("CODNOM")});
    QString sql = QStringLiteral("SELECT ") + listColumns + QStringLiteral(" FROM ") + table;
    QVariantList params;
    if (!agent.isEmpty()) {
      sql += QStringLiteral(" WHERE UPPER(REFERENTE) = ?");
      params << agent.toUpper();
    }
    sql += QStringLiteral(" ORDER BY NOMINATIVO");
    if (!agent.isEmpty() && !listColumns.split(QStringLiteral(", "))
                                 .contains(QStringLiteral("REFERENTE"), Qt::CaseInsensitive))
      throw core::RuntimeError(3265, QStringLiteral("The table ") + table +
                                         QStringLiteral(" of the exchange file has no column "
                                                        "REFERENTE."));
    db::RecordsetPtr rows = exchangeRows(sql, x, params);
    if (rows->eof()) {
      ui::Dialogs::msgBox(core::DizionMsg(145) + kCrLf + kCrLf + QLatin1Char('[') +
                              core::DizionMsg(1001) + QStringLiteral(": ") + agent +
                              QLatin1Char(']'),
                          ui::vbExclamation);
      rows->Close();
      x->Close();
      mainProgress(0);
      return;
    }

    QString text;
    if (simulation) {
      step = QStringLiteral("Simulation mode ...");
      report = std::make_unique<pickers::frmVAgend>();
      report->RichTextBox1->setText(QString());
      report->RichTextBox1->setLocked(true);
      report->Text7->hide();
      report->Text77->hide();
      for (int id = 1; id <= 11; ++id)
        if (ui::Tool* t = report->ActiveBar31->toolById(core::kBand, id)) t->setVisible(false);
    }

    step = QStringLiteral("Copying data ...");
    mainProgress(50);
    const db::ConnectionPtr company = area.DatF->recordset()->ActiveConnection();
    long processed = 0;
    for (; !rows->eof(); rows->MoveNext(), ++processed) {
      const QString name = rows->field(QStringLiteral("NOMINATIVO")).Value().toString().trimmed();
      QString province;
      if (rows->fields().contains(QStringLiteral("PROVINCIA")) &&
          !blankValue(rows->field(QStringLiteral("PROVINCIA")).Value()))
        province = QStringLiteral("  (") +
                   rows->field(QStringLiteral("PROVINCIA")).Value().toString().trimmed() +
                   QLatin1Char(')');
      db::RecordsetPtr target = matchingContacts(company, table, *rows, !simulation);
      const bool found = !target->eof();
      if (simulation) {
        if (!found) {
          text += kCrLf + QStringLiteral("New   -> ") + name + province;
        } else {
          text += kCrLf + QStringLiteral("Modify-> ") + name + province;
          const QVariant own = target->field(QStringLiteral("REFERENTE")).Value();
          const QVariant theirs = rows->fields().contains(QStringLiteral("REFERENTE"))
                                      ? rows->field(QStringLiteral("REFERENTE")).Value()
                                      : QVariant();
          if (!agent.isEmpty() && !own.isNull() &&
              own.toString().trimmed().toUpper() != theirs.toString().trimmed().toUpper())
            text += kCrLf + QStringLiteral("Reference Not Correspond ...");
        }
        continue;
      }
      db::TransactionScope tx(company);
      if (!found && namesOnly) {
        exchangeCopy(core::AggRecAdo(2, target, QStringLiteral("NOMINATIVO"), name));
        tx.commit();
        continue;
      }
      const QStringList ownLines =
          found ? noteLines(fieldText(*target, QStringLiteral("NOTE"))) : QStringList();
      exchangeCopy(core::CopiaRecord(found ? 1 : 2, target, rows, QStringLiteral("CODICE"), 0));
      const QVariant code = target->field(QStringLiteral("CODICE")).Value();
      db::RecordsetPtr history =
          exchangeRows(QStringLiteral("SELECT ") + historyColumns +
                           QStringLiteral(" FROM tbXDati WHERE TIPOTAB = ? AND CODNOM = ?") +
                           (historyColumns.contains(QLatin1String("SQZ"), Qt::CaseInsensitive)
                                ? QStringLiteral(" ORDER BY SQZ")
                                : QString()),
                       x, {list, rows->field(QStringLiteral("CODICE")).Value()});
      if (s.CampGrig != 1 && !history->eof()) {
        company->Execute(QStringLiteral("DELETE FROM tbXDati WHERE TIPOTAB = ? AND CODNOM = ?"),
                         {list, code});
        db::RecordsetPtr own =
            exchangeRows(QStringLiteral("SELECT * FROM tbXDati LIMIT 0"), company, {}, true);
        for (; !history->eof(); history->MoveNext()) {
          exchangeCopy(core::CopiaRecord(2, own, history, QStringLiteral("SQZ"), 0));
          exchangeCopy(core::AggRecAdo(1, own, QStringLiteral("CODNOM"), code));
        }
      } else if (s.CampGrig != 1) {
        // The agent's history came in the field: its lines the head office had not yet become
        // rows beside the head office's own.
        const QString agentOf = fieldText(*target, QStringLiteral("CODICE_AG"));
        db::RecordsetPtr own =
            exchangeRows(QStringLiteral("SELECT * FROM tbXDati LIMIT 0"), company, {}, true);
        for (const QString& line : noteLines(fieldText(*target, QStringLiteral("NOTE")))) {
          if (ownLines.contains(line)) continue;
          own->AddNew();
          db::Recordset& r = *own;
          r(QStringLiteral("TIPOTAB")) = list;
          r(QStringLiteral("CODNOM")) = code;
          r(QStringLiteral("DATA")) = s.DataLogin;
          if (!agentOf.trimmed().isEmpty()) r(QStringLiteral("CODICE_AG")) = agentOf;
          r(QStringLiteral("DESCRIZION")) = line.left(100).trimmed();
          own->Update();
        }
      } else {
        // The head office keeps the field: the agent's rows become its lines, after the lines
        // the contact holds, each once.
        QStringList lines = noteLines(fieldText(*target, QStringLiteral("NOTE")));
        bool added = false;
        auto add = [&lines, &added](const QString& line) {
          if (line.isEmpty() || lines.contains(line)) return;
          lines << line;
          added = true;
        };
        for (const QString& l : ownLines) add(l);
        for (; !history->eof(); history->MoveNext()) add(historyLine(*history));
        if (added)
          exchangeCopy(core::AggRecAdo(1, target, QStringLiteral("NOTE"), lines.join(kCrLf)));
      }
      tx.commit();
    }
    rows->Close();

    step = QStringLiteral("Last operations ...");
    mainProgress(100);
    x->Close();
    if (report) report->RichTextBox1->setText(text);
    ui::Dialogs::msgBox(core::DizionMsg(43) + kCrLf + kCrLf + core::DizionMsg(158) +
                            QLatin1Char(' ') + QString::number(processed),
                        ui::vbInformation);
    area.busy = false;
    done = true;
  } catch (const ExchangeCopyFailed&) {
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. ImportDB() - ") + step);
  }
  mainProgress(0);
  if (x && x->isOpen()) x->Close();
  if (!done) return;
  area.reloadList();
  if (report) {
    report->exec();
    report->Form_Unload();
  }
}

}  // namespace crm
