// Record copies and table structure (see records.h).
#include "core/data/records.h"

#include <QDate>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/text/procedure_extra.h"
#include "platform/db/command.h"
#include "platform/db/dberror.h"
#include "platform/db/schema.h"
#include "platform/db/sql.h"

namespace core {

namespace db = platform::db;
namespace schema = platform::db::schema;
namespace sql = platform::db::sql;
using db::Connection;
using db::DbError;
using db::DbErrorKind;
using db::Recordset;

namespace {

const QLatin1String kSuffix("{suffix}");

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString quoteIdent(const QString& name) {
  QString n = name;
  n.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + n + QLatin1Char('"');
}

DbError closedError(const QString& source) {
  return DbError(DbErrorKind::Other, db::err::ObjectClosed,
                 QStringLiteral("Operation is not allowed when the object is closed."), source);
}

// The declaration a table of a connection's catalog matches (its family first).
const schema::TableDef* declarationOf(const QString& table, const Connection* cn) {
  const QString family = cn ? schema::familyOf(cn->DefaultDatabase()) : QString();
  const schema::TableDef* def = family.isEmpty() ? nullptr : schema::find(table, family);
  return def ? def : schema::find(table);
}

// A table name spelled as declared (PostgreSQL keeps names in lower case), the suffix of a
// family member kept as found; undeclared names stay as the database gives them.
QString declaredSpelling(const QString& name, const Connection& cn) {
  const schema::TableDef* def = declarationOf(name, &cn);
  if (!def) return name;
  if (!def->isPattern()) return def->name;
  const qsizetype at = def->name.indexOf(kSuffix);
  const QString prefix = def->name.left(at);
  const QString post = def->name.mid(at + kSuffix.size());
  return prefix + name.mid(prefix.size(), name.size() - prefix.size() - post.size()) + post;
}

// The schema of the connection's own catalog on PostgreSQL.
QString pgSchemaOf(const Connection& cn) {
  const QString own = cn.DefaultDatabase().trimmed().toLower();
  return own.isEmpty() ? QStringLiteral("public") : own;
}

struct TableName {
  QString raw;       // as the database spells it (for statements)
  QString declared;  // as the program spells it
};

// The tables of the connection's own catalog.
QList<TableName> tablesOf(Connection& cn) {
  QList<TableName> out;
  QSqlQuery q =
      cn.backend() == db::Backend::SQLite
          ? cn.exec(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' "
                                   "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"))
          : cn.exec(QStringLiteral("SELECT tablename::text FROM pg_catalog.pg_tables WHERE "
                                   "schemaname = ? ORDER BY tablename"),
                    {pgSchemaOf(cn)});
  while (q.next()) {
    const QString raw = q.value(0).toString();
    out.append({raw, declaredSpelling(raw, cn)});
  }
  q.finish();
  return out;
}

// The columns of a recordset's table that the database numbers itself, as the table is
// declared (upper case).
QSet<QString> autoIncrementColumns(const Recordset& rs) {
  QSet<QString> out;
  const QString table = rs.updateTable();
  if (table.isEmpty()) return out;
  const Connection::Ptr cn = rs.ActiveConnection();
  const schema::TableDef* def = declarationOf(table, cn.get());
  if (!def) return out;
  for (const schema::Column& c : def->columns)
    if (c.type == schema::ColType::Identity) out.insert(c.name.toUpper());
  return out;
}

// A document number as the key columns take it: whole numbers as integers, so that an
// integer column accepts it on every backend.
QVariant numberValue(double n) {
  if (std::floor(n) == n && std::fabs(n) < 9.0e15) return QVariant(qlonglong(n));
  return QVariant(n);
}

// The value mode 5 writes into a field of the target, by the field's kind.
QVariant emptyValue(db::FieldType type) {
  switch (type) {
    case db::FieldType::Bool:
      return QVariant(false);
    case db::FieldType::Text:
      return QVariant(QString(QLatin1String("")));
    case db::FieldType::Date:
      // A date field set to 0 holds day 0 of the date serial numbers, 30 December 1899
      // (date texts are text fields and become "").
      return QVariant(QDate(1899, 12, 30));
    case db::FieldType::Blob:
      return QVariant(QByteArray(""));
    case db::FieldType::Integer:
    case db::FieldType::Double:
    case db::FieldType::Unknown:
      break;
  }
  return QVariant(0);
}

// ---- real columns of a table, for CreaTBAdo ---------------------------------------------------

schema::ColType colTypeOfSqlite(const QString& declared) {
  const QString t = declared.toUpper();
  if (t.contains(QLatin1String("INT"))) return schema::ColType::BigInt;
  if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) ||
      t.contains(QLatin1String("DOUB")) || t.contains(QLatin1String("NUM")) ||
      t.contains(QLatin1String("DEC")))
    return schema::ColType::Double;
  if (t.contains(QLatin1String("BLOB"))) return schema::ColType::Blob;
  return schema::ColType::Memo;
}

