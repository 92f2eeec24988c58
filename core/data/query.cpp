#include "core/data/query.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <memory>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/text/procedure_extra.h"
#include "core/windows/forms.h"
#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/dberror.h"
#include "platform/db/sql.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"

namespace core {

namespace db = platform::db;
namespace ui = platform::ui;
using db::Recordset;

namespace {

// The two values are the same for the program: equal as values, or as texts when one side
// is text (a number given as "5" matches the stored 5).
bool sameValueOrText(const QVariant& a, const QVariant& b) {
  if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
  if (a == b) return true;
  if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
    return a.toString() == b.toString();
  return false;
}

// The numeric value of a text as the run time reads it: its leading number, else 0.
double leadingNumber(const QString& text) {
  static const QRegularExpression re(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)"));
  const auto m = re.match(text);
  return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

// Where a word of the statement is (a whole word, not inside a quoted value or name); -1
// when it is not there.
qsizetype keyword(QStringView text, QStringView word, qsizetype from = 0) {
  return db::sql::indexOutsideQuotes(text, word, from, true);
}

// The statement rule of QueryDB2 (`upperCaseCondition`: look for WHERE in the upper-cased
// condition) and QueryDB3 (look for the upper-case word only). A value such as
// 'Somewhere Ltd' is not a WHERE of the statement.
QString buildSelect(const QString& table, QString& condition, QString& order,
                    bool upperCaseCondition) {
  if (!condition.isEmpty()) {
    const QString probe = upperCaseCondition ? condition.toUpper() : condition;
    if (keyword(probe, u"WHERE") < 0) condition = " WHERE " + condition;
  }
  if (!order.isEmpty() && keyword(order.trimmed(), u"ORDER BY") != 0) order = " ORDER BY " + order;
  return "SELECT * FROM " + table + condition + order;
}

// Another user's SELECT becomes the list's statement as one that can only read, at its first
// read and at every re-read of the list: it is read through a connection for statements a user
// typed (SQLite: one statement that SQLite calls read-only; PostgreSQL: the reader role, in a
// READ ONLY transaction). The rows shown are written back through the list's own connection.
// False when it was refused.
bool applyUserSelect(db::DataControl* data, const QString& statement) {
  const qsizetype semicolon = db::sql::indexOutsideQuotes(statement, u";");
  if (semicolon >= 0 && !QStringView(statement).mid(semicolon + 1).trimmed().isEmpty())
    return false;
  auto cn = db::Connection::pooled(data->ConnectionString());
  if (cn->transactionLevel() > 0) return false;
  // A pending edit of the rows shown is saved first, as a re-read of the list does.
  if (const Recordset::Ptr shown = data->recordset(); shown && shown->isOpen()) shown->Update();
  Recordset::Ptr rs = Recordset::create();
  auto reader = db::Connection::create();
  reader->setUserStatements(true);
  try {
    reader->Open(cn->ConnectionString());
    rs->setUserReader(reader);
    rs->Open(statement, cn);
  } catch (const db::DbError&) {
    return false;
  }
  data->setConnectionString(cn->ConnectionString());
  data->setUserRecordSource(statement, reader);
  data->setRecordset(rs);
  return true;
}

QString textOf(QWidget* w) {
  if (auto* le = qobject_cast<QLineEdit*>(w)) return le->text();
  if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) return pe->toPlainText();
  return QString();
}

void setTextOf(QWidget* w, const QString& text) {
  if (auto* le = qobject_cast<QLineEdit*>(w))
    le->setText(text);
  else if (auto* pe = qobject_cast<QPlainTextEdit*>(w))
    pe->setPlainText(text);
}

}  // namespace

void QueryDB2(db::DataControl* data, const QString& table, QString& condition, QString& order) {
  QString statement = condition;
  runProcedureAt([&]() -> QString { return "Sect. QueryDB2() - " + statement; },
                 [&] {
                   if (!table.isEmpty()) condition = buildSelect(table, condition, order, true);
                   statement = condition;
                   // The provider's own form of the connection string goes back into the data
                   // control.
                   auto cn = db::Connection::pooled(data->ConnectionString());
                   data->setConnectionString(cn->ConnectionString());
                   data->setRecordSource(statement);
                   data->Refresh();
                 });
}

void QueryDB2(db::DataControl* data, const QString& statement, const QVariantList& params) {
  runProcedureAt([&]() -> QString { return "Sect. QueryDB2() - " + statement; },
                 [&] {
                   auto cn = db::Connection::pooled(data->ConnectionString());
                   data->setConnectionString(cn->ConnectionString());
                   data->setRecordSource(statement, params);
                   data->Refresh();
                 });
}

void QueryDB3(const QString& connectionString, Recordset::Ptr& rs, const QString& table,
              QString& condition, QString& order, int rawFlag) {
  QString statement = condition;
  runProcedureAt([&]() -> QString { return "Sect. QueryDB3() - " + statement; },
                 [&] {
                   if (rawFlag != -1) condition = buildSelect(table, condition, order, false);
                   statement = condition;
                   if (!rs)
                     rs = Recordset::create();
                   else if (rs->isOpen())
                     rs->Close();
                   rs->Open(statement, connectionString, db::adOpenKeyset, db::adLockOptimistic);
                 });
}

void EsegueExcRst(const QString& connectionString, const QString& sql, Recordset::Ptr* holder,
                  QString& section) {
  if (!section.isEmpty()) section = " [" + section + "]";
  runProcedureAt([&]() -> QString { return "Sect. EsegueExcRst()" + section + kCrLf + sql; },
                 [&] {
                   db::Command cmd;
                   cmd.setActiveConnection(connectionString);
                   cmd.setCommandTimeout(session().CmdTimeout);
                   cmd.setCommandText(sql);
                   Recordset::Ptr result = cmd.Execute();
                   if (holder) *holder = result;
                 });
}

void EsegueExcRst(const QString& connectionString, const QString& sql, Recordset::Ptr* holder) {
  QString section;
  EsegueExcRst(connectionString, sql, holder, section);
}

int EsegueExcRst0(const QString& connectionString, const QString& sql, Recordset::Ptr& rs,
                  QString& section) {
  if (!section.isEmpty()) section = " [" + section + "]";
  return runProcedureAt(
      [&]() -> QString { return "Sect. EsegueExcRst0()" + section + kCrLf + sql; },
      [&] {
        rs = Recordset::create();
        rs->Open(sql, connectionString, db::adOpenKeyset, db::adLockOptimistic);
        return 0;
      },
      -1);
}

int EsegueFindMltp(const QString& connectionString, const QString& table, QString& condition,
                   const Recordset::Ptr& rs, QString& keyField) {
  Recordset::Ptr found;
  try {
    if (!rs || rs->RecordCount() <= 0) return 0;
    if (!table.isEmpty())
      condition = "SELECT " + keyField + " FROM " + table + " WHERE " + condition;
    found = Recordset::create();
    found->Open(condition, connectionString, db::adOpenKeyset, db::adLockOptimistic);
    if (found->bof() && found->eof()) {
      rs->MoveLast();
      rs->MoveNext();
    } else {
      QVariant value;
      if (keyField.toUpper() == QLatin1String("TBARTICOLI.NUMERO")) {
        value = found->field(QStringLiteral("NUMERO")).Value();
        keyField = QStringLiteral("NUMERO");
      } else {
        value = found->field(keyField).Value();
      }
      rs->MoveFirst();
      rs->Find(keyField + " = " + db::sql::quote(value));
    }
    found->Close();
    return 0;
  } catch (const std::exception& e) {
    if (found && found->isOpen()) {
      try {
        found->Close();
      } catch (const std::exception&) {
      }
    }
    MsgErroreSect(ErrObject::from(e), "Sect. EsegueFindMltp() - " + condition);
    return -1;
  }
}

long EsegueVrfRcst(const Recordset::Ptr& rs) {
  long n = 0;
  while (!rs->eof()) {
    ++n;
    rs->MoveNext();
  }
  return n;
}

QString QueryAttivaText(const QString& statement, const QString& selectList, int stripFlag) {
  QString text = statement;
  if (selectList.isEmpty()) return text;
  // Words inside quoted values and names are not the statement's: 'FROM', 'A DESC' and
  // 'TOP(10) SELLERS' stay as written.
  qsizetype from = keyword(text, u"FROM");
  if (from < 0) return text;
  if (selectList == QLatin1String("*"))
    text = "SELECT * " + text.mid(from);
  else
    text.insert(std::max<qsizetype>(0, from - 1), selectList);
  if (stripFlag == -1) {
    // Row limit written as TOP(nn) after the verb: the blank before it and 7 characters.
    const qsizetype top = db::sql::indexOutsideQuotes(text, u"TOP(");
    if (top > 0)
      text.remove(top - 1, 8);
    else if (top == 0)
      text.remove(0, 7);
    // Row limit in the portable form, at the end of the statement.
    static const QRegularExpression limit(
        QStringLiteral("\\s+LIMIT\\s+\\d+(\\s+OFFSET\\s+\\d+)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    text.remove(limit);
    // Descending orders after FROM (the word DESC only, not a column such as DESCRIZIONE).
    from = std::max<qsizetype>(0, keyword(text, u"FROM"));
    for (qsizetype desc = keyword(text, u" DESC", from); desc >= 0;
         desc = keyword(text, u" DESC", desc))
      text.remove(desc, 5);
  }
  return text;
}

QString QueryAttiva(const Recordset::Ptr& rs, const QString& selectList, int stripFlag) {
  QString text;
  if (!rs) return text;
  try {
    text = rs->Source();
    return QueryAttivaText(text, selectList, stripFlag);
  } catch (const std::exception& e) {
    MsgErroreSect(ErrObject::from(e), QStringLiteral("Sect. QueryAttiva()"));
    return text;
  }
}

int AggRecAdo(int mode, const Recordset::Ptr& rs, const QString& field, const QVariant& value) {
  try {
    if (mode == 2) {
      int addFlag = 0;
      if (BlockDBAdo(2, rs, QString(), addFlag) != 0) return -1;
    } else {
      const QVariant current = rs->field(field).Value();
      if (!current.isNull() && sameValueOrText(current, value)) return 0;
    }
    rs->field(field).setValue(value);
    if (mode != 11) {
      // A plain save (no field named, a lock flag of its own at 0): a failed save keeps the
      // pending edit in the recordset.
      int saveFlag = 0;
      if (BlockDBAdo(1, rs, QString(), saveFlag) != 0) return -1;
    }
    return 0;
  } catch (const std::exception& e) {
    if (mode != 10)
      MsgErroreSect(ErrObject::from(e),
                    "Sect. AggRecAdo() - [" + field + "/" + value.toString() + "]");
    return 0;
  }
}

namespace {

// "    Record n / m". Where the count would mean reading every row first (PostgreSQL while the
// statement is still read), the counter shows the rows read so far and is completed when the
// last row comes, so that a list paints without waiting for its last rows.
void showRecordCounter(db::DataControl* data, const Recordset::Ptr& rs, long position) {
  const QString head = "    Record " + QString::number(position) + " / ";
  delete data->findChild<QObject*>(QStringLiteral("AdoNumRecCount"), Qt::FindDirectChildrenOnly);
  const long known = rs ? rs->knownRecordCount() : 0;
  if (known >= 0) {
    data->setCaption(head + QString::number(known));
    return;
  }
  data->setCaption(head + QString::number(rs->readRowCount()));
  auto* follow = new QObject(data);
  follow->setObjectName(QStringLiteral("AdoNumRecCount"));
  const std::weak_ptr<Recordset> weak = rs;
  auto done = [data, follow, weak, head] {
    const Recordset::Ptr shown = weak.lock();
    if (shown && shown == data->recordset() && shown->isOpen())
      data->setCaption(head + QString::number(shown->knownRecordCount() >= 0
                                                  ? shown->knownRecordCount()
                                                  : shown->readRowCount()));
    follow->deleteLater();
  };
  QObject::connect(rs.get(), &Recordset::readingEnded, follow, done);
  QObject::connect(rs.get(), &Recordset::rowsReset, follow, [follow] { follow->deleteLater(); });
  QObject::connect(data, &db::DataControl::recordsetChanged, follow,
                   [follow] { follow->deleteLater(); });
}

}  // namespace

int AdoNumRec(db::DataControl* data, int reason) {
  auto section = [&]() -> QString { return "Sect. AdoNumRec() - " + data->objectName(); };
  auto body = [&] {
    if (!(reason == db::adRsnMove || reason == db::adRsnMoveFirst || reason == db::adRsnMoveNext ||
          reason == db::adRsnMovePrevious || reason == db::adRsnMoveLast))
      return 0;
    const Recordset::Ptr rs = data->recordset();
    long position = 0;
    if (data->Tag() != QLatin1String("*") && rs && !(rs->bof() && rs->eof())) {
      if (rs->eof() || rs->bof() || rs->EditMode() != db::adEditAdd)
        position = rs->AbsolutePosition();
    }
    data->setTag(QString());
    if (position < 0) {
      if (reason == db::adRsnMovePrevious) {
        rs->MoveFirst();
        position = 1;
      } else if (reason == db::adRsnMove && !rs->eof()) {
        rs->MoveNext();
        data->setTag(QStringLiteral("*"));
      } else if (reason == db::adRsnMove || reason == db::adRsnMoveNext) {
        // Past the last record (a list re-read without the record it was on) there is no
        // next one: the counter shows 0.
        position = 0;
      }
    }
    showRecordCounter(data, rs, position);
    if (data->Tag() != QLatin1String("*")) data->setTag(QString::number(position));
    return 0;
  };
  return runProcedureAt(section, body, -1);
}

void AdoFormAct(int mode, db::DataControl* data, bool skip) {
  try {
    if (skip || !data || data->ConnectionString().isEmpty()) return;
    const Recordset::Ptr rs = data->recordset();
    if (!rs) return;
    const bool noPosition = rs->eof() || rs->bof() || leadingNumber(data->Tag()) == 0;
    QVariant bookmark;
    if (mode == 10 && !noPosition) bookmark = rs->Bookmark();
    if (mode == 0 || mode == 10 || noPosition) rs->Requery();
    if (!(noPosition && rs->RecordCount() == 0)) {
      if (mode == 1)
        rs->MoveFirst();
      else if (mode == 2)
        rs->MoveLast();
      else if (mode == 10 && bookmark.isValid())
        rs->setBookmark(bookmark);
    }
  } catch (const db::DbError& e) {
    if (e.number() != db::err::InvalidBookmark)
      MsgErroreSect(ErrObject::from(e), QStringLiteral("Sect. AdoFormAct()"));
  } catch (const std::exception& e) {
    MsgErroreSect(ErrObject::from(e), QStringLiteral("Sect. AdoFormAct()"));
  }
}

void AdoGCMouse(db::DataControl* data, int button, int mode) {
  if (button != 1) return;
  auto body = [&] {
    if (mode == 1) {
      if (const Recordset::Ptr rs = data->recordset()) rs->Requery();
    } else if (mode == 2) {
      QueryDB(data);
    }
  };
  runProcedure(QStringLiteral("Sect. AdoGCMouse()"), body);
}

void QueryDB(db::DataControl* data) {
  if (!data) return;
  ui::Hourglass busy;
  QWidget* parentWindow = qobject_cast<QWidget*>(data->parent());
  // The form belongs to the list's window, which may close while the form is shown: the
  // pointer then goes null, and the form is neither used nor deleted again.
  QPointer<QDialog> frm =
      createForm(QStringLiteral("frmSQL"), parentWindow ? parentWindow->window() : nullptr);
  if (!frm) return;
  const auto dropForm = qScopeGuard([&] { delete frm.data(); });
  auto body = [&] {
    auto* frame1 = frm->findChild<QGroupBox*>(QStringLiteral("Frame1"));
    auto* text1 = frm->findChild<QWidget*>(QStringLiteral("Text1"));
    auto* label1 = frm->findChild<QLabel*>(QStringLiteral("Label1"));
    auto* combo1 = frm->findChild<QComboBox*>(QStringLiteral("Combo1"));
    auto* dbCombo1 = frm->findChild<QComboBox*>(QStringLiteral("DBCombo1"));
    auto* datQuery = frm->findChild<db::DataControl*>(QStringLiteral("DatQuery"));

    // The list's table: the record source itself, or the first "tb..." name of its SELECT.
    QString table = data->RecordSource();
    if (table.startsWith(QLatin1String("SELECT"))) {
      if (table.contains(QLatin1String("INNER"), Qt::CaseInsensitive) && frame1)
        frame1->setTitle(QStringLiteral("Inner Join ..."));
      const qsizetype start = table.indexOf(QLatin1String("tb"));
      if (start >= 0) {
        qsizetype end = start;
        while (end < table.size() && table[end] != QLatin1Char(' ') &&
               table[end] != QLatin1Char('.'))
          ++end;
        table = table.mid(start, end - start);
      }
    }
    setTextOf(text1, " * FROM " + table + " WHERE ...");
    if (label1) label1->setText(table);

    db::Connection::Ptr cn;
    Recordset::Ptr rs;
    const QString sql = "SELECT * FROM tbQuery WHERE RTrim(Tabella) = " + db::sql::quoteText(table);
    if (ApriDBAdo(frm.data(), datQuery, session().PathDitta + "XIMPOSTAZ.mdf", sql, cn, rs) == 0) {
      if (combo1) {
        combo1->setCurrentIndex(combo1->findText(QStringLiteral("SELECT")));
        combo1->setEnabled(session().isBuiltInUser());
      }
      if (dbCombo1) dbCombo1->setCurrentIndex(-1);
      ui::restorePointer();
      frm->exec();
      if (!frm) return;

      const QString typed = textOf(text1).trimmed();
      if (!typed.isEmpty()) {
        ui::setHourglass();
        const QString kind = combo1 ? combo1->currentText().trimmed() : QStringLiteral("SELECT");
        QString statement = kind + " " + typed;
        if (!session().isBuiltInUser()) {
          // Other users narrow the list with a statement of their own: exactly one statement
          // that writes nothing, else nothing runs.
          if (kind != QLatin1String("SELECT") || !applyUserSelect(data, statement)) {
            ui::restorePointer();
            ui::Dialogs::msgBox(DizionMsg(140), ui::vbOKOnly + ui::vbInformation,
                                QStringLiteral("Zumel"));
            return;
          }
        } else if (kind == QLatin1String("UPDATE") || kind == QLatin1String("DELETE")) {
          // A command runs once on the list's database; the list then reads its own
          // statement again (a DELETE as the list's statement would delete at every re-read).
          // The built-in users' maintenance command runs as typed: which rows it changes is
          // not known before it runs, so it is not asked of the record locks.
          QString section = QStringLiteral("QueryDB()");
          EsegueExcRst(data->ConnectionString(), statement, nullptr, section);
          if (kind == QLatin1String("DELETE")) data->Refresh();
        } else {
          QString order;
          QueryDB2(data, QString(), statement, order);
        }
        ui::DoEvents();
      }
    }
  };
  runProcedure(QString(), body);
}

void SettaDataField(QWidget* control, const QString& field, bool enabled, db::DataControl* data) {
  if (!control) return;
  if (ui::FieldBinding* binding = ui::FieldBinding::of(control))
    binding->setDataField(field);
  else if (data)
    ui::FieldBinding::bind(control, data, field);
  control->setEnabled(field.isEmpty() ? false : enabled);
}

}  // namespace core