schema::ColType colTypeOfPg(const QString& udt) {
  const QString t = udt.toLower();
  if (t == QLatin1String("int2") || t == QLatin1String("int4")) return schema::ColType::Integer;
  if (t == QLatin1String("int8")) return schema::ColType::BigInt;
  if (t == QLatin1String("float4") || t == QLatin1String("float8") || t == QLatin1String("numeric"))
    return schema::ColType::Double;
  if (t == QLatin1String("bytea")) return schema::ColType::Blob;
  return schema::ColType::Memo;
}

// The columns the table has in the database, with types and defaults; empty when the table
// does not exist.
QList<schema::Column> realColumns(Connection& cn, const QString& table) {
  QList<schema::Column> out;
  if (cn.backend() == db::Backend::SQLite) {
    QSqlQuery q = cn.exec(
        QStringLiteral("SELECT name, type, dflt_value, \"notnull\" FROM pragma_table_info(?, "
                       "'main')"),
        {table});
    while (q.next()) {
      schema::Column c;
      c.name = q.value(0).toString();
      c.type = colTypeOfSqlite(q.value(1).toString());
      c.defaultSql = q.value(2).toString();
      c.notNull = q.value(3).toInt() != 0;
      out.append(c);
    }
    q.finish();
  } else {
    QSqlQuery q = cn.exec(
        QStringLiteral("SELECT column_name::text, udt_name::text, column_default::text, "
                       "is_nullable::text FROM information_schema.columns WHERE table_schema = "
                       "? AND table_name = ? ORDER BY ordinal_position"),
        {pgSchemaOf(cn), table.toLower()});
    while (q.next()) {
      schema::Column c;
      c.name = schema::declaredColumnName(q.value(0).toString());
      c.type = colTypeOfPg(q.value(1).toString());
      c.defaultSql = q.value(2).toString();
      // Identity columns of an undeclared table have no default to copy.
      if (c.defaultSql.startsWith(QLatin1String("nextval("))) c.defaultSql.clear();
      c.notNull = q.value(3).toString() == QLatin1String("NO");
      out.append(c);
    }
    q.finish();
  }
  return out;
}

}  // namespace

// ---- CopiaRecord ------------------------------------------------------------------------------

int CopiaRecord(int mode, const Recordset::Ptr& target, const Recordset::Ptr& source,
                QString& keyText, double numDoc) {
  const QString sect = QStringLiteral("Sect. (S09-CopiaRecord) ");
  QString step = sect + QStringLiteral("Start ...");
  QString key1 = keyText;
  QString key2;
  const qsizetype plus = keyText.indexOf(QLatin1Char('+'));
  if (plus >= 0) {
    key2 = keyText.mid(plus + 1);
    key1 = keyText.left(plus);
    keyText = key1;
  }
  const bool clear = mode == 5;
  int m = mode;
  if (m == 3 || m == 5) m = 1;
  if (m == 4) m = 2;

  auto isKeyField = [&](const QString& name) {
    return (!key1.isEmpty() && sameName(name, key1)) || (!key2.isEmpty() && sameName(name, key2)) ||
           sameName(name, QStringLiteral("tbArt.NUMERO")) ||
           sameName(name, QStringLiteral("tbArticoli.NUMERO"));
  };

  // The section is the step reached when the error came.
  auto body = [&] {
    if (!target || !target->isOpen() || !source || !source->isOpen())
      throw closedError(QStringLiteral("CopiaRecord"));
    if (m == 2) {
      int lockFlag = 0;
      if (BlockDBAdo(2, target, QString(), lockFlag) != 0) return -1;
    }
    const bool onRecord = !source->bof() && !source->eof();
    QString keyValue;
    if (onRecord && !key1.isEmpty() && source->fields().contains(key1))
      keyValue = source->field(key1).toString();

    const db::Fields from = source->fields();
    const int count = from.Count();
    // Looked up once per copy: a batch copies thousands of rows of a few hundred fields.
    const QSet<QString> numbered = autoIncrementColumns(*source) + autoIncrementColumns(*target);
    const auto fieldStep = [&](const QString& name) -> QString {
      return sect + QStringLiteral("Field name [") + name + QStringLiteral(" / ") + keyValue +
             QStringLiteral("] ...");
    };
    for (int i = 0; i < count; ++i) {
      const db::Field f = from[i];
      const QString name = f.Name();
      // The step names the field only when the copy stops there.
      try {
        if (sameName(name, QStringLiteral("SSMA_TimeStamp"))) continue;
        if (isKeyField(name)) {
          if (numDoc > 0) target->field(name).setValue(numberValue(numDoc));
          continue;
        }
        if (numbered.contains(name.toUpper())) continue;
        db::Field to = target->field(name);
        if (clear) {
          if (sameName(name, QStringLiteral("VALUTA")) ||
              sameName(name, QStringLiteral("UNITA_MIS2")))
            to.setValue(QVariant(1));
          else
            to.setValue(emptyValue(to.Type()));
        } else {
          to.setValue(f.Value());
        }
      } catch (const DbError& e) {
        // A field the target lacks is skipped: that is how tables of slightly different
        // shapes are copied.
        if (e.number() != db::err::ItemNotFound) {
          step = fieldStep(name);
          throw;
        }
      } catch (...) {
        step = fieldStep(name);
        throw;
      }
    }

    step = sect + QStringLiteral("Update record ...");
    if (m == 1) {
      int lockFlag = 0;
      if (BlockDBAdo(1, target, QString(), lockFlag) != 0) return -1;
    } else if (m == 2) {
      target->Update();
    }
    return 0;
  };
  return runProcedure(step, body, -1);
}

int CopiaRecord(int mode, const Recordset::Ptr& target, const Recordset::Ptr& source,
                const QString& keyText, double numDoc) {
  QString k = keyText;
  return CopiaRecord(mode, target, source, k, numDoc);
}

// ---- CreaTBAdo --------------------------------------------------------------------------------

void CreaTBAdo(const Connection::Ptr& source, const QString& sourceTable,
               const Connection::Ptr& target, const QString& targetTable) {
  QString step = QStringLiteral("Connecting Recordset(s) ...");
  auto section = [&]() -> QString {
    return QStringLiteral("Sect. CreaTBAdo() ") + step + kCrLf + QStringLiteral("[Origin TB:") +
           sourceTable + QStringLiteral(" Target TB:") + targetTable + QStringLiteral("]");
  };
  auto body = [&] {
    if (!source || !source->isOpen() || !target || !target->isOpen())
      throw closedError(QStringLiteral("CreaTBAdo"));

    step = QStringLiteral("Pre-Query ...");
    const schema::TableDef* declared = declarationOf(sourceTable, source.get());
    if (!declared || !sql::isIdentifier(sourceTable))
      throw DbError(DbErrorKind::CommandError, db::err::CommandError,
                    QStringLiteral("Invalid object name '") + sourceTable + QStringLiteral("'."),
                    QStringLiteral("CreaTBAdo"));
    if (!sql::isIdentifier(targetTable))
      throw DbError(DbErrorKind::CommandError, db::err::CommandError,
                    QStringLiteral("Invalid object name '") + targetTable + QStringLiteral("'."),
                    QStringLiteral("CreaTBAdo"));
    // The copy has the source's declared columns, key and defaults, and the columns the
    // company added to it (with their defaults); indexes are not copied.
    const QList<schema::Column> real = realColumns(*source, sourceTable);
    if (real.isEmpty())
      throw DbError(DbErrorKind::CommandError, db::err::CommandError,
                    QStringLiteral("Invalid object name '") + sourceTable + QStringLiteral("'."),
                    QStringLiteral("CreaTBAdo"));
    schema::TableDef copy;
    copy.family = schema::familyOf(target->DefaultDatabase());
    copy.name = targetTable;
    copy.key = declared->key;
    copy.columns = declared->columns;
    for (const schema::Column& c : real) {
      bool known = false;
      for (const schema::Column& d : declared->columns) known = known || sameName(c.name, d.name);
      if (!known) copy.columns.append(c);
    }

    step = QStringLiteral("Processing Query ...");
    db::Command cmd(target, schema::createTableSql(copy, QString(), target->backend()));
    cmd.setCommandTimeout(session().CmdTimeout);
    cmd.Execute();

    step = QStringLiteral("Processing ...");
    // The defaults are part of the created table; nothing is left to alter.
  };
  runProcedureAt(section, body);
}

// ---- CancTBAdo --------------------------------------------------------------------------------

QStringList tablesOfCatalog(const Connection::Ptr& cn) {
  if (!cn || !cn->isOpen()) throw closedError(QStringLiteral("tablesOfCatalog"));
  QStringList out;
  for (const TableName& t : tablesOf(*cn)) out << t.declared;
  return out;
}

int CancTBAdo(const Connection::Ptr& cn, const QString& tableName, int mode) {
  auto section = [&]() -> QString { return QStringLiteral("Sect. CancTBAdo() - ") + tableName; };
  auto body = [&] {
    if (!cn || !cn->isOpen()) throw closedError(QStringLiteral("CancTBAdo"));
    const QString wanted = tableName.trimmed();
    for (const TableName& t : tablesOf(*cn)) {
      if (!sameName(t.raw, wanted) && !sameName(t.declared, wanted)) continue;
      if (mode == 1) return -1;
      if (mode == 0) {
        cn->Execute(QStringLiteral("DROP TABLE ") + quoteIdent(t.raw));
        // The catalog's next check creates the table anew instead of trusting that it was
        // already made.
        if (const schema::TableDef* def = declarationOf(t.declared, cn.get()))
          schema::recheck(def->family);
      }
      break;
    }
    return 0;
  };
  return runProcedureAt(section, body, mode == 0 ? -1 : 0);
}

// ---- CP_SQL -----------------------------------------------------------------------------------

int CP_SQL(const QString& database, const QString& table, QString& selectList) {
  Connection::Ptr cn;
  Recordset::Ptr rs;
  int result = 0;
  auto body = [&] {
    const QString path = session().PathDitta + database + QStringLiteral(".mdf");
    const QString statement =
        QStringLiteral("SELECT * FROM ") + sql::tableName(table) + QStringLiteral(" LIMIT 0");
    if (ApriDBAdo(nullptr, nullptr, path, statement, cn, rs) == 0) {
      static const QStringList prefixes = {QStringLiteral("PARNM"), QStringLiteral("PARTX"),
                                           QStringLiteral("PARDT"), QStringLiteral("PARBL")};
      QStringList lists(prefixes.size());
      for (const QString& field : rs->fieldNames()) {
        const QString name = schema::declaredColumnName(field);
        for (qsizetype p = 0; p < prefixes.size(); ++p)
          if (name.startsWith(prefixes[p], Qt::CaseInsensitive)) {
            lists[p] += QStringLiteral(", ") + name;
            break;
          }
      }
      selectList += lists.join(QString());
      result = -1;
    }
    return result;
  };
  result = runProcedure(QStringLiteral("Sect. CP_SQL()"), body, 0);
  if (rs && rs->isOpen()) rs->Close();
  if (cn && cn->isOpen()) cn->Close();
  return result;
}

// ---- ELabAnnTbs -------------------------------------------------------------------------------

void ELabAnnTbs(const QString& database, const QString& condition) {
  Session& s = session();
  s.AnniTab = QStringList(10);
  Connection::Ptr cn;
  Recordset::Ptr rs;
  if (ApriDBAdo(nullptr, nullptr, s.PathDitta + database + QStringLiteral(".mdf"), QString(), cn,
                rs) != 0)
    return;
  auto body = [&] {
    // The condition is evaluated on the tables' names as the program spells them, so that it
    // reads alike on both backends.
    const QList<TableName> tables = tablesOf(*cn);
    if (!tables.isEmpty()) {
      QStringList rows;
      QVariantList names;
      for (const TableName& t : tables) {
        rows << QStringLiteral("(?)");
        names << t.declared;
      }
      const QString statement =
          QStringLiteral("SELECT Name FROM (SELECT column1 AS Name FROM (VALUES ") +
          rows.join(QStringLiteral(", ")) + QStringLiteral(") AS v) AS t WHERE ") + condition +
          QStringLiteral(" ORDER BY Name DESC");
      QSqlQuery q = cn->exec(statement, names);
      // The day and month of the working date with the year of the name; 29 February becomes
      // the 28th, which exists in every year.
      const bool monthFirst = s.FmtData6.startsWith(QLatin1String("mm"), Qt::CaseInsensitive);
      QString dayMonth = s.DataLogin.left(4);
      if (dayMonth.size() < 4) dayMonth = QStringLiteral("0101");
      if (dayMonth == QLatin1String("2902")) dayMonth = QStringLiteral("2802");
      if (monthFirst && dayMonth == QLatin1String("0229")) dayMonth = QStringLiteral("0228");
      int slot = 0;
      QStringList found;
      while (found.size() < 10 && q.next()) found << q.value(0).toString();
      q.finish();
      for (const QString& name : found) {
        const QString yy = name.right(2);
        const QDate date = sql::zdate(dayMonth + yy, monthFirst);
        if (yy.size() < 2 || !yy.at(0).isDigit() || !yy.at(1).isDigit() || !date.isValid())
          throw RuntimeError(13, QStringLiteral("Type mismatch"), QStringLiteral("Zumel"));
        s.AnniTab[slot++] = QString::number(date.year());
      }
    }
  };
  runProcedure(QStringLiteral("Sect. ELabAnnTbs()"), body);
  if (cn && cn->isOpen()) cn->Close();
}

}  // namespace core
